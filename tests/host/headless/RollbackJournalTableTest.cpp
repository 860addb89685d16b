#include "ScriptFixture.h"

#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/Reset.h"
#include "FileBytes.h"

#include <cstdio>
#include <filesystem>

namespace host::test {

using corvane::testing::fileBytes;

namespace {

std::string sqlite3(const std::string &file, const std::string &sql)
{
    const std::string command = "sqlite3 '" + file + "' '" + sql + "' 2>&1";
    std::string output;
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

// Header bytes that a switch of the journal mode or a write changes: the
// file format versions (18, 19), the change counter (24 to 27) and the
// version-valid-for number (92 to 95).
std::string journalHeader(const std::string &file)
{
    const std::string bytes = fileBytes(file);
    if (bytes.size() < 100)
        return "short file";
    std::string header;
    for (int at : {18, 19, 27, 95})
        header += std::to_string(at) + "=" + std::to_string(static_cast<unsigned char>(bytes[at])) + " ";
    return header;
}

class RollbackJournalTable : public ScriptFixture, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        prepare();
        releaseIdleTables();
        // A table of the host's that the sqlite3 tool has put into another journal mode.
        ASSERT_EQ(sqlite3(file(), std::string("PRAGMA journal_mode=") + GetParam()),
                  std::string(GetParam()) + "\n");
    }
    std::string file() const { return m_dir.file("ORDERS.DB"); }
};

TEST_P(RollbackJournalTable, ReadByAScriptIsLeftAsItWas)
{
    const std::string before = fileBytes(file());
    const std::string headerBefore = journalHeader(file());
    const headless::ScriptResult result = run("expect records :TEST:ORDERS 2\n");
    EXPECT_TRUE(result.ok) << result.failures;
    EXPECT_EQ(journalHeader(file()), headerBefore);
    EXPECT_TRUE(fileBytes(file()) == before) << "the read changed the file";
    EXPECT_FALSE(std::filesystem::exists(file() + "-wal"));
}

// A write keeps the table's journal too: a file made in another mode stays
// readable for the programs that made it.
TEST_P(RollbackJournalTable, WrittenKeepsItsJournalMode)
{
    {
        TCursor cursor;
        ASSERT_TRUE(cursor.open(":TEST:ORDERS") && cursor.edit()) << lastError();
        ASSERT_TRUE(cursor.insertRecord());
        cursor.setFieldValue("Order No", "C3");
        ASSERT_TRUE(cursor.endEdit() && cursor.close()) << lastError();
    }
    releaseIdleTables();
    // Only WAL is kept in the file: the sqlite3 tool opens any other as "delete".
    EXPECT_EQ(sqlite3(file(), "PRAGMA journal_mode; PRAGMA integrity_check; SELECT count(*) FROM corvane_records"),
              "delete\nok\n3\n");
}

INSTANTIATE_TEST_SUITE_P(Journal, RollbackJournalTable, ::testing::Values("delete", "persist"));

} // namespace

} // namespace host::test
