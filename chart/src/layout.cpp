#include "chart/layout.h"

#include "chart/convert.h"

namespace chart {

namespace {

class Pass {
public:
    Pass(const Document& doc, const LayoutMetrics& metrics, Target& target, BoxContext& context)
        : doc_(doc), m_(metrics), target_(target), context_(context), surface_(target.Canvas())
    {
    }

    void Run()
    {
        const bool printing = target_.Printing();
        x_ = m_.BoxGap;
        y_ = printing ? m_.Spacing : 0;
        column_ = 0;

        const int width = target_.Width();
        columns_ = width / (m_.BoxWidth + m_.BoxGap);
        if (columns_ == 0)
            columns_ = 1;

        const std::size_t areas = doc_.AreaCount();
        if (!printing) {
            long long rows = 0;
            for (std::size_t a = 0; a < areas; ++a)
                rows += DivRoundUp(static_cast<int>(doc_.FeatureSetCount(a)), columns_);
            const long long height = rows * (m_.BoxHeight + m_.BoxGap) +
                                     static_cast<long long>(m_.StripHeight) * 2 * static_cast<long long>(areas);
            target_.SetHeight(height > INT32_MAX ? INT32_MAX : static_cast<int>(height));
        }

        for (std::size_t a = 0; a < areas; ++a) {
            const std::string_view name = doc_.GetAttr(doc_.Area(a), Attr::Name);
            CheckNewPage();
            const Rect header{m_.BoxGap / 2, y_ + m_.Spacing, width, y_ + m_.Spacing + m_.StripHeight};
            DrawAreaHeader(surface_, header, name);
            y_ = header.Bottom + 1 + m_.Spacing;

            const std::size_t sets = doc_.FeatureSetCount(a);
            for (std::size_t s = 0; s < sets; ++s) {
                if (column_ == 0) {
                    CheckNewPage();
                    DrawRowBand(surface_, m_, y_, width);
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
    int columns_ = 1;
    int x_ = 0;
    int y_ = 0;
    int column_ = 0;
};

} // namespace

int DrawChart(ChartDocument& document, const std::function<std::string()>& text, const LayoutMetrics& metrics,
               Target& target, BoxContext& context)
{
    if (document.XMLChanged) {
        document.ReloadXML(text ? text() : std::string());
        document.XMLChanged = false;
    }
    if (!document.XMLDoc.Active())
        return 0;
    Pass pass(document.XMLDoc, metrics, target, context);
    pass.Run();
    return pass.Y();
}

} // namespace chart
