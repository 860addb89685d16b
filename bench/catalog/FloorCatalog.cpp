#include "FloorCatalog.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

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

// Calls `visit` with the form specification and the file of every form.
void forEachForm(const std::vector<FloorAlias> &aliases,
                 const std::function<void(const std::string &, const fs::path &)> &visit)
{
    for (const FloorAlias &alias : aliases) {
        std::error_code ec;
        for (const fs::directory_entry &entry : fs::directory_iterator(alias.directory, ec)) {
            if (entry.is_regular_file() && isFormFile(entry.path()))
                visit(":" + alias.name + ":" + entry.path().filename().string(), entry.path());
        }
    }
}

bool parseFile(const fs::path &file, nlohmann::json &form)
{
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    form = nlohmann::json::parse(text, nullptr, false);
    return !form.is_discarded() && form.is_object();
}

// Visits the form (path: its name) and every object below it (path: names
// from the form down, joined by ".").
void walk(const nlohmann::json &object, const std::string &path, bool isForm,
          const std::function<void(const nlohmann::json &, const std::string &)> &visit)
{
    visit(object, path);
    const auto children = object.find("objects");
    if (children == object.end())
        return;
    for (const nlohmann::json &child : *children) {
        const std::string name = child.value("name", "");
        walk(child, isForm ? name : path + "." + name, false, visit);
    }
}

} // namespace

long floorForms(const std::vector<FloorAlias> &aliases, const std::string &outDir,
                std::string &error)
{
    FloorTable table(outDir + "/FLR$FRMS.DB", "DBName TEXT, TableName TEXT", "DBName, TableName", 2,
                     error);
    if (!table.ok())
        return -1;
    for (const FloorAlias &alias : aliases) {
        const std::string database = ":" + alias.name + ":";
        std::error_code ec;
        for (const fs::directory_entry &entry : fs::directory_iterator(alias.directory, ec)) {
            if (entry.is_regular_file() && isFormFile(entry.path()))
                table.insert({database, entry.path().filename().string()});
        }
    }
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
    forEachForm(aliases, [&](const std::string &spec, const fs::path &file) {
        nlohmann::json form;
        if (!parseFile(file, form))
            return;
        walk(form, form.value("name", ""), true, [&](const nlohmann::json &object, const std::string &path) {
            const auto methods = object.find("methods");
            if (methods == object.end())
                return;
            for (const nlohmann::json &method : *methods) {
                const std::string &name = method.at("name").get_ref<const std::string &>();
                const std::string &source = method.at("source").get_ref<const std::string &>();
                table.insert({spec, path, name, source});
            }
        });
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
    forEachForm(aliases, [&](const std::string &spec, const fs::path &file) {
        nlohmann::json form;
        if (!parseFile(file, form))
            return;
        const auto children = form.find("objects");
        if (children == form.end())
            return;
        for (const nlohmann::json &child : *children) {
            walk(child, child.value("name", ""), false,
                 [&](const nlohmann::json &object, const std::string &path) {
                     table.insert({spec, path, object.value("class", "")});
                 });
        }
    });
    return table.commit();
}

} // namespace corvane::bench
