// tarrowby-generate: writes a generated chart file, for benchmarks and for trying the viewer
// on a large chart.
#include "chartgen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage =
    "usage: tarrowby-generate SETS [OUTPUT] [--areas N] [--month yyyymm] [--seed N] [--crlf]\n"
    "  Writes a chart of SETS feature sets (20 to an area unless --areas is given) to OUTPUT,\n"
    "  or to standard output when OUTPUT is absent or \"-\". Due dates lie around --month\n"
    "  (default 202606); lines end in LF unless --crlf. The same arguments give the same bytes.\n";

// Takes plain decimal digits only, with no sign or blanks; at most 18 digits keep value*10 within
// long long before the limit check. Empty text, which next gives when an option ends the
// arguments, fails.
bool ParseCount(std::string_view text, long long max, long long& value)
{
    if (text.empty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

// Status 2 marks a usage error, apart from 1 for file errors.
int Fail(const std::string& message)
{
    std::cerr << "tarrowby-generate: " << message << "\n" << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    chartgen::ChartShape shape;
    // Unlike ChartShape's default, the tool writes LF unless --crlf is given.
    shape.CrLf = false;
    std::string output = "-";
    bool haveSets = false;
    bool haveOutput = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long long value = 0;
        // Advances i past the option's value; at the end of the arguments it yields an empty view,
        // which each value-taking option rejects.
        const auto next = [&]() -> std::string_view { return i + 1 < argc ? std::string_view(argv[++i]) : ""; };
        if (arg == "-h" || arg == "--help") {
            std::cout << Usage;
            return 0;
        } else if (arg == "--crlf") {
            shape.CrLf = true;
        } else if (arg == "--areas") {
            if (!ParseCount(next(), 10'000'000, value) || value == 0)
                return Fail("--areas needs a positive number");
            shape.Areas = static_cast<int>(value);
        } else if (arg == "--seed") {
            // Seeds are limited to the signed range ParseCount holds, then stored unsigned.
            if (!ParseCount(next(), INT64_MAX, value))
                return Fail("--seed needs a number");
            shape.Seed = static_cast<std::uint64_t>(value);
        } else if (arg == "--month") {
            const std::string_view month = next();
            // Six digits with a month of 01..12: 202613 fails because 13 > 12, while any
            // four-digit year passes, 0000 included.
            if (month.size() != 6 || !ParseCount(month, 999999, value) || value % 100 < 1 || value % 100 > 12)
                return Fail("--month needs yyyymm");
            shape.Month = std::string(month);
        } else if (!haveSets) {
            if (!ParseCount(arg, 10'000'000, value))
                return Fail("SETS must be a number up to 10000000");
            shape.Sets = static_cast<int>(value);
            haveSets = true;
        } else if (!haveOutput) {
            output = std::string(arg);
            haveOutput = true;
        } else {
            return Fail("unexpected argument " + std::string(arg));
        }
    }
    if (!haveSets)
        return Fail("SETS is missing");

    const std::string text = chartgen::GenerateChart(shape);
    // "-" means standard output; binary mode keeps the chosen line ends as they are.
    std::FILE* file = output == "-" ? stdout : std::fopen(output.c_str(), "wb");
    if (file == nullptr) {
        std::cerr << "tarrowby-generate: cannot create " << output << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // stdout is flushed, not closed; buffered bytes can fail only at flush or close, so either
    // failing counts as a write failure.
    const bool closed = file == stdout ? std::fflush(file) == 0 : std::fclose(file) == 0;
    if (!written || !closed) {
        std::cerr << "tarrowby-generate: cannot write " << output << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    return 0;
}
