/*
 * Keeps the last error's reason per thread, so one thread never overwrites another's.
 */
#include "host/HostError.h"

namespace host {

namespace {
thread_local std::string t_lastError;
}

const std::string &lastError()
{
    return t_lastError;
}

void setLastError(std::string reason)
{
    t_lastError = std::move(reason);
}

} // namespace host
