/*
 * Builds the small world that the form tests run in: form files in a temporary directory, an alias
 * that points there, and two filled tables. SetUp() only registers the modules; a test or derived
 * fixture calls prepare() itself, and can name another module for the EVENTS form. run() then
 * plays a script against the same directory.
 */
#include "ScriptFixture.h"

#include "EventTestModules.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host::test {

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string &path, const std::string &text)
{
    // The temporary stream is closed at the end of this statement, so the file is complete on
    // return.
    std::ofstream(path, std::ios::binary) << text;
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, as that matches everywhere.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A failed ASSERT leaves only this helper, not the test that called it.
void addRecords(const std::string &table, const std::vector<std::vector<std::pair<std::string, std::string>>> &rows)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(table)) << lastError();
    ASSERT_TRUE(cursor.edit()) << lastError();
    for (const auto &row : rows) {
        ASSERT_TRUE(cursor.insertRecord()) << lastError();
        for (const auto &[field, value] : row)
            cursor.setFieldValue(field, value);
    }
    ASSERT_TRUE(cursor.endEdit()) << lastError();
}

} // namespace

void ScriptFixture::SetUp()
{
    registerEventTestModules();
}

void ScriptFixture::prepare(const std::string &module)
{
    const std::string forms = CORVANE_TEST_FORMS_DIR;
    // The quotes are part of the search, so only the complete module name in the form source is
    // exchanged.
    writeFile(m_dir.file("EVENTS.FSL"),
              replaced(readFile(forms + "/EVENTS.FSL"), "\"EVENTTEST\"", "\"" + module + "\""));
    // copy_file() throws if the target exists, so prepare() can run only once for a directory.
    std::filesystem::copy_file(forms + "/OTHER.FSL", m_dir.file("OTHER.FSL"));
    // The alias must be set before the tables are created, because their names start with :TEST:.
    AliasConfig::instance().setOverride("TEST", m_dir.path());
    ASSERT_TRUE(create(":TEST:ORDERS").with("Order No", "A4").key({"Order No"}).endCreate()) << lastError();
    ASSERT_TRUE(create(":TEST:LINES").with("Order No", "A4").with("Item", "A10").with("Qty", "I").endCreate())
        << lastError();
    addRecords(":TEST:ORDERS", {{{"Order No", "A1"}}, {{"Order No", "B2"}}});
    addRecords(":TEST:LINES", {{{"Order No", "A1"}, {"Item", "Nut"}, {"Qty", "5"}},
                               {{"Order No", "B2"}, {"Item", "Bolt"}, {"Qty", "1"}}});
}

headless::ScriptResult ScriptFixture::run(const std::string &script, bool trace)
{
    headless::ScriptOptions options;
    options.aliases["TEST"] = m_dir.path();
    options.baseDirectory = m_dir.path();
    options.trace = trace;
    options.scriptName = "script";
    return headless::runScript(replaced(script, "${DIR}", m_dir.path()), options);
}

} // namespace host::test
