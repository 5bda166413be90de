// CSS style records of the exported text: a text record (character
// formatting) and a paragraph record (paragraph formatting), the tables in
// which one file keeps the records it has named (equal formatting shares one
// class), and the rules that turn a record into CSS declarations.
//
// Class names hold only ASCII letters, digits, "-" and "_", and never start
// with a digit or "-": they go unquoted into selectors and attributes. Font
// names go into CSS as quoted strings of ASCII, every other character as a
// CSS escape, so they read the same in every charset and cannot end the
// STYLE element or the attribute.
#pragma once

#include "Plug-ins/Filters/Webberly/HTMLElements.h"
#include "Platform/Public/IDType.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace webberly {

// "Value not set" of a paragraph record's lengths.
constexpr double kHTMLUnsetLength = 9876.0;

struct HTMLTextStyle {
    std::string className; // empty until named
    double size = 0;       // points
    double leading = 0;    // points
    UID font = kInvalidUID;
    std::u16string family;
    std::u16string secondFontName; // empty when none
    UID colour = kInvalidUID;      // swatch
    int16_t bold = 0;
    int16_t italic = 0;
    int16_t underline = 0;
    int16_t strikeThrough = 0;
    int32_t position = 0;       // 1 normal, 2 superscript, 3 subscript
    int32_t capitalisation = 0; // 1 normal, 2 small caps, 3 all caps, 4 the host's fourth

    // Bold from "Bold", italic from "Italic" or "Oblique" anywhere in the
    // font style name (case counts).
    void SetFontStyleName(std::u16string_view styleName);
    // Sizes within 1e-8; the class name takes no part.
    bool Equals(const HTMLTextStyle& other) const;
};

struct HTMLParagraphStyle {
    std::string className;
    double leftIndent = kHTMLUnsetLength;
    double rightIndent = kHTMLUnsetLength;
    double firstLineIndent = kHTMLUnsetLength;
    double spaceBefore = kHTMLUnsetLength;
    double spaceAfter = kHTMLUnsetLength;
    int32_t alignment = 0; // 1 left, 2 right, 3 centre, 4 and 5 justified; 0 until set

    // Host alignment 0 left, 1 centre, 2 right, 3 justified (5 when the
    // host's full justification is on, else 4); others left as they were.
    void SetHostAlignment(int32_t hostAlignment, bool fullyJustified);
    bool Equals(const HTMLParagraphStyle& other) const;
};

// The class name of a paragraph style: spaces, "[" and "]" become "-" ("x"
// in the first place); other characters outside ASCII letters, digits, "-"
// and "_" become "_" and their four hexadecimal digits; a name starting with
// a digit or "-" takes an "x" in front. The translated name of "no paragraph
// style" gives defaultName.
std::string HTMLParagraphClassName(std::u16string_view styleName, std::u16string_view noStyleName,
                                   const std::string& defaultName);

// A font name as a CSS string: single quotes, ASCII only.
std::string CSSQuotedFontName(std::u16string_view name);

// One file's records in the order named; finding an equal record costs the
// same however many the file holds.
template <typename Record>
class HTMLStyleTable {
public:
    // The name of the first equal record, or null.
    const std::string* Find(const Record& record) const;
    void Add(const Record& record);
    void Clear();
    size_t Count() const { return m_records.size(); }
    const Record& At(size_t index) const { return m_records[index]; }

private:
    std::vector<Record> m_records;
    std::unordered_multimap<uint64_t, size_t> m_index; // bucket key -> record
};

using HTMLTextStyleTable = HTMLStyleTable<HTMLTextStyle>;
using HTMLParagraphStyleTable = HTMLStyleTable<HTMLParagraphStyle>;

// Where the text colour comes from: the export's text-colour override, else
// the run's swatch.
struct HTMLTextColorSource {
    bool overrideOn = false;
    RGBColor16 overrideColor;
    // The swatch's colour; false when the swatch gives none.
    std::function<bool(UID swatch, RGBColor16& rgb)> swatchToRGB;
};

// With no other record: adds the record's declarations to rule and answers
// true. With another record: adds nothing and answers whether CSS would show
// a difference.
bool WriteParagraphCSS(const HTMLParagraphStyle& record, CSSRule* rule, const HTMLParagraphStyle* other);
bool WriteTextCSS(const HTMLTextColorSource& colors, const HTMLTextStyle& record, CSSRule* rule,
                  const HTMLTextStyle* other);

// The two rules of a paragraph style used in a file: ".DIV<name>" with the
// paragraph declarations, then ".<name>" with the text declarations.
void AppendParagraphStyleRules(HTMLStyle& style, const HTMLTextColorSource& colors, const HTMLParagraphStyle& paragraph,
                               const HTMLTextStyle& text);

} // namespace webberly
