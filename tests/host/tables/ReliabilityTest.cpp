#include "TableTestSupport.h"

#include "host/Tables.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

using tabletest::contentOf;
using tabletest::run;
using tabletest::shellQuoted;
using tabletest::TableTest;

namespace {

const std::string kProbe = TABLE_PROBE;

class Reliability : public TableTest {
protected:
    void TearDown() override
    {
        m_cursor.close();
        TableTest::TearDown();
    }

    // A table of numbered texts, open on m_cursor.
    void openTextTable(const std::string &table)
    {
        makeTable(table, {{"Number", "I"}, {"Text", "M64"}}, {"Number"});
        ASSERT_TRUE(m_cursor.open(table));
    }

    // One record of `bytes` bytes, committed on its own.
    void commit(std::size_t bytes)
    {
        ASSERT_TRUE(m_cursor.edit());
        ASSERT_TRUE(m_cursor.insertRecord());
        m_cursor.setFieldValue("Number", std::to_string(m_committed++));
        m_cursor.setFieldValue("Text", std::string(bytes, 'x'));
        ASSERT_TRUE(m_cursor.endEdit()) << host::lastError();
    }

    // Small commits a few milliseconds apart while `waiting` holds, for as
    // long as it takes the checkpoints beside them; the limit only keeps a
    // broken build from waiting for ever.
    template <typename Waiting>
    void commitWhile(Waiting waiting, std::chrono::seconds limit)
    {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (waiting() && std::chrono::steady_clock::now() < giveUp) {
            commit(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    host::TCursor m_cursor;
    int m_committed = 0;
};

// Many commits must not let the WAL grow without end: it is copied into the
// table file (in the background, while commits go on), then begins again
// from its start and is cut back to 64 MiB.
TEST_F(Reliability, WalOfManyCommitsIsCheckpointedIntoTheTableFile)
{
    openTextTable(":WORK:BIG");
    for (int i = 0; i < 80; ++i)
        commit(1 << 20);
    const auto walSize = [&] { return std::filesystem::file_size(path("BIG.DB-wal")); };
    commitWhile([&] { return walSize() > (64u << 20); }, std::chrono::seconds(60));
    EXPECT_LE(walSize(), 64u << 20);
    EXPECT_GT(std::filesystem::file_size(path("BIG.DB")), 64u << 20);
    EXPECT_EQ(m_cursor.nRecords(), m_committed);
}

// The WAL is copied into the table file while the commits go on, long before
// it holds 64 MiB: what is left for the checkpoint when the table closes (at
// the end of the program, in the thread that closes it) stays small.
TEST_F(Reliability, WalIsCopiedIntoTheTableFileWhileCommitsGoOn)
{
    openTextTable(":WORK:MID");
    for (int i = 0; i < 24; ++i)
        commit(1 << 20);
    const auto tableSize = [&] { return std::filesystem::file_size(path("MID.DB")); };
    commitWhile([&] { return tableSize() < (16u << 20); }, std::chrono::seconds(20));
    EXPECT_GE(tableSize(), 16u << 20);
    EXPECT_EQ(m_cursor.nRecords(), m_committed);
}

// Root writes into a read-only directory; the probe drops that override and
// fails (exit 2) when it still has it.
TEST_F(Reliability, ReadOnlyDirectoryRefusesEveryWriteWithAReason)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({std::to_string(i)});
    makeTable(":WORK:T", {{"Id", "I"}}, {"Id"}, rows);
    host::tables::TableFileCache::instance().releaseIdle();
    std::string before = contentOf(path("T.DB"));
    ASSERT_EQ(::chmod(m_dir.path().c_str(), 0555), 0);
    std::string probe = shellQuoted(kProbe) + " readonly " + shellQuoted(m_dir.path()) + " 50";
    std::string command = ::geteuid() == 0
                              ? "capsh --drop=cap_dac_override,cap_dac_read_search,cap_fowner -- -c " +
                                    shellQuoted("exec " + probe)
                              : probe;
    int status = 0;
    std::string out = run(command + " 2>&1", &status);
    ::chmod(m_dir.path().c_str(), 0755);
    ASSERT_NE(status, 2) << "the test still had root's override: " << out;
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("edit: " + path("T.DB") + ": the table cannot be written"), std::string::npos)
        << out;
    EXPECT_TRUE(contentOf(path("T.DB")) == before) << "the table file changed";
    EXPECT_EQ(column(":WORK:T", "Id").size(), 50u);
}

// A small filesystem of its own, in a mount namespace of its own.
TEST_F(Reliability, FullDiskLeavesTheCommittedRecordsWhole)
{
    int permitted = 0;
    std::string userNamespace = ::geteuid() == 0 ? "-m" : "-Urm";
    run("unshare " + userNamespace + " true 2>&1", &permitted);
    if (permitted != 0)
        GTEST_SKIP() << "unshare " << userNamespace
                     << " is not permitted here, so no small filesystem can be mounted";
    std::string dir = path("full");
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    std::string inner = "mount -t tmpfs -o size=192k corvane-full " + shellQuoted(dir) + " && exec " +
                        shellQuoted(kProbe) + " fill " + shellQuoted(dir);
    int status = 0;
    std::string out = run("unshare " + userNamespace + " sh -c " + shellQuoted(inner) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("then: "), std::string::npos) << out;
}

struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child startCommitLoop(const std::string &table)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(kProbe.c_str(), kProbe.c_str(), "commit-loop", table.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// A child commits round after round; it is killed at random moments. The
// table must then be exactly as after the last reported round or the next.
TEST_F(Reliability, KillDuringCommitLeavesTheTableAsBeforeOrAfter)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 200; ++i)
        rows.push_back({std::to_string(i), "0", std::string(100, 'r')});
    makeTable(":WORK:ROUNDS", {{"Id", "I"}, {"Round", "I"}, {"Text", "A100"}}, {"Id"}, rows);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    long lastReported = 0;
    for (int kill = 0; kill < 6; ++kill) {
        Child child = startCommitLoop(path("ROUNDS.DB"));
        ASSERT_GT(child.pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 150));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(child.output, buffer, sizeof buffer)) > 0;)
            out.append(buffer, std::size_t(n));
        ::close(child.output);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << out;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            ASSERT_EQ(line.find("FAILED"), std::string::npos) << line;
            lastReported = std::stol(line);
        }

        host::TCursor cursor;
        ASSERT_TRUE(cursor.open(":WORK:ROUNDS")) << host::lastError();
        long round = std::stol(cursor.fieldValue("Round"));
        EXPECT_TRUE(round == lastReported || round == lastReported + 1)
            << "round " << round << " after reported round " << lastReported;
        EXPECT_EQ(cursor.nRecords(), 200 + round);
        long sameRound = 0;
        for (bool more = true; more; more = cursor.nextRecord())
            sameRound += std::stol(cursor.fieldValue("Round")) == round;
        EXPECT_EQ(sameRound, 200 + round) << "records of different rounds after kill " << kill;
        lastReported = round;
    }
    EXPECT_GT(lastReported, 0) << "no round was ever committed";
}

} // namespace
