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

using chart::NullSurface;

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
