/*
 * Calls propChange directly and checks its return value together with the messages recorded on the
 * desktop, which a page script does not show side by side. A table covers the ordinary outcomes,
 * and two further tests make the request table missing or locked. In each test the fixture lays
 * out the files first, then PropBox builds the page objects, and propChange has to run before the
 * recorded messages are compared.
 */
#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"

#include "RecordingDesktop.h"

#include "catalog/BoxCatalog.h"
#include "properties/BoxObjPropChange.h"
#include "workspace/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace corvane::test {

namespace {

using Shown = corvane::testing::RecordingDesktop::Shown;

// The box's routine called directly, as Do_It! calls propChange.
struct PropBox {
    // Members are built in this order and destroyed in reverse. The desktop comes first so that it
    // outlives the forms, and box comes last because it is given the two members before it.
    corvane::testing::RecordingDesktop desktop;
    MainForm mainForm{host::Form()};
    BoxCatalog boxCatalog{mainForm};
    BoxObjPropChange box{mainForm, boxCatalog};
};

struct PropResult {
    std::string name;
    std::vector<Fields> rows;
    bool catalogued;
    bool result;
    std::vector<Shown> shown;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const PropResult &row, std::ostream *out)
{
    *out << row.name;
}

class PropChangeResult : public ::testing::TestWithParam<PropResult> {};

TEST_P(PropChangeResult, AnswersAsTheRunWent)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, GetParam().catalogued);
    fixture.putRows(":PROJECT:PRJ$PROP", GetParam().rows);
    PropBox page;
    EXPECT_EQ(page.box.propChange(), GetParam().result);
    EXPECT_EQ(page.desktop.shown, GetParam().shown);
}

const Fields rename = {{"Target Form", ":APP:ORDERS.FSL"}, {"Target Object", "fldQty"},
                       {"Target Property", "Name"}, {"New Value", "fldA"}};
const Fields renameAll = {{"Target Form", "ALL"}, {"Target Object", "fldQty"},
                          {"Target Property", "Name"}, {"New Value", "fldA"}};
const Fields incomplete = {{"Target Form", ":APP:ORDERS.FSL"}};
const Fields missingForm = {{"Target Form", ":APP:NOSUCH.FSL"}, {"Target Object", "fldQty"},
                            {"Target Property", "Name"}, {"New Value", "fldA"}};

// The return value tells whether the run took place, not whether anything was renamed. It is true
// for rows that were all ignored and for a form that does not exist, and no message is recorded
// for either. It is false for an empty table, without a message, and for a forms list that an ALL
// row needs but that cannot be loaded, with a stop message.
const PropResult results[] = {
    {"NoRows", {}, true, false, {}},
    {"OnlyIgnoredRows", {incomplete}, true, true, {}},
    {"Applied", {rename}, true, true, {}},
    {"TargetsThatFail", {missingForm}, true, true, {}},
    {"FormsListNotNeeded", {rename}, false, true, {}},
    {"FormsListNotLoadable",
     {renameAll},
     false,
     false,
     {{"stop", "Current Operation Canceled",
       "Couldn't find table :PROJECT:SYS$FRMS.DB Use catalog to create the table."}}},
};
INSTANTIATE_TEST_SUITE_P(Runs, PropChangeResult, ::testing::ValuesIn(results),
                         [](const auto &info) { return info.param.name; });

TEST(PropRoutines, RequestTableThatCannotBeOpenedIsReported)
{
    PageFixture fixture;
    // The table's file is removed after the fixture has set up its directories, so opening the
    // table is the first thing to fail.
    std::filesystem::remove(fixture.aliasDirectory("PROJECT") + "/PRJ$PROP.DB");
    PropBox page;
    EXPECT_FALSE(page.box.propChange());
    EXPECT_EQ(page.desktop.shown,
              std::vector<Shown>({{"stop", "Current Operation Canceled",
                                   "Couldn't open pointer to :PROJECT:PRJ$PROP"}}));
}

// Another program (the sqlite3 tool) writing to the table: it holds the
// table's write lock until it goes.
class LockingProgram {
public:
    explicit LockingProgram(const std::string &tableFile)
    {
        int in[2], out[2];
        // Any early failure leaves m_locked false, which the test asserts on.
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The child must not keep the writing end of its own input. Otherwise it would never see
        // the end of input, and the destructor would wait forever.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = "sqlite3", file = tableFile;
        char *argv[] = {program.data(), file.data(), nullptr};
        if (posix_spawnp(&m_pid, "sqlite3", &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        // With the parent's copy closed, the read below ends if the tool dies, instead of
        // blocking.
        close(out[1]);
        m_input = in[1];
        // BEGIN IMMEDIATE takes the write lock at once, not at the first write. The SELECT answers
        // only after the tool has got past it, so reading the 7 bytes of "locked" and its newline
        // makes this process wait until then.
        const std::string lock = "BEGIN IMMEDIATE;\nSELECT 'locked';\n";
        std::string answer(7, '\0');
        m_locked = write(m_input, lock.data(), lock.size()) == ssize_t(lock.size()) &&
                   read(out[0], answer.data(), answer.size()) == 7 && answer == "locked\n";
        close(out[0]);
    }
    ~LockingProgram()
    {
        // Closing the input ends the tool and with it the transaction. This must come before
        // waitpid, which would otherwise wait for a tool that is itself waiting for input.
        close(m_input);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    bool locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_locked = false;
};

// The scan cannot write the Status of the rows: no form is touched.
TEST(PropRoutines, RequestTableLockedByAnotherProgramIsReported)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.putRows(":PROJECT:PRJ$PROP", {rename});
    const AliasFile orders = {"APP", kOrders};
    const std::string before = fixture.bytes(orders);
    {
        // The inner scope ends the tool, and so the lock, before the table is read again below.
        LockingProgram writer(fixture.aliasDirectory("PROJECT") + "/PRJ$PROP.DB");
        ASSERT_TRUE(writer.locked());
        PropBox page;
        EXPECT_FALSE(page.box.propChange());
        EXPECT_EQ(page.desktop.shown, std::vector<Shown>({{"stop", "Current Operation Canceled",
                                                           "Couldn't edit :PROJECT:PRJ$PROP"}}));
    }
    EXPECT_EQ(fixture.bytes(orders), before);
    // Nothing after the equals sign means an empty Status: the row was not marked.
    fixture.runAndCheck("expect record :PROJECT:PRJ$PROP 1 \"Status=\"\n", {});
}

} // namespace

} // namespace corvane::test
