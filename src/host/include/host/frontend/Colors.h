#pragma once

#include "host/Forms.h"

#include <optional>
#include <string_view>

namespace host {

// The colour named as colorName() writes it ("Gray"); letter case counts.
std::optional<Color> colorFromName(std::string_view name);

} // namespace host
