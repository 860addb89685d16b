/*
 * Fills a table from rows. begin() takes the write lock, finds the file and goes one of three
 * ways: a new file, the stored table written over, or, for an unusable scratch file, deletion and
 * a new file. addRow() checks the values and either runs the insert or, with m_holding set,
 * collects the row in memory. commit() ends the rewrite or hands the collected rows to the
 * TableFile. abandon() undoes what is under way; begin() and the destructor call it too. An
 * SqlError from the table file becomes a Result with its reason.
 */
#include "tables/TableWriter.h"

#include "tables/FilePaths.h"
#include "tables/TableFile.h"
#include "tables/TableFileCache.h"

#include "core/Progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace host::tables {

TableWriter::TableWriter() = default;

TableWriter::~TableWriter()
{
    abandon();
}

Result<> TableWriter::begin(std::string_view table, const std::vector<FieldDef> &fields,
                            const std::vector<std::string> &key)
{
    // A writer can be begun again; what an earlier begin() left unfinished is undone first.
    abandon();
    auto path = tableFilePath(table);
    if (!path)
        return std::move(path).failure();
    // The lock comes before the look at the file, so that what findFile() sees still holds when
    // the writing starts.
    auto hold = WriteLocks::instance().holdForCall(*path);
    if (!hold)
        return std::move(hold).failure();
    m_hold = std::move(*hold);
    auto schema = TableSchema::fromDefinition(fields, key);
    if (!schema)
        return Failure(*path + ": " + schema.reason());
    m_spoiled = false;
    struct stat info {};
    if (!findFile(*path, info))
        return beginNew(*schema);
    // From here on m_path counts, not path: the file may have been found under another letter
    // case.
    if (TableFileCache::instance().isInUse(m_path, &info))
        return Failure(m_path + ": the table is in use");
    Rewrite rewrite = beginOver(*schema, info);
    // A read-only table ends here with its reason, even a scratch table: only an unusable file is
    // replaced.
    if (!rewrite.unusable)
        return std::move(rewrite.begun);
    return replaceUnusable(*schema, rewrite.begun.reason());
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
    // An empty file counts as missing and is laid out like a new one.
    return present && info.st_size > 0;
}

// A scratch table is replaced whatever is in its place: damaged, another
// program's file, or what a killed run left. Any other table is left as it
// is.
Result<> TableWriter::replaceUnusable(TableSchema &schema, const std::string &reason)
{
    // The reason why the file could not be used is passed on unchanged.
    if (!isScratchTable(m_path))
        return Failure(reason);
    (void)TableFileCache::instance().release(m_path);
    // A file that is already gone (ENOENT) is as good as deleted.
    if (::unlink(m_path.c_str()) != 0 && errno != ENOENT)
        return Failure(reason + "; it cannot be replaced: " + std::strerror(errno));
    // SQLite finds a journal or WAL by the table file's name, so old ones must not be there when
    // the new file takes that name.
    removeSideFiles(m_path);
    return beginNew(schema);
}

TableWriter::Rewrite TableWriter::beginOver(TableSchema &schema, const struct stat &info)
{
    try {
        // Checked inside the write transaction below, not before it.
        TableFileCache &cache = TableFileCache::instance();
        auto opened = cache.open(m_path, TableFileCache::Refresh::InWrite, &info);
        if (!opened)
            return {std::move(opened).failure(), cache.lastOpenFoundNoTable()};
        m_file = std::move(opened).value();
        if (m_file->isReadOnly()) {
            Failure readOnly(m_file->readOnlyReason());
            m_file.reset();
            return {std::move(readOnly)};
        }
        // A listing written again over its own last output keeps the
        // layout: only the records go, and the prepared statements stay.
        // A scratch table's records are held instead (see TableFile::hold).
        if (m_file->canHold(schema)) {
            m_holding = true;
            return {};
        }
        // The stored layout comes from beginRewrite() itself, so the comparison is made with the
        // transaction already begun.
        TableSchema stored = m_file->beginRewrite();
        if (sameLayout(stored, schema))
            m_file->emptyForRewrite(std::move(stored));
        else
            m_file->layOut(std::move(schema), true);
        return {};
    } catch (const SqlError &error) {
        abandon();
        // The low byte of an extended SQLite code is its primary code: 267 (SQLITE_CORRUPT_VTAB) &
        // 0xff is 11, SQLITE_CORRUPT. Other errors, such as a busy database, do not make the file
        // unusable.
        const int primary = error.code() & 0xff;
        return {Failure(reasonAt(m_path, error.what())),
                primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB};
    }
}

Result<> TableWriter::beginNew(TableSchema &schema)
{
    try {
        auto created = TableFileCache::instance().create(m_path);
        if (!created)
            return std::move(created).failure();
        m_file = std::move(created).value();
        // Set before the first statement runs, so that abandon() in the handler below removes the
        // file again.
        m_created = true;
        m_file->beginRewrite();
        m_file->markAsHostTable();
        m_file->layOut(std::move(schema), false);
        return {};
    } catch (const SqlError &error) {
        abandon();
        return Failure(reasonAt(m_path, error.what()));
    }
}

Result<> TableWriter::addRow(const std::vector<std::string> &values)
{
    // Holds also after a failed begin() or a finished commit(): both leave m_file null.
    if (!m_file)
        return Failure("the table writer has not begun");
    if (m_spoiled)
        return Failure(m_spoiledReason);
    reportProgressStep("Writing ", m_path);
    const TableSchema &schema = m_file->schema();
    // The first bad row decides: its reason is kept, and later addRow() calls and commit() return
    // it.
    auto spoil = [&](const std::string &reason) {
        m_spoiled = true;
        m_spoiledReason = reasonAt(m_path, reason);
        return Failure(m_spoiledReason);
    };
    if (values.size() != schema.fields.size())
        return spoil("a row of " + std::to_string(values.size()) + " values for " +
                     std::to_string(schema.fields.size()) + " fields");
    // One slot for each field, so that a row's canonical forms do not overwrite one another before
    // the row is run.
    m_scratch.resize(values.size());
    try {
        // Values are checked and bound where they are; only a value whose
        // canonical form differs (a number, a logical) is kept in scratch.
        std::optional<Statement::Use> use;
        // The held row is added before its values are checked. A refused value leaves it half
        // filled, but the writer is then spoiled and commit() drops the rows.
        if (m_holding)
            m_heldRows.emplace_back().reserve(values.size());
        else
            use.emplace(m_file->rowInsert());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Field &field = schema.fields[i];
            auto value = field.type.canonical(values[i], m_scratch[i]);
            if (!value)
                return spoil("field \"" + field.name + "\" (" + field.type.notation() +
                             "): " + value.reason());
            // A text key may be blank; a key field of another type, such as a number, may not.
            if (i < schema.keyCount && value->empty() && !field.type.isText())
                return spoil("key field \"" + field.name + "\" has no value");
            if (m_holding)
                m_heldRows.back().emplace_back(*value);
            else
                field.type.bind(use->get(), int(i) + 1, *value);
        }
        if (use)
            use->run();
        return {};
    } catch (const SqlError &error) {
        return spoil(error.what());
    }
}

Result<> TableWriter::commit()
{
    if (!m_file)
        return Failure("the table writer has not begun");
    if (m_spoiled) {
        abandon();
        return Failure(m_spoiledReason);
    }
    try {
        if (m_holding)
            m_file->hold(std::move(m_heldRows));
        else
            m_file->commitRewrite();
    } catch (const SqlError &error) {
        abandon();
        return Failure(reasonAt(m_path, error.what()));
    }
    m_file.reset();
    // Must not stay set: if this writer is begun again over an existing table and abandoned,
    // abandon() would delete that table's file.
    m_created = false;
    m_holding = false;
    m_heldRows.clear();
    // The lock goes last, after the writer has let go of the table file.
    m_hold = WriteLocks::Hold();
    return {};
}

void TableWriter::abandon()
{
    // Moved to a local, the lock is released on each way out, also on the early return below.
    const WriteLocks::Hold begun = std::move(m_hold); // let go when all is undone
    if (!m_file)
        return;
    if (m_holding) {
        m_holding = false;
        m_heldRows.clear();
    } else {
        m_file->abandonRewrite();
    }
    m_file.reset();
    // Only a file this writer created is deleted. The writer and the cache let go of it before the
    // unlink.
    if (m_created) {
        (void)TableFileCache::instance().release(m_path);
        ::unlink(m_path.c_str());
        removeSideFiles(m_path);
        m_created = false;
    }
}

Result<> writeTable(std::string_view table, const std::vector<FieldDef> &fields,
                    const std::vector<std::string> &key,
                    const std::vector<std::vector<std::string>> &rows)
{
    TableWriter writer;
    // On an early return the writer's destructor undoes the table.
    if (auto begun = writer.begin(table, fields, key); !begun)
        return begun;
    for (const auto &row : rows)
        if (auto added = writer.addRow(row); !added)
            return added;
    return writer.commit();
}

} // namespace host::tables
