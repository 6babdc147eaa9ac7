#pragma once

#include "chart/layout.h"
#include "chart/surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The chart surface on a QPainter: the screen's chart surface, a printer page, an image, a
// PDF or SVG. Rectangles and lines follow the chart's pixel rules exactly (a rectangle covers
// Left..Right-1 and Top..Bottom-1 with its outline on the outermost ring; a line's end point
// is not drawn), so antialiasing is off for shapes.
class QPainterSurface : public chart::Surface {
public:
    // fontName at fontSize points; its pixel height follows dpiY. paintRect, when given, is
    // the part being painted: nothing wholly outside it is drawn.
    QPainterSurface(QPainter& painter, const QString& fontName, int fontSize, int dpiY,
                    std::optional<QRect> paintRect = std::nullopt);

    int FontSize() const override { return fontSize_; }
    void SetFontSize(int points) override;
    bool FontBold() const override { return bold_; }
    void SetFontBold(bool bold) override;

    chart::Color BrushColor() const override { return brush_; }
    void SetBrushColor(chart::Color color) override { brush_ = color; }

    void FillRect(const chart::Rect& rect) override;
    void Rectangle(const chart::Rect& rect) override;
    void Line(int x1, int y1, int x2, int y2) override;

    int TextHeight(std::string_view text) override;
    int TextWidth(std::string_view text) override;
    void DrawString(int x, int y, std::string_view text, const chart::Rect& clip) override;

    void PrepareString(std::string_view text) override;

    bool IsVisible(const chart::Rect& rect) const override;
    std::optional<chart::Rect> PaintedRect() const override;

    // For devices that ignore clipping (QSvgGenerator): text is drawn as glyph outlines cut
    // to the clip rectangle, so it shows exactly as measured and never outside its rectangle.
    void SetTextAsPaths(bool asPaths) { textAsPaths_ = asPaths; }

    // The font as the chart asks for it: name, size in points at dpiY, bold.
    static QFont ChartFont(const QString& name, int points, bool bold, int dpiY);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // A text shaped as QPainter::drawText shapes it, ready to draw.
    struct ShapedLine;
    // A text as this surface has measured or drawn it: shaping is most of the cost of text,
    // text layout measures every line it then draws, and boxes share words, percentages,
    // initials and dates.
    struct Shaped {
        int Width = -1; // the advance, as QFontMetrics gives it
        std::shared_ptr<ShapedLine> Line;
    };
    // One font the chart asked for, with the texts shaped in it.
    struct FontEntry {
        int Size;
        bool Bold;
        QFont Font;
        QFontMetrics Metrics;
        int Height;
        int Ascent;
        std::unordered_map<std::string, Shaped, StringHash, std::equal_to<>> Texts;
    };

    void Init();
    Shaped& ShapedText(std::string_view text);
    // The text shaped once, in the painter's font, for both its measure and its drawing.
    Shaped& ShapedOnce(std::string_view text);
    void DrawShaped(int x, int baseline, ShapedLine& line);
    void UpdateFont();

    QPainter& painter_;
    QString fontName_;
    int fontSize_;
    bool bold_ = false;
    int dpiY_;
    std::optional<QRect> paintRect_;
    bool shapeOnce_ = false;
    chart::Color brush_ = 0xFFFFFF;
    bool textAsPaths_ = false;
    // The chart switches between its text font and the header's; each stays built for the
    // life of the surface: one paint or one print job.
    std::vector<std::unique_ptr<FontEntry>> fonts_;
    FontEntry* font_ = nullptr;
};

QColor ToQColor(chart::Color color);

// The printing pass on the pages of a printer or a PDF writer: the printable area in device
// pixels, a new page on demand.
class PageTarget : public chart::Target {
public:
    enum class NewPageFailure { Ignore, Raise };

    PageTarget(QPagedPaintDevice& device, chart::Surface& surface, NewPageFailure onFailure)
        : device_(device), surface_(surface), onFailure_(onFailure)
    {
    }
    bool Printing() const override { return true; }
    chart::Surface& Canvas() override { return surface_; }
    int Width() const override { return device_.width(); }
    int PageHeight() const override { return device_.height(); }
    void NewPage() override;

private:
    QPagedPaintDevice& device_;
    chart::Surface& surface_;
    NewPageFailure onFailure_;
};
