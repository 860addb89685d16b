#include "forms/FormFileName.h"

#include "forms/FormFile.h"
#include "tables/FilePaths.h"

#include <optional>

namespace host {

namespace {

// Nearly every name is exact, so the file is opened at once; only when that
// fails is the directory asked for a name differing in letter case (or for
// the reason the exact file does not open).
enum class Found { No, Opened, Failed };

Found openCandidate(const std::string &candidate, FormFile &file, std::string &error)
{
    if (file.open(candidate))
        return Found::Opened;
    const std::optional<std::string> found = tables::findFileIgnoringCase(candidate);
    if (!found)
        return Found::No;
    Result<> opened = file.open(*found);
    if (!opened)
        error = opened.reason();
    return opened ? Found::Opened : Found::Failed;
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
    std::string error;
    Found found = openCandidate(first, file, error);
    if (found == Found::No && withoutExtension)
        found = openCandidate(*path + ".FDL", file, error);
    if (found == Found::No)
        return Failure(first + ": no such form file");
    if (found == Found::Failed)
        return Failure(error);
    return {};
}

} // namespace host
