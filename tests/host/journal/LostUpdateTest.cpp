/*
 * Checks that saving a form fails, and leaves the other program's bytes alone, when the file was
 * changed, replaced, deleted or locked by another process after it was loaded. The other program
 * is a real forked child, with its own memory and its own file descriptors. The parameterised
 * suite lets one child finish its change between load and save, while the lock tests keep children
 * running and order them through pipes. Children leave through _exit, so they never return into
 * the test runner.
 */
#include "JournalFixture.h"

#include "runtime/ActionScope.h"
#include "runtime/FormLock.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/frontend/ActionRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace host::test {

namespace {

namespace fs = std::filesystem;

// Runs `work` in a child process and waits for it; its exit code.
int inChild(const std::function<int()> &work)
{
    // The child must not fall through into the rest of the test, and _exit also skips the exit
    // handlers and stdio buffers it inherited from the parent.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no normal exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct OtherChange {
    const char *name;
    void (*change)(const std::string &form);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const OtherChange &c, std::ostream *out)
{
    *out << c.name;
}

class LostUpdate : public JournalFixture, public ::testing::WithParamInterface<OtherChange> {};

// Another program changes the form between the load and the save: the save
// is refused, names the form and writes nothing.
TEST_P(LostUpdate, SaveOfAFormChangedOnDiskIsRefused)
{
    const std::string path = m_forms[0];
    Form form;
    ASSERT_TRUE(form.load(path)) << lastError();
    // The load has to come first, so that the form still holds the old state. The expected 0 also
    // shows that the child finished its change before the save begins.
    ASSERT_EQ(inChild([&] {
                  GetParam().change(path);
                  return 0;
              }),
              0);
    // Taken after the change, so the later comparison is against the other program's bytes. For a
    // deleted form the check is instead that the save does not create it again.
    const bool exists = fs::exists(path);
    const std::string theirs = exists ? fileBytes(path) : std::string();
    {
        // The inner block ends the action before lastAction() and journalRuns() are asked about
        // it.
        const ActionScope action("press test.btnSave");
        form.object("#Page1").setName("pgMine");
        EXPECT_FALSE(form.save());
    }
    EXPECT_NE(lastError().find(path + ": changed on disk since it was loaded"), std::string::npos)
        << lastError();
    EXPECT_EQ(fs::exists(path), exists);
    if (exists) {
        EXPECT_EQ(fileBytes(path), theirs);
    }
    const ActionRecord &action = lastAction();
    ASSERT_EQ(action.forms.size(), 1u);
    // The refused form is still recorded in the action, and makes its exit code 1, although no run
    // is journaled.
    EXPECT_EQ(action.forms[0].outcome, FormOutcome::Refused);
    EXPECT_EQ(action.exitCode(), 1);
    EXPECT_TRUE(journalRuns().empty()) << "nothing was changed, so nothing was journaled";
    form.close();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostUpdate,
    ::testing::Values(
        OtherChange{"WrittenInPlace",
                    [](const std::string &form) {
                        std::string bytes = fileBytes(form);
                        // One byte is overwritten, so "#Page1" becomes "#Qage1" and the file keeps
                        // its length: a comparison of sizes alone would miss this change.
                        bytes[bytes.find("#Page1") + 1] = 'Q';
                        writeBytes(form, bytes);
                    }},
        OtherChange{"ReplacedByAnotherFile",
                    [](const std::string &form) {
                        // The bytes stay the same, but the rename puts a different file under the
                        // path, so comparing contents would not notice it.
                        writeBytes(form + ".new", fileBytes(form));
                        fs::rename(form + ".new", form);
                    }},
        OtherChange{"TouchedOnly",
                    [](const std::string &form) {
                        // Only the modification time moves, by two seconds. The save is expected
                        // to be refused even though the content is the same.
                        fs::last_write_time(form, fs::last_write_time(form) + std::chrono::seconds(2));
                    }},
        OtherChange{"Deleted", [](const std::string &form) { fs::remove(form); }}),
    [](const ::testing::TestParamInfo<OtherChange> &info) { return std::string(info.param.name); });

class FormLockTest : public JournalFixture {};

// Two programs load one form and save it at once: one save wins, the other is
// refused, and the file holds the winner's change whole.
TEST_F(FormLockTest, TwoProcessesSavingOneFormCannotBothWin)
{
    const std::string path = m_forms[0];
    // Each child reports on ready that it has loaded, then blocks on go. Both pipes must exist
    // before the forks for the children to inherit them.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char *name : {"pgFirst", "pgSecond"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The exit code tells the parent how it went: 0 saved, 1 refused as changed on disk, 2
            // failed for another reason, 3 could not load.
            Form form;
            if (!form.load(path))
                ::_exit(3);
            form.object("#Page1").setName(name);
            char byte = 0;
            (void)!::write(ready[1], "r", 1);
            (void)!::read(go[0], &byte, 1);
            ::_exit(form.save() ? 0 : lastError().find("changed on disk") != std::string::npos ? 1 : 2);
        }
        children.push_back(child);
    }
    char byte = 0;
    // Waits until both children have loaded. Otherwise one could save before the other loads, and
    // both saves could rightly succeed.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // One byte for each child, as each reads exactly one.
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    // Either child may win, so {1, 0} and {0, 1} have to compare equal.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1})) << "one save, one refusal";
    const std::string bytes = fileBytes(path);
    const bool first = bytes.find("\"pgFirst\"") != std::string::npos;
    const bool second = bytes.find("\"pgSecond\"") != std::string::npos;
    // Exactly one name may be present: both would mean mixed content, neither a lost save.
    EXPECT_NE(first, second);
    Form form;
    EXPECT_TRUE(form.load(path)) << lastError();
    form.close();
}

TEST_F(FormLockTest, ASaveWaitingForAnotherProgramsLockGivesUp)
{
    const std::string path = m_forms[0];
    const std::string before = fileBytes(path);
    Form form;
    ASSERT_TRUE(form.load(path)) << lastError();
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The holder opens the file itself, as a flock belongs to the open file description. A
        // read-only descriptor is enough for LOCK_EX.
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        (void)!::write(locked[1], "l", 1);
        ::sleep(10); // killed by the test
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the holder has passed its flock call, so the save below meets the lock.
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    const auto wait = FormLock::lockWait();
    // The wait is set through a static call and outlives this form, so the old value is put back
    // right after the save. 200 ms is what the message reports as 0.2 seconds, well below the
    // holder's ten seconds of sleep.
    FormLock::setLockWait(std::chrono::milliseconds(200));
    form.object("#Page1").setName("pgMine");
    const bool saved = form.save();
    FormLock::setLockWait(wait);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_FALSE(saved);
    EXPECT_NE(lastError().find(path + ": another program has been saving it for 0.2 seconds"),
              std::string::npos)
        << lastError();
    EXPECT_EQ(fileBytes(path), before);
    form.close();
}

} // namespace

} // namespace host::test
