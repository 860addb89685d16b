#pragma once

#include "core/FileIdentity.h"
#include "host/frontend/Result.h"

#include <chrono>
#include <string>

namespace host {

// An exclusive lock on a form file, held for the short time of the check
// that it is still the file the host loaded and of its replace, so that two
// programs cannot both pass the check. It is an flock on the form file
// itself (released with its descriptor, whatever else the process opens or
// closes); no lock file is left behind. Loading takes no lock.
class FormLock {
public:
    FormLock() = default;
    ~FormLock();
    FormLock(const FormLock &) = delete;
    FormLock &operator=(const FormLock &) = delete;

    // Locks the file that the path names, waiting at most lockWait() for
    // another program's lock. Then reads what the file holds: its identity
    // and its bytes. Else "PATH: REASON"; `changed` is set when the file
    // was replaced or removed while this waited (or before).
    Result<> lock(const std::string &path, bool &changed);

    int descriptor() const { return m_fd; }
    const FileIdentity &current() const { return m_current; }
    const std::string &bytes() const { return m_bytes; }

    // How long a save waits for another program's lock on its form.
    static std::chrono::milliseconds lockWait();
    static void setLockWait(std::chrono::milliseconds wait);

private:
    int m_fd = -1;
    FileIdentity m_current;
    std::string m_bytes;
};

} // namespace host
