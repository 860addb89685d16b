#include "forms/FormFileName.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "forms/Names.h"
#include "host/Aliases.h"
#include "host/Strings.h"

namespace host {

namespace {

bool isRegularFile(const std::string &path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The files of the directory whose names equal `name` but for letter case.
std::vector<std::string> namesIgnoringCase(const std::string &directory, std::string_view name)
{
    std::vector<std::string> found;
    DIR *dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        if (sameName(entry->d_name, name) && isRegularFile(directory + entry->d_name))
            found.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return found;
}

// The existing file for the candidate path: itself, or the one name that
// differs only in letter case. "" when there is none; sets `error` when
// there are several.
std::string existing(const std::string &candidate, std::string &error)
{
    if (isRegularFile(candidate))
        return candidate;
    const std::size_t slash = candidate.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : candidate.substr(0, slash + 1);
    const std::vector<std::string> names =
        namesIgnoringCase(directory, std::string_view(candidate).substr(directory.size()));
    if (names.size() == 1)
        return directory + names.front();
    if (names.size() > 1)
        error = candidate + ": several files have this name in different letter case";
    return {};
}

} // namespace

std::string findFormFile(std::string_view form, std::string &error)
{
    std::string path;
    if (form.size() > 1 && form.front() == ':') {
        const std::size_t close = form.find(':', 1);
        if (close == std::string_view::npos || close + 1 == form.size()) {
            error = inQuotes(form) + " is not in alias notation (:ALIAS:NAME)";
            return {};
        }
        const std::string directory = getAliasPath(form.substr(1, close - 1));
        if (isBlank(directory)) {
            error = std::string(form.substr(0, close + 1)) + " is not a defined alias";
            return {};
        }
        path = directory + std::string(form.substr(close + 1));
    } else {
        path = std::string(form);
    }
    if (path.empty()) {
        error = "no form named";
        return {};
    }

    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    std::vector<std::string> candidates;
    if (path.find('.', nameStart) == std::string::npos)
        candidates = {path + ".FSL", path + ".FDL"};
    else
        candidates = {path};
    for (const std::string &candidate : candidates) {
        std::string ambiguity;
        const std::string found = existing(candidate, ambiguity);
        if (!found.empty())
            return found;
        if (!ambiguity.empty()) {
            error = ambiguity;
            return {};
        }
    }
    error = candidates.front() + ": no such form file";
    return {};
}

} // namespace host
