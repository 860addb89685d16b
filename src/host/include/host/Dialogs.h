#pragma once

#include <string>
#include <string_view>

namespace host {

// Modal message boxes; each returns when the user has closed it.
void msgInfo(std::string_view title, std::string_view text);
void msgStop(std::string_view title, std::string_view text);
// Returns the chosen button's text: "Yes", "No" or "Cancel".
std::string msgYesNoCancel(std::string_view title, std::string_view text);

} // namespace host
