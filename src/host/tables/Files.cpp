/*
 * Checks, copies and deletes files named by the caller. Each operation turns the name into a path
 * and then looks for the existing file without regard to letter case. Copying and deleting take
 * the write hold before they look at the target, and have the table cache release a table before
 * its file is replaced or unlinked; that order must be kept. A copy runs from copyTable() into
 * backupInto(), and its Result becomes the public bool through answer().
 */
#include "host/Tables.h"

#include "tables/FilePaths.h"
#include "tables/Sqlite.h"
#include "tables/TableFile.h"
#include "tables/TableFileCache.h"
#include "tables/WriteLocks.h"

#include "core/Answer.h"
#include "core/FailureNote.h"
#include "core/FileReplacement.h"
#include "core/Progress.h"

#include "host/HostError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

using tables::SqlError;

bool isTableFileName(const std::string &path)
{
    // The size test keeps the subtraction from wrapping round on names shorter than three
    // characters; "orders.db" passes, "db" does not.
    return path.size() >= 3 && tables::equalsIgnoringCase(path.substr(path.size() - 3), ".DB");
}

// Copies the source's pages into a new file beside the target through
// SQLite's backup API (the source's own connection reads, so its locks and
// its WAL are honoured), then renames it over the target: the target is the
// old table or the whole copy, never part of one.
Result<> backupInto(tables::TableFile &source, const std::string &target)
{
    FileReplacement replacement(target);
    if (Result<> created = replacement.create(); !created)
        return created;
    // SQLite owns the file's locks from here: no descriptor of ours stays open.
    replacement.releaseHandle();
    const std::string &temporary = replacement.temporaryPath();
    try {
        source.settle();
        tables::Connection copy(temporary, SQLITE_OPEN_READWRITE);
        copy.exec("PRAGMA synchronous=FULL");
        sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", source.db(), "main");
        if (!backup)
            tables::throwSqlError(sqlite3_errcode(copy.get()), copy.get());
        // The count of -1 copies all remaining pages in one step, so only SQLITE_DONE means a
        // whole copy. The result is kept and judged after the finish call, which must run on
        // failure too.
        int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            tables::throwSqlError(rc, copy.get());
        // WAL mode is recorded in the database file, so it is set before the rename and the target
        // appears with it.
        tables::Statement mode(copy.get(), "PRAGMA journal_mode=WAL");
        tables::Statement::Use use(mode);
        use.run();
    } catch (const SqlError &sqlError) {
        tables::removeSideFiles(temporary);
        return Failure(target + ": " + sqlError.what());
    }
    // The copy's connection went out of scope with the try block, so its side files are no longer
    // in use when they are removed here.
    tables::removeSideFiles(temporary);
    Result<std::string> committed = replacement.commit();
    if (!committed)
        return committed.failure();
    return {};
}

} // namespace

bool isFile(std::string_view file)
{
    auto path = tables::filePath(file);
    if (!path)
        return answer(path);
    auto found = tables::findFileIgnoringCase(*path);
    struct stat info {};
    // stat() follows symbolic links, so a link to a regular file counts; a directory does not.
    return found && ::stat(found->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

Result<> copyTable(std::string_view from, std::string_view to)
{
    reportProgress("Copying ", from);
    Result<std::string> fromPath = tables::tableFilePath(from);
    if (!fromPath)
        return fromPath.failure();
    Result<std::string> toPath = tables::tableFilePath(to);
    if (!toPath)
        return toPath.failure();
    // The hold stays in scope until the function returns, across the check of the old target and
    // the final rename.
    const auto hold = tables::WriteLocks::instance().holdForCall(*toPath);
    if (!hold)
        return hold.failure();
    auto source = tables::TableFile::open(*fromPath);
    if (!source)
        return source.failure();
    std::string target = tables::findFileIgnoringCase(*toPath).value_or(*toPath);
    // Canonical paths are compared so that two spellings of one file are recognised as the same
    // table.
    if (tables::canonicalPath(target) == tables::canonicalPath((*source)->path()))
        return Failure(target + ": a table cannot be copied onto itself");
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && info.st_size > 0) {
        // Only a host table is replaced; any other file is left as it is.
        if (auto old = tables::TableFile::open(target); !old)
            return old.failure();
    }
    // After a rename, an open descriptor still refers to the replaced file, so a cached table must
    // be let go before backupInto() commits.
    if (Result<> released = tables::TableFileCache::instance().release(target); !released)
        return released;
    return backupInto(**source, target);
}

} // namespace

bool copy(std::string_view from, std::string_view to)
{
    Result<> copied = copyTable(from, to);
    if (!copied)
        noteFailure(copied.reason());
    return answer(copied);
}

bool FileSystem::deleteFile(std::string_view file)
{
    auto path = tables::filePath(file);
    if (!path)
        return answer(path);
    const auto hold = tables::WriteLocks::instance().holdForCall(*path);
    if (!hold)
        return answer(hold);
    auto found = tables::findFileIgnoringCase(*path);
    if (!found)
        return answer(Failure(*path + ": no such file"));
    bool table = isTableFileName(*found);
    if (table) {
        if (Result<> released = tables::TableFileCache::instance().release(*found); !released)
            return answer(released);
    }
    if (::unlink(found->c_str()) != 0) {
        Failure failure(*found + ": cannot delete: " + std::strerror(errno));
        noteFailure(failure.reason());
        return answer(std::move(failure));
    }
    // Side files go only after the unlink succeeded: while the table still exists, its WAL may
    // hold committed pages that the main file lacks.
    if (table)
        tables::removeSideFiles(*found);
    return true;
}

} // namespace host
