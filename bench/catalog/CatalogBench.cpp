// Times "Getting Forms", "Getting Source" and "Getting UIObjects" on a
// generated application through the headless desktop (corvane --script),
// beside the floors of FloorCatalog.cpp on the same files (the plain one,
// and the catalogue's own steps in plain SQLite), and prints each one's time
// and peak memory. Each run is a child process of its own, so every peak is
// that run's alone. Each is run --repeat times, taking turns, and the median
// time is shown, so that one slow moment of the machine does not make a ratio.
//
//   catalog_bench [--forms N] [--aliases N] [--small N] [--repeat N] [--dir DIR] [--keep]

#include "FloorCatalog.h"
#include "JqPipeline.h"

#include "BenchOptions.h"

#include "install/Install.h"
#include "samplegen/SampleApp.h"

#include "host/Aliases.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one child run cost. The defaults describe a failed run, so a fork or pipe that fails can
// return them as they are.
struct Measure {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs `work` in a child process; its exit status 0 means success.
Measure inChild(const std::function<int()> &work)
{
    // Text still buffered at the fork would be copied into the child.
    std::cout.flush();
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    // _exit ends the child without running the parent's exit handlers or flushing its copied stdio
    // buffers. When `work` calls exec successfully, this line is never returned to.
    if (pid == 0)
        _exit(work());
    int status = 0;
    rusage usage {};
    Measure measure;
    // wait4 gives the usage of this one child, where getrusage would mix in the children that ran
    // before it.
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        measure.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        measure.peakKiB = usage.ru_maxrss;
    }
    // The time spans fork to reaping, so process start and exit count for the floors and the
    // program alike.
    measure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return measure;
}

// The median time of the runs, the largest peak; ok only if every run was.
Measure median(std::vector<Measure> runs)
{
    Measure result;
    result.ok = !runs.empty();
    for (const Measure &run : runs) {
        result.ok = result.ok && run.ok;
        result.peakKiB = std::max(result.peakKiB, run.peakKiB);
    }
    // `runs` is a copy, so sorting it leaves the caller's order alone.
    std::sort(runs.begin(), runs.end(),
              [](const Measure &a, const Measure &b) { return a.seconds < b.seconds; });
    // With 3 runs this is index 1, the middle one; with 4 it is index 2, the slower of the middle
    // two. No runs give 0 seconds and ok false.
    if (!runs.empty())
        result.seconds = runs[runs.size() / 2].seconds;
    return result;
}

// One row of the result table: the check box that starts the catalog action, the table whose
// records are counted afterwards, and the floor that does the same work. The floor answers its row
// count, negative on failure.
struct Action {
    const char *title;
    const char *checkBox;
    const char *catalogTable;
    long (*floor)(const std::vector<corvane::bench::FloorAlias> &, const std::string &,
                  corvane::bench::FloorWay, std::string &);
    // The jq pipeline of the same rows; none for the forms catalogue.
    bool withJq;
    // Read only when withJq is true; the forms entry merely fills it with a default.
    corvane::bench::JqItems jqItems;
};

const Action actions[] = {
    {"Getting Forms", "btnFormsGet", ":PROJECT:SYS$FRMS", corvane::bench::floorForms, false, {}},
    {"Getting Source", "btnFrmsSrcGet", ":PROJECT:SYS$CODE", corvane::bench::floorSource, true,
     corvane::bench::JqItems::Source},
    {"Getting UIObjects", "btnObjsGet", ":PROJECT:SYS$UIOS", corvane::bench::floorObjects, true,
     corvane::bench::JqItems::Objects},
};

// The pipeline's processes at once: one, and as many as a user would start.
constexpr int jqProcesses[] = {1, 15};

// One generated application with its installed project. runAll takes it as const, so the runs of
// one size share the same aliases and files.
struct Workspace {
    std::string dir;
    std::string project;
    corvane::samplegen::SampleApp app;
    std::vector<corvane::bench::FloorAlias> floorAliases;
};

bool prepare(const std::string &dir, int forms, int aliases, Workspace &ws)
{
    ws.dir = dir;
    ws.project = dir + "/project";
    fs::create_directories(dir);
    // The install writes the alias PROJECT: into this run's own configuration.
    setenv("CORVANE_ALIASES", (dir + "/aliases.ini").c_str(), 1);
    // The load follows setenv so that it reads this run's file.
    host::AliasConfig::instance().load();

    corvane::samplegen::SampleOptions options;
    options.aliases = aliases;
    options.forms = forms;
    options.objectsPerForm = 40;
    options.methodsPerForm = 50;
    options.longMethodEvery = 10;
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!corvane::samplegen::generateSampleApp(dir + "/app", options, ws.app, error)) {
        std::cerr << "generating the application: " << error << "\n";
        return false;
    }
    const double generated = std::chrono::duration<double>(Clock::now() - start).count();
    if (!corvane::installProject(ws.project, false, error)) {
        std::cerr << "installing the project: " << error << "\n";
        return false;
    }
    // The floors get the plain name and directory of each alias, since they do not go through the
    // alias configuration.
    for (const corvane::samplegen::SampleAlias &alias : ws.app.aliases)
        ws.floorAliases.push_back({alias.name, alias.directory});
    // Sizes are decimal here: 35,000,000 bytes in 1000 forms print as 35.0 MB and 35.0 KB a form.
    std::printf("%d forms in %d aliases, %.1f MB of form files (%.1f KB a form), generated in %.1f s\n",
                forms, aliases, double(ws.app.formBytes) / 1e6,
                double(ws.app.formBytes) / 1e3 / std::max(1, forms), generated);
    return true;
}

// Replaces the calling process with the corvane program, so it must run inside inChild. It returns
// only when execv fails, with the shell's usual 127, which inChild counts as a failure.
int runScript(const Workspace &ws, const std::string &scriptFile)
{
    const std::string corvane = CORVANE_BINARY;
    std::vector<std::string> args = {corvane, "--script", scriptFile,
                                     "--alias", "PROJECT=" + ws.project};
    for (const std::string &option : ws.app.aliasOptions()) {
        args.push_back("--alias");
        args.push_back(option);
    }
    // argv points into the strings of `args`, so `args` must be complete before this loop and stay
    // alive until execv.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Only the aliases given here: no configuration file of the user's.
    setenv("CORVANE_ALIASES", (ws.dir + "/no-aliases.ini").c_str(), 1);
    execv(corvane.c_str(), argv.data());
    std::perror("corvane");
    return 127;
}

// The expected count comes from the floor. A catalogue with another number of records breaks the
// script's expectation, and the run is then marked as failed through its exit status. The stream
// closes on return, so the file is complete before a child opens it.
std::string writeScript(const Workspace &ws, const Action &action, long expectedRows)
{
    const std::string file = ws.dir + "/" + action.checkBox + ".script";
    std::ofstream out(file);
    out << "open :PROJECT:CORV&APP\n"
        << "check " << action.checkBox << "\n"
        << "press boxCatalog.btnDoIt\n"
        << "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
        << "expect records \"" << action.catalogTable << "\" " << expectedRows << "\n"
        << "expect no-dialog\n";
    return file;
}

// The alias catalogue that the file catalogues start from.
bool getAliases(const Workspace &ws)
{
    const std::string file = ws.dir + "/aliases.script";
    std::ofstream out(file);
    out << "open :PROJECT:CORV&APP\n"
        << "check btnAliasesGet\n"
        << "press boxCatalog.btnDoIt\n"
        << "expect records :PROJECT:SYS$ALSS " << ws.app.aliases.size() << "\n"
        << "expect no-dialog\n";
    // Closed by hand because the child reads the file while `out` is still in scope.
    out.close();
    return inChild([&] { return runScript(ws, file); }).ok;
}

// Runs a floor in a child process; `rows` gets the rows it stored.
Measure floorRun(const Workspace &ws, const Action &action, corvane::bench::FloorWay way, long &rows)
{
    const std::string floorDir = ws.dir + "/floor";
    fs::create_directories(floorDir);
    // The row count comes back through a pipe, since an exit status carries just 8 bits.
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return {};
    const Measure measure = inChild([&] {
        close(pipeFd[0]);
        std::string error;
        const long n = action.floor(ws.floorAliases, floorDir, way, error);
        if (n < 0)
            std::cerr << "floor: " << error << "\n";
        // The count is sent on failure too, so the parent receives the negative value itself. One
        // long fits into the pipe's buffer, so the child does not block although the parent reads
        // only after it has ended.
        const ssize_t written = write(pipeFd[1], &n, sizeof n);
        return n >= 0 && written == sizeof n ? 0 : 1;
    });
    // While the parent held its write end open, the read below would wait forever for a child that
    // died before writing. Closed, it sees the end of the pipe and rows becomes -1.
    close(pipeFd[1]);
    if (read(pipeFd[0], &rows, sizeof rows) != sizeof rows)
        rows = -1;
    close(pipeFd[0]);
    return measure;
}

// The script is given to sh as an argument, so it needs no execute permission.
Measure jqRun(const std::string &script)
{
    return inChild([&] {
        execl("/bin/sh", "sh", script.c_str(), static_cast<char *>(nullptr));
        std::perror("sh");
        return 127;
    });
}

// A measure that was not taken prints as "-"; snprintf ignores the argument left over.
std::string seconds(const Measure &m, bool shown = true)
{
    char text[32];
    std::snprintf(text, sizeof text, shown ? "%.2fs" : "-", m.seconds);
    return text;
}

// How many times as long as `b` the time `a` is: 3.0 s against 2.0 s gives "1.50x". The lower
// bound keeps a measure of 0 seconds from dividing by zero.
std::string ratio(double a, const Measure &b, bool shown = true)
{
    char text[32];
    std::snprintf(text, sizeof text, shown ? "%.2fx" : "-", a / std::max(b.seconds, 1e-9));
    return text;
}

// The result tells whether the runs succeeded and agreed on their rows; the ratios are printed but
// not judged.
bool runAll(const Workspace &ws, long forms, int repeat)
{
    if (!getAliases(ws)) {
        std::cerr << "Getting Aliases failed\n";
        return false;
    }
    std::printf("%-18s %8s %8s %8s %8s %8s %7s %7s %7s %8s %12s %10s %9s\n", "action", "catalog", "floor",
                "steps", "jq x1", "jq x15", "/floor", "/steps", "/jq x15", "/jq x1", "peak catalog",
                "peak floor", "rows");
    bool allOk = true;
    const std::string floorDir = ws.dir + "/floor";
    for (const Action &action : actions) {
        long rows = -1, stepRows = -1;
        std::vector<Measure> floorRuns, stepRuns, catalogRuns, jqRuns[2];
        std::string jqScripts[2];
        // The pipeline scripts do not depend on the round, so they are written once, outside the
        // timed runs.
        if (action.withJq) {
            for (int j = 0; j < 2; ++j)
                jqScripts[j] = corvane::bench::writeJqPipeline(ws.floorAliases, forms, action.jqItems,
                                                               jqProcesses[j], floorDir);
        }
        bool sameRows = true;
        for (int r = 0; r < repeat; ++r) {
            // These hold this round's counts; the outer pair holds the previous round's until the
            // comparison below is done.
            long floorRows = -1, stepsRows = -1;
            floorRuns.push_back(floorRun(ws, action, corvane::bench::FloorWay::OneTransaction, floorRows));
            stepRuns.push_back(floorRun(ws, action, corvane::bench::FloorWay::CatalogSteps, stepsRows));
            // The first round has nothing to compare with. Comparing each later one with its
            // predecessor is enough to show that all rounds agree.
            sameRows = sameRows && (r == 0 || (floorRows == rows && stepsRows == stepRows));
            rows = floorRows;
            stepRows = stepsRows;
            // The floor has to run before the catalog in each round, because its count becomes the
            // script's expectation.
            const std::string script = writeScript(ws, action, rows);
            catalogRuns.push_back(inChild([&] { return runScript(ws, script); }));
            for (int j = 0; action.withJq && j < 2; ++j)
                jqRuns[j].push_back(jqRun(jqScripts[j]));
        }
        // The pipelines' tables hold exactly the catalogue's records.
        bool sameAsJq = true;
        // Checked once after the rounds, so it compares the tables as the last round left them.
        for (int j = 0; action.withJq && j < 2; ++j) {
            // ":PROJECT:" has 9 characters, so ":PROJECT:SYS$CODE" becomes SYS$CODE.DB in the
            // project directory.
            const std::string catalogue =
                ws.project + "/" + std::string(action.catalogTable).substr(9) + ".DB";
            const corvane::bench::JqCheck check = corvane::bench::compareWithCatalogue(
                corvane::bench::jqTable(floorDir, jqProcesses[j]), catalogue, action.jqItems);
            // Both tests are needed: the count is held against the floor's, the contents against
            // the catalogue's.
            if (check.rows != rows || check.differing != 0) {
                std::printf("  jq x%d: %ld rows, %ld differing from the catalogue\n", jqProcesses[j],
                            check.rows, check.differing);
                sameAsJq = false;
            }
        }
        // For the forms action the jq lists are empty and their medians not ok, which is why the
        // verdict below looks at them only with withJq.
        const Measure floor = median(floorRuns), steps = median(stepRuns), catalog = median(catalogRuns),
                      jq1 = median(jqRuns[0]), jq15 = median(jqRuns[1]);
        const bool ok = floor.ok && steps.ok && catalog.ok && sameRows && rows == stepRows &&
                        (!action.withJq || (jq1.ok && jq15.ok && sameAsJq));
        // A failed action is marked in its line and the remaining ones still run.
        allOk = allOk && ok;
        const bool jq = action.withJq;
        // Peaks are divided by 1024, so 204800 KiB prints as 200.0 MB. The peak of the steps and
        // of the pipelines is measured but not shown.
        std::printf("%-18s %8s %8s %8s %8s %8s %7s %7s %7s %8s %9.1f MB %7.1f MB %9ld%s\n", action.title,
                    seconds(catalog).c_str(), seconds(floor).c_str(), seconds(steps).c_str(),
                    seconds(jq1, jq).c_str(), seconds(jq15, jq).c_str(),
                    ratio(catalog.seconds, floor).c_str(), ratio(catalog.seconds, steps).c_str(),
                    ratio(catalog.seconds, jq15, jq).c_str(), ratio(catalog.seconds, jq1, jq).c_str(),
                    double(catalog.peakKiB) / 1024, double(floor.peakKiB) / 1024, rows, ok ? "" : "  FAILED");
    }
    return allOk;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app("Times each catalog action of the corvane program on a small and a large sample "
                 "application against the floor of the same work done directly.",
                 "catalog_bench");
    corvane::bench::SampleWorkspace workspace;
    int small = 1000, repeat = 3;
    corvane::bench::addWorkspaceOptions(app, workspace);
    app.add_option("--small", small, "forms of the small application (0: none)")->capture_default_str();
    app.add_option("--repeat", repeat, "runs of each, in turns; the median is shown")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000000));
    // A status here means that parsing already settles the outcome, and the program ends with it.
    if (const auto status = corvane::cli::parseArguments(app, argc, argv))
        return *status;
    if (!corvane::bench::ensureDirectory(workspace, "corvane-bench"))
        return 1;
    const int forms = workspace.forms, aliases = workspace.aliases;
    const bool keep = workspace.keep;
    const std::string dir = workspace.dir;

    bool ok = true;
    // The small application goes first. A size of 0 or less is skipped, so --small 0 leaves just
    // the large one.
    for (int n : {small, forms}) {
        if (n <= 0)
            continue;
        Workspace ws;
        // Each size gets a directory named after its number of forms, such as 1000, with its own
        // project and alias file.
        const std::string runDir = dir + "/" + std::to_string(n);
        if (!prepare(runDir, n, aliases, ws))
            return 1;
        // runAll stands before && so that a failure on the small application does not skip the
        // large one.
        ok = runAll(ws, n, repeat) && ok;
        std::printf("\n");
        // Removed before the next size is generated, so that both applications need not fit on the
        // disk together.
        if (!keep)
            fs::remove_all(runDir);
    }
    if (!keep)
        fs::remove_all(dir);
    return ok ? 0 : 1;
}
