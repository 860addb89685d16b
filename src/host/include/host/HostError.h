#pragma once

#include <stdexcept>
#include <string>

namespace host {

// The host error: raised where the host "raises an error" (an absent object
// name, an operation on an unattached object, a value that does not fit its
// field). The system catches it only in its guarded blocks; the event
// dispatch shows any host error that no handler caught as a host error dialog.
class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string &reason) : std::runtime_error(reason) {}
};

// The reason of the last host operation on this thread that answered false,
// so that a caller can show why ("ORDERS.DB: not a table file"). Operations
// that succeed leave it as it was.
const std::string &lastError();
void setLastError(std::string reason);

// Raises the host error with lastError() when a host operation answered
// false, so that a guarded block treats it as the host's own error.
inline void raiseOnFalse(bool ok)
{
    if (!ok)
        throw HostError(lastError());
}

} // namespace host
