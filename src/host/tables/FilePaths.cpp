/*
 * Turns the names callers use into file paths and classifies file names for the listings. Alias
 * notation is resolved in filePath through getAliasPath; tableFilePath builds on it and adds the
 * table extension, and resolvePath offers it to the host with an empty string for failure. The
 * remaining helpers work on the text of names and paths, except findFileIgnoringCase, which looks
 * at the disk. Letter case is folded for ASCII alone, so results do not depend on the locale.
 */
#include "tables/FilePaths.h"

#include "tables/WriteLocks.h"

#include "core/Answer.h"
#include "core/TemporaryFiles.h"

#include "host/Aliases.h"
#include "host/Tables.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <memory>

namespace host::tables {

namespace {

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end)
{
    // The size test must come first, or the subtraction would wrap around and substr would throw.
    return text.size() >= end.size() && equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool exists(const std::string &path)
{
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string directoryOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    // No trailing slash here, unlike getAliasPath: "/data/T.DB" gives "/data", and "/T.DB" gives
    // "/".
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string reasonAt(const std::string &path, const std::string &reason)
{
    return reason.rfind(path, 0) == 0 ? reason : path + ": " + reason;
}

Result<std::string> filePath(std::string_view name)
{
    // System calls end a path at its first NUL, so such a name would reach a different file.
    if (name.find('\0') != std::string_view::npos)
        return Failure("the name holds a NUL character");
    if (name.empty())
        return Failure("no name given");
    // Without a leading colon the name is taken as a path and returned unchanged, slashes and ".."
    // included.
    if (name.front() != ':')
        return std::string(name);
    std::size_t close = name.find(':', 1);
    if (close == std::string_view::npos)
        return Failure("\"" + std::string(name) + "\": an alias is written :ALIAS:NAME");
    // With WORK set to "/data", ":WORK:a.fsl" splits into "WORK" and "a.fsl" and gives
    // "/data/a.fsl". An empty name after the alias gives the directory itself.
    std::string_view alias = name.substr(1, close - 1);
    std::string_view rest = name.substr(close + 1);
    std::string directory = getAliasPath(alias);
    if (directory.empty())
        return Failure(AliasConfig::instance().notDefined(alias));
    if (rest.find('/') != std::string_view::npos || rest == "." || rest == "..")
        return Failure("\"" + std::string(name) + "\": a name in an alias cannot hold a path");
    return directory + std::string(rest);
}

Result<std::string> tableFilePath(std::string_view table)
{
    Result<std::string> path = filePath(table);
    if (!path)
        return path;
    // Catches ":WORK:", which filePath accepts as a directory; otherwise the extension would make
    // a file named just ".DB".
    if (path->empty() || path->back() == '/')
        return Failure("\"" + std::string(table) + "\": no table name given");
    if (!endsWithIgnoringCase(*path, ".DB"))
        *path += ".DB";
    return path;
}

std::optional<std::string> findFileIgnoringCase(const std::string &path)
{
    // An exact match wins over names that differ in case. Among several of those, the first in
    // directory order is taken.
    if (exists(path))
        return path;
    std::size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(directory.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    while (const dirent *entry = ::readdir(dir.get())) {
        // A bare name comes back bare, without the "." used to open the directory.
        if (equalsIgnoringCase(entry->d_name, name))
            return (slash == std::string::npos ? std::string() : directory) + entry->d_name;
    }
    return std::nullopt;
}

bool matchesFileSpec(std::string_view name, std::string_view spec)
{
    // Iterative glob with one backtrack point: linear in practice, no recursion.
    std::size_t n = 0, s = 0, starSpec = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (s < spec.size() && (spec[s] == '?' || lower(spec[s]) == lower(name[n]))) {
            ++n;
            ++s;
        } else if (s < spec.size() && spec[s] == '*') {
            // Records the star and lets it match nothing at first. On a later mismatch it takes
            // one more byte and matching resumes after it. For "a.b.db" and "*.DB", the first "."
            // matches but "b" does not equal "D", so the star grows until it covers "a.b". Only
            // the latest star needs remembering.
            starSpec = s++;
            starName = n;
        } else if (starSpec != std::string_view::npos) {
            s = starSpec + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing, so "A*" accepts "A".
    while (s < spec.size() && spec[s] == '*')
        ++s;
    return s == spec.size();
}

bool isLeftoverFile(std::string_view name)
{
    if (temporaryFileMaker(name) || name == WriteLocks::fileName)
        return true;
    for (std::string_view side : {"-wal", "-shm", "-journal"})
        if (endsWithIgnoringCase(name, side))
            return true;
    // What saves left before their temporaries were named after their maker.
    std::size_t dot = name.rfind('.');
    // "T.DB.a1B2c3" has six characters after its last dot and the stem "T.DB", so it counts. Only
    // the number of those characters is tested, not what they are.
    if (dot == std::string_view::npos || name.size() - dot - 1 != 6)
        return false;
    std::string_view stem = name.substr(0, dot);
    for (std::string_view extension : {".DB", ".FSL", ".FDL"})
        if (endsWithIgnoringCase(stem, extension))
            return true;
    return false;
}

bool isScratchTable(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The prefix and the extension take seven characters, so "WRK$.DB", with nothing between them,
    // does not count.
    return name.size() > 7 && equalsIgnoringCase(name.substr(0, 4), "WRK$") &&
           endsWithIgnoringCase(name, ".DB");
}

} // namespace host::tables

namespace host {

std::string resolvePath(std::string_view name)
{
    return answerValue(tables::filePath(name)).value_or(std::string());
}

} // namespace host
