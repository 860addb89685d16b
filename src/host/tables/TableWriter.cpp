#include "tables/TableWriter.h"

#include "tables/FilePaths.h"
#include "tables/TableFile.h"
#include "tables/TableFileCache.h"

#include "core/Progress.h"

#include "host/HostError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host::tables {

TableWriter::TableWriter() = default;

TableWriter::~TableWriter()
{
    abandon();
}

bool TableWriter::begin(std::string_view table, const std::vector<FieldDef> &fields,
                        const std::vector<std::string> &key)
{
    abandon();
    auto path = tableFilePath(table);
    if (!path)
        return false;
    auto hold = WriteLocks::instance().holdForCall(*path);
    if (!hold)
        return false;
    m_hold = std::move(*hold);
    std::string why;
    auto schema = TableSchema::fromDefinition(fields, key, &why);
    if (!schema) {
        setLastError(*path + ": " + why);
        return false;
    }
    // The file's status is read once and handed on: a listing is written
    // anew for every form of a catalog pass.
    struct stat info {};
    bool present = ::stat(path->c_str(), &info) == 0;
    m_path = *path;
    if (!present) {
        m_path = findFileIgnoringCase(*path).value_or(*path);
        present = m_path != *path && ::stat(m_path.c_str(), &info) == 0;
    }
    m_spoiled = false;
    if (!present || info.st_size == 0)
        return beginNew(*schema);
    if (TableFileCache::instance().isInUse(m_path, &info)) {
        setLastError(m_path + ": the table is in use");
        return false;
    }
    const Outcome rewritten = beginOver(*schema, info);
    if (rewritten != Outcome::Unusable)
        return rewritten == Outcome::Begun;
    // A scratch table is replaced whatever is in its place: damaged, another
    // program's file, or what a killed run left. Any other table is left as
    // it is.
    if (!isScratchTable(m_path))
        return false;
    const std::string reason = lastError();
    TableFileCache::instance().release(m_path);
    if (::unlink(m_path.c_str()) != 0 && errno != ENOENT) {
        setLastError(reason + "; it cannot be replaced: " + std::strerror(errno));
        return false;
    }
    removeSideFiles(m_path);
    return beginNew(*schema);
}

TableWriter::Outcome TableWriter::beginOver(TableSchema &schema, const struct stat &info)
{
    try {
        // Checked inside the write transaction below, not before it.
        TableFileCache &cache = TableFileCache::instance();
        m_file = cache.open(m_path, TableFileCache::Refresh::InWrite, &info);
        if (!m_file)
            return cache.lastOpenFoundNoTable() ? Outcome::Unusable : Outcome::Refused;
        if (m_file->isReadOnly()) {
            setLastError(m_file->readOnlyReason());
            m_file.reset();
            return Outcome::Refused;
        }
        m_file->beginWrite();
        // A listing written again over its own last output keeps the
        // layout: only the records go, and the prepared statements stay.
        // beginWrite() has read the layout again if another program wrote.
        TableSchema stored = m_file->isUsable() ? m_file->schema() : m_file->readSchema();
        if (sameLayout(stored, schema)) {
            if (!sameLayout(m_file->schema(), stored))
                m_file->installSchema(std::move(stored));
            m_file->control(TableSql::DeleteAll);
            m_file->invalidate();
            return Outcome::Begun;
        }
        // Statements on the old records table must go before it does.
        m_file->installSchema(TableSchema());
        m_file->m_connection.exec("DROP TABLE corvane_records; DELETE FROM corvane_fields");
        layOut(schema);
        return Outcome::Begun;
    } catch (const SqlError &error) {
        setLastError(reasonAt(m_path, error.what()));
        abandon();
        const int primary = error.code() & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Outcome::Unusable
                                                                     : Outcome::Refused;
    }
}

bool TableWriter::beginNew(TableSchema &schema)
{
    try {
        m_file = TableFileCache::instance().create(m_path);
        if (!m_file)
            return false;
        m_created = true;
        m_file->beginWrite();
        m_file->m_connection.exec("PRAGMA application_id=" + std::to_string(kApplicationId) +
                                  "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                  "; " + TableSchema::fieldsTableSql());
        layOut(schema);
        return true;
    } catch (const SqlError &error) {
        setLastError(reasonAt(m_path, error.what()));
        abandon();
        return false;
    }
}

void TableWriter::layOut(TableSchema &schema)
{
    {
        m_file->m_connection.exec(schema.recordsTableSql());
        Statement insert(m_file->db(), "INSERT INTO corvane_fields VALUES(?1, ?2, ?3, ?4)");
        for (std::size_t i = 0; i < schema.fields.size(); ++i) {
            Statement::Use use(insert);
            use.bindInt(1, std::int64_t(i) + 1);
            // Texts are bound without a copy: the notation must outlive run().
            const std::string notation = schema.fields[i].type.notation();
            use.bindText(2, schema.fields[i].name);
            use.bindText(3, notation);
            if (i < schema.keyCount)
                use.bindInt(4, std::int64_t(i) + 1);
            else
                use.bindNull(4);
            use.run();
        }
    }
    m_file->installSchema(std::move(schema));
}

bool TableWriter::addRow(const std::vector<std::string> &values)
{
    if (!m_file) {
        setLastError("the table writer has not begun");
        return false;
    }
    if (m_spoiled) {
        setLastError(m_spoiledReason);
        return false;
    }
    reportProgressStep("Writing ", m_path);
    const TableSchema &schema = m_file->schema();
    auto spoil = [&](std::string reason) {
        m_spoiled = true;
        m_spoiledReason = reasonAt(m_path, reason);
        setLastError(m_spoiledReason);
        return false;
    };
    if (values.size() != schema.fields.size())
        return spoil("a row of " + std::to_string(values.size()) + " values for " +
                     std::to_string(schema.fields.size()) + " fields");
    m_scratch.resize(values.size());
    try {
        // Values are checked and bound where they are; only a value whose
        // canonical form differs (a number, a logical) is held in scratch.
        Statement::Use use(m_file->statement(schema.isKeyed() ? TableSql::Replace
                                                              : TableSql::Insert));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Field &field = schema.fields[i];
            std::string why;
            auto value = field.type.canonical(values[i], m_scratch[i], &why);
            if (!value)
                return spoil("field \"" + field.name + "\" (" + field.type.notation() + "): " + why);
            if (i < schema.keyCount && value->empty() && !field.type.isText())
                return spoil("key field \"" + field.name + "\" has no value");
            field.type.bind(use.get(), int(i) + 1, *value);
        }
        use.run();
        return true;
    } catch (const SqlError &error) {
        return spoil(error.what());
    }
}

bool TableWriter::commit()
{
    if (!m_file) {
        setLastError("the table writer has not begun");
        return false;
    }
    if (m_spoiled) {
        setLastError(m_spoiledReason);
        abandon();
        return false;
    }
    try {
        m_file->endWalks();
        m_file->control(TableSql::Commit);
    } catch (const SqlError &error) {
        setLastError(reasonAt(m_path, error.what()));
        abandon();
        return false;
    }
    const WriteLocks::Hold committed = m_file->endTransaction();
    m_file->invalidate();
    m_file.reset();
    m_created = false;
    m_hold = WriteLocks::Hold();
    return true;
}

void TableWriter::abandon()
{
    const WriteLocks::Hold begun = std::move(m_hold); // let go when all is undone
    if (!m_file)
        return;
    sqlite3 *db = m_file->db();
    m_file->endWalks();
    const WriteLocks::Hold hold = m_file->endTransaction();
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_created) {
        m_file.reset();
        TableFileCache::instance().release(m_path);
        ::unlink(m_path.c_str());
        removeSideFiles(m_path);
        m_created = false;
        return;
    }
    try {
        m_file->loadSchema();
    } catch (const SqlError &error) {
        m_file->m_broken = error.what();
    }
    m_file.reset();
}

bool writeTable(std::string_view table, const std::vector<FieldDef> &fields,
                const std::vector<std::string> &key,
                const std::vector<std::vector<std::string>> &rows)
{
    TableWriter writer;
    if (!writer.begin(table, fields, key))
        return false;
    for (const auto &row : rows)
        if (!writer.addRow(row))
            return false;
    return writer.commit();
}

} // namespace host::tables
