// The "Layers" palette: its widget tree, its rows and their cells, and the
// observers that keep the rows in step with the front document.
//
// Cost: a layer's own change (name, flags, colour) reaches only its row,
// through the row's observer on the layer; a new layer inserts one row; a
// restack, a deletion, and any undo or redo of one rebuild the rows by
// reusing them (a row is touched only when its layer changed). Undo and
// redo of a layer's own change reach the rows of the command's layers
// through the layer-to-row map.
#include "Plug-ins/Layout/Stratumly/LayersPalette.h"
#include "Plug-ins/Layout/Stratumly/LayersModel.h"

#include "Platform/Public/CSelectionObserver.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/OpenDocuments.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace stratumly {

namespace {

constexpr ZelIID kLayerProtocol{0x302};
constexpr ZelIID kLayerListProtocol{0x301};
constexpr ZelIID kModelChangeProtocol{0x110};
// Asked of the list observer before the palette is used: follow the front
// document (which may have changed or closed).
constexpr ZelIID kActiveContextProtocol{0x122};

// The modifiers of a mouse event: Alt (option), then M2 (Control: cancels
// the Alt gestures) and M3 (Shift: extends a selection).
bool Alt(const ZelEvent& e) { return (e.modifiers & kAltModifier) != 0; }
bool M2(const ZelEvent& e) { return (e.modifiers & kControlModifier) != 0; }

IControlView* Cell(IControlView* row, WidgetID id) { return vistrel::FindWidgetBelow(row, id); }

// The row a cell lies in (itself for a row), or null.
IControlView* RowOf(IControlView* widget)
{
    for (IControlView* w = widget; w; w = w->GetParentWidget())
        if (InterfacePtr<IUIDData>{w, IUIDData::kDefaultIID})
            return w;
    return nullptr;
}

IControlView* ListOf(IControlView* widget)
{
    for (IControlView* w = widget; w; w = w->GetParentWidget())
        if (w->GetWidgetID() == kLayerListWidgetID)
            return w;
    return nullptr;
}

void SetIcon(IControlView* cell, int32_t icon)
{
    InterfacePtr<IIconSuiteData> data(cell, IIconSuiteData::kDefaultIID);
    if (data && data->GetIconID() != icon)
        data->SetIconID(icon);
}

// The palette's bottom bar, one of its own widgets: looked up there, not
// through the list's rows.
IControlView* BottomBar(IControlView* palette)
{
    InterfacePtr<IPanelControlData> children(palette, IPanelControlData::kDefaultIID);
    return children ? children->FindWidget(kLayerBottomBarWidgetID) : nullptr;
}

bool IsSmallRow(IControlView* row) { return row && row->GetHeight() == kSmallRowHeight; }

int32_t Process(ICommand* cmd) { return cmd ? CmdUtils::ProcessCommand(cmd) : 1; }

} // namespace

// Every cell of a row from its layer: eye, pencil, name, active pen. Each
// set only where it differs.
void SetRowCells(IControlView* row)
{
    InterfacePtr<IDocumentLayer> layer(LayerData(RowLayer(row)));
    if (!row || !layer)
        return;
    SetIcon(Cell(row, kLayerEyeWidgetID), layer->IsVisible() ? kEyeShownIcon : kEyeHiddenIcon);
    SetIcon(Cell(row, kLayerPencilWidgetID), layer->IsLocked() ? kPencilLockedIcon : kBlankIcon);
    ZelString name;
    layer->GetName(&name);
    InterfacePtr<ITextControlData> text(Cell(row, kLayerNameWidgetID), ITextControlData::kDefaultIID);
    if (text && text->GetString().GetPlatformString() != name.GetPlatformString())
        text->SetString(name);
    SetActiveCell(row);
}

void SetActiveCell(IControlView* row)
{
    const UIDRef layer = RowLayer(row);
    InterfacePtr<IDocumentLayer> data(LayerData(layer));
    int32_t icon = kBlankIcon;
    if (data && layer.GetUID() == ActiveLayer()) {
        const bool crossed = !data->IsVisible() || data->IsLocked();
        icon = IsSmallRow(row) ? (crossed ? kSmallCrossedPenIcon : kSmallPenIcon) : (crossed ? kCrossedPenIcon : kPenIcon);
    }
    SetIcon(Cell(row, kLayerActiveWidgetID), icon);
}

namespace {

// A new row for a layer, its cells where the row tree puts them.
IControlView* CreateRowWidget(const UIDRef& layer, int32_t height)
{
    IControlView* row = vistrel::CreateWidget(kLayerRowBoss, kLayerRowWidgetID, 194, height);
    if (!row)
        return nullptr;
    if (InterfacePtr<IUIDData> data{row, IUIDData::kDefaultIID})
        data->Set(layer);
    InterfacePtr<IPanelControlData> cells(row, IPanelControlData::kDefaultIID);
    struct Place {
        ClassID cls;
        WidgetID id;
        int32_t left, top, right, bottom, icon;
    };
    const int32_t b = height; // the cells end at the row's bottom
    // The name cell comes last: the swatch and the pen lie on it, and a
    // point is the first cell's that holds it.
    const Place places[] = {
        {kLayerEyeButtonBoss, kLayerEyeWidgetID, 3, 0, 22, b, kEyeShownIcon},
        {kLayerPencilButtonBoss, kLayerPencilWidgetID, 25, 0, 44, b, kPencilLockedIcon},
        {kLayerSwatchBoss, kLayerSwatchWidgetID, 48, 0, 58, b, 0},
        {kLayerActiveIconBoss, kLayerActiveWidgetID, 162, 1, 181, b - 2, kBlankIcon},
        {kLayerProxyBoss, kLayerProxyWidgetID, 175, 1, 194, b - 1, 0},
        {kLayerNameBoss, kLayerNameWidgetID, 45, 0, 191, b, 0},
    };
    for (const Place& p : places) {
        InterfacePtr<IControlView> cell(vistrel::CreateWidget(p.cls, p.id, p.right - p.left, p.bottom - p.top));
        if (!cell || !cells)
            continue;
        cell->MoveTo({p.left, p.top});
        SetIcon(cell, p.icon);
        if (InterfacePtr<ITextTruncation> cut{cell, ITextTruncation::kDefaultIID})
            cut->SetTruncates(kTrue);
        if (InterfacePtr<IBoolData> proxy{cell, IBoolData::kDefaultIID})
            proxy->Set(kFalse); // no selected items on it until a selection says so
        cells->AddWidget(cell);
    }
    SetRowCells(row);
    return row;
}

// ---- the list observer -----------------------------------------------------------

class CLayerListObserver final : public CObserver {
public:
    explicit CLayerListObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    ~CLayerListObserver() override
    {
        if (m_attached)
            AutoDetach();
    }

    void AutoAttach() override
    {
        if (m_attached)
            return;
        m_attached = true;
        Follow(FrontDocument().GetDataBase());
        RefreshPalette(false);
    }
    void AutoDetach() override
    {
        if (!m_attached)
            return;
        if (m_db && !IsOpenDocumentDataBase(m_db))
            DropClosedDocument();
        Follow(nullptr);
        RefreshPalette(true);
        m_attached = false;
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol == kActiveContextProtocol) {
            FollowFront();
            return;
        }
        if (protocol == vistrel::kListBoxProtocol) {
            if (change == vistrel::kListSelectionChange && !m_selecting)
                MakeSelectedRowActive();
            return;
        }
        ICommand* cmd = static_cast<ICommand*>(changedBy);
        if (!m_db || !cmd)
            return;
        const ICommand::CommandState state = cmd->GetCommandState();
        const UIDList items = *cmd->GetItemList();
        if (protocol == kModelChangeProtocol) {
            // Undo, redo and steps put back: Do was heard on the layer
            // protocols already.
            if (state == ICommand::kDone || state == ICommand::kNotDone || !IsLayerCommand(change))
                return;
            if (IsStructural(change)) {
                RefreshPalette(true);
            } else {
                for (UID uid : items.UIDs())
                    if (IControlView* row = RowFor(uid))
                        SetRowCells(row);
            }
            SyncActiveLayer(false);
            return;
        }
        if (change == kNewLayerCmdBoss && state == ICommand::kDone && items.Length() == 1) {
            InsertRow(items.GetRef(0));
        } else if (change == kDeleteLayerCmdBoss && state == ICommand::kNotDone) {
            for (UID uid : items.UIDs())
                if (IControlView* row = RowFor(uid))
                    AttachRowObserver(row, false);
        } else if (IsStructural(change) && state == ICommand::kDone) {
            RefreshPalette(true);
        } else if (change == kSetActiveLayerCmdBoss && state != ICommand::kNotDone) {
            // Done, or put back or forward by its own undo and redo.
            InterfacePtr<IBoolData> move(cmd, IBoolData::kDefaultIID);
            SyncActiveLayer(state == ICommand::kDone ? !move || move->Get() : true);
        }
    }

    // The rows made to match the document's listed layers, top-most first.
    // A row stays with its layer: a layer gone takes its row with it, a new
    // one gets a new row, a restacked one's row moves; the other rows are
    // only compared, so undoing a new layer does not touch every row.
    void RebuildRows()
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        if (!rows || !controller)
            return;
        const int32_t height = controller->GetRowHeight();
        InterfacePtr<ILayerList> layers(m_db ? InterfacePtr<ILayerList>(m_db, m_db->GetRootUID(), ILayerList::kDefaultIID)
                                             : InterfacePtr<ILayerList>());
        int32_t r = 0;
        for (int32_t i = layers ? layers->CountLayers() - 1 : -1; i >= 0; --i) {
            const UIDRef layer(m_db, layers->GetNthLayer(i));
            InterfacePtr<IDocumentLayer> data(LayerData(layer));
            if (!data || !data->IsListed())
                continue;
            IControlView* want = RowFor(layer.GetUID());
            if (want && want->GetHeight() != height) {
                DropRow(IndexOf(rows, want));
                want = nullptr;
            }
            // Rows of layers that have gone (or are no longer listed) go here.
            while (r < rows->Length() && rows->GetWidget(r) != want && !StillListed(rows->GetWidget(r)))
                DropRow(r);
            if (!want || rows->GetWidget(r) != want) {
                if (want) {
                    InterfacePtr<IControlView> keep(want, IControlView::kDefaultIID); // held while it moves
                    rows->RemoveWidget(IndexOf(rows, want));
                    rows->InsertWidget(keep, r);
                } else {
                    InterfacePtr<IControlView> made(CreateRowWidget(layer, height));
                    rows->InsertWidget(made, r);
                    Remember(layer.GetUID(), made);
                    AttachRowObserver(made, true);
                }
            }
            ++r;
        }
        while (rows->Length() > r)
            DropRow(rows->Length() - 1);
        SyncActiveLayer(true);
    }

    IControlView* RowFor(UID layer)
    {
        auto at = m_rowOf.find(layer.Get());
        return at == m_rowOf.end() ? nullptr : at->second;
    }

private:
    // The front document now, which may be another (or none), or the one
    // followed may have been closed: its database, and the rows' layers in
    // it, are gone, so they are let go without being touched.
    void FollowFront()
    {
        if (!m_attached)
            return;
        IDataBase* front = FrontDocument().GetDataBase();
        const bool open = !m_db || IsOpenDocumentDataBase(m_db);
        if (front == m_db && open)
            return;
        if (!open)
            DropClosedDocument();
        Follow(front);
        RefreshPalette(true);
    }
    void DropClosedDocument()
    {
        m_db = nullptr;
        m_rowOf.clear();
        m_active = kInvalidUID;
        if (InterfacePtr<IPanelControlData> rows{this, IPanelControlData::kDefaultIID})
            rows->RemoveAllWidgets();
    }
    static bool IsLayerCommand(ClassID change)
    {
        const uint32_t c = change.Get();
        return (c >= 0x304 && c <= 0x317) || change == kCommandGroupBoss;
    }
    static bool IsStructural(ClassID change)
    {
        return change == kNewLayerCmdBoss || change == kDeleteLayerCmdBoss || change == kMoveLayerCmdBoss ||
               change == kMergeLayerCmdBoss || change == kDuplicateLayerCmdBoss;
    }

    // Follows a document's layers (or none).
    void Follow(IDataBase* db)
    {
        if (db == m_db)
            return;
        for (ZelIID p : {kLayerListProtocol, kLayerProtocol, kModelChangeProtocol})
            if (InterfacePtr<ISubject> s{Subject()})
                s->DetachObserver(this, p, kWidgetObserverIID);
        m_db = db;
        for (ZelIID p : {kLayerListProtocol, kLayerProtocol, kModelChangeProtocol})
            if (InterfacePtr<ISubject> s{Subject()})
                s->AttachObserver(this, p, kWidgetObserverIID);
        InterfacePtr<ISubject> list(this, ISubject::kDefaultIID);
        if (list && db && !list->IsAttached(this, vistrel::kListBoxProtocol, kWidgetObserverIID))
            list->AttachObserver(this, vistrel::kListBoxProtocol, kWidgetObserverIID);
        else if (list && !db)
            list->DetachObserver(this, vistrel::kListBoxProtocol, kWidgetObserverIID);
    }
    ISubject* Subject()
    {
        return m_db ? static_cast<ISubject*>(InstantiateOrNil(m_db, m_db->GetRootUID(), ISubject::kDefaultIID)) : nullptr;
    }

    void RefreshPalette(bool reattach)
    {
        if (reattach)
            for (auto& [uid, row] : m_rowOf)
                AttachRowObserver(row, false);
        RebuildRows();
        if (reattach)
            for (auto& [uid, row] : m_rowOf)
                AttachRowObserver(row, true);
        UpdateStatusText();
        // Rows may now stand for other layers: the proxies are found again.
        if (InterfacePtr<IObserver> selection{Palette(), kWidgetObserverIID})
            selection->Update(kInvalidClass, nullptr, IID_ISELECTIONCHANGEDPROTOCOL, nullptr);
        Announce();
    }

    // The list changed: the buttons hear it (the list box's widget ID).
    void Announce()
    {
        if (InterfacePtr<ISubject> list{this, ISubject::kDefaultIID})
            list->Change(ClassID(kLayerListWidgetID.Get()), vistrel::kListBoxProtocol, this);
    }

    // A new layer: one row at its place, nothing else touched.
    void InsertRow(const UIDRef& layer)
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        InterfacePtr<IDocumentLayer> data(LayerData(layer));
        if (!rows || !controller || !data || !data->IsListed() || RowFor(layer.GetUID()))
            return;
        const int32_t r = RowIndexOfLayer(layer.GetUID());
        if (r < 0)
            return;
        InterfacePtr<IControlView> made(CreateRowWidget(layer, controller->GetRowHeight()));
        rows->InsertWidget(made, r);
        Remember(layer.GetUID(), made);
        AttachRowObserver(made, true);
        UpdateStatusText();
        Announce();
    }

    // Counted from the top: the listed layers above it.
    int32_t RowIndexOfLayer(UID layer)
    {
        InterfacePtr<ILayerList> layers(m_db, m_db->GetRootUID(), ILayerList::kDefaultIID);
        int32_t r = 0;
        for (int32_t i = layers ? layers->CountLayers() - 1 : -1; i >= 0; --i) {
            const UID uid = layers->GetNthLayer(i);
            if (uid == layer)
                return r;
            InterfacePtr<IDocumentLayer> data(LayerData(UIDRef(m_db, uid)));
            if (data && data->IsListed())
                ++r;
        }
        return -1;
    }

    void AttachRowObserver(IControlView* row, bool attach)
    {
        const UIDRef layer = RowLayer(row);
        if (!layer.GetDataBase() || layer.GetDataBase()->GetClass(layer.GetUID()) == kInvalidClass)
            return; // its layer is gone, and its subject with it
        InterfacePtr<ISubject> subject(layer, ISubject::kDefaultIID);
        InterfacePtr<IObserver> observer(row, kWidgetObserverIID);
        if (!subject || !observer)
            return;
        const bool on = subject->IsAttached(observer, kLayerProtocol, kWidgetObserverIID);
        if (attach && !on)
            subject->AttachObserver(observer, kLayerProtocol, kWidgetObserverIID);
        else if (!attach && on)
            subject->DetachObserver(observer, kLayerProtocol, kWidgetObserverIID);
    }

    void Remember(UID layer, IControlView* row) { m_rowOf[layer.Get()] = row; }
    // The row's layer is still there and listed (of the followed document).
    bool StillListed(IControlView* row)
    {
        const UIDRef layer = RowLayer(row);
        if (!m_db || layer.GetDataBase() != m_db)
            return false;
        const ClassID cls = m_db->GetClass(layer.GetUID());
        if (cls != kDocumentLayerBoss && layer.GetUID() != m_db->GetRootUID())
            return false;
        InterfacePtr<IDocumentLayer> data(LayerData(layer));
        return data && data->IsListed() && RowFor(layer.GetUID()) == row;
    }
    void DropRow(int32_t r)
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        IControlView* row = rows ? rows->GetWidget(r) : nullptr;
        if (!row)
            return;
        AttachRowObserver(row, false);
        const UIDRef layer = RowLayer(row);
        if (RowFor(layer.GetUID()) == row)
            m_rowOf.erase(layer.GetUID().Get());
        rows->RemoveWidget(r);
    }
    static int32_t IndexOf(IPanelControlData* rows, IControlView* row)
    {
        for (int32_t i = 0; i < rows->Length(); ++i)
            if (rows->GetWidget(i) == row)
                return i;
        return -1;
    }

    void UpdateStatusText()
    {
        InterfacePtr<ITextControlData> text(vistrel::FindWidgetBelow(BottomBar(Palette()), kLayerStatusTextWidgetID),
                                            ITextControlData::kDefaultIID);
        if (!text)
            return;
        if (!m_db) {
            text->SetString(ZelString());
            return;
        }
        // The rows are the listed layers: no need to count them again.
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        const int32_t n = rows ? rows->Length() : CountListedLayers();
        ZelString status(n == 1 ? "^1 Layer" : "^1 Layers");
        status.Translate();
        const ZelString count = ZelString::AsNumber(n);
        ReplaceStringParameters(&status, &count);
        text->SetString(status);
    }

    IControlView* Palette()
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        return view ? view->GetParentWidget() : nullptr;
    }

    // The active layer's row shows the pen, and is the selection when asked.
    void SyncActiveLayer(bool select)
    {
        const UID active = m_db ? ActiveLayer() : kInvalidUID;
        if (active == m_active && !select)
            return;
        if (IControlView* old = RowFor(m_active))
            SetActiveCell(old);
        m_active = active;
        IControlView* row = RowFor(active);
        if (row)
            SetActiveCell(row);
        if (!select)
            return;
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        if (!controller || !rows)
            return;
        std::vector<int32_t> selected;
        controller->GetSelectedRows(selected);
        const int32_t r = row ? RowIndexOfLayer(active) : -1;
        if (selected != (r < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{r})) {
            m_selecting = true;
            controller->SelectRows(r < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{r}, kFalse);
            m_selecting = false;
        }
    }

    // The user selected rows: the first selected one's layer becomes the
    // active layer (the selection is already right).
    void MakeSelectedRowActive()
    {
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<ILayoutControlData> view(FrontLayoutData());
        const int32_t m = controller ? controller->GetSelected() : -1;
        if (!rows || !view || m < 0 || m >= rows->Length())
            return;
        const UIDRef layer = RowLayer(rows->GetWidget(m));
        if (!layer.GetDataBase() || layer.GetUID() == ActiveLayer())
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetActiveLayerCmdBoss));
        if (!cmd)
            return;
        cmd->SetItemList(UIDList(layer.GetDataBase(), {layer.GetUID()}));
        if (InterfacePtr<IObjectData> on{cmd, IObjectData::kDefaultIID})
            on->Set(view);
        if (InterfacePtr<IBoolData> move{cmd, IBoolData::kDefaultIID})
            move->Set(kFalse);
        (void)CmdUtils::ProcessCommand(cmd);
    }

    IDataBase* m_db = nullptr;
    UID m_active = kInvalidUID;
    bool m_attached = false;
    bool m_selecting = false;
    std::unordered_map<uint32_t, IControlView*> m_rowOf; // layer to row (the panel holds the rows)
};

// The list box's clicks: a cell that handles the press keeps it; else the
// row is selected and its layer made active. A double click opens what
// the cell under it opens.
class CLayerListEventHandler final : public vistrel::WWidgetListBoxEH {
public:
    explicit CLayerListEventHandler(IZelUnknown* boss) : WWidgetListBoxEH(boss) {}
    ~CLayerListEventHandler() override { EndRange(); }
    bool16 LButtonDn(const ZelEvent& event) override
    {
        InterfacePtr<IControlView> palette(QueryPalettePanel(kLayersPaletteWidgetID)); // rows of the front document
        EndRange();
        IControlView* under = CellAt(event);
        // A press on an eye or pencil starts a range: the press toggles its
        // row, each row the pointer then passes takes the same new state,
        // and the whole drag is one step (ended on release).
        const WidgetID id = under ? under->GetWidgetID() : WidgetID(0);
        if ((id == kLayerEyeWidgetID || id == kLayerPencilWidgetID) && !Alt(event)) {
            InterfacePtr<IDocumentLayer> data(LayerData(RowLayer(RowOf(under))));
            if (data && RowLayer(RowOf(under)).GetDataBase() == FrontDocument().GetDataBase()) {
                m_range = id;
                m_start = id == kLayerEyeWidgetID ? data->IsVisible() != kFalse : data->IsLocked() != kFalse;
                m_from = m_last = RowNumber(under);
                m_sequence = Utils<ICmdUtils>()->BeginCommandSequence();
            }
        }
        if (InterfacePtr<IEventHandler> cell{under, IEventHandler::kDefaultIID})
            if (cell->LButtonDn(event))
                return kTrue;
        const bool16 handled = WWidgetListBoxEH::LButtonDn(event);
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
            subject->Change(vistrel::kListSelectionChange, vistrel::kListBoxProtocol, nullptr);
        return handled;
    }
    bool16 MouseMove(const ZelEvent& event) override
    {
        if (!m_sequence)
            return kFalse;
        IControlView* under = CellAt(event);
        if (!under || under->GetWidgetID() != m_range)
            return kTrue;
        const int32_t to = RowNumber(under);
        if (to == m_last)
            return kTrue;
        m_last = to;
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        const int32_t step = to >= m_from ? 1 : -1;
        for (int32_t r = m_from; rows && r != to + step; r += step) {
            const UIDRef layer = RowLayer(rows->GetWidget(r));
            InterfacePtr<IDocumentLayer> data(LayerData(layer));
            if (!data)
                continue;
            const bool eye = m_range == kLayerEyeWidgetID;
            if ((eye ? data->IsVisible() != kFalse : data->IsLocked() != kFalse) != m_start)
                continue; // flipped already, or never in the start state
            InterfacePtr<ICommand> cmd(MakeFlagCommand(eye ? kShowLayerCmdBoss : kLockLayerCmdBoss,
                                                       UIDList(layer.GetDataBase(), {layer.GetUID()}), !m_start));
            if (Process(cmd) != 0) {
                Utils<ICmdUtils>()->AbortCommandSequence(m_sequence);
                m_sequence = nullptr;
                return kTrue;
            }
        }
        return kTrue;
    }
    bool16 LButtonUp(const ZelEvent&) override
    {
        const bool ranging = m_sequence != nullptr;
        EndRange();
        return ranging ? kTrue : kFalse;
    }
    bool16 ButtonDblClk(const ZelEvent& event) override
    {
        const bool16 handled = LButtonDn(event);
        EndRange();
        if (InterfacePtr<IEventHandler> cell{CellAt(event), IEventHandler::kDefaultIID})
            if (cell->ButtonDblClk(event))
                return kTrue;
        return handled;
    }

private:
    void EndRange()
    {
        if (m_sequence)
            (void)Utils<ICmdUtils>()->EndCommandSequence(m_sequence);
        m_sequence = nullptr;
        m_range = WidgetID(0);
    }
    int32_t RowNumber(IControlView* cell)
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        IControlView* row = RowOf(cell);
        for (int32_t r = 0; rows && r < rows->Length(); ++r)
            if (rows->GetWidget(r) == row)
                return r;
        return -1;
    }

    ICommandSequence* m_sequence = nullptr; // a range drag's step, open from press to release
    WidgetID m_range;                       // the eye or the pencil cell
    bool m_start = false;                   // the source's state at the press
    int32_t m_from = -1, m_last = -1;

    IControlView* CellAt(const ZelEvent& event)
    {
        InterfacePtr<IListBoxController> list(this, IListBoxController::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        const WidgetPoint at = ListPoint(event);
        int32_t r = -1;
        const int32_t part = list ? list->HitTest(at, &r) : vistrel::kListBoxOutside;
        if (!rows || (part != vistrel::kListBoxRow && part != vistrel::kListBoxSelectedRow))
            return nullptr;
        IControlView* row = rows->GetWidget(r);
        InterfacePtr<IPanelControlData> cells(row, IPanelControlData::kDefaultIID);
        const WidgetPoint inRow{at.x - row->GetPosition().x, at.y - row->GetPosition().y};
        for (int32_t i = 0; cells && i < cells->Length(); ++i) {
            IControlView* cell = cells->GetWidget(i);
            const WidgetPoint p = cell->GetPosition();
            if (WidgetRect{p.x, p.y, p.x + cell->GetWidth(), p.y + cell->GetHeight()}.Contains(inRow))
                return cell;
        }
        return nullptr;
    }
};

// ---- rows and cells --------------------------------------------------------------

// A row hears what changed its layer (attached by the list observer).
class CLayerRowObserver final : public CObserver {
public:
    explicit CLayerRowObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol == kLayerProtocol)
            if (InterfacePtr<IControlView> row{this, IControlView::kDefaultIID})
                SetRowCells(row);
    }
};

// The eye (show) and pencil (lock) cells.
template <bool Eye>
class CLayerFlagCellHandler final : public CEventHandler {
public:
    explicit CLayerFlagCellHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& event) override
    {
        if (Alt(event) && M2(event))
            return kFalse;
        InterfacePtr<IControlView> cell(this, IControlView::kDefaultIID);
        IControlView* row = RowOf(cell);
        const UIDRef layer = RowLayer(row);
        if (!layer.GetDataBase() || layer.GetDataBase() != FrontDocument().GetDataBase())
            return kFalse;
        InterfacePtr<IDocumentLayer> data(LayerData(layer));
        InterfacePtr<IPanelControlData> rows(ListOf(cell), IPanelControlData::kDefaultIID);
        if (!data || !rows)
            return kFalse;
        if (Alt(event) && rows->Length() > 1) {
            LayerFilters f;
            f.listed = 1;
            int32_t kind;
            if constexpr (Eye) {
                f.visible = 1;
                kind = CountLayers(f) == 1 && data->IsVisible() ? kShowAllKind : kHideOthersKind;
            } else {
                f.locked = 1;
                kind = CountLayers(f) == rows->Length() - 1 ? kUnlockAllKind : kLockOthersKind;
            }
            InterfacePtr<ICommand> cmd(MakeVisibilityLockCommand(layer.GetUID(), kind));
            (void)Process(cmd);
            return kTrue;
        }
        InterfacePtr<ILayerList> layers(FrontDocument(), ILayerList::kDefaultIID);
        const int32_t index = layers ? layers->GetLayerIndex(layer.GetUID()) : -1;
        if (index < (Eye ? 0 : 1))
            return kTrue; // the first layer is never locked or unlocked from its pencil
        if constexpr (Eye) {
            const bool visible = data->IsVisible() != kFalse;
            SetIcon(cell, visible ? kEyeHiddenIcon : kEyeShownIcon); // at once, before the command
            InterfacePtr<ICommand> cmd(MakeFlagCommand(kShowLayerCmdBoss, UIDList(layer.GetDataBase(), {layer.GetUID()}), !visible));
            (void)Process(cmd);
        } else {
            InterfacePtr<ICommand> cmd(
                MakeFlagCommand(kLockLayerCmdBoss, UIDList(layer.GetDataBase(), {layer.GetUID()}), !data->IsLocked()));
            (void)Process(cmd);
        }
        return kTrue;
    }
};

void SelectLayerItems(const UIDRef& layer, bool extend)
{
    InterfacePtr<IDocumentLayer> data(LayerData(layer));
    InterfacePtr<ILayoutControlData> view(FrontLayoutData());
    InterfacePtr<ILayerList> layers(FrontDocument(), ILayerList::kDefaultIID);
    if (!data || !view || !layers || !data->IsVisible() || data->IsLocked())
        return;
    IDataBase* db = layer.GetDataBase();
    const UID part = layers->GetSpreadLayer(view->GetSpread().GetUID(), layer.GetUID());
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<ISelectionManager> selection(app, ISelectionManager::kDefaultIID);
    InterfacePtr<IHierarchy> tree(db, part, IHierarchy::kDefaultIID);
    if (!selection || !tree)
        return;
    UIDList items(db);
    if (extend) {
        const UIDList current = selection->GetSelectedItems();
        if (current.GetDataBase() == db)
            items = current;
    }
    for (int32_t i = 0; i < tree->GetChildCount(); ++i) {
        const UID child = tree->GetChildUID(i);
        const ClassID cls = db->GetClass(child);
        if (cls != kPageBoss && cls != kSpreadLayerBoss && items.Location(child) < 0)
            items.Append(child);
    }
    selection->SelectItems(items);
}

// The name, swatch, pen and proxy cells: a press goes on to the list box
// (which selects the row); a double click opens Layer Options for the
// selected layers.
class CLayerCellEventHandler final : public CEventHandler {
public:
    explicit CLayerCellEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    // Alt (without M2) selects the layer's page items on the front view's
    // spread instead of the row; with M3 (Shift) they are added to the
    // selection. A hidden or locked layer's items are not selected.
    bool16 LButtonDn(const ZelEvent& event) override
    {
        if (!Alt(event) || M2(event))
            return kFalse;
        InterfacePtr<IControlView> cell(this, IControlView::kDefaultIID);
        const UIDRef layer = RowLayer(RowOf(cell));
        if (!layer.GetDataBase() || layer.GetDataBase() != FrontDocument().GetDataBase())
            return kFalse;
        SelectLayerItems(layer, (event.modifiers & kShiftModifier) != 0);
        return kTrue;
    }
    bool16 ButtonDblClk(const ZelEvent&) override
    {
        InterfacePtr<IControlView> palette(QueryPalettePanel(kLayersPaletteWidgetID));
        OpenLayerOptionsDialog(kLayerOptionsAction, 0, palette);
        return kTrue;
    }
};

// "ActiveTip" on the active layer's row, "ProxyTip" while the proxy shows
// selected items.
template <bool Active>
class CLayerCellTip final : public CZelImplementation<ITip> {
public:
    explicit CLayerCellTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        InterfacePtr<IControlView> cell(this, IControlView::kDefaultIID);
        if constexpr (Active) {
            const UIDRef layer = RowLayer(RowOf(cell));
            return ZelString(layer.GetDataBase() && layer.GetUID() == ActiveLayer() ? "ActiveTip" : "");
        } else {
            InterfacePtr<IBoolData> shown(this, IBoolData::kDefaultIID);
            return ZelString(shown && shown->Get() ? "ProxyTip" : "");
        }
    }
};

// The proxy cells: a row's proxy flag is set while a selected page item
// lies on its layer. A selection change costs its items (to find their
// layers) and one pass over the rows.
class CLayersSelectionObserver final : public CSelectionObserver {
public:
    explicit CLayersSelectionObserver(IZelUnknown* boss) : CSelectionObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CSelectionObserver::AutoAttach();
        HandleSelectionChanged();
    }

protected:
    void HandleNoSelection() override { Show(UIDList()); }
    void HandleSingleSelection(const UIDList& items) override { Show(items); }
    void HandleMultipleSelection(const UIDList& items) override { Show(items); }

private:
    void Show(const UIDList& items)
    {
        IDataBase* db = FrontDocument().GetDataBase();
        if (items.GetDataBase() && items.GetDataBase() != db)
            return; // another document's selection: the flags stay
        std::unordered_set<uint32_t> holding;
        Utils<ILayerQueries> queries;
        for (int32_t i = 0; queries && i < items.Length(); ++i) {
            const UID part = queries->GetSpreadLayerOf(items.GetRef(i));
            InterfacePtr<ISpreadLayer> spreadLayer(db, part, ISpreadLayer::kDefaultIID);
            if (part != kInvalidUID && spreadLayer)
                holding.insert(spreadLayer->GetDocLayerUID().Get());
        }
        InterfacePtr<IControlView> palette(this, IControlView::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(ListBoxOf(palette), IPanelControlData::kDefaultIID);
        for (int32_t r = 0; rows && r < rows->Length(); ++r) {
            IControlView* row = rows->GetWidget(r);
            const UIDRef layer = RowLayer(row);
            const bool found = layer.GetDataBase() == db && holding.count(layer.GetUID().Get()) != 0;
            InterfacePtr<IBoolData> flag(Cell(row, kLayerProxyWidgetID), IBoolData::kDefaultIID);
            if (flag && (flag->Get() != kFalse) != found)
                flag->Set(found ? kTrue : kFalse);
        }
    }
};

// The cells' and buttons' fixed tips (keys of the string table).
template <int Which>
class CLayerFixedTip final : public CZelImplementation<ITip> {
public:
    explicit CLayerFixedTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        static constexpr const char* kKeys[] = {"EyeTip", "PencilTip", "SwatchTip", "NewLayerTip", "DeleteLayerTip"};
        return ZelString(kKeys[Which]);
    }
};

// ---- the buttons -----------------------------------------------------------------

// The buttons are enabled only when they can act: New Layer with a front
// document, Delete Layer when the selected layers can go. They hear the
// list box's changes.
template <bool New>
class CLayerButtonObserver final : public vistrel::CListButtonObserver {
public:
    explicit CLayerButtonObserver(IZelUnknown* boss) : CListButtonObserver(boss, kLayerListWidgetID) {}

protected:
    bool16 Wanted() override
    {
        if constexpr (New) {
            return FrontDocument().GetDataBase() ? kTrue : kFalse;
        } else {
            InterfacePtr<IControlView> palette(QueryPalettePanel(kLayersPaletteWidgetID));
            return CanDeleteSelectedLayers(palette);
        }
    }
};

template <bool New>
class CLayerButtonEventHandler final : public CEventHandler {
public:
    explicit CLayerButtonEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent&) override
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        if (!button || !button->IsEnabled() || !FrontDocument().GetDataBase())
            return kFalse;
        const bool alt = IsOptionAltKeyPressed(), command = IsCommandKeyPressed();
        if constexpr (New) {
            if (alt && !command) {
                OpenLayerOptionsDialog(kNewLayerAction, 0, nullptr);
            } else {
                InterfacePtr<ICommand> cmd(MakeNewLayerCommand(!command ? 0 : alt ? 2 : 1));
                (void)Process(cmd);
            }
        } else {
            if (!FrontLayoutData())
                return kFalse;
            InterfacePtr<IControlView> palette(QueryPalettePanel(kLayersPaletteWidgetID));
            InterfacePtr<ICommand> cmd(MakeDeleteLayersCommand(!alt, palette));
            (void)Process(cmd);
        }
        return kTrue;
    }
};

// ---- the palette -----------------------------------------------------------------

// The palette's size: 207 to 10000 wide, 55 to 10000 high; the bottom bar
// keeps its height and the list takes the rest.
class CLayersPaletteView final : public vistrel::PalettePanelView {
public:
    explicit CLayersPaletteView(IZelUnknown* boss) : PalettePanelView(boss) {}
    ZelPoint ConstrainDimensions(const ZelPoint& wanted) override
    {
        return vistrel::ConstrainPaletteSize(wanted, BottomBar(this), ListBoxOf(this));
    }
};

} // namespace

IControlView* ShowLayersPalette()
{
    Utils<IPaletteUtils> palettes;
    if (!palettes)
        return nullptr;
    if (IControlView* shown = palettes->QueryPalette(kLayersPaletteWidgetID))
        return shown;
    vistrel::ListPaletteWidgets made =
        vistrel::CreateListPalette(kLayersPaletteBoss, kLayersPaletteWidgetID, "StratumlyPopup", kLayerListBoxBoss,
                                   kLayerListWidgetID, kLayerBottomBarWidgetID, kNormalRowHeight);
    InterfacePtr<IControlView> palette(std::move(made.palette));
    InterfacePtr<IControlView> status(vistrel::CreateWidget(vistrel::kInfoStaticTextWidgetBoss, kLayerStatusTextWidgetID, 129, 14));
    InterfacePtr<IControlView> add(vistrel::CreateWidget(kNewLayerButtonBoss, kNewLayerButtonWidgetID, 30, 16));
    InterfacePtr<IControlView> del(vistrel::CreateWidget(kDeleteLayerButtonBoss, kDeleteLayerButtonWidgetID, 30, 16));
    InterfacePtr<IPanelControlData> barChildren(made.bar, IPanelControlData::kDefaultIID);
    if (!palette || !status || !add || !del || !barChildren)
        return nullptr;
    status->MoveTo({5, 0});
    add->MoveTo({134, -1});
    SetIcon(add, 256);
    del->MoveTo({163, -1});
    SetIcon(del, 257);
    barChildren->AddWidget(status);
    barChildren->AddWidget(add);
    barChildren->AddWidget(del);
    palettes->ShowPalette(palette);
    return palette.forget();
}

void SetSmallRows(IControlView* palette, bool small)
{
    IControlView* list = ListBoxOf(palette);
    InterfacePtr<IListBoxController> controller(list, IListBoxController::kDefaultIID);
    if (!controller || (controller->GetRowHeight() == kSmallRowHeight) == small)
        return;
    controller->SetRowHeight(small ? kSmallRowHeight : kNormalRowHeight);
    // Rows of the other size are made anew, for the same layers.
    InterfacePtr<IObserver> observer(list, kWidgetObserverIID);
    if (observer) {
        observer->AutoDetach();
        observer->AutoAttach();
    }
}

bool HasSmallRows(IControlView* palette)
{
    InterfacePtr<IListBoxController> controller(ListBoxOf(palette), IListBoxController::kDefaultIID);
    return controller && controller->GetRowHeight() == kSmallRowHeight;
}

} // namespace stratumly

ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerListObserver, kLayerListObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerListEventHandler, kLayerListEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerRowObserver, kLayerRowObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerFlagCellHandler<true>, kLayerEyeEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerFlagCellHandler<false>, kLayerPencilEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerCellEventHandler, kLayerCellEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerCellTip<true>, kLayerActiveTipImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerCellTip<false>, kLayerProxyTipImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerButtonObserver<true>, kNewLayerButtonObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerButtonObserver<false>, kDeleteLayerButtonObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerButtonEventHandler<true>, kNewLayerButtonEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerButtonEventHandler<false>, kDeleteLayerButtonEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayersPaletteView, kLayersPaletteViewImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayersSelectionObserver, kLayersSelectionObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerFixedTip<0>, kLayerEyeTipImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerFixedTip<1>, kLayerPencilTipImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerFixedTip<2>, kLayerSwatchTipImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerFixedTip<3>, kNewLayerTipImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerFixedTip<4>, kDeleteLayerTipImpl)
