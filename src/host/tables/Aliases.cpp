/*
 * Resolves alias names to directories and writes two listings into tables: the defined aliases,
 * and the files of one database directory. Both listings begin a TableWriter with a field layout,
 * add one row per entry, commit, and pass the outcome to answer(). The file listing first resolves
 * its database argument, through getAliasPath when it starts with a colon, and hands the names to
 * ListedFormFiles only after a successful commit.
 */
#include "host/Aliases.h"

#include "tables/DirectoryFiles.h"
#include "tables/FieldType.h"
#include "tables/FilePaths.h"
#include "tables/ListedFormFiles.h"
#include "tables/TableWriter.h"

#include "core/Answer.h"
#include "core/Progress.h"

#include "host/HostError.h"
#include "host/Strings.h"

namespace host {

namespace {

// Strips one pair of surrounding colons and uppercases the rest, so ":work:" and "work" both look
// up "WORK". The size test keeps a lone ":" whole, since its first and last character are the same
// one.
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
Result<std::string> databaseDirectory(std::string_view database)
{
    if (!database.empty() && database.front() == ':') {
        std::string directory = getAliasPath(database);
        if (directory.empty())
            return Failure(AliasConfig::instance().notDefined(database));
        return directory;
    }
    // An empty database means the current directory and gives "./"; "/data" gives "/data/".
    // listDirectoryFiles appends file names directly, so the slash must be there.
    std::string directory = database.empty() ? std::string(".") : std::string(database);
    if (directory.back() != '/')
        directory += '/';
    return directory;
}

// A listing that cannot read its directory still leaves its table, empty.
Result<> leaveEmpty(tables::TableWriter &writer, const std::string &reason)
{
    // A failed commit takes precedence over the listing's own reason.
    if (auto committed = writer.commit(); !committed)
        return committed;
    return Failure(reason);
}

} // namespace

std::string getAliasPath(std::string_view alias)
{
    const auto &aliases = AliasConfig::instance().aliases();
    auto found = aliases.find(aliasName(alias));
    if (found == aliases.end())
        return std::string();
    // The root stays as it is, since another slash would give "//".
    return found->second == "/" ? found->second : found->second + "/";
}

bool enumAliasNames(std::string_view table)
{
    tables::TableWriter writer;
    if (auto begun = writer.begin(table, aliasFields(), {"DBName"}); !begun)
        return answer(begun);
    for (const auto &[name, directory] : AliasConfig::instance().aliases())
        if (auto added = writer.addRow({name, directory == "/" ? directory : directory + "/"}); !added)
            return answer(added);
    return answer(writer.commit());
}

bool enumDataBaseTables(std::string_view table, std::string_view database, std::string_view fileSpec)
{
    reportProgress("Listing the files of ", database);
    tables::TableWriter writer;
    if (auto begun = writer.begin(table, databaseTableFields(), {"DBName", "TableName"}); !begun)
        return answer(begun);
    auto directory = databaseDirectory(database);
    if (!directory)
        return answer(leaveEmpty(writer, directory.reason()));
    auto names = tables::listDirectoryFiles(*directory, fileSpec);
    if (!names)
        return answer(leaveEmpty(writer, names.reason()));
    // DBName holds the database as the caller wrote it, not the resolved directory.
    for (const std::string &name : *names)
        if (auto added = writer.addRow({std::string(database), name}); !added)
            return answer(added);
    if (auto committed = writer.commit(); !committed)
        return answer(committed);
    // This moves the names away, so it must follow the loop that writes them.
    tables::ListedFormFiles::instance().remember(*directory, std::move(names).value());
    return true;
}

} // namespace host
