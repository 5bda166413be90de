// What our own readers hand out, shared by them: a story's text as the
// engine carries it (two-byte units in the machine's order, each character
// run flagged Unicode), its character and paragraph runs, and the reader
// frame that keeps the root and the chunks of one read.
//
// A read gives the root (a publication), then the font list when the source
// has fonts (depth 1), then one parent story (depth 1) whose child story
// holds the text stream, the paragraph runs and the character runs. Run
// positions are byte offsets into the text stream, both ends included.
// Paragraph ends are carriage returns (13), forced line breaks line feeds
// (10), tabs 9: the codes the conversion keeps as they are.
#pragma once

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Orvelle/Records.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// A character run's own attributes; unset values are left off the run.
struct CharacterStyle {
    int32_t font = -1;     // the ID of an ORVFont of the font list; -1 none
    int32_t halfPoints = 0; // the size in half points; 0 unset
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const CharacterStyle&) const = default;
};

// A paragraph's attributes; lengths in twentieths of a point.
struct ParagraphStyle {
    int32_t alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    int32_t leftIndent = 0;
    int32_t rightIndent = 0;
    int32_t firstIndent = 0;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    bool pageBreakBefore = false;
    bool columnBreakBefore = false;
    bool operator==(const ParagraphStyle&) const = default;
};

// The text of one story as it is read: units appended under a character
// style (adjacent units of one style make one run), paragraphs closed as
// they end.
class StoryText {
public:
    static constexpr char16_t kParagraphEnd = 13;
    static constexpr char16_t kLineBreak = 10;
    static constexpr char16_t kTab = 9;

    void Append(std::u16string_view units, const CharacterStyle& style);
    // The same, taking the units over when the story is still empty.
    void Append(std::u16string&& units, const CharacterStyle& style);
    void Append(char16_t unit, const CharacterStyle& style) { Append(std::u16string_view(&unit, 1), style); }
    // Appends the paragraph end under the style and closes the paragraph
    // with the paragraph attributes.
    void EndParagraph(const CharacterStyle& style, const ParagraphStyle& paragraph);
    // Closes a last paragraph that has no end of its own (none when empty).
    void Finish(const ParagraphStyle& paragraph);

    const std::u16string& Units() const { return m_units; }
    size_t Size() const { return m_units.size(); }
    char16_t Last() const { return m_units.empty() ? 0 : m_units.back(); }

    // The parent story, its child story and the runs; IDs from next on. With
    // paragraphs false no paragraph run is made (plain text).
    std::unique_ptr<Element> MakeParentStory(uint32_t& nextID, bool paragraphs) const;

private:
    struct CharacterRun {
        size_t start;
        size_t end; // one past
        CharacterStyle style;
    };
    struct ParagraphRun {
        size_t start;
        size_t end;
        ParagraphStyle style;
    };

    std::u16string m_units;
    std::vector<CharacterRun> m_characterRuns;
    std::vector<ParagraphRun> m_paragraphRuns;
    size_t m_paragraphStart = 0;
};

// The value behind a getter of the element's class, by getter name; a name
// the class lacks is a fault of the reader (asserted) and sets nothing.
void SetElementValue(Element& element, std::string_view getter, std::unique_ptr<Value> value);

// The frame of a reader that reads the whole source in Read and hands out
// what it built: the root (a copy each time it is asked, so a root read
// again after a version question is the same), then the chunks in order,
// each with its depth. Close forgets them.
class BufferedReader : public OVReader {
public:
    std::unique_ptr<Element> GetRootElement() override;
    std::unique_ptr<Element> GetNextChunkElement() override;
    std::unique_ptr<Format> GetFormat(bool16& found) override;
    void Close() override;
    int32_t GetNoOfWarnings() override { return static_cast<int32_t>(m_warnings.size()); }
    int32_t GetNthWarningCode(int32_t index) override;
    void AddWarning(int32_t code, int16_t value) override;

protected:
    explicit BufferedReader(Format format) : m_format(format) {}

    // Begins a read: forgets the last one and clears the error code.
    void StartRead();
    void SetRoot(std::unique_ptr<Element> root) { m_root = std::move(root); }
    void AddChunk(int32_t depth, std::unique_ptr<Element> element);
    // Fails the read with the engine error (the read then hands out nothing).
    bool16 Fail(int32_t code);
    // The whole stream, in blocks; false (error 5) when it cannot be read,
    // is larger than the cap or reads short.
    bool ReadWhole(COVStreamRead& stream, std::string& bytes);
    // Sets engine error 5 for a stream that cannot be read or is larger
    // than the cap, so that the options step already refuses it; damage
    // found while reading fails the read.
    static void CheckReadable(COVStreamRead& stream);

    // Sources larger than this are refused.
    static constexpr int64_t kMaxSourceBytes = int64_t(1) << 30;

private:
    Format m_format;
    std::unique_ptr<Element> m_root;
    std::deque<std::pair<int32_t, std::unique_ptr<Element>>> m_chunks;
    std::vector<int32_t> m_warnings;
};

} // namespace orvelle

namespace orvelle {

// Bytes of a character set to two-byte units over ICU. A byte or sequence
// the set does not define becomes U+FFFD; the converter keeps no state
// between calls. Charsets by ICU's names ("windows-1252").
class CharsetDecoder {
public:
    CharsetDecoder() = default;
    ~CharsetDecoder();
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    // False (the decoder left as it was) when ICU has no such charset.
    bool Open(const char* charset);
    // Appends the units of the bytes.
    void Decode(std::string_view bytes, std::u16string& out);

private:
    void* m_converter = nullptr; // an ICU UConverter
};

// The ICU charset of a Windows code page (1252, 932, 10000 ...); null for
// a code page we do not know.
const char* CharsetOfCodePage(int32_t codePage);

} // namespace orvelle
