/*
 * Lists the runs of the journal, or deletes old ones when a count is given. defineRuns binds the
 * option and returns a callable that reads the parsed number later. runs takes a number of zero or
 * more as a request to prune and the default -1 as a request to list.
 */
#include "commands/Command.h"

#include "host/frontend/Runs.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>

namespace corvane {

namespace {

std::string localTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    ::localtime_r(&seconds, &parts);
    // The format gives 19 characters, such as "2024-01-31 09:05:00", which fits the buffer with
    // its terminator and fills the 19-wide STARTED column exactly.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

void list()
{
    const std::vector<host::RunSummary> runs = host::journalRuns();
    if (runs.empty()) {
        std::cout << "no runs in " << host::runsDirectory() << "\n";
        return;
    }
    std::printf("%-19s  %-19s  %6s  %-10s  %s\n", "RUN", "STARTED", "FORMS", "STATE", "ACTION");
    bool anyUnfinished = false;
    for (const host::RunSummary &run : runs) {
        // A run with a problem shows its id and the problem alone; its start, count and state are
        // not read.
        if (!run.problem.empty()) {
            std::printf("%-19s  %-19s  %6s  %-10s  %s\n", run.id.c_str(), "", "", "damaged",
                        run.problem.c_str());
            continue;
        }
        const bool unfinished = run.state == host::RunState::Unfinished;
        anyUnfinished = anyUnfinished || unfinished;
        std::printf("%-19s  %-19s  %6d  %-10s  %s\n", run.id.c_str(), localTime(run.started).c_str(),
                    run.formsChanged, (run.stateText() + (unfinished ? "*" : "")).c_str(),
                    run.action().c_str());
        // The requests line up under ACTION: 19+2+19+2+6+2+10+2 = 62 columns come before it.
        for (const std::string &request : run.requests)
            std::printf("%62s%s\n", "", request.c_str());
    }
    if (anyUnfinished)
        std::cout << "* unfinished: the program ended during the run; corvane undo RUN puts back "
                     "the forms it saved\n";
}

int runs(int keep)
{
    if (keep >= 0) {
        std::string error;
        const int removed = host::pruneRuns(keep, error);
        if (removed < 0) {
            std::cerr << "corvane runs: " << error << "\n";
            return 1;
        }
        std::cout << "removed " << removed << (removed == 1 ? " run" : " runs") << "; kept the newest "
                  << keep << "\n";
        return 0;
    }
    list();
    return 0;
}

} // namespace

CommandRun defineRuns(CLI::App &command)
{
    command.footer("Lists the runs of the journal, newest first: every action that saved forms, "
                   "with the old files kept to undo it.");
    // The option writes through a reference to this int after defineRuns has returned, so the
    // returned lambda shares ownership to keep it alive. The range check starts at 0, so a user
    // cannot enter the -1 that means "list".
    auto keep = std::make_shared<int>(-1);
    command.add_option("--prune", *keep, "keep the newest N runs and delete the older ones")
        ->check(CLI::Range(0, 1000000));
    return [keep] { return runs(*keep); };
}

} // namespace corvane
