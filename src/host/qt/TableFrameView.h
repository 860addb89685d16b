#pragma once

#include "host/Forms.h"

#include <QTableView>

#include <vector>

namespace host {
class FormDocument;
}

namespace host::qt {

class FrameRowsModel;
class PixelScale;

// A table frame of a running form: an editable grid of the records the host
// shows in it, with a blank row at the end for a new record. Moving to
// another row is the user's move in the frame; the host posts the row left.
// The column of the current cell is the field object the user is in: moving
// into the frame or to another column enters it, moving to another object of
// the form leaves it. Its columns keep the proportions of their field
// objects and are at least as wide as their texts; the user may resize them.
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
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitColumns();
    // What the column's heading and texts need, in the grid's fonts.
    int textWidth(int column) const;
    void followCurrentRow();
    void followFocus(QWidget *old, QWidget *now);
    bool holds(const QWidget *widget) const;
    void enterCurrentColumn();
    void leaveColumn();

    Form m_form;
    int m_id;
    FrameRowsModel *m_rows;
    std::vector<int> m_columnWidths; // as the form lays the columns out, in pixels
    bool m_following = false;
    bool m_fitting = false;
    bool m_userSized = false;
};

} // namespace host::qt
