/*
 * Keeps the staged form files in one process-wide map keyed by canonical path, so that two
 * spellings of a path reach the same entry. Lookup and erasure skip resolving the path while
 * nothing is staged. Entries carry a number from a growing counter, because the map itself has no
 * order to list them in.
 */
#include "forms/StagedFiles.h"

#include "tables/TableFileCache.h"

#include <sys/stat.h>

#include <algorithm>

namespace host {

StagedFiles &StagedFiles::instance()
{
    static StagedFiles files;
    return files;
}

const StagedFile *StagedFiles::find(const std::string &path) const
{
    if (m_files.empty())
        return nullptr;
    auto found = m_files.find(tables::canonicalPath(path));
    return found == m_files.end() ? nullptr : &found->second;
}

StagedFile &StagedFiles::insert(const std::string &path, StagedFile first)
{
    auto [entry, added] = m_files.try_emplace(tables::canonicalPath(path), std::move(first));
    // Only a new entry takes a number, so a file staged again keeps its place; when the path
    // already has an entry, `first` is not used.
    if (added)
        entry->second.order = m_nextOrder++;
    return entry->second;
}

bool StagedFiles::erase(const std::string &path)
{
    return !m_files.empty() && m_files.erase(tables::canonicalPath(path)) > 0;
}

std::vector<const StagedFile *> StagedFiles::inOrder() const
{
    std::vector<const StagedFile *> files;
    files.reserve(m_files.size());
    for (const auto &[key, staged] : m_files)
        files.push_back(&staged);
    std::sort(files.begin(), files.end(),
              [](const StagedFile *a, const StagedFile *b) { return a->order < b->order; });
    return files;
}

bool changedSinceStaged(const StagedFile &staged)
{
    struct stat status {};
    // A file that stat cannot reach, such as a deleted one, counts as changed.
    return ::stat(staged.form.path.c_str(), &status) != 0 ||
           !fileIdentity(status).sameFileAs(staged.identity);
}

} // namespace host
