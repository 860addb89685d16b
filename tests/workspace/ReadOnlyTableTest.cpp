#include "ScriptRun.h"

#include "fixture/PageFixture.h"

#include "host/Tables.h"
#include "host/frontend/Reset.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace corvane {
namespace {

using namespace corvane::testing;

// Runs without root's override of file permissions (see CMakeLists.txt), so
// that a read-only table file is read-only for this process too.
TEST(ReadOnlyRequestTable, EmptyButtonCannotEmptyIt)
{
    ASSERT_FALSE(test::writesIntoReadOnlyDirectories())
        << "this process still writes into read-only files; run it without cap_dac_override";
    InstalledProject project;
    {
        host::TCursor tc;
        ASSERT_TRUE(tc.open(":PROJECT:PRJ$EXCL"));
        ASSERT_TRUE(tc.edit());
        ASSERT_TRUE(tc.insertRecord());
        tc.setFieldValue("Aliases to Exclude", "ORDERS");
        ASSERT_TRUE(tc.endEdit());
    }
    // The file is opened afresh after the change of its mode.
    host::releaseIdleTables();
    fs::permissions(project.file("PRJ$EXCL.DB"), fs::perms::owner_read | fs::perms::group_read);
    runScriptCase(project, "readonly",
                  "open :PROJECT:CORV&APP\n"
                  "press boxCatalog.btnProperties\n"
                  "expect dialog stop \"Current Operation Canceled\" "
                  "\"Couldn't empty table :PROJECT:PRJ$EXCL\"\n"
                  "expect records :PROJECT:PRJ$EXCL 1\n");
}

} // namespace
} // namespace corvane
