#pragma once

#include "host/Events.h"

#include <span>
#include <string_view>

namespace host {

// How a property's value is written in a form file and what it may hold.
enum class PropertyType {
    Text,    // a JSON string
    Integer, // a JSON whole number that fits an int
    Logical, // true or false
    Color,   // a JSON string naming one of the host's colours ("Gray")
    Choice,  // a JSON string, one of the property's choices
};

struct UIProperty {
    std::string_view name;
    PropertyType type;
    std::string_view meaning;
    std::span<const std::string_view> choices; // Choice only
};

// One class of UI object that form files may use. The form itself is the
// class "Form"; it appears only as the root of a form's tree.
struct UIClass {
    std::string_view name;
    std::string_view meaning;
    bool hasGeometry; // pages fill their form and have none
    std::span<const UIProperty> properties; // in the order form files write them
    std::span<const EventKind> events;      // the events the host delivers to it
    std::span<const std::string_view> childClasses;
};

// Every UI class, the form first.
std::span<const UIClass> uiClasses();
// nullptr for a name that is not a class (letter case counts).
const UIClass *findUIClass(std::string_view name);
// The property's position in the class's list, -1 when the class has none of
// that name (letter case counts).
int propertyIndex(const UIClass &uiClass, std::string_view property);
bool hasEvent(const UIClass &uiClass, EventKind event);
bool canHold(const UIClass &parent, std::string_view childClass);
// True when the text is a value the property can take, in the text form the
// document keeps: "120", "true"/"false", "Gray", "checkBox".
bool fitsProperty(const UIProperty &property, std::string_view value);
std::string_view propertyTypeName(PropertyType type);

} // namespace host
