/*
 * Supplies the benchmarks' inputs: generated chart text cached per feature-set count, and screen
 * layout metrics.
 */
#include "benchcharts.h"

#include "chartgen.h"

#include <map>

namespace benchcharts {

const std::string& ChartText(int sets)
{
    // Each text is generated on first request only; std::map never moves its nodes, so the
    // returned references stay valid.
    static std::map<int, std::string> texts;
    auto it = texts.find(sets);
    if (it == texts.end()) {
        chartgen::ChartShape shape;
        shape.Sets = sets;
        shape.Month = Month;
        it = texts.emplace(sets, chartgen::GenerateChart(shape)).first;
    }
    return it->second;
}

chart::LayoutMetrics ScreenMetrics()
{
    chart::LayoutMetrics metrics;
    metrics.SetScale(Unit);
    metrics.BandColor = chart::BandColor;
    return metrics;
}

} // namespace benchcharts
