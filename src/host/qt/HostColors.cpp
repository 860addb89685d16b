/*
 * Maps the host's named colours to fixed RGB values in a single switch, without any state.
 */
#include "qt/HostColors.h"

namespace host::qt {

QColor toQColor(Color color)
{
    switch (color) {
    case Color::Black: return QColor(0, 0, 0);
    case Color::Blue: return QColor(0, 0, 255);
    case Color::Brown: return QColor(128, 64, 0);
    case Color::Cyan: return QColor(0, 255, 255);
    case Color::DarkBlue: return QColor(0, 0, 128);
    case Color::DarkCyan: return QColor(0, 128, 128);
    case Color::DarkGray: return QColor(128, 128, 128);
    case Color::DarkGreen: return QColor(0, 128, 0);
    case Color::DarkMagenta: return QColor(128, 0, 128);
    case Color::DarkRed: return QColor(128, 0, 0);
    case Color::Gray: return QColor(192, 192, 192);
    case Color::Green: return QColor(0, 255, 0);
    case Color::LightBlue: return QColor(166, 202, 240);
    case Color::LightGray: return QColor(224, 224, 224);
    case Color::Magenta: return QColor(255, 0, 255);
    case Color::Red: return QColor(255, 0, 0);
    // A default-constructed QColor is invalid, yet its components read as black, so a caller has
    // to test isValid() before painting with it.
    case Color::Transparent: return QColor();
    case Color::White: return QColor(255, 255, 255);
    case Color::Yellow: return QColor(255, 255, 0);
    }
    // Reached only by a value that matches no case above, which is then treated like Transparent.
    return QColor();
}

} // namespace host::qt
