// The Synchronize Options dialog: the book's synchronize settings as a
// tree of check boxes (a group's box sets all its entries and shows
// whether some or all are set), the style source's path, OK storing changed
// settings (one undo step, nothing synchronised) and "&Synchronize"
// synchronising at once with the settings shown, storing nothing.
#include "Plug-ins/Layout/Binderon/BinderonIDs.h"
#include "Plug-ins/Layout/Binderon/BinderonNames.h"
#include "Plug-ins/Layout/Binderon/BinderonSync.h"
#include "Plug-ins/Layout/Binderon/BookViews.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBookOutput.h"
#include "Platform/Public/IBookSync.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/TreeViews.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>

namespace binderon {

// Both the book and the selection are put on the dialog itself before it opens, because
// InitializeFields and SynchronizeWithDialog read them from the dialog and never go back to the
// panel.
void OpenSyncOptionsDialog(IControlView* panel)
{
    IBookModel* book = panel ? BookOfPath(PanelBookPath(panel)) : nullptr;
    InterfacePtr<IUIDListData> selected(panel, IUIDListData::kDefaultIID);
    if (!book)
        return;
    InterfacePtr<IDialog> dialog(CreateModalDialog(kSyncOptionsView));
    InterfacePtr<IUIDData> target(dialog, IUIDData::kDefaultIID);
    InterfacePtr<IUIDListData> entries(dialog, IUIDListData::kDefaultIID);
    if (!dialog || !target || !entries)
        return;
    target->Set(book->GetBookRef());
    // A panel without a selection list still yields a list, an empty one tied to the book's
    // database, so SynchronizeWithDialog finds the interface filled in either way.
    entries->Set(selected ? selected->GetRef() : UIDList(book->GetBookRef().GetDataBase()));
    (void)dialog->Open();
}

namespace {

constexpr int32_t kSyncNodeType = 0x10101;
// The kind of the root and of the groups. An entry's kind must differ from it, or IsGroup would
// take the entry for a group and show it with a tri-state box.
constexpr int32_t kNoKind = 0;

// The order of a group: the known groups first, in their order.
int32_t GroupOrder(const std::string& group)
{
    if (group.empty())
        return -1; // the root
    // Any other name gets 2, so groups called "Alpha" and "Beta" tie here and Less goes on to
    // compare the names themselves. The English names serve as keys; they are translated only for
    // the label.
    return group == "General Styles" ? 0 : group == "CJK Styles" ? 1 : 2;
}

// A node of the tree: the root (no group), a group (no kind) or an entry.
class SyncOptionsNodeID final : public vistrel::NodeIDClass {
public:
    static constexpr int32_t kNodeType = kSyncNodeType;
    // Group and entry names are taken by value and moved in, so the node owns its strings and does
    // not depend on the settings it was made from.
    SyncOptionsNodeID(int32_t kind, std::string group, std::string entry, bool flag)
        : m_kind(kind), m_group(std::move(group)), m_entry(std::move(entry)), m_flag(flag)
    {
    }
    int32_t GetNodeType() const override { return kNodeType; }
    // Orders by group rank, then group name, then kind. The entry's name and the flag take no
    // part, so within a group the kind alone tells entries apart, and a node stays equal to an
    // earlier copy of itself after its box was switched.
    bool Less(const vistrel::NodeIDClass& other) const override
    {
        // The cast is unchecked: a node must be compared with nodes of this class only.
        const auto& o = static_cast<const SyncOptionsNodeID&>(other);
        const int32_t a = GroupOrder(m_group), b = GroupOrder(o.m_group);
        if (a != b)
            return a < b;
        if (m_group != o.m_group)
            return m_group < o.m_group; // two groups after the known ones
        // A group's own node has kind 0 and therefore comes before the entries of that group whose
        // kinds are positive.
        return m_kind < o.m_kind;
    }
    // Derived from Less in both directions, so ordering and equality cannot disagree; a new field
    // that should count belongs in Less.
    bool Equals(const vistrel::NodeIDClass& other) const override { return !Less(other) && !other.Less(*this); }
    NodeIDClass* Clone() const override { return new SyncOptionsNodeID(*this); }
    void ReadWrite(IZelStream* s) override
    {
        // The strings pass through local copies because the stream works on ZelString while the
        // node keeps std::string. Assigning them back afterwards takes over what a reading stream
        // delivered; when writing it puts the same text back.
        ZelString group(m_group), entry(m_entry);
        // Kind, group, entry is the stream's order, and reading and writing share it because they
        // share this code.
        s->XferInt32(m_kind);
        s->XferString(group);
        s->XferString(entry);
        m_group = group.GetPlatformString();
        m_entry = entry.GetPlatformString();
    }

    // The node's level follows from two fields: no group name means the root, a group name with
    // kind 0 a group, and anything else an entry. A group in the settings therefore needs a
    // non-empty name, or its node would pass for the root.
    bool IsGroup() const { return m_kind == kNoKind && !m_group.empty(); }
    bool IsRoot() const { return m_group.empty(); }
    int32_t Kind() const { return m_kind; }
    const std::string& Group() const { return m_group; }
    const std::string& Entry() const { return m_entry; }
    bool Flag() const { return m_flag; }

private:
    int32_t m_kind;
    std::string m_group, m_entry;
    // The state when the node was made. It is only a starting value for the box:
    // ApplyNodeIDToWidget replaces it with what the settings hold as long as the group or entry is
    // still found there.
    bool m_flag;
};

vistrel::NodeID GroupNode(const SyncGroup& g)
{
    // A partly set group gets false here, since a bool cannot hold the mixed state;
    // ApplyNodeIDToWidget works out the three states from the group itself.
    return vistrel::NodeID(new SyncOptionsNodeID(kNoKind, g.name, std::string(), GroupState(g) == TriState::kSelected));
}
vistrel::NodeID EntryNode(const SyncGroup& g, const SyncEntry& e)
{
    return vistrel::NodeID(new SyncOptionsNodeID(e.kind, g.name, e.name, e.flag));
}

// The pointer leads into the given settings and holds only while that list is neither changed nor
// destroyed. Null when no group has the name.
const SyncGroup* FindGroup(const SyncSettings& settings, const std::string& name)
{
    auto it = std::find_if(settings.begin(), settings.end(), [&](const SyncGroup& g) { return g.name == name; });
    return it == settings.end() ? nullptr : &*it;
}

// The settings a tree view holds.
class CSyncOptionsTreeAdapter final : public CZelImplementation<vistrel::ITreeViewHierarchyAdapter> {
public:
    explicit CSyncOptionsTreeAdapter(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The empty group name is what makes this node the root, and it needs no settings, so there is
    // a root even for a tree without any.
    vistrel::NodeID GetRootNode() override { return vistrel::NodeID(new SyncOptionsNodeID(kNoKind, "", "", false)); }
    // An entry's parent is built anew from the current settings, so its flag reflects the group as
    // it is now. The root has no parent, and an entry whose group is gone gets an empty node as
    // well.
    vistrel::NodeID GetParentNode(const vistrel::NodeID& node) override
    {
        const SyncOptionsNodeID* n = node.As<SyncOptionsNodeID>();
        if (!n || n->IsRoot())
            return vistrel::NodeID();
        if (n->IsGroup())
            return GetRootNode();
        const SyncGroup* g = FindGroup(Settings(), n->Group());
        return g ? GroupNode(*g) : vistrel::NodeID();
    }
    int32_t GetNumChildren(const vistrel::NodeID& node) override
    {
        const SyncOptionsNodeID* n = node.As<SyncOptionsNodeID>();
        if (!n)
            return 0;
        if (n->IsRoot())
            return int32_t(Settings().size());
        // For an entry the group is not even looked up, which makes it a leaf with 0 children.
        const SyncGroup* g = n->IsGroup() ? FindGroup(Settings(), n->Group()) : nullptr;
        return g ? int32_t(g->entries.size()) : 0;
    }
    // Root children are groups and group children are entries, both in the order of the settings.
    // An index out of range gives an empty node: with three groups, i = 3 under the root finds
    // nothing.
    vistrel::NodeID GetNthChild(const vistrel::NodeID& node, int32_t i) override
    {
        const SyncOptionsNodeID* n = node.As<SyncOptionsNodeID>();
        const SyncSettings& settings = Settings();
        if (!n || i < 0)
            return vistrel::NodeID();
        if (n->IsRoot())
            return size_t(i) < settings.size() ? GroupNode(settings[size_t(i)]) : vistrel::NodeID();
        const SyncGroup* g = n->IsGroup() ? FindGroup(settings, n->Group()) : nullptr;
        return g && size_t(i) < g->entries.size() ? EntryNode(*g, g->entries[size_t(i)]) : vistrel::NodeID();
    }
    int32_t GetChildIndex(const vistrel::NodeID& parent, const vistrel::NodeID& child) override
    {
        const SyncOptionsNodeID* p = parent.As<SyncOptionsNodeID>();
        const SyncOptionsNodeID* c = child.As<SyncOptionsNodeID>();
        const SyncSettings& settings = Settings();
        if (!p || !c)
            return -1;
        // A child that is a group is looked up among the groups whatever parent was passed, since
        // groups exist on that one level only.
        if (p->IsRoot() || c->IsGroup()) {
            for (size_t i = 0; i < settings.size(); ++i)
                if (settings[i].name == c->Group())
                    return int32_t(i);
            return -1;
        }
        const SyncGroup* g = FindGroup(settings, p->Group());
        // Entries are matched by kind, the same key Less uses. With a null group the loop does not
        // run and the result is -1.
        for (size_t i = 0; g && i < g->entries.size(); ++i)
            if (g->entries[i].kind == c->Kind())
                return int32_t(i);
        return -1;
    }
    vistrel::NodeID GetGenericNodeID() override { return GetRootNode(); }

private:
    const SyncSettings& Settings()
    {
        // Static because a reference is returned: a tree without the settings interface reads as
        // an empty list, and the callers need no null check.
        static const SyncSettings kNone;
        InterfacePtr<IBookSyncSettings> settings(this, IBookSyncSettings::kDefaultIID);
        return settings ? settings->Get() : kNone;
    }
};

// A group's node shows a tri-state box, an entry's a plain one.
class CSyncOptionsTreeWidgetMgr final : public vistrel::CTreeViewWidgetMgr {
public:
    explicit CSyncOptionsTreeWidgetMgr(IZelUnknown* boss) : CTreeViewWidgetMgr(boss) {}
    // Builds the empty row, a container with one check box in it; text and state come later in
    // ApplyNodeIDToWidget. The root gets no widget.
    IControlView* CreateWidgetForNode(const vistrel::NodeID& node) override
    {
        const SyncOptionsNodeID* n = node.As<SyncOptionsNodeID>();
        if (!n || n->IsRoot())
            return nullptr;
        InterfacePtr<IControlView> widget(vistrel::CreateWidget(kSyncOptionsNodeBoss, GetWidgetTypeForNode(node), 234, 20));
        // Groups and entries use different box classes but the same widget ID, so
        // ApplyNodeIDToWidget can find the box without asking which sort of row it has.
        InterfacePtr<IControlView> box(vistrel::CreateWidget(n->IsGroup() ? kSyncGroupCheckBoxBoss : kSyncItemCheckBoxBoss,
                                                             kSyncCheckBoxWidgetID, 206, 16));
        InterfacePtr<IPanelControlData> children(widget, IPanelControlData::kDefaultIID);
        if (!widget || !box || !children)
            return nullptr;
        box->MoveTo({n->IsGroup() ? 21 : 35, 2});
        children->AddWidget(box);
        // Gives the reference up to the caller; without forget the InterfacePtr would release the
        // new row on return.
        return widget.forget();
    }
    WidgetID GetWidgetTypeForNode(const vistrel::NodeID& node) override
    {
        const SyncOptionsNodeID* n = node.As<SyncOptionsNodeID>();
        return n && n->IsGroup() ? kSyncGroupNodeWidgetID : kSyncEntryNodeWidgetID;
    }
    // Brings a row in line with its node and the current settings. It is also how a box follows a
    // change made elsewhere in the tree, so it must read the settings and not rely on the flag in
    // the node.
    bool16 ApplyNodeIDToWidget(const vistrel::NodeID& node, IControlView* widget, int32_t depth) override
    {
        if (!CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, depth))
            return kFalse;
        const SyncOptionsNodeID* n = node.As<SyncOptionsNodeID>();
        IControlView* box = vistrel::FindWidgetBelow(widget, kSyncCheckBoxWidgetID);
        InterfacePtr<ITriStateControlData> state(box, ITriStateControlData::kDefaultIID);
        InterfacePtr<ITextControlData> text(box, ITextControlData::kDefaultIID);
        InterfacePtr<IBookSyncSettings> settings(this, IBookSyncSettings::kDefaultIID);
        if (!n || !state || !settings)
            return kFalse;
        // Only group names are translated; an entry's name is shown as the settings have it.
        ZelString label(n->IsGroup() ? n->Group() : n->Entry());
        if (n->IsGroup())
            label.Translate();
        if (text)
            text->SetString(label);
        ITriStateControlData::State shown = n->Flag() ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected;
        // For an entry, or a group no longer in the settings, this lookup gives null and control
        // goes on to the else branch. If that finds no owner either, the node's own flag stays in
        // effect.
        if (const SyncGroup* g = n->IsGroup() ? FindGroup(settings->Get(), n->Group()) : nullptr) {
            const TriState group = GroupState(*g);
            // The box's third state stands for a mixed group, for example one with some entries on
            // and others off.
            shown = group == TriState::kSelected  ? ITriStateControlData::kSelected
                    : group == TriState::kMixed ? ITriStateControlData::kUnknown
                                                : ITriStateControlData::kUnselected;
        } else if (const SyncGroup* owner = FindGroup(settings->Get(), n->Group())) {
            // An entry shows the flag the settings hold now.
            for (const SyncEntry& e : owner->entries)
                if (e.kind == n->Kind() && e.name == n->Entry())
                    shown = e.flag ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected;
        }
        // Set only on a difference, so refreshing a row that is already right leaves its box
        // alone.
        if (state->GetState() != shown)
            state->SetState(shown, kFalse);
        // Replaces the provisional position from CreateWidgetForNode with one that follows the
        // tree's indent for this depth.
        box->MoveTo({GetIndent(depth) + 21, 2});
        return kTrue;
    }
};

// A box of the tree set by the user: the settings of the tree change (a
// group's box sets the whole group), and the boxes that show them follow.
template <bool Group>
class CSyncCheckObserver final : public vistrel::CNodeCheckBoxObserver {
public:
    explicit CSyncCheckObserver(IZelUnknown* boss) : CNodeCheckBoxObserver(boss) {}

private:
    // Works on a copy of the tree's settings and writes it back whole. Nothing reaches the book
    // here; that is left to OK or "&Synchronize".
    void Checked(bool checked) override
    {
        InterfacePtr<IControlView> box(this, IControlView::kDefaultIID);
        InterfacePtr<vistrel::ITreeViewMgr> tree(vistrel::QueryAncestorOf<vistrel::ITreeViewMgr>(box));
        // The settings belong to the tree and not to the box, so all boxes change the same list,
        // the one SynchronizeWithDialog later sends.
        InterfacePtr<IBookSyncSettings> settings(tree, IBookSyncSettings::kDefaultIID);
        InterfacePtr<vistrel::ITreeViewHierarchyAdapter> adapter(tree, vistrel::ITreeViewHierarchyAdapter::kDefaultIID);
        const vistrel::NodeID node = vistrel::NodeOfWidget(box);
        const SyncOptionsNodeID* n = node.As<SyncOptionsNodeID>();
        if (!settings || !adapter || !n)
            return;
        SyncSettings changed = settings->Get();
        UpdateSyncSettings(changed, n->Kind(), n->Group(), n->Entry(), checked, Group);
        // Must come before the NodeChanged calls: ApplyNodeIDToWidget takes the state of a box
        // from these settings and would otherwise show the old one.
        settings->Set(changed);
        tree->NodeChanged(node);
        // A group's box alters each of its entries, so their rows are refreshed. An entry's box
        // can only alter its group's summary, so the parent is refreshed instead: switching off
        // one entry of a full group turns the group's box to mixed.
        if constexpr (Group) {
            for (int32_t i = adapter->GetNumChildren(node) - 1; i >= 0; --i)
                tree->NodeChanged(adapter->GetNthChild(node, i));
        } else {
            tree->NodeChanged(adapter->GetParentNode(node));
        }
    }
};

IControlView* TreeOf(IZelUnknown* dialog)
{
    InterfacePtr<IPanelControlData> panel(dialog, IPanelControlData::kDefaultIID);
    return panel ? panel->FindWidget(kSyncOptionsTreeWidgetID) : nullptr;
}

// Synchronises (or, storeOnly, stores) with the settings the dialog's tree
// shows, over the documents selected when it opened.
int32_t SynchronizeWithDialog(IZelUnknown* dialog, bool16 useStoredSettings, bool16 storeOnly)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBookSyncCmdBoss));
    InterfacePtr<IBookSyncCmdData> data(cmd, IBookSyncCmdData::kDefaultIID);
    InterfacePtr<IBookSyncSettings> settings(cmd, IBookSyncSettings::kDefaultIID);
    InterfacePtr<IBookSyncSettings> shown(TreeOf(dialog), IBookSyncSettings::kDefaultIID);
    InterfacePtr<IUIDData> target(dialog, IUIDData::kDefaultIID);
    InterfacePtr<IUIDListData> selected(dialog, IUIDListData::kDefaultIID);
    InterfacePtr<IBookModel> book(target ? target->GetRef() : UIDRef(), IBookModel::kDefaultIID);
    InterfacePtr<IBookDocList> docs(target ? target->GetRef() : UIDRef(), IBookDocList::kDefaultIID);
    if (!data || !settings || !shown || !selected || !book || !docs)
        return 1;
    // The command gets the settings from the tree, not from the book, so it acts on what the user
    // sees.
    settings->Set(shown->Get());
    std::vector<UID> all;
    for (int32_t i = 0; i < docs->GetDocCount(); ++i)
        all.push_back(docs->GetNthDoc(i));
    const UIDList& entries = selected->GetRef();
    // Decided from the selected entries, all entries in book order and the style source, and
    // passed along with the selection itself.
    const bool whole = SyncWholeBook(entries.UIDs(), all, book->GetStyleSourceUID());
    data->Set(book->GetBookFile(), entries, whole ? kTrue : kFalse, useStoredSettings, storeOnly);
    return CmdUtils::ProcessCommand(cmd);
}

class CSyncOptionsController final : public vistrel::CDialogController {
public:
    explicit CSyncOptionsController(IZelUnknown* boss) : CDialogController(boss) {}

    // Fills the dialog from the book that OpenSyncOptionsDialog put on it, and remembers the
    // stored settings so that ApplyFields can tell whether the user changed anything.
    void InitializeFields() override
    {
        InterfacePtr<IUIDData> target(this, IUIDData::kDefaultIID);
        InterfacePtr<IBookModel> book(target ? target->GetRef() : UIDRef(), IBookModel::kDefaultIID);
        InterfacePtr<IBookSyncSettings> stored(target ? target->GetRef() : UIDRef(), IBookSyncSettings::kDefaultIID);
        InterfacePtr<IBookSyncSettings> shown(TreeOf(this), IBookSyncSettings::kDefaultIID);
        InterfacePtr<vistrel::ITreeViewMgr> tree(TreeOf(this), vistrel::ITreeViewMgr::kDefaultIID);
        if (!book || !stored || !shown || !tree)
            return;
        std::string source;
        // A book whose style source has no entry leaves the path empty; the rest of the dialog is
        // set up all the same.
        if (InterfacePtr<IBookDocEntry> entry{UIDRef(target->GetRef().GetDataBase(), book->GetStyleSourceUID()), IBookDocEntry::kDefaultIID}) {
            ZelString path;
            entry->GetFullPath(&path);
            source = DoubledAmpersands(path.GetPlatformString());
        }
        ZelString text(source);
        // A path is literal text and must not be looked up as a translatable string.
        text.SetTranslatable(kFalse);
        SetTextControlData(kSyncSourcePathWidgetID, text);
        m_initial = stored->Get();
        // The tree's settings have to be in place before ChangeRoot, since the adapter answers
        // every question about nodes from them.
        shown->Set(m_initial);
        tree->ChangeRoot();
        InterfacePtr<IUIDListData> selected(this, IUIDListData::kDefaultIID);
        // With the style source as the only selected document there is no other document to bring
        // in line with it, so the button is disabled. An empty selection or two documents leave it
        // enabled.
        const bool onlySource = selected && selected->GetRef().Length() == 1 &&
                                selected->GetRef().UIDs().front() == book->GetStyleSourceUID();
        if (IControlView* button = Widget(kSyncNowButtonWidgetID))
            button->Enable(onlySource ? kFalse : kTrue);
    }

    // OK stores changed settings; nothing is synchronised.
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IDialog> dialog(this, IDialog::kDefaultIID);
        InterfacePtr<IBookSyncSettings> shown(TreeOf(this), IBookSyncSettings::kDefaultIID);
        // The comparison is with the state at opening, so switching a box on and off again counts
        // as no change and stores nothing.
        if (!dialog || !dialog->IsOpen() || !shown || shown->Get() == m_initial)
            return; // closed by "&Synchronize", or nothing changed
        (void)SynchronizeWithDialog(this, kFalse, kTrue);
    }

private:
    // The book's settings as they were when the dialog was filled.
    SyncSettings m_initial;
};

// "&Synchronize" synchronises with the settings shown and closes the
// dialog without storing them.
class CSyncOptionsObserver final : public vistrel::CDialogObserver {
public:
    explicit CSyncOptionsObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kSyncNowButtonWidgetID, kButtonPressProtocol);
    }
    void AutoDetach() override
    {
        // Undone in the reverse order of AutoAttach, with the same widget and protocol, so that
        // each attachment is matched by one detachment.
        DetachFromWidget(kSyncNowButtonWidgetID, kButtonPressProtocol);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        CDialogObserver::Update(change, subject, protocol, data);
        IControlView* button = FindWidget(kSyncNowButtonWidgetID);
        InterfacePtr<IDialog> dialog(this, IDialog::kDefaultIID);
        // The base class has already handled the message; only a press of this one button on a
        // dialog still open goes further. The enabled check keeps to the state InitializeFields
        // chose.
        if (protocol != kButtonPressProtocol || WidgetIDOf(subject) != kSyncNowButtonWidgetID || !button ||
            !button->IsEnabled() || !dialog || !dialog->IsOpen())
            return;
        (void)SynchronizeWithDialog(this, kFalse, kFalse);
        // Reported to the controller as a cancel and not as OK, because OK leads to ApplyFields,
        // which stores. Synchronising comes first, as it reads the tree and the selection from the
        // open dialog.
        if (InterfacePtr<IDialogController> controller{this, IDialogController::kDefaultIID})
            controller->UserCancelled(kSyncNowButtonWidgetID);
        dialog->Close();
    }
};

} // namespace

} // namespace binderon

// The two forms of CSyncCheckObserver are registered under separate IDs; swapping them would make
// an entry's box set its whole group.
ZEL_REGISTER_IMPLEMENTATION(binderon::CSyncOptionsController, kSyncOptionsControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CSyncOptionsObserver, kSyncOptionsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CSyncOptionsTreeAdapter, kSyncOptionsTreeAdapterImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CSyncOptionsTreeWidgetMgr, kSyncOptionsTreeWidgetMgrImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CSyncCheckObserver<true>, kSyncGroupCheckObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CSyncCheckObserver<false>, kSyncItemCheckObserverImpl)
