#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace corvane::testing {

namespace {

// Gives back the owner's rights on every directory of the tree, so that
// remove_all can empty the directories a test made read-only. Links are
// not followed.
void makeRemovable(const fs::path &directory)
{
    std::error_code ignored;
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const fs::directory_entry &entry : fs::directory_iterator(directory, ignored)) {
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            makeRemovable(entry.path());
    }
}

} // namespace

TempDir::TempDir(std::string_view purpose)
{
    std::string pattern =
        (fs::temp_directory_path() / ("corvane-" + std::string(purpose) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory " + pattern);
    m_path = pattern;
}

TempDir::~TempDir()
{
    makeRemovable(m_path);
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::file(std::string_view name) const
{
    return m_path + "/" + std::string(name);
}

} // namespace corvane::testing
