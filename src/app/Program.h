#pragma once

#include <string>
#include <vector>

namespace corvane {

// The corvane program: the desktop without a subcommand, else the
// subcommand of the dispatch table (commands/Command.h). args[0] is the
// program's name. Returns the exit status.
int runProgram(std::vector<std::string> args);

// `corvane install ARGS...`, as the program runs it.
int installCommand(const std::vector<std::string> &args);

} // namespace corvane
