// The built-in readers: text through each character set as the iconv
// program decodes it, line ends and the text options, RTF text as unrtf's
// text output gives it, RTF formatting as runs, and damaged or refused
// input as engine errors.
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/GroupPreference.h"
#include "Platform/Orvelle/ReaderManager.h"
#include "Platform/Orvelle/RtfReader.h"
#include "Platform/Orvelle/TextReader.h"
#include "Platform/Orvelle/testing/GeneratedRtf.h"
#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace orvelle {
namespace {

// What a program writes to its standard output; empty when it fails.
std::string RunProgram(const std::string& command)
{
    const testing_peer::PeerOutput peer = testing_peer::ReadPeer(command);
    // A failed command and one that prints nothing look alike here, so callers check for an empty
    // result before they compare.
    return peer.Succeeded() ? peer.output : std::string();
}

// A temporary file holding the bytes, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& bytes)
    {
        char path[] = "/tmp/orvelle-reader-XXXXXX";
        const int fd = mkstemp(path);
        // mkstemp has already created the file under its final name. The descriptor isn't needed
        // because the bytes are written through the path.
        if (fd >= 0)
            close(fd);
        m_path = path;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a program started afterwards sees the whole content.
        std::ofstream(m_path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::u16string Utf16LE(const std::string& raw)
{
    std::u16string out;
    // Takes the low byte first: AC 20 becomes U+20AC. The bound i + 1 drops an odd last byte
    // instead of reading past the end, and the casts keep bytes from 0x80 up from being
    // sign-extended.
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8));
    return out;
}

std::u16string Latin1(const std::string& raw)
{
    std::u16string out;
    // Each byte becomes the unit of the same number. Without the cast, E9 would turn into U+FFE9
    // where char is signed, instead of U+00E9.
    for (char c : raw)
        out.push_back(static_cast<uint8_t>(c));
    return out;
}

std::string Utf8To(const std::string& to, const std::string& text)
{
    // The file must live until iconv has finished; it is removed when the function returns. If
    // iconv fails the result is empty.
    TempFile file(text);
    return RunProgram("iconv -f UTF-8 -t " + to + " " + file.Path());
}

// One read: the root, the chunks with their depths, the error code.
struct ReadResult {
    bool16 ok = 0;
    int32_t error = 0;
    std::unique_ptr<Element> root;
    std::vector<std::pair<int32_t, std::unique_ptr<Element>>> chunks;

    // Gives the first chunk of the type in reading order, or null. The pointer belongs to this
    // result and ends with it.
    const Element* Chunk(int32_t type) const
    {
        for (const auto& [depth, element] : chunks)
            if (element->GetElementType() == type)
                return element.get();
        return nullptr;
    }
    const Element* ChildStory() const
    {
        const Element* parent = Chunk(EL::kORVParentStory);
        return parent ? parent->GetChild(EL::kORVChildStory) : nullptr;
    }
    // The story's units, paragraph ends as line feeds when asked.
    std::u16string Text(bool paragraphEndsAsLineFeeds = false) const
    {
        const auto* child = dynamic_cast<const ORVChildStory*>(ChildStory());
        // A readable marker instead of an empty string, so that a missing story can't pass for an
        // empty one in a comparison.
        if (!child)
            return u"<no story>";
        // Slot 2 of the child story holds the text as raw bytes, two to a unit. They are copied as
        // they lie in memory, so the units are taken in the machine's own byte order.
        const auto* stream = dynamic_cast<const ValueString*>(child->PeekSlot(2));
        std::u16string units;
        if (stream) {
            const std::string& bytes = stream->GetString().Text();
            units.resize(bytes.size() / 2);
            std::memcpy(units.data(), bytes.data(), units.size() * 2);
        }
        // The story ends a paragraph with 13, while the outside programs write 10. The change is
        // made on the copy, so the element keeps its text.
        if (paragraphEndsAsLineFeeds)
            for (char16_t& c : units)
                if (c == 13)
                    c = 10;
        return units;
    }
};

// Runs one whole import in the order the reader expects: default options, Read, root, chunks until
// null, Close. A failed Read goes through the same steps, which lets tests check that nothing is
// handed out after a refusal.
ReadResult ReadWith(OVReader& reader, const std::string& bytes, const OVPreferenceList* prefs = nullptr)
{
    OVMemXferBytes source;
    source.Write(bytes.data(), bytes.size());
    OVMemStreamRead stream(source);
    OVPreferenceList defaults;
    // The defaults are filled even when the caller brings its own options; Read then gets the
    // caller's list.
    reader.FillDefaultPrefs(defaults, stream);
    ReadResult result;
    result.ok = reader.Read(stream, prefs ? *prefs : defaults);
    // The error code is global, so it is saved before the calls below can change it.
    result.error = OVErrorUtils::OVGetGlobalErrorCode();
    result.root = reader.GetRootElement();
    // GetChunkStatus takes no element: it is asked straight after each fetch, before the next one,
    // so that the depth is paired with the right chunk.
    while (std::unique_ptr<Element> chunk = reader.GetNextChunkElement())
        result.chunks.emplace_back(ElementUtil::GetChunkStatus(), std::move(chunk));
    reader.Close();
    // Clears the global code so that an expected failure doesn't show up in the next read.
    OVErrorUtils::OVSetGlobalErrorCode(0, 0);
    return result;
}

void SetText(OVPreferenceList& list, int32_t index, const char* text)
{
    list.GetNthPreference(index)->SetValue(ValueString(OVString(text)));
}

void SetConstituent(OVPreferenceList& list, int32_t group, int32_t index, const Value& value)
{
    // A fatal assertion in a helper leaves the helper alone; the calling test records the failure
    // and goes on.
    ASSERT_TRUE(GetConstituent(&list, group, index)->SetValue(value));
}

// Starts from the reader's own defaults, taken over an empty stream, and changes two entries:
// preference 0 is the character set and preference 1 the platform. Other options keep their
// defaults until a test sets them.
OVPreferenceList TextPrefs(const char* characterSet, const char* platform = "PC")
{
    TextReader reader;
    OVMemXferBytes none;
    OVMemStreamRead stream(none);
    OVPreferenceList list;
    reader.FillDefaultPrefs(list, stream);
    SetText(list, 0, characterSet);
    SetText(list, 1, platform);
    return list;
}

TEST(TextReaderTest, EachCharacterSetDecodesAsIconvDoes)
{
    std::string roman; // every byte of the upper half, and printable ASCII
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7f)
            roman.push_back(static_cast<char>(b));
    const struct {
        const char* set;
        const char* platform;
        const char* iconvName;
        std::string bytes;
        // Bytes where ICU's table is not iconv's, with our unit.
        std::vector<std::pair<char, char16_t>> differ = {};
    } cases[] = {
        {"ANSI", "PC", "CP1252", roman},
        {"ANSI", "Macintosh", "MACINTOSH", roman, {{'\xc6', u'\u2206'}, {'\xf0', u'\uf8ff'}}},
        {"WindowsCyrillic", "PC", "CP1251", roman},
        {"WindowsEE", "PC", "CP1250", roman},
        {"WindowsGreek", "PC", "CP1253", roman, {{'\xaa', u'\u00aa'}}},
        {"WindowsTurkish", "PC", "CP1254", roman},
        {"MacintoshCyrillic", "Macintosh", "MAC-CYRILLIC", roman, {{'\xff', u'\u20ac'}}},
        {"ShiftJIS", "PC", "CP932", Utf8To("CP932", "日本語のテキスト、半角ｶﾀｶﾅ ①Ⅱ髙 ABC～\n二行目")},
        {"ChineseBig5", "PC", "CP950", Utf8To("CP950", "繁體中文的文字，測試 ABC\n第二行")},
        {"GB2312", "PC", "CP936", Utf8To("CP936", "简体中文的文字，测试 ABC\n第二行")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + c.platform);
        // Catches a failed iconv call in Utf8To, which would otherwise leave an empty sample to
        // compare.
        ASSERT_FALSE(c.bytes.empty());
        std::string bytes = c.bytes;
        // Bytes on which the two tables disagree are taken out of the bulk sample and read alone
        // against the unit given here. With ANSI on the Macintosh, F0 must give U+F8FF, and the
        // remaining bytes must still match iconv.
        for (const auto& [byte, unit] : c.differ) {
            std::erase(bytes, byte);
            TextReader reader;
            const OVPreferenceList prefs = TextPrefs(c.set, c.platform);
            EXPECT_EQ(ReadWith(reader, std::string(1, byte), &prefs).Text(), std::u16string(1, unit));
        }
        TempFile file(bytes);
        // iconv leaves out (-c) what the code page does not define; the
        // reader puts U+FFFD there, taken out to compare.
        const std::u16string expected = Utf16LE(RunProgram(std::string("iconv -c -f ") + c.iconvName + " -t UTF-16LE " + file.Path()));
        ASSERT_FALSE(expected.empty());
        TextReader reader;
        const OVPreferenceList prefs = TextPrefs(c.set, c.platform);
        const ReadResult result = ReadWith(reader, bytes, &prefs);
        ASSERT_TRUE(result.ok);
        // The multi-byte samples contain a line feed, which the reader turns into a paragraph end
        // and iconv keeps, so paragraph ends are mapped back before the comparison.
        std::u16string text = result.Text(true);
        std::erase(text, u'\xfffd');
        EXPECT_EQ(text, expected);
    }
}

TEST(TextReaderTest, LineEndsMarksControlsAndTheReturnAndSpaceOptions)
{
    // CR LF counts as one line end, and a form feed ends a paragraph too. When single line ends
    // become spaces, "two \nthree" gets no second space and a double line end stays two paragraph
    // ends. With a limit of 3, runs of three and five spaces each become one tab while two spaces
    // stay. The byte order marks override the ANSI set chosen below. The UTF-16 sample passes its
    // length because it contains a zero byte.
    const struct {
        const char* name;
        std::string bytes;
        bool atLineEnds, betweenParagraphs, replaceSpaces;
        int32_t spaces;
        std::u16string expected;
    } cases[] = {
        {"each line end a paragraph end", "a\r\nb\rc\nd\fe", false, false, false, 3, u"a\rb\rc\rd\re"},
        {"controls are not text, tabs are", "x\x01y\tz\x7f\x81", false, false, false, 3, u"xy\tz"},
        {"a lone line end becomes a space", "one\ntwo \nthree\n\nfour", true, false, false, 3, u"one two three\r\rfour"},
        {"runs of line ends become one", "a\n\n\nb\r\n\r\nc", false, true, false, 3, u"a\rb\rc"},
        {"both", "a\nb\n\n\nc", true, true, false, 3, u"a b\rc"},
        {"three spaces or more a tab", "a   b  c     d", false, false, true, 3, u"a\tb  c\td"},
        {"five spaces or more", "a   b     c", false, false, true, 5, u"a   b\tc"},
        {"a UTF-8 mark decides", "\xef\xbb\xbf\xc3\xa9t\xc3\xa9", false, false, false, 3, u"\u00e9t\u00e9"},
        {"a UTF-16 mark in either order", std::string("\xfe\xff\x00\x41\x20\xac", 6), false, false, false, 3, u"A\u20ac"},
        {"empty", "", false, false, false, 3, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OVPreferenceList prefs = TextPrefs("ANSI");
        // Group 3 holds the two line end options. Group 4 holds the switch for replacing spaces
        // and then the smallest run that is replaced.
        SetConstituent(prefs, 3, 0, ValueBool16(c.atLineEnds));
        SetConstituent(prefs, 3, 1, ValueBool16(c.betweenParagraphs));
        SetConstituent(prefs, 4, 0, ValueBool16(c.replaceSpaces));
        SetConstituent(prefs, 4, 1, ValueInteger32(c.spaces));
        TextReader reader;
        const ReadResult result = ReadWith(reader, c.bytes, &prefs);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.Text(), c.expected);
    }
}

TEST(TextReaderTest, OneUnicodeRunOverTheStreamAndErrorsForBadOptionsOrFiles)
{
    TextReader reader;
    ReadResult result = ReadWith(reader, "caf\xe9\r\n");
    ASSERT_TRUE(result.ok);
    ASSERT_NE(result.root, nullptr);
    EXPECT_EQ(result.root->GetElementType(), EL::kORVPublication);
    ASSERT_EQ(result.chunks.size(), 1u);
    // The first member is the depth recorded with the chunk; the single story chunk sits at depth
    // 1.
    EXPECT_EQ(result.chunks[0].first, 1);
    EXPECT_EQ(result.Text(), u"caf\u00e9\r");
    const Element* child = result.ChildStory();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetChildCount(), 1); // plain text: no paragraph run
    const auto* run = dynamic_cast<const ORVCharacterRun*>(child->GetNthChild(0));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(dynamic_cast<ValueInteger32&>(*run->GetStartCharacterPosition()).Get(), 0);
    // Positions count bytes and the end is inclusive: "café" and its paragraph end are 5 units, 10
    // bytes, so the run covers 0 to 9.
    EXPECT_EQ(dynamic_cast<ValueInteger32&>(*run->GetEndCharacterPosition()).Get(), 9);
    const auto* attributes = dynamic_cast<const ORVCharacterAttributes*>(run->GetChild(EL::kORVCharacterAttributes));
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(dynamic_cast<ValueBool16&>(*attributes->GetIsUnicode()).Get(), 1);
    bool16 found = 0;
    // Asked after ReadWith has closed the reader: the format is still available then.
    EXPECT_STREQ(reader.GetFormat(found)->GetFormatString(), "txt");
    EXPECT_EQ(found, 1);

    // The root again (after a version question) is the same root.
    OVMemXferBytes source;
    source.Write("x", 1);
    OVMemStreamRead stream(source);
    OVPreferenceList prefs = TextPrefs("ANSI");
    ASSERT_TRUE(reader.Read(stream, prefs));
    EXPECT_NE(reader.GetRootElement(), nullptr);
    EXPECT_NE(reader.GetRootElement(), nullptr);
    // Read was called directly here, so the test must close the reader itself before the same
    // object is used again below.
    reader.Close();

    OVPreferenceList unknownSet = TextPrefs("Klingon");
    // The limit of 2 is refused with the switch on, whereas the cases above read well with 3 and
    // 5.
    OVPreferenceList fewSpaces = TextPrefs("ANSI");
    SetConstituent(fewSpaces, 4, 0, ValueBool16(1));
    SetConstituent(fewSpaces, 4, 1, ValueInteger32(2));
    // Both refusals go through the reader that has just read successfully, so they also show that
    // no root or chunk is left over from an earlier read.
    for (const OVPreferenceList* bad : {&unknownSet, &fewSpaces}) {
        const ReadResult refused = ReadWith(reader, "text", bad);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.error, kOVInvalidPreferences);
        EXPECT_EQ(refused.root, nullptr);
        EXPECT_TRUE(refused.chunks.empty());
    }

    // A file that cannot be read is refused at the options step already.
    OVFileStreamRead missing(OVSysFile(OVString("/nonexistent/orvelle/file.txt")));
    RtfReader rtf;
    // The casts give both list entries one type, without which the braced list could not be
    // deduced.
    for (OVReader* any : {static_cast<OVReader*>(&reader), static_cast<OVReader*>(&rtf)}) {
        OVPreferenceList defaults;
        any->FillDefaultPrefs(defaults, missing);
        EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), kOVCannotOpen);
        // Even with the error set, the option list is filled, so the caller still has a usable
        // list to pass to Read.
        EXPECT_GT(defaults.GetNumberOfPreferences(), 0);
        EXPECT_FALSE(any->Read(missing, defaults));
        EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), kOVCannotOpen);
        // Cleared for the next reader in the loop, whose check must see an error of its own
        // making.
        OVErrorUtils::OVSetGlobalErrorCode(0, 0);
    }
}

TEST(RtfReaderTest, TextIsWhatUnrtfGives)
{
    // The shell's command -v prints where the program is and fails when there is none, which
    // RunProgram turns into an empty string.
    if (RunProgram("command -v unrtf").empty())
        GTEST_SKIP() << "unrtf is not installed (scripts/packages/base.txt)";
    const std::string rtf = testing::GeneratedRtf(200);
    TempFile file(rtf);
    std::string theirs = RunProgram("unrtf --text " + file.Path());
    // unrtf opens with a comment block that a line of dashes closes.
    const size_t body = theirs.find("-----------------\n");
    ASSERT_NE(body, std::string::npos);
    // Cuts everything up to and including the line of dashes. The search for the line feed starts
    // at the match, so an earlier line end in the comment block can't be taken for it.
    theirs.erase(0, theirs.find('\n', body) + 1);

    RtfReader reader;
    const ReadResult result = ReadWith(reader, rtf);
    ASSERT_TRUE(result.ok);
    std::u16string ours = result.Text(true);
    // Each output byte is compared as one unit, so this holds for text in which unrtf writes a
    // single byte per character.
    std::u16string expected = Latin1(theirs);
    // Line feeds at the very end are dropped on both sides, so a difference in how many close the
    // text doesn't count; those inside the text still do.
    while (!expected.empty() && expected.back() == u'\n')
        expected.pop_back();
    while (!ours.empty() && ours.back() == u'\n')
        ours.pop_back();
    EXPECT_EQ(ours, expected);
}

// Reads a typed value out of an attribute getter. A null pointer or a value of another type gives
// an empty optional, so a wrong attribute fails the comparison instead of crashing the test. The
// content is copied out before the value is destroyed.
template <class Kind>
auto ValueOf(std::unique_ptr<Value> value)
{
    const auto* kind = dynamic_cast<const Kind*>(value.get());
    return kind ? std::optional(kind->Get()) : std::nullopt;
}

TEST(RtfReaderTest, FontsFormattingParagraphsAndUnicodeBecomeRuns)
{
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset128 "
                            "\\'82\\'6c\\'82\\'72 Mincho;}{\\f2\\fcharset204 Cyrillic}}"
                            "\\pard\\qc\\li720\\sb240 \\f0\\fs28 Plain {\\b\\i bold}\\par"
                            "\\pard\\uc1 \\u8364?{\\f1 \\'93\\'fa}{\\f2 \\'c0}\\page after\\par}";
    RtfReader reader;
    const ReadResult result = ReadWith(reader, rtf);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.Text(), u"Plain bold\r\u20ac\u65e5\u0410\rafter\r");

    // The font list comes first, the names in their own script.
    ASSERT_GE(result.chunks.size(), 2u);
    const Element& fonts = *result.chunks[0].second;
    ASSERT_EQ(fonts.GetElementType(), EL::kORVFontList);
    ASSERT_EQ(fonts.GetChildCount(), 3); // the last one's name ends with its group
    const auto& arial = dynamic_cast<const ORVFont&>(*fonts.GetNthChild(0));
    const auto& mincho = dynamic_cast<const ORVFont&>(*fonts.GetNthChild(1));
    EXPECT_EQ(dynamic_cast<ValueString&>(*arial.GetName()).GetString(), OVString("Arial"));
    const OVString minchoName = dynamic_cast<ValueString&>(*mincho.GetName()).GetString();
    // The name keeps its original bytes and isn't converted to Unicode; the script number beside
    // it tells how to read them.
    EXPECT_EQ(minchoName.Text(), "\x82\x6c\x82\x72 Mincho");
    EXPECT_EQ(minchoName.GetScript(), 1);

    // Runs: paragraphs first, then characters, byte offsets both ends in.
    const Element* child = result.ChildStory();
    ASSERT_NE(child, nullptr);
    std::vector<const ORVParagraphRun*> paragraphs;
    std::vector<const ORVCharacterRun*> characters;
    // Sorts the runs by type, so the indexes below count within paragraphs or within characters,
    // not among the story's children.
    for (int32_t i = 0; i < child->GetChildCount(); ++i) {
        if (const auto* p = dynamic_cast<const ORVParagraphRun*>(child->GetNthChild(i)))
            paragraphs.push_back(p);
        if (const auto* c = dynamic_cast<const ORVCharacterRun*>(child->GetNthChild(i)))
            characters.push_back(c);
    }
    ASSERT_EQ(paragraphs.size(), 3u);
    // Eleven units with the paragraph end make 22 bytes, 0 to 21, and the next paragraph starts at
    // 22.
    EXPECT_EQ(ValueOf<ValueInteger32>(paragraphs[0]->GetEndCharacterPosition()), 21); // "Plain bold\r"
    EXPECT_EQ(ValueOf<ValueInteger32>(paragraphs[1]->GetStartCharacterPosition()), 22);
    const auto* first = dynamic_cast<const ORVParagraphAttributes*>(paragraphs[0]->GetNthChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ValueOf<ValueAlignmentEnum>(first->GetAlignment()), 1);
    // RTF measures indents and spacing in twentieths of a point: \li720 gives 36 points and \sb240
    // gives 12.
    EXPECT_DOUBLE_EQ(dynamic_cast<ValueLength&>(*first->GetLeftIndent()).GetLength(), 36.0);
    EXPECT_DOUBLE_EQ(dynamic_cast<ValueLength&>(*first->GetSpaceBefore()).GetLength(), 12.0);
    const auto* third = dynamic_cast<const ORVParagraphAttributes*>(paragraphs[2]->GetNthChild(0));
    EXPECT_EQ(ValueOf<ValueBool16>(third->GetPageBreakBefore()), 1);
    // \pard reset the centring, and an attribute that isn't set comes back as null, not as a
    // default value.
    EXPECT_EQ(third->GetAlignment(), nullptr);

    ASSERT_GE(characters.size(), 3u);
    const auto& plain = dynamic_cast<const ORVCharacterAttributes&>(*characters[0]->GetNthChild(0));
    const auto& bold = dynamic_cast<const ORVCharacterAttributes&>(*characters[1]->GetNthChild(0));
    EXPECT_EQ(ValueOf<ValueOVID>(plain.GetFont()), arial.GetId());
    // \fs counts half points, so \fs28 is 14 points.
    EXPECT_DOUBLE_EQ(dynamic_cast<ValueLength&>(*plain.GetFontSize()).GetLength(), 14.0);
    EXPECT_EQ(plain.GetBold(), nullptr);
    EXPECT_EQ(ValueOf<ValueBool16>(bold.GetBold()), 1);
    EXPECT_EQ(ValueOf<ValueBool16>(bold.GetItalics()), 1);
    // "Plain " takes 6 units, bytes 0 to 11, so the four units of "bold" lie at 12 to 19.
    EXPECT_EQ(ValueOf<ValueInteger32>(characters[1]->GetStartCharacterPosition()), 12); // "bold"
    EXPECT_EQ(ValueOf<ValueInteger32>(characters[1]->GetEndCharacterPosition()), 19);
    bool mincho16 = false;
    // Looks through all character runs for the font instead of naming an index, so the check
    // doesn't depend on how many runs the text is cut into.
    for (const ORVCharacterRun* run : characters)
        mincho16 |= ValueOf<ValueOVID>(dynamic_cast<const ORVCharacterAttributes&>(*run->GetNthChild(0)).GetFont()) ==
                    mincho.GetId();
    EXPECT_TRUE(mincho16);
}

TEST(RtfReaderTest, OptionsDecideFootnotesIndexTableTextAndBreaks)
{
    // One sample with every optional part: a footnote, an index entry, a table row of two cells
    // and a page break. In the text each cell ends with a tab and the row with a paragraph end, so
    // the row reads "x\ty\t\r", and it disappears whole when tables are off.
    const std::string rtf = "{\\rtf1 a{\\footnote note}b{\\xe entry}c\\par\\intbl x\\cell y\\cell\\row\\pard "
                            "d\\page e\\par}";
    const struct {
        const char* name;
        int32_t off; // constituent of group 0 turned off, -1 none
        const char* breaks;
        std::u16string expected;
        bool pageBreak, columnBreak;
    } cases[] = {
        {"everything in", -1, "Page Breaks", u"anotebentryc\rx\ty\t\rd\re\r", true, false},
        {"no footnotes", 4, "Page Breaks", u"abentryc\rx\ty\t\rd\re\r", true, false},
        {"no index text", 1, "Page Breaks", u"anotebc\rx\ty\t\rd\re\r", true, false},
        {"no table contents", 3, "Page Breaks", u"anotebentryc\rd\re\r", true, false},
        {"column breaks", -1, "Column Break", u"anotebentryc\rx\ty\t\rd\re\r", false, true},
        {"no breaks", -1, "No Break", u"anotebentryc\rx\ty\t\rde\r", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtfReader reader;
        OVMemXferBytes none;
        OVMemStreamRead stream(none);
        OVPreferenceList prefs;
        reader.FillDefaultPrefs(prefs, stream);
        if (c.off >= 0)
            SetConstituent(prefs, 0, c.off, ValueBool16(0));
        // Group 1, constituent 1 takes the break choice by name. A page or column break splits "d"
        // from "e" and marks the new paragraph; "No Break" joins them to "de" in one paragraph
        // with neither mark.
        SetConstituent(prefs, 1, 1, ValueString(OVString(c.breaks)));
        const ReadResult result = ReadWith(reader, rtf, &prefs);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.Text(), c.expected);
        const Element* child = result.ChildStory();
        const ORVParagraphAttributes* last = nullptr;
        // Keeps overwriting, so it ends with the attributes of the last paragraph, the one that
        // holds "e" and would carry the break.
        for (int32_t i = 0; i < child->GetChildCount(); ++i)
            if (child->GetNthChild(i)->GetElementType() == EL::kORVParagraphRun)
                last = dynamic_cast<const ORVParagraphAttributes*>(child->GetNthChild(i)->GetNthChild(0));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetPageBreakBefore() != nullptr, c.pageBreak);
        EXPECT_EQ(last->GetColumnBreakBefore() != nullptr, c.columnBreak);
    }
}

TEST(RtfReaderTest, DamagedFilesFailWithErrorFiveAndHandOutNothing)
{
    // With a bound of N, the first case puts N - 1 of these groups inside the outer one and
    // reaches depth N, which is accepted. The second puts all N inside and reaches N + 1, which is
    // refused.
    const std::string deepest = std::string(RtfReader::kMaxNesting, '{') + "x" + std::string(RtfReader::kMaxNesting, '}');
    // \bin announces how many raw bytes follow: 99 runs past the three that are left, while 2
    // takes exactly "ab" and leaves the brace to close the group. A missing closing brace alone is
    // tolerated.
    const struct {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"nesting at the bound", "{\\rtf1" + deepest.substr(1) + "}", true},
        {"nesting past it", "{\\rtf1" + deepest + "}", false},
        {"a 33-letter control word", "{\\rtf1 \\" + std::string(33, 'a') + " x}", false},
        {"an 11-digit number", "{\\rtf1 \\fs12345678901 x}", false},
        {"raw bytes past the end", "{\\rtf1 \\bin99 ab}", false},
        {"raw bytes within it", "{\\rtf1 \\bin2 ab}", true},
        {"not RTF", "{\\rtx1 x}", false},
        {"an unclosed group keeps its text", "{\\rtf1 {\\b open", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtfReader reader;
        const ReadResult result = ReadWith(reader, c.bytes);
        EXPECT_EQ(result.ok != 0, c.ok);
        // Damage found while parsing is reported with the same code as a file that can't be
        // opened.
        EXPECT_EQ(result.error, c.ok ? kOVNoError : kOVCannotOpen);
        EXPECT_EQ(result.root != nullptr, c.ok);
        // A refused file must give no chunks at all, not the part read before the damage, and an
        // accepted one must give at least one.
        EXPECT_EQ(result.chunks.empty(), !c.ok);
    }
}

} // namespace
} // namespace orvelle
