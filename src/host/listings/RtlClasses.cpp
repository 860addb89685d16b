/*
 * Derives the class list from the method and constant lists by merging entries of one name and
 * counting them. The first entry of a name fixes its place and kind; later ones only raise the
 * count.
 */
#include "RtlClasses.h"

#include "RtlConstants.h"
#include "RtlMethods.h"

#include <algorithm>

namespace host::listings {

std::vector<RtlClass> rtlClasses()
{
    std::vector<RtlClass> classes;
    // The returned reference holds only until the next add, which may move the vector's elements.
    auto add = [&classes](const std::string &name, RtlClass::Kind kind) -> RtlClass & {
        auto it = std::find_if(classes.begin(), classes.end(),
                               [&](const RtlClass &c) { return c.name == name; });
        if (it != classes.end())
            return *it;
        return classes.emplace_back(RtlClass{name, kind, 0});
    };
    for (const RtlMethod &method : rtlMethods()) {
        const bool procedure = method.kind == RtlMethod::Kind::Procedure;
        ++add(method.className, procedure ? RtlClass::Kind::Procedures : RtlClass::Kind::Class)
              .elements;
    }
    // Adding the types first, uncounted, fixes their order and keeps an enum without constants at
    // 0.
    for (const std::string &type : rtlEnumTypes())
        add(type, RtlClass::Kind::Constants);
    for (const RtlConstant &constant : rtlConstants())
        ++add(constant.typeName, RtlClass::Kind::Constants).elements;
    return classes;
}

std::string kindName(RtlClass::Kind kind)
{
    switch (kind) {
    case RtlClass::Kind::Class:
        return "Class";
    case RtlClass::Kind::Procedures:
        return "Procedures";
    case RtlClass::Kind::Constants:
        return "Constants";
    }
    return {};
}

} // namespace host::listings
