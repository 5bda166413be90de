// The "Layers" palette loaded into a host with a document and a layout
// window: rows following the layers (made, undone, renamed, restacked),
// the menu's actions and their commands as single steps, cell clicks with
// their modifiers, and the Layer Options dialog answered by the script.
#include "Plug-ins/Layout/Stratumly/StratumlyIDs.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/IWindow.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vistrel::DialogAnswer;
using vistrel::IIconSuiteData;
using vistrel::IListBoxController;

class StratumlyTest : public ::testing::Test {
protected:
    StratumlyTest()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(STRATUMLY_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        m_window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(m_db, m_spread, 1.0, 600, 400));
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        m_actions = InterfacePtr<IActionManager>(app, IActionManager::kDefaultIID);
    }
    ~StratumlyTest() override
    {
        if (m_palette)
            Utils<IPaletteUtils>()->HidePalette(m_palette);
        m_palette = {};
        if (m_window)
            host::CloseLayoutWindow(m_window);
        m_window = {};
        m_actions = {};
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    void ShowPalette()
    {
        ASSERT_TRUE(m_actions->PerformAction(kLayersPaletteAction));
        m_palette = InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(kLayersPaletteWidgetID));
        ASSERT_TRUE(m_palette);
    }
    IControlView* List() { return vistrel::FindWidgetBelow(m_palette, kLayerListWidgetID); }
    InterfacePtr<IPanelControlData> Rows() { return InterfacePtr<IPanelControlData>(List(), IPanelControlData::kDefaultIID); }
    InterfacePtr<IListBoxController> Controller()
    {
        return InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID);
    }
    // Each row as "name eye pencil pen", top to bottom.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        InterfacePtr<IPanelControlData> rows(Rows());
        for (int32_t i = 0; rows && i < rows->Length(); ++i) {
            IControlView* row = rows->GetWidget(i);
            auto icon = [&](WidgetID id) {
                InterfacePtr<IIconSuiteData> data(vistrel::FindWidgetBelow(row, id), IIconSuiteData::kDefaultIID);
                return std::to_string(data ? data->GetIconID() : 0);
            };
            InterfacePtr<ITextControlData> name(vistrel::FindWidgetBelow(row, kLayerNameWidgetID), ITextControlData::kDefaultIID);
            shown.push_back(name->GetString().GetPlatformString() + " " + icon(kLayerEyeWidgetID) + " " +
                            icon(kLayerPencilWidgetID) + " " + icon(kLayerActiveWidgetID));
        }
        return shown;
    }
    std::string Status()
    {
        InterfacePtr<ITextControlData> text(vistrel::FindWidgetBelow(m_palette, kLayerStatusTextWidgetID),
                                            ITextControlData::kDefaultIID);
        return text->GetString().GetPlatformString();
    }
    UID NewLayer(const char* name)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(m_document);
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(name));
        EXPECT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
        return cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
    }
    InterfacePtr<IDocumentLayer> Layer(UID uid) { return InterfacePtr<IDocumentLayer>(m_db, uid, IDocumentLayer::kDefaultIID); }
    UID Active()
    {
        InterfacePtr<IWindow> window(m_window, IWindow::kDefaultIID);
        InterfacePtr<ILayoutView> view(window->QueryView());
        InterfacePtr<ILayoutControlData> data(view, ILayoutControlData::kDefaultIID);
        InterfacePtr<IDocumentLayer> active(data->QueryActiveLayer());
        return ::GetUID(active.get());
    }
    // A point of a row's cell in the window (the palette at the window's
    // top left, the list at (-1, 0)).
    ZelPoint At(int32_t row, int32_t x) { return ZelPoint{double(x - 1), double(row * 19 + 5)}; }
    void Select(const std::vector<int32_t>& rows) { Controller()->SelectRows(rows, kFalse); }
    UID FrameOn(UID layer)
    {
        InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
        return host::NewFrame(m_db, layers->GetSpreadLayer(m_spread, layer), {10, 10, 50, 50});
    }
    int16_t State(ActionID action, std::string* name = nullptr)
    {
        ZelString n;
        const int16_t s = m_actions->UpdateActionState(action, &n);
        if (name)
            *name = n.GetPlatformString();
        return s;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UID m_spread = kInvalidUID;
    InterfacePtr<IZelUnknown> m_window;
    InterfacePtr<IActionManager> m_actions;
    InterfacePtr<IControlView> m_palette;
};

// Rows run top-most first, unlisted layers have none, the active layer's
// row has the pen and the selection; the status counts the listed layers.
TEST_F(StratumlyTest, RowsFollowTheListedLayersTopMostFirst)
{
    const UID a = NewLayer("A"), hidden = NewLayer("Unlisted"), b = NewLayer("B");
    m_db->BeginTransaction("setup");
    Layer(hidden)->SetListed(kFalse);
    m_db->EndTransaction();
    ShowPalette();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"B 263 1515 1514", "A 263 1515 1515", "Layer 1 263 1515 1515"}));
    EXPECT_EQ(Status(), "3 Layers");
    EXPECT_EQ(Controller()->GetSelected(), 0);
    (void)a;
    (void)b;

    // The palette's size: at least 207 by 55; the bottom bar keeps its 15.
    m_palette->Resize(100, 30);
    EXPECT_EQ(m_palette->GetWidth(), 207);
    EXPECT_EQ(m_palette->GetHeight(), 55);
}

// A new layer inserts one row (the others are the same widgets); undo takes
// it away with the pen going back, redo brings it again; "^1 Layer(s)".
TEST_F(StratumlyTest, NewLayerAndItsUndoRebuildRowsPenAndStatus)
{
    ShowPalette();
    EXPECT_EQ(Status(), "1 Layer");
    IControlView* first = Rows()->GetWidget(0);
    Script().HoldCommand(true); // New Layer above the active one, at once
    ASSERT_TRUE(vistrel::ClickWidget(vistrel::FindWidgetBelow(m_palette, kNewLayerButtonWidgetID)));
    Script().HoldCommand(false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Layer 2 263 1515 1514", "Layer 1 263 1515 1515"}));
    EXPECT_EQ(Rows()->GetWidget(1), first) << "the old row is kept";
    EXPECT_EQ(Status(), "2 Layers");
    ZelString undo;
    Utils<ICmdUtils>()->GetUndoName(&undo);
    EXPECT_EQ(undo.GetPlatformString(), "New Layer");

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Layer 1 263 1515 1514"}));
    EXPECT_EQ(Status(), "1 Layer");
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Layer 2 263 1515 1514", "Layer 1 263 1515 1515"}));
    EXPECT_EQ(Status(), "2 Layers");

    // Deleting the active layer: the rows follow, the new active one has the pen.
    Select({0});
    ASSERT_TRUE(m_actions->PerformAction(kDeleteLayerAction));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Layer 1 263 1515 1514"}));
    EXPECT_EQ(Status(), "1 Layer");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown().size(), 2u);
    // Its undo brings the row back with the pen, and its redo takes them again.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Layer 2 263 1515 1514", "Layer 1 263 1515 1515"}));
    EXPECT_EQ(Rows()->GetWidget(1), first) << "the kept layer's row is the same widget";
    EXPECT_EQ(Status(), "2 Layers");
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Layer 1 263 1515 1514"}));
    EXPECT_EQ(Status(), "1 Layer");
}

// A layer renamed, hidden or locked by anyone changes only its row.
TEST_F(StratumlyTest, ALayersOwnChangeReachesOnlyItsRowAndItsUndoToo)
{
    const UID a = NewLayer("A");
    NewLayer("B");
    ShowPalette();
    IControlView* rowA = Rows()->GetWidget(1);
    InterfacePtr<ICommand> rename(Utils<ICmdUtils>()->CreateCommand(kSetLayerNameCmdBoss));
    rename->SetItemList(UIDList(m_db, {a}));
    InterfacePtr<IStringData>(rename, IStringData::kDefaultIID)->Set(ZelString("Renamed"));
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(rename), 0);
    InterfacePtr<ICommand> lock(Utils<ICmdUtils>()->CreateCommand(kLockLayerCmdBoss));
    lock->SetItemList(UIDList(m_db, {a}));
    InterfacePtr<IBoolData>(lock, IBoolData::kDefaultIID)->Set(kTrue);
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(lock), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"B 263 1515 1514", "Renamed 263 1512 1515", "Layer 1 263 1515 1515"}));
    EXPECT_EQ(Rows()->GetWidget(1), rowA);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"B 263 1515 1514", "A 263 1515 1515", "Layer 1 263 1515 1515"}));
}

// Clicks on the eye and pencil: a plain click toggles (one step); Alt
// shows all or hides the others; Alt with M2 changes nothing; a click on
// the name makes the row's layer active.
TEST_F(StratumlyTest, EyeAndPencilClicksWithTheirModifiers)
{
    const UID a = NewLayer("A"), b = NewLayer("B");
    ShowPalette();
    IControlView* list = List();
    ASSERT_TRUE(vistrel::DragAlong(list, {At(1, 10)})); // A's eye
    EXPECT_FALSE(Layer(a)->IsVisible());
    EXPECT_EQ(Shown()[1], "A 124 1515 1515");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown()[1], "A 263 1515 1515") << "the icon comes back with the undo";

    struct Case {
        const char* what;
        bool alt, m2;
        int32_t row;
        std::vector<bool> visible; // Layer 1, A, B
    };
    const Case cases[] = {
        {"Alt: hide the others", true, false, 1, {false, true, false}},
        {"Alt on the only visible one: show all", true, false, 1, {true, true, true}},
        {"Alt with M2: nothing", true, true, 0, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script().HoldAlt(c.alt);
        Script().HoldCommand(c.m2);
        (void)vistrel::DragAlong(list, {At(c.row, 10)});
        Script().HoldAlt(false);
        Script().HoldCommand(false);
        EXPECT_EQ(bool(Layer(m_db->GetRootUID())->IsVisible()), c.visible[0]);
        EXPECT_EQ(bool(Layer(a)->IsVisible()), c.visible[1]);
        EXPECT_EQ(bool(Layer(b)->IsVisible()), c.visible[2]);
    }

    // The pencil: a click locks; the first layer's pencil does nothing.
    ASSERT_TRUE(vistrel::DragAlong(list, {At(0, 30)}));
    EXPECT_TRUE(Layer(b)->IsLocked());
    EXPECT_EQ(Shown()[0], "B 263 1512 1516") << "the active layer locked: the crossed pen";
    (void)vistrel::DragAlong(list, {At(2, 30)});
    EXPECT_FALSE(Layer(m_db->GetRootUID())->IsLocked());

    // A click on A's name: the row is selected and A becomes the active layer.
    ASSERT_TRUE(vistrel::PressAt(list, At(1, 100)));
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(Controller()->GetSelected(), 1);
    EXPECT_EQ(Shown()[1], "A 263 1515 1514");
    EXPECT_EQ(Shown()[0], "B 263 1512 1515");
}

// The menu's layer operations, each one step: Delete with its warning
// answered Yes, No and Cancel, and skipped with Alt; Delete Unused keeps
// the top-most unused layer; Merge of rows 1, 2 and 4 with row 2 active.
TEST_F(StratumlyTest, MenuActionsAreOneStepEach)
{
    const UID a = NewLayer("A"), b = NewLayer("B"), c = NewLayer("C"), d = NewLayer("D");
    FrameOn(b);
    ShowPalette(); // rows: D, C, B, A, Layer 1

    // Delete is enabled only while some layer stays and all can go.
    Select({0, 1, 2, 3, 4});
    EXPECT_EQ(State(kDeleteLayerAction), kDisabled_Unselected);
    Select({2});
    std::string name;
    EXPECT_EQ(State(kDeleteLayerAction, &name), kEnabledAction);
    EXPECT_EQ(name, "Delete Layer \"B\"");
    Select({4});
    EXPECT_EQ(State(kDeleteLayerAction), kDisabled_Unselected) << "the first layer cannot go";

    struct Case {
        const char* what;
        int32_t answer; // 0: no question
        bool alt, deleted;
    };
    const Case cases[] = {{"No", 2, false, false}, {"Cancel", 3, false, false}, {"Alt: no question", 0, true, true}, {"Yes", 1, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Select({2});
        const size_t asked = Script().Questions().size();
        if (k.answer)
            Script().ExpectAlert(k.answer);
        Script().HoldAlt(k.alt);
        ASSERT_TRUE(m_actions->PerformAction(kDeleteLayerAction));
        Script().HoldAlt(false);
        EXPECT_EQ(Script().Questions().size(), asked + (k.answer ? 1 : 0));
        if (k.answer) {
            EXPECT_EQ(Script().Questions().back().text, "The layer \"B\" contains objects. Delete it anyway?");
        }
        InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
        EXPECT_EQ(layers->GetLayerIndex(b) < 0, k.deleted);
        if (k.deleted) {
            ZelString undo;
            Utils<ICmdUtils>()->GetUndoName(&undo);
            EXPECT_EQ(undo.GetPlatformString(), "Layer Deletion");
            ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        }
    }

    // Merge: rows 1 (C), 2 (B) and 4 (Layer 1... not deletable) with B active.
    Select({2});
    ASSERT_TRUE(vistrel::PressAt(List(), At(2, 100))); // B active
    ASSERT_EQ(Active(), b);
    const UID onC = FrameOn(c), onA = FrameOn(a);
    Select({1, 2, 3});
    ASSERT_TRUE(m_actions->PerformAction(kMergeLayersAction));
    InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
    EXPECT_LT(layers->GetLayerIndex(c), 0);
    EXPECT_LT(layers->GetLayerIndex(a), 0);
    Utils<ILayerQueries> queries;
    EXPECT_EQ(queries->GetSpreadLayerOf(UIDRef(m_db, onC)), layers->GetSpreadLayer(m_spread, b));
    EXPECT_EQ(queries->GetSpreadLayerOf(UIDRef(m_db, onA)), layers->GetSpreadLayer(m_spread, b));
    EXPECT_EQ(Shown().size(), 3u);
    ZelString undo;
    Utils<ICmdUtils>()->GetUndoName(&undo);
    EXPECT_EQ(undo.GetPlatformString(), "Merge Layers");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown().size(), 5u);

    // Rows 1, 2 and 4 with row 2 (B) active: C and the first layer go into
    // B; C is deleted, the first layer (which cannot go) stays, emptied.
    const UID onFirst = FrameOn(m_db->GetRootUID());
    Select({1, 2, 4});
    ASSERT_TRUE(m_actions->PerformAction(kMergeLayersAction));
    EXPECT_LT(layers->GetLayerIndex(c), 0);
    EXPECT_EQ(layers->GetLayerIndex(m_db->GetRootUID()), 0);
    EXPECT_EQ(queries->GetSpreadLayerOf(UIDRef(m_db, onFirst)), layers->GetSpreadLayer(m_spread, b));
    EXPECT_EQ(queries->GetLayerContents(UIDRef(m_db, m_db->GetRootUID())), 0);
    EXPECT_EQ(Shown().size(), 4u);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    (void)d;
}

// Delete Unused Layers: the empty listed deletable layers go, bottom up,
// one of them always staying (the top-most); a layer holding items stays.
TEST_F(StratumlyTest, DeleteUnusedKeepsTheTopMostEmptyLayer)
{
    const UID a = NewLayer("A"), b = NewLayer("B"), c = NewLayer("C");
    ShowPalette();
    std::string name;
    EXPECT_EQ(State(kDeleteUnusedLayersAction), kEnabledAction);
    ASSERT_TRUE(m_actions->PerformAction(kDeleteUnusedLayersAction));
    InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
    EXPECT_LT(layers->GetLayerIndex(a), 0);
    EXPECT_LT(layers->GetLayerIndex(b), 0);
    EXPECT_GE(layers->GetLayerIndex(c), 0) << "the top-most empty layer stays";
    EXPECT_EQ(Shown().size(), 2u);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown().size(), 4u) << "one step";

    FrameOn(a);
    ASSERT_TRUE(m_actions->PerformAction(kDeleteUnusedLayersAction));
    EXPECT_GE(layers->GetLayerIndex(a), 0) << "it holds a frame";
    EXPECT_LT(layers->GetLayerIndex(b), 0);
    EXPECT_LT(layers->GetLayerIndex(c), 0) << "A, holding a frame, is the listed deletable layer that stays";
}

// Layer Options on two layers, one locked: Lock shows mixed and left mixed
// changes nothing; set on, it locks the other; the name box is disabled;
// the whole dialog is one step. A duplicate name is refused.
TEST_F(StratumlyTest, LayerOptionsOnMixedLayersAndTheNameCheck)
{
    const UID a = NewLayer("A"), b = NewLayer("B");
    m_db->BeginTransaction("setup");
    Layer(a)->SetLocked(kTrue);
    m_db->EndTransaction();
    ShowPalette();
    Select({0, 1});
    Script().Expect(DialogAnswer{"Layer Options", {}, kOKButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kLayerOptionsAction));
    ASSERT_EQ(Script().Transcripts().size(), 1u);
    EXPECT_TRUE(Layer(a)->IsLocked());
    EXPECT_FALSE(Layer(b)->IsLocked()) << "mixed left alone";

    Select({0, 1});
    DialogAnswer lockBoth{"Layer Options", {}, kOKButtonWidgetID};
    lockBoth.check = {{kLayerLockCheckWidgetID, 2}, {kLayerShowCheckWidgetID, 0}};
    Script().Expect(lockBoth);
    ASSERT_TRUE(m_actions->PerformAction(kLayerOptionsAction));
    EXPECT_TRUE(Layer(b)->IsLocked());
    EXPECT_FALSE(Layer(a)->IsVisible());
    EXPECT_FALSE(Layer(b)->IsVisible());
    ZelString undo;
    Utils<ICmdUtils>()->GetUndoName(&undo);
    EXPECT_EQ(undo.GetPlatformString(), "Layer Options");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_FALSE(Layer(b)->IsLocked());
    EXPECT_TRUE(Layer(a)->IsVisible());
    EXPECT_TRUE(Layer(b)->IsVisible());

    // One layer renamed to another's name: refused with the message, then Cancel.
    Select({0});
    Script().Expect(DialogAnswer{"Layer Options", {{kLayerNameEditWidgetID, "A"}}, kOKButtonWidgetID});
    const size_t alerts = Script().Alerts().size();
    ASSERT_TRUE(m_actions->PerformAction(kLayerOptionsAction));
    ASSERT_GT(Script().Alerts().size(), alerts);
    EXPECT_EQ(Script().Alerts().back(), "Another layer already exists with this name.");
    InterfacePtr<IDocumentLayer> top(Layer(b));
    ZelString name;
    top->GetName(&name);
    EXPECT_EQ(name.GetPlatformString(), "B");

    // New Layer through the dialog: the defaults add no flag command; a name given.
    Script().Expect(DialogAnswer{"New Layer", {{kLayerNameEditWidgetID, "Fresh"}}, kOKButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kNewLayerAction));
    EXPECT_EQ(Shown().front().substr(0, 6), "Fresh ");
    Utils<ICmdUtils>()->GetUndoName(&undo);
    EXPECT_EQ(undo.GetPlatformString(), "New Layer");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown().size(), 3u) << "one step";
}

} // namespace

namespace {

// The palette follows the front document when it is next used: another
// document brought in, or the one shown closed (its rows let go untouched).
TEST_F(StratumlyTest, ThePaletteFollowsTheFrontDocumentAndOutlivesItsClosing)
{
    NewLayer("A");
    ShowPalette();
    ASSERT_EQ(Shown().size(), 2u);
    UIDRef second;
    ASSERT_EQ(m_handler->New(&second), 0);
    std::string name;
    (void)State(kNewLayerAction, &name);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Layer 1 263 1515 1515"})) << "the new front document's one layer";
    EXPECT_EQ(Status(), "1 Layer");
    ASSERT_EQ(m_handler->Close(second, 0, kFalse, kTrue), 0);
    (void)State(kNewLayerAction, &name);
    EXPECT_EQ(Shown().size(), 2u) << "back to the first document";

    host::CloseLayoutWindow(m_window);
    m_window = {};
    ASSERT_EQ(m_handler->Close(m_document, 0, kFalse, kTrue), 0);
    m_document = UIDRef();
    EXPECT_EQ(State(kNewLayerAction), kDisabled_Unselected);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Status(), "");
}

} // namespace

namespace {

std::vector<std::string> Names(IDataBase* db)
{
    std::vector<std::string> names;
    InterfacePtr<ILayerList> layers(db, db->GetRootUID(), ILayerList::kDefaultIID);
    for (int32_t i = layers->CountLayers() - 1; i >= 0; --i) {
        ZelString name;
        InterfacePtr<IDocumentLayer>(db, layers->GetNthLayer(i), IDocumentLayer::kDefaultIID)->GetName(&name);
        names.push_back(name.GetPlatformString());
    }
    return names;
}

// New Layer from the button: plain at the top, with Command directly above
// the active layer, with Command and Alt directly below it; the new layer
// becomes active. Duplicate puts each copy directly above its source.
TEST_F(StratumlyTest, NewLayersAndCopiesLandNextToTheirLayer)
{
    NewLayer("A");
    NewLayer("B");
    ShowPalette();
    ASSERT_TRUE(vistrel::PressAt(List(), At(1, 100))); // A active
    struct Case {
        const char* what;
        bool command, alt;
        std::vector<std::string> top_down;
    };
    const Case cases[] = {
        {"plain: at the top", false, false, {"Layer 2", "B", "A", "Layer 1"}},
        {"Command: above the active one", true, false, {"B", "Layer 2", "A", "Layer 1"}},
        {"Command and Alt: below it", true, true, {"B", "A", "Layer 2", "Layer 1"}},
    };
    IControlView* button = vistrel::FindWidgetBelow(m_palette, kNewLayerButtonWidgetID);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script().HoldCommand(c.command);
        Script().HoldAlt(c.alt);
        ASSERT_TRUE(vistrel::ClickWidget(button));
        Script().HoldCommand(false);
        Script().HoldAlt(false);
        EXPECT_EQ(Names(m_db), c.top_down);
        std::vector<std::string> rows;
        for (std::string row : Shown()) {
            for (int icons = 0; icons < 3; ++icons)
                row = row.substr(0, row.rfind(' ')); // the name without the three icons
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.top_down) << "the rows in the same order";
        InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
        ZelString active;
        Layer(Active())->GetName(&active);
        EXPECT_EQ(active.GetPlatformString(), "Layer 2");
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        Layer(Active())->GetName(&active);
        EXPECT_EQ(active.GetPlatformString(), "A") << "undo gives the active layer back";
    }

    // Duplicate of B and Layer 1 (rows 0 and 2) through the dialog.
    Select({0, 2});
    Script().Expect(DialogAnswer{"Duplicate Layer", {}, kOKButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kDuplicateLayerAction));
    EXPECT_EQ(Names(m_db), (std::vector<std::string>{"B copy", "B", "A", "Layer 1 copy", "Layer 1"}));
    EXPECT_EQ(Shown().size(), 5u);
    ZelString undo;
    Utils<ICmdUtils>()->GetUndoName(&undo);
    EXPECT_EQ(undo.GetPlatformString(), "Duplicate Layer");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Names(m_db), (std::vector<std::string>{"B", "A", "Layer 1"}));
}

// The menu's names and states by selection; without a document only the
// row size is offered; small rows are 12 high and show the small pen.
TEST_F(StratumlyTest, MenuNamesAndStatesFollowTheSelection)
{
    NewLayer("A");
    const UID b = NewLayer("B");
    ShowPalette();
    struct Case {
        ActionID action;
        std::vector<int32_t> rows;
        int16_t state;
        const char* name;
    };
    const Case cases[] = {
        {kNewLayerAction, {0}, kEnabledAction, "New Layer..."},
        {kDuplicateLayerAction, {1}, kEnabledAction, "Duplicate Layer \"A\"..."},
        {kDuplicateLayerAction, {0, 1}, kEnabledAction, "Duplicate Layers..."},
        {kLayerOptionsAction, {0}, kEnabledAction, "Layer Options for \"B\"..."},
        {kDeleteLayerAction, {0, 1}, kEnabledAction, "Delete Layers"},
        {kShowHideLayersAction, {0, 1, 2}, kEnabledAction, "Hide All Layers"},
        {kShowHideLayersAction, {0}, kEnabledAction, "Hide Others"},
        {kLockUnlockLayersAction, {0}, kEnabledAction, "Lock Others"},
        {kMergeLayersAction, {0}, kDisabled_Unselected, nullptr},
        {kMergeLayersAction, {0, 1}, kEnabledAction, nullptr},
        {kDeleteUnusedLayersAction, {0}, kEnabledAction, nullptr},
        {kSmallPaletteRowsAction, {0}, kEnabledAction, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action.Get() << " with " << c.rows.size() << " rows");
        Select(c.rows);
        std::string name;
        EXPECT_EQ(State(c.action, &name), c.state);
        if (c.name) {
            EXPECT_EQ(name, c.name);
        }
    }
    Script().HoldCommand(true);
    std::string name;
    (void)State(kNewLayerAction, &name);
    EXPECT_EQ(name, "New Layer Above \"B\"...");
    Script().HoldCommand(false);

    // Hide All with every row selected hides every listed layer, one step.
    Select({0, 1, 2});
    ASSERT_TRUE(m_actions->PerformAction(kShowHideLayersAction));
    EXPECT_FALSE(Layer(b)->IsVisible());
    EXPECT_FALSE(Layer(m_db->GetRootUID())->IsVisible());
    EXPECT_EQ(State(kShowHideLayersAction, &name), kEnabledAction);
    EXPECT_EQ(name, "Show All Layers");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(Layer(b)->IsVisible());

    ASSERT_TRUE(m_actions->PerformAction(kSmallPaletteRowsAction));
    EXPECT_EQ(State(kSmallPaletteRowsAction), kEnabledAction | kSelectedAction);
    EXPECT_EQ(Rows()->GetWidget(0)->GetHeight(), 12);
    EXPECT_EQ(Shown()[0], "B 263 1515 1517");
    ASSERT_TRUE(m_actions->PerformAction(kSmallPaletteRowsAction));
    EXPECT_EQ(Rows()->GetWidget(0)->GetHeight(), 19);

    host::CloseLayoutWindow(m_window);
    m_window = {};
    ASSERT_EQ(m_handler->Close(m_document, 0, kFalse, kTrue), 0);
    m_document = UIDRef();
    for (ActionID a : {kNewLayerAction, kDeleteLayerAction, kLayerOptionsAction, kMergeLayersAction, kDeleteUnusedLayersAction})
        EXPECT_EQ(State(a), kDisabled_Unselected) << a.Get();
    EXPECT_EQ(State(kSmallPaletteRowsAction), kEnabledAction);
}

} // namespace

namespace {

// Hidden after its document closed, unasked in between: the rows of the
// closed document go without being touched.
TEST_F(StratumlyTest, HidingThePaletteAfterItsDocumentClosed)
{
    NewLayer("A");
    ShowPalette();
    host::CloseLayoutWindow(m_window);
    m_window = {};
    ASSERT_EQ(m_handler->Close(m_document, 0, kFalse, kTrue), 0);
    m_document = UIDRef();
    Utils<IPaletteUtils>()->HidePalette(m_palette);
    EXPECT_TRUE(Shown().empty());
    m_palette = {};
}

} // namespace

namespace {

// Selecting a page item on layer B: only B's row shows the proxy (and its
// tip); deselecting clears it.
TEST_F(StratumlyTest, ProxiesShowWhichLayersHoldSelectedItems)
{
    const UID a = NewLayer("A");
    NewLayer("B");
    const UID onA = FrameOn(a);
    ShowPalette();
    auto proxies = [&] {
        std::vector<bool> shown;
        for (int32_t r = 0; r < Rows()->Length(); ++r) {
            InterfacePtr<IBoolData> flag(vistrel::FindWidgetBelow(Rows()->GetWidget(r), kLayerProxyWidgetID), IBoolData::kDefaultIID);
            shown.push_back(flag && flag->Get());
        }
        return shown;
    };
    EXPECT_EQ(proxies(), (std::vector<bool>{false, false, false}));
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<ISelectionManager> selection(app, ISelectionManager::kDefaultIID);
    ASSERT_TRUE(selection);
    selection->SelectItems(UIDList(m_db, {onA}));
    EXPECT_EQ(proxies(), (std::vector<bool>{false, true, false}));
    InterfacePtr<vistrel::ITip> tip(vistrel::FindWidgetBelow(Rows()->GetWidget(1), kLayerProxyWidgetID), vistrel::ITip::kDefaultIID);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetTipText({0, 0}, 0).GetPlatformString(), "ProxyTip");
    selection->DeselectAll();
    EXPECT_EQ(proxies(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(tip->GetTipText({0, 0}, 0).GetPlatformString(), "");
}

} // namespace

namespace {

// Alt-click on a layer's name selects its items (Shift adds them to the
// selection) instead of selecting the row; Alt with M2 is a plain click.
TEST_F(StratumlyTest, AltClickOnANameSelectsTheLayersItems)
{
    const UID a = NewLayer("A"), b = NewLayer("B");
    const UID onA = FrameOn(a), onB = FrameOn(b);
    ShowPalette(); // rows: B, A, Layer 1
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<ISelectionManager> selection(app, ISelectionManager::kDefaultIID);
    Script().HoldAlt(true);
    ASSERT_TRUE(vistrel::PressAt(List(), At(1, 100)));
    EXPECT_EQ(selection->GetSelectedItems(), UIDList(m_db, {onA}));
    EXPECT_EQ(Controller()->GetSelected(), 0) << "the row selection stays";
    Script().HoldShift(true);
    ASSERT_TRUE(vistrel::PressAt(List(), At(0, 100)));
    EXPECT_EQ(selection->GetSelectedItems(), UIDList(m_db, {onA, onB}));
    Script().HoldShift(false);
    Script().HoldCommand(true);
    ASSERT_TRUE(vistrel::PressAt(List(), At(1, 100)));
    Script().HoldCommand(false);
    Script().HoldAlt(false);
    EXPECT_EQ(Controller()->GetSelected(), 1) << "with M2 the row is selected";
}

} // namespace

namespace {

// A drag down the eye column from a shown layer across three rows, two
// shown and one hidden: the source and the shown ones are hidden, the
// hidden one stays hidden; the drag is one undo step.
TEST_F(StratumlyTest, ADragAlongTheEyesHidesEveryShownRowPassedAsOneStep)
{
    const UID a = NewLayer("A"), b = NewLayer("B"), c = NewLayer("C");
    m_db->BeginTransaction("setup");
    Layer(b)->SetVisible(kFalse);
    m_db->EndTransaction();
    ShowPalette(); // rows: C, B (hidden), A, Layer 1
    ASSERT_TRUE(vistrel::DragAlong(List(), {At(0, 10), At(1, 10), At(2, 10), At(3, 10)}));
    for (UID layer : {a, b, c, m_db->GetRootUID()})
        EXPECT_FALSE(Layer(layer)->IsVisible()) << layer.Get();
    EXPECT_EQ(Shown()[0], "C 124 1515 1516");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(Layer(c)->IsVisible());
    EXPECT_FALSE(Layer(b)->IsVisible()) << "it was hidden before";
    EXPECT_TRUE(Layer(a)->IsVisible());
    EXPECT_TRUE(Layer(m_db->GetRootUID())->IsVisible());

    // Back up the pencils: a plain click is a range of one.
    ASSERT_TRUE(vistrel::DragAlong(List(), {At(2, 30)}));
    EXPECT_TRUE(Layer(a)->IsLocked());
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_FALSE(Layer(a)->IsLocked());
}

} // namespace

namespace {

// Duplicate without a selection copies the active layer, and the dialog
// touches only the copy; a copy may keep its source's name (the source is
// left out of the check); Cancel changes nothing.
TEST_F(StratumlyTest, DuplicateWithoutSelectionCopiesTheActiveLayerOnly)
{
    NewLayer("A");
    const UID b = NewLayer("B");
    ShowPalette();
    Select({});
    DialogAnswer same{"Duplicate Layer", {{kLayerNameEditWidgetID, "B"}}, kOKButtonWidgetID};
    same.check = {{kLayerLockCheckWidgetID, 2}};
    Script().Expect(same);
    ASSERT_TRUE(m_actions->PerformAction(kDuplicateLayerAction));
    EXPECT_EQ(Names(m_db), (std::vector<std::string>{"B", "B", "A", "Layer 1"}));
    EXPECT_FALSE(Layer(b)->IsLocked()) << "the source is not touched";
    InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
    EXPECT_TRUE(Layer(layers->GetNthLayer(3))->IsLocked()) << "the copy took the dialog's settings";
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Names(m_db), (std::vector<std::string>{"B", "A", "Layer 1"}));

    Script().Expect(DialogAnswer{"Duplicate Layer", {}, kCancelButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kDuplicateLayerAction));
    EXPECT_EQ(Names(m_db), (std::vector<std::string>{"B", "A", "Layer 1"}));
    EXPECT_EQ(Script().Unexpected(), 0);
}

} // namespace

namespace {

TEST_F(StratumlyTest, TheCellsAndButtonsTips)
{
    ShowPalette();
    IControlView* row = Rows()->GetWidget(0);
    const struct {
        IControlView* widget;
        const char* tip;
    } cases[] = {
        {vistrel::FindWidgetBelow(row, kLayerEyeWidgetID), "EyeTip"},
        {vistrel::FindWidgetBelow(row, kLayerPencilWidgetID), "PencilTip"},
        {vistrel::FindWidgetBelow(row, kLayerSwatchWidgetID), "SwatchTip"},
        {vistrel::FindWidgetBelow(row, kLayerActiveWidgetID), "ActiveTip"}, // the active layer's row
        {vistrel::FindWidgetBelow(m_palette, kNewLayerButtonWidgetID), "NewLayerTip"},
        {vistrel::FindWidgetBelow(m_palette, kDeleteLayerButtonWidgetID), "DeleteLayerTip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        InterfacePtr<vistrel::ITip> tip(c.widget, vistrel::ITip::kDefaultIID);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->GetTipText({0, 0}, 0).GetPlatformString(), c.tip);
    }
}

} // namespace

namespace {

// Two layers of different colours: the drop-down shows its last entry and
// OK leaves both colours; a colour picked is given to both, in one step.
TEST_F(StratumlyTest, LayerOptionsColourOfSeveralLayers)
{
    const UID a = NewLayer("A"), b = NewLayer("B");
    ASSERT_NE(Layer(a)->GetColor(), Layer(b)->GetColor());
    const int32_t colourA = Layer(a)->GetColor(), colourB = Layer(b)->GetColor();
    ShowPalette();
    Select({0, 1});
    Script().Expect(DialogAnswer{"Layer Options", {}, kOKButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kLayerOptionsAction));
    EXPECT_EQ(Layer(a)->GetColor(), colourA);
    EXPECT_EQ(Layer(b)->GetColor(), colourB);

    Select({0, 1});
    DialogAnswer pick{"Layer Options", {}, kOKButtonWidgetID};
    pick.pick = {{kLayerColorDropDownWidgetID, 5}};
    Script().Expect(pick);
    ASSERT_TRUE(m_actions->PerformAction(kLayerOptionsAction));
    EXPECT_EQ(Layer(a)->GetColor(), 5);
    EXPECT_EQ(Layer(b)->GetColor(), 5);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Layer(a)->GetColor(), colourA);
    EXPECT_EQ(Layer(b)->GetColor(), colourB);
}

} // namespace
