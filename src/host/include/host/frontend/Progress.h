#pragma once

#include <chrono>
#include <functional>

namespace host {

// How far the run of a handler has come, for the front ends to show beside
// the status line's text: the host counts the forms a run loads against the
// length of the list counted before the first of them.
struct ProgressCount {
    long done = 0;          // items begun so far in this run
    long total = 0;         // 0 when not known, or when done has gone past it
    double seconds = 0;     // since the run began
    double rate = 0;        // items a second; 0 before the first second
    double secondsLeft = -1; // -1 when not known
};
// The run's count now; all zero outside a run.
ProgressCount progressCount();
// The count of the last run as it ended.
ProgressCount lastRunCount();

using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;
// The clock the reports go by; the steady clock when none is set (tests set
// one of their own).
void setProgressClock(ProgressClock clock);

} // namespace host
