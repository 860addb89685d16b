/*
 * Spawns the program as a child process and collects its results through files named after the
 * script. The constructor starts it, wait() reaps it, and the destructor does both killing and
 * reaping if nobody waited. m_pid is positive only while there is a child to reap.
 */
#include "ProgramRun.h"

#include "CatalogFixture.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace corvane::test {

ProgramRun::ProgramRun(const std::string &scriptFile, const std::string &script,
                       const std::map<std::string, std::string> &aliases)
    : m_transcript(scriptFile + ".transcript"), m_errors(scriptFile + ".errors")
{
    writeBytes(scriptFile, script);
    std::vector<std::string> args = {CORVANE_PROGRAM, "--script", scriptFile, "--transcript", m_transcript};
    for (const auto &[name, directory] : aliases) {
        args.push_back("--alias");
        args.push_back(name + "=" + directory);
    }
    std::vector<char *> argv;
    // argv points into these strings, so args must not change from here until the spawn.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (posix_spawn(&m_pid, CORVANE_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

int ProgramRun::wait()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    const pid_t ended = ::waitpid(m_pid, &status, 0);
    // Once reaped, the number may pass to another process; clearing it keeps the destructor from
    // killing that one.
    m_pid = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramRun::transcript() const
{
    return fileBytes(m_transcript);
}

std::string ProgramRun::errors() const
{
    return fileBytes(m_errors);
}

} // namespace corvane::test
