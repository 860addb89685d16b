#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::test {

// What a run of the corvane program came to.
struct ProgramResult {
    int status = -1; // the exit status; 128 + N for a signal N
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // Standard error is a pseudo-terminal (standard output stays a pipe).
    bool terminal = false;
    // Called with the child's pid and what standard error showed so far,
    // each time more comes, until it returns true.
    std::function<bool(int pid, const std::string &err)> watch;
};

// Runs the program with the words after its name, in the test's
// environment (CORVANE_ALIASES included), and waits for it.
ProgramResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const ProgramOptions &options = {});

} // namespace corvane::test
