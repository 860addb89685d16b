/*
 * Tracks one run at a time in a single shared state. beginProgress() resets it, the report
 * functions update its text and counts and pass the text to the desktop when the interval has gone
 * by, and endProgress() saves the final counts and clears the status line. Outside a run the
 * reports do nothing.
 */
#include "core/Progress.h"

#include "core/Stop.h"

#include "host/Desktop.h"

#include <string>
#include <utility>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInterval = std::chrono::milliseconds(100);

struct ProgressState {
    ProgressClock clock;
    bool inRun = false;
    Clock::time_point last{}; // the run's start, then the last report shown
    std::string text;         // the run's last report of meaning
    bool shown = false;       // the desktop shows a report of the run
    Clock::time_point began{};
    long done = 0;
    long total = 0;
    long listLength = 0;      // the last list counted before the first item
    ProgressCount lastRun;
};

ProgressState &state()
{
    static ProgressState progress;
    return progress;
}

Clock::time_point now(const ProgressState &progress)
{
    return progress.clock ? progress.clock() : Clock::now();
}

bool isDue(ProgressState &progress)
{
    const Clock::time_point at = now(progress);
    // The time moves on only when a report is due, so frequent calls don't put off the next one.
    // beginProgress() sets it to the start, which keeps the first 100 ms silent.
    if (at - progress.last < kInterval)
        return false;
    progress.last = at;
    return true;
}

void show(ProgressState &progress, const std::string &text)
{
    progress.shown = true;
    desktop().status(text);
}

} // namespace

void reportProgress(std::string_view what, std::string_view object)
{
    ProgressState &progress = state();
    if (!progress.inRun)
        return;
    throwIfStopRequested();
    // Stored even when not due, so that a later step can show it.
    progress.text.assign(what);
    progress.text.append(object);
    if (isDue(progress))
        show(progress, progress.text);
}

void reportProgressStep(std::string_view what, std::string_view object)
{
    ProgressState &progress = state();
    if (!progress.inRun)
        return;
    throwIfStopRequested();
    if (!isDue(progress))
        return;
    if (progress.text.empty()) {
        progress.text.assign(what);
        progress.text.append(object);
    }
    show(progress, progress.text);
}

void reportListLength(long records)
{
    ProgressState &progress = state();
    // Once an item has started, further list lengths are ignored, so a list counted while working
    // on an item can't change the total.
    if (progress.inRun && progress.done == 0)
        progress.listLength = records;
}

void reportItemStarted()
{
    ProgressState &progress = state();
    if (!progress.inRun)
        return;
    if (progress.done++ == 0)
        progress.total = progress.listLength;
}

ProgressCount progressCount()
{
    const ProgressState &progress = state();
    ProgressCount count;
    if (!progress.inRun)
        return count;
    count.done = progress.done;
    // More items done than the list held means the total doesn't fit the work, so 12 done of 10
    // reports a total of 0, and no time left is worked out.
    count.total = progress.done <= progress.total ? progress.total : 0;
    count.seconds = std::chrono::duration<double>(now(progress) - progress.began).count();
    // No rate is given in the first second. After that, 20 of 50 items done in 4 s give a rate of
    // 5 and 6 s left.
    if (count.seconds >= 1 && count.done > 0) {
        count.rate = double(count.done) / count.seconds;
        if (count.total > 0)
            count.secondsLeft = double(count.total - count.done) / count.rate;
    }
    return count;
}

void beginProgress()
{
    ProgressState &progress = state();
    progress.inRun = true;
    progress.last = now(progress);
    progress.began = progress.last;
    progress.text.clear();
    progress.done = 0;
    progress.total = 0;
    progress.listLength = 0;
}

ProgressCount lastRunCount()
{
    return state().lastRun;
}

void endProgress()
{
    ProgressState &progress = state();
    // Must come before inRun is cleared, because progressCount() returns an empty count outside a
    // run.
    progress.lastRun = progressCount();
    progress.inRun = false;
    if (!progress.shown)
        return;
    progress.shown = false;
    desktop().status("");
}

void setProgressClock(ProgressClock clock)
{
    state().clock = std::move(clock);
}

} // namespace host
