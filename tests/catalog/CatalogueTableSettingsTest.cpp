#include "CatalogFixture.h"

#include "tables/TableFileCache.h"

#include "host/Aliases.h"
#include "host/HostError.h"

#include <sqlite3.h>

#include <string>

namespace corvane::test {

// The fixture's table of script cases is used by the other catalog tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CatalogScript);

namespace {

using FileCatalogRecords = CatalogFixture;

// The journal mode and settings that the host gives the connection on a
// table file, and the file's own journal bytes (header offsets 18 and 19:
// 1 for a rollback journal, 2 for WAL).
std::string tableSettings(const std::string &file)
{
    auto table = host::tables::TableFileCache::instance().open(file);
    if (!table)
        return "cannot open: " + host::lastError();
    std::string settings;
    for (const char *pragma : {"journal_mode", "synchronous", "secure_delete", "cache_size"}) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(table->db(), (std::string("PRAGMA ") + pragma).c_str(), -1, &statement,
                           nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            settings += std::string(pragma) + "=" +
                        reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)) + " ";
        sqlite3_finalize(statement);
    }
    const std::string bytes = fileBytes(file);
    return settings + "file=" + std::to_string(int(bytes.at(18))) + std::to_string(int(bytes.at(19)));
}

// The catalogues made by copying a work table are ordinary tables: the
// work table's scratch settings are its connection's, not its file's.
TEST_F(FileCatalogRecords, CatalogueCopiedFromAWorkTableIsAnOrdinaryTable)
{
    generate(smallApp());
    catalogueFiles();
    const std::string ordinary = tableSettings(projectFile("SYS$ALSS.DB"));
    EXPECT_EQ(ordinary.substr(0, 18), "journal_mode=wal s") << ordinary;
    EXPECT_EQ(ordinary.substr(ordinary.size() - 7), "file=22") << ordinary;
    EXPECT_EQ(tableSettings(projectFile("SYS$TBLS.DB")), ordinary);
    EXPECT_EQ(tableSettings(projectFile("SYS$FRMS.DB")), ordinary);

    // A work table as a listing leaves it, for contrast.
    ASSERT_TRUE(host::enumDataBaseTables(projectTable("WRK$FRMS"), ":APP01:", "*.FSL"))
        << host::lastError();
    const std::string scratch = tableSettings(projectFile("WRK$FRMS.DB"));
    EXPECT_EQ(scratch.substr(0, 33), "journal_mode=memory synchronous=0") << scratch;
    EXPECT_EQ(scratch.substr(scratch.size() - 7), "file=11") << scratch;
}

} // namespace

} // namespace corvane::test
