#pragma once

#include "chart/metrics.h"
#include "chart/surface.h"

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace chart {

inline constexpr Color CompleteColor = 0x40FF40;
inline constexpr Color LateColor = 0xFF2A40;
inline constexpr Color InProgressColor = 0x86DCFF;
inline constexpr Color White = 0xFFFFFF;

// Abbreviated month names, January first, UTF-8.
using MonthNames = std::array<std::string, 12>;

// "Jan" .. "Dec".
const MonthNames& FallbackMonthNames();
// The names of the current LC_TIME locale; a month the locale leaves empty takes the fall-back.
MonthNames LocaleMonthNames();

// The current month as "yyyymm", asked anew for every box.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::string_view CurrentMonth() = 0;
};

// The local clock. Reformats only when the time leaves the month last formatted.
class SystemClock : public Clock {
public:
    std::string_view CurrentMonth() override;

private:
    std::time_t monthStart_ = 1;
    std::time_t nextMonthStart_ = 0;
    std::string month_;
};

// A clock that stays in one month, for tests and reports "as of" a month.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::string month) : month_(std::move(month)) {}
    std::string_view CurrentMonth() override { return month_; }

private:
    std::string month_;
};

// What a box needs besides the metrics.
struct BoxContext {
    const MonthNames* Months = &FallbackMonthNames();
    Clock* CurrentMonth = nullptr;
};

// "Dec 2004" for "200412". Fails unless dueDate is 6 bytes with an integer month.
std::string FormatDueDate(std::string_view dueDate, const MonthNames& months);

// The month of dueDate, failing exactly as FormatDueDate does; a box that cannot show runs
// this in its place, so its checks cost no label.
int DueMonth(std::string_view dueDate);

// Underline along the rectangle's bottom, then the name in bold one point larger.
void DrawAreaHeader(Surface& surface, const Rect& rect, std::string_view name);

// The light-grey band behind the row whose boxes start at y, from Spacing to width.
void DrawRowBand(Surface& surface, const LayoutMetrics& metrics, int y, int width);

// One feature-set box inside rect (only Left, Top and Right are read).
void DrawFeatureSet(Surface& surface, const LayoutMetrics& metrics, BoxContext& context, const Rect& rect,
                    std::string_view name, std::string_view dueDate, std::string_view chiefProgrammer,
                    int percentComplete, int featureCount);

} // namespace chart
