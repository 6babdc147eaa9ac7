// The chart drawn through the real QPainter surface into an image.
#include "benchcharts.h"

#include "qpaintersurface.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace benchcharts;

constexpr int Dpi = 96;
constexpr int RegionHeight = 800;
const QString FontName = QStringLiteral("Tahoma");

struct ParsedChart {
    chart::ChartDocument Document;
    chart::LayoutMetrics Metrics = ScreenMetrics();
    chart::FixedClock Clock{Month};
    chart::BoxContext Context{&chart::FallbackMonthNames(), &Clock};
    int Height = 0;

    explicit ParsedChart(int sets)
    {
        Document.ReloadXML(ChartText(sets));
        NullSurface surface;
        chart::SurfaceTarget target(surface, ScreenWidth);
        chart::DrawChart(Document, nullptr, Metrics, target, Context);
        Height = target.Height.value_or(0);
    }

    // One paint of region, as the paint handler does it: the painter clipped to the region,
    // the surface told which part is painted.
    void Paint(QImage& image, const QRect& region, bool clipped)
    {
        QPainter painter(&image);
        painter.translate(-region.topLeft());
        std::optional<QRect> paintRect;
        if (clipped) {
            painter.setClipRect(region);
            paintRect = region;
        }
        QPainterSurface surface(painter, FontName, chart::StartZoom, Dpi, paintRect);
        chart::SurfaceTarget target(surface, ScreenWidth);
        chart::DrawChart(Document, nullptr, Metrics, target, Context);
    }
};

// A 1280 x 800 region in the middle of the chart. A paint of a large chart shares its checks
// with a second thread: the time is the wall clock's, the CPU time that of both threads.
void BM_ViewportPaint(benchmark::State& state)
{
    ParsedChart chart(static_cast<int>(state.range(0)));
    const int top = std::max(0, chart.Height / 2 - RegionHeight / 2);
    const QRect region(0, top, ScreenWidth, RegionHeight);
    QImage image(ScreenWidth, RegionHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        chart.Paint(image, region, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ViewportPaint)
    ->Arg(100)
    ->Arg(2000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The whole chart into one image.
void BM_FullRender(benchmark::State& state)
{
    ParsedChart chart(static_cast<int>(state.range(0)));
    const QRect whole(0, 0, ScreenWidth, chart.Height);
    QImage image(ScreenWidth, chart.Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        chart.Paint(image, whole, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullRender)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
