#pragma once

#include <string>
#include <string_view>

namespace host {

// The SHA-256 of the bytes as 64 lower-case hex digits: what the host
// records of a file's content to tell later whether it is still the same.
std::string contentHash(std::string_view bytes);

} // namespace host
