#pragma once

#include "host/Forms.h"

#include <QRect>

class QWidget;

namespace host::qt {

// The one place where twips (1440 to the inch) become pixels and back, at the
// screen's logical resolution.
class PixelScale {
public:
    PixelScale(qreal dotsPerInchX, qreal dotsPerInchY);
    // The scale of the screen the widget is on (the primary screen when it
    // has none yet).
    static PixelScale of(const QWidget *widget);

    int toPixelsX(Twips twips) const;
    int toPixelsY(Twips twips) const;
    QRect toPixels(Twips x, Twips y, Twips width, Twips height) const;
    Twips toTwipsX(int pixels) const;
    Twips toTwipsY(int pixels) const;

private:
    qreal m_dotsPerInchX;
    qreal m_dotsPerInchY;
};

} // namespace host::qt
