/*
 * Checks QPainterSurface pixel by pixel: each test paints through the surface onto a small RGB32
 * image of one background colour, ends the painter, then compares every pixel with a function of
 * (x, y). Canvas holds the image, the painter and the surface together, and its member order
 * matters because the painter opens on the image and the surface draws through the painter.
 * Rectangles and lines are checked against exact sets of pixels in half-open coordinates. Text is
 * checked only for where its ink may fall, and fonts for the pixel size they take from points and
 * the surface's dpi.
 */
#include "qpaintersurface.h"

#include "chart/textlayout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using chart::Rect;

// Fill and FillRgb are one colour in two forms: the chart's 0xRRGGBB integer handed to the
// surface, and the QRgb the image should hold wherever the brush paints.
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr chart::Color Fill = 0x86DCFF;
constexpr QRgb FillRgb = qRgb(0x86, 0xDC, 0xFF);

// 96 dots per inch, as the renderer's images carry it.
constexpr int DotsPerMeter96 = 3780;

QImage Blank(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.setDotsPerMeterX(DotsPerMeter96);
    image.setDotsPerMeterY(DotsPerMeter96);
    return image;
}

// An image with a painter and the chart surface on it.
struct Canvas {
    // Members are built in declaration order: Image must exist before Painter opens on it, and
    // Painter before Surface takes it, so these three lines must keep this order.
    QImage Image;
    QPainter Painter;
    QPainterSurface Surface;

    Canvas(int width, int height, int points = 8, int dpiY = 96, QRgb background = White)
        : Image(Blank(width, height, background)), Painter(&Image), Surface(Painter, "Tahoma", points, dpiY)
    {
    }

    const QImage& Finish()
    {
        // The painter is ended before any pixel is read, and the returned reference lives only as
        // long as the Canvas.
        Painter.end();
        return Image;
    }
};

bool Inside(const Rect& r, int x, int y)
{
    // Half-open on the right and bottom: {5, 4, 25, 16} holds x 5..24 and y 4..15.
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Compares every pixel with expected(x, y); names the first few that differ.
::testing::AssertionResult EveryPixel(const QImage& image, const std::function<QRgb(int, int)>& expected)
{
    std::ostringstream wrong;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Both sides get alpha 0xFF, so only red, green and blue are compared.
            const QRgb got = image.pixel(x, y) | 0xFF000000u;
            const QRgb want = expected(x, y) | 0xFF000000u;
            // The increment runs only for a differing pixel, so count totals every difference
            // while the message names just the first five; std::dec puts the stream back after the
            // hex colours.
            if (got != want && ++count <= 5)
                wrong << " (" << x << "," << y << ") is #" << std::hex << (got & 0xFFFFFF) << " not #"
                      << (want & 0xFFFFFF) << std::dec << ";";
        }
    }
    if (count == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << wrong.str();
}

struct RectCase {
    const char* Name;
    Rect Where;
};

// The two-wide rectangle is all ring, and three by three leaves only (6, 5) filled; one pixel is a
// single black pixel; the last starts off the image, so only column 9 and row 9 of its ring show.
const RectCase RectCases[] = {
    {"ordinary", {5, 4, 25, 16}},
    {"two wide, as a bar at 1 percent", {5, 4, 7, 16}},
    {"three by three", {5, 4, 8, 7}},
    {"one pixel", {5, 4, 6, 5}},
    {"the whole image", {0, 0, 40, 30}},
    {"reaching past the top-left corner", {-5, -5, 10, 10}},
};

TEST(QPainterSurface, RectangleIsOutlinedOnItsOutermostRingAndFilledInside)
{
    for (const auto& row : RectCases) {
        SCOPED_TRACE(row.Name);
        Canvas canvas(40, 30);
        canvas.Surface.SetBrushColor(Fill);
        canvas.Surface.Rectangle(row.Where);
        const Rect r = row.Where;
        EXPECT_TRUE(EveryPixel(canvas.Finish(), [&](int x, int y) {
            if (!Inside(r, x, y))
                return White;
            // The ring is the outermost row and column of the half-open rectangle, so it lies on
            // Right - 1 and Bottom - 1, not on Right and Bottom.
            const bool ring = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
            return ring ? Black : FillRgb;
        }));
    }
}

TEST(QPainterSurface, FillRectCoversItsPixelsWithoutOutline)
{
    for (const auto& row : RectCases) {
        SCOPED_TRACE(row.Name);
        Canvas canvas(40, 30);
        canvas.Surface.SetBrushColor(Fill);
        canvas.Surface.FillRect(row.Where);
        EXPECT_TRUE(EveryPixel(canvas.Finish(), [&](int x, int y) { return Inside(row.Where, x, y) ? FillRgb : White; }));
    }
}

TEST(QPainterSurface, EmptyRectanglesDrawNothing)
{
    // Zero width, zero height, and corners given in reverse order; neither Rectangle nor FillRect
    // may paint anything here, outline included.
    for (const Rect r : {Rect{5, 4, 5, 16}, Rect{5, 4, 25, 4}, Rect{25, 16, 5, 4}}) {
        Canvas canvas(40, 30);
        canvas.Surface.SetBrushColor(Fill);
        canvas.Surface.Rectangle(r);
        canvas.Surface.FillRect(r);
        EXPECT_TRUE(EveryPixel(canvas.Finish(), [](int, int) { return White; }));
    }
}

// Each row's Drawn holds exactly the expected pixels: the start point is drawn and the end point
// left out whichever way the line runs, so leftwards from 37 to 8 covers x 9..37, and a one-point
// line draws nothing.
TEST(QPainterSurface, LineLeavesOutItsEndPoint)
{
    const struct {
        const char* Name;
        int X1, Y1, X2, Y2;
        std::function<bool(int, int)> Drawn;
    } rows[] = {
        {"rightwards, as a header underline", 8, 28, 37, 28, [](int x, int y) { return y == 28 && x >= 8 && x <= 36; }},
        {"leftwards", 37, 3, 8, 3, [](int x, int y) { return y == 3 && x >= 9 && x <= 37; }},
        {"downwards", 4, 2, 4, 20, [](int x, int y) { return x == 4 && y >= 2 && y <= 19; }},
        {"upwards", 4, 20, 4, 2, [](int x, int y) { return x == 4 && y >= 3 && y <= 20; }},
        {"diagonal", 2, 2, 12, 12, [](int x, int y) { return x == y && x >= 2 && x <= 11; }},
        {"to the right edge of the image", 0, 10, 40, 10, [](int, int y) { return y == 10; }},
        {"a point", 5, 5, 5, 5, [](int, int) { return false; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Canvas canvas(40, 30);
        canvas.Surface.SetBrushColor(Fill); // a line never uses the brush
        canvas.Surface.Line(row.X1, row.Y1, row.X2, row.Y2);
        EXPECT_TRUE(EveryPixel(canvas.Finish(), [&](int x, int y) { return row.Drawn(x, y) ? Black : White; }));
    }
}

TEST(QPainterSurface, TextPaintsNothingOutsideItsRectangle)
{
    constexpr QRgb Paper = qRgb(0xFF, 0xFF, 0xC0);
    const struct {
        const char* Name;
        Rect Clip;
        std::function<void(chart::Surface&, const Rect&)> Draw;
    } rows[] = {
        {"a string cut on all four sides", {20, 8, 60, 14},
         [](chart::Surface& s, const Rect& clip) { s.DrawString(10, 5, "WWWWWWWWWWWWWWWWWWWW", clip); }},
        {"a line ending in an ellipsis", {10, 10, 70, 24},
         [](chart::Surface& s, const Rect& r) {
             chart::DrawTextInRect(s, "A name far too long for its rectangle", r,
                                   chart::DT_SINGLELINE | chart::DT_END_ELLIPSIS);
         }},
        {"wrapped lines cut at the bottom", {10, 5, 60, 30},
         [](chart::Surface& s, const Rect& r) {
             chart::DrawTextInRect(s, "Many words that wrap onto more lines than fit", r,
                                   chart::DT_CENTER | chart::DT_WORDBREAK | chart::DT_END_ELLIPSIS);
         }},
        {"a single word wider than the rectangle", {10, 5, 40, 30},
         [](chart::Surface& s, const Rect& r) {
             chart::DrawTextInRect(s, "Internationalisation first", r, chart::DT_CENTER | chart::DT_WORDBREAK);
         }},
    };
    // Each case is drawn twice, as text and with SetTextAsPaths(true), and both must keep to the
    // clip.
    for (const auto& row : rows) for (const bool asPaths : {false, true}) {
        SCOPED_TRACE(::testing::Message() << row.Name << (asPaths ? ", as outlines" : ", as text"));
        Canvas canvas(120, 50, 8, 96, Paper);
        canvas.Surface.SetTextAsPaths(asPaths);
        canvas.Surface.SetBrushColor(0xF7F7F7);
        row.Draw(canvas.Surface, row.Clip);
        const QImage& image = canvas.Finish();
        // Inside the clip the expected colour is the image's own pixel, so only the outside is
        // checked, and it must still be Paper.
        EXPECT_TRUE(EveryPixel(image, [&](int x, int y) { return Inside(row.Clip, x, y) ? image.pixel(x, y) : Paper; }));
        int inked = 0;
        for (int y = row.Clip.Top; y < row.Clip.Bottom; ++y)
            for (int x = row.Clip.Left; x < row.Clip.Right; ++x)
                inked += qGray(image.pixel(x, y)) < 128;
        // More than 10 dark pixels (gray below 128) inside the clip show the text was drawn, not
        // clipped away entirely.
        EXPECT_GT(inked, 10);
    }
}

TEST(QPainterSurface, StringIsDrawnTransparentlyInsideItsCell)
{
    // Ink stays within the rows the surface measures for a line, below (x, y); what lies
    // between the glyphs keeps its colour.
    const struct {
        int Points;
        int DpiY;
    } rows[] = {{4, 96}, {8, 96}, {9, 96}, {14, 96}, {8, 600}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.Points << " points at " << row.DpiY << " dpi");
        constexpr QRgb Paper = qRgb(0xFF, 0xFF, 0xC0);
        Canvas canvas(1200, 200, row.Points, row.DpiY, Paper);
        // H reaches the top of the line and g, j, p, q and y reach below the baseline, so the ink
        // spans the full measured height.
        const std::string text = "Hgjpqy";
        const int height = canvas.Surface.TextHeight(text);
        const int width = canvas.Surface.TextWidth(text);
        canvas.Surface.DrawString(10, 20, text, {0, 0, 1200, 200});
        const QImage& image = canvas.Finish();
        int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN, paper = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y) | 0xFF000000u;
                if (p == (Paper | 0xFF000000u)) {
                    // Paper is counted only inside the TextWidth by TextHeight cell at (10, 20);
                    // every other colour counts as ink for the bounds.
                    paper += y >= 20 && y < 20 + height && x >= 10 && x < 10 + width;
                    continue;
                }
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_NE(top, INT_MAX) << "nothing drawn";
        EXPECT_GE(top, 20);
        EXPECT_LT(bottom, 20 + height);
        // Ink may start one column left of x and reach column 10 + width; vertically it must stay
        // within [20, 20 + height).
        EXPECT_GE(left, 10 - 1);
        EXPECT_LE(right, 10 + width);
        // At least a third of the cell must still be Paper, which a string painted on an opaque
        // background would fail.
        EXPECT_GT(paper, width * height / 3);
    }
}

TEST(QPainterSurface, FontPixelHeightFollowsTheDeviceResolution)
{
    // size × dpi / 72, a half rounded away from zero; the surface's dpi, not the image's.
    const struct {
        int Points;
        int DpiY;
        int Pixels;
    } rows[] = {
        {8, 96, 11}, {4, 96, 5}, {9, 96, 12}, {14, 96, 19}, {8, 600, 67}, {8, 300, 33},
        {7, 600, 58}, {4, 99, 6} /* 5.5 */, {5, 108, 8} /* 7.5 */, {1, 108, 2} /* 1.5 */,
    };
    // 8 × 96 / 72 = 10.67 gives 11, 7 × 600 / 72 = 58.33 gives 58, and 4 × 99 / 72 = 5.5 gives 6;
    // the image always carries 96 dpi, so the 600 dpi rows show that the surface's own dpi is
    // used.
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.Points << " points at " << row.DpiY << " dpi");
        Canvas canvas(10, 10, row.Points, row.DpiY);
        EXPECT_EQ(canvas.Painter.font().pixelSize(), row.Pixels);
        EXPECT_FALSE(canvas.Painter.font().bold());

        // Going to 1 point and back checks that SetFontSize recomputes the pixel size, and that
        // setting bold afterwards keeps it.
        canvas.Surface.SetFontSize(1);
        canvas.Surface.SetFontSize(row.Points);
        canvas.Surface.SetFontBold(true);
        EXPECT_EQ(canvas.Painter.font().pixelSize(), row.Pixels);
        EXPECT_TRUE(canvas.Painter.font().bold());
        EXPECT_EQ(canvas.Surface.FontSize(), row.Points);
    }
}

TEST(QPainterSurface, ALargerFontMeasuresTallerAndWider)
{
    Canvas canvas(10, 10, 8, 96);
    const int height8 = canvas.Surface.TextHeight("Hg");
    const int width8 = canvas.Surface.TextWidth("Header");
    canvas.Surface.SetFontSize(14);
    EXPECT_GT(canvas.Surface.TextHeight("Hg"), height8);
    EXPECT_GT(canvas.Surface.TextWidth("Header"), width8);
    canvas.Surface.SetFontSize(8);
    canvas.Surface.SetFontBold(true);
    EXPECT_GE(canvas.Surface.TextWidth("Header"), width8);
    EXPECT_EQ(canvas.Surface.TextWidth(""), 0);
}

} // namespace
