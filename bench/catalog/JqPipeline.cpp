/*
 * Writes a shell script that extracts rows from form files with parallel jq processes and imports
 * them into SQLite, and later compares that table with a catalogue's. The script depends on two
 * files written beside it, the jq program and a JSON map from directory to alias, and on the
 * output layout that jqTable() repeats. Nothing is run here: the caller must run the script before
 * comparing.
 */
#include "JqPipeline.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace corvane::bench {

namespace {

// Paths as the host lists them: the form's methods under its name, every
// object below it by its names from the page down, joined by ".".
const char *const sourceProgram = R"(
def rows(p): (.methods[]? | [p, .name, .source]), (.objects[]? | (p + "." + .name) as $q | rows($q));
(input_filename | capture("^(?<dir>.*)/(?<file>[^/]*)$")) as $at
| ($aliases[0][$at.dir] + $at.file) as $spec
| .name as $form
| ((.methods[]? | [$spec, $form, .name, .source]), (.objects[]? | .name as $p | rows($p) | [$spec] + .))
| @csv
)";

// rows(p) emits the object itself and then recurses with the longer path. The form's row is
// written separately with the fixed class "Form", and its name is left out of the paths below it.
const char *const objectsProgram = R"(
def rows(p): [p, .class], (.objects[]? | (p + "." + .name) as $q | rows($q));
(input_filename | capture("^(?<dir>.*)/(?<file>[^/]*)$")) as $at
| ($aliases[0][$at.dir] + $at.file) as $spec
| ([$spec, .name, "Form"], (.objects[]? | .name as $p | rows($p) | [$spec] + .))
| @csv
)";

// The columns stand in the order of the jq arrays, because the CSV import fills them by position.
// Creating the table first also keeps the import from taking the first CSV row as column names.
const char *tableSql(JqItems items)
{
    return items == JqItems::Source
               ? "CREATE TABLE t(TableName TEXT, Object TEXT, MethodName TEXT, Source TEXT, "
                 "PRIMARY KEY(TableName, Object, MethodName));"
               : "CREATE TABLE t(TableName TEXT, ObjectName TEXT, ObjectClass TEXT, "
                 "PRIMARY KEY(TableName, ObjectName));";
}

// Makes one single-quoted shell word. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The first column of the first row, or -1 when the query cannot be prepared or gives no row, for
// instance because a table is missing.
long queryCount(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    long count = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = long(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    return count;
}

} // namespace

std::string jqTable(const std::string &outDir, int processes)
{
    return outDir + "/jq" + std::to_string(processes) + "/jq.db";
}

std::string writeJqPipeline(const std::vector<FloorAlias> &aliases, long forms, JqItems items,
                            int processes, const std::string &outDir)
{
    // The same directory as in jqTable(): 4 processes give "jq4" under outDir, and the script is
    // "jq4.sh" beside it.
    const std::string dir = outDir + "/jq" + std::to_string(processes);
    const std::string program = outDir + (items == JqItems::Source ? "/source.jq" : "/objects.jq");
    const std::string aliasFile = outDir + "/aliases.json";
    std::ofstream(program) << (items == JqItems::Source ? sourceProgram : objectsProgram);
    {
        std::ofstream json(aliasFile);
        json << "{";
        for (std::size_t i = 0; i < aliases.size(); ++i) {
            std::string database = ":";
            database.append(aliases[i].name).append(":");
            // The jq programs look up the directory part of each input path in this map. find
            // begins its paths with the directory as given, so the alias must spell it without a
            // trailing slash for the key to match.
            json << (i ? "," : "") << jsonString(aliases[i].directory) << ":" << jsonString(database);
        }
        json << "}\n";
    }
    std::string directories;
    for (const FloorAlias &alias : aliases)
        directories.append(" ").append(quoted(alias.directory));
    // Rounds up so that the forms fit into at most `processes` batches: 10 forms for 4 processes
    // give 3 each, run as 3, 3, 3 and 1. `processes` must be at least 1. With 0 forms the result
    // is 0, which xargs does not accept, hence the minimum of 1 below.
    const long perProcess = (forms + processes - 1) / processes;
    const std::string script = dir + ".sh";
    std::ofstream out(script);
    // find selects what forEachForm() does: regular files directly in the directory, the extension
    // in either case. In the inner sh, $0 is the output directory and "$@" the batch of files; $$
    // is that shell's process id, so batches running together write separate parts. The last group
    // feeds sqlite3 the table definition and then one import per part.
    out << "set -e\n"
        << "out=" << quoted(dir) << "\n"
        << "rm -rf \"$out\"; mkdir -p \"$out\"\n"
        << "find" << directories << " -maxdepth 1 -type f -iname '*.FSL' -print0 |\n"
        << "  xargs -0 -P " << processes << " -n " << std::max(1L, perProcess)
        << " sh -c 'exec jq -r --slurpfile aliases " << quoted(aliasFile) << " -f " << quoted(program)
        << " \"$@\" > \"$0/part.$$.csv\"' \"$out\"\n"
        << "{ echo " << quoted(tableSql(items)) << "\n"
        << "  for part in \"$out\"/part.*.csv; do echo \".import --csv $part t\"; done\n"
        << "} | sqlite3 \"$out/jq.db\"\n";
    return script;
}

JqCheck compareWithCatalogue(const std::string &pipelineTable, const std::string &catalogueFile,
                             JqItems items)
{
    JqCheck check;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(pipelineTable.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle to release. Both counts stay at -1.
        sqlite3_close(db);
        return check;
    }
    // A blank value may be stored as NULL in the catalogue, and is '' in CSV.
    const std::string columns =
        items == JqItems::Source
            ? "TableName, Object, MethodName, coalesce(Source, '')"
            : "TableName, ObjectName, coalesce(ObjectClass, '')";
    // Binding the file name as a parameter spares quoting it inside the SQL.
    sqlite3_stmt *attach = nullptr;
    if (sqlite3_prepare_v2(db, "ATTACH ?1 AS catalogue", -1, &attach, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(attach, 1, catalogueFile.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(attach) == SQLITE_DONE) {
            check.rows = queryCount(db, "SELECT count(*) FROM t");
            // EXCEPT compares whole rows, so a row whose key is in both tables but whose text
            // differs counts twice, once as missing and once as extra.
            const long missing = queryCount(db, "SELECT count(*) FROM (SELECT " + columns +
                                                    " FROM catalogue.corvane_records EXCEPT SELECT " +
                                                    columns + " FROM t)");
            const long extra = queryCount(db, "SELECT count(*) FROM (SELECT " + columns +
                                                  " FROM t EXCEPT SELECT " + columns +
                                                  " FROM catalogue.corvane_records)");
            // A failed query on either side makes the whole result -1, so that its -1 is not added
            // into a plausible count.
            check.differing = missing < 0 || extra < 0 ? -1 : missing + extra;
        }
    }
    sqlite3_finalize(attach);
    sqlite3_close(db);
    return check;
}

} // namespace corvane::bench
