/*
 * Reads whole files and runs shell commands for the table tests, handing results back as strings.
 */
#include "TableTestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <memory>

namespace tabletest {

std::string contentOf(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string run(const std::string &command, int *status)
{
    std::string output;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int result = ::pclose(pipe);
    // A command ended by a signal has no exit status and gives -1, as a failed popen() does.
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

std::string shellQuoted(const std::string &word)
{
    std::string quoted = "'";
    for (char c : word) {
        // Closes the quotes, adds an escaped quote and reopens them: a'b becomes 'a'\''b'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace tabletest
