#pragma once

#include "host/Forms.h"
#include "host/frontend/Session.h"

#include <QAbstractTableModel>

namespace host::qt {

// The rows of a table frame as the host shows them, plus a blank row at the
// end for typing a new record. Edits become the host's user actions: a value
// typed into the blank row types a new row, one typed into another row moves
// the frame there and types the column's value.
class FrameRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    FrameRowsModel(Form form, int frameId, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads the frame again from the host.
    void refresh();
    const FrameView &frame() const { return m_frame; }
    int columnId(int column) const;
    // The blank line for a new record; a frame whose columns are all read
    // only has none.
    bool isNewRowLine(int row) const
    {
        return m_acceptsNewRows && row == int(m_frame.rows.size());
    }
    // Typing stops at this many characters in the column; 0 for no limit.
    int maxLength(int column) const;
    void setMaxLength(int column, int characters);

private:
    Form m_form;
    int m_frameId;
    FrameView m_frame;
    std::vector<QString> m_headings;
    std::vector<bool> m_readOnly;
    std::vector<int> m_maxLengths;
    bool m_acceptsNewRows = false;
};

} // namespace host::qt
