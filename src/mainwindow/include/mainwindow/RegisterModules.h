#pragma once

namespace corvane {

// Makes the system's two form modules known to the host: "CORV&APP" (the
// main window) and "TIP$BOOK" (the help window).
void registerModules();

} // namespace corvane
