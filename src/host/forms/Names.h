#pragma once

#include <string>
#include <string_view>

namespace host {

// Object, method and property names compare without regard to the case of
// ASCII letters; names hold nothing else that has a case.
bool sameName(std::string_view a, std::string_view b);

// The text quoted for a message, JSON-escaped and cut after `limit` bytes, so
// that a name read from a damaged file cannot garble the message.
std::string inQuotes(std::string_view text, std::size_t limit = 80);

} // namespace host
