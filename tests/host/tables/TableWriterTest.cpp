/*
 * Checks writing a whole table in one go, through writeTable() or through a TableWriter driven by
 * begin(), addRow() and commit(). The tests look at the result with ordinary cursors, and at the
 * files on disk where nothing should be left behind. Much of it concerns what was there before: a
 * table with another layout, one changed by another program, a file that is no table, or a table
 * in use.
 */
#include "TableTestSupport.h"

#include "tables/TableWriter.h"

#include "host/Tables.h"

#include <gtest/gtest.h>

using host::Result;
using host::tables::TableWriter;
using host::tables::writeTable;
using tabletest::TableTest;

namespace {

// The 32-character limit of Object matters to the failed row test, which passes one character
// more.
const std::vector<host::FieldDef> kFields = {{"Object", "A32"}, {"Source", "M64"}};

class Writer : public TableTest {};

TEST_F(Writer, CreatesTheTableWithItsRowsInKeyOrder)
{
    // The key "b" comes twice, and the later row wins: two records remain, and b holds "b again".
    const Result<> written =
        writeTable(":WORK:WRK$CODE", kFields, {"Object"}, {{"b", "text b"}, {"a", "text a"}, {"b", "b again"}});
    ASSERT_TRUE(written) << written.reason();
    EXPECT_EQ(column(":WORK:WRK$CODE", "Object"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(column(":WORK:WRK$CODE", "Source"), (std::vector<std::string>{"text a", "b again"}));
}

TEST_F(Writer, WritesAnExistingTableAnewWithANewLayout)
{
    makeTable(":WORK:LIST", {{"Old", "I"}}, {}, {{"1"}, {"2"}});
    const Result<> written = writeTable(":WORK:LIST", kFields, {}, {{"x", "y"}});
    ASSERT_TRUE(written) << written.reason();
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:LIST"));
    EXPECT_EQ(cursor.fieldNames(), (std::vector<std::string>{"Object", "Source"}));
    EXPECT_EQ(cursor.nRecords(), 1);
}

TEST_F(Writer, FailedRowLeavesTheOldTableWhole)
{
    makeTable(":WORK:LIST", kFields, {}, {{"kept", "old"}});
    TableWriter writer;
    ASSERT_TRUE(writer.begin(":WORK:LIST", kFields));
    ASSERT_TRUE(writer.addRow({"fits", "x"}));
    // One character too many for A32. The refusal also spoils the rows accepted before it:
    // commit() then fails and "fits" never reaches the table.
    const Result<> added = writer.addRow({std::string(33, 'o'), "x"});
    ASSERT_FALSE(added);
    EXPECT_NE(added.reason().find("33 characters"), std::string::npos) << added.reason();
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(column(":WORK:LIST", "Object"), (std::vector<std::string>{"kept"}));
}

TEST_F(Writer, AbandonedWriterOfANewTableLeavesNoFile)
{
    {
        // Goes out of scope without commit(), which must remove both the new table file and its
        // WAL.
        TableWriter writer;
        ASSERT_TRUE(writer.begin(":WORK:NEW", kFields));
        ASSERT_TRUE(writer.addRow({"a", "b"}));
    }
    EXPECT_FALSE(host::isFile(":WORK:NEW.DB"));
    EXPECT_FALSE(std::filesystem::exists(path("NEW.DB-wal")));
}

TEST_F(Writer, WritesItsOwnLayoutAgainOverOneAnotherProgramPutThere)
{
    const Result<> first = writeTable(":WORK:LIST", kFields, {}, {{"first", "run"}});
    ASSERT_TRUE(first) << first.reason();
    int status = 0;
    // Needs the sqlite3 shell on the PATH. It swaps the records table and its field list behind
    // the host's back, and 2>&1 puts its error text into the output shown on failure.
    std::string out = tabletest::run(
        "sqlite3 " + tabletest::shellQuoted(path("LIST.DB")) +
            " \"DROP TABLE corvane_records; DELETE FROM corvane_fields;"
            " CREATE TABLE corvane_records(Other TEXT, Note TEXT) STRICT;"
            " INSERT INTO corvane_fields VALUES(1, 'Other', 'A32', NULL), (2, 'Note', 'M64', NULL);"
            " INSERT INTO corvane_records VALUES('theirs', 'note')\" 2>&1",
        &status);
    ASSERT_EQ(status, 0) << out;
    // Besides checking the swap, this makes the host read the foreign layout before it writes its
    // own again.
    EXPECT_EQ(column(":WORK:LIST", "Other"), (std::vector<std::string>{"theirs"}));
    const Result<> second = writeTable(":WORK:LIST", kFields, {}, {{"second", "run"}});
    ASSERT_TRUE(second) << second.reason();
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:LIST")) << host::lastError();
    EXPECT_EQ(cursor.fieldNames(), (std::vector<std::string>{"Object", "Source"}));
    EXPECT_EQ(column(":WORK:LIST", "Object"), (std::vector<std::string>{"second"}));
}

// A work table is scratch: whatever is in its place is replaced. Any other
// table's file that is not a host table is left byte for byte.
TEST_F(Writer, ReplacesOnlyAWorkTablesFileThatIsNotAHostTable)
{
    const std::string junk = "hello\n";
    // The lower-case name shows that letter case does not matter in the WRK$ prefix, and SYS$CODE
    // that a dollar sign alone does not make a work table.
    for (const char *name : {"WRK$CODE", "wrk$objs", "LIST", "SYS$CODE"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".DB";
        writeFile(file, junk);
        // A journal left beside the file must go with it, since SQLite could take it for the
        // journal of the new database.
        writeFile(file + "-journal", junk);
        // The first letter is enough to tell the work tables among these four names.
        const bool scratch = name[0] == 'W' || name[0] == 'w';
        const Result<> written = writeTable(std::string(":WORK:") + name, kFields, {}, {{"a", "b"}});
        ASSERT_EQ(written.ok(), scratch) << (written ? "" : written.reason());
        if (scratch) {
            EXPECT_EQ(column(std::string(":WORK:") + name, "Object"), (std::vector<std::string>{"a"}));
            EXPECT_FALSE(std::filesystem::exists(path(file + "-journal")));
        } else {
            EXPECT_NE(written.reason().find("not a table file"), std::string::npos) << written.reason();
            std::ifstream in(path(file), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
        }
    }
}

TEST_F(Writer, RefusesATableThatACursorHasOpen)
{
    makeTable(":WORK:LIST", kFields, {}, {{"kept", "old"}});
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:LIST"));
    // An empty row list would leave the table with no records, so the one record still counted
    // below shows that nothing was written. The cursor is not in edit mode; being open is enough
    // to block the writer.
    const Result<> written = writeTable(":WORK:LIST", kFields, {}, {});
    ASSERT_FALSE(written);
    EXPECT_NE(written.reason().find("in use"), std::string::npos) << written.reason();
    EXPECT_EQ(cursor.nRecords(), 1);
}

} // namespace
