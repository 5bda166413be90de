// The palette menu "ThreadbeamPopup", the View menu's Show/Hide Hyperlinks
// and the Window menu's "&Hyperlinks": which actions are enabled (or
// ticked) and what each does. The actions that open the destination
// dialogs stay disabled: those dialogs are not part of this plug-in yet.
#include "Plug-ins/Layout/Threadbeam/HyperlinksModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"

namespace threadbeam {

namespace {

// The document's show preference, or the session's without a document.
InterfacePtr<IHyperlinkShowPref> ShowPref(const UIDRef& document)
{
    // A reference without a database would give nothing to query, so the document pointer stays
    // null then, and the null is what steers the next statement to the session's preferences.
    InterfacePtr<IDocument> doc(document.GetDataBase() ? InterfacePtr<IDocument>(document, IDocument::kDefaultIID)
                                                       : InterfacePtr<IDocument>());
    // The document's preferences are used only if the reference really yields an IDocument. The
    // query hands back an untyped interface, hence the cast to the type named by the ID, and the
    // InterfacePtr takes over the reference.
    return InterfacePtr<IHyperlinkShowPref>(static_cast<IHyperlinkShowPref*>(QueryPreferences(
        IHyperlinkShowPref::kDefaultIID, doc ? kDocumentPreferences : kSessionPreferences, doc.get())));
}

// The one hyperlink Go To works on: the selected row's, or with no row
// selected and the palette closed, the text selection's only one.
UIDRef GoToTarget(IControlView* palette)
{
    UIDList selected;
    // The count decides the outcome: one selected row gives that row's hyperlink, two or more give
    // an empty reference, and none falls through to the text selection only when palette is null.
    // With the palette open and no row selected the answer is therefore empty, even if the text
    // selection holds exactly one hyperlink.
    const int32_t n = GetSelectedHyperlinks(&selected, palette);
    if (n == 1)
        return selected.GetRef(0);
    if (n == 0 && !palette) {
        UIDList inSelection;
        GetSelectionHyperlinks(&inSelection);
        if (inSelection.Length() == 1)
            return inSelection.GetRef(0);
    }
    // An empty reference means no single target. UpdateActionStates tests its database to disable
    // Go To, and DoAction passes it to Hyperlink(), which answers null for it.
    return UIDRef();
}

// Stops at the first hyperlink that is out of date and skips UIDs that no longer give a hyperlink
// object. An empty list answers false, so Update is disabled in a document without hyperlinks.
bool AnyNeedsUpdate(const UIDList& links)
{
    for (UID uid : links.UIDs())
        if (InterfacePtr<IHyperlinkObject> link{Hyperlink(UIDRef(links.GetDataBase(), uid))}; link && link->NeedsUpdate())
            return true;
    return false;
}

// UpdateActionStates and DoAction branch over the same action IDs and have to be kept in step. An
// action added to neither is shown disabled and does nothing; one added only to the first can be
// chosen without effect.
class CHyperlinkActionComponent final : public CActionComponent {
public:
    explicit CHyperlinkActionComponent(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        if (!list)
            return;
        // Fetching the palette comes before reading its selection because QueryPalettePanel also
        // has the list refresh itself for the front document. In the other order the selected rows
        // could belong to the document that was in front before.
        InterfacePtr<IControlView> palette(QueryPalettePanel());
        const UIDRef document = FrontDocument();
        UIDList selected;
        const int32_t n = GetSelectedHyperlinks(&selected, palette);
        for (int32_t i = 0; i < list->Length(); ++i) {
            const ActionID action = list->GetNthAction(i);
            // Each action starts out disabled, so an ID that no branch below recognises is
            // reported as disabled.
            int16_t state = kDisabled_Unselected;
            if (action == kHyperlinksPaletteActionID) {
                // The tick is a second bit added to the enabled bit: an open palette gives both, a
                // closed one only kEnabledAction.
                state = kEnabledAction | (palette ? kSelectedAction : 0);
            } else if (action == kSmallPaletteRowsActionID) {
                state = kEnabledAction | (palette && HasSmallRows(palette) ? kSelectedAction : 0);
            } else if (action == kShowHideHyperlinksActionID) {
                state = kEnabledAction;
                InterfacePtr<IHyperlinkShowPref> pref(ShowPref(document));
                // The label names what the action will do next, not the present state. Without a
                // preference it reads "Show Hyperlinks", which agrees with ShowHide turning them
                // on in that case.
                list->SetNthActionName(i, Translated(pref && pref->Get() ? "Hide Hyperlinks" : "Show Hyperlinks"));
            } else if (!document.GetDataBase()) {
                // The branches above work without a document; those below need one. An action that
                // needs a document must be tested after this line, or it could be enabled with a
                // null database.
                state = kDisabled_Unselected;
            } else if (action == kNewHyperlinkFromURLActionID) {
                // Asks for the same two abilities that NewHyperlinkFromURL checks before it
                // starts, so the menu does not offer an action that would return at once.
                state = SelectionCanBeSource() && SelectionCanBeAnchor() ? kEnabledAction : kDisabled_Unselected;
            } else if (action == kNewHyperlinkActionID) {
                state = SelectionCanBeSource() ? kEnabledAction : kDisabled_Unselected;
            } else if (action == kHyperlinkOptionsActionID) {
                state = n >= 1 ? kEnabledAction : kDisabled_Unselected;
            } else if (action == kNewDestinationActionID || action == kDestinationOptionsActionID) {
                state = kEnabledAction;
            } else if (action == kDeleteHyperlinkActionID) {
                state = n >= 1 ? kEnabledAction : kDisabled_Unselected;
            } else if (action == kGoToSourceActionID || action == kGoToDestinationActionID) {
                state = GoToTarget(palette).GetDataBase() ? kEnabledAction : kDisabled_Unselected;
            } else if (action == kResetHyperlinkActionID) {
                // Reset works on exactly one row, so two selected rows disable it. One row is
                // enough if the selection can either replace that hyperlink's source or become a
                // new source.
                state = n == 1 && (CanResetSourceTo(selected.GetRef(0)) || SelectionCanBeSource()) ? kEnabledAction
                                                                                                   : kDisabled_Unselected;
            } else if (action == kUpdateHyperlinkActionID) {
                // Selected rows limit the check to themselves. With two current rows selected and
                // a third, unselected one out of date, Update is disabled; clear the selection and
                // the whole document is checked, so it is enabled.
                state = AnyNeedsUpdate(n > 0 ? selected : AllHyperlinks(document.GetDataBase())) ? kEnabledAction
                                                                                                 : kDisabled_Unselected;
            }
            list->SetNthActionState(i, state);
        }
    }

    void DoAction(ActionID action) override
    {
        // Handled first and on its own because it is a toggle: an open palette is hidden,
        // otherwise one is shown. The pointer returned by the show call is held only so that its
        // reference is released.
        if (action == kHyperlinksPaletteActionID) {
            InterfacePtr<IControlView> palette(QueryPalettePanel());
            if (palette)
                Utils<IPaletteUtils>()->HidePalette(palette);
            else
                InterfacePtr<IControlView> shown(ShowHyperlinksPalette());
            return;
        }
        InterfacePtr<IControlView> palette(QueryPalettePanel());
        const UIDRef document = FrontDocument();
        if (action == kSmallPaletteRowsActionID)
            return RotateDetailLevel(palette);
        if (action == kShowHideHyperlinksActionID)
            return ShowHide(document);
        // Mirrors the document test in UpdateActionStates. The two actions above run without a
        // document, while the rest build lists on its database.
        if (!document.GetDataBase())
            return;
        UIDList selected;
        const int32_t n = GetSelectedHyperlinks(&selected, palette);
        // Holding Option or Alt skips the confirmation question, hence the negation.
        if (action == kDeleteHyperlinkActionID) {
            (void)DeleteSelectedHyperlinks(!IsOptionAltKeyPressed(), palette);
        } else if (action == kGoToSourceActionID || action == kGoToDestinationActionID) {
            // The target is worked out again by the same function that enabled the action, so a
            // hyperlink found through the text selection works here too, although n is 0 then.
            if (InterfacePtr<IHyperlinkObject> link{Hyperlink(GoToTarget(palette))})
                (void)(action == kGoToSourceActionID ? link->GoToSource() : link->GoToDestination());
        } else if (action == kResetHyperlinkActionID) {
            if (n > 0)
                ResetHyperlinkSource(selected.GetRef(0));
        } else if (action == kUpdateHyperlinkActionID) {
            InterfacePtr<ICommand> update(CmdUtils::CreateCommand(kUpdateHyperlinksCmdBoss));
            if (!update)
                return;
            if (InterfacePtr<IBoolData> alt{update, IBoolData::kDefaultIID})
                alt->Set(IsOptionAltKeyPressed() ? kTrue : kFalse);
            // With no row selected the command gets an empty list that still names the database,
            // so it can tell which document is meant.
            update->SetItemList(n > 0 ? selected : UIDList(document.GetDataBase()));
            (void)CmdUtils::ProcessCommand(update);
        } else if (action == kNewHyperlinkFromURLActionID) {
            NewHyperlinkFromURL();
        } else if (action == kNewHyperlinkActionID) {
            OpenHyperlinkDialog(kNewHyperlinkActionID, UIDList(document.GetDataBase()));
        } else if (action == kHyperlinkOptionsActionID) {
            if (n > 0)
                OpenHyperlinkDialog(kHyperlinkOptionsActionID, selected);
        } else if (action == kNewDestinationActionID) {
            OpenNewDestinationDialog(document);
        } else if (action == kDestinationOptionsActionID) {
            OpenDestinationOptionsDialog(document);
        }
    }

private:
    static UIDList AllHyperlinks(IDataBase* db)
    {
        UIDList all(db);
        InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(db));
        // A null list ends the loop before the first pass, so the result is then empty but still
        // bound to db.
        for (int32_t i = 0; links && i < links->GetHyperlinkCount(); ++i) {
            UID uid;
            links->GetNthHyperlink(&uid, i);
            all.Append(uid);
        }
        return all;
    }
    static void ShowHide(const UIDRef& document)
    {
        InterfacePtr<IHyperlinkShowPref> pref(ShowPref(document));
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kShowHideHyperlinksCmdBoss));
        if (!cmd)
            return;
        // Stores the opposite of the current preference. A missing preference counts as hidden, so
        // the first use shows the hyperlinks.
        if (InterfacePtr<IBoolData> value{cmd, IBoolData::kDefaultIID})
            value->Set(pref ? (pref->Get() ? kFalse : kTrue) : kTrue);
        // The item list follows the choice ShowPref made: the document itself when there is one,
        // otherwise an empty list without a database for the session's preference.
        cmd->SetItemList(document.GetDataBase() ? UIDList(document.GetDataBase(), {document.GetUID()}) : UIDList());
        (void)CmdUtils::ProcessCommand(cmd);
    }
};

} // namespace

} // namespace threadbeam

// Stands outside the namespaces, so the class needs its qualified name. Its unnamed namespace is
// no obstacle, because the registration is in the same source file.
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkActionComponent, kHyperlinkActionComponentImpl)
