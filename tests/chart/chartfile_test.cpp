/*
 * Tests the chart file loader and the line-break helpers. Loading turns each lone CR or LF into
 * CRLF and leaves every other byte as it was. Failures throw chart::Error with a message that
 * names the path. CountLoneBreaks, IsCrLfText, NormalizeLineBreaks, its in-place form, CountLines
 * and HasMoreLinesThan are checked against shared tables so they agree with one another. The
 * fixture uses a scratch directory per process and removes it afterwards.
 */
#include "chart/chartfile.h"
#include "chart/error.h"
#include "chart/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ChartFile : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run in parallel out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("tarrowby-chartfile-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override
    {
        std::error_code ec;
        // Gives the owner full rights before removing. The error_code overloads keep cleanup from
        // throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A load that wrongly succeeds returns "(no failure)", which fails the comparison with a
    // readable value.
    static std::string MessageOf(const std::string& path)
    {
        try {
            chart::LoadChartFile(path);
        } catch (const chart::Error& e) {
            return e.what();
        }
        return "(no failure)";
    }
};

TEST_F(ChartFile, LineBreaksBecomeCrLfAndOtherBytesStay)
{
    // A BOM and non-UTF-8 bytes pass through unchanged; only the line breaks are rewritten.
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Text;
    } rows[] = {
        {"LF", "a\nb\n", "a\r\nb\r\n"},
        {"CR", "a\rb", "a\r\nb"},
        {"mixed", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd"},
        {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"latin-1 and BOM bytes", "\xEF\xBB\xBF\xE9\x81\n", "\xEF\xBB\xBF\xE9\x81\r\n"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(chart::LoadChartFile(Write("f.xml", row.Bytes)), row.Text);
    }
}

TEST_F(ChartFile, FailuresNameThePath)
{
    EXPECT_EQ(MessageOf("no/such/file.xml"), "The file specified does not exist: no/such/file.xml");
    // A directory gets the same message as a path that does not exist.
    EXPECT_EQ(MessageOf(dir.string()), "The file specified does not exist: " + dir.string());
    const std::string nul = Write("utf16.xml", std::string("<\0C\0>\0", 6));
    // Only the prefix is compared, because the reason that follows it is not fixed here.
    EXPECT_EQ(MessageOf(nul).rfind("Cannot open file \"" + nul + "\". ", 0), 0u) << MessageOf(nul);
    // Root ignores mode 0, so the permission check runs only for other users.
    if (::geteuid() != 0) {
        const std::string locked = Write("locked.xml", "x");
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(MessageOf(locked), "Cannot open file \"" + locked + "\". Permission denied");
    }
}

TEST_F(ChartFile, OpenFailureGivesTheFullPathAndTheSystemReason)
{
    // A relative path is reported joined to the current directory, and EACCES gives the text
    // "Permission denied".
    EXPECT_EQ(chart::FileErrorMessage("Cannot open file", "rel/x.xml", EACCES),
              "Cannot open file \"" + (fs::current_path() / "rel/x.xml").string() + "\". Permission denied");
}

TEST_F(ChartFile, HugeFileFailsQuickly)
{
    const auto path = dir / "huge.xml";
    { std::ofstream(path) << "x"; }
    // resize_file makes the file one byte over MaxTextSize without writing that data, so the
    // expected error must come without the content being read.
    fs::resize_file(path, chart::MaxTextSize + 1);
    EXPECT_EQ(MessageOf(path.string()), "Text exceeds memo capacity");
}

TEST(LineBreaks, MadeCrLfInPlaceAsByCopy)
{
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Text;
        // Lone counts each CR or LF that is not part of a CRLF pair: "a\n\rb" has two, "\r\r\n"
        // has one.
        std::size_t Lone;
    } rows[] = {
        {"LF", "a\nb\n", "a\r\nb\r\n", 2},
        {"CR", "a\rb", "a\r\nb", 1},
        {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n", 0},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb", 2},
        {"CR CR LF", "\r\r\n", "\r\n\r\n", 1},
        {"breaks at both ends", "\nab\r", "\r\nab\r\n", 2},
        {"only breaks", "\n\n\r\r", "\r\n\r\n\r\n\r\n", 4},
        {"no breaks", "abc", "abc", 0},
        {"empty", "", "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(chart::CountLoneBreaks(row.Bytes), row.Lone);
        EXPECT_EQ(chart::IsCrLfText(row.Bytes), row.Lone == 0);
        EXPECT_EQ(chart::NormalizeLineBreaks(row.Bytes), row.Text);
        // Without room to spare, and with room so the bytes move inside the text itself.
        for (const std::size_t room : {std::size_t{0}, std::size_t{64}}) {
            std::string text = row.Bytes;
            text.reserve(text.size() + room);
            chart::NormalizeLineBreaksInPlace(text);
            EXPECT_EQ(text, row.Text) << "room " << room;
        }
    }
}

TEST(CountLines, CountsAsTheXmlViewDoes)
{
    // A final break with no text after it adds no line: "a\r\n" counts 1 and "a\r\nb\r\n\r\n"
    // counts 3. A lone CR and a lone LF each end a line, so "a\rb\nc" counts 3.
    EXPECT_EQ(chart::CountLines(""), 0u);
    EXPECT_EQ(chart::CountLines("a"), 1u);
    EXPECT_EQ(chart::CountLines("a\r\n"), 1u);
    EXPECT_EQ(chart::CountLines("a\r\nb"), 2u);
    EXPECT_EQ(chart::CountLines("a\r\nb\r\n"), 2u);
    EXPECT_EQ(chart::CountLines("a\r\nb\r\n\r\n"), 3u);
    EXPECT_EQ(chart::CountLines("\r\n"), 1u);
    EXPECT_EQ(chart::CountLines("a\rb\nc"), 3u);

    for (const char* text : {"", "a", "a\r\n", "a\r\nb", "a\r\nb\r\n", "a\r\nb\r\n\r\n", "\r\n", "a\rb\nc",
                             "\n\n\n", "a\r\n\r\nb", "ab\n"}) {
        // For counts 0 to 4, HasMoreLinesThan must agree with CountLines(text) > count; for
        // example "a\r\nb" has more lines than 1 but not more than 2.
        for (std::size_t count = 0; count < 5; ++count)
            EXPECT_EQ(chart::HasMoreLinesThan(text, count), chart::CountLines(text) > count) << text << " " << count;
    }
}

} // namespace
