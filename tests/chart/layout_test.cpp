/*
 * Drives DrawChart over generated chart XML and checks, through recording screen and printer
 * targets, where headers, row bands and boxes land. It also checks the heights reported, the page
 * breaks, when the text is re-read and which error a bad document raises. Pass bundles a document,
 * unit-8 metrics, a fixed clock and a box context, and marks the document changed so that its
 * first draw parses the text. Headers, Bands and Boxes turn recorded operations back into
 * rectangles, so expectations can be written as coordinates. DrawPart and SameOps compare a draw
 * that runs its checks outside the painted part serially with one that runs them shared.
 */
#include "chart/error.h"
#include "chart/layout.h"

#include "recordingsurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

using namespace chart;
using charttest::PrinterTarget;
using charttest::RecordingSurface;
using charttest::ScreenTarget;
using Kind = RecordingSurface::Kind;

// Builds one FeatureSet element line. The defaults give a valid 50 percent and a six-digit due
// date; tests pass other strings to provoke a specific conversion or range error.
std::string Set(int i, const char* percent = "50", const char* due = "209912")
{
    return "  <FeatureSet Name=\"S" + std::to_string(i) + "\" DueDate=\"" + due +
           "\" ChiefProgrammer=\"JD\" PercentComplete=\"" + percent + "\"/>\r\n";
}

// A chart whose areas hold the given numbers of feature sets.
std::string Chart(std::initializer_list<int> areas)
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<Chart>\r\n";
    int a = 0;
    for (int sets : areas) {
        // Areas are named Area 1, Area 2 and so on, in order. An entry of 0 yields an area with no
        // sets, which still gets a header.
        text += " <Area Name=\"Area " + std::to_string(++a) + "\">\r\n";
        for (int i = 0; i < sets; ++i)
            text += Set(i);
        text += " </Area>\r\n";
    }
    return text + "</Chart>\r\n";
}

struct Pass {
    ChartDocument Document;
    LayoutMetrics Metrics;
    // A fixed clock keeps any date-dependent drawing the same from run to run.
    FixedClock Clock{"202612"};
    BoxContext Context{&FallbackMonthNames(), &Clock};
    std::string Text;

    // Unit 8 gives the metrics every other expectation here assumes: boxes 88 by 152, BoxGap 16
    // and Spacing 8. XMLMemoChange sets the changed flag, so the first Draw calls the text
    // provider and parses.
    explicit Pass(std::string text, int unit = 8) : Text(std::move(text))
    {
        Metrics.SetScale(unit);
        Metrics.BandColor = BandColor;
        Document.XMLMemoChange();
    }
    int Draw(Target& target)
    {
        // The provider returns the current Text, so a test can replace Text between draws.
        return DrawChart(Document, [this] { return Text; }, Metrics, target, Context);
    }
};

// Each recorded line is taken as a header's underline, and the header's rectangle is the 20 pixels
// above it, so a line at y 28 gives {8, 8, 600, 28}.
std::vector<Rect> Headers(const RecordingSurface& s)
{
    std::vector<Rect> out;
    for (const auto& op : s.OfKind(Kind::Line))
        out.push_back({op.Where.Left, op.Where.Top - 20, op.Where.Right, op.Where.Top});
    return out;
}

std::vector<int> Bands(const RecordingSurface& s)
{
    std::vector<int> out;
    for (const auto& op : s.OfKind(Kind::Fill))
        if (op.Brush == BandColor && op.Where.Left == 8 && op.Where.Bottom - op.Where.Top == 168)
            out.push_back(op.Where.Top + 8);
    return out;
}

std::vector<Rect> Boxes(const RecordingSurface& s)
{
    // Each box's date strip ends on the box's last row; its body starts at Top + 13.
    std::vector<Rect> out;
    const auto rects = s.OfKind(Kind::Rectangle);
    // Rectangles are taken four per box. The first one's top less 13 is the box's top and the
    // fourth one's bottom is its bottom. A trailing group of fewer than four is dropped, so a box
    // counts only once all four are drawn.
    for (std::size_t i = 0; i + 3 < rects.size(); i += 4)
        out.push_back({rects[i].Where.Left, rects[i].Where.Top - 13, rects[i].Where.Right, rects[i + 3].Where.Bottom});
    return out;
}

TEST(DrawChart, WorkedExampleOnTheScreen)
{
    // Seven sets fill five columns and then two. The empty second area gets a header but no row,
    // and the third area has one row of three.
    Pass run(Chart({7, 0, 3}));
    ScreenTarget screen(600);
    const int y = run.Draw(screen);
    // The single reported height is 40 per area plus 168 per row: 3 × 40 + 3 × 168 = 624.
    EXPECT_EQ(screen.Heights, std::vector<int>{624});
    EXPECT_EQ(Headers(screen.Surface), (std::vector<Rect>{{8, 8, 600, 28}, {8, 365, 600, 385}, {8, 402, 600, 422}}));
    // Rows in the first area are 160 apart (37, then 197). The second header's line falls at 365,
    // which is 16 below the last box's bottom of 349.
    EXPECT_EQ(Bands(screen.Surface), (std::vector<int>{37, 197, 431}));
    // Boxes step 104 across (88 wide plus a 16 gap) from x 16. Five fit in 600, but a sixth would
    // end at 624.
    EXPECT_EQ(Boxes(screen.Surface), (std::vector<Rect>{{16, 37, 104, 189},
                                                        {120, 37, 208, 189},
                                                        {224, 37, 312, 189},
                                                        {328, 37, 416, 189},
                                                        {432, 37, 520, 189},
                                                        {16, 197, 104, 349},
                                                        {120, 197, 208, 349},
                                                        {16, 431, 104, 583},
                                                        {120, 431, 208, 583},
                                                        {224, 431, 312, 583}}));
    // The returned y, 591, is 8 below the last box's bottom of 583.
    EXPECT_EQ(y, 591);
    // The draw consumed the change flag that Pass set.
    EXPECT_FALSE(run.Document.XMLChanged);
}

TEST(DrawChart, ColumnsRowsAndHeight)
{
    // Each row gives the areas, the surface width, the single expected height, the box count and
    // the second box's top. That top is 37 when the second box shares the first row and 197 when
    // it wraps. At width 50 each set takes its own row, while at 700 six fit (16 + 5 × 104 + 88 =
    // 624). Chart({}) still reports a height of 0.
    const struct {
        const char* Name;
        std::initializer_list<int> Areas;
        int Width;
        int Height;
        std::size_t Boxes;
        int FirstRowOfSecondBoxTop;
    } rows[] = {
        {"exactly a row", {5}, 600, 168 + 40, 5, 37},
        {"one more makes a second row", {6}, 600, 2 * 168 + 40, 6, 37},
        {"narrow surface: one per row", {2}, 50, 2 * 168 + 40, 2, 197},
        {"root without areas", {}, 600, 0, 0, 0},
        {"wider surface, more columns", {6}, 700, 168 + 40, 6, 37},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Pass run(Chart(row.Areas));
        ScreenTarget screen(row.Width);
        run.Draw(screen);
        EXPECT_EQ(screen.Heights, std::vector<int>{row.Height});
        const auto boxes = Boxes(screen.Surface);
        ASSERT_EQ(boxes.size(), row.Boxes);
        // Position checks need a second box; with fewer, only the count is checked.
        if (boxes.size() > 1) {
            EXPECT_EQ(boxes[1].Top, row.FirstRowOfSecondBoxTop);
            EXPECT_EQ(boxes[0].Left, 16);
        }
    }
}

TEST(DrawChart, NoDocumentDrawsNothingAndKeepsTheHeight)
{
    // Neither text reports a height or records an operation. Chart({}), whose text starts with an
    // XML declaration and has a root with no areas, does report a height of 0.
    for (const char* text : {"", "<Chart>\r\n</Chart>\r\n"}) {
        Pass run(text);
        ScreenTarget screen(600);
        run.Draw(screen);
        EXPECT_TRUE(screen.Heights.empty());
        EXPECT_TRUE(screen.Surface.Ops.empty());
    }
}

TEST(DrawChart, ReparsesOnlyAfterAChange)
{
    Pass run(Chart({1}));
    int asked = 0;
    // Counts calls to the provider to show when the document is re-read.
    auto text = [&] {
        ++asked;
        return run.Text;
    };
    ScreenTarget screen(600);
    DrawChart(run.Document, text, run.Metrics, screen, run.Context);
    // This second draw has no XMLMemoChange before it, so it reuses the parsed document and the
    // provider is not called again.
    DrawChart(run.Document, text, run.Metrics, screen, run.Context);
    EXPECT_EQ(asked, 1);
    run.Text = Chart({2});
    run.Document.XMLMemoChange();
    ScreenTarget after(600);
    DrawChart(run.Document, text, run.Metrics, after, run.Context);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Boxes(after.Surface).size(), 2u);
}

TEST(DrawChart, FailurePartWayLeavesWhatCameBefore)
{
    // The third set's percent, '5 0', fails integer conversion after sets 0 and 1 have been drawn.
    const std::string text = "<Chart>\r\n <Area Name=\"A\">\r\n" + Set(0) + Set(1) + Set(2, "5 0") + Set(3) +
                             " </Area>\r\n</Chart>\r\n";
    Pass run(text);
    ScreenTarget screen(600);
    try {
        run.Draw(screen);
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'5 0' is not a valid integer value");
    }
    // The height was reported before any box was drawn and covers the one row of four sets; the
    // first two boxes remain.
    EXPECT_EQ(screen.Heights, std::vector<int>{168 + 40});
    EXPECT_EQ(Bands(screen.Surface).size(), 1u);
    EXPECT_EQ(Boxes(screen.Surface).size(), 2u);
    // The parse itself succeeded, so the flag is cleared and the document stays loaded even though
    // drawing threw.
    EXPECT_FALSE(run.Document.XMLChanged);
    EXPECT_TRUE(run.Document.XMLDoc.Active());
}

TEST(DrawChart, CommentBetweenAreasFailsWhenReached)
{
    // The comment node sits where the next Area is expected. Reading its Name gives the
    // Null-to-String conversion error after area A has been drawn.
    Pass run("<Chart>\r\n <Area Name=\"A\">\r\n" + Set(0) + " </Area>\r\n <!-- c -->\r\n <Area Name=\"B\"/>\r\n</Chart>\r\n");
    ScreenTarget screen(600);
    EXPECT_THROW(
        {
            try {
                run.Draw(screen);
            } catch (const Error& e) {
                // The message is checked and then rethrown, so EXPECT_THROW still sees the Error
                // type.
                EXPECT_STREQ(e.what(), "Could not convert variant of type (Null) into type (String)");
                throw;
            }
        },
        Error);
    EXPECT_EQ(Boxes(screen.Surface).size(), 1u);
    EXPECT_EQ(Headers(screen.Surface).size(), 1u);
}

// Where the surface shows only part of the chart the pass still reads and checks everything,
// so the first fault in document order is met whether or not it can show.
TEST(DrawChart, FaultsAreMetInDocumentOrderWhateverShows)
{
    const std::string good = Set(0) + Set(1);
    // Area A always holds two valid sets; the second argument supplies what follows it, usually an
    // area B that carries the fault.
    const auto chart = [](const std::string& first, const std::string& second) {
        return "<Chart>\r\n <Area Name=\"A\">\r\n" + first + " </Area>\r\n" + second + "</Chart>\r\n";
    };
    const std::string area2 = " <Area Name=\"B\">\r\n" + Set(5) + Set(6) + " </Area>\r\n";
    // In the two-fault row, the four-digit due date fails its length check before the later set's
    // 'x' percent is read, so the first fault in document order wins.
    const struct {
        const char* Name;
        std::string Text;
        const char* Message;
    } rows[] = {
        {"bad percent", chart(good, " <Area Name=\"B\">\r\n" + Set(5, "x") + " </Area>\r\n"),
         "'x' is not a valid integer value"},
        {"percent out of range", chart(good, " <Area Name=\"B\">\r\n" + Set(5, "101") + " </Area>\r\n"),
         "PercentComplete outside allowable range: 0 - 100 (Main, line 103)"},
        {"short due date", chart(good, " <Area Name=\"B\">\r\n" + Set(5, "50", "20261") + " </Area>\r\n"),
         "Assertion failure (Main, line 355)"},
        {"bad due month", chart(good, " <Area Name=\"B\">\r\n" + Set(5, "50", "2026ab") + " </Area>\r\n"),
         "'ab' is not a valid integer value"},
        {"area without a name", chart(good, " <Area>\r\n" + Set(5) + " </Area>\r\n"),
         "Could not convert variant of type (Null) into type (String)"},
        {"comment among feature sets", chart(good, " <Area Name=\"B\">\r\n <!-- c -->\r\n </Area>\r\n"),
         "Could not convert variant of type (Null) into type (String)"},
        {"first of two faults, in a later area", chart(good, " <Area Name=\"B\">\r\n" + Set(5, "50", "2026") +
                                                              Set(6, "x") + " </Area>\r\n"),
         "Assertion failure (Main, line 355)"},
        {"no fault", chart(good, area2), "(no failure)"},
    };
    // Everything shows; only the first area's header and row; only the second area.
    const Rect views[] = {{}, {0, 0, 600, 190}, {0, 200, 600, 400}};
    // Each fault is tried in three views: with the whole chart shown, with only area A's header
    // and row visible (so the fault lies outside the view), and with only area B visible. The
    // message must match in all three.
    for (const auto& row : rows) {
        for (const Rect& view : views) {
            SCOPED_TRACE(std::string(row.Name) + ", view from " + std::to_string(view.Top));
            Pass run(row.Text);
            ScreenTarget screen(600);
            screen.Surface.Visible = view;
            // Stays '(no failure)' when Draw returns, which matches the last row.
            std::string message = "(no failure)";
            try {
                run.Draw(screen);
            } catch (const Error& e) {
                message = e.what();
            }
            EXPECT_EQ(message, row.Message);
        }
    }
}

TEST(DrawChart, ParseFailureKeepsTheFlagAndFailsAgain)
{
    // The Area element is never closed, so parsing throws.
    Pass run("<Chart>\r\n<Area>\r\n</Chart>\r\n");
    ScreenTarget screen(600);
    EXPECT_THROW(run.Draw(screen), Error);
    // A failed parse leaves the changed flag set, so the next draw re-reads the text and fails
    // again.
    EXPECT_TRUE(run.Document.XMLChanged);
    EXPECT_THROW(run.Draw(screen), Error);
    // Only Text is replaced, with no XMLMemoChange; the flag left set by the failure makes this
    // draw re-read it.
    run.Text = Chart({1});
    run.Draw(screen);
    EXPECT_FALSE(run.Document.XMLChanged);
    EXPECT_EQ(Boxes(screen.Surface).size(), 1u);
}

TEST(DrawChart, PrinterBreaksPagesBeforeHeadersAndRows)
{
    // Unit 8: a row needs y + 160 within the page.
    const struct {
        const char* Name;
        std::initializer_list<int> Areas;
        int PageHeight;
        std::vector<std::size_t> PageOfEachHeader;
        std::vector<int> BandYs;
        std::size_t Pages;
    } rows[] = {
        // Header at 16..36, rows at 45, 205; 365 + 160 > 500 breaks.
        {"rows continue at BoxGap", {15}, 500, {0}, {45, 205, 16}, 2},
        // The first area leaves y at 205; 205 + 160 > 364 moves the second header to page 2.
        {"header moves to the next page", {5, 5}, 364, {0, 1}, {45, 53}, 2},
        // The header passes the test (8 + 160 <= 200) but its row does not (45 + 160 > 200).
        {"header alone at a page's foot", {5}, 200, {0}, {16}, 2},
        // Even the first header fails the test; then every row gets a page of its own.
        {"page shorter than a row", {10}, 150, {1}, {16, 16}, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Pass run(Chart(row.Areas));
        PrinterTarget printer(600, row.PageHeight);
        run.Draw(printer);
        const auto& ops = printer.Surface.Ops;
        std::vector<std::size_t> headerPages;
        std::vector<int> bandYs;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            // An op's page is the number of page starts at or before its index. PageStarts[0] == 0
            // therefore puts the first op on page 1 and leaves page 0 empty.
            std::size_t page = 0;
            while (page < printer.PageStarts.size() && printer.PageStarts[page] <= i)
                ++page;
            if (ops[i].What == Kind::Line)
                headerPages.push_back(page);
            // This is the same band test as Bands, except that x is not checked.
            if (ops[i].What == Kind::Fill && ops[i].Brush == BandColor && ops[i].Where.Bottom - ops[i].Where.Top == 168)
                bandYs.push_back(ops[i].Where.Top + 8);
        }
        // There is one page more than there are breaks, since the first page needs no NewPage.
        EXPECT_EQ(printer.PageStarts.size() + 1, row.Pages);
        EXPECT_EQ(headerPages, row.PageOfEachHeader);
        // Only as many leading band ys as the row lists are compared, so long charts need not
        // spell out every row.
        std::vector<int> firstBands(bandYs.begin(), bandYs.begin() + std::min(bandYs.size(), row.BandYs.size()));
        EXPECT_EQ(firstBands, row.BandYs);
    }
}

TEST(DrawChart, PrinterPageTooShortForAnythingLeavesTheFirstPageEmpty)
{
    Pass run(Chart({2}));
    // A page of 100 cannot hold a header and its row (y + 160 > 100), so a page break comes before
    // the first drawn op. Drawing still goes on, and both boxes are recorded.
    PrinterTarget printer(600, 100);
    run.Draw(printer);
    ASSERT_FALSE(printer.PageStarts.empty());
    EXPECT_EQ(printer.PageStarts[0], 0u);
    const auto lines = printer.Surface.OfKind(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Where.Top, 16 + 8 + 20); // after a break y is BoxGap
    EXPECT_EQ(Boxes(printer.Surface).size(), 2u);
}

// One draw of a part of the chart, the checks outside it on the pass's own thread (Serial) or
// on a second one (Shared), with what it drew and what it threw.
struct PartDraw {
    // Copied from the surface whether or not the draw threw, so partial output can be compared.
    std::vector<RecordingSurface::Op> Ops;
    std::vector<int> Heights;
    // Left at -1 when DrawChart throws, since no y is returned.
    int Y = -1;
    std::string Failure = "(no failure)";
};

// These are values for DrawChart's last argument: SIZE_MAX selects the serial checks and 0 the
// shared ones, as the struct comment above describes.
constexpr std::size_t Serial = SIZE_MAX;
constexpr std::size_t Shared = 0;

PartDraw DrawPart(Pass& run, const Rect& view, std::size_t sharedChecksFrom, int width = 600)
{
    ScreenTarget screen(width);
    // An empty view makes RecordingSurface draw everything and report no painted rectangle.
    screen.Surface.Visible = view;
    PartDraw out;
    try {
        out.Y = DrawChart(run.Document, [&run] { return run.Text; }, run.Metrics, screen, run.Context, sharedChecksFrom);
    } catch (const Error& e) {
        out.Failure = e.what();
    }
    out.Ops = screen.Surface.Ops;
    out.Heights = screen.Heights;
    return out;
}

bool SameOps(const std::vector<RecordingSurface::Op>& a, const std::vector<RecordingSurface::Op>& b)
{
    // Op has no equality, so each op is compared through a tuple of all its fields. The
    // four-iterator std::equal also returns false when the lengths differ.
    const auto key = [](const RecordingSurface::Op& op) {
        return std::tie(op.What, op.Where.Left, op.Where.Top, op.Where.Right, op.Where.Bottom, op.Brush, op.Text,
                        op.X, op.Y, op.FontSize, op.Bold);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const auto& x, const auto& y) { return key(x) == key(y); });
}

// With the checks outside the painted part on a second thread, a paint draws exactly what the
// pass alone draws, wherever the part lies: on a header's underline, between two rows' bands,
// over an empty area, above or below the chart, one pixel high or many rows.
TEST(DrawChart, SharedChecksDrawWhatThePassAloneDraws)
{
    // Areas of varied sizes, including empty ones and one of 22 sets spanning several rows, put
    // headers and rows at many heights for the sweep.
    Pass run(Chart({7, 0, 13, 5, 1, 0, 22, 3}));
    // The whole chart's height bounds the sweep.
    const PartDraw whole = DrawPart(run, {}, Serial);
    ASSERT_EQ(whole.Heights.size(), 1u);
    const int height = whole.Heights[0];
    int compared = 0;
    for (const int tall : {1, 9, 170, 700}) {
        // Views start wholly above the chart and end past its bottom. One-pixel views move a pixel
        // at a time and taller ones by 3, so the thin view tries every starting position.
        for (int top = -tall - 3; top < height + 5; top += tall == 1 ? 1 : 3) {
            for (const int width : {600, 150}) {
                const Rect view{0, top, width, top + tall};
                const PartDraw alone = DrawPart(run, view, Serial, width);
                const PartDraw shared = DrawPart(run, view, Shared, width);
                ASSERT_TRUE(SameOps(alone.Ops, shared.Ops)) << "view " << view;
                ASSERT_EQ(alone.Heights, shared.Heights) << "view " << view;
                ASSERT_EQ(alone.Y, shared.Y) << "view " << view;
                ASSERT_EQ(shared.Failure, "(no failure)");
                // Counts the views that drew anything, so the test cannot pass on empty output
                // alone.
                compared += !alone.Ops.empty();
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// The first fault in document order is the one met, before, inside or after the painted part,
// and what comes before it is drawn, as the pass alone draws it.
TEST(DrawChart, SharedChecksFailInDocumentOrder)
{
    // Three areas of 12 sets, five to a row; the view shows the first area's last row (sets 10
    // and 11) and the second area's header and first row (sets 12 to 16).
    const auto chart = [](std::initializer_list<std::pair<int, std::string>> faults) {
        std::string text = "<Chart>\r\n";
        for (int a = 0; a < 3; ++a) {
            text += " <Area Name=\"A" + std::to_string(a) + "\">\r\n";
            for (int i = 0; i < 12; ++i) {
                std::string set = Set(i);
                // A fault's index counts sets across the whole chart as a * 12 + i. So 14 is set 2
                // of area 1, and 30 is set 6 of area 2.
                for (const auto& [at, fault] : faults)
                    if (at == a * 12 + i)
                        set = fault;
                text += set;
            }
            text += " </Area>\r\n";
        }
        return text + "</Chart>\r\n";
    };
    const std::string badPercent = Set(0, "x");
    const std::string outOfRange = Set(0, "101");
    const std::string shortDue = Set(0, "50", "2026");
    // A set without a Name, which gives the Null-to-String error.
    const std::string noName = "  <FeatureSet DueDate=\"209912\" ChiefProgrammer=\"JD\" PercentComplete=\"5\"/>\r\n";
    const struct {
        const char* Name;
        std::string Text;
        const char* Failure;
    } rows[] = {
        {"before the view", chart({{3, badPercent}}), "'x' is not a valid integer value"},
        {"inside the view", chart({{14, outOfRange}}), "PercentComplete outside allowable range: 0 - 100 (Main, line 103)"},
        {"after the view", chart({{30, shortDue}}), "Assertion failure (Main, line 355)"},
        {"before and after", chart({{6, shortDue}, {35, badPercent}}), "Assertion failure (Main, line 355)"},
        {"twice before", chart({{2, outOfRange}, {7, badPercent}}),
         "PercentComplete outside allowable range: 0 - 100 (Main, line 103)"},
        {"twice after", chart({{26, badPercent}, {33, shortDue}}), "'x' is not a valid integer value"},
        {"inside and after", chart({{16, noName}, {24, badPercent}}),
         "Could not convert variant of type (Null) into type (String)"},
        {"just past the view", chart({{17, badPercent}}), "'x' is not a valid integer value"},
        {"none", chart({}), "(no failure)"},
    };
    const Rect view{0, 400, 600, 700};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Pass run(row.Text);
        // A full draw comes first so the text is parsed; the later draws then differ only in the
        // view and the check mode.
        DrawPart(run, {}, Serial); // parses
        const PartDraw alone = DrawPart(run, view, Serial);
        const PartDraw shared = DrawPart(run, view, Shared);
        EXPECT_EQ(alone.Failure, row.Failure);
        EXPECT_EQ(shared.Failure, row.Failure);
        // Output up to the failure must match between the two modes, as well as the message.
        EXPECT_TRUE(SameOps(alone.Ops, shared.Ops));
        EXPECT_EQ(alone.Heights, shared.Heights);
    }
}

} // namespace
