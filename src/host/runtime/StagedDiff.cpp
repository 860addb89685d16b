/*
 * Builds one patch text for all staged forms, each as a change from its file on disk to its staged
 * bytes. The parts are listed first, then diffed in parallel, then joined in staging order, so the
 * result does not depend on which thread ends first. One failed part fails the whole diff, and
 * then no patch file is written.
 */
#include "runtime/GitPatch.h"
#include "runtime/Staging.h"

#include "forms/ParallelItems.h"

#include "core/Answer.h"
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
    // ":app1:A.FSL" has its second colon at index 5, which gives "APP1". A name starting with "::"
    // has nothing between the colons and goes on to the directory search.
    if (form.form.starts_with(':')) {
        const std::size_t end = form.form.find(':', 1);
        if (end != std::string::npos && end > 1)
            return upper(form.form.substr(1, end - 1));
    }
    const std::string directory = tables::canonicalPath(fs::path(form.path).parent_path().string());
    // Both sides are made canonical, so that two spellings of one directory compare equal. The
    // first alias that matches wins.
    for (const auto &[name, aliasDirectory] : AliasConfig::instance().aliases())
        if (tables::canonicalPath(aliasDirectory) == directory)
            return name;
    return fs::path(directory).filename().string();
}

// One staged file's part of the diff.
struct FileDiff {
    const StagedFile *staged = nullptr;
    std::string name; // "APP1/A.FSL"
    Result<std::string> text = std::string();
};

Result<std::string> fileDiff(const FileDiff &part)
{
    // An exception becomes this part's failure here, inside the parallel call, so it stays with
    // its own form and names its path.
    try {
        const GitPatch patch(fileBytes(part.staged->form.path), part.name, part.staged->bytes, part.name,
                             3);
        Result<std::string> text = patch.text();
        if (!text)
            return Failure(part.staged->form.path + ": no diff: " + text.reason());
        return text;
    } catch (const std::exception &failure) {
        return Failure(part.staged->form.path + ": no diff: " + failure.what());
    }
}

Result<std::string> stagedDiff()
{
    std::vector<FileDiff> parts;
    // The parts point at the staging's own entries, so nothing may be staged or dropped until the
    // diff is made.
    for (const StagedFile *staged : StagedFiles::instance().inOrder())
        parts.push_back({staged, directoryName(staged->form) + "/" +
                                     fs::path(staged->form.path).filename().string()});
    // On every core: most of a part's time goes into hashing both texts for
    // the diff's index line.
    const std::atomic<bool> never{false};
    // Each call writes only the text of its own part and the vector does not grow meanwhile, so no
    // lock is needed.
    forEachInParallel(parts.size(), 0,
                      [&](std::size_t item, unsigned) { parts[item].text = fileDiff(parts[item]); }, never);
    std::string diff;
    for (const FileDiff &part : parts) {
        if (!part.text)
            return part.text.failure();
        diff += *part.text;
    }
    return diff;
}

} // namespace

bool stagedDiff(std::string &diff, std::string &error)
{
    // Cleared first, so that a failure leaves the caller with an empty text and not an earlier
    // diff.
    diff.clear();
    Result<std::string> made = stagedDiff();
    if (made)
        diff = std::move(made).value();
    return answer(made, error);
}

bool writeStagedDiff(const std::string &file, std::string &error)
{
    std::string diff;
    return stagedDiff(diff, error) && replaceFileAtomically(file, diff, error);
}

} // namespace host
