#pragma once

#include "host/frontend/Result.h"

#include <string>
#include <vector>

namespace host::listings {

struct SystemFont {
    std::string family;
    std::string style;
    std::string file;
};

// The fonts installed on the machine as fontconfig knows them: one entry per
// family name of a font with the style named in the same language; the
// reason when fontconfig cannot list them.
Result<std::vector<SystemFont>> systemFonts();

} // namespace host::listings
