/*
 * Starts a program with its standard output on a pipe and its standard error on a second pipe or a
 * pseudo-terminal, gathers both while it runs, then takes its exit status. Reading comes before
 * waiting: a child that filled a pipe nobody reads would block and never end.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace corvane::test {

namespace {

[[noreturn]] void execute(const std::string &program, const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads both until they close; a read error on a pseudo-terminal (EIO) is
// its end.
void collect(int out, int err, ProgramResult &result, int pid, const ProgramOptions &options)
{
    bool watching = bool(options.watch);
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, and the loop ends when both are negative.
                fds[i].fd = -1;
                continue;
            }
            (i == 0 ? result.out : result.err).append(buffer, std::size_t(n));
            // Standard error is passed whole, not just the new piece, so a watcher can find text
            // that arrived in two reads.
            if (i == 1 && watching && options.watch(pid, result.err))
                watching = false;
        }
    }
}

} // namespace

ProgramResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const ProgramOptions &options)
{
    int out[2];
    // Close-on-exec drops the child's original pipe ends at execv; the copies made by dup2 do not
    // carry the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    int err[2] = {-1, -1};
    pid_t pid;
    if (options.terminal) {
        int terminal = -1;
        winsize size{24, 120, 0, 0};
        // The child starts with all three standard streams on the terminal, and standard output is
        // then moved to the pipe.
        pid = ::forkpty(&terminal, nullptr, nullptr, &size);
        err[0] = terminal;
    } else {
        if (::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        pid = ::fork();
    }
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        if (!options.terminal)
            ::dup2(err[1], STDERR_FILENO);
        execute(program, args);
    }
    ::close(out[1]);
    // With a write end still open in the parent, the pipe would never report its end and collect
    // would not return.
    if (err[1] >= 0)
        ::close(err[1]);
    ProgramResult result;
    collect(out[0], err[0], result, pid, options);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace corvane::test
