#pragma once

#include "chart/layout.h"
#include "chart/surface.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace charttest {

// A surface with exact measures (every character 6 pixels wide, every line 13 high) that
// records what it is asked to draw.
class RecordingSurface : public chart::Surface {
public:
    enum class Kind { Fill, Rectangle, Line, Text };
    struct Op {
        Kind What;
        chart::Rect Where; // Line: (x1, y1, x2, y2); Text: the clip rectangle
        chart::Color Brush = 0;
        std::string Text;
        int X = 0; // Text: position
        int Y = 0;
        int FontSize = 0;
        bool Bold = false;
    };

    static constexpr int CharWidth = 6;
    static constexpr int LineHeight = 13;

    std::vector<Op> Ops;
    int Size = 8;
    bool Bold = false;
    chart::Color Brush = 0xFFFFFF;
    // Only rectangles meeting this are drawn; empty means everything.
    chart::Rect Visible{};

    int FontSize() const override { return Size; }
    void SetFontSize(int points) override { Size = points; }
    bool FontBold() const override { return Bold; }
    void SetFontBold(bool bold) override { Bold = bold; }
    chart::Color BrushColor() const override { return Brush; }
    void SetBrushColor(chart::Color color) override { Brush = color; }
    void FillRect(const chart::Rect& r) override { Ops.push_back(Op{Kind::Fill, r, Brush, {}}); }
    void Rectangle(const chart::Rect& r) override { Ops.push_back(Op{Kind::Rectangle, r, Brush, {}}); }
    void Line(int x1, int y1, int x2, int y2) override { Ops.push_back(Op{Kind::Line, {x1, y1, x2, y2}, Brush, {}}); }
    int TextHeight(std::string_view) override { return LineHeight; }
    int TextWidth(std::string_view text) override
    {
        int chars = 0;
        for (unsigned char c : text)
            chars += (c & 0xC0) != 0x80;
        return chars * CharWidth;
    }
    void DrawString(int x, int y, std::string_view text, const chart::Rect& clip) override
    {
        Ops.push_back({Kind::Text, clip, Brush, std::string(text), x, y, Size, Bold});
    }
    bool IsVisible(const chart::Rect& r) const override
    {
        if (Visible == chart::Rect{})
            return true;
        return r.Left < Visible.Right && Visible.Left < r.Right && r.Top < Visible.Bottom && Visible.Top < r.Bottom;
    }

    std::optional<chart::Rect> PaintedRect() const override
    {
        if (Visible == chart::Rect{})
            return std::nullopt;
        return Visible;
    }

    std::vector<Op> OfKind(Kind kind) const
    {
        std::vector<Op> out;
        for (const Op& op : Ops)
            if (op.What == kind)
                out.push_back(op);
        return out;
    }
};

// A screen target of a given width that records the heights it is given.
class ScreenTarget : public chart::Target {
public:
    explicit ScreenTarget(int width) : width_(width) {}
    bool Printing() const override { return false; }
    chart::Surface& Canvas() override { return Surface; }
    int Width() const override { return width_; }
    void SetHeight(int height) override { Heights.push_back(height); }

    RecordingSurface Surface;
    std::vector<int> Heights;

private:
    int width_;
};

// A printer target whose pages are counted; NewPage marks the op list.
class PrinterTarget : public chart::Target {
public:
    PrinterTarget(int width, int pageHeight) : width_(width), pageHeight_(pageHeight) {}
    bool Printing() const override { return true; }
    chart::Surface& Canvas() override { return Surface; }
    int Width() const override { return width_; }
    int PageHeight() const override { return pageHeight_; }
    void NewPage() override { PageStarts.push_back(Surface.Ops.size()); }

    RecordingSurface Surface;
    // Index into Surface.Ops at which each page after the first begins.
    std::vector<std::size_t> PageStarts;

private:
    int width_;
    int pageHeight_;
};

} // namespace charttest

namespace chart {
inline std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
} // namespace chart
