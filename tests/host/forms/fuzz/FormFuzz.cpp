// libFuzzer target for the form loader: whatever it accepts must be written
// back in the fixed layout, read again, and written again to the same bytes;
// whatever it refuses must come with a reason. Lookups by every object's path
// must find that object.

#include "host/frontend/FormDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string error;
    const auto document = host::parseForm({reinterpret_cast<const char *>(data), size}, "FUZZ.FSL", error);
    if (!document) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::string written = host::serializeForm(*document);
    const auto again = host::parseForm(written, "FUZZ.FSL", error);
    if (!again || host::serializeForm(*again) != written)
        std::abort();
    for (int id : document->walk()) {
        if (document->find(document->path(id)) != id)
            std::abort();
    }
    return 0;
}
