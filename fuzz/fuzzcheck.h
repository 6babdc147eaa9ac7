/*
 * Shared checks for the fuzz targets. Require prints the broken invariant and aborts. IsValidUtf8
 * is a well-formedness test, separate from the chart's own decoder, that targets compare the
 * chart's text against.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzcheck {

// A broken invariant is a finding: say which, then abort so libFuzzer keeps the input.
inline void Require(bool holds, const char* invariant)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
inline bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned min = 0;
        unsigned value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes C0, C1 and F5..FF are refused at once, because they can only start overlong
        // or out-of-range sequences. The value test below catches the remaining overlong,
        // surrogate and too-large forms.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            min = 0x80;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            min = 0x800;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            min = 0x10000;
            value = c & 0x07;
        } else {
            return false;
        }
        // Written as size - i <= extra, the test cannot underflow because i < size, and it is true
        // when fewer than extra bytes follow the lead.
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (cc & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace fuzzcheck
