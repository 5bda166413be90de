// Layers of a document: a document without layers reads with its one layer
// and keeps its bytes; lock, show and new-layer commands as steps, undone to
// the same stored bytes; parts of a layer on spreads made before and after.
#include "Platform/Host/Documents/DocumentsPart.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Global because the watcher is made by the host from its class, which leaves the test no object
// of its own to read from. SetUp empties it, and a test that listens more than once does so again.
std::vector<std::string> gHeard;

class CLayerWatcher : public CObserver {
public:
    explicit CLayerWatcher(IZelUnknown* boss) : CObserver(boss, IObserver::kDefaultIID) {}
    // changedBy is untyped. Reading it as an ICommand holds for changes sent by CLayerAnnouncer,
    // which passes the command, so the watcher should be attached to no other kind of protocol.
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        gHeard.push_back(std::to_string(change.Get()) + " on " + std::to_string(protocol.Get()) + " in state " +
                         std::to_string(static_cast<ICommand*>(changedBy)->GetCommandState()));
    }
};

// Each test gets a host, a new document and one spread with one page and one frame. Layers are
// added through commands, so that undo applies to them.
class LayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the host starts, so that the workspace file lies in the test's own temporary
        // folder.
        setenv("VELTRANE_WORKSPACE", Path("workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterCoreParts(m_host), "");
        // The watcher's class is registered before StartUp, along with the core parts.
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CLayerWatcher>(0xfe93);
            return r.Class(0xfe92, kInvalidClass, {{0xfe30, 0xfe93}});
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(m_files->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
        m_db->BeginTransaction("Layout");
        m_spread = host::NewSpread(m_db, {0, 0, 600, 400}, 1);
        m_frame = host::NewFrame(m_db, m_spread, {10, 20, 110, 220});
        m_db->EndTransaction();
        gHeard.clear();
    }
    void TearDown() override
    {
        // The error code is global and outlives a test; one left set would reach the next.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        unsetenv("VELTRANE_WORKSPACE");
    }
    std::string Path(const char* name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }
    // The document's bytes as a saved copy, the measure most tests here use: equal strings mean
    // that nothing stored has changed. It is a copy, so the open document stays with its own file.
    std::string Saved(const char* name)
    {
        EXPECT_TRUE(m_db->SaveACopy(SysFile(Path(name))));
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A bare pointer from Instantiate; the tests put it into an InterfacePtr at once.
    ILayerList* Layers() { return static_cast<ILayerList*>(m_db->Instantiate(m_db->GetRootUID(), ILayerList::kDefaultIID)); }
    // Runs one of the commands that take a boolean and a list of layers, as a step of its own. The
    // result is 0 on success.
    int32_t Flag(ClassID cls, const UIDList& layers, bool16 value)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(cls));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(value);
        cmd->SetItemList(layers);
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    // An empty name leaves the naming to the command. A failure, or a result other than exactly
    // one layer, comes back as kInvalidUID.
    UID NewLayer(const char* name)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(m_doc);
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(name));
        if (Utils<ICmdUtils>()->ProcessCommand(cmd) != 0 || cmd->GetItemList()->Length() != 1)
            return kInvalidUID;
        return (*cmd->GetItemList())[0];
    }
    std::string Name(UID layer)
    {
        ZelString name;
        InterfacePtr<IDocumentLayer>(m_db, layer, IDocumentLayer::kDefaultIID)->GetName(&name);
        return name.GetPlatformString();
    }

    // Declared first and therefore destroyed last, after the host and the file handler that use
    // files in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread, m_frame;
};

TEST_F(LayersTest, ADocumentWithoutLayersReadsWithItsOneLayerAndKeepsItsBytes)
{
    // Taken before the document is closed and opened again, so the comparison at the end covers
    // the round trip as well as the reads.
    const std::string before = Saved("before.doc");
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("plain.doc"))));
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("plain.doc")), &m_doc), 0);
    // The database from before the close is gone and has to be fetched again. The UIDs of the
    // spread and the frame still hold, as they are stored.
    m_db = m_doc.GetDataBase();

    InterfacePtr<ILayerList> layers(Layers());
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->CountLayers(), 1);
    EXPECT_EQ(layers->GetNthLayer(0), m_db->GetRootUID()) << "the first layer is the document's own";
    EXPECT_EQ(layers->GetNthLayer(1), kInvalidUID);
    EXPECT_EQ(layers->GetLayerIndex(m_frame), -1);
    InterfacePtr<IDocumentLayer> first(m_db, layers->GetNthLayer(0), IDocumentLayer::kDefaultIID);
    EXPECT_EQ(Name(layers->GetNthLayer(0)), "Layer 1");
    EXPECT_FALSE(first->IsLocked());
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(layers->GetSpreadLayer(m_spread, m_db->GetRootUID()), m_spread) << "its part on a spread is the spread";
    // A frame is no spread, so it has no part, not even for the first layer.
    EXPECT_EQ(layers->GetSpreadLayer(m_frame, m_db->GetRootUID()), kInvalidUID);
    InterfacePtr<ISpreadLayer> part(m_db, m_spread, ISpreadLayer::kDefaultIID);
    EXPECT_EQ(part->GetDocLayerUID(), m_db->GetRootUID());
    EXPECT_FALSE(part->IsGuideLayer());
    EXPECT_EQ(Saved("after.doc"), before) << "reading the layers changes no byte";
}

TEST_F(LayersTest, LockAndShowCommandsAreStepsUndoneToTheSameBytes)
{
    const std::string plain = Saved("plain.doc");
    InterfacePtr<IObserver> watcher(CreateObjectTyped<IObserver>(ClassID(0xfe92)));
    InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
    // Attached under IDocumentLayer's IID, the protocol that the lock and show commands are
    // announced with.
    subject->AttachObserver(watcher, IDocumentLayer::kDefaultIID, IObserver::kDefaultIID);
    const UIDList first(m_db, {m_db->GetRootUID()});
    InterfacePtr<IDocumentLayer> layer(m_db, m_db->GetRootUID(), IDocumentLayer::kDefaultIID);
    struct Case {
        ClassID cls;
        bool16 value;
        bool16 locked, visible; // after
        const char* name;
    };
    // Each case starts from the defaults because the loop ends with an undo. Hiding therefore
    // expects the layer to be unlocked, even though the case before locked it.
    const Case cases[] = {
        {kLockLayerCmdBoss, kTrue, kTrue, kTrue, "Lock Layer"},
        {kShowLayerCmdBoss, kFalse, kFalse, kFalse, "Hide Layer"},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gHeard.clear();
        ASSERT_EQ(Flag(c.cls, first, c.value), 0);
        EXPECT_EQ(layer->IsLocked(), c.locked);
        EXPECT_EQ(layer->IsVisible(), c.visible);
        // 770 is 0x302, the protocol of kLayerAnnouncerImpl.
        const std::string heard = std::to_string(c.cls.Get()) + " on 770 in state ";
        // Two calls for one command: state 0 before it has run and state 2 after.
        EXPECT_EQ(gHeard, (std::vector<std::string>{heard + "0", heard + "2"})) << "before and after";
        const std::string changed = Saved("changed.doc");
        EXPECT_NE(changed, plain);
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_FALSE(layer->IsLocked());
        EXPECT_TRUE(layer->IsVisible());
        EXPECT_EQ(Saved("undone.doc"), plain) << "the first layer back to its defaults stores nothing";
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Saved("redone.doc"), changed);
        ASSERT_EQ(cmds->Undo(), 0);
    }

    // A list that holds anything but layers changes nothing.
    EXPECT_NE(Flag(kLockLayerCmdBoss, UIDList(m_db, {m_db->GetRootUID(), m_frame}), kTrue), 0);
    // A refused command leaves the global error code set, so it is cleared before the next one.
    // The document stood first in that list and would be locked by now if the command changed
    // layers as it went along.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_FALSE(layer->IsLocked());
    // An empty list is a failure as well, not a success that does nothing.
    EXPECT_NE(Flag(kShowLayerCmdBoss, UIDList(m_db), kTrue), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(Saved("refused.doc"), plain);
    subject->DetachObserver(watcher, IDocumentLayer::kDefaultIID, IObserver::kDefaultIID);
}

TEST_F(LayersTest, ANewLayerHasAPartOnEverySpreadAndGoesWithItsUndo)
{
    const std::string plain = Saved("plain.doc");
    InterfacePtr<IHierarchy> spread(m_db, m_spread, IHierarchy::kDefaultIID);
    // 2 at this point. The counts further down build on it, one part more for each layer.
    const int32_t children = spread->GetChildCount(); // its page and the frame
    InterfacePtr<IObserver> watcher(CreateObjectTyped<IObserver>(ClassID(0xfe92)));
    InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
    // A new layer is announced under the list's protocol, not under the single layer's, hence the
    // other IID.
    subject->AttachObserver(watcher, ILayerList::kDefaultIID, IObserver::kDefaultIID);
    const UID second = NewLayer("");
    subject->DetachObserver(watcher, ILayerList::kDefaultIID, IObserver::kDefaultIID);
    // 769 is 0x301 and 772 the class of the command. The first line shows that the document hears
    // of the layer before it exists, when the command has no items yet.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"772 on 769 in state 0", "772 on 769 in state 2"}));
    const UID third = NewLayer("");
    const UID named = NewLayer("Notes");
    ASSERT_NE(second, kInvalidUID);
    // "Layer 1" is taken by the document's own layer, so the numbering goes on at 2.
    EXPECT_EQ(Name(second), "Layer 2");
    EXPECT_EQ(Name(third), "Layer 3");
    EXPECT_EQ(Name(named), "Notes");
    InterfacePtr<ILayerList> layers(Layers());
    EXPECT_EQ(layers->CountLayers(), 4);
    EXPECT_EQ(layers->GetLayerIndex(third), 2);

    m_db->BeginTransaction("Layout");
    // Made after the layers, so its parts come from AddSpreadLayers, while those of m_spread came
    // one at a time from AddLayer. Both have to end in the same order.
    const UID later = host::NewSpread(m_db, {0, 500, 600, 900}, 2);
    m_db->EndTransaction();
    for (UID s : {m_spread, later}) {
        SCOPED_TRACE(s.Get());
        InterfacePtr<IHierarchy> tree(m_db, s, IHierarchy::kDefaultIID);
        const int32_t pages = s == later ? 2 : 1;
        for (int32_t i = 1; i < layers->CountLayers(); ++i) {
            const UID part = layers->GetSpreadLayer(s, layers->GetNthLayer(i));
            ASSERT_NE(part, kInvalidUID);
            // On the spread with two pages, layer 3 has its part at 2 + 3 - 1 = 4; on the one with
            // a single page, at 3.
            EXPECT_EQ(tree->GetChildIndex(part), pages + i - 1) << "after the pages, in the layers' order";
            EXPECT_EQ(InterfacePtr<ISpreadLayer>(m_db, part, ISpreadLayer::kDefaultIID)->GetDocLayerUID(),
                      layers->GetNthLayer(i));
        }
    }
    EXPECT_EQ(InterfacePtr<IHierarchy>(m_db, m_frame, IHierarchy::kDefaultIID)->GetParentUID(), m_spread)
        << "items stay on the first layer";
    // The frame alone: neither the page nor the three parts count as items.
    EXPECT_EQ(spread->GetDescendantItems().Length(), 1);

    // Kept through a save and an open.
    ASSERT_EQ(Flag(kLockLayerCmdBoss, UIDList(m_db, {third}), kTrue), 0);
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("layers.doc"))));
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("layers.doc")), &m_doc), 0);
    m_db = m_doc.GetDataBase();
    // Fetched anew, as the old pointer belonged to the database that was closed.
    layers = InterfacePtr<ILayerList>(Layers());
    ASSERT_EQ(layers->CountLayers(), 4);
    EXPECT_EQ(Name(layers->GetNthLayer(3)), "Notes");
    EXPECT_TRUE(InterfacePtr<IDocumentLayer>(m_db, layers->GetNthLayer(2), IDocumentLayer::kDefaultIID)->IsLocked());
    EXPECT_NE(layers->GetSpreadLayer(m_spread, layers->GetNthLayer(1)), kInvalidUID);

    // A new layer in the reopened document, undone: its parts go with it.
    spread = InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID);
    const std::string reopened = Saved("reopened.doc");
    ASSERT_NE(NewLayer(""), kInvalidUID);
    EXPECT_EQ(layers->CountLayers(), 5);
    // The fifth layer, yet "Layer 4": "Notes" takes up no number, and the lowest free one is used.
    EXPECT_EQ(Name(layers->GetNthLayer(4)), "Layer 4");
    // Page and frame, the three parts from before the save and the new one: 2 + 4 = 6. After the
    // undo it is 5 again.
    EXPECT_EQ(spread->GetChildCount(), children + 4);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(layers->CountLayers(), 4);
    EXPECT_EQ(spread->GetChildCount(), children + 3);
    EXPECT_EQ(Saved("undone.doc"), reopened);
    (void)plain;
}

TEST_F(LayersTest, ANewLayerNeedsADocument)
{
    InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewLayerCmdBoss));
    // The right database but the wrong object: the command wants the document itself, not
    // something in it.
    InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_spread));
    EXPECT_NE(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    InterfacePtr<ILayerList> layers(Layers());
    EXPECT_EQ(layers->CountLayers(), 1);
}

} // namespace

namespace {

// Null when no command of the class can be made. The tests hand the result to an InterfacePtr.
ICommand* MakeCommand(ClassID cls, const UIDList& items)
{
    ICommand* cmd = Utils<ICmdUtils>()->CreateCommand(cls);
    if (cmd)
        cmd->SetItemList(items);
    return cmd;
}

// The names from the bottom up, beginning with the document's own layer, so an expected order
// reads like the stack from below.
std::vector<std::string> Order(IDataBase* db)
{
    std::vector<std::string> names;
    InterfacePtr<ILayerList> layers(db, db->GetRootUID(), ILayerList::kDefaultIID);
    for (int32_t i = 0; i < layers->CountLayers(); ++i) {
        ZelString name;
        InterfacePtr<IDocumentLayer>(db, layers->GetNthLayer(i), IDocumentLayer::kDefaultIID)->GetName(&name);
        names.push_back(name.GetPlatformString());
    }
    return names;
}

} // namespace

// Restacking takes a layer directly under its anchor (or to the top), with
// its part on every spread; a group runs its commands as one step, handing
// a command without items the layer the one before it made; renames, merges
// and queries; each undone to the same bytes.
TEST_F(LayersTest, MoveRenameMergeAndGroupsAreOneStepEach)
{
    // The three are made from left to right, which gives the stack Layer 1, A, B, C that the first
    // case starts from.
    const UID a = NewLayer("A"), b = NewLayer("B"), c = NewLayer("C");
    ASSERT_NE(c, kInvalidUID);
    // Taken with the three layers in place, so the undos at the end must stop there and not take
    // the layers away.
    const std::string before = Saved("before.doc");
    struct Case {
        UID layer, anchor;
        std::vector<std::string> order;
    };
    // The cases build on one another: each moves a layer within the order the case before left
    // behind. The expected orders hold for this sequence alone.
    const Case cases[] = {
        {c, a, {"Layer 1", "C", "A", "B"}},       // directly under A (row order)
        {a, kInvalidUID, {"Layer 1", "C", "B", "A"}}, // to the top
        {b, m_db->GetRootUID(), {"Layer 1", "B", "C", "A"}}, // under the first layer: stays above it
    };
    for (const Case& k : cases) {
        InterfacePtr<ICommand> move(MakeCommand(kMoveLayerCmdBoss, UIDList(m_db, {k.layer})));
        InterfacePtr<IUIDData>(move, IUIDData::kDefaultIID)->Set(UIDRef(m_db, k.anchor));
        ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(move), 0);
        // One undo and one redo per move, so the order checked is the one that redo produces.
        Utils<ICmdUtils>()->Undo();
        Utils<ICmdUtils>()->Redo();
        EXPECT_EQ(Order(m_db), k.order);
    }
    // The parts follow: after the page, bottom-most first.
    InterfacePtr<ILayerList> layers(Layers());
    // The spread has one page at index 0, so the part of layer i is child i.
    InterfacePtr<IHierarchy> spread(m_db, m_spread, IHierarchy::kDefaultIID);
    for (int32_t i = 1; i < layers->CountLayers(); ++i)
        EXPECT_EQ(spread->GetChildUID(i), layers->GetSpreadLayer(m_spread, layers->GetNthLayer(i)));

    // A frame on the first layer merged into B: B holds items, the first none.
    InterfacePtr<ICommand> merge(MakeCommand(kMergeLayerCmdBoss, UIDList(m_db, {b, m_db->GetRootUID()})));
    EXPECT_EQ(Utils<ICmdUtils>()->ProcessCommand(merge), 0) << "a merge into a layer above the first";
    Utils<ILayerQueries> queries;
    EXPECT_EQ(queries->GetLayerContents(UIDRef(m_db, b)), kLayerHoldsItems);
    EXPECT_EQ(queries->GetLayerContents(UIDRef(m_db, m_db->GetRootUID())), 0);
    // The frame is now held by B's part; after the undo its holder is the spread itself, which is
    // the first layer's part.
    EXPECT_EQ(queries->GetSpreadLayerOf(UIDRef(m_db, m_frame)), layers->GetSpreadLayer(m_spread, b));
    // Undone here, so the merge doesn't count among the steps undone at the end.
    Utils<ICmdUtils>()->Undo();
    EXPECT_EQ(queries->GetSpreadLayerOf(UIDRef(m_db, m_frame)), m_spread);

    // A named group: a new layer, then a rename given no items (the new one).
    InterfacePtr<ICommand> group(Utils<ICmdUtils>()->CreateCommand(kCommandGroupBoss));
    // Neither command gets an item list. The rename can find its layer only through the group,
    // which passes on what the first command made.
    InterfacePtr<ICommand> add(Utils<ICmdUtils>()->CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IUIDData>(add, IUIDData::kDefaultIID)->Set(m_doc);
    InterfacePtr<ICommand> rename(Utils<ICmdUtils>()->CreateCommand(kSetLayerNameCmdBoss));
    InterfacePtr<IStringData>(rename, IStringData::kDefaultIID)->Set(ZelString("Named"));
    InterfacePtr<ICommandListData> list(group, ICommandListData::kDefaultIID);
    list->Append(add);
    list->Append(rename);
    InterfacePtr<IStringData>(group, IStringData::kDefaultIID)->Set(ZelString("New Layer"));
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(group), 0);
    // The group's own result is the layer it made, so a caller needn't look into the commands
    // inside.
    ASSERT_EQ(group->GetItemList()->Length(), 1);
    EXPECT_EQ(Name((*group->GetItemList())[0]), "Named");
    ZelString undo;
    Utils<ICmdUtils>()->GetUndoName(&undo);
    // The group's name and not that of the rename, which ran last.
    EXPECT_EQ(undo.GetPlatformString(), "New Layer");

    // Counting with filters; a rename to nothing fails and changes nothing.
    ASSERT_EQ(Flag(kShowLayerCmdBoss, UIDList(m_db, {a, b}), kFalse), 0);
    LayerFilters hidden;
    // The other filters keep their defaults and so don't narrow the count. A and B are hidden,
    // which makes 2.
    hidden.visible = 0;
    EXPECT_EQ(queries->CountLayers(m_doc, hidden), 2);
    int32_t n = 0;
    EXPECT_TRUE(queries->AnyHiddenLayers(m_doc, &n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(queries->AnyLockedLayers(m_doc, &n));
    InterfacePtr<ICommand> empty(MakeCommand(kSetLayerNameCmdBoss, UIDList(m_db, {a})));
    InterfacePtr<IStringData>(empty, IStringData::kDefaultIID)->Set(ZelString(""));
    EXPECT_NE(Utils<ICmdUtils>()->ProcessCommand(empty), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(Name(a), "A");

    // Three moves, the group and the hiding of two layers. The merge was undone on the spot, and
    // the refused rename made no step.
    for (int i = 0; i < 3 + 1 + 1; ++i)
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0) << i;
    EXPECT_EQ(Saved("undone.doc"), before);
}

TEST_F(LayersTest, NamesAndColoursOfNewLayersAndCopies)
{
    InterfacePtr<ILayerList> layers(Layers());
    const UID a = NewLayer("A");
    EXPECT_EQ(layers->GetUniqueLayerName(ZelString("A"), kTrue).GetPlatformString(), "A copy");
    // "A" has no number, so the first free one after "Layer 1" is 2.
    EXPECT_EQ(layers->GetUniqueLayerName(ZelString(""), kFalse).GetPlatformString(), "Layer 2");
    EXPECT_EQ(layers->GetUniqueLayerName(ZelString("Free"), kFalse).GetPlatformString(), "Free");
    InterfacePtr<IDocumentLayer> first(m_db, m_db->GetRootUID(), IDocumentLayer::kDefaultIID);
    InterfacePtr<IDocumentLayer> second(m_db, a, IDocumentLayer::kDefaultIID);
    EXPECT_EQ(first->GetColor(), 0);
    // The document had one layer when A was made, and 1 % 16 = 1.
    EXPECT_EQ(second->GetColor(), 1) << "the next colour in turn";
    EXPECT_FALSE(first->IsDeletable()) << "the document's own layer";
    EXPECT_TRUE(second->IsDeletable());
    EXPECT_TRUE(second->IsGuideVisible());
    EXPECT_TRUE(second->IsListed());

    InterfacePtr<ICommand> dup(MakeCommand(kDuplicateLayerCmdBoss, UIDList(m_db, {a})));
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(dup), 0);
    ASSERT_EQ(dup->GetItemList()->Length(), 1);
    const UID copy = (*dup->GetItemList())[0];
    EXPECT_EQ(Name(copy), "A copy");
    // Directly above the layer it was copied from, which has index 1.
    EXPECT_EQ(layers->GetLayerIndex(copy), 2);
    // The copy keeps the colour of its source; a new layer at this point would have been given 2.
    EXPECT_EQ(InterfacePtr<IDocumentLayer>(m_db, copy, IDocumentLayer::kDefaultIID)->GetColor(), 1);
    InterfacePtr<ICommand> colour(MakeCommand(kSetLayerColorCmdBoss, UIDList(m_db, {copy})));
    InterfacePtr<IIntData>(colour, IIntData::kDefaultIID)->Set(7);
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(colour), 0);
    EXPECT_EQ(InterfacePtr<IDocumentLayer>(m_db, copy, IDocumentLayer::kDefaultIID)->GetColor(), 7);
    Utils<ICmdUtils>()->Undo();
    EXPECT_EQ(InterfacePtr<IDocumentLayer>(m_db, copy, IDocumentLayer::kDefaultIID)->GetColor(), 1);
}

// "New Spread": spreads of side-by-side pages at their place among the
// spreads, each with a part of every layer, as one step undone to the same
// bytes; unusable data fails and changes nothing.
TEST_F(LayersTest, NewSpreadMakesSpreadsAtTheirPlaceWithLayerPartsAsOneStep)
{
    // A second layer, so that each new spread must also get a part besides its pages.
    ASSERT_NE(NewLayer("Top"), kInvalidUID);
    // Runs the command once and returns its result code. `made` receives the item list and may be
    // null where a failure is expected.
    const auto run = [this](int32_t count, int32_t at, const ZelRect& page, int32_t pages, UIDList* made) {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData>(cmd, INewSpreadCmdData::kDefaultIID)->Set(m_doc, count, at, page, pages, kFalse);
        const int32_t rc = Utils<ICmdUtils>()->ProcessCommand(cmd);
        if (made)
            *made = *cmd->GetItemList();
        return rc;
    };
    // Read anew at each call, in the order of the document's children, so that position is checked
    // along with number.
    const auto spreads = [this] {
        std::vector<UID> out;
        InterfacePtr<IHierarchy> root(m_db, m_db->GetRootUID(), IHierarchy::kDefaultIID);
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (m_db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
                out.push_back(root->GetChildUID(i));
        return out;
    };
    const std::string before = Saved("before.doc");
    UIDList made(m_db);
    ASSERT_EQ(run(2, 0, {0, 0, 300, 500}, 3, &made), 0);
    ASSERT_EQ(made.Length(), 2);
    // Position 0 puts both new spreads in front of the existing one, in the order they are listed.
    EXPECT_EQ(spreads(), (std::vector<UID>{made[0], made[1], m_spread}));
    InterfacePtr<IHierarchy> tree(m_db, made[1], IHierarchy::kDefaultIID);
    ASSERT_EQ(tree->GetChildCount(), 4); // three pages, then the top layer's part
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_db->GetClass(tree->GetChildUID(i)), kPageBoss);
        InterfacePtr<IGeometry> page(m_db, tree->GetChildUID(i), IGeometry::kDefaultIID);
        // Pages 300 wide lie edge to edge in the spread's coordinates: 0 to 300, 300 to 600 and
        // 600 to 900. The spread's right edge is therefore 900.
        EXPECT_EQ(double(page->GetBounds().left), 300.0 * i);
        EXPECT_EQ(double(page->GetBounds().right), 300.0 * (i + 1));
    }
    EXPECT_EQ(m_db->GetClass(tree->GetChildUID(3)), kSpreadLayerBoss);
    EXPECT_EQ(double(InterfacePtr<IGeometry>(m_db, made[1], IGeometry::kDefaultIID)->GetBounds().right), 900.0);
    const std::string changed = Saved("changed.doc");
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    // One undo takes away both spreads with their pages and parts.
    EXPECT_EQ(spreads(), std::vector<UID>{m_spread});
    EXPECT_EQ(Saved("undone.doc"), before);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Saved("redone.doc"), changed);

    // Past the last spread, or -1: at the end; no pages asked for: one.
    ASSERT_EQ(run(1, 99, {0, 0, 612, 792}, 0, &made), 0);
    EXPECT_EQ(spreads().back(), made[0]);
    // The single page that stands in for none asked, and the part of "Top".
    EXPECT_EQ(InterfacePtr<IHierarchy>(m_db, made[0], IHierarchy::kDefaultIID)->GetChildCount(), 2);

    const size_t count = spreads().size();
    // No width, a bottom edge above the top, and a NaN. The last needs a case of its own, because
    // a NaN makes every ordered comparison false and so slips past a plain "width <= 0" test.
    for (const ZelRect& bad : {ZelRect{0, 0, 0, 792}, ZelRect{0, 0, 612, -1}, ZelRect{0, 0, NAN, 792}}) {
        EXPECT_NE(run(1, -1, bad, 1, nullptr), 0);
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    EXPECT_NE(run(0, -1, {0, 0, 612, 792}, 1, nullptr), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    // Compared after all the refusals, so a spread left behind by any one of them would show.
    EXPECT_EQ(spreads().size(), count);
}
