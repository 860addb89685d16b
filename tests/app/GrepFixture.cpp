/*
 * Builds a throwaway application on disk and runs the real program on it in a child process.
 * Output goes to two files in the temporary directory instead of pipes, so the parent can simply
 * wait and then read them, however much was written. The JSON helpers assemble form files as text,
 * which lets tests write broken ones just as easily.
 */
#include "GrepFixture.h"
#include "FileBytes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace corvane::testing {

using corvane::testing::fileBytes;

namespace fs = std::filesystem;

namespace {

} // namespace

GrepApplication::GrepApplication()
{
    // Creates the file with its section header first, because addAlias only appends; aliases then
    // stand in the order of the calls.
    std::ofstream(m_aliasFile) << "[Aliases]\n";
    addAlias("PROJECT");
}

std::string GrepApplication::addAlias(const std::string &name)
{
    const std::string directory = m_root.file(name);
    fs::create_directories(directory);
    std::ofstream(m_aliasFile, std::ios::app) << name << "=" << directory << "\n";
    return directory;
}

void GrepApplication::writeFile(const std::string &alias, const std::string &name, const std::string &content)
{
    // The alias has to be added first: ofstream does not create directories, and a failed open
    // would go unnoticed here.
    std::ofstream(m_root.file(alias + "/" + name), std::ios::binary) << content;
}

ProgramRun GrepApplication::grep(const std::vector<std::string> &args) const
{
    const std::string out = m_root.file("out.txt"), err = m_root.file("err.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("CORVANE_ALIASES", m_aliasFile.c_str(), 1);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        std::vector<char *> argv{const_cast<char *>(CORVANE_PROGRAM), const_cast<char *>("grep")};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(CORVANE_PROGRAM, argv.data());
        std::perror(CORVANE_PROGRAM);
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    rusage usage {};
    // wait4 reports the resource use of this child alone. The status stays -1 if the child was
    // ended by a signal.
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.peakKiB = usage.ru_maxrss;
    run.out = fileBytes(out);
    run.err = fileBytes(err);
    return run;
}

std::string formJson(const std::string &body)
{
    return "{\n  \"corvaneForm\": 1,\n  \"name\": \"#Form1\",\n  " + body + "\n}\n";
}

std::string methodJson(const std::string &name, const std::string &source)
{
    // Non-ASCII text passes through as raw UTF-8 bytes.
    std::string escaped;
    for (char c : source) {
        switch (c) {
        case '"': escaped += "\\\""; break;
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        case '\n': escaped += "\\n"; break;
        default: escaped += c;
        }
    }
    return "{\"name\": \"" + name + "\", \"source\": \"" + escaped + "\"}";
}

} // namespace corvane::testing
