#include "runrender.h"

#include "../corpus/manifest.h"
#include "chart/error.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using corpus::CorpusCase;

class CorpusCheck : public ::testing::TestWithParam<CorpusCase> {};

// The renderer's --check meets every corpus file as the viewer does: a chart that draws
// passes, and a failing one gives the error box's exact text on standard error.
TEST_P(CorpusCheck, GivesTheViewersOutcome)
{
    const CorpusCase& row = GetParam();
    const corpus::fs::path path = corpus::Locate(row.File);
    ASSERT_FALSE(path.empty()) << row.File << " is neither in the corpus nor generated";
    const Result run = RunRender({"--check", "--width", "1000", "--zoom", "8", "--as-of", "202612",
                                  QString::fromStdString(path.string())},
                                 QStringLiteral(TARROWBY_CORPUS_DIR));
    if (row.Outcome.rfind("drawn ", 0) == 0) {
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
    } else {
        const std::string message = corpus::Expected(row, path).substr(std::string("error ").size());
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, chart::DisplayMessage(message) + "\n");
    }
}

std::string CaseName(const ::testing::TestParamInfo<CorpusCase>& info)
{
    return corpus::CaseName(info.param.File);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusCheck, ::testing::ValuesIn(corpus::LoadManifest()), CaseName);

} // namespace
