/*
 * Serves a table frame to a Qt view from m_frame, a snapshot of what the session holds. An edit
 * does not touch the snapshot: setData sends it to the session and then calls refresh, which
 * fetches a new snapshot and tells the view what changed. The constructor reads headings and
 * read-only flags once, by column position.
 */
#include "qt/FrameRowsModel.h"

#include "qt/Guard.h"

#include "host/frontend/FormDocument.h"

namespace host::qt {

FrameRowsModel::FrameRowsModel(Form form, int frameId, QObject *parent)
    : QAbstractTableModel(parent), m_form(std::move(form)), m_frameId(frameId)
{
    guarded([&] {
        Session &session = Session::instance();
        m_frame = session.frame(m_form, m_frameId);
        const FormDocument &document = session.document(m_form);
        for (std::size_t column = 0; column < m_frame.columnIds.size(); ++column) {
            const int id = m_frame.columnIds[column];
            std::string heading = document.property(id, "heading");
            if (heading.empty())
                heading = column < m_frame.fields.size() ? m_frame.fields[column] : "";
            m_headings.push_back(QString::fromStdString(heading));
            m_readOnly.push_back(session.isReadOnly(m_form, id));
            // One column that can be written is enough for the frame to have a blank line.
            m_acceptsNewRows = m_acceptsNewRows || !m_readOnly.back();
        }
        m_maxLengths.assign(m_frame.columnIds.size(), 0);
    });
}

int FrameRowsModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, hence 0 under a valid parent. Three stored rows give 4 with the
    // blank line.
    return parent.isValid() ? 0 : int(m_frame.rows.size()) + (m_acceptsNewRows ? 1 : 0);
}

int FrameRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_frame.columnIds.size());
}

int FrameRowsModel::columnId(int column) const
{
    return m_frame.columnIds.at(std::size_t(column));
}

int FrameRowsModel::maxLength(int column) const
{
    return m_maxLengths.at(std::size_t(column));
}

void FrameRowsModel::setMaxLength(int column, int characters)
{
    m_maxLengths.at(std::size_t(column)) = characters;
}

QVariant FrameRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The blank line has no entry in rows, so it must be answered before the lookup below, which
    // would throw.
    if (isNewRowLine(index.row()))
        return QString();
    const FrameRow &row = m_frame.rows.at(std::size_t(index.row()));
    const auto column = std::size_t(index.column());
    return column < row.values.size() ? QString::fromStdString(row.values[column]) : QString();
}

bool FrameRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const std::string text = value.toString().toStdString();
    // Leaving an editor without a change does nothing; on the blank line this keeps an empty text
    // from typing a row.
    if (data(index, Qt::EditRole).toString().toStdString() == text)
        return false;
    const int row = index.row();
    const auto column = std::size_t(index.column());
    ActionResult result;
    guarded([&] {
        Session &session = Session::instance();
        if (isNewRowLine(row)) {
            result = session.typeRow(m_form, m_frameId, {{m_frame.fields.at(column), text}});
            return;
        }
        if (row != m_frame.currentRow) {
            // typeValue names a column but no row, so the frame has to be on the edited row first.
            // If the move is refused, the value is not typed.
            result = session.selectRow(m_form, m_frameId, row);
            if (!result.ok)
                return;
        }
        result = session.typeValue(m_form, m_frame.columnIds.at(column), text);
    });
    // Also done after a refusal, so the view shows what the session holds.
    refresh();
    return result.ok;
}

Qt::ItemFlags FrameRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly.at(std::size_t(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant FrameRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < int(m_headings.size()) ? QVariant(m_headings[std::size_t(section)])
                                                : QVariant();
    // The row marker: the current row, the one being edited, the new-row line.
    if (isNewRowLine(section))
        return QStringLiteral("*");
    if (section == m_frame.currentRow)
        return m_frame.editing ? QStringLiteral("✎") : QStringLiteral("▸");
    return QString();
}

void FrameRowsModel::refresh()
{
    FrameView fresh;
    bool read = false;
    guarded([&] {
        fresh = Session::instance().frame(m_form, m_frameId);
        read = true;
    });
    // When the frame could not be read, the old snapshot stays.
    if (!read)
        return;
    if (fresh.columnIds != m_frame.columnIds) {
        beginResetModel();
        m_frame = std::move(fresh);
        endResetModel();
        return;
    }
    // Rows come and go at the end (a typed row stored, the frame emptied):
    // the view keeps its current cell and its editor.
    const int before = int(m_frame.rows.size());
    const int after = int(fresh.rows.size());
    if (after > before) {
        const int line = m_acceptsNewRows ? 1 : 0;
        beginInsertRows({}, before + line, after + line - 1);
        m_frame = std::move(fresh);
        endInsertRows();
    } else if (after < before) {
        const int line = m_acceptsNewRows ? 1 : 0;
        beginRemoveRows({}, after + line, before + line - 1);
        m_frame = std::move(fresh);
        endRemoveRows();
    } else {
        m_frame = std::move(fresh);
    }
    // Lines that kept their place may hold other values now, so all cells are announced, and the
    // row markers after them.
    if (columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

} // namespace host::qt

#include "moc_FrameRowsModel.cpp"
