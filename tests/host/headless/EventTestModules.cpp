/*
 * Supplies the code behind the test forms as modules that are registered by name and built for one
 * form at a time. A module hands over a list of bindings from object and event kind to a handler,
 * and the handlers work on the form through the module's own Form handle. What they do is left in
 * fldLog, in fldMsg, in message boxes and in the menu. Handlers bound to the empty name also see
 * events on their way to the form's objects, so several of them ask isPreFilter() first to tell
 * the two apart.
 */
#include "EventTestModules.h"

#include "host/Dialogs.h"
#include "host/HostError.h"
#include "host/Menus.h"
#include "host/Tables.h"

namespace host::test {

namespace {

// The log is one field value joined with commas: "open" and then "arrive" give "open,arrive". The
// first entry gets no comma, so a script can compare the whole text.
void appendLog(const Form &form, const std::string &entry)
{
    UIObject log = form.object("fldLog");
    log.setValue(log.value().empty() ? entry : log.value() + "," + entry);
}

class EventTest : public Module {
public:
    EventTest(Form self, bool refuseOpen) : m_self(std::move(self)), m_refuseOpen(refuseOpen) {}

    std::vector<Binding> bindings() override
    {
        // The handlers capture this, so the module has to live as long as its bindings are in use.
        return {
            {"", EventKind::Open, [this](Event &e) { open(e); }},
            {"", EventKind::Arrive, [this](Event &e) { arrive(e); }},
            {"", EventKind::SetFocus, [this](Event &e) { setFocus(e); }},
            {"", EventKind::MenuAction, [this](Event &e) { menuAction(e); }},
            {"", EventKind::Close, [this](Event &e) { close(e); }},
            {"boxMain.fldMsg", EventKind::Open, [this](Event &) {
                 message().setValue("Ready");
                 log("fldMsg:open");
             }},
            {"chkA", EventKind::NewValue, [this](Event &) { interlock("chkA"); }},
            {"chkB", EventKind::NewValue, [this](Event &) { interlock("chkB"); }},
            {"Item", EventKind::Arrive, [this](Event &) {
                 log("Item:arrive");
                 message().setValue("Type an item.");
             }},
            {"Item", EventKind::Depart, [this](Event &) { message().setValue("Ready"); }},
            {"btnQuit", EventKind::PushButton, [this](Event &e) {
                 m_self.close();
                 // The form is closed; its module and the event are still here.
                 m_closedFrom = e.isPreFilter() ? "prefilter" : "button";
             }},
            {"btnFail", EventKind::PushButton, [this](Event &) {
                 // The lookup of an object the form lacks is expected to leave the handler here.
                 // If fldMsg ever shows "not reached", the lookup returned instead of failing.
                 m_self.object("noSuchObject");
                 message().setValue("not reached");
             }},
            {"btnAsk", EventKind::PushButton, [this](Event &) {
                 message().setValue(msgYesNoCancel("Question", "Go on?"));
             }},
            {"btnPost", EventKind::PushButton, [this](Event &) {
                 // Outside edit mode endEdit() is not called, so the button then does nothing and
                 // shows no message.
                 if (m_self.isEdit() && !m_self.endEdit())
                     msgStop("Post", lastError());
             }},
            {"btnOther", EventKind::PushButton, [this](Event &) { openOther(); }},
            {"btnView", EventKind::PushButton, [this](Event &) {
                 TableView view;
                 if (!view.open(":TEST:ORDERS")) {
                     msgStop("View", lastError());
                     return;
                 }
                 // The handler stays here until the view is closed, so "View closed" in fldMsg
                 // marks that the wait has ended.
                 view.wait();
                 message().setValue("View closed");
             }},
        };
    }

private:
    UIObject message() const { return m_self.object("boxMain.fldMsg"); }
    void log(const std::string &entry) { appendLog(m_self, entry); }

    void open(Event &e)
    {
        // Of the objects whose open passes through here, only fldMsg is logged; the others would
        // add an entry each and lengthen the logs that scripts compare.
        if (e.isPreFilter()) {
            if (e.target().name() == "fldMsg")
                log("pre:" + e.target().path());
            return;
        }
        log("open");
        // The refusal comes after the log entry, so "open" is logged for a refusing form too.
        // Disabling the default is what refuses; the message box alone would not.
        if (m_refuseOpen) {
            msgInfo("Setup", "This form refuses to open.");
            e.disableDefault();
        }
    }

    void arrive(Event &e)
    {
        if (e.isPreFilter()) {
            log("pre-arrive:" + e.target().name());
            return;
        }
        log("arrive");
        // The menu is built anew on the form's own arrive. menuAction() compares the chosen text
        // with these strings, ampersand included, so a text changed here must be changed there as
        // well.
        PopUpMenu pages;
        pages.addText("Page &1");
        pages.addSeparator();
        pages.addText("Page &2");
        Menu menu;
        menu.addPopUp("&Pages", pages);
        menu.addText("&Ask");
        menu.addText("&Host Menu");
        menu.addText("&Quit");
        hideSpeedBar();
        menu.show();
    }

    void setFocus(Event &e)
    {
        // Without this return the form would be logged and positioned again for the focus events
        // of its objects.
        if (e.isPreFilter())
            return;
        log("setFocus");
        // A twip is 1/1440 inch, so 720 is half an inch.
        m_self.setPosition(Twips(720), Twips(720), Twips(8100), Twips(4500));
    }

    void menuAction(Event &e)
    {
        const std::string choice = e.menuChoice();
        if (choice == "Page &1")
            m_self.moveToPage(1);
        else if (choice == "Page &2")
            m_self.moveToPage(2);
        else if (choice == "&Ask")
            message().setValue(msgYesNoCancel("Question", "Go on?"));
        else if (choice == "&Host Menu") {
            // These two calls undo what arrive() set up. close() makes them again, so they can run
            // twice for one form.
            removeMenu();
            showSpeedBar();
        } else if (choice == "&Quit")
            m_self.close();
        else
            e.doDefault();
    }

    void close(Event &e)
    {
        if (e.isPreFilter())
            return;
        removeMenu();
        showSpeedBar();
        msgInfo("Closing", "Close ran.");
    }

    // Two boxes never checked together: the one checked second is unchecked.
    void interlock(const std::string &changed)
    {
        UIObject a = m_self.object("chkA");
        UIObject b = m_self.object("chkB");
        // With chkA on, checking chkB makes both true, so chkB, the changed one, is cleared and
        // chkA stays. Clearing cannot go round in circles: with one box off, a further call ends
        // here.
        if (!a.logicalValue() || !b.logicalValue())
            return;
        // Red holds only while the text is written; the field ends up gray.
        message().setColor(Red);
        message().setValue("Not both.");
        message().setColor(Gray);
        m_self.object(changed).setLogicalValue(false);
    }

    void openOther()
    {
        // Only a handle to the form: the form stays open after this function returns and the
        // handle is gone.
        Form other;
        // Opening hidden leaves time to read the other form's log and fill in its topic before the
        // user sees it.
        if (!other.open(":TEST:OTHER", WinStyleHidden)) {
            msgStop("Other", lastError());
            return;
        }
        // Copied before show(), so it holds what the other form logged while still hidden.
        log("other:" + other.object("fldLog").value());
        other.object("fldTopic").setValue("From events");
        other.show();
    }

    Form m_self;
    bool m_refuseOpen;
    std::string m_closedFrom;
};

class OtherTest : public Module {
public:
    explicit OtherTest(Form self) : m_self(std::move(self)) {}

    std::vector<Binding> bindings() override
    {
        // Builds a handler that logs one fixed entry for the form's own event. The handler keeps
        // the bare pointer, so the entry must be a string literal or otherwise outlive the
        // bindings.
        const auto logged = [this](const char *entry) {
            return [this, entry](Event &e) {
                if (!e.isPreFilter())
                    appendLog(m_self, entry);
            };
        };
        return {
            {"", EventKind::Open, logged("open")},
            {"", EventKind::Arrive, logged("arrive")},
            {"", EventKind::SetFocus, [this](Event &e) {
                 if (e.isPreFilter())
                     return;
                 appendLog(m_self, "setFocus");
                 m_self.setPosition(Twips(0), Twips(0), Twips(4000), Twips(3000));
             }},
            {"", EventKind::Depart, logged("depart")},
            {"btnReturn", EventKind::PushButton, [this](Event &) { m_self.close(); }},
        };
    }

private:
    Form m_self;
};

} // namespace

// Two names share the class EventTest and differ only in the refuseOpen flag. The fixture calls
// this before each test, so the same names are registered repeatedly within one run.
void registerEventTestModules()
{
    registerModule("EVENTTEST", [](Form self) { return std::make_unique<EventTest>(self, false); });
    registerModule("EVENTREFUSE", [](Form self) { return std::make_unique<EventTest>(self, true); });
    registerModule("OTHERTEST", [](Form self) { return std::make_unique<OtherTest>(self); });
}

} // namespace host::test
