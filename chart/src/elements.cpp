/*
 * Supplies month-name tables and draws the chart's parts: area headers, row bands and feature-set
 * boxes. LocaleMonthNames starts from the fixed English abbreviations and replaces each with the
 * locale's name converted to UTF-8. FormatDueDate uses such a table to label a six-character
 * year-month due date. SystemClock caches the current year-month text and rebuilds it only when
 * the time leaves the cached month. DrawFeatureSet reads that clock through the box context to
 * colour late boxes, and it restores the brush colour it found, as DrawRowBand does.
 */
#include "chart/elements.h"

#include "chart/convert.h"
#include "chart/error.h"
#include "chart/textlayout.h"

#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace chart {

const MonthNames& FallbackMonthNames()
{
    static const MonthNames names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names;
}

namespace {

std::string ToUtf8(const char* text, const char* codeset)
{
    // A null codeset, UTF-8 or plain ASCII needs no conversion, so the text is returned unchanged.
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return text;
    iconv_t cd = iconv_open("UTF-8", codeset);
    // iconv_open returns (iconv_t)-1 for an unsupported pair; the text is then used without
    // conversion.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string in(text);
    // The output buffer is four bytes per input byte plus four, so one iconv call does all the
    // work.
    std::string out(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A failed conversion yields an empty string, which LocaleMonthNames takes as a sign to keep
    // the fallback name.
    if (rc == static_cast<std::size_t>(-1))
        return {};
    // outLeft is the unused tail of the buffer, so trimming it leaves just the converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

MonthNames LocaleMonthNames()
{
    MonthNames names = FallbackMonthNames();
    const char* codeset = nl_langinfo(CODESET);
    for (int i = 0; i < 12; ++i) {
        // This relies on ABMON_1 to ABMON_12 being consecutive item values, so index i is month i
        // + 1.
        const char* name = nl_langinfo(static_cast<nl_item>(ABMON_1 + i));
        if (name != nullptr && *name != '\0') {
            std::string utf8 = ToUtf8(name, codeset);
            if (!utf8.empty())
                names[i] = std::move(utf8);
        }
    }
    return names;
}

std::string_view SystemClock::CurrentMonth()
{
    const std::time_t now = std::time(nullptr);
    // The text is rebuilt only when now falls outside the half-open range [monthStart_,
    // nextMonthStart_) of the cached month.
    if (now < monthStart_ || now >= nextMonthStart_) {
        std::tm local{};
        localtime_r(&now, &local);
        char text[32];
        // The year plus 1900 and the 1-based month are zero-padded to six digits, which compare as
        // strings in time order.
        std::snprintf(text, sizeof text, "%04d%02d", local.tm_year + 1900, local.tm_mon + 1);
        month_ = text;
        std::tm start{};
        start.tm_year = local.tm_year;
        start.tm_mon = local.tm_mon;
        start.tm_mday = 1;
        // A tm_isdst of -1 lets mktime decide whether daylight saving applies at midnight on the
        // 1st.
        start.tm_isdst = -1;
        monthStart_ = std::mktime(&start);
        start = std::tm{};
        start.tm_year = local.tm_year;
        // For December, tm_mon becomes 12, and mktime normalises this to January of the next year.
        start.tm_mon = local.tm_mon + 1;
        start.tm_mday = 1;
        start.tm_isdst = -1;
        nextMonthStart_ = std::mktime(&start);
    }
    return month_;
}

int DueMonth(std::string_view dueDate)
{
    // A due date must be exactly six characters, the year and then the month. Any other length
    // throws.
    if (dueDate.size() != 6)
        throw AssertionFailure("Assertion failure", 355);
    return StrToInt(dueDate.substr(4, 2));
}

std::string FormatDueDate(std::string_view dueDate, const MonthNames& months)
{
    const int month = DueMonth(dueDate);
    // The table has only January to December; any other month shows as written.
    std::string label = month >= 1 && month <= 12 ? months[month - 1] : std::string(dueDate.substr(4, 2));
    // The label is the month name, a space and the first four characters, so month 3 with the
    // fallback table gives "Mar" followed by the year.
    label += ' ';
    label += dueDate.substr(0, 4);
    return label;
}

void DrawAreaHeader(Surface& surface, const Rect& rect, std::string_view name)
{
    // The test area reaches one pixel below the rect because the underline is drawn on its Bottom
    // row.
    if (!surface.IsVisible({rect.Left, rect.Top, rect.Right, rect.Bottom + 1}))
        return;
    surface.Line(rect.Left, rect.Bottom, rect.Right, rect.Bottom);
    surface.SetFontBold(true);
    // The name is drawn bold and one size larger, and both are undone afterwards.
    surface.SetFontSize(surface.FontSize() + 1);
    DrawTextInRect(surface, name, rect, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
    surface.SetFontSize(surface.FontSize() - 1);
    surface.SetFontBold(false);
}

void DrawRowBand(Surface& surface, const LayoutMetrics& metrics, int y, int width)
{
    // The band starts a spacing unit in from the left and extends one spacing unit above and below
    // the row of boxes.
    const Rect band{metrics.Spacing, y - metrics.Spacing, width, y + metrics.BoxHeight + metrics.Spacing};
    if (!surface.IsVisible(band))
        return;
    const Color saved = surface.BrushColor();
    surface.SetBrushColor(metrics.BandColor);
    surface.FillRect(band);
    surface.SetBrushColor(saved);
}

void DrawFeatureSet(Surface& surface, const LayoutMetrics& metrics, BoxContext& context, const Rect& rect,
                    std::string_view name, std::string_view dueDate, std::string_view chiefProgrammer,
                    int percentComplete, int featureCount)
{
    if (percentComplete > 100 || percentComplete < 0)
        throw AssertionFailure("PercentComplete outside allowable range: 0 - 100", 103);

    const int left = rect.Left;
    const int top = rect.Top;
    const int right = rect.Right;
    const Rect box{left, top, right, top + metrics.BoxHeight};
    if (!surface.IsVisible(box)) {
        // Nothing of this box can show, but its checks still run in order.
        DueMonth(dueDate);
        return;
    }

    const Color saved = surface.BrushColor();

    const std::string_view today = context.CurrentMonth ? context.CurrentMonth->CurrentMonth() : std::string_view{};
    // Six-digit year-month strings compare in time order. With no clock, today is empty, so no box
    // is late.
    const bool late = dueDate < today;

    // Complete takes precedence over late, late over not started, and a set that is neither
    // started nor late is white.
    Color status = InProgressColor;
    if (percentComplete == 100)
        status = CompleteColor;
    else if (late)
        status = LateColor;
    else if (percentComplete == 0)
        status = White;

    // The product is taken as long long so it cannot overflow. For a width of 110 at 1%, the bar
    // is 1 pixel, which is raised to 2 so any started set shows a bar.
    int barWidth = static_cast<int>(static_cast<long long>(right - left) * percentComplete / 100);
    if (barWidth <= 1 && percentComplete != 0)
        barWidth = 2;

    const int initialsHeight = surface.TextHeight(chiefProgrammer);
    // The bottom two strips of the box are reserved, one for the progress bar and one for the due
    // date.
    const int bodyBottom = top + metrics.BoxHeight - 2 * metrics.StripHeight;
    const int stripHeight = metrics.StripHeight;

    surface.SetBrushColor(metrics.BandColor);
    DrawTextInRect(surface, chiefProgrammer, {left, top, right, top + initialsHeight}, DT_RIGHT | DT_END_ELLIPSIS);

    surface.SetBrushColor(status);
    surface.Rectangle({left, top + initialsHeight, right, bodyBottom});

    std::string nameText(name);
    if (featureCount > 0) {
        nameText += '\r';
        nameText += '(';
        nameText += std::to_string(featureCount);
        nameText += ')';
    }
    DrawTextInRect(surface, nameText,
                   {left + 2, top + initialsHeight + metrics.Spacing, right - 2, bodyBottom - stripHeight},
                   DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);

    DrawTextInRect(surface, "(" + std::to_string(percentComplete) + "%)",
                   {left + 2, bodyBottom - stripHeight, right - 2, bodyBottom},
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

    surface.SetBrushColor(White);
    // The bar strip starts one pixel up, overlapping the body's bottom edge, and is first filled
    // white as the unfinished part.
    surface.Rectangle({left, bodyBottom - 1, right, bodyBottom + stripHeight});

    surface.SetBrushColor(CompleteColor);
    surface.Rectangle({left, bodyBottom - 1, left + barWidth, bodyBottom + stripHeight});

    surface.SetBrushColor(percentComplete == 100 ? CompleteColor : White);
    // The due-date strip is filled with the complete colour only at 100%.
    surface.Rectangle({left, bodyBottom + stripHeight - 1, right, top + metrics.BoxHeight});

    DrawTextInRect(surface, FormatDueDate(dueDate, *context.Months),
                   {left + 2, bodyBottom + stripHeight - 1, right - 2, top + metrics.BoxHeight},
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

    surface.SetBrushColor(saved);
}

} // namespace chart
