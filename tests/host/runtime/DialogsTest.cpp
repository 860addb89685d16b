/*
 * Checks, for each kind of message dialog, that showing it ends the read snapshots of open
 * cursors. A cursor counts an empty table, another process adds a record, the dialog is shown, and
 * the same cursor must then count one.
 */
#include "RuntimeFixture.h"

#include "runtime/Dispatch.h"

#include "host/Aliases.h"
#include "host/Dialogs.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <cstdlib>
#include <functional>

namespace host::test {
namespace {

struct DialogCase {
    const char *name;
    std::function<void()> show;
};

void PrintTo(const DialogCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialogWait : public RuntimeFixture, public ::testing::WithParamInterface<DialogCase> {};

// While a dialog waits for a person, no cursor of the host keeps an old view
// of a table: what another program wrote meanwhile shows after it.
TEST_P(DialogWait, EndsTheReadSnapshotsFirst)
{
    AliasConfig::instance().setOverride("WORK", m_dir.path());
    ASSERT_TRUE(create(":WORK:NOTES").with("Note", "A20").endCreate()) << lastError();
    TCursor notes;
    ASSERT_TRUE(notes.open(":WORK:NOTES"));
    // This read matters: it gives the cursor a view of the empty table, which would hide the new
    // record if it were kept.
    ASSERT_EQ(notes.nRecords(), 0);
    // Runs the sqlite3 command as a process of its own, so the host's cursors learn nothing of the
    // write; the command must be installed.
    const std::string insert = "sqlite3 '" + m_dir.path() +
                               "/NOTES.DB' \"INSERT INTO corvane_records VALUES('elsewhere')\"";
    ASSERT_EQ(std::system(insert.c_str()), 0);

    GetParam().show();
    // Exactly one message shows that the dialog really was put up.
    ASSERT_EQ(m_desktop.messages.size(), 1u);
    EXPECT_EQ(notes.nRecords(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DialogWait,
    ::testing::Values(DialogCase{"Info", [] { msgInfo("Setup", "text"); }},
                      DialogCase{"Stop", [] { msgStop("Getting Forms Canceled", "text"); }},
                      DialogCase{"YesNoCancel", [] { msgYesNoCancel("Verify", "text"); }},
                      DialogCase{"HostError", [] { showHostError("no object \"fldQty\""); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace host::test
