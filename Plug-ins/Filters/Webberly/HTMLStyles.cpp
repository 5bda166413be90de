/*
 * Keeps text and paragraph formatting as records and prints them as CSS rules. An HTMLStyleTable
 * finds an earlier equal record by hashing some exact fields together with two lengths cut to a
 * grid, then letting Equals decide. Two name functions turn host strings into class names and
 * quoted font names. WriteParagraphCSS and WriteTextCSS either fill a rule or compare two records,
 * and AppendParagraphStyleRules uses them in the first way to add the pair of rules of one style.
 */
#include "Plug-ins/Filters/Webberly/HTMLStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace webberly {

namespace {

constexpr double kTolerance = 1e-8;

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// A length cut to an integer and taken as 16 bits, as the CSS writers print it.
int32_t CutTo16(double value)
{
    // Clamping comes first because casting a double outside the int32 range is undefined. The
    // 16-bit cast then wraps: 12.9 gives 12, but 40000 gives 40000 - 65536 = -25536.
    const double clamped = std::clamp(std::trunc(value), -2147483648.0, 2147483647.0);
    return static_cast<int16_t>(static_cast<int32_t>(clamped));
}

// Equal records (within the tolerance) fall in one bucket or a neighbour:
// floor(v * 10^6) of two values less than 1e-8 apart differ by at most one.
int64_t Grid(double value)
{
    // 12.0 lands in cell 12000000 and 11.999999995 in 11999999, though Near calls them equal. The
    // clamp keeps the cast in range and leaves room for the -1 and +1 that Find adds.
    const double scaled = std::floor(value * 1e6);
    return static_cast<int64_t>(std::clamp(scaled, -4e18, 4e18));
}

uint64_t Mix(uint64_t seed, uint64_t value)
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// What the bucket key holds besides the two cells, hashed once a look-up.
uint64_t BaseKey(const HTMLTextStyle& r)
{
    // Only fields that Equals compares exactly may go in here. Hashing size, leading or the class
    // name would put equal records under different keys, and Find would miss them.
    uint64_t h = Mix(0, r.font.Get());
    h = Mix(h, r.colour.Get());
    h = Mix(h, std::hash<std::u16string>{}(r.family));
    h = Mix(h, std::hash<std::u16string>{}(r.secondFontName));
    h = Mix(h, static_cast<uint64_t>(r.bold) | static_cast<uint64_t>(r.italic) << 16 |
                   static_cast<uint64_t>(r.underline) << 32 | static_cast<uint64_t>(r.strikeThrough) << 48);
    return Mix(h, static_cast<uint32_t>(r.position) | static_cast<uint64_t>(static_cast<uint32_t>(r.capitalisation)) << 32);
}
std::pair<int64_t, int64_t> Cells(const HTMLTextStyle& r) { return {Grid(r.size), Grid(r.leading)}; }

// Right indent and the two spaces stay out of the key, so records that differ only there share a
// bucket and Equals tells them apart. As further cells they would raise the 9 look-ups in Find to
// 3^5 = 243.
uint64_t BaseKey(const HTMLParagraphStyle& r) { return Mix(1, static_cast<uint32_t>(r.alignment)); }
std::pair<int64_t, int64_t> Cells(const HTMLParagraphStyle& r) { return {Grid(r.leftIndent), Grid(r.firstLineIndent)}; }

uint64_t BucketKey(uint64_t base, int64_t firstCell, int64_t secondCell)
{
    return Mix(Mix(base, static_cast<uint64_t>(firstCell)), static_cast<uint64_t>(secondCell));
}

bool IsClassCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

void AppendHex(std::string& out, unsigned value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

} // namespace

void HTMLTextStyle::SetFontStyleName(std::u16string_view styleName)
{
    // Both flags are set afresh, whatever they held. "BoldItalic" sets both, while "Semibold" sets
    // neither, as its b is small.
    bold = styleName.find(u"Bold") != std::u16string_view::npos ? 1 : 0;
    italic = styleName.find(u"Italic") != std::u16string_view::npos || styleName.find(u"Oblique") != std::u16string_view::npos
                 ? 1
                 : 0;
}

bool HTMLTextStyle::Equals(const HTMLTextStyle& o) const
{
    return Near(size, o.size) && Near(leading, o.leading) && font == o.font && family == o.family &&
           secondFontName == o.secondFontName && colour == o.colour && bold == o.bold && italic == o.italic &&
           underline == o.underline && strikeThrough == o.strikeThrough && position == o.position &&
           capitalisation == o.capitalisation;
}

void HTMLParagraphStyle::SetHostAlignment(int32_t hostAlignment, bool fullyJustified)
{
    switch (hostAlignment) {
    case 0: alignment = 1; break;
    case 1: alignment = 3; break;
    case 2: alignment = 2; break;
    case 3: alignment = fullyJustified ? 5 : 4; break;
    default: break;
    }
}

bool HTMLParagraphStyle::Equals(const HTMLParagraphStyle& o) const
{
    return Near(leftIndent, o.leftIndent) && Near(rightIndent, o.rightIndent) && Near(firstLineIndent, o.firstLineIndent) &&
           Near(spaceBefore, o.spaceBefore) && Near(spaceAfter, o.spaceAfter) && alignment == o.alignment;
}

std::string HTMLParagraphClassName(std::u16string_view styleName, std::u16string_view noStyleName,
                                   const std::string& defaultName)
{
    if (styleName == noStyleName)
        return defaultName;
    std::string out;
    for (size_t i = 0; i < styleName.size(); ++i) {
        // "[Basic Paragraph]" becomes "xBasic-Paragraph-" and "Über" becomes "_00DCber". A
        // character beyond 16 bits arrives as two surrogates and gives two such groups.
        const char16_t c = styleName[i];
        if (c == u' ' || c == u'[' || c == u']') {
            out += i == 0 ? 'x' : '-';
        } else if (IsClassCharacter(c)) {
            out += static_cast<char>(c);
        } else {
            out += '_';
            AppendHex(out, c, 4);
        }
    }
    // A CSS identifier starts with a letter (or "_"); ".1st" or ".-2" selects
    // nothing.
    if (out.empty() || (out[0] >= '0' && out[0] <= '9') || out[0] == '-')
        out.insert(0, 1, 'x');
    return out;
}

std::string CSSQuotedFontName(std::u16string_view name)
{
    std::string out = "'";
    for (size_t i = 0; i < name.size(); ++i) {
        uint32_t c = name[i];
        // Joins a surrogate pair: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hexadecimal, and
        // ++i passes over the second half. A half without its partner keeps its value and is
        // dropped below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00u);
            ++i;
        }
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '&') {
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            continue; // no control or lone surrogate belongs in a font name
        } else {
            // A hexadecimal escape ends at the space after it.
            out += '\\';
            // Room for eight digits and the closing zero. "é1" becomes \E9, a space and 1; without
            // the space the 1 would be read as one more digit of the escape.
            char digits[9];
            std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(c));
            out += digits;
            out += ' ';
        }
    }
    out += '\'';
    return out;
}

// The result points into m_records, so a later Add or Clear can leave it dangling: copy the name
// before changing the table.
template <typename Record>
const std::string* HTMLStyleTable<Record>::Find(const Record& record) const
{
    const auto [first, second] = Cells(record);
    const uint64_t base = BaseKey(record);
    size_t best = std::numeric_limits<size_t>::max();
    // An equal record may sit one cell away in either length, so 3 * 3 buckets are searched.
    // Different records can share a key, hence the Equals test. The buckets come in no order of
    // age, hence the smallest index, which is the earliest record added.
    for (int64_t d1 = -1; d1 <= 1; ++d1)
        for (int64_t d2 = -1; d2 <= 1; ++d2) {
            const auto range = m_index.equal_range(BucketKey(base, first + d1, second + d2));
            for (auto it = range.first; it != range.second; ++it)
                if (it->second < best && m_records[it->second].Equals(record))
                    best = it->second;
        }
    return best == std::numeric_limits<size_t>::max() ? nullptr : &m_records[best].className;
}

template <typename Record>
void HTMLStyleTable<Record>::Add(const Record& record)
{
    const auto [first, second] = Cells(record);
    // The size before push_back is the new record's index, so this line has to come first. Equal
    // records are not looked for here, and className must already be set, since the table hands
    // records out as const.
    m_index.emplace(BucketKey(BaseKey(record), first, second), m_records.size());
    m_records.push_back(record);
}

template <typename Record>
void HTMLStyleTable<Record>::Clear()
{
    // Both are emptied together: an index left in m_index would point past the end of m_records.
    m_records.clear();
    m_index.clear();
}

// The member bodies are in this file, so other files can link only to the types listed here. A
// further record type needs its own BaseKey, Cells and Equals besides a line here.
template class HTMLStyleTable<HTMLTextStyle>;
template class HTMLStyleTable<HTMLParagraphStyle>;

bool WriteParagraphCSS(const HTMLParagraphStyle& record, CSSRule* rule, const HTMLParagraphStyle* other)
{
    const struct {
        double value;
        double otherValue;
        const char* property;
    } lengths[] = {
        {record.leftIndent, other ? other->leftIndent : 0, "margin-left"},
        {record.rightIndent, other ? other->rightIndent : 0, "margin-right"},
        {record.firstLineIndent, other ? other->firstLineIndent : 0, "text-indent"},
        {record.spaceBefore, other ? other->spaceBefore : 0, "margin-top"},
        {record.spaceAfter, other ? other->spaceAfter : 0, "margin-bottom"},
    };
    for (const auto& length : lengths) {
        const int32_t n = CutTo16(length.value);
        if (n == 0)
            continue;
        if (!other) {
            if (rule)
                rule->AddNumber(length.property, n, "px");
        } else if (!Near(length.value, length.otherValue)) {
            return true;
        }
    }
    if (other)
        return record.alignment != other->alignment;
    if (rule) {
        switch (record.alignment) {
        case 1: rule->AddDeclaration("text-align", "left"); break;
        case 2: rule->AddDeclaration("text-align", "right"); break;
        case 3: rule->AddDeclaration("text-align", "center"); break;
        // CSS gets the same value for 4 and 5, while 0 (not set) adds no text-align.
        case 4:
        case 5: rule->AddDeclaration("text-align", "justify"); break;
        default: break;
        }
    }
    return true;
}

bool WriteTextCSS(const HTMLTextColorSource& colors, const HTMLTextStyle& record, CSSRule* rule,
                  const HTMLTextStyle* other)
{
    if (other) {
        return record.font != other->font || !Near(record.size, other->size) || !Near(record.leading, other->leading) ||
               colors.overrideOn || record.colour != other->colour || record.bold != other->bold ||
               record.italic != other->italic || record.underline != other->underline ||
               record.strikeThrough != other->strikeThrough || record.position != other->position ||
               record.capitalisation != other->capitalisation;
    }
    if (!rule)
        return true;
    // Text without a family of its own (the composer's default) names none:
    // an empty name would ask the browser for a font called ''.
    if (!record.family.empty()) {
        std::string family = CSSQuotedFontName(record.family);
        if (!record.secondFontName.empty() && record.secondFontName != record.family)
            family += "," + CSSQuotedFontName(record.secondFontName);
        rule->AddDeclaration("font-family", std::move(family));
    }
    // Both numbers lose their fraction, 12.75 becoming 12, and are added even at 0, unlike the
    // lengths of a paragraph.
    rule->AddNumber("font-size", CutTo16(record.size), "px");
    rule->AddNumber("line-height", CutTo16(record.leading), "px");
    RGBColor16 rgb;
    // The override wins without a swatch look-up. An empty swatchToRGB is tested for first because
    // calling it would throw. When no colour is found the rule gets no color, and the text
    // inherits one.
    if (colors.overrideOn)
        rule->AddColor("color", colors.overrideColor);
    else if (colors.swatchToRGB && colors.swatchToRGB(record.colour, rgb))
        rule->AddColor("color", rgb);
    if (record.bold)
        rule->AddDeclaration("font-weight", "bold");
    if (record.italic)
        rule->AddDeclaration("font-style", "italic");
    if (record.underline)
        rule->AddDeclaration("text-decoration", "underline");
    if (record.strikeThrough)
        rule->AddDeclaration("text-decoration", "line-through");
    if (record.position == 2)
        rule->AddDeclaration("vertical-align", "super");
    else if (record.position == 3)
        rule->AddDeclaration("vertical-align", "sub");
    // Small caps and all caps belong to different CSS properties; 1 and 4 add nothing.
    if (record.capitalisation == 2)
        rule->AddDeclaration("font-variant", "small-caps");
    else if (record.capitalisation == 3)
        rule->AddDeclaration("text-transform", "uppercase");
    return true;
}

void AppendParagraphStyleRules(HTMLStyle& style, const HTMLTextColorSource& colors, const HTMLParagraphStyle& paragraph,
                               const HTMLTextStyle& text)
{
    // Both selectors come from the paragraph's class name: "Body" gives .DIVBody and .Body, and
    // text.className is not used. Each rule is filled before it is appended, since std::move
    // leaves the pointer here null.
    auto paragraphRule = std::make_unique<CSSRule>(".DIV" + paragraph.className);
    WriteParagraphCSS(paragraph, paragraphRule.get(), nullptr);
    style.AppendRule(std::move(paragraphRule));
    auto textRule = std::make_unique<CSSRule>("." + paragraph.className);
    WriteTextCSS(colors, text, textRule.get(), nullptr);
    style.AppendRule(std::move(textRule));
}

} // namespace webberly
