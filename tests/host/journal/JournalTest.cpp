/*
 * Checks what saving forms inside an ActionScope leaves behind: the run folder with its manifest
 * and old files, the list of runs, and the record that lastAction() answers. The old state is
 * taken before the action, and the manifest and files are compared with it once the scope has
 * closed. A parameterized group at the end writes manifests by hand and checks which ones
 * readRunManifest() accepts.
 */
#include "JournalFixture.h"

#include "runtime/ActionScope.h"
#include "runtime/Journal.h"
#include "runtime/RunFolders.h"

#include "core/ContentHash.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/frontend/ActionRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host::test {

namespace {

namespace fs = std::filesystem;

// The type needs the word `struct`, since the function stat() hides its name. A failing stat() is
// reported and answers the zeroed status.
struct stat statusOf(const std::string &path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

class Journal : public JournalFixture {};

TEST_F(Journal, KeepsEveryOldFileAsAHardLinkWithItsHashes)
{
    // Taken before the run: afterwards the forms' paths lead to new files, and only the inode
    // numbers can tell a hard link from a copy with equal bytes.
    std::vector<std::string> oldBytes;
    std::vector<ino_t> oldInodes;
    for (const std::string &form : m_forms) {
        oldBytes.push_back(fileBytes(form));
        oldInodes.push_back(statusOf(form).st_ino);
    }
    const std::string run = renameInAction(m_forms, "#Page1", "pgMain");
    ASSERT_FALSE(run.empty());
    const RunManifest manifest = manifestOf(run);
    EXPECT_EQ(manifest.origin, "press test.btnRename");
    EXPECT_TRUE(manifest.ended);
    ASSERT_EQ(manifest.forms.size(), m_forms.size());
    for (std::size_t i = 0; i < m_forms.size(); ++i) {
        const ManifestForm &entry = manifest.forms[i];
        EXPECT_EQ(entry.path, m_forms[i]);
        EXPECT_EQ(entry.outcome, ManifestForm::Outcome::Saved);
        EXPECT_EQ(entry.oldHash, contentHash(oldBytes[i]));
        EXPECT_EQ(entry.newHash(), contentHash(fileBytes(m_forms[i])));
        EXPECT_NE(entry.oldHash, entry.newHash());
        // The old inode itself, which the save's rename took off the form.
        const std::string kept = runFolder(run) + "/" + entry.kept;
        EXPECT_EQ(statusOf(kept).st_ino, oldInodes[i]);
        EXPECT_EQ(fileBytes(kept), oldBytes[i]);
    }
    const std::vector<RunSummary> runs = journalRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].formsChanged, int(m_forms.size()));
    EXPECT_EQ(runs[0].stateText(), "finished");
}

TEST_F(Journal, FormSavedTwiceInARunKeepsItsFirstOldFile)
{
    const std::string before = fileBytes(m_forms[0]);
    std::string run;
    {
        const ActionScope action("press test.btnTwice");
        Form form;
        ASSERT_TRUE(form.load(m_forms[0])) << lastError();
        form.object("#Page1").setName("pgOne");
        ASSERT_TRUE(form.save()) << lastError();
        form.object("pgOne").setName("pgTwo");
        ASSERT_TRUE(form.save()) << lastError();
        form.close();
        run = journal::currentRunId();
    }
    const RunManifest manifest = manifestOf(run);
    // Two saves give one entry with two hashes: oldHash is from before the first save, newHash()
    // from after the second.
    ASSERT_EQ(manifest.forms.size(), 1u);
    EXPECT_EQ(manifest.forms[0].hashes.size(), 2u);
    EXPECT_EQ(manifest.forms[0].oldHash, contentHash(before));
    EXPECT_EQ(fileBytes(runFolder(run) + "/" + manifest.forms[0].kept), before);
    EXPECT_EQ(manifest.forms[0].newHash(), contentHash(fileBytes(m_forms[0])));
    // A default-made directory_iterator is the end, so the distance is the number of entries. A
    // third entry would mean that the second save had kept a file as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(runFolder(run)), fs::directory_iterator()), 2)
        << "the manifest and one old file";
}

TEST_F(Journal, SaveOfTheBytesTheFileHoldsIsNoChangeAndMakesNoRun)
{
    {
        const ActionScope action("press test.btnSave");
        Form form;
        ASSERT_TRUE(form.load(m_forms[0])) << lastError();
        ASSERT_TRUE(form.save()) << lastError();
        form.close();
        // The empty id, read with the scope still open, shows that opening a scope does not make a
        // run by itself.
        EXPECT_EQ(journal::currentRunId(), "");
    }
    EXPECT_EQ(lastAction().count(FormOutcome::Unchanged), 1);
    EXPECT_TRUE(journalRuns().empty());
}

TEST_F(Journal, OffInTheSettingsMakesNoRun)
{
    fs::create_directories(m_root.file("config/corvane"));
    // SetUp() has pointed XDG_CONFIG_HOME here. The temporary stream closes at the end of the
    // statement, so the settings are on disk before they are asked for.
    std::ofstream(m_root.file("config/corvane/host.ini")) << "[journal]\nenabled = false\n";
    EXPECT_FALSE(journalEnabled());
    EXPECT_EQ(renameInAction(m_forms, "#Page1", "pgMain"), "");
    EXPECT_TRUE(journalRuns().empty());
    EXPECT_EQ(lastAction().count(FormOutcome::Saved), int(m_forms.size()));
}

TEST_F(Journal, KeepsTheNewestRunsWhenARunEnds)
{
    fs::create_directories(m_root.file("config/corvane"));
    std::ofstream(m_root.file("config/corvane/host.ini")) << "[journal]\nkeep=3\n";
    std::vector<std::string> runs;
    std::string name = "#Page1";
    for (int i = 0; i < 5; ++i) {
        // Each round needs a new name, #Page1 to pg0, pg0 to pg1 and so on, since a save of
        // unchanged bytes would make no run.
        const std::string next = "pg" + std::to_string(i);
        runs.push_back(renameInAction({m_forms[0]}, name, next));
        name = next;
    }
    // With keep=3 the runs that made pg2, pg3 and pg4 remain, oldest first. Pruning to 1 then
    // removes 2 and leaves the one of pg4.
    EXPECT_EQ(runIds(), std::vector<std::string>(runs.end() - 3, runs.end()));
    std::string error;
    EXPECT_EQ(pruneRuns(1, error), 2) << error;
    EXPECT_EQ(runIds(), std::vector<std::string>{runs.back()});
}

TEST_F(Journal, UnwritableStateDirectoryRefusesTheFirstSaveAndTouchesNoForm)
{
    // A file where the state directory's parent should be: no folder can be
    // made under it, whatever the process's privileges.
    writeBytes(m_root.file("file"), "not a folder");
    ::setenv("XDG_STATE_HOME", m_root.file("file/state").c_str(), 1);
    std::vector<std::string> before;
    for (const std::string &form : m_forms)
        before.push_back(fileBytes(form));
    {
        // One action tries all the forms, so every save has to refuse, not just the first; the
        // action's record must count all 4 failures.
        const ActionScope action("press test.btnRename");
        for (const std::string &path : m_forms) {
            Form form;
            ASSERT_TRUE(form.load(path)) << lastError();
            form.object("#Page1").setName("pgMain");
            EXPECT_FALSE(form.save());
            EXPECT_NE(lastError().find("the journal cannot keep the old files"), std::string::npos)
                << lastError();
            form.close();
        }
    }
    for (std::size_t i = 0; i < m_forms.size(); ++i)
        EXPECT_EQ(fileBytes(m_forms[i]), before[i]);
    const ActionRecord &action = lastAction();
    EXPECT_EQ(action.count(FormOutcome::Failed), int(m_forms.size()));
    EXPECT_NE(action.failureSummary().find("Not a directory"), std::string::npos)
        << action.failureSummary();
    for (const std::string &path : m_forms) {
        const fs::path directory = fs::path(path).parent_path();
        for (const auto &entry : fs::directory_iterator(directory))
            EXPECT_EQ(entry.path().string().find(".FSL."), std::string::npos)
                << "temporary file left: " << entry.path();
    }
}

// The forms on a file system of their own (a tmpfs in a mount namespace of a
// child process), the runs on the disk: the old files are copies.
TEST_F(Journal, OldFilesOnAnotherFileSystemAreKeptAsCopies)
{
    const std::string mountPoint = m_root.file("tmpfs");
    fs::create_directories(mountPoint);
    std::vector<std::string> before;
    for (const std::string &form : m_forms)
        before.push_back(fileBytes(form));
    // The mount namespace is changed in a child, so the test process keeps its own view. The child
    // leaves by _exit(), which runs no destructors: returning from the test could remove m_root
    // while the parent still needs it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The whole tree is made private before the tmpfs is mounted, or the mount could spread to
        // the parent's namespace. Exit code 77 tells the parent to skip the test, not to fail it.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("corvane-test", mountPoint.c_str(), "tmpfs", 0, "size=16m") != 0)
            ::_exit(77);
        std::vector<std::string> moved;
        for (const std::string &form : m_forms) {
            moved.push_back(mountPoint + "/" + fs::path(form).filename().string());
            // The copies have the bytes held in `before`, so the parent can compare with those
            // although it never sees the tmpfs.
            fs::copy_file(form, moved.back());
        }
        // Failed expectations in the child do not reach the parent's test by themselves, so they
        // come back as exit code 1. The run is read from the disk.
        const std::string run = renameInAction(moved, "#Page1", "pgMain");
        ::_exit(run.empty() || ::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs could be mounted in a mount namespace (needs CAP_SYS_ADMIN)";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's run failed";
    const std::vector<std::string> runs = runIds();
    ASSERT_EQ(runs.size(), 1u);
    const RunManifest manifest = manifestOf(runs[0]);
    ASSERT_EQ(manifest.forms.size(), m_forms.size());
    for (std::size_t i = 0; i < m_forms.size(); ++i) {
        const ManifestForm &entry = manifest.forms[i];
        EXPECT_EQ(entry.path.rfind(mountPoint + "/", 0), 0u) << entry.path;
        const std::string kept = runFolder(runs[0]) + "/" + entry.kept;
        EXPECT_EQ(statusOf(kept).st_nlink, 1u) << "a copy, not a link";
        EXPECT_EQ(fileBytes(kept), before[i]);
        EXPECT_EQ(entry.oldHash, contentHash(before[i]));
    }
}

struct ManifestCase {
    const char *name;
    std::string lines;
    bool readable;
    const char *says; // in the error, when not readable
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const ManifestCase &c, std::ostream *out)
{
    *out << c.name;
}

// These constants are joined into manifests, each being one whole line. The line end is in an
// ordinary literal, because a raw string would keep the backslash and the n as two characters.
// `hash` has to stand before `entry`, which is built from it.
const std::string header =
    R"({"run":"20250301-142233-001","started":"2025-03-01T14:22:33.000Z","origin":"press x","requests":[]})"
    "\n";
const std::string hash(64, 'a');
const std::string entry = R"({"entry":1,"form":":A:F.FSL","path":"/a/F.FSL","old":")" + hash +
                          R"(","new":")" + std::string(64, 'b') + R"(","kept":"000001-F.FSL"})" "\n";
const std::string end = R"({"end":"2025-03-01T14:22:34.000Z","state":"finished","failed":0})" "\n";

class Manifest : public JournalFixture, public ::testing::WithParamInterface<ManifestCase> {};

TEST_P(Manifest, IsReadStrictly)
{
    const ManifestCase &c = GetParam();
    // The folder lies outside the state directory: the reader gets its path and the expected run
    // id, and the id in the header must match the latter.
    const std::string folder = m_root.file("20250301-142233-001");
    fs::create_directories(folder);
    writeBytes(folder + "/manifest.jsonl", c.lines);
    const Result<RunManifest> manifest = readRunManifest(folder, "20250301-142233-001");
    EXPECT_EQ(manifest.ok(), c.readable) << (manifest ? "" : manifest.reason());
    if (!c.readable && !manifest) {
        EXPECT_NE(manifest.reason().find(c.says), std::string::npos) << manifest.reason();
    }
}

// Some cases cut and splice whole lines. In AnotherRunsHeader the brace, the key, the colon and
// the quoted 19-character id make 28 characters, so substr(28) goes on at the comma. In BadHash
// find("aaaa") hits the start of the old hash and "zz" replaces two characters, so the length
// stays 64 and only the letters are wrong. A broken last line passes without its line end, as in
// CutByACrashWithoutItsEnd; NotJson has the line end and is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, Manifest,
    ::testing::Values(
        ManifestCase{"Whole", header + entry + R"({"saved":1})" "\n" + end, true, ""},
        ManifestCase{"CutByACrashWithoutItsEnd", header + entry + R"({"sav)", true, ""},
        ManifestCase{"NoHeader", entry, false, "line 1"},
        ManifestCase{"AnotherRunsHeader", "{\"run\":\"20250301-142233-002\"" + header.substr(28), false,
                     "not of 20250301-142233-001"},
        ManifestCase{"BadHash", header + entry.substr(0, entry.find("aaaa")) + "zz" + entry.substr(entry.find("aaaa") + 2),
                     false, "line 2: \"old\" is not a content hash"},
        ManifestCase{"KeptFileOutsideTheFolder",
                     header + entry.substr(0, entry.find("000001-F.FSL")) + "../F.FSL\"}\n", false,
                     "\"kept\" is not a file name"},
        ManifestCase{"UnknownKey", header + R"({"entry":1,"extra":2})" "\n", false, "unexpected key"},
        ManifestCase{"OutcomeBeforeItsEntry", header + R"({"saved":1})" "\n", false, "line 2"},
        ManifestCase{"LineAfterTheEnd", header + end + entry, false, "after the run's end"},
        ManifestCase{"NotJson", header + "{oops\n", false, "line 2: not JSON"}),
    [](const ::testing::TestParamInfo<ManifestCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace host::test
