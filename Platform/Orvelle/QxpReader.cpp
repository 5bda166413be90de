// The older page-layout documents over libqxp: its drawing calls gathered
// into the text of each text object. Nothing here trusts the parser to
// bound what it calls with: stories and text are counted as they come.
#include "Platform/Orvelle/QxpReader.h"

#include "Platform/Orvelle/Errors.h"

#include <libqxp/libqxp.h>
#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace orvelle {

namespace {

// A length property in twentieths of a point; 0 when it is missing.
int32_t Twips(const librevenge::RVNGPropertyList& props, const char* name)
{
    // Indexing the list by name gives null for a property that was not set, so the pointer has to
    // be checked before it is read.
    const librevenge::RVNGProperty* p = props[name];
    if (!p)
        return 0;
    double value = p->getDouble();
    // The unit decides the factor: 0.5 inch becomes 720 and 6 points become 120, while a value
    // already in twips passes unchanged.
    switch (p->getUnit()) {
    case librevenge::RVNG_INCH:
        value *= 1440;
        break;
    case librevenge::RVNG_POINT:
        value *= 20;
        break;
    case librevenge::RVNG_TWIP:
        break;
    // A unit such as a percentage has no fixed length without something to measure it against, so
    // it counts as no length.
    default:
        return 0;
    }
    // This must come before the clamp, because a NaN passes through std::clamp unchanged and
    // rounding it has no defined result.
    if (!std::isfinite(value))
        return 0;
    // The clamp keeps the rounded value well inside int32_t, whose limit is about 2.1e9, so the
    // cast cannot overflow.
    return static_cast<int32_t>(std::lround(std::clamp(value, -1e8, 1e8)));
}

std::string Text(const librevenge::RVNGPropertyList& props, const char* name)
{
    const librevenge::RVNGProperty* p = props[name];
    return p ? std::string(p->getStr().cstr()) : std::string();
}

class TextCollector final : public librevenge::RVNGDrawingInterface {
public:
    // One entry for each text object accepted. The last one is the story being written, but just
    // while m_open is true.
    std::vector<StoryText> stories;
    std::vector<std::string> fontNames; // font i has the ID kFirstFontID + i
    // Once set it stays set. The calls from the parser return nothing, so a passed bound is noted
    // here and ReadDrawing looks at it after the parse.
    bool overflow = false;

    static constexpr int32_t kFirstFontID = 3;

    void startTextObject(const librevenge::RVNGPropertyList&) override
    {
        // A start with no end before it must still finish the earlier story. This also clears
        // m_open, so if the bound below refuses the new object, its text is dropped instead of
        // landing in the previous story.
        CloseStory();
        if (stories.size() >= QxpReader::kMaxStories) {
            overflow = true;
            return;
        }
        stories.emplace_back();
        m_open = true;
        // Styles left from the previous text object must not reach text that arrives here before
        // any span or paragraph is opened.
        m_span = {};
        m_last = {};
        m_paragraph = {};
    }
    void endTextObject() override { CloseStory(); }
    void openParagraph(const librevenge::RVNGPropertyList& props) override
    {
        ParagraphStyle style;
        const std::string align = Text(props, "fo:text-align");
        // "end" and "right" both give 2. A missing or unknown value falls through to 0, the same
        // as left.
        style.alignment = align == "center" ? 1 : align == "end" || align == "right" ? 2 : align == "justify" ? 3 : 0;
        style.leftIndent = Twips(props, "fo:margin-left");
        style.rightIndent = Twips(props, "fo:margin-right");
        style.firstIndent = Twips(props, "fo:text-indent");
        style.spaceBefore = Twips(props, "fo:margin-top");
        style.spaceAfter = Twips(props, "fo:margin-bottom");
        // The style stays set after closeParagraph, because CloseStory hands it to Finish when the
        // story ends.
        m_paragraph = style;
        m_inParagraph = true;
    }
    // Room comes last in the condition because it charges the unit it grants. A close with no open
    // paragraph or no open story thus costs nothing. The end mark uses m_last since closeSpan has
    // usually reset m_span by now.
    void closeParagraph() override
    {
        // The paragraph's end takes the style of its last text.
        if (m_open && m_inParagraph && Room(1))
            stories.back().EndParagraph(m_last, m_paragraph);
        m_inParagraph = false;
    }
    void openSpan(const librevenge::RVNGPropertyList& props) override
    {
        CharacterStyle style;
        // A span that names no font keeps the default of CharacterStyle and adds nothing to the
        // font list.
        if (const std::string font = Text(props, "style:font-name"); !font.empty())
            style.font = FontID(font);
        if (const librevenge::RVNGProperty* size = props["fo:font-size"]) {
            double points = size->getDouble();
            if (size->getUnit() == librevenge::RVNG_INCH)
                points *= 72;
            // Sizes are kept in half points so that halves survive as integers: 12 points are
            // stored as 24 and 10.5 as 21. A size outside the range leaves the default in place.
            if (std::isfinite(points) && points > 0 && points < 10000)
                style.halfPoints = static_cast<int32_t>(std::lround(points * 2));
        }
        style.bold = Text(props, "fo:font-weight") == "bold";
        style.italic = Text(props, "fo:font-style") == "italic";
        // Underlining may be given by its type or by its line style. Either one turns it on,
        // unless it is empty or "none".
        const std::string underline = Text(props, "style:text-underline-type");
        const std::string underlineStyle = Text(props, "style:text-underline-style");
        style.underline = (!underline.empty() && underline != "none") ||
                          (!underlineStyle.empty() && underlineStyle != "none");
        // The new style replaces the old one whole and nothing is inherited from a span before it.
        // There is no stack, so closeSpan goes back to the defaults.
        m_span = style;
    }
    void closeSpan() override { m_span = {}; }
    void insertText(const librevenge::RVNGString& text) override
    {
        const unsigned long bytes = text.size(); // len() counts characters
        if (!m_open || bytes == 0 || bytes > QxpReader::kMaxUnits)
            return;
        // One unit for each byte is enough, so no first pass is needed to measure: sequences of
        // one to three bytes give one unit and those of four bytes give two. The six bytes of
        // "H\xc3\xa9llo" give five units.
        std::u16string units(bytes, u'\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        // The bound above keeps both sizes within int32_t. Malformed UTF-8 becomes U+FFFD instead
        // of an error. Plain ASCII fills the buffer exactly, which ICU reports as a missing
        // terminator; that is a warning and does not count as U_FAILURE.
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &length,
                             text.cstr(), static_cast<int32_t>(bytes), 0xFFFD, nullptr, &status);
        if (U_FAILURE(status))
            return;
        units.resize(static_cast<size_t>(length));
        // Control characters of the source are not the engine's codes.
        std::erase_if(units, [](char16_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); });
        // Units are charged after the filter, so dropped control characters cost nothing:
        // "w\x01or\x7fld" is seven bytes but takes five units.
        if (Room(units.size())) {
            stories.back().Append(units, m_span);
            m_last = m_span;
        }
    }
    // Tabs and line breaks go in through Insert, since insertText would filter them out as control
    // characters.
    void insertTab() override { Insert(StoryText::kTab); }
    void insertSpace() override { Insert(u' '); }
    void insertLineBreak() override { Insert(StoryText::kLineBreak); }

    // The rest of the drawing is not handed out.
    void startDocument(const librevenge::RVNGPropertyList&) override {}
    // Finishes a story whose text object was never ended. After a proper endTextObject this does
    // nothing.
    void endDocument() override { CloseStory(); }
    void setDocumentMetaData(const librevenge::RVNGPropertyList&) override {}
    void defineEmbeddedFont(const librevenge::RVNGPropertyList&) override {}
    void startPage(const librevenge::RVNGPropertyList&) override {}
    void endPage() override {}
    void startMasterPage(const librevenge::RVNGPropertyList&) override {}
    void endMasterPage() override {}
    void setStyle(const librevenge::RVNGPropertyList&) override {}
    void startLayer(const librevenge::RVNGPropertyList&) override {}
    void endLayer() override {}
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList&) override {}
    void endEmbeddedGraphics() override {}
    void openGroup(const librevenge::RVNGPropertyList&) override {}
    void closeGroup() override {}
    void drawRectangle(const librevenge::RVNGPropertyList&) override {}
    void drawEllipse(const librevenge::RVNGPropertyList&) override {}
    void drawPolygon(const librevenge::RVNGPropertyList&) override {}
    void drawPolyline(const librevenge::RVNGPropertyList&) override {}
    void drawPath(const librevenge::RVNGPropertyList&) override {}
    void drawGraphicObject(const librevenge::RVNGPropertyList&) override {}
    void drawConnector(const librevenge::RVNGPropertyList&) override {}
    void startTableObject(const librevenge::RVNGPropertyList&) override {}
    void openTableRow(const librevenge::RVNGPropertyList&) override {}
    void closeTableRow() override {}
    // Cells open no story of their own, so text inside one is kept just when a text object is open
    // around it.
    void openTableCell(const librevenge::RVNGPropertyList&) override {}
    void closeTableCell() override {}
    void insertCoveredTableCell(const librevenge::RVNGPropertyList&) override {}
    void endTableObject() override {}
    void insertField(const librevenge::RVNGPropertyList&) override {}
    void openOrderedListLevel(const librevenge::RVNGPropertyList&) override {}
    void openUnorderedListLevel(const librevenge::RVNGPropertyList&) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    void openListElement(const librevenge::RVNGPropertyList&) override {}
    void closeListElement() override {}
    void defineParagraphStyle(const librevenge::RVNGPropertyList&) override {}
    void defineCharacterStyle(const librevenge::RVNGPropertyList&) override {}
    void openLink(const librevenge::RVNGPropertyList&) override {}
    void closeLink() override {}

private:
    void Insert(char16_t unit)
    {
        if (m_open && Room(1)) {
            stories.back().Append(unit, m_span);
            m_last = m_span;
        }
    }
    // Tests and charges in one step, so call it right before adding the units and not merely to
    // ask. Exactly kMaxUnits is still accepted. The sum cannot wrap, since m_units and the amounts
    // passed in are each at most kMaxUnits.
    bool Room(size_t units)
    {
        if (m_units + units > QxpReader::kMaxUnits) {
            overflow = true;
            return false;
        }
        m_units += units;
        return true;
    }
    // Can be called repeatedly, because m_open lets Finish run once for a story. Text still
    // waiting in a paragraph that was never closed gets its paragraph style here.
    void CloseStory()
    {
        if (m_open)
            stories.back().Finish(m_paragraph);
        m_open = false;
        m_inParagraph = false;
    }
    int32_t FontID(const std::string& name)
    {
        // The ID is worked out from the size before the name is added, so the first font gets 3
        // and the second 4. For a known name try_emplace ignores the new number and gives back the
        // stored one.
        const auto [at, added] = m_fonts.try_emplace(name, static_cast<int32_t>(fontNames.size()) + kFirstFontID);
        // The list must grow exactly when the map does, since ReadDrawing numbers the fonts by
        // their place in it.
        if (added)
            fontNames.push_back(name);
        return at->second;
    }

    bool m_open = false;
    bool m_inParagraph = false;
    CharacterStyle m_span;
    CharacterStyle m_last; // of the last text put in
    ParagraphStyle m_paragraph;
    // Counted over all stories together and not reset between them, so kMaxUnits bounds the whole
    // document.
    size_t m_units = 0;
    std::map<std::string, int32_t> m_fonts;
};

} // namespace

QxpReader::QxpReader() : BufferedReader(Format("qxd", 0, 0)) {}

bool16 QxpReader::CanReadStream(COVStreamRead& stream)
{
    std::string bytes;
    // The stream below takes its length as unsigned, so a larger size would be cut short by the
    // cast.
    if (!ReadWhole(stream, bytes) || bytes.size() > 0xffffffffu)
        return 0;
    librevenge::RVNGStringStream input(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()));
    libqxp::QXPDocument::Type type = libqxp::QXPDocument::TYPE_UNKNOWN;
    // Being recognised is not enough: the parser also knows other kinds of file, and those are
    // answered with 0.
    return libqxp::QXPDocument::isSupported(&input, &type) &&
                   (type == libqxp::QXPDocument::TYPE_DOCUMENT || type == libqxp::QXPDocument::TYPE_TEMPLATE)
               ? 1
               : 0;
}

void QxpReader::FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream)
{
    prefs.Clear();
    CheckReadable(stream);
}

bool16 QxpReader::Read(COVStreamRead& stream, const OVPreferenceList& prefs)
{
    (void)prefs;
    StartRead();
    std::string bytes;
    if (!ReadWhole(stream, bytes) || bytes.empty() || bytes.size() > 0xffffffffu)
        return Fail(kOVCannotOpen);
    librevenge::RVNGStringStream input(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()));
    // The lambda may hold input by reference because ReadDrawing runs it before returning. Any
    // result but RESULT_OK counts as a refusal.
    return ReadDrawing([&](librevenge::RVNGDrawingInterface& drawing) {
        return libqxp::QXPDocument::parse(&input, &drawing) == libqxp::QXPDocument::RESULT_OK;
    });
}

bool16 QxpReader::ReadDrawing(const std::function<bool(librevenge::RVNGDrawingInterface&)>& parse)
{
    StartRead();
    TextCollector collector;
    // Both checks come before the root is set, so a failed read hands out nothing, even if stories
    // had already been gathered.
    if (!parse(collector) || collector.overflow)
        return Fail(kOVCannotOpen);
    auto root = std::make_unique<ORVPublication>();
    root->SetId(1);
    SetRoot(std::move(root));
    // IDs 1 and 2 belong to the root and the font list. Without fonts, 2 stays unused and the
    // stories still begin at 3.
    uint32_t nextID = TextCollector::kFirstFontID;
    if (!collector.fontNames.empty()) {
        auto fonts = std::make_unique<ORVFontList>();
        fonts->SetId(2);
        for (const std::string& name : collector.fontNames) {
            auto font = std::make_unique<ORVFont>();
            // Going through the names in order gives font i the ID 3 + i, the same number FontID
            // has already put into the character styles. Changing the order or the start would
            // point runs at the wrong font.
            font->SetId(nextID++);
            SetElementValue(*font, "GetName", std::make_unique<ValueString>(OVString(name)));
            fonts->AddChild(std::move(font));
        }
        AddChunk(1, std::move(fonts));
    }
    // nextID now stands past the last font, at 5 for two fonts, so story IDs do not collide with
    // font IDs.
    for (const StoryText& story : collector.stories)
        AddChunk(1, story.MakeParentStory(nextID, true));
    return 1;
}

} // namespace orvelle
