/*
 * Provides a disk of limited size by mounting a tmpfs over an existing directory, and can use up
 * its space on demand. A failed mount is kept as text rather than thrown, and the destructor
 * unmounts only what was mounted.
 */
#include "SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::testing {

SmallDisk::SmallDisk(std::string directory, const std::string &size) : m_directory(std::move(directory))
{
    const std::string options = "size=" + size;
    if (::mount("tmpfs", m_directory.c_str(), "tmpfs", 0, options.c_str()) == 0)
        m_mounted = true;
    else
        m_reason = "cannot mount a small tmpfs on " + m_directory + " (" + std::strerror(errno) +
                   "): the test needs a mount namespace of its own (unshare -m, or unshare -Urm)";
}

SmallDisk::~SmallDisk()
{
    // A lazy unmount succeeds even while a file on the disk is still open.
    if (m_mounted)
        ::umount2(m_directory.c_str(), MNT_DETACH);
}

void SmallDisk::fill() const
{
    const std::string filler = m_directory + "/FILLER";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // Down to single bytes, so that not even a small save finds room.
    const std::string block(4096, 'f');
    // Each size is written until a write falls short, then halved: 4096, 2048, down to 1, where
    // the next halving gives 0 and ends the loop.
    for (std::size_t size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.data(), size) == ssize_t(size)) {
        }
    }
    ::close(fd);
}

} // namespace corvane::testing
