#pragma once

#include <string>

namespace host::qt {

// True when Qt has somewhere to draw: an X or Wayland display, or a
// platform named in QT_QPA_PLATFORM.
bool hasDisplay();

// Runs the Qt desktop: shows the host's window, opens the form (unless it is
// empty) and returns the exit code when the user leaves the host.
int runDesktop(int argc, char **argv, const std::string &form);

} // namespace host::qt
