/*
 * Checks how alias names are resolved to directories, and the two calls that list aliases and
 * files into tables. Aliases come from a file named by the CORVANE_ALIASES variable and from
 * overrides held in the one AliasConfig instance, where an override wins. Most tests write their
 * own file through writeConfig() and then ask the host. The listings are read back with column(),
 * so their row order is checked too.
 */
#include "TableTestSupport.h"

#include "host/Aliases.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using tabletest::TableTest;

namespace {

// Aliases read from a configuration file of the test's own.
class Aliases : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        std::filesystem::create_directories(path("app/forms"));
        m_config = path("aliases.ini");
        ::setenv("CORVANE_ALIASES", m_config.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("CORVANE_ALIASES");
        TableTest::TearDown();
    }

    void writeConfig(const std::string &text)
    {
        writeFile("aliases.ini", text);
        host::AliasConfig::instance().load();
        // load() drops overrides, so WORK has to be set again after it for the :WORK: tables to
        // resolve.
        host::AliasConfig::instance().setOverride("WORK", m_dir.path());
    }

    std::string m_config;
};

TEST_F(Aliases, ConfigurationFileNamesDirectoriesMatchedWithoutRegardToCase)
{
    // Spaces around the equals sign are dropped, and the directory ends in one slash whether or
    // not the file gives it, as app/ and app/forms show. The lines without an equals sign or
    // without a name define nothing.
    writeConfig("# comment\n[Aliases]\nApp = " + path("app") + "/\nforms=app/forms\nbroken line\n=x\n");
    EXPECT_EQ(host::getAliasPath("APP"), path("app") + "/");
    EXPECT_EQ(host::getAliasPath(":app:"), path("app") + "/");
    EXPECT_EQ(host::getAliasPath("Forms"), path("app/forms") + "/");
    EXPECT_EQ(host::getAliasPath("BROKEN LINE"), "");
    EXPECT_EQ(host::getAliasPath("NOWHERE"), "");
    EXPECT_EQ(host::AliasConfig::instance().configFile(), m_config);
}

TEST_F(Aliases, OverridesWinOverTheFileUntilItIsReadAgain)
{
    writeConfig("APP=" + path("app") + "\n");
    host::AliasConfig::instance().setOverride("app", path("app/forms"));
    EXPECT_EQ(host::getAliasPath("APP"), path("app/forms") + "/");
    host::AliasConfig::instance().load();
    EXPECT_EQ(host::getAliasPath("APP"), path("app") + "/");
}

// A configuration file that cannot be read defines no alias, and a lookup
// of one says what is wrong with which file; a byte-order mark is nothing.
struct ConfigCase {
    const char *name;
    void (*make)(const std::string &file);
    const char *problem; // "" when the file is read
};

// WithParamInterface is used because TestWithParam would bring in a second Test base.
class AliasesFile : public Aliases, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(AliasesFile, SaysWhatIsWrongWithIt)
{
    const ConfigCase &row = GetParam();
    row.make(m_config);
    host::AliasConfig::instance().load();
    const std::string notDefined = host::AliasConfig::instance().notDefined("PROJECT");
    // Emptied so that the text compared below can come from this open() alone.
    host::setLastError({});
    // Fails in each row: the alias is unknown or, with the readable file, app holds no such table.
    EXPECT_FALSE(host::TCursor().open(":PROJECT:SYS$CODE"));
    if (*row.problem == '\0') {
        EXPECT_EQ(host::getAliasPath("PROJECT"), path("app") + "/");
        return;
    }
    EXPECT_EQ(host::getAliasPath("PROJECT"), "");
    const std::string expected = "the alias PROJECT is not defined (" + m_config + ": " + row.problem + ")";
    EXPECT_EQ(notDefined, expected);
    EXPECT_EQ(host::lastError(), expected);
    EXPECT_FALSE(host::AliasConfig::instance().saveAlias("OTHER", path("app")));
}

const ConfigCase configCases[] = {
    {"Directory", [](const std::string &file) { std::filesystem::create_directory(file); },
     "the aliases file is a directory"},
    {"LinkToItself", [](const std::string &file) { std::filesystem::create_symlink(file, file); },
     "the aliases file cannot be read: Too many levels of symbolic links"},
    {"ByteOrderMark",
     [](const std::string &file) {
         // The last hex escape ends at P because P is no hex digit; a name beginning with A to F
         // would be taken into the escape.
         std::ofstream(file) << "\xEF\xBB\xBFPROJECT=" << std::filesystem::path(file).parent_path().string()
                             << "/app\n";
     },
     ""},
};
INSTANTIATE_TEST_SUITE_P(Config, AliasesFile, ::testing::ValuesIn(configCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Aliases, SavedAliasIsWrittenIntoTheFileKeepingItsOtherLines)
{
    writeConfig("# mine\nAPP=" + path("app") + "\n");
    ASSERT_TRUE(host::AliasConfig::instance().saveAlias("Project", path("app/forms")))
        << host::lastError();
    // APP already leads to this directory, so its line stays as written, without the slash given
    // here.
    ASSERT_TRUE(host::AliasConfig::instance().saveAlias("APP", path("app") + "/"));
    // Read again so that the lookup is answered from the file, not from what saveAlias() left in
    // memory.
    host::AliasConfig::instance().load();
    EXPECT_EQ(host::getAliasPath("PROJECT"), path("app/forms") + "/");
    std::ifstream in(m_config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "# mine\nAPP=" + path("app") + "\nPROJECT=" + path("app/forms") + "\n");
    // A colon would end the name inside :NAME:, so it is refused.
    EXPECT_FALSE(host::AliasConfig::instance().saveAlias("A:B", "/tmp"));
}

TEST_F(Aliases, EnumAliasNamesListsEveryAliasInUpperCaseWithItsDirectory)
{
    writeConfig("zeta=" + path("app") + "\nApp=" + path("app/forms") + "\n");
    ASSERT_TRUE(host::enumAliasNames(":WORK:SYS$ALSS")) << host::lastError();
    // The override WORK is listed with the file's aliases. Rows come by name, not in file order,
    // where zeta is first.
    EXPECT_EQ(column(":WORK:SYS$ALSS", "DBName"), (std::vector<std::string>{"APP", "WORK", "ZETA"}));
    EXPECT_EQ(column(":WORK:SYS$ALSS", "Path"),
              (std::vector<std::string>{path("app/forms") + "/", m_dir.path() + "/", path("app") + "/"}));
}

TEST_F(Aliases, EnumAliasNamesWritesTheTableAnew)
{
    // The old table has a field the listing lacks, so a DBName column below means the table was
    // replaced, not added to.
    makeTable(":WORK:SYS$ALSS", {{"Old", "A5"}}, {}, {{"x"}});
    writeConfig("");
    ASSERT_TRUE(host::enumAliasNames(":WORK:SYS$ALSS")) << host::lastError();
    EXPECT_EQ(column(":WORK:SYS$ALSS", "DBName"), (std::vector<std::string>{"WORK"}));
}

class DataBaseTables : public Aliases {
protected:
    void SetUp() override
    {
        Aliases::SetUp();
        writeConfig("APP=" + path("app") + "\n");
        // Names such as X.FSL.a1B2c3 and SQLite's side files -wal and -shm hold the ending without
        // ending in it, so they must not match.
        for (const char *name : {"Orders.fsl", "CUSTOMER.FSL", "ORDERS.DB", "notes.txt", "X.FSL.a1B2c3",
                                 "ORDERS.DB-wal", "ORDERS.DB-shm", "ORDERS.DB.Zx81Qq"})
            std::ofstream(path("app/") + name) << "x";
        std::filesystem::create_directory(path("app/DIR.FSL"));
        // Links are followed: only one that leads to a file is listed.
        std::filesystem::create_symlink("CUSTOMER.FSL", path("app/LINKED.FSL"));
        // A relative target counts from the link's own directory, so DIR.FSL here means
        // app/DIR.FSL.
        std::filesystem::create_directory_symlink("DIR.FSL", path("app/TODIR.FSL"));
        std::filesystem::create_symlink("MISSING.FSL", path("app/DANGLING.FSL"));
    }
};

TEST_F(DataBaseTables, ListsMatchingFilesKeyedOnDatabaseAndName)
{
    ASSERT_TRUE(host::enumDataBaseTables(":WORK:WRK$FRMS", ":APP:", "*.FSL")) << host::lastError();
    EXPECT_EQ(column(":WORK:WRK$FRMS", "TableName"),
              (std::vector<std::string>{"CUSTOMER.FSL", "LINKED.FSL", "Orders.fsl"}));
    EXPECT_EQ(column(":WORK:WRK$FRMS", "DBName"), (std::vector<std::string>{":APP:", ":APP:", ":APP:"}));
    ASSERT_TRUE(host::enumDataBaseTables(":WORK:WRK$TBLS", ":app:", "*.db"));
    EXPECT_EQ(column(":WORK:WRK$TBLS", "TableName"), (std::vector<std::string>{"ORDERS.DB"}));
    EXPECT_EQ(column(":WORK:WRK$TBLS", "DBName"), (std::vector<std::string>{":app:"}));
}

TEST_F(DataBaseTables, EachCallReplacesTheListingOfTheLast)
{
    ASSERT_TRUE(host::enumDataBaseTables(":WORK:WRK$FRMS", ":APP:", "*.FSL"));
    ASSERT_TRUE(host::enumDataBaseTables(":WORK:WRK$FRMS", ":WORK:", "*.FSL"));
    // The WORK directory holds no form of its own, and app below it is not searched, so the three
    // old rows must be gone.
    EXPECT_TRUE(column(":WORK:WRK$FRMS", "TableName").empty());
}

TEST_F(DataBaseTables, UnknownAliasOrMissingDirectoryLeavesAnEmptyTable)
{
    // Fills the table first; otherwise the empty listings after the failures would show nothing.
    ASSERT_TRUE(host::enumDataBaseTables(":WORK:WRK$FRMS", ":APP:", "*.FSL"));
    EXPECT_FALSE(host::enumDataBaseTables(":WORK:WRK$FRMS", ":NOWHERE:", "*.FSL"));
    EXPECT_NE(host::lastError().find("NOWHERE"), std::string::npos) << host::lastError();
    EXPECT_TRUE(column(":WORK:WRK$FRMS", "TableName").empty());
    host::AliasConfig::instance().setOverride("GONE", path("gone"));
    EXPECT_FALSE(host::enumDataBaseTables(":WORK:WRK$FRMS", ":GONE:", "*.FSL"));
    EXPECT_NE(host::lastError().find("cannot read the directory"), std::string::npos) << host::lastError();
    EXPECT_TRUE(column(":WORK:WRK$FRMS", "TableName").empty());
    EXPECT_FALSE(std::filesystem::exists(path("gone")));
}

TEST(FileSpec, MatchesLikeTheHostWithoutRegardToCase)
{
    using host::tables::matchesFileSpec;
    EXPECT_TRUE(matchesFileSpec("orders.fsl", "*.FSL"));
    // A star may stand for nothing, while a ? needs exactly one character, so AC.DB fails A?C.*
    // below.
    EXPECT_TRUE(matchesFileSpec(".FSL", "*.FSL"));
    EXPECT_TRUE(matchesFileSpec("A.B.DB", "*.DB"));
    EXPECT_TRUE(matchesFileSpec("ABC.DB", "A?C.*"));
    EXPECT_FALSE(matchesFileSpec("ORDERS.FSL.bak", "*.FSL"));
    EXPECT_FALSE(matchesFileSpec("ORDERS.DB-wal", "*.DB"));
    EXPECT_FALSE(matchesFileSpec("AC.DB", "A?C.*"));
    // Twenty stars over forty letters: a matcher that tries each split in turn would take
    // practically forever here, so this also checks its running time.
    EXPECT_FALSE(matchesFileSpec(std::string(40, 'a') + "b", std::string(20, '*') + "c"));
}

} // namespace
