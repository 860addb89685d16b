#include "host/Listings.h"

#include "host/HostError.h"

namespace host {

// The listings are written once the table writer is in place; until then
// every listing answers false.
namespace {
bool notYet()
{
    setLastError("the run-time listings are not available yet");
    return false;
}
} // namespace

bool enumRTLClassNames(std::string_view) { return notYet(); }
bool enumRTLMethods(std::string_view) { return notYet(); }
bool enumRTLConstants(std::string_view) { return notYet(); }
bool enumUIClasses(std::string_view) { return notYet(); }
bool enumFonts(std::string_view) { return notYet(); }

} // namespace host
