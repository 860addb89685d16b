/*
 * Passes status texts to the desktop at a limited rate, and clears the line when a run ends.
 */
#include "runtime/Progress.h"

#include "host/Desktop.h"

#include <chrono>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

struct ProgressState {
    Clock::time_point lastReport{};
    bool reported = false;
};

ProgressState &state()
{
    static ProgressState progress;
    return progress;
}

} // namespace

void reportProgress(std::string_view what)
{
    ProgressState &progress = state();
    const Clock::time_point now = Clock::now();
    // With calls at 0, 40 and 120 ms the first and third get through; the dropped one leaves
    // lastReport alone.
    if (progress.reported && now - progress.lastReport < std::chrono::milliseconds(100))
        return;
    progress.lastReport = now;
    progress.reported = true;
    desktop().status(what);
}

void endProgress()
{
    ProgressState &progress = state();
    if (!progress.reported)
        return;
    // Lets the next run's first report through at once.
    progress.reported = false;
    desktop().status("");
}

} // namespace host
