// Times corvane grep beside ripgrep over the form files of a generated
// application (by default 10,000 forms of about 37 KB in 10 aliases, the
// catalog benchmark's application), for a fixed word and for a regular
// expression, warm cache, all cores. Each run is a child process of its own
// whose standard output goes into a pipe that this program reads and counts
// (neither tool may see /dev/null, which ripgrep takes for leave to stop at
// a file's first match). Runs take turns, --repeat times; the table shows
// each one's median wall time, the ratio, corvane's time to its first line
// of output, the median processor time (user and system) and the largest
// peak resident memory.
//
//   grep_bench [--forms N] [--aliases N] [--repeat N] [--dir DIR] [--keep] [--rg PATH]

#include "samplegen/SampleApp.h"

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
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measure {
    bool ran = false; // exited, with 0 or 1
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of the child
    double firstOutput = 0; // seconds to the first output
    long peakKiB = 0;
    long lines = 0; // of output
};

// Runs the command with its output into a pipe; counts the lines.
Measure run(const std::vector<std::string> &command)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return {};
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], STDOUT_FILENO);
        close(pipeFd[0]);
        close(pipeFd[1]);
        std::vector<char *> argv;
        for (const std::string &arg : command)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    close(pipeFd[1]);
    Measure measure;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(pipeFd[0], buffer, sizeof buffer)) > 0;) {
        if (measure.lines == 0)
            measure.firstOutput = std::chrono::duration<double>(Clock::now() - start).count();
        measure.lines += std::count(buffer, buffer + got, '\n');
    }
    close(pipeFd[0]);
    int status = 0;
    rusage usage {};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        measure.ran = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
        measure.peakKiB = usage.ru_maxrss;
        const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        measure.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    measure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return measure;
}

Measure median(std::vector<Measure> runs)
{
    Measure result;
    result.ran = !runs.empty();
    for (const Measure &one : runs) {
        result.ran = result.ran && one.ran;
        result.peakKiB = std::max(result.peakKiB, one.peakKiB);
    }
    std::sort(runs.begin(), runs.end(), [](const Measure &a, const Measure &b) { return a.seconds < b.seconds; });
    if (!runs.empty()) {
        result.seconds = runs[runs.size() / 2].seconds;
        result.lines = runs[runs.size() / 2].lines;
    }
    std::sort(runs.begin(), runs.end(), [](const Measure &a, const Measure &b) { return a.cpuSeconds < b.cpuSeconds; });
    if (!runs.empty())
        result.cpuSeconds = runs[runs.size() / 2].cpuSeconds;
    std::sort(runs.begin(), runs.end(), [](const Measure &a, const Measure &b) { return a.firstOutput < b.firstOutput; });
    if (!runs.empty())
        result.firstOutput = runs[runs.size() / 2].firstOutput;
    return result;
}

struct Search {
    const char *title;
    std::vector<std::string> options; // the same for both tools
    std::string pattern;
};

// Patterns that mean the same in a method's text and in its JSON line, so
// that both tools find the same lines of source: a word that follows a
// blank in the source (ripgrep sees "\tword" as "tword"), and an expression
// without quotes, tabs or line ends.
const Search searches[] = {
    {"fixed word", {"-F", "-w"}, "blank"},
    {"regular expression", {}, "nTotal > 9[0-9]{2}"},
};

struct Application {
    std::vector<std::string> aliasOptions; // NAME=DIR
    std::vector<std::string> directories;
};

bool readAliasList(const std::string &file, Application &app)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        app.aliasOptions.push_back(line);
        app.directories.push_back(line.substr(equals + 1));
    }
    return !app.aliasOptions.empty();
}

// The application in DIR/app: the one there, or a new one.
bool prepare(const std::string &dir, int forms, int aliases, Application &app)
{
    const std::string root = dir + "/app";
    if (fs::exists(root + "/aliases.txt") && readAliasList(root + "/aliases.txt", app)) {
        std::printf("the application in %s\n", root.c_str());
        return true;
    }
    corvane::samplegen::SampleOptions options;
    options.aliases = aliases;
    options.forms = forms;
    options.objectsPerForm = 40;
    options.methodsPerForm = 50;
    options.longMethodEvery = 10;
    corvane::samplegen::SampleApp sample;
    std::string error;
    if (!corvane::samplegen::generateSampleApp(root, options, sample, error)) {
        std::cerr << "generating the application: " << error << "\n";
        return false;
    }
    std::printf("%d forms in %d aliases, %.1f MB of form files\n", forms, aliases, double(sample.formBytes) / 1e6);
    return readAliasList(sample.aliasList, app);
}

// Reads every form file once, so that both tools find the cache warm.
void warm(const Application &app)
{
    std::vector<char> buffer(1 << 20);
    for (const std::string &directory : app.directories)
        for (const fs::directory_entry &entry : fs::directory_iterator(directory)) {
            std::ifstream in(entry.path(), std::ios::binary);
            while (in.read(buffer.data(), std::streamsize(buffer.size())))
                ;
        }
}

} // namespace

int main(int argc, char **argv)
{
    int forms = 10000, aliases = 10, repeat = 5;
    std::string dir, rg = "rg";
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--forms")
            forms = std::atoi(next().c_str());
        else if (arg == "--aliases")
            aliases = std::atoi(next().c_str());
        else if (arg == "--repeat")
            repeat = std::max(1, std::atoi(next().c_str()));
        else if (arg == "--dir")
            dir = next();
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--rg")
            rg = next();
        else {
            std::cerr << "usage: grep_bench [--forms N] [--aliases N] [--repeat N] [--dir DIR] [--keep] [--rg PATH]\n";
            return 2;
        }
    }
    const bool ownDir = dir.empty();
    if (ownDir) {
        char pattern[] = "/tmp/corvane-grep-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = pattern;
    }
    Application app;
    if (!prepare(dir, forms, aliases, app))
        return 1;
    // Only the aliases given here: no configuration file of the user's.
    setenv("CORVANE_ALIASES", (dir + "/no-aliases.ini").c_str(), 1);
    warm(app);

    std::printf("%-20s %9s %9s %7s %9s %9s %9s %12s %10s %9s %9s\n", "search", "corvane", "ripgrep", "ratio",
                "first", "cpu corv", "cpu rg", "peak corvane", "peak rg", "lines", "rg lines");
    bool ok = true;
    for (const Search &search : searches) {
        std::vector<std::string> corvane = {CORVANE_BINARY, "grep", "--color=never"};
        std::vector<std::string> ripgrep = {rg, "--no-config", "--color=never", "--glob", "*.FSL"};
        for (const std::string &option : app.aliasOptions) {
            corvane.push_back("--alias");
            corvane.push_back(option);
        }
        for (const std::string &option : search.options) {
            corvane.push_back(option);
            ripgrep.push_back(option);
        }
        corvane.push_back("--");
        corvane.push_back(search.pattern);
        ripgrep.push_back("--");
        ripgrep.push_back(search.pattern);
        ripgrep.insert(ripgrep.end(), app.directories.begin(), app.directories.end());

        std::vector<Measure> ours, theirs;
        for (int r = 0; r < repeat; ++r) {
            ours.push_back(run(corvane));
            theirs.push_back(run(ripgrep));
        }
        const Measure a = median(ours), b = median(theirs);
        const double ratio = a.seconds / std::max(b.seconds, 1e-9);
        const bool fine = a.ran && b.ran && a.lines > 0;
        ok = ok && fine;
        std::printf("%-20s %8.3fs %8.3fs %6.2fx %8.3fs %8.2fs %8.2fs %9.1f MB %7.1f MB %9ld %9ld%s\n",
                    search.title, a.seconds, b.seconds, ratio, a.firstOutput, a.cpuSeconds, b.cpuSeconds,
                    double(a.peakKiB) / 1024,
                    double(b.peakKiB) / 1024, a.lines, b.lines, fine ? "" : "  FAILED");
    }
    if (ownDir && !keep)
        fs::remove_all(dir);
    return ok ? 0 : 1;
}
