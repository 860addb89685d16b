#include "forms/FormFileName.h"

#include "forms/FormFile.h"
#include "tables/FilePaths.h"

#include <optional>

namespace host {

namespace {

// Nearly every name is exact, so the file is opened at once; only when that
// fails is the directory asked for a name differing in letter case (or for
// the reason the exact file does not open). False when there is no such
// file.
Result<bool> openCandidate(const std::string &candidate, FormFile &file)
{
    if (file.open(candidate))
        return true;
    const std::optional<std::string> found = tables::findFileIgnoringCase(candidate);
    if (!found)
        return false;
    if (Result<> opened = file.open(*found); !opened)
        return std::move(opened).failure();
    return true;
}

} // namespace

Result<> openFormFile(std::string_view form, FormFile &file)
{
    const Result<std::string> path = tables::filePath(form);
    if (!path)
        return path.failure();
    const std::size_t slash = path->rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart == path->size())
        return Failure(std::string(form) + ": no form name given");
    const bool withoutExtension = path->find('.', nameStart) == std::string::npos;
    const std::string first = withoutExtension ? *path + ".FSL" : *path;
    Result<bool> opened = openCandidate(first, file);
    if (opened && !*opened && withoutExtension)
        opened = openCandidate(*path + ".FDL", file);
    if (!opened)
        return std::move(opened).failure();
    if (!*opened)
        return Failure(first + ": no such form file");
    return {};
}

} // namespace host
