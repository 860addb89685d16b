/*
 * Checks what the host does with whole table files: finding, copying, deleting and creating them.
 * Each test starts from a fresh two-record table that the fixture makes, and names it either
 * through the :WORK: alias or by the path of the file underneath. Refusals are checked twice, by
 * the reason in host::lastError() and by reading the table again to see that it is unchanged. The
 * last test leaves the host out and reads a table with the sqlite3 program.
 */
#include "TableTestSupport.h"

#include "host/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>

using tabletest::run;
using tabletest::shellQuoted;
using tabletest::TableTest;

namespace {

class Files : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The rows are given against key order on purpose: readers get B.DB before X.DB, which
        // shows that the key and not the order of insertion decides.
        makeTable(":WORK:WRK$TBLS", {{"DBName", "A20"}, {"TableName", "A40"}}, {"DBName", "TableName"},
                  {{":A:", "X.DB"}, {":A:", "B.DB"}});
    }
};

TEST_F(Files, IsFileIgnoresLetterCaseOfTheName)
{
    EXPECT_TRUE(host::isFile(":WORK:WRK$TBLS.DB"));
    EXPECT_TRUE(host::isFile(":WORK:wrk$tbls.db"));
    EXPECT_TRUE(host::isFile(path("WRK$TBLS.DB")));
    // isFile takes the name as it stands and adds no .DB, while open and copy accept the bare
    // table name.
    EXPECT_FALSE(host::isFile(":WORK:WRK$TBLS"));
    std::filesystem::create_directory(path("DIR.DB"));
    // A directory does not count, even with a table's extension.
    EXPECT_FALSE(host::isFile(":WORK:DIR.DB"));
}

// A path opened before is resolved again once it leads to another file.
TEST_F(Files, TableNameThatNowLeadsToAnotherFileOpensThatFile)
{
    makeTable(":WORK:FIRST", {{"Name", "A10"}}, {}, {{"first"}});
    makeTable(":WORK:SECOND", {{"Name", "A10"}}, {}, {{"second"}});
    std::filesystem::create_symlink(path("FIRST.DB"), path("LINK.DB"));
    EXPECT_EQ(column(":WORK:LINK", "Name"), (std::vector<std::string>{"first"}));
    std::filesystem::remove(path("LINK.DB"));
    // The link keeps its name and only its target changes, so a connection found again by name
    // alone would still give "first".
    std::filesystem::create_symlink(path("SECOND.DB"), path("LINK.DB"));
    EXPECT_EQ(column(":WORK:LINK", "Name"), (std::vector<std::string>{"second"}));
}

TEST_F(Files, CopyCarriesStructureKeyAndRecords)
{
    ASSERT_TRUE(host::copy(":WORK:WRK$TBLS.DB", ":WORK:SYS$TBLS.DB")) << host::lastError();
    EXPECT_EQ(column(":WORK:SYS$TBLS", "TableName"), (std::vector<std::string>{"B.DB", "X.DB"}));
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:SYS$TBLS"));
    ASSERT_TRUE(cursor.edit());
    // This record repeats the key of one already copied. With the key in place it replaces that
    // record and the count stays 2; without it there would be 3.
    ASSERT_TRUE(cursor.insertRecord());
    cursor.setFieldValue("DBName", ":A:");
    cursor.setFieldValue("TableName", "B.DB");
    ASSERT_TRUE(cursor.endEdit());
    EXPECT_EQ(cursor.nRecords(), 2); // the key came along
    EXPECT_THROW(cursor.setFieldValue("TableName", std::string(41, 'x')), host::HostError);
    // The copy is a table of its own.
    EXPECT_EQ(column(":WORK:WRK$TBLS", "TableName").size(), 2u);
}

TEST_F(Files, CopyTakesChangesStillOnlyInTheJournal)
{
    // The source's last commit is in its WAL while its connection is open:
    // a copy of the bare file would miss it.
    host::TCursor cursor;
    // The cursor stays open to the end of the test, which keeps the source's connection alive
    // during the copy.
    ASSERT_TRUE(cursor.open(":WORK:WRK$TBLS"));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.insertRecord());
    cursor.setFieldValue("DBName", ":B:");
    cursor.setFieldValue("TableName", "NEW.DB");
    ASSERT_TRUE(cursor.endEdit());
    ASSERT_TRUE(host::copy(":WORK:WRK$TBLS", ":WORK:COPY")) << host::lastError();
    // NEW.DB comes last although N sorts before X, because DBName leads the key and ":B:" follows
    // ":A:".
    EXPECT_EQ(column(":WORK:COPY", "TableName"), (std::vector<std::string>{"B.DB", "X.DB", "NEW.DB"}));
    EXPECT_EQ(cursor.nRecords(), 3);
}

TEST_F(Files, CopyReplacesAHostTableButNoOtherFile)
{
    // The old table has another layout, so TableName can be read from it afterwards only if the
    // structure was replaced along with the records.
    makeTable(":WORK:OLD", {{"Other", "I"}}, {}, {{"1"}});
    ASSERT_TRUE(host::copy(":WORK:WRK$TBLS", ":WORK:OLD")) << host::lastError();
    EXPECT_EQ(column(":WORK:OLD", "TableName").size(), 2u);
    // The extension is right but the content is not a table, so the name alone must not be enough
    // to overwrite it.
    writeFile("NOTES.DB", "my notes");
    EXPECT_FALSE(host::copy(":WORK:WRK$TBLS", ":WORK:NOTES"));
    EXPECT_NE(host::lastError().find("not a table file"), std::string::npos) << host::lastError();
    EXPECT_EQ(run("cat " + shellQuoted(path("NOTES.DB"))), "my notes");
}

TEST_F(Files, CopyOntoATableInUseOrItselfIsRefused)
{
    makeTable(":WORK:BUSY", {{"A", "A5"}}, {});
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:BUSY"));
    EXPECT_FALSE(host::copy(":WORK:WRK$TBLS", ":WORK:BUSY"));
    EXPECT_NE(host::lastError().find("in use"), std::string::npos) << host::lastError();
    // The open cursor still sees its own layout, so the refusal came before anything was replaced.
    EXPECT_EQ(cursor.fieldNames(), (std::vector<std::string>{"A"}));
    // The same file under another spelling, in lower case and with the extension; comparing the
    // two names as text would miss it.
    EXPECT_FALSE(host::copy(":WORK:WRK$TBLS", ":WORK:wrk$tbls.db"));
    EXPECT_EQ(column(":WORK:WRK$TBLS", "TableName").size(), 2u);
}

TEST_F(Files, CopyOfAMissingTableCreatesNothing)
{
    EXPECT_FALSE(host::copy(":WORK:MISSING.DB", ":WORK:TARGET.DB"));
    EXPECT_NE(host::lastError().find("no such table"), std::string::npos) << host::lastError();
    // SQLite by default creates a database it is asked to open, so a failed copy could leave an
    // empty file under either name.
    EXPECT_FALSE(host::isFile(":WORK:TARGET.DB"));
    EXPECT_FALSE(host::isFile(":WORK:MISSING.DB"));
}

TEST_F(Files, DeleteRemovesTheTableWithItsJournal)
{
    host::FileSystem files;
    ASSERT_TRUE(files.deleteFile(":WORK:wrk$tbls.DB")) << host::lastError();
    EXPECT_FALSE(host::isFile(":WORK:WRK$TBLS.DB"));
    // An empty directory means that the files SQLite keeps beside the table, such as the -wal,
    // went with it.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path()));
    EXPECT_FALSE(files.deleteFile(":WORK:WRK$TBLS.DB"));
    EXPECT_NE(host::lastError().find("no such file"), std::string::npos) << host::lastError();
    // A table of the same name made afterwards starts empty.
    makeTable(":WORK:WRK$TBLS", {{"DBName", "A20"}}, {});
    EXPECT_TRUE(column(":WORK:WRK$TBLS", "DBName").empty());
}

TEST_F(Files, DeleteOfATableInUseIsRefused)
{
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:WRK$TBLS"));
    host::FileSystem files;
    EXPECT_FALSE(files.deleteFile(":WORK:WRK$TBLS.DB"));
    EXPECT_NE(host::lastError().find("in use"), std::string::npos) << host::lastError();
    EXPECT_EQ(cursor.nRecords(), 2);
    // Closing the cursor is enough to end the use; the same delete then succeeds.
    ASSERT_TRUE(cursor.close());
    EXPECT_TRUE(files.deleteFile(":WORK:WRK$TBLS.DB")) << host::lastError();
}

TEST_F(Files, CreateRefusesAnExistingTableAndTakesOverAnEmptyFile)
{
    EXPECT_FALSE(host::create(":WORK:WRK$TBLS").with("A", "A5").endCreate());
    EXPECT_NE(host::lastError().find("already exists"), std::string::npos) << host::lastError();
    EXPECT_EQ(column(":WORK:WRK$TBLS", "TableName").size(), 2u);
    // A file of zero bytes holds nothing to lose, so create may turn it into a table, unlike the
    // existing table above.
    writeFile("LEFT.DB", "");
    EXPECT_TRUE(host::create(":WORK:LEFT").with("A", "A5").endCreate()) << host::lastError();
    EXPECT_TRUE(host::isFile(":WORK:LEFT.DB"));
}

// The host's tables are plain SQLite: the sqlite3 program reads them.
TEST_F(Files, Sqlite3ReadsATableTheHostWrote)
{
    // Record "b" fills every type and "a" leaves all but the key blank, so both forms of each
    // column are read back.
    makeTable(":WORK:TYPES",
              {{"Name", "A10"}, {"Memo", "M5"}, {"Count", "I"}, {"Amount", "N"}, {"Done", "L"},
               {"Day", "D"}},
              {"Name"}, {{"b", "two\nlines", "-2", "2.5", "False", "2024-02-29"}, {"a", "", "", "", "", ""}});
    std::string file = shellQuoted(path("TYPES.DB"));
    int status = 0;
    std::string records =
        run("sqlite3 -readonly -separator '|' " + file +
                " 'SELECT Name, Memo, Count, Amount, Done, Day, typeof(Count) FROM corvane_records ORDER BY Name'",
            &status);
    EXPECT_EQ(status, 0);
    // Blanks are stored as NULL, not as empty text or 0: typeof gives null for "a". In "b", False
    // is stored as 0 and Count as an integer, and the line break in Memo splits the record over
    // two lines of output.
    EXPECT_EQ(records, "a||||||null\nb|two\nlines|-2|2.5|0|2024-02-29|integer\n");
    std::string fields =
        run("sqlite3 -readonly -separator '|' " + file +
            " 'SELECT position, name, type, key_position FROM corvane_fields ORDER BY position'");
    // key_position is 1 for Name, the only key field, and NULL for the others, which prints as
    // nothing after the last separator.
    EXPECT_EQ(fields, "1|Name|A10|1\n2|Memo|M5|\n3|Count|I|\n4|Amount|N|\n5|Done|L|\n6|Day|D|\n");
    // WAL mode is recorded in the database file itself, so a separate process sees it too.
    EXPECT_EQ(run("sqlite3 -readonly " + file + " 'PRAGMA journal_mode; PRAGMA integrity_check'"),
              "wal\nok\n");
}

} // namespace
