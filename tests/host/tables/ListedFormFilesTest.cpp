#include "TableTestSupport.h"

#include "tables/ListedFormFiles.h"

#include <gtest/gtest.h>

using host::tables::ListedFormFiles;
using tabletest::TableTest;

namespace {

using ListedForms = TableTest;

// A directory no listing has seen is listed as the host's listing of its
// form files would be (byte order, leftovers and other kinds passed over).
TEST_F(ListedForms, DirectoryNotListedBeforeIsListedWhenFirstAskedAbout)
{
    for (const char *name : {"B.FSL", "A.FSL", "c.fsl", "D.FSL.123456", "E.FDL", "notes.txt", "F.FSL"})
        writeFile(name, "{}");
    EXPECT_EQ(ListedFormFiles::instance().after(path("A.FSL"), 8),
              (std::vector<std::string>{path("B.FSL"), path("F.FSL"), path("c.fsl")}));
    EXPECT_EQ(ListedFormFiles::instance().after(path("B.FSL"), 1), (std::vector<std::string>{path("F.FSL")}));
    EXPECT_TRUE(ListedFormFiles::instance().after(path("X.FSL"), 8).empty());
}

// What a listing of this process wrote is the order read ahead, also when
// the directory holds more since.
TEST_F(ListedForms, ListingWrittenIsTheOrderReadAhead)
{
    for (const char *name : {"A.FSL", "B.FSL", "C.FSL"})
        writeFile(name, "{}");
    ASSERT_TRUE(host::enumDataBaseTables(":WORK:WRK$FRMS", ":WORK:", "*.FSL")) << host::lastError();
    writeFile("AB.FSL", "{}");
    EXPECT_EQ(ListedFormFiles::instance().after(path("A.FSL"), 8),
              (std::vector<std::string>{path("B.FSL"), path("C.FSL")}));
}

// Only the last directories are kept; one asked about again after others
// is listed again, in the same order.
TEST_F(ListedForms, DirectoryLeftForOthersIsListedAgainWhenAskedAbout)
{
    ListedFormFiles &listed = ListedFormFiles::instance();
    std::vector<std::string> directories;
    for (const char *directory : {"one", "two", "three", "four"}) {
        directories.push_back(path(directory) + "/");
        std::filesystem::create_directory(path(directory));
        listed.remember(directories.back(), {"B.FSL", "A.FSL", "C.FSL"});
    }
    // The first listing is gone by now; the directory itself holds A and C.
    writeFile("one/A.FSL", "{}");
    writeFile("one/C.FSL", "{}");
    EXPECT_EQ(listed.after(directories[0] + "A.FSL", 8),
              (std::vector<std::string>{directories[0] + "C.FSL"}));
    // The last one listed is as it was listed.
    EXPECT_EQ(listed.after(directories[3] + "A.FSL", 8),
              (std::vector<std::string>{directories[3] + "B.FSL", directories[3] + "C.FSL"}));
}

} // namespace
