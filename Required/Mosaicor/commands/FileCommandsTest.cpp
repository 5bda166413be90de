// The font-file commands in a host with the module loaded and an application
// folder of the test's own: a written font is a file the font engine lists
// as a composite font and reads back equal, a failed write leaves no file,
// hostile names stay inside the folder, and a file the engine holds is let go
// and replaced, the waits on the test clock.
#include "Required/Mosaicor/commands/FileCommandsFixture.h"

#include <gtest/gtest.h>

namespace mosaicor::test {
namespace {

// The base component set in a composite font's group (a CJK one: its base
// is on a Japanese face) is named after the face that draws its first code,
// so a font made on it is written, and reads back on that face.
TEST_F(FileCommands, ABaseComponentSetInACompositeFontsGroupIsNamedAfterItsFace)
{
    AddFont("Mine");
    ASSERT_EQ(Write("Mine"), 0);
    Rescan();
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> mine(fonts->QueryFont(ZelString("QTC-004D0069006E0065")));
    ASSERT_TRUE(mine);
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    auto nested = AddFont("Nested");
    InterfacePtr<ICompositeFontComponent> base(nested->QueryComponent(0));
    base->SetFontUID(families->GetFontFamilyUID(mine->GetFamilyName(), 1));
    EXPECT_EQ(nested->GetComponentFontName(0, 1), ZelString("NotoSansCJKjp-Regular-UniJIS-UCS2-H"));
    ASSERT_EQ(Write("Nested"), 0) << "not refused as a base without a CJK face";
    auto back = ReadBack(Folder() / "Nested");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetComponentFontName(0, 0), ZelString("NotoSansCJKjp-Regular"));
}

TEST_F(FileCommands, AWrittenFontIsAFileTheFontEngineListsAndReadsBackEqual)
{
    auto font = AddFont("Mine");
    ASSERT_EQ(Write("Mine"), 0);
    EXPECT_EQ(font->GetFileName(), ZelString("Mine")) << "a plain name on a Japanese interface";
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Mine"}) << "no temporary or placeholder stays";

    Rescan();
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> listed(fonts->QueryFont(font->GetPostScriptName()));
    ASSERT_TRUE(listed) << font->GetPostScriptName().GetPlatformString();
    EXPECT_EQ(listed->GetFontTechnology(), 4);
    auto back = ReadBack(Folder() / "Mine");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IsEqual(font.get()), 1);

    // The manager's query finds the composite font too, yet no component
    // binds to it, by name or through its font group.
    InterfacePtr<ICompositeFontComponent> roman(font->QueryComponent(1));
    const UID romanFamily = roman->GetFontUID();
    for (const std::string suffix : {"", "-UniJIS-UCS2-H"})
        EXPECT_EQ(font->SetComponentFontByPostScriptName(1, ZelString(font->GetPostScriptName().GetPlatformString() + suffix)),
                  kCompositeFontNoSuchFontError)
            << suffix;
    EXPECT_EQ(roman->GetFontUID(), romanFamily);
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    // Set in the composite font's group, a component takes the name of the
    // composite font's component face that draws its first code, and each
    // range the character that face gives the glyph of the range's first
    // code; on an installed family the ranges stand.
    roman->ClearRanges();
    roman->AddRange(0x41, 0x5a, 0x61, -1);
    const std::vector<CompositeFontRange> asSet{{0x41, 0x5a, 0x61, -1}};
    EXPECT_EQ(roman->GetResolvedRanges(nullptr), asSet);
    roman->SetFontUID(families->GetFontFamilyUID(listed->GetFamilyName(), 1));
    EXPECT_EQ(font->GetComponentFontName(1, 0), ZelString("DejaVuSans"));
    EXPECT_EQ(font->GetComponentFontName(1, 1), ZelString("DejaVuSans-UniJIS-UCS2-H"));
    EXPECT_EQ(roman->GetResolvedRanges(nullptr), (std::vector<CompositeFontRange>{{0x41, 0x5a, 0x41, -1}}));
    roman->ClearRanges();
    roman->AddRange(0x3042, 0x3042, 0x3042, -1);
    EXPECT_EQ(font->GetComponentFontName(1, 0), ZelString("NotoSansCJKjp-Regular")) << "the Kanji class draws it";
    roman->ClearRanges();
    EXPECT_EQ(font->GetComponentFontName(1, 0), ZelString()) << "no code, no face";
    roman->SetFontUID(romanFamily);
    roman->AddRange(0x41, 0x5a, 0x61, -1);
    EXPECT_EQ(roman->GetResolvedRanges(nullptr), asSet);

    // A composite font that takes an installed face's PostScript name hides
    // the face from the manager's query; components still bind to the face.
    auto shadow = AddFont("Shadow");
    shadow->SetPostScriptName(ZelString("DejaVuSans"));
    ASSERT_EQ(Write("Shadow"), 0);
    Rescan();
    InterfacePtr<IZelFont> hiding(fonts->QueryFont(ZelString("DejaVuSans")));
    ASSERT_TRUE(hiding);
    ASSERT_EQ(hiding->GetFontTechnology(), 4);
    roman->SetFontUID(kInvalidUID);
    ASSERT_EQ(font->SetComponentFontByPostScriptName(1, ZelString("DejaVuSans-UniJIS-UCS2-H")), 0);
    EXPECT_EQ(roman->GetFontUID(), romanFamily);
    EXPECT_EQ(roman->GetStyleName(), ZelString("Book"));

    // Elsewhere the file takes the PostScript name; one of 28 characters or
    // more is cut to 26 and numbered, each new write with the next number.
    m_host.SetFeatureSet(kRomanFeatureSet);
    auto longer = AddFont("Longer");
    const std::string ps = longer->GetPostScriptName().GetPlatformString();
    ASSERT_EQ(ps.size(), 28u) << ps;
    ASSERT_EQ(Write("Longer"), 0);
    EXPECT_EQ(longer->GetFileName().GetPlatformString(), ps.substr(0, 26) + "-1");
    ASSERT_EQ(Write("Longer"), 0);
    EXPECT_EQ(longer->GetFileName().GetPlatformString(), ps.substr(0, 26) + "-2");
    ASSERT_EQ(Write("Mine"), 0);
    EXPECT_EQ(font->GetFileName(), font->GetPostScriptName());
}

TEST_F(FileCommands, AWriteThatFailsLeavesNoFile)
{
    AddFont("Lacking", false);
    EXPECT_EQ(Write("Lacking"), kCompositeFontNoComponentFontError);
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{});
    EXPECT_EQ(Write("Nobody"), kCompositeFontFileWriteError) << "no such font in the list";
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{});

    // "Fonts" as a plain file: no folder, nothing written.
    fs::remove_all(m_app / "Fonts");
    WriteText(m_app / "Fonts", "x");
    AddFont("Mine");
    EXPECT_EQ(Write("Mine"), kCompositeFontFileWriteError);
    EXPECT_EQ(Entries(m_app), std::set<std::string>{"Fonts"});
}

// Names that could reach outside the folder are written under the "QTC-"
// form and never deleted; a link in the folder is replaced or deleted
// itself, what it leads to stays as it was.
TEST_F(FileCommands, HostileNamesStayInsideTheFolder)
{
    const fs::path outside = m_app / "outside";
    fs::create_directories(outside);
    fs::create_directories(Folder());
    WriteText(m_app / "Fonts" / "x", "keep");
    WriteText(outside / "target", "keep");
    struct Case {
        const char* name;
        bool link; // the name stands in the folder as a link to outside/target
    };
    static const Case kCases[] = {
        {"../x", false}, {"a/b", false}, {"a\\b", false}, {"\x01", false}, {".hidden", false}, {"C:x", false}, {"Linked", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.link)
            fs::create_symlink(outside / "target", Folder() / c.name);
        auto font = AddFont(c.name);
        ASSERT_EQ(Write(c.name), 0);
        const std::string file = font->GetFileName().GetPlatformString();
        const std::string qtc = font->GetFamilyPostScriptName().GetPlatformString();
        EXPECT_EQ(file, c.link ? std::string(c.name) : qtc.size() >= 28 ? qtc.substr(0, 26) + "-1" : qtc)
            << "the display name's technology form";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder() / file)));
        EXPECT_EQ(Delete(c.name), c.link ? 0 : kCompositeFontFileDeleteError);
        if (c.link) {
            fs::create_symlink(outside / "target", Folder() / c.name);
            EXPECT_EQ(Delete(c.name), 0);
            EXPECT_FALSE(fs::exists(fs::symlink_status(Folder() / c.name))) << "the link goes";
        }
        EXPECT_EQ(ReadBytes(m_app / "Fonts" / "x").size(), 4u);
        EXPECT_EQ(ReadBytes(outside / "target").size(), 4u);
        EXPECT_EQ(Entries(outside), std::set<std::string>{"target"});
        EXPECT_EQ(Entries(m_app / "Fonts").count("CompositeFont/" + file), c.link ? 0u : 1u);
    }

    // The folder itself a link out of the application folder: nothing goes there.
    fs::remove_all(Folder());
    fs::create_directory_symlink(outside, Folder());
    AddFont("Mine");
    EXPECT_EQ(Write("Mine"), kCompositeFontFileWriteError);
    WriteText(outside / "Mine", "keep");
    EXPECT_EQ(Delete("Mine"), kCompositeFontFileDeleteError);
    EXPECT_EQ(Entries(outside), (std::set<std::string>{"Mine", "target"}));
    EXPECT_EQ(ReadBytes(outside / "Mine").size(), 4u);
}

// A file the font engine has loaded refuses delete and replace until the
// placeholder font makes the engine rescan; the commands run that release
// and wait on the test clock only until the font list changes.
TEST_F(FileCommands, AHeldFileIsReleasedAndReplaced)
{
    auto font = AddFont("Mine");
    ASSERT_EQ(Write("Mine"), 0);
    Rescan();
    const std::string native = (Folder() / "Mine").string();
    const auto hold = [&] {
        return fontrel::FindFont(fontrel::GetFontDatabase(), font->GetPostScriptName().GetPlatformString()) != 0 &&
               win32::IsNativeFileHeld(native.c_str());
    };
    ASSERT_TRUE(hold());
    EXPECT_FALSE(win32::DeleteFileA(native.c_str()));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_SHARING_VIOLATION);

    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(1))->SetSize(50);
    const uint32_t before = m_clock.GetTickCount();
    ASSERT_EQ(Write("Mine"), 0);
    EXPECT_LT(m_clock.GetTickCount() - before, 3334u) << "the wait ended at the change, not after 200 ticks";
    auto back = ReadBack(Folder() / "Mine");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IsEqual(font.get()), 1) << "the new file replaced the held one";
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Mine"}) << "placeholders gone";

    ASSERT_TRUE(hold());
    EXPECT_EQ(Delete("Mine"), 0);
    EXPECT_FALSE(fs::exists(Folder() / "Mine"));
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{});

    // Held by someone the rescan does not move: the write gives up with its
    // error and the held file stays whole; no temporary is left.
    ASSERT_EQ(Write("Mine"), 0);
    const std::vector<uint8_t> was = ReadBytes(Folder() / "Mine");
    const win32::FileHold other = win32::HoldNativeFile(native.c_str());
    ASSERT_NE(other, 0u);
    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(1))->SetSize(70);
    EXPECT_EQ(Write("Mine"), kCompositeFontFileOpenError);
    EXPECT_EQ(ReadBytes(Folder() / "Mine"), was);
    EXPECT_EQ(Delete("Mine"), kCompositeFontFileDeleteError);
    win32::ReleaseFileHold(other);
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Mine"});
}

// The scan empties the folder and its subfolders, passes over names that
// begin with ".", and deletes links themselves without following them.
TEST(FontFolderScan, EmptiesTheFolderAndFollowsNoLink)
{
    win32::TempFolder temp;
    const fs::path root(temp.Path()), folder = root / "CompositeFont", outside = root / "outside";
    fs::create_directories(folder / "sub" / "deeper");
    fs::create_directories(outside);
    for (const fs::path& p : {folder / "a", folder / "sub" / "b", folder / "sub" / "deeper" / "c", folder / ".keep",
                              outside / "file"})
        WriteText(p, "data");
    fs::create_directory(folder / ".kept");
    WriteText(folder / ".kept" / "d", "data");
    fs::create_symlink(outside / "file", folder / "filelink");
    fs::create_directory_symlink(outside, folder / "folderlink");

    EXPECT_EQ(ScanFontFolder(win32::ToWindowsPath(folder.string()), 0), 0);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{".keep", ".kept", ".kept/d", "sub", "sub/deeper"}));
    EXPECT_EQ(Entries(outside), std::set<std::string>{"file"});
    EXPECT_EQ(ReadBytes(outside / "file").size(), 4u);
    EXPECT_EQ(ScanFontFolder(win32::ToWindowsPath((folder / "a").string()), 0), 0) << "no folder: nothing";
}

} // namespace
} // namespace mosaicor::test
