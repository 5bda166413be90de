// The Pages panel's spread flattening submenu: Default, None (ignore
// transparency) and Custom (own settings, edited in the flattener settings
// dialog) for the spreads selected there, each change one "Set Flattener
// Settings" step; the items show which setting the selected spreads have.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelWidgets.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPagesPanel.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include <unordered_set>
#include <vector>

namespace opaquel {

namespace {

using transparency::IFlattenerSettings;

// Turns the selection in the Pages panel into a list of document spreads, then reports or changes
// the flattener settings of those spreads. Both menu entry points start with SelectedSpreads and
// keep nothing between calls, so they act on the selection as it stands at that moment. The state
// update reads the settings on the spreads, sorts them with ClassifySpread and counts them per
// class. An action writes instead to the settings carried by a command, which gets the spread list
// and is processed once for all of them.
constexpr int32_t kAllSettingsOverridden = 63;

// A document spread (not a master) of the item's database, or none.
UID DocumentSpread(const UIDRef& item)
{
    InterfacePtr<ISpread> spread(item, ISpread::kDefaultIID);
    // A spread that also answers to IMasterSpread is a master, so having ISpread alone is not
    // enough to pass.
    InterfacePtr<IMasterSpread> master(item, IMasterSpread::kDefaultIID);
    return spread && !master ? item.GetUID() : kInvalidUID;
}

// The spreads selected in the Pages panel, in its order: a selected spread
// itself, a selected page its spread, each spread once. Items of another
// database than the first are passed over.
UIDList SelectedSpreads()
{
    Utils<IPaletteUtils> palettes;
    InterfacePtr<IControlView> panel(palettes ? palettes->QueryPalette(kPagesPanelWidgetID) : nullptr);
    IControlView* list = panel ? FindWidgetIn(panel, kPagesPanelWidgetID) : nullptr;
    // When the panel holds no widget of that ID, the selection is asked of the panel itself.
    InterfacePtr<IPanelItemSelection> selection(list ? list : panel.get(), IPanelItemSelection::kDefaultIID);
    if (!selection)
        return UIDList();
    IDataBase* db = nullptr;
    std::vector<UID> spreads;
    std::unordered_set<uint32_t> taken;
    for (const UIDRef& item : selection->GetSelectedItems()) {
        if (!item.GetDataBase() || (db && item.GetDataBase() != db))
            continue;
        UID spread = DocumentSpread(item);
        // The ISpread test keeps a rejected master spread from being treated as a page and looked
        // up through its parent. A page goes through DocumentSpread with its parent's UID, so
        // pages on a master drop out too.
        if (spread == kInvalidUID && !InterfacePtr<ISpread>(item, ISpread::kDefaultIID))
            if (InterfacePtr<IHierarchy> page{item, IHierarchy::kDefaultIID})
                spread = DocumentSpread(UIDRef(item.GetDataBase(), page->GetParentUID()));
        // insert reports false for a UID already taken: two selected pages of one spread yield
        // that spread once, at the place of the first page.
        if (spread == kInvalidUID || !taken.insert(spread.Get()).second)
            continue;
        // The database is fixed by the first item that yields a spread, not by the first item
        // seen, so a skipped master does not decide it.
        db = item.GetDataBase();
        spreads.push_back(spread);
    }
    return UIDList(db, spreads);
}

// The flattener settings dialog (view 1500) over a copy of the settings;
// true, with the values edited, when the user pressed OK.
bool EditCustomSettings(IFlattenerSettings* from, IFlattenerSettings* into)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    if (!dialogs)
        return false;
    const RsrcSpec rsrc{int16_t(WLocaleSetting::GetLocale().language), kOpaquelPluginID, 501, kFlattenerSettingsDialogView};
    InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(rsrc, IDialogMgr::kModal));
    InterfacePtr<IFlattenerSettings> edited(dialog, IFlattenerSettings::kDefaultIID);
    InterfacePtr<IBoolData> confirmed(dialog, IBoolData::kDefaultIID);
    if (!edited || !confirmed)
        return false;
    // The dialog edits its own copy, so leaving it without OK touches neither the source settings
    // nor the target.
    edited->CopyFrom(from);
    // Cleared before opening and read afterwards: the flag alone decides, as the result of Open is
    // ignored. This depends on the dialog being modal.
    confirmed->Set(kFalse);
    (void)dialog->Open();
    if (!confirmed->Get())
        return false;
    into->CopyFrom(edited);
    return true;
}

// Any action other than None and Custom counts as Default, so a new menu item needs its own case
// here.
SpreadFlattening ClassOfAction(ActionID action)
{
    return action == kSpreadFlattenNoneAction     ? SpreadFlattening::kNone
           : action == kSpreadFlattenCustomAction ? SpreadFlattening::kCustom
                                                  : SpreadFlattening::kDefault;
}

class CSpreadFlattenActions : public CActionComponent {
public:
    explicit CSpreadFlattenActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        const UIDList spreads = SelectedSpreads();
        // Indexed by the numeric value of SpreadFlattening, so its three values must stay within 0
        // to 2.
        int32_t counts[3] = {0, 0, 0};
        bool customEqual = true;
        InterfacePtr<IFlattenerSettings> first;
        for (int32_t i = 0; i < spreads.Length(); ++i) {
            InterfacePtr<IFlattenerSettings> s(spreads.GetRef(i), IFlattenerSettings::kDefaultIID);
            // A spread without settings enters no count but still adds to the length passed below:
            // with three spreads, one of them lacking settings, the counts sum to 2.
            if (!s)
                continue;
            if (!first)
                first = s;
            const SpreadFlattening kind = ClassifySpread(s->GetOverrideMask(), s->GetFlatteningOn());
            ++counts[int(kind)];
            if (kind == SpreadFlattening::kCustom && !s->IsEqual(first))
                customEqual = false;
        }
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, SpreadItemState(spreads.Length(), counts[int(ClassOfAction(list->GetNthAction(i)))],
                                                       customEqual));
    }

    void DoAction(ActionID action) override
    {
        const UIDList spreads = SelectedSpreads();
        if (spreads.IsEmpty())
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(transparency::kFlatSettingsSetCmdBoss));
        InterfacePtr<IFlattenerSettings> values(cmd, IFlattenerSettings::kDefaultIID);
        if (!values)
            return;
        cmd->SetItemList(spreads);
        switch (ClassOfAction(action)) {
        case SpreadFlattening::kDefault:
            // An empty override mask is enough for Default, so the flattening flag is left alone.
            values->SetOverrideMask(0);
            break;
        case SpreadFlattening::kNone:
            values->SetOverrideMask(1);
            values->SetFlatteningOn(0);
            break;
        case SpreadFlattening::kCustom: {
            InterfacePtr<IFlattenerSettings> first(spreads.GetRef(0), IFlattenerSettings::kDefaultIID);
            // The dialog starts from the first selected spread, and its result goes to all the
            // selected ones.
            if (!first || !EditCustomSettings(first, values))
                return; // cancelled: nothing changes, no step
            // Set after the dialog's values were copied in, so that the copy cannot replace the
            // flag and mask that mark the spread as Custom. The mask 63 has the six lowest bits
            // set.
            values->SetFlatteningOn(1);
            values->SetOverrideMask(kAllSettingsOverridden);
            break;
        }
        }
        (void)CmdUtils::ProcessCommand(cmd);
    }
};

} // namespace

} // namespace opaquel

ZEL_REGISTER_IMPLEMENTATION(opaquel::CSpreadFlattenActions, opaquel::kSpreadFlattenActionsImpl)
