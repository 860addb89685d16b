#pragma once

#include <string>
#include <string_view>

namespace host {

// Upper case of the ASCII letters; other bytes (UTF-8 included) are kept.
std::string upper(std::string_view text);

// True when the text is empty or holds only blanks.
bool isBlank(std::string_view text);

// The host's text form of a number.
std::string strVal(long long number);

} // namespace host
