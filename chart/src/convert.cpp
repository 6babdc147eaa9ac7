/*
 * Converts chart attribute text to 32-bit integers, accepting optional leading spaces, a sign and
 * a hexadecimal prefix. ParseInt does all the work; TryStrToInt, StrToInt and StrToIntDef differ
 * only in how a failure comes back: an empty optional, a thrown Error, or a fallback value.
 */
#include "chart/convert.h"

#include "chart/error.h"

#include <string>

namespace chart {

namespace {

int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // A letter that is a hex digit but not below base fails: 'A' in base 10 gives 10, so -1.
    return value < base ? value : -1;
}

// Kept out of the conversion so that its message is built only when it fails.
[[noreturn]] void NotAnInteger(std::string_view text)
{
    throw Error("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace

bool ParseInt(std::string_view text, std::int32_t& value)
{
    // Almost every chart integer is a few plain digits; nine cannot overflow.
    if (!text.empty() && text.size() <= 9) {
        std::int32_t plain = 0;
        std::size_t i = 0;
        for (; i < text.size(); ++i) {
            // Characters below '0' wrap to large unsigned values, so one comparison rejects both
            // sides of the digit range.
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            if (digit > 9)
                break;
            plain = plain * 10 + static_cast<std::int32_t>(digit);
        }
        if (i == text.size()) {
            value = plain;
            return true;
        }
    }

    // Any text with a sign, spaces, a prefix or more than nine characters comes here; nothing may
    // follow the digits.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // "$FF", "xFF" and "0xFF" all give 255.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it fails.
    if (i == text.size())
        return false;

    // One past the largest magnitude, so -2147483648 is reachable.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return false;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the magnitude stays far inside 64 bits.
        if (magnitude > limit)
            return false;
    }
    // "2147483648" reaches the limit and fails, while "-2147483648" gives the smallest int32.
    if (!negative && magnitude == limit)
        return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::optional<std::int32_t> TryStrToInt(std::string_view text)
{
    std::int32_t value = 0;
    if (ParseInt(text, value))
        return value;
    return std::nullopt;
}

std::int32_t StrToInt(std::string_view text)
{
    std::int32_t value = 0;
    if (!ParseInt(text, value))
        NotAnInteger(text);
    return value;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback)
{
    std::int32_t value = 0;
    return ParseInt(text, value) ? value : fallback;
}

} // namespace chart
