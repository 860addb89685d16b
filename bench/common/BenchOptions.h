#pragma once

#include "cli/ArgumentParser.h"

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

} // namespace corvane::bench
