#include "chart/document.h"

#include "chart/convert.h"
#include "chart/error.h"
#include "chart/text.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace chart {

namespace {

constexpr std::array<std::string_view, AttrCount> AttrNames{
    "Name", "DueDate", "ChiefProgrammer", "PercentComplete", "FeatureCount"};

// Entity references may expand to this many times the text, plus the allowance: the bound
// libxml2 2.11 and later set, which 2.9 lacks (a quadratic blow-up passes its own guard).
constexpr std::size_t MaxAmplification = 5;
constexpr std::size_t AmplificationAllowance = std::size_t{1} << 20;

// Nothing outside the text is ever read: no external entity, no DTD, no network.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

// Nothing is logged: libxml2's encoding converters report to this channel, not to the parser
// context's error handler, which gives the failure its message.
void DiscardGenericError(void*, const char*, ...) {}

struct CtxtDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const
    {
        if (ctxt->myDoc)
            xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
    }
};

// Hands the text to the parser piece by piece, as a file would.
struct TextReader {
    const char* Next;
    std::size_t Left;

    static int Read(void* context, char* buffer, int length)
    {
        auto& reader = *static_cast<TextReader*>(context);
        const std::size_t count = std::min(reader.Left, static_cast<std::size_t>(length > 0 ? length : 0));
        std::memcpy(buffer, reader.Next, count);
        reader.Next += count;
        reader.Left -= count;
        return static_cast<int>(count);
    }
};

bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The line (1-based) of text, without its line break.
std::string_view LineOf(std::string_view text, int line)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) {
        const std::size_t br = text.find_first_of("\r\n", start);
        if (br == std::string_view::npos)
            return {};
        start = br + (text.compare(br, 2, "\r\n") == 0 ? 2 : 1);
    }
    const std::size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
}

// The first count characters, never splitting a UTF-8 sequence.
std::string_view FirstChars(std::string_view text, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < count; ++chars) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

} // namespace

// Builds the document from SAX events, keeping only what the chart reads.
struct TreeBuilder {
    explicit TreeBuilder(Document& doc) : Doc(doc) {}

    Document& Doc;
    int Depth = 0; // 1 inside the root, 2 inside an area, 3 inside a feature set
    bool PendingText = false;
    bool PendingNonBlank = false;
    bool Overflow = false;

    // The document's own parser context; an entity's content is parsed in a context of its own.
    xmlParserCtxtPtr Main = nullptr;
    // What entity references may still expand to, in bytes.
    std::size_t ExpansionLeft = 0;

    // The five names as the parser's dictionary holds them: attribute names reach the SAX
    // handler interned there, so a pointer comparison finds them.
    std::array<const xmlChar*, AttrCount> Names{};

    bool HaveError = false;
    int ErrorLevel = 0;
    int ErrorLine = 0;
    int ErrorColumn = 0;
    std::string ErrorMessage;

    void AddNode(const Node& node)
    {
        if (Depth == 1) {
            Doc.areas_.push_back({node, static_cast<std::uint32_t>(Doc.featureSets_.size()), 0});
        } else if (Depth == 2) {
            Doc.featureSets_.push_back(node);
            ++Doc.areas_.back().SetCount;
        }
    }

    void FlushText()
    {
        if (PendingText && PendingNonBlank)
            AddNode(Node{});
        PendingText = PendingNonBlank = false;
    }

    static TreeBuilder& From(void* ctx)
    {
        return *static_cast<TreeBuilder*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    }

    // Where the parse stands in the text itself, also while it reads an entity's content.
    void AtDocumentPosition(int& line, int& column) const
    {
        const xmlParserInputPtr input = Main->inputTab[0];
        line = input->line;
        column = input->col;
    }

    // Every entity reference, in content, attribute values and the DTD, is looked up here as it
    // is expanded. Past the bound the entity is not found any more, so nothing expands further
    // and the parse fails with the bound's message.
    xmlEntityPtr Expand(void* ctx, xmlEntityPtr entity)
    {
        if (entity == nullptr || entity->etype == XML_INTERNAL_PREDEFINED_ENTITY)
            return entity;
        const auto size = static_cast<std::size_t>(entity->length > 0 ? entity->length : 0) + 1;
        if (size <= ExpansionLeft) {
            ExpansionLeft -= size;
            return entity;
        }
        ExpansionLeft = 0;
        // As after a fatal error: libxml2 looks an entity up by itself while the document
        // still counts as well-formed, and it sends no further events.
        for (auto* c : {static_cast<xmlParserCtxtPtr>(ctx), Main}) {
            c->wellFormed = 0;
            c->disableSAX = 1;
        }
        if (!HaveError || ErrorLevel != XML_ERR_FATAL) {
            HaveError = true;
            ErrorLevel = XML_ERR_FATAL;
            ErrorMessage = "Maximum entity amplification factor exceeded";
            AtDocumentPosition(ErrorLine, ErrorColumn);
        }
        return nullptr;
    }
    static xmlEntityPtr GetEntity(void* ctx, const xmlChar* name)
    {
        return From(ctx).Expand(ctx, xmlSAX2GetEntity(ctx, name));
    }
    static xmlEntityPtr GetParameterEntity(void* ctx, const xmlChar* name)
    {
        return From(ctx).Expand(ctx, xmlSAX2GetParameterEntity(ctx, name));
    }

    static void StartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar*, int, const xmlChar**, int nbAttributes, int nbDefaulted,
                             const xmlChar** attributes)
    {
        (void)localname;
        (void)prefix;
        TreeBuilder& b = From(ctx);
        b.FlushText();
        if (b.Depth == 1 || b.Depth == 2) {
            Node node;
            // Defaults declared in the DTD come last; only what the element itself says counts.
            for (int i = 0; i < nbAttributes - nbDefaulted; ++i) {
                const xmlChar** a = attributes + 5 * i;
                if (a[1] != nullptr)
                    continue;
                for (std::size_t k = 0; k < AttrCount; ++k) {
                    if (a[0] != b.Names[k])
                        continue;
                    const auto* begin = reinterpret_cast<const char*>(a[3]);
                    const auto* end = reinterpret_cast<const char*>(a[4]);
                    std::string& values = b.Doc.values_;
                    if (values.size() + static_cast<std::size_t>(end - begin) >= Node::NoValue) {
                        // No exception may cross libxml2's C frames: stop the parser instead.
                        b.Overflow = true;
                        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
                        return;
                    }
                    node.Offset[k] = static_cast<std::uint32_t>(values.size());
                    node.Length[k] = static_cast<std::uint32_t>(end - begin);
                    values.append(begin, end);
                }
            }
            b.AddNode(node);
        }
        ++b.Depth;
    }

    static void EndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        TreeBuilder& b = From(ctx);
        b.FlushText();
        --b.Depth;
    }

    static void Characters(void* ctx, const xmlChar* ch, int len)
    {
        TreeBuilder& b = From(ctx);
        if (b.Depth != 1 && b.Depth != 2)
            return;
        b.PendingText = true;
        if (!b.PendingNonBlank) {
            for (int i = 0; i < len; ++i) {
                if (!IsXmlBlank(static_cast<char>(ch[i]))) {
                    b.PendingNonBlank = true;
                    break;
                }
            }
        }
    }

    static void OtherNode(void* ctx)
    {
        TreeBuilder& b = From(ctx);
        b.FlushText();
        b.AddNode(Node{});
    }
    static void CData(void* ctx, const xmlChar*, int) { OtherNode(ctx); }
    static void Comment(void* ctx, const xmlChar*) { OtherNode(ctx); }
    static void ProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*) { OtherNode(ctx); }

    static void StructuredError(void* ctx, xmlErrorPtr error)
    {
        if (ctx == nullptr || error == nullptr || error->level < XML_ERR_ERROR)
            return;
        auto* ctxt = static_cast<xmlParserCtxtPtr>(error->ctxt ? error->ctxt : ctx);
        auto* b = static_cast<TreeBuilder*>(ctxt->_private);
        // The first fatal error is the one to report; a plain error only until one comes.
        if (b == nullptr || (b->HaveError && (b->ErrorLevel == XML_ERR_FATAL || error->level != XML_ERR_FATAL)))
            return;
        b->HaveError = true;
        b->ErrorLevel = error->level;
        b->ErrorLine = error->line;
        b->ErrorColumn = error->int2;
        // Inside an entity libxml2 counts lines and positions in the entity's own text.
        if (ctxt != b->Main || b->Main->inputNr > 1)
            b->AtDocumentPosition(b->ErrorLine, b->ErrorColumn);
        b->ErrorMessage = error->message ? error->message : "Unknown error";
        while (!b->ErrorMessage.empty() && (b->ErrorMessage.back() == '\n' || b->ErrorMessage.back() == ' '))
            b->ErrorMessage.pop_back();
        // The description is the first of the message's three lines, whole.
        for (char& c : b->ErrorMessage)
            if (c == '\r' || c == '\n')
                c = ' ';
    }
};

void Document::Clear()
{
    active_ = false;
    areas_ = {};
    featureSets_ = {};
    values_ = {};
}

void Document::Parse(std::string_view text)
{
    Clear();
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        throw Error("Text exceeds memo capacity");

    // Room for the tree, taken once: growing by doubling would copy it and hold old and new at
    // once. Every kept value is bytes of the text, and every node begins with "<"; a feature
    // set worth the name takes 48 bytes or more, which bounds the room for texts of tiny
    // elements. Room never written is never resident.
    std::size_t marks = 0;
    const char* const end = text.data() + text.size();
    for (const char* at = static_cast<const char*>(std::memchr(text.data(), '<', text.size())); at != nullptr;
         at = static_cast<const char*>(std::memchr(at + 1, '<', static_cast<std::size_t>(end - at - 1))))
        ++marks;
    featureSets_.reserve(std::min(marks, text.size() / 48));
    values_.reserve(text.size());

    static const bool loaderSet = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
        xmlSetGenericErrorFunc(nullptr, DiscardGenericError);
        xmlThrDefSetGenericErrorFunc(nullptr, DiscardGenericError);
        return true;
    }();
    (void)loaderSet;

    // The parser pulls the text in small pieces instead of taking a copy of it whole, which
    // for a large chart would be the largest allocation of the reload.
    TextReader reader{text.data(), text.size()};
    std::unique_ptr<xmlParserCtxt, CtxtDeleter> ctxt(
        xmlCreateIOParserCtxt(nullptr, nullptr, TextReader::Read, nullptr, &reader, XML_CHAR_ENCODING_NONE));
    if (!ctxt)
        throw Error("Out of memory");

    xmlSAXHandler* sax = ctxt->sax;
    sax->startElementNs = TreeBuilder::StartElement;
    sax->endElementNs = TreeBuilder::EndElement;
    sax->characters = TreeBuilder::Characters;
    sax->ignorableWhitespace = TreeBuilder::Characters;
    sax->cdataBlock = TreeBuilder::CData;
    sax->comment = TreeBuilder::Comment;
    sax->processingInstruction = TreeBuilder::ProcessingInstruction;
    sax->getEntity = TreeBuilder::GetEntity;
    sax->getParameterEntity = TreeBuilder::GetParameterEntity;
    sax->reference = nullptr;
    sax->serror = TreeBuilder::StructuredError;
    sax->error = nullptr;
    sax->warning = nullptr;

    TreeBuilder builder(*this);
    builder.Main = ctxt.get();
    builder.ExpansionLeft = MaxAmplification * text.size() + AmplificationAllowance;
    for (std::size_t k = 0; k < AttrCount; ++k) {
        builder.Names[k] = xmlDictLookup(ctxt->dict, reinterpret_cast<const xmlChar*>(AttrNames[k].data()),
                                         static_cast<int>(AttrNames[k].size()));
        if (builder.Names[k] == nullptr)
            throw Error("Out of memory");
    }
    ctxt->_private = &builder;
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOENT);

    xmlParseDocument(ctxt.get());
    if (builder.Overflow) {
        Clear();
        throw Error("Text exceeds memo capacity");
    }

    if (!ctxt->wellFormed || (builder.HaveError && builder.ErrorLevel == XML_ERR_FATAL)) {
        Clear();
        if (!builder.HaveError) {
            builder.ErrorLevel = XML_ERR_FATAL;
            builder.ErrorMessage = "Document is not well-formed";
            builder.ErrorLine = ctxt->input ? ctxt->input->line : 0;
            builder.ErrorColumn = ctxt->input ? ctxt->input->col : 0;
        }
        const char* severity = builder.ErrorLevel == XML_ERR_FATAL ? "Fatal error" : "Error";
        throw Error(std::string(severity) + " at line " + std::to_string(builder.ErrorLine) + ", position " +
                    std::to_string(builder.ErrorColumn) + ": " + builder.ErrorMessage + "\r\nLine: " +
                    std::to_string(builder.ErrorLine) + "\r\n" +
                    std::string(FirstChars(LineOf(text, builder.ErrorLine), 40)));
    }
    active_ = true;
}

std::optional<std::string_view> Document::Attribute(const Node& node, Attr attr) const
{
    const auto k = static_cast<std::size_t>(attr);
    if (node.Offset[k] == Node::NoValue)
        return std::nullopt;
    return std::string_view(values_).substr(node.Offset[k], node.Length[k]);
}

void Document::FailMissingAttribute()
{
    throw MissingAttribute();
}

void ChartDocument::ReloadXML(std::string_view text)
{
    XMLDoc.Clear();
    if (HasMoreLinesThan(text, 2)) {
        // Every line, the last one included, reaches the parser followed by CR LF.
        if (IsCrLfText(text) && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") {
            XMLDoc.Parse(text);
        } else {
            std::string joined = NormalizeLineBreaks(text);
            if (joined.size() < 2 || joined.compare(joined.size() - 2, 2, "\r\n") != 0)
                joined += "\r\n";
            XMLDoc.Parse(joined);
        }
    }
    XMLChanged = false;
}

} // namespace chart
