/*
 * Wraps a form's widget in an MDI child window and passes the user's closing, moving and resizing
 * to the session. Two flags tell the host's own doings from the user's: m_placing during place,
 * m_closedByHost from closeByHost on.
 */
#include "qt/FormSubWindow.h"

#include "qt/ChildPlacement.h"
#include "qt/FormWindow.h"
#include "qt/Guard.h"
#include "qt/PixelScale.h"

#include "host/frontend/Session.h"

#include <QCloseEvent>

namespace host::qt {

FormSubWindow::FormSubWindow(FormWindow *content, QWidget *parent)
    : QMdiSubWindow(parent), m_content(content)
{
    setWidget(content);
    setWindowTitle(content->windowTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setOption(QMdiSubWindow::RubberBandMove, false);
}

const Form &FormSubWindow::form() const
{
    return m_content->form();
}

void FormSubWindow::place(const WindowGeometry &geometry, const PixelScale &scale)
{
    m_placing = true;
    setGeometry(frameGeometryFor(
        this, scale.toPixels(geometry.x, geometry.y, geometry.width, geometry.height)));
    m_placing = false;
}

void FormSubWindow::closeByHost()
{
    m_closedByHost = true;
    hide();
    // Deletion waits for the event loop, because this call can come from inside closeEvent while
    // the session is closing the form.
    deleteLater();
}

void FormSubWindow::closeEvent(QCloseEvent *event)
{
    if (m_closedByHost) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    // The host decides; when the form closes, closeByHost follows.
    event->ignore();
    // A copy, since form() only refers into the content widget, which closing may affect.
    const Form closing = form();
    guarded([&] { Session::instance().closeWindow(closing); });
}

void FormSubWindow::moveEvent(QMoveEvent *event)
{
    QMdiSubWindow::moveEvent(event);
    reportPlace();
}

void FormSubWindow::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    reportPlace();
}

void FormSubWindow::reportPlace()
{
    // Geometry set by place, or while the window is hidden or going, is not a user action.
    if (m_placing || m_closedByHost || !isVisible())
        return;
    const PixelScale scale = PixelScale::of(this);
    const QRect shown = placedGeometryOf(this);
    const WindowGeometry geometry{scale.toTwipsX(shown.x()), scale.toTwipsY(shown.y()),
                                  scale.toTwipsX(shown.width()), scale.toTwipsY(shown.height())};
    const Form moved = form();
    guarded([&] {
        Session &session = Session::instance();
        // A place equal to the one the session holds is not sent again.
        if (!(session.geometry(moved) == geometry))
            session.moveWindow(moved, geometry);
    });
}

} // namespace host::qt

#include "moc_FormSubWindow.cpp"
