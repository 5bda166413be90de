// The layer commands the palette builds and the lookups its parts share.
// Trap: every builder reads the palette's selection at the moment it is
// called (rows top to bottom); the layers' indexes run bottom up.
#include "Plug-ins/Layout/Stratumly/LayersModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>

namespace stratumly {

namespace {

// An empty pointer when no document is in front, which the builders test before anything else.
InterfacePtr<ILayerList> FrontLayers()
{
    const UIDRef doc = FrontDocument();
    return doc.GetDataBase() ? InterfacePtr<ILayerList>(doc, ILayerList::kDefaultIID) : InterfacePtr<ILayerList>();
}

// A layer whose data cannot be read counts as not listed, and in IsDeletable as not deletable, so
// the builders pass it over.
bool IsListed(IDataBase* db, UID layer)
{
    InterfacePtr<IDocumentLayer> data(LayerData(UIDRef(db, layer)));
    return data && data->IsListed();
}

bool IsDeletable(IDataBase* db, UID layer)
{
    InterfacePtr<IDocumentLayer> data(LayerData(UIDRef(db, layer)));
    return data && data->IsDeletable();
}

// The first listed layer above the index, or kInvalidUID.
UID ListedAbove(ILayerList* layers, IDataBase* db, int32_t index)
{
    // Indexes run bottom up, so larger ones lie higher. From index 2, with 3 unlisted and 4
    // listed, the result is the layer at 4. The starting layer is never returned.
    for (int32_t i = index + 1; i < layers->CountLayers(); ++i)
        if (IsListed(db, layers->GetNthLayer(i)))
            return layers->GetNthLayer(i);
    return kInvalidUID;
}

// The host's modal state: while a modal dialog runs, nothing is duplicated
// or deleted from the palette.
bool Blocked()
{
    // If the host offers no modal state, nothing counts as blocked.
    InterfacePtr<IModalDialogState> modal(gPlugInHost, IModalDialogState::kDefaultIID);
    return modal && modal->GetState();
}

// With kInvalidUID the item list is left empty. The builders use that for a layer which an earlier
// command of the same group is still to make, and whose UID is therefore unknown now. The anchor
// is the layer that the moved one goes under.
ICommand* MoveCommand(UID layer, IDataBase* db, UID anchor)
{
    ICommand* move = CmdUtils::CreateCommand(kMoveLayerCmdBoss);
    if (!move)
        return nullptr;
    move->SetItemList(layer == kInvalidUID ? UIDList() : UIDList(db, {layer}));
    if (InterfacePtr<IUIDData> to{move, IUIDData::kDefaultIID})
        to->Set(UIDRef(db, anchor));
    return move;
}

// An empty item list has the same meaning as in MoveCommand. The front view goes along because the
// active layer belongs to a view: ActiveLayer reads it from the front view's layout data.
ICommand* SetActiveCommand(UID layer, IDataBase* db)
{
    ICommand* active = CmdUtils::CreateCommand(kSetActiveLayerCmdBoss);
    if (!active)
        return nullptr;
    active->SetItemList(layer == kInvalidUID ? UIDList() : UIDList(db, {layer}));
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
    if (InterfacePtr<IObjectData> data{active, IObjectData::kDefaultIID})
        data->Set(view);
    if (InterfacePtr<IBoolData> move{active, IBoolData::kDefaultIID})
        move->Set(kTrue);
    return active;
}

// The listed layers: the palette's rows (one per listed layer of the front
// document), else counted.
int32_t ListedLayersOf(IControlView* palette)
{
    InterfacePtr<IPanelControlData> rows(ListBoxOf(palette), IPanelControlData::kDefaultIID);
    return rows ? rows->Length() : CountListedLayers();
}

} // namespace

// Without a front document the reference has no database, and callers test for that with
// GetDataBase.
UIDRef FrontDocument()
{
    Utils<IFrontDocUtils> front;
    return front ? front->GetFrontDocumentRef() : UIDRef();
}

InterfacePtr<ILayoutControlData> FrontLayoutData()
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
    InterfacePtr<ILayoutControlData> data(view, ILayoutControlData::kDefaultIID);
    // The front view can belong to another document than the one reported as front. An empty
    // result then keeps one document's active layer from being used with another's layer list.
    if (data && data->GetDocument() != FrontDocument())
        return {};
    return data;
}

// kInvalidUID without a layout view or an active layer. LayerData accepts that value, so callers
// that just want the layer's data need no test of their own.
UID ActiveLayer()
{
    InterfacePtr<ILayoutControlData> data(FrontLayoutData());
    InterfacePtr<IDocumentLayer> active(data ? data->QueryActiveLayer() : nullptr);
    return active ? ::GetUID(active.get()) : kInvalidUID;
}

// A missing keyboard service reads as a key that is not pressed, here and for the command key.
bool IsOptionAltKeyPressed()
{
    Utils<IKeyboardState> keys;
    return keys && keys->IsOptionAltPressed();
}

bool IsCommandKeyPressed()
{
    Utils<IKeyboardState> keys;
    return keys && keys->IsCommandPressed();
}

// Does more than look the panel up: it also updates the list, so a caller that takes the palette
// from here can read the selection straight away.
IControlView* QueryPalettePanel(WidgetID id)
{
    Utils<IPaletteUtils> palettes;
    IControlView* palette = palettes ? palettes->QueryPalette(id) : nullptr;
    // Its rows are the front document's before anyone reads them.
    if (InterfacePtr<IObserver> list{ListBoxOf(palette), kWidgetObserverIID})
        list->Update(kInvalidClass, nullptr, ZelIID(0x122), nullptr);
    return palette;
}

IControlView* ListBoxOf(IControlView* palette) { return vistrel::FindWidgetBelow(palette, kLayerListWidgetID); }

InterfacePtr<IDocumentLayer> LayerData(const UIDRef& layer)
{
    // The one guard for a missing database or an invalid UID. Callers pass references unchecked
    // and test the pointer they get back.
    if (!layer.GetDataBase() || layer.GetUID() == kInvalidUID)
        return {};
    return InterfacePtr<IDocumentLayer>(layer, IDocumentLayer::kDefaultIID);
}

// Each palette row carries the reference of its layer, which is how a selected row is turned into
// a layer. A row without that data gives a reference with no database.
UIDRef RowLayer(IControlView* row)
{
    InterfacePtr<IUIDData> data(row, IUIDData::kDefaultIID);
    return data ? data->GetRef() : UIDRef();
}

// Gives 0 without a document, so comparisons such as listed > 0 come out false by themselves.
int32_t CountLayers(const LayerFilters& filters)
{
    Utils<ILayerQueries> queries;
    const UIDRef doc = FrontDocument();
    return queries && doc.GetDataBase() ? queries->CountLayers(doc, filters) : 0;
}

int32_t CountListedLayers()
{
    LayerFilters listed;
    listed.listed = 1;
    return CountLayers(listed);
}

// Appends to both lists and never clears them, so callers pass them in empty. They stay in step:
// rows[i] is the row of the i-th layer. Without a list box or its controller both are left as they
// were.
void GetSelectedLayers(std::vector<int32_t>& rows, UIDList& layers, IControlView* palette)
{
    IControlView* list = ListBoxOf(palette);
    InterfacePtr<IListBoxController> controller(list, IListBoxController::kDefaultIID);
    InterfacePtr<IPanelControlData> panel(list, IPanelControlData::kDefaultIID);
    if (!controller || !panel)
        return;
    std::vector<int32_t> selected;
    controller->GetSelectedRows(selected);
    // Sorted so that the layers run top to bottom whatever order the controller reports.
    // MakeMergeLayersCommand relies on this to tell the layers above its target from those below.
    std::sort(selected.begin(), selected.end());
    for (int32_t row : selected) {
        const UIDRef layer = RowLayer(panel->GetWidget(row));
        if (!layer.GetDataBase())
            continue;
        // The caller's list starts without a database and takes that of the first layer found.
        // Later layers add just their UID.
        if (!layers.GetDataBase())
            layers = UIDList(layer.GetDataBase());
        rows.push_back(row);
        layers.Append(layer.GetUID());
    }
}

// Says nothing about the selection, since MakeDuplicateLayersCommand uses the active layer when no
// row is selected.
bool16 CanDuplicateLayers() { return !Blocked() && FrontDocument().GetDataBase() ? kTrue : kFalse; }

bool16 CanDeleteSelectedLayers(IControlView* palette)
{
    if (Blocked() || !FrontDocument().GetDataBase())
        return kFalse;
    std::vector<int32_t> rows;
    UIDList layers;
    GetSelectedLayers(rows, layers, palette);
    // Some listed layer must stay. (The document's own layer can never go,
    // so deleting every deletable layer still leaves one.)
    const int32_t n = layers.Length();
    // With three rows, one or two selected layers may go, but not three. MakeDeleteLayersCommand
    // repeats this limit for itself.
    if (n == 0 || n >= ListedLayersOf(palette))
        return kFalse;
    // One layer that cannot be deleted disables the whole action, whereas MakeDeleteLayersCommand
    // merely skips such a layer.
    for (UID layer : layers.UIDs())
        if (!IsDeletable(layers.GetDataBase(), layer))
            return kFalse;
    return kTrue;
}

// A null or empty key leaves the group without a name of its own. The builders used by the dialog
// pass null, as the dialog names the sequence around them.
ICommand* NewCommandGroup(const char* nameKey)
{
    ICommand* group = CmdUtils::CreateCommand(kCommandGroupBoss);
    if (group && nameKey && *nameKey) {
        ZelString name(nameKey);
        name.Translate();
        if (InterfacePtr<IStringData> data{group, IStringData::kDefaultIID})
            data->Set(name);
    }
    return group;
}

// A null command is dropped without a word, so builders can pass on the result of a failed
// creation unchecked.
void AppendCommand(ICommand* group, ICommand* command)
{
    InterfacePtr<ICommandListData> list(group, ICommandListData::kDefaultIID);
    if (list && command)
        list->Append(command);
}

int32_t CountCommands(ICommand* group)
{
    InterfacePtr<ICommandListData> list(group, ICommandListData::kDefaultIID);
    return list ? list->Count() : 0;
}

// One command covers the whole list and sets the same value on each layer in it. Callers that need
// a value per layer make one command for each.
ICommand* MakeFlagCommand(ClassID cls, const UIDList& layers, bool value)
{
    ICommand* cmd = CmdUtils::CreateCommand(cls);
    if (!cmd)
        return nullptr;
    cmd->SetItemList(layers);
    if (InterfacePtr<IBoolData> flag{cmd, IBoolData::kDefaultIID})
        flag->Set(value ? kTrue : kFalse);
    return cmd;
}

ICommand* MakeNewLayerCommand(int32_t mode)
{
    const UIDRef doc = FrontDocument();
    InterfacePtr<ILayerList> layers(FrontLayers());
    if (!layers)
        return nullptr;
    IDataBase* db = doc.GetDataBase();
    // Read while the group is being built. Once it runs the new layer becomes the active one, and
    // the placement would be measured from the wrong layer.
    const UID active = ActiveLayer();
    ICommand* group = NewCommandGroup(nullptr);
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    if (!group || !add)
        return group;
    if (InterfacePtr<IUIDData> target{add, IUIDData::kDefaultIID})
        target->Set(doc);
    AppendCommand(group, add);
    // No UID exists yet for the new layer, so both this command and the move name none. They have
    // to follow the add command in the group.
    InterfacePtr<ICommand> activate(SetActiveCommand(kInvalidUID, db));
    AppendCommand(group, activate);
    // The new layer is made at the top; then it goes directly under the
    // layer that was active (mode 2) or directly above it (mode 1).
    if (active != kInvalidUID && mode == 2) {
        InterfacePtr<ICommand> move(MoveCommand(kInvalidUID, db, active));
        AppendCommand(group, move);
    } else if (active != kInvalidUID && mode == 1) {
        // A move puts a layer under its anchor, so "above the active layer" means under the next
        // listed one. With layers 0 to 3 all listed and 1 active, the anchor is 2. With 3 active
        // there is none, and the new layer is already in place at the top.
        const UID above = ListedAbove(layers, db, layers->GetLayerIndex(active));
        if (above != kInvalidUID) {
            InterfacePtr<ICommand> move(MoveCommand(kInvalidUID, db, above));
            AppendCommand(group, move);
        }
    }
    return group;
}

ICommand* MakeDuplicateLayersCommand(IControlView* palette)
{
    InterfacePtr<ILayerList> layers(FrontLayers());
    if (!layers || !FrontLayoutData())
        return nullptr;
    IDataBase* db = FrontDocument().GetDataBase();
    std::vector<int32_t> rows;
    UIDList selected;
    GetSelectedLayers(rows, selected, palette);
    if (selected.IsEmpty() && ActiveLayer() != kInvalidUID)
        selected = UIDList(db, {ActiveLayer()}); // no selection: the active layer
    const UID active = ActiveLayer();
    ICommand* outer = NewCommandGroup(nullptr);
    // Each source has a group of its own, as the move and the activation inside name no layer and
    // mean the copy made beside them. In one shared group they could not be told apart.
    for (UID source : selected.UIDs()) {
        InterfacePtr<ICommand> one(NewCommandGroup(nullptr));
        InterfacePtr<ICommand> dup(CmdUtils::CreateCommand(kDuplicateLayerCmdBoss));
        if (!one || !dup)
            continue;
        dup->SetItemList(UIDList(db, {source}));
        AppendCommand(one, dup);
        // Directly above its source: under the first listed layer above it.
        const UID above = ListedAbove(layers, db, layers->GetLayerIndex(source));
        if (above != kInvalidUID) {
            InterfacePtr<ICommand> move(MoveCommand(kInvalidUID, db, above));
            AppendCommand(one, move);
        }
        // The copy becomes active when its source was. Copying other layers adds no activation.
        if (source == active) {
            InterfacePtr<ICommand> activate(SetActiveCommand(kInvalidUID, db));
            AppendCommand(one, activate);
        }
        AppendCommand(outer, one);
    }
    return outer;
}

ICommand* MakeDeleteLayersCommand(bool warn, IControlView* palette)
{
    std::vector<int32_t> rows;
    UIDList selected;
    GetSelectedLayers(rows, selected, palette);
    const int32_t n = selected.Length();
    if (n == 0 || n >= ListedLayersOf(palette))
        return nullptr;
    IDataBase* db = selected.GetDataBase();
    InterfacePtr<ICommand> group(NewCommandGroup("Layer Deletion"));
    Utils<ILayerQueries> queries;
    int32_t holding = 0, bits = 0;
    std::string firstName;
    for (UID layer : selected.UIDs()) {
        // A layer that cannot be deleted is left out and the rest still go.
        if (!IsDeletable(db, layer))
            continue;
        InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteLayerCmdBoss));
        if (!del)
            continue;
        del->SetItemList(UIDList(db, {layer}));
        AppendCommand(group, del);
        // The contents are looked up just for the warning. Without it holding stays 0 and no
        // question is asked.
        const int32_t holds = warn && queries ? queries->GetLayerContents(UIDRef(db, layer)) : 0;
        if (holds != 0) {
            // Counts the layers that hold something and keeps the name of the first, for the
            // message that names a single layer.
            if (holding++ == 0) {
                ZelString name;
                LayerData(UIDRef(db, layer))->GetName(&name);
                firstName = name.GetPlatformString();
            }
            bits |= holds;
        }
    }
    // Comes before the alert, so the user is not asked about a deletion that would do nothing.
    if (!group || CountCommands(group) == 0)
        return nullptr;
    if (warn && holding > 0) {
        // bits gathers what all these layers hold, so it equals kLayerHoldsGuides when they hold
        // guides and nothing else. Of two such layers, one with other contents besides turns
        // "DeleteGuideLayers" into "DeleteMultiLayers".
        ZelString key(holding == 1 ? (bits == kLayerHoldsGuides ? "DeleteOneGuideLayer" : "DeleteOneLayer")
                                   : (bits == kLayerHoldsGuides ? "DeleteGuideLayers" : "DeleteMultiLayers"));
        key.Translate();
        const ZelString name(firstName);
        ReplaceStringParameters(&key, &name);
        // Only the first button, "Yes", goes on. After "No" or "Cancel" the finished group is
        // released and null tells the caller that there is nothing to process.
        if (vistrel::CAlert::ModalAlert(key, ZelString("Yes"), ZelString("No"), ZelString("Cancel"), 1, 2) != 1)
            return nullptr;
    }
    // Gives the reference to the caller; returned plainly, the group would be released by the
    // pointer at the end of the function.
    return group.forget();
}

ICommand* MakeMergeLayersCommand(IControlView* palette)
{
    std::vector<int32_t> rows;
    UIDList selected;
    GetSelectedLayers(rows, selected, palette);
    const int32_t n = selected.Length();
    if (n < 2)
        return nullptr;
    IDataBase* db = selected.GetDataBase();
    UID target = ActiveLayer();
    // Negative when the active layer is not among the selected ones. It is still the target then,
    // and all selected layers are merged into it.
    int32_t p = selected.Location(target);
    if (target == kInvalidUID)
        return nullptr;
    // The sources: the selected layers above the target (nearest first),
    // then those below it.
    std::vector<UID> sources;
    // With A, B, C, D selected from top to bottom and C the target, p is 2: this loop adds B then
    // A, and the next adds D. Without the target in the selection it adds D to A, which the
    // reversal below turns back into A to D.
    for (int32_t i = (p < 0 ? n : p) - 1; i >= 0; --i)
        sources.push_back(selected[i]);
    for (int32_t i = p + 1; p >= 0 && i < n; ++i)
        sources.push_back(selected[i]);
    if (p < 0)
        std::reverse(sources.begin(), sources.end()); // none is the target: in selection order
    ICommand* group = NewCommandGroup("Merge Layers");
    for (UID source : sources) {
        InterfacePtr<ICommand> merge(CmdUtils::CreateCommand(kMergeLayerCmdBoss));
        if (merge) {
            // The target comes first in the item list and the source second; swapped, the merge
            // would run the other way.
            merge->SetItemList(UIDList(db, {target, source}));
            AppendCommand(group, merge);
        }
    }
    // The deletions follow all the merges, since a source has to exist until its contents have
    // moved. A source that cannot be deleted is merged but stays in the document.
    for (UID layer : selected.UIDs()) {
        if (layer == target || !IsDeletable(db, layer))
            continue;
        InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteLayerCmdBoss));
        if (del) {
            del->SetItemList(UIDList(db, {layer}));
            AppendCommand(group, del);
        }
    }
    return group;
}

ICommand* MakeVisibilityLockCommand(UID kept, int32_t kind)
{
    // Also serves as the check on the kind: one that is not in the table leaves the name null, and
    // no group is built.
    static const struct {
        int32_t kind;
        const char* name;
    } kNames[] = {{kShowAllKind, "Show All"},   {kHideOthersKind, "Hide Others"}, {kUnlockAllKind, "Unlock All"},
                  {kLockOthersKind, "Lock Others"}, {kHideAllKind, "Hide All"},  {kLockAllKind, "Lock All"}};
    const char* name = nullptr;
    for (const auto& k : kNames)
        if (k.kind == kind)
            name = k.name;
    InterfacePtr<ILayerList> layers(FrontLayers());
    if (!name || !layers)
        return nullptr;
    IDataBase* db = FrontDocument().GetDataBase();
    ICommand* group = NewCommandGroup(name);
    const bool visibility = kind == kShowAllKind || kind == kHideOthersKind || kind == kHideAllKind;
    for (int32_t i = 0; i < layers->CountLayers(); ++i) {
        const UID layer = layers->GetNthLayer(i);
        InterfacePtr<IDocumentLayer> data(LayerData(UIDRef(db, layer)));
        // Layers that the palette does not list keep their state, even for "Show All" or "Unlock
        // All".
        if (!data || !data->IsListed())
            continue;
        // What true means depends on the kind: visible for the first three, locked for the others.
        // With B kept, "Hide Others" wants true for B alone, while "Lock Others" wants true for
        // all but B.
        bool want = false;
        switch (kind) {
        case kShowAllKind: want = true; break;
        case kHideOthersKind: want = layer == kept; break;
        case kHideAllKind: want = false; break;
        case kUnlockAllKind: want = false; break;
        case kLockOthersKind: want = layer != kept; break;
        case kLockAllKind: want = true; break;
        }
        const bool now = visibility ? data->IsVisible() != kFalse : data->IsLocked() != kFalse;
        // A layer already in the wanted state gets no command, so the group can come back empty
        // when nothing needs to change.
        if (now == want)
            continue;
        InterfacePtr<ICommand> flag(
            MakeFlagCommand(visibility ? kShowLayerCmdBoss : kLockLayerCmdBoss, UIDList(db, {layer}), want));
        AppendCommand(group, flag);
    }
    return group;
}

ICommand* MakeDeleteUnusedLayersCommand()
{
    InterfacePtr<ILayerList> layers(FrontLayers());
    if (!layers)
        return nullptr;
    IDataBase* db = FrontDocument().GetDataBase();
    LayerFilters deletable;
    deletable.listed = 1;
    deletable.deletable = 1;
    // The number of listed layers that could be deleted, whether they hold anything or not; it
    // sets the limit for the loop below.
    const int32_t d = CountLayers(deletable);
    Utils<ILayerQueries> queries;
    InterfacePtr<ICommand> group(NewCommandGroup("Delete Unused Layers"));
    int32_t deleted = 0;
    // Stops one short of d, so one deletable layer remains. With d = 3 and all three empty, two
    // are deleted and the loop ends at 2 + 1 < 3. With d = 1 nothing goes. The walk is bottom up,
    // so the topmost empty layer is the one spared.
    for (int32_t i = 0; queries && i < layers->CountLayers() && deleted + 1 < d; ++i) {
        const UID layer = layers->GetNthLayer(i);
        if (!IsListed(db, layer) || !IsDeletable(db, layer) || queries->GetLayerContents(UIDRef(db, layer)) != 0)
            continue;
        InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteLayerCmdBoss));
        if (!del)
            continue;
        // Building the group deletes nothing yet, so the indexes of the walk hold while it runs.
        del->SetItemList(UIDList(db, {layer}));
        AppendCommand(group, del);
        ++deleted;
    }
    return group && CountCommands(group) > 0 ? group.forget() : nullptr;
}

void OpenLayerOptionsDialog(ActionID action, int32_t mode, IControlView* palette)
{
    const UIDRef doc = FrontDocument();
    if (!doc.GetDataBase())
        return;
    // Stays empty for New Layer, which has no layer to start from. The other two take the
    // selection, or else the active layer.
    UIDList targets(doc.GetDataBase());
    if (action == kLayerOptionsAction || action == kDuplicateLayerAction) {
        std::vector<int32_t> rows;
        UIDList selected;
        GetSelectedLayers(rows, selected, palette);
        if (!selected.IsEmpty())
            targets = selected;
        else if (ActiveLayer() != kInvalidUID)
            targets.Append(ActiveLayer());
    }
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    if (!dialogs)
        return;
    RsrcSpec resource;
    resource.plugin = kStratumlyPluginID;
    resource.type = 501;
    resource.id = 1300;
    InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(resource, IDialogMgr::kModal));
    if (!dialog)
        return;
    // The kind, the mode and the targets must all be set before Open, since the dialog's
    // controller reads them when it fills its fields. The number is that of IID_ILAYERDIALOGKIND
    // in LayerOptionsDialog.cpp.
    if (InterfacePtr<IIntData> kind{dialog, ZelIID(0x4801)})
        kind->Set(int32_t(action.Get()));
    if (InterfacePtr<IIntData> placement{dialog, IIntData::kDefaultIID})
        placement->Set(mode);
    if (InterfacePtr<IUIDListData> list{dialog, IUIDListData::kDefaultIID})
        list->Set(targets);
    // ApplyFields picks the name of its undo step from the same three texts, so the window and the
    // step agree as long as both are changed together.
    const char* title = action == kNewLayerAction ? "New Layer" : action == kDuplicateLayerAction ? "Duplicate Layer" : "Layer Options";
    if (InterfacePtr<ITextControlData> text{dialog, ITextControlData::kDefaultIID})
        text->SetString(ZelString(title));
    (void)dialog->Open();
}

} // namespace stratumly
