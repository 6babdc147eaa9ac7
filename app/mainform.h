#pragma once

#include "chart/document.h"
#include "chart/elements.h"
#include "chart/metrics.h"
#include "chart/textcodec.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QPlainTextEdit;
class QPrinter;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QWidget;

// The one window: tool bar, chart view and XML view. Handlers translate toolkit events into
// calls of the chart library; failures go to the error box.
class TMainForm : public QMainWindow {
public:
    // arguments: the command line after Qt's own options, the program's path excluded.
    explicit TMainForm(const QStringList& arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Seams for the dialogs and boxes, so tests can drive the window without modal loops.
    struct Hooks {
        std::function<void(const QString& title, const QString& text)> ErrorBox;
        std::function<QString(const QString& folder, const QString& lastPath)> OpenDialog;
        std::function<void(const QString& title, const QString& text)> AboutBox;
        // Closing with unsaved edits: QMessageBox::Save, Discard or Cancel.
        std::function<int()> SaveChangesQuestion;
        // Runs the print dialog on printer; false when cancelled.
        std::function<bool(QPrinter& printer)> PrintDialog;
    };
    static Hooks& TestHooks();

    // Runs a handler body; a failure that leaves it is shown in the error box.
    void Guard(const std::function<void()>& body);
    void ShowError(const QString& message);

    // Handlers and operations, named after their controls.
    void FormCreate(const QStringList& arguments);
    void LoadFile(const QString& path);
    void OpenToolButtonClick();
    void SaveToolButtonClick();
    void PrintToolButtonClick();
    void ExpandToolButtonClick();
    void ShrinkToolButtonClick();
    void XmlToolButtonClick();
    void HelpToolButtonClick();
    void XMLMemoChange();

    // What the window holds, for tests and the printing code.
    const QString& FileName() const { return FileName_; }
    const chart::LayoutMetrics& Metrics() const { return Metrics_; }
    const chart::ChartDocument& Document() const { return Document_; }
    int ChartFontSize() const { return Zoom_.Size; }
    QWidget* PaintBox() const { return PaintBox_; }
    QPlainTextEdit* XMLMemo() const { return XMLMemo_; }
    QScrollArea* ScrollBox() const { return ScrollBox_; }
    QAction* Button(const char* name) const;
    QPrinter& Printer() const { return *Printer_; }
    // The XML view's text as the file's bytes (CR LF line breaks).
    std::string MemoBytes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateToolBar();
    void CreateViews();
    QAction* AddButton(const char* name, const QString& hint, const QString& glyph, void (TMainForm::*handler)());
    void PaintBoxPaint(const QRect& region);
    void FollowViewportWidth();
    void SetScale(int unit);
    void SetChartFontSize(int points);
    void SetMemoText(const QString& crlfText);
    QString MemoText() const;
    void ReportPaintFailure(const QString& message);
    bool SaveIfWanted();
    void UpdateZoomButtons();

    QToolBar* ToolBar_ = nullptr;
    QStackedWidget* Views_ = nullptr;
    QScrollArea* ScrollBox_ = nullptr;
    QWidget* PaintBox_ = nullptr;
    QPlainTextEdit* XMLMemo_ = nullptr;
    QAction* ExpandToolButton_ = nullptr;
    QAction* ShrinkToolButton_ = nullptr;
    QAction* XmlToolButton_ = nullptr;
    QPrinter* Printer_ = nullptr;

    chart::LayoutMetrics Metrics_;
    chart::ZoomState Zoom_;
    chart::ChartDocument Document_;
    chart::MonthNames Months_;
    chart::SystemClock Clock_;
    chart::TextEncoding Encoding_ = chart::TextEncoding::Utf8;
    QString FileName_;
    QString LastOpenPath_;
    bool Printing_ = false;

    // A paint failure is reported once: the same failure is not shown again until the text
    // changes or the chart view comes back from the XML view.
    std::optional<QString> ReportedPaintFailure_;
    bool PaintFailurePending_ = false;
};
