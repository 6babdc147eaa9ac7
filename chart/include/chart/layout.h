#pragma once

#include "chart/document.h"
#include "chart/elements.h"
#include "chart/metrics.h"
#include "chart/surface.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace chart {

// Where a layout pass draws: the screen's chart surface or a printer's pages.
class Target {
public:
    virtual ~Target() = default;

    virtual bool Printing() const = 0;
    virtual Surface& Canvas() = 0;
    // The chart surface's width on the screen, the printable width on a printer.
    virtual int Width() const = 0;

    // Screen: the chart surface's height, so the view can scroll over the whole chart.
    virtual void SetHeight(int height) { (void)height; }
    // Printer: the printable height, and ending the current page to start the next.
    virtual int PageHeight() const { return 0; }
    virtual void NewPage() {}
};

// The screen's chart surface as a plain surface of a given width: an image, an SVG, a pass
// that only checks. Keeps the height the pass sets, none when no pass set one.
class SurfaceTarget : public Target {
public:
    SurfaceTarget(Surface& surface, int width) : surface_(surface), width_(width) {}
    bool Printing() const override { return false; }
    Surface& Canvas() override { return surface_; }
    int Width() const override { return width_; }
    void SetHeight(int height) override { Height = height; }

    std::optional<int> Height;

private:
    Surface& surface_;
    int width_;
};

// a div b, plus 1 when a mod b is not 0.
inline int DivRoundUp(int a, int b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

// A screen paint of part of a chart with at least this many feature sets outside that part
// checks them on a second thread while it draws; below it a thread costs more than it saves.
inline constexpr std::size_t SharedChecksFrom = 16384;

// The one layout pass: re-parses the text (asked of text only then) when XMLChanged is set,
// then places every area header, row band and feature-set box on target. Gives the layout
// cursor's y after the last area (0 when nothing was laid out). Every element is read and
// checked, and the first failure in document order is thrown, whatever the surface shows.
int DrawChart(ChartDocument& document, const std::function<std::string()>& text, const LayoutMetrics& metrics,
               Target& target, BoxContext& context, std::size_t sharedChecksFrom = SharedChecksFrom);

} // namespace chart
