/*
 * An atomic flag carries the request; throwIfStopRequested() consumes it and marks the unwinding,
 * which lasts until endUnwindingForStop().
 */
#include "core/Stop.h"

#include <atomic>
#include <exception>

namespace host {

namespace {

std::atomic<bool> g_stopRequested{false};
bool g_unwinding = false;

} // namespace

void requestStop()
{
    g_stopRequested.store(true, std::memory_order_relaxed);
}

void clearStopRequest()
{
    g_stopRequested.store(false, std::memory_order_relaxed);
}

bool isStopRequested()
{
    return g_stopRequested.load(std::memory_order_relaxed);
}

void throwIfStopRequested()
{
    // An exception leaving a destructor during unwinding would end the process, so the request
    // stays pending until a later call.
    if (!g_stopRequested.load(std::memory_order_relaxed) || std::uncaught_exceptions() > 0)
        return;
    g_stopRequested.store(false, std::memory_order_relaxed);
    g_unwinding = true;
    throw ActionStopped();
}

bool isUnwindingForStop()
{
    return g_unwinding;
}

void endUnwindingForStop()
{
    g_unwinding = false;
}

} // namespace host
