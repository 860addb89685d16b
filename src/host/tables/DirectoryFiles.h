#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::tables {

// The names of the regular files of `directory` (ending with "/") that match
// `fileSpec` (matchesFileSpec), in the directory's own order. What the
// listings pass over is left out: leftovers (isLeftoverFile) and names that
// are not UTF-8. False with "DIR: cannot read the directory: REASON" in
// `error` when the directory cannot be read.
bool listDirectoryFiles(const std::string &directory, std::string_view fileSpec,
                        std::vector<std::string> &names, std::string &error);

} // namespace host::tables
