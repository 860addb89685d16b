/*
 * Drives the main window through the session to show when the forms list is read from its table.
 * The first press of the button reads the list, the table is then deleted, and a second press must
 * still succeed from the list in memory. Opening the help form and going back to the main window
 * makes it arrive again, after which the same press has to report the missing table. The order
 * matters: each step relies on what the one before left in the session.
 */
#include "ProjectFixture.h"
#include "RecordingDesktop.h"
#include "ScriptRun.h"

#include "host/frontend/Session.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

// The forms list is kept while its flag holds and read again after the main
// window's next arrive. A script cannot change a table between two presses,
// so this drives the session itself.
TEST(MainWindowArrive, MakesTheNextRunReadTheFormsListAgain)
{
    InstalledProject project;
    // The table is made by hand with the two fields and the single row the run needs, instead of
    // by a catalog run.
    ASSERT_TRUE(host::create(":PROJECT:SYS$FRMS")
                    .with("DBName", "A64")
                    .with("TableName", "A64")
                    .endCreate());
    {
        host::TCursor tc;
        ASSERT_TRUE(tc.open(":PROJECT:SYS$FRMS") && tc.edit() && tc.insertRecord());
        tc.setFieldValue("DBName", ":PROJECT:");
        tc.setFieldValue("TableName", "TIP$BOOK.FSL");
        ASSERT_TRUE(tc.endEdit());
    }
    registerSystemModules();
    RecordingDesktop desktop;
    host::Session &session = host::Session::instance();
    host::Form main;
    ASSERT_EQ(session.openForm(":PROJECT:CORV&APP", host::WinStyleDefault, &main),
              host::Session::OpenOutcome::Opened)
        << host::lastError();
    ASSERT_TRUE(session.chooseMenu("Modify &Properties").ok);
    // Acknowledged and needing the forms list, yet changing no form.
    ASSERT_TRUE(session
                    .typeRow(main, main.object("PRJ_PROP").id(),
                             {{"Target Form", "ALL"},
                              {"Target Object", "btnReturn"},
                              {"Target Property", "Color"},
                              {"New Value", "Red"}})
                    .ok);
    const int doIt = main.object("boxObjPropChange.btnDoIt").id();
    ASSERT_TRUE(session.press(main, doIt).ok);
    ASSERT_TRUE(desktop.shown.empty());

    // With the file gone, any later read of the list must fail, which makes an otherwise invisible
    // read show up as a dialog.
    ASSERT_TRUE(host::FileSystem().deleteFile(":PROJECT:SYS$FRMS.DB")) << host::lastError();
    ASSERT_TRUE(session.press(main, doIt).ok);
    EXPECT_TRUE(desktop.shown.empty()) << "the list is still current";

    // The main window cannot arrive while it is already the active one, so another form is opened
    // first.
    host::Form help;
    ASSERT_EQ(session.openForm(":PROJECT:TIP$BOOK", host::WinStyleDefault, &help),
              host::Session::OpenOutcome::Opened);
    ASSERT_TRUE(session.focus(main).ok);
    ASSERT_TRUE(session.press(main, doIt).ok);
    const std::vector<RecordingDesktop::Shown> expected = {
        {"stop", "Current Operation Canceled",
         "Couldn't find table :PROJECT:SYS$FRMS.DB Use catalog to create the table."}};
    EXPECT_EQ(desktop.shown, expected);
    // The session is shared and not owned by this test, so its forms are closed while main and
    // help still exist.
    session.closeAll();
}

} // namespace
} // namespace corvane
