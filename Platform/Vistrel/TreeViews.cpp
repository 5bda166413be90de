// The host's side of tree views: the tree view manager, which builds a
// tree's node widgets through the tree's own adapter and widget manager,
// and the node data of node widgets.
#include "Platform/Vistrel/TreeViews.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Vistrel/VistrelPart.h"

#include <map>
#include <vector>

namespace vistrel {

namespace {

// Turns a plug-in's hierarchy into a flat run of row widgets, and registers the tree and node
// widget classes. ChangeRoot walks the adapter and adds each node to the panel and to m_order,
// m_depths and m_places together. A node thus has one index in all of them, which NodeChanged and
// QueryWidgetForNode use to reach its widget. Adding or removing panel widgets by another route
// would break that match.
constexpr ImplementationID kTreeViewMgrImpl{0x7fca0};
constexpr ImplementationID kTreeNodeIDDataImpl{0x7fca1};

class CTreeNodeIDData final : public CZelImplementation<ITreeNodeIDData> {
public:
    explicit CTreeNodeIDData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const NodeID& node) override { m_node = node; }
    // Refers to the member itself, so a later Set changes what the caller sees; copy the node to
    // keep it.
    const NodeID& Get() override { return m_node; }

private:
    NodeID m_node;
};

// The node widgets sit in the tree's panel in the order shown; a map from
// node to its place finds one without a walk.
class CTreeViewMgr final : public CZelImplementation<ITreeViewMgr> {
public:
    explicit CTreeViewMgr(IZelUnknown* boss) : CZelImplementation(boss) {}

    void ChangeRoot() override
    {
        // Runs before the interfaces are checked, so a tree lacking one of them ends up empty
        // rather than showing old rows.
        ClearTree();
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, ITreeViewHierarchyAdapter::kDefaultIID);
        InterfacePtr<ITreeViewWidgetMgr> widgets(this, ITreeViewWidgetMgr::kDefaultIID);
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        if (!adapter || !widgets || !panel)
            return;
        // Depth first without recursion: a deep hierarchy costs no stack.
        struct Pending {
            NodeID node;
            int32_t depth;
        };
        std::vector<Pending> stack;
        auto PushChildren = [&](const NodeID& parent, int32_t depth) {
            const int32_t n = adapter->GetNumChildren(parent);
            // Pushed last to first because the stack pops from its end: children A, B, C are
            // stored C, B, A, so A comes out first and its own children land above B.
            for (int32_t i = n - 1; i >= 0; --i)
                stack.push_back({adapter->GetNthChild(parent, i), depth});
        };
        PushChildren(adapter->GetRootNode(), 0);
        while (!stack.empty()) {
            Pending next = std::move(stack.back());
            stack.pop_back();
            // A node reached twice keeps its first place, which also ends the walk when a
            // hierarchy loops back on itself.
            if (!next.node.IsValid() || m_places.count(next.node))
                continue;
            InterfacePtr<IControlView> widget(widgets->CreateWidgetForNode(next.node));
            // Skips the whole branch, since children are pushed only after their parent has a
            // widget.
            if (!widget)
                continue;
            widget->SetWidgetID(widgets->GetWidgetTypeForNode(next.node));
            panel->AddWidget(widget);
            m_order.push_back(next.node);
            m_depths.push_back(next.depth);
            // Must precede Apply, which looks the node up here to find the row above it.
            m_places.emplace(next.node, int32_t(m_order.size()) - 1);
            Apply(widgets, widget, next.node, next.depth);
            PushChildren(next.node, next.depth + 1);
        }
    }
    void NodeChanged(const NodeID& node) override
    {
        const auto at = m_places.find(node);
        InterfacePtr<ITreeViewWidgetMgr> widgets(this, ITreeViewWidgetMgr::kDefaultIID);
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        if (at == m_places.end() || !widgets || !panel)
            return;
        // Hands over the stored node, not the argument; the two are equal under the map's
        // ordering.
        if (IControlView* widget = panel->GetWidget(at->second))
            Apply(widgets, widget, m_order[size_t(at->second)], m_depths[size_t(at->second)]);
    }
    void ClearTree() override
    {
        if (InterfacePtr<IPanelControlData> panel{this, IPanelControlData::kDefaultIID})
            panel->RemoveAllWidgets();
        m_places.clear();
        m_order.clear();
        m_depths.clear();
    }
    IControlView* QueryWidgetForNode(const NodeID& node) override
    {
        const auto at = m_places.find(node);
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        IControlView* widget = at != m_places.end() && panel ? panel->GetWidget(at->second) : nullptr;
        // GetWidget adds no reference, but the caller of a Query method is owed one.
        if (widget)
            widget->AddRef();
        return widget;
    }
    int32_t CountNodes() override { return int32_t(m_order.size()); }
    NodeID GetNthNode(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_order.size() ? m_order[size_t(n)] : NodeID();
    }

private:
    // The widget takes the node and its place: below the one before it,
    // indented by its depth, as wide as the tree.
    void Apply(ITreeViewWidgetMgr* widgets, IControlView* widget, const NodeID& node, int32_t depth)
    {
        // The answer is dropped, so a widget that could not take the node is still placed and
        // sized.
        host::GuardedVoid(nullptr, "ApplyNodeIDToWidget", [&] { widgets->ApplyNodeIDToWidget(node, widget, depth); });
        InterfacePtr<IControlView> tree(this, IControlView::kDefaultIID);
        const auto at = m_places.find(node);
        int32_t top = 0;
        // Row 0 stays at the top. With 20-point rows and 16 points a level, row 2 at depth 1 goes
        // to x 16, y 20 + 20 = 40. The row above must already be laid out.
        if (at != m_places.end() && at->second > 0) {
            InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
            IControlView* before = panel->GetWidget(at->second - 1);
            top = before->GetPosition().y + before->GetHeight();
        }
        widget->MoveTo(WidgetPoint{widgets->GetIndent(depth), top});
        widget->Resize(tree ? tree->GetWidth() : widget->GetWidth(), widgets->GetNodeHeight(node));
    }

    // Keyed by NodeID's operator<, so a node type's Less must be a consistent strict ordering.
    std::map<NodeID, int32_t> m_places; // node -> its index in the panel
    std::vector<NodeID> m_order;
    std::vector<int32_t> m_depths;
};

} // namespace

std::string RegisterTreeViews(host::HostRegistrar& r, ImplementationID view, ImplementationID panel)
{
    r.Implementation<CTreeViewMgr>(kTreeViewMgrImpl);
    r.Implementation<CTreeNodeIDData>(kTreeNodeIDDataImpl);
    const uint32_t v = IControlView::kDefaultIID.Get(), p = IPanelControlData::kDefaultIID.Get();
    std::string e;
    e += r.Class(kTreeViewWidgetBoss, kInvalidClass,
                 {{v, view.Get()}, {p, panel.Get()}, {ITreeViewMgr::kDefaultIID.Get(), kTreeViewMgrImpl.Get()}});
    e += r.Class(kTreeNodeWidgetBoss, kInvalidClass,
                 {{v, view.Get()}, {p, panel.Get()}, {ITreeNodeIDData::kDefaultIID.Get(), kTreeNodeIDDataImpl.Get()}});
    return e;
}

} // namespace vistrel
