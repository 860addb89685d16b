#include "tables/DirectoryFiles.h"

#include "tables/FieldType.h"
#include "tables/FilePaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace host::tables {

namespace {

// The entry's type from the directory itself where the file system gives
// it; a link (followed) or an unknown type is asked of the file.
bool isRegularFile(const dirent &entry, const std::string &path)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

Result<std::vector<std::string>> listDirectoryFiles(const std::string &directory,
                                                    std::string_view fileSpec)
{
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(directory.c_str()), ::closedir);
    if (!dir)
        return Failure(directory + ": cannot read the directory: " + std::strerror(errno));
    std::vector<std::string> names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        // Names that are not UTF-8 cannot be written as a table name; such a
        // file cannot be named in alias notation either.
        if (matchesFileSpec(name, fileSpec) && !isLeftoverFile(name) && utf8Length(name) &&
            isRegularFile(*entry, directory + name))
            names.push_back(std::move(name));
        errno = 0;
    }
    if (errno != 0)
        return Failure(directory + ": cannot read the directory: " + std::strerror(errno));
    return names;
}

} // namespace host::tables
