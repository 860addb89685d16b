#pragma once

#include "host/frontend/Runs.h"

#include <string>

namespace corvane {

// Writes what an undo or a redo came to (its problems one a line on
// standard error) and answers the command's exit code.
int reportRunChange(const std::string &command, const host::RunChange &change);

} // namespace corvane
