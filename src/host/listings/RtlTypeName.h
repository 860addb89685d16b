#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/Aliases.h"
#include "host/Array.h"
#include "host/Desktop.h"
#include "host/Dialogs.h"
#include "host/Events.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Menus.h"
#include "host/Tables.h"

namespace host::listings {

template <typename>
inline constexpr bool alwaysFalse = false;

// The name under which the listings show a C++ type of the host's interface.
// A type without one stops the build here, so a new argument or result type
// is given its name before the listings can show it.
template <typename T>
struct RtlTypeName {
    static_assert(alwaysFalse<T>, "give this type of the host's interface its listed name below");
};

#define CORVANE_RTL_TYPE(Text, ...)                                                                \
    template <>                                                                                    \
    struct RtlTypeName<__VA_ARGS__> {                                                              \
        static constexpr std::string_view text = Text;                                            \
    };

CORVANE_RTL_TYPE("Logical", bool)
CORVANE_RTL_TYPE("LongInt", int)
CORVANE_RTL_TYPE("LongInt", long)
CORVANE_RTL_TYPE("LongInt", long long)
CORVANE_RTL_TYPE("LongInt", unsigned long)
CORVANE_RTL_TYPE("String", std::string)
CORVANE_RTL_TYPE("String", std::string_view)
CORVANE_RTL_TYPE("String", const char *)
CORVANE_RTL_TYPE("Array[] String", std::vector<std::string>)
CORVANE_RTL_TYPE("Array[] String", Array<std::string>)
CORVANE_RTL_TYPE("DynArray[] String", std::map<std::string, std::string>)
CORVANE_RTL_TYPE("AliasConfig", AliasConfig)
CORVANE_RTL_TYPE("Twips", Twips)
CORVANE_RTL_TYPE("WindowStyle", WindowStyle)
CORVANE_RTL_TYPE("Color", Color)
CORVANE_RTL_TYPE("Form", Form)
CORVANE_RTL_TYPE("UIObject", UIObject)
CORVANE_RTL_TYPE("TCursor", TCursor)
CORVANE_RTL_TYPE("TableCreate", TableCreate)
CORVANE_RTL_TYPE("FieldDef", FieldDef)
CORVANE_RTL_TYPE("MenuItem", MenuItem)
CORVANE_RTL_TYPE("MenuItem::Kind", MenuItem::Kind)
CORVANE_RTL_TYPE("Array[] MenuItem", std::vector<MenuItem>)
CORVANE_RTL_TYPE("PopUpMenu", PopUpMenu)
CORVANE_RTL_TYPE("EventKind", EventKind)
CORVANE_RTL_TYPE("MessageKind", MessageKind)
CORVANE_RTL_TYPE("Event", Event)
CORVANE_RTL_TYPE("Handler", Handler)
CORVANE_RTL_TYPE("Binding", Binding)
CORVANE_RTL_TYPE("Array[] Binding", std::vector<Binding>)
CORVANE_RTL_TYPE("ModuleFactory", ModuleFactory)

#undef CORVANE_RTL_TYPE

// One argument as the listings write it: "String", or "var TCursor" for an
// argument the method may change.
template <typename T>
std::string rtlArgumentText()
{
    std::string text(RtlTypeName<std::remove_cvref_t<T>>::text);
    if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
        return "var " + text;
    return text;
}

// "" for no result.
template <typename R>
std::string rtlResultText()
{
    if constexpr (std::is_void_v<R>)
        return {};
    else
        return std::string(RtlTypeName<std::remove_cvref_t<R>>::text);
}

} // namespace host::listings
