#pragma once

#include <QRect>

class QMdiSubWindow;

namespace host::qt {

// A child window of the host is placed by its frame's top-left corner and
// sized by what it holds: the title bar and borders come on top of the
// size asked for, so a form laid out in that size shows whole.
QRect frameGeometryFor(const QMdiSubWindow *child, const QRect &placed);
// The place and size of a child window in those terms.
QRect placedGeometryOf(const QMdiSubWindow *child);

} // namespace host::qt
