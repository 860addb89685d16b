#pragma once

#include "host/frontend/Progress.h"

#include <string_view>

namespace host {

// What the host is doing during a long run, for the status line
// (Desktop::status), where a front end shows it and keeps its windows
// painted. A run is the delivery of an event to a handler from outside any
// handler; nothing outside a run is shown. Only a run that goes on for a
// while reaches the desktop: nothing in its first tenth of a second, later
// at most one report every tenth of a second, so that a short handler never
// has the front end handle events inside it. Any part of the host may call
// these; when not due they cost a look at the clock. Each is also where a
// run meets the user's stop (throwIfStopRequested).

// A step of meaning ("Loading ", ":APP1:FORM0001.FSL"): the text the status
// line shows until the next one.
void reportProgress(std::string_view what, std::string_view object = {});
// A step of a loop too hot for a text of its own (a cursor's move, a row
// written): shows the run's last text again when due, or this one when the
// run has none, so that the windows stay painted.
void reportProgressStep(std::string_view what, std::string_view object);

// The items of a run: the host counts the forms it loads, and takes for
// their total the length of the list last counted before the first of them
// (a loop over a table's records begins by counting them). Front ends read
// the count beside the text when the status line is shown
// (host/frontend/Progress.h).
void reportListLength(long records);
void reportItemStarted();

// The run begins and ends (the outermost handler); the end clears the status
// line if anything was shown.
void beginProgress();
void endProgress();

} // namespace host
