// The composite-font manager of the workspaces (used names, the rename
// table, the stored manager text, the default fonts) and the start-up
// service, which empties the composite-font folder and writes the session's
// fonts when a session starts and empties the folder when it ends. The test
// face "Ryumin-Light" (a CJK default candidate) is in this process's font
// folder.
#include "Required/Mosaicor/commands/FileCommandsFixture.h"
#include "Required/Mosaicor/model/CompositeFontFixture.h"

#include <gtest/gtest.h>

namespace mosaicor::test {
namespace {

using CompositeFontManager = FileCommands;

InterfacePtr<ICompositeFontManager> ManagerOf(IDataBase* db, UID workspace)
{
    return {db, workspace, ICompositeFontManager::kDefaultIID};
}

TEST_F(CompositeFontManager, UsedNamesAndTheRenameTableCheckWhatTheyAreGiven)
{
    auto manager = ManagerOf(m_db, m_workspace);
    ASSERT_TRUE(manager);
    for (const char* name : {"A", "", "B", "A"})
        manager->AddUsedName(ZelString(name));
    ASSERT_EQ(manager->CountUsedNames(), 2) << "an empty or present name adds nothing";
    EXPECT_EQ(manager->GetUsedName(1), ZelString("B"));
    for (const int32_t outside : {-1, 2})
        EXPECT_EQ(manager->GetUsedName(outside), ZelString()) << outside;
    EXPECT_EQ(manager->HasUsedName(ZelString("B")), 1);
    manager->RemoveUsedName(ZelString("A"));
    EXPECT_EQ(manager->HasUsedName(ZelString("A")), 0);
    EXPECT_EQ(manager->GetUsedName(0), ZelString("B"));
    manager->ClearUsedNames();
    EXPECT_EQ(manager->CountUsedNames(), 0);

    manager->AddRenameCandidate(UID(7), ZelString("Old"));
    manager->AddNewName(UID(7), ZelString("Old-1"));
    manager->AddRenameCandidate(UID(9), ZelString("Other"));
    EXPECT_EQ(manager->CountRenameCandidates(), 2);
    EXPECT_EQ(manager->CountNewNames(), 1);
    ZelString name;
    EXPECT_EQ(manager->GetRenameCandidate(1, name), UID(9));
    EXPECT_EQ(name, ZelString("Other"));
    EXPECT_EQ(manager->GetNewName(0, name), UID(7));
    EXPECT_EQ(name, ZelString("Old-1"));
    for (const int32_t outside : {-1, 1, 1000}) {
        SCOPED_TRACE(outside);
        name = ZelString("kept?");
        EXPECT_EQ(manager->GetNewName(outside, name), kInvalidUID);
        EXPECT_EQ(name, ZelString());
        name = ZelString("kept?");
        EXPECT_EQ(manager->GetRenameCandidate(outside == 1 ? 2 : outside, name), kInvalidUID);
        EXPECT_EQ(name, ZelString());
    }
    manager->ClearRenameTable();
    EXPECT_EQ(manager->CountRenameCandidates() + manager->CountNewNames(), 0);
}

TEST_F(CompositeFontManager, OnlyTheManagerTextIsSavedWithTheDocument)
{
    auto manager = ManagerOf(m_db, m_workspace);
    manager->SetManagerText(ZelString("noted"));
    manager->AddUsedName(ZelString("Used"));
    manager->AddRenameCandidate(UID(3), ZelString("Old"));
    const std::string path = m_folder / "manager.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    manager = InterfacePtr<ICompositeFontManager>();
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
    ASSERT_EQ(handler->Close(UIDRef(m_db, m_db->GetRootUID()), 0, kFalse, kFalse), 0);
    doc = InterfacePtr<IDocument>();
    UIDRef reopened;
    ASSERT_EQ(handler->Open(SysFile(path), &reopened), 0);
    IDataBase* db = reopened.GetDataBase();
    auto back = ManagerOf(db, InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetManagerText(), ZelString("noted"));
    EXPECT_EQ(back->CountUsedNames(), 0);
    EXPECT_EQ(back->CountRenameCandidates(), 0);
}

TEST_F(CompositeFontManager, DefaultFontsAreTheFirstCandidatesInstalled)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    auto manager = ManagerOf(m_db, m_workspace);
    EXPECT_EQ(manager->GetDefaultCJKFontName(), ZelString("Ryumin-Light"));
    // No roman candidate is installed here: the first face of the first
    // font group stands in.
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> first(fonts->QueryFontGroupFace(fonts->GetFontGroupName(0), 0));
    ASSERT_TRUE(first);
    for (const char* absent : {"Times-Roman", "TimesNewRomanPSMT", "ArialMT", "CourierMT"})
        ASSERT_FALSE(InterfacePtr<IZelFont>(fonts->QueryFont(ZelString(absent)))) << absent;
    EXPECT_EQ(manager->GetDefaultRomanFontName(), first->GetPostScriptName());

    // The six predefined components get them: the CJK face on the four CJK
    // classes, the roman one on the other two, families of the document.
    auto font = AddFont("Six");
    font->DeleteAllComponents();
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    const UID dejaVu = families->GetFontFamilyUID(ZelString("DejaVu Sans"), 1);
    for (int32_t i = 0; i < 6; ++i) {
        InterfacePtr<ICompositeFontComponent> c(font->AddNewComponent());
        c->SetFontUID(dejaVu);
        c->SetStyleName(ZelString("Book"));
    }
    manager->ApplyDefaultFonts(families.get(), font.get());
    const UID ryumin = families->GetFontFamilyUID(ZelString("Ryumin"), 0);
    const UID roman = families->GetFontFamilyUID(first->GetFamilyName(), 0);
    ASSERT_NE(ryumin, kInvalidUID);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        InterfacePtr<ICompositeFontComponent> c(font->QueryComponent(i));
        EXPECT_EQ(c->GetFontUID(), i < 4 ? ryumin : roman);
        EXPECT_EQ(c->GetStyleName(), i < 4 ? ZelString("Light") : first->GetStyleName());
    }
    // A font without its fifth component, or one on a family the database
    // lacks, is left as it is.
    auto short4 = AddFont("Two");
    manager->ApplyDefaultFonts(families.get(), short4.get());
    EXPECT_NE(InterfacePtr<ICompositeFontComponent>(short4->QueryComponent(0))->GetFontUID(), ryumin);
}

// Hosts one after another over one session workspace file and one
// application folder.
class CompositeFontStartup : public ::testing::Test {
protected:
    CompositeFontStartup()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder / "Session.vws").c_str(), 1);
        fs::create_directory(m_app);
        setenv("VELTRANE_APP_FOLDER", m_app.c_str(), 1);
        md::SetClock(&m_clock);
    }
    ~CompositeFontStartup() override
    {
        md::SetClock(nullptr);
        unsetenv("VELTRANE_APP_FOLDER");
        unsetenv("VELTRANE_WORKSPACE");
    }
    fs::path Folder() const { return m_app / "Fonts" / "CompositeFont"; }
    struct Session {
        explicit Session(uint16_t featureSet = kJapaneseFeatureSet)
        {
            EXPECT_EQ(host::RegisterHostParts(host), "");
            const host::LoadResult r = host.LoadPlugIn(MOSAICOR_MODULE);
            EXPECT_TRUE(r.ok) << r.error;
            host.SetFeatureSet(featureSet);
            EXPECT_EQ(host.StartUp(), "");
            InterfacePtr<ISession> session(host.HostObject(), ISession::kDefaultIID);
            db = session ? session->GetWorkspaceDataBase() : nullptr;
        }
        ~Session() { host.ShutDown(); }
        // A font of the session's list named so, on Noto Sans CJK JP and
        // DejaVu Sans.
        void AddFont(const char* name)
        {
            const UID workspace = db->GetRootUID();
            InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
            const UID uid = db->NewUID(kCompositeFontBoss);
            InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
            font->SetName(ZelString(name));
            for (const char* family : {"Noto Sans CJK JP", "DejaVu Sans"}) {
                InterfacePtr<ICompositeFontComponent> c(font->AddNewComponent());
                c->SetFontUID(families->GetFontFamilyUID(ZelString(family), 1));
                c->SetStyleName(ZelString(family[0] == 'N' ? "Regular" : "Book"));
                c->AddIdentityRange(0x41, 0x5a, family[0] == 'N' ? 1 : -1);
            }
            InterfacePtr<ICompositeFontList>(db, workspace, ICompositeFontList::kDefaultIID)->AddStyle(uid);
        }
        host::PlugInHost host;
        IDataBase* db = nullptr;
    };

    win32::TempFolder m_folder;
    fs::path m_app = fs::path(m_folder.Path()) / "app";
    md::TestClock m_clock{1000, 100};
};

TEST_F(CompositeFontStartup, AStartWritesTheSessionsFontsIntoAnEmptiedFolderAndTheEndEmptiesIt)
{
    {
        Session first;
        ASSERT_TRUE(first.db);
        first.AddFont("Mine");
        // Its name is an installed font's: a file of the folder would
        // shadow that font, so it gets none.
        first.AddFont("DejaVu Sans");
        ASSERT_TRUE(InterfacePtr<ISession>(first.host.HostObject(), ISession::kDefaultIID)->SaveWorkspace());
        fs::create_directories(Folder() / "sub");
        WriteText(Folder() / "made-by-hand", "data");
        EXPECT_TRUE(fs::exists(Folder() / "made-by-hand"));
    }
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"sub"}) << "the end empties the folder";

    WriteText(Folder() / "stale", "data");
    WriteText(Folder() / "sub" / "deeper", "data");
    WriteText(Folder() / ".kept", "data");
    {
        Session second;
        EXPECT_EQ(Entries(Folder()), (std::set<std::string>{".kept", "Mine", "sub"}));
        InterfacePtr<IFontMgr> fonts(second.host.HostObject(), IFontMgr::kDefaultIID);
        InterfacePtr<IZelFont> mine(fonts->QueryFont(ZelString("QTC-004D0069006E0065")));
        ASSERT_TRUE(mine) << "the manager looked at the folder again";
        EXPECT_EQ(mine->GetFontTechnology(), IZelFont::kTechnologyComposite);
    }
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{".kept", "sub"}));
}

// A session made afresh builds its template on the manager's default fonts
// before any document takes it: the CJK test face on the four CJK classes,
// the roman default (no candidate installed: the first font group's first
// face) on the other two, each in its font's own style, a regular one.
TEST_F(CompositeFontStartup, ANewSessionsTemplateIsOnTheManagersDefaultFonts)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    Session session;
    ASSERT_TRUE(session.db);
    const UID workspace = session.db->GetRootUID();
    InterfacePtr<ICompositeFontList> list(session.db, workspace, ICompositeFontList::kDefaultIID);
    InterfacePtr<ICompositeFontData> root(session.db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->CountComponents(), 6);
    auto manager = ManagerOf(session.db, workspace);
    InterfacePtr<IFontMgr> fonts(session.host.HostObject(), IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> roman(fonts->QueryFont(manager->GetDefaultRomanFontName()));
    ASSERT_TRUE(roman);
    InterfacePtr<IFontFamilyList> families(session.db, workspace, IFontFamilyList::kDefaultIID);
    const UID romanFamily = families->GetFontFamilyUID(roman->GetFamilyName(), 0);
    ASSERT_NE(romanFamily, families->GetDefaultFamilyUID()) << "the case shows nothing where the two agree";
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        InterfacePtr<ICompositeFontComponent> c(root->QueryComponent(i));
        EXPECT_EQ(c->GetFontUID(), i < 4 ? families->GetFontFamilyUID(ZelString("Ryumin"), 0) : romanFamily);
        EXPECT_EQ(c->GetStyleName(), i < 4 ? ZelString("Light") : roman->GetStyleName());
    }
}

} // namespace
} // namespace mosaicor::test
