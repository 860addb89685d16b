#include "CatalogFixture.h"


#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/frontend/TableSettings.h"

#include <string>

namespace corvane::test {

// The fixture's table of script cases is used by the other catalog tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CatalogScript);

namespace {

using FileCatalogRecords = CatalogFixture;

// The settings the host gives its connection to a table file, and the
// file's own journal bytes (header offsets 18 and 19: 1 for a rollback
// journal, 2 for WAL).
std::string tableSettings(const std::string &file)
{
    const std::string bytes = fileBytes(file);
    return host::tableConnectionSettings(file) + "file=" + std::to_string(int(bytes.at(18))) +
           std::to_string(int(bytes.at(19)));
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
