/*
 * Shows a table selection as a Qt model that reads records in blocks, when a view first asks for a
 * cell in them. Opening, selecting and refreshing all pass through reset, which runs the change
 * and then takes the fields and row count anew. data turns a row into a block and a place in it,
 * and recently used blocks stay in a cache. A failed change is recorded with setLastError, while a
 * block that fails to read leaves its cells empty.
 */
#include "qt/TableRecordsModel.h"

#include "host/HostError.h"

#include <climits>
#include <memory>

namespace host::qt {

namespace {
// Blocks go into the cache at the default cost of 1, so this is their number; one more drops the
// least recently used.
constexpr int blocksKept = 32;

// A cell shows one line; the whole text is in the tip and the viewer.
QString firstLine(const QString &text)
{
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n')
        ++lineEnd;
    return lineEnd == text.size() ? text : text.left(lineEnd) + QStringLiteral(" …");
}
} // namespace

TableRecordsModel::TableRecordsModel(QObject *parent)
    : QAbstractTableModel(parent), m_blocks(blocksKept)
{
}

bool TableRecordsModel::reset(const std::function<bool()> &change)
{
    bool changed = false;
    // If a view asks for cells while the change is at work, for instance from its progress call,
    // block gives it only what is cached and does not read the selection halfway through.
    m_selecting = true;
    try {
        changed = change();
    } catch (const std::exception &error) {
        // The error goes no further, and the model is still rebuilt below from what the selection
        // now holds.
        setLastError(error.what());
    }
    m_selecting = false;
    beginResetModel();
    // The same row numbers may now stand for other records, so old blocks cannot be kept.
    m_blocks.clear();
    m_rows = 0;
    m_fields.clear();
    for (const std::string &field : m_selection.fieldNames())
        m_fields << QString::fromStdString(field);
    if (m_selection.isOpen()) {
        // Qt counts rows in an int. A larger table shows its headings with no rows, and the caller
        // gets false.
        if (m_selection.rowCount() > INT_MAX) {
            setLastError(m_selection.tablePath() + ": too many records to show");
            changed = false;
        } else {
            m_rows = int(m_selection.rowCount());
        }
    }
    endResetModel();
    return changed;
}

bool TableRecordsModel::open(const std::string &table)
{
    return reset([&] { return m_selection.open(table); });
}

bool TableRecordsModel::select(int column, TableSelection::Order order, const QString &filter,
                               const TableSelection::Progress &progress)
{
    return reset([&] { return m_selection.select(column, order, filter.toStdString(), progress); });
}

bool TableRecordsModel::refresh(const TableSelection::Progress &progress)
{
    return reset([&] { return m_selection.refresh(progress); });
}

int TableRecordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TableRecordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TableRecordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != WholeValueRole))
        return {};
    // If a block held 100 rows, row 250 would be in block 2 at place 50.
    const Block *rows = block(index.row() / blockRows);
    if (!rows)
        return {};
    const int inBlock = index.row() % blockRows;
    // A block can hold fewer rows than asked for, as the last one often does.
    if (inBlock >= rows->size())
        return {};
    const QString &value = rows->at(inBlock).at(index.column());
    return role == Qt::DisplayRole ? firstLine(value) : value;
}

QVariant TableRecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_fields.size() ? QVariant(m_fields.at(section)) : QVariant();
    return section + 1;
}

const TableRecordsModel::Block *TableRecordsModel::block(int number) const
{
    if (const Block *cached = m_blocks.object(number))
        return cached;
    if (m_selecting)
        return nullptr;
    auto rows = std::make_unique<Block>();
    try {
        for (const auto &record : m_selection.rows(long(number) * blockRows, blockRows)) {
            QStringList values;
            values.reserve(qsizetype(record.size()));
            for (const std::string &value : record)
                values << QString::fromStdString(value);
            rows->append(values);
        }
    } catch (const HostError &) {
        // A block that cannot be read shows empty; it is tried again later.
        return nullptr;
    }
    ++m_blockReads;
    // The cache takes ownership. The pointer lasts until a later insert drops the block or reset
    // clears the cache, so callers use it at once and do not keep it.
    Block *kept = rows.release();
    m_blocks.insert(number, kept);
    return kept;
}

} // namespace host::qt

#include "moc_TableRecordsModel.cpp"
