#include "TableTestSupport.h"

#include "tables/TableSchema.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace tabletest {
namespace {

class WalWriteBatches : public TableTest {};

// What another connection, on SQLite's own file layer, finds in the table
// file: the number of records and the length of the longest text.
std::pair<long, long> seenFromOutside(const std::string &file)
{
    sqlite3 *db = nullptr;
    std::pair<long, long> seen {-1, -1};
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        const std::string sql = std::string("SELECT count(*), max(length(\"Text\")) FROM ") +
                                host::tables::kRecordsTable;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            seen = {sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1)};
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return seen;
}

// The host writes a commit's WAL frames together; every commit must be in
// the WAL, whole, when it returns, for any reader to see, whatever its size:
// a few bytes, more than SQLite's file layer writes in one call, more than
// the layer holds before writing.
TEST_F(WalWriteBatches, EveryCommitIsThereForAnotherConnectionWhenItReturns)
{
    makeTable(":WORK:LOG", {{"Number", "I"}, {"Text", "M64"}}, {"Number"});
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:LOG")) << host::lastError();
    long longest = 0;
    const std::vector<long> sizes = {10, 5000, 200'000, 100, 6'000'000, 1, 140'000};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE("commit of " + std::to_string(sizes[i]) + " bytes");
        ASSERT_TRUE(cursor.edit());
        ASSERT_TRUE(cursor.insertRecord());
        cursor.setFieldValue("Number", std::to_string(i));
        cursor.setFieldValue("Text", std::string(std::size_t(sizes[i]), char('a' + i)));
        ASSERT_TRUE(cursor.endEdit()) << host::lastError();
        longest = std::max(longest, sizes[i]);
        EXPECT_EQ(seenFromOutside(path("LOG.DB")), std::make_pair(long(i + 1), longest));
    }
    // The cursor's own reads see the same.
    EXPECT_EQ(cursor.nRecords(), long(sizes.size()));
    ASSERT_TRUE(cursor.locate("Number", "4"));
    EXPECT_EQ(cursor.fieldValue("Text"), std::string(6'000'000, 'e'));
}

} // namespace
} // namespace tabletest
