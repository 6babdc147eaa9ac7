/*
 * Tests the drawing of chart elements onto a RecordingSurface, which keeps each drawing call as an
 * op with its kind, rectangle, brush, text and font. DrawFeatureSet draws one box from a name, due
 * date, chief programmer, percentage and feature count. It takes its sizes from LayoutMetrics and
 * its month names and current month from a BoxContext, so a FixedClock makes the late colouring
 * repeatable. Further tests cover FormatDueDate, DrawAreaHeader, DrawRowBand and SystemClock.
 */
#include "chart/elements.h"
#include "chart/error.h"
#include "chart/textlayout.h"

#include "recordingsurface.h"

#include <gtest/gtest.h>

namespace {

using namespace chart;
using charttest::RecordingSurface;
using Kind = RecordingSurface::Kind;

// Sets the scale unit and band colour as the screen pass in the corpus test does.
LayoutMetrics Metrics(int unit)
{
    LayoutMetrics m;
    m.SetScale(unit);
    m.BandColor = BandColor;
    return m;
}

// Defaults for a box drawn in progress. A Count of 0 adds no count text, giving four texts instead
// of five.
struct Box {
    std::string Name = "Set";
    std::string DueDate = "200412";
    std::string Chief = "JD";
    int Percent = 50;
    int Count = 0;
};

// The box of the worked example: unit 8, rectangle (16, 37, 104, 189), initials 13 high.
RecordingSurface DrawBox(const Box& box, const std::string& today = "200411")
{
    RecordingSurface s;
    // With today 200411 the default due date 200412 is not yet late.
    FixedClock clock(today);
    BoxContext context{&FallbackMonthNames(), &clock};
    DrawFeatureSet(s, Metrics(8), context, {16, 37, 104, 189}, box.Name, box.DueDate, box.Chief, box.Percent,
                   box.Count);
    return s;
}

std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(DrawFeatureSet, WorkedExampleRectangles)
{
    // Width is 104 - 16 = 88. The body starts 13 below the top, at 37 + 13 = 50, under the
    // initials. Strips of 21 overlap the next part by one row: 148 to 169, then 168 to 189. At 50
    // percent the bar is 88 * 50 / 100 = 44 wide, ending at 60.
    const auto s = DrawBox({});
    const auto rects = s.OfKind(Kind::Rectangle);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].Where, (Rect{16, 50, 104, 149}));  // body
    EXPECT_EQ(rects[1].Where, (Rect{16, 148, 104, 169})); // bar strip
    EXPECT_EQ(rects[2].Where, (Rect{16, 148, 60, 169}));  // bar at 50 percent
    EXPECT_EQ(rects[3].Where, (Rect{16, 168, 104, 189})); // date strip
    EXPECT_EQ(rects[0].Brush, InProgressColor);
    EXPECT_EQ(rects[1].Brush, White);
    EXPECT_EQ(rects[2].Brush, CompleteColor);
    EXPECT_EQ(rects[3].Brush, White);

    const auto texts = s.OfKind(Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].Text, "JD");
    EXPECT_EQ(texts[0].Where, (Rect{16, 37, 104, 50}));
    // X sits 12 left of the right edge, so the initials end at it.
    EXPECT_EQ(texts[0].X, 104 - 12);
    EXPECT_EQ(texts[0].Brush, BandColor);
    EXPECT_EQ(texts[1].Text, "Set");
    // Name and percentage are inset 2 on each side, 18 to 102.
    EXPECT_EQ(texts[1].Where, (Rect{18, 58, 102, 129}));
    EXPECT_EQ(texts[1].Brush, InProgressColor);
    EXPECT_EQ(texts[2].Text, "(50%)");
    EXPECT_EQ(texts[2].Where, (Rect{18, 129, 102, 149}));
    EXPECT_EQ(texts[3].Text, "Dec 2004");
    EXPECT_EQ(texts[3].Where, (Rect{18, 168, 102, 189}));
    EXPECT_EQ(texts[3].Brush, White);
    EXPECT_EQ(s.Brush, 0xFFFFFFu); // set back
}

TEST(DrawFeatureSet, StatusColours)
{
    const struct {
        const char* Name;
        int Percent;
        const char* Due;
        Color Body;
        Color DateStrip;
    } rows[] = {
        {"complete and overdue", 100, "200001", CompleteColor, CompleteColor},
        {"complete, not due", 100, "209912", CompleteColor, CompleteColor},
        {"not started, not late", 0, "209912", White, White},
        {"not started, late", 0, "200001", LateColor, White},
        {"started, late", 1, "202611", LateColor, White},
        {"started, due this month", 99, "202612", InProgressColor, White},
        {"empty due date is late", 50, "", LateColor, White},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Box box;
        box.Percent = row.Percent;
        box.DueDate = row.Due;
        RecordingSurface s;
        FixedClock clock("202612");
        BoxContext context{&FallbackMonthNames(), &clock};
        try {
            DrawFeatureSet(s, Metrics(8), context, {16, 37, 104, 189}, box.Name, box.DueDate, box.Chief,
                           box.Percent, box.Count);
        } catch (const Error&) {
            // The empty date fails only once the rectangles are drawn, so the colours below are
            // still checked.
            EXPECT_STREQ(row.Due, ""); // only the empty date fails, at the label
        }
        const auto rects = s.OfKind(Kind::Rectangle);
        ASSERT_EQ(rects.size(), 4u);
        EXPECT_EQ(rects[0].Brush, row.Body);
        EXPECT_EQ(rects[3].Brush, row.DateStrip);
    }
}

TEST(DrawFeatureSet, BarWidthIsNeverOne)
{
    const struct {
        int Percent;
        int Width;
    } rows[] = {{0, 0}, {1, 2}, {2, 2}, {3, 2}, {50, 44}, {99, 87}, {100, 88}};
    for (const auto& row : rows) {
        Box box;
        box.Percent = row.Percent;
        const auto rects = DrawBox(box).OfKind(Kind::Rectangle);
        EXPECT_EQ(rects[2].Where.Right - rects[2].Where.Left, row.Width) << row.Percent;
    }
}

TEST(DrawFeatureSet, NameAndCount)
{
    Box box;
    box.Name = "Login";
    box.Count = 16;
    EXPECT_EQ(DrawBox(box).OfKind(Kind::Text)[1].Text, "Login");
    const auto texts = DrawBox(box).OfKind(Kind::Text);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1].Text, "Login");
    EXPECT_EQ(texts[2].Text, "(16)");
    // The count text stands one initials height, 13, below the name's top of 58.
    EXPECT_EQ(texts[2].Y, 58 + 13);
    box.Count = -3;
    EXPECT_EQ(DrawBox(box).OfKind(Kind::Text)[1].Text, "Login");
}

TEST(DrawFeatureSet, Failures)
{
    const struct {
        const char* Name;
        Box Input;
        const char* Message;
        std::size_t RectanglesDrawn;
    } rows[] = {
        {"percent above range", {"S", "200412", "JD", 101, 0}, "PercentComplete outside allowable range: 0 - 100 (Main, line 103)", 0},
        {"percent below range", {"S", "200412", "JD", -1, 0}, "PercentComplete outside allowable range: 0 - 100 (Main, line 103)", 0},
        {"percent out of range and a bad date", {"S", "x", "JD", 101, 0}, "PercentComplete outside allowable range: 0 - 100 (Main, line 103)", 0},
        {"empty due date", {"S", "", "JD", 5, 0}, "Assertion failure (Main, line 355)", 4},
        {"five bytes", {"S", "20041", "JD", 5, 0}, "Assertion failure (Main, line 355)", 4},
        {"seven bytes", {"S", "2004121", "JD", 5, 0}, "Assertion failure (Main, line 355)", 4},
        {"month not a number", {"S", "2004ab", "JD", 5, 0}, "'ab' is not a valid integer value", 4},
        {"blank after month digit", {"S", "20047 ", "JD", 5, 0}, "'7 ' is not a valid integer value", 4},
        {"month outside the table", {"S", "200413", "JD", 5, 0}, "(no failure)", 4},
        {"good box", {"S", "200412", "JD", 100, 3}, "(no failure)", 4},
    };
    // Drawn where the surface shows it, and where it shows nothing of it: a box that cannot
    // show must fail exactly as a drawn one, and draw nothing.
    for (const bool shown : {true, false}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.Name) + (shown ? ", shown" : ", hidden"));
            RecordingSurface s;
            if (!shown)
                s.Visible = {0, 189, 1000, 1000}; // everything below the box
            FixedClock clock("202612");
            BoxContext context{&FallbackMonthNames(), &clock};
            EXPECT_EQ(MessageOf([&] {
                          DrawFeatureSet(s, Metrics(8), context, {16, 37, 104, 189}, row.Input.Name,
                                         row.Input.DueDate, row.Input.Chief, row.Input.Percent, row.Input.Count);
                      }),
                      row.Message);
            // A box outside the visible area records no op at all, yet fails with the same
            // message.
            EXPECT_EQ(s.OfKind(Kind::Rectangle).size(), shown ? row.RectanglesDrawn : 0u);
            if (!shown || row.RectanglesDrawn == 0) {
                EXPECT_TRUE(s.Ops.empty());
            }
        }
    }
}

TEST(FormatDueDate, MonthNameAndYear)
{
    const auto& en = FallbackMonthNames();
    EXPECT_EQ(FormatDueDate("200412", en), "Dec 2004");
    // The year bytes are never checked. The month bytes are read leniently, so a leading blank
    // still names July, and a month outside 1 to 12 is shown as its two bytes.
    EXPECT_EQ(FormatDueDate("abcd07", en), "Jul abcd");
    EXPECT_EQ(FormatDueDate("2004 7", en), "Jul 2004");
    EXPECT_EQ(FormatDueDate("200401", en), "Jan 2004");
    EXPECT_EQ(FormatDueDate("200413", en), "13 2004"); // outside the table: as written
    EXPECT_EQ(FormatDueDate("200400", en), "00 2004");
    EXPECT_EQ(FormatDueDate("2004-1", en), "-1 2004");
    MonthNames de = en;
    // The table is indexed by month minus one, so index 2 is the third month.
    de[2] = "M\xC3\xA4r";
    EXPECT_EQ(FormatDueDate("202603", de), "M\xC3\xA4r 2026");
}

TEST(DrawAreaHeader, UnderlineThenBoldNameOnePointLarger)
{
    RecordingSurface s;
    s.Size = 8;
    DrawAreaHeader(s, {8, 8, 600, 28}, "Area One");
    // The underline lies on the bottom edge. Then comes a white fill, then the name in bold one
    // point above the surface's size, standing 13 above the bottom.
    ASSERT_EQ(s.Ops.size(), 3u);
    EXPECT_EQ(s.Ops[0].What, Kind::Line);
    EXPECT_EQ(s.Ops[0].Where, (Rect{8, 28, 600, 28}));
    EXPECT_EQ(s.Ops[1].What, Kind::Fill);
    EXPECT_EQ(s.Ops[1].Brush, 0xFFFFFFu);
    EXPECT_EQ(s.Ops[2].Text, "Area One");
    EXPECT_EQ(s.Ops[2].Y, 28 - 13); // standing on row 27
    EXPECT_EQ(s.Ops[2].X, 8);
    EXPECT_EQ(s.Ops[2].FontSize, 9);
    EXPECT_TRUE(s.Ops[2].Bold);
    // Font size and bold are set back after the header.
    EXPECT_EQ(s.Size, 8);
    EXPECT_FALSE(s.Bold);

    RecordingSurface empty;
    DrawAreaHeader(empty, {8, 8, 600, 28}, "");
    // With an empty name only the underline is drawn.
    EXPECT_EQ(empty.Ops.size(), 1u);
}

TEST(DrawRowBand, ReachesTheSurfaceEdgeAndRestoresTheBrush)
{
    RecordingSurface s;
    s.Brush = 0x010203;
    DrawRowBand(s, Metrics(8), 37, 600);
    DrawRowBand(s, Metrics(8), 197, 600);
    ASSERT_EQ(s.Ops.size(), 2u);
    // With unit 8 the band runs from the row's y minus 8 to y plus 160, for example 37 gives 29 to
    // 197. It reaches from x 8 to the given width of 600.
    EXPECT_EQ(s.Ops[0].Where, (Rect{8, 29, 600, 197}));
    EXPECT_EQ(s.Ops[1].Where, (Rect{8, 189, 600, 357}));
    EXPECT_EQ(s.Ops[0].Brush, BandColor);
    EXPECT_EQ(s.Brush, 0x010203u);
}

TEST(SystemClock, GivesTheLocalMonth)
{
    SystemClock clock;
    // CurrentMonth gives six characters, the four-digit local year then the two-digit month,
    // compared with localtime_r below.
    const std::string month(clock.CurrentMonth());
    ASSERT_EQ(month.size(), 6u);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(std::stoi(month.substr(0, 4)), local.tm_year + 1900);
    EXPECT_EQ(std::stoi(month.substr(4)), local.tm_mon + 1);
}

} // namespace
