// Text to tree, and the layout pass on its own.
#include "benchcharts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchcharts;

void BM_Reload(benchmark::State& state)
{
    // The text is generated before the timed loop, so only parsing is measured.
    const std::string& text = ChartText(static_cast<int>(state.range(0)));
    chart::ChartDocument document;
    for (auto _ : state) {
        // ReloadXML discards the previous tree each time, so every iteration parses the whole
        // text.
        document.ReloadXML(text);
        // Using the area count keeps the parse from being optimized away.
        benchmark::DoNotOptimize(document.XMLDoc.AreaCount());
    }
    // The rates then read as feature sets and bytes per second across the three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Reload)->Arg(100)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every attribute read and every check of every feature set; nothing drawn.
void BM_Pass(benchmark::State& state)
{
    const std::string& text = ChartText(static_cast<int>(state.range(0)));
    chart::ChartDocument document;
    // Parsed once; the loop times only the layout pass, on a surface that draws nothing.
    document.ReloadXML(text);
    const chart::LayoutMetrics metrics = ScreenMetrics();
    chart::FixedClock clock(Month);
    chart::BoxContext context{&chart::FallbackMonthNames(), &clock};
    NullSurface surface;
    chart::SurfaceTarget target(surface, ScreenWidth);
    for (auto _ : state) {
        const int y = chart::DrawChart(document, nullptr, metrics, target, context);
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Pass)->Arg(100)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
