/*
 * Shows the help form at a given topic. A cursor on the help table is attached to the form's
 * SYS_HELP object, moved to the topic, and the object is then moved to the cursor's record. Both
 * helpers turn a HostError into false, so a raised error and a plain failure lead to the same
 * message.
 */
#include "mainwindow/HelpContext.h"

#include "workspace/MainForm.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <string>

namespace corvane {

namespace {

constexpr std::string_view csHelpForm = ":PROJECT:TIP$BOOK";
constexpr std::string_view csHelpTbl = ":PROJECT:TIP$BOOK";

// A help form without a SYS_HELP frame fails the attach like a frame on
// another table.
bool attachToTopicList(host::TCursor &tc, const host::Form &frm)
{
    try {
        return tc.attach(frm.object("SYS_HELP"));
    } catch (const host::HostError &) {
        return false;
    }
}

// A help table without the field holds no topic either.
bool locateTopic(host::TCursor &tc, std::string_view csHelpId)
{
    try {
        return tc.locate("Unique Identifier", csHelpId);
    } catch (const host::HostError &) {
        return false;
    }
}

} // namespace

void helpContext(MainForm &mainForm, std::string_view csHelpId)
{
    host::Form frm;
    // Hidden at first, so that the user does not see the list jump from its first record to the
    // topic.
    if (!frm.open(csHelpForm, host::WinStyleHidden)) {
        mainForm.msgCanceled("Couldn't open form " + std::string(csHelpForm));
        return;
    }
    host::TCursor tc;
    if (!tc.open(csHelpTbl)) {
        mainForm.msgCanceled("Couldn't open pointer to " + std::string(csHelpTbl));
    } else {
        if (!attachToTopicList(tc, frm)) {
            mainForm.msgCanceled("Couldn't attach pointer to " + std::string(csHelpTbl));
        } else if (!locateTopic(tc, csHelpId)) {
            mainForm.msgCanceled("Couldn't locate relevant help topic.");
        } else {
            frm.object("SYS_HELP").moveToRecord(tc);
        }
        tc.close();
    }
    // Reached after a failed lookup too; only a form that cannot be opened returns earlier.
    frm.show();
}

} // namespace corvane
