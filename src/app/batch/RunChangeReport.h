#pragma once

#include "commands/Command.h"

#include "host/frontend/Runs.h"

#include <string>

namespace corvane {

// What corvane undo and corvane redo share: the options (one RUN), the run
// taken when none is named, and the report of what the change came to (its
// problems one a line on standard error), whose exit code the command gives.
struct RunChangeCommand {
    const char *name;        // "undo"
    const char *description; // for -h
    const char *runHelp;
    std::string (*defaultRun)(std::string &why);
    host::RunChange (*change)(const std::string &run);
};
CommandRun defineRunChange(const RunChangeCommand &command, CLI::App &app);

} // namespace corvane
