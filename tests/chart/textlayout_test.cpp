/*
 * Checks DrawTextInRect against RecordingSurface's fixed 6-pixel characters and 13-pixel lines. It
 * tests where each line lands under each flag combination, the brush-coloured fill drawn under
 * each line and clipped to the rectangle, and that an ellipsis cut never splits a UTF-8 sequence.
 * Lines reduces the recorded text ops to text and position, so each row can list its expectations
 * directly.
 */
#include "chart/textlayout.h"

#include "recordingsurface.h"

#include <gtest/gtest.h>

namespace {

using namespace chart;
using charttest::RecordingSurface;

struct Drawn {
    std::string Text;
    int X;
    int Y;
    // Defaulted equality lets whole vectors of lines be compared, and the operator<< below prints
    // them on failure.
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::ostream& operator<<(std::ostream& os, const Drawn& d)
{
    return os << "\"" << d.Text << "\"@" << d.X << "," << d.Y;
}

std::vector<Drawn> Lines(const RecordingSurface& s)
{
    std::vector<Drawn> out;
    for (const auto& op : s.OfKind(RecordingSurface::Kind::Text))
        out.push_back({op.Text, op.X, op.Y});
    return out;
}

// Characters are 6 wide and lines 13 high; the rectangle is 60 wide, 40 high.
const Rect Box{100, 200, 160, 240};

TEST(DrawTextInRect, PlacesLinesByTheFlags)
{
    // In the 60 by 40 box, centring 'abc' (18 wide) gives x 100 + 21 and right alignment gives 160
    // − 18 = 142. A single line's vertical centre is 200 + (40 − 13) / 2, truncated to 213, and
    // its bottom is 240 − 13 = 227. DT_VCENTER without DT_SINGLELINE stays at the top.
    const struct {
        const char* Name;
        const char* Text;
        unsigned Flags;
        std::vector<Drawn> Expected;
    } rows[] = {
        {"left top", "abc", DT_LEFT, {{"abc", 100, 200}}},
        {"centre", "abc", DT_CENTER, {{"abc", 121, 200}}},
        {"right", "abc", DT_RIGHT, {{"abc", 142, 200}}},
        {"single line, vertical centre", "abc", DT_SINGLELINE | DT_VCENTER, {{"abc", 100, 213}}},
        {"single line, bottom", "abc", DT_SINGLELINE | DT_BOTTOM, {{"abc", 100, 227}}},
        {"vertical centre without single line", "abc", DT_VCENTER, {{"abc", 100, 200}}},
        {"CR, LF and CR LF break lines", "a\rb\nc\r\nd", DT_LEFT, {{"a", 100, 200}, {"b", 100, 213}, {"c", 100, 226}, {"d", 100, 239}}},
        {"single line ignores breaks", "a\rb", DT_SINGLELINE, {{"ab", 100, 200}}},
        {"empty line keeps its place", "a\r\n\r\nb", DT_LEFT, {{"a", 100, 200}, {"b", 100, 226}}},
        {"word break", "aaa bbb ccc dddd", DT_WORDBREAK, {{"aaa bbb", 100, 200}, {"ccc dddd", 100, 213}}},
        {"word break centres each line", "aaa bbb ccc", DT_WORDBREAK | DT_CENTER, {{"aaa bbb", 109, 200}, {"ccc", 121, 213}}},
        {"ellipsis on a long single line", "abcdefghijklmnop", DT_SINGLELINE | DT_END_ELLIPSIS, {{"abcdefg...", 100, 200}}},
        {"ellipsis keeps right alignment", "abcdefghijklmnop", DT_RIGHT | DT_END_ELLIPSIS, {{"abcdefg...", 100, 200}}},
        {"long word not last is cut", "abcdefghijklmnop x", DT_WORDBREAK | DT_END_ELLIPSIS, {{"abcdefghijklmnop", 100, 200}, {"x", 100, 213}}},
        {"long last word ends in ellipsis", "x abcdefghijklmnop", DT_WORDBREAK | DT_END_ELLIPSIS, {{"x", 100, 200}, {"abcdefg...", 100, 213}}},
        {"fits exactly", "abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, {{"abcdefghij", 100, 200}}},
        {"lines below the bottom are cut", "a\rb\rc\rd\re", DT_LEFT, {{"a", 100, 200}, {"b", 100, 213}, {"c", 100, 226}, {"d", 100, 239}}},
        {"empty text", "", DT_CENTER, {}},
    };
    // 'abcdefg...' is ten characters, exactly 60 wide, so it starts at 100 even when
    // right-aligned. A line starting at 239 is still inside the box, but one at 252 is not drawn.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        RecordingSurface s;
        DrawTextInRect(s, row.Text, Box, row.Flags);
        EXPECT_EQ(Lines(s), row.Expected);
    }
}

TEST(DrawTextInRect, EachLineStandsOnTheBrushColourClippedToTheRectangle)
{
    RecordingSurface s;
    s.Brush = 0x123456;
    DrawTextInRect(s, "ab\rabcdefghijklmnop\rc\rd", Box, DT_CENTER);
    const auto fills = s.OfKind(RecordingSurface::Kind::Fill);
    ASSERT_EQ(fills.size(), 4u);
    // Each fill spans the line's text width: 'ab' is 12 wide, so centred it covers 124 to 136.
    EXPECT_EQ(fills[0].Where, (Rect{124, 200, 136, 213}));
    EXPECT_EQ(fills[1].Where, (Rect{100, 213, 160, 226})); // wider than the box: clipped
    EXPECT_EQ(fills[3].Where, (Rect{127, 239, 133, 240})); // the last line is cut at the bottom
    for (const auto& f : fills)
        EXPECT_EQ(f.Brush, 0x123456u);
    // Every text op carries the whole rectangle as its clip.
    for (const auto& t : s.OfKind(RecordingSurface::Kind::Text))
        EXPECT_EQ(t.Where, Box);
}

TEST(DrawTextInRect, NeverSplitsAUtf8Sequence)
{
    RecordingSurface s;
    // Eleven two-byte sequences count as eleven characters (66 pixels). Seven therefore fit before
    // the ellipsis, and the cut falls between sequences.
    DrawTextInRect(s, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", Box,
                   DT_SINGLELINE | DT_END_ELLIPSIS);
    const auto lines = Lines(s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...");
}

} // namespace
