#pragma once

#include <string>
#include <string_view>

namespace host {

// Appends the text as a JSON string, quotes included: '"', '\\' and control
// characters escaped, everything else (UTF-8 included) as it stands.
void appendJsonString(std::string &out, std::string_view text);

} // namespace host
