#pragma once

#include <string>

namespace host {

// The directory a file is in: "." for a bare name, "/" for a file at the
// root; no trailing separator otherwise.
std::string directoryOf(const std::string &file);

} // namespace host
