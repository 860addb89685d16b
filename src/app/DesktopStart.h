#pragma once

#include <string>
#include <vector>

namespace corvane {

// `corvane` without a command: the main form, or the delivered one whose
// start-up checks say what to set up, on the Qt desktop until the user
// leaves it; without a display, on the headless desktop, which writes what
// the form shows to standard output. 1 when the form did not open or
// showed a box nobody answered (the Setup box of a missing project).
int startDesktop(const std::vector<std::string> &args);

} // namespace corvane
