/*
 * Checks how events reach a module's handlers and what happens when a handler closes its own form
 * or throws. The watched module writes each step to a log owned by the fixture, so the order of
 * closing, returning and destruction can be compared as one list. The remaining tests cover the
 * default action of an event and the use of a form handle after closing.
 */
#include "RuntimeFixture.h"

#include "host/frontend/Session.h"

#include "host/HostError.h"

#include <memory>
#include <stdexcept>

namespace host::test {

namespace {

// Notes in `log` what happens to it, its destruction included.
class WatchedModule : public Module {
public:
    // Keeps only a reference to the log, which must outlive the module because the destructor
    // writes to it.
    WatchedModule(Form self, std::vector<std::string> &log) : m_self(std::move(self)), m_log(log) {}
    ~WatchedModule() override { m_log.push_back("module gone"); }

    std::vector<Binding> bindings() override
    {
        return {
            {"", EventKind::Open, [](Event &) {}},
            {"", EventKind::Close, [this](Event &e) {
                 // A close can also arrive as a pre-filter call; skipping that one leaves a single
                 // "close" in the log.
                 if (!e.isPreFilter())
                     m_log.push_back("close");
             }},
            {"boxOne.fldA", EventKind::NewValue, [](Event &) {
                 // Deliberately no HostError, to show that other exceptions are caught as well.
                 throw std::logic_error("not a host error");
             }},
            {"btnGo", EventKind::PushButton, [this](Event &) {
                 // Runs the Close handler before it returns, so "close" is logged first. The line
                 // after it uses a member and needs the module still alive.
                 m_self.close();
                 m_log.push_back("after close, module alive");
             }},
        };
    }

private:
    Form m_self;
    std::vector<std::string> &m_log;
};

class Dispatch : public RuntimeFixture {
protected:
    Form openWatched()
    {
        registerModule("WATCHED", [this](Form self) { return std::make_unique<WatchedModule>(self, m_log); });
        Form form;
        EXPECT_TRUE(form.open(prepare("WATCHED"))) << lastError();
        return form;
    }

    std::vector<std::string> m_log;
};

TEST_F(Dispatch, HandlerClosingItsFormKeepsTheModuleUntilItsEventEnds)
{
    const Form form = openWatched();
    Session &session = Session::instance();
    ASSERT_TRUE(session.press(form, form.object("btnGo").id()).ok);
    EXPECT_EQ(m_log, (std::vector<std::string>{"close", "after close, module alive", "module gone"}));
    EXPECT_FALSE(session.find("BIND").isAssigned());
    EXPECT_FALSE(form.isAssigned());
}

TEST_F(Dispatch, ExceptionOfAnyKindBecomesAnErrorDialog)
{
    const Form form = openWatched();
    const ActionResult typed = Session::instance().typeValue(form, form.object("boxOne.fldA").id(), "x");
    // The press of a key succeeds although its handler threw, and the typed value stays in the
    // field.
    EXPECT_TRUE(typed.ok) << typed.reason;
    ASSERT_EQ(m_desktop.messages.size(), 1u);
    EXPECT_EQ(m_desktop.messages[0].kind, MessageKind::HostError);
    EXPECT_EQ(m_desktop.messages[0].caption, "Host Error");
    EXPECT_EQ(m_desktop.messages[0].text, "unexpected failure: not a host error");
    EXPECT_EQ(form.object("boxOne.fldA").value(), "x");
}

TEST_F(Dispatch, DoDefaultRunsTheDefaultOnce)
{
    int runs = 0;
    Event event(EventKind::MenuAction, UIObject(), false, "&Quit");
    event.setDefaultAction([&] { ++runs; });
    event.doDefault();
    event.doDefault();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(event.isDefaultDone());
    EXPECT_EQ(event.menuChoice(), "&Quit");
}

TEST_F(Dispatch, ClosedFormRefusesRunningServices)
{
    Form form = openWatched();
    // Copies refer to the same open form, so closing one leaves the other unassigned.
    const Form copy = form;
    ASSERT_TRUE(form.close());
    EXPECT_FALSE(copy.isAssigned());
    EXPECT_THROW(copy.currentPage(), HostError);
    // The two services refuse differently: currentPage throws, while show returns false. The copy
    // is const, so show is called on a temporary.
    EXPECT_FALSE(Form(copy).show());
}

} // namespace

} // namespace host::test
