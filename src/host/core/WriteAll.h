#pragma once

#include <string_view>

namespace host {

// Writes every byte to the descriptor, going on after short writes and
// interrupts; false with errno set (EIO for a write that wrote nothing).
bool writeAll(int fd, std::string_view bytes);

} // namespace host
