#pragma once

#include <string_view>

namespace host {

// Whether an object may bear the name: ASCII letters, digits and "_", first
// a letter, "_" or "#", not too long. Whether a sibling has it already is
// the form's to say (UIObject::setName).
bool isValidObjectName(std::string_view name);

} // namespace host
