/*
 * Repeats write() until every byte is out, since one call may take only part of them.
 */
#include "core/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace host {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A return of zero sets no errno, and callers build their message from it.
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

} // namespace host
