#include "qpaintersurface.h"

#include "chart/layout.h"
#include "chart/metrics.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <gtest/gtest.h>

namespace {

const QString Font = QStringLiteral("Tahoma");
constexpr int Dpi = 96;

// Long names wrap and are cut, a lone long word and long initials end in "...", texts repeat
// across boxes, and an area name equals some initials, so the header's bold font and the box
// font measure the same text.
std::string Chart()
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<Chart>\r\n";
    const char* names[] = {"Opening an account", "Closing an account for a returning customer across regions",
                           "Reconciliationofsupplierinvoices", "A &lt;b&gt; tag &amp; more", "Billing"};
    for (int a = 0; a < 3; ++a) {
        text += " <Area Name=\"" + std::string(a == 1 ? "JD" : "Area " + std::to_string(a)) + "\">\r\n";
        for (int i = 0; i < 7; ++i)
            text += "  <FeatureSet Name=\"" + std::string(names[(a + i) % 5]) + "\" DueDate=\"2026" +
                    (i % 2 ? "06" : "11") + "\" ChiefProgrammer=\"" + (i == 3 ? "JDXXXXXXXXXXXXXXX" : "JD") +
                    "\" PercentComplete=\"" + std::to_string(i * 17 % 101) + "\" FeatureCount=\"" +
                    std::to_string(i) + "\"/>\r\n";
        text += " </Area>\r\n";
    }
    return text + "</Chart>\r\n";
}

struct Painted {
    chart::ChartDocument Document;
    chart::LayoutMetrics Metrics;
    chart::FixedClock Clock{"202608"};
    chart::BoxContext Context{&chart::FallbackMonthNames(), &Clock};
    int Height = 0;

    Painted()
    {
        Metrics.SetScale(8);
        Metrics.BandColor = chart::BandColor;
        Document.ReloadXML(Chart());
    }

    // The chart painted on a white image, as a paint event of region does it when one is given.
    QImage Paint(QSize size, std::optional<QRect> region, std::size_t sharedChecksFrom = chart::SharedChecksFrom)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (region)
            painter.setClipRect(*region);
        QPainterSurface surface(painter, Font, 8, Dpi, region);
        chart::SurfaceTarget target(surface, size.width());
        chart::DrawChart(Document, nullptr, Metrics, target, Context, sharedChecksFrom);
        Height = target.Height.value_or(0);
        return image;
    }
};

// A paint of part of the chart skips what cannot show, and may check what lies outside it on
// a second thread while it shapes its texts ahead; it must leave exactly the pixels that drawing
// everything leaves there, and nothing outside.
TEST(QPainterSurface, PaintingARegionGivesThePixelsOfTheWholeChart)
{
    Painted chart;
    const QSize size(600, 1200);
    const QImage whole = chart.Paint(size, std::nullopt);
    ASSERT_GT(chart.Height, 600);
    ASSERT_LE(chart.Height, size.height());

    const struct {
        const char* Name;
        QRect Region;
    } rows[] = {
        {"top strip through the first header", {0, 0, 600, 20}},
        {"one row of pixels on a header's underline", {0, 28, 600, 1}},
        {"across two rows of boxes", {0, 150, 600, 120}},
        {"inside one box, through its texts", {20, 50, 60, 100}},
        {"a column between boxes", {104, 0, 16, 1200}},
        {"the last column of the first boxes", {103, 0, 1, 1200}},
        {"the first row of pixels of the first boxes", {0, 37, 600, 1}},
        {"the last row of pixels of the first boxes", {0, 188, 600, 1}},
        {"the second area's header and first row", {0, 340, 600, 260}},
        {"right edge", {500, 0, 100, 1200}},
        {"bottom of the chart", {0, 900, 600, 300}},
    };
    for (const auto& row : rows) {
        for (const std::size_t sharedChecksFrom : {chart::SharedChecksFrom, std::size_t{0}}) {
            SCOPED_TRACE(std::string(row.Name) + (sharedChecksFrom == 0 ? ", checks shared" : ""));
            const QImage part = chart.Paint(size, row.Region, sharedChecksFrom);
            int wrong = 0;
            int firstX = -1;
            int firstY = -1;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb expected = row.Region.contains(x, y) ? whole.pixel(x, y) : qRgb(255, 255, 255);
                    if (part.pixel(x, y) != expected && wrong++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "first at " << firstX << ", " << firstY;
        }
    }
}

// Texts that a chart file can hold and that shaping treats apart: kerning, blanks at either
// end, a tab, combining and joining marks, right-to-left and mixed runs, glyphs from fallback
// fonts, control characters, a line separator, and U+009C, where QFontMetrics stops measuring.
const char* const HardTexts[] = {
    "Opening an account", "<b>not bold</b> &amp;", "M\xC3\xBCller", "(50%)", "AV To Wa", "  lead", "trail  ",
    "tab\there", "a\xCC\x81 combining", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A mixed abc", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
    "emoji \xF0\x9F\x98\x80 x", "\xE6\xBC\xA2\xE5\xAD\x97 CJK", "soft\xC2\xADhyphen", "zw\xE2\x80\x8Dj", "ffi office",
    "x\xC2\x9Cy", "\x01\x02ctl", "\xE2\x80\xAErlo text", "line\xE2\x80\xA8sep", "a\r\nb", " ",
};

// The surface keeps what it measured and shaped for the rest of a paint, per font: the area
// header's bold, larger font must never answer with the box font's measures.
TEST(QPainterSurface, MeasuresInTheFontCurrentlySet)
{
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QPainterSurface surface(painter, Font, 8, Dpi);
    const struct {
        int Size;
        bool Bold;
    } steps[] = {{8, false}, {8, true}, {9, true}, {9, false}, {8, false}, {12, true}, {8, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.Size) + (step.Bold ? " bold" : ""));
        surface.SetFontBold(step.Bold);
        surface.SetFontSize(step.Size);
        const QFontMetrics direct(QPainterSurface::ChartFont(Font, step.Size, step.Bold, Dpi), &image);
        for (const char* text : HardTexts) {
            EXPECT_EQ(surface.TextWidth(text), direct.horizontalAdvance(QString::fromUtf8(text))) << text;
            EXPECT_EQ(surface.TextWidth(text), direct.horizontalAdvance(QString::fromUtf8(text))) << text;
        }
        EXPECT_EQ(surface.TextWidth(""), 0);
        EXPECT_EQ(surface.TextHeight("JD"), direct.height());
    }
}

// Drawn text is plain text at its baseline, as QPainter::drawText draws it, clipped, at every
// zoom size and in the header's bold.
TEST(QPainterSurface, DrawsStringsAsDrawTextDoes)
{
    const QRect clips[] = {{0, 0, 300, 40}, {10, 5, 40, 9}};
    for (int size = chart::MinZoom; size <= chart::MaxZoom; ++size) {
        for (const bool bold : {false, true}) {
            for (const QRect& clip : clips) {
                for (const char* text : HardTexts) {
                    SCOPED_TRACE(std::to_string(size) + (bold ? " bold, clip " : ", clip ") +
                                 std::to_string(clip.width()) + ": " + text);
                    QImage mine(300, 40, QImage::Format_ARGB32_Premultiplied);
                    QImage direct(300, 40, QImage::Format_ARGB32_Premultiplied);
                    mine.fill(Qt::white);
                    direct.fill(Qt::white);
                    {
                        QPainter painter(&mine);
                        QPainterSurface surface(painter, Font, size, Dpi);
                        surface.SetFontBold(bold);
                        surface.TextWidth(text);
                        // The second time from what the first one shaped, one pixel lower.
                        for (int i = 0; i < 2; ++i)
                            surface.DrawString(2, 3 + i, text, {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
                    }
                    {
                        QPainter painter(&direct);
                        const QFont font = QPainterSurface::ChartFont(Font, size, bold, Dpi);
                        painter.setFont(font);
                        painter.setClipRect(clip);
                        for (int i = 0; i < 2; ++i)
                            painter.drawText(2, 3 + i + QFontMetrics(font, &direct).ascent(), QString::fromUtf8(text));
                    }
                    EXPECT_TRUE(mine == direct);
                }
            }
        }
    }
}

// On a vector device (PDF, SVG, a printer) text keeps drawText's baseline: the one at y plus
// the font's ascent in whole pixels, not a layout's fractional one.
TEST(QPainterSurface, VectorTextStandsWhereDrawTextPutsIt)
{
    const auto svg = [](const std::function<void(QPainter&)>& draw) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize({300, 60});
        generator.setResolution(Dpi);
        {
            QPainter painter(&generator);
            draw(painter);
        }
        QStringList texts;
        const QRegularExpression text(QStringLiteral("<text [^>]* x=\"([^\"]*)\" y=\"([^\"]*)\"[^>]*>([^<]*)</text>"));
        for (auto it = text.globalMatch(QString::fromUtf8(buffer.data())); it.hasNext();) {
            const auto match = it.next();
            texts << match.captured(1) + "," + match.captured(2) + " " + match.captured(3).trimmed();
        }
        return texts;
    };
    const QStringList mine = svg([](QPainter& painter) {
        QPainterSurface surface(painter, Font, 8, Dpi);
        surface.DrawString(2, 3, "Opening an account", {0, 0, 300, 60});
        surface.DrawString(5, 30, "(50%)", {0, 0, 300, 60});
    });
    const QStringList direct = svg([](QPainter& painter) {
        const QFont font = QPainterSurface::ChartFont(Font, 8, false, Dpi);
        const int ascent = QFontMetrics(font).ascent();
        painter.setFont(font);
        painter.drawText(2, 3 + ascent, QStringLiteral("Opening an account"));
        painter.drawText(5, 30 + ascent, QStringLiteral("(50%)"));
    });
    ASSERT_EQ(direct.size(), 2);
    EXPECT_EQ(mine, direct);
}

} // namespace
