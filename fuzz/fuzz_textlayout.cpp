// DrawTextInRect with fuzzed text, rectangle, flags and font measures: nothing may be painted
// outside the rectangle, each drawn line stands on its own background fill, lines keep their
// places, and what is drawn is the text's own (never a split UTF-8 sequence).

#include "chart/surface.h"
#include "chart/textlayout.h"

#include "fuzzcheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using chart::Rect;
using fuzzcheck::Require;

// Exact measures taken from the input: every character's width comes from a small table
// indexed by its first byte, and may be 0.
class MeasuringSurface : public chart::Surface {
public:
    // Records one DrawString call together with the fill that came just before it.
    struct Drawn {
        Rect Fill;
        int X = 0;
        int Y = 0;
        std::string Text;
        Rect Clip;
    };

    // Each character's width comes from its first byte modulo 8 and is taken from the input, so
    // zero widths can make whole strings measure 0.
    std::array<int, 8> Widths{};
    int Height = 13;
    std::vector<Drawn> Lines;
    // FillPending pairs each FillRect with the next DrawString. A second fill before a draw, a
    // draw without a fill, or a fill left over at the end all abort.
    bool FillPending = false;
    Rect PendingFill;

    int FontSize() const override { return 8; }
    // Any font or brush setter aborts, because DrawTextInRect must only read the font and brush.
    void SetFontSize(int) override { Require(false, "the text operation leaves the font alone"); }
    bool FontBold() const override { return false; }
    void SetFontBold(bool) override { Require(false, "the text operation leaves the font alone"); }
    chart::Color BrushColor() const override { return 0x123456; }
    void SetBrushColor(chart::Color) override { Require(false, "the text operation leaves the brush alone"); }

    void FillRect(const Rect& rect) override
    {
        Require(!FillPending, "a background fill is followed by its line");
        FillPending = true;
        PendingFill = rect;
    }
    void Rectangle(const Rect&) override { Require(false, "the text operation draws no rectangle"); }
    void Line(int, int, int, int) override { Require(false, "the text operation draws no line"); }

    int TextHeight(std::string_view) override { return Height; }
    // Sums the table width of each character and skips continuation bytes. For example, 'A' is
    // 0x41, 65 % 8 = 1, so it measures Widths[1].
    int TextWidth(std::string_view text) override
    {
        int width = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80)
                width += Widths[c % Widths.size()];
        return width;
    }
    void DrawString(int x, int y, std::string_view text, const Rect& clip) override
    {
        Require(FillPending, "every drawn line has its background fill first");
        FillPending = false;
        // The text is copied, since the view may point into a string local to DrawTextInRect.
        Lines.push_back({PendingFill, x, y, std::string(text), clip});
    }
};

bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// Removes CR and LF in the same way single-line mode does, so drawn single lines can be found in
// the result.
std::string WithoutLineBreaks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    MeasuringSurface surface;
    // The input is used in this order: eight widths, the height, the flags, the rectangle, then
    // the rest as text.
    for (int& width : surface.Widths)
        width = input.ConsumeIntegralInRange(0, 20);
    surface.Height = input.ConsumeIntegralInRange(0, 40);
    // The mask keeps only the low six bits and bit 15, so only those flag bits are tested.
    const unsigned flags = input.ConsumeIntegral<std::uint16_t>() & 0x803Fu;
    // Far beyond any chart coordinate, and far enough from the int limits that the chart's
    // own coordinate sums cannot overflow.
    constexpr int reach = 1 << 24;
    Rect rect;
    rect.Left = input.ConsumeIntegralInRange(-reach, reach);
    rect.Top = input.ConsumeIntegralInRange(-reach, reach);
    // Right and Bottom may fall up to 64 below Left and Top, so empty and inverted rectangles are
    // tested too.
    rect.Right = rect.Left + input.ConsumeIntegralInRange(-64, 1200);
    rect.Bottom = rect.Top + input.ConsumeIntegralInRange(-64, 1200);
    const std::string text = input.ConsumeRemainingBytesAsString();

    chart::DrawTextInRect(surface, text, rect, flags);

    Require(!surface.FillPending, "no background fill without its line");
    const bool single = (flags & chart::DT_SINGLELINE) != 0;
    const bool wordBreak = (flags & chart::DT_WORDBREAK) != 0;
    const bool ellipsis = (flags & chart::DT_END_ELLIPSIS) != 0;
    const int width = rect.Right - rect.Left;
    const std::string source = single ? WithoutLineBreaks(text) : text;
    // The no-split check applies only when the input text is itself valid UTF-8.
    const bool sourceUtf8 = fuzzcheck::IsValidUtf8(text);

    Require(!single || surface.Lines.size() <= 1, "a single-line text draws one line at most");
    if (text.empty())
        Require(surface.Lines.empty(), "an empty text draws nothing");

    int previousY = 0;
    for (std::size_t i = 0; i < surface.Lines.size(); ++i) {
        const auto& line = surface.Lines[i];
        // Measured with the same table DrawTextInRect used, so the widths match its own.
        const int lineWidth = surface.TextWidth(line.Text);

        Require(line.Clip == rect, "each line is clipped to the rectangle");
        Require(line.Fill.Left < line.Fill.Right && line.Fill.Top < line.Fill.Bottom, "no empty fill");
        Require(Inside(line.Fill, rect), "the background fill stays inside the rectangle");
        // The cell is recomputed exactly as DrawTextInRect clips it: the line's box cut to the
        // rectangle.
        const Rect cell{std::max(line.X, rect.Left), std::max(line.Y, rect.Top),
                        std::min(line.X + lineWidth, rect.Right), std::min(line.Y + surface.Height, rect.Bottom)};
        Require(line.Fill == cell, "the fill is the drawn line's cells within the rectangle");

        Require(!line.Text.empty(), "no empty line is drawn");
        Require(line.Text.find_first_of("\r\n") == std::string::npos, "line breaks are never drawn");
        Require(!sourceUtf8 || fuzzcheck::IsValidUtf8(line.Text), "a UTF-8 sequence is never split");
        const bool verbatim = source.find(line.Text) != std::string::npos;
        // A shortened line is a prefix of the source followed by "..."; the prefix may be empty.
        const bool shortened = ellipsis && line.Text.ends_with("...") &&
                               source.find(std::string_view(line.Text).substr(0, line.Text.size() - 3)) !=
                                   std::string::npos;
        Require(verbatim || shortened, "a drawn line is a piece of the text, or one cut short by \"...\"");
        // Without word breaks every overflowing line is shortened, so only a bare "..." that is
        // itself too wide may still overflow.
        if (ellipsis && !wordBreak)
            Require(lineWidth <= width || line.Text == "...", "an ellipsis line fits unless \"...\" alone does not");

        if (lineWidth <= width) {
            int expectedX = rect.Left;
            if (flags & chart::DT_CENTER)
                expectedX = rect.Left + (width - lineWidth) / 2;
            else if (flags & chart::DT_RIGHT)
                expectedX = rect.Right - lineWidth;
            Require(line.X == expectedX, "a line that fits is placed by its horizontal flag");
        }
        // In multi-line mode y starts at Top and moves down by Height each line. A zero Height
        // lays out a single line, so the ordering check never sees two equal y values.
        if (!single) {
            Require(line.Y >= rect.Top && line.Y < rect.Bottom, "multi-line text starts at the top, within the rectangle");
            if (surface.Height > 0)
                Require((line.Y - rect.Top) % surface.Height == 0, "lines stand one line height apart");
            Require(i == 0 || line.Y > previousY, "lines go down the rectangle in order");
        }
        previousY = line.Y;
    }
    return 0;
}
