#pragma once

#include <string>
#include <string_view>

namespace chart {

// How a chart file's bytes are shown in the XML view, so that saving gives the same bytes.
enum class TextEncoding {
    Utf8,        // the bytes are valid UTF-8
    Windows1252, // anything else: one character per byte, every byte round-trips
};

struct ViewText {
    std::string Utf8;
    TextEncoding Encoding = TextEncoding::Utf8;
};

bool IsValidUtf8(std::string_view bytes);

// The file's bytes as UTF-8 text for the view: as they are when valid UTF-8, else each byte
// through Windows-1252, its five unassigned bytes mapped to the control characters of the
// same code.
ViewText DecodeChartBytes(std::string_view bytes);

// The view's text back to the file's bytes. Fails naming the first character that the
// encoding cannot hold.
std::string EncodeChartText(std::string_view utf8, TextEncoding encoding);

// As EncodeChartText, but a character the encoding cannot hold becomes "?": what the parser
// is given, since it must see the text even when it cannot be saved as it stands.
std::string EncodeChartTextLossy(std::string_view utf8, TextEncoding encoding);

} // namespace chart
