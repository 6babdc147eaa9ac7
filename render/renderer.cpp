#include "renderer.h"

#include "qpaintersurface.h"

#include "chart/chartfile.h"
#include "chart/document.h"
#include "chart/elements.h"
#include "chart/error.h"
#include "chart/layout.h"
#include "chart/metrics.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString ChartFontName = u"Tahoma"_s;
constexpr int ScreenDpi = 96;
constexpr int PrinterDpi = 600;
// The printable area of the PDF page: what a printer's margins would leave.
constexpr double PageMarginMillimetres = 10.0;
// About 1 GiB of image memory; a taller chart is better served by .pdf or .svg.
constexpr qint64 MaxImagePixels = qint64(1) << 28;

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

using chart::NullSurface;

chart::LayoutMetrics Metrics(int unit)
{
    chart::LayoutMetrics metrics;
    metrics.SetScale(unit);
    metrics.BandColor = chart::BandColor;
    return metrics;
}

// The chart file's text, its document and what the boxes read besides the metrics.
class Chart {
public:
    explicit Chart(const RenderOptions& options)
        : text_(chart::LoadChartFile(QFile::encodeName(options.Input).toStdString())),
          months_(chart::LocaleMonthNames())
    {
        if (options.AsOf)
            clock_ = std::make_unique<chart::FixedClock>(*options.AsOf);
        else
            clock_ = std::make_unique<chart::SystemClock>();
        context_ = {&months_, clock_.get()};
        document_.XMLMemoChange();
    }

    void Draw(const chart::LayoutMetrics& metrics, chart::Target& target)
    {
        chart::DrawChart(document_, [this] { return text_; }, metrics, target, context_);
    }

    // Runs the whole screen pass without drawing; gives the height it sets, none when there
    // is no document.
    std::optional<int> Check(int zoom, int width)
    {
        NullSurface nothing;
        chart::SurfaceTarget target(nothing, width);
        Draw(Metrics(zoom), target);
        return target.Height;
    }

private:
    std::string text_;
    chart::ChartDocument document_;
    chart::MonthNames months_;
    std::unique_ptr<chart::Clock> clock_;
    chart::BoxContext context_;
};

int DotsPerMeter(int dpi)
{
    return static_cast<int>(std::lround(dpi / 0.0254));
}

QByteArray Png(Chart& chart, const RenderOptions& options, int height)
{
    if (static_cast<qint64>(options.Width) * height > MaxImagePixels)
        throw chart::Error(Utf8(u"The chart is too large for an image: %1 x %2 pixels. Draw it as .pdf or .svg"_s
                                    .arg(options.Width)
                                    .arg(height)));
    QImage image(options.Width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw chart::Error(Utf8(u"Not enough memory for an image of %1 x %2 pixels"_s.arg(options.Width).arg(height)));
    image.fill(Qt::white);
    image.setDotsPerMeterX(DotsPerMeter(ScreenDpi));
    image.setDotsPerMeterY(DotsPerMeter(ScreenDpi));
    {
        QPainter painter(&image);
        QPainterSurface surface(painter, ChartFontName, options.Zoom, ScreenDpi);
        chart::SurfaceTarget target(surface, options.Width);
        chart.Draw(Metrics(options.Zoom), target);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw chart::Error(Utf8(u"Cannot write the PNG image: "_s + writer.errorString()));
    return bytes;
}

QByteArray Svg(Chart& chart, const RenderOptions& options, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(options.Width, height));
    svg.setViewBox(QRect(0, 0, options.Width, height));
    svg.setResolution(ScreenDpi);
    svg.setTitle(QFileInfo(options.Input).fileName());
    svg.setDescription(u"Progress chart drawn by tarrowby-render " TARROWBY_VERSION ""_s);

    QPainter painter;
    if (!painter.begin(&svg))
        throw chart::Error("Cannot start the SVG drawing");
    painter.fillRect(QRect(0, 0, options.Width, height), Qt::white);
    {
        QPainterSurface surface(painter, ChartFontName, options.Zoom, ScreenDpi);
        // QSvgGenerator writes no clip paths.
        surface.SetTextAsPaths(true);
        chart::SurfaceTarget target(surface, options.Width);
        chart.Draw(Metrics(options.Zoom), target);
    }
    painter.end();
    return bytes;
}

QByteArray Pdf(Chart& chart, const RenderOptions& options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(PrinterDpi);
    writer.setCreator(u"tarrowby-render " TARROWBY_VERSION ""_s);
    const QMarginsF margins(PageMarginMillimetres, PageMarginMillimetres, PageMarginMillimetres, PageMarginMillimetres);
    writer.setPageLayout(QPageLayout(QPageSize(options.PageSize),
                                     options.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                                     QPageLayout::Millimeter));

    QPainter painter;
    if (!painter.begin(&writer))
        throw chart::Error("Cannot start the PDF");
    {
        // The printer surface takes the chart font's name and size; the spacing unit scales
        // the screen's by the two horizontal resolutions, product first, then truncated.
        QPainterSurface surface(painter, ChartFontName, options.Zoom, writer.logicalDpiY());
        PageTarget target(writer, surface, PageTarget::NewPageFailure::Raise);
        chart.Draw(Metrics(options.Zoom * writer.logicalDpiX() / ScreenDpi), target);
    }
    painter.end();
    return bytes;
}

// Reasons as the chart's file messages give them: no trailing blanks or full stops.
QString Reason(QString text)
{
    while (!text.isEmpty() && (text.back() == u'.' || text.back().isSpace()))
        text.chop(1);
    return text;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw chart::Error(Utf8(u"Cannot create file \"%1\". %2"_s.arg(full, Reason(file.errorString()))));
    // A short count can come without an error on a full disk; it must never be committed.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = Reason(file.errorString());
        file.cancelWriting();
        throw chart::Error(Utf8(u"Cannot write file \"%1\". %2"_s.arg(full, reason.isEmpty() ? u"Disk full"_s : reason)));
    }
    if (!file.commit())
        throw chart::Error(Utf8(u"Cannot write file \"%1\". %2"_s.arg(full, Reason(file.errorString()))));
}

} // namespace

void CheckChart(const RenderOptions& options)
{
    Chart chart(options);
    chart.Check(options.Zoom, options.Width);
}

void RenderChart(const RenderOptions& options)
{
    Chart chart(options);
    // Every failure of the file shows here, before anything is drawn or written.
    const std::optional<int> height = chart.Check(options.Zoom, options.Width);
    // Without a document the pass sets no height; an empty root sets 0. Either way an image
    // needs at least one row.
    const int rows = std::max(1, height.value_or(1));

    QByteArray bytes;
    switch (options.Format) {
    case OutputFormat::Png:
        bytes = Png(chart, options, rows);
        break;
    case OutputFormat::Svg:
        bytes = Svg(chart, options, rows);
        break;
    case OutputFormat::Pdf:
        bytes = Pdf(chart, options);
        break;
    }
    WriteFile(options.Output, bytes);
}
