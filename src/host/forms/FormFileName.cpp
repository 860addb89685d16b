#include "forms/FormFileName.h"

#include "tables/FilePaths.h"
#include "host/HostError.h"

#include <optional>
#include <vector>

namespace host {

std::string findFormFile(std::string_view form, std::string &error)
{
    const std::optional<std::string> path = tables::filePath(form);
    if (!path) {
        error = lastError();
        return {};
    }
    const std::size_t slash = path->rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart == path->size()) {
        error = std::string(form) + ": no form name given";
        return {};
    }
    std::vector<std::string> candidates;
    if (path->find('.', nameStart) == std::string::npos)
        candidates = {*path + ".FSL", *path + ".FDL"};
    else
        candidates = {*path};
    for (const std::string &candidate : candidates) {
        if (std::optional<std::string> found = tables::findFileIgnoringCase(candidate))
            return *found;
    }
    error = candidates.front() + ": no such form file";
    return {};
}

} // namespace host
