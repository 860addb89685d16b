#pragma once

#include "host/Forms.h"

#include <QTableView>

namespace host {
class FormDocument;
}

namespace host::qt {

class FrameRowsModel;
class PixelScale;

// A table frame of a running form: an editable grid of the records the host
// shows in it, with a blank row at the end for a new record. Moving to
// another row is the user's move in the frame; the host posts the row left.
class TableFrameView : public QTableView {
    Q_OBJECT

public:
    TableFrameView(Form form, int frameId, const PixelScale &scale, QWidget *parent);

    int objectId() const { return m_id; }
    FrameRowsModel *rows() const { return m_rows; }

    // Reads the rows again and follows the host's current row.
    void refresh();
    void refreshColor();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followCurrentRow();

    Form m_form;
    int m_id;
    FrameRowsModel *m_rows;
    bool m_following = false;
};

} // namespace host::qt
