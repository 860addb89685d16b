/*
 * Writes the host's catalogues of classes, methods, constants, form objects and fonts to tables.
 * Each public function gathers rows of text, hands them with a column layout to tables::writeTable
 * and passes the outcome through answer(). Values meet columns by position alone, so a column and
 * its value must be added, moved or removed together.
 */
#include "host/Listings.h"

#include "RtlClasses.h"
#include "RtlConstants.h"
#include "RtlMethods.h"
#include "SystemFonts.h"

#include "forms/UIClasses.h"
#include "tables/TableWriter.h"

#include "core/Answer.h"

namespace host {

using listings::RtlClass;
using listings::RtlConstant;
using listings::RtlMethod;
using Rows = std::vector<std::vector<std::string>>;

bool enumRTLClassNames(std::string_view table)
{
    Rows rows;
    for (const RtlClass &rtlClass : listings::rtlClasses())
        rows.push_back({rtlClass.name, kindName(rtlClass.kind), std::to_string(rtlClass.elements)});
    return answer(tables::writeTable(
        table, {{"ClassName", "A32"}, {"Kind", "A16"}, {"Elements", "I"}}, {}, rows));
}

bool enumRTLMethods(std::string_view table)
{
    Rows rows;
    // kindName needs no using declaration: it is found through the namespace of its argument's
    // type, which also picks the overload for methods rather than the one for classes.
    for (const RtlMethod &method : listings::rtlMethods())
        rows.push_back({method.className, method.methodName, kindName(method.kind),
                        method.arguments, method.result});
    return answer(tables::writeTable(table,
                                     {{"ClassName", "A32"},
                                      {"MethodName", "A64"},
                                      {"Kind", "A16"},
                                      {"Arguments", "A255"},
                                      {"Result", "A64"}},
                                     {}, rows));
}

bool enumRTLConstants(std::string_view table)
{
    Rows rows;
    for (const RtlConstant &constant : listings::rtlConstants())
        rows.push_back({constant.typeName, constant.name, std::to_string(constant.value)});
    return answer(tables::writeTable(
        table, {{"TypeName", "A32"}, {"ConstantName", "A64"}, {"Value", "I"}}, {}, rows));
}

namespace {

// "choice: left, center, right" for a property with choices.
std::string propertyTypeText(const UIProperty &property)
{
    // A property without choices keeps the bare type name, since the loop then adds neither the
    // colon nor a comma.
    std::string text(propertyTypeName(property.type));
    for (std::size_t i = 0; i < property.choices.size(); ++i)
        text += (i == 0 ? ": " : ", ") + std::string(property.choices[i]);
    return text;
}

} // namespace

// Per class: the class itself, its properties in the order form files write
// them, the events the host delivers to it and the classes it may contain.
bool enumUIClasses(std::string_view table)
{
    Rows rows;
    for (const UIClass &uiClass : uiClasses()) {
        const std::string name(uiClass.name);
        // The class's own row leaves Element empty, and the rows after it repeat the class name. A
        // class with two properties, one event and one child class thus gives 1 + 2 + 1 + 1 = 5
        // rows.
        rows.push_back({name, "", "Class", uiClass.hasGeometry ? "x, y, width, height in twips" : "",
                        std::string(uiClass.meaning)});
        for (const UIProperty &property : uiClass.properties)
            rows.push_back({name, std::string(property.name), "Property", propertyTypeText(property),
                            std::string(property.meaning)});
        for (EventKind event : uiClass.events)
            rows.push_back({name, eventName(event), "Event", "", ""});
        for (std::string_view child : uiClass.childClasses)
            rows.push_back({name, std::string(child), "Contains", "", ""});
    }
    return answer(tables::writeTable(table,
                                     {{"ClassName", "A32"},
                                      {"Element", "A32"},
                                      {"Kind", "A16"},
                                      {"Type", "A128"},
                                      {"Meaning", "M64"}},
                                     {}, rows));
}

bool enumFonts(std::string_view table)
{
    // A failure to list the fonts is answered before writeTable is called, so it does not touch
    // the table.
    auto fonts = listings::systemFonts();
    if (!fonts)
        return answer(fonts);
    Rows rows;
    // The reference is not const, so the strings are moved out of the list, which is not read
    // again.
    for (listings::SystemFont &font : *fonts)
        rows.push_back({std::move(font.family), std::move(font.style), std::move(font.file)});
    return answer(tables::writeTable(table, {{"Family", "A255"}, {"Style", "A128"}, {"File", "M64"}},
                                     {"Family", "Style"}, rows));
}

} // namespace host
