/*
 * Maps run ids to folders in the runs directory, lists and checks them, and makes folders with
 * their parents. An id is tested for its layout before it becomes part of a path.
 */
#include "runtime/RunFolders.h"

#include "host/frontend/Runs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace host {

bool isRunId(std::string_view text)
{
    static constexpr std::string_view layout = "99999999-999999-999";
    if (text.size() != layout.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 9 in the layout stands for any digit and a dash for itself; ranges are not checked, so
        // a month of 13 passes.
        if (layout[i] == '9' ? !digit : text[i] != layout[i])
            return false;
    }
    return true;
}

std::string runFolder(const std::string &id)
{
    return runsDirectory() + "/" + id;
}

std::vector<std::string> runIds()
{
    std::vector<std::string> ids;
    DIR *directory = ::opendir(runsDirectory().c_str());
    if (!directory)
        return ids;
    while (const dirent *entry = ::readdir(directory)) {
        if (isRunId(entry->d_name))
            ids.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    // readdir gives no useful order; with ids of fixed width, text order is time order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

Result<> checkRunId(const std::string &id)
{
    if (!isRunId(id))
        return Failure("\"" + id + "\" is not a run id (runs are named like 20250301-142233-001; "
                       "corvane runs lists them)");
    struct stat status {};
    if (::stat(runFolder(id).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return Failure("no run " + id + " in " + runsDirectory());
    return {};
}

Result<> makeDirectories(const std::string &directory)
{
    std::size_t slash = 0;
    while (slash != std::string::npos) {
        // "/a/b" makes "/a", then "/a/b"; searching from slash + 1 skips the leading slash.
        slash = directory.find('/', slash + 1);
        const std::string part = directory.substr(0, slash);
        if (part.empty() || ::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST)
            continue;
        return Failure("cannot make the folder " + part + ": " + std::strerror(errno));
    }
    // EEXIST also comes back for a plain file of that name, so the last part must still prove to
    // be a folder.
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return Failure(directory + " is not a folder");
    return {};
}

} // namespace host
