// The Colorsip Options dialog: one tree of check boxes, a box per attribute
// group with a box per row beneath it, over the dialog's own copies of the
// tool's groups. OK sends one "Set Colorsip Preferences" per group, all in
// one undo step; Cancel drops the copies.
#include "Plug-ins/Layout/Colorsip/ColorsipGroups.h"
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"
#include "Plug-ins/Layout/Colorsip/IColorsip.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/TreeViews.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace colorsip {

namespace {

using vistrel::NodeID;

// Shows the tool's attribute groups as a tree and writes the choice back through commands.
// InitializeFields copies the tool's groups onto the dialog and builds the tree; the adapter
// derives the nodes from Groups(), and the widget manager sets each box from the dialog's copy. A
// click goes through the observer into that copy, and NodeChanged then has the boxes that depend
// on it shown again. The copies are the state all these classes share, reached from a widget by
// searching its ancestors. The observers edit only them and leave the tool to ApplyFields.
constexpr WidgetID kNoRow{0}; // the root and group nodes
constexpr WidgetID kTreeWidgetID{0xbb2c};
constexpr WidgetID kRowNodeWidgetID{0xbb2d};
constexpr WidgetID kGroupNodeWidgetID{0xbb2e};
constexpr WidgetID kNodeCheckBoxWidgetID{0xbb2f};
constexpr uint32_t kRowNodeView = 3500, kGroupNodeView = 3510;

// A node of the options tree: the root (group -1), a group (its index, no
// row) or a row (its group, its position there and its widget ID).
class ColorsipPrefsNodeValue final : public vistrel::NodeIDClass {
public:
    static constexpr int32_t kNodeType = 0xba1f;
    ColorsipPrefsNodeValue(WidgetID row, int32_t group, int32_t position) : m_row(row), m_group(group), m_position(position)
    {
    }
    static NodeID Make(WidgetID row, int32_t group, int32_t position)
    {
        return NodeID(new ColorsipPrefsNodeValue(row, group, position));
    }
    static NodeID Root() { return Make(kNoRow, -1, -1); }
    // A group's position is its own index, so Group(2) holds no row, group 2 and position 2. Code
    // that names a node again has to build the same three values, or Equals will not match it.
    static NodeID Group(int32_t group) { return Make(kNoRow, group, group); }

    int32_t GetNodeType() const override { return kNodeType; }
    bool Less(const NodeIDClass& other) const override
    {
        // The cast is unchecked, so both sides have to be nodes of this class.
        const auto& o = static_cast<const ColorsipPrefsNodeValue&>(other);
        if (m_group != o.m_group)
            return m_group < o.m_group;
        if (m_position != o.m_position)
            return m_position < o.m_position;
        // The row has to take part: the node of group 2 and the third row of group 2 both have
        // group 2 and position 2, and only the row ID tells them apart.
        return m_row.Get() < o.m_row.Get();
    }
    // Built on Less, so equality and order cannot disagree, and a field added to Less counts here
    // too.
    bool Equals(const NodeIDClass& other) const override { return !Less(other) && !other.Less(*this); }
    NodeIDClass* Clone() const override { return new ColorsipPrefsNodeValue(*this); }
    // One routine serves reading and writing, so the order row, group, position is the stored
    // layout. The row passes through a plain integer, and copying it back matters when the stream
    // has just filled that integer.
    void ReadWrite(IZelStream* s) override
    {
        uint32_t row = m_row.Get();
        s->XferUInt32(row);
        s->XferInt32(m_group);
        s->XferInt32(m_position);
        m_row = WidgetID(row);
    }

    bool IsRoot() const { return m_group < 0; }
    // Both tests are needed, as a row also has a group index of 0 or more. A row's widget ID must
    // therefore never be 0.
    bool IsGroup() const { return m_group >= 0 && m_row == kNoRow; }
    WidgetID Row() const { return m_row; }
    int32_t GroupIndex() const { return m_group; }
    int32_t Position() const { return m_position; }

private:
    WidgetID m_row;
    int32_t m_group, m_position;
};

bool IsJapaneseInterface() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

// The dialog's copy of a group, found from any widget of the dialog.
IColorsipGroupPrefs* QueryDialogGroup(IControlView* from, int32_t group)
{
    // The negative test comes first because -1 cast to size_t would be a huge number. The root has
    // group -1, so it gets null here, as does an index past the table.
    if (group < 0 || size_t(group) >= Groups().size())
        return nullptr;
    return vistrel::QueryAncestorOf<IColorsipGroupPrefs>(from, Groups()[size_t(group)].iid);
}

ZelString Translated(const char* key)
{
    // A named local lives until the function returns, so Translate runs while the access is held.
    PlugInResourceAccess access;
    ZelString text(key);
    text.Translate();
    return text;
}

class CColorsipPrefsTreeAdapter final : public CZelImplementation<vistrel::ITreeViewHierarchyAdapter> {
public:
    explicit CColorsipPrefsTreeAdapter(IZelUnknown* boss) : CZelImplementation(boss) {}
    NodeID GetRootNode() override { return ColorsipPrefsNodeValue::Root(); }
    // A row leads to its group and a group to the root. The root, or a node of another class,
    // gives an empty NodeID.
    NodeID GetParentNode(const NodeID& node) override
    {
        const auto* v = node.As<ColorsipPrefsNodeValue>();
        if (!v || v->IsRoot())
            return NodeID();
        return v->IsGroup() ? ColorsipPrefsNodeValue::Root() : ColorsipPrefsNodeValue::Group(v->GroupIndex());
    }
    // The two Japanese groups show only on a Japanese interface; the table
    // group never.
    int32_t GetNumChildren(const NodeID& node) override
    {
        const auto* v = node.As<ColorsipPrefsNodeValue>();
        if (!v)
            return 0;
        // GetNthChild turns child n straight into group n, so these counts rely on the order of
        // Groups(): indexes 0 to 4 show everywhere, 5 and 6 only on a Japanese interface. A group
        // inserted in the middle would shift which ones are hidden.
        if (v->IsRoot())
            return IsJapaneseInterface() ? 7 : 5;
        if (v->IsGroup() && size_t(v->GroupIndex()) < Groups().size())
            return int32_t(Groups()[size_t(v->GroupIndex())].rows.size());
        return 0;
    }
    NodeID GetNthChild(const NodeID& node, int32_t n) override
    {
        const auto* v = node.As<ColorsipPrefsNodeValue>();
        // GetNumChildren gives 0 for a row and for a group index past the table, so whatever
        // passes this test is the root or a group with a row n. The indexing below depends on
        // that.
        if (!v || n < 0 || n >= GetNumChildren(node))
            return NodeID();
        if (v->IsRoot())
            return ColorsipPrefsNodeValue::Group(n);
        const GroupRow& row = Groups()[size_t(v->GroupIndex())].rows[size_t(n)];
        return ColorsipPrefsNodeValue::Make(WidgetID(row.widget), v->GroupIndex(), n);
    }
    int32_t GetChildIndex(const NodeID& parent, const NodeID& child) override
    {
        const auto* p = parent.As<ColorsipPrefsNodeValue>();
        const auto* c = child.As<ColorsipPrefsNodeValue>();
        if (!p || !c)
            return -1;
        // Reverses GetNthChild: below the root the child number is the group index, below a group
        // it is the stored position. It does not test that the child really belongs to the parent.
        return p->IsRoot() ? c->GroupIndex() : c->Position();
    }
    NodeID GetGenericNodeID() override { return ColorsipPrefsNodeValue::Root(); }
};

class CColorsipPrefsTreeWidgetMgr final : public vistrel::CTreeViewWidgetMgr {
public:
    explicit CColorsipPrefsTreeWidgetMgr(IZelUnknown* boss) : CTreeViewWidgetMgr(boss) {}
    IControlView* CreateWidgetForNode(const NodeID& node) override
    {
        const auto* v = node.As<ColorsipPrefsNodeValue>();
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        if (!v || !dialogs)
            return nullptr;
        // The view is chosen by the same IsGroup test as the widget ID in GetWidgetTypeForNode.
        // Change the two together, or a node's view and its widget type would no longer belong
        // together.
        return dialogs->CreateWidgetFromView(
            RsrcSpec{0, kColorsipPluginID, 501, v->IsGroup() ? kGroupNodeView : kRowNodeView});
    }
    WidgetID GetWidgetTypeForNode(const NodeID& node) override
    {
        const auto* v = node.As<ColorsipPrefsNodeValue>();
        return v && v->IsGroup() ? kGroupNodeWidgetID : kRowNodeWidgetID;
    }
    // The node's check box shows its text and the state of the dialog's copy
    // of the group: a group unchecked while disabled or empty, checked when
    // all its rows are on, else mixed; a row as IsRowOn says.
    bool16 ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t depth) override
    {
        if (!CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, depth))
            return kFalse;
        const auto* v = node.As<ColorsipPrefsNodeValue>();
        InterfacePtr<IPanelControlData> panel(widget, IPanelControlData::kDefaultIID);
        IControlView* box = panel ? panel->FindWidget(kNodeCheckBoxWidgetID) : nullptr;
        InterfacePtr<ITriStateControlData> state(box, ITriStateControlData::kDefaultIID);
        InterfacePtr<ITextControlData> text(box, ITextControlData::kDefaultIID);
        // The search for the dialog's copy starts at the tree, the object this manager itself sits
        // on, and not at the node's widget.
        InterfacePtr<IControlView> tree(this, IControlView::kDefaultIID);
        InterfacePtr<IColorsipGroupPrefs> group(v ? QueryDialogGroup(tree, v->GroupIndex()) : nullptr);
        // One test covers every lookup above. The root ends here too, since QueryDialogGroup gives
        // null for group -1.
        if (!v || !state || !text || !group)
            return kFalse;
        const GroupDef& def = Groups()[size_t(v->GroupIndex())];
        ITriStateControlData::State shown = ITriStateControlData::kUnselected;
        if (v->IsGroup()) {
            text->SetString(Translated(def.nameKey));
            // With three rows and two of them on, the group has classes but not all rows, so the
            // box is mixed. An enabled group whose last class was removed falls through and stays
            // unselected.
            if (group->IsEnabled() && group->CountClasses() > 0)
                shown = group->AreAllRowsOn() ? ITriStateControlData::kSelected : ITriStateControlData::kUnknown;
        } else {
            text->SetString(Translated(def.rows[size_t(v->Position())].key));
            if (group->IsRowOn(v->Row()))
                shown = ITriStateControlData::kSelected;
        }
        state->SetState(shown, kFalse);
        return kTrue;
    }
};

// The check boxes of the tree: a change of a group's box or a row's box
// edits the dialog's copy of the group, and the tree shows it again. A
// change that arrives while one is handled is ignored.
template <bool GroupBox>
class CColorsipPrefsBoxObserver final : public vistrel::CNodeCheckBoxObserver {
public:
    explicit CColorsipPrefsBoxObserver(IZelUnknown* boss) : CNodeCheckBoxObserver(boss) {}

private:
    void Checked(bool checked) override
    {
        InterfacePtr<IControlView> box(this, IControlView::kDefaultIID);
        // The node is kept in a local because v points into it and is used to the end of the
        // method.
        const NodeID node = vistrel::NodeOfWidget(box);
        const auto* v = node.As<ColorsipPrefsNodeValue>();
        InterfacePtr<IColorsipGroupPrefs> group(v ? QueryDialogGroup(box, v->GroupIndex()) : nullptr);
        InterfacePtr<vistrel::ITreeViewMgr> tree(vistrel::QueryAncestorOf<vistrel::ITreeViewMgr>(box));
        if (!group || !tree)
            return;
        if (GroupBox) {
            if (checked) {
                // SetDefaults runs first, so the group ends up enabled with its style flag on
                // whatever the defaults leave in those two.
                group->SetDefaults();
                group->SetEnabled(kTrue);
                group->SetStyleFlag(kTrue);
            } else {
                // The classes are dropped, not remembered: checking the box again brings back the
                // defaults, not the rows chosen before.
                group->ClearClasses();
                group->SetEnabled(kFalse);
                group->SetStyleFlag(kFalse);
            }
            const int32_t rows = int32_t(Groups()[size_t(v->GroupIndex())].rows.size());
            // A group's box changes the state of its rows, so each row is shown again. The node is
            // rebuilt from the same widget ID, group and position that GetNthChild uses, so that
            // it equals the one in the tree.
            for (int32_t i = rows - 1; i >= 0; --i) {
                const GroupRow& row = Groups()[size_t(v->GroupIndex())].rows[size_t(i)];
                tree->NodeChanged(ColorsipPrefsNodeValue::Make(WidgetID(row.widget), v->GroupIndex(), i));
            }
        } else if (checked) {
            // A row switched on enables its group as well; otherwise ApplyNodeIDToWidget would
            // show the group unchecked above a checked row.
            group->SetEnabled(kTrue);
            if (!group->IsRowOn(v->Row()))
                group->SetRowOn(v->Row(), kTrue);
        } else {
            // When the last class goes, the group's box turns unchecked because CountClasses is 0,
            // while IsEnabled stays true and is what ApplyFields sends.
            group->SetRowOn(v->Row(), kFalse); // the group stays enabled, even with no row left
        }
        // Comes after the edit in each branch, since the group's box is worked out from the rows
        // and may have moved between checked, mixed and unchecked.
        tree->NodeChanged(ColorsipPrefsNodeValue::Group(v->GroupIndex()));
    }
};

using CColorsipPrefsGroupObserver = CColorsipPrefsBoxObserver<true>;
using CColorsipPrefsRowObserver = CColorsipPrefsBoxObserver<false>;

// Sits on the same object as the group copies, which it queries from itself by interface ID.
class CColorsipPrefsDialogController final : public vistrel::CDialogController {
public:
    explicit CColorsipPrefsDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    // The dialog's copies start as the tool's groups.
    void InitializeFields() override
    {
        // All eight groups are copied, also those the tree does not show, because ApplyFields
        // sends all eight. A group left out here would have the tool's settings replaced by
        // whatever the dialog's copy happened to hold.
        for (ZelIID iid : {IID_ICOLORSIPSTROKEGROUP, IID_ICOLORSIPFILLGROUP, IID_ICOLORSIPTRANSPARENCYGROUP,
                           IID_ICOLORSIPTABLEGROUP, IID_ICOLORSIPCHARACTERGROUP, IID_ICOLORSIPPARAGRAPHGROUP,
                           IID_ICOLORSIPJAPANESECHARACTERGROUP, IID_ICOLORSIPJAPANESEPARAGRAPHGROUP}) {
            InterfacePtr<IColorsipGroupPrefs> own(this, iid);
            InterfacePtr<IColorsipGroupPrefs> tool(QueryToolGroup(iid));
            if (own && tool)
                own->CopyFrom(tool);
        }
        CDialogController::InitializeFields();
        // The tree is built last, as its boxes read their state from the copies filled above.
        if (InterfacePtr<vistrel::ITreeViewMgr> tree{Widget(kTreeWidgetID), vistrel::ITreeViewMgr::kDefaultIID})
            tree->ChangeRoot();
    }
    // One command a group, every group even when nothing changed, in one
    // sequence: the whole OK is one undo step.
    void ApplyFields(WidgetID) override
    {
        {
            // The inner block ends the sequence, through its destructor, before DropTree runs.
            CmdUtils::SequenceContext sequence(Translated("Set Colorsip Preferences"));
            for (ZelIID iid : {IID_ICOLORSIPSTROKEGROUP, IID_ICOLORSIPFILLGROUP, IID_ICOLORSIPCHARACTERGROUP,
                               IID_ICOLORSIPPARAGRAPHGROUP, IID_ICOLORSIPTRANSPARENCYGROUP, IID_ICOLORSIPTABLEGROUP,
                               IID_ICOLORSIPJAPANESECHARACTERGROUP, IID_ICOLORSIPJAPANESEPARAGRAPHGROUP}) {
                InterfacePtr<IColorsipGroupPrefs> own(this, iid);
                if (!own)
                    continue;
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetColorsipPrefsCmdBoss));
                InterfacePtr<IColorsipPrefsData> data(cmd, IID_ICOLORSIPPREFSDATA);
                if (!cmd || !data)
                    continue;
                // The classes go over in the copy's own order. An empty group adds none, and its
                // command is still sent.
                for (int32_t i = 0, n = own->CountClasses(); i < n; ++i)
                    data->AddClass(own->GetClassAt(i));
                // For strokes and fills the command's style flag is left untouched, although the
                // group's box sets the flag on those copies too.
                if (iid != IID_ICOLORSIPSTROKEGROUP && iid != IID_ICOLORSIPFILLGROUP)
                    data->SetStyleFlag(own->GetStyleFlag());
                // The interface ID tells the command which group its classes and enabled state are
                // for.
                data->SetGroup(iid, own->IsEnabled());
                CmdUtils::ProcessCommand(cmd);
            }
        }
        DropTree();
    }
    void UserCancelled(WidgetID) override { DropTree(); }

private:
    // Shared by OK and Cancel, so the tree is emptied whichever way the dialog ends. A missing
    // tree widget is passed over.
    void DropTree()
    {
        if (InterfacePtr<vistrel::ITreeViewMgr> tree{Widget(kTreeWidgetID), vistrel::ITreeViewMgr::kDefaultIID})
            tree->ClearTree();
    }
};

} // namespace

// Each step hands null on to the next, so without a session, application or dialog manager no
// dialog opens and the caller is not told.
void OpenOptionsDialog()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    InterfacePtr<IDialog> dialog(
        dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kColorsipPluginID, 501, 3006}, IDialogMgr::kModal) : nullptr);
    if (dialog)
        (void)dialog->Open();
}

} // namespace colorsip

// The check box observer is registered twice, through its two aliases, so group boxes and row
// boxes each have an implementation ID.
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipPrefsTreeAdapter, kColorsipPrefsTreeAdapterImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipPrefsTreeWidgetMgr, kColorsipPrefsTreeWidgetMgrImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipPrefsGroupObserver, kColorsipPrefsGroupObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipPrefsRowObserver, kColorsipPrefsRowObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipPrefsDialogController, kColorsipPrefsDialogControllerImpl)
