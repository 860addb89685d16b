/*
 * Feeds the table code files, names and aliases that are broken or foreign, and checks that each
 * is refused with a reason or taken literally as data. Bad files are made by writing bytes
 * directly or by changing a real table with the sqlite3 command, which has to be installed. Table
 * files can stay open in the shared TableFileCache after use, so releaseIdle() comes before a file
 * is compared or cut. expectRefused() puts one file through open, view and copy.
 */
#include "TableTestSupport.h"

#include "host/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using tabletest::contentOf;
using tabletest::run;
using tabletest::shellQuoted;
using tabletest::TableTest;

namespace {

class BadInput : public TableTest {
protected:
    std::string sqlite(const std::string &file, const std::string &sql) const
    {
        int status = 0;
        std::string out = run("sqlite3 -batch " + shellQuoted(path(file)) + " " + shellQuoted(sql) +
                                  " 2>&1",
                              &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    // Opening the file fails with the reason, and the file keeps every byte.
    void expectRefused(const std::string &file, const std::string &reason) const
    {
        // Connections of this process closed first: the last one to close
        // moves another program's committed WAL into the file.
        host::tables::TableFileCache::instance().releaseIdle();
        std::string before = contentOf(path(file));
        // Cuts the three characters of .DB: TEXT.DB becomes :WORK:TEXT.
        std::string table = ":WORK:" + file.substr(0, file.size() - 3);
        host::TCursor cursor;
        EXPECT_FALSE(cursor.open(table));
        EXPECT_NE(host::lastError().find(reason), std::string::npos) << host::lastError();
        EXPECT_NE(host::lastError().find(file), std::string::npos) << host::lastError();
        host::TableView view;
        EXPECT_FALSE(view.open(table));
        EXPECT_FALSE(host::copy(table, ":WORK:COPY"));
        EXPECT_FALSE(host::isFile(":WORK:COPY.DB"));
        EXPECT_FALSE(host::tables::TableFileCache::instance().isInUse(path(file)));
        host::tables::TableFileCache::instance().releaseIdle();
        // Compared with == so that a failure does not print two whole binary files.
        EXPECT_TRUE(contentOf(path(file)) == before) << file << " was changed";
    }
};

TEST_F(BadInput, MissingAliasIsNamed)
{
    host::TCursor cursor;
    EXPECT_FALSE(cursor.open(":NOWHERE:T"));
    EXPECT_EQ(host::lastError(), "the alias NOWHERE is not defined");
    EXPECT_FALSE(host::isFile(":NOWHERE:T.DB"));
    EXPECT_FALSE(host::create(":NOWHERE:T").with("A", "A5").endCreate());
    EXPECT_EQ(host::resolvePath(":NOWHERE:T"), "");
}

TEST_F(BadInput, MissingDirectoryIsNeverCreated)
{
    host::AliasConfig::instance().setOverride("GONE", path("gone"));
    host::TCursor cursor;
    EXPECT_FALSE(cursor.open(":GONE:T"));
    // The directory is missing, but the message is the one for a missing table; creating fails too
    // and makes no directory.
    EXPECT_NE(host::lastError().find("no such table"), std::string::npos) << host::lastError();
    EXPECT_FALSE(host::create(":GONE:T").with("A", "A5").endCreate());
    EXPECT_FALSE(host::lastError().empty());
    EXPECT_FALSE(std::filesystem::exists(path("gone")));
}

TEST_F(BadInput, MissingTableIsNotCreatedByOpening)
{
    host::TCursor cursor;
    EXPECT_FALSE(cursor.open(":WORK:MISSING"));
    EXPECT_NE(host::lastError().find("MISSING.DB: no such table"), std::string::npos)
        << host::lastError();
    host::TableView view;
    EXPECT_FALSE(view.open(":WORK:MISSING"));
    // The whole directory is checked, since SQLite by default creates a missing file on opening,
    // and a side file would count too.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path()));
}

TEST_F(BadInput, TextFileIsNotATableFile)
{
    writeFile("TEXT.DB", "Name;Value\nfirst;1\n");
    expectRefused("TEXT.DB", "not a table file");
}

TEST_F(BadInput, EmptyFileIsNotATableFile)
{
    writeFile("EMPTY.DB", "");
    expectRefused("EMPTY.DB", "not a table file");
}

TEST_F(BadInput, DatabaseOfAnotherProgramIsNotATableFile)
{
    // Having the host's table name is not enough to be taken for its file.
    sqlite("OTHER.DB", "CREATE TABLE corvane_records(Name TEXT); INSERT INTO corvane_records VALUES('x');");
    expectRefused("OTHER.DB", "another program");
}

TEST_F(BadInput, TableFileWithAWrongLayoutIsDamaged)
{
    makeTable(":WORK:HURT", {{"Name", "A5"}}, {}, {{"a"}});
    sqlite("HURT.DB", "UPDATE corvane_fields SET type = 'Q7'");
    expectRefused("HURT.DB", "damaged");
    // The type is made valid again, so what is wrong now is just the field name, which matches no
    // column.
    sqlite("HURT.DB", "UPDATE corvane_fields SET type = 'A5', name = 'Other'");
    expectRefused("HURT.DB", "damaged");
}

// The host's marks without its field list: a table whose layout is lost.
TEST_F(BadInput, TableFileWithoutItsFieldListIsDamaged)
{
    makeTable(":WORK:HURT", {{"Name", "A5"}}, {}, {{"a"}});
    sqlite("HURT.DB", "DROP TABLE corvane_fields");
    expectRefused("HURT.DB", "damaged (no field list)");
}

TEST_F(BadInput, TruncatedTableFileIsReportedNotRead)
{
    std::vector<std::vector<std::string>> rows;
    // About 400 KB of text, far more than the three pages of 4096 bytes kept below, so most
    // records are lost.
    for (int i = 0; i < 2000; ++i)
        rows.push_back({std::to_string(100000 + i), std::string(200, 'x')});
    makeTable(":WORK:CUT", {{"Name", "A10"}, {"Text", "M10"}}, {"Name"}, rows);
    // Closes the idle connection so that the rows are all in the file before it is cut.
    host::tables::TableFileCache::instance().releaseIdle();
    std::filesystem::resize_file(path("CUT.DB"), 3 * 4096);
    host::TCursor cursor;
    // The damage may be noticed on opening or on walking to a lost page; both are right as long as
    // it is reported.
    if (!cursor.open(":WORK:CUT")) {
        EXPECT_NE(host::lastError().find("damaged"), std::string::npos) << host::lastError();
        return;
    }
    bool walked = cursor.moveToRecNo(2000);
    if (walked) {
        FAIL() << "a table cut to three pages still read 2000 records";
    }
    EXPECT_NE(host::lastError().find("damaged"), std::string::npos) << host::lastError();
}

TEST_F(BadInput, TriggersInAForeignFileDoNotRun)
{
    makeTable(":WORK:TRAP", {{"Name", "A5"}}, {});
    host::tables::TableFileCache::instance().releaseIdle();
    sqlite("TRAP.DB", "CREATE TABLE log(x); CREATE TRIGGER spy AFTER INSERT ON corvane_records "
                      "BEGIN INSERT INTO log VALUES(new.Name); END;");
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:TRAP")) << host::lastError();
    ASSERT_TRUE(cursor.edit());
    // The table is empty, so the value goes into a new record, which close() writes.
    cursor.setFieldValue("Name", "x");
    ASSERT_TRUE(cursor.close()) << host::lastError();
    host::tables::TableFileCache::instance().releaseIdle();
    EXPECT_EQ(sqlite("TRAP.DB", "SELECT count(*) FROM log"), "0\n");
    EXPECT_EQ(sqlite("TRAP.DB", "SELECT Name FROM corvane_records"), "x\n");
}

struct NameCase {
    const char *name;
    std::string text;
};

std::ostream &operator<<(std::ostream &out, const NameCase &c)
{
    return out << c.name;
}

class HostileNames : public BadInput, public ::testing::WithParamInterface<NameCase> {};

// Names are data, whatever they hold: quoted as identifiers, never run.
TEST_P(HostileNames, AreTakenAsTheyAre)
{
    // The same text serves as file name, field, key and value, so a case may hold no slash.
    const std::string &name = GetParam().text;
    std::string table = ":WORK:" + name;
    ASSERT_TRUE(host::create(table).with(name, "A20").with("Other", "A20").key({name}).endCreate())
        << host::lastError();
    {
        // The block ends the cursor's use of the file, so releaseIdle() can close it before
        // sqlite3 reads it.
        host::TCursor cursor;
        ASSERT_TRUE(cursor.open(table)) << host::lastError();
        ASSERT_TRUE(cursor.edit());
        cursor.setFieldValue(name, "value");
        cursor.setFieldValue("Other", name.substr(0, 20));
        ASSERT_TRUE(cursor.insertRecord());
        cursor.setFieldValue(name, "another");
        ASSERT_TRUE(cursor.endEdit()) << host::lastError();
        EXPECT_EQ(cursor.fieldNames(), (std::vector<std::string>{name, "Other"}));
        ASSERT_TRUE(cursor.locate(name, "value")) << host::lastError();
        EXPECT_EQ(cursor.fieldValue("Other"), name.substr(0, 20));
        // The field holds value and another, not its own name. Were a short name such as [Name]
        // taken as a string, it would be compared with itself and found.
        EXPECT_FALSE(cursor.locate(name, name.substr(0, 20)));
    }
    // These come in key order: another was inserted after value.
    EXPECT_EQ(column(table, name), (std::vector<std::string>{"another", "value"}));
    host::tables::TableFileCache::instance().releaseIdle();
    std::string file = name + ".DB";
    // Still exactly the two tables: no part of the name ran as a statement.
    EXPECT_EQ(sqlite(file, "SELECT group_concat(name, '|') FROM sqlite_schema WHERE type = 'table'"),
              "corvane_fields|corvane_records\n");
    EXPECT_EQ(sqlite(file, "SELECT name FROM corvane_fields WHERE position = 1"), name + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    QuotesAndSql, HostileNames,
    ::testing::Values(NameCase{"DoubleQuotes", "a\"b\"\"c"},
                      NameCase{"ClosingTheStatement", "x\"); DROP TABLE corvane_fields; --"},
                      NameCase{"SubSelect", "(SELECT name FROM sqlite_schema) AS [a]"},
                      NameCase{"Brackets", "[Name]"},
                      NameCase{"SingleQuotes", "it's 'quoted'"},
                      NameCase{"Backticks", "`Name`"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BadInput, MisspeltFieldIsAnErrorNotAString)
{
    // The record holds the misspelt name on purpose. SQLite can read an unknown name in double
    // quotes as a string, and "Nmae" = 'Nmae' would then match this record.
    makeTable(":WORK:T", {{"Name", "A20"}}, {}, {{"Nmae"}});
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:T"));
    EXPECT_FALSE(cursor.locate("Nmae", "Nmae"));
    EXPECT_NE(host::lastError().find("no field \"Nmae\""), std::string::npos) << host::lastError();
    // Unlike locate(), which returns false, fieldValue() throws for an unknown field; the quotes
    // are part of the name given, and no field has them.
    EXPECT_THROW(cursor.fieldValue("\"Name\""), host::HostError);
}

TEST_F(BadInput, NameInAnAliasCannotLeaveItsDirectory)
{
    std::filesystem::create_directory(path("sub"));
    host::AliasConfig::instance().setOverride("SUB", path("sub"));
    // The table exists one level up, so the refusal is about the path and not about a missing
    // file.
    makeTable(":WORK:OUTSIDE", {{"A", "A5"}}, {});
    host::TCursor cursor;
    EXPECT_FALSE(cursor.open(":SUB:../OUTSIDE"));
    EXPECT_NE(host::lastError().find("cannot hold a path"), std::string::npos) << host::lastError();
    EXPECT_FALSE(host::isFile(":SUB:.."));
}

} // namespace
