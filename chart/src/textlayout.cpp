/*
 * Lays out and draws text inside a rectangle on a Surface, following flags for single line, word
 * wrap, vertical and horizontal alignment, and an end ellipsis. DrawTextInRect first builds the
 * lines. In single-line mode it makes one line with the breaks removed; otherwise it splits
 * paragraphs at CR, LF or CRLF and can wrap each one with WrapParagraph. It then walks the lines
 * from the top, shortens overflowing ones with WithEllipsis, places each by the alignment flags,
 * and paints a FillRect background just before each DrawString. All measuring goes through the
 * Surface, and every line uses the height of the whole text.
 */
#include "chart/textlayout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace chart {

namespace {

constexpr std::string_view Ellipsis = "...";

// LastOfText decides whether an overflowing wrapped line may take the ellipsis.
struct Line {
    std::string_view Text;
    bool LastOfText = false; // ends where the whole text ends
};

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Skips UTF-8 continuation bytes to reach the start of the next character, or the end of the text.
// Cuts made at these indices never split a multi-byte sequence.
std::size_t NextCharBoundary(std::string_view text, std::size_t i)
{
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// The longest prefix of text that fits width with "..." after it, then "...".
std::string WithEllipsis(Surface& surface, std::string_view text, int width)
{
    // bounds holds every character boundary, both 0 and text.size() included; for example "aé"
    // gives {0, 1, 3}.
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 0; i < text.size(); i = NextCharBoundary(text, i))
        bounds.push_back(NextCharBoundary(text, i));
    // Binary search for the largest boundary whose prefix plus "..." fits, which assumes widths
    // grow with the prefix. If even "..." alone is too wide, lo stays 0 and "..." is returned
    // anyway.
    std::size_t lo = 0;
    std::size_t hi = bounds.size() - 1;
    while (lo < hi) {
        // Rounding mid up keeps "lo = mid" from looping forever when hi is lo + 1.
        const std::size_t mid = (lo + hi + 1) / 2;
        std::string candidate(text.substr(0, bounds[mid]));
        candidate += Ellipsis;
        if (surface.TextWidth(candidate) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    std::string result(text.substr(0, bounds[lo]));
    result += Ellipsis;
    return result;
}

// Greedy word wrap of one paragraph: lines end between words where the next word would cross
// the right edge; the blanks at a break are dropped. A word wider than width stands alone.
void WrapParagraph(Surface& surface, std::string_view paragraph, int width, std::size_t maxLines,
                   std::vector<std::string_view>& out)
{
    std::size_t pos = 0;
    while (pos < paragraph.size() && out.size() < maxLines) {
        const std::size_t lineStart = pos;
        std::size_t lineEnd = pos; // end of the last word taken
        int lineWidth = 0;
        // The first word of a line is always taken, even when it is wider than width. This makes
        // each line move pos forward, so the outer loop ends.
        bool first = true;
        while (pos < paragraph.size()) {
            std::size_t wordStart = pos;
            while (wordStart < paragraph.size() && paragraph[wordStart] == ' ')
                ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ')
                ++wordEnd;
            // The gap is the run of blanks before the word. Mid-paragraph lines start after the
            // skip below, so a leading gap exists only at the paragraph's start, and it is kept
            // and counted.
            const int gapWidth = wordStart > pos ? surface.TextWidth(paragraph.substr(pos, wordStart - pos)) : 0;
            const int wordWidth = wordEnd > wordStart ? surface.TextWidth(paragraph.substr(wordStart, wordEnd - wordStart)) : 0;
            if (!first && lineWidth + gapWidth + wordWidth > width)
                break;
            lineWidth += gapWidth + wordWidth;
            lineEnd = wordEnd;
            pos = wordEnd;
            first = false;
        }
        out.push_back(paragraph.substr(lineStart, lineEnd - lineStart));
        // Dropping the blanks at a break makes the next line start on a word. Views stay inside
        // paragraph, which itself points into the caller's text.
        while (pos < paragraph.size() && paragraph[pos] == ' ')
            ++pos;
    }
}

} // namespace

void DrawTextInRect(Surface& surface, std::string_view text, const Rect& rect, unsigned flags)
{
    if (text.empty())
        return;

    const int width = rect.Right - rect.Left;
    // One height, measured on the whole text, sets the spacing of every line.
    const int lineHeight = surface.TextHeight(text);
    const bool ellipsis = (flags & DT_END_ELLIPSIS) != 0;
    const bool wordBreak = (flags & DT_WORDBREAK) != 0;

    std::string singleLine;
    std::vector<Line> lines;
    int y = rect.Top;
    if (flags & DT_SINGLELINE) {
        // Line breaks do not break a single line; they draw as nothing.
        for (char c : text)
            if (!IsBreak(c))
                singleLine += c;
        lines.push_back({singleLine, true});
        if (flags & DT_VCENTER)
            y = rect.Top + (rect.Bottom - rect.Top - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = rect.Bottom - lineHeight;
    } else {
        // Lines at or below the bottom are never drawn, so they need not be laid out.
        const std::size_t maxLines =
            lineHeight > 0 ? static_cast<std::size_t>(std::max(0, rect.Bottom - rect.Top + lineHeight - 1) / lineHeight)
                           : 1;
        // maxLines rounds up to include a partly visible last line. For example, a 100-high
        // rectangle with 13-high lines gives (100+12)/13 = 8, and the eighth line starts at offset
        // 91 and is clipped. A zero line height allows one line.
        std::vector<std::string_view> wrapped;
        std::size_t start = 0;
        while (start <= text.size() && wrapped.size() < maxLines) {
            std::size_t end = start;
            while (end < text.size() && !IsBreak(text[end]))
                ++end;
            const std::string_view paragraph = text.substr(start, end - start);
            if (wordBreak && !paragraph.empty())
                WrapParagraph(surface, paragraph, width, maxLines, wrapped);
            else
                wrapped.push_back(paragraph);
            if (end >= text.size())
                break;
            // CRLF counts as one break, while a lone CR or LF each ends a paragraph, so "a\n\nb"
            // gives "a", an empty line and "b".
            start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
            if (start >= text.size())
                break; // a final line break opens no further line
        }
        // endOffset finds where each view ends in text by its pointer. A line is the last one when
        // only blanks, which wrapping drops, follow it. A break character after the line counts as
        // non-blank.
        for (std::string_view w : wrapped) {
            const std::size_t endOffset = static_cast<std::size_t>(w.data() - text.data()) + w.size();
            const bool last = text.find_first_not_of(' ', endOffset) == std::string_view::npos;
            lines.push_back({w, last});
        }
    }

    for (const Line& line : lines) {
        if (y >= rect.Bottom)
            break;
        std::string shortened;
        std::string_view drawn = line.Text;
        int lineWidth = drawn.empty() ? 0 : surface.TextWidth(drawn);
        // With word breaks only a lone word can overflow, and it gets "..." only at the end.
        if (ellipsis && lineWidth > width && (!wordBreak || line.LastOfText)) {
            shortened = WithEllipsis(surface, drawn, width);
            drawn = shortened;
            lineWidth = surface.TextWidth(drawn);
        }
        if (!drawn.empty()) {
            int x = rect.Left;
            // Alignment applies only to lines that fit; an overflowing line starts at Left and is
            // clipped on the right.
            if (lineWidth <= width) {
                if (flags & DT_CENTER)
                    x = rect.Left + (width - lineWidth) / 2;
                else if (flags & DT_RIGHT)
                    x = rect.Right - lineWidth;
            }
            // The fill is the line's box clipped to rect. When that cell is empty, for example a
            // zero-width line or one above Top after bottom or centre alignment, neither the fill
            // nor the text is drawn. Each DrawString therefore always has its fill just before it.
            const Rect cell{std::max(x, rect.Left), std::max(y, rect.Top), std::min(x + lineWidth, rect.Right),
                            std::min(y + lineHeight, rect.Bottom)};
            if (cell.Left < cell.Right && cell.Top < cell.Bottom) {
                surface.FillRect(cell);
                surface.DrawString(x, y, drawn, rect);
            }
        }
        // y moves down even for empty lines, so blank paragraphs leave a gap of one line height.
        y += lineHeight;
    }
}

} // namespace chart
