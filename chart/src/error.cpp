/*
 * Builds the errors and text the program shows: assertion failures tagged with a line number, a
 * fixed missing-attribute error, messages ending in a full stop, and a title taken from the
 * executable's name.
 */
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
    // A full stop is added only when the last byte sorts above '.', so text ending in '.', '!' or
    // ')' is left as it is.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string ApplicationTitle(std::string_view executablePath)
{
    const std::size_t slash = executablePath.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // Everything from the first dot is dropped, so "chart.bin" gives "chart". Letters after the
    // first are then lowered.
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}

} // namespace chart
