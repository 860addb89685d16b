#pragma once

#include "host/Forms.h"

namespace host {

// A window's place and size in twips, relative to the host's window.
struct WindowGeometry {
    Twips x{0}, y{0}, width{0}, height{0};
    friend bool operator==(const WindowGeometry &, const WindowGeometry &) = default;
};

} // namespace host
