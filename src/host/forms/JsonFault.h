#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

namespace host {

// Why simdjson refused the text, and where: "line 3, column 7: not valid
// UTF-8". simdjson reports no place, so the text is scanned again here; this
// runs only for text that failed.
std::string describeJsonFault(std::string_view text, simdjson::error_code code, std::size_t maxDepth);

} // namespace host
