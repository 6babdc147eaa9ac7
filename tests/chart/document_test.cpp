/*
 * Tests how ChartDocument::ReloadXML turns chart text into the XMLDoc tree of areas and feature
 * sets, read back through Area, FeatureSet, Attribute, GetAttr and GetIntAttr. A text of two lines
 * or fewer leaves the tree inactive. A longer one is parsed, and a parse failure throws
 * chart::Error whose message is three CRLF-separated parts: the parser's description, "Line: n",
 * and the start of that line. Other tests pin down the parser's setup: no DTD attribute defaults,
 * internal entities substituted, nothing read outside the text, bounded entity expansion, XML
 * encoding rules and a silent standard error. XMLChanged, set by XMLMemoChange, is cleared by a
 * reload that returns and kept by one that throws.
 */
#include "chart/document.h"
#include "chart/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using chart::Attr;
using chart::ChartDocument;

// Ends every line, the last included, with CRLF. By the count in the first test a final break adds
// no line, so three entries make three lines and are parsed.
std::string Crlf(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// Gives the chart::Error text, or a marker string when the action returns normally; any other
// exception escapes and fails the test.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const chart::Error& e) {
        return e.what();
    }
    return "(no failure)";
}

// The rows fit one rule: CRLF or LF separates lines, a break at the very end adds no line but an
// empty line after it does, and an empty text has no lines.
TEST(ReloadXML, ParsesOnlyTextsOfMoreThanTwoLines)
{
    const struct {
        const char* Name;
        std::string Text;
        bool Active;
    } rows[] = {
        {"one line", "<Chart><Area Name=\"A\"/></Chart>", false},
        {"two lines", "<Chart>\r\n<Area Name=\"A\"/></Chart>", false},
        {"two lines and a final break", "<Chart>\r\n<Area Name=\"A\"/></Chart>\r\n", false},
        {"three lines", "<Chart>\r\n<Area Name=\"A\"/>\r\n</Chart>", true},
        {"three lines, LF only", "<Chart>\n<Area Name=\"A\"/>\n</Chart>\n", true},
        {"two lines then an empty line", "<Chart>\r\n<Area Name=\"A\"/></Chart>\r\n\r\n", true},
        {"empty", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChartDocument doc;
        doc.XMLMemoChange();
        doc.ReloadXML(row.Text);
        EXPECT_EQ(doc.XMLDoc.Active(), row.Active);
        // Even a text left unparsed clears the flag that XMLMemoChange set.
        EXPECT_FALSE(doc.XMLChanged);
    }
}

TEST(ReloadXML, ReadsAreasAndFeatureSetsInDocumentOrder)
{
    ChartDocument doc;
    // Any root name is accepted. Every element child of an area counts as a feature set whatever
    // its tag, so Whatever is the second set, and what a set contains is ignored. Entity and
    // numeric character references come back decoded to UTF-8.
    doc.ReloadXML(Crlf({"<?xml version=\"1.0\"?>",
                        "<AnyRoot>",
                        "",
                        "  <Area Name=\"First\">",
                        "    <FeatureSet Name=\"a&amp;b\" DueDate=\"200412\" ChiefProgrammer=\"JD\" PercentComplete=\"50\"",
                        "                FeatureCount=\"16\"><Deeper Name=\"ignored\"/>text below a set</FeatureSet>",
                        "    <Whatever Name=\"&#x44;&#233;\" Other=\"x\"/>",
                        "  </Area>",
                        "  <Area Name=\"\"></Area>",
                        "</AnyRoot>"}));
    const auto& tree = doc.XMLDoc;
    ASSERT_TRUE(tree.Active());
    ASSERT_EQ(tree.AreaCount(), 2u);
    EXPECT_EQ(tree.GetAttr(tree.Area(0), Attr::Name), "First");
    // An attribute written empty reads as an empty string, unlike a missing one.
    EXPECT_EQ(tree.GetAttr(tree.Area(1), Attr::Name), "");
    ASSERT_EQ(tree.FeatureSetCount(0), 2u);
    EXPECT_EQ(tree.FeatureSetCount(1), 0u);
    const auto& set = tree.FeatureSet(0, 0);
    EXPECT_EQ(tree.GetAttr(set, Attr::Name), "a&b");
    EXPECT_EQ(tree.GetAttr(set, Attr::DueDate), "200412");
    EXPECT_EQ(tree.GetAttr(set, Attr::ChiefProgrammer), "JD");
    EXPECT_EQ(tree.GetAttr(set, Attr::PercentComplete), "50");
    EXPECT_EQ(tree.GetIntAttr(set, Attr::FeatureCount, 0), 16);
    EXPECT_EQ(tree.GetAttr(tree.FeatureSet(0, 1), Attr::Name), "D\xC3\xA9");
}

TEST(ReloadXML, EveryNonBlankChildIsANodeWithoutAttributes)
{
    const struct {
        const char* Name;
        const char* Child;
    } rows[] = {
        {"comment", "<!-- note -->"},
        {"processing instruction", "<?pi data?>"},
        {"CDATA section", "<![CDATA[ ]]>"},
        {"text", "  loose text  "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChartDocument doc;
        // The child placed after area A and after B's start tag takes a slot in each child list.
        // That shifts the indices, so the Area named B is Area(2) and its first feature set is the
        // inserted node.
        doc.ReloadXML(Crlf({"<Chart>", "<Area Name=\"A\"/>", row.Child, "<Area Name=\"B\">", row.Child,
                            "<FeatureSet Name=\"S\"/>", "</Area>", "</Chart>"}));
        const auto& tree = doc.XMLDoc;
        ASSERT_EQ(tree.AreaCount(), 3u);
        EXPECT_EQ(tree.FeatureSetCount(2), 2u);
        // GetAttr throws on a node without the attribute, while Attribute on the next line reports
        // it as an empty optional.
        EXPECT_EQ(MessageOf([&] { tree.GetAttr(tree.Area(1), Attr::Name); }),
                  "Could not convert variant of type (Null) into type (String)");
        EXPECT_FALSE(tree.Attribute(tree.FeatureSet(2, 0), Attr::Name).has_value());
        EXPECT_EQ(tree.GetAttr(tree.FeatureSet(2, 1), Attr::Name), "S");
    }
}

TEST(GetAttr, MatchesNamesExactlyAndReadsFeatureCountLeniently)
{
    ChartDocument doc;
    doc.ReloadXML(Crlf({"<Chart><Area Name=\"A\">",
                        "<FeatureSet name=\"lower\" FeatureCount=\"\"/>",
                        "<FeatureSet Name=\"x\" FeatureCount=\"abc\"/>",
                        "<FeatureSet Name=\"y\" FeatureCount=\" $10\"/>",
                        "<FeatureSet Name=\"z\" xmlns:p=\"urn:p\" p:FeatureCount=\"5\"/>",
                        "</Area></Chart>"}));
    const auto& tree = doc.XMLDoc;
    // Names match exactly, so a lowercase name is not found.
    EXPECT_FALSE(tree.Attribute(tree.FeatureSet(0, 0), Attr::Name).has_value());
    EXPECT_EQ(tree.GetIntAttr(tree.FeatureSet(0, 0), Attr::FeatureCount, 0), 0);
    // An empty or non-numeric FeatureCount falls back to the default, as StrToIntDef does.
    EXPECT_EQ(tree.GetIntAttr(tree.FeatureSet(0, 1), Attr::FeatureCount, 0), 0);
    // The count is read with the chart's integer syntax, so a leading blank and a $ prefix give
    // hex 10, that is 16.
    EXPECT_EQ(tree.GetIntAttr(tree.FeatureSet(0, 2), Attr::FeatureCount, 0), 16);
    // A prefixed attribute does not match the plain name, so the default 7 comes back.
    EXPECT_EQ(tree.GetIntAttr(tree.FeatureSet(0, 3), Attr::FeatureCount, 7), 7);
}

TEST(ReloadXML, AttributeDefaultsOfTheDtdAreNeverApplied)
{
    ChartDocument doc;
    doc.ReloadXML(Crlf({"<!DOCTYPE Chart [",
                        "<!ATTLIST Area Name CDATA \"Default\">",
                        "<!ATTLIST FeatureSet PercentComplete CDATA \"50\" FeatureCount CDATA #FIXED \"9\">",
                        "]>",
                        "<Chart><Area><FeatureSet Name=\"S\" FeatureCount=\"9\"/></Area></Chart>"}));
    const auto& tree = doc.XMLDoc;
    ASSERT_TRUE(tree.Active());
    // The DTD's default is not applied, so the area has no Name at all.
    EXPECT_FALSE(tree.Attribute(tree.Area(0), Attr::Name).has_value());
    EXPECT_FALSE(tree.Attribute(tree.FeatureSet(0, 0), Attr::PercentComplete).has_value());
    EXPECT_EQ(tree.GetAttr(tree.FeatureSet(0, 0), Attr::Name), "S");
    // A #FIXED value counts only because the element writes it.
    EXPECT_EQ(tree.GetIntAttr(tree.FeatureSet(0, 0), Attr::FeatureCount, 0), 9);
}

TEST(ReloadXML, ParseFailureGivesThreeLinesAndKeepsTheFlag)
{
    ChartDocument doc;
    doc.ReloadXML(Crlf({"<Chart>", "<Area Name=\"A\"/>", "</Chart>"}));
    ASSERT_TRUE(doc.XMLDoc.Active());
    doc.XMLMemoChange();
    const std::string message = MessageOf([&] {
        doc.ReloadXML(Crlf({"<Chart>", "  <Area Name=\"A\">0123456789012345678901234567890123456789XYZ", "</Chart>"}));
    });
    EXPECT_EQ(message, "Fatal error at line 3, position 9: Opening and ending tag mismatch: Area line 2 and Chart"
                       "\r\nLine: 3\r\n</Chart>");
    EXPECT_FALSE(doc.XMLDoc.Active());
    // The failed reload leaves the tree inactive but keeps XMLChanged set.
    EXPECT_TRUE(doc.XMLChanged);
}

TEST(ReloadXML, ParseFailureShowsTheFirstFortyCharactersOfTheLine)
{
    ChartDocument doc;
    const std::string message = MessageOf([&] {
        doc.ReloadXML(Crlf({"<Chart>", "<Area Name=\"0123456789012345678901234567890123456789\" Name=\"B\"/>",
                            "</Chart>"}));
    });
    const auto second = message.find("\r\n");
    ASSERT_NE(second, std::string::npos) << message;
    EXPECT_EQ(message.substr(0, 24), "Fatal error at line 2, p");
    // The opening <Area Name=" is 12 characters, and 28 digits follow before the cut, so the
    // quoted line stops at 40 characters.
    EXPECT_EQ(message.substr(second), "\r\nLine: 2\r\n<Area Name=\"0123456789012345678901234567");
}

// The parser reads the text in pieces of a few kilobytes: values and multi-byte characters
// that straddle a piece's edge, and a fault far into the text, must come out as written.
TEST(ReloadXML, ReadsLongTextsWhole)
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<Chart>\r\n<Area Name=\"A\">\r\n";
    std::vector<std::string> names;
    // A padding of i % 97 bytes shifts each name's multi-byte characters across many byte offsets,
    // so some of them fall on a piece's edge.
    for (int i = 0; i < 600; ++i) {
        // A name of i % 97 bytes of padding, then a two-byte and a four-byte character.
        names.push_back(std::string(static_cast<std::size_t>(i % 97), 'n') + "\xC3\xA9\xF0\x9F\x98\x80" +
                        std::to_string(i));
        text += "<FeatureSet Name=\"" + names.back() + "\" DueDate=\"202601\" ChiefProgrammer=\"JD\" "
                "PercentComplete=\"" + std::to_string(i % 101) + "\"/>\r\n";
    }
    // Guarantees the text spans many pieces.
    ASSERT_GT(text.size(), 64u * 1024u);
    ChartDocument doc;
    doc.ReloadXML(text + "</Area>\r\n</Chart>\r\n");
    ASSERT_EQ(doc.XMLDoc.FeatureSetCount(0), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const chart::Node& set = doc.XMLDoc.FeatureSet(0, i);
        ASSERT_EQ(doc.XMLDoc.GetAttr(set, Attr::Name), names[i]) << i;
        ASSERT_EQ(doc.XMLDoc.GetAttr(set, Attr::PercentComplete), std::to_string(i % 101)) << i;
    }

    EXPECT_EQ(MessageOf([&] { doc.ReloadXML(text + "<FeatureSet Name=\"x\" Name=\"y\"/>\r\n</Area>\r\n</Chart>\r\n"); }),
              "Fatal error at line 604, position 30: Attribute Name redefined\r\nLine: 604\r\n"
              "<FeatureSet Name=\"x\" Name=\"y\"/>");
}

TEST(ReloadXML, EncodingFollowsTheXmlRules)
{
    const struct {
        const char* Name;
        std::string Text;
        bool Parses;
        const char* AreaName;
    } rows[] = {
        {"UTF-8", "<C>\r\n<Area Name=\"Caf\xC3\xA9\"/>\r\n</C>", true, "Caf\xC3\xA9"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<C>\r\n<Area Name=\"Caf\xC3\xA9\"/>\r\n</C>", true, "Caf\xC3\xA9"},
        {"declared Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<C>\r\n<Area Name=\"Caf\xE9\"/>\r\n</C>",
         true, "Caf\xC3\xA9"},
        {"undeclared single byte", "<C>\r\n<Area Name=\"Caf\xE9 au lait\"/>\r\n</C>", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChartDocument doc;
        if (row.Parses) {
            doc.ReloadXML(row.Text);
            ASSERT_TRUE(doc.XMLDoc.Active());
            EXPECT_EQ(doc.XMLDoc.GetAttr(doc.XMLDoc.Area(0), Attr::Name), row.AreaName);
        } else {
            const std::string message = MessageOf([&] { doc.ReloadXML(row.Text); });
            const auto second = message.find("\r\nLine: 2\r\n");
            ASSERT_NE(second, std::string::npos) << message;
            // The description stays on the first of the three lines.
            EXPECT_EQ(message.substr(0, second).find_first_of("\r\n"), std::string::npos) << message;
            EXPECT_FALSE(doc.XMLDoc.Active());
        }
    }
}

TEST(ReloadXML, ReadsNothingOutsideTheText)
{
    // The file's content must never appear in the tree or in an error message, whatever the
    // reference form.
    const auto secret = std::filesystem::temp_directory_path() / "tarrowby-secret.txt";
    std::ofstream(secret) << "SECRET";
    const std::string uri = "file://" + secret.string();
    const struct {
        const char* Name;
        std::string Text;
    } rows[] = {
        {"external entity", "<!DOCTYPE C [<!ENTITY x SYSTEM \"" + uri + "\">]>\r\n<C>\r\n<Area Name=\"&x;\"/>\r\n</C>"},
        {"external entity in content", "<!DOCTYPE C [<!ENTITY x SYSTEM \"" + uri + "\">]>\r\n<C>\r\n<Area Name=\"A\">&x;</Area>\r\n</C>"},
        {"external subset", "<!DOCTYPE C SYSTEM \"" + uri + "\">\r\n<C>\r\n<Area Name=\"&x;\"/>\r\n</C>"},
        {"network", "<!DOCTYPE C [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]>\r\n<C>\r\n<Area>&x;</Area>\r\n</C>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChartDocument doc;
        std::string message = MessageOf([&] { doc.ReloadXML(row.Text); });
        // The parser may either reject the text or skip the references; each branch checks that
        // the content did not get through.
        if (doc.XMLDoc.Active()) {
            for (std::size_t a = 0; a < doc.XMLDoc.AreaCount(); ++a)
                EXPECT_EQ(doc.XMLDoc.Attribute(doc.XMLDoc.Area(a), Attr::Name).value_or("").find("SECRET"),
                          std::string::npos);
        } else {
            EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
        }
    }
    std::filesystem::remove(secret);
}

TEST(ReloadXML, EntityExpansionIsBounded)
{
    std::string laughs = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE lolz [\r\n<!ENTITY lol \"lol\">\r\n";
    // Nine levels of ten references each make lol9 stand for 10^9 copies of "lol", about 3 GB,
    // twice over in this text.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += i == 1 ? "&lol;" : "&lol" + std::to_string(i - 1) + ";";
        laughs += "\">\r\n";
    }
    laughs += "]>\r\n<lolz>\r\n<Area Name=\"&lol9;\">&lol9;</Area>\r\n</lolz>\r\n";
    ChartDocument doc;
    const std::string message = MessageOf([&] { doc.ReloadXML(laughs); });
    EXPECT_FALSE(doc.XMLDoc.Active());
    // The expansion must stop with the usual three-part parse failure.
    EXPECT_NE(message.find("\r\nLine: "), std::string::npos) << message;
}

// Each reference stays within libxml2 2.9's own guard, but together they would hand over
// gigabytes, which takes minutes; the parse must fail where the references stand instead.
TEST(ReloadXML, EntityExpansionIsBoundedInTotal)
{
    // Each row makes 2000 references to a 32 KiB entity, about 64 MB. The exceptions are the
    // attribute row, which takes the first 300 references, and the many-elements row, which makes
    // 6000 across its elements. The markup row makes each reference produce 8192 empty elements.
    const std::string big(32 * 1024, 'a');
    std::string refs;
    for (int i = 0; i < 2000; ++i)
        refs += "&big;";
    std::string elements;
    for (int i = 0; i < 2000; ++i)
        elements += "<x Other=\"&big;&big;&big;\"/>";
    std::string markup;
    for (int i = 0; i < 8 * 1024; ++i)
        markup += "<y/>";
    const struct {
        const char* Name;
        std::string Entity;
        std::string Area;
    } rows[] = {
        {"in content", big, "<Area Name=\"A\">" + refs + "</Area>"},
        {"in an attribute value", big, "<Area Name=\"A" + refs.substr(0, 5 * 300) + "\"/>"},
        {"in attributes of many elements", big, "<Area Name=\"A\">" + elements + "</Area>"},
        {"as markup in content", markup, "<Area Name=\"A\"><z>" + refs + "</z></Area>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChartDocument doc;
        doc.XMLMemoChange();
        const std::string message = MessageOf([&] {
            doc.ReloadXML(Crlf({"<?xml version=\"1.0\"?>", "<!DOCTYPE Chart [", "<!ENTITY big \"", row.Entity.c_str(),
                                "\">]>", "<Chart>", row.Area.c_str(), "</Chart>"}));
        });
        EXPECT_EQ(message.substr(0, 22), "Fatal error at line 7,");
        EXPECT_NE(message.find(": Maximum entity amplification factor exceeded\r\nLine: 7\r\n<Area Name=\"A"),
                  std::string::npos)
            << message.substr(0, 200);
        EXPECT_FALSE(doc.XMLDoc.Active());
        // The flag survives the failure here as it does for an ordinary syntax error.
        EXPECT_TRUE(doc.XMLChanged);
    }
}

TEST(ReloadXML, ParseFailureInsideAnEntityNamesTheLineOfTheReference)
{
    ChartDocument doc;
    const std::string message = MessageOf([&] {
        doc.ReloadXML(Crlf({"<!DOCTYPE Chart [", "<!ENTITY twice \"<FeatureSet Name='a' Name='b'/>\">", "]>", "<Chart>",
                            "<Area Name=\"A\">&twice;</Area>", "</Chart>"}));
    });
    // The duplicate attribute lies inside the entity text, yet the line reported and quoted is the
    // one holding the &twice; reference.
    EXPECT_EQ(message.substr(0, 22), "Fatal error at line 5,") << message;
    EXPECT_NE(message.find("Attribute Name redefined\r\nLine: 5\r\n<Area Name=\"A\">&twice;</Area>"), std::string::npos)
        << message;
}

TEST(ReloadXML, ParseFailureDescriptionIsOneLine)
{
    ChartDocument doc;
    const std::string message = MessageOf([&] { doc.ReloadXML(Crlf({"<C>", "<Area Name=\"Caf\xE9\"/>", "</C>"})); });
    // The parser's description, the bytes it quotes included, stays before the first CRLF.
    EXPECT_EQ(message, "Fatal error at line 2, position 16: Input is not proper UTF-8, indicate encoding ! "
                       "Bytes: 0xE9 0x22 0x2F 0x3E\r\nLine: 2\r\n<Area Name=\"Caf\xE9\"/>");
}

TEST(ReloadXML, WritesNothingToStandardError)
{
    // Bytes that the declared encoding cannot convert make libxml2's converter complain.
    ChartDocument doc;
    // Captures standard error around the reload, so any diagnostic printed by the parser or its
    // converter would fail the first check.
    testing::internal::CaptureStderr();
    const std::string message = MessageOf([&] {
        doc.ReloadXML(Crlf({"<?xml version=\"1.0\" encoding=\"EUC-JP\"?>", "<C>", "<Area Name=\"\xFF\xFE\"/>", "</C>"}));
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The conversion failure is still reported through the exception, at the line of the bad
    // bytes.
    EXPECT_NE(message.find("\r\nLine: 3\r\n"), std::string::npos) << message;
}

TEST(ReloadXML, InternalEntitiesAreSubstituted)
{
    ChartDocument doc;
    // The entity who contains a character reference, and set contains a FeatureSet element that
    // itself refers to who. Two &set; references therefore give two feature sets named JD.
    doc.ReloadXML("<!DOCTYPE C [<!ENTITY who \"J&#x44;\"><!ENTITY set \"<FeatureSet Name='&who;'/>\">]>\r\n"
                  "<C>\r\n<Area Name=\"&who;\">&set;&set;</Area>\r\n</C>");
    const auto& tree = doc.XMLDoc;
    ASSERT_TRUE(tree.Active());
    EXPECT_EQ(tree.GetAttr(tree.Area(0), Attr::Name), "JD");
    ASSERT_EQ(tree.FeatureSetCount(0), 2u);
    EXPECT_EQ(tree.GetAttr(tree.FeatureSet(0, 1), Attr::Name), "JD");
}

} // namespace
