#pragma once

namespace corvane {

// corvane grep: searches the method source of every form of some aliases.
// argv[0] is the subcommand's name. Exit status: 0 found, 1 not found, 2
// for a usage error, a pattern that is not valid, an alias that is not
// defined, or when no form could be read at all.
int grepCommand(int argc, char **argv);

} // namespace corvane
