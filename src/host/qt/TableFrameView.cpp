/*
 * Shows the rows of one table frame and keeps the grid's current cell in step with the session.
 * The user's moves arrive through currentChanged and followFocus and go to the session as
 * selectRow, enter and leave; the host's state comes back through refresh and refreshColor. The
 * flags m_following and m_fitting mark changes made by the grid's own code, so that they are not
 * taken for the user's. Column widths start from the form's layout and are fitted to the viewport
 * until the user sizes a column.
 */
#include "qt/TableFrameView.h"

#include "qt/FieldLengths.h"
#include "qt/FormWindow.h"
#include "qt/FrameRowsModel.h"
#include "qt/Guard.h"
#include "qt/HostColors.h"
#include "qt/LengthLimitDelegate.h"
#include "qt/PixelScale.h"

#include "host/frontend/FormDocument.h"
#include "host/frontend/Session.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

namespace host::qt {

namespace {
// The search starts with the widget itself and gives null when neither it nor a parent is a form
// window.
FormWindow *formWindowOf(QWidget *widget)
{
    while (widget && !qobject_cast<FormWindow *>(widget))
        widget = widget->parentWidget();
    return qobject_cast<FormWindow *>(widget);
}
} // namespace

TableFrameView::TableFrameView(Form form, int frameId, const PixelScale &scale, QWidget *parent)
    : QTableView(parent), m_form(form), m_id(frameId), m_rows(new FrameRowsModel(form, frameId, this))
{
    setModel(m_rows);
    // The limit is looked up when the delegate asks for it, so the limits set further down take
    // effect.
    setItemDelegate(new LengthLimitDelegate(
        [this](int column) { return m_rows->maxLength(column); }, this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance("✎") + 8);

    // Columns in the proportions of their field objects, rows as tall.
    guarded([&] {
        const FormDocument &document = Session::instance().document(m_form);
        const FrameView &frame = m_rows->frame();
        int rowHeight = 0;
        for (std::size_t column = 0; column < frame.columnIds.size(); ++column) {
            const FormObject &field = document.object(frame.columnIds[column]);
            // At least one pixel, so that the sum fitColumns divides by stays above zero even for
            // fields without width.
            m_columnWidths.push_back(std::max(1, scale.toPixelsX(Twips(field.width))));
            // A column without a matching field name gets no typing limit here.
            if (column < frame.fields.size())
                m_rows->setMaxLength(int(column), typingLimit(m_form.fileName(), frame.table,
                                                              frame.fields[column]));
            rowHeight = std::max(rowHeight, scale.toPixelsY(Twips(field.height)));
        }
        // The tallest field sets the height of all rows, but a line of text always has room.
        verticalHeader()->setDefaultSectionSize(
            std::max(rowHeight, fontMetrics().height() + 4));
    });
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The header also reports widths set by fitColumns, and without the check the first fit would
    // count as the user's and end all later ones.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_userSized = true;
    });
    fitColumns();
    refreshColor();
    followCurrentRow();
    connect(qApp, &QApplication::focusChanged, this, &TableFrameView::followFocus);
}

void TableFrameView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

int TableFrameView::textWidth(int column) const
{
    // The heading may have a font of its own, so it is measured apart from the cells. Every row of
    // the model is measured, and fitColumns asks again on each pass, so the cost grows with the
    // rows.
    const QFontMetrics headingMetrics = horizontalHeader()->fontMetrics();
    int widest = headingMetrics.horizontalAdvance(
                     m_rows->headerData(column, Qt::Horizontal).toString()) +
                 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 4;
    const QFontMetrics metrics = fontMetrics();
    for (int row = 0; row < m_rows->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(
                                      m_rows->index(row, column).data().toString()) + 8);
    return widest;
}

void TableFrameView::fitColumns()
{
    // The columns share what the grid has in the proportions of their field
    // objects, so that every column shows without scrolling sideways; a
    // column whose text would not fit takes the room it needs from the
    // others, which keep their proportions. Once the user has sized a
    // column, the widths are theirs.
    if (m_userSized)
        return;
    const int available = viewport()->width();
    const std::size_t count = m_columnWidths.size();
    if (count == 0 || available <= 0)
        return;
    std::vector<int> widths(count, 0);
    std::vector<bool> fixed(count, false);
    // With 300 pixels, three columns of equal proportion and texts needing 150, 50 and 40, the
    // first pass offers 100 each and fixes the first column at 150. The second pass shares the
    // other 150 as 75 and 75, which is enough, and the loop ends. Each repeat follows at least one
    // newly fixed column, so the loop cannot run forever.
    for (bool changed = true; changed;) {
        changed = false;
        int room = available;
        qint64 shares = 0;
        for (std::size_t column = 0; column < count; ++column) {
            if (fixed[column])
                room -= widths[column];
            else
                shares += m_columnWidths[column];
        }
        for (std::size_t column = 0; column < count; ++column) {
            if (fixed[column])
                continue;
            // Fixed columns may need more than the grid has; the room then counts as 0, the others
            // fall back to their text widths, and the grid scrolls sideways.
            const int share =
                shares > 0 ? int(qint64(m_columnWidths[column]) * std::max(room, 0) / shares) : 0;
            const int needed = textWidth(int(column));
            widths[column] = std::max(share, needed);
            if (needed > share) {
                fixed[column] = true;
                changed = true;
            }
        }
    }
    // The last column takes what rounding left over.
    int given = 0;
    for (std::size_t column = 0; column + 1 < count; ++column)
        given += widths[column];
    // Three equal columns in 100 pixels get 33 each, and the last becomes 34. A last column fixed
    // at its text width stays as it is.
    if (!fixed[count - 1])
        widths[count - 1] = std::max(widths[count - 1], available - given);
    m_fitting = true;
    for (std::size_t column = 0; column < count; ++column)
        setColumnWidth(int(column), std::max(1, widths[column]));
    m_fitting = false;
}

bool TableFrameView::viewportEvent(QEvent *event)
{
    // A cell's tip shows its whole text, only when the cell cuts it.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex cell = indexAt(help->pos());
        const QString text = cell.data().toString();
        if (cell.isValid() &&
            fontMetrics().horizontalAdvance(text) + 8 > visualRect(cell).width())
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(cell));
        else
            QToolTip::hideText();
        // The tip is handled here in either case, so QTableView does not show one of its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TableFrameView::refresh()
{
    // The rows are read first: the current row and the text widths below both come from the model.
    m_rows->refresh();
    followCurrentRow();
    fitColumns();
}

void TableFrameView::refreshColor()
{
    guarded([&] {
        const QColor color = toQColor(Session::instance().color(m_form, m_id));
        // Starting from the parent's palette, not the grid's own, drops an earlier colour when the
        // session no longer gives a valid one.
        QPalette shown = parentWidget() ? parentWidget()->palette() : palette();
        if (color.isValid())
            shown.setColor(QPalette::Base, color);
        setPalette(shown);
    });
}

void TableFrameView::followCurrentRow()
{
    const int row = m_rows->frame().currentRow;
    // When the row already matches, the cell is left alone.
    if (row < 0 || row == currentIndex().row())
        return;
    m_following = true;
    // The column is kept when the host changes the row; without a current cell it is -1, which
    // becomes the first column. setCurrentIndex calls currentChanged before it returns, hence the
    // flag around it.
    setCurrentIndex(m_rows->index(row, std::max(0, currentIndex().column())));
    m_following = false;
}

void TableFrameView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid())
        return;
    // The blank line for a new record is not reported as a selected row, nor is a move within one
    // row or to the row the host already has.
    if (current.row() != previous.row() && !m_rows->isNewRowLine(current.row()) &&
        current.row() != m_rows->frame().currentRow) {
        guarded([&] { Session::instance().selectRow(m_form, m_id, current.row()); });
        // The host posts the row left, so the rows are read again before the column is entered.
        m_rows->refresh();
    }
    // A current cell that moves while the focus is elsewhere enters nothing; followFocus does that
    // when the focus comes.
    if (holds(QApplication::focusWidget()))
        enterCurrentColumn();
}

bool TableFrameView::holds(const QWidget *widget) const
{
    // A cell's editor is a child of the grid, so opening one counts neither as entering nor as
    // leaving the frame.
    return widget && (widget == this || isAncestorOf(widget));
}

void TableFrameView::followFocus(QWidget *old, QWidget *now)
{
    // A closed form's window lingers until Qt deletes it.
    if (!Session::instance().isShown(m_form))
        return;
    const bool was = holds(old);
    const bool is = holds(now);
    if (is && !was) {
        // A click into the frame moves its current cell only after the
        // focus has come.
        QMetaObject::invokeMethod(this, &TableFrameView::enterCurrentColumn, Qt::QueuedConnection);
    } else if (was && !is && now) {
        // Focus that goes to a dialog, a menu or another form's window is no
        // move between this form's objects.
        FormWindow *form = formWindowOf(this);
        if (form && formWindowOf(now) == form)
            leaveColumn();
    }
}

void TableFrameView::enterCurrentColumn()
{
    // A queued call can come late, so the focus and the form are checked again.
    if (!holds(QApplication::focusWidget()) || !Session::instance().isShown(m_form))
        return;
    const int column = std::max(0, currentIndex().column());
    if (column >= m_rows->columnCount())
        return;
    const int id = m_rows->columnId(column);
    guarded([&] { Session::instance().enter(m_form, id); });
}

void TableFrameView::leaveColumn()
{
    guarded([&] {
        Session &session = Session::instance();
        const std::vector<int> &columns = m_rows->frame().columnIds;
        // The object left is the one the session has in focus, not the grid's current cell. If the
        // session is already in an object outside this frame, there is nothing to leave.
        const int in = session.focusObject(m_form);
        if (std::find(columns.begin(), columns.end(), in) != columns.end())
            session.leave(m_form, in);
    });
}

} // namespace host::qt

#include "moc_TableFrameView.cpp"
