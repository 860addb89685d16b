/*
 * Turns a RunChangeCommand into a working subcommand. defineRunChange registers the RUN argument
 * and returns a callable that settles which run is meant, calls the command's change on it and
 * passes the result to report, which prints it and picks the exit status.
 */
#include "batch/RunChangeReport.h"

#include <iostream>
#include <memory>

namespace corvane {

namespace {

int report(const std::string &command, const host::RunChange &change)
{
    if (!change.ok && change.newRun.empty() && change.problems.empty()) {
        // The id named no run, or the run cannot be changed this way.
        std::cerr << "corvane " << command << ": " << change.message << "\n";
        return 2;
    }
    (change.ok ? std::cout : std::cerr) << (change.ok ? "" : "corvane " + command + ": ")
                                        << change.message << "\n";
    for (const std::string &problem : change.problems)
        std::cerr << "  " << problem << "\n";
    if (!change.newRun.empty())
        std::cout << "run " << change.newRun << " is the " << command << "\n";
    return change.ok ? 0 : 1;
}

} // namespace

CommandRun defineRunChange(const RunChangeCommand &command, CLI::App &app)
{
    app.footer(command.description);
    auto run = std::make_shared<std::string>();
    app.add_option("RUN", *run, command.runHelp);
    // The command is captured by reference, so it must outlive the callable, as redo's static one
    // does. The run is shared because parsing fills it in after this function has returned.
    return [&command, run] {
        std::string why;
        // defaultRun is asked only when RUN is empty; an empty answer means there is no run to
        // take.
        if (run->empty() && (*run = command.defaultRun(why)).empty()) {
            std::cerr << "corvane " << command.name << ": " << why << "\n";
            return 1;
        }
        return report(command.name, command.change(*run));
    };
}

} // namespace corvane
