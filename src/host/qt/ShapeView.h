#pragma once

#include <QWidget>

namespace host::qt {

// A line, an ellipse or a graphic of a form, drawn in its rectangle.
class ShapeView : public QWidget {
    Q_OBJECT

public:
    ShapeView(QString shape, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_shape;
};

} // namespace host::qt
