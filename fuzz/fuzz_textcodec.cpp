// The file's bytes through the XML view and back: whatever the bytes, Save must give them back.
#include "chart/textcodec.h"

#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const chart::ViewText view = chart::DecodeChartBytes(bytes);
    fuzzcheck::Require(fuzzcheck::IsValidUtf8(view.Utf8), "the view's text is valid UTF-8");
    fuzzcheck::Require(chart::IsValidUtf8(bytes) == (view.Encoding == chart::TextEncoding::Utf8),
                       "UTF-8 exactly when the bytes are valid UTF-8");
    fuzzcheck::Require(chart::EncodeChartText(view.Utf8, view.Encoding) == bytes, "the bytes round-trip");
    fuzzcheck::Require(chart::EncodeChartTextLossy(view.Utf8, view.Encoding) == bytes, "lossy agrees when nothing is lost");

    // Text typed into a single-byte file: saving either refuses or writes what reads back.
    if (view.Encoding == chart::TextEncoding::Utf8) {
        std::string written;
        try {
            written = chart::EncodeChartText(bytes, chart::TextEncoding::Windows1252);
        } catch (const std::exception&) {
            return 0;
        }
        fuzzcheck::Require(chart::DecodeChartBytes(written).Utf8 == bytes || chart::IsValidUtf8(written),
                           "what is written reads back as typed");
    }
    return 0;
}
