// The selection: one abstract selection (class 0x19d: IAbstractSelection
// 0x182) over the concrete selection in force, which is the layout selection
// (class 0x2c60) while page items are selected, the document defaults
// (0x199) while a document is in front with nothing selected, and the
// session defaults (0x19c) without a document. Suites of a kind of
// selection are interfaces of its class (plug-ins add them); the abstract
// selection forwards to the one concrete suite of the IID.
//
// Suite extensions (resource 529: class, suite implementation, extension
// implementation) turn the selection's messages into messages of a suite.
// The host makes each extension for a concrete selection bound to that
// selection's boss (so QueryInterface of the extension reaches the suites),
// and calls it: at the selection's start and end, when the selection
// changes (type 100), when attributes of what is selected change (the
// target's message, inner type 200), and, for extensions of the abstract
// selection (class 0x167), when a concrete selection posts a message (type
// 300). The classes the host reads: 0x2c62 for the layout selection, 0x2202
// and 0x2201 for the document and session defaults, 0x167 for the abstract
// selection. Messages an extension adds to the outgoing list reach the
// observers of the abstract selection (protocol 0x18d).
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/ZelString.h"

#include <utility>
#include <vector>

constexpr ClassID kAbstractSelectionBoss{0x19d};
constexpr ClassID kLayoutSelectionBoss{0x2c60};
constexpr ClassID kDocDefaultsSelectionBoss{0x199};
constexpr ClassID kSessionDefaultsSelectionBoss{0x19c};
constexpr ClassID kLayoutSelectionExtensionClass{0x2c62};
constexpr ClassID kAbstractSelectionExtensionClass{0x167};
constexpr ZelIID IID_ISELECTIONMESSAGEPROTOCOL{0x18d};

constexpr int32_t kSelectionChangedMessage = 100;
constexpr int32_t kSelectionAttributeMessage = 200;
constexpr int32_t kConcreteSelectionMessage = 300;

// A list of (suite IID, data) pairs; holds one reference to each data.
class SelectionMessageList {
public:
    SelectionMessageList() = default;
    SelectionMessageList(const SelectionMessageList&) = delete;
    SelectionMessageList& operator=(const SelectionMessageList&) = delete;
    ~SelectionMessageList()
    {
        for (auto& e : m_entries)
            if (e.second)
                e.second->Release();
    }
    // Takes the reference the caller holds.
    void Add(ZelIID suite, SelectionSuiteData* data) { m_entries.emplace_back(suite, data); }
    SelectionSuiteData* Find(ZelIID suite) const
    {
        for (const auto& e : m_entries)
            if (e.first == suite)
                return e.second;
        return nullptr;
    }
    bool Has(ZelIID suite) const
    {
        for (const auto& e : m_entries)
            if (e.first == suite)
                return true;
        return false;
    }
    const std::vector<std::pair<ZelIID, SelectionSuiteData*>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<ZelIID, SelectionSuiteData*>> m_entries;
};

// One message as an extension receives it.
struct SelectionMessage {
    ZelIID suite;
    int32_t type = 0;
    SelectionSuiteData* data = nullptr; // borrowed
};

class ISelectionExtension : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffc4};
    virtual void SelectionStarted() = 0;                                                          // 3
    virtual void SelectionEnded() = 0;                                                            // 4
    virtual void SelectionChanged(const SelectionMessage& message, SelectionMessageList* outgoing) = 0; // 5
    // 6: a message of the integrator (the graphic-attribute target 0x6e3c,
    // or the defaults' suite 0x6e3f) whose inner message is `inner`.
    virtual void SelectionAttributeChanged(ZelIID integrator, const SelectionMessage& inner,
                                           SelectionMessageList* outgoing) = 0;
    // 7: the abstract selection's extensions: a concrete selection's message.
    virtual void ConcreteSelectionMessage(const SelectionMessage& message) = 0;

protected:
    ~ISelectionExtension() = default;
};

// IConcreteSelectionHelper (0x1dd, host implementation 0x10781) on a
// concrete selection that changes itself (a plug-in's table selection,
// which the host keeps beside the selection in force): slot 6, told before
// the selection broadcasts a change it made, has the selection's suite
// extensions hear of it and passes the suites they mark to the abstract
// selection's observers. A boss the host does not keep hears nothing.
class IConcreteSelectionHelper : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1dd};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void SelectionChanged(int32_t reserved, SelectionMessageList* list) = 0; // 6: list may be null

protected:
    ~IConcreteSelectionHelper() = default;
};

class IAbstractSelection : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x182};
    virtual bool16 IsSuiteServed(ZelIID suite) = 0; // 3: the concrete selection has it
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    // 12: the concrete suites of the IID in force (each with one reference).
    virtual std::vector<IZelUnknown*> QueryConcreteSuites(ZelIID suite) = 0;
    // 13: tells the abstract selection's observers (protocol 0x18d, the list
    // as the changer).
    virtual void BroadcastMessages(SelectionMessageList* messages) = 0;

protected:
    ~IAbstractSelection() = default;
};

// Selection filters: the providers of kSelectionFilterService (host-private
// 0x7fb10; a plug-in's class takes the host's provider implementation 0x832)
// carry ISelectionFilter (0x815). Before page items become the layout
// selection (ISelectionManager::SelectItems), each filter in the registry's
// order may change the list (an item that stands for another replaced by
// that one); what the last leaves is selected.
constexpr ServiceID kSelectionFilterService{0x7fb10};

class ISelectionFilter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x815};
    // 3: changes the list in place (one database); whether it changed.
    virtual bool16 FilterItems(UIDList* items) = 0;

protected:
    ~ISelectionFilter() = default;
};

// The host's selection manager (host-private 0xffc5, on the application):
// what is selected.
class ISelectionManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffc5};
    // 3: selects the items (of one document, which comes to the front),
    // as the selection filters leave them.
    virtual void SelectItems(const UIDList& items) = 0;
    virtual void DeselectAll() = 0;                            // 4
    virtual IZelUnknown* QueryAbstractSelection() = 0;         // 5: the abstract selection boss, one reference
    virtual IZelUnknown* QueryConcreteSelection() = 0;         // 6: the concrete selection boss in force
    virtual UIDList GetSelectedItems() = 0;                    // 7

protected:
    ~ISelectionManager() = default;
};

// On the layout selection.
class ILayoutTarget : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x17e};
    virtual IDataBase* GetDataBase() = 0;                     // 3
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual bool16 HasSelection() = 0;                        // 10
    // 11: posts a message of the suite to the abstract selection's
    // extensions (as type 300); the data's reference stays the caller's.
    virtual void PostMessage(ZelIID suite, SelectionSuiteData* data) = 0;

protected:
    ~ILayoutTarget() = default;
};

class ISelectedItems : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x17f};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual UIDList GetSelectedItems() = 0; // 6

protected:
    ~ISelectedItems() = default;
};

// The layout selection's graphic-attribute target (0x6e3c).
class IGraphicAttributeTarget : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e3c};
    virtual void RegisterSuite(ZelIID suite) = 0; // 3: to be told of attribute changes
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    // 18: of the items, those that take graphic attributes.
    virtual UIDList GetTargetItems(const UIDList& items) = 0;
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual bool16 IsEnabled() = 0;               // 28
    virtual void Reserved29() {}
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    virtual void Reserved35() {}
    virtual void Reserved36() {}
    virtual void Reserved37() {}
    virtual int32_t GetState() = 0;               // 38: 3 ready

protected:
    ~IGraphicAttributeTarget() = default;
};

// The defaults' graphic-attribute suite (0x6e3f): the defaults of the
// workspace of its selection (one value per class).
class IDefaultsGraphicAttrSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6e3f};
    virtual void RegisterSuite(ZelIID suite) = 0;                                  // 3
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual int16_t GetValueCount(ClassID cls) = 0;                                // 7: 1 or 0
    virtual void Reserved8() {}
    virtual IZelUnknown* QueryNthAttribute(int32_t n, ClassID cls, ZelIID iid) = 0; // 9
    virtual IZelUnknown* CreateNthAttributeCopy(int32_t n, ClassID cls, ZelIID iid) = 0; // 10
    virtual int32_t ApplyAttribute(const IZelUnknown* attribute) = 0;              // 11: through a command
    virtual int32_t CopyIntoNthAttribute(int32_t n, const IZelUnknown* source) = 0; // 12: 0, or 1 when none
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual int32_t ApplyAttributeList(const AttributeBossList& list) = 0;         // 15
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual void Reserved29() {}
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    virtual int32_t GetState() = 0;                                                // 35: 3 ready

protected:
    ~IDefaultsGraphicAttrSuite() = default;
};

// The database the defaults belong to (0x186): a document's or the session
// workspace's.
class IDefaultsDatabase : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x186};
    virtual IDataBase* GetDataBase() = 0; // 3

protected:
    ~IDefaultsDatabase() = default;
};

// The graphic defaults of a workspace (host-private 0xffc6, persistent).
class IGraphicDefaults : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffc6};
    virtual const AttributeBossList& GetDefaults() = 0;
    virtual void ApplyDefaults(const AttributeBossList& list) = 0;

protected:
    ~IGraphicDefaults() = default;
};

// What is selected changed, or the selection in force did (host-private
// 0x7f110): told on the abstract selection's subject, the change being the
// class of the concrete selection in force.
constexpr ZelIID IID_ISELECTIONCHANGEDPROTOCOL{0x7f110};

// The front selection as plug-ins ask it (host-private 0x7f111, on the
// abstract selection; IFrontDocUtils slot 9 gives it).
class IFrontSelection : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f111};
    // 3: the selection's own test: true while page items are selected as
    // items (the layout selection is in force).
    virtual bool16 IsItemSelection() = 0;
    // 4: what the selection holds: the selected page items of the front
    // document (their database is the list's), empty when none.
    virtual UIDList GetItemList() = 0;

protected:
    ~IFrontSelection() = default;
};

// A concrete selection's message on the active selection's subject
// (ISelectionUtils slot 4; protocol 0x18d, the change being the concrete
// selection's class, never the abstract selection's own 0x19d, whose
// broadcasts carry a SelectionMessageList). Type 0 tells that what is
// selected changed, type 1 carries data for one suite.
struct InternalSelectionMessage {
    int32_t type = 0;
    ZelIID suite;              // type 1: the suite the data is for
    ClassID concrete;          // the class of the selection that sends it
    const void* data = nullptr; // borrowed
};

// What a table selection's change shows (old and new table and area; a
// table that is null names no selection on that side).
struct TableSelectionHighlightMessage {
    UIDRef oldTable;
    GridArea oldArea;
    UIDRef newTable;
    GridArea newArea;
};

// The data of an internal message of type 1 for the highlighter suite: the
// class of the selection whose highlight changes and what it shows (a
// TableSelectionHighlightMessage for the table selection 0xb605).
struct SelectionHighlightMessage {
    ClassID concrete;
    const void* content = nullptr; // borrowed
};

// The highlighter of a concrete selection (0x196): painted over the view
// in the port's highlight state (IPortTransform slot 37), so that painting
// a rectangle twice takes it away. The host hands it the front view when
// the selection's highlight message arrives (ISelectionUtils slot 4), and
// asks it to paint the current selection after a hooked view draws
// (IViewHookUtils 0x1610f).
constexpr ZelIID IID_ISELECTIONHIGHLIGHTER{0x196};

class ISelectionHighlighter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x196};
    // 3: paints the current selection into the drawing's port; the second
    // argument is not used.
    virtual void DrawSelection(GraphicsData* gd, int32_t unused) = 0;
    // 4: repaints what the change shows in the view (a layout view boss).
    virtual void HandleHighlightMessage(IZelUnknown* view, const SelectionHighlightMessage& message) = 0;

protected:
    ~ISelectionHighlighter() = default;
};

// The host's view hooks (0x1610f, on the utilities boss). A selection holds
// a hook on the front view while it shows something there; while a view
// holds hooks, every draw of it ends with the concrete selections'
// highlighters painting their selections (DrawSelection).
class IViewHookUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1610f};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    // 8: a new hook on the view (a layout view boss), one reference; null
    // without a view.
    virtual IZelUnknown* QueryViewHook(IZelUnknown* view) = 0;
    // 9: the hook taken off the view again (the caller still releases its
    // reference).
    virtual void ReleaseViewHook(IZelUnknown* hook, IZelUnknown* view) = 0;

protected:
    ~IViewHookUtils() = default;
};

// The bounds of what a concrete selection holds (0x1cb), in pasteboard
// coordinates.
class ISelectionBounds : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1cb};
    virtual ZelRect GetBounds() = 0;  // 3: empty when nothing is selected
    virtual ZelPoint GetCenter() = 0; // 4: the centre of GetBounds
    // 5: whether the selection shows in a spread: not built (the host has
    // no page-item spread lists to answer it from).
    virtual void Reserved5() {}

protected:
    ~ISelectionBounds() = default;
};

// The name of the context menu a concrete selection opens (0x145).
class IContextMenuName : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x145};
    virtual bool16 HasContextMenu() = 0;    // 3
    virtual ZelString GetContextMenu() = 0; // 4: the menu's name

protected:
    ~IContextMenuName() = default;
};

// A snapshot of what a concrete selection holds: the class of the selection
// it was taken from and an object keeping what it held (one reference);
// copies share the object.
class SelectionSnapshot {
public:
    SelectionSnapshot(ClassID from, IZelUnknown* adopted) : m_class(from), m_object(adopted) {}
    SelectionSnapshot(const SelectionSnapshot& o) : m_class(o.m_class), m_object(o.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    SelectionSnapshot& operator=(const SelectionSnapshot& o)
    {
        if (o.m_object)
            o.m_object->AddRef();
        if (m_object)
            m_object->Release();
        m_class = o.m_class;
        m_object = o.m_object;
        return *this;
    }
    ~SelectionSnapshot()
    {
        if (m_object)
            m_object->Release();
    }
    ClassID GetClass() const { return m_class; }
    IZelUnknown* GetObject() const { return m_object; } // no added reference

private:
    ClassID m_class;
    IZelUnknown* m_object = nullptr;
};

// Snapshots of a concrete selection (0x19a): taken, put back, and asked
// whether they hold anything and whether what they hold still exists. A
// null snapshot is accepted everywhere.
class ISelectionSnapshots : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x19a};
    virtual SelectionSnapshot* CreateSnapshot() = 0;                       // 3: new, the caller deletes it
    virtual void RestoreSnapshot(const SelectionSnapshot* snapshot) = 0;   // 4
    virtual bool16 IsSnapshotEmpty(const SelectionSnapshot* snapshot) = 0; // 5
    virtual bool16 IsSnapshotValid(const SelectionSnapshot* snapshot) = 0; // 6

protected:
    ~ISelectionSnapshots() = default;
};
