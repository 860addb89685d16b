#include "runtime/GitPatch.h"
#include "runtime/Staging.h"

#include "core/FileBytes.h"
#include "tables/TableFileCache.h"

#include "host/Aliases.h"
#include "host/Strings.h"
#include "host/frontend/AtomicFile.h"
#include "host/frontend/Preview.h"

#include <filesystem>

namespace host {

namespace {

namespace fs = std::filesystem;

// The alias a staged form was named by, else the alias whose directory holds
// it, else its directory's own name.
std::string directoryName(const StagedForm &form)
{
    if (form.form.starts_with(':')) {
        const std::size_t end = form.form.find(':', 1);
        if (end != std::string::npos && end > 1)
            return upper(form.form.substr(1, end - 1));
    }
    const std::string directory = tables::canonicalPath(fs::path(form.path).parent_path().string());
    for (const auto &[name, aliasDirectory] : AliasConfig::instance().aliases())
        if (tables::canonicalPath(aliasDirectory) == directory)
            return name;
    return fs::path(directory).filename().string();
}

} // namespace

bool stagedDiff(std::string &diff, std::string &error)
{
    diff.clear();
    for (const StagedFile *staged : StagedFiles::instance().inOrder()) {
        const std::string name =
            directoryName(staged->form) + "/" + fs::path(staged->form.path).filename().string();
        GitPatch patch(fileBytes(staged->form.path), name, staged->bytes, name, 3);
        if (!patch.appendText(diff)) {
            error = staged->form.path + ": no diff: " + patch.error();
            return false;
        }
    }
    return true;
}

bool writeStagedDiff(const std::string &file, std::string &error)
{
    std::string diff;
    return stagedDiff(diff, error) && replaceFileAtomically(file, diff, error);
}

} // namespace host
