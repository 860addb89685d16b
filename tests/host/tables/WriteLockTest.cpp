#include "OtherWriter.h"
#include "TableTestSupport.h"

#include "tables/WriteLocks.h"

#include "host/Aliases.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

using host::tables::WriteLocks;
using tabletest::TableTest;

namespace {

namespace fs = std::filesystem;

static_assert(WriteLocks::fileName == ".corvane-write.lock", "the name OtherWriter takes");

// Another process writing in the directory, as process 4242.
class OtherHolder : public corvane::testing::OtherWriter {
public:
    explicit OtherHolder(const fs::path &directory) : OtherWriter(directory, "4242") {}
};

class WriteLock : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        makeTable(":WORK:ORDERS", {{"Name", "A20"}, {"Value", "A20"}}, {"Name"}, {{"a", "1"}, {"b", "2"}});
        makeTable(":WORK:EMPTY", {{"Name", "A20"}, {"Value", "A20"}}, {"Name"});
        WriteLocks::instance().setWait(std::chrono::milliseconds(200));
    }
    void TearDown() override
    {
        WriteLocks::instance().setWait(WriteLocks::kWait);
        TableTest::TearDown();
    }
    bool holds() const { return WriteLocks::instance().holds(m_dir.path()); }
    bool lockFileExists() const { return fs::exists(fs::path(m_dir.path()) / WriteLocks::fileName); }
    std::string inUse() const { return m_dir.path() + ": in use by process 4242"; }
};

struct WriteCall {
    const char *name;
    std::function<bool()> write;
    const char *leftAlone; // a file the refused call must not make, "" for none

    friend void PrintTo(const WriteCall &c, std::ostream *out) { *out << c.name; }
};

class RefusedWrite : public WriteLock, public ::testing::WithParamInterface<WriteCall> {};

// Each write call fails as it fails for any other reason, with the holder
// named, and leaves the tables as they were; reading stays free.
TEST_P(RefusedWrite, FailsNamingTheProcessThatHoldsTheLock)
{
    const OtherHolder other(m_dir.path());
    const std::string before = tabletest::contentOf(path("ORDERS.DB"));
    EXPECT_FALSE(GetParam().write());
    EXPECT_NE(host::lastError().find(inUse()), std::string::npos) << host::lastError();
    if (*GetParam().leftAlone) {
        EXPECT_FALSE(fs::exists(path(GetParam().leftAlone)));
    }
    EXPECT_EQ(column(":WORK:ORDERS", "Name"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tabletest::contentOf(path("ORDERS.DB")), before);
    host::TCursor reader;
    ASSERT_TRUE(reader.open(":WORK:ORDERS")) << host::lastError();
    EXPECT_TRUE(reader.locate("Name", "b"));
    EXPECT_EQ(reader.fieldValue("Value"), "2");
    EXPECT_FALSE(holds());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedWrite,
    ::testing::Values(
        WriteCall{"Edit", [] { host::TCursor c; return c.open(":WORK:ORDERS") && c.edit(); }, ""},
        WriteCall{"Empty", [] { host::TCursor c; return c.open(":WORK:ORDERS") && c.empty(); }, ""},
        WriteCall{"Add",
                  [] {
                      host::TCursor from, to;
                      return from.open(":WORK:ORDERS") && to.open(":WORK:EMPTY") && from.add(to);
                  },
                  ""},
        WriteCall{"Create", [] { return host::create(":WORK:NEW").with("Name", "A8").endCreate(); }, "NEW.DB"},
        WriteCall{"Copy", [] { return host::copy(":WORK:ORDERS", ":WORK:COPY"); }, "COPY.DB"},
        WriteCall{"Delete", [] { return host::FileSystem().deleteFile(":WORK:ORDERS.DB"); }, ""},
        WriteCall{"Listing", [] { return host::enumAliasNames(":WORK:ALIASES"); }, "ALIASES.DB"}),
    [](const auto &info) { return std::string(info.param.name); });

// Outside a user action a write keeps the lock while it lasts: an edit
// until its end, any other call until it returns.
TEST_F(WriteLock, OutsideAnActionEachWriteLetsGoWhenItEnds)
{
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:ORDERS"));
    EXPECT_FALSE(lockFileExists());
    ASSERT_TRUE(cursor.edit()) << host::lastError();
    EXPECT_TRUE(holds());
    EXPECT_EQ(tabletest::contentOf(path(std::string(WriteLocks::fileName))), std::to_string(::getpid()) + "\n");
    cursor.setFieldValue("Value", "10");
    ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    EXPECT_FALSE(holds());
    EXPECT_FALSE(lockFileExists());
    ASSERT_TRUE(host::copy(":WORK:ORDERS", ":WORK:COPY")) << host::lastError();
    EXPECT_FALSE(holds());
    EXPECT_FALSE(lockFileExists());
}

// During a user action the first write takes the lock and it stays until
// the action ends or waits for a person; the next write takes it again.
TEST_F(WriteLock, InAnActionTheLockStaysUntilItEndsOrWaits)
{
    WriteLocks &locks = WriteLocks::instance();
    locks.beginAction();
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:EMPTY"));
    EXPECT_FALSE(holds()) << "opening and reading take no lock";
    ASSERT_TRUE(cursor.empty()) << host::lastError();
    EXPECT_TRUE(holds());
    locks.releaseAll();
    EXPECT_FALSE(holds());
    EXPECT_FALSE(lockFileExists());
    {
        const OtherHolder other(m_dir.path()); // another process writes while this one waits
    }
    ASSERT_TRUE(cursor.empty()) << host::lastError();
    EXPECT_TRUE(holds());
    EXPECT_TRUE(locks.endAction().empty());
    EXPECT_FALSE(holds());
    EXPECT_FALSE(lockFileExists());
}

// A refusal during an action is handed to its record once; the writes after
// it in the same action do not wait again.
TEST_F(WriteLock, RefusalsOfAnActionAreHandedOverOnceAtItsEnd)
{
    WriteLocks &locks = WriteLocks::instance();
    locks.beginAction();
    {
        const OtherHolder other(m_dir.path());
        host::TCursor cursor;
        ASSERT_TRUE(cursor.open(":WORK:ORDERS"));
        EXPECT_FALSE(cursor.edit());
        EXPECT_FALSE(cursor.empty());
        EXPECT_FALSE(host::copy(":WORK:ORDERS", ":WORK:COPY"));
    }
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:EMPTY"));
    EXPECT_TRUE(cursor.empty()) << "the other process has let go: " << host::lastError();
    EXPECT_EQ(locks.endAction(), (std::vector<std::string>{inUse()}));
    locks.beginAction();
    EXPECT_TRUE(locks.endAction().empty());
}

// A write waits for the other process to let go, within the wait.
TEST_F(WriteLock, WriteWaitsWhileTheOtherProcessFinishes)
{
    WriteLocks::instance().setWait(WriteLocks::kWait);
    OtherHolder other(m_dir.path());
    std::thread finishing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.letGo();
    });
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:ORDERS"));
    const bool edited = cursor.edit();
    finishing.join();
    ASSERT_TRUE(edited) << host::lastError();
    cursor.setFieldValue("Value", "20");
    ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    EXPECT_EQ(column(":WORK:ORDERS", "Value"), (std::vector<std::string>{"20", "2"}));
}

// The lock file is not a table: listings pass over it.
TEST_F(WriteLock, LockFileIsNeverListed)
{
    const OtherHolder other(m_dir.path());
    fs::create_directory(m_dir.file("listed"));
    const std::string listing = m_dir.file("listed/ALL.DB");
    ASSERT_TRUE(host::enumDataBaseTables(listing, ":WORK:", "*")) << host::lastError();
    std::vector<std::string> names = column(listing, "TableName");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"EMPTY.DB", "ORDERS.DB"}));
}

} // namespace
