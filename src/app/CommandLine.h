#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvane {

// The corvane program's options.
struct CommandLine {
    std::vector<std::pair<std::string, std::string>> aliases; // --alias NAME=DIR
    std::string script;                                       // --script FILE
    std::string transcript;                                   // --transcript FILE
    bool trace = false;                                       // --trace
    bool noJournal = false;                                   // --no-journal
    std::vector<std::string> rest;                            // what the options leave
};

// False with the reason in `error` for an option it does not know or one
// without its value.
bool parseCommandLine(const std::vector<std::string> &args, CommandLine &line, std::string &error);

} // namespace corvane
