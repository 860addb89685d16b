/*
 * Starts a program with its output sent to files and makes sure it does not outlive the object. A
 * process id of -1 means there is nothing to signal or wait for.
 */
#include "ProgramRun.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace corvane::testing {

ProgramRun::ProgramRun(const std::string &program, const std::vector<std::string> &arguments,
                       const std::string &output, const std::string &errors)
{
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // The pointers lead into args, so it must be complete before they are taken and must not grow
    // afterwards.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Without a file for errors the child shares this process's error stream.
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun()
{
    if (m_pid > 0) {
        killNow();
        wait();
    }
}

void ProgramRun::killNow()
{
    // The test matters: kill with -1 would signal every process it may reach.
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

int ProgramRun::wait()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    const pid_t ended = ::waitpid(m_pid, &status, 0);
    // Once reaped, the id may be given to another process, so it is forgotten. A second wait
    // returns -1, as does an end by signal.
    m_pid = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace corvane::testing
