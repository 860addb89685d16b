#pragma once

#include <string>
#include <vector>

namespace host::listings {

// One element of the host's interface that forms' code calls.
struct RtlMethod {
    enum class Kind { Method, StaticMethod, Field, Procedure };

    std::string className; // the class, or the group of a procedure
    std::string methodName;
    Kind kind;
    std::string arguments; // "(String, Logical)"; "" for a field
    std::string result;    // "" for none
};

std::string kindName(RtlMethod::Kind kind);

// Every method, field and procedure of the host's public interface that
// forms' code uses, class by class in the order of the host's headers.
const std::vector<RtlMethod> &rtlMethods();

// What the public headers hold for the host's own use and the listings leave
// out ("Form::instance", "Desktop"), each named as in rtlMethods().
const std::vector<std::string> &rtlUnlisted();

} // namespace host::listings
