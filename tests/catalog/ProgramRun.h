#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace corvane::test {

// The corvane program running a driver script on its headless desktop, in
// a process of its own, with the transcript written to a file beside the
// script. The destructor kills a run that is still going.
class ProgramRun {
public:
    // Writes the script to `scriptFile` and starts the program on it with
    // one --alias option per alias.
    ProgramRun(const std::string &scriptFile, const std::string &script,
               const std::map<std::string, std::string> &aliases);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // The exit status once the program has ended; -1 when it did not start
    // or did not exit normally.
    int wait();
    std::string transcript() const;
    // What the program wrote on standard error (a failed expectation).
    std::string errors() const;

private:
    pid_t m_pid = -1;
    std::string m_transcript;
    std::string m_errors;
};

} // namespace corvane::test
