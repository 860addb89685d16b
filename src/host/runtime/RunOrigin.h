#pragma once

#include "runtime/RunManifest.h"

#include <vector>

namespace host {

// The request rows of the action that starts a run, as the table frames on
// the active form's current page show them; none when no form is active.
std::vector<ManifestRequest> requestRowsShown();

} // namespace host
