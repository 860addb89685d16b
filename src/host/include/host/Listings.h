#pragma once

#include <string_view>

namespace host {

// The host's own run-time listings. Each writes its table anew and returns
// true on success; they list what this host really provides.
bool enumRTLClassNames(std::string_view table);
bool enumRTLMethods(std::string_view table);
bool enumRTLConstants(std::string_view table);
bool enumUIClasses(std::string_view table);
bool enumFonts(std::string_view table);

} // namespace host
