#include "chart/error.h"

namespace chart {

Error AssertionFailure(std::string_view message, int line)
{
    return Error(std::string(message) + " (Main, line " + std::to_string(line) + ")");
}

Error MissingAttribute()
{
    return Error("Could not convert variant of type (Null) into type (String)");
}

std::string DisplayMessage(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace chart
