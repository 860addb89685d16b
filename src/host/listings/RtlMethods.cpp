/*
 * Keeps two hand-ordered lists: the elements of the host that the listings show, and names held
 * apart from them. An entry is a macro that uses a C++ name both as code and as text: the code
 * lets the compiler check that the element exists and, for listed ones, supplies its kind,
 * arguments and result, while the text supplies what is shown. Both lists are built on first use
 * and then shared by reference. The order of the first one carries through to the method table and
 * to the class list derived from it.
 */
#include "RtlMethods.h"

#include "RtlSignature.h"

#include "host/ActionNotes.h"
#include "host/Desktop.h"
#include "host/Listings.h"
#include "host/Strings.h"

namespace host::listings {

// The classes as forms' code names them.
namespace rtl {
using host::AliasConfig;
using host::Binding;
using host::Desktop;
using host::Event;
using host::FieldDef;
using host::FileSystem;
using host::Form;
using host::HostError;
using host::Menu;
using host::MenuItem;
using host::Module;
using host::PopUpMenu;
using host::TableCreate;
using host::TableView;
using host::TCursor;
using host::Twips;
using host::UIObject;
using Array = host::Array<std::string>;
} // namespace rtl

namespace {

// Makes one row from a pointer known at compile time. The owner comes as text because the pointer
// cannot always tell it: a pointer to a static member function has the type of a plain function
// pointer, and one to an inherited member names the base class that declares it.
template <auto Pointer>
RtlMethod entry(std::string_view owner, std::string_view name, bool member)
{
    using Signature = RtlSignature<decltype(Pointer)>;
    // Stays Procedure when no branch below applies, which is the case of a free function.
    RtlMethod::Kind kind = RtlMethod::Kind::Procedure;
    // Fields and non-static methods show in the pointer's type. A static method and a free
    // function look alike there, so only the flag from the macro tells them apart: true gives
    // StaticMethod, false leaves Procedure.
    if constexpr (std::is_member_object_pointer_v<decltype(Pointer)>)
        kind = RtlMethod::Kind::Field;
    else if constexpr (std::is_member_function_pointer_v<decltype(Pointer)>)
        kind = RtlMethod::Kind::Method;
    else if (member)
        kind = RtlMethod::Kind::StaticMethod;
    // The texts come from the type alone, so parameter names and default arguments cannot appear
    // in them: f(int count = 1) and f(int) have the same pointer type.
    return {std::string(owner), std::string(name), kind, Signature::arguments(),
            Signature::result()};
}

// The pointer is not used in the body. Having to form it as a template argument is the whole
// check: a renamed or removed element no longer compiles.
template <auto Pointer>
std::string unlisted(std::string_view name)
{
    return std::string(name);
}

template <typename Class>
std::string unlistedClass(std::string_view name)
{
    // sizeof needs the complete class, so a mere forward declaration does not pass. For a complete
    // class the condition holds by itself, as no size is 0.
    static_assert(sizeof(Class) > 0);
    return std::string(name);
}

} // namespace

// Each element is named through a pointer to it, so that renaming or
// removing it in the host stops the build here, and its arguments and result
// are read from the pointer's type. An overloaded name does not make a
// pointer and stops the build too: give each overload its own entry then.
#define CORVANE_RTL_MEMBER(Class, name) entry<&rtl::Class::name>(#Class, #name, true)
// The group is only text and names nothing in C++, so the compiler accepts any word and a misspelt
// one starts a group of its own. The entry (Strings, upper) becomes entry<&host::upper>("Strings",
// "upper", false). Procedures are looked up in host directly, whereas members go through the rtl
// namespace, where a class needs its using line first.
#define CORVANE_RTL_PROCEDURE(Group, name) entry<&host::name>(#Group, #name, false)
// The adjacent literals join into one name, such as "Form::instance".
#define CORVANE_RTL_UNLISTED(Class, name) unlisted<&rtl::Class::name>(#Class "::" #name)
#define CORVANE_RTL_UNLISTED_PROCEDURE(name) unlisted<&host::name>(#name)
// Takes the class as a whole; its members are not named or checked one by one.
#define CORVANE_RTL_UNLISTED_CLASS(Class) unlistedClass<rtl::Class>(#Class)

// The reference stays valid until the program ends, so callers may keep it or pointers into it.
const std::vector<RtlMethod> &rtlMethods()
{
    // Entries follow the host's headers, but a group may take procedures from several: Dialogs has
    // viewArray from the array header and three message procedures from its own, which
    // rtlClasses() merges into one group of 4, placed where viewArray stands. Nothing here looks
    // for repeats, so an element entered twice gives two rows and counts twice. Array's members
    // are taken from the array of strings, since a template has no member to point to until its
    // type is chosen, and are shown under the plain name "Array".
    static const std::vector<RtlMethod> methods = {
        // host/ActionNotes.h
        CORVANE_RTL_PROCEDURE(Actions, noteFormNotCatalogued),

        // host/Aliases.h
        CORVANE_RTL_PROCEDURE(Aliases, getAliasPath),
        CORVANE_RTL_PROCEDURE(Aliases, enumAliasNames),
        CORVANE_RTL_PROCEDURE(Aliases, enumDataBaseTables),
        CORVANE_RTL_MEMBER(AliasConfig, instance),
        CORVANE_RTL_MEMBER(AliasConfig, isAliasName),
        CORVANE_RTL_MEMBER(AliasConfig, load),
        CORVANE_RTL_MEMBER(AliasConfig, configFile),
        CORVANE_RTL_MEMBER(AliasConfig, setOverride),
        CORVANE_RTL_MEMBER(AliasConfig, saveAlias),
        CORVANE_RTL_MEMBER(AliasConfig, notDefined),
        CORVANE_RTL_MEMBER(AliasConfig, clear),
        CORVANE_RTL_MEMBER(AliasConfig, aliases),
        CORVANE_RTL_MEMBER(AliasConfig, namesInFileOrder),

        // host/Array.h
        CORVANE_RTL_PROCEDURE(Dialogs, viewArray),
        CORVANE_RTL_MEMBER(Array, size),
        CORVANE_RTL_MEMBER(Array, isEmpty),
        CORVANE_RTL_MEMBER(Array, empty),
        CORVANE_RTL_MEMBER(Array, setSize),
        CORVANE_RTL_MEMBER(Array, grow),
        CORVANE_RTL_MEMBER(Array, contains),
        CORVANE_RTL_MEMBER(Array, addLast),
        CORVANE_RTL_MEMBER(Array, view),

        // host/Dialogs.h
        CORVANE_RTL_PROCEDURE(Dialogs, msgInfo),
        CORVANE_RTL_PROCEDURE(Dialogs, msgStop),
        CORVANE_RTL_PROCEDURE(Dialogs, msgYesNoCancel),

        // host/Events.h
        CORVANE_RTL_PROCEDURE(Events, eventName),
        CORVANE_RTL_MEMBER(Event, kind),
        CORVANE_RTL_MEMBER(Event, isPreFilter),
        CORVANE_RTL_MEMBER(Event, target),
        CORVANE_RTL_MEMBER(Event, menuChoice),
        CORVANE_RTL_MEMBER(Event, disableDefault),
        CORVANE_RTL_MEMBER(Event, doDefault),
        CORVANE_RTL_MEMBER(Event, isDefaultDisabled),
        CORVANE_RTL_MEMBER(Event, isDefaultDone),
        CORVANE_RTL_MEMBER(Binding, object),
        CORVANE_RTL_MEMBER(Binding, event),
        CORVANE_RTL_MEMBER(Binding, handler),
        CORVANE_RTL_MEMBER(Module, bindings),
        CORVANE_RTL_PROCEDURE(Events, registerModule),

        // host/Forms.h
        CORVANE_RTL_MEMBER(Twips, value),
        CORVANE_RTL_PROCEDURE(Forms, colorName),
        CORVANE_RTL_MEMBER(Form, open),
        CORVANE_RTL_MEMBER(Form, show),
        CORVANE_RTL_MEMBER(Form, load),
        CORVANE_RTL_MEMBER(Form, save),
        CORVANE_RTL_MEMBER(Form, close),
        CORVANE_RTL_MEMBER(Form, isAssigned),
        CORVANE_RTL_MEMBER(Form, enumSource),
        CORVANE_RTL_MEMBER(Form, enumUIObjectNames),
        CORVANE_RTL_MEMBER(Form, object),
        CORVANE_RTL_MEMBER(Form, moveToPage),
        CORVANE_RTL_MEMBER(Form, currentPage),
        CORVANE_RTL_MEMBER(Form, setPosition),
        CORVANE_RTL_MEMBER(Form, isEdit),
        CORVANE_RTL_MEMBER(Form, endEdit),
        CORVANE_RTL_MEMBER(Form, title),
        CORVANE_RTL_MEMBER(Form, fileName),
        CORVANE_RTL_MEMBER(UIObject, attach),
        CORVANE_RTL_MEMBER(UIObject, isAssigned),
        CORVANE_RTL_MEMBER(UIObject, object),
        CORVANE_RTL_MEMBER(UIObject, name),
        CORVANE_RTL_MEMBER(UIObject, setName),
        CORVANE_RTL_MEMBER(UIObject, objectClass),
        CORVANE_RTL_MEMBER(UIObject, path),
        CORVANE_RTL_MEMBER(UIObject, methodGet),
        CORVANE_RTL_MEMBER(UIObject, methodDelete),
        CORVANE_RTL_MEMBER(UIObject, methodSet),
        CORVANE_RTL_MEMBER(UIObject, value),
        CORVANE_RTL_MEMBER(UIObject, setValue),
        CORVANE_RTL_MEMBER(UIObject, logicalValue),
        CORVANE_RTL_MEMBER(UIObject, setLogicalValue),
        CORVANE_RTL_MEMBER(UIObject, color),
        CORVANE_RTL_MEMBER(UIObject, setColor),
        CORVANE_RTL_MEMBER(UIObject, moveToRecord),

        // host/HostError.h
        CORVANE_RTL_MEMBER(HostError, what),
        CORVANE_RTL_PROCEDURE(Errors, lastError),
        CORVANE_RTL_PROCEDURE(Errors, setLastError),
        CORVANE_RTL_PROCEDURE(Errors, raiseOnFalse),

        // host/Listings.h
        CORVANE_RTL_PROCEDURE(Listings, enumRTLClassNames),
        CORVANE_RTL_PROCEDURE(Listings, enumRTLMethods),
        CORVANE_RTL_PROCEDURE(Listings, enumRTLConstants),
        CORVANE_RTL_PROCEDURE(Listings, enumUIClasses),
        CORVANE_RTL_PROCEDURE(Listings, enumFonts),

        // host/Menus.h
        CORVANE_RTL_MEMBER(MenuItem, kind),
        CORVANE_RTL_MEMBER(MenuItem, text),
        CORVANE_RTL_MEMBER(MenuItem, items),
        CORVANE_RTL_MEMBER(PopUpMenu, addText),
        CORVANE_RTL_MEMBER(PopUpMenu, addSeparator),
        CORVANE_RTL_MEMBER(PopUpMenu, addPopUp),
        CORVANE_RTL_MEMBER(PopUpMenu, items),
        CORVANE_RTL_MEMBER(Menu, addText),
        CORVANE_RTL_MEMBER(Menu, addPopUp),
        CORVANE_RTL_MEMBER(Menu, show),
        CORVANE_RTL_MEMBER(Menu, items),
        CORVANE_RTL_PROCEDURE(Menus, removeMenu),
        CORVANE_RTL_PROCEDURE(Menus, hideSpeedBar),
        CORVANE_RTL_PROCEDURE(Menus, showSpeedBar),

        // host/Strings.h
        CORVANE_RTL_PROCEDURE(Strings, upper),
        CORVANE_RTL_PROCEDURE(Strings, isBlank),
        CORVANE_RTL_PROCEDURE(Strings, strVal),

        // host/Tables.h
        CORVANE_RTL_MEMBER(TCursor, open),
        CORVANE_RTL_MEMBER(TCursor, close),
        CORVANE_RTL_MEMBER(TCursor, isAssigned),
        CORVANE_RTL_MEMBER(TCursor, tablePath),
        CORVANE_RTL_MEMBER(TCursor, nRecords),
        CORVANE_RTL_MEMBER(TCursor, isEmpty),
        CORVANE_RTL_MEMBER(TCursor, empty),
        CORVANE_RTL_MEMBER(TCursor, nextRecord),
        CORVANE_RTL_MEMBER(TCursor, moveToRecNo),
        CORVANE_RTL_MEMBER(TCursor, recNo),
        CORVANE_RTL_MEMBER(TCursor, locate),
        CORVANE_RTL_MEMBER(TCursor, edit),
        CORVANE_RTL_MEMBER(TCursor, endEdit),
        CORVANE_RTL_MEMBER(TCursor, isEdit),
        CORVANE_RTL_MEMBER(TCursor, insertRecord),
        CORVANE_RTL_MEMBER(TCursor, deleteRecord),
        CORVANE_RTL_MEMBER(TCursor, add),
        CORVANE_RTL_MEMBER(TCursor, attach),
        CORVANE_RTL_MEMBER(TCursor, fieldValue),
        CORVANE_RTL_MEMBER(TCursor, setFieldValue),
        CORVANE_RTL_MEMBER(TCursor, fieldNames),
        CORVANE_RTL_MEMBER(TCursor, fieldType),
        CORVANE_RTL_MEMBER(TCursor, fits),
        CORVANE_RTL_MEMBER(FieldDef, name),
        CORVANE_RTL_MEMBER(FieldDef, type),
        CORVANE_RTL_MEMBER(TableCreate, with),
        CORVANE_RTL_MEMBER(TableCreate, key),
        CORVANE_RTL_MEMBER(TableCreate, endCreate),
        CORVANE_RTL_PROCEDURE(Tables, create),
        CORVANE_RTL_MEMBER(TableView, open),
        CORVANE_RTL_MEMBER(TableView, wait),
        CORVANE_RTL_MEMBER(TableView, close),
        CORVANE_RTL_PROCEDURE(Tables, isFile),
        CORVANE_RTL_PROCEDURE(Tables, copy),
        CORVANE_RTL_MEMBER(FileSystem, deleteFile),
        CORVANE_RTL_PROCEDURE(Tables, resolvePath),
    };
    return methods;
}

const std::vector<std::string> &rtlUnlisted()
{
    // These names do not enter rtlMethods(), so neither the method table nor the element counts
    // include them. They are plain strings without kind or signature: a class or procedure by its
    // bare name ("Desktop", "setDesktop"), a member with its class in front
    // ("Event::setDefaultAction").
    static const std::vector<std::string> names = {
        // The front ends' side of the host.
        CORVANE_RTL_UNLISTED_CLASS(Desktop),
        CORVANE_RTL_UNLISTED_PROCEDURE(desktop),
        CORVANE_RTL_UNLISTED_PROCEDURE(setDesktop),
        // How the host keeps forms and events behind the handles.
        CORVANE_RTL_UNLISTED(Form, instance),
        CORVANE_RTL_UNLISTED(UIObject, form),
        CORVANE_RTL_UNLISTED(UIObject, id),
        CORVANE_RTL_UNLISTED(Event, setDefaultAction),
        // The range-for of an array.
        CORVANE_RTL_UNLISTED(Array, begin),
        CORVANE_RTL_UNLISTED(Array, end),
    };
    return names;
}

// The text goes into the Kind column of the method table, declared A16; the longest, "Static
// method", has 13 characters.
std::string kindName(RtlMethod::Kind kind)
{
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // kind is added.
    switch (kind) {
    case RtlMethod::Kind::Method:
        return "Method";
    case RtlMethod::Kind::StaticMethod:
        return "Static method";
    case RtlMethod::Kind::Field:
        return "Field";
    case RtlMethod::Kind::Procedure:
        return "Procedure";
    }
    // Reached only by a value that is none of the four kinds, which gives an empty text.
    return {};
}

} // namespace host::listings
