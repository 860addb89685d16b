/*
 * Checks that a form save either completes or leaves the old file whole when the saver is killed,
 * the disk is full or the directory is read-only, and that a later save clears what dead savers
 * left. versionedForm stamps a number into each document and versionOf reads it back from the
 * file, which tells the tests whose save they see. The harsh conditions are set up in child
 * processes, which report through pipes or through their output.
 */
#include "FormFixture.h"
#include "host/frontend/FormDocument.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using host::FormDocument;

// A form whose open method carries the version number, padded to about
// `size` bytes so that a save takes long enough to be interrupted.
FormDocument versionedForm(int version, std::size_t size)
{
    FormDocument document;
    document.title = "Version " + std::to_string(version);
    std::string source = "method open(var eventInfo Event)\r\n\t; version " + std::to_string(version) + "\r\n";
    // Adds whole lines until the size is reached. Version 0 with size 64 starts at 48 bytes, gets
    // one line of 39 and stops at 87, before endMethod is added.
    while (source.size() < size)
        source += "\tmsgInfo(\"Z\xC3\xA4hler\", \"\\t\" + strVal(" + std::to_string(version) + "))\r\n";
    document.setMethod(0, "open", source + "endMethod");
    return document;
}

// The version a form file holds; -1 when it does not load.
int versionOf(const std::string &file)
{
    std::string error;
    auto document = host::readFormFile(file, error);
    if (!document)
        return -1;
    // Cuts off the prefix that versionedForm writes, so the two must change together: "Version 12"
    // gives 12.
    return std::atoi(document->title.substr(std::string("Version ").size()).c_str());
}

bool isTemporary(const std::string &name)
{
    // A starts-with test. The final dot keeps FORM.FSL itself out.
    return name.rfind("FORM.FSL.", 0) == 0;
}

class AtomicSave : public FormFileTest {};

// A child saves new versions one after another and reports each completed
// save through a pipe; the parent kills it at a random moment. The file must
// then hold the last reported version or the next one, whole.
TEST_F(AtomicSave, AKilledSaveLeavesTheLastVersionOrTheNext)
{
    const char *given = std::getenv("CORVANE_TEST_SEED");
    // The seed repeats the series of delays, not how far the child gets within each.
    const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("seed %u (set CORVANE_TEST_SEED to repeat)\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    const std::string file = path("FORM.FSL");
    std::string error;
    // Version 0 must be in place so that a kill before the first report still finds a file to
    // check.
    ASSERT_TRUE(host::writeFormFile(file, versionedForm(0, 64), error)) << error;
    int lastSeen = 0;
    int kills = 0;
    for (int round = 0; round < 40; ++round) {
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(reports[0]);
            std::string childError;
            // Has no end of its own: the child leaves by the kill or by _exit, which skips the
            // test program's cleanup that belongs to the parent.
            for (int version = lastSeen + 1;; ++version) {
                if (!host::writeFormFile(file, versionedForm(version, 256 * 1024), childError))
                    ::_exit(2);
                if (::write(reports[1], &version, sizeof version) != sizeof version)
                    ::_exit(3);
            }
        }
        ::close(reports[1]);
        // Waits from 0 to 29,999 microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // kill also succeeds on a child that has exited but was not waited for, so only the status
        // tells a failed save (2) or report (3) from a real kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
        ++kills;
        // Starts from the last known version, for a child killed before it reported anything.
        int reported = lastSeen, version = 0;
        // Ends at the end of the pipe, which comes only because the parent closed its own writing
        // end and the child is dead.
        while (::read(reports[0], &version, sizeof version) == sizeof version)
            reported = version;
        ::close(reports[0]);

        const int found = versionOf(file);
        // The kill can fall between a finished save and its report. With 6 reported last, 6 and 7
        // pass, while 5, 8 or an unreadable file (-1) fail.
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "round " << round << ": the file holds version " << found << ", the last save reported was "
            << reported;
        // The next child counts on from what the file holds, which may be one more than was
        // reported.
        lastSeen = found;
        for (const std::string &name : entries()) {
            if (isTemporary(name))
                std::remove(path(name).c_str());
        }
    }
    EXPECT_EQ(kills, 40);
}

// Runs `check` in a child process in a mount namespace of its own, with a
// 64 KiB tmpfs mounted on the test directory. Answers what the child wrote
// to its pipe; "skip: ..." when the namespace cannot be had.
std::string inSmallFilesystem(const std::string &dir, std::string (*check)(const std::string &dir))
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The check answers in text because a test failure recorded in the child would be lost
        // with it.
        std::string answer;
        // The mounts are made private first so that the tmpfs does not spread to the namespace
        // outside. It goes away with the child.
        if (::unshare(CLONE_NEWNS) != 0)
            answer = "skip: unshare(CLONE_NEWNS) is not permitted here: " + std::string(std::strerror(errno));
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                 || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
            answer = "skip: cannot mount a tmpfs: " + std::string(std::strerror(errno));
        else
            answer = check(dir);
        (void)!::write(pipeFds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    ssize_t got;
    // Reads to the end before waiting, so that a long answer cannot block the child on a full
    // pipe.
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, std::size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A crashed child may have written nothing, which would otherwise read as no problems found.
    if (!WIFEXITED(status))
        return "the child died, status " + std::to_string(status);
    return answer;
}

// Problems found, "" when none.
std::string saveOntoAFullDisk(const std::string &dir)
{
    const std::string file = dir + "/FORM.FSL";
    std::string error;
    if (!host::writeFormFile(file, versionedForm(1, 2000), error))
        return "the first small save failed: " + error;
    const std::string saved = readFile(file);
    std::string problems;
    // Collects problems instead of stopping at the first, so one run shows all that went wrong
    // with both saves.
    auto expectFailedSave = [&](const char *what, const FormDocument &document) {
        std::string saveError;
        if (host::writeFormFile(file, document, saveError))
            problems += std::string(what) + ": the save reported success; ";
        else if (saveError.find("No space left on device") == std::string::npos)
            problems += std::string(what) + ": unexpected reason: " + saveError + "; ";
        if (readFile(file) != saved)
            problems += std::string(what) + ": the old file changed; ";
        if (versionOf(file) != 1)
            problems += std::string(what) + ": the old file does not load; ";
        for (const std::string &name : directoryEntries(dir)) {
            // FILLER is there only during the second save; any other extra name is a leftover of
            // the failed one.
            if (name != "FORM.FSL" && name != "FILLER")
                problems += std::string(what) + ": left behind: " + name + "; ";
        }
    };
    // Larger than the whole filesystem: the write fails part way.
    expectFailedSave("larger than the disk", versionedForm(2, 200 * 1024));
    // The disk is full to the last byte: even a small save fails.
    if (FILE *filler = std::fopen((dir + "/FILLER").c_str(), "w")) {
        const std::string block(4096, 'f');
        // Flushing after each block brings the write error out at once instead of leaving it in
        // the buffer.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    expectFailedSave("onto a full disk", versionedForm(3, 100));
    return problems;
}

TEST_F(AtomicSave, ASaveOntoAFullDiskFailsAndKeepsTheOldFile)
{
    const std::string answer = inSmallFilesystem(dir(), saveOntoAFullDisk);
    if (answer.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << answer;
    EXPECT_EQ(answer, "");
}

void checkReadOnlySave(const std::string &dir)
{
    // A process that can write here despite the mode bits would make the checks below meaningless,
    // so this is tried first.
    const std::string probe = dir + "/PROBE";
    const int probeFd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (probeFd >= 0) {
        ::close(probeFd);
        ::unlink(probe.c_str());
        FAIL() << "this process can still write into a read-only directory: it has root's override";
    }
    const std::string file = dir + "/FORM.FSL";
    const std::string before = readFile(file);
    std::string error;
    auto document = host::readFormFile(file, error);
    ASSERT_TRUE(document) << error;
    // Changes the document so that a save that got through would show in the comparison of bytes.
    document->setMethod(0, "close", "method close(var eventInfo Event)\nendMethod");
    EXPECT_FALSE(host::writeFormFile(file, *document, error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(directoryEntries(dir), std::vector<std::string>{"FORM.FSL"});
}

// As root the test runs itself again under capsh without the capabilities
// that let root write anywhere.
TEST_F(AtomicSave, ASaveIntoAReadOnlyDirectoryFailsAndKeepsTheOldFile)
{
    // Set only for the inner run, which checks the directory that the outer run prepared and then
    // stops, so it does not start another.
    if (const char *inner = std::getenv("CORVANE_READONLY_DIR")) {
        checkReadOnlySave(inner);
        return;
    }
    std::string error;
    ASSERT_TRUE(host::writeFormFile(path("FORM.FSL"), versionedForm(1, 100), error)) << error;
    // The file has to be written before the directory loses its write permission.
    ASSERT_EQ(::chmod(dir().c_str(), 0555), 0);
    if (::geteuid() != 0) {
        checkReadOnlySave(dir());
        return;
    }
    // readlink adds no terminator; the zeroed buffer and the spare byte supply it.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The shell started by capsh takes the program's path as $0 and replaces itself with it, with
    // a filter that selects this one test.
    const std::string command = "CORVANE_READONLY_DIR='" + dir()
                                + "' capsh --drop=cap_dac_override,cap_dac_read_search,cap_fowner -- -c "
                                  "'exec \"$0\" --gtest_filter="
                                + test->test_suite_name() + "." + test->name() + "' '" + self + "' 2>&1";
    FILE *run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, run))
        output.append(buffer, got);
    const int status = ::pclose(run);
    EXPECT_EQ(status, 0) << output;
    // Exit status 0 alone does not prove that the test ran, as a filter that matches nothing can
    // also give it.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

} // namespace

namespace {

// The id of a process that has ended.
pid_t deadProcess()
{
    // Until it is waited for, an ended child keeps its process id, so the wait is what makes the
    // id a dead one.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A save removes what saves of killed processes left beside their files,
// and nothing else: not the temporary of a process still at work, not a
// file that only looks like one. Listings never take them for forms or
// tables.
TEST_F(AtomicSave, ASaveRemovesTheTemporariesOfDeadProcessesOnly)
{
    const std::string dead = std::to_string(deadProcess());
    // The parent of this process is still running and is not the saver itself.
    const std::string live = std::to_string(::getppid());
    const std::vector<std::string> stale = {"FORM.FSL.corvane-" + dead + "-a1B2c3",
                                            "T.DB.corvane-" + dead + "-x9Y8z7",
                                            "T.DB.corvane-" + dead + "-x9Y8z7-journal"};
    // Near misses: a living process, no process id at all, no random part after the id, and a
    // further extension behind it.
    const std::vector<std::string> kept = {"FORM.FSL.corvane-" + live + "-d4E5f6", "FORM.FSL.Q1w2E3",
                                           "NOTES.corvane-" + dead, "NOTES.corvane-" + dead + "-a1B2c3.TXT"};
    for (const std::string &name : stale)
        writeBytes(name, "left by a kill");
    for (const std::string &name : kept)
        writeBytes(name, "kept");

    // Listed before the save, while the stale files still lie there, so the listing itself has to
    // pass over them. LIST.DB appears because it is the table being written.
    ASSERT_TRUE(host::enumDataBaseTables(":APP:LIST", ":APP:", "*")) << host::lastError();
    host::TCursor listing;
    ASSERT_TRUE(listing.open(":APP:LIST")) << host::lastError();
    std::vector<std::string> listed;
    for (long i = 1; i <= listing.nRecords(); ++i) {
        ASSERT_TRUE(listing.moveToRecNo(i));
        listed.push_back(listing.fieldValue("TableName"));
    }
    ASSERT_TRUE(listing.close());
    EXPECT_EQ(listed, (std::vector<std::string>{"LIST.DB", "NOTES.corvane-" + dead, "NOTES.corvane-" + dead + "-a1B2c3.TXT"}));

    std::string error;
    // Saving FORM.FSL must also clear the leftovers of T.DB, which is not being saved.
    ASSERT_TRUE(host::writeFormFile(path("FORM.FSL"), versionedForm(1, 100), error)) << error;
    std::vector<std::string> expected = kept;
    expected.push_back("FORM.FSL");
    expected.push_back("LIST.DB");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> left = entries();
    // Files that go with the listing table are left out, so it does not matter whether any exist.
    std::erase_if(left, [](const std::string &name) { return name.rfind("LIST.DB-", 0) == 0; });
    EXPECT_EQ(left, expected);
}

} // namespace
