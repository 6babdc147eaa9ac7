#include "chart/text.h"

#include <cstdint>

#include <algorithm>
#include <cstring>
#include <string.h>

namespace chart {

namespace {

// The first CR or LF at or after from, or size.
std::size_t NextBreak(const char* p, std::size_t from, std::size_t size)
{
    while (from < size && p[from] != '\r' && p[from] != '\n')
        ++from;
    return from;
}

} // namespace

std::string NormalizeLineBreaks(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + CountLoneBreaks(bytes));
    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        const std::size_t br = NextBreak(p, i, size);
        text.append(p + i, br - i);
        if (br == size)
            break;
        text += "\r\n";
        i = br + (p[br] == '\r' && br + 1 < size && p[br + 1] == '\n' ? 2 : 1);
    }
    return text;
}

namespace {

// The positions of c in text, found a vector at a time.
template <typename Visit>
void ForEach(std::string_view text, char c, Visit visit)
{
    const char* p = text.data();
    const char* end = p + text.size();
    for (const char* at = static_cast<const char*>(std::memchr(p, c, text.size())); at != nullptr;
         at = static_cast<const char*>(std::memchr(at + 1, c, static_cast<std::size_t>(end - at - 1))))
        visit(static_cast<std::size_t>(at - p));
}

} // namespace

std::size_t CountLoneBreaks(std::string_view text)
{
    std::size_t lone = 0;
    ForEach(text, '\n', [&](std::size_t i) { lone += i == 0 || text[i - 1] != '\r'; });
    ForEach(text, '\r', [&](std::size_t i) { lone += i + 1 == text.size() || text[i + 1] != '\n'; });
    return lone;
}

void NormalizeLineBreaksInPlace(std::string& text)
{
    const std::size_t lone = CountLoneBreaks(text);
    if (lone == 0)
        return;
    std::size_t from = text.size();
    text.resize(text.size() + lone);
    // From the end, so each run of bytes moves once and only to the right of where it was.
    char* p = text.data();
    std::size_t to = text.size();
    const auto lastOf = [&](char c, std::size_t before) -> std::size_t {
        const void* at = ::memrchr(p, c, before);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - p) : std::string::npos;
    };
    std::size_t lastLf = lastOf('\n', from);
    std::size_t lastCr = lastOf('\r', from);
    while (from > 0) {
        // The last break before from, if any; npos sorts below every position only as -1 does.
        const std::size_t br = lastLf == std::string::npos ? lastCr
                               : lastCr == std::string::npos ? lastLf
                                                             : std::max(lastLf, lastCr);
        const std::size_t runStart = br == std::string::npos ? 0 : br + 1;
        const std::size_t run = from - runStart;
        to -= run;
        std::memmove(p + to, p + runStart, run);
        from = runStart;
        if (br == std::string::npos)
            break;
        // A CR LF pair, a lone LF or a lone CR all become CR LF.
        from = br > 0 && p[br] == '\n' && p[br - 1] == '\r' ? br - 1 : br;
        p[--to] = '\n';
        p[--to] = '\r';
        if (lastLf != std::string::npos && lastLf >= from)
            lastLf = lastOf('\n', from);
        if (lastCr != std::string::npos && lastCr >= from)
            lastCr = lastOf('\r', from);
    }
}

bool IsCrLfText(std::string_view text)
{
    // Every LF must follow a CR, and there must be no more CRs than LFs.
    const char* p = text.data();
    const std::size_t size = text.size();
    std::size_t lfs = 0;
    for (const char* lf = static_cast<const char*>(std::memchr(p, '\n', size)); lf != nullptr;
         lf = static_cast<const char*>(std::memchr(lf + 1, '\n', static_cast<std::size_t>(p + size - lf - 1)))) {
        if (lf == p || lf[-1] != '\r')
            return false;
        ++lfs;
    }
    std::size_t crs = 0;
    for (const char* cr = static_cast<const char*>(std::memchr(p, '\r', size)); cr != nullptr;
         cr = static_cast<const char*>(std::memchr(cr + 1, '\r', static_cast<std::size_t>(p + size - cr - 1)))) {
        if (++crs > lfs)
            return false;
    }
    return true;
}

namespace {

// The XML view's line count, stopping as soon as it passes limit.
std::size_t CountLinesUpTo(std::string_view text, std::size_t limit)
{
    std::size_t lines = 0;
    bool lineOpen = false;
    for (std::size_t i = 0; i < text.size() && lines + (lineOpen ? 1 : 0) <= limit; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++lines;
            lineOpen = false;
        } else {
            lineOpen = true;
        }
    }
    return lines + (lineOpen ? 1 : 0);
}

} // namespace

std::size_t CountLines(std::string_view text)
{
    return CountLinesUpTo(text, SIZE_MAX);
}

bool HasMoreLinesThan(std::string_view text, std::size_t count)
{
    return CountLinesUpTo(text, count) > count;
}

} // namespace chart
