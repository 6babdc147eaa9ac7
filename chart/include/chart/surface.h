#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace chart {

// 24-bit RGB as 0xRRGGBB.
using Color = std::uint32_t;

// Surface pixels; covers the columns Left..Right-1 and the rows Top..Bottom-1.
struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// What the chart draws on: the screen's chart surface, the printer's page, an image. It has a
// font (name, size in points, bold, colour), a solid brush, and a black one-pixel pen that
// the chart never changes.
class Surface {
public:
    virtual ~Surface() = default;

    virtual int FontSize() const = 0;
    virtual void SetFontSize(int points) = 0;
    virtual bool FontBold() const = 0;
    virtual void SetFontBold(bool bold) = 0;

    virtual Color BrushColor() const = 0;
    virtual void SetBrushColor(Color color) = 0;

    // Fills rect with the brush colour, without outline.
    virtual void FillRect(const Rect& rect) = 0;
    // Fills rect with the brush colour inside a pen outline on its outermost ring.
    virtual void Rectangle(const Rect& rect) = 0;
    // A pen line from (x1, y1) towards (x2, y2); the end point is not drawn.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;

    // The height of one line of text in the current font.
    virtual int TextHeight(std::string_view text) = 0;
    // The advance width of text (UTF-8) in the current font.
    virtual int TextWidth(std::string_view text) = 0;
    // Draws text with its cell's top-left at (x, y) in the font colour, transparently,
    // painting nothing outside clip.
    virtual void DrawString(int x, int y, std::string_view text, const Rect& clip) = 0;

    // Shapes text for a DrawString to come, drawing nothing.
    virtual void PrepareString(std::string_view text) { (void)text; }

    // The part of the surface being painted, when that is not all of it.
    virtual std::optional<Rect> PaintedRect() const { return std::nullopt; }

    // False when nothing inside rect can reach the part of the surface being painted; lets
    // the chart skip drawing (never checking) what cannot show.
    virtual bool IsVisible(const Rect& rect) const
    {
        (void)rect;
        return true;
    }
};

// Draws nothing and shows nothing: a pass over it runs every read and every check, and no
// more, which is all a check of a chart needs.
class NullSurface : public Surface {
public:
    int FontSize() const override { return size_; }
    void SetFontSize(int points) override { size_ = points; }
    bool FontBold() const override { return bold_; }
    void SetFontBold(bool bold) override { bold_ = bold; }
    Color BrushColor() const override { return brush_; }
    void SetBrushColor(Color color) override { brush_ = color; }
    void FillRect(const Rect&) override {}
    void Rectangle(const Rect&) override {}
    void Line(int, int, int, int) override {}
    int TextHeight(std::string_view) override { return 0; }
    int TextWidth(std::string_view) override { return 0; }
    void DrawString(int, int, std::string_view, const Rect&) override {}
    bool IsVisible(const Rect&) const override { return false; }

private:
    int size_ = 8;
    bool bold_ = false;
    Color brush_ = 0xFFFFFF;
};

} // namespace chart
