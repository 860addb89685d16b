#pragma once

#include <optional>
#include <string_view>

#include "host/Forms.h"

namespace host {

// The colour named as colorName() writes it ("Gray"); letter case counts.
std::optional<Color> colorFromName(std::string_view name);

} // namespace host
