/*
 * Converts lengths between twips and pixels for each axis separately, rounding to the nearest
 * whole number in both directions.
 */
#include "qt/PixelScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace host::qt {

namespace {
constexpr qreal twipsPerInch = 1440.0;
}

PixelScale::PixelScale(qreal dotsPerInchX, qreal dotsPerInchY)
    : m_dotsPerInchX(dotsPerInchX), m_dotsPerInchY(dotsPerInchY)
{
}

PixelScale PixelScale::of(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return PixelScale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

int PixelScale::toPixelsX(Twips twips) const
{
    // At 96 dots per inch 100 twips are 6.67 pixels, rounded to 7.
    return qRound(twips.value * m_dotsPerInchX / twipsPerInch);
}

int PixelScale::toPixelsY(Twips twips) const
{
    return qRound(twips.value * m_dotsPerInchY / twipsPerInch);
}

QRect PixelScale::toPixels(Twips x, Twips y, Twips width, Twips height) const
{
    // Position and size are rounded separately, so the right edge can differ by a pixel from its
    // own conversion.
    return QRect(toPixelsX(x), toPixelsY(y), toPixelsX(width), toPixelsY(height));
}

Twips PixelScale::toTwipsX(int pixels) const
{
    // 7 pixels at 96 dots per inch give 105 twips, so a round trip from 100 does not return to
    // 100.
    return Twips(qRound(pixels * twipsPerInch / m_dotsPerInchX));
}

Twips PixelScale::toTwipsY(int pixels) const
{
    return Twips(qRound(pixels * twipsPerInch / m_dotsPerInchY));
}

} // namespace host::qt
