#pragma once

#include "host/Desktop.h"

#include <string>
#include <string_view>

namespace host {

// Every message box of the host goes through here, so that the host lets go
// of its read snapshots and write locks before the desktop waits for a
// person (tables::beforeWaitingForUser).
std::string showMessage(MessageKind kind, std::string_view caption, std::string_view text);

} // namespace host
