#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chart {

// The largest chart text the XML view takes; larger files fail with "Text exceeds memo capacity".
inline constexpr std::size_t MaxTextSize = 64u * 1024u * 1024u;

// Every line break (CR LF, lone CR, lone LF) made CR LF.
std::string NormalizeLineBreaks(std::string_view bytes);

// The same on text itself: a loaded file is made CR LF without a second copy of it, when text
// has the capacity for the bytes it gains.
void NormalizeLineBreaksInPlace(std::string& text);

// The bytes that making text CR LF adds: one per lone CR and per lone LF.
std::size_t CountLoneBreaks(std::string_view text);

// True when every line break in text is already CR LF.
bool IsCrLfText(std::string_view text);

// The number of lines as the XML view counts them: an empty last line after the final line
// break is not counted, so "a\r\nb\r\n" has two.
std::size_t CountLines(std::string_view text);

// CountLines(text) > count, reading only as far as it takes to know.
bool HasMoreLinesThan(std::string_view text, std::size_t count);

} // namespace chart
