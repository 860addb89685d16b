#pragma once

namespace host {

// How many runs the journal keeps when a run ends: the settings' "keep",
// else 100.
int runsToKeep();

} // namespace host
