#pragma once

#include "chart/surface.h"

namespace chart {

inline constexpr Color BandColor = 0xF7F7F7;

// Every size of the chart derives from one integer, the spacing unit; all in surface pixels.
struct LayoutMetrics {
    int BoxWidth = 0;
    int BoxHeight = 0;
    int BoxGap = 0;
    int Spacing = 0;
    int StripHeight = 0;
    Color BandColor = 0;

    // Derives the five sizes from unit; BandColor is left alone.
    void SetScale(int unit);
};

// Point sizes and pixel heights at a resolution, a half rounded away from zero.
int PointsToPixels(int points, int ppi);
int PixelsToPoints(int pixels, int ppi);

// The spacing unit on a printer: the chart font's size scaled by the ratio of the printer's
// horizontal resolution to the screen's, product first, truncated.
inline int PrintingUnit(int size, int printerPpi, int screenPpi)
{
    return size * printerPpi / screenPpi;
}

inline constexpr int MinZoom = 4;
inline constexpr int MaxZoom = 14;
inline constexpr int StartZoom = 8;

// The zoom level (the chart font's size in points) and the enabled state of the two zoom
// buttons. Each step re-enables the opposite button and disables its own on reaching a bound.
struct ZoomState {
    int Size = StartZoom;
    bool ExpandEnabled = true;
    bool ShrinkEnabled = true;

    void ZoomIn();
    void ZoomOut();
};

} // namespace chart
