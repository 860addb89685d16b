#pragma once

#include "host/frontend/Runs.h"

#include <string>

namespace corvane {

// What corvane undo and corvane redo share: the options (-h and one RUN),
// the run taken when none is named, and the report of what the change came
// to (its problems one a line on standard error). The command's exit code.
struct RunChangeCommand {
    const char *name;        // "undo"
    const char *description; // for -h
    const char *runHelp;
    std::string (*defaultRun)(std::string &why);
    host::RunChange (*change)(const std::string &run);
};
int runChangeCommand(const RunChangeCommand &command, int argc, char **argv);

} // namespace corvane
