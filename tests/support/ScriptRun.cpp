/*
 * Runs driver scripts against an installed project and alters that project's files beforehand.
 * Problems are reported through GoogleTest, so the helpers must be called from within a running
 * test. A fatal assertion here leaves only the helper, and the calling test goes on unless it
 * checks for the failure.
 */
#include "ScriptRun.h"

#include "mainwindow/RegisterModules.h"

#include "headless/ScriptRunner.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace corvane::testing {

void registerSystemModules()
{
    static std::once_flag registered;
    std::call_once(registered, [] { registerModules(); });
}

void runScriptCase(const InstalledProject &project, const std::string &scriptName,
                   const std::string &script)
{
    registerSystemModules();

    host::headless::ScriptOptions options;
    options.baseDirectory = project.dir();
    options.scriptName = scriptName;
    const host::headless::ScriptResult result = host::headless::runScript(script, options);
    // The transcript is streamed only on failure, so a passing script prints nothing.
    EXPECT_TRUE(result.ok) << result.failures << "--- transcript:\n" << result.transcript;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A non-fatal failure: the caller still gets a string back, an empty one.
    if (!in)
        ADD_FAILURE() << path << " cannot be read";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void deleteFile(const InstalledProject &project, const std::string &name)
{
    // remove answers false for a file that was not there, so a misspelt name fails the test.
    ASSERT_TRUE(fs::remove(project.file(name))) << name;
}

void copyFile(const InstalledProject &project, const std::string &from, const std::string &to)
{
    fs::copy_file(project.file(from), project.file(to), fs::copy_options::overwrite_existing);
}

void dropHelpTopic(const InstalledProject &project, const std::string &topic,
                   const std::string &replacement)
{
    host::TCursor tc;
    ASSERT_TRUE(tc.open(project.file("TIP$BOOK.DB")));
    ASSERT_TRUE(tc.locate("Unique Identifier", topic)) << topic;
    ASSERT_TRUE(tc.edit());
    // An empty replacement selects deletion; either way endEdit closes the edit begun above.
    if (replacement.empty())
        ASSERT_TRUE(tc.deleteRecord());
    else
        tc.setFieldValue("Unique Identifier", replacement);
    ASSERT_TRUE(tc.endEdit());
}

void editFile(const InstalledProject &project, const std::string &name, const std::string &from,
              const std::string &to)
{
    std::string text = readText(project.file(name));
    const auto at = text.find(from);
    // Checked before replace, which would throw out_of_range if given npos.
    ASSERT_NE(at, std::string::npos) << from << " in " << name;
    text.replace(at, from.size(), to);
    std::ofstream(project.file(name), std::ios::binary | std::ios::trunc) << text;
}

} // namespace corvane::testing
