/*
 * Checks the conversion between twips and screen pixels on both axes: a table of cases goes there
 * and back, and a separate test pins down rounding and whole rectangles.
 */
#include "qt/PixelScale.h"

#include <gtest/gtest.h>

namespace host::qt {
namespace {

struct ScaleCase {
    const char *name;
    qreal dpiX, dpiY;
    int twipsX, twipsY;
    int pixelsX, pixelsY;
};

class PixelScaleCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PixelScaleCases, ConvertsTwipsEachWay)
{
    const ScaleCase &c = GetParam();
    const PixelScale scale(c.dpiX, c.dpiY);
    EXPECT_EQ(scale.toPixelsX(Twips(c.twipsX)), c.pixelsX);
    EXPECT_EQ(scale.toPixelsY(Twips(c.twipsY)), c.pixelsY);
    // The way back is exact because the cases are whole pixels: at 96 dpi a pixel is 1440 / 96 =
    // 15 twips, so 540 pixels give 8100.
    EXPECT_EQ(scale.toTwipsX(c.pixelsX), Twips(c.twipsX));
    EXPECT_EQ(scale.toTwipsY(c.pixelsY), Twips(c.twipsY));
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, PixelScaleCases,
    ::testing::Values(ScaleCase{"OneInchAt96", 96, 96, 1440, 1440, 96, 96},
                      ScaleCase{"MainWindowAt96", 96, 96, 8100, 4500, 540, 300},
                      ScaleCase{"HalfInchAt120", 120, 120, 720, 720, 60, 60},
                      ScaleCase{"AxesApart", 96, 144, 1440, 1440, 96, 144},
                      ScaleCase{"Zero", 96, 96, 0, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PixelScale, RoundsToNearestPixel)
{
    const PixelScale scale(96, 96);
    // 15 twips are one pixel at 96 dpi.
    EXPECT_EQ(scale.toPixelsX(Twips(22)), 1);
    // 23 / 15 is 1.53 and rounds up, where 22 / 15 is 1.47 and rounds down.
    EXPECT_EQ(scale.toPixelsX(Twips(23)), 2);
    EXPECT_EQ(scale.toPixels(Twips(720), Twips(720), Twips(8100), Twips(4500)),
              QRect(48, 48, 540, 300));
}

} // namespace
} // namespace host::qt
