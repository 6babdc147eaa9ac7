/*
 * Checks chartgen::GenerateChart, the chart builder behind the benchmarks. The same shape must
 * give the same bytes and a new seed different ones, and line breaks must follow CrLf. The
 * generated chart must load with the requested sets spread over the expected areas and draw
 * without throwing. Drawing goes to a ScreenTarget whose recording surface is read back for the
 * box colours.
 */
#include "chartgen.h"

#include "chart/layout.h"
#include "chart/text.h"

#include "recordingsurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

using namespace chart;
using charttest::RecordingSurface;
using charttest::ScreenTarget;

TEST(GenerateChart, SameShapeSameBytes)
{
    chartgen::ChartShape shape;
    shape.Sets = 300;
    const std::string first = chartgen::GenerateChart(shape);
    EXPECT_EQ(chartgen::GenerateChart(shape), first);
    shape.Seed = 2;
    EXPECT_NE(chartgen::GenerateChart(shape), first);
}

TEST(GenerateChart, LineBreaksAsAsked)
{
    chartgen::ChartShape shape;
    shape.Sets = 50;
    const std::string crlf = chartgen::GenerateChart(shape);
    EXPECT_TRUE(IsCrLfText(crlf));
    EXPECT_EQ(crlf.substr(crlf.size() - 2), "\r\n");
    shape.CrLf = false;
    const std::string lf = chartgen::GenerateChart(shape);
    EXPECT_EQ(lf.find('\r'), std::string::npos);
    // Normalising the LF output must give the CRLF output byte for byte, so the line breaks are
    // the only difference.
    EXPECT_EQ(NormalizeLineBreaks(lf), crlf);
}

// The benchmarks rely on a chart that reads and draws clean and shows every kind of box.
TEST(GenerateChart, DrawsCleanWithEveryStatus)
{
    // Areas 0 leaves the split to the generator: 1000 sets at 20 to an area give 50 areas. The row
    // of 1001 sets over 7 areas cannot split evenly.
    const struct {
        const char* Name;
        int Sets;
        int Areas;
        std::size_t ExpectAreas;
    } rows[] = {
        {"20 to an area by default", 1000, 0, 50},
        {"uneven split", 1001, 7, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        chartgen::ChartShape shape;
        shape.Sets = row.Sets;
        shape.Areas = row.Areas;
        ChartDocument document;
        document.ReloadXML(chartgen::GenerateChart(shape));
        const Document& doc = document.XMLDoc;
        ASSERT_EQ(doc.AreaCount(), row.ExpectAreas);
        std::size_t sets = 0;
        std::size_t withCount = 0;
        std::size_t shortestName = SIZE_MAX;
        std::size_t longestName = 0;
        for (std::size_t a = 0; a < doc.AreaCount(); ++a) {
            sets += doc.FeatureSetCount(a);
            for (std::size_t s = 0; s < doc.FeatureSetCount(a); ++s) {
                const Node& node = doc.FeatureSet(a, s);
                withCount += doc.Attribute(node, Attr::FeatureCount).has_value();
                shortestName = std::min(shortestName, doc.GetAttr(node, Attr::Name).size());
                longestName = std::max(longestName, doc.GetAttr(node, Attr::Name).size());
            }
        }
        EXPECT_EQ(sets, static_cast<std::size_t>(row.Sets));
        // FeatureCount must be present on more than half the sets but not on all, so boxes both
        // with and without it appear.
        EXPECT_GT(withCount, sets / 2);
        EXPECT_LT(withCount, sets);
        // One word, and more than the five 14-character lines a box's body holds at unit 8.
        EXPECT_LE(shortestName, 12u);
        EXPECT_GT(longestName, 5u * 14u);

        LayoutMetrics metrics;
        metrics.SetScale(8);
        metrics.BandColor = BandColor;
        // The clock is set to the shape's month, so the box statuses depend on the generated chart
        // and not on the day the test runs.
        FixedClock clock(shape.Month);
        BoxContext context{&FallbackMonthNames(), &clock};
        ScreenTarget screen(1280);
        EXPECT_NO_THROW(DrawChart(document, nullptr, metrics, screen, context));

        // The body is the first rectangle of each box, in a box's four.
        std::set<Color> bodies;
        const auto rects = screen.Surface.OfKind(RecordingSurface::Kind::Rectangle);
        // Steps of four pick each box's first rectangle.
        for (std::size_t i = 0; i < rects.size(); i += 4)
            bodies.insert(rects[i].Brush);
        // The bodies must show all four colours and no others.
        EXPECT_EQ(bodies, (std::set<Color>{CompleteColor, LateColor, InProgressColor, White}));
    }
}

} // namespace
