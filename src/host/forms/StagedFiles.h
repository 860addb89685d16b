#pragma once

#include "core/FileIdentity.h"

#include "host/frontend/Preview.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace host {

// What the preview keeps of one staged form file: the staged bytes, and the
// file they were staged over as it was read. A load of the staged form gets
// that identity, so that its save (Apply) replaces the file only while it is
// still that file, as any save does.
struct StagedFile {
    StagedForm form;
    std::string bytes;
    FileIdentity identity;
    long order = 0;
};

// The preview's staged form files, one entry per file however it is named
// (runtime/Staging.h stages them). A load takes a staged file's bytes before
// anything else (FormLoadSource).
class StagedFiles {
public:
    static StagedFiles &instance();

    bool empty() const { return m_files.empty(); }
    std::size_t size() const { return m_files.size(); }
    // nullptr when the file has nothing staged.
    const StagedFile *find(const std::string &path) const;
    // The file's entry; `first` becomes it when it has none.
    StagedFile &insert(const std::string &path, StagedFile first);
    // False when the file had nothing staged.
    bool erase(const std::string &path);
    void clear() { m_files.clear(); }
    // In the order first staged; valid until the staging changes.
    std::vector<const StagedFile *> inOrder() const;

private:
    StagedFiles() = default;

    // By the file's canonical path.
    std::unordered_map<std::string, StagedFile> m_files;
    long m_nextOrder = 1;
};

// Whether the file has changed since its form was staged, by its inode,
// size and modification time.
bool changedSinceStaged(const StagedFile &staged);

} // namespace host
