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

#include <algorithm>

namespace host::qt {

namespace {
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
            m_columnWidths.push_back(std::max(1, scale.toPixelsX(Twips(field.width))));
            if (column < frame.fields.size())
                m_rows->setMaxLength(int(column), typingLimit(m_form.fileName(), frame.table,
                                                              frame.fields[column]));
            rowHeight = std::max(rowHeight, scale.toPixelsY(Twips(field.height)));
        }
        verticalHeader()->setDefaultSectionSize(
            std::max(rowHeight, fontMetrics().height() + 4));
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

void TableFrameView::fitColumns()
{
    // The row markers and the frame's border take room the form's columns
    // do not leave: the columns share what the grid has, so that every
    // column shows without scrolling sideways.
    const int available = viewport()->width();
    int total = 0;
    for (int width : m_columnWidths)
        total += width;
    if (total <= 0 || available <= 0)
        return;
    int given = 0;
    for (std::size_t column = 0; column < m_columnWidths.size(); ++column) {
        const bool last = column + 1 == m_columnWidths.size();
        const int width = last ? available - given
                               : int(qint64(m_columnWidths[column]) * available / total);
        setColumnWidth(int(column), std::max(1, width));
        given += width;
    }
}

void TableFrameView::refresh()
{
    m_rows->refresh();
    followCurrentRow();
}

void TableFrameView::refreshColor()
{
    guarded([&] {
        const QColor color = toQColor(Session::instance().color(m_form, m_id));
        QPalette shown = parentWidget() ? parentWidget()->palette() : palette();
        if (color.isValid())
            shown.setColor(QPalette::Base, color);
        setPalette(shown);
    });
}

void TableFrameView::followCurrentRow()
{
    const int row = m_rows->frame().currentRow;
    if (row < 0 || row == currentIndex().row())
        return;
    m_following = true;
    setCurrentIndex(m_rows->index(row, std::max(0, currentIndex().column())));
    m_following = false;
}

void TableFrameView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid())
        return;
    if (current.row() != previous.row() && !m_rows->isNewRowLine(current.row()) &&
        current.row() != m_rows->frame().currentRow) {
        guarded([&] { Session::instance().selectRow(m_form, m_id, current.row()); });
        m_rows->refresh();
    }
    if (holds(QApplication::focusWidget()))
        enterCurrentColumn();
}

bool TableFrameView::holds(const QWidget *widget) const
{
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
        const int in = session.focusObject(m_form);
        if (std::find(columns.begin(), columns.end(), in) != columns.end())
            session.leave(m_form, in);
    });
}

} // namespace host::qt

#include "moc_TableFrameView.cpp"
