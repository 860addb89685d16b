/*
 * Holds the fixed tables that say what a form file may contain: for each class of object its
 * properties, events and permitted children. Small shared arrays come first and the class table
 * points into them with spans, so they must live as long as it does, as constants at namespace
 * scope do. A caller finds a class by name, then asks the other functions about that class or
 * checks a value against one of its properties. Nothing here changes at run time, and unknown
 * names give null, -1 or false.
 */
#include "forms/UIClasses.h"

#include "host/frontend/Colors.h"
#include "forms/JsonText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace host {

namespace {

using E = EventKind;

// fitsProperty compares with these words and the displays exactly, letter case included. The
// meanings of the properties that use them repeat the words, so a new choice has to be added there
// too.
constexpr std::array<std::string_view, 3> alignments{"left", "center", "right"};
constexpr std::array<std::string_view, 3> displays{"edit", "checkBox", "memo"};

constexpr UIProperty colorProperty{"color", PropertyType::Color, "colour of the object", {}};

constexpr std::array<UIProperty, 1> colorOnly{colorProperty};
constexpr std::array<UIProperty, 3> textProperties{{
    {"caption", PropertyType::Text, "text shown", {}},
    {"alignment", PropertyType::Choice, "placement of the caption: left, center or right", alignments},
    colorProperty,
}};
constexpr std::array<UIProperty, 7> fieldProperties{{
    {"label", PropertyType::Text, "label shown at the field's left", {}},
    {"field", PropertyType::Text, "table field shown: of the table frame's table, else of the data model's master", {}},
    {"display", PropertyType::Choice, "how the value is shown: edit, checkBox or memo", displays},
    {"value", PropertyType::Text, "value of an unbound field; a check box holds True or False", {}},
    colorProperty,
    {"heading", PropertyType::Text, "column heading in a table frame", {}},
    {"readOnly", PropertyType::Logical, "true when the user cannot change the value", {}},
}};
constexpr std::array<UIProperty, 2> buttonProperties{{
    {"caption", PropertyType::Text, "text on the button", {}},
    colorProperty,
}};
constexpr std::array<UIProperty, 3> tableFrameProperties{{
    {"table", PropertyType::Text, "table shown, one of the data model's tables", {}},
    {"rows", PropertyType::Integer, "number of record rows shown", {}},
    colorProperty,
}};

// Three of these lists differ from the containers' by one event: the form adds MenuAction, a field
// NewValue and a button PushButton. Drawing classes, Text among them, get just Open and Close.
constexpr std::array<EventKind, 6> formEvents{E::Open, E::Arrive, E::SetFocus, E::MenuAction, E::Depart, E::Close};
constexpr std::array<EventKind, 5> containerEvents{E::Open, E::Arrive, E::SetFocus, E::Depart, E::Close};
constexpr std::array<EventKind, 6> fieldEvents{E::Open, E::Arrive, E::SetFocus, E::NewValue, E::Depart, E::Close};
constexpr std::array<EventKind, 6> buttonEvents{E::Open, E::Arrive, E::SetFocus, E::PushButton, E::Depart, E::Close};
constexpr std::array<EventKind, 2> drawingEvents{E::Open, E::Close};

constexpr std::array<std::string_view, 1> pagesOnly{"Page"};
// Neither Form nor Page is listed, so pages cannot nest, while a Box may hold another Box.
constexpr std::array<std::string_view, 8> anyObject{"Box", "Text", "Field", "Button", "TableFrame",
                                                    "Line", "Ellipse", "Graphic"};
constexpr std::array<std::string_view, 1> columnsOnly{"Field"};

// Form stays first, as the header promises. Its property list is empty, so propertyIndex gives -1
// for it whatever the name, title and size included.
constexpr std::array<UIClass, 10> classes{{
    {"Form", "the form itself: title, size, data model, module", false, {}, formEvents, pagesOnly},
    {"Page", "one page of the form; it fills the form", false, colorOnly, containerEvents, anyObject},
    {"Box", "a rectangle that groups the objects inside it", true, colorOnly, containerEvents, anyObject},
    {"Text", "a caption", true, textProperties, drawingEvents, {}},
    {"Field", "a value: typed in, bound to a table field or shown as a check box", true, fieldProperties,
     fieldEvents, {}},
    {"Button", "a push button", true, buttonProperties, buttonEvents, {}},
    {"TableFrame", "rows of a table; its fields are the columns, left to right", true,
     tableFrameProperties, containerEvents, columnsOnly},
    {"Line", "a line", true, colorOnly, drawingEvents, {}},
    {"Ellipse", "an ellipse", true, colorOnly, drawingEvents, {}},
    {"Graphic", "a picture", true, colorOnly, drawingEvents, {}},
}};

// The longest list is the field's, with 7 properties; a class with 32 would stop the build.
static_assert(std::all_of(classes.begin(), classes.end(), [](const UIClass &c) { return c.properties.size() < 32; }),
              "FormDocument keeps the properties an object has in a 32-bit set");

} // namespace

std::span<const UIClass> uiClasses()
{
    return classes;
}

const UIClass *findUIClass(std::string_view name)
{
    auto it = std::find_if(classes.begin(), classes.end(), [&](const UIClass &c) { return sameKey(c.name, name); });
    return it == classes.end() ? nullptr : &*it;
}

int propertyIndex(const UIClass &uiClass, std::string_view property)
{
    // The result is a position in this class's own list: "color" is 0 for a Box, 1 for a Button
    // and 4 for a Field, so an index must not be carried over from one class to another.
    for (std::size_t i = 0; i < uiClass.properties.size(); ++i) {
        if (sameKey(uiClass.properties[i].name, property))
            return int(i);
    }
    return -1;
}

bool hasEvent(const UIClass &uiClass, EventKind event)
{
    return std::find(uiClass.events.begin(), uiClass.events.end(), event) != uiClass.events.end();
}

bool canHold(const UIClass &parent, std::string_view childClass)
{
    // An empty list, as Text and Line have, makes this false for every child.
    return std::any_of(parent.childClasses.begin(), parent.childClasses.end(),
                       [&](std::string_view held) { return sameKey(held, childClass); });
}

bool fitsProperty(const UIProperty &property, std::string_view value)
{
    switch (property.type) {
    case PropertyType::Text:
        return isFormText(value);
    case PropertyType::Integer: {
        int number = 0;
        // from_chars reports an error for empty text or a number beyond an int, and `end` stops
        // early in "12a". The last comparison refuses what parses but is spelled differently:
        // "007" gives 7, which is written back as "7". "-5" passes, since no range is checked
        // here.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // Only the text the writer gives back unchanged: no "+1", no "007".
        return ec == std::errc() && end == value.data() + value.size() && !value.empty()
               && std::to_string(number) == value;
    }
    case PropertyType::Logical:
        return value == "true" || value == "false";
    case PropertyType::Color:
        return colorFromName(value).has_value();
    case PropertyType::Choice:
        // The match is exact, so "Left" is refused where "left" is a choice.
        return std::find(property.choices.begin(), property.choices.end(), value) != property.choices.end();
    }
    return false;
}

std::string_view propertyTypeName(PropertyType type)
{
    switch (type) {
    case PropertyType::Text:
        return "text";
    case PropertyType::Integer:
        return "whole number";
    case PropertyType::Logical:
        return "logical";
    case PropertyType::Color:
        return "colour";
    case PropertyType::Choice:
        return "choice";
    }
    return "";
}

} // namespace host
