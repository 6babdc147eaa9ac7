// Every file of the hostile and broken corpus, loaded and drawn as the viewer would, gives the
// outcome its manifest line states: drawn with a number of feature sets, or one exact message.

#include "chart/chartfile.h"
#include "chart/document.h"
#include "chart/elements.h"
#include "chart/error.h"
#include "chart/layout.h"
#include "chart/metrics.h"

#include "recordingsurface.h"
#include "../corpus/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TARROWBY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARROWBY_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

using corpus::CorpusCase;
using corpus::Locate;

// The manifest's form of an outcome, the inverse of Unescape with {path} put back.
std::string Escape(std::string text, const std::string& path)
{
    if (const std::size_t at = text.find(path); at != std::string::npos)
        text.replace(at, path.size(), "{path}");
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;
            }
            break;
        }
    }
    return out;
}

// What the viewer does with the file: load it into the XML view, then one screen pass.
std::string Outcome(const fs::path& path)
{
    try {
        const std::string text = chart::LoadChartFile(path.string());
        chart::ChartDocument document;
        document.XMLMemoChange();
        chart::LayoutMetrics metrics;
        metrics.SetScale(8);
        metrics.BandColor = chart::BandColor;
        chart::FixedClock clock("202612");
        chart::BoxContext context{&chart::FallbackMonthNames(), &clock};
        charttest::ScreenTarget screen(1000);
        chart::DrawChart(document, [&text] { return text; }, metrics, screen, context);
        // A box draws four rectangles: body, bar strip, bar and date strip.
        const std::size_t rectangles = screen.Surface.OfKind(charttest::RecordingSurface::Kind::Rectangle).size();
        if (rectangles % 4 != 0)
            return "drawn a part of a box: " + std::to_string(rectangles) + " rectangles";
        return "drawn " + std::to_string(rectangles / 4);
    } catch (const chart::Error& e) {
        return std::string("error ") + e.what();
    }
}

long ResidentKb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class Corpus : public ::testing::TestWithParam<CorpusCase> {
protected:
    // An entity or DTD naming a sibling file by a relative path would find it from here, were
    // anything ever to resolve one.
    void SetUp() override
    {
        previous_ = fs::current_path();
        fs::current_path(TARROWBY_CORPUS_DIR);
    }
    void TearDown() override { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST_P(Corpus, GivesItsExpectedOutcome)
{
    const CorpusCase& row = GetParam();
    const fs::path path = Locate(row.File);
    ASSERT_FALSE(path.empty()) << row.File << " is neither in the corpus nor generated";

    const long residentBefore = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    const std::string outcome = Outcome(path);
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    // The process's peak since this case began can only be lower than its peak so far.
    const long growthKb = std::max(0L, PeakKb() - residentBefore);

    const std::string expected = corpus::Expected(row, path);
    EXPECT_EQ(outcome, expected) << "as a manifest line:\n" << row.File << '\t' << Escape(outcome, path.string());

    std::printf("[ corpus   ] %s: %.1f ms, peak RSS growth at most %ld KiB\n", row.File.c_str(), elapsed.count(),
                growthKb);
    RecordProperty("milliseconds", static_cast<int>(elapsed.count()));
    RecordProperty("peak_rss_growth_kib", static_cast<int>(growthKb));
#ifndef TARROWBY_ASAN
    // AddressSanitizer's shadow memory and quarantine of freed blocks are not the chart's.
    EXPECT_LT(growthKb, 200 * 1024) << "a hostile file must not take 200 MB";
#endif
}

std::string CaseName(const ::testing::TestParamInfo<CorpusCase>& info)
{
    return corpus::CaseName(info.param.File);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(corpus::LoadManifest()), CaseName);

} // namespace
