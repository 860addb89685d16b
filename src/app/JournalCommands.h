#pragma once

#include <string>
#include <vector>

namespace corvane {

// The journal's subcommands, each with its own options and usage text
// (-h); argv[0] is the subcommand's name. Exit codes: 0 done (or nothing
// left to do), 1 refused or not complete, 2 a usage error or a run id that
// names no run.
int runsCommand(int argc, char **argv); // corvane runs [--prune N]
int undoCommand(int argc, char **argv); // corvane undo [RUN]
int redoCommand(int argc, char **argv); // corvane redo [RUN]

// The journal subcommand the arguments begin with; null for any other.
using Subcommand = int (*)(int argc, char **argv);
Subcommand journalCommand(const std::vector<std::string> &args);

} // namespace corvane
