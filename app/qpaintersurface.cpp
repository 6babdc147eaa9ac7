#include "qpaintersurface.h"

#include "chart/metrics.h"

#include <algorithm>
#include <cstdlib>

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
    : painter_(painter), fontName_(fontName), fontSize_(fontSize), dpiY_(dpiY), paintRect_(paintRect),
      font_(ChartFont(fontName, fontSize, false, dpiY)), metrics_(font_, painter.device())
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setFont(font_);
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
    font_ = ChartFont(fontName_, fontSize_, bold_, dpiY_);
    metrics_ = QFontMetrics(font_, painter_.device());
    painter_.setFont(font_);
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
    painter_.setPen(QPen(Qt::black, 0));
    painter_.setBrush(Qt::NoBrush);
    // A QRect outline covers width + 1 columns, hence the one less.
    painter_.drawRect(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
}

void QPainterSurface::Line(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return;
    // The end point is not drawn: stop one pixel short of it along the major axis.
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    int ex = x2;
    int ey = y2;
    if (std::abs(dx) >= std::abs(dy))
        ex -= dx > 0 ? 1 : -1;
    else
        ey -= dy > 0 ? 1 : -1;
    painter_.setPen(QPen(Qt::black, 0));
    painter_.drawLine(x1, y1, ex, ey);
}

int QPainterSurface::TextHeight(std::string_view)
{
    return metrics_.height();
}

int QPainterSurface::TextWidth(std::string_view text)
{
    return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QPainterSurface::DrawString(int x, int y, std::string_view text, const chart::Rect& clip)
{
    if (clip.Right <= clip.Left || clip.Bottom <= clip.Top)
        return;
    painter_.save();
    painter_.setClipRect(QRect(clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top), Qt::IntersectClip);
    painter_.setPen(Qt::black);
    painter_.drawText(x, y + metrics_.ascent(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter_.restore();
}

bool QPainterSurface::IsVisible(const chart::Rect& r) const
{
    if (!paintRect_)
        return true;
    return r.Left < paintRect_->x() + paintRect_->width() && paintRect_->x() < r.Right &&
           r.Top < paintRect_->y() + paintRect_->height() && paintRect_->y() < r.Bottom;
}
