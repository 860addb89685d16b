#include "qt/TableRecordsModel.h"

#include "host/HostError.h"

#include <climits>
#include <memory>

namespace host::qt {

namespace {
constexpr int blocksKept = 32;

// A cell shows one line; a memo keeps its whole text in the tool tip.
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

bool TableRecordsModel::open(const std::string &table)
{
    beginResetModel();
    m_blocks.clear();
    m_fields.clear();
    m_records = 0;
    bool opened = m_cursor.open(table);
    if (opened) {
        for (const std::string &field : m_cursor.fieldNames())
            m_fields << QString::fromStdString(field);
        const long records = m_cursor.nRecords();
        if (records > INT_MAX) {
            setLastError(table + ": too many records to show");
            m_cursor.close();
            m_fields.clear();
            opened = false;
        } else {
            m_records = static_cast<int>(records);
        }
    }
    endResetModel();
    return opened;
}

int TableRecordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records;
}

int TableRecordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TableRecordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const Block *rows = block(index.row() / blockRows);
    if (!rows)
        return {};
    const int inBlock = index.row() % blockRows;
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
    auto rows = std::make_unique<Block>();
    const int first = number * blockRows;
    const int count = std::min(blockRows, m_records - first);
    try {
        if (count > 0 && m_cursor.moveToRecNo(first + 1)) {
            for (int i = 0; i < count; ++i) {
                if (i > 0 && !m_cursor.nextRecord())
                    break;
                QStringList record;
                record.reserve(m_fields.size());
                for (const QString &field : m_fields)
                    record << QString::fromStdString(m_cursor.fieldValue(field.toStdString()));
                rows->append(record);
            }
        }
    } catch (const HostError &) {
        // A record that cannot be read shows empty; the rows read so far stay.
    }
    ++m_blockReads;
    Block *kept = rows.release();
    m_blocks.insert(number, kept);
    return kept;
}

} // namespace host::qt

#include "moc_TableRecordsModel.cpp"
