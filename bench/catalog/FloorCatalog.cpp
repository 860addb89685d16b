#include "FloorCatalog.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

namespace corvane::bench {

namespace {

namespace fs = std::filesystem;

// One SQLite file with one keyed table, filled in one transaction.
class FloorTable {
public:
    FloorTable(const std::string &file, const std::string &columns, const std::string &key,
               int values, std::string &error)
        : m_error(error)
    {
        fs::remove(file);
        if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) {
            fail();
            return;
        }
        const std::string create =
            "CREATE TABLE t (" + columns + ", PRIMARY KEY (" + key + ")) WITHOUT ROWID";
        std::string marks = "?";
        for (int i = 1; i < values; ++i)
            marks += ",?";
        if (sqlite3_exec(m_db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(m_db, ("INSERT OR REPLACE INTO t VALUES (" + marks + ")").c_str(),
                               -1, &m_insert, nullptr) != SQLITE_OK) {
            fail();
            return;
        }
        m_ok = true;
    }
    ~FloorTable()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }

    bool insert(std::initializer_list<std::string_view> values)
    {
        int i = 0;
        for (std::string_view value : values)
            sqlite3_bind_text(m_insert, ++i, value.data(), int(value.size()), SQLITE_STATIC);
        const bool ok = sqlite3_step(m_insert) == SQLITE_DONE;
        sqlite3_reset(m_insert);
        if (!ok)
            fail();
        ++m_rows;
        return ok;
    }

    long commit()
    {
        if (!m_ok || sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail();
            return -1;
        }
        return m_rows;
    }

    bool ok() const { return m_ok; }

private:
    void fail()
    {
        m_ok = false;
        m_error = m_db ? sqlite3_errmsg(m_db) : "cannot open";
    }

    std::string &m_error;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    bool m_ok = false;
    long m_rows = 0;
};

bool isFormFile(const fs::path &path)
{
    std::string ext = path.extension().string();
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
        if (child["name"].get(name) != simdjson::SUCCESS)
            continue;
        walk(child, isForm ? std::string(name) : path + "." + std::string(name), false, visit);
    }
}

using ObjectVisit =
    std::function<void(const std::string &spec, simdjson::dom::element object, const std::string &path)>;

// Reads and parses every form file and calls `visit` with the form's
// specification for the form and for every object in it.
void forEachObject(const std::vector<FloorAlias> &aliases, const ObjectVisit &visit)
{
    simdjson::dom::parser parser;
    forEachForm(aliases, [&](const std::string &database, const std::string &name, const fs::path &file) {
        simdjson::padded_string text;
        simdjson::dom::element form;
        std::string_view formName;
        if (simdjson::padded_string::load(file.string()).get(text) != simdjson::SUCCESS ||
            parser.parse(text).get(form) != simdjson::SUCCESS ||
            form["name"].get(formName) != simdjson::SUCCESS)
            return;
        const std::string spec = database + name;
        walk(form, std::string(formName), true,
             [&](simdjson::dom::element object, const std::string &path) { visit(spec, object, path); });
    });
}

} // namespace

long floorForms(const std::vector<FloorAlias> &aliases, const std::string &outDir,
                std::string &error)
{
    FloorTable table(outDir + "/FLR$FRMS.DB", "DBName TEXT, TableName TEXT", "DBName, TableName", 2,
                     error);
    if (!table.ok())
        return -1;
    forEachForm(aliases, [&](const std::string &database, const std::string &name, const fs::path &) {
        table.insert({database, name});
    });
    return table.commit();
}

long floorSource(const std::vector<FloorAlias> &aliases, const std::string &outDir,
                 std::string &error)
{
    FloorTable table(outDir + "/FLR$CODE.DB",
                     "TableName TEXT, Object TEXT, MethodName TEXT, Source TEXT",
                     "TableName, Object, MethodName", 4, error);
    if (!table.ok())
        return -1;
    forEachObject(aliases, [&](const std::string &spec, simdjson::dom::element object, const std::string &path) {
        simdjson::dom::array methods;
        if (object["methods"].get(methods) != simdjson::SUCCESS)
            return;
        for (simdjson::dom::element method : methods) {
            std::string_view name, source;
            if (method["name"].get(name) == simdjson::SUCCESS &&
                method["source"].get(source) == simdjson::SUCCESS)
                table.insert({spec, path, name, source});
        }
    });
    return table.commit();
}

long floorObjects(const std::vector<FloorAlias> &aliases, const std::string &outDir,
                  std::string &error)
{
    FloorTable table(outDir + "/FLR$UIOS.DB", "TableName TEXT, ObjectName TEXT, ObjectClass TEXT",
                     "TableName, ObjectName", 3, error);
    if (!table.ok())
        return -1;
    forEachObject(aliases, [&](const std::string &spec, simdjson::dom::element object, const std::string &path) {
        std::string_view objectClass;
        if (object["class"].get(objectClass) != simdjson::SUCCESS)
            objectClass = "Form"; // the form itself has no "class"
        table.insert({spec, path, objectClass});
    });
    return table.commit();
}

} // namespace corvane::bench
