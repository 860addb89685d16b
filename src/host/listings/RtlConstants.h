#pragma once

#include <string>
#include <vector>

namespace host::listings {

// One constant of the host's interface: an enumerator ("Color::Red") or a
// named constant that stands for one ("WinStyleHidden").
struct RtlConstant {
    std::string typeName; // "Color"
    std::string name;
    long long value;
};

// Every constant that forms' code can name, enum by enum in the order of the
// host's headers, each enum's enumerators in value order, then the named
// constants.
const std::vector<RtlConstant> &rtlConstants();

// The enum types listed, in the same order.
const std::vector<std::string> &rtlEnumTypes();

} // namespace host::listings
