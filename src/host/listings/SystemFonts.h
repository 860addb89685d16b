#pragma once

#include <string>
#include <vector>

namespace host::listings {

struct SystemFont {
    std::string family;
    std::string style;
    std::string file;
};

// The fonts installed on the machine as fontconfig knows them: one entry per
// family name of a font with the style named in the same language. False,
// with the reason in lastError(), when fontconfig cannot list them.
bool systemFonts(std::vector<SystemFont> &fonts);

} // namespace host::listings
