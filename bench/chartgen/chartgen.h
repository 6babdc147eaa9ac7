#pragma once

#include <cstdint>
#include <string>

namespace chartgen {

// What to generate. The same shape always gives the same bytes.
struct ChartShape {
    // Feature sets in all, spread over the areas as evenly as they go (the first areas take
    // one more when they do not divide).
    int Sets = 100;
    // 0: one area per 20 feature sets.
    int Areas = 0;
    // The month ("yyyymm") the due dates lie around; give the chart's clock the same month
    // and every status shows: complete, late, in progress, not started.
    std::string Month = "202606";
    std::uint64_t Seed = 1;
    // CR LF as the XML view holds it, or LF as a file written on Linux.
    bool CrLf = true;
};

// A well-formed chart file that draws without failure: names of every length from one word to
// more than a box holds (a few with "&" or non-ASCII letters), due months up to a year either
// side of Month, FeatureCount present on most feature sets and absent on the rest.
std::string GenerateChart(const ChartShape& shape);

} // namespace chartgen
