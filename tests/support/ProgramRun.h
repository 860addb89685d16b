#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane::testing {

// A program running in a process of its own, its standard output (and
// standard error, when a file is given) written to files. The destructor
// kills a run that is still going.
class ProgramRun {
public:
    ProgramRun(const std::string &program, const std::vector<std::string> &arguments,
               const std::string &output, const std::string &errors = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void killNow();
    // The exit status once the program has ended; -1 when it did not start
    // or did not exit normally.
    int wait();

private:
    pid_t m_pid = -1;
};

} // namespace corvane::testing
