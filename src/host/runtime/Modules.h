#pragma once

#include <string_view>

#include "host/Events.h"

namespace host {

// The factory registered under the name (letter case ignored); nullptr when
// no module has that name.
const ModuleFactory *findModule(std::string_view name);

} // namespace host
