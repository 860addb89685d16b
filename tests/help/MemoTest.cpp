/*
 * Checks that the help window shows the memo stored for the current topic. The expected text is
 * read from TIP$BOOK through memoOf, escaped by scriptQuoted and built into a driver script, so
 * the tests hold no copy of the help texts. Each test creates its InstalledProject before memoOf
 * opens the table.
 */
#include "ScriptRun.h"

#include "host/Tables.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

// A text as a driver script's quoted argument.
std::string scriptQuoted(const std::string &text)
{
    // A raw line end would break the script line in two. The text a"b followed by a line end
    // becomes "a\"b\n", all on one line.
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string memoOf(const std::string &topic)
{
    host::TCursor tc;
    // EXPECT is used because ASSERT cannot return from a function with a value.
    EXPECT_TRUE(tc.open(":PROJECT:TIP$BOOK"));
    EXPECT_TRUE(tc.locate("Unique Identifier", topic)) << topic;
    return tc.fieldValue("Memo");
}

TEST(HelpWindowMemo, ShowsTheTextOfTheTopicLookedUp)
{
    InstalledProject project;
    runScriptCase(project, "memo",
                  "open :PROJECT:CORV&APP\n"
                  "menu \"Modify &Properties\"\n"
                  "press boxObjPropChange.btnProperties1\n"
                  "in TIP$BOOK\n"
                  "expect value Memo " +
                      scriptQuoted(memoOf("Properties")) + "\n");
}

TEST(HelpWindowMemo, FollowsTheTopicList)
{
    InstalledProject project;
    runScriptCase(project, "memo",
                  "open :PROJECT:TIP$BOOK\n"
                  "select SYS_HELP 5\n"
                  "expect value Memo " +
                      scriptQuoted(memoOf("Language")) +
                      "\n"
                      "select SYS_HELP 2\n"
                      "expect value Memo " +
                      scriptQuoted(memoOf("Catalog")) + "\n");
}

} // namespace
} // namespace corvane
