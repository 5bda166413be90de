// The engine's database: installed fonts and composite fonts of a font
// folder found by PostScript name, their dictionaries, the glyph blocks of
// a composite font, the file it holds while loaded, and a walk that
// follows no link.
#include "Platform/Fontrel/FontDatabase.h"

#include "Platform/Fontrel/Fonts.h"
#include "Platform/Fontrel/testing/CompositeFontFixture.h"
#include "Platform/Win32/FileHolds.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace fontrel {
namespace {

// Asks the list of the last walk, which needs no font to be loaded, so a test can tell what the
// walk found apart from what FindFont loads.
bool Listed(const std::string& postScriptName)
{
    const std::vector<CompositeFontEntry> fonts = CompositeFonts();
    return std::any_of(fonts.begin(), fonts.end(), [&](const CompositeFontEntry& e) { return e.font.postScriptName == postScriptName; });
}

TEST(FontDatabase, InstalledFontsByPostScriptName)
{
    struct Case {
        const char* name;
        int32_t technology, script;
    };
    constexpr Case kCases[] = {
        {"DejaVuSans", kTechnologyTrueType, 0},
        {"NotoSansCJKjp-Regular", kTechnologyCID, 1},
        {"NotoSerifCJKjp-Bold", kTechnologyCID, 1},
    };
    const FontDatabaseHandle db = GetFontDatabase();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const FontHandle font = FindFont(db, c.name);
        ASSERT_NE(font, 0u);
        EXPECT_EQ(FindFont(db, c.name), font) << "the same while loaded";
        // A font that is not composite still has a dictionary with the common keys. The component
        // calls below must answer -1 and 0 for it instead of treating it as a single block.
        const DictHandle d = FontDictionary(font);
        EXPECT_EQ(DictText(d, "FontName"), c.name);
        EXPECT_EQ(DictInt(d, "technology"), c.technology);
        EXPECT_EQ(DictInt(d, "writingscript"), c.script);
        EXPECT_GT(DictInt(d, "numglyphs"), 100);
        EXPECT_TRUE(access(DictText(d, "fullpath").c_str(), R_OK) == 0);
        EXPECT_EQ(ComponentOfGlyph(font, 1), -1) << "not composite";
        EXPECT_EQ(FontGlyphOfComponentGlyph(font, 0, 1), 0u);
    }
    EXPECT_EQ(FindFont(db, "dejavusans"), 0u) << "names compare exactly";
    EXPECT_EQ(FindFont(db, "No-Such-Font"), 0u);
    // GetFontDatabase hands out one handle, so the number after it stands for a handle that names
    // no database, even though the font name itself is a good one.
    EXPECT_EQ(FindFont(db + 1, "DejaVuSans"), 0u) << "no database";
    // #16 and #17 keep to their buffer rules.
    const DictHandle d = FontDictionary(FindFont(db, "DejaVuSans"));
    // "DejaVuSans" takes 10 bytes without a terminator and this buffer holds 4, so #17 must return
    // 0 and not a first part of 4 bytes.
    char small[4];
    EXPECT_EQ(DictValueLength(d, "FontName"), 10);
    EXPECT_EQ(DictValue(d, "FontName", small, sizeof small), 0) << "too small a buffer gets nothing";
    EXPECT_EQ(DictValueLength(d, "NoSuchKey"), 0);
    EXPECT_EQ(DictValueLength(0, "FontName"), 0);
}

// Gives each test a fresh folder that the engine walks. The header has no call that takes a folder
// out again, so the tests use different PostScript names and one test's fonts cannot answer for
// another's.
class FontFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddFontFolder(m_folder.Path());
        // The rescan makes the walk take in the still empty folder, so files a test writes
        // afterwards count as a change.
        FontSetGeneration(true);
    }
    // Writes the font's container and returns its native path. The engine does not know the file
    // until the next FontSetGeneration(true), and a name with a subfolder, such as "Inner/Near",
    // needs that folder made first.
    std::string Write(const std::string& name, const testing::FixtureFont& font)
    {
        testing::WriteFile(m_folder / name, testing::ContainerBytes(font));
        return m_folder / name;
    }
    win32::TempFolder m_folder;
};

TEST_F(FontFolder, ACompositeFontsGlyphsComeFromItsComponentsBlocks)
{
    const uint32_t before = FontSetGeneration(false);
    Write("Min", testing::JapaneseWithRoman("QTC-4D696E", "Min"));
    EXPECT_EQ(FontSetGeneration(false), before) << "seen only at a rescan";
    EXPECT_NE(FontSetGeneration(true), before);
    ASSERT_TRUE(Listed("QTC-4D696E"));

    const FontHandle font = FindFont(GetFontDatabase(), "QTC-4D696E");
    ASSERT_NE(font, 0u);
    const DictHandle d = FontDictionary(font);
    EXPECT_EQ(DictInt(d, "technology"), kTechnologyComposite);
    EXPECT_EQ(DictInt(d, "writingscript"), 1) << "its base's";
    EXPECT_EQ(DictText(d, "fullpath"), m_folder / "Min");
    EXPECT_EQ(DictText(d, "FamilyName"), "Min");
    ASSERT_EQ(DictInt(d, "NumQTCComponents"), 2);
    // The ASSERT above fixes the count at 2, so two handles of 4 bytes each fill this array
    // exactly and #17 must report 8.
    uint32_t components[2] = {};
    ASSERT_EQ(DictValue(d, "QTCComponentDicts", components, sizeof components), 8);
    EXPECT_EQ(DictText(components[0], "fontname"), "NotoSansCJKjp-Regular");
    EXPECT_EQ(DictText(components[1], "fontname"), "DejaVuSans");
    EXPECT_EQ(DictInt(components[1], "technology"), kTechnologyTrueType);
    const int32_t baseGlyphs = DictInt(components[0], "numglyphs");
    EXPECT_EQ(DictInt(d, "numglyphs"), baseGlyphs + DictInt(components[1], "numglyphs"));

    // The two component faces are also opened as installed fonts of their own, which gives their
    // own glyph numbers to compare with the composite font's.
    const FontHandle roman = FindFont(GetFontDatabase(), "DejaVuSans");
    const FontHandle base = FindFont(GetFontDatabase(), "NotoSansCJKjp-Regular");
    struct Case {
        char32_t c;
        int32_t component;
        FontHandle face;
    };
    // The Latin letters belong to component 1 and the rest to the base. The digit shows that the
    // ranges decide: DejaVu Sans has a glyph for "1" too, yet the base must supply it.
    const Case kCases[] = {{U'A', 1, roman}, {U'z', 1, roman}, {U'1', 0, base}, {U'\u3042', 0, base}, {U'\u4E00', 0, base}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(uint32_t(c.c));
        const uint32_t glyph = GlyphForChar(font, c.c);
        ASSERT_NE(glyph, 0u);
        EXPECT_EQ(ComponentOfGlyph(font, glyph), c.component);
        // Checks the offset rule from the other side. If the base had 1000 glyphs and the Roman
        // face drew "A" with its glyph 36, the composite font's glyph would have to be 1000 + 36 =
        // 1036.
        const uint32_t own = GlyphForChar(c.face, c.c);
        EXPECT_EQ(FontGlyphOfComponentGlyph(font, c.component, own), glyph);
    }
    EXPECT_EQ(GlyphForChar(font, U'\U0001F600'), 0u) << "beyond every range";
    EXPECT_EQ(FontGlyphOfComponentGlyph(font, 2, 1), 0u);
    // Glyph numbers start at 0, so numglyphs is the first one outside a block. The same holds for
    // the whole font in the next check, where the total is the first glyph past the last block.
    EXPECT_EQ(FontGlyphOfComponentGlyph(font, 1, uint32_t(DictInt(components[1], "numglyphs"))), 0u);
    EXPECT_EQ(ComponentOfGlyph(font, uint32_t(DictInt(d, "numglyphs"))), -1);
}

TEST_F(FontFolder, ALoadedFontsFileIsHeldUntilARescanSeesTheFolderChange)
{
    const std::string file = Write("Held", testing::JapaneseWithRoman("QTC-48656C64", "Held"));
    const std::string windowsPath = win32::ToWindowsPath(file);
    FontSetGeneration(true);
    EXPECT_TRUE(win32::DeleteFileA(win32::ToWindowsPath(Write("Unused", testing::JapaneseWithRoman("QTC-556E", "Unused"))).c_str()))
        << "a font nobody loaded is not held";
    FontSetGeneration(true);

    // Only this lookup loads the font and so takes the hold. The rescans before it merely listed
    // the file.
    const FontHandle font = FindFont(GetFontDatabase(), "QTC-48656C64");
    ASSERT_NE(font, 0u);
    EXPECT_FALSE(win32::DeleteFileA(windowsPath.c_str()));
    // The error code has to be read before the move below, which fails as well and may set its
    // own.
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(win32::MoveFileA(windowsPath.c_str(), win32::ToWindowsPath(m_folder / "Aside").c_str()));
    FontSetGeneration(true);
    EXPECT_FALSE(win32::DeleteFileA(windowsPath.c_str())) << "a rescan of an unchanged folder keeps it";

    const uint32_t before = FontSetGeneration(false);
    // Another file is enough to unload the held font, because a change in the folders unloads all
    // their composite fonts and not just those whose files changed.
    Write("dummyFont", testing::JapaneseWithRoman("QTC-Dummy Font", "QTC-Dummy Font"));
    EXPECT_NE(FontSetGeneration(true), before);
    EXPECT_EQ(FontDictionary(font), 0u) << "unloaded: the handle is stale";
    // The same move that was refused above now goes through, which shows that unloading let go of
    // the file. The delete after it has to use the new name.
    EXPECT_TRUE(win32::MoveFileA(windowsPath.c_str(), win32::ToWindowsPath(m_folder / "Aside").c_str()));
    EXPECT_TRUE(win32::DeleteFileA(win32::ToWindowsPath(m_folder / "Aside").c_str()));
}

TEST_F(FontFolder, TheWalkFollowsNoLinkAndPassesOverDotNames)
{
    // This folder is not given to AddFontFolder, so its fonts could be found only by following one
    // of the links made below.
    win32::TempFolder outside;
    testing::WriteFile(outside / "Far", testing::ContainerBytes(testing::JapaneseWithRoman("QTC-466172", "Far")));
    ASSERT_EQ(mkdir((outside / "sub").c_str(), 0700), 0);
    testing::WriteFile(outside / "sub/Deep", testing::ContainerBytes(testing::JapaneseWithRoman("QTC-44656570", "Deep")));
    ASSERT_EQ(symlink((outside / "Far").c_str(), (m_folder / "FarLink").c_str()), 0);
    ASSERT_EQ(symlink((outside / "sub").c_str(), (m_folder / "SubLink").c_str()), 0);
    // A real subfolder is the counterpart to the linked one: "Near" must be found, so leaving out
    // "Deep" cannot be explained by a walk that does not descend at all.
    ASSERT_EQ(mkdir((m_folder / "Inner").c_str(), 0700), 0);
    Write("Inner/Near", testing::JapaneseWithRoman("QTC-4E656172", "Near"));
    Write(".Hidden", testing::JapaneseWithRoman("QTC-486964", "Hidden"));
    // A file that is no font container must not keep the walk from listing "Near".
    testing::WriteFile(m_folder / "NotAFont", "just text");
    FontSetGeneration(true);
    struct Case {
        const char* name;
        bool listed;
    };
    constexpr Case kCases[] = {{"QTC-4E656172", true}, {"QTC-466172", false}, {"QTC-44656570", false}, {"QTC-486964", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Listed(c.name), c.listed);
        // The lookup is checked as well as the list, since a font missing from the list must not
        // be reachable by name either.
        EXPECT_EQ(FindFont(GetFontDatabase(), c.name) != 0, c.listed);
    }
}

} // namespace
} // namespace fontrel
