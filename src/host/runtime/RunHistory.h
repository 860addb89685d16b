#pragma once

#include "runtime/RunManifest.h"

#include "host/frontend/Runs.h"

#include <string>
#include <vector>

namespace host {

// Every run of the journal read from its folder, oldest first, with the
// state the runs after it give it (undone by a completed undo, redone by a
// completed redo).
struct RunHistory {
    struct Run {
        RunManifest manifest;
        RunSummary summary;
    };
    std::vector<Run> runs;

    static RunHistory read();
    const Run *find(const std::string &id) const;
};

} // namespace host
