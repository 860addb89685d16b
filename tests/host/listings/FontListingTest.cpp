/*
 * Compares the font table written by host::enumFonts with what the fc-list command reports on the
 * same machine. SetUp fills both sides, the table as a set of family and style pairs and fc-list
 * as parsed lines, and the tests then check them in each direction.
 */
#include "TempDir.h"
#include "TableRows.h"

#include "host/Listings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <utility>

namespace {

// The names of one font line of `fc-list : family style`, unescaped:
// "DejaVu Serif,DejaVu Serif Condensed:style=Condensed,Book".
std::vector<std::string> splitNames(const std::string &text)
{
    // Starting with one empty name keeps back() valid and means the result is never empty, which
    // the style lookup below relies on.
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash makes the next character literal, so "A\,B" stays the single name "A,B". A
        // backslash at the very end is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size())
            names.back() += text[++i];
        else if (text[i] == ',')
            names.emplace_back();
        else
            names.back() += text[i];
    }
    return names;
}

struct FcFont {
    std::vector<std::string> families;
    std::vector<std::string> styles;
};

std::vector<FcFont> fcList()
{
    // pclose runs on every way out, and is not called if popen gave null.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen("fc-list : family style", "r"), pclose);
    if (!pipe)
        return {};
    std::vector<FcFont> fonts;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        const std::size_t style = line.find(":style=");
        if (style == std::string::npos)
            continue;
        // 7 is the length of ":style=".
        fonts.push_back({splitNames(line.substr(0, style)), splitNames(line.substr(style + 7))});
    }
    return fonts;
}

class FontListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host::enumFonts(m_dir.file("RTL$FONT")));
        for (const TableRow &row : readTable(m_dir.file("RTL$FONT")))
            m_listed.emplace(row.at("Family"), row.at("Style"));
        m_shown = fcList();
        // With an empty list the first test would loop over nothing and pass.
        ASSERT_FALSE(m_shown.empty()) << "fc-list shows no font";
    }

    corvane::testing::TempDir m_dir{"listings"};
    std::set<std::pair<std::string, std::string>> m_listed;
    std::vector<FcFont> m_shown;
};

TEST_F(FontListing, ListsEveryFamilyAndStyleThatFcListShows)
{
    for (const FcFont &font : m_shown) {
        for (std::size_t i = 0; i < font.families.size(); ++i) {
            // Families and styles are paired by position, and a family without a style of its own
            // takes the first. Families "A,B" with the styles "Bold" give A Bold and B Bold.
            const std::string &style = font.styles[i < font.styles.size() ? i : 0];
            EXPECT_TRUE(m_listed.count({font.families[i], style}))
                << font.families[i] << " " << style << " is not listed";
        }
    }
}

// This direction compares families only; the style just appears in the message.
TEST_F(FontListing, ListsOnlyFamiliesThatFcListShows)
{
    std::set<std::string> families;
    for (const FcFont &font : m_shown)
        families.insert(font.families.begin(), font.families.end());
    for (const auto &[family, style] : m_listed)
        EXPECT_TRUE(families.count(family)) << family << " " << style << " is listed but not installed";
}

} // namespace
