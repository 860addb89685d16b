/*
 * Installs the delivered project into a scratch directory and checks the forms, tables, records
 * and alias found there. Every test starts from a finished install made by InstalledProject; the
 * reinstall tests then fill, damage or delete one table and run installProject on the same
 * directory again. The replace argument decides what happens to request tables: false keeps their
 * rows and refuses a file that is no table, true leaves them empty. Results are read back through
 * table cursors, so a file that exists but cannot be opened counts as a failure.
 */
#include "install/Install.h"

#include "ProjectFixture.h"

#include "host/Aliases.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace corvane {
namespace {

using testing::InstalledProject;

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long recordCount(const std::string &table)
{
    // A table that cannot be opened gives -1, so a test expecting 0 records tells an empty table
    // from a missing or broken one.
    host::TCursor tc;
    return tc.open(table) ? tc.nRecords() : -1;
}

void addRow(const std::string &table, const std::string &field, const std::string &value)
{
    host::TCursor tc;
    // A failed ASSERT returns from this helper but not from the test that called it; the test goes
    // on and its record count shows the missing row.
    ASSERT_TRUE(tc.open(table)) << table << ": " << host::lastError();
    ASSERT_TRUE(tc.edit());
    ASSERT_TRUE(tc.insertRecord());
    // The value is set between insertRecord and endEdit, because the cursor has to be in edit mode
    // with a new record to receive it.
    tc.setFieldValue(field, value);
    ASSERT_TRUE(tc.endEdit());
}

bool reinstall(const InstalledProject &project, bool replace, std::string &error)
{
    return installProject(project.dir(), replace, error);
}

struct Layout {
    const char *table;
    std::vector<std::string> fields;
};

void PrintTo(const Layout &layout, std::ostream *os)
{
    *os << layout.table;
}

class DeliveredLayout : public ::testing::TestWithParam<Layout> { };

// The pages, the data model and the help lookup rely on these fields in
// this order: Status of PRJ$PROP at 3, Unique Identifier of TIP$BOOK at 2.
TEST_P(DeliveredLayout, TableHasItsFieldsInOrder)
{
    InstalledProject project;
    host::TCursor tc;
    ASSERT_TRUE(tc.open(project.file(std::string(GetParam().table) + ".DB"))) << host::lastError();
    // The whole list is compared, so an added, missing or moved field fails, not just a renamed
    // one.
    EXPECT_EQ(tc.fieldNames(), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DeliveredLayout,
    ::testing::Values(Layout{"PRJ$DMMY", {"Dummy Key"}},
                      Layout{"PRJ$EXCL", {"Dummy Key", "Aliases to Exclude"}},
                      Layout{"PRJ$METH",
                             {"Dummy Key", "Target Form", "Target Object", "Source Form",
                              "Source Object", "Source Method"}},
                      Layout{"PRJ$PROP",
                             {"Dummy Key", "Target Form", "Status", "Target Object",
                              "Target Property", "New Value"}},
                      Layout{"TIP$BOOK",
                             {"Level", "Unique Identifier", "Topic No", "Title", "Memo"}}),
    [](const auto &info) {
        // Test names may hold letters, digits and underscores but no dollar sign, so PRJ$DMMY
        // becomes PRJDMMY.
        std::string name = info.param.table;
        name.erase(name.find('$'), 1);
        return name;
    });

TEST(InstallProject, CopiesBothFormsAndWritesTheAlias)
{
    InstalledProject project;
    for (const char *form : {"CORV&APP.FSL", "TIP$BOOK.FSL"})
        EXPECT_EQ(readFile(project.file(form)), readFile(deliveredProjectDir() + "/" + form))
            << form;
    EXPECT_EQ(host::getAliasPath("PROJECT"), fs::canonical(project.dir()).string() + "/");
    // The first check could be met by the alias held in memory; loading the configuration again
    // makes the second one depend on what was written.
    host::AliasConfig::instance().load();
    EXPECT_EQ(host::getAliasPath("PROJECT"), fs::canonical(project.dir()).string() + "/")
        << "the alias is in the configuration file";
}

TEST(InstallProject, HelpTableHoldsOneRecordPerTopic)
{
    InstalledProject project;
    host::TCursor tc;
    ASSERT_TRUE(tc.open(":PROJECT:TIP$BOOK"));
    // Five records in all and five different identifiers found below leave room for exactly one
    // record per topic.
    EXPECT_EQ(tc.nRecords(), 5);
    for (const char *topic : {"About", "Catalog", "Methods", "Properties", "Language"}) {
        ASSERT_TRUE(tc.locate("Unique Identifier", topic)) << topic;
        EXPECT_FALSE(tc.fieldValue("Title").empty()) << topic;
        EXPECT_GT(tc.fieldValue("Memo").size(), 200u) << topic;
    }
}

TEST(InstallProject, MasterHoldsTheRecordTheDetailsHangFrom)
{
    InstalledProject project;
    EXPECT_EQ(recordCount(":PROJECT:PRJ$DMMY"), 1);
    // The request tables start without rows, so the count of 1 in the reinstall tests can come
    // just from the row they add.
    for (const char *table : {":PROJECT:PRJ$EXCL", ":PROJECT:PRJ$METH", ":PROJECT:PRJ$PROP"})
        EXPECT_EQ(recordCount(table), 0) << table;
}

// One request table and a field of it that a user could fill; the table is named through the
// alias, which the tests cut off when they need the file name.
struct TypedRow {
    const char *name;
    const char *table;
    const char *field;
};

void PrintTo(const TypedRow &row, std::ostream *os)
{
    *os << row.table;
}

class RequestRows : public ::testing::TestWithParam<TypedRow> { };

TEST_P(RequestRows, ReinstallKeepsThem)
{
    InstalledProject project;
    addRow(GetParam().table, GetParam().field, "ORDERS");
    std::string error;
    ASSERT_TRUE(reinstall(project, false, error)) << error;
    EXPECT_EQ(recordCount(GetParam().table), 1);
}

// The counterpart of ReinstallKeepsThem: the same row and the same directory, with the replace
// argument alone changed.
TEST_P(RequestRows, ReinstallAskedToReplaceEmptiesThem)
{
    InstalledProject project;
    addRow(GetParam().table, GetParam().field, "ORDERS");
    std::string error;
    ASSERT_TRUE(reinstall(project, true, error)) << error;
    EXPECT_EQ(recordCount(GetParam().table), 0);
}

TEST_P(RequestRows, ReinstallRefusesJunkInTheirPlaceAndTouchesNothing)
{
    InstalledProject project;
    // The prefix ":PROJECT:" is 9 characters long, so ":PROJECT:PRJ$EXCL" gives "PRJ$EXCL.DB".
    const std::string file = std::string(GetParam().table).substr(9) + ".DB";
    project.replaceByJunk(file);
    // The added blank makes the installed form differ from the delivered one. Had the refused
    // install copied the forms before it looked at the tables, the blank would be gone and the
    // comparison below would fail.
    std::ofstream(project.file("CORV&APP.FSL"), std::ios::app) << " ";
    const std::string formBefore = readFile(project.file("CORV&APP.FSL"));

    std::string error;
    EXPECT_FALSE(reinstall(project, false, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    // The message has to name the option that gets the user out of this state as well as the file
    // in the way.
    EXPECT_NE(error.find("--replace-requests"), std::string::npos) << error;
    EXPECT_EQ(readFile(project.file(file)), "this is not a table\n");
    EXPECT_EQ(readFile(project.file("CORV&APP.FSL")), formBefore);

    // The same junk file is still in place here, so this shows that asking for replacement
    // overcomes the refusal and ends in an empty, readable table.
    ASSERT_TRUE(reinstall(project, true, error)) << error;
    EXPECT_EQ(recordCount(GetParam().table), 0);
}

TEST_P(RequestRows, ReinstallRestoresADeletedTable)
{
    InstalledProject project;
    // A missing request table is no reason to refuse, unlike an unreadable one: there are no rows
    // to lose, so it is made anew even without the replace argument.
    fs::remove(project.file(std::string(GetParam().table).substr(9) + ".DB"));
    std::string error;
    ASSERT_TRUE(reinstall(project, false, error)) << error;
    EXPECT_EQ(recordCount(GetParam().table), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RequestRows,
    ::testing::Values(TypedRow{"Exclusions", ":PROJECT:PRJ$EXCL", "Aliases to Exclude"},
                      TypedRow{"MethodRequests", ":PROJECT:PRJ$METH", "Target Form"},
                      TypedRow{"PropertyRequests", ":PROJECT:PRJ$PROP", "Target Form"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstallProject, ReinstallRefusesARequestTableOfAnotherLayout)
{
    InstalledProject project;
    fs::remove(project.file("PRJ$METH.DB"));
    // This is a readable table, but it has one field where the delivered layout has six, so the
    // refusal must come from comparing the fields and not from a failed open.
    ASSERT_TRUE(host::create(project.file("PRJ$METH.DB")).with("Dummy Key", "A1").endCreate());
    std::string error;
    EXPECT_FALSE(reinstall(project, false, error));
    EXPECT_NE(error.find("PRJ$METH.DB: its fields are not those of PRJ$METH.table"),
              std::string::npos)
        << error;
}

TEST(InstallProject, ReinstallRefillsAnEmptiedMaster)
{
    InstalledProject project;
    {
        // The call to empty() deletes the records; it is not a question, as the master holds one
        // record at this point. The block ends the cursor's life before the reinstall works on the
        // same table.
        host::TCursor tc;
        ASSERT_TRUE(tc.open(":PROJECT:PRJ$DMMY"));
        ASSERT_TRUE(tc.empty());
    }
    std::string error;
    ASSERT_TRUE(reinstall(project, false, error)) << error;
    EXPECT_EQ(recordCount(":PROJECT:PRJ$DMMY"), 1);
}

TEST(InstallProject, ReinstallRebuildsTheHelpTable)
{
    InstalledProject project;
    // Junk in the help table is replaced without being asked for, since that table holds delivered
    // text and no requests of the user.
    project.replaceByJunk("TIP$BOOK.DB");
    std::string error;
    ASSERT_TRUE(reinstall(project, false, error)) << error;
    EXPECT_EQ(recordCount(":PROJECT:TIP$BOOK"), 5);
}

TEST(InstallProject, RefusesTheDeliveredDirectoryItself)
{
    InstalledProject project;
    std::string error;
    EXPECT_FALSE(installProject(deliveredProjectDir(), false, error));
    EXPECT_NE(error.find("delivered directory itself"), std::string::npos) << error;
    // A table file here would mean that the install had started building in the source directory
    // before refusing it.
    EXPECT_FALSE(fs::exists(deliveredProjectDir() + "/PRJ$METH.DB"));
}

TEST(InstallProject, RefusesAFileForADirectory)
{
    InstalledProject project;
    const std::string file = project.scratch() + "/plain";
    std::ofstream(file) << "x";
    std::string error;
    EXPECT_FALSE(installProject(file, false, error));
    EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

TEST(InstallProject, LeavesNoStagingBehind)
{
    InstalledProject project;
    // Directory iteration leaves out "." and "..", so a name that begins with a dot can only be
    // something left over in the project directory.
    for (const auto &entry : fs::directory_iterator(project.dir()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

class DemoApplication : public ::testing::TestWithParam<const char *> { };

TEST_P(DemoApplication, InstallsUnderItsAlias)
{
    InstalledProject project;
    const std::string source = std::string(CORVANE_SOURCE_DIR) + "/demo/" + GetParam();
    const std::string target = project.scratch() + "/" + GetParam();
    std::string error;
    ASSERT_TRUE(installDirectory(source, target, "DEMO", false, error)) << error;
    EXPECT_EQ(host::getAliasPath("DEMO"), fs::canonical(target).string() + "/");
    // Each file in the demo's tables directory names one installed table: X.table is looked up as
    // :DEMO:X. A count above 0 also rules out the -1 of a table that does not open.
    for (const auto &entry : fs::directory_iterator(source + "/tables")) {
        const std::string table = ":DEMO:" + entry.path().stem().string();
        EXPECT_GT(recordCount(table), 0) << table;
    }
    for (const auto &entry : fs::directory_iterator(source)) {
        if (entry.path().extension() != ".FSL")
            continue;
        // The installed copy is loaded rather than the source, which shows that the form can be
        // read from where the user will open it.
        host::Form form;
        EXPECT_TRUE(form.load(target + "/" + entry.path().filename().string()))
            << host::lastError();
        form.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoApplication, ::testing::Values("orders", "stock"));

} // namespace
} // namespace corvane
