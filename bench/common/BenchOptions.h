#pragma once

#include "cli/ArgumentParser.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvane::bench {

// The sample application a benchmark generates and runs on.
struct SampleWorkspace {
    int forms = 10000;
    int aliases = 10;
    std::string dir; // a temporary directory when empty
    bool keep = false;
};

// --forms N, --aliases N (when the benchmark spreads its forms over
// aliases), --dir DIR and --keep.
inline void addWorkspaceOptions(CLI::App &app, SampleWorkspace &workspace, bool withAliases = true)
{
    app.add_option("--forms", workspace.forms, "forms of the sample application")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000000));
    if (withAliases)
        app.add_option("--aliases", workspace.aliases, "aliases the forms are spread over")
            ->capture_default_str()
            ->check(CLI::Range(1, 100000000));
    app.add_option("--dir", workspace.dir, "where to generate it (default: a temporary directory)");
    app.add_flag("--keep", workspace.keep, "keep the generated directory");
}

// Gives the workspace a fresh temporary directory "/tmp/PREFIX-XXXXXX" when
// none was named; false, with the reason on standard error, when it cannot.
inline bool ensureDirectory(SampleWorkspace &workspace, const std::string &prefix)
{
    if (!workspace.dir.empty())
        return true;
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return false;
    }
    workspace.dir = pattern;
    return true;
}

} // namespace corvane::bench
