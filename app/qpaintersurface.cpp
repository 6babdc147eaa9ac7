#include "qpaintersurface.h"

#include "chart/error.h"
#include "chart/metrics.h"

#include <QPainterPath>
#include <QPaintEngine>
#include <QVarLengthArray>
#include <QtMath>

// QPainter::drawText shapes a text every time it draws it, and QFontMetrics shapes it again to
// measure it; the text engine lets one shaping serve both, and draw exactly as drawText does.
#include <private/qfont_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t MaxShapedTexts = 4096;

} // namespace

struct QPainterSurface::ShapedLine {
    ShapedLine(const QString& text, const QFont& font) : Engine(text, font) {}

    QTextEngine Engine;
    std::vector<int> VisualOrder;
    int Extent = 0; // the advance of every item, whole pixels
};

QColor ToQColor(chart::Color color)
{
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

QFont QPainterSurface::ChartFont(const QString& name, int points, bool bold, int dpiY)
{
    QFont font(name);
    font.setPixelSize(std::max(1, chart::PointsToPixels(points, dpiY)));
    font.setBold(bold);
    return font;
}

QPainterSurface::QPainterSurface(QPainter& painter, const QString& fontName, int fontSize, int dpiY,
                                 std::optional<QRect> paintRect)
    : painter_(painter), fontName_(fontName), fontSize_(fontSize), dpiY_(dpiY), paintRect_(paintRect)
{
    Init();
}

void QPainterSurface::Init()
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBrush(Qt::NoBrush);
    // Only on the raster engine, where the chart's text is drawn and redrawn: vector devices
    // (PDF, SVG, printer) keep drawText itself.
    shapeOnce_ = painter_.paintEngine() != nullptr && painter_.paintEngine()->type() == QPaintEngine::Raster;
    UpdateFont();
}

void QPainterSurface::SetFontSize(int points)
{
    fontSize_ = points;
    UpdateFont();
}

void QPainterSurface::SetFontBold(bool bold)
{
    bold_ = bold;
    UpdateFont();
}

void QPainterSurface::UpdateFont()
{
    font_ = nullptr;
    for (const auto& entry : fonts_) {
        if (entry->Size == fontSize_ && entry->Bold == bold_) {
            font_ = entry.get();
            break;
        }
    }
    if (font_ == nullptr) {
        QFont font = ChartFont(fontName_, fontSize_, bold_, dpiY_);
        QFontMetrics metrics(font, painter_.device());
        fonts_.push_back(std::unique_ptr<FontEntry>(
            new FontEntry{fontSize_, bold_, font, metrics, metrics.height(), metrics.ascent(), {}}));
        font_ = fonts_.back().get();
    }
    painter_.setFont(font_->Font);
}

void QPainterSurface::FillRect(const chart::Rect& r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    painter_.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), ToQColor(brush_));
}

void QPainterSurface::Rectangle(const chart::Rect& r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    FillRect(r);
    // The outline as four one-pixel fills: a stroked QRect misses corner pixels on the raster
    // engine (a one-pixel rectangle, a rectangle cut by the device's edge) and straddles pixel
    // boundaries in SVG and PDF, where fills land on whole pixels.
    const QColor black(Qt::black);
    const int width = r.Right - r.Left;
    const int height = r.Bottom - r.Top;
    painter_.fillRect(QRect(r.Left, r.Top, width, 1), black);
    if (height > 1)
        painter_.fillRect(QRect(r.Left, r.Bottom - 1, width, 1), black);
    if (height > 2) {
        painter_.fillRect(QRect(r.Left, r.Top + 1, 1, height - 2), black);
        if (width > 1)
            painter_.fillRect(QRect(r.Right - 1, r.Top + 1, 1, height - 2), black);
    }
}

void QPainterSurface::Line(int x1, int y1, int x2, int y2)
{
    // Pixel by pixel, the end point left out, so every device shows the same pixels; the
    // chart's own lines are horizontal and come out as one fill.
    const QColor black(Qt::black);
    if (y1 == y2) {
        if (x1 != x2)
            painter_.fillRect(x1 < x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1), black);
        return;
    }
    if (x1 == x2) {
        painter_.fillRect(y1 < y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2), black);
        return;
    }
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int x = x1, y = y1; x != x2 || y != y2;) {
        painter_.fillRect(QRect(x, y, 1, 1), black);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

int QPainterSurface::TextHeight(std::string_view)
{
    return font_->Height;
}

QPainterSurface::Shaped& QPainterSurface::ShapedText(std::string_view text)
{
    auto& texts = font_->Texts;
    auto it = texts.find(text);
    if (it == texts.end()) {
        // A paint shows a few hundred texts; a print job of a large chart would keep them all.
        if (texts.size() >= MaxShapedTexts)
            texts.clear();
        it = texts.emplace(text, Shaped{}).first;
    }
    return it->second;
}

int QPainterSurface::TextWidth(std::string_view text)
{
    if (shapeOnce_)
        return ShapedOnce(text).Width;
    Shaped& shaped = ShapedText(text);
    if (shaped.Width < 0)
        shaped.Width =
            font_->Metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return shaped.Width;
}

QPainterSurface::Shaped& QPainterSurface::ShapedOnce(std::string_view text)
{
    Shaped& shaped = ShapedText(text);
    if (shaped.Line)
        return shaped;
    // What QPainter::drawText does before it draws.
    auto line = std::make_shared<ShapedLine>(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                             painter_.font());
    QTextEngine& engine = line->Engine;
    engine.option.setTextDirection(painter_.layoutDirection());
    engine.itemize();
    QScriptLine scriptLine;
    scriptLine.length = static_cast<int>(engine.layoutData->string.size());
    engine.shapeLine(scriptLine);
    const int items = static_cast<int>(engine.layoutData->items.size());
    QVarLengthArray<quint8> levels(items);
    QFixed extent;
    for (int i = 0; i < items; ++i) {
        levels[i] = engine.layoutData->items[i].analysis.bidiLevel;
        extent += engine.layoutData->items[i].width;
    }
    line->VisualOrder.resize(items);
    QTextEngine::bidiReorder(items, levels.data(), line->VisualOrder.data());
    line->Extent = qCeil(extent.toReal());

    // What QFontMetrics::horizontalAdvance gives: the advance up to the first U+009C, which
    // it takes to end the text.
    const QString& string = engine.layoutData->string;
    qsizetype end = string.indexOf(QChar(0x9C));
    if (end < 0)
        end = string.size();
    shaped.Width = end == 0 ? 0 : qRound(engine.width(0, static_cast<int>(end)));
    shaped.Line = std::move(line);
    return shaped;
}

void QPainterSurface::DrawShaped(int x, int baseline, ShapedLine& line)
{
    // QPainter::drawText's loop over the items, in visual order, from the shaping kept.
    QTextEngine& engine = line.Engine;
    QFixed pen = QFixed::fromReal(x);
    for (const int item : line.VisualOrder) {
        const QScriptItem& si = engine.layoutData->items.at(item);
        if (si.analysis.flags >= QScriptAnalysis::TabOrObject) {
            pen += si.width;
            continue;
        }
        QFont font = engine.font(si);
        // As QTextItemInt(si, &font) makes it; that constructor is not exported.
        QTextItemInt glyphs;
        glyphs.f = &font;
        glyphs.fontEngine = QFontPrivate::get(font)->engineForScript(si.analysis.script);
        if (si.analysis.bidiLevel % 2)
            glyphs.flags |= QTextItem::RightToLeft;
        glyphs.ascent = si.ascent;
        glyphs.descent = si.descent;
        if (font.underline()) {
            glyphs.underlineStyle = QTextCharFormat::SingleUnderline;
            glyphs.flags |= QTextItem::Underline;
        }
        if (font.overline())
            glyphs.flags |= QTextItem::Overline;
        if (font.strikeOut())
            glyphs.flags |= QTextItem::StrikeOut;
        glyphs.glyphs = engine.shapedGlyphs(&si);
        glyphs.chars = engine.layoutData->string.unicode() + si.position;
        glyphs.num_chars = engine.length(item);
        glyphs.width = si.width;
        glyphs.logClusters = engine.logClusters(&si);
        painter_.drawTextItem(QPointF(pen.toReal(), baseline), glyphs);
        pen += si.width;
    }
}

void QPainterSurface::PrepareString(std::string_view text)
{
    if (shapeOnce_ && !textAsPaths_)
        ShapedOnce(text);
}

void QPainterSurface::DrawString(int x, int y, std::string_view text, const chart::Rect& clip)
{
    if (clip.Right <= clip.Left || clip.Bottom <= clip.Top)
        return;
    const QRect clipRect(clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top);
    if (textAsPaths_) {
        const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        QPainterPath glyphs;
        glyphs.addText(x, y + font_->Ascent, font_->Font, string);
        if (!clipRect.contains(glyphs.boundingRect().toAlignedRect())) {
            QPainterPath cut;
            cut.addRect(clipRect);
            glyphs = glyphs.intersected(cut);
        }
        painter_.fillPath(glyphs, Qt::black);
        return;
    }
    if (shapeOnce_) {
        if (text.empty())
            return;
        ShapedLine& line = *ShapedOnce(text).Line;
        // Most texts lie well inside their rectangle, and a clip per text costs more than the
        // text itself; a margin covers glyphs that reach past their advance.
        const int margin = font_->Height / 2 + 2;
        const QRect ink(x - margin, y, line.Extent + 2 * margin, font_->Height);
        if (clipRect.contains(ink)) {
            DrawShaped(x, y + font_->Ascent, line);
            return;
        }
        painter_.save();
        painter_.setClipRect(clipRect, Qt::IntersectClip);
        DrawShaped(x, y + font_->Ascent, line);
        painter_.restore();
        return;
    }
    painter_.save();
    painter_.setClipRect(clipRect, Qt::IntersectClip);
    painter_.drawText(x, y + font_->Ascent, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter_.restore();
}

bool QPainterSurface::IsVisible(const chart::Rect& r) const
{
    if (!paintRect_)
        return true;
    return r.Left < paintRect_->x() + paintRect_->width() && paintRect_->x() < r.Right &&
           r.Top < paintRect_->y() + paintRect_->height() && paintRect_->y() < r.Bottom;
}

std::optional<chart::Rect> QPainterSurface::PaintedRect() const
{
    if (!paintRect_)
        return std::nullopt;
    return chart::Rect{paintRect_->x(), paintRect_->y(), paintRect_->x() + paintRect_->width(),
                       paintRect_->y() + paintRect_->height()};
}

void PageTarget::NewPage()
{
    if (!device_.newPage() && onFailure_ == NewPageFailure::Raise)
        throw chart::Error("Cannot start a new page of the PDF");
}
