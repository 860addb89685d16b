/*
 * Fills a FileIdentity from a file's status.
 */
#include "core/FileIdentity.h"

#include <sys/stat.h>

namespace host {

FileIdentity fileIdentity(const struct stat &status)
{
    FileIdentity identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    identity.modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return identity;
}

} // namespace host
