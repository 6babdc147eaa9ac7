/*
 * Checks the unit-derived layout metrics, point and pixel font conversions, zoom bounds and the
 * printing unit against tables of expected integers. Each row of a table is a worked value.
 */
#include "chart/metrics.h"

#include <gtest/gtest.h>

namespace {

TEST(SetScale, DerivesEveryMetricFromTheUnit)
{
    // The expected values are BoxWidth 11u, BoxHeight 19u, BoxGap 2u, Spacing u and StripHeight
    // 5u/2 truncated, so unit 5 gives 12 and unit 43 gives 107. SetScale must leave BandColor at
    // 0xF7F7F7.
    const struct {
        int Unit, BoxWidth, BoxHeight, BoxGap, Spacing, StripHeight;
    } rows[] = {
        {8, 88, 152, 16, 8, 20},     {4, 44, 76, 8, 4, 10},         {14, 154, 266, 28, 14, 35},
        {5, 55, 95, 10, 5, 12},      {7, 77, 133, 14, 7, 17},       {9, 99, 171, 18, 9, 22},
        {50, 550, 950, 100, 50, 125}, {43, 473, 817, 86, 43, 107},
    };
    for (const auto& row : rows) {
        chart::LayoutMetrics m;
        m.BandColor = chart::BandColor;
        m.SetScale(row.Unit);
        SCOPED_TRACE(row.Unit);
        EXPECT_EQ(m.BoxWidth, row.BoxWidth);
        EXPECT_EQ(m.BoxHeight, row.BoxHeight);
        EXPECT_EQ(m.BoxGap, row.BoxGap);
        EXPECT_EQ(m.Spacing, row.Spacing);
        EXPECT_EQ(m.StripHeight, row.StripHeight);
        EXPECT_EQ(m.BandColor, 0xF7F7F7u);
    }
}

TEST(FontSize, PointsAndPixelsRoundHalfAwayFromZero)
{
    // At 96 ppi a point is 4/3 of a pixel: 4 points give 5.33 → 5, 5 give 6.67 → 7 and 7 give 9.33
    // → 9.
    const int expected[] = {5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19};
    for (int size = 4; size <= 14; ++size) {
        EXPECT_EQ(chart::PointsToPixels(size, 96), expected[size - 4]) << size;
        EXPECT_EQ(chart::PixelsToPoints(chart::PointsToPixels(size, 96), 96), size);
    }
    EXPECT_EQ(chart::PixelsToPoints(11, 96), 8);   // 8.25
    EXPECT_EQ(chart::PointsToPixels(8, 600), 67);  // 66.67
    EXPECT_EQ(chart::PointsToPixels(8, 300), 33);  // 33.33
    EXPECT_EQ(chart::PointsToPixels(3, 108), 5);   // 4.5 rounds up
    // Converting a size to pixels and back must return that size at every listed resolution for
    // every size up to 72.
    for (int ppi : {72, 96, 120, 144, 300, 600, 1200})
        for (int size = 1; size <= 72; ++size)
            ASSERT_EQ(chart::PixelsToPoints(chart::PointsToPixels(size, ppi), ppi), size) << size << "@" << ppi;
}

TEST(Zoom, StaysWithinFourToFourteenAndDisablesAtTheBounds)
{
    chart::ZoomState zoom;
    EXPECT_EQ(zoom.Size, 8);
    EXPECT_TRUE(zoom.ExpandEnabled && zoom.ShrinkEnabled);
    // Four steps down from the default 8 reach the lower bound of 4, which disables shrinking
    // only.
    for (int i = 0; i < 4; ++i)
        zoom.ZoomOut();
    EXPECT_EQ(zoom.Size, 4);
    EXPECT_FALSE(zoom.ShrinkEnabled);
    EXPECT_TRUE(zoom.ExpandEnabled);
    zoom.ZoomIn();
    EXPECT_EQ(zoom.Size, 5);
    EXPECT_TRUE(zoom.ExpandEnabled && zoom.ShrinkEnabled);
    // Nine steps up from 5 reach 14, the upper bound.
    for (int i = 0; i < 9; ++i)
        zoom.ZoomIn();
    EXPECT_EQ(zoom.Size, 14);
    EXPECT_FALSE(zoom.ExpandEnabled);
    EXPECT_TRUE(zoom.ShrinkEnabled);
    zoom.ZoomOut();
    EXPECT_EQ(zoom.Size, 13);
    EXPECT_TRUE(zoom.ExpandEnabled && zoom.ShrinkEnabled);
}

} // namespace

namespace {

TEST(PrintingUnit, ProductFirstThenTruncate)
{
    const struct {
        int Size, PrinterPpi, ScreenPpi, Unit;
    } rows[] = {{8, 600, 96, 50}, {7, 600, 96, 43}, {8, 300, 120, 20}, {14, 1200, 96, 175}, {8, 96, 96, 8}};
    for (const auto& row : rows)
        EXPECT_EQ(chart::PrintingUnit(row.Size, row.PrinterPpi, row.ScreenPpi), row.Unit);
}

} // namespace
