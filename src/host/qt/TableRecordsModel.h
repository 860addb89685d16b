#pragma once

#include "host/frontend/TableSelection.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

namespace host::qt {

// The records of a table for a table view, as its TableSelection shows them:
// in table order, sorted or filtered. It reads only the rows asked for, in
// blocks, and keeps a few blocks, so a view of a million records opens at
// once and scrolls smoothly.
class TableRecordsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // A cell's whole value; DisplayRole shows a memo's first line.
    static constexpr int WholeValueRole = Qt::UserRole + 1;

    explicit TableRecordsModel(QObject *parent = nullptr);

    // False with the reason in host::lastError() when the table cannot be read.
    bool open(const std::string &table);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Shows the records sorted by the column (ties in table order) or in
    // table order, those holding `filter` only; see TableSelection::select.
    bool select(int column, TableSelection::Order order, const QString &filter,
                const TableSelection::Progress &progress = {});
    bool refresh(const TableSelection::Progress &progress = {});

    const TableSelection &selection() const { return m_selection; }
    TableSelection &selection() { return m_selection; }
    long recordCount() const { return m_selection.recordCount(); }
    bool isMemo(int column) const { return m_selection.isMemo(column); }

    // How many times the model has read a block from the table.
    int blockReads() const { return m_blockReads; }

    static constexpr int blockRows = 64;

private:
    using Block = QList<QStringList>;
    const Block *block(int number) const;
    bool reset(const std::function<bool()> &change);

    mutable TableSelection m_selection;
    QStringList m_fields;
    int m_rows = 0;
    // While the selection sorts or filters it must not be read: the
    // windows repaint from the blocks kept.
    bool m_selecting = false;
    mutable QCache<int, Block> m_blocks;
    mutable int m_blockReads = 0;
};

} // namespace host::qt
