/*
 * Checks that printing from the main form writes a PDF with as many pages as the layout pass asks
 * for on a recording surface, given the same printing unit and page size. The fixture swaps the
 * form's error box and print dialog for TestHooks lambdas, which count dialogs and collect error
 * texts, and TearDown resets the hooks. A test builds chart XML with Chart, writes it with Write,
 * opens and shows a form, sets the dialog hook, then triggers the print button. PdfPages reads the
 * page count back with the pdfinfo tool. Further cases cover zoom, no document, cancel, a faulty
 * document, printer font size and a real CUPS queue.
 */
#include "mainform.h"
#include "qpaintersurface.h"

#include "chart/layout.h"
#include "recordingsurface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Builds areas times setsPerArea feature sets with CRLF breaks and fixed attributes, so Chart(4,
// 30) gives 4 areas of 30 sets each, 120 in all. percent goes into PercentComplete verbatim, so a
// caller can pass an out-of-range value such as "101".
std::string Chart(int areas, int setsPerArea, const char* percent = "50")
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<Chart>\r\n";
    for (int a = 0; a < areas; ++a) {
        text += " <Area Name=\"Area " + std::to_string(a) + "\">\r\n";
        for (int i = 0; i < setsPerArea; ++i)
            text += "  <FeatureSet Name=\"Set " + std::to_string(i) +
                    "\" DueDate=\"209912\" ChiefProgrammer=\"JD\" PercentComplete=\"" + percent + "\"/>\r\n";
        text += " </Area>\r\n";
    }
    return text + "</Chart>\r\n";
}

// Returns -1 when pdfinfo does not finish within 30 s, exits nonzero or prints no "Pages:" line,
// so a missing or half-written PDF never equals an expected count of one or more.
int PdfPages(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The pages the layout pass asks for on a page of this size, counted on a recording surface.
int PassPages(const std::string& text, int unit, int width, int height)
{
    chart::ChartDocument document;
    document.XMLMemoChange();
    chart::LayoutMetrics metrics;
    metrics.SetScale(unit);
    metrics.BandColor = chart::BandColor;
    chart::FixedClock clock("202612");
    chart::BoxContext context{&chart::FallbackMonthNames(), &clock};
    charttest::PrinterTarget target(width, height);
    // The layout gets its text from the lambda rather than from the document.
    chart::DrawChart(document, [&] { return text; }, metrics, target, context);
    // The first page has no entry in PageStarts, so two recorded starts mean three pages.
    return static_cast<int>(target.PageStarts.size()) + 1;
}

class Printing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<QString> errors;
    // Counts calls of the print dialog hook; a test that prints more than once resets it between
    // prints.
    int dialogs = 0;

    void SetUp() override
    {
        // Error boxes are collected rather than shown, so a test can assert that printing raised
        // none.
        TMainForm::TestHooks().ErrorBox = [this](const QString&, const QString& text) { errors.push_back(text); };
    }
    // Clears every hook, so no later form calls a lambda that captured this finished fixture.
    void TearDown() override { TMainForm::TestHooks() = {}; }

    // The print dialog, confirmed on a PDF file at a resolution and page size.
    void PrintToPdf(const QString& pdf, int dpi, QPageSize::PageSizeId page)
    {
        // Replaces any earlier dialog hook. pdf, dpi and page are captured by value, and returning
        // true stands for the user confirming the dialog.
        TMainForm::TestHooks().PrintDialog = [=, this](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(dpi);
            printer.setPageSize(QPageSize(page));
            return true;
        };
    }
    QString Write(const std::string& text)
    {
        const QString path = dir.filePath("chart.xml");
        // Binary mode keeps Chart's CRLF breaks exactly. Each call overwrites the same chart.xml.
        std::ofstream(path.toStdString(), std::ios::binary) << text;
        return path;
    }
    static void Show(TMainForm& form)
    {
        form.show();
        // A fatal assertion here only returns from Show; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(20);
    }
    // Printing at the printer's unit must leave the form on the metrics that SetScale gives for
    // its on-screen font size.
    static void ExpectScreenMetrics(const TMainForm& form)
    {
        chart::LayoutMetrics screen;
        screen.SetScale(form.ChartFontSize());
        EXPECT_EQ(form.Metrics().BoxWidth, screen.BoxWidth);
        EXPECT_EQ(form.Metrics().BoxHeight, screen.BoxHeight);
        EXPECT_EQ(form.Metrics().BoxGap, screen.BoxGap);
        EXPECT_EQ(form.Metrics().Spacing, screen.Spacing);
        EXPECT_EQ(form.Metrics().StripHeight, screen.StripHeight);
        EXPECT_EQ(form.Metrics().BandColor, chart::BandColor);
    }
};

TEST_F(Printing, PdfPagesAreThePagesOfThePass)
{
    const std::string text = Chart(4, 30);
    const struct {
        const char* Name;
        int Dpi;
        QPageSize::PageSizeId Page;
    } rows[] = {
        {"600 dpi A4", 600, QPageSize::A4},
        {"300 dpi A4", 300, QPageSize::A4},
        {"600 dpi Letter", 600, QPageSize::Letter},
        {"300 dpi Letter", 300, QPageSize::Letter},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new form for each row, so no printer state from an earlier row carries over.
        TMainForm form({Write(text)});
        Show(form);
        const QString pdf = dir.filePath(QString("out-%1.pdf").arg(row.Dpi));
        PrintToPdf(pdf, row.Dpi, row.Page);
        form.Button("PrintToolButton")->trigger();
        // Exactly one dialog for each print; reset for the next row.
        ASSERT_EQ(dialogs, 1);
        dialogs = 0;
        EXPECT_TRUE(errors.empty());
        // The unit for the default font size 8, from the printer dpi and the paint box's screen
        // dpi, which the print is expected to use.
        const int unit = chart::PrintingUnit(8, row.Dpi, form.PaintBox()->logicalDpiX());
        // After printing, the printer's width and height are the page size in device pixels for
        // this dpi and paper.
        const int expected = PassPages(text, unit, form.Printer().width(), form.Printer().height());
        // The chart must span more than two pages, so a page count that is off by one shows up.
        EXPECT_GT(expected, 2);
        EXPECT_EQ(PdfPages(pdf), expected);
        ExpectScreenMetrics(form);
    }
}

TEST_F(Printing, TheZoomLevelScalesThePrint)
{
    const std::string text = Chart(2, 40);
    TMainForm form({Write(text)});
    Show(form);
    // Six expand steps take the font size from 8 to 14, as the next assertion checks.
    for (int i = 0; i < 6; ++i)
        form.Button("ExpandToolButton")->trigger();
    ASSERT_EQ(form.ChartFontSize(), 14);
    const QString pdf = dir.filePath("zoom.pdf");
    PrintToPdf(pdf, 1200, QPageSize::A4);
    form.Button("PrintToolButton")->trigger();
    const int unit = chart::PrintingUnit(14, 1200, form.PaintBox()->logicalDpiX());
    EXPECT_EQ(PdfPages(pdf), PassPages(text, unit, form.Printer().width(), form.Printer().height()));
    // The page counts at size 14 and size 8 must differ, so this test fails if the print ignores
    // the zoom level.
    EXPECT_NE(PassPages(text, unit, form.Printer().width(), form.Printer().height()),
              PassPages(text, chart::PrintingUnit(8, 1200, 96), form.Printer().width(), form.Printer().height()));
    ExpectScreenMetrics(form);
}

TEST_F(Printing, NoDocumentPrintsOneEmptyPage)
{
    TMainForm form({});
    Show(form);
    const QString pdf = dir.filePath("empty.pdf");
    PrintToPdf(pdf, 600, QPageSize::A4);
    form.Button("PrintToolButton")->trigger();
    // With no document loaded, the print still produces a single page.
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Printing, CancelAndFailureLeaveTheScreenAsItWas)
{
    TMainForm form({Write(Chart(1, 3))});
    Show(form);
    // Kept to check that a cancelled print does not resize the paint box.
    const int height = form.PaintBox()->height();

    // Returning false stands for the user cancelling, so nothing is printed.
    TMainForm::TestHooks().PrintDialog = [this](QPrinter&) {
        ++dialogs;
        return false;
    };
    form.Button("PrintToolButton")->trigger();
    EXPECT_EQ(dialogs, 1);
    ExpectScreenMetrics(form);
    EXPECT_EQ(form.PaintBox()->height(), height);

    // A fault in the document aborts the job without a word from the print command.
    const QString pdf = dir.filePath("bad.pdf");
    PrintToPdf(pdf, 600, QPageSize::A4);
    TMainForm bad({Write(Chart(1, 3, "101"))});
    // Printed before the form is ever shown: the print command reports no error.
    bad.Button("PrintToolButton")->trigger();
    EXPECT_TRUE(errors.empty());
    ExpectScreenMetrics(bad);
    // Showing the form paints the faulty document, and that paint raises exactly one error box
    // with this text.
    Show(bad);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "PercentComplete outside allowable range: 0 - 100 (Main, line 103)");
}

// The pixel size is points times dpi over 72, rounded: 8 × 600 / 72 ≈ 66.7 gives 67, 8 × 96 / 72 ≈
// 10.7 gives 11, and 14 × 1200 / 72 ≈ 233.3 gives 233.
TEST_F(Printing, PrinterFontFollowsTheVerticalResolution)
{
    const struct {
        int Points, Dpi, Pixels;
    } rows[] = {{8, 600, 67}, {8, 300, 33}, {8, 96, 11}, {14, 1200, 233}};
    for (const auto& row : rows)
        EXPECT_EQ(QPainterSurface::ChartFont("Tahoma", row.Points, false, row.Dpi).pixelSize(), row.Pixels);
}

// A real spooler: CUPS with a PDF queue as the default printer (scripts/start-cups).
TEST_F(Printing, ThroughTheSpoolerToTheDefaultPrinter)
{
    QProcess lpstat;
    // lpstat -d prints the default destination, which must be the expected PDF queue.
    lpstat.start("lpstat", {"-d"});
    const bool started = lpstat.waitForFinished(10000) && lpstat.exitCode() == 0;
    const QString destination = QString::fromUtf8(lpstat.readAllStandardOutput());
    if (!started || !destination.contains("TarrowbyPDF"))
        GTEST_SKIP() << "CUPS is not running with the TarrowbyPDF queue as default (scripts/start-cups "
                        "could not start it here): the spooler test is skipped";

    QProcess outDir;
    // With --out, the script prints the directory the PDF queue writes into; trailing whitespace
    // is trimmed.
    outDir.start("bash", {QString(TARROWBY_SOURCE_DIR) + "/scripts/start-cups", "--out"});
    outDir.waitForFinished(10000);
    const QDir out(QString::fromUtf8(outDir.readAllStandardOutput()).trimmed());
    // A new PDF is recognised by its absence from this list.
    const QStringList before = out.entryList({"*.pdf"}, QDir::Files);

    const std::string text = Chart(3, 25);
    TMainForm form({Write(text)});
    Show(form);
    // The dialog accepts only a native print to the expected queue; any other printer makes it
    // cancel, and then no PDF appears.
    TMainForm::TestHooks().PrintDialog = [this](QPrinter& printer) {
        ++dialogs;
        return printer.outputFormat() == QPrinter::NativeFormat && printer.printerName() == "TarrowbyPDF";
    };
    form.Button("PrintToolButton")->trigger();
    ASSERT_EQ(dialogs, 1);
    ASSERT_TRUE(errors.empty());
    // Uses the printer's own logical dpi, because the queue decides the resolution.
    const int unit = chart::PrintingUnit(8, form.Printer().logicalDpiX(), form.PaintBox()->logicalDpiX());
    const int expected = PassPages(text, unit, form.Printer().width(), form.Printer().height());

    QString written;
    // Polls every 100 ms for at most 30 s until a PDF that was not there before appears.
    for (int i = 0; i < 300 && written.isEmpty(); ++i) {
        QTest::qWait(100);
        for (const QString& name : out.entryList({"*.pdf"}, QDir::Files))
            if (!before.contains(name))
                written = out.filePath(name);
    }
    ASSERT_FALSE(written.isEmpty()) << "the spooler wrote no PDF into " << out.path().toStdString();
    int pages = -1;
    // The spooler may still be writing, and pdfinfo gives -1 on a partial file, so the count is
    // polled for up to 5 s more.
    for (int i = 0; i < 50 && pages != expected; ++i) {
        QTest::qWait(100);
        pages = PdfPages(written);
    }
    EXPECT_EQ(pages, expected);
    // The spooled PDF lies outside the temporary directory, so it is removed here.
    QFile::remove(written);
}

} // namespace
