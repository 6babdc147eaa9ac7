/*
 * Generates chart XML deterministically from a ChartShape: one splitmix64 stream seeded from the
 * shape drives every choice, so equal shapes give equal bytes. The draws for each feature set come
 * in a fixed order (status, due month, percent, name, initials, feature count), and any change to
 * that order changes all later output.
 */
#include "chartgen.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace chartgen {

namespace {

// splitmix64: the same sequence on every platform and library, unlike std's distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        // The state advances by a fixed odd step and wraps modulo 2^64; the output is that state
        // mixed by two xor-shift-multiply rounds.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo..hi inclusive.
    int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items)
    {
        // N is the array's own size, so the index is always in range.
        return items[Next() % N];
    }

private:
    std::uint64_t state_;
};

// Attribute text, escaped.
constexpr std::array<std::string_view, 28> Verbs{
    "Opening",    "Closing",     "Approving",  "Scheduling", "Invoicing",   "Cancelling", "Shipping",
    "Reconciling", "Auditing",   "Importing",  "Exporting",  "Registering", "Renewing",   "Refunding",
    "Pricing",    "Forecasting", "Archiving",  "Assigning",  "Booking",     "Merging",    "Splitting",
    "Tracking",   "Reviewing",   "Publishing", "Enrolling",  "Transferring", "Quoting",   "Paying"};

// The escaped bytes are UTF-8 and & is already written as an entity, because these strings go into
// attribute values unchanged.
constexpr std::array<std::string_view, 32> Objects{
    "an account",        "a customer order",  "a shipment",           "a purchase order",
    "a supplier invoice", "a credit note",    "a delivery slot",      "a warehouse transfer",
    "a price list",      "a sales forecast",  "a loyalty card",       "a service contract",
    "a payroll run",     "a leave request",   "a timesheet",          "an expense claim",
    "a stock count",     "a product bundle",  "a return",             "a quotation",
    "a course booking",  "a student record",  "a patient referral",   "a lab result",
    "a fleet vehicle",   "a maintenance job", "a tax return",         "a bank statement",
    "an \xC3\xA9lite membership", "a r\xC3\xA9sum\xC3\xA9", "a profit &amp; loss report",
    "a gift voucher"};

constexpr std::array<std::string_view, 16> Qualifiers{
    "for a returning customer",
    "across regions",
    "in bulk",
    "on behalf of a partner",
    "before the end of the financial year",
    "with multiple currencies",
    "for an overseas branch",
    "after a failed payment",
    "under a framework agreement",
    "from the mobile app",
    "with approval by two managers",
    "for a customer whose account is on hold pending a credit review",
    "in the legacy system",
    "ahead of the quarterly audit",
    "for M\xC3\xBCller &amp; S\xC3\xB6hne",
    "at the front desk"};

constexpr std::array<std::string_view, 12> Nouns{
    "Billing",  "Payroll",  "Onboarding", "Reporting", "Search",    "Settings",
    "Checkout", "Security", "Inventory",  "Logistics", "Messaging", "Analytics"};

constexpr std::array<std::string_view, 16> AreaNames{
    "Customer accounts", "Orders",        "Warehouse",  "Finance",   "Human resources", "Sales",
    "Purchasing",        "Reporting",     "Scheduling", "Logistics", "Student records", "Clinic",
    "Fleet",             "Administration", "Marketing", "Service desk"};

constexpr std::array<std::string_view, 24> Initials{
    "JD", "MK", "AB", "TS", "LW", "RP", "CH", "NG", "EO", "PV", "SK", "DM",
    "JMR", "AL", "BT", "KC", "HW", "YZ", "FG", "OQ", "VE", "IU", "XN", "GRB"};

void AppendName(std::string& out, Random& random)
{
    // kind 0 (1 in 16) gives one noun; 1..9 give a verb and an object; 10..14 add one qualifier;
    // 15 adds a second after " and ", e.g. "Paying a tax return in bulk and at the front desk".
    const int kind = random.Between(0, 15);
    if (kind == 0) {
        out += random.Pick(Nouns);
        return;
    }
    out += random.Pick(Verbs);
    out += ' ';
    out += random.Pick(Objects);
    if (kind >= 10) {
        out += ' ';
        out += random.Pick(Qualifiers);
    }
    if (kind == 15) {
        out += " and ";
        out += random.Pick(Qualifiers);
    }
}

// month ("yyyymm") moved by delta months.
std::string AddMonths(std::string_view month, int delta)
{
    // GenerateChart checks only the length; stoi throws if either part starts with no digit.
    const int year = std::stoi(std::string(month.substr(0, 4)));
    const int mon = std::stoi(std::string(month.substr(4, 2)));
    // Counting months from year zero turns year carries into division: 202606 with delta -12 gives
    // 2026*12+5-12 = 24305, so the year is 24305/12 = 2025 and the month is 24305%12+1 = 6, hence
    // 202506.
    const int index = year * 12 + (mon - 1) + delta;
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d", index / 12, index % 12 + 1);
    return text;
}

} // namespace

std::string GenerateChart(const ChartShape& shape)
{
    if (shape.Sets < 0 || shape.Areas < 0 || shape.Month.size() != 6)
        throw std::invalid_argument("GenerateChart: negative counts or a month not yyyymm");
    // Zero means one area per 20 sets, rounded up: 45 sets give 3 areas, and 0 sets give none.
    const int areas = shape.Areas > 0 ? shape.Areas : (shape.Sets + 19) / 20;
    const std::string_view eol = shape.CrLf ? "\r\n" : "\n";

    // Months -12 .. +12 around the given month, formatted once.
    std::array<std::string, 25> months;
    for (int d = -12; d <= 12; ++d)
        months[static_cast<std::size_t>(d + 12)] = AddMonths(shape.Month, d);

    Random random(shape.Seed);
    std::string out;
    // An estimate of bytes per set and per area, to avoid regrowing on large charts; it need not
    // be exact.
    out.reserve(static_cast<std::size_t>(shape.Sets) * 160 + static_cast<std::size_t>(areas) * 48 + 64);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += eol;
    out += "<Chart>";
    out += eol;
    for (int a = 0; a < areas; ++a) {
        // The remainder goes to the first areas: 47 sets over 3 areas give 16, 16, 15; with more
        // areas than sets the later ones stay empty.
        const int sets = shape.Sets / areas + (a < shape.Sets % areas ? 1 : 0);
        out += "  <Area Name=\"";
        // Past the 16 names they repeat with a number: area 16 is "Customer accounts 2", area 33
        // is "Orders 3".
        out += AreaNames[static_cast<std::size_t>(a) % AreaNames.size()];
        if (a >= static_cast<int>(AreaNames.size())) {
            out += ' ';
            out += std::to_string(a / static_cast<int>(AreaNames.size()) + 1);
        }
        out += "\">";
        out += eol;
        for (int s = 0; s < sets; ++s) {
            // Complete, late, in progress, not started, about 3 : 2 : 3 : 2.
            const int status = random.Between(0, 9);
            int due = 0;
            int percent = 0;
            // due indexes months by offset: complete sets fall from 12 back to 6 ahead, late ones
            // strictly before the month and under 100 percent, the rest from the month to 12
            // ahead, with not-started sets keeping percent 0.
            if (status < 3) {
                due = random.Between(-12, 6);
                percent = 100;
            } else if (status < 5) {
                due = random.Between(-12, -1);
                percent = random.Between(0, 99);
            } else if (status < 8) {
                due = random.Between(0, 12);
                percent = random.Between(1, 99);
            } else {
                due = random.Between(0, 12);
            }
            out += "    <FeatureSet Name=\"";
            AppendName(out, random);
            out += "\" DueDate=\"";
            // Adding 12 maps the offset -12..12 onto the 25 precomputed strings.
            out += months[static_cast<std::size_t>(due + 12)];
            out += "\" ChiefProgrammer=\"";
            out += random.Pick(Initials);
            out += "\" PercentComplete=\"";
            out += std::to_string(percent);
            out += '"';
            // One set in five omits FeatureCount, so the absent case is exercised.
            if (random.Between(0, 4) != 0) {
                out += " FeatureCount=\"";
                out += std::to_string(random.Between(1, 40));
                out += '"';
            }
            out += "/>";
            out += eol;
        }
        out += "  </Area>";
        out += eol;
    }
    out += "</Chart>";
    out += eol;
    return out;
}

} // namespace chartgen
