// The palette menu's actions: which are enabled or ticked and what they
// are called ("^1" the active layer's name), and what each does, through
// the builders every other part of the palette uses.
#include "Plug-ins/Layout/Stratumly/LayersModel.h"
#include "Plug-ins/Layout/Stratumly/LayersPalette.h"

#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "PluginFrame/ImplementationRecord.h"

namespace stratumly {

namespace {

// The key is translated before the layer's name goes in, so the lookup sees the bare key with its
// "^1" and a translation can put the name where its grammar wants it. A text without "^1" has no
// place for the name.
ZelString Named(const char* key, const ZelString& layer)
{
    ZelString name(key);
    name.Translate();
    ReplaceStringParameters(&name, &layer);
    return name;
}

// UpdateActionStates and DoAction each work out the show, hide and lock choice from the same
// queries. A change to one must be made in the other, or the menu would name one action and carry
// out another.
class CLayersActionComponent final : public CActionComponent {
public:
    explicit CLayersActionComponent(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        if (!list)
            return;
        // This call also brings the palette's rows up to date with the front document, so it has
        // to come before GetSelectedLayers reads them.
        InterfacePtr<IControlView> palette(QueryPalettePanel(kLayersPaletteWidgetID));
        const bool document = FrontDocument().GetDataBase() != nullptr;
        std::vector<int32_t> rows;
        UIDList selected;
        GetSelectedLayers(rows, selected, palette);
        const int32_t n = selected.Length(), listed = CountListedLayers();
        const bool alt = IsOptionAltKeyPressed(), command = IsCommandKeyPressed();
        ZelString active;
        // With no document or no active layer LayerData gives an empty pointer, and the name stays
        // empty.
        if (InterfacePtr<IDocumentLayer> data{LayerData(UIDRef(FrontDocument().GetDataBase(), ActiveLayer()))})
            data->GetName(&active);
        Utils<ILayerQueries> queries;
        int32_t hiddenCount = 0, lockedCount = 0;
        const bool hidden = document && queries && queries->AnyHiddenLayers(FrontDocument(), &hiddenCount);
        const bool locked = document && queries && queries->AnyLockedLayers(FrontDocument(), &lockedCount);
        for (int32_t i = 0; i < list->Length(); ++i) {
            const ActionID action = list->GetNthAction(i);
            // The starting state, so an action that no branch below knows is written back as
            // disabled.
            int16_t state = kDisabled_Unselected;
            // The palette and row size actions are tested before the check for a document, because
            // they have to work with none open.
            if (action == kLayersPaletteAction) {
                state = kEnabledAction | (palette ? kSelectedAction : 0);
            } else if (action == kSmallPaletteRowsAction) {
                state = kEnabledAction | (palette && HasSmallRows(palette) ? kSelectedAction : 0);
            } else if (action == kPasteRemembersLayersAction) {
                state = kDisabled_Unselected; // the preference is not built
            } else if (!document || !palette) {
                // Below this branch both a document and the palette exist, so the later branches
                // don't test for them.
                state = kDisabled_Unselected;
            } else if (action == kNewLayerAction) {
                state = kEnabledAction;
                // The wording follows the modes DoAction passes on: the command key alone gives
                // "Above" (mode 1), with option or alt "Below" (mode 2). Option or alt alone
                // changes nothing.
                list->SetNthActionName(i, command ? Named(alt ? "New Layer Below \"^1\"..." : "New Layer Above \"^1\"...", active)
                                                  : Named("New Layer...", active));
            } else if (action == kDuplicateLayerAction) {
                // The selection is not asked for, since the duplicate builder falls back on the
                // active layer when nothing is selected.
                state = CanDuplicateLayers() ? kEnabledAction : kDisabled_Unselected;
                ZelString one;
                if (n == 1)
                    LayerData(selected.GetRef(0))->GetName(&one);
                // The single form needs exactly one selected layer. None selected gives the plural
                // wording too, with no name in it.
                list->SetNthActionName(i, n == 1 ? Named("Duplicate \"^1\"...", one) : Named("Duplicate Layers...", one));
            } else if (action == kDeleteLayerAction) {
                state = CanDeleteSelectedLayers(palette) ? kEnabledAction : kDisabled_Unselected;
                ZelString one;
                if (n == 1)
                    LayerData(selected.GetRef(0))->GetName(&one);
                list->SetNthActionName(i, n == 1 ? Named("Delete \"^1\"", one) : Named("Delete Layers", one));
            } else if (action == kLayerOptionsAction) {
                state = kEnabledAction;
                ZelString one;
                if (n == 1)
                    LayerData(selected.GetRef(0))->GetName(&one);
                list->SetNthActionName(i, n == 1 ? Named("Layer Options for \"^1\"...", one) : Named("Layer Options...", one));
            } else if (action == kShowHideLayersAction) {
                state = listed > 0 ? kEnabledAction : kDisabled_Unselected;
                // With three listed layers, none hidden and a count of 0, selecting all three
                // reads "Hide All Layers" and selecting one reads "Hide Others". Any hidden layer
                // makes it "Show All Layers", whatever is selected.
                list->SetNthActionName(i, Named(hidden ? "Show All Layers" : hiddenCount == 0 && listed == n ? "Hide All Layers" : "Hide Others", active));
            } else if (action == kLockUnlockLayersAction) {
                state = listed > 0 ? kEnabledAction : kDisabled_Unselected;
                list->SetNthActionName(i, Named(locked ? "Unlock All Layers" : lockedCount == 0 && listed == n ? "Lock All Layers" : "Lock Others", active));
            } else if (action == kMergeLayersAction) {
                // The same limit as in MakeMergeLayersCommand, which returns null for fewer than
                // two.
                state = n > 1 ? kEnabledAction : kDisabled_Unselected;
            } else if (action == kDeleteUnusedLayersAction) {
                state = listed > 1 ? kEnabledAction : kDisabled_Unselected;
            }
            list->SetNthActionState(i, state);
        }
    }

    void DoAction(ActionID action) override
    {
        // Comes before the palette is queried, as this is the action that brings it up. The
        // pointer just holds the returned panel until the return.
        if (action == kLayersPaletteAction) {
            InterfacePtr<IControlView> shown(ShowLayersPalette());
            return;
        }
        InterfacePtr<IControlView> palette(QueryPalettePanel(kLayersPaletteWidgetID));
        if (action == kSmallPaletteRowsAction) {
            if (palette)
                SetSmallRows(palette, !HasSmallRows(palette));
            return;
        }
        if (!FrontDocument().GetDataBase())
            return;
        // The keys are read when the action runs, not carried over from the time the menu was
        // named.
        const bool alt = IsOptionAltKeyPressed(), command = IsCommandKeyPressed();
        InterfacePtr<ICommand> cmd;
        if (action == kNewLayerAction || action == kLayerOptionsAction || action == kDuplicateLayerAction) {
            // The dialog makes its own changes on OK, so cmd stays null here and nothing is
            // processed below. Mode 0 leaves a new layer where it is made, 1 puts it above the
            // active layer and 2 below it.
            OpenLayerOptionsDialog(action, !command ? 0 : alt ? 2 : 1, palette);
        } else if (action == kDeleteLayerAction) {
            // Holding option or alt deletes without asking, even when the layers hold something.
            cmd = InterfacePtr<ICommand>(MakeDeleteLayersCommand(!alt, palette));
        } else if (action == kShowHideLayersAction || action == kLockUnlockLayersAction) {
            const bool show = action == kShowHideLayersAction;
            std::vector<int32_t> rows;
            UIDList selected;
            GetSelectedLayers(rows, selected, palette);
            Utils<ILayerQueries> queries;
            int32_t count = 0;
            const bool any = queries && (show ? queries->AnyHiddenLayers(FrontDocument(), &count)
                                              : queries->AnyLockedLayers(FrontDocument(), &count));
            // Starts as "others" and is changed when the query finds a hidden or locked layer, or
            // when all listed layers are selected. With two of five selected and none hidden it
            // stays kHideOthersKind.
            int32_t kind = show ? kHideOthersKind : kLockOthersKind;
            if (any)
                kind = show ? kShowAllKind : kUnlockAllKind;
            else if (count == 0 && CountListedLayers() == selected.Length())
                kind = show ? kHideAllKind : kLockAllKind;
            // The layer spared by "others" is the active one, not the selection: with two rows
            // selected, the one that is not active is hidden or locked as well.
            cmd = InterfacePtr<ICommand>(MakeVisibilityLockCommand(ActiveLayer(), kind));
        } else if (action == kMergeLayersAction) {
            cmd = InterfacePtr<ICommand>(MakeMergeLayersCommand(palette));
        } else if (action == kDeleteUnusedLayersAction) {
            cmd = InterfacePtr<ICommand>(MakeDeleteUnusedLayersCommand());
        }
        // Null after a dialog action, or when a builder found nothing to do or the user declined
        // the deletion.
        if (cmd)
            (void)CmdUtils::ProcessCommand(cmd);
    }
};

} // namespace

} // namespace stratumly

ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayersActionComponent, kLayersActionComponentImpl)
