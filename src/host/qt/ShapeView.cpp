/*
 * Paints a line, an ellipse or, for any other shape name, a rectangle over the whole widget.
 */
#include "qt/ShapeView.h"

#include <QPainter>

namespace host::qt {

ShapeView::ShapeView(QString shape, QWidget *parent) : QWidget(parent), m_shape(std::move(shape))
{
}

void ShapeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // An outline reaches one pixel past its rectangle's size; without this the right and bottom
    // edges would be clipped.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    if (m_shape == "Line")
        painter.drawLine(area.topLeft(), area.bottomRight());
    else if (m_shape == "Ellipse")
        painter.drawEllipse(area);
    else
        painter.drawRect(area);
}

} // namespace host::qt

#include "moc_ShapeView.cpp"
