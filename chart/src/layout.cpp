#include "chart/layout.h"

#include "chart/convert.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace chart {

namespace {

// A place in document order: an area's header (Item 0) or its feature set Item - 1.
struct Position {
    std::size_t Area = 0;
    std::size_t Item = 0;

    friend auto operator<=>(const Position&, const Position&) = default;
};

// A stretch of document order.
struct Piece {
    Position From;
    Position To;
};

class Pass {
public:
    Pass(const Document& doc, const LayoutMetrics& metrics, Target& target, BoxContext& context,
         const std::atomic<bool>* stop = nullptr)
        : doc_(doc), m_(metrics), target_(target), context_(context), surface_(target.Canvas()), stop_(stop)
    {
        width_ = target_.Width();
        columns_ = width_ / (m_.BoxWidth + m_.BoxGap);
        if (columns_ == 0)
            columns_ = 1;
        x_ = m_.BoxGap;
        y_ = target_.Printing() ? m_.Spacing : 0;
    }

    Position End() const { return {doc_.AreaCount(), 0}; }

    void SetScreenHeight()
    {
        long long rows = 0;
        for (std::size_t a = 0; a < doc_.AreaCount(); ++a)
            rows += Rows(a);
        const long long height = rows * (m_.BoxHeight + m_.BoxGap) +
                                 static_cast<long long>(m_.StripHeight) * 2 * static_cast<long long>(doc_.AreaCount());
        target_.SetHeight(height > INT32_MAX ? INT32_MAX : static_cast<int>(height));
    }

    // Places the cursor where a pass from the start has it on reaching `at`. Screen only: on a
    // printer the page breaks depend on everything before.
    void Seek(Position at)
    {
        long long y = 0;
        for (std::size_t a = 0; a < at.Area; ++a)
            y += HeaderAdvance() + Rows(a) * RowAdvance();
        column_ = 0;
        if (at.Item > 0) {
            const std::size_t set = at.Item - 1;
            y += HeaderAdvance() + static_cast<long long>(set / columns_) * RowAdvance();
            column_ = static_cast<int>(set % columns_);
        }
        x_ = m_.BoxGap + column_ * (m_.BoxWidth + m_.BoxGap);
        y_ = static_cast<int>(y);
    }

    // [begin, end) cut into pieces of about `size` elements (headers and feature sets).
    std::vector<Piece> Pieces(Position begin, Position end, std::size_t size) const
    {
        std::vector<Piece> pieces;
        if (!(begin < end))
            return pieces;
        Piece piece{begin, end};
        std::size_t room = size;
        for (std::size_t a = begin.Area; a < doc_.AreaCount() && Position{a, 0} < end; ++a) {
            std::size_t item = a == begin.Area ? begin.Item : 0;
            const std::size_t stop = a == end.Area ? end.Item : doc_.FeatureSetCount(a) + 1;
            while (stop - item > room) {
                item += room;
                piece.To = {a, item};
                pieces.push_back(piece);
                piece = Piece{piece.To, end};
                room = size;
            }
            room -= stop - item;
        }
        pieces.push_back(piece);
        return pieces;
    }

    // The stretch of document order that a screen paint of rows top..bottom-1 may draw: from
    // the first header or row that reaches below top to the first that starts at or below
    // bottom. Every element lies within its header and the underline below it, or within its
    // row's band, a spacing unit above and below the row's boxes.
    std::pair<Position, Position> Reaching(long long top, long long bottom) const
    {
        Position from = End();
        Position to = End();
        bool haveFrom = false;
        bool haveTo = false;
        const long long bandHeight = m_.BoxHeight + 2LL * m_.Spacing;
        long long y = 0;
        for (std::size_t a = 0; a < doc_.AreaCount() && !haveTo; ++a) {
            const long long headerTop = y + m_.Spacing;
            const long long headerBottom = headerTop + m_.StripHeight + 1;
            const long long bandsTop = y + HeaderAdvance() - m_.Spacing;
            const long long rows = Rows(a);
            if (!haveFrom && headerBottom > top) {
                from = {a, 0};
                haveFrom = true;
            }
            if (!haveTo && headerTop >= bottom) {
                to = {a, 0};
                haveTo = true;
            }
            if (!haveFrom) {
                const long long past = top - (bandsTop + bandHeight);
                const long long row = past < 0 ? 0 : past / RowAdvance() + 1;
                if (row < rows) {
                    from = {a, static_cast<std::size_t>(row) * columns_ + 1};
                    haveFrom = true;
                }
            }
            if (!haveTo) {
                const long long before = bottom - bandsTop;
                const long long row = before <= 0 ? 0 : (before + RowAdvance() - 1) / RowAdvance();
                if (row < rows) {
                    to = {a, static_cast<std::size_t>(row) * columns_ + 1};
                    haveTo = true;
                }
            }
            y += HeaderAdvance() + rows * RowAdvance();
        }
        return {from, std::max(from, to)};
    }

    // Feature sets before `from` and from `to` on.
    std::size_t SetsOutside(Position from, Position to) const
    {
        std::size_t outside = 0;
        for (std::size_t a = 0; a < doc_.AreaCount(); ++a) {
            const std::size_t sets = doc_.FeatureSetCount(a);
            const std::size_t before = a < from.Area ? sets : a == from.Area ? std::min(sets, from.Item - (from.Item > 0)) : 0;
            const std::size_t after = a > to.Area ? sets : a == to.Area ? sets - std::min(sets, to.Item - (to.Item > 0)) : 0;
            outside += before + after;
        }
        return outside;
    }

    // Lays out the elements from `from` up to `to`; the cursor must stand where a pass from the
    // start has it on reaching `from`.
    void Run(Position from, Position to)
    {
        for (std::size_t a = from.Area; a < doc_.AreaCount() && Position{a, 0} < to; ++a) {
            if (Stopped())
                return;
            const std::size_t sets = doc_.FeatureSetCount(a);
            std::size_t first = 0;
            if (a == from.Area && from.Item > 0) {
                first = from.Item - 1;
            } else {
                const std::string_view name = doc_.GetAttr(doc_.Area(a), Attr::Name);
                CheckNewPage();
                const Rect header{m_.BoxGap / 2, y_ + m_.Spacing, width_, y_ + m_.Spacing + m_.StripHeight};
                DrawAreaHeader(surface_, header, name);
                y_ = header.Bottom + 1 + m_.Spacing;
            }
            const std::size_t last = a == to.Area ? std::min(sets, to.Item - 1) : sets;
            for (std::size_t s = first; s < last; ++s) {
                if ((s & 1023) == 1023 && Stopped())
                    return;
                if (column_ == 0) {
                    CheckNewPage();
                    DrawRowBand(surface_, m_, y_, width_);
                }
                const Node& node = doc_.FeatureSet(a, s);
                const std::string_view setName = doc_.GetAttr(node, Attr::Name);
                const std::string_view dueDate = doc_.GetAttr(node, Attr::DueDate);
                const std::string_view chief = doc_.GetAttr(node, Attr::ChiefProgrammer);
                const int percent = StrToInt(doc_.GetAttr(node, Attr::PercentComplete));
                const int count = doc_.GetIntAttr(node, Attr::FeatureCount, 0);

                DrawFeatureSet(surface_, m_, context_, {x_, y_, x_ + m_.BoxWidth, y_ + m_.BoxHeight}, setName,
                               dueDate, chief, percent, count);

                ++column_;
                if (column_ == columns_ || s + 1 == sets)
                    NewRow();
                else
                    x_ += m_.BoxWidth + m_.BoxGap;
            }
        }
    }

    int Y() const { return y_; }

private:
    long long HeaderAdvance() const { return 2LL * m_.Spacing + m_.StripHeight + 1; }
    long long RowAdvance() const { return static_cast<long long>(m_.BoxHeight) + m_.Spacing; }
    int Rows(std::size_t area) const { return DivRoundUp(static_cast<int>(doc_.FeatureSetCount(area)), columns_); }

    bool Stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    void NewRow()
    {
        x_ = m_.BoxGap;
        y_ += m_.BoxHeight + m_.Spacing;
        column_ = 0;
    }

    void CheckNewPage()
    {
        if (!target_.Printing())
            return;
        if (target_.PageHeight() < y_ + m_.BoxHeight + m_.Spacing) {
            target_.NewPage();
            y_ = m_.BoxGap;
        }
    }

    const Document& doc_;
    const LayoutMetrics& m_;
    Target& target_;
    BoxContext& context_;
    Surface& surface_;
    const std::atomic<bool>* stop_;
    int width_ = 0;
    int columns_ = 1;
    int x_ = 0;
    int y_ = 0;
    int column_ = 0;
};

// Measures and shapes what a pass over the real surface will draw, drawing nothing.
class PreparingSurface : public Surface {
public:
    explicit PreparingSurface(Surface& real) : real_(real), size_(real.FontSize()), bold_(real.FontBold()) {}
    ~PreparingSurface() override
    {
        real_.SetFontSize(size_);
        real_.SetFontBold(bold_);
    }
    PreparingSurface(const PreparingSurface&) = delete;
    PreparingSurface& operator=(const PreparingSurface&) = delete;

    int FontSize() const override { return real_.FontSize(); }
    void SetFontSize(int points) override { real_.SetFontSize(points); }
    bool FontBold() const override { return real_.FontBold(); }
    void SetFontBold(bool bold) override { real_.SetFontBold(bold); }
    Color BrushColor() const override { return brush_; }
    void SetBrushColor(Color color) override { brush_ = color; }
    void FillRect(const Rect&) override {}
    void Rectangle(const Rect&) override {}
    void Line(int, int, int, int) override {}
    int TextHeight(std::string_view text) override { return real_.TextHeight(text); }
    int TextWidth(std::string_view text) override { return real_.TextWidth(text); }
    void DrawString(int, int, std::string_view text, const Rect&) override { real_.PrepareString(text); }
    bool IsVisible(const Rect& rect) const override { return real_.IsVisible(rect); }

private:
    Surface& real_;
    int size_;
    bool bold_;
    Color brush_ = 0xFFFFFF;
};

// The checks of what lies before and after the painted stretch, in pieces that a second
// thread and the painting one take in turn. A failure waits for the painting thread to reach
// it in document order.
class SharedChecks {
public:
    SharedChecks(const Document& doc, const LayoutMetrics& metrics, BoxContext& context, int width,
                 std::vector<Piece> pieces, std::size_t before)
        : doc_(doc), metrics_(metrics), context_(context), width_(width), pieces_(std::move(pieces)),
          done_(pieces_.size(), false), failures_(pieces_.size()), before_(before)
    {
        try {
            worker_ = std::thread([this] { Work(pieces_.size()); });
        } catch (const std::system_error&) {
            // No thread to be had: the painting thread checks every piece itself.
        }
    }
    ~SharedChecks()
    {
        stop_ = true;
        if (worker_.joinable())
            worker_.join();
    }
    SharedChecks(const SharedChecks&) = delete;
    SharedChecks& operator=(const SharedChecks&) = delete;

    // Each helps with that part's pieces, returns once all are checked, and throws the first
    // failure among them.
    void Before() { Finish(before_); }
    void After() { Finish(pieces_.size()); }

private:
    // Takes pieces in order, up to piece `end`, and checks each.
    void Work(std::size_t end)
    {
        NullSurface nothing;
        SurfaceTarget target(nothing, width_);
        for (;;) {
            std::size_t i = next_.load();
            do {
                if (i >= end || stop_)
                    return;
            } while (!next_.compare_exchange_weak(i, i + 1));
            std::exception_ptr failure;
            // After a failed piece, later ones are never reached.
            if (i < firstFailed_.load()) {
                try {
                    // It draws nothing, so where its cursor stands does not matter.
                    Pass pass(doc_, metrics_, target, context_, &stop_);
                    pass.Run(pieces_[i].From, pieces_[i].To);
                } catch (...) {
                    failure = std::current_exception();
                    std::size_t first = firstFailed_.load();
                    while (i < first && !firstFailed_.compare_exchange_weak(first, i)) {
                    }
                }
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                failures_[i] = failure;
                done_[i] = true;
            }
            checked_.notify_all();
        }
    }

    void Finish(std::size_t end)
    {
        Work(end);
        std::unique_lock<std::mutex> lock(mutex_);
        checked_.wait(lock, [&] { return std::all_of(done_.begin(), done_.begin() + end, [](bool d) { return d; }); });
        for (std::size_t i = 0; i < end; ++i)
            if (failures_[i])
                std::rethrow_exception(failures_[i]);
    }

    const Document& doc_;
    const LayoutMetrics& metrics_;
    BoxContext& context_;
    const int width_;
    const std::vector<Piece> pieces_;
    std::vector<bool> done_;
    std::vector<std::exception_ptr> failures_;
    const std::size_t before_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> firstFailed_{SIZE_MAX};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable checked_;
    std::thread worker_;
};

int SharedPass(const Document& doc, const LayoutMetrics& metrics, Target& target, BoxContext& context,
               Pass& pass, Position from, Position to, std::size_t pieceSize)
{
    std::vector<Piece> pieces = pass.Pieces({0, 0}, from, pieceSize);
    const std::size_t before = pieces.size();
    std::vector<Piece> after = pass.Pieces(to, pass.End(), pieceSize);
    pieces.insert(pieces.end(), after.begin(), after.end());
    SharedChecks checks(doc, metrics, context, target.Width(), std::move(pieces), before);
    {
        // Shaping text is most of the cost of drawing it, and needs nothing checked.
        PreparingSurface preparing(target.Canvas());
        SurfaceTarget ahead(preparing, target.Width());
        Pass prepare(doc, metrics, ahead, context);
        prepare.Seek(from);
        try {
            prepare.Run(from, to);
        } catch (...) {
            // The pass below meets it in its place.
        }
    }
    checks.Before();
    pass.Seek(from);
    pass.Run(from, to);
    checks.After();
    pass.Seek(pass.End());
    return pass.Y();
}

} // namespace

int DrawChart(ChartDocument& document, const std::function<std::string()>& text, const LayoutMetrics& metrics,
               Target& target, BoxContext& context, std::size_t sharedChecksFrom)
{
    if (document.XMLChanged) {
        document.ReloadXML(text ? text() : std::string());
        document.XMLChanged = false;
    }
    const Document& doc = document.XMLDoc;
    if (!doc.Active())
        return 0;
    Pass pass(doc, metrics, target, context);
    if (target.Printing()) {
        pass.Run({0, 0}, pass.End());
        return pass.Y();
    }
    pass.SetScreenHeight();
    if (const std::optional<Rect> painted = target.Canvas().PaintedRect()) {
        const auto [from, to] = pass.Reaching(painted->Top, painted->Bottom);
        if (pass.SetsOutside(from, to) >= sharedChecksFrom) {
            // Small enough pieces keep both threads busy to the end; big enough ones keep
            // their fixed cost small.
            const std::size_t pieceSize = std::max<std::size_t>(1, sharedChecksFrom / 4);
            return SharedPass(doc, metrics, target, context, pass, from, to, pieceSize);
        }
    }
    pass.Run({0, 0}, pass.End());
    return pass.Y();
}

} // namespace chart
