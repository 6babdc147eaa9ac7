// Drives the built tarrowby-render as a user would: arguments in; exit code, standard output,
// standard error and the output file out.
#include "qpaintersurface.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include "runrender.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Colours as 0xRRGGBB without alpha, to be compared with At, which masks the alpha byte off.
constexpr QRgb Black = 0x000000;
constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Band = 0xF7F7F7;
constexpr QRgb Complete = 0x40FF40;
constexpr QRgb Late = 0xFF2A40;
constexpr QRgb InProgress = 0x86DCFF;

QString Example(const char* name)
{
    // Joins the file name to the folder that TARROWBY_EXAMPLES names.
    return QStringLiteral(TARROWBY_EXAMPLES) + u'/' + QString::fromLatin1(name);
}

// A chart file whose areas hold the given numbers of feature sets.
std::string ChartOf(const std::vector<int>& areas)
{
    // Every area gets a Name and every set the same four required attributes plus FeatureCount,
    // with LF line breaks only; ChartOf({3, 0, 2}) gives three areas, the middle one empty.
    std::string text = "<?xml version=\"1.0\"?>\n<Chart>\n";
    for (std::size_t a = 0; a < areas.size(); ++a) {
        text += " <Area Name=\"Area " + std::to_string(a + 1) + "\">\n";
        for (int s = 0; s < areas[a]; ++s)
            text += "  <FeatureSet Name=\"Set " + std::to_string(s + 1) +
                    "\" DueDate=\"202701\" ChiefProgrammer=\"JD\" PercentComplete=\"50\" FeatureCount=\"4\"/>\n";
        text += " </Area>\n";
    }
    return text + "</Chart>\n";
}

// One area holding one feature set with the given attributes.
std::string OneSet(const std::string& attributes)
{
    return "<?xml version=\"1.0\"?>\n<Chart>\n <Area Name=\"A\">\n  <FeatureSet " + attributes +
           "/>\n </Area>\n</Chart>\n";
}

// A dozen good feature sets, then one without attributes in a second area.
std::string FaultAfterGoodSets()
{
    std::string text = ChartOf({12});
    // rfind finds the closing root tag, so the faulty area goes in after all twelve good sets of
    // area 1.
    text.insert(text.rfind("</Chart>"), " <Area Name=\"B\">\n  <FeatureSet/>\n </Area>\n");
    return text;
}

// All four attributes a set needs, but no FeatureCount, which the passing charts below show to be
// optional.
const std::string GoodSet = "Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"50\"";

class Render : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, removed with the fixture, so no test sees another's
    // outputs.
    QTemporaryDir dir;

    QString Path(const QString& name) const { return dir.filePath(name); }

    QString Write(const QString& name, const std::string& bytes) const
    {
        QFile file(Path(name));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the full path is returned either way.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return file.fileName();
    }

    // Hidden entries are listed too, so a leftover hidden temporary file also fails the checks
    // that compare this list.
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
};

// The height the chart surface measures for a line of the 8-point chart font at 96 dpi.
int InitialsHeight()
{
    // BoxAt places the top of each box's body this many rows below the top of its cell.
    return QFontMetrics(QPainterSurface::ChartFont(u"Tahoma"_s, 8, false, 96)).height();
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Checks the pixels of the zoom-8 box whose cell starts at (left, top); the two columns just
// inside each side lie outside every text rectangle, so they show the fill alone.
::testing::AssertionResult BoxAt(const QImage& image, int left, int top, QRgb body, int barWidth, QRgb date)
{
    // Zoom 8 geometry: the cell is 11 × 8 = 88 wide and 19 × 8 = 152 tall, and its lowest 40 rows
    // are two strips of 5 × 8 / 2 = 20, first the bar strip, then the date strip.
    const int right = left + 88;
    const int bodyTop = top + InitialsHeight();
    const int bodyBottom = top + 152 - 40;
    const int last = top + 151;
    std::ostringstream wrong;
    int count = 0;
    const auto expect = [&](int x, int y, QRgb want, const char* what) {
        const QRgb got = At(image, x, y);
        if (got != want && ++count <= 6)
            wrong << " " << what << " (" << x << "," << y << ") is #" << std::hex << got << " not #" << want << std::dec
                  << ";";
    };
    // Black rows lie on bodyBottom - 1 for the body, bodyBottom + 19 for the bar strip and the
    // cell's last row for the date strip; the column just beyond each side must show the band.
    for (int x = left; x < right; ++x) {
        expect(x, bodyTop, Black, "body top");
        expect(x, bodyBottom - 1, Black, "body bottom");
        expect(x, bodyBottom + 19, Black, "bar strip bottom");
        expect(x, last, Black, "date strip bottom");
    }
    for (int y = bodyTop; y <= last; ++y) {
        expect(left, y, Black, "left edge");
        expect(right - 1, y, Black, "right edge");
        expect(left - 1, y, Band, "band left of the box");
        expect(right, y, Band, "band right of the box");
    }
    for (int y = bodyTop + 1; y < bodyBottom - 1; ++y) {
        expect(left + 1, y, body, "body");
        expect(right - 2, y, body, "body");
    }
    for (int y = bodyBottom; y < bodyBottom + 19; ++y) {
        for (int x = left + 1; x < right - 1; ++x) {
            // The bar counts from the box's left edge, so its black right edge is on left +
            // barWidth - 1: 44 makes left + 1..left + 42 green and left + 43 black, 2 leaves only
            // the black edge, and 0 leaves the strip white.
            if (barWidth >= 2 && x == left + barWidth - 1)
                expect(x, y, Black, "bar's right edge");
            else
                expect(x, y, x < left + barWidth ? Complete : White, "bar strip");
        }
    }
    for (int y = bodyBottom + 20; y < last; ++y) {
        expect(left + 1, y, date, "date strip");
        expect(right - 2, y, date, "date strip");
    }
    if (count == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << wrong.str();
}

// In the table below, lefts step by 104 (box 88 plus gap 16) and tops within an area by 160 (box
// 152 plus 8); bar widths equal 88 × percent / 100 rounded down for 10, 30, 50, 75 and 99 percent,
// while 1 percent gives 2.
struct BoxCase {
    const char* Name;
    int Left;
    int Top;
    QRgb Body;
    int BarWidth;
    QRgb Date;
};

// The worked example as of December 2026: what each feature set's attributes make of its box.
const BoxCase WorkedExampleBoxes[] = {
    {"50 percent, due next month", 16, 37, InProgress, 44, White},
    {"complete, due two months ago", 120, 37, Complete, 88, Complete},
    {"not started, not due", 224, 37, White, 0, White},
    {"30 percent, a month late", 328, 37, Late, 26, White},
    {"1 percent, due this month", 432, 37, InProgress, 2, White},
    {"99 percent", 16, 197, InProgress, 87, White},
    {"not started and late", 120, 197, Late, 0, White},
    {"75 percent", 16, 431, InProgress, 66, White},
    {"10 percent and late", 120, 431, Late, 8, White},
    {"complete", 224, 431, Complete, 88, Complete},
};

TEST_F(Render, WorkedExampleLandsOnItsPixels)
{
    const QString png = Path(u"worked.png"_s);
    // At width 600 and zoom 8, 600 / 104 gives five columns, so area 1's seven sets take two rows
    // and area 3's three sets one row.
    const Result run = RunRender({u"--width"_s, u"600"_s, u"--zoom"_s, u"8"_s, u"--as-of"_s, u"202612"_s,
                                  Example("worked-example.xml"), png});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const QImage image(png);
    // 624 rows: 3 rows × 168, plus 2 × 20 for each of the 3 areas.
    ASSERT_EQ(image.size(), QSize(600, 624));
    EXPECT_EQ(image.dotsPerMeterY(), 3780); // 96 dpi

    // Header underlines on the row below each header, from x 8 to the right edge.
    for (const int row : {28, 385, 422}) {
        SCOPED_TRACE(::testing::Message() << "underline on row " << row);
        // Column 7 stays white: the underline, like the bands, starts at x 8.
        EXPECT_EQ(At(image, 7, row), White);
        for (int x = 8; x < 600; ++x)
            ASSERT_EQ(At(image, x, row), Black) << "x " << x;
    }
    // Bands: rows 29..196 and 189..356 join into one, then the empty area, then rows 423..590.
    for (int y = 0; y < 624; ++y) {
        // Each row's band reaches 8 rows above and below its boxes, so the boxes at 37 give
        // 29..196; the empty second area has a header but no band.
        const bool band = (y >= 29 && y <= 356) || (y >= 423 && y <= 590);
        const bool underline = y == 28 || y == 385 || y == 422;
        // Header text rows may hold ink at x 8, so they are skipped there like the underlines,
        // though the right edge is still checked on them.
        const bool headerText = (y >= 8 && y < 28) || (y >= 365 && y < 385) || (y >= 402 && y < 422);
        if (!underline && !headerText) {
            EXPECT_EQ(At(image, 8, y), band ? Band : White) << "row " << y << " at x 8";
        }
        EXPECT_EQ(At(image, 7, y), White) << "row " << y << " at x 7";
        if (!underline) {
            EXPECT_EQ(At(image, 599, y), band ? Band : White) << "row " << y << " at the right edge";
        }
    }
    // Where a sixth box would stand the band shows.
    EXPECT_EQ(At(image, 540, 100), Band);

    for (const auto& box : WorkedExampleBoxes) {
        SCOPED_TRACE(box.Name);
        EXPECT_TRUE(BoxAt(image, box.Left, box.Top, box.Body, box.BarWidth, box.Date));
    }
}

TEST_F(Render, SvgHasTheImageGeometryAndKeepsTextInItsRectangles)
{
    // A first word too wide for the body is cut at the text rectangle's edge, in both formats.
    const QString chart = Write(u"wide.xml"_s, OneSet("Name=\"Internationalisation first\" DueDate=\"202701\" "
                                                      "ChiefProgrammer=\"Alexandra Montgomery\" PercentComplete=\"50\""));
    // A chart 300 wide fits 300 / 104 = 2 columns, so one set makes one row and both formats are
    // 168 + 40 = 208 rows high.
    for (const QString& name : {u"wide.png"_s, u"wide.svg"_s}) {
        SCOPED_TRACE(name.toStdString());
        const Result run = RunRender({u"--width"_s, u"300"_s, u"--as-of"_s, u"202612"_s, chart, Path(name)});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        QImage image;
        if (name.endsWith(u".svg"_s)) {
            QSvgRenderer svg(Path(name));
            ASSERT_TRUE(svg.isValid());
            EXPECT_EQ(svg.viewBox(), QRect(0, 0, 300, 208));
            image = QImage(svg.viewBox().size(), QImage::Format_RGB32);
            // Magenta marks whatever the SVG leaves unpainted, so a missing white background fails
            // the check at (0, 0).
            image.fill(Qt::magenta);
            QPainter painter(&image);
            svg.render(&painter);
        } else {
            image = QImage(Path(name));
        }
        ASSERT_EQ(image.size(), QSize(300, 208));
        EXPECT_EQ(At(image, 0, 0), White);
        for (int x = 8; x < 300; ++x)
            ASSERT_EQ(At(image, x, 28), Black) << "underline at x " << x;
        // The over-wide word is cut at its rectangle, so the columns just inside the box's sides
        // still show only the body colour.
        EXPECT_TRUE(BoxAt(image, 16, 37, InProgress, 44, White));
    }
}

TEST_F(Render, TheCurrentMonthDecidesLateness)
{
    // Due November 2026 at 30 percent: the box turns Late only from an as-of month after the due
    // month, the due month itself still showing InProgress; the bar stays 26 wide throughout.
    const QString chart = Write(u"one.xml"_s, OneSet("Name=\"S\" DueDate=\"202611\" ChiefProgrammer=\"JD\" PercentComplete=\"30\""));
    const struct {
        const char* AsOf;
        QRgb Body;
    } rows[] = {{"202610", InProgress}, {"202611", InProgress}, {"202612", Late}, {"203001", Late}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.AsOf);
        const Result run = RunRender({u"--as-of"_s, QString::fromLatin1(row.AsOf), chart, Path(u"one.png"_s)});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(BoxAt(QImage(Path(u"one.png"_s)), 16, 37, row.Body, 26, White));
    }
}

TEST_F(Render, WidthAndZoomSetTheImageSize)
{
    const QString worked = Example("worked-example.xml");
    const QString twoLines = Write(u"two.xml"_s, "<Chart><Area Name=\"A\"/>\n</Chart>\n");
    const QString noAreas = Write(u"empty-root.xml"_s, "<?xml version=\"1.0\"?>\n<Chart>\n</Chart>\n");
    const struct {
        const char* Name;
        QStringList Arguments;
        QSize Size;
    } rows[] = {
        // rows × (BoxHeight + BoxGap) + 2 × StripHeight × areas, for 3 areas of 7, 0 and 3 sets
        {"defaults: 9 columns, 2 rows", {worked}, {1000, 2 * 168 + 120}},
        {"600 wide: 5 columns, 3 rows", {u"--width"_s, u"600"_s, worked}, {600, 624}},
        {"zoom 4: 11 columns, 2 rows", {u"--width=600"_s, u"--zoom=4"_s, worked}, {600, 2 * 84 + 60}},
        {"zoom 14: 3 columns, 4 rows", {u"--zoom"_s, u"14"_s, u"--width"_s, u"600"_s, worked}, {600, 4 * 294 + 210}},
        {"narrower than a box: one per row", {u"--width"_s, u"50"_s, worked}, {50, 10 * 168 + 120}},
        {"two lines: no chart", {u"--width"_s, u"320"_s, twoLines}, {320, 1}},
        {"a root without areas", {noAreas}, {1000, 1}},
    };
    // At the default 1000 wide, 1000 / 104 gives 9 columns; zoom 4 makes a column 44 + 8 = 52
    // wide, so 11 fit in 600, and zoom 14 makes it 154 + 28 = 182, so 3 fit and seven sets need 3
    // rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString png = Path(u"out.png"_s);
        const Result run = RunRender(QStringList(row.Arguments) << png);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const QImage image(png);
        EXPECT_EQ(image.size(), row.Size);
        // An image with no chart is one row high, and that row must be white throughout.
        if (row.Size.height() == 1) {
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(At(image, x, 0), White);
        }
    }
}

// The page count the printing pass gives: a new page before a header or a row when the row
// would not fit, the first page starting Spacing down and later ones BoxGap down.
int ExpectedPages(const std::vector<int>& areas, int unit, int width, int height)
{
    // Sizes keep the zoom-8 ratios: box 11 × 19 units, gap 2 units, strip 2.5 units rounded down;
    // at unit 50 a box is 550 × 950 and a strip 125.
    const int boxWidth = 11 * unit, boxHeight = 19 * unit, gap = 2 * unit, strip = 5 * unit / 2;
    // At least one column even on a page narrower than a box; A4 at unit 50 gives 4488 / 650 = 6.
    const int columns = std::max(1, width / (boxWidth + gap));
    int pages = 1;
    int y = unit;
    const auto check = [&] {
        // The same test, room for a box and a unit below it, is applied before a header as before
        // a row.
        if (height < y + boxHeight + unit) {
            ++pages;
            y = gap;
        }
    };
    for (const int sets : areas) {
        check();
        // A header takes a unit above, its strip of text, the one-pixel underline and a unit
        // below; an area with no sets adds only this.
        y += unit + strip + 1 + unit;
        // ceil(sets / columns) rows, each a box plus a unit.
        for (int row = 0; row < (sets + columns - 1) / columns; ++row) {
            check();
            y += boxHeight + unit;
        }
    }
    return pages;
}

// Printable pixels at 600 dpi of a page side less its two 10 mm margins; the device may round
// the page and margins its own way, so only counts that hold a dozen pixels either side count.
int PrintablePixels(double millimetres)
{
    // Truncated toward zero: A4's 190 mm gives 4488 and its 277 mm gives 6543.
    return static_cast<int>((millimetres - 20.0) / 25.4 * 600.0);
}

int SettledPages(const std::vector<int>& areas, int unit, int width, int height)
{
    const int pages = ExpectedPages(areas, unit, width, height);
    // Any width or height within 12 pixels that changes the count gives -1, which the caller's
    // demand for more than one page rejects.
    for (int dw = -12; dw <= 12; ++dw)
        for (int dh = -12; dh <= 12; ++dh)
            if (ExpectedPages(areas, unit, width + dw, height + dh) != pages)
                return -1;
    return pages;
}

int PdfPages(const QByteArray& pdf)
{
    // The lookahead keeps /Pages, the page tree's own type, out of the count; Latin-1 maps every
    // byte to one character, so binary streams cannot upset the decoding.
    static const QRegularExpression page(u"/Type\\s*/Page(?![a-zA-Z])"_s);
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

TEST_F(Render, PdfHasAPagePerPrintedPage)
{
    const std::vector<int> tall{9, 0, 13, 4, 20, 1, 7, 0};
    const std::vector<int> shorter{2, 0, 12, 10, 3, 4};
    const struct {
        const char* Name;
        const std::vector<int>& Areas;
        QStringList Options;
        // The rows' units are the zoom scaled by 600 / 96 and truncated: 8 gives 50, 11 gives 68
        // and 14 gives 87.
        int Unit;
        double WidthMm;
        double HeightMm;
        // The page width in points, at 72 to the inch: 595 for 210 mm (595.28), 842 for 297 mm
        // (841.89), and 612 and 792 for Letter's 8.5 and 11 inches.
        const char* MediaBox;
    } rows[] = {
        {"A4", tall, {}, 50, 210, 297, "/MediaBox [0 0 595"},
        {"A4 landscape", tall, {u"--landscape"_s}, 50, 297, 210, "/MediaBox [0 0 842"},
        {"Letter", tall, {u"--page-size"_s, u"Letter"_s}, 50, 215.9, 279.4, "/MediaBox [0 0 612"},
        {"Letter landscape", tall, {u"--page-size=letter"_s, u"--landscape"_s}, 50, 279.4, 215.9, "/MediaBox [0 0 792"},
        {"zoom 11: unit 68, not 68.75", shorter, {u"--zoom"_s, u"11"_s}, 68, 210, 297, "/MediaBox [0 0 595"},
        {"zoom 14: unit 87, not 87.5", shorter, {u"--zoom=14"_s}, 87, 210, 297, "/MediaBox [0 0 595"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const int expected = SettledPages(row.Areas, row.Unit, PrintablePixels(row.WidthMm), PrintablePixels(row.HeightMm));
        ASSERT_GT(expected, 1) << "the fixture must need pages, however the page size rounds";

        const QString chart = Write(u"long.xml"_s, ChartOf(row.Areas));
        const QString pdf = Path(u"long.pdf"_s);
        const Result run = RunRender(QStringList(row.Options) << chart << pdf);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_EQ(PdfPages(bytes), expected);
        EXPECT_TRUE(bytes.contains(row.MediaBox));
    }
}

TEST_F(Render, PdfWithoutAChartIsOneEmptyPage)
{
    // Where a PNG of an empty chart is a single white row, the PDF must still hold a page.
    const QString chart = Write(u"two.xml"_s, "<Chart>\n</Chart>\n");
    const Result run = RunRender({chart, Path(u"empty.pdf"_s)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    QFile file(Path(u"empty.pdf"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPages(file.readAll()), 1);
}

struct FailureCase {
    const char* Name;
    std::string Chart;
    std::string Message;
};

// The same text covers a missing attribute, an attribute name in the wrong case, an unnamed area,
// and a comment or text node among the elements.
const std::string Missing = "Could not convert variant of type (Null) into type (String)";

// Messages are compared whole, bracketed suffixes included; for DueDate 2026ab the message quotes
// only the last two characters.
const FailureCase ChartFailures[] = {
    {"PercentComplete not an integer",
     OneSet("Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"5 0\""),
     "'5 0' is not a valid integer value."},
    {"PercentComplete empty", OneSet("Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"\""),
     "'' is not a valid integer value."},
    {"PercentComplete over 100", OneSet("Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"101\""),
     "PercentComplete outside allowable range: 0 - 100 (Main, line 103)"},
    {"PercentComplete below 0", OneSet("Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"-1\""),
     "PercentComplete outside allowable range: 0 - 100 (Main, line 103)"},
    {"DueDate of 5 bytes", OneSet("Name=\"S\" DueDate=\"20261\" ChiefProgrammer=\"JD\" PercentComplete=\"50\""),
     "Assertion failure (Main, line 355)"},
    {"DueDate empty", OneSet("Name=\"S\" DueDate=\"\" ChiefProgrammer=\"JD\" PercentComplete=\"50\""),
     "Assertion failure (Main, line 355)"},
    {"month not a number", OneSet("Name=\"S\" DueDate=\"2026ab\" ChiefProgrammer=\"JD\" PercentComplete=\"50\""),
     "'ab' is not a valid integer value."},
    {"no Name", OneSet("DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"50\""), Missing},
    {"no DueDate", OneSet("Name=\"S\" ChiefProgrammer=\"JD\" PercentComplete=\"50\""), Missing},
    {"no ChiefProgrammer", OneSet("Name=\"S\" DueDate=\"202612\" PercentComplete=\"50\""), Missing},
    {"no PercentComplete", OneSet("Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\""), Missing},
    {"Name spelt in lower case", OneSet("name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"50\""),
     Missing},
    {"area without a Name", "<Chart>\n <Area>\n </Area>\n</Chart>\n", Missing},
    {"a comment between areas", "<Chart>\n <Area Name=\"A\"/>\n <!-- next -->\n <Area Name=\"B\"/>\n</Chart>\n", Missing},
    {"text between feature sets", "<Chart>\n <Area Name=\"A\">\n  loose text\n </Area>\n</Chart>\n", Missing},
    {"a fault after a dozen good sets", FaultAfterGoodSets(), Missing},
};

TEST_F(Render, ChartFailuresExitOneWithTheMessageAndWriteNothing)
{
    // kept.png stands for an earlier output: a failing render to the same name must leave its
    // bytes as they were.
    QFile previous(Path(u"kept.png"_s));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("an earlier render");
    previous.close();

    for (const auto& row : ChartFailures) {
        SCOPED_TRACE(row.Name);
        const QString chart = Write(u"bad.xml"_s, row.Chart);
        const Result check = RunRender({u"--check"_s, chart});
        EXPECT_EQ(check.ExitCode, 1);
        EXPECT_EQ(check.Err, row.Message + "\n");
        // On failure --check writes only to standard error.
        EXPECT_EQ(check.Out, "");

        for (const QString& output : {u"new.png"_s, u"new.svg"_s, u"new.pdf"_s, u"kept.png"_s}) {
            SCOPED_TRACE(output.toStdString());
            const Result render = RunRender({u"--as-of"_s, u"202612"_s, chart, Path(output)});
            EXPECT_EQ(render.ExitCode, 1);
            EXPECT_EQ(render.Err, row.Message + "\n");
        }
        // Only the input and the earlier file remain: no PNG, SVG or PDF, and no temporary file,
        // may be left by a failing render.
        EXPECT_EQ(Entries(), (QStringList{u"bad.xml"_s, u"kept.png"_s}));
        QFile kept(Path(u"kept.png"_s));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "an earlier render");
    }
}

TEST_F(Render, NotWellFormedGivesTheThreeLineParseMessage)
{
    const struct {
        const char* Name;
        std::string Chart;
        const char* LineNumber;
        std::string SourceText;
    } rows[] = {
        {"broken attribute", "<Chart>\n <Area Name=\"A\">\n  <FeatureSet Name=\"x\" <oops/>\n </Area>\n</Chart>\n", "3",
         "  <FeatureSet Name=\"x\" <oops/>"},
        {"mismatched end tag", "<Chart>\n <Area Name=\"A\">\n </Area>\n</Chrt>\n", "4", "</Chrt>"},
        {"a Latin-1 byte without a declaration", "<Chart>\n <Area Name=\"Caf\xE9\"/>\n</Chart>\n", "2",
         " <Area Name=\"Caf\xE9\"/>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const Result run = RunRender({u"--check"_s, Write(u"bad.xml"_s, row.Chart)});
        EXPECT_EQ(run.ExitCode, 1);
        // The message is three parts joined by CR LF: a first line with no break of its own, the
        // line number, then the offending line's text with a full stop and LF.
        const std::string middle = std::string("\r\nLine: ") + row.LineNumber + "\r\n";
        const auto at = run.Err.find(middle);
        ASSERT_NE(at, std::string::npos) << run.Err;
        EXPECT_GT(at, 0u);
        EXPECT_EQ(run.Err.substr(0, at).find_first_of("\r\n"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.substr(at + middle.size()), row.SourceText + ".\n");
    }
}

TEST_F(Render, MissingFileOrFolderNamesThePathAsGiven)
{
    // The folder exists, yet it is reported in the same words as an absent file.
    QDir(dir.path()).mkdir(u"folder"_s);
    const struct {
        const char* Name;
        QString Path;
        std::string Message;
    } rows[] = {
        {"absent, relative", u"absent.xml"_s, "The file specified does not exist: absent.xml.\n"},
        {"absent, absolute", Path(u"absent.xml"_s),
         "The file specified does not exist: " + Path(u"absent.xml"_s).toStdString() + ".\n"},
        {"a folder", u"folder"_s, "The file specified does not exist: folder.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The temporary folder is the working directory, so relative paths resolve there and must
        // come back exactly as given, not made absolute.
        const Result check = RunRender({u"--check"_s, row.Path}, dir.path());
        EXPECT_EQ(check.ExitCode, 1);
        EXPECT_EQ(check.Err, row.Message);
        const Result render = RunRender({row.Path, u"out.pdf"_s}, dir.path());
        EXPECT_EQ(render.ExitCode, 1);
        EXPECT_EQ(render.Err, row.Message);
        EXPECT_FALSE(QFile::exists(Path(u"out.pdf"_s)));
    }
}

TEST_F(Render, ChartsThatReadCleanlyPass)
{
    const struct {
        const char* Name;
        std::string Chart;
    } rows[] = {
        {"empty file", ""},
        {"two lines", "<Chart><Area Name=\"A\">\n<FeatureSet/></Area></Chart>\n"},
        {"two lines and a final line break", "<Chart>\r\n</Chart>\r\n"},
        {"FeatureCount absent", OneSet(GoodSet)},
        {"FeatureCount not a number", OneSet(GoodSet + " FeatureCount=\"many\"")},
        {"blank before PercentComplete", OneSet("Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\" 50\"")},
        {"hexadecimal PercentComplete", OneSet("Name=\"S\" DueDate=\"202612\" ChiefProgrammer=\"JD\" PercentComplete=\"$64\"")},
        {"month outside the year", OneSet("Name=\"S\" DueDate=\"202613\" ChiefProgrammer=\"JD\" PercentComplete=\"50\"")},
        {"other element names", "<Plan>\n <Group Name=\"A\">\n  <Item " + GoodSet + "/>\n </Group>\n</Plan>\n"},
        {"LF line breaks only", ChartOf({3, 0, 2})},
    };
    // An attributeless FeatureSet passes in the two-line file, though it fails after a dozen good
    // sets; FeatureCount may be absent or not a number, PercentComplete may have a leading blank
    // or a $ hexadecimal form, and a DueDate month of 13 passes though --as-of 202613 is a usage
    // error.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString chart = Write(u"good.xml"_s, row.Chart);
        const Result check = RunRender({u"--check"_s, chart});
        EXPECT_EQ(check.ExitCode, 0);
        EXPECT_EQ(check.Err, "");
        EXPECT_EQ(check.Out, "");
        // Each chart must also render to SVG without a word on standard error.
        const Result render = RunRender({chart, Path(u"good.svg"_s)});
        EXPECT_EQ(render.ExitCode, 0);
        EXPECT_EQ(render.Err, "");
    }
}

TEST_F(Render, AnOutputThatCannotBeWrittenExitsOne)
{
    const QString chart = Write(u"good.xml"_s, OneSet(GoodSet));
    const Result run = RunRender({chart, Path(u"no-such-folder/out.png"_s)});
    EXPECT_EQ(run.ExitCode, 1);
    // Only the start is fixed: the quoted output path, then a full stop and a space; what follows
    // is not checked.
    EXPECT_EQ(run.Err.rfind("Cannot create file \"" + Path(u"no-such-folder/out.png"_s).toStdString() + "\". ", 0), 0u)
        << run.Err;
    // The failed write leaves the folder holding only the input.
    EXPECT_EQ(Entries(), QStringList{u"good.xml"_s});
}

TEST_F(Render, UsageErrorsExitTwo)
{
    const QString chart = Write(u"good.xml"_s, OneSet(GoodSet));
    const QString out = Path(u"out.png"_s);
    const struct {
        const char* Name;
        QStringList Arguments;
    } rows[] = {
        {"nothing", {}},
        {"no output", {chart}},
        {"three files", {chart, out, Path(u"more.png"_s)}},
        {"unknown option", {u"--colour"_s, chart, out}},
        {"single-dash option", {u"-w"_s, u"600"_s, chart, out}},
        {"unknown output format", {chart, Path(u"out.jpg"_s)}},
        {"output without extension", {chart, Path(u"out"_s)}},
        {"zoom below 4", {u"--zoom"_s, u"3"_s, chart, out}},
        {"zoom above 14", {u"--zoom=15"_s, chart, out}},
        {"zoom not a number", {u"--zoom"_s, u"big"_s, chart, out}},
        {"width 0", {u"--width"_s, u"0"_s, chart, out}},
        {"width negative", {u"--width"_s, u"-600"_s, chart, out}},
        {"width with a unit", {u"--width"_s, u"600px"_s, chart, out}},
        {"width without its value", {chart, out, u"--width"_s}},
        {"as-of month 13", {u"--as-of"_s, u"202613"_s, chart, out}},
        {"as-of without a month", {u"--as-of"_s, u"2026"_s, chart, out}},
        {"as-of not digits", {u"--as-of"_s, u"2026-12"_s, chart, out}},
        {"page size A3", {u"--page-size"_s, u"A3"_s, chart, Path(u"out.pdf"_s)}},
        {"flag given a value", {u"--landscape=yes"_s, chart, Path(u"out.pdf"_s)}},
        {"check with an output", {u"--check"_s, chart, out}},
        {"check without a file", {u"--check"_s}},
    };
    // The rows probe the limits: zoom 3 and 15 lie either side of the accepted 4 to 14, width must
    // be a positive whole number with no unit, --as-of needs six digits with a month no higher
    // than 12, and a flag such as --landscape takes no value.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const Result run = RunRender(row.Arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        // Standard error starts with the program name and a colon, with the usage line on a line
        // of its own; nothing reaches standard output or the output path.
        EXPECT_EQ(run.Err.rfind("tarrowby-render: ", 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("\nusage: tarrowby-render [options] INPUT OUTPUT\n"), std::string::npos) << run.Err;
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(Render, HelpAndVersion)
{
    const Result version = RunRender({u"--version"_s});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, "tarrowby-render 1.0.0\n");
    EXPECT_EQ(version.Err, "");

    const Result help = RunRender({u"--help"_s});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Err, "");
    EXPECT_EQ(help.Out.rfind("usage: tarrowby-render [options] INPUT OUTPUT\n", 0), 0u) << help.Out;
    // Help must name every option, --help and --version included.
    for (const char* option : {"--check", "--width", "--zoom", "--as-of", "--page-size", "--landscape", "--help", "--version"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

TEST_F(Render, AFileNamedLikeAnOptionAfterTheDoubleDash)
{
    // The input is named --zoom.xml, so only the double dash keeps it, and --out.png, from being
    // read as options.
    const QString chart = Write(u"--zoom.xml"_s, OneSet(GoodSet));
    const Result run = RunRender({u"--"_s, u"--zoom.xml"_s, u"--out.png"_s}, dir.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Default width 1000 and one row of one box: 168 + 40 = 208 rows.
    EXPECT_EQ(QImage(Path(u"--out.png"_s)).size(), QSize(1000, 208));
}

} // namespace
