#pragma once

#include "host/Events.h"

#include <string_view>

namespace host {

// The factory registered under the name (letter case ignored); nullptr when
// no module has that name.
const ModuleFactory *findModule(std::string_view name);

} // namespace host
