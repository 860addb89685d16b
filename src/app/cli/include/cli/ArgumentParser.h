#pragma once

#include <CLI/CLI.hpp>

#include <optional>

namespace corvane::cli {

// Parses a program's arguments. Returns the exit status when the program is
// done already: 0 after --help (the help of the subcommand it follows) or
// --version, written to standard output; 2 after an unknown option, a stray
// word, a missing argument or a value that is not valid, with a line naming
// it and the usage of the subcommand it was meant for on standard error.
// Returns nothing when the program goes on.
std::optional<int> parseArguments(CLI::App &app, int argc, const char *const *argv);

} // namespace corvane::cli
