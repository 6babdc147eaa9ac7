#pragma once

#include "chart/convert.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chart {

// The only attributes the chart reads; every other attribute is ignored at parse time.
enum class Attr : std::uint8_t { Name, DueDate, ChiefProgrammer, PercentComplete, FeatureCount };
inline constexpr std::size_t AttrCount = 5;

// A child node of the root (an area) or of an area (a feature set). Comments, processing
// instructions, CDATA sections and non-blank text are nodes too; they have no attributes.
struct Node {
    static constexpr std::uint32_t NoValue = UINT32_MAX;
    std::array<std::uint32_t, AttrCount> Offset{NoValue, NoValue, NoValue, NoValue, NoValue};
    std::array<std::uint32_t, AttrCount> Length{};
};

// The parsed tree: the document element's children (areas) and theirs (feature sets).
// Attribute values are UTF-8, entity and character references resolved.
class Document {
public:
    // Parses text (bytes; encoding by byte-order mark, declaration, else UTF-8). Well-formedness
    // only; no DTD, external entity or network is ever read. Fails with the three-line parse
    // message and leaves the document inactive.
    void Parse(std::string_view text);
    void Clear();
    bool Active() const { return active_; }

    std::size_t AreaCount() const { return areas_.size(); }
    const Node& Area(std::size_t area) const { return areas_[area].Node; }
    std::size_t FeatureSetCount(std::size_t area) const { return areas_[area].SetCount; }
    const Node& FeatureSet(std::size_t area, std::size_t index) const
    {
        return featureSets_[areas_[area].FirstSet + index];
    }

    // Null (nullopt) for an attribute the node does not have.
    std::optional<std::string_view> Attribute(const Node& node, Attr attr) const;
    // Fails with the missing-attribute message when absent. Inline, as every pass reads
    // every attribute of every feature set.
    std::string_view GetAttr(const Node& node, Attr attr) const
    {
        const auto k = static_cast<std::size_t>(attr);
        if (node.Offset[k] == Node::NoValue) [[unlikely]]
            FailMissingAttribute();
        return {values_.data() + node.Offset[k], node.Length[k]};
    }
    // Absent: fallback; present: the lenient conversion with fallback.
    std::int32_t GetIntAttr(const Node& node, Attr attr, std::int32_t fallback) const
    {
        const auto k = static_cast<std::size_t>(attr);
        std::int32_t value = fallback;
        if (node.Offset[k] != Node::NoValue)
            ParseInt({values_.data() + node.Offset[k], node.Length[k]}, value);
        return value;
    }

private:
    struct AreaEntry {
        chart::Node Node;
        std::uint32_t FirstSet = 0;
        std::uint32_t SetCount = 0;
    };
    friend struct TreeBuilder;

    [[noreturn]] static void FailMissingAttribute();

    bool active_ = false;
    std::vector<AreaEntry> areas_;
    std::vector<Node> featureSets_;
    std::string values_;
};

// The chart document: the tree and the flag that says the text changed since the last parse.
// The text itself lives with the caller (the XML view).
class ChartDocument {
public:
    Document XMLDoc;
    bool XMLChanged = false;

    void XMLMemoChange() { XMLChanged = true; }

    // Discards the tree; parses the text when it has more than two lines; clears XMLChanged
    // only when that ran to its end.
    void ReloadXML(std::string_view text);
};

} // namespace chart
