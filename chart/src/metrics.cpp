/*
 * Scales layout sizes from one unit, converts between points and pixels with rounded integer
 * arithmetic, and steps a zoom level while keeping its enable flags in line with its limits.
 */
#include "chart/metrics.h"

#include <cstdint>

namespace chart {

void LayoutMetrics::SetScale(int unit)
{
    BoxWidth = 11 * unit;
    BoxHeight = 19 * unit;
    BoxGap = 2 * unit;
    // The result is truncated, so unit 3 gives a StripHeight of 7.
    StripHeight = (5 * unit) / 2;
    Spacing = unit;
}

namespace {

// a * b / c rounded to nearest, half away from zero.
int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    const std::int64_t den = c;
    const bool negative = (num < 0) != (den < 0);
    const std::int64_t n = num < 0 ? -num : num;
    const std::int64_t d = den < 0 ? -den : den;
    // Adding half the divisor rounds to nearest. For 15/2, (30 + 2) / 4 gives 8.
    const std::int64_t q = (2 * n + d) / (2 * d);
    return static_cast<int>(negative ? -q : q);
}

} // namespace

int PointsToPixels(int points, int ppi)
{
    return MulDivRound(points, ppi, 72);
}

int PixelsToPoints(int pixels, int ppi)
{
    return MulDivRound(pixels, 72, ppi);
}

void ZoomState::ZoomIn()
{
    ShrinkEnabled = true;
    ++Size;
    // Expanding is disabled only when Size equals MaxZoom exactly.
    if (Size == MaxZoom)
        ExpandEnabled = false;
}

void ZoomState::ZoomOut()
{
    ExpandEnabled = true;
    --Size;
    if (Size == MinZoom)
        ShrinkEnabled = false;
}

} // namespace chart
