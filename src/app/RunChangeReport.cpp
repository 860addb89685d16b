/*
 * Parses the one optional RUN, asks defaultRun for an id when none is given, hands it to change
 * and turns the answer into messages and an exit status.
 */
#include "RunChangeReport.h"

#include <CLI/CLI.hpp>

#include <iostream>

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
    // A change that was tried and failed gives 1; the early return above keeps 2 for one that
    // never started.
    return change.ok ? 0 : 1;
}

} // namespace

int runChangeCommand(const RunChangeCommand &command, int argc, char **argv)
{
    CLI::App app(command.description, std::string("corvane ") + command.name);
    std::string run;
    app.add_option("RUN", run, command.runHelp);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // CLI11 throws for -h as well: exit prints the help and gives 0, while a real parse error
        // becomes 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    std::string why;
    if (run.empty() && (run = command.defaultRun(why)).empty()) {
        std::cerr << "corvane " << command.name << ": " << why << "\n";
        return 1;
    }
    return report(command.name, command.change(run));
}

} // namespace corvane
