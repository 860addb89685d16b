/*
 * Converts between a placed rectangle and an MDI child's frame: the top left stays, the size
 * changes by the contents margins.
 */
#include "qt/ChildPlacement.h"

#include <QMdiSubWindow>

namespace host::qt {

QRect frameGeometryFor(const QMdiSubWindow *child, const QRect &placed)
{
    return QRect(placed.topLeft(), placed.size().grownBy(child->contentsMargins()));
}

QRect placedGeometryOf(const QMdiSubWindow *child)
{
    const QRect frame = child->geometry();
    return QRect(frame.topLeft(), frame.size().shrunkBy(child->contentsMargins()));
}

} // namespace host::qt
