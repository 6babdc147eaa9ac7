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

} // namespace benchcharts
