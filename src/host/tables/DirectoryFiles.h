#pragma once

#include "host/frontend/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace host::tables {

// The names of the regular files of `directory` (ending with "/") that match
// `fileSpec` (matchesFileSpec), in the directory's own order. What the
// listings pass over is left out: leftovers (isLeftoverFile) and names that
// are not UTF-8. "DIR: cannot read the directory: REASON" when the
// directory cannot be read.
Result<std::vector<std::string>> listDirectoryFiles(const std::string &directory,
                                                    std::string_view fileSpec);

} // namespace host::tables
