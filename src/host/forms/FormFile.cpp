/*
 * Opens a form file read-only and owns its descriptor: reopening closes the previous one first,
 * and a failed open leaves -1, which the destructor skips.
 */
#include "forms/FormFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace host {

FormFile::~FormFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<> FormFile::open(std::string path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_path = std::move(path);
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return Failure(m_path + ": cannot be opened: " + std::strerror(errno));
    return {};
}

} // namespace host
