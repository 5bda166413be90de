// The "Hyperlinks" palette: its widgets, the list observer that keeps one
// row per listed hyperlink of the front document, the rows' views and
// tips, the four buttons, the sort-mode preference and its command.
//
// Cost: a rebuild re-points the existing rows by index from the top and
// touches only a row whose hyperlink changed, adds rows only at the end and
// deletes only surplus ones; a new hyperlink in the document's reversed
// order inserts one row at the top, so no other row changes.
#include "Plug-ins/Layout/Threadbeam/HyperlinksModel.h"

#include "Platform/Public/CSelectionObserver.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/OpenDocuments.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cmath>

namespace threadbeam {

namespace {

// The list observer's Update tells its notifications apart by protocol. The first of these is
// attached to the document's subject in Follow, and the second announces a change of the active
// context.
constexpr ZelIID kModelChangeProtocol{0x110};
constexpr ZelIID kActiveContextProtocol{0x122};
// Names the change in the sort command's notification. The list observer goes by the protocol
// IID_IHYPERLINKSORTPREF and does not look at this value.
constexpr ClassID kSortChange{0x13620};
// The two cells share one unit of the row: the name spans 0 to 187, the icon starts at 186 and is
// 207 - 186 = 21 wide. Change the three constants together.
constexpr int32_t kRowWidth = 207;
constexpr int32_t kNameRight = 187;
constexpr int32_t kIconLeft = 186;

// The session's workspace subject, which the sort command tells.
InterfacePtr<ISubject> WorkspaceSubject()
{
    // Without the front-document utility the result is an empty pointer, so callers test it before
    // attaching, detaching or notifying. The InterfacePtr takes over the reference that the query
    // returns.
    Utils<IFrontDocUtils> front;
    return InterfacePtr<ISubject>(front ? static_cast<ISubject*>(front->QuerySessionWorkspace(ISubject::kDefaultIID))
                                        : nullptr);
}

// The subject sits on the document's root object. A null database gives an empty pointer, which
// lets Follow pass m_db straight in, whether or not a document was followed before.
InterfacePtr<ISubject> DocumentSubject(IDataBase* db)
{
    return db ? InterfacePtr<ISubject>(db, db->GetRootUID(), ISubject::kDefaultIID) : InterfacePtr<ISubject>();
}

// The row a widget lies in (itself for a row), or null.
IControlView* RowOf(IControlView* widget)
{
    // The walk starts at the widget itself and climbs through its parents, so a name or icon cell
    // finds its row in the same way as the row finds itself.
    for (IControlView* w = widget; w; w = w->GetParentWidget())
        if (w->GetWidgetID() == kHyperlinkRowWidgetID)
            return w;
    return nullptr;
}

// A row stores only a reference to its hyperlink, in its UID data. Views, tips and selection code
// look the hyperlink up again through it each time, so re-pointing a row is enough to change what
// it shows.
UIDRef RowHyperlink(IControlView* row)
{
    InterfacePtr<IUIDData> data(row, IUIDData::kDefaultIID);
    return data ? data->GetRef() : UIDRef();
}

// Judged by the row's own height, not by the list's current setting, so a row draws according to
// the size it was made with. A null row counts as not small.
bool IsSmallRow(IControlView* row) { return row && row->GetHeight() == kSmallRowHeight; }

// The frame's outline in the current colour (left, top, right, bottom).
void Outline(vistrel::GraphicsPort& port, const WidgetRect& r)
{
    port.StrokeLine({r.left, r.top}, {r.right, r.top});
    port.StrokeLine({r.right, r.top}, {r.right, r.bottom});
    port.StrokeLine({r.right, r.bottom}, {r.left, r.bottom});
    port.StrokeLine({r.left, r.bottom}, {r.left, r.top});
}

// Within this unnamed namespace the name hides the function of the same signature that the model
// header declares in threadbeam, so the tips below call this one.
ZelString Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text;
}

// ---- the sort mode -----------------------------------------------------------------

class CHyperlinkSortPref final : public CZelImplementation<IHyperlinkSortPref> {
public:
    explicit CHyperlinkSortPref(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Get() override { return m_mode; }
    void Set(int32_t mode) override
    {
        // Setting the current mode again leaves the object unmarked, so only a real change makes
        // it dirty and due for saving.
        if (mode == m_mode)
            return;
        m_mode = mode;
        ZelUnknownDirty();
    }
    // One call serves both directions: the stream either fills m_mode or stores it. A value read
    // is taken as it is; the list observer checks the range before it builds rows from it.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferInt32(m_mode); }

private:
    int32_t m_mode = kSortReversed;
};

// Sets the mode to its value modulo 3 (a negative value stays negative,
// and is reset by the next list that reads it); joins the step before it.
class CSetHyperlinkSortCmd final : public Command {
public:
    explicit CSetHyperlinkSortCmd(IZelUnknown* boss) : Command(boss)
    {
        // The preference lives on the session's workspace and not in a document, so the command
        // targets the session.
        SetTarget(kSessionTarget);
        SetUndoability(kAutoUndo);
    }

protected:
    void SetUpTarget() override
    {
        // The target database is the one that holds the preference, found through the preference
        // itself. Without a preference no target is set here, and Do then reports the error.
        if (InterfacePtr<IHyperlinkSortPref> pref{Pref()})
            SetTargetDataBase(::GetDataBase(pref.get()));
    }
    void Do() override
    {
        InterfacePtr<IHyperlinkSortPref> pref(Pref());
        InterfacePtr<IIntData> value(this, IIntData::kDefaultIID);
        // With either interface missing, the global error code is set to 1 and the stored mode
        // stays as it was.
        if (!pref || !value)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        // The remainder takes the sign of the value: 5 gives 2, 3 gives 0, and -4 gives -1, which
        // is outside the valid modes.
        pref->Set(value->Get() % 3);
    }
    void DoNotify() override
    {
        if (InterfacePtr<ISubject> subject{WorkspaceSubject()})
            subject->Change(kSortChange, IID_IHYPERLINKSORTPREF, static_cast<ICommand*>(this));
    }

private:
    static InterfacePtr<IHyperlinkSortPref> Pref()
    {
        Utils<IFrontDocUtils> front;
        return InterfacePtr<IHyperlinkSortPref>(
            front ? static_cast<IHyperlinkSortPref*>(front->QuerySessionWorkspace(IID_IHYPERLINKSORTPREF)) : nullptr);
    }
};

// ---- the list observer -------------------------------------------------------------

// It follows the front selection too: the rows of the selection's
// hyperlinks become the selected rows as the selection changes.
class CHyperlinkListObserver final : public CSelectionObserver {
public:
    // The same observer IID is used in each AttachObserver and DetachObserver call below. A detach
    // has to name the IID and protocol of its attach to undo it.
    explicit CHyperlinkListObserver(IZelUnknown* boss) : CSelectionObserver(boss, kWidgetObserverIID) {}
    ~CHyperlinkListObserver() override
    {
        // Detaching here keeps the workspace and document subjects from notifying an observer that
        // no longer exists. During destruction the call resolves to this class's AutoDetach, which
        // works while the members are still alive.
        if (m_attached)
            AutoDetach();
    }

    void AutoAttach() override
    {
        if (m_attached)
            return;
        // Set before the steps below, because Update ignores whatever arrives while the flag is
        // false.
        m_attached = true;
        CSelectionObserver::AutoAttach();
        // A stored mode out of range is put right before the first rows.
        if (const int32_t mode = GetSortMode(); mode < kSortReversed || mode > kSortByIcon)
            (void)SetSortMode(kSortReversed);
        // Attached only after the mode has been put right, so the reset's own notification is not
        // heard here; the Refresh below builds the first rows anyway.
        if (InterfacePtr<ISubject> workspace{WorkspaceSubject()})
            workspace->AttachObserver(this, IID_IHYPERLINKSORTPREF, kWidgetObserverIID);
        // Follow comes before Refresh, since the rebuild reads its hyperlinks from m_db.
        Follow(FrontDocument().GetDataBase());
        Refresh(true);
    }
    void AutoDetach() override
    {
        if (!m_attached)
            return;
        // A database that has been closed must not be asked for its subject, which Follow would do
        // to detach from it. Dropping it first leaves m_db null.
        if (m_db && !IsOpenDocumentDataBase(m_db))
            DropClosedDocument();
        // With m_db null the Refresh that follows removes all rows. AutoAttach makes them anew,
        // and SetSmallRows relies on this pair to replace rows of the old height.
        Follow(nullptr);
        Refresh(false);
        if (InterfacePtr<ISubject> workspace{WorkspaceSubject()})
            workspace->DetachObserver(this, IID_IHYPERLINKSORTPREF, kWidgetObserverIID);
        CSelectionObserver::AutoDetach();
        m_attached = false;
    }
    // Sorts notifications by protocol: a context change may switch documents, a sort change
    // rebuilds, a selection change only moves the selected rows, and the two document protocols
    // report commands. Changes reaching the rows by undo, redo or import come in under the
    // model-change protocol, finished hyperlink commands under the hyperlinks protocol.
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (!m_attached)
            return;
        if (protocol == kActiveContextProtocol) {
            FollowFront();
            return;
        }
        if (protocol == IID_IHYPERLINKSORTPREF) {
            Refresh(false);
            return;
        }
        if (protocol == IID_ISELECTIONCHANGEDPROTOCOL) {
            // Without a followed document there are no rows to select.
            if (m_db)
                SyncRowsWithSelection();
            return;
        }
        // Only now is the pointer read as a command. The protocols handled above return earlier,
        // since they need nothing from it, and a null pointer ends the call below.
        ICommand* cmd = static_cast<ICommand*>(changedBy);
        if (!m_db || !cmd)
            return;
        const ICommand::CommandState state = cmd->GetCommandState();
        if (protocol == kModelChangeProtocol) {
            // Undo and redo of any step, and hyperlinks made without the
            // hyperlink commands (an import): the rows are compared again
            // when the document's hyperlinks may differ from the rows'.
            const bool ours = change.Get() >= 0x13500 && change.Get() <= 0x1353f;
            // If this notice came first, the count test below would already differ and re-point
            // the rows from the top, before the branch for new hyperlinks could insert its single
            // row.
            if (state == ICommand::kDone && (change == kNewHyperlinkCmdBoss || change == kDeleteHyperlinksCmdBoss))
                return; // heard under the hyperlinks' protocol
            // Two cases rebuild: a hyperlink command in a state other than done or not done, and
            // any command after which the count differs. If an import raises the count from 4 to
            // 7, the second applies; a text edit that leaves it at 4 costs one count and no
            // rebuild.
            if ((ours && state != ICommand::kDone && state != ICommand::kNotDone) || CountInModel() != m_modelCount)
                KeepSelection([&] { Refresh(false); });
            return;
        }
        // States other than done are left to the model-change branch above, so an undone hyperlink
        // command does not rebuild the rows twice.
        if (protocol != kHyperlinksProtocol || state != ICommand::kDone)
            return;
        if (change == kNewHyperlinkCmdBoss) {
            // In reversed order the newest hyperlink belongs in row 0. Inserting it there first
            // shifts the others down, so the Refresh below finds them already matching. Without it
            // every row would be re-pointed by one place. If more than one was made, Refresh puts
            // the rest right.
            const UIDList* items = cmd->GetItemList();
            if (items->Length() > 0 && GetSortMode() == kSortReversed)
                FillHyperlinkRow(UIDRef(m_db, (*items)[0]), 0, false);
            // The rows selected afterwards are those of the text selection, not the ones selected
            // before.
            Refresh(true);
        } else if (change == kDeleteHyperlinksCmdBoss) {
            // The selection is not restored: the rebuild clears it, and the rows that were deleted
            // are gone.
            Refresh(false);
        } else if (change == kChangeHyperlinksCmdBoss || change == kUpdateHyperlinksCmdBoss) {
            // A change or update may rename hyperlinks or move them in a sorted list, so the
            // selected ones are found again by UID and not by row index.
            KeepSelection([&] { Refresh(false); });
        }
    }

private:
    // The palette is the nearest ancestor that carries UID data. The search starts at the list's
    // parent, and rows, which carry UID data too, lie below the list and are never met. The
    // pointer returned holds no reference of its own; null means there is no such ancestor.
    IControlView* Palette()
    {
        InterfacePtr<IControlView> list(this, IControlView::kDefaultIID);
        for (IControlView* w = list ? list->GetParentWidget() : nullptr; w; w = w->GetParentWidget())
            if (InterfacePtr<IUIDData>{w, IUIDData::kDefaultIID})
                return w;
        return nullptr;
    }
    // Both callers have checked that m_db is set. A document without a hyperlink list counts as 0.
    int32_t CountInModel()
    {
        InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(m_db));
        return links ? links->GetHyperlinkCount() : 0;
    }
    // Runs the refresh with the selection saved around it, because the rebuild clears the selected
    // rows. The hyperlinks are remembered by UID: if the one in row 1 moves to row 4, row 4 is
    // selected afterwards. Those that no longer have a row drop out.
    template <class F>
    void KeepSelection(F refresh)
    {
        UIDList kept;
        InterfacePtr<IControlView> palette(Palette(), IControlView::kDefaultIID);
        (void)GetSelectedHyperlinks(&kept, palette);
        refresh();
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        std::vector<int32_t> again;
        for (int32_t i = 0; rows && i < rows->Length(); ++i)
            if (std::find(kept.UIDs().begin(), kept.UIDs().end(), RowHyperlink(rows->GetWidget(i)).GetUID()) !=
                kept.UIDs().end())
                again.push_back(i);
        // When none of the remembered hyperlinks has a row, the cleared selection is left as the
        // rebuild made it.
        if (controller && !again.empty())
            controller->SelectRows(again, kTrue);
    }

    void FollowFront()
    {
        IDataBase* front = FrontDocument().GetDataBase();
        // Equal pointers count as the same document only while that database is still open; a
        // closed one has to be dropped even if the front pointer matches it.
        const bool open = !m_db || IsOpenDocumentDataBase(m_db);
        if (front == m_db && open)
            return;
        // Must come before Follow, which would otherwise look up the old document's subject in a
        // closed database.
        if (!open)
            DropClosedDocument();
        Follow(front);
        Refresh(true);
    }
    // The closed document's rows go without touching its database.
    void DropClosedDocument()
    {
        // Clearing the pointer is what makes the following Follow skip the detach from the closed
        // document.
        m_db = nullptr;
        if (InterfacePtr<IPanelControlData> rows{this, IPanelControlData::kDefaultIID})
            rows->RemoveAllWidgets();
    }
    void Follow(IDataBase* db)
    {
        if (db == m_db)
            return;
        // Both protocols attached below are detached from the old document here. One left behind
        // would let changes in a document no longer shown reach Update, which would take them for
        // changes in m_db.
        if (InterfacePtr<ISubject> old{DocumentSubject(m_db)}) {
            old->DetachObserver(this, kHyperlinksProtocol, kWidgetObserverIID);
            old->DetachObserver(this, kModelChangeProtocol, kWidgetObserverIID);
        }
        m_db = db;
        if (InterfacePtr<ISubject> now{DocumentSubject(m_db)}) {
            now->AttachObserver(this, kHyperlinksProtocol, kWidgetObserverIID);
            now->AttachObserver(this, kModelChangeProtocol, kWidgetObserverIID);
        }
        // The palette's UID data tells the rest of the palette's code which document it shows;
        // ShownDataBase reads it.
        if (InterfacePtr<IUIDData> shown{Palette(), IUIDData::kDefaultIID})
            shown->Set(m_db ? UIDRef(m_db, m_db->GetRootUID()) : UIDRef());
    }

    void Refresh(bool syncSelection)
    {
        // The rows come first, since the buttons decide by the selected rows when they are told.
        // The text selection is applied last because the rebuild empties the row selection.
        RebuildHyperlinkRows();
        // The buttons hear the list's own change.
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
            subject->Change(ClassID(kHyperlinkListWidgetID.Get()), vistrel::kListBoxProtocol, nullptr);
        if (syncSelection)
            SyncRowsWithSelection();
    }

    void RebuildHyperlinkRows()
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        if (!rows || !controller)
            return;
        // No document means no rows, and a count of 0 for the next comparison.
        if (!m_db) {
            rows->RemoveAllWidgets();
            m_modelCount = 0;
            return;
        }
        const int32_t mode = GetSortMode();
        if (mode < kSortReversed || mode > kSortByIcon) {
            (void)SetSortMode(kSortReversed); // its notification rebuilds the rows
            return;
        }
        // Recorded at each rebuild so that Update can tell later whether hyperlinks came or went
        // by some other way.
        m_modelCount = CountInModel();
        int32_t j = 0;
        for (UID uid : CollectSortedHyperlinks(mode, m_db)) {
            const UIDRef ref(m_db, uid);
            InterfacePtr<IHyperlinkObject> link(Hyperlink(ref));
            // The row index advances only for hyperlinks that get a row, so the rows stay without
            // gaps. With four hyperlinks of which the second is hidden, rows 0 to 2 are filled and
            // j ends at 3.
            if (!link || link->IsHidden())
                continue;
            FillHyperlinkRow(ref, j++, true);
        }
        // Selected rows are kept by index, and an index may now stand for another hyperlink, so
        // the selection is cleared. Callers that want it back use KeepSelection or the text
        // selection.
        controller->SelectRows({}, kFalse);
        // Surplus rows go from the end, which leaves the index of every remaining row unchanged.
        // With 6 rows and j at 3, rows 5, 4 and 3 are removed.
        while (rows->Length() > j)
            rows->RemoveWidget(rows->Length() - 1);
    }

    // Row j points at the hyperlink: an existing row is re-pointed (and its
    // name set) only where it differs; else a new row goes in at j.
    void FillHyperlinkRow(const UIDRef& hyperlink, int32_t j, bool reuse)
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        if (!rows || !controller)
            return;
        // Without reuse the row is inserted at j whatever is there, and later rows move down by
        // one. With reuse, a row of the list's current height is kept.
        if (reuse && j < rows->Length() && rows->GetWidget(j)->GetHeight() == controller->GetRowHeight()) {
            IControlView* row = rows->GetWidget(j);
            if (InterfacePtr<IUIDData> data{row, IUIDData::kDefaultIID}; data && data->GetRef() != hyperlink)
                data->Set(hyperlink);
            // The name is compared even when the reference is unchanged, because a hyperlink can
            // be renamed without moving.
            SetRowName(row);
            return;
        }
        if (reuse && j < rows->Length())
            rows->RemoveWidget(j); // a row of the other size
        // CreateHyperlinkRow hands over a reference, which this pointer holds and releases at the
        // end of the call.
        InterfacePtr<IControlView> made(CreateHyperlinkRow(hyperlink, controller->GetRowHeight()));
        if (made)
            rows->InsertWidget(made, j);
    }

    static IControlView* CreateHyperlinkRow(const UIDRef& hyperlink, int32_t height)
    {
        IControlView* row = vistrel::CreateWidget(kHyperlinkRowBoss, kHyperlinkRowWidgetID, kRowWidth, height);
        InterfacePtr<IPanelControlData> cells(row, IPanelControlData::kDefaultIID);
        if (!row || !cells)
            return row;
        // The reference has to be stored before SetRowName below, which finds the hyperlink
        // through it.
        if (InterfacePtr<IUIDData> data{row, IUIDData::kDefaultIID})
            data->Set(hyperlink);
        InterfacePtr<IControlView> name(
            vistrel::CreateWidget(kHyperlinkRowNameBoss, kHyperlinkRowNameWidgetID, kNameRight, height));
        InterfacePtr<IControlView> icon(
            vistrel::CreateWidget(kHyperlinkRowIconBoss, kHyperlinkRowIconWidgetID, kRowWidth - kIconLeft, height));
        // Each cell is optional: when one cannot be made, the row is still returned with the
        // other.
        if (icon) {
            icon->MoveTo({kIconLeft, 0});
            cells->AddWidget(icon);
        }
        if (name) {
            if (InterfacePtr<vistrel::ITextTruncation> cut{name, vistrel::ITextTruncation::kDefaultIID})
                cut->SetTruncates(kTrue);
            cells->AddWidget(name);
        }
        SetRowName(row);
        return row;
    }
    static void SetRowName(IControlView* row)
    {
        ZelString name;
        // A hyperlink that can't be found leaves the name empty, so a row never keeps the text of
        // the one it showed before.
        if (InterfacePtr<IHyperlinkObject> link{Hyperlink(RowHyperlink(row))})
            link->GetName(&name);
        InterfacePtr<ITextControlData> text(vistrel::FindWidgetBelow(row, kHyperlinkRowNameWidgetID),
                                            ITextControlData::kDefaultIID);
        // Text that is already right is not set again, so a rebuild leaves unchanged rows alone.
        if (text && !(text->GetString() == name))
            text->SetString(name);
    }

    // The rows of the selection's hyperlinks become the selected rows.
    void SyncRowsWithSelection()
    {
        UIDList wanted, selected;
        GetSelectionHyperlinks(&wanted);
        InterfacePtr<IControlView> palette(Palette(), IControlView::kDefaultIID);
        (void)GetSelectedHyperlinks(&selected, palette);
        // The lists are compared as sets: equal lengths and every selected UID among the wanted
        // ones. Selected 5, 9 and wanted 9, 5 therefore match, and the controller is not called.
        const auto in = [&](UID uid) { return std::find(wanted.UIDs().begin(), wanted.UIDs().end(), uid) != wanted.UIDs().end(); };
        if (selected.Length() == wanted.Length() && std::all_of(selected.UIDs().begin(), selected.UIDs().end(), in))
            return;
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IListBoxController> controller(this, IListBoxController::kDefaultIID);
        std::vector<int32_t> select;
        for (int32_t i = 0; rows && i < rows->Length(); ++i)
            if (in(RowHyperlink(rows->GetWidget(i)).GetUID()))
                select.push_back(i);
        if (!controller)
            return;
        // An empty list is passed on too: when the text selection holds no listed hyperlink, the
        // selected rows are cleared.
        controller->SelectRows(select, kTrue);
        // The rows were collected in ascending order, so the first is the topmost. The list
        // scrolls only when that row lies above the visible part.
        if (!select.empty() && (select.front() < controller->GetFirstVisible()))
            controller->ScrollTo(select.front());
    }

    // The followed document's database, not owned, or null. It can outlive the document as a
    // pointer, so FollowFront and AutoDetach ask IsOpenDocumentDataBase before using it.
    IDataBase* m_db = nullptr;
    bool m_attached = false;
    int32_t m_modelCount = 0; // the document's hyperlinks at the last rebuild
};

// ---- rows: views and tips ----------------------------------------------------------

// The row's name on its background: the selection colour while the row is
// selected; large rows outlined.
class CHyperlinkRowNameView final : public vistrel::WStaticTextView {
public:
    explicit CHyperlinkRowNameView(IZelUnknown* boss) : WStaticTextView(boss) {}
    void Draw(vistrel::GraphicsPort& port) override
    {
        // The hyperlink is looked up at every draw, so the current name appears; with no front
        // document or no hyperlink, nothing is painted.
        InterfacePtr<IHyperlinkObject> link(Hyperlink(RowHyperlink(RowOf(this))));
        if (!FrontDocument().GetDataBase() || !link)
            return;
        const bool hilited = IsHilited();
        const WidgetRect frame = vistrel::OwnFrame(this);
        port.SetColor(vistrel::InterfaceColor(gPlugInHost, hilited ? kSelectedRowColor : kRowColor));
        port.FillRect(frame);
        if (!IsSmallRow(RowOf(this))) {
            // The outline has the colour of an unselected row, so it stands out only against the
            // selection colour.
            port.SetColor(vistrel::InterfaceColor(gPlugInHost, kRowColor));
            // One less on the right and at the bottom keeps all four lines inside the frame.
            Outline(port, {frame.left, frame.top, frame.right - 1, frame.bottom - 1});
        }
        ZelString name;
        link->GetName(&name);
        std::string text = name.GetPlatformString();
        // The 10 units are the indent at which the text is drawn below. The lower bound of 0
        // matters because a negative width would turn into a huge size_t. A frame 187 wide leaves
        // 177 units for characters.
        const size_t fits = size_t(std::max(frame.right - frame.left - 10, 0) / vistrel::kCharWidth);
        // The dots count towards the limit: with room for 10, a name of 14 characters becomes its
        // first 7 and three dots. With room for 3 or fewer it is cut without dots.
        if (text.size() > fits)
            text = fits > 3 ? text.substr(0, fits - 3) + "..." : text.substr(0, fits);
        port.SetColor(vistrel::InterfaceColor(gPlugInHost, hilited ? kSelectedRowTextColor : kRowTextColor));
        // Three units above the lower edge: 9 in a frame 12 high, 16 in one 19 high.
        const int32_t baseline = std::max(frame.bottom - frame.top - 3, 0);
        port.DrawText(GetInterfaceFont(hilited), ZelString(text), WidgetPoint{frame.left + 10, baseline});
    }
};

// The icon of the hyperlink's kind; a selected large row's outline joins
// the name's.
class CHyperlinkRowIconView final : public vistrel::WIconSuiteButtonView {
public:
    explicit CHyperlinkRowIconView(IZelUnknown* boss) : WIconSuiteButtonView(boss) {}
    void Draw(vistrel::GraphicsPort& port) override
    {
        IControlView* row = RowOf(this);
        InterfacePtr<IHyperlinkObject> link(Hyperlink(RowHyperlink(row)));
        if (!FrontDocument().GetDataBase() || !link)
            return;
        int32_t icon = 0, plugin = 0;
        link->GetIcon(&icon, &plugin);
        // The stored icon is replaced only when the hyperlink's kind gives another one, so an
        // ordinary redraw changes no data.
        if (InterfacePtr<IIconSuiteData> data{this, IIconSuiteData::kDefaultIID}; data && data->GetIconID() != icon)
            data->SetIconID(icon);
        // Taken from the row and not from this button, so the icon's background matches the state
        // of the whole row.
        const bool selected = row && row->IsHilited();
        const WidgetRect frame = vistrel::OwnFrame(this);
        port.SetColor(vistrel::InterfaceColor(gPlugInHost, selected ? kSelectedRowColor : kRowColor));
        port.FillRect(frame);
        if (selected && !IsSmallRow(row)) {
            port.SetColor(vistrel::InterfaceColor(gPlugInHost, kRowColor));
            Outline(port, {frame.left - 1, frame.top, frame.right - 1, frame.bottom - 1});
        }
        port.DrawIcon(icon, !IsEnabled(), frame);
    }
};

// "-> destination[, description]", "[None]" without a destination.
class CHyperlinkRowTip final : public CZelImplementation<ITip> {
public:
    explicit CHyperlinkRowTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        InterfacePtr<IControlView> self(this, IControlView::kDefaultIID);
        // The reference is kept because its database is needed again: the hyperlink gives its
        // destination only as a UID within the same document.
        const UIDRef ref = RowHyperlink(RowOf(self));
        InterfacePtr<IHyperlinkObject> link(Hyperlink(ref));
        if (!link)
            return {};
        InterfacePtr<IHyperlinkDestObject> dest(
            link->GetDestinationUID() != kInvalidUID
                ? InterfacePtr<IHyperlinkDestObject>(UIDRef(ref.GetDataBase(), link->GetDestinationUID()),
                                                     IHyperlinkDestObject::kDefaultIID)
                : InterfacePtr<IHyperlinkDestObject>());
        // Reached both when no destination is set and when the stored UID no longer leads to a
        // destination object.
        if (!dest)
            return Translated("NoDest");
        ZelString name, description;
        if (dest->IsUnnamed())
            name = Translated("[Unnamed]");
        else
            dest->GetName(&name);
        dest->GetDescription(&description);
        // The text pattern depends on whether there is a description: one form has a place for the
        // name alone, the other for both.
        ZelString tip = Translated(description.IsEmpty() ? "Hyperlink Tooltip 1 Param" : "Hyperlink Tooltip 2 Params");
        ReplaceStringParameters(&tip, &name, &description);
        return tip;
    }
};

// ---- the buttons -------------------------------------------------------------------

enum ButtonKind { kGoToSourceButton, kGoToDestinationButton, kNewHyperlinkButton, kDeleteButton };

// Decides from the palette's current state whether a button can act. Delete takes one or more
// selected rows, the two Go To buttons exactly one; New looks only at the text selection and
// ignores the rows.
bool ButtonWanted(ButtonKind kind)
{
    InterfacePtr<IControlView> palette(QueryPalettePanel());
    UIDList selected;
    const int32_t n = GetSelectedHyperlinks(&selected, palette);
    switch (kind) {
    case kDeleteButton:
        return n >= 1;
    case kGoToSourceButton:
        return n == 1;
    case kGoToDestinationButton: {
        if (n != 1)
            return false;
        InterfacePtr<IHyperlinkObject> link(Hyperlink(selected.GetRef(0)));
        InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(selected.GetDataBase()));
        if (!link || !links)
            return false;
        const UID dest = link->GetDestinationUID();
        // Going to the destination needs one that is set, is not waiting for an update and still
        // exists in the document.
        return dest != kInvalidUID && !link->NeedsUpdate() &&
               InterfacePtr<IHyperlinkDestObject>(UIDRef(selected.GetDataBase(), dest), IHyperlinkDestObject::kDefaultIID);
    }
    case kNewHyperlinkButton:
        return SelectionCanBeSource();
    }
    return false;
}

// Each button is enabled while it can act; it hears the list's changes.
template <ButtonKind Kind>
class CHyperlinkButtonObserver final : public vistrel::CListButtonObserver {
public:
    explicit CHyperlinkButtonObserver(IZelUnknown* boss) : CListButtonObserver(boss, kHyperlinkListWidgetID) {}

protected:
    // Kind is fixed at compile time, so each button has its own observer class and the shared rule
    // stays in ButtonWanted.
    bool16 Wanted() override { return ButtonWanted(Kind) ? kTrue : kFalse; }
};

// One handler for the four buttons: the branch for Kind is chosen at compile time, and the others
// are discarded in that instantiation.
template <ButtonKind Kind>
class CHyperlinkButtonEventHandler final : public CEventHandler {
public:
    explicit CHyperlinkButtonEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& event) override
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        // Returning kFalse leaves the click unhandled when the button is disabled or there is no
        // front document or view to act on.
        if (!button || !button->IsEnabled() || !FrontDocument().GetDataBase() || !HasFrontView())
            return kFalse;
        InterfacePtr<IControlView> palette(QueryPalettePanel());
        // Delete asks for confirmation unless Alt is held: the expression is true when the Alt bit
        // is clear.
        if constexpr (Kind == kDeleteButton) {
            (void)DeleteSelectedHyperlinks((event.modifiers & kAltModifier) == 0, palette);
        } else if constexpr (Kind == kGoToSourceButton || Kind == kGoToDestinationButton) {
            UIDList selected;
            // The button is enabled for a single selected row, yet the count is checked again at
            // the click, and the first selected hyperlink is used.
            if (GetSelectedHyperlinks(&selected, palette) > 0)
                if (InterfacePtr<IHyperlinkObject> link{Hyperlink(selected.GetRef(0))})
                    (void)(Kind == kGoToSourceButton ? link->GoToSource() : link->GoToDestination());
        } else if constexpr (Kind == kNewHyperlinkButton) {
            // New mode takes an empty list; the list is there to carry the document's database.
            OpenHyperlinkDialog(kNewHyperlinkActionID, UIDList(FrontDocument().GetDataBase()));
        }
        return kTrue;
    }
};

// A double click on a row opens the options of the selected hyperlinks
// (the list box has selected the row first).
class CHyperlinkRowEventHandler final : public CEventHandler {
public:
    explicit CHyperlinkRowEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 ButtonDblClk(const ZelEvent&) override
    {
        InterfacePtr<IControlView> palette(QueryPalettePanel());
        // Without a shown document there is nothing to edit, and the double click stays unhandled.
        if (!ShownDataBase(palette))
            return kFalse;
        UIDList selected;
        if (GetSelectedHyperlinks(&selected, palette) > 0)
            OpenHyperlinkDialog(kHyperlinkOptionsActionID, selected);
        return kTrue;
    }
};

// Key is an index into the table below, in the order of ButtonKind: 0 for Go To Source up to 3 for
// Delete. The registrations at the end of the file depend on that order.
template <int Key>
class CHyperlinkFixedTip final : public CZelImplementation<ITip> {
public:
    explicit CHyperlinkFixedTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        static const char* const kKeys[] = {"GotoHyperlinkSourceTip", "GotoHyperlinkDestTip", "NewHyperlinkTip",
                                            "DeleteHyperlinkTip"};
        return Translated(kKeys[Key]);
    }
};

// ---- the palette -------------------------------------------------------------------

// The palette's size: 207 to 10000 wide, 55 to 10000 high; the button
// strip keeps its height and the list takes the rest.
class CHyperlinkPaletteView final : public vistrel::PalettePanelView {
public:
    explicit CHyperlinkPaletteView(IZelUnknown* boss) : PalettePanelView(boss) {}
    ZelPoint ConstrainDimensions(const ZelPoint& wanted) override
    {
        InterfacePtr<IPanelControlData> children(this, IPanelControlData::kDefaultIID);
        // The strip is passed as null when the palette has no child panel interface.
        return vistrel::ConstrainPaletteSize(wanted, children ? children->FindWidget(kHyperlinkButtonStripWidgetID) : nullptr,
                                             ListBoxOf(this));
    }
};

} // namespace

IControlView* ShowHyperlinksPalette()
{
    Utils<IPaletteUtils> palettes;
    if (!palettes)
        return nullptr;
    // A palette that already exists is returned as it is, with the reference from the query passed
    // on to the caller.
    if (IControlView* shown = palettes->QueryPalette(kHyperlinkPaletteWidgetID))
        return shown;
    vistrel::ListPaletteWidgets made =
        vistrel::CreateListPalette(kHyperlinkPaletteBoss, kHyperlinkPaletteWidgetID, "ThreadbeamPopup", kHyperlinkListBoxBoss,
                                   kHyperlinkListWidgetID, kHyperlinkButtonStripWidgetID, kLargeRowHeight);
    // From here the pointer owns the new palette, so the early return below releases it. The
    // forget at the end gives that reference to the caller.
    InterfacePtr<IControlView> palette(std::move(made.palette));
    InterfacePtr<IPanelControlData> stripChildren(made.bar, IPanelControlData::kDefaultIID);
    if (!palette || !stripChildren)
        return nullptr;
    struct Button {
        ClassID cls;
        WidgetID id;
        int32_t left, icon;
    };
    // Buttons are 30 wide, so each pair overlaps by one unit: 73 to 103 with 102 to 132, and 134
    // to 164 with 163 to 193. Two units separate the pairs, and the last button ends within the
    // palette's minimum width of 207.
    const Button buttons[] = {{kGoToSourceButtonBoss, kGoToSourceButtonWidgetID, 73, 3000},
                              {kGoToDestinationButtonBoss, kGoToDestinationButtonWidgetID, 102, 3001},
                              {kNewHyperlinkButtonBoss, kNewHyperlinkButtonWidgetID, 134, 256},
                              {kDeleteHyperlinkButtonBoss, kDeleteHyperlinkButtonWidgetID, 163, 257}};
    for (const Button& b : buttons) {
        InterfacePtr<IControlView> button(vistrel::CreateWidget(b.cls, b.id, 30, 16));
        // A button that can't be made is left out, and the palette is still shown with the others.
        if (!button)
            continue;
        button->MoveTo({b.left, -1});
        if (InterfacePtr<IIconSuiteData> icon{button, IIconSuiteData::kDefaultIID})
            icon->SetIconID(b.icon);
        stripChildren->AddWidget(button);
    }
    palettes->ShowPalette(palette);
    return palette.forget();
}

void SetSmallRows(IControlView* palette, bool small)
{
    IControlView* list = ListBoxOf(palette);
    InterfacePtr<IListBoxController> controller(list, IListBoxController::kDefaultIID);
    // Nothing happens when the rows already have the wanted size; otherwise they would all be
    // removed and built again for no change.
    if (!controller || (controller->GetRowHeight() == kSmallRowHeight) == small)
        return;
    std::vector<int32_t> selected;
    // Read before the observer is detached, since detaching removes the rows and their selection
    // with them.
    controller->GetSelectedRows(selected);
    // The new height must be in place before AutoAttach, because the rows it builds take their
    // height from the controller.
    controller->SetRowHeight(small ? kSmallRowHeight : kLargeRowHeight);
    // Rows of the other size are made anew, for the same hyperlinks.
    if (InterfacePtr<IObserver> observer{list, kWidgetObserverIID}) {
        observer->AutoDetach();
        observer->AutoAttach();
    }
    // Comes last: AutoAttach has just selected the rows of the text selection, and this puts the
    // earlier ones back. The indexes still fit because the sort order has not changed.
    controller->SelectRows(selected, kTrue);
}

bool HasSmallRows(IControlView* palette)
{
    InterfacePtr<IListBoxController> controller(ListBoxOf(palette), IListBoxController::kDefaultIID);
    // A missing palette list gives false, the same answer as for large rows.
    return controller && controller->GetRowHeight() == kSmallRowHeight;
}

void RotateDetailLevel(IControlView* palette)
{
    if (!palette)
        return;
    // From mode 2 the step is (2 + 1) % 3 = 0. The rows follow through the sort command's
    // notification, so no refresh is called here.
    if (IsOptionAltKeyPressed()) {
        (void)SetSortMode((GetSortMode() + 1) % 3);
        return;
    }
    SetSmallRows(palette, !HasSmallRows(palette));
}

} // namespace threadbeam

// The sort preference is the one persistent class here, as it has a ReadWrite to save its mode.
// Each template instance needs its own registration, so a new button kind needs one for its
// observer, its event handler and its tip.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(threadbeam::CHyperlinkSortPref, kHyperlinkSortPrefImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CSetHyperlinkSortCmd, kSetHyperlinkSortCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkListObserver, kHyperlinkListObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkRowNameView, kHyperlinkRowNameViewImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkRowIconView, kHyperlinkRowIconViewImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkRowTip, kHyperlinkRowTipImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonObserver<threadbeam::kGoToSourceButton>, kGoToSourceButtonObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonObserver<threadbeam::kGoToDestinationButton>,
                            kGoToDestinationButtonObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonObserver<threadbeam::kNewHyperlinkButton>, kNewHyperlinkButtonObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonObserver<threadbeam::kDeleteButton>, kDeleteHyperlinkButtonObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonEventHandler<threadbeam::kGoToSourceButton>,
                            kGoToSourceButtonEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonEventHandler<threadbeam::kGoToDestinationButton>,
                            kGoToDestinationButtonEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkRowEventHandler, kHyperlinkRowEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonEventHandler<threadbeam::kNewHyperlinkButton>,
                            kNewHyperlinkButtonEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkButtonEventHandler<threadbeam::kDeleteButton>,
                            kDeleteHyperlinkButtonEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkFixedTip<0>, kGoToSourceTipImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkFixedTip<1>, kGoToDestinationTipImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkFixedTip<2>, kNewHyperlinkTipImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkFixedTip<3>, kDeleteHyperlinkTipImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CHyperlinkPaletteView, kHyperlinkPaletteViewImpl)
