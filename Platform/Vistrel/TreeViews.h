// Tree views: a widget that shows the nodes of a hierarchy as rows, one
// widget a node. A plug-in's tree is a class of parent kTreeViewWidgetBoss
// that adds two interfaces of its own: the hierarchy adapter (which nodes
// there are, by NodeID) and the widget manager (which widget shows a node
// and how a node is put on it; base CTreeViewWidgetMgr). The host's tree
// view manager (ITreeViewMgr 0x66b on the tree) builds the node widgets
// through them, depth first, every node shown (there is no screen to fold
// them away), and puts a node on its widget again when told it changed.
// Header-only for plug-ins; the host makes the classes (TreeViews.cpp).
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <memory>

namespace vistrel {

constexpr ClassID kTreeViewWidgetBoss{0x6ad};
constexpr ClassID kTreeNodeWidgetBoss{0x6ac};

// A node's value, of a type each tree defines: it compares with values of
// its own type, copies itself and streams itself.
class NodeIDClass {
public:
    virtual ~NodeIDClass() = default;
    virtual int32_t GetNodeType() const = 0;
    // Ordering among values of one type (the tree view keys its nodes by it).
    virtual bool Less(const NodeIDClass& other) const = 0;
    virtual bool Equals(const NodeIDClass& other) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    virtual void ReadWrite(IZelStream* s) = 0;
};

// A node: a value, or none (the invalid node).
class NodeID {
public:
    NodeID() = default;
    explicit NodeID(NodeIDClass* adopted) : m_value(adopted) {}
    NodeID(const NodeID& other) : m_value(other.m_value ? other.m_value->Clone() : nullptr) {}
    NodeID(NodeID&&) noexcept = default;
    NodeID& operator=(const NodeID& other)
    {
        if (this != &other)
            m_value.reset(other.m_value ? other.m_value->Clone() : nullptr);
        return *this;
    }
    NodeID& operator=(NodeID&&) noexcept = default;

    bool IsValid() const { return m_value != nullptr; }
    const NodeIDClass* Get() const { return m_value.get(); }
    // The value as its type, or null for another type or the invalid node.
    template <class T>
    const T* As() const
    {
        return m_value && m_value->GetNodeType() == T::kNodeType ? static_cast<const T*>(m_value.get()) : nullptr;
    }
    // Invalid nodes first, then by type, then by the type's own order.
    bool operator<(const NodeID& other) const
    {
        if (!m_value || !other.m_value)
            return !m_value && other.m_value;
        if (m_value->GetNodeType() != other.m_value->GetNodeType())
            return m_value->GetNodeType() < other.m_value->GetNodeType();
        return m_value->Less(*other.m_value);
    }
    bool operator==(const NodeID& other) const
    {
        if (!m_value || !other.m_value)
            return !m_value && !other.m_value;
        return m_value->GetNodeType() == other.m_value->GetNodeType() && m_value->Equals(*other.m_value);
    }

private:
    std::unique_ptr<NodeIDClass> m_value;
};

// Which nodes a tree has (0x673, the plug-in's, on the tree's class).
class ITreeViewHierarchyAdapter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x673};
    virtual NodeID GetRootNode() = 0;                                   // 3: not shown itself
    virtual NodeID GetParentNode(const NodeID& node) = 0;              // 4: the invalid node for the root
    virtual int32_t GetNumChildren(const NodeID& node) = 0;            // 5
    virtual NodeID GetNthChild(const NodeID& node, int32_t n) = 0;     // 6
    virtual int32_t GetChildIndex(const NodeID& parent, const NodeID& child) = 0; // 7
    virtual NodeID GetGenericNodeID() = 0;                              // 8: the root again

protected:
    ~ITreeViewHierarchyAdapter() = default;
};

// Which widget shows a node and how a node goes onto it (0x672, the
// plug-in's, on the tree's class; base CTreeViewWidgetMgr).
class ITreeViewWidgetMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x672};
    // 3: a new widget for the node (one reference), or null.
    virtual IControlView* CreateWidgetForNode(const NodeID& node) = 0;
    virtual WidgetID GetWidgetTypeForNode(const NodeID& node) = 0;     // 4
    // 5: puts the node on its widget (depth: 0 for the root's children);
    // false when it could not.
    virtual bool16 ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t depth) = 0;
    virtual int32_t GetIndent(int32_t depth) = 0;                       // 6: points from the tree's left
    virtual int32_t GetNodeHeight(const NodeID& node) = 0;              // 7: points

protected:
    ~ITreeViewWidgetMgr() = default;
};

// The node a node widget shows (0x671, host implementation, on
// kTreeNodeWidgetBoss).
class ITreeNodeIDData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x671};
    virtual void Set(const NodeID& node) = 0; // 3
    virtual const NodeID& Get() = 0;          // 4: the invalid node before Set

protected:
    ~ITreeNodeIDData() = default;
};

// The tree view's nodes (0x66b, host implementation, on kTreeViewWidgetBoss).
class ITreeViewMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x66b};
    // 3: drops the node widgets and builds them anew from the adapter's
    // root, depth first, in the tree's panel in that order.
    virtual void ChangeRoot() = 0;
    // 4: the node's widget gets the node again (after the model changed);
    // nothing for a node not shown.
    virtual void NodeChanged(const NodeID& node) = 0;
    virtual void ClearTree() = 0;                                // 5: drops the node widgets
    virtual IControlView* QueryWidgetForNode(const NodeID& node) = 0; // 6: one reference, or null
    virtual int32_t CountNodes() = 0;                            // 7: shown
    virtual NodeID GetNthNode(int32_t n) = 0;                    // 8: in the order shown

protected:
    ~ITreeViewMgr() = default;
};

// The widget manager's base: nodes sit below one another, indented 16
// points a level, 20 points high, as wide as the tree; the node goes onto
// the widget's node data.
class CTreeViewWidgetMgr : public CZelImplementation<ITreeViewWidgetMgr> {
public:
    explicit CTreeViewWidgetMgr(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t depth) override
    {
        InterfacePtr<ITreeNodeIDData> data(widget, ITreeNodeIDData::kDefaultIID);
        if (!data)
            return kFalse;
        data->Set(node);
        return kTrue;
    }
    int32_t GetIndent(int32_t depth) override { return 16 * depth; }
    int32_t GetNodeHeight(const NodeID&) override { return 20; }

protected:
    // The tree view this manager serves (its own boss), one reference.
    ITreeViewMgr* QueryTreeView() { return static_cast<ITreeViewMgr*>(QueryInterface(ITreeViewMgr::kDefaultIID)); }
};

// The observer of a check box in a node widget (under kWidgetObserverIID
// on the box's class), attached to the box's own state while its dialog is
// open: Checked runs when the box is set or cleared, never again for a box
// that changes while a change is handled.
class CNodeCheckBoxObserver : public CObserver {
public:
    explicit CNodeCheckBoxObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (subject && !subject->IsAttached(this, ITriStateControlData::kDefaultIID, AttachedAs()))
            subject->AttachObserver(this, ITriStateControlData::kDefaultIID, AttachedAs());
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
            subject->DetachObserver(this, ITriStateControlData::kDefaultIID, AttachedAs());
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        const uint32_t state = change.Get();
        if (m_busy || protocol != ITriStateControlData::kDefaultIID ||
            (state != ITriStateControlData::kSelected && state != ITriStateControlData::kUnselected))
            return;
        m_busy = true;
        Checked(state == ITriStateControlData::kSelected);
        m_busy = false;
    }

protected:
    virtual void Checked(bool checked) = 0;

private:
    bool m_busy = false;
};

// The node a widget inside a node widget belongs to: its nearest ancestor's
// node (the invalid node when none).
inline NodeID NodeOfWidget(IControlView* widget)
{
    for (IControlView* w = widget; w; w = w->GetParentWidget())
        if (InterfacePtr<ITreeNodeIDData> data{w, ITreeNodeIDData::kDefaultIID})
            return data->Get();
    return NodeID();
}

// The nearest ancestor of a widget (itself included) that has the
// interface, one reference; null when none.
template <class T>
T* QueryAncestorOf(IControlView* widget, ZelIID iid = T::kDefaultIID)
{
    for (IControlView* w = widget; w; w = w->GetParentWidget())
        if (IZelUnknown* found = w->QueryInterface(iid))
            return static_cast<T*>(found);
    return nullptr;
}

} // namespace vistrel
