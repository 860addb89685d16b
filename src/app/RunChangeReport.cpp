#include "RunChangeReport.h"

#include <iostream>

namespace corvane {

int reportRunChange(const std::string &command, const host::RunChange &change)
{
    if (!change.ok && change.newRun.empty() && change.problems.empty()) {
        // The id named no run, or the run cannot be undone this way.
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

} // namespace corvane
