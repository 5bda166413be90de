// The document's list of items with transparency: "Item XP Changed" and its
// undo, the observer's reactions to the host's changes, the spread cache,
// the area test, and the list across save and reopen.
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISubject.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include <filesystem>
#include <functional>

namespace {

using namespace xptest;
using T = IXPAttributeSuite;

class XPTracking : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        m_doc = m_host.NewDocument();
        m_db = m_doc.GetDataBase();
        m_spread = m_host.NewSpread(m_db);
        m_plain = m_host.NewFrame(m_db, m_spread, {10, 10, 50, 50});
        m_shadowed = m_host.NewFrame(m_db, m_spread, {60, 10, 100, 50});
        CXPDropShadowData d;
        d.mode = 1;
        ASSERT_EQ(m_host.ApplyShadow(UIDList(m_db, {m_shadowed}), d, {T::kDropShadowMode}), 0);
        m_prefs = InterfacePtr<IXPDocPrefs>(m_host.QueryDocPrefs(m_db));
        ASSERT_TRUE(m_prefs);
    }
    bool Listed(UID item) { return m_prefs->FindItem(item) >= 0; }
    // The host tells the document of a change the way its commands do.
    void Tell(ClassID change, uint32_t protocol, const UIDList& items, ICommand::CommandState state = ICommand::kDone)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kItemXPChangedCmdBoss));
        ASSERT_TRUE(cmd);
        cmd->SetItemList(items);
        cmd->SetCommandState(state);
        InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
        ASSERT_TRUE(subject);
        subject->Change(change, ZelIID(protocol), static_cast<ICommand*>(cmd.get()));
    }
    int32_t CacheChanges(UID item, int32_t kind)
    {
        InterfacePtr<IImageCache> cache(XPHostCache());
        return cache ? cache->CountChanges(UIDRef(m_db, item), kind) : -1;
    }
    IImageCache* XPHostCache()
    {
        InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
        return static_cast<IImageCache*>(session->QueryWorkspace(IImageCache::kDefaultIID));
    }

    XPHost m_host;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread, m_plain, m_shadowed;
    InterfacePtr<IXPDocPrefs> m_prefs;
};

TEST_F(XPTracking, ItemXPChangedUndoneAppliesTheInverseOperation)
{
    struct Case {
        int32_t operation;
        UID item;
        bool listedAfterDo, listedAfterUndo;
    };
    // The plain item can be added (0, 2) but re-evaluation (1) drops it.
    const std::vector<Case> cases = {
        {kXPListAdd2, m_plain, true, false},      // undo: remove (3)
        {kXPListAdd, m_plain, true, false},       // undo: re-evaluate (1)
        {kXPListRemove, m_shadowed, false, true}, // undo: add (2)
        {kXPListReevaluate, m_plain, false, true}, // undo: add (0) even without transparency
    };
    // The command joins the undo step of the change it follows (auto undo);
    // its own undo is what that step runs.
    for (const Case& c : cases) {
        if (c.operation == kXPListRemove)
            m_prefs->UpdateItem(c.item, kXPListAdd);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kItemXPChangedCmdBoss));
        InterfacePtr<IIntData> operation(cmd, IIntData::kDefaultIID);
        ASSERT_TRUE(operation);
        operation->Set(c.operation);
        cmd->SetItemList(UIDList(m_db, {c.item}));
        EXPECT_EQ(cmd->GetUndoability(), ICommand::kAutoUndo);
        ZelString name;
        cmd->GetName(&name);
        EXPECT_EQ(name.GetPlatformString(), "Item XP Changed");
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        EXPECT_EQ(Listed(c.item), c.listedAfterDo) << "operation " << c.operation;
        cmd->UndoCommand();
        EXPECT_EQ(Listed(c.item), c.listedAfterUndo) << "undo of operation " << c.operation;
        m_prefs->UpdateItem(c.item, kXPListRemove);
    }
}

TEST_F(XPTracking, ObserverFollowsTheHostsChanges)
{
    m_prefs->UpdateItem(m_shadowed, kXPListRemove);
    ASSERT_FALSE(Listed(m_shadowed));

    // Items added (0x2c19 on 0x2c2a) enter the list when they have transparency.
    Tell(ClassID(0x2c19), 0x2c2a, UIDList(m_db, {m_plain, m_shadowed}));
    EXPECT_TRUE(Listed(m_shadowed));
    EXPECT_FALSE(Listed(m_plain));

    // A command state other than not-done or done collects nothing.
    m_prefs->UpdateItem(m_shadowed, kXPListRemove);
    Tell(ClassID(0x2c19), 0x2c2a, UIDList(m_db, {m_shadowed}), ICommand::kDoing);
    EXPECT_FALSE(Listed(m_shadowed));
    Tell(ClassID(0x2c19), 0x2c2a, UIDList(m_db, {m_shadowed}));
    ASSERT_TRUE(Listed(m_shadowed));

    // A group removed (0x2c1a): its feathered child leaves, and the cache is told.
    const UID child = m_host.NewFrame(m_db, m_spread, {10, 60, 50, 100});
    const UID other = m_host.NewFrame(m_db, m_spread, {60, 60, 100, 100});
    CXPVignetteData v;
    v.mode = 3;
    ASSERT_EQ(m_host.ApplyVignette(UIDList(m_db, {child}), v, {T::kVignetteMode}), 0);
    const UID group = m_host.NewGroup(m_db, {child, other});
    ASSERT_TRUE(Listed(child));
    const int32_t shadows = CacheChanges(child, 3), feathers = CacheChanges(child, 4);
    Tell(ClassID(0x2c1a), 0x2c2a, UIDList(m_db, {group}));
    EXPECT_FALSE(Listed(child));
    EXPECT_GT(CacheChanges(child, 3), shadows);
    EXPECT_GT(CacheChanges(child, 4), feathers);

    // A move (0x2ccf) of a listed item forgets the spreads.
    EXPECT_TRUE(m_prefs->SpreadHasTransparency(m_spread, kTrue));
    EXPECT_EQ(m_prefs->GetSpreadState(m_spread), 1);
    Tell(ClassID(0x2ccf), 0x2c20, UIDList(m_db, {m_shadowed}));
    EXPECT_EQ(m_prefs->GetSpreadState(m_spread), 0);

    // Spreads changed (0x140d): on a spread's own protocol that spread is
    // forgotten, on the list's every spread.
    struct SpreadCase {
        uint32_t protocol;
        ClassID change;
        bool forgotten;
    };
    for (const SpreadCase& c : std::vector<SpreadCase>{{0x501, ClassID(0x140d), true},
                                                       {0x1401, ClassID(0x140d), true},
                                                       {0x501, ClassID(0x2c19), false}}) {
        m_prefs->SpreadHasTransparency(m_spread, kTrue);
        Tell(c.change, c.protocol, UIDList(m_db, {m_shadowed}));
        EXPECT_EQ(m_prefs->GetSpreadState(m_spread) == 0, c.forgotten) << std::hex << c.protocol;
    }
}

TEST_F(XPTracking, PreferencesChangedRedrawTheDocumentsViews)
{
    IZelUnknown* raw = nullptr;
    RenderSpread(m_db, m_spread, 1, 300, 200, 2, &raw);
    InterfacePtr<IZelUnknown> window(raw);
    InterfacePtr<IWindow> layout(window, IWindow::kDefaultIID);
    InterfacePtr<ILayoutView> view(layout->QueryView());
    const int32_t before = view->CountInvalidations();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetXPPrefsCmdBoss));
    InterfacePtr<IXPPrefsCmdData> data(cmd, IXPPrefsCmdData::kDefaultIID);
    InterfacePtr<IUIDData> docRef(cmd, IUIDData::kDefaultIID);
    docRef->Set(m_doc);
    data->SetBlendingSpace(2);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    EXPECT_GT(view->CountInvalidations(), before);
    host::CloseLayoutWindow(window);
}

TEST_F(XPTracking, SpreadCacheAndAreaTest)
{
    const UID second = m_host.NewSpread(m_db, {0, 300, 300, 500});
    EXPECT_FALSE(m_prefs->SpreadHasTransparency(second, kFalse)) << "unknown and not computed";
    EXPECT_EQ(m_prefs->GetSpreadState(second), 0);
    EXPECT_FALSE(m_prefs->SpreadHasTransparency(second, kTrue));
    EXPECT_EQ(m_prefs->GetSpreadState(second), 2);
    EXPECT_TRUE(m_prefs->SpreadHasTransparency(m_spread, kTrue));
    EXPECT_EQ(m_prefs->GetSpreadState(m_spread), 1);
    EXPECT_TRUE(m_prefs->SpreadHasTransparency(m_spread, kFalse)) << "cached";

    // The area test: the whole spread, an area over the shadowed item, an area beside it.
    EXPECT_TRUE(m_prefs->HasTransparencyInArea(m_spread, {}, 0));
    EXPECT_TRUE(m_prefs->HasTransparencyInArea(m_spread, {70, 20, 80, 30}, 0));
    EXPECT_FALSE(m_prefs->HasTransparencyInArea(m_spread, {200, 100, 250, 150}, 0));
    // An item of no width still counts.
    const UID line = m_host.NewFrame(m_db, second, {100, 350, 100, 450});
    CXPTransparencyData t;
    t.opacity = 50;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {line}), t, {T::kOpacity}), 0);
    EXPECT_TRUE(m_prefs->HasTransparencyInArea(second, {}, 0));
}

TEST(XPTrackingFiles, TheListSurvivesSaveAndReopen)
{
    XPHost host;
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    const std::string path = (std::filesystem::path(host.Folder()) / "shadow.doc").string();
    UID shadowed;
    {
        const UIDRef doc = host.NewDocument();
        IDataBase* db = doc.GetDataBase();
        const UID spread = host.NewSpread(db);
        host.NewFrame(db, spread, {0, 0, 10, 10});
        shadowed = host.NewFrame(db, spread, {20, 0, 40, 10});
        CXPDropShadowData d;
        d.mode = 1;
        ASSERT_EQ(host.ApplyShadow(UIDList(db, {shadowed}), d, {T::kDropShadowMode}), 0);
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        const SysFile file(path);
        ASSERT_EQ(files->SaveAs(doc, &file, 0, 0), 0);
        ASSERT_EQ(files->Close(doc, 0, kFalse, kTrue), 0);
    }
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef again;
    ASSERT_EQ(files->Open(SysFile(path), &again), 0);
    InterfacePtr<IXPDocPrefs> prefs(host.QueryDocPrefs(again.GetDataBase()));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetItemCount(), 1);
    EXPECT_EQ(prefs->GetNthItem(0), shadowed);
    EXPECT_EQ(prefs->GetNthItem(1), kInvalidUID);
    EXPECT_EQ(prefs->GetNthItem(-1), kInvalidUID);
    // The reopened list is kept current: removing the effect drops the item.
    CXPDropShadowData off;
    ASSERT_EQ(host.ApplyShadow(UIDList(again.GetDataBase(), {shadowed}), off, {T::kDropShadowMode}), 0);
    EXPECT_EQ(prefs->GetItemCount(), 0);
    files->Close(again, 0, kFalse, kTrue);
}

} // namespace
