/*
 * Checks that opening a form compares the bindings of its module with the objects and methods the
 * form really has. Each case registers a module under its own name, prepares a form that names it,
 * and opens the form. A case without a reason must open; the others must fail with that reason and
 * leave neither an open form nor a message behind.
 */
#include "RuntimeFixture.h"

#include "host/frontend/Session.h"

#include "host/HostError.h"

namespace host::test {

namespace {

// A real handler that does nothing, unlike the empty Handler() of the MissingHandler case, which
// is refused.
const Handler nothing = [](Event &) {};

struct BindCase {
    const char *name;
    std::vector<Binding> extra;    // added to the module's table
    bool complete = true;          // the form's own methods bound as well
    const char *reason = "";       // "" : the form opens
    const char *formModule = "";   // the module the form names, when not the case's own
};

// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const BindCase &c, std::ostream *out)
{
    *out << c.name;
}

class Bindings : public RuntimeFixture, public ::testing::WithParamInterface<BindCase> {};

TEST_P(Bindings, AreCheckedAtOpen)
{
    const BindCase &c = GetParam();
    const std::string module = std::string("BIND_") + c.name;
    registerBindings(module, c.extra, c.complete);
    // Only ModuleNotRegistered names another module, so its form asks for one that was never
    // registered.
    const std::string path = prepare(std::string(c.formModule).empty() ? module : c.formModule);

    Form form;
    const bool opened = form.open(path);
    if (std::string(c.reason).empty()) {
        EXPECT_TRUE(opened) << lastError();
        return;
    }
    EXPECT_FALSE(opened);
    EXPECT_NE(lastError().find(c.reason), std::string::npos) << lastError();
    EXPECT_FALSE(Session::instance().find("BIND").isAssigned());
    EXPECT_TRUE(m_desktop.messages.empty());
}

// Both boxes have a fldA, so the bare name is ambiguous while boxTwo.fldA is not. BoundTwice needs
// one binding only, because the form's own btnGo method is already bound by the complete set.
const BindCase bindCases[] = {
    {"EveryMethodBound", {}},
    {"PathTellsTwinsApart", {{"boxTwo.fldA", EventKind::Open, nothing}}},
    {"ObjectTheFormLacks", {{"btnStop", EventKind::PushButton, nothing}}, true,
     "binding of pushButton to \"btnStop\": the form has no object \"btnStop\""},
    {"AmbiguousName", {{"fldA", EventKind::Open, nothing}}, true, "is ambiguous"},
    {"EventTheClassLacks", {{"txtNote", EventKind::PushButton, nothing}}, true,
     "\"#Page1.boxOne.txtNote\" (Text) has no event pushButton"},
    {"FormEventTheFormLacks", {{"", EventKind::PushButton, nothing}}, true,
     "(Form) has no event pushButton"},
    {"BoundTwice", {{"btnGo", EventKind::PushButton, nothing}}, true, "is bound twice to pushButton"},
    {"MissingHandler", {{"btnGo", EventKind::Open, Handler()}}, true, "no handler"},
    {"MethodWithoutBinding", {{"", EventKind::Open, nothing}, {"btnGo", EventKind::PushButton, nothing}},
     false, "\"#Page1.boxOne.fldA\" (Field) has a method newValue that module"},
    {"ModuleNotRegistered", {}, true, "module \"NOSUCHMODULE\" is not registered", "NOSUCHMODULE"},
};

INSTANTIATE_TEST_SUITE_P(Open, Bindings, ::testing::ValuesIn(bindCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace host::test
