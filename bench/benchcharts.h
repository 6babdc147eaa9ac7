#pragma once

#include "chart/layout.h"

#include <string>

namespace benchcharts {

// The month the generated charts lie around and the benchmarks' clock stands in.
inline constexpr const char* Month = "202606";
// The chart view's width and the spacing unit of the chart font at 8 points.
inline constexpr int ScreenWidth = 1280;
inline constexpr int Unit = 8;

// The generated chart of `sets` feature sets as the XML view holds it (CR LF), made once.
const std::string& ChartText(int sets);

chart::LayoutMetrics ScreenMetrics();

// Draws nothing and shows nothing: a pass over it runs every read and every check only.
class NullSurface : public chart::Surface {
public:
    int FontSize() const override { return size_; }
    void SetFontSize(int points) override { size_ = points; }
    bool FontBold() const override { return bold_; }
    void SetFontBold(bool bold) override { bold_ = bold; }
    chart::Color BrushColor() const override { return brush_; }
    void SetBrushColor(chart::Color color) override { brush_ = color; }
    void FillRect(const chart::Rect&) override {}
    void Rectangle(const chart::Rect&) override {}
    void Line(int, int, int, int) override {}
    int TextHeight(std::string_view) override { return 13; }
    int TextWidth(std::string_view text) override { return 6 * static_cast<int>(text.size()); }
    void DrawString(int, int, std::string_view, const chart::Rect&) override {}
    bool IsVisible(const chart::Rect&) const override { return false; }

private:
    int size_ = 8;
    bool bold_ = false;
    chart::Color brush_ = 0xFFFFFF;
};

// The screen's chart surface: a fixed width, the height the pass sets kept.
class ScreenTarget : public chart::Target {
public:
    explicit ScreenTarget(chart::Surface& surface) : surface_(surface) {}
    bool Printing() const override { return false; }
    chart::Surface& Canvas() override { return surface_; }
    int Width() const override { return ScreenWidth; }
    void SetHeight(int height) override { Height = height; }

    int Height = 0;

private:
    chart::Surface& surface_;
};

} // namespace benchcharts
