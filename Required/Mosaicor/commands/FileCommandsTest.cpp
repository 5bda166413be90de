// The font-file commands in a host with the module loaded and an application
// folder of the test's own: a written font is a file the font engine lists
// as a composite font and reads back equal, a failed write leaves no file,
// hostile names stay inside the folder, and a file the engine holds is let go
// and replaced, the waits on the test clock.
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Md/Clock.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Errors.h"
#include "Platform/Win32/FileHolds.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Mosaicor/commands/FontFolder.h"
#include "Required/Mosaicor/model/CodeRanges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace mosaicor::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry below the folder, links not followed, relative to it.
std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code e;
    for (auto it = fs::recursive_directory_iterator(folder, e); !e && it != fs::recursive_directory_iterator(); it.increment(e))
        names.insert(fs::relative(it->path(), folder).string());
    return names;
}

class FileCommands : public ::testing::Test {
protected:
    FileCommands()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder / "Session.vws").c_str(), 1);
        fs::create_directory(m_app);
        setenv("VELTRANE_APP_FOLDER", m_app.c_str(), 1);
        md::SetClock(&m_clock);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(MOSAICOR_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_host.SetFeatureSet(kJapaneseFeatureSet);
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_TRUE(handler && handler->New(&document) == 0);
        m_db = document.GetDataBase();
        m_workspace = InterfacePtr<IDocument>(m_db, m_db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    ~FileCommands() override
    {
        m_host.ShutDown();
        md::SetClock(nullptr);
        unsetenv("VELTRANE_APP_FOLDER");
        unsetenv("VELTRANE_WORKSPACE");
    }
    fs::path Folder() const { return m_app / "Fonts" / "CompositeFont"; }

    // A font of the document's list with the Kanji class on Noto Sans CJK JP
    // and the roman one on DejaVu Sans, each with its class's ranges;
    // withFace false leaves the roman one without a face.
    InterfacePtr<ICompositeFontData> AddFont(const std::string& name, bool withFace = true)
    {
        InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        const UID cjk = families ? families->GetFontFamilyUID(ZelString("Noto Sans CJK JP"), 1) : kInvalidUID;
        const UID roman = families ? families->GetFontFamilyUID(ZelString("DejaVu Sans"), 1) : kInvalidUID;
        const UID uid = m_db->NewUID(kCompositeFontBoss);
        InterfacePtr<ICompositeFontData> font(m_db, uid, ICompositeFontData::kDefaultIID);
        font->SetName(ZelString(name));
        for (const char* cls : {"Kanji", "Alphabetic"}) {
            InterfacePtr<ICompositeFontComponent> c(font->AddNewComponent());
            c->SetName(ZelString(cls));
            const bool kanji = std::string(cls) == "Kanji";
            c->SetFontUID(kanji ? cjk : withFace ? roman : kInvalidUID);
            c->SetStyleName(ZelString(kanji ? "Regular" : "Book"));
            const PredefinedClass& p = PredefinedClasses()[size_t(PredefinedClassIndex(cls))];
            for (const CompositeFontRange& r : p.ranges)
                c->AddIdentityRange(r.first, r.last, p.flag);
        }
        InterfacePtr<ICompositeFontList>(m_db, m_workspace, ICompositeFontList::kDefaultIID)->AddStyle(uid);
        return font;
    }
    // Runs the write command for the font of that name; the global error.
    int32_t Write(const std::string& name)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kWriteCompositeFontFileCmdBoss));
        InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
        if (!description)
            return -1;
        description->SetName(ZelString(name));
        cmd->SetItemList(UIDList(m_db, {m_workspace}));
        return Run(cmd);
    }
    int32_t Delete(const std::string& name)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCompositeFontFileCmdBoss));
        InterfacePtr<IStringData> data(cmd, IStringData::kDefaultIID);
        if (!data)
            return -1;
        data->Set(ZelString(name));
        return Run(cmd);
    }
    static int32_t Run(ICommand* cmd)
    {
        (void)CmdUtils::ProcessCommand(cmd);
        const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return code;
    }
    // The file read into a new font of the document; null when it fails.
    InterfacePtr<ICompositeFontData> ReadBack(const fs::path& file)
    {
        const std::vector<uint8_t> bytes = ReadBytes(file);
        InterfacePtr<ICompositeFontData> font(m_db, m_db->NewUID(kCompositeFontBoss), ICompositeFontData::kDefaultIID);
        InterfacePtr<IZelStream> in(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
        if (bytes.empty() || font->ReadWriteFontFile(in.get()) != 0)
            return {};
        return font;
    }
    void Rescan() { InterfacePtr<IFontFolderService>(m_host.HostObject(), IFontFolderService::kDefaultIID)->UpdateFontFolder(1); }

    win32::TempFolder m_folder;
    fs::path m_app = fs::path(m_folder.Path()) / "app";
    md::TestClock m_clock{1000, 100};
    host::PlugInHost m_host;
    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
};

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
    roman->SetFontUID(families->GetFontFamilyUID(listed->GetFamilyName(), 1));
    EXPECT_EQ(font->GetComponentFontName(1, 0), ZelString()) << "a composite font's group is no face";
    roman->SetFontUID(romanFamily);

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
