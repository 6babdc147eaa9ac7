// Any bytes as the XML view's text: the re-parse, then whole layout passes on screens and
// printers at several zoom units. A chart::Error with one of the chart's own messages is an
// answer; anything else (a crash, a sanitizer report, a leak, another exception, a broken
// invariant below) is a finding.

#include "chart/document.h"
#include "chart/elements.h"
#include "chart/error.h"
#include "chart/layout.h"
#include "chart/metrics.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using chart::Rect;
using fuzzcheck::Require;

// Exact measures, no pixels: keeps the extent of everything drawn and checks every string.
class ExtentSurface : public chart::Surface {
public:
    // Size, Bold and Brush start at the values Pass expects afterwards (8 points, not bold,
    // white), so any font or brush change the chart leaves behind shows up.
    int Size = 8;
    bool Bold = false;
    chart::Color Brush = chart::White;
    // The extent starts inverted. Bottom stays INT_MIN until something non-empty is noted, which
    // the caller reads as "nothing drawn".
    int Top = INT_MAX;
    int Bottom = INT_MIN;
    // Counts Rectangle calls only; a finished pass is expected to make four per feature set.
    std::size_t Rectangles = 0;

    int FontSize() const override { return Size; }
    void SetFontSize(int points) override { Size = points; }
    bool FontBold() const override { return Bold; }
    void SetFontBold(bool bold) override { Bold = bold; }
    chart::Color BrushColor() const override { return Brush; }
    void SetBrushColor(chart::Color color) override { Brush = color; }
    void FillRect(const Rect& rect) override { Note(rect); }
    void Rectangle(const Rect& rect) override
    {
        ++Rectangles;
        Note(rect);
    }
    // A line is noted as the box one pixel past both ends, so a horizontal line at y is counted in
    // row y.
    void Line(int x1, int y1, int x2, int y2) override
    {
        Note({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1});
    }
    int TextHeight(std::string_view text) override
    {
        Require(fuzzcheck::IsValidUtf8(text), "the chart measures UTF-8 only");
        // The metrics are fixed: every text is 13 high and every character 6 wide, with
        // continuation bytes not counted. For example "é1" measures 12.
        return 13;
    }
    int TextWidth(std::string_view text) override
    {
        Require(fuzzcheck::IsValidUtf8(text), "the chart measures UTF-8 only");
        int chars = 0;
        for (unsigned char c : text)
            chars += (c & 0xC0) != 0x80;
        return chars * 6;
    }
    void DrawString(int, int, std::string_view text, const Rect& clip) override
    {
        Require(fuzzcheck::IsValidUtf8(text), "the chart draws UTF-8 only");
        // The clip rectangle, not the text's own box, is what is noted for a string.
        Note(clip);
    }

private:
    // Empty or inverted rectangles are ignored, and only the vertical extent is kept, because it
    // is checked against the height the pass sets.
    void Note(const Rect& rect)
    {
        if (rect.Left >= rect.Right || rect.Top >= rect.Bottom)
            return;
        Top = std::min(Top, rect.Top);
        Bottom = std::max(Bottom, rect.Bottom);
    }
};

class Screen : public chart::Target {
public:
    explicit Screen(int width) : width_(width) {}
    bool Printing() const override { return false; }
    chart::Surface& Canvas() override { return Surface; }
    int Width() const override { return width_; }
    // A fresh Screen is made for each pass. Together with the caller's check that Height is set,
    // this means SetHeight runs exactly once per pass.
    void SetHeight(int height) override
    {
        Require(!Height, "the height is set once per pass");
        Height = height;
    }

    ExtentSurface Surface;
    std::optional<int> Height;

private:
    int width_;
};

class Printer : public chart::Target {
public:
    Printer(int width, int pageHeight) : width_(width), pageHeight_(pageHeight) {}
    bool Printing() const override { return true; }
    chart::Surface& Canvas() override { return Surface; }
    int Width() const override { return width_; }
    int PageHeight() const override { return pageHeight_; }
    // Pages starts at 1 for the first page, and each NewPage adds one.
    void NewPage() override { ++Pages; }

    ExtentSurface Surface;
    std::size_t Pages = 1;

private:
    int width_;
    int pageHeight_;
};

bool IsPassMessage(const std::string& message)
{
    // Only these messages count as a pass's own answer: three fixed ones, plus any
    // integer-conversion failure that quotes its text.
    return message == "Could not convert variant of type (Null) into type (String)" ||
           message == "PercentComplete outside allowable range: 0 - 100 (Main, line 103)" ||
           message == "Assertion failure (Main, line 355)" ||
           (message.starts_with("'") && message.ends_with("' is not a valid integer value"));
}

// One pass; its failure message, or nothing when it ran to its end.
std::optional<std::string> Pass(chart::ChartDocument& document, const chart::LayoutMetrics& metrics,
                                chart::Target& target, ExtentSurface& surface)
{
    // A fixed clock and the fallback month names make every pass's output independent of the real
    // date.
    chart::FixedClock clock("202612");
    chart::BoxContext context{&chart::FallbackMonthNames(), &clock};
    std::optional<std::string> failure;
    try {
        chart::DrawChart(document, {}, metrics, target, context);
    } catch (const chart::Error& e) {
        failure = e.what();
        Require(IsPassMessage(*failure), "a pass fails only with the chart's own messages");
    }
    // The font is checked even after a failure, but the brush only after a pass that runs to its
    // end.
    Require(surface.Size == 8 && !surface.Bold, "the font is back to its size, not bold");
    if (!failure)
        Require(surface.Brush == chart::White, "a pass that runs to its end leaves the brush as it found it");
    return failure;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    chart::ChartDocument document;
    // Setting the changed flag first lets the checks below tell a finished parse, which must clear
    // XMLChanged, from a failed one, which must leave it set.
    document.XMLMemoChange();
    try {
        document.ReloadXML(text);
    } catch (const chart::Error& e) {
        const std::string message = e.what();
        Require(message.find("\r\nLine: ") != std::string::npos || message == "Text exceeds memo capacity",
                "a parse failure gives the parse message");
        Require(!document.XMLDoc.Active() && document.XMLChanged, "a failed parse leaves no document, flag set");
        return 0;
    }
    Require(!document.XMLChanged, "a parse that runs to its end clears the flag");
    const chart::Document& doc = document.XMLDoc;
    if (!doc.Active())
        return 0;

    // sets is the total number of feature sets over all areas. It bounds both the rectangle count
    // and the page count below.
    std::size_t sets = 0;
    for (std::size_t a = 0; a < doc.AreaCount(); ++a)
        sets += doc.FeatureSetCount(a);

    // Every pass reads the same attributes in the same order, so every pass meets the same
    // failure, or none, whatever the geometry.
    std::optional<std::optional<std::string>> outcome;
    // The outer optional is empty until the first pass records its result. This separates "no pass
    // yet" from "a pass that had no failure".
    const auto agree = [&](const std::optional<std::string>& failure, const ExtentSurface& surface) {
        if (!outcome)
            outcome = failure;
        Require(*outcome == failure, "every width, unit and target meets the same failure");
        if (!failure)
            Require(surface.Rectangles == 4 * sets, "a finished pass draws every feature set's four rectangles");
    };

    // For each of the four units there are three screen passes and two printer passes, twenty
    // passes in all. All of them must meet the same failure or none.
    for (const int unit : {4, 8, 14, 50}) {
        chart::LayoutMetrics metrics;
        metrics.SetScale(unit);
        metrics.BandColor = chart::BandColor;
        // A width of 1 makes nearly every text overflow, while 600 and 1000 leave room.
        for (const int width : {1, 600, 1000}) {
            Screen screen(width);
            const auto failure = Pass(document, metrics, screen, screen.Surface);
            agree(failure, screen.Surface);
            Require(screen.Height && *screen.Height >= 0, "the screen pass sets a height");
            if (screen.Surface.Bottom != INT_MIN)
                Require(screen.Surface.Top >= 0 && screen.Surface.Bottom <= *screen.Height,
                        "everything drawn lies on the chart surface");
        }
        // The page heights, 10 and 140 units, give a short and a tall page. The printer width is
        // fixed at 100 units.
        for (const int pageHeight : {10 * unit, 140 * unit}) {
            Printer printer(100 * unit, pageHeight);
            const auto failure = Pass(document, metrics, printer, printer.Surface);
            agree(failure, printer.Surface);
            // Pages are bounded by the first page, plus one break before each area header and one
            // before each feature set row.
            Require(printer.Pages <= 1 + doc.AreaCount() + sets, "a page breaks only before a header or a row");
        }
    }
    return 0;
}
