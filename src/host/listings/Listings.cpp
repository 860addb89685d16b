#include "host/Listings.h"

#include "ListingTable.h"
#include "RtlClasses.h"
#include "RtlConstants.h"
#include "RtlMethods.h"
#include "SystemFonts.h"

#include "host/HostError.h"

namespace host {

using namespace listings;

bool enumRTLClassNames(std::string_view table)
{
    ListingTable listing{{{"ClassName", "A32"}, {"Kind", "A16"}, {"Elements", "I"}}, {}, {}};
    for (const RtlClass &rtlClass : rtlClasses())
        listing.records.push_back(
            {rtlClass.name, kindName(rtlClass.kind), std::to_string(rtlClass.elements)});
    return writeListing(table, listing);
}

bool enumRTLMethods(std::string_view table)
{
    ListingTable listing{{{"ClassName", "A32"},
                          {"MethodName", "A64"},
                          {"Kind", "A16"},
                          {"Arguments", "A255"},
                          {"Result", "A64"}},
                         {},
                         {}};
    for (const RtlMethod &method : rtlMethods())
        listing.records.push_back({method.className, method.methodName, kindName(method.kind),
                                   method.arguments, method.result});
    return writeListing(table, listing);
}

bool enumRTLConstants(std::string_view table)
{
    ListingTable listing{{{"TypeName", "A32"}, {"ConstantName", "A64"}, {"Value", "I"}}, {}, {}};
    for (const RtlConstant &constant : rtlConstants())
        listing.records.push_back(
            {constant.typeName, constant.name, std::to_string(constant.value)});
    return writeListing(table, listing);
}

bool enumUIClasses(std::string_view)
{
    setLastError("the UI class listing is not available yet");
    return false;
}

bool enumFonts(std::string_view table)
{
    std::vector<SystemFont> fonts;
    if (!systemFonts(fonts))
        return false;
    ListingTable listing{{{"Family", "A255"}, {"Style", "A128"}, {"File", "M64"}},
                         {"Family", "Style"},
                         {}};
    for (SystemFont &font : fonts)
        listing.records.push_back({std::move(font.family), std::move(font.style), std::move(font.file)});
    return writeListing(table, listing);
}

} // namespace host
