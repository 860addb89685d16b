#pragma once

#include "host/Desktop.h"

#include <string>
#include <string_view>

namespace host {

// Every message box of the host goes through here: the read snapshots of
// the tables end before the desktop waits for a person, so that a table
// read after the box shows what others wrote meanwhile, and no snapshot
// keeps other programs' changes from being checkpointed while nobody works.
std::string showMessage(MessageKind kind, std::string_view caption, std::string_view text);

} // namespace host
