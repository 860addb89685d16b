#include "forms/FormFileName.h"

#include "forms/FormFile.h"
#include "tables/FilePaths.h"
#include "host/HostError.h"

#include <optional>

namespace host {

namespace {

// Nearly every name is exact, so the file is opened at once; only when that
// fails is the directory asked for a name differing in letter case (or for
// the reason the exact file does not open).
enum class Found { No, Opened, Failed };

Found openCandidate(const std::string &candidate, FormFile &file, std::string &error)
{
    std::string ignored;
    if (file.open(candidate, ignored))
        return Found::Opened;
    const std::optional<std::string> found = tables::findFileIgnoringCase(candidate);
    if (!found)
        return Found::No;
    return file.open(*found, error) ? Found::Opened : Found::Failed;
}

} // namespace

bool openFormFile(std::string_view form, FormFile &file, std::string &error)
{
    const std::optional<std::string> path = tables::filePath(form);
    if (!path) {
        error = lastError();
        return false;
    }
    const std::size_t slash = path->rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart == path->size()) {
        error = std::string(form) + ": no form name given";
        return false;
    }
    const bool withoutExtension = path->find('.', nameStart) == std::string::npos;
    const std::string first = withoutExtension ? *path + ".FSL" : *path;
    Found found = openCandidate(first, file, error);
    if (found == Found::No && withoutExtension)
        found = openCandidate(*path + ".FDL", file, error);
    if (found == Found::No)
        error = first + ": no such form file";
    return found == Found::Opened;
}

} // namespace host
