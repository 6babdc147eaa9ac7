#pragma once

#include "chart/surface.h"

#include <string_view>

namespace chart {

// Text format flags, with the values of the Windows text-drawing flags they stand for.
enum TextFlags : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_TOP = 0x0,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_END_ELLIPSIS = 0x8000,
};

// The chart's one text operation: text (UTF-8) inside rect, placed by flags, in the surface's
// font, each drawn line over the brush colour, nothing painted outside rect.
void DrawTextInRect(Surface& surface, std::string_view text, const Rect& rect, unsigned flags);

} // namespace chart
