// The fixture of the font-file and session tests: a host with the module
// loaded, an application folder of the test's own (its "Fonts" folder the
// font engine's), the host clock a test clock, a Japanese interface and a new
// document, with helpers that add fonts to the document's list and run the
// file commands.
#pragma once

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
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace mosaicor::test {

namespace fs = std::filesystem;

inline std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry below the folder, links not followed, relative to it.
inline std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code e;
    for (auto it = fs::recursive_directory_iterator(folder, e); !e && it != fs::recursive_directory_iterator(); it.increment(e))
        names.insert(fs::relative(it->path(), folder).string());
    return names;
}

class FileCommands : public ::testing::Test {
protected:
    FileCommands() : FileCommands(nullptr) {}
    // `more`: a test's own host part (its responders), registered beside
    // the host's.
    explicit FileCommands(const std::function<std::string(host::HostRegistrar&)>& more)
    {
        setenv("VELTRANE_WORKSPACE", (m_folder / "Session.vws").c_str(), 1);
        fs::create_directory(m_app);
        setenv("VELTRANE_APP_FOLDER", m_app.c_str(), 1);
        md::SetClock(&m_clock);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        if (more) {
            EXPECT_EQ(m_host.RegisterHostPart(more), "");
        }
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
        return AddFontTo(m_db, m_workspace, name, withFace);
    }
    // The same in the list of another workspace.
    static InterfacePtr<ICompositeFontData> AddFontTo(IDataBase* db, UID workspace, const std::string& name,
                                                      bool withFace = true)
    {
        InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
        const UID cjk = families ? families->GetFontFamilyUID(ZelString("Noto Sans CJK JP"), 1) : kInvalidUID;
        const UID roman = families ? families->GetFontFamilyUID(ZelString("DejaVu Sans"), 1) : kInvalidUID;
        const UID uid = db->NewUID(kCompositeFontBoss);
        InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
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
        InterfacePtr<ICompositeFontList>(db, workspace, ICompositeFontList::kDefaultIID)->AddStyle(uid);
        return font;
    }
    // Runs the write command for the font of that name; the global error.
    int32_t Write(const std::string& name) { return WriteIn(m_db, m_workspace, name); }
    static int32_t WriteIn(IDataBase* db, UID workspace, const std::string& name)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kWriteCompositeFontFileCmdBoss));
        InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
        if (!description)
            return -1;
        description->SetName(ZelString(name));
        cmd->SetItemList(UIDList(db, {workspace}));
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

} // namespace mosaicor::test
