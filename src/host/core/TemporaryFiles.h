#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The files the host writes before renaming them over others are named
// after the file they replace and the process that made them:
// NAME.corvane-PID-XXXXXX (mkstemp's six characters). A process killed
// between creating and renaming leaves one behind; the id tells whether its
// maker is still at work.

// The template for mkstemp beside `file`, for this process.
std::string temporaryTemplateFor(const std::string &file);

// The id of the process that made the temporary file of this name (SQLite's
// side files of one, "-wal", "-shm", "-journal", included); nullopt for any
// other name.
std::optional<pid_t> temporaryFileMaker(std::string_view name);

// Removes the temporary files in the directory whose maker is no longer
// alive (and nothing else); the first call for a directory in a process
// looks, later ones return at once. Failures are passed over: a leftover
// is only in the way of nothing.
void removeStaleTemporaries(const std::string &directory);

} // namespace host
