#pragma once

#include <string>

namespace corvane::testing {

// The whole content of a file, byte for byte; "" when it cannot be read.
std::string fileBytes(const std::string &path);

} // namespace corvane::testing
