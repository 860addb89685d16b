#include "SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace host::listings {

namespace {

struct ConfigFree {
    void operator()(FcConfig *c) const { FcConfigDestroy(c); }
};
struct PatternFree {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet *s) const { FcObjectSetDestroy(s); }
};
struct FontSetFree {
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};

// The n-th value of a string property; "" when the font has none.
std::string text(FcPattern *font, const char *property, int n)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(font, property, n, &value) != FcResultMatch)
        return {};
    return reinterpret_cast<const char *>(value);
}

} // namespace

Result<std::vector<SystemFont>> systemFonts()
{
    // A configuration of its own, read afresh, so that fonts installed since
    // the last listing show and nothing stays allocated afterwards.
    std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
    if (!config)
        return Failure("fontconfig: its configuration cannot be read");
    std::unique_ptr<FcPattern, PatternFree> all(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetFree> properties(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr));
    if (!all || !properties)
        return Failure("fontconfig: out of memory");
    std::unique_ptr<FcFontSet, FontSetFree> found(FcFontList(config.get(), all.get(), properties.get()));
    if (!found)
        return Failure("fontconfig: the fonts cannot be listed");
    std::vector<SystemFont> fonts;
    for (int i = 0; i < found->nfont; ++i) {
        FcPattern *font = found->fonts[i];
        const std::string file = text(font, FC_FILE, 0);
        // A font may carry several family names (its typographic and its
        // legacy one, or one per language); the n-th style goes with the
        // n-th family.
        const std::string firstStyle = text(font, FC_STYLE, 0);
        for (int n = 0;; ++n) {
            std::string family = text(font, FC_FAMILY, n);
            if (family.empty())
                break;
            std::string style = text(font, FC_STYLE, n);
            fonts.push_back({std::move(family), style.empty() ? firstStyle : std::move(style), file});
        }
    }
    return fonts;
}

} // namespace host::listings
