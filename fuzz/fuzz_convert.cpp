// The strict and lenient integer conversions against each other, against a reading built on
// std::from_chars, and against their own output printed back in decimal and hexadecimal.

#include "chart/convert.h"
#include "chart/error.h"

#include "fuzzcheck.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzzcheck::Require;

// The chart file's integer syntax read a second, independent way.
std::optional<std::int32_t> Reference(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars into an unsigned type takes neither a sign nor a prefix, so what is left
    // must be bare digits.
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, magnitude, base);
    if (text.empty() || ec != std::errc{} || stop != end)
        return std::nullopt;
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    if (magnitude > limit || (!negative && magnitude == limit))
        return std::nullopt;
    const auto wide = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -wide : wide);
}

std::string Hex(std::int32_t value, const char* prefix)
{
    const std::int64_t wide = value;
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, wide < 0 ? -wide : wide, 16);
    (void)ec;
    return std::string(wide < 0 ? "-" : "") + prefix + std::string(digits, end);
}

bool Parses(std::string_view text, std::int32_t expected)
{
    const auto value = chart::TryStrToInt(text);
    return value && *value == expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = chart::TryStrToInt(text);

    Require(value == Reference(text), "TryStrToInt agrees with the from_chars reading");

    std::optional<std::string> message;
    std::int32_t strict = 0;
    try {
        strict = chart::StrToInt(text);
    } catch (const chart::Error& e) {
        message = e.what();
    }
    for (const std::int32_t fallback : {0, -1, INT32_MIN, INT32_MAX})
        Require(chart::StrToIntDef(text, fallback) == value.value_or(fallback),
                "StrToIntDef gives the value, else its fallback");

    if (!value) {
        // what() is a C string, so a NUL byte (never in an attribute value) ends it.
        const std::string expected = "'" + std::string(text) + "' is not a valid integer value";
        Require(message == expected.c_str(), "StrToInt fails with the text quoted");
        return 0;
    }
    Require(!message && strict == *value, "StrToInt gives what TryStrToInt gives");

    const std::string decimal = std::to_string(*value);
    Require(Parses(decimal, *value), "a value printed in decimal reads back");
    Require(Parses("   " + decimal, *value), "leading blanks are skipped");
    Require(!chart::TryStrToInt(decimal + " "), "a trailing blank is refused");
    Require(!chart::TryStrToInt(decimal + "%"), "a trailing percent sign is refused");
    for (const char* prefix : {"$", "x", "X", "0x", "0X"})
        Require(Parses(Hex(*value, prefix), *value), "a value printed in hexadecimal reads back");
    if (*value >= 0)
        Require(Parses("+" + decimal, *value), "a plus sign is taken");
    return 0;
}
