#pragma once

#include "host/Events.h"

namespace host::test {

// The modules of the test forms EVENTS.FSL and OTHER.FSL: EVENTTEST, and
// EVENTREFUSE (the same, but its open refuses). Each handler writes what it
// saw into the form's fldLog, so a script can follow the order of events.
void registerEventTestModules();

} // namespace host::test
