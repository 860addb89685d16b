/*
 * Creates a uniquely named directory under the system's temporary directory and deletes it on
 * destruction.
 */
#include "ScratchDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

ScratchDir::~ScratchDir()
{
    // Owner rights are restored first, since entries cannot be removed from a read-only directory.
    // The error code keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}
