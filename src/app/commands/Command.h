#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace corvane {

// What a subcommand does once its words are parsed; returns the exit status.
using CommandRun = std::function<int()>;

// One subcommand of the program, defined in a file of its own
// (commands/NAMECommand.cpp) and listed once in the dispatch table.
// define() gives the subcommand its options and arguments and returns what
// runs when it is chosen.
struct Command {
    const char *name;
    const char *summary; // its line in `corvane --help`
    CommandRun (*define)(CLI::App &command);
};

// The dispatch table, in the order `corvane --help` lists it.
const std::vector<Command> &commands();

} // namespace corvane
