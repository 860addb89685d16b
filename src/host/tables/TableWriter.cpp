#include "tables/TableWriter.h"

#include "tables/FilePaths.h"
#include "tables/TableFile.h"
#include "tables/TableFileCache.h"

#include "core/Answer.h"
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
        return answer(path);
    auto hold = WriteLocks::instance().holdForCall(*path);
    if (!hold)
        return answer(hold);
    m_hold = std::move(*hold);
    auto schema = TableSchema::fromDefinition(fields, key);
    if (!schema) {
        setLastError(*path + ": " + schema.reason());
        return false;
    }
    m_spoiled = false;
    struct stat info {};
    if (!findFile(*path, info))
        return beginNew(*schema);
    if (TableFileCache::instance().isInUse(m_path, &info)) {
        setLastError(m_path + ": the table is in use");
        return false;
    }
    const Outcome rewritten = beginOver(*schema, info);
    if (rewritten != Outcome::Unusable)
        return rewritten == Outcome::Begun;
    return replaceUnusable(*schema);
}

// The file's status is read once and handed on: a listing is written anew
// for every form of a catalog pass.
bool TableWriter::findFile(const std::string &path, struct stat &info)
{
    bool present = ::stat(path.c_str(), &info) == 0;
    m_path = path;
    if (!present) {
        m_path = findFileIgnoringCase(path).value_or(path);
        present = m_path != path && ::stat(m_path.c_str(), &info) == 0;
    }
    return present && info.st_size > 0;
}

// A scratch table is replaced whatever is in its place: damaged, another
// program's file, or what a killed run left. Any other table is left as it
// is.
bool TableWriter::replaceUnusable(TableSchema &schema)
{
    if (!isScratchTable(m_path))
        return false;
    const std::string reason = lastError();
    (void)TableFileCache::instance().release(m_path);
    if (::unlink(m_path.c_str()) != 0 && errno != ENOENT) {
        setLastError(reason + "; it cannot be replaced: " + std::strerror(errno));
        return false;
    }
    removeSideFiles(m_path);
    return beginNew(schema);
}

TableWriter::Outcome TableWriter::beginOver(TableSchema &schema, const struct stat &info)
{
    try {
        // Checked inside the write transaction below, not before it.
        TableFileCache &cache = TableFileCache::instance();
        auto opened = cache.open(m_path, TableFileCache::Refresh::InWrite, &info);
        if (!answer(opened))
            return cache.lastOpenFoundNoTable() ? Outcome::Unusable : Outcome::Refused;
        m_file = std::move(opened).value();
        if (m_file->isReadOnly()) {
            setLastError(m_file->readOnlyReason());
            m_file.reset();
            return Outcome::Refused;
        }
        // A listing written again over its own last output keeps the
        // layout: only the records go, and the prepared statements stay.
        TableSchema stored = m_file->beginRewrite();
        if (sameLayout(stored, schema))
            m_file->emptyForRewrite(std::move(stored));
        else
            m_file->layOut(std::move(schema), true);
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
        auto created = TableFileCache::instance().create(m_path);
        if (!created)
            return answer(created);
        m_file = std::move(created).value();
        m_created = true;
        m_file->beginRewrite();
        m_file->markAsHostTable();
        m_file->layOut(std::move(schema), false);
        return true;
    } catch (const SqlError &error) {
        setLastError(reasonAt(m_path, error.what()));
        abandon();
        return false;
    }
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
        Statement::Use use(m_file->rowInsert());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Field &field = schema.fields[i];
            auto value = field.type.canonical(values[i], m_scratch[i]);
            if (!value)
                return spoil("field \"" + field.name + "\" (" + field.type.notation() +
                             "): " + value.reason());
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
        m_file->commitRewrite();
    } catch (const SqlError &error) {
        setLastError(reasonAt(m_path, error.what()));
        abandon();
        return false;
    }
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
    m_file->abandonRewrite();
    m_file.reset();
    if (m_created) {
        (void)TableFileCache::instance().release(m_path);
        ::unlink(m_path.c_str());
        removeSideFiles(m_path);
        m_created = false;
    }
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
