#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace chart {

// The one integer syntax of chart files: optional leading spaces, an optional sign, then
// decimal digits or a hexadecimal number after "$", "x", "X", "0x" or "0X", nothing after,
// and a value that fits a signed 32-bit integer.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// The same as a flag, value left alone when text is not an integer. Every layout pass converts
// every feature set's integers, and an optional returned through memory stalls on each.
bool ParseInt(std::string_view text, std::int32_t& value);

// Fails with "'text' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Gives fallback for anything that is not an integer.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

} // namespace chart
