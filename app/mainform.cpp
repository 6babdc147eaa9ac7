/*
 * This is the main window's behaviour: a tool bar whose actions each run through Guard, and a
 * stacked view that switches between a scrolled chart surface and an editable XML text view. The
 * memo's text is what gets drawn: each paint or print passes chart::DrawChart a callback that
 * encodes the current text, together with the shared Metrics_, Zoom_, Months_ and Clock_. Loading
 * decodes a file into the memo and remembers its encoding, and Save reuses that encoding to write
 * the text back in place through QSaveFile. Printing switches the metrics to a printer scale for
 * the job and restores them afterwards, while Printing_ makes screen paints wait. Handler failures
 * reach the error box through Guard, and paint failures are deferred and shown once per distinct
 * message.
 */
#include "mainform.h"

#include "qpaintersurface.h"

#include "chart/chartfile.h"
#include "chart/error.h"
#include "chart/layout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <unistd.h>

namespace {

const QString ChartFontName = QStringLiteral("Tahoma");
const QString Caption = QStringLiteral("Tarrowby");

// The screen: the chart surface's width, and its height set by the pass.
class ScreenTarget : public chart::Target {
public:
    // Holds references only; it is built per paint in PaintBoxPaint, so the paint box and surface
    // outlive it.
    ScreenTarget(QWidget& paintBox, chart::Surface& surface) : paintBox_(paintBox), surface_(surface) {}
    bool Printing() const override { return false; }
    chart::Surface& Canvas() override { return surface_; }
    // The paint box's width is kept by FollowViewportWidth, so the pass lays out to the visible
    // width.
    int Width() const override { return paintBox_.width(); }
    void SetHeight(int height) override
    {
        // An unchanged height does nothing; a new one repaints the surface once more.
        if (height != paintBox_.height())
            paintBox_.resize(paintBox_.width(), height);
    }

private:
    QWidget& paintBox_;
    chart::Surface& surface_;
};

// Encodes the path the way Qt encodes file names for the system, so the chart library opens the
// same file Qt would.
std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The title is derived from the executable's own path.
QString ApplicationTitle()
{
    return QString::fromStdString(chart::ApplicationTitle(PathBytes(QCoreApplication::applicationFilePath())));
}

} // namespace

// A function-local static: one Hooks for the whole process, created on first use; a member left
// empty means the real dialog or box runs.
TMainForm::Hooks& TMainForm::TestHooks()
{
    static Hooks hooks;
    return hooks;
}

// The tool bar and views must exist before FormCreate, which uses PaintBox_ and XMLMemo_;
// FormCreate runs inside Guard, so a command-line file that fails to load shows the error box
// instead of throwing out of the constructor.
TMainForm::TMainForm(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(Caption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/tarrowby.svg")));
    move(420, 416);
    resize(665, 434);
    CreateToolBar();
    CreateViews();
    // Owned by the window and deleted in the destructor.
    Printer_ = new QPrinter(QPrinter::HighResolution);
    Guard([&] { FormCreate(arguments); });
}

TMainForm::~TMainForm()
{
    delete Printer_;
}

// The object name is what Button() looks the action up by.
QAction* TMainForm::AddButton(const char* name, const QString& hint, const QString& glyph,
                              void (TMainForm::*handler)())
{
    QAction* action = ToolBar_->addAction(QIcon(QStringLiteral(":/icons/") + glyph + QStringLiteral(".svg")), hint);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    // Every trigger calls the member handler inside Guard, so a thrown std::exception becomes an
    // error box.
    connect(action, &QAction::triggered, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    return action;
}

void TMainForm::CreateToolBar()
{
    ToolBar_ = addToolBar(QStringLiteral("ToolBar"));
    ToolBar_->setObjectName(QStringLiteral("ToolBar"));
    ToolBar_->setMovable(false);
    ToolBar_->setIconSize(QSize(16, 16));
    ToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AddButton("OpenToolButton", QStringLiteral("Open"), QStringLiteral("open"), &TMainForm::OpenToolButtonClick);
    AddButton("SaveToolButton", QStringLiteral("Save"), QStringLiteral("save"), &TMainForm::SaveToolButtonClick);
    ToolBar_->addSeparator();
    AddButton("PrintToolButton", QStringLiteral("Print"), QStringLiteral("print"), &TMainForm::PrintToolButtonClick);
    ToolBar_->addSeparator();
    // Kept so UpdateZoomButtons can enable or disable them at the zoom limits.
    ExpandToolButton_ = AddButton("ExpandToolButton", QStringLiteral("Zoom In"), QStringLiteral("expand"),
                                  &TMainForm::ExpandToolButtonClick);
    ShrinkToolButton_ = AddButton("ShrinkToolButton", QStringLiteral("Zoom Out"), QStringLiteral("shrink"),
                                  &TMainForm::ShrinkToolButtonClick);
    ToolBar_->addSeparator();
    XmlToolButton_ = AddButton("XmlToolButton", QStringLiteral("Show XML"), QStringLiteral("xml"),
                               &TMainForm::XmlToolButtonClick);
    // Its checked state picks the visible view in XmlToolButtonClick.
    XmlToolButton_->setCheckable(true);
    ToolBar_->addSeparator();
    AddButton("HelpToolButton", QStringLiteral("About Tarrowby"), QStringLiteral("help"),
              &TMainForm::HelpToolButtonClick);
}

void TMainForm::CreateViews()
{
    Views_ = new QStackedWidget(this);
    setCentralWidget(Views_);

    ScrollBox_ = new QScrollArea(Views_);
    ScrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    // Not resizable: the paint box's width comes from FollowViewportWidth and its height from
    // ScreenTarget::SetHeight, so the scroll area only scrolls.
    ScrollBox_->setWidgetResizable(false);
    ScrollBox_->setFrameShape(QFrame::Panel);
    ScrollBox_->setFrameShadow(QFrame::Sunken);
    ScrollBox_->setBackgroundRole(QPalette::Base);
    QPalette white = ScrollBox_->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    ScrollBox_->setPalette(white);

    PaintBox_ = new QWidget;
    PaintBox_->setObjectName(QStringLiteral("PaintBox"));
    PaintBox_->setPalette(white);
    PaintBox_->setAutoFillBackground(true);
    PaintBox_->resize(651, 264);
    ScrollBox_->setWidget(PaintBox_);
    PaintBox_->move(1, 2);
    // These filters route the paint box's paints to PaintBoxPaint, the viewport's resizes to
    // FollowViewportWidth and the memo's Enter keys to the line-break rule in eventFilter.
    PaintBox_->installEventFilter(this);
    ScrollBox_->viewport()->installEventFilter(this);

    XMLMemo_ = new QPlainTextEdit(Views_);
    XMLMemo_->setObjectName(QStringLiteral("XMLMemo"));
    XMLMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    XMLMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    XMLMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont(ChartFontName);
    memoFont.setPixelSize(11);
    XMLMemo_->setFont(memoFont);
    XMLMemo_->installEventFilter(this);

    Views_->addWidget(ScrollBox_);
    Views_->addWidget(XMLMemo_);
    // The chart view is shown first; the XML button starts unchecked to match.
    Views_->setCurrentWidget(ScrollBox_);
}

void TMainForm::FormCreate(const QStringList& arguments)
{
    // Font and scale both follow the same zoom size, as in the zoom handlers.
    SetChartFontSize(Zoom_.Size);
    SetScale(Zoom_.Size);
    Metrics_.BandColor = chart::BandColor;
    Months_ = chart::LocaleMonthNames();
    // Emptying the view at start-up is not an edit.
    XMLMemo_->clear();
    connect(XMLMemo_, &QPlainTextEdit::textChanged, this, [this] { XMLMemoChange(); });
    // Only a single argument loads a file; none or several leave the view empty.
    if (arguments.size() == 1)
        LoadFile(arguments.front());
}

// Only std::exception and its subclasses are caught; what() is read as UTF-8.
void TMainForm::Guard(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TMainForm::ShowError(const QString& message)
{
    const QString text = QString::fromStdString(chart::DisplayMessage(message.toStdString()));
    // With the ErrorBox hook set, no box is shown and the hook gets the same title and text.
    if (TestHooks().ErrorBox) {
        TestHooks().ErrorBox(ApplicationTitle(), text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, this);
    // Application-modal, so no other window takes input until the box is closed.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// Returns nullptr when no action has that name.
QAction* TMainForm::Button(const char* name) const
{
    return ToolBar_->findChild<QAction*>(QString::fromLatin1(name));
}

void TMainForm::SetScale(int unit)
{
    Metrics_.SetScale(unit);
}

void TMainForm::SetChartFontSize(int points)
{
    QFont font(ChartFontName);
    // The pixel size is worked out from the paint box's vertical DPI, so the font matches the
    // screen.
    font.setPixelSize(chart::PointsToPixels(points, PaintBox_->logicalDpiY()));
    PaintBox_->setFont(font);
    PaintBox_->update();
}

// The document separates blocks with U+2029, which becomes CR LF; two lines "a" and "b" give
// "a\r\nb".
QString TMainForm::MemoText() const
{
    // Raw text keeps every character (plain text would turn no-break spaces into blanks).
    QString text = XMLMemo_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

// The reverse of MemoText: "a\r\nb" becomes two blocks. A lone CR is passed through unchanged.
void TMainForm::SetMemoText(const QString& crlfText)
{
    QString text = crlfText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    XMLMemo_->setPlainText(text);
}

std::string TMainForm::MemoBytes() const
{
    // Drawing uses the lossy encoder; Save calls EncodeChartText.
    return chart::EncodeChartTextLossy(MemoText().toStdString(), Encoding_);
}

void TMainForm::LoadFile(const QString& path)
{
    // Reading or decoding may throw before anything below changes, so a failed load leaves the
    // text, encoding and file name as they were.
    const std::string bytes = chart::LoadChartFile(PathBytes(path));
    chart::ViewText view = chart::DecodeChartBytes(bytes);
    QString text = QString::fromUtf8(view.Utf8.data(), static_cast<qsizetype>(view.Utf8.size()));
    // The decoder drops a leading byte-order mark; the view keeps it so Save writes it back.
    if (view.Utf8.rfind("\xEF\xBB\xBF", 0) == 0 && !text.startsWith(QChar(0xFEFF)))
        text.prepend(QChar(0xFEFF));
    // Identical text is not set again, so reloading an unchanged file causes no textChanged and no
    // XMLMemoChange.
    if (text != MemoText())
        SetMemoText(text);
    // Save writes the text back in the encoding the file was read in.
    Encoding_ = view.Encoding;
    // Cleared after the text is set, so SaveIfWanted treats the loaded text as unedited.
    XMLMemo_->document()->setModified(false);
    FileName_ = path;
    // The title shows only the part after the last slash: "dir/a.xml" gives " - a.xml".
    setWindowTitle(Caption + QStringLiteral(" - ") + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

void TMainForm::XMLMemoChange()
{
    Document_.XMLMemoChange();
    // A new edit that fails the same way as before is reported again.
    ReportedPaintFailure_.reset();
}

void TMainForm::OpenToolButtonClick()
{
    // The dialog starts in the executable's folder and preselects the last path chosen.
    const QString folder = QCoreApplication::applicationDirPath();
    QString path;
    if (TestHooks().OpenDialog) {
        path = TestHooks().OpenDialog(folder, LastOpenPath_);
    } else {
        QFileDialog dialog(this, QString(), folder, QStringLiteral("XML Files (*.xml)"));
        // AnyFile lets a name be typed that need not exist; LoadFile then throws, and Guard
        // reports it.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!LastOpenPath_.isEmpty())
            dialog.selectFile(LastOpenPath_);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    // A cancelled dialog, or a hook returning an empty string, does nothing.
    if (path.isEmpty())
        return;
    LastOpenPath_ = path;
    LoadFile(path);
}

void TMainForm::SaveToolButtonClick()
{
    if (FileName_.isEmpty())
        throw chart::Error("Can not save. There is no file loaded.");
    // The text is encoded before any file is touched, so a throw here leaves the disk as it was.
    const std::string bytes = chart::EncodeChartText(MemoText().toStdString(), Encoding_);
    const std::string target = PathBytes(FileName_);

    // QSaveFile replaces the file by rename, so it would also replace a file we may not write.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        throw chart::Error(chart::FileErrorMessage("Cannot create file", target, errno));

    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(FileName_);
    if (!file.open(QIODevice::WriteOnly)) {
        // open may fail without setting errno; EACCES is reported then.
        const int error = errno != 0 ? errno : EACCES;
        throw chart::Error(chart::FileErrorMessage("Cannot create file", target, error));
    }
    // A short write can come without an error and commit() would then keep a truncated
    // file, so every count is checked and anything short cancels the save.
    qint64 written = 0;
    while (written < static_cast<qint64>(bytes.size())) {
        // Reset so that a stale errno from earlier calls is not reported as this write's cause.
        errno = 0;
        const qint64 n = file.write(bytes.data() + written, static_cast<qint64>(bytes.size()) - written);
        if (n <= 0) {
            const int error = errno;
            file.cancelWriting();
            throw chart::Error(std::string("Stream write error: ") +
                               (error != 0 ? std::strerror(error) : file.errorString().toStdString()) +
                               "; the file on disk is unchanged");
        }
        written += n;
    }
    errno = 0;
    // A failed flush or commit leaves the original file in place, as the message says.
    if (!file.flush() || !file.commit()) {
        const int error = errno;
        throw chart::Error(std::string("Stream write error: ") +
                           (error != 0 ? std::strerror(error) : file.errorString().toStdString()) +
                           "; the file on disk is unchanged");
    }
    // Reached only after a successful commit.
    XMLMemo_->document()->setModified(false);
}

void TMainForm::ExpandToolButtonClick()
{
    // ZoomIn updates Size and both enable flags; the font, the scale and then the buttons follow
    // the new size.
    Zoom_.ZoomIn();
    SetChartFontSize(Zoom_.Size);
    SetScale(Zoom_.Size);
    UpdateZoomButtons();
}

void TMainForm::ShrinkToolButtonClick()
{
    Zoom_.ZoomOut();
    SetChartFontSize(Zoom_.Size);
    SetScale(Zoom_.Size);
    UpdateZoomButtons();
}

void TMainForm::UpdateZoomButtons()
{
    ExpandToolButton_->setEnabled(Zoom_.ExpandEnabled);
    ShrinkToolButton_->setEnabled(Zoom_.ShrinkEnabled);
}

void TMainForm::XmlToolButtonClick()
{
    if (XmlToolButton_->isChecked()) {
        Views_->setCurrentWidget(XMLMemo_);
    } else {
        // Coming back to the chart resets the reported failure, so a fault that still exists is
        // shown again.
        ReportedPaintFailure_.reset();
        Views_->setCurrentWidget(ScrollBox_);
        PaintBox_->update();
    }
}

void TMainForm::HelpToolButtonClick()
{
    const QString title = QStringLiteral("About Tarrowby");
    const QString text = QStringLiteral("Tarrowby\n\nWritten by the Tarrowby developers, December 2026\n\nVersion 1.0");
    // The hook replaces the box entirely, with the same title and text.
    if (TestHooks().AboutBox) {
        TestHooks().AboutBox(title, text);
        return;
    }
    // No owner: the window stays usable, and each click opens another box.
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowIcon(windowIcon());
    box->show();
}

void TMainForm::PrintToolButtonClick()
{
    if (TestHooks().PrintDialog) {
        if (!TestHooks().PrintDialog(*Printer_))
            return;
    } else {
        QPrintDialog dialog(Printer_, this);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // A range of 0 to 0 tells the printer to print every page.
    Printer_->setDocName(QString());
    Printer_->setFromTo(0, 0);

    // The screen size is kept so the scale can be restored after the job.
    const int size = Zoom_.Size;
    const int printerPpi = Printer_->logicalDpiX();
    const int screenPpi = PaintBox_->logicalDpiX();
    // A printer or screen with no resolution cannot give a printing unit.
    if (printerPpi <= 0 || screenPpi <= 0)
        throw chart::Error("Printer selected is not valid");

    // Metrics_ now hold the printer scale until SetScale(size) below.
    SetScale(chart::PrintingUnit(size, printerPpi, screenPpi));
    // PaintBoxPaint postpones screen paints while this is set, because Metrics_ hold the printer's
    // scale.
    Printing_ = true;
    bool begun = false;
    {
        QPainter painter;
        // begin fails for a printer that cannot be used; the error is raised only after the screen
        // state is restored.
        begun = painter.begin(Printer_);
        if (begun) {
            try {
                QPainterSurface surface(painter, ChartFontName, size, Printer_->logicalDpiY());
                // The spooler's answers are not checked: a refused job simply does not print.
                PageTarget target(*Printer_, surface, PageTarget::NewPageFailure::Ignore);
                chart::BoxContext context{&Months_, &Clock_};
                chart::DrawChart(
                    Document_, [this] { return MemoBytes(); }, Metrics_, target, context);
                painter.end();
            } catch (const std::exception&) {
                // The screen redraw below meets a document fault again and reports it.
                Printer_->abort();
                painter.end();
            }
        }
    }
    // Reached after success and after a caught draw failure, so the screen scale is back before
    // the throw below.
    Printing_ = false;
    SetScale(size);
    // Redraws at once with the screen metrics, which also reports any document fault the job hit.
    PaintBox_->repaint();
    if (!begun)
        throw chart::Error("Printer selected is not valid");
}

void TMainForm::PaintBoxPaint(const QRect& region)
{
    // While a job draws, the metrics are the printer's: paint again once it is done.
    if (Printing_) {
        // A zero-delay timer queues the update after the current event, by which time the job may
        // be done.
        QTimer::singleShot(0, PaintBox_, [box = PaintBox_] { box->update(); });
        return;
    }
    // The failure is held until the painter's scope closes, so nothing is reported while painting
    // is active.
    std::optional<QString> failure;
    {
        QPainter painter(PaintBox_);
        // The paint event's region lets the surface skip chart parts outside it.
        QPainterSurface surface(painter, ChartFontName, Zoom_.Size, PaintBox_->logicalDpiY(), region);
        // Through SetHeight the pass may resize the paint box, which schedules another paint.
        ScreenTarget target(*PaintBox_, surface);
        chart::BoxContext context{&Months_, &Clock_};
        try {
            chart::DrawChart(
                Document_, [this] { return MemoBytes(); }, Metrics_, target, context);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (failure)
        ReportPaintFailure(*failure);
}

void TMainForm::ReportPaintFailure(const QString& message)
{
    // The same message twice in a row is shown once; a different message replaces it. If a paint
    // fails with "X" twice, one box appears; after an edit, "X" is shown again.
    if (ReportedPaintFailure_ == message)
        return;
    ReportedPaintFailure_ = message;
    // Never from inside the paint: the box is shown once the paint has returned.
    QTimer::singleShot(0, this, [this, message] { ShowError(message); });
}

void TMainForm::FollowViewportWidth()
{
    // Two pixels narrower than the viewport, at least one: a 653-pixel viewport gives 651, the
    // paint box's starting width.
    const int width = std::max(1, ScrollBox_->viewport()->width() - 2);
    if (PaintBox_->width() != width)
        PaintBox_->resize(width, PaintBox_->height());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PaintBox_ && event->type() == QEvent::Paint) {
        PaintBoxPaint(static_cast<QPaintEvent*>(event)->rect());
        // Consumed, so the widget's own paint does not run over the chart.
        return true;
    }
    // Not consumed: the viewport still handles its own resize.
    if (watched == ScrollBox_->viewport() && event->type() == QEvent::Resize)
        FollowViewportWidth();
    if (watched == XMLMemo_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter does not break a line; Ctrl+Enter does.
            if (key->modifiers() & Qt::ControlModifier)
                XMLMemo_->textCursor().insertBlock();
            // Enter is swallowed whether or not Ctrl is held, so plain Enter does nothing in the
            // memo.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// True means the window may close: nothing was edited, the edits were discarded, or they were
// saved.
bool TMainForm::SaveIfWanted()
{
    if (!XMLMemo_->document()->isModified())
        return true;
    int answer = QMessageBox::Cancel;
    if (TestHooks().SaveChangesQuestion) {
        answer = TestHooks().SaveChangesQuestion();
    } else {
        answer = QMessageBox::question(this, ApplicationTitle(),
                                       QStringLiteral("The XML text has changed. Save the changes?"),
                                       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                       QMessageBox::Save);
    }
    if (answer == QMessageBox::Discard)
        return true;
    // Cancel, or any other answer from the hook, keeps the window open.
    if (answer != QMessageBox::Save)
        return false;
    bool saved = false;
    // A failed save shows the error box and leaves saved false, so the window stays open with the
    // edits.
    Guard([&] {
        SaveToolButtonClick();
        saved = true;
    });
    return saved;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Closing is refused when SaveIfWanted returns false.
    if (SaveIfWanted())
        event->accept();
    else
        event->ignore();
}

void TMainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // Month names depend on LC_TIME, so the locale is read again before they are rebuilt and
        // the chart repainted.
        std::setlocale(LC_TIME, "");
        Months_ = chart::LocaleMonthNames();
        PaintBox_->update();
    }
    QMainWindow::changeEvent(event);
}
