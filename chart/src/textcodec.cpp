/*
 * Converts chart file bytes to UTF-8 text for viewing, and converts that text back to bytes for
 * saving. DecodeChartBytes keeps valid UTF-8 as it is; otherwise it reads each byte as
 * Windows-1252, and it records which encoding it chose. EncodeChartText and EncodeChartTextLossy
 * reverse this through Encode, which passes UTF-8 through and maps each code point back to one
 * byte with To1252. Both directions share High1252, so all 256 byte values survive a decode
 * followed by an encode. A strict save throws an Error that names the first character it cannot
 * write, and a lossy save writes '?' in its place.
 */
#include "chart/textcodec.h"

#include "chart/error.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace chart {

namespace {

// Windows-1252 0x80..0x9F; the unassigned five map to U+0081, U+008D, U+008F, U+0090, U+009D.
constexpr std::array<char32_t, 32> High1252{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Uses the standard 1-to-4-byte UTF-8 layout, chosen by range; for example U+20AC is below 0x10000
// and becomes E2 82 AC. Here it is only given byte values or High1252 entries, all below 0x10000.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point of valid UTF-8 at i, advancing i; -1 for an invalid sequence.
long NextCodePoint(std::string_view s, std::size_t& i)
{
    // Reads bytes as unsigned, so the mask tests see 0x80..0xFF rather than negative chars.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte's pattern sets the sequence length, its payload bits and the smallest value
    // that length may encode. A continuation byte (10xxxxxx) or a byte of 0xF8 or more as a lead
    // fails.
    int length = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // A sequence cut short by the end of the input fails without reading past it. On every failure
    // i is left unchanged.
    if (i + length > s.size())
        return -1;
    for (int k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and UTF-16
    // surrogates.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return -1;
    i += length;
    return static_cast<long>(c);
}

// ASCII and U+00A0..U+00FF have the same numbers as their bytes. The 32 values for 0x80..0x9F are
// found by a linear search of High1252; for example U+20AC sits at index 0 and gives 0x80. Any
// other code point gives -1.
int To1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (std::size_t k = 0; k < High1252.size(); ++k)
        if (High1252[k] == c)
            return static_cast<int>(0x80 + k);
    return -1;
}

std::string Encode(std::string_view utf8, TextEncoding encoding, bool lossy)
{
    if (encoding == TextEncoding::Utf8)
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const long c = NextCodePoint(utf8, i);
        const int byte = c < 0 ? -1 : To1252(static_cast<char32_t>(c));
        // An invalid sequence is stepped over one byte at a time, so each bad byte gets its own
        // '?' in lossy mode.
        if (c < 0)
            i = start + 1;
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else if (lossy) {
            out += '?';
        } else {
            char code[24];
            // An invalid byte is reported as U+FFFD, and the text quoted before it is that single
            // raw byte.
            std::snprintf(code, sizeof code, "U+%04lX", c < 0 ? 0xFFFDL : c);
            throw Error("Can not save. The character " + std::string(utf8.substr(start, i - start)) + " (" + code +
                        ") cannot be written in this file's encoding (Windows-1252); declare encoding=\"UTF-8\" "
                        "and save it as UTF-8, or remove the character");
        }
    }
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();)
        if (NextCodePoint(bytes, i) < 0)
            return false;
    return true;
}

// Valid UTF-8, empty input included, is kept verbatim with no copy-out conversion. Any other input
// is read byte by byte as Windows-1252, which cannot fail. The extra eighth in the reserve is room
// for bytes that grow to two or three UTF-8 bytes.
ViewText DecodeChartBytes(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return {std::string(bytes), TextEncoding::Utf8};
    ViewText view{{}, TextEncoding::Windows1252};
    view.Utf8.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char byte : bytes)
        AppendUtf8(view.Utf8, byte >= 0x80 && byte < 0xA0 ? High1252[byte - 0x80] : byte);
    return view;
}

std::string EncodeChartText(std::string_view utf8, TextEncoding encoding)
{
    return Encode(utf8, encoding, false);
}

std::string EncodeChartTextLossy(std::string_view utf8, TextEncoding encoding)
{
    return Encode(utf8, encoding, true);
}

} // namespace chart
