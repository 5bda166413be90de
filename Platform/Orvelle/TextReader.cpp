// The plain-text reader.
#include "Platform/Orvelle/TextReader.h"

#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/GroupPreference.h"
#include "Platform/Orvelle/ReaderManager.h"

#include <algorithm>
#include <cstring>

namespace orvelle {

namespace {

// Turns a plain text file into one story in a new publication. Read takes its options from the
// preference list, loads the bytes, picks a charset, decodes to UTF-16 units and has BuildStory
// settle line ends, controls and runs of spaces. ReadOptions finds entries by position in the
// order FillDefaultPrefs adds them, so the two must change together. CanReadStream and Read both
// look for a byte-order mark through MarkedCharset and so agree on what counts as one.
constexpr uint32_t kTextFileType = 0x54455854; // 'TEXT'
constexpr int32_t kMinSpaces = 3;
constexpr int32_t kMaxSpaces = 79;

std::unique_ptr<OVPreference> Preference(VT::ValueTypeEnum type, int32_t id, const char* name,
                                         std::unique_ptr<Value> value)
{
    return std::make_unique<OVValuePreference>(type, id, OVString(name), std::move(value));
}

const Value* ValueAt(const OVPreferenceList& prefs, int32_t index)
{
    const OVPreference* p = prefs.GetNthPreference(index);
    return p ? p->GetValue() : nullptr;
}

// A dynamic_cast of null gives null, so a missing preference and a value of another kind look
// alike to the caller, and either way the default stands.
template <class Kind>
const Kind* As(const Value* value)
{
    return dynamic_cast<const Kind*>(value);
}

// These defaults equal what FillDefaultPrefs writes (ANSI on PC is windows-1252, 3 spaces), so an
// empty list reads like the default one.
struct TextOptions {
    const char* charset = "windows-1252";
    bool removeAtLineEnds = false;
    bool removeBetweenParagraphs = false;
    bool replaceSpaces = false;
    int32_t spaces = 3;
};

// The options of the list; false for a value outside its set. A position
// the list lacks keeps its default.
bool ReadOptions(const OVPreferenceList& prefs, TextOptions& options)
{
    // The platform is read before the character set because CharsetOf needs it; any text but
    // "Macintosh" counts as PC.
    bool pc = true;
    if (const auto* platform = As<ValueString>(ValueAt(prefs, 1)))
        pc = platform->GetString().Text() != "Macintosh";
    if (const auto* set = As<ValueString>(ValueAt(prefs, 0))) {
        options.charset = TextReader::CharsetOf(set->GetString().Text(), pc);
        if (!options.charset)
            return false;
    } else if (!pc) {
        // With no character set in the list, a Macintosh platform gets the charset that "ANSI"
        // would have given it.
        options.charset = "macintosh";
    }
    auto boolean = [&](int32_t group, int32_t index, bool& field) {
        // Group and index are positions, not preference IDs: group 3 is the entry that
        // FillDefaultPrefs gives ID 4.
        const OVPreference* p = GetConstituent(&prefs, group, index);
        if (const auto* value = As<ValueBool16>(p ? p->GetValue() : nullptr))
            field = value->Get() != 0;
    };
    boolean(3, 0, options.removeAtLineEnds);
    boolean(3, 1, options.removeBetweenParagraphs);
    boolean(4, 0, options.replaceSpaces);
    // The count is checked just when replacing is on: a count of 2 fails the read then, but is
    // ignored when it is off.
    if (options.replaceSpaces) {
        const OVPreference* p = GetConstituent(&prefs, 4, 1);
        if (const auto* count = As<ValueInteger32>(p ? p->GetValue() : nullptr)) {
            if (count->Get() < kMinSpaces || count->Get() > kMaxSpaces)
                return false;
            options.spaces = count->Get();
        }
    }
    return true;
}

// The charset a byte-order mark names, and the mark's length; null when
// there is none.
const char* MarkedCharset(std::string_view bytes, size_t& markLength)
{
    // The size test comes first, so input shorter than a mark is not compared past its end.
    auto starts = [&](const char* mark, size_t n) { return bytes.size() >= n && std::memcmp(bytes.data(), mark, n) == 0; };
    if (starts("\xef\xbb\xbf", 3))
        return markLength = 3, "UTF-8";
    if (starts("\xff\xfe", 2))
        return markLength = 2, "UTF-16LE";
    if (starts("\xfe\xff", 2))
        return markLength = 2, "UTF-16BE";
    return markLength = 0, nullptr;
}

// Units to the story: line ends, control characters and the two options
// that act on returns and spaces.
void BuildStory(const std::u16string& units, const TextOptions& options, StoryText& story)
{
    const CharacterStyle style;
    const ParagraphStyle paragraph;
    std::u16string out;
    out.reserve(units.size());
    // Units that stand as they are go over in stretches.
    auto ordinary = [&](char16_t c) {
        // Whatever is refused here is dealt with one case at a time below. The tab is refused too
        // and gets through at the bottom of the loop; surrogates pass, so pairs stay whole.
        return c >= 0x20 && (c < 0x7f || c >= 0xa0) && c != 0xfeff && !(c == u' ' && options.replaceSpaces);
    };
    size_t i = 0;
    while (i < units.size()) {
        size_t stretch = i;
        while (stretch < units.size() && ordinary(units[stretch]))
            ++stretch;
        if (stretch > i) {
            out.append(units, i, stretch - i);
            i = stretch;
            continue;
        }
        const char16_t c = units[i];
        if (c == u'\r' || c == u'\n' || c == u'\f') {
            // A run of line ends, CR LF counting as one.
            size_t ends = 0;
            while (i < units.size() && (units[i] == u'\r' || units[i] == u'\n' || units[i] == u'\f')) {
                // Stepping over the CR leaves the LF to be counted: CR LF CR LF gives 2 ends, and
                // LF CR also gives 2.
                if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
                    ++i;
                ++i;
                ++ends;
            }
            // After a run of one, units[i - 1] is the line end itself or the LF of its pair. A
            // lone form feed is kept out of this branch and still ends the paragraph.
            if (ends == 1 && options.removeAtLineEnds && units[i - 1] != u'\f') {
                // No space is added at the start, after a paragraph end or after another space, so
                // "a", space, LF, "b" becomes "a b" with a single space.
                if (!out.empty() && out.back() != u' ' && out.back() != StoryText::kParagraphEnd)
                    out.push_back(u' ');
                continue;
            }
            // With both options on, "a", LF, "b", LF, LF, "c" becomes "a b", one paragraph end,
            // "c". With this one off, the two ends would leave an empty paragraph between.
            if (ends > 1 && options.removeBetweenParagraphs)
                ends = 1;
            out.append(ends, StoryText::kParagraphEnd);
            continue;
        }
        if (c == u' ' && options.replaceSpaces) {
            size_t n = 0;
            while (i + n < units.size() && units[i + n] == u' ')
                ++n;
            // With spaces at 3, a run of 2 stays as it is and a run of 5 becomes one tab.
            if (n >= static_cast<size_t>(options.spaces))
                out.push_back(StoryText::kTab);
            else
                out.append(n, u' ');
            i += n;
            continue;
        }
        // The step comes before the test, so i == 1 below means the very first unit; a U+FEFF
        // further on is kept.
        ++i;
        // Controls (C0 but the tab, DEL, C1) are not text, nor a mark at
        // the start. ICU gives a Windows code page's undefined bytes as C1
        // controls, so they go too.
        if ((c < 0x20 && c != StoryText::kTab) || (c >= 0x7f && c < 0xa0) || (c == 0xfeff && i == 1))
            continue;
        out.push_back(c);
    }
    story.Append(std::move(out), style);
    story.Finish(paragraph);
}

} // namespace

TextReader::TextReader() : BufferedReader(Format("txt", kTextFileType, 0)) {}

// The match is exact, so "ansi" gives null, which ReadOptions turns into a failure. "ANSI" is the
// one row whose two columns differ. The results are string literals and need no freeing.
const char* TextReader::CharsetOf(std::string_view characterSet, bool pc)
{
    static const struct {
        std::string_view name;
        const char* pc;
        const char* mac;
    } kSets[] = {
        {"ANSI", "windows-1252", "macintosh"},
        {"ASCII", "US-ASCII", "US-ASCII"},
        {"Unicode", "UTF-16LE", "UTF-16LE"},
        {"ShiftJIS", "windows-31j", "windows-31j"},
        {"GB2312", "windows-936", "windows-936"},
        {"ChineseBig5", "windows-950", "windows-950"},
        {"MacintoshCE", "x-mac-centraleurroman", "x-mac-centraleurroman"},
        {"MacintoshCyrillic", "x-mac-cyrillic", "x-mac-cyrillic"},
        {"MacintoshGreek", "x-mac-greek", "x-mac-greek"},
        {"MacintoshTurkish", "x-mac-turkish", "x-mac-turkish"},
        {"WindowsCyrillic", "windows-1251", "windows-1251"},
        {"WindowsEE", "windows-1250", "windows-1250"},
        {"WindowsGreek", "windows-1253", "windows-1253"},
        {"WindowsTurkish", "windows-1254", "windows-1254"},
    };
    for (const auto& set : kSets)
        if (set.name == characterSet)
            return pc ? set.pc : set.mac;
    return nullptr;
}

bool16 TextReader::CanReadStream(COVStreamRead& stream)
{
    char head[4096];
    const size_t n = stream.Read(head, sizeof head);
    size_t mark = 0;
    // The mark must be looked for before the NUL scan, as UTF-16 stores ASCII letters with a zero
    // byte. Empty input has no NUL and passes as text.
    if (MarkedCharset(std::string_view(head, n), mark))
        return 1;
    return std::memchr(head, 0, n) == nullptr;
}

void TextReader::FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream)
{
    CheckReadable(stream);
    prefs.Clear();
    prefs.AddPreference(Preference(VT::kEnumeration, 1, "Character Set", std::make_unique<ValueString>(OVString("ANSI"))));
    prefs.AddPreference(Preference(VT::kEnumeration, 2, "Platform", std::make_unique<ValueString>(OVString("PC"))));
    prefs.AddPreference(Preference(VT::kInteger, 3, "", std::make_unique<ValueInteger32>(0)));
    auto returns = std::make_unique<OVGroupPreference>(4, OVString("Extra Carriage Returns"));
    returns->GetConstituents().AddPreference(
        Preference(VT::kBoolean, 41, "Remove at End of Every Line", std::make_unique<ValueBool16>(bool16(0))));
    returns->GetConstituents().AddPreference(
        Preference(VT::kBoolean, 42, "Remove Between Paragraphs", std::make_unique<ValueBool16>(bool16(0))));
    prefs.AddPreference(std::move(returns));
    auto spaces = std::make_unique<OVGroupPreference>(5, OVString("Extra Spaces"));
    spaces->GetConstituents().AddPreference(Preference(VT::kBoolean, 51, "Replace", std::make_unique<ValueBool16>(bool16(0))));
    spaces->GetConstituents().AddPreference(
        Preference(VT::kInteger, 52, "or More Spaces with a Tab", std::make_unique<ValueInteger32>(kMinSpaces)));
    prefs.AddPreference(std::move(spaces));
    prefs.AddPreference(Preference(VT::kInteger, 6, "Set Dictionary to", std::make_unique<ValueInteger32>(-1)));
}

bool16 TextReader::Read(COVStreamRead& stream, const OVPreferenceList& prefs)
{
    StartRead();
    TextOptions options;
    // Options are checked before the stream is loaded, so a bad list is reported as such even when
    // the stream cannot be read.
    if (!ReadOptions(prefs, options))
        return Fail(kOVInvalidPreferences);
    std::string bytes;
    if (!ReadWhole(stream, bytes))
        return Fail(kOVCannotOpen);

    size_t mark = 0;
    const char* charset = MarkedCharset(bytes, mark);
    CharsetDecoder decoder;
    // A mark in the bytes overrides the chosen set, and its length is skipped when decoding;
    // without one the length is 0 and all bytes are decoded.
    if (!decoder.Open(charset ? charset : options.charset))
        return Fail(kOVCannotOpen);
    std::u16string units;
    units.reserve(bytes.size());
    decoder.Decode(std::string_view(bytes).substr(mark), units);
    bytes = std::string();

    StoryText story;
    BuildStory(units, options, story);
    uint32_t nextID = 1;
    auto root = std::make_unique<ORVPublication>();
    // The root takes ID 1, which leaves 2 as the next ID for the story.
    root->SetId(nextID++);
    SetRoot(std::move(root));
    AddChunk(1, story.MakeParentStory(nextID, false));
    return 1;
}

} // namespace orvelle
