#include "runtime/GitPatch.h"
#include "runtime/Staging.h"

#include "forms/ParallelItems.h"

#include "core/FileBytes.h"
#include "tables/TableFileCache.h"

#include "host/Aliases.h"
#include "host/Strings.h"
#include "host/frontend/AtomicFile.h"
#include "host/frontend/Preview.h"

#include <atomic>
#include <filesystem>
#include <vector>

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

// One staged file's part of the diff.
struct FileDiff {
    const StagedFile *staged = nullptr;
    std::string name; // "APP1/A.FSL"
    std::string text;
    std::string error;
};

void makeFileDiff(FileDiff &part)
{
    try {
        GitPatch patch(fileBytes(part.staged->form.path), part.name, part.staged->bytes, part.name, 3);
        if (!patch.appendText(part.text))
            part.error = part.staged->form.path + ": no diff: " + patch.error();
    } catch (const std::exception &failure) {
        part.error = part.staged->form.path + ": no diff: " + failure.what();
    }
}

} // namespace

bool stagedDiff(std::string &diff, std::string &error)
{
    std::vector<FileDiff> parts;
    for (const StagedFile *staged : StagedFiles::instance().inOrder())
        parts.push_back({staged, directoryName(staged->form) + "/" +
                                     fs::path(staged->form.path).filename().string(), {}, {}});
    // On every core: most of a part's time goes into hashing both texts for
    // the diff's index line.
    const std::atomic<bool> never{false};
    forEachInParallel(parts.size(), 0, [&](std::size_t item, unsigned) { makeFileDiff(parts[item]); },
                      never);
    diff.clear();
    for (const FileDiff &part : parts) {
        if (!part.error.empty()) {
            error = part.error;
            return false;
        }
        diff += part.text;
    }
    return true;
}

bool writeStagedDiff(const std::string &file, std::string &error)
{
    std::string diff;
    return stagedDiff(diff, error) && replaceFileAtomically(file, diff, error);
}

} // namespace host
