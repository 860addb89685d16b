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

} // namespace
