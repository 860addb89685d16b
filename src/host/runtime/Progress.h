#pragma once

#include <string_view>

namespace host {

// Says what the host is doing while a handler runs (Desktop::status), so
// that a front end shows it and keeps its windows painted. Cheap enough for
// a loop over thousands of items: the desktop hears of it at most every
// tenth of a second. Any part of the host may call it.
void reportProgress(std::string_view what);
// The run has ended: the status line is cleared if anything was reported.
void endProgress();

} // namespace host
