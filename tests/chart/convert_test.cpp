/*
 * Tests the chart's integer conversion and message formatting against tables. Each good text must
 * give the same value through StrToInt, StrToIntDef and ParseInt. For each bad text, StrToInt must
 * throw chart::Error quoting the text, StrToIntDef must return its default, and ParseInt must
 * return false and leave its output untouched. DisplayMessage is checked to add a full stop only
 * after some final characters.
 */
#include "chart/convert.h"
#include "chart/error.h"

#include <gtest/gtest.h>

namespace {

struct Good {
    const char* Name;
    const char* Text;
    int Value;
};

// Covers leading blanks, one sign, the prefixes $, x, X, 0x and 0X, and both int32 limits. The
// minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
const Good GoodRows[] = {
    {"plain", "50", 50},
    {"leading blanks", "  50", 50},
    {"plus", "+7", 7},
    {"minus", "-5", -5},
    {"blank then sign", " -5", -5},
    {"leading zeros", "007", 7},
    {"dollar hex", "$1F", 31},
    {"x hex", "x1f", 31},
    {"X hex", "X10", 16},
    {"0x hex", "0x10", 16},
    {"0X hex", "0XfF", 255},
    {"negative hex", "-$10", -16},
    {"max", "2147483647", 2147483647},
    {"min", "-2147483648", -2147483647 - 1},
    {"max hex", "$7FFFFFFF", 2147483647},
    {"zero", "0", 0},
    {"nine digits", "999999999", 999999999},
    {"ten digits", "1000000000", 1000000000},
};

TEST(IntegerConversion, AcceptsTheChartSyntax)
{
    for (const Good& row : GoodRows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(chart::StrToInt(row.Text), row.Value);
        // No row expects -99, so a match here shows a parse rather than the fallback.
        EXPECT_EQ(chart::StrToIntDef(row.Text, -99), row.Value);
        std::int32_t value = -99;
        EXPECT_TRUE(chart::ParseInt(row.Text, value));
        EXPECT_EQ(value, row.Value);
    }
}

// Every converter must reject these: trailing or inner blanks, a tab, a bare sign or prefix, hex
// digits without a prefix, values one past either limit, and the bytes just outside '0' to '9'.
const struct Bad {
    const char* Name;
    const char* Text;
} BadRows[] = {
    {"empty", ""},
    {"blanks only", "   "},
    {"blank after digits", "50 "},
    {"blank inside", "5 0"},
    {"percent sign", "50%"},
    {"sign alone", "+"},
    {"double sign", "--5"},
    {"prefix alone", "0x"},
    {"dollar alone", "$"},
    {"hex digit in decimal", "1F"},
    {"tab before", "\t5"},
    {"too large", "2147483648"},
    {"too small", "-2147483649"},
    {"hex too large", "$80000000"},
    {"decimal point", "1.5"},
    {"fullwidth digit", "\xEF\xBC\x95"},
    {"the byte after 9", "12:"},
    {"the byte before 0", "1/2"},
    {"letter after nine digits", "123456789a"},
};

TEST(IntegerConversion, StrictFailsWithTheTextQuoted)
{
    for (const Bad& row : BadRows) {
        SCOPED_TRACE(row.Name);
        try {
            chart::StrToInt(row.Text);
            ADD_FAILURE() << "no failure";
        } catch (const chart::Error& e) {
            // The text is quoted exactly as given, so the empty row expects two adjacent quotes.
            EXPECT_EQ(e.what(), "'" + std::string(row.Text) + "' is not a valid integer value");
        }
    }
}

TEST(IntegerConversion, LenientFallsBack)
{
    for (const Bad& row : BadRows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(chart::StrToIntDef(row.Text, 42), 42);
        std::int32_t value = 42;
        // On failure ParseInt must leave the value it was given, checked as 42 on the next line.
        EXPECT_FALSE(chart::ParseInt(row.Text, value));
        EXPECT_EQ(value, 42);
    }
}

// The rows fit one rule: a full stop is added only when the last byte sorts above '.'. Letters,
// digits, ':' and '?' get one, while '.', '!', ')', a quote, a blank and the empty text do not.
TEST(DisplayMessage, AppendsAFullStopAfterCharactersAboveIt)
{
    const struct {
        const char* In;
        const char* Out;
    } rows[] = {
        {"", ""},
        {"abc", "abc."},
        {"5", "5."},
        {"a:", "a:."},
        {"why?", "why?."},
        {"done.", "done."},
        {"wow!", "wow!"},
        {"(Main, line 103)", "(Main, line 103)"},
        {"'5 0' is not a valid integer value", "'5 0' is not a valid integer value."},
        {"ends in quote'", "ends in quote'"},
        {"ends in blank ", "ends in blank "},
        {"Can not save. There is no file loaded.", "Can not save. There is no file loaded."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(chart::DisplayMessage(row.In), row.Out) << row.In;
}

} // namespace
