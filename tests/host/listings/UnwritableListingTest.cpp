/*
 * Checks that a listing which cannot be written returns false, gives a reason and leaves the
 * directory unchanged. Each listing function is paired with each obstacle, either a directory
 * without write permission or a foreign file already where the table would go. The test sets up
 * the obstacle, records the directory's entries, calls the function and compares.
 */
#include "TempDir.h"

#include "host/HostError.h"
#include "host/Listings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

struct Listing {
    const char *name;
    bool (*enumerate)(std::string_view table);
    const char *table;
};

enum class Obstacle { ReadOnlyDirectory, JunkFileInPlace };

std::string obstacleName(Obstacle obstacle)
{
    return obstacle == Obstacle::ReadOnlyDirectory ? "InReadOnlyDirectory" : "OverJunkFile";
}

// GoogleTest finds these overloads by argument type and prints the name in failure messages
// instead of raw bytes.
void PrintTo(const Listing &listing, std::ostream *out)
{
    *out << listing.name;
}

void PrintTo(Obstacle obstacle, std::ostream *out)
{
    *out << obstacleName(obstacle);
}

std::string contents(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> entries(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// Runs without root's override of file permissions (CTest starts it through
// capsh when it runs as root), so that a read-only directory is one.
class UnwritableListing : public ::testing::TestWithParam<std::tuple<Listing, Obstacle>> {};

TEST_P(UnwritableListing, AnswersFalseAndLeavesTheDirectoryAsItWas)
{
    const auto &[listing, obstacle] = GetParam();
    corvane::testing::TempDir dir("listings");
    // The listing functions get the table name without an extension; the junk file is put at that
    // name plus ".DB".
    const fs::path file = dir.file(std::string(listing.table) + ".DB");
    const std::string junk = "not a table, but somebody's file\n";
    if (obstacle == Obstacle::JunkFileInPlace) {
        std::ofstream(file, std::ios::binary) << junk;
    } else {
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        // Proves that the permissions take effect. If the probe can be created, the listing could
        // be written too and the result would say nothing.
        std::ofstream probe(dir.file("probe"));
        ASSERT_FALSE(probe.is_open())
            << "this test runs with root's override of file permissions: start it through capsh "
               "--drop=cap_dac_override,cap_dac_read_search,cap_fowner";
    }
    // Taken after the obstacle is in place, so the junk file counts as already there.
    const std::vector<std::string> before = entries(dir.path());

    // Cleared so that a reason found afterwards comes from this call and not an earlier one.
    host::setLastError("");
    EXPECT_FALSE(listing.enumerate(dir.file(listing.table)));
    EXPECT_NE(host::lastError(), "") << "no reason given";
    EXPECT_EQ(entries(dir.path()), before);
    // The list of entries compares names alone, so an overwritten file would show up only in its
    // contents.
    if (obstacle == Obstacle::JunkFileInPlace) {
        EXPECT_EQ(contents(file), junk);
    }
}

const Listing listings[] = {
    {"Classes", host::enumRTLClassNames, "RTL$CLAS"},
    {"Methods", host::enumRTLMethods, "RTL$METH"},
    {"Constants", host::enumRTLConstants, "RTL$CONT"},
    {"UIClasses", host::enumUIClasses, "RTL$UICL"},
    {"Fonts", host::enumFonts, "RTL$FONT"},
};

// Five listings with two obstacles each make ten tests.
INSTANTIATE_TEST_SUITE_P(
    Listings, UnwritableListing,
    ::testing::Combine(::testing::ValuesIn(listings),
                       ::testing::Values(Obstacle::ReadOnlyDirectory, Obstacle::JunkFileInPlace)),
    [](const auto &info) {
        // Gives names such as "ClassesInReadOnlyDirectory" and "FontsOverJunkFile".
        return std::get<0>(info.param).name + obstacleName(std::get<1>(info.param));
    });

} // namespace
