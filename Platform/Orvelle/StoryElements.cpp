// The story text our readers build, and their shared frame.
#include "Platform/Orvelle/StoryElements.h"

#include "Platform/Orvelle/Errors.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace orvelle {

// Character runs stay non-empty and adjoining, which the merge below relies on. "ab" then "c" in
// one style gives the single run 0 to 3; with "c" in another style the runs are 0 to 2 and 2 to 3.
void StoryText::Append(std::u16string_view units, const CharacterStyle& style)
{
    if (units.empty())
        return;
    const size_t start = m_units.size();
    m_units.append(units);
    if (!m_characterRuns.empty() && m_characterRuns.back().end == start && m_characterRuns.back().style == style)
        m_characterRuns.back().end = m_units.size();
    else
        m_characterRuns.push_back({start, m_units.size(), style});
}

void StoryText::Append(std::u16string&& units, const CharacterStyle& style)
{
    // Units can be taken over only when none are stored yet, since the move replaces m_units;
    // otherwise they are copied in by the other overload.
    if (!m_units.empty() || units.empty())
        return Append(std::u16string_view(units), style);
    m_units = std::move(units);
    m_characterRuns.push_back({0, m_units.size(), style});
}

// The paragraph end belongs to the paragraph it closes: "ab" gives the run 0 to 3 and the next
// paragraph starts at 3. An empty paragraph is thus a run of one unit, never of none.
void StoryText::EndParagraph(const CharacterStyle& style, const ParagraphStyle& paragraph)
{
    Append(kParagraphEnd, style);
    m_paragraphRuns.push_back({m_paragraphStart, m_units.size(), paragraph});
    m_paragraphStart = m_units.size();
}

void StoryText::Finish(const ParagraphStyle& paragraph)
{
    if (m_paragraphStart < m_units.size())
        m_paragraphRuns.push_back({m_paragraphStart, m_units.size(), paragraph});
    // Moving the start to the end makes a second Finish add nothing.
    m_paragraphStart = m_units.size();
}

void SetElementValue(Element& element, std::string_view getter, std::unique_ptr<Value> value)
{
    const ElementClassInfo* info = element.GetClassInfo();
    const ElementGetterInfo* found = info ? info->FindGetter(getter) : nullptr;
    assert(found && "the element's class has no such getter");
    // Where asserts are compiled out, an unknown getter or a class without info drops the value
    // and leaves the element unchanged.
    if (found)
        element.SetSlot(found->slot, std::move(value));
}

namespace {

// Unit positions as the byte offsets of the text stream, both ends included.
void SetRange(Element& run, size_t start, size_t end)
{
    SetElementValue(run, "GetStartCharacterPosition", std::make_unique<ValueInteger32>(static_cast<int32_t>(2 * start)));
    SetElementValue(run, "GetEndCharacterPosition", std::make_unique<ValueInteger32>(static_cast<int32_t>(2 * end - 1)));
}

std::unique_ptr<Element> MakeCharacterAttributes(const CharacterStyle& style, uint32_t& nextID)
{
    auto attributes = std::make_unique<ORVCharacterAttributes>();
    attributes->SetId(nextID++);
    SetElementValue(*attributes, "GetIsUnicode", std::make_unique<ValueBool16>(bool16(1)));
    // 0 is a valid font ID, so only negative values count as unset, unlike the size below.
    if (style.font >= 0)
        SetElementValue(*attributes, "GetFont", std::make_unique<ValueOVID>(static_cast<uint32_t>(style.font)));
    // Half points to points: 23 gives 11.5.
    if (style.halfPoints > 0)
        SetElementValue(*attributes, "GetFontSize", std::make_unique<ValueLength>(style.halfPoints / 2.0));
    if (style.bold)
        SetElementValue(*attributes, "GetBold", std::make_unique<ValueBool16>(bool16(1)));
    if (style.italic)
        SetElementValue(*attributes, "GetItalics", std::make_unique<ValueBool16>(bool16(1)));
    if (style.underline)
        SetElementValue(*attributes, "GetUnderline", std::make_unique<ValueBool16>(bool16(1)));
    return attributes;
}

std::unique_ptr<Element> MakeParagraphAttributes(const ParagraphStyle& style, uint32_t& nextID)
{
    auto attributes = std::make_unique<ORVParagraphAttributes>();
    attributes->SetId(nextID++);
    if (style.alignment != 0)
        SetElementValue(*attributes, "GetAlignment", std::make_unique<ValueAlignmentEnum>(style.alignment));
    const std::pair<const char*, int32_t> lengths[] = {
        {"GetLeftIndent", style.leftIndent},   {"GetRightIndent", style.rightIndent},
        {"GetFirstIndent", style.firstIndent}, {"GetSpaceBefore", style.spaceBefore},
        {"GetSpaceAfter", style.spaceAfter},
    };
    // Twentieths of a point to points: 720 gives 36. The test is against zero rather than for a
    // positive value, so negative lengths such as a hanging first indent of -360 (-18 points) are
    // kept.
    for (const auto& [getter, twips] : lengths)
        if (twips != 0)
            SetElementValue(*attributes, getter, std::make_unique<ValueLength>(twips / 20.0));
    if (style.pageBreakBefore)
        SetElementValue(*attributes, "GetPageBreakBefore", std::make_unique<ValueBool16>(bool16(1)));
    if (style.columnBreakBefore)
        SetElementValue(*attributes, "GetColumnBreakBefore", std::make_unique<ValueBool16>(bool16(1)));
    return attributes;
}

} // namespace

// Finish must come first, or text after the last paragraph end gets no paragraph run. IDs are
// given out from the parent down, each run before its attributes: from 10, one paragraph run and
// one character run take 12 and 14, their attributes 13 and 15, and nextID is left at 16. The
// story itself is not changed.
std::unique_ptr<Element> StoryText::MakeParentStory(uint32_t& nextID, bool paragraphs) const
{
    auto parent = std::make_unique<ORVParentStory>();
    parent->SetId(nextID++);
    auto child = std::make_unique<ORVChildStory>();
    child->SetId(nextID++);
    // Two bytes for each unit, copied as they lie in memory, which gives the machine's byte order.
    std::string bytes(2 * m_units.size(), '\0');
    if (!m_units.empty())
        std::memcpy(bytes.data(), m_units.data(), bytes.size());
    SetElementValue(*child, "GetTextStream", std::make_unique<ValueString>(OVString(bytes)));

    // Paragraph runs first, then the character runs: the story driver takes
    // each kind in its order.
    if (paragraphs)
        for (const ParagraphRun& run : m_paragraphRuns) {
            auto element = std::make_unique<ORVParagraphRun>();
            element->SetId(nextID++);
            SetRange(*element, run.start, run.end);
            element->AddChild(MakeParagraphAttributes(run.style, nextID));
            child->AddChild(std::move(element));
        }
    for (const CharacterRun& run : m_characterRuns) {
        auto element = std::make_unique<ORVCharacterRun>();
        element->SetId(nextID++);
        SetRange(*element, run.start, run.end);
        element->AddChild(MakeCharacterAttributes(run.style, nextID));
        child->AddChild(std::move(element));
    }
    parent->AddChild(std::move(child));
    return parent;
}

std::unique_ptr<Element> BufferedReader::GetRootElement()
{
    ElementUtil::SetChunkStatus(0);
    // The clone leaves m_root in place for the next call; the result is null before a root is set
    // and after Close or Fail.
    return m_root ? m_root->Clone() : nullptr;
}

std::unique_ptr<Element> BufferedReader::GetNextChunkElement()
{
    // Null marks the end of the chunks, and the chunk status then keeps its last depth.
    if (m_chunks.empty())
        return nullptr;
    // The pair is moved out before pop_front destroys the stored one.
    auto [depth, element] = std::move(m_chunks.front());
    m_chunks.pop_front();
    ElementUtil::SetChunkStatus(depth);
    // The explicit move is needed: a structured binding is not moved implicitly on return, and a
    // unique_ptr cannot be copied.
    return std::move(element);
}

std::unique_ptr<Format> BufferedReader::GetFormat(bool16& found)
{
    found = 1;
    return std::make_unique<Format>(m_format);
}

// Warnings are kept, so they can still be asked for after closing; StartRead is what clears them.
void BufferedReader::Close()
{
    m_root.reset();
    m_chunks.clear();
}

int32_t BufferedReader::GetNthWarningCode(int32_t index)
{
    // The index counts from zero, and one out of range answers 0.
    return index >= 0 && static_cast<size_t>(index) < m_warnings.size() ? m_warnings[static_cast<size_t>(index)] : 0;
}

void BufferedReader::AddWarning(int32_t code, int16_t value)
{
    (void)value;
    m_warnings.push_back(code);
}

void BufferedReader::StartRead()
{
    Close();
    m_warnings.clear();
    // An error left by an earlier read would otherwise be taken for a failure of this one.
    OVErrorUtils::OVSetGlobalErrorCode(kOVNoError, 0);
}

void BufferedReader::AddChunk(int32_t depth, std::unique_ptr<Element> element)
{
    m_chunks.emplace_back(depth, std::move(element));
}

// Drops whatever was already built, so no partial story is handed out. The result is always 0,
// which lets a Read end with "return Fail(code)".
bool16 BufferedReader::Fail(int32_t code)
{
    Close();
    OVErrorUtils::OVSetGlobalErrorCode(code, 0);
    return 0;
}

// Looks only at the size and does not move the stream. A good size leaves the error code as it was
// rather than clearing it.
void BufferedReader::CheckReadable(COVStreamRead& stream)
{
    const int64_t size = stream.Size();
    if (size < 0 || size > kMaxSourceBytes)
        OVErrorUtils::OVSetGlobalErrorCode(kOVCannotOpen, 0);
}

// Sets no error code itself and leaves the bytes empty on false. An empty stream is a success with
// no bytes.
bool BufferedReader::ReadWhole(COVStreamRead& stream, std::string& bytes)
{
    bytes.clear();
    const int64_t size = stream.Size();
    // The size is checked before the buffer is made, and the seek matters because earlier checks
    // may have moved the position.
    if (size < 0 || size > kMaxSourceBytes || !stream.Seek(0))
        return false;
    bytes.resize(static_cast<size_t>(size));
    size_t at = 0;
    while (at < bytes.size()) {
        // A read may return less than asked, so the loop continues from what arrived, asking for
        // at most 1 MiB at a time. Zero bytes before the full size means the stream is short.
        const size_t n = stream.Read(bytes.data() + at, std::min<size_t>(bytes.size() - at, size_t(1) << 20));
        if (n == 0) {
            bytes.clear();
            return false;
        }
        at += n;
    }
    return true;
}

} // namespace orvelle

#include <unicode/ucnv.h>

namespace orvelle {

namespace {
UConverter* Converter(void* converter) { return static_cast<UConverter*>(converter); }
} // namespace

CharsetDecoder::~CharsetDecoder()
{
    if (m_converter)
        ucnv_close(Converter(m_converter));
}

// The charset must not be null: ICU takes a null name as its default converter and would succeed
// with the wrong set.
bool CharsetDecoder::Open(const char* charset)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    if (U_FAILURE(status) || !converter)
        return false;
    // U+FFFD for what the set does not define (the default is SUB, 0x1a).
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    // The old converter is closed only once the new one is open, so a failed Open leaves the
    // decoder usable.
    if (m_converter)
        ucnv_close(Converter(m_converter));
    m_converter = converter;
    return true;
}

// Each call stands alone: a multi-byte sequence split over two calls is not joined, so callers
// must pass whole sequences. Without an open converter nothing is appended.
void CharsetDecoder::Decode(std::string_view bytes, std::u16string& out)
{
    if (!m_converter || bytes.empty())
        return;
    ucnv_resetToUnicode(Converter(m_converter));
    const char* source = bytes.data();
    const char* const sourceEnd = source + bytes.size();
    char16_t buffer[8192];
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UChar* target = reinterpret_cast<UChar*>(buffer);
        // The flush argument 1 says that no input follows, so an unfinished sequence at the end is
        // dealt with now instead of being held. ICU advances source and target itself.
        ucnv_toUnicode(Converter(m_converter), &target, reinterpret_cast<UChar*>(buffer) + std::size(buffer), &source, sourceEnd,
                       nullptr, 1, &status);
        out.append(buffer, static_cast<size_t>(reinterpret_cast<char16_t*>(target) - buffer));
        // A full buffer is the one reason to go round again: 10000 single-byte characters give
        // 8192 units, then 1808. With any other status, what was converted so far is already
        // appended.
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
    }
}

const char* CharsetOfCodePage(int32_t codePage)
{
    switch (codePage) {
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    // Callers must test for null before passing the result to Open. The other results are string
    // literals and need no freeing.
    default: return nullptr;
    }
}

} // namespace orvelle
