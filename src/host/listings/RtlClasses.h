#pragma once

#include <string>
#include <vector>

namespace host::listings {

struct RtlClass {
    enum class Kind { Class, Procedures, Constants };

    std::string name;
    Kind kind;
    long elements; // methods and fields, procedures, or constants
};

std::string kindName(RtlClass::Kind kind);

// The classes of rtlMethods() in their order, the groups of procedures among
// them, then the enums of rtlConstants().
std::vector<RtlClass> rtlClasses();

} // namespace host::listings
