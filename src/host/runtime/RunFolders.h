#pragma once

#include "host/frontend/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace host {

// A run's id: "YYYYMMDD-HHMMSS-NNN", the time it started (UTC) and a counter
// for runs that start in the same second. Nothing else names a run: an id
// that is not of this form (a path, "..") is refused before any file is
// looked at.
bool isRunId(std::string_view text);
std::string runFolder(const std::string &id);
// The runs in the runs directory, oldest first.
std::vector<std::string> runIds();
// Else the reason for the user: "not a run id" or "no run".
Result<> checkRunId(const std::string &id);

// Makes the folder and its parents (0700, as state directories are).
Result<> makeDirectories(const std::string &directory);

} // namespace host
