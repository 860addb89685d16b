#pragma once

#include <string>

namespace host {

// The bytes the file holds now; "" when it cannot be read.
std::string fileBytes(const std::string &path);

} // namespace host
