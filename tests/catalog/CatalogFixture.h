#pragma once

#include "samplegen/SampleApp.h"

#include "TempDir.h"

#include "headless/ScriptRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace corvane::test {

// A fresh project directory (installed as delivered) and a small generated
// application in a temporary directory, the aliases of both in a
// configuration file of the test's own, and driver scripts run on the
// headless desktop in this process.
class CatalogFixture : public ::testing::Test {
public:
    void SetUp() override;

    // Writes the sample application; options.aliases of them, each known to
    // the scripts under its name.
    void generate(const samplegen::SampleOptions &options);
    static samplegen::SampleOptions smallApp();

    // Runs the script after replacing each ${NAME} of vars(). Failures are
    // reported with the script's transcript. With trace, the transcript also
    // holds every value and colour that a handler sets.
    void runScript(const std::string &script, bool trace = false);
    // As runScript, for a run whose dialogs cannot be known beforehand: the
    // result is left in m_result for the test to read.
    void runScriptAnyDialogs(const std::string &script);
    // Gets the aliases, their tables and their forms in one run of the main
    // window, which shows no dialog.
    void catalogueFiles();
    // The values scripts refer to: ${FORMS}, ${TABLES}, ${METHODS}, ${OBJECTS},
    // ${ALIASES}, the same for one alias (${FORMS_APP01}, ${TABLES_APP01},
    // ${METHODS_APP01}, ${OBJECTS_APP01}) and ${PROJECT_DIR}.
    std::map<std::string, std::string> vars() const;
    std::string expand(const std::string &script) const;

    // A table of the project directory, by its name ("SYS$CODE").
    std::string projectTable(const std::string &name) const { return ":PROJECT:" + name; }
    std::string projectFile(const std::string &name) const { return m_project + "/" + name; }
    // Every record of a project table: one map of field to value per record.
    std::vector<std::map<std::string, std::string>> records(const std::string &name) const;

    // The designs of the generated forms, in generation order.
    std::vector<samplegen::SampleForm> forms() const;

    testing::TempDir m_dir{"catalog"};
    std::string m_project = m_dir.file("project");

private:
    void runScriptOnly(const std::string &script, bool trace);

public:
    samplegen::SampleOptions m_options;
    samplegen::SampleApp m_app;
    std::map<std::string, std::string> m_extraAliases;
    host::headless::ScriptResult m_result;
};

// One row of a table of script cases.
struct ScriptCase {
    std::string name;
    std::string script;
    // Changes the fixture's files before the script runs; may be empty.
    std::function<void(class CatalogFixture &)> prepare = {};
};

// Test names show the row's name, not its bytes.
inline void PrintTo(const ScriptCase &row, std::ostream *os)
{
    *os << row.name;
}

inline std::string caseName(const ::testing::TestParamInfo<ScriptCase> &info)
{
    return info.param.name;
}

// Catalogue records as sets of rows: what the generated forms hold, and what
// the project's SYS$CODE and SYS$UIOS hold.
using SourceRow = std::tuple<std::string, std::string, std::string, std::string>;
using ObjectRow = std::tuple<std::string, std::string, std::string>;
std::multiset<SourceRow> expectedSource(const std::vector<samplegen::SampleForm> &forms);
std::multiset<ObjectRow> expectedObjects(const std::vector<samplegen::SampleForm> &forms);
std::multiset<SourceRow> sourceRows(const CatalogFixture &f);
std::multiset<ObjectRow> objectRows(const CatalogFixture &f);

// True when the pieces occur in the text in this order.
bool inOrder(const std::string &text, const std::vector<std::string> &pieces);

// A table of script cases: each row runs on a fresh small application with
// the main window opened first.
class CatalogScript : public CatalogFixture, public ::testing::WithParamInterface<ScriptCase> {};

// A file's bytes, "" when it cannot be read.
std::string fileBytes(const std::string &path);
void writeBytes(const std::string &path, const std::string &bytes);

} // namespace corvane::test
