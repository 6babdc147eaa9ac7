/*
 * Drives TMainForm through its toolbar under gtest, with the dialog hooks in
 * TMainForm::TestHooks() pointed at lambdas that record each box and answer from fixture fields.
 * Each test builds a form from an argument list, usually a chart file written into the fixture's
 * temporary folder. It then clicks toolbar buttons by object name and lets pending events run.
 * Finally it checks the caption, the XML text, the document's change flag, the paint box's size or
 * the bytes left on disk. Error and About boxes are collected in order, so their count tells how
 * often one appeared.
 */
#include "mainform.h"

#include "chart/error.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

// Lets gtest print a QString in a failed expectation as quoted text. It sits inside Qt's namespace
// so that argument-dependent lookup finds it for QString.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// One recorded dialog: its caption and its message, which the tests compare as exact strings.
struct Box {
    QString Title;
    QString Text;
};

// Every dialog goes through a seam; what the boxes said is recorded.
class Window : public ::testing::Test {
protected:
    // Each test's files are written here, and the folder and its contents are removed with the
    // fixture.
    QTemporaryDir dir;
    std::vector<Box> errors;
    std::vector<Box> abouts;
    QStringList openAnswers; // what the Open dialog returns, in turn ("" cancels)
    // The reply given to the close question. With Cancel, close() is refused; with Save, the edits
    // are written and the window closes, as ClosingWithUnsavedEditsAsks checks.
    int saveChangesAnswer = QMessageBox::Cancel;
    // Counts every time the close question was asked, whatever the answer.
    int saveChangesAsked = 0;

    // Installs the recorders before the test body builds any TMainForm, so boxes raised while the
    // constructor loads a command-line file are caught too.
    void SetUp() override
    {
        auto& hooks = TMainForm::TestHooks();
        hooks.ErrorBox = [this](const QString& title, const QString& text) { errors.push_back({title, text}); };
        hooks.AboutBox = [this](const QString& title, const QString& text) { abouts.push_back({title, text}); };
        hooks.OpenDialog = [this](const QString&, const QString&) {
            return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
        };
        hooks.SaveChangesQuestion = [this] {
            ++saveChangesAsked;
            return saveChangesAnswer;
        };
    }
    // Resets every hook to empty, because the lambdas capture this fixture, which is destroyed
    // after the test.
    void TearDown() override { TMainForm::TestHooks() = {}; }

    // Writes the bytes unchanged in binary mode, so CR, LF and NUL bytes reach the file exactly as
    // given. Returns the full path for use in a form's arguments.
    QString Write(const QString& name, const std::string& bytes)
    {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }
    // Reads the raw bytes back; a file that cannot be opened gives an empty string rather than a
    // failure.
    static std::string Read(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }
    // Clicks the toolbar widget that shows the named action instead of triggering the action
    // directly. The ASSERTs here end only this helper, not the calling test.
    static void Click(TMainForm& form, const char* button)
    {
        QAction* action = form.Button(button);
        ASSERT_NE(action, nullptr) << button;
        QWidget* widget = form.findChild<QToolBar*>("ToolBar")->widgetForAction(action);
        ASSERT_NE(widget, nullptr) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Shows the form, waits for the window to be exposed, then runs a few event rounds so queued
    // paint and resize events are handled before the test reads sizes or the error list.
    static void ShowAndPaint(TMainForm& form)
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }
    // The caption error boxes are expected to carry, computed by chart::ApplicationTitle from this
    // test program's own path.
    static QString Title()
    {
        return QString::fromStdString(chart::ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    }
};

// Builds a chart text with CRLF breaks and one Area holding `sets` identical FeatureSet lines.
// With sets equal to 0, the Area has no feature sets.
std::string Chart(int sets, const char* percent = "50")
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<Chart>\r\n <Area Name=\"A\">\r\n";
    for (int i = 0; i < sets; ++i)
        text += "  <FeatureSet Name=\"S\" DueDate=\"209912\" ChiefProgrammer=\"JD\" PercentComplete=\"" +
                std::string(percent) + "\"/>\r\n";
    return text + " </Area>\r\n</Chart>\r\n";
}

TEST_F(Window, StartsEmptyWithoutArguments)
{
    TMainForm form({});
    EXPECT_EQ(form.windowTitle(), "Tarrowby");
    EXPECT_TRUE(form.FileName().isEmpty());
    EXPECT_TRUE(form.XMLMemo()->toPlainText().isEmpty());
    EXPECT_FALSE(form.Document().XMLChanged);
    EXPECT_EQ(form.ChartFontSize(), 8);
    EXPECT_EQ(form.Metrics().BoxWidth, 88);
    EXPECT_EQ(form.Metrics().BandColor, 0xF7F7F7u);
    ShowAndPaint(form);
    EXPECT_FALSE(form.XMLMemo()->isVisible());
    EXPECT_TRUE(errors.empty());
}

// Each row builds a fresh form. One argument loads that file and names it in the caption, and two
// arguments load nothing. A missing file or a folder gives exactly one error box with the full
// path and leaves no file name.
TEST_F(Window, CommandLine)
{
    const QString chart = Write("chart.xml", Chart(3));
    const QString missing = dir.filePath("missing.xml");
    const struct {
        const char* Name;
        QStringList Arguments;
        QString Caption;
        QString Error;
    } rows[] = {
        {"one chart file", {chart}, "Tarrowby - chart.xml", ""},
        {"two arguments", {chart, chart}, "Tarrowby", ""},
        {"missing file", {missing}, "Tarrowby", "The file specified does not exist: " + missing + "."},
        {"a folder", {dir.path()}, "Tarrowby", "The file specified does not exist: " + dir.path() + "."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        errors.clear();
        TMainForm form(row.Arguments);
        EXPECT_EQ(form.windowTitle(), row.Caption);
        if (row.Error.isEmpty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].Text, row.Error);
            EXPECT_EQ(errors[0].Title, Title());
            EXPECT_TRUE(form.FileName().isEmpty());
        }
    }
}

TEST_F(Window, FirstPaintShowsTheChartAndSetsTheHeight)
{
    TMainForm form({Write("chart.xml", Chart(12))});
    ShowAndPaint(form);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(form.Document().XMLChanged);
    ASSERT_TRUE(form.Document().XMLDoc.Active());
    const int width = form.PaintBox()->width();
    // The paint box is expected to be 2 pixels narrower than the scroll area's viewport.
    EXPECT_EQ(width, form.ScrollBox()->viewport()->width() - 2);
    // Recomputes the expected height from the width. For example, a width of 500 gives 4 columns,
    // 12 sets make 3 rows, and the height is 3 * 168 + 40 = 544. A width below 104 still counts as
    // one column.
    const int columns = std::max(1, width / 104);
    const int rows = (12 + columns - 1) / columns;
    EXPECT_EQ(form.PaintBox()->height(), rows * 168 + 40);
}

// The Area is never closed, so the text fails to parse. Several repaints of the same text must
// still produce only the first error box, and the document stays marked as changed.
TEST_F(Window, PaintFailureIsReportedOnceUntilTheTextChanges)
{
    TMainForm form({Write("bad.xml", "<Chart>\r\n<Area Name=\"A\">\r\n</Chart>\r\n")});
    ShowAndPaint(form);
    for (int i = 0; i < 3; ++i) {
        form.PaintBox()->repaint();
        ShowAndPaint(form);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Text.startsWith("Fatal error at line 3")) << errors[0].Text.toStdString();
    EXPECT_TRUE(errors[0].Text.contains("\r\nLine: 3\r\n</Chart>"));
    EXPECT_TRUE(form.Document().XMLChanged);

    // Coming back from the XML view reports it again; a corrected text draws.
    Click(form, "XmlToolButton");
    // Hiding and showing the XML view again makes the same failure be reported a second time.
    Click(form, "XmlToolButton");
    ShowAndPaint(form);
    EXPECT_EQ(errors.size(), 2u);
    Click(form, "XmlToolButton");
    form.XMLMemo()->setPlainText(QString::fromStdString(Chart(2)).replace("\r\n", "\n"));
    Click(form, "XmlToolButton");
    ShowAndPaint(form);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(form.Document().XMLDoc.Active());
}

TEST_F(Window, LoadFailuresLeaveEverythingAsItWas)
{
    const QString good = Write("good.xml", Chart(1));
    // Four bytes with NULs between the letters. Opening this file must fail with a message that
    // starts with the "Cannot open file" line.
    const QString nul = Write("utf16.xml", std::string("<\0C\0", 4));
    const QString missing = dir.filePath("gone.xml");
    const struct {
        const char* Name;
        QString Path;
        QString Message;
    } rows[] = {
        {"missing", missing, "The file specified does not exist: " + missing + "."},
        {"folder", dir.path(), "The file specified does not exist: " + dir.path() + "."},
        {"NUL bytes", nul, "Cannot open file \"" + nul + "\". "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        errors.clear();
        // Each row starts from a form that loaded good.xml, so a failed Open must leave its file
        // name, caption and text untouched.
        TMainForm form({good});
        const QString text = form.XMLMemo()->toPlainText();
        openAnswers = {row.Path};
        Click(form, "OpenToolButton");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].Text.startsWith(row.Message)) << errors[0].Text.toStdString();
        EXPECT_EQ(form.FileName(), good);
        EXPECT_EQ(form.windowTitle(), "Tarrowby - good.xml");
        EXPECT_EQ(form.XMLMemo()->toPlainText(), text);
    }
}

TEST_F(Window, OpenLoadsAndSaveWritesToTheLastGoodFile)
{
    const QString first = Write("first.xml", Chart(1));
    TMainForm form({});
    // The first answer loads the file; the empty second answer cancels the next Open, which must
    // keep the file name.
    openAnswers = {first, ""};
    Click(form, "OpenToolButton");
    EXPECT_EQ(form.FileName(), first);
    // Opening into an empty form marks the text as changed, unlike opening a file whose text
    // matches the current one.
    EXPECT_TRUE(form.Document().XMLChanged);
    Click(form, "OpenToolButton"); // cancelled
    EXPECT_EQ(form.FileName(), first);
    openAnswers = {dir.filePath("nope.xml")};
    Click(form, "OpenToolButton");
    EXPECT_EQ(errors.size(), 1u);
    form.XMLMemo()->appendPlainText("<!-- edited -->");
    Click(form, "SaveToolButton");
    // The failed Open in between left first.xml as the save target. The appended line arrives
    // after a CRLF break.
    EXPECT_EQ(Read(first), Chart(1) + "\r\n<!-- edited -->");
}

// Opening a second file with byte-identical text switches the file name and caption but leaves
// XMLChanged false.
TEST_F(Window, LoadingTheSameTextIsNoChange)
{
    const QString a = Write("a.xml", Chart(1));
    const QString b = Write("b.xml", Chart(1));
    TMainForm form({a});
    ShowAndPaint(form);
    EXPECT_FALSE(form.Document().XMLChanged);
    openAnswers = {b};
    Click(form, "OpenToolButton");
    EXPECT_FALSE(form.Document().XMLChanged);
    EXPECT_EQ(form.FileName(), b);
    EXPECT_EQ(form.windowTitle(), "Tarrowby - b.xml");
}

TEST_F(Window, SaveKeepsTheBytesWithCrLfBreaks)
{
    const struct {
        const char* Name;
        std::string File;
        std::string Saved;
    } rows[] = {
        {"UTF-8", "<C>\n<Area Name=\"Caf\xC3\xA9\"/>\n</C>\n", "<C>\r\n<Area Name=\"Caf\xC3\xA9\"/>\r\n</C>\r\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<C>\r\n<A/>\r\n</C>", "\xEF\xBB\xBF<C>\r\n<A/>\r\n</C>"},
        {"Windows-1252 declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<C Name=\"\x80\xE9\x81\"/>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<C Name=\"\x80\xE9\x81\"/>"},
        {"Windows-1252 undeclared", "<C>\r<A Name=\"\xE9\xA0\x9D\"/>\r</C>\r", "<C>\r\n<A Name=\"\xE9\xA0\x9D\"/>\r\n</C>\r\n"},
        {"CR only", "a\rb\r", "a\r\nb\r\n"},
        {"no final break", "a\nb", "a\r\nb"},
        {"no-break space and tab", "a\xC2\xA0\tb\n", "a\xC2\xA0\tb\r\n"},
    };
    // Each row loads a file and saves it unedited. Every LF or lone CR must come back as CRLF. A
    // BOM, non-ASCII bytes and the absence of a final break must all be kept as they were.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = Write("round.xml", row.File);
        TMainForm form({path});
        Click(form, "SaveToolButton");
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(Read(path), row.Saved);
    }
}

TEST_F(Window, SaveFailures)
{
    {
        // Saving text with no file loaded must give an error box, not a write.
        TMainForm form({});
        form.XMLMemo()->setPlainText("<C>\n<A/>\n</C>");
        Click(form, "SaveToolButton");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Text, "Can not save. There is no file loaded.");
    }
    {
        // A character Windows-1252 cannot hold is refused, never written wrong.
        errors.clear();
        const QString path = Write("latin.xml", "<C>\r\n<A Name=\"\xE9\"/>\r\n</C>\r\n");
        TMainForm form({path});
        // Appends a character outside Windows-1252 to a file read as Windows-1252. Save must name
        // its code point and leave the file's bytes unchanged.
        form.XMLMemo()->appendPlainText(QString::fromUtf8("\xE6\x97\xA5"));
        Click(form, "SaveToolButton");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].Text.contains("U+65E5")) << errors[0].Text.toStdString();
        EXPECT_EQ(Read(path), "<C>\r\n<A Name=\"\xE9\"/>\r\n</C>\r\n");
    }
    {
        // The folder went away: the error names the file and why.
        errors.clear();
        QTemporaryDir gone;
        const QString path = gone.filePath("x.xml");
        std::ofstream(path.toStdString()) << Chart(1);
        TMainForm form({path});
        // The folder is removed after loading, so the save fails when the file is created. The
        // message must give the full path and the system reason, ending in a full stop.
        gone.remove();
        Click(form, "SaveToolButton");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Text, "Cannot create file \"" + path + "\". No such file or directory.");
    }
}

// The file is set to mode 0640 before loading, and after an edit and Save its permission bits must
// still be 0640.
TEST_F(Window, SaveKeepsPermissions)
{
    const QString path = Write("perm.xml", Chart(1));
    ::chmod(path.toLocal8Bit().constData(), 0640);
    TMainForm form({path});
    form.XMLMemo()->appendPlainText("<!-- x -->");
    Click(form, "SaveToolButton");
    struct stat info {};
    ::stat(path.toLocal8Bit().constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// While the XML view is shown, edits mark the document changed but the paint box keeps its old
// height. Hiding the view applies the edited text, clears XMLChanged and lets the 40 sets grow the
// chart.
TEST_F(Window, EditsReachTheChartWhenTheXmlViewIsHidden)
{
    TMainForm form({Write("chart.xml", Chart(1))});
    ShowAndPaint(form);
    const int before = form.PaintBox()->height();
    Click(form, "XmlToolButton");
    EXPECT_TRUE(form.XMLMemo()->isVisible());
    EXPECT_FALSE(form.ScrollBox()->isVisible());
    form.XMLMemo()->setPlainText(QString::fromStdString(Chart(40)).replace("\r\n", "\n"));
    ShowAndPaint(form);
    EXPECT_TRUE(form.Document().XMLChanged);
    EXPECT_EQ(form.PaintBox()->height(), before);
    Click(form, "XmlToolButton");
    ShowAndPaint(form);
    EXPECT_FALSE(form.XMLMemo()->isVisible());
    EXPECT_FALSE(form.Document().XMLChanged);
    EXPECT_GT(form.PaintBox()->height(), before);
}

// Four Shrinks from the default size 8 reach 4, where Shrink is disabled, and one Expand enables
// it again. Nine more Expands reach 14, where Expand is disabled. Box width follows the size: 88
// at 8, 44 at 4.
TEST_F(Window, ZoomStepsBetweenFourAndFourteen)
{
    TMainForm form({Write("chart.xml", Chart(3))});
    ShowAndPaint(form);
    const int height8 = form.PaintBox()->height();
    for (int i = 0; i < 4; ++i)
        Click(form, "ShrinkToolButton");
    EXPECT_EQ(form.ChartFontSize(), 4);
    EXPECT_EQ(form.Metrics().BoxWidth, 44);
    EXPECT_FALSE(form.Button("ShrinkToolButton")->isEnabled());
    EXPECT_TRUE(form.Button("ExpandToolButton")->isEnabled());
    ShowAndPaint(form);
    EXPECT_LT(form.PaintBox()->height(), height8);
    Click(form, "ExpandToolButton");
    EXPECT_EQ(form.ChartFontSize(), 5);
    EXPECT_TRUE(form.Button("ShrinkToolButton")->isEnabled());
    for (int i = 0; i < 9; ++i)
        Click(form, "ExpandToolButton");
    EXPECT_EQ(form.ChartFontSize(), 14);
    EXPECT_EQ(form.Metrics().StripHeight, 35);
    EXPECT_FALSE(form.Button("ExpandToolButton")->isEnabled());
    EXPECT_TRUE(form.Button("ShrinkToolButton")->isEnabled());
    ShowAndPaint(form);
    EXPECT_GT(form.PaintBox()->height(), height8);
    EXPECT_EQ(form.XMLMemo()->font().pixelSize(), 11);
}

// Plain Return and keypad Enter insert nothing in the XML memo, while Ctrl+Return breaks the line.
// Typing still marks the document changed.
TEST_F(Window, EnterDoesNotBreakALineAndCtrlEnterDoes)
{
    TMainForm form({});
    ShowAndPaint(form);
    Click(form, "XmlToolButton");
    form.XMLMemo()->setFocus();
    QTest::keyClicks(form.XMLMemo(), "ab");
    QTest::keyClick(form.XMLMemo(), Qt::Key_Return);
    QTest::keyClick(form.XMLMemo(), Qt::Key_Enter);
    EXPECT_EQ(form.XMLMemo()->toPlainText(), "ab");
    QTest::keyClick(form.XMLMemo(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(form.XMLMemo(), "c");
    EXPECT_EQ(form.XMLMemo()->toPlainText(), "ab\nc");
    EXPECT_TRUE(form.Document().XMLChanged);
}

// Each click must record its own About box, whose text starts with the program name and ends with
// the version line.
TEST_F(Window, AboutOpensABoxPerClick)
{
    TMainForm form({});
    Click(form, "HelpToolButton");
    Click(form, "HelpToolButton");
    ASSERT_EQ(abouts.size(), 2u);
    EXPECT_EQ(abouts[0].Title, "About Tarrowby");
    EXPECT_TRUE(abouts[0].Text.startsWith("Tarrowby\n\n"));
    EXPECT_TRUE(abouts[0].Text.endsWith("\n\nVersion 1.0"));
}

// Joins the tool tips in toolbar order, with "|" for each separator, so order and grouping are
// checked in one string. The XML button must toggle and start unchecked.
TEST_F(Window, ToolBarButtonsInOrderWithTheirHints)
{
    TMainForm form({});
    QStringList hints;
    for (QAction* action : form.findChild<QToolBar*>("ToolBar")->actions())
        hints << (action->isSeparator() ? QString("|") : action->toolTip());
    EXPECT_EQ(hints.join(","), "Open,Save,|,Print,|,Zoom In,Zoom Out,|,Show XML,|,About Tarrowby");
    EXPECT_TRUE(form.Button("XmlToolButton")->isCheckable());
    EXPECT_FALSE(form.Button("XmlToolButton")->isChecked());
}

// A form closed without edits must never ask. After an append, Cancel refuses the close, and Save
// lets it close and writes the edit to the file, so the question is asked twice in total.
TEST_F(Window, ClosingWithUnsavedEditsAsks)
{
    const QString path = Write("c.xml", Chart(1));
    {
        TMainForm form({path});
        ShowAndPaint(form);
        EXPECT_TRUE(form.close()); // nothing edited: no question
        EXPECT_EQ(saveChangesAsked, 0);
    }
    TMainForm form({path});
    ShowAndPaint(form);
    form.XMLMemo()->appendPlainText("<!-- more -->");
    saveChangesAnswer = QMessageBox::Cancel;
    EXPECT_FALSE(form.close());
    saveChangesAnswer = QMessageBox::Save;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(saveChangesAsked, 2);
    EXPECT_EQ(Read(path), Chart(1) + "\r\n<!-- more -->");
}

} // namespace
