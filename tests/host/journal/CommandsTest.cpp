/*
 * Runs the built command line program through a shell and checks its exit codes, its text and the
 * forms on disk. The shell inherits the fixture's environment, so the program works on the test's
 * own journal. The commands form one chain, each resting on the state left before it.
 */
#include "JournalFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace host::test {

namespace {

struct Output {
    int code = -1;
    std::string text; // standard output and error
};

Output corvane(const std::string &arguments)
{
    Output output;
    FILE *pipe = ::popen((std::string(CORVANE_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.text.append(buffer, got);
    const int status = ::pclose(pipe);
    // A program ended by a signal has no exit code and gives -1.
    output.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

class Commands : public JournalFixture {};

TEST_F(Commands, ListUndoAndRedoARunWithTheirExitCodes)
{
    const std::string before = fileBytes(m_forms[0]);
    const std::string run = renameInAction(m_forms, "#Page1", "pgMain");
    const std::string after = fileBytes(m_forms[0]);

    Output listed = corvane("runs");
    EXPECT_EQ(listed.code, 0);
    EXPECT_NE(listed.text.find(run + "  "), std::string::npos) << listed.text;
    EXPECT_NE(listed.text.find("finished    press test.btnRename"), std::string::npos) << listed.text;

    Output undone = corvane("undo");
    EXPECT_EQ(undone.code, 0) << undone.text;
    EXPECT_NE(undone.text.find("undid " + run + ": 4 forms put back"), std::string::npos) << undone.text;
    EXPECT_EQ(fileBytes(m_forms[0]), before);
    EXPECT_EQ(corvane("undo").code, 1) << "no run left to undo";

    Output redone = corvane("redo");
    EXPECT_EQ(redone.code, 0) << redone.text;
    EXPECT_EQ(fileBytes(m_forms[0]), after);

    // Only the second form is spoiled, yet the first must keep its bytes too: an undo puts back
    // all forms or none.
    writeBytes(m_forms[1], "changed by hand");
    Output refused = corvane("undo " + run);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.text.find("nothing changed: 1 form stands in the way"), std::string::npos)
        << refused.text;
    EXPECT_NE(refused.text.find("changed since the run"), std::string::npos) << refused.text;
    EXPECT_EQ(fileBytes(m_forms[0]), after);

    // Code 2 is for an argument that names no run or makes no sense, code 1 for an undo that
    // cannot be done.
    EXPECT_EQ(corvane("undo ../../etc/passwd").code, 2);
    EXPECT_EQ(corvane("undo 20000101-000000-001").code, 2);
    EXPECT_EQ(corvane("runs --prune -3").code, 2);
    // Three runs are there by now, the rename, the undo and the redo, so keeping 1 removes 2.
    Output pruned = corvane("runs --prune 1");
    EXPECT_EQ(pruned.code, 0);
    EXPECT_NE(pruned.text.find("removed 2 runs"), std::string::npos) << pruned.text;
}

} // namespace

} // namespace host::test
