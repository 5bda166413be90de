// The composite-font file: a written file's bytes against a golden layout
// (the resource text at byte 98, carriage returns, "<%04x> " ranges, the
// matrix 0.5 0 0 0.5 0 -0.1), read back into an equal font; a bare CR LF
// resource named from the built-in class table; damaged files refused with
// their codes.
#include "Required/Mosaicor/model/CompositeFontFile.h"
#include "Required/Mosaicor/model/CompositeFontFixture.h"

#include "Platform/Public/StreamUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Builds small composite fonts in a real document, writes them to bytes and checks those bytes at
// offsets counted from the layout. The same bytes are then read into fresh fonts, whole, through a
// stream, damaged one field at a time or cut off, and hand-written bare resources go through the
// same reader. The last test hands the resource text of a written file to Ghostscript and compares
// what it reports with lines computed from the components. Most tests first assert that the
// private font folder is ready, since the face names they rely on come from installed fonts.
extern char** environ;

namespace mosaicor::test {
namespace {

uint32_t BE32(const std::vector<uint8_t>& b, size_t at)
{
    // Widened to 32 bits before the shift: a byte promotes only to int, and one of 0x80 or more
    // moved up by 24 would not fit a signed int. at() throws past the end, so a short file fails
    // the test rather than reading stray memory.
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}
uint16_t BE16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) << 8 | b.at(at + 1)); }
void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // The highest byte goes to the lowest offset: i = 0 shifts by 24, i = 3 by 0, so 0x10000000 is
    // stored as 10 00 00 00. Bytes are overwritten in place and the file keeps its length.
    for (int i = 0; i < 4; ++i)
        b.at(at + size_t(i)) = uint8_t(v >> (24 - 8 * i));
}
void PutBE16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b.at(at) = uint8_t(v >> 8);
    b.at(at + 1) = uint8_t(v);
}

// Adds to the document fixture the one font most tests write, an empty font to read into, and a
// lookup in the table directory.
class FontFiles : public CompositeFonts {
protected:
    // "AB": Kanji on Noto Sans CJK JP, a second class on Ryumin Light at
    // size 50, baseline -10, with the hiragana.
    InterfacePtr<ICompositeFontData> TwoClassFont()
    {
        // Without the predefined classes, so that the two added next are components 0 and 1 and
        // the file holds nothing else.
        auto font = MakeFont("AB", false);
        AddClass(font.get(), "Kanji");
        AddClass(font.get(), "Hira");
        InterfacePtr<ICompositeFontComponent> hira(font->QueryComponent(1));
        hira->SetFontUID(Family("Ryumin"));
        hira->SetStyleName(ZelString("Light"));
        // Size 50 at the untouched scales of 100 gives the matrix entries 0.5, and baseline -10
        // gives -0.1. The three values differ from the defaults so that a lost one shows.
        hira->SetSize(50);
        hira->SetBaseline(-10);
        // An identity range has its first code as its target too, which is why the resource shows
        // <3041> three places apart from <3093>: first, last, target.
        hira->AddIdentityRange(0x3041, 0x3093, 1);
        // Only component 0 gets a switch, so the two switch entries in the file differ and a
        // mix-up of their order is seen.
        InterfacePtr<ICompositeFontComponent>(font->QueryComponent(0))->SetSwitches(1);
        return font;
    }
    // A font to read into: no components yet, in the document.
    InterfacePtr<ICompositeFontData> Empty() { return MakeFont("", false); }
    // The offset and length of a directory entry's table.
    static std::pair<size_t, size_t> TableOf(const std::vector<uint8_t>& file, const char* tag)
    {
        // The directory starts at byte 12 with 16 bytes an entry: tag, checksum at +4, offset at
        // +8, length at +12. The count comes from byte 4, and the tag bytes are taken without a
        // bounds check, so the whole directory must be there. A tag is compared as exactly four
        // characters, so "CID " needs its space.
        for (size_t i = 0; i < BE16(file, 4); ++i)
            if (std::string_view(reinterpret_cast<const char*>(&file[12 + 16 * i]), 4) == tag)
                return {BE32(file, 12 + 16 * i + 8), BE32(file, 12 + 16 * i + 12)};
        // An absent table gives offset 0 and length 0, which no table of a written file can have,
        // as the header lies at 0.
        return {0, 0};
    }
};

TEST_F(FontFiles, AWrittenFileHasTheGoldenLayout)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    auto font = TwoClassFont();
    // Asked of the font instead of spelled out, because it depends on the installed face; the
    // second component's name is fixed by the test face and is written out below.
    const std::string n0 = font->GetComponentFontName(0, 1).GetPlatformString();
    ASSERT_FALSE(n0.empty());
    std::vector<uint8_t> file;
    ASSERT_EQ(WriteFontFile(*font, file), 0);

    // The derived name holds the code units of "AB" as four hex digits each: 0041 and 0042.
    const std::string f = "QTC-00410042";
    const std::string n1 = "Ryumin-Light-UniJIS-UCS2-H";
    // Kept apart from the full text because the table header stores its length separately.
    // Component 0 appears only in the font list: the matrix, the usefont and the ranges start with
    // component 1.
    const std::string body = "%QVOStartRearrangedFont\r/" + f + "\r[\r/" + n0 + "\r/" + n1 +
                             "\r] beginrearrangedfont\r"
                             "1 beginusematrix [0.5 0 0 0.5 0 -0.1] endusematrix\r"
                             "1 usefont\r1 beginbfrange\r<3041> <3093> <3041> \rendbfrange\r"
                             "endrearrangedfont\rend\r%%EndResource\r";
    const std::string text = "%!PS-Adobe-3.0 Resource-Font\r%QVOResourceSubCategory: RearrangedFont\r"
                             "%%DocumentNeededResources: ProcSet CIDInit\r%%+ Font " + n0 + "\r%%+ Font " + n1 +
                             "\r%%IncludeResource: ProcSet CIDInit\r%%IncludeResource: font " + n0 +
                             "\r%%IncludeResource: font " + n1 + "\r%%BeginResource: Font " + f +
                             "\r%%Version: 1\r/CIDInit /ProcSet findresource begin\r" + body + "%%EOF\r";
    // Stops the test here if the file is short, since the iterator arithmetic below is not
    // bounds-checked.
    ASSERT_GE(file.size(), 98 + text.size());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "typ1");
    EXPECT_EQ(BE16(file, 4), 4);
    EXPECT_EQ(BE16(file, 6), 128);
    EXPECT_EQ(BE16(file, 8), 3);
    EXPECT_EQ(BE16(file, 10), 112);
    EXPECT_EQ(std::string(file.begin() + 98, file.begin() + 98 + long(text.size())), text);
    // The directory in its written order, each checksum the one constant.
    const char* const tags[] = {"CFMA", "CID ", "RLBL", "name"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(std::string(file.begin() + long(12 + 16 * i), file.begin() + long(16 + 16 * i)), tags[i]);
        EXPECT_EQ(BE32(file, 16 + 16 * i), BE32(file, 16));
    }
    // The second entry's offset: 12 bytes of header and 4 entries of 16 make 76. The table's own
    // header takes 22 more, which puts the text at 98.
    EXPECT_EQ(BE32(file, 12 + 16 + 8), 76u);
    EXPECT_EQ(BE32(file, 12 + 16 + 12), 22 + text.size());
    // The resource table's header: version, count, span sum, lengths.
    EXPECT_EQ(BE32(file, 76), 0x00010000u);
    EXPECT_EQ(BE16(file, 80), 1);
    // The span is last minus first, 0x52 or 82, one less than the 83 codes in the range.
    EXPECT_EQ(BE16(file, 82), 0x3093 - 0x3041);
    EXPECT_EQ(BE32(file, 84), text.size());
    // This length runs from the start line through %%EndResource and leaves out the closing %%EOF
    // line, which the length before it includes.
    EXPECT_EQ(BE32(file, 88), body.size());
    // The tables follow each other: CID, CFMA, RLBL, name.
    const auto [cfma, cfmaLength] = TableOf(file, "CFMA");
    // First in the directory but second in the data. No padding comes between the tables, so this
    // holds whatever the length of the text.
    EXPECT_EQ(cfma, 98 + text.size());
    // Ten bytes of header and eight for each component: 26 here, with the entries at +10 and +18.
    EXPECT_EQ(cfmaLength, 10u + 8 * 2);
    EXPECT_EQ(BE16(file, cfma + 4), 1) << "flag B";
    EXPECT_EQ(BE32(file, cfma + 6), 2u);
    EXPECT_EQ(BE16(file, cfma + 10), 1) << "component 0's switches on";
    EXPECT_EQ(BE16(file, cfma + 18), 0);
    const auto [rlbl, rlblLength] = TableOf(file, "RLBL");
    EXPECT_EQ(rlbl, cfma + cfmaLength);
    EXPECT_EQ(BE16(file, rlbl + 8), 2) << "classes";
    // A 12-byte header, then 18 bytes for a class and 6 for each of its ranges; with one range in
    // both classes the strings start at 60.
    EXPECT_EQ(BE16(file, rlbl + 10), 12 + 18 + 6 + 18 + 6) << "the string area after both classes and their ranges";
    const auto [name, nameLength] = TableOf(file, "name");
    EXPECT_EQ(name, rlbl + rlblLength);
    EXPECT_EQ(name + nameLength, file.size());
    // Where the name texts start: 6 bytes of header and four records of 12.
    EXPECT_EQ(BE16(file, name + 4), 54);
    EXPECT_EQ(font->GetPostScriptName().GetPlatformString(), f) << "stored when written without a context";
}

TEST_F(FontFiles, AWrittenFileReadsBackEqual)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    // Both classes on a Japanese face, whose script gives the ranges read
    // back the CJK flag the class table wrote.
    auto font = TwoClassFont();
    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(1))->SetFontUID(Family("Noto Sans CJK JP"));
    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(1))->SetStyleName(ZelString("Regular"));
    std::vector<uint8_t> file;
    ASSERT_EQ(WriteFontFile(*font, file), 0);
    auto back = Empty();
    ASSERT_EQ(ReadFontFile(*back, file), 0);
    EXPECT_EQ(back->GetName().GetPlatformString(), "AB");
    EXPECT_EQ(back->GetPostScriptName().GetPlatformString(), "QTC-00410042");
    ASSERT_EQ(back->CountComponents(), 2);
    InterfacePtr<ICompositeFontComponent> kanji(back->QueryComponent(0)), hira(back->QueryComponent(1));
    EXPECT_EQ(kanji->GetName().GetPlatformString(), "Kanji") << "named from the class table";
    EXPECT_EQ(hira->GetName().GetPlatformString(), "Hira");
    EXPECT_EQ(kanji->GetFontUID(), Family("Noto Sans CJK JP"));
    EXPECT_EQ(hira->GetFontUID(), Family("Noto Sans CJK JP"));
    EXPECT_EQ(hira->GetStyleName().GetPlatformString(), "Regular");
    // Size has no place of its own in the matrix: 50 percent of a scale of 100 is written as 0.5
    // and comes back as size 100 with scales of 50.
    EXPECT_EQ(hira->GetSize(), 100) << "the size folded into the scales";
    EXPECT_DOUBLE_EQ(hira->GetHorizontalScale(), 50);
    EXPECT_DOUBLE_EQ(hira->GetVerticalScale(), 50);
    EXPECT_DOUBLE_EQ(hira->GetBaseline(), -10);
    EXPECT_TRUE(kanji->IsFirstSwitchOn());
    EXPECT_FALSE(hira->IsFirstSwitchOn());
    EXPECT_EQ(hira->GetRanges(), (std::vector<CompositeFontRange>{{0x3041, 0x3093, 0x3041, 1}}));
    EXPECT_EQ(hira->GetPrimary(), 1);
    // Equal even though one font holds size 50 with scales of 100 and the other size 100 with
    // scales of 50: the comparison must not tell these two forms apart.
    EXPECT_EQ(back->IsEqual(font.get()), 1);

    // Through a stream, the way the file commands call it.
    InterfacePtr<IZelStream> in(StreamUtil::CreatePointerStreamRead(file.data(), file.size()));
    auto viaStream = Empty();
    EXPECT_EQ(viaStream->ReadWriteFontFile(in.get()), 0);
    EXPECT_EQ(viaStream->IsEqual(font.get()), 1);
    EXPECT_EQ(viaStream->ReadWriteFontFile(nullptr), 1);
}

TEST_F(FontFiles, AComponentWithoutAFontNameWritesNothing)
{
    auto font = TwoClassFont();
    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(1))->SetFontUID(kInvalidUID);
    // Filled beforehand so that a failed write which cleared or began the output would be noticed.
    std::vector<uint8_t> file{1, 2, 3};
    EXPECT_EQ(WriteFontFile(*font, file), kCompositeFontNoComponentFontError);
    EXPECT_EQ(file, (std::vector<uint8_t>{1, 2, 3})) << "untouched";
    // A stored PostScript name that is no name token is not written as one.
    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(1))->SetFontUID(Family("Ryumin"));
    // The space breaks the PostScript name token, so the writer falls back to the name derived
    // from "AB".
    font->SetPostScriptName(ZelString("two words"));
    ASSERT_EQ(WriteFontFile(*font, file), 0);
    const std::string all(file.begin(), file.end());
    EXPECT_NE(all.find("%%BeginResource: Font QTC-00410042\r"), std::string::npos);
    EXPECT_EQ(all.find("two words"), std::string::npos);
}

TEST_F(FontFiles, ABareResourceIsNamedFromTheBuiltInClassTable)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    const std::vector<uint8_t>& table = BuiltInClassTable();
    EXPECT_EQ(table.size(), 1440u);
    // The same two fields as in the class table of a written file: the class count at +8 and the
    // start of the string area at +10.
    EXPECT_EQ(BE16(table, 8), 22);
    EXPECT_EQ(BE16(table, 10), 1092);

    auto probe = MakeFont("P", false);
    AddClass(probe.get(), "Kanji");
    // The probe font exists only to learn the PostScript name of the installed face; the text
    // below adds a character-map suffix to it once and uses it plain once.
    const std::string cjk = probe->GetComponentFontName(0, 0).GetPlatformString();
    // The two "%%+ Font" lines alone make the two components, as there is no bracketed font list.
    // The binary data is five bytes, CR LF CR LF x, and the matrix follows straight after the x,
    // so the reader has to skip by count and not by line. The second range line has no target code
    // and must still be accepted. The codes are Shift-JIS, as in the built-in table they are
    // matched against.
    const std::string text = "%!PS-Adobe-3.0 Resource-Font\r\n%QVOResourceSubCategory: RearrangedFont\r\n"
                             "%%DocumentNeededResources: ProcSet CIDInit\r\n"
                             "%%+ Font " + cjk + "-90ms-RKSJ-H\r\n%%+ Font " + cjk + "\r\n"
                             "%%IncludeResource: ProcSet CIDInit\r\n"
                             "%%BeginResource: Font Old Font\r\n"
                             "%%BeginData: 5 Binary\r\n\r\n\r\nx"
                             "1 beginusematrix [0.9 0 0 0.8 0 0.05] endusematrix\r\n"
                             "1 usefont\r\n3 beginbfrange\r\n<815b> <815b> <815b> \r\n<865b> <865b>\r\n<eb5b> <eb5b> <eb5b>\r\n"
                             "endbfrange\r\nendrearrangedfont\r\nend\r\n%%EndResource\r\n%%EOF\r\n";
    auto font = Empty();
    ASSERT_EQ(ReadFontFile(*font, std::vector<uint8_t>(text.begin(), text.end())), 0);
    EXPECT_EQ(font->GetName().GetPlatformString(), "Old Font");
    ASSERT_EQ(font->CountComponents(), 2);
    InterfacePtr<ICompositeFontComponent> base(font->QueryComponent(0)), onbiki(font->QueryComponent(1));
    EXPECT_EQ(base->GetName().GetPlatformString(), "1") << "no class of the table has its range";
    // Without a range block of its own in the resource, component 0 takes the whole code space.
    EXPECT_EQ(base->GetRanges(), (std::vector<CompositeFontRange>{{0, 0xffff, 0, 1}}));
    EXPECT_EQ(base->GetFontUID(), Family("Noto Sans CJK JP")) << "bound through the character-map suffix";
    EXPECT_EQ(onbiki->GetName().GetPlatformString(), "音引き") << "the class's second name";
    EXPECT_EQ(onbiki->GetPrimary(), 0) << "a secondary class";
    // The matrix entries times 100: 0.9, 0.8 and 0.05 become 90, 80 and 5.
    EXPECT_DOUBLE_EQ(onbiki->GetHorizontalScale(), 90);
    EXPECT_DOUBLE_EQ(onbiki->GetVerticalScale(), 80);
    EXPECT_DOUBLE_EQ(onbiki->GetBaseline(), 5);
}

TEST_F(FontFiles, DamagedFilesAreRefusedWithTheirCodes)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    auto font = TwoClassFont();
    std::vector<uint8_t> good;
    ASSERT_EQ(WriteFontFile(*font, good), 0);
    const auto [cfma, cfmaLength] = TableOf(good, "CFMA");
    const auto [rlbl, rlblLength] = TableOf(good, "RLBL");
    const auto [name, nameLength] = TableOf(good, "name");

    // Offsets in the cases follow the golden layout: directory entry 1 is the resource, 2 the
    // classes, 3 the names. In the class table the first class starts at +12, with its range count
    // 4 bytes in and its name offset 14 bytes in. The lambdas take the table offsets by
    // init-capture, as plain capture of a structured binding is not allowed before C++20.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int32_t code;
    } const cases[] = {
        {"a table past the end", [](auto& b) { PutBE32(b, 12 + 16 * 2 + 8, uint32_t(b.size())); }, kCompositeFontEndOfDataError},
        {"a length past the end", [](auto& b) { PutBE32(b, 12 + 16 * 3 + 12, 0x7fffffff); }, kCompositeFontEndOfDataError},
        {"a directory longer than the file", [](auto& b) { PutBE16(b, 4, 200); }, kCompositeFontEndOfDataError},
        {"no resource table", [](auto& b) { std::memcpy(&b[12 + 16], "junk", 4); }, kCompositeFontNoResourceTableError},
        {"a switch count past the table", [c = cfma](auto& b) { PutBE32(b, c + 6, 0x10000000); }, kCompositeFontEndOfDataError},
        {"a class count past the table", [r = rlbl](auto& b) { PutBE16(b, r + 8, 0x7fff); }, kCompositeFontEndOfDataError},
        {"a range count past the table", [r = rlbl](auto& b) { PutBE16(b, r + 12 + 4, 0x7fff); }, kCompositeFontEndOfDataError},
        {"a class name past the table", [r = rlbl](auto& b) { PutBE16(b, r + 12 + 14, 0x7000); }, kCompositeFontEndOfDataError},
        {"a name text past the table", [n = name](auto& b) { PutBE16(b, n + 6 + 12 * 3 + 10, 0x7000); }, kCompositeFontEndOfDataError},
        {"a name record count past the table", [n = name](auto& b) { PutBE16(b, n + 2, 0x7000); }, kCompositeFontEndOfDataError},
        {"the first line changed", [](auto& b) { b[98] = '#'; }, kCompositeFontLiteralMismatchError},
        {"the resource cut short", [](auto& b) { PutBE32(b, 12 + 16 + 12, 22 + 200); }, kCompositeFontEndOfDataError},
        {"a range block longer than the resource", [](auto& b) {
             // The copy is only for searching; its positions are those of the bytes. Nine ranges
             // are then announced where one stands, so the reader uses up the lines that follow
             // and runs out of resource.
             std::string s(b.begin(), b.end());
             const size_t at = s.find("1 beginbfrange");
             b[at] = '9';
         }, kCompositeFontEndOfDataError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy and a fresh font for each case, so one damage cannot hide or cause the next
        // result.
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        auto into = Empty();
        EXPECT_EQ(ReadFontFile(*into, bad), c.code);
    }
    // Every cut of the file is refused, never read as a whole font.
    for (size_t cut = 0; cut < good.size(); cut += 13) {
        SCOPED_TRACE(cut);
        auto into = Empty();
        EXPECT_NE(ReadFontFile(*into, std::vector<uint8_t>(good.begin(), good.begin() + long(cut))), 0);
    }
    // A bare resource with line feeds alone fails at its first line.
    const std::string lf = "%!PS-Adobe-3.0 Resource-Font\n%QVOResourceSubCategory: RearrangedFont\n";
    auto into = Empty();
    EXPECT_EQ(ReadFontFile(*into, std::vector<uint8_t>(lf.begin(), lf.end())), kCompositeFontLiteralMismatchError);
    const std::string data = "%!PS-Adobe-3.0 Resource-Font\r\n%QVOResourceSubCategory: RearrangedFont\r\n"
                             "%%+ Font NoSuchFace\r\n";
    // The text ends right after the font line, yet the missing face is what gets reported: names
    // are looked up before the missing rest matters. The temporary font lives until the end of the
    // full expression, so it outlasts the call.
    EXPECT_EQ(ReadFontFile(*Empty(), std::vector<uint8_t>(data.begin(), data.end())), kCompositeFontNoSuchFontError);
}

TEST_F(FontFiles, AUseFontWithoutRangesEndsAtItsNextLine)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    auto probe = MakeFont("P", false);
    AddClass(probe.get(), "Kanji");
    const std::string cjk = probe->GetComponentFontName(0, 0).GetPlatformString();
    // No range block follows "1 usefont", so the reader has to take the next line as the end of
    // the font and not as part of a block.
    const std::string text = "%!PS-Adobe-3.0 Resource-Font\r\n%QVOResourceSubCategory: RearrangedFont\r\n"
                             "%%+ Font " + cjk + "\r\n%%+ Font " + cjk + "\r\n%%IncludeResource: ProcSet CIDInit\r\n"
                             "1 usefont\r\nendrearrangedfont\r\nend\r\n";
    auto font = Empty();
    EXPECT_EQ(ReadFontFile(*font, std::vector<uint8_t>(text.begin(), text.end())), 0)
        << "the line after usefont is still looked at";
    // One face named twice still gives two components; equal names are not merged.
    EXPECT_EQ(font->CountComponents(), 2);
}

} // namespace
} // namespace mosaicor::test

namespace mosaicor::test {
namespace {

// Ghostscript's output for the resource under the recording prologue (it
// builds no font, it prints what the resource asks for).
std::string RunGhostscript(const std::string& folder, const std::string& resource)
{
    // A file that can't be written is not reported here; the child then fails to open it or prints
    // something else, and the caller's comparison fails.
    const std::string path = folder + "/resource.ps";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(resource.data(), 1, resource.size(), f);
        std::fclose(f);
    }
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and error text go into the same pipe, so a PostScript error shows up in the compared
    // text.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string prologue = std::string(MOSAICOR_TESTDATA) + "/RecordRearrangedFont.ps";
    // posix_spawn does not search PATH, so the first entry must be a path to the program. The
    // prologue stands before the resource because Ghostscript runs its files in order, and -dBATCH
    // makes it exit after the last instead of waiting for input.
    const char* argv[] = {GHOSTSCRIPT_EXECUTABLE, "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                          prologue.c_str(), path.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Must come before the read loop: while this process holds the write end open, read never
    // reports the end and the test would hang.
    close(out[1]);
    std::string text;
    char buf[4096];
    // The pipe is emptied before waiting for the child. The other way round, a child with more
    // output than the pipe holds would block in its write while this process waits for it.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    // pid is only meaningful when the spawn succeeded.
    if (spawned == 0)
        waitpid(pid, &status, 0);
    // Any failure puts "failed: " in front of what was printed, so it can't equal the expected
    // lines and the test log still shows the output.
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "failed: " + text;
}

TEST_F(FontFiles, GhostscriptReadsTheNamesMatricesAndRangesOfTheFont)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    auto font = MakeFont("Seven");
    AddClass(font.get(), "Greek");
    // Six predefined classes come first, as components 0 to 5, so the added one is number 6.
    InterfacePtr<ICompositeFontComponent> greek(font->QueryComponent(6));
    greek->SetFontUID(Family("Ryumin"));
    greek->SetStyleName(ZelString("Light"));
    // Expected matrix: 90 x 1.2 x 0.01 = 1.08 across, 1.2 down and 0.05 for the baseline, which
    // the size does not scale.
    greek->SetSize(120);
    greek->SetHorizontalScale(90);
    greek->SetBaseline(5);
    greek->AddIdentityRange(0x3b1, 0x3c9, 0);
    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(4))->SetVerticalScale(80);
    std::vector<uint8_t> file;
    ASSERT_EQ(WriteFontFile(*font, file), 0);
    // Cuts the resource out of the container: the text starts at 98 and its length stands at 84.
    const std::string resource(file.begin() + 98, file.begin() + 98 + long(BE32(file, 84)));

    // Read after the write on purpose, because writing is what stores the derived name in the
    // font.
    std::string expected = "F " + font->GetPostScriptName().GetPlatformString() + "\n";
    for (int32_t i = 0; i < font->CountComponents(); ++i)
        expected += "C " + std::to_string(i) + " " + font->GetComponentFontName(i, 1).GetPlatformString() + "\n";
    // Starts at 1: component 0 is listed as a font but has no matrix and no ranges in the
    // resource.
    for (int32_t i = 1; i < font->CountComponents(); ++i) {
        InterfacePtr<ICompositeFontComponent> c(font->QueryComponent(i));
        const double s = c->GetSize() * 0.01;
        expected += "M " + std::to_string(i) + " " + ZelString::AsNumber(c->GetHorizontalScale() * s * 0.01).GetPlatformString() +
                    " 0 0 " + ZelString::AsNumber(c->GetVerticalScale() * s * 0.01).GetPlatformString() + " 0 " +
                    ZelString::AsNumber(c->GetBaseline() * 0.01).GetPlatformString() + "\n";
        for (const CompositeFontRange& r : c->GetRanges()) {
            char line[64];
            // Upper-case hex without leading zeros, so the Greek range reads "R 6 3B1 3C9 3B1".
            std::snprintf(line, sizeof line, "R %d %X %X %X\n", int(i), r.first, r.last, r.target);
            expected += line;
        }
    }
    EXPECT_EQ(RunGhostscript(m_folder.Path(), resource), expected);
}

} // namespace
} // namespace mosaicor::test
