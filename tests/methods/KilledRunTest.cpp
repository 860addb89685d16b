/*
 * Kills the corvane program in the middle of runs and undos over many forms, and checks that no
 * form file is left half written. One whole run supplies the reference: the form files before it,
 * the files after it and the time it took. Killed runs are then compared file by file with both
 * snapshots, and undone through the host's journal in this process. The journal is shared with the
 * started programs through XDG_STATE_HOME, which must be set before the first of them starts.
 */
#include "MethodScenario.h"

#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"
#include "ProgramRun.h"

#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/Runs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>
#include <sstream>
#include <thread>

namespace corvane::test {

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>; // path -> bytes

struct KilledRun {
    std::string name;
    // Emptied by the test process before a run is repeated, so it must be the table into which the
    // script types its row.
    std::string requestTable;
    std::string script;
};

void PrintTo(const KilledRun &run, std::ostream *out)
{
    *out << run.name;
}

// Takes a snapshot keyed by path, so two snapshots of one directory can be compared with ==, which
// also notices added or removed forms. It does not descend into subdirectories, and takes the
// extension in all capitals or all lower case only.
Files formFiles(const std::string &directory)
{
    Files files;
    for (const auto &entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() != ".FSL" && entry.path().extension() != ".fsl")
            continue;
        // Binary mode keeps the bytes exactly as they are on disk, which the comparisons rely on.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().string()] = bytes.str();
    }
    return files;
}

// Rewrites the files in the snapshot and leaves any others alone. Each temporary stream is closed
// at the end of its statement, so the bytes are written out before the next program starts.
void restore(const Files &files)
{
    for (const auto &[path, bytes] : files)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The corvane program with these arguments; its output is of no interest
// here.
class Program : public testing::ProgramRun {
public:
    explicit Program(const std::vector<std::string> &args) : ProgramRun(CORVANE_PROGRAM, args, "/dev/null") {}
    // Running the script on its headless desktop.
    Program(const std::string &script, const std::vector<std::string> &aliasOptions)
        : Program(scriptArguments(script, aliasOptions))
    {
    }

private:
    // Static because the delegating constructor calls it before the object exists. Each alias
    // becomes two arguments, so one alias gives --script, the file, --alias and then
    // NAME=directory.
    static std::vector<std::string> scriptArguments(const std::string &script,
                                                    const std::vector<std::string> &aliasOptions)
    {
        std::vector<std::string> args = {"--script", script};
        for (const std::string &alias : aliasOptions) {
            args.push_back("--alias");
            args.push_back(alias);
        }
        return args;
    }
};

// The newest run of the journal, when it did not finish.
std::string unfinishedRun()
{
    // The newest run is at the front of the list. The result is empty both when the journal has no
    // runs and when the newest one ended.
    const std::vector<host::RunSummary> runs = host::journalRuns();
    return !runs.empty() && runs.front().state == host::RunState::Unfinished ? runs.front().id
                                                                              : std::string();
}

// Undoing the run puts back every form it changed; undoing it again finds
// nothing left to do.
void expectUndoneTwice(const std::string &run, const Files &before, const std::string &directory)
{
    // Runs in this process, not in a started program. The second undo must also report success,
    // since undoing a run that is already undone is not an error.
    const host::RunChange undone = host::undoRun(run);
    EXPECT_TRUE(undone.ok) << undone.message;
    EXPECT_EQ(formFiles(directory), before) << "the undo of " << run << " put back every form";
    const host::RunChange again = host::undoRun(run);
    EXPECT_TRUE(again.ok) << again.message;
    EXPECT_NE(again.message.find("nothing left to do"), std::string::npos) << again.message;
}

class KilledRunLeavesFormsWhole : public ::testing::TestWithParam<KilledRun> {};

// A run over many forms killed at a random moment leaves every form file as
// it was before the run or as the whole run leaves it, never anything else;
// the journal knows the run as unfinished and its undo puts every form back.
// An undo killed at a random moment leaves the same, and undoing again
// completes it.
TEST_P(KilledRunLeavesFormsWhole, AtRandomMoments)
{
    const KilledRun &run = GetParam();
    PageFixture fixture;
    // Keeps the journal below the fixture's own root, so runs recorded elsewhere on the machine do
    // not appear in it. The last argument makes it replace a value already set.
    setenv("XDG_STATE_HOME", (fixture.root() + "/state").c_str(), 1);
    samplegen::SampleOptions options;
    options.aliases = 1;
    options.forms = 200;
    options.longMethodEvery = 0;
    samplegen::SampleApp app;
    std::string error;
    ASSERT_TRUE(samplegen::generateSampleApp(fixture.root(), options, app, error)) << error;
    const std::string appAlias = app.aliases[0].name;
    const std::string appDirectory = fixture.aliasDirectory(appAlias);
    // Supplies ORDERS.FSL under the SRC alias, from which the MethodIntoEveryForm script takes its
    // source method.
    writeSmallApp(fixture, "SRC", {kOrders});
    fixture.catalogForms({appAlias});

    const std::string scriptFile = fixture.root() + "/run.script";
    std::ofstream(scriptFile) << run.script;
    const std::vector<std::string> aliases = {"PROJECT=" + fixture.aliasDirectory("PROJECT"),
                                              appAlias + "=" + appDirectory,
                                              "SRC=" + fixture.aliasDirectory("SRC")};
    // Every run types its request row again, so rows left by an earlier run must go first or the
    // next run would start with more than one request.
    auto emptyRequests = [&] {
        host::TCursor tc;
        ASSERT_TRUE(tc.open(run.requestTable) && tc.empty() && tc.close()) << host::lastError();
    };

    const Files before = formFiles(appDirectory);
    const auto started = std::chrono::steady_clock::now();
    {
        Program whole(scriptFile, aliases);
        ASSERT_TRUE(whole.started());
        ASSERT_EQ(whole.wait(), 0) << "the whole run failed";
    }
    const auto duration = std::chrono::steady_clock::now() - started;
    const Files after = formFiles(appDirectory);
    // Each comparison adds 0 or 1. The assertion that follows is what gives the later checks their
    // meaning: if a form were the same before and after, its state after a kill would not tell
    // whether the run had reached it.
    std::size_t changedByWholeRun = 0;
    for (const auto &[path, bytes] : after)
        changedByWholeRun += before.at(path) != bytes;
    ASSERT_EQ(changedByWholeRun, before.size()) << "the whole run must change every form";

    // The seed is printed and attached to each failure, so the random factors can be drawn again;
    // the delays also depend on the measured duration.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::cout << run.name << ": seed " << seed << "\n";
    std::mt19937 random(seed);
    for (int trial = 0; trial < 3; ++trial) {
        restore(before);
        emptyRequests();
        // The factor lies between 0.2 and 0.8 of the measured time: a whole run of 2 seconds is
        // killed between 0.4 and 1.6 seconds after it started.
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
            duration * std::uniform_real_distribution<double>(0.2, 0.8)(random));
        {
            Program killed(scriptFile, aliases);
            ASSERT_TRUE(killed.started());
            std::this_thread::sleep_for(delay);
            killed.killNow();
            // The killed process is waited for before the forms are read, so that it cannot change
            // them during the comparison.
            killed.wait();
        }
        const Files left = formFiles(appDirectory);
        ASSERT_EQ(left.size(), before.size());
        std::size_t changed = 0;
        for (const auto &[path, bytes] : left) {
            const bool asBefore = bytes == before.at(path);
            const bool asAfter = bytes == after.at(path);
            EXPECT_TRUE(asBefore || asAfter) << path << " damaged after a kill at " << delay.count()
                                             << " us";
            changed += asAfter;
        }
        std::cout << run.name << ": killed after " << delay.count() << " us, " << changed << " of "
                  << left.size() << " forms changed\n";
        // The killed run is unfinished in the journal, and its undo puts
        // back what it changed. (Killed before its first save, it made none;
        // on a busy machine it may also have ended whole before the kill.)
        std::string undone = unfinishedRun();
        // No unfinished run but changed forms means the run ended before the kill, so all forms
        // must have changed, and the newest run is undone instead. If nothing changed and no run
        // is unfinished, there is nothing to undo.
        if (undone.empty() && changed > 0) {
            EXPECT_EQ(changed, left.size()) << "a run that ended changed every form";
            const std::vector<host::RunSummary> runs = host::journalRuns();
            ASSERT_FALSE(runs.empty());
            undone = runs.front().id;
        }
        if (!undone.empty())
            expectUndoneTwice(undone, before, appDirectory);
    }

    // An undo killed at a random moment is completed by the next undo.
    restore(before);
    emptyRequests();
    {
        Program whole(scriptFile, aliases);
        ASSERT_EQ(whole.wait(), 0);
    }
    std::string why;
    const std::string wholeRun = host::runToUndo(why);
    ASSERT_FALSE(wholeRun.empty()) << why;
    // The undo is timed separately, because its own duration sets the range for the kill below and
    // may differ from that of the run.
    const auto undoStarted = std::chrono::steady_clock::now();
    {
        Program undo({"undo", wholeRun});
        ASSERT_EQ(undo.wait(), 0);
    }
    const auto undoDuration = std::chrono::steady_clock::now() - undoStarted;
    ASSERT_EQ(formFiles(appDirectory), before);
    emptyRequests();
    {
        Program again(scriptFile, aliases);
        ASSERT_EQ(again.wait(), 0);
    }
    // The first run has been undone, so the journal must now offer the second one; getting the
    // same id again would mean that the finished undo was not counted.
    const std::string killedRun = host::runToUndo(why);
    ASSERT_NE(killedRun, wholeRun) << why;
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
        undoDuration * std::uniform_real_distribution<double>(0.2, 0.8)(random));
    {
        Program undo({"undo", killedRun});
        std::this_thread::sleep_for(delay);
        undo.killNow();
        undo.wait();
    }
    // Counts the forms already put back, the reverse of the count above, because an undo moves
    // files from the after state to the before state.
    std::size_t back = 0;
    for (const auto &[path, bytes] : formFiles(appDirectory)) {
        EXPECT_TRUE(bytes == before.at(path) || bytes == after.at(path)) << path << " damaged";
        back += bytes == before.at(path);
    }
    std::cout << run.name << ": undo killed after " << delay.count() << " us, " << back
              << " forms back\n";
    // An undo is itself a run in the journal, linked by undoes to the run it reverses. If it ended
    // before the kill, the run need no longer be offered for undoing, so that check applies only
    // when no finished undo is found.
    bool undoFinished = false;
    for (const host::RunSummary &summary : host::journalRuns())
        undoFinished = undoFinished ||
                       (summary.undoes == killedRun && summary.state != host::RunState::Unfinished);
    if (!undoFinished) {
        EXPECT_EQ(host::runToUndo(why), killedRun) << "a run whose undo did not finish is not undone";
    }
    // Holds however far the killed undo got: the next undo restores what is left, and the one
    // after it finds nothing to do.
    expectUndoneTwice(killedRun, before, appDirectory);
}

// Both scripts use the target form ALL, which is how a single typed request row reaches every
// generated form. The first gives its answer "Yes" ahead of the button press.
const KilledRun killedRuns[] = {
    {"MethodIntoEveryForm", ":PROJECT:PRJ$METH",
     "open :PROJECT:CORV&APP\nmenu \"Replace &Methods\"\n" +
         typedRow("boxMethodReplace.PRJ_METH", {{"Source Form", ":SRC:ORDERS.FSL"},
                                                {"Source Object", "btnOk"},
                                                {"Source Method", "pushButton"},
                                                {"Target Form", "ALL"},
                                                {"Target Object", "#Page1"}}) +
         "\nanswer \"Yes\"\npress boxMethodReplace.btnDoIt\n" + verifyAsked() + "\n"},
    {"RenameInEveryForm", ":PROJECT:PRJ$PROP",
     "open :PROJECT:CORV&APP\nmenu \"Modify &Properties\"\n" +
         typedRow("boxObjPropChange.PRJ_PROP", {{"Target Form", "ALL"},
                                                {"Target Object", "#Page1"},
                                                {"Target Property", "Name"},
                                                {"New Value", "pgMain"}}) +
         "\npress boxObjPropChange.btnDoIt\n"},
};
INSTANTIATE_TEST_SUITE_P(Pages, KilledRunLeavesFormsWhole, ::testing::ValuesIn(killedRuns),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
