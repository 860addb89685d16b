#pragma once

#include "host/Tables.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

namespace host::qt {

// The records of a table for a table view. It reads only the rows asked for,
// in blocks through one cursor (moveToRecNo costs the same anywhere in the
// table), and keeps a few blocks, so a view of a million records opens at
// once and scrolls smoothly.
class TableRecordsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TableRecordsModel(QObject *parent = nullptr);

    // False with the reason in host::lastError() when the table cannot be read.
    bool open(const std::string &table);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // How many times the model has read a block from the table.
    int blockReads() const { return m_blockReads; }

    static constexpr int blockRows = 64;

private:
    using Block = QList<QStringList>;
    const Block *block(int number) const;

    mutable TCursor m_cursor;
    QStringList m_fields;
    int m_records = 0;
    mutable QCache<int, Block> m_blocks;
    mutable int m_blockReads = 0;
};

} // namespace host::qt
