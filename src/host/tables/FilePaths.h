#pragma once

#include "host/frontend/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace host::tables {

// The path of a file named in alias notation (":ALIAS:NAME.EXT"), by a bare
// name or by a path. Fails when the alias is not defined or the name after
// the alias would leave its directory.
Result<std::string> filePath(std::string_view name);

// The path of a table's file: as filePath, with ".DB" appended unless the
// name already ends in ".DB" (any letter case).
Result<std::string> tableFilePath(std::string_view table);

// The existing file at path, or else the one in the same directory whose
// name differs only in letter case; nullopt when there is none.
std::optional<std::string> findFileIgnoringCase(const std::string &path);

// Whether the name matches a file specification ("*.DB", "A?C.FSL"):
// '*' any run of characters, '?' one character, letter case ignored.
bool matchesFileSpec(std::string_view name, std::string_view spec);

// Files that listings pass over: SQLite's own files beside a table
// (NAME.DB-wal, -shm, -journal), what an interrupted atomic save or copy
// leaves behind (NAME.FSL.corvane-PID-XXXXXX, and NAME.FSL.XXXXXX of older
// versions) and the directory's write lock (WriteLocks).
bool isLeftoverFile(std::string_view name);

// The host's work tables (WRK$NAME.DB, any letter case): scratch tables that
// a catalogue pass rewrites for every form or alias and deletes at its end.
// Their connections keep no journal on disk and never sync (see
// TableFileCache), and a listing that rewrites one replaces whatever file
// is in its place.
bool isScratchTable(std::string_view path);

// The reason with the file it concerns in front ("/p/T.DB: damaged"),
// unless it names the file already.
std::string reasonAt(const std::string &path, const std::string &reason);

// The directory of a file's path ("." for a bare name).
std::string directoryOf(const std::string &path);

// ASCII letter case only; other bytes (UTF-8 included) compare as they are.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace host::tables
