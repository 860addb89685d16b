#include "host/Aliases.h"

#include "tables/FieldType.h"
#include "tables/FilePaths.h"
#include "tables/TableWriter.h"

#include "core/Progress.h"

#include "host/HostError.h"
#include "host/Strings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace host {

namespace {

std::string aliasName(std::string_view alias)
{
    if (alias.size() >= 2 && alias.front() == ':' && alias.back() == ':')
        alias = alias.substr(1, alias.size() - 2);
    return upper(alias);
}

// The listing layouts. A file name has at most 255 bytes, so TableName
// always fits.
const std::vector<FieldDef> &aliasFields()
{
    static const std::vector<FieldDef> fields = {{"DBName", "A128"}, {"Path", "A255"}};
    return fields;
}

const std::vector<FieldDef> &databaseTableFields()
{
    static const std::vector<FieldDef> fields = {{"DBName", "A128"}, {"TableName", "A255"}};
    return fields;
}

// The directory of ":ALIAS:" (or of a plain directory path), with "/".
std::optional<std::string> databaseDirectory(std::string_view database)
{
    if (!database.empty() && database.front() == ':') {
        std::string directory = getAliasPath(database);
        if (directory.empty()) {
            setLastError(AliasConfig::instance().notDefined(database));
            return std::nullopt;
        }
        return directory;
    }
    std::string directory(database);
    if (directory.empty())
        directory = ".";
    if (directory.back() != '/')
        directory += '/';
    return directory;
}

// A listing that cannot read its directory still leaves its table, empty.
bool leaveEmpty(tables::TableWriter &writer, const std::string &reason)
{
    if (writer.commit())
        setLastError(reason);
    return false;
}

// The entry's type from the directory itself where the file system gives
// it; a link (followed) or an unknown type is asked of the file.
bool isRegularFile(const dirent &entry, const std::string &path)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string getAliasPath(std::string_view alias)
{
    const auto &aliases = AliasConfig::instance().aliases();
    auto found = aliases.find(aliasName(alias));
    if (found == aliases.end())
        return std::string();
    return found->second == "/" ? found->second : found->second + "/";
}

bool enumAliasNames(std::string_view table)
{
    tables::TableWriter writer;
    if (!writer.begin(table, aliasFields(), {"DBName"}))
        return false;
    for (const auto &[name, directory] : AliasConfig::instance().aliases())
        if (!writer.addRow({name, directory == "/" ? directory : directory + "/"}))
            return false;
    return writer.commit();
}

bool enumDataBaseTables(std::string_view table, std::string_view database, std::string_view fileSpec)
{
    reportProgress("Listing the files of ", database);
    tables::TableWriter writer;
    if (!writer.begin(table, databaseTableFields(), {"DBName", "TableName"}))
        return false;
    auto directory = databaseDirectory(database);
    if (!directory)
        return leaveEmpty(writer, lastError());
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(directory->c_str()), ::closedir);
    if (!dir)
        return leaveEmpty(writer, *directory + ": cannot read the directory: " + std::strerror(errno));
    std::vector<std::string> names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        // Names that are not UTF-8 cannot be written as a table name; such a
        // file cannot be named in alias notation either.
        if (tables::matchesFileSpec(name, fileSpec) && !tables::isLeftoverFile(name) &&
            tables::utf8Length(name) && isRegularFile(*entry, *directory + name))
            names.push_back(std::move(name));
        errno = 0;
    }
    if (errno != 0)
        return leaveEmpty(writer, *directory + ": cannot read the directory: " + std::strerror(errno));
    for (const std::string &name : names)
        if (!writer.addRow({std::string(database), name}))
            return false;
    return writer.commit();
}

} // namespace host
