#include "CatalogFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace corvane::test {

namespace {

// A work table and the catalogue action that rewrites it for every form or
// alias; the action must catalogue everything whatever a killed run or
// another program left in the work table's place.
struct WorkTable {
    std::string name; // "CODE"
    std::string checkBox;
    std::string catalogue;
    std::string expected; // the catalogue's records
};

const WorkTable workTables[] = {
    {"CODE", "btnFrmsSrcGet", "SYS$CODE", "${METHODS}"},
    {"UIOS", "btnObjsGet", "SYS$UIOS", "${OBJECTS}"},
    {"FRMS", "btnFormsGet", "SYS$FRMS", "${FORMS}"},
    {"TBLS", "btnTblsGet", "SYS$TBLS", "${TABLES}"},
};

// What can be found where the work table should be.
struct Leftover {
    std::string name;
    std::function<void(const std::string &file)> write;
};

void sqlite(const std::string &file, const std::string &sql)
{
    const std::string command = "sqlite3 '" + file + "' \"" + sql + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const Leftover leftovers[] = {
    {"TextFile", [](const std::string &file) { writeBytes(file, "hello\n"); }},
    // A run killed while it created the table: a page without the host's
    // marks, with the journal of its first transaction beside it.
    {"FirstPageOfAKilledRun",
     [](const std::string &file) {
         writeBytes(file, std::string(4096, '\0'));
         writeBytes(file + "-journal", std::string(512, '\x01'));
     }},
    {"OtherProgramsDatabase",
     [](const std::string &file) { sqlite(file, "CREATE TABLE t(x); INSERT INTO t VALUES(1)"); }},
    {"HostMarksWithoutFieldList",
     [](const std::string &file) {
         sqlite(file, "PRAGMA application_id=1129469524; PRAGMA user_version=1; CREATE TABLE t(x)");
     }},
    {"JunkWithJunkWal",
     [](const std::string &file) {
         writeBytes(file, std::string(8192, 'x'));
         writeBytes(file + "-wal", std::string(4096, 'y'));
         writeBytes(file + "-shm", std::string(32768, 'z'));
     }},
};

std::vector<ScriptCase> leftoverCases()
{
    std::vector<ScriptCase> cases;
    for (const WorkTable &table : workTables) {
        for (const Leftover &leftover : leftovers) {
            const std::string file = "WRK$" + table.name + ".DB";
            cases.push_back(
                {table.name + "Over" + leftover.name,
                 "check btnAliasesGet\n"
                 "check btnFormsGet\n"
                 "check " + table.checkBox + "\n"
                 "press boxCatalog.btnDoIt\n"
                 "expect no-dialog\n"
                 "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
                 "expect records :PROJECT:" + table.catalogue + " " + table.expected + "\n"
                 "expect no-file project/" + file + "\n",
                 [file, write = leftover.write](CatalogFixture &f) { write(f.projectFile(file)); }});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LeftoverWorkTable, CatalogScript, ::testing::ValuesIn(leftoverCases()),
                         caseName);

} // namespace

} // namespace corvane::test
