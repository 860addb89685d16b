/*
 * Fills a SQLite table with the form files of a set of aliases, or with the methods or objects
 * parsed out of them. Each public call builds a sink, runs a directory or tree walk that hands it
 * rows, and ends with finish(), which commits what is still open. The walks ignore the result of
 * row(): a failed statement leaves its message in the caller's error string, which is tested
 * before finish(). That string is not cleared here, so it must be empty on entry or the call
 * answers -1.
 */
#include "FloorCatalog.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>

namespace corvane::bench {

namespace {

namespace fs = std::filesystem;

// Where the rows of a listing go, unit by unit (a unit is one alias's
// directory or one form): the rows of one unit come together.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The views need to live only for the call: both sinks bind them and step the insert before
    // they return.
    virtual bool row(const std::string &unit, std::initializer_list<std::string_view> values) = 0;
    // The rows stored, or -1.
    virtual long finish() = 0;
};

// A listing's table: the fields of a row and how many lead as the key.
// withUnit: the catalogue's records begin with the unit (the form's
// specification), which the work table's records do not hold.
struct Layout {
    std::string name; // "CODE"
    std::vector<std::string> fields;
    // At least 1. CODE has three fields and a key of 2 (Object, MethodName); with the unit in
    // front, the catalogue's key becomes 3 of 4.
    std::size_t keyFields;
    bool withUnit;
};

// Owns one connection and the statements prepared on it, so callers keep plain pointers and
// finalize nothing. The error string is held by reference and must outlive the object.
class Database {
public:
    Database(const std::string &file, const char *pragmas, std::string &error) : m_error(error)
    {
        // The side files go too: a journal or WAL left by an earlier run would otherwise be taken
        // for part of the new, empty database.
        fs::remove(file);
        for (const char *side : {"-wal", "-shm", "-journal"})
            fs::remove(file + side);
        m_ok = sqlite3_open(file.c_str(), &m_db) == SQLITE_OK && exec(pragmas);
        if (!m_ok)
            fail();
    }
    ~Database()
    {
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // some. Closing rolls back an open transaction, so a run that stops before finish() leaves
        // its uncommitted rows out.
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    bool exec(const std::string &sql)
    {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK || fail();
    }
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            fail();
            return nullptr;
        }
        m_statements.push_back(statement);
        return statement;
    }
    // A keyed table "t" of these fields (all text).
    bool createTable(const std::vector<std::string> &fields, std::size_t keyFields)
    {
        // Fields {Object, MethodName, Source} with keyFields 2 give three TEXT columns and PRIMARY
        // KEY ("Object", "MethodName"). WITHOUT ROWID stores the rows in the key's own tree, which
        // is why a plain scan of the table comes out in key order.
        std::string columns, key;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            columns += (i ? ", \"" : "\"") + fields[i] + "\" TEXT";
            if (i < keyFields)
                key += (i ? ", \"" : "\"") + fields[i] + "\"";
        }
        return exec("CREATE TABLE t (" + columns + ", PRIMARY KEY (" + key + ")) WITHOUT ROWID");
    }
    bool step(sqlite3_stmt *statement)
    {
        const int rc = sqlite3_step(statement);
        // Resetting at once lets the next row bind new values, which SQLite refuses on a statement
        // still in progress. The message of a failed step is still there for fail() to read.
        sqlite3_reset(statement);
        return rc == SQLITE_DONE || fail();
    }
    bool ok() const { return m_ok; }

private:
    bool fail()
    {
        m_ok = false;
        // SQLite hands back a handle even for most failed opens, so its message can be read; the
        // fixed text covers the case of no handle at all.
        m_error = m_db ? sqlite3_errmsg(m_db) : "cannot open";
        return false;
    }

    std::string &m_error;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    bool m_ok = false;
};

// For 3 values this gives "INSERT OR REPLACE INTO t VALUES (?,?,?)". With OR REPLACE a second row
// of the same key takes the place of the first instead of failing.
std::string insertSql(std::size_t values)
{
    std::string marks = "?";
    for (std::size_t i = 1; i < values; ++i)
        marks += ",?";
    return "INSERT OR REPLACE INTO t VALUES (" + marks + ")";
}

// Binds the values to consecutive parameters from `first`, which counts from 1. SQLITE_STATIC
// means SQLite keeps the pointers without copying, so the bytes must stay put until the statement
// has been stepped.
void bind(sqlite3_stmt *statement, int first, std::initializer_list<std::string_view> values)
{
    for (std::string_view value : values)
        sqlite3_bind_text(statement, first++, value.data(), int(value.size()), SQLITE_STATIC);
}

// Every row straight into the catalogue, in one transaction.
class OneTransaction : public RowSink {
public:
    OneTransaction(const std::string &outDir, const Layout &layout, std::string &error)
        : m_db(outDir + "/FLR$" + layout.name + ".DB", "PRAGMA journal_mode=DELETE", error),
          m_withUnit(layout.withUnit)
    {
        std::vector<std::string> fields = layout.fields;
        if (m_withUnit)
            fields.insert(fields.begin(), "TableName");
        // m_insert is set only when both the table and the transaction exist; row() and finish()
        // take a null m_insert as a failed setup.
        if (m_db.createTable(fields, layout.keyFields + (m_withUnit ? 1 : 0)) &&
            m_db.exec("BEGIN IMMEDIATE"))
            m_insert = m_db.prepare(insertSql(fields.size()));
    }

    bool row(const std::string &unit, std::initializer_list<std::string_view> values) override
    {
        if (!m_insert)
            return false;
        if (m_withUnit)
            bind(m_insert, 1, {unit});
        // The unit, when stored, has taken parameter 1, so the row's own values start at 2.
        bind(m_insert, m_withUnit ? 2 : 1, values);
        ++m_rows;
        return m_db.step(m_insert);
    }

    long finish() override { return m_insert && m_db.exec("COMMIT") ? m_rows : -1; }

private:
    Database m_db;
    bool m_withUnit;
    sqlite3_stmt *m_insert = nullptr;
    long m_rows = 0;
};

// The catalogue's own steps without the host in between: each unit's rows
// are written into a work table anew and committed, then read back in key
// order and added to the catalogue, which commits unit by unit. Both tables
// are set as the host sets its tables (WAL, synchronous NORMAL).
class CatalogSteps : public RowSink {
public:
    CatalogSteps(const std::string &outDir, const Layout &layout, std::string &error)
        : m_work(outDir + "/STW$" + layout.name + ".DB", hostPragmas, error),
          m_catalog(outDir + "/STP$" + layout.name + ".DB", hostPragmas, error),
          m_withUnit(layout.withUnit), m_fields(layout.fields.size())
    {
        std::vector<std::string> fields = layout.fields;
        if (!m_work.createTable(fields, layout.keyFields))
            return;
        if (m_withUnit)
            fields.insert(fields.begin(), "TableName");
        if (!m_catalog.createTable(fields, layout.keyFields + (m_withUnit ? 1 : 0)))
            return;
        m_workInsert = m_work.prepare(insertSql(m_fields));
        m_workRead = m_work.prepare("SELECT * FROM t");
        m_catalogInsert = m_catalog.prepare(insertSql(fields.size()));
    }

    bool row(const std::string &unit, std::initializer_list<std::string_view> values) override
    {
        // A new unit first sends the previous one to the catalogue. On the very first row nothing
        // is open and flush() simply answers true.
        if (!m_workInsert || (unit != m_unit && !flush()))
            return false;
        if (!m_open) {
            m_unit = unit;
            // Emptying the table inside the new transaction makes the work table hold the rows of
            // the current unit alone, which flush() relies on when it copies the whole table.
            m_open = m_work.exec("BEGIN IMMEDIATE; DELETE FROM t");
        }
        // Parameters start at 1 here even with withUnit, since the work table has no unit column.
        bind(m_workInsert, 1, values);
        return m_work.step(m_workInsert);
    }

    // The last unit has no successor to trigger its flush, so it is copied here. With no rows at
    // all the answer is 0.
    long finish() override { return flush() ? m_rows : -1; }

private:
    static constexpr const char *hostPragmas =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=16384";

    // Moves the current unit from the work table to the catalogue: commit the work, scan it in key
    // order, insert each row behind the unit's name, commit the catalogue. Does nothing when no
    // unit is open.
    bool flush()
    {
        if (!m_open)
            return true;
        m_open = false;
        if (!m_work.exec("COMMIT") || !m_catalog.exec("BEGIN IMMEDIATE"))
            return false;
        while (sqlite3_step(m_workRead) == SQLITE_ROW) {
            int at = 1;
            if (m_withUnit)
                bind(m_catalogInsert, at++, {m_unit});
            // Column c of the work table lands in parameter c + 1, or c + 2 behind the unit.
            // SQLITE_TRANSIENT makes SQLite copy the text, which belongs to the read statement and
            // lasts only until that moves on.
            for (std::size_t c = 0; c < m_fields; ++c)
                sqlite3_bind_text(m_catalogInsert, at++,
                                  reinterpret_cast<const char *>(sqlite3_column_text(m_workRead, int(c))),
                                  sqlite3_column_bytes(m_workRead, int(c)), SQLITE_TRANSIENT);
            // Counted after the work table has merged rows with equal keys, so a key repeated
            // within a unit counts once.
            ++m_rows;
            if (!m_catalog.step(m_catalogInsert))
                return false;
        }
        // Rewinds the scan so that the next unit's flush starts at its first row.
        sqlite3_reset(m_workRead);
        return m_catalog.exec("COMMIT");
    }

    Database m_work;
    Database m_catalog;
    bool m_withUnit;
    std::size_t m_fields;
    sqlite3_stmt *m_workInsert = nullptr;
    sqlite3_stmt *m_workRead = nullptr;
    sqlite3_stmt *m_catalogInsert = nullptr;
    std::string m_unit;
    bool m_open = false;
    long m_rows = 0;
};

std::unique_ptr<RowSink> sinkFor(FloorWay way, const std::string &outDir, const Layout &layout,
                                 std::string &error)
{
    if (way == FloorWay::OneTransaction)
        return std::make_unique<OneTransaction>(outDir, layout, error);
    return std::make_unique<CatalogSteps>(outDir, layout, error);
}

bool isFormFile(const fs::path &path)
{
    std::string ext = path.extension().string();
    // "main.fsl" and "MAIN.Fsl" both match. The parameter is unsigned char because toupper is
    // undefined for negative values, which a plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return ext == ".FSL";
}

// Calls `visit` with the database (":ALIAS:"), the file name and the path
// of every form file.
void forEachForm(const std::vector<FloorAlias> &aliases,
                 const std::function<void(const std::string &, const std::string &, const fs::path &)> &visit)
{
    for (const FloorAlias &alias : aliases) {
        const std::string database = ":" + alias.name + ":";
        std::error_code ec;
        // With the error code, a directory that cannot be opened yields an empty range: the alias
        // adds no forms and no error is reported. Subdirectories are not entered, and the order of
        // the entries is unspecified.
        for (const fs::directory_entry &entry : fs::directory_iterator(alias.directory, ec)) {
            if (entry.is_regular_file() && isFormFile(entry.path()))
                visit(database, entry.path().filename().string(), entry.path());
        }
    }
}

// Visits the form (path: its name) and every object below it (path: names
// from the form down, joined by "."), as the host's listings name them.
void walk(simdjson::dom::element object, const std::string &path, bool isForm,
          const std::function<void(simdjson::dom::element, const std::string &)> &visit)
{
    visit(object, path);
    simdjson::dom::array children;
    if (object["objects"].get(children) != simdjson::SUCCESS)
        return;
    for (simdjson::dom::element child : children) {
        std::string_view name;
        // A child without a name is passed over together with everything below it, as no path
        // could be formed for it.
        if (child["name"].get(name) != simdjson::SUCCESS)
            continue;
        // The form's name is not a prefix of its children's paths: form F with page P holding
        // button B is visited as "F", "P" and "P.B".
        walk(child, isForm ? std::string(name) : path + "." + std::string(name), false, visit);
    }
}

using ObjectVisit =
    std::function<void(const std::string &spec, simdjson::dom::element object, const std::string &path)>;

// Reads and parses every form file and calls `visit` with the form's
// specification for the form and for every object in it.
void forEachObject(const std::vector<FloorAlias> &aliases, const ObjectVisit &visit)
{
    // One parser serves all files and reuses its buffers. Each parse invalidates the previous
    // document, so elements and string views are good only during the visits of their own file.
    simdjson::dom::parser parser;
    forEachForm(aliases, [&](const std::string &database, const std::string &name, const fs::path &file) {
        simdjson::padded_string text;
        simdjson::dom::element form;
        std::string_view formName;
        // A file that cannot be read or parsed, or whose root has no name, is skipped without an
        // error.
        if (simdjson::padded_string::load(file.string()).get(text) != simdjson::SUCCESS ||
            parser.parse(text).get(form) != simdjson::SUCCESS ||
            form["name"].get(formName) != simdjson::SUCCESS)
            return;
        // Alias APP01 and file MAIN.FSL give ":APP01:MAIN.FSL".
        const std::string spec = database + name;
        walk(form, std::string(formName), true,
             [&](simdjson::dom::element object, const std::string &path) { visit(spec, object, path); });
    });
}

} // namespace

long floorForms(const std::vector<FloorAlias> &aliases, const std::string &outDir, FloorWay way,
                std::string &error)
{
    // The unit is the alias, already stored as DBName, so withUnit is false. Both fields form the
    // key.
    const auto sink = sinkFor(way, outDir, {"FRMS", {"DBName", "TableName"}, 2, false}, error);
    forEachForm(aliases, [&](const std::string &database, const std::string &name, const fs::path &) {
        sink->row(database, {database, name});
    });
    return error.empty() ? sink->finish() : -1;
}

long floorSource(const std::vector<FloorAlias> &aliases, const std::string &outDir, FloorWay way,
                 std::string &error)
{
    const auto sink = sinkFor(way, outDir, {"CODE", {"Object", "MethodName", "Source"}, 2, true}, error);
    forEachObject(aliases, [&](const std::string &spec, simdjson::dom::element object, const std::string &path) {
        simdjson::dom::array methods;
        if (object["methods"].get(methods) != simdjson::SUCCESS)
            return;
        for (simdjson::dom::element method : methods) {
            std::string_view name, source;
            // A method lacking a textual name or source gives no row.
            if (method["name"].get(name) == simdjson::SUCCESS &&
                method["source"].get(source) == simdjson::SUCCESS)
                sink->row(spec, {path, name, source});
        }
    });
    return error.empty() ? sink->finish() : -1;
}

long floorObjects(const std::vector<FloorAlias> &aliases, const std::string &outDir, FloorWay way,
                  std::string &error)
{
    // The key is the object's path alone, joined by the form's specification in the catalogue.
    const auto sink = sinkFor(way, outDir, {"UIOS", {"ObjectName", "ObjectClass"}, 1, true}, error);
    forEachObject(aliases, [&](const std::string &spec, simdjson::dom::element object, const std::string &path) {
        std::string_view objectClass;
        if (object["class"].get(objectClass) != simdjson::SUCCESS)
            objectClass = "Form"; // the form itself has no "class"
        sink->row(spec, {path, objectClass});
    });
    return error.empty() ? sink->finish() : -1;
}

} // namespace corvane::bench
