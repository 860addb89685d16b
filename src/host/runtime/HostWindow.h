#pragma once

#include "host/Menus.h"

#include <string_view>
#include <vector>

namespace host {

// The host's own window: its menu bar and its speedbar.
const std::vector<MenuItem> &hostMenuBar();
bool isSpeedBarShown();
// Back to the state of a fresh host: speedbar shown.
void resetHostWindow();

// The host's own handling of a menu choice ("&Close" closes the active
// form, "E&xit" every form); other choices do nothing.
void hostMenuAction(std::string_view choice);

} // namespace host
