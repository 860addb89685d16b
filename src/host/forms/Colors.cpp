/*
 * Converts between Color values and their names by searching one table, colorNames, from front to
 * back in both directions, so a name that one function writes is an entry the other can find.
 */
#include "host/frontend/Colors.h"

#include "forms/JsonText.h"

#include <array>

namespace host {

namespace {

struct NamedColor {
    Color color;
    std::string_view name;
};

// The size is written out: a twentieth entry fails to compile, while a missing one would leave a
// last element with an empty name.
constexpr std::array<NamedColor, 19> colorNames{{
    {Color::Black, "Black"},
    {Color::Blue, "Blue"},
    {Color::Brown, "Brown"},
    {Color::Cyan, "Cyan"},
    {Color::DarkBlue, "DarkBlue"},
    {Color::DarkCyan, "DarkCyan"},
    {Color::DarkGray, "DarkGray"},
    {Color::DarkGreen, "DarkGreen"},
    {Color::DarkMagenta, "DarkMagenta"},
    {Color::DarkRed, "DarkRed"},
    {Color::Gray, "Gray"},
    {Color::Green, "Green"},
    {Color::LightBlue, "LightBlue"},
    {Color::LightGray, "LightGray"},
    {Color::Magenta, "Magenta"},
    {Color::Red, "Red"},
    {Color::Transparent, "Transparent"},
    {Color::White, "White"},
    {Color::Yellow, "Yellow"},
}};

} // namespace

std::string colorName(Color color)
{
    for (const NamedColor &named : colorNames) {
        if (named.color == color)
            return std::string(named.name);
    }
    // A value without an entry gives an empty string, not an error.
    return {};
}

std::optional<Color> colorFromName(std::string_view name)
{
    for (const NamedColor &named : colorNames) {
        if (sameKey(named.name, name))
            return named.color;
    }
    return std::nullopt;
}

} // namespace host
