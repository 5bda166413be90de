// A document's layers (ILayers.h): the layer list on the document, the
// layers' names and flags, their parts on the spreads, the active layer of a
// layout view and the commands that add a layer and lock or show layers.
//
// Trap: the first layer is the document itself and its part on a spread is
// the spread, so a document that never had another layer stores nothing of
// layers at all: the list is stored once it holds a layer, the first
// layer's name and flags only while they differ from "Layer 1", unlocked,
// shown. A spread's children are its pages, then the parts of the other
// layers in the layers' order, then the first layer's items; a lookup of a
// layer's part walks only the first two.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace host {

namespace {

// CDocumentLayer starts with this name and Change compares against it, so the text that a fresh
// layer reads as and the text that counts as unchanged are one and the same.
const char* const kFirstLayerName = "Layer 1";

// The class test matters as much as the root test: a database whose root is some other boss has no
// document layers. A null database gives false before anything is called on it.
bool IsDocument(IDataBase* db, UID uid) { return db && uid == db->GetRootUID() && db->GetClass(uid) == kDocBoss; }

// The spread's children that are its pages or other layers' parts: they
// come first.
int32_t LeadingParts(IHierarchy* spread)
{
    // The count is also the index at which a new topmost part goes in. With children page, page,
    // part, frame the result is 3, which is the frame's place. A spread without children gives 0.
    IDataBase* db = ::GetDataBase(spread);
    int32_t n = 0;
    while (n < spread->GetChildCount()) {
        const ClassID cls = db->GetClass(spread->GetChildUID(n));
        // The walk ends at the first child of another class, so a page or part lying behind an
        // item would not be counted. Code that adds children has to keep the leading run unbroken.
        if (cls != kPageBoss && cls != kSpreadLayerBoss)
            break;
        ++n;
    }
    return n;
}

// A layer's guide flags, colour and palette flags, beside its name and
// flags (so layers stored before them read as they were): stored only while
// they differ from a new layer's.
class ILayerOptions : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f60c};
    struct Values {
        bool16 guideLocked = kFalse, guideVisible = kTrue, listed = kTrue, deletable = kTrue;
        int32_t color = 0;
        // The defaulted comparison covers each field, and CLayerOptions::Set uses it both to skip
        // an unchanged value and to recognise the defaults. A field added to the struct joins both
        // tests by itself.
        bool operator==(const Values&) const = default;
    };
    virtual const Values& Get() = 0;
    virtual void Set(const Values& values) = 0;

protected:
    // Protected and not virtual: an options object can't be deleted through this interface.
    ~ILayerOptions() = default;
};

// Sits beside CDocumentLayer on the document's boss and on each layer's boss. CDocumentLayer reads
// and edits the values through its Options and Edit.
class CLayerOptions : public CZelImplementation<ILayerOptions> {
public:
    explicit CLayerOptions(IZelUnknown* boss) : CZelImplementation(boss) {}
    const Values& Get() override { return m_values; }
    void Set(const Values& values) override
    {
        if (values == m_values)
            return;
        // The new values go in before the test below, which asks about the state after the change.
        m_values = values;
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        // Values that are back at the defaults are marked with DirtyUnstored instead of
        // ZelUnknownDirty. A layer whose only difference was colour 3 takes this branch when the
        // colour is set to 0 again.
        if (boss && m_values == Values{})
            boss->DirtyUnstored(this, kLayerOptionsImpl);
        else
            ZelUnknownDirty();
    }
    // One method serves reading and writing, so the order and width of these transfers are the
    // stored form. Reordering them would make documents that are already stored read wrongly.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferBool16(m_values.guideLocked);
        s->XferBool16(m_values.guideVisible);
        s->XferBool16(m_values.listed);
        s->XferBool16(m_values.deletable);
        s->XferInt32(m_values.color);
    }

private:
    Values m_values;
};

constexpr int32_t kLayerColorCount = 16; // the interface colours a new layer takes in turn

// Lives on the document's boss, so the list's own UID is the UID of the first layer. Layer indexes
// run one ahead of positions in m_layers: index 0 is the document, index 1 is m_layers[0].
class CLayerList : public CZelImplementation<ILayerList> {
public:
    explicit CLayerList(IZelUnknown* boss) : CZelImplementation(boss) {}
    // At least 1, since the document's own layer counts without being in m_layers.
    int32_t CountLayers() override { return 1 + m_layers.Length(); }
    // With two further layers, n = 2 gives m_layers[1], while n = 3 and n = -1 give kInvalidUID.
    // Callers may probe past the end.
    UID GetNthLayer(int32_t n) override
    {
        if (n == 0)
            return ::GetUID(this);
        return n > 0 && n <= m_layers.Length() ? m_layers[n - 1] : kInvalidUID;
    }
    // The inverse of GetNthLayer. A UID that is no layer of this document gives -1, which other
    // methods here use as their membership test.
    int32_t GetLayerIndex(UID layer) override
    {
        if (layer == ::GetUID(this))
            return 0;
        const int32_t at = m_layers.Location(layer);
        return at < 0 ? -1 : at + 1;
    }
    UID GetSpreadLayer(UID spread, UID layer) override
    {
        IDataBase* db = ::GetDataBase(this);
        // Refuses a UID that isn't a spread, such as a frame, and a layer that isn't in the list.
        // Because of the second test, a layer's part can be looked up only while the layer is
        // still in m_layers.
        if (!db || db->GetClass(spread) != kSpreadBoss || GetLayerIndex(layer) < 0)
            return kInvalidUID;
        if (layer == ::GetUID(this))
            return spread;
        InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
        const int32_t lead = tree ? LeadingParts(tree) : 0;
        // The part is matched by the layer it names and not by its position, so the lookup also
        // holds while the order of the parts and of the list differ, as in the middle of
        // MoveLayer.
        for (int32_t i = 0; i < lead; ++i) {
            InterfacePtr<ISpreadLayer> part(db, tree->GetChildUID(i), ISpreadLayer::kDefaultIID);
            if (part && part->GetDocLayerUID() == layer)
                return tree->GetChildUID(i);
        }
        return kInvalidUID;
    }
    // Puts an existing kDocumentLayerBoss object on top of the stack and gives it a part on each
    // spread. The part goes behind the parts already there, which matches the layer's place at the
    // end of m_layers.
    void AddLayer(UID layer) override
    {
        IDataBase* db = ::GetDataBase(this);
        // A layer that is already listed is ignored; adding it again would give each spread a
        // second part for it.
        if (!db || db->GetClass(layer) != kDocumentLayerBoss || GetLayerIndex(layer) >= 0)
            return;
        m_layers.Append(layer);
        ZelUnknownDirty();
        InterfacePtr<IHierarchy> root(this, IHierarchy::kDefaultIID);
        for (int32_t i = 0; root && i < root->GetChildCount(); ++i)
            if (db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
                AddSpreadLayer(db, root->GetChildUID(i), layer);
    }
    // Works in two passes: the first looks at each spread and collects the parts, the second takes
    // them out. One part that still holds items makes the whole call return kFalse with nothing
    // changed. The document's own layer is refused too, as it isn't in m_layers.
    bool16 RemoveLayer(UID layer) override
    {
        IDataBase* db = ::GetDataBase(this);
        if (!db || m_layers.Location(layer) < 0)
            return kFalse;
        InterfacePtr<IHierarchy> root(this, IHierarchy::kDefaultIID);
        std::vector<std::pair<UID, UID>> parts; // spread, part
        for (int32_t i = 0; root && i < root->GetChildCount(); ++i) {
            const UID spread = root->GetChildUID(i);
            if (db->GetClass(spread) != kSpreadBoss)
                continue;
            // Has to come before the layer leaves m_layers, because GetSpreadLayer answers
            // kInvalidUID for a layer that isn't listed.
            const UID part = GetSpreadLayer(spread, layer);
            InterfacePtr<IHierarchy> tree(db, part, IHierarchy::kDefaultIID);
            if (tree && tree->GetChildCount() > 0)
                return kFalse;
            if (part != kInvalidUID)
                parts.emplace_back(spread, part);
        }
        // Each part is detached from its spread before its UID is deleted, so the spread's child
        // list doesn't keep a UID that is gone.
        for (const auto& [spread, part] : parts) {
            InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->RemoveChild(part);
            db->DeleteUID(part);
        }
        m_layers.Remove(layer);
        // Back to the document's own layer alone: stored as a document
        // that never had another.
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        if (boss && m_layers.Length() == 0)
            boss->DirtyUnstored(this, kLayerListImpl);
        else
            ZelUnknownDirty();
        // The layer object goes last, when neither the list nor a spread's part names it any more.
        db->DeleteUID(layer);
        return kTrue;
    }
    // `to` is the layer index wanted after the move, from 1 to the number of layers above the
    // first. Index 0 belongs to the document's own layer, which can be neither moved nor
    // displaced.
    bool16 MoveLayer(UID layer, int32_t to) override
    {
        IDataBase* db = ::GetDataBase(this);
        const int32_t from = m_layers.Location(layer);
        if (!db || from < 0 || to < 1 || to > m_layers.Length())
            return kFalse;
        // Already in place: a success that marks nothing as changed.
        if (from == to - 1)
            return kTrue;
        // Reordered on a copy that then replaces the list. Moving C to index 1 in A, B, C: from is
        // 2, the erase leaves A, B, and the insert at position 0 gives C, A, B. As the erase comes
        // first, `to` needs no correction when a layer moves upwards.
        std::vector<UID> order = m_layers.UIDs();
        order.erase(order.begin() + from);
        order.insert(order.begin() + (to - 1), layer);
        m_layers = PersistUIDList(db, std::move(order));
        ZelUnknownDirty();
        // Each spread's parts follow the layers' order, after its pages.
        InterfacePtr<IHierarchy> root(this, IHierarchy::kDefaultIID);
        for (int32_t i = 0; root && i < root->GetChildCount(); ++i) {
            const UID spread = root->GetChildUID(i);
            if (db->GetClass(spread) != kSpreadBoss)
                continue;
            const UID part = GetSpreadLayer(spread, layer);
            InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
            if (!tree || part == kInvalidUID)
                continue;
            // The part is taken out before the pages are counted and the index is worked out, so
            // the index refers to the children without it. With one page and parts A, B, C, moving
            // C to index 1 leaves page, A, B; C goes in at 1 + 1 - 1 = 1, giving page, C, A, B.
            tree->RemoveChild(part);
            int32_t pages = 0;
            // Counts pages alone, unlike LeadingParts, since the new place lies among the other
            // parts. The index is right as long as the spread holds one part for each layer above
            // the first, in order.
            while (pages < tree->GetChildCount() && db->GetClass(tree->GetChildUID(pages)) == kPageBoss)
                ++pages;
            tree->AddChild(part, pages + to - 1);
        }
        return kTrue;
    }
    // The names are read once, so a name costs one pass over the layers.
    ZelString GetUniqueLayerName(const ZelString& name, bool16 copy) override
    {
        const std::unordered_set<std::string> taken = Names();
        const std::string base = name.GetPlatformString();
        // A copy gets a suffix even when the plain name is free: "A" gives "A copy", then "A copy
        // 2", "A copy 3". The first one carries no number.
        if (copy) {
            for (int32_t n = 1;; ++n) {
                const std::string candidate = base + " copy" + (n == 1 ? std::string() : " " + std::to_string(n));
                if (!taken.count(candidate))
                    return ZelString(candidate);
            }
        }
        // A free name comes back unchanged. An empty one falls through to the numbered form below,
        // whatever the layers are called.
        if (!base.empty() && !taken.count(base))
            return name;
        // Takes the lowest free number, not the layer count. With "Layer 1" and "A" taken, an
        // empty name gives "Layer 2"; a taken "Notes" gives "Notes 1". The loop ends because the
        // set of taken names is finite.
        for (int32_t n = 1;; ++n)
            if (const std::string candidate = (base.empty() ? "Layer" : base) + " " + std::to_string(n); !taken.count(candidate))
                return ZelString(candidate);
    }
    // Follows the number of layers, so it must be asked before the new layer joins the list. A
    // document with its one layer gives 1, and one with 16 layers gives 16 % 16 = 0, the first
    // colour again.
    int32_t GetNextLayerColor() override { return CountLayers() % kLayerColorCount; }
    // Holds the layers above the first and nothing else. Names and flags are stored by the layers
    // themselves, the parts by the spreads.
    void ReadWrite(IZelStream* s, ImplementationID) { m_layers.ReadWrite(s); }

private:
    // Includes the document's own layer, so "Layer 1" counts as taken from the start unless that
    // layer was renamed.
    std::unordered_set<std::string> Names()
    {
        IDataBase* db = ::GetDataBase(this);
        std::unordered_set<std::string> names;
        for (int32_t i = 0; i < CountLayers(); ++i) {
            InterfacePtr<IDocumentLayer> layer(db, GetNthLayer(i), IDocumentLayer::kDefaultIID);
            ZelString its;
            if (layer)
                layer->GetName(&its);
            names.insert(its.GetPlatformString());
        }
        return names;
    }

    PersistUIDList m_layers; // the layers above the first, bottom-most first
};

// One implementation for two places: the document's boss, where it is the first layer, and
// kDocumentLayerBoss for the others. IsDocument tells them apart where it matters. Name, lock and
// visibility are changed through Change and stored here; the remaining settings go through Edit to
// ILayerOptions.
class CDocumentLayer : public CZelImplementation<IDocumentLayer> {
public:
    explicit CDocumentLayer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetName(ZelString* name) override
    {
        if (name)
            *name = ZelString(m_name);
    }
    void SetName(const ZelString& name) override
    {
        // An equal name changes nothing and marks nothing. Whether another layer has the name
        // isn't checked here; GetUniqueLayerName is for that.
        if (name.GetPlatformString() != m_name)
            Change([&] { m_name = name.GetPlatformString(); });
    }
    bool16 IsLocked() override { return m_locked; }
    void SetLocked(bool16 locked) override
    {
        // Compared as truth values, since a bool16 may come in as some other non-zero number. What
        // gets stored is kTrue or kFalse.
        if ((locked != kFalse) != (m_locked != kFalse))
            Change([&] { m_locked = locked ? kTrue : kFalse; });
    }
    bool16 IsVisible() override { return m_visible; }
    void SetVisible(bool16 visible) override
    {
        if ((visible != kFalse) != (m_visible != kFalse))
            Change([&] { m_visible = visible ? kTrue : kFalse; });
    }
    bool16 IsGuideLocked() override { return Options().guideLocked; }
    // The flag is brought to kTrue or kFalse first, because Values are compared field by field: a
    // raw 2 would count as different from kTrue and be stored for nothing.
    void SetGuideLocked(bool16 v) override { Edit([&](ILayerOptions::Values& o) { o.guideLocked = v ? kTrue : kFalse; }); }
    bool16 IsGuideVisible() override { return Options().guideVisible; }
    void SetGuideVisible(bool16 v) override { Edit([&](ILayerOptions::Values& o) { o.guideVisible = v ? kTrue : kFalse; }); }
    int32_t GetColor() override { return Options().color; }
    // A negative colour becomes 0, so -5 is stored as 0. No upper limit is applied here.
    void SetColor(int32_t color) override { Edit([&](ILayerOptions::Values& o) { o.color = std::max(color, 0); }); }
    bool16 IsListed() override { return Options().listed; }
    void SetListed(bool16 v) override { Edit([&](ILayerOptions::Values& o) { o.listed = v ? kTrue : kFalse; }); }
    bool16 IsDeletable() override
    {
        // The document's own layer answers kFalse whatever its stored flag says, as RemoveLayer
        // can't take it out either.
        return Options().deletable && !IsDocument(::GetDataBase(this), ::GetUID(this)) ? kTrue : kFalse;
    }
    void SetDeletable(bool16 v) override { Edit([&](ILayerOptions::Values& o) { o.deletable = v ? kTrue : kFalse; }); }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The text passes through a temporary ZelString and is copied back, which is what fills
        // m_name on reading and leaves it as it was on writing. The order name, locked, visible is
        // the stored form; the options have a record of their own so that this one could stay the
        // same.
        ZelString name(m_name);
        s->XferString(name);
        m_name = name.GetPlatformString();
        s->XferBool16(m_locked);
        s->XferBool16(m_visible);
    }

private:
    // Without an options object the getters answer as for default values.
    ILayerOptions::Values Options()
    {
        InterfacePtr<ILayerOptions> options(this, ILayerOptions::kDefaultIID);
        return options ? options->Get() : ILayerOptions::Values{};
    }
    template <class F>
    void Edit(F&& f)
    {
        InterfacePtr<ILayerOptions> options(this, ILayerOptions::kDefaultIID);
        if (!options)
            return;
        // Has to be a copy. Set compares what it is given with what it holds, so editing the held
        // values in place would look like no change and would never be marked.
        ILayerOptions::Values v = options->Get();
        f(v);
        options->Set(v);
    }
    template <class F>
    void Change(F&& f)
    {
        // Runs first, because the test below asks about the state after the change. Unlocking a
        // document's shown "Layer 1" leads to DirtyUnstored; renaming that layer leads to
        // ZelUnknownDirty.
        f();
        // The document's own layer is stored only while it differs from
        // what a document without layers reads as.
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        // The document test keeps this to the first layer. Another layer that happens to be named
        // "Layer 1", unlocked and shown is a real object and is marked like any other change.
        if (boss && IsDocument(::GetDataBase(this), ::GetUID(this)) && m_name == kFirstLayerName && !m_locked &&
            m_visible)
            boss->DirtyUnstored(this, kDocumentLayerImpl);
        else
            ZelUnknownDirty();
    }

    // These three starting values are what a document without a stored layer record reads as, so
    // changing one changes how such documents open.
    std::string m_name = kFirstLayerName;
    bool16 m_locked = kFalse;
    bool16 m_visible = kTrue;
};

// A spread's own part: the first layer's.
class CSpreadOwnLayer : public CZelImplementation<ISpreadLayer> {
public:
    explicit CSpreadOwnLayer(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Worked out from the database root on each call. The class has no field and no ReadWrite, so
    // a spread stores nothing for it.
    UID GetDocLayerUID() override
    {
        IDataBase* db = ::GetDataBase(this);
        return db ? db->GetRootUID() : kInvalidUID;
    }
    bool16 IsGuideLayer() override { return kFalse; }
};

// The part of a layer above the first on one spread. It holds a link to the document layer, and
// GetSpreadLayer finds the part by that link; the items hang below it in the hierarchy of the same
// boss.
class CSpreadLayer : public CZelImplementation<ISpreadLayer> {
public:
    explicit CSpreadLayer(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetDocLayerUID() override { return m_layer; }
    bool16 IsGuideLayer() override { return kFalse; }
    // Not part of ISpreadLayer, which is why AddSpreadLayer casts to this class to call it.
    void Set(UID layer)
    {
        m_layer = layer;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_layer); }

private:
    UID m_layer = kInvalidUID;
};

// The active layer belongs to the view and not to the document: the class has no ReadWrite and
// marks nothing as changed, so choosing a layer neither alters the stored bytes nor makes a step
// to undo.
class CLayoutControlData : public CZelImplementation<ILayoutControlData> {
public:
    explicit CLayoutControlData(IZelUnknown* boss) : CZelImplementation(boss) {}
    UIDRef GetDocument() override
    {
        // View() fills m_view, so it has to run before m_view is used. Without a view the answer
        // is an empty reference.
        IDataBase* db = View() ? m_view->GetDataBase() : nullptr;
        return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
    }
    UIDRef GetSpread() override
    {
        IDataBase* db = View() ? m_view->GetDataBase() : nullptr;
        return db ? UIDRef(db, m_view->GetSpread()) : UIDRef();
    }
    IDocumentLayer* QueryActiveLayer() override
    {
        const UID layer = ActiveLayer();
        IDataBase* db = GetDocument().GetDataBase();
        return layer == kInvalidUID ? nullptr : static_cast<IDocumentLayer*>(InstantiateOrNil(db, layer, IDocumentLayer::kDefaultIID));
    }
    // Takes the UID as it comes; ActiveLayer checks it at each request. Passing kInvalidUID is a
    // choice as well: from then on no layer is active.
    void SetActiveLayer(UID layer) override
    {
        m_active = layer;
        m_chosen = true;
    }
    UIDRef GetActiveSpreadLayer() override
    {
        const UIDRef doc = GetDocument();
        const UID layer = ActiveLayer();
        InterfacePtr<ILayerList> layers(doc, ILayerList::kDefaultIID);
        // A layer list is reached through the document of a view, so m_view is set once `layers`
        // is. For the first layer the part that comes back is the spread itself.
        const UID part = layers && layer != kInvalidUID ? layers->GetSpreadLayer(m_view->GetSpread(), layer) : kInvalidUID;
        return part == kInvalidUID ? UIDRef() : UIDRef(doc.GetDataBase(), part);
    }

private:
    ILayoutView* View()
    {
        // Looked up on first use. A lookup that finds nothing is tried again at the next call.
        if (!m_view) {
            InterfacePtr<ILayoutView> view(this, ILayoutView::kDefaultIID);
            m_view = view; // a sibling on this boss: no reference kept
        }
        return m_view;
    }
    // The layer chosen, while it is the document's; the top layer until
    // one is chosen.
    UID ActiveLayer()
    {
        InterfacePtr<ILayerList> layers(GetDocument(), ILayerList::kDefaultIID);
        if (!layers)
            return kInvalidUID;
        // A chosen layer that has gone (deleted, or its making undone)
        // leaves the top layer active again; none only when none was chosen.
        if (!m_chosen || (m_active != kInvalidUID && layers->GetLayerIndex(m_active) < 0))
            return layers->GetNthLayer(layers->CountLayers() - 1);
        // m_active isn't cleared when its layer goes, so a layer that comes back under the same
        // UID through undo or redo is the active one again.
        return m_active;
    }

    ILayoutView* m_view = nullptr;
    UID m_active = kInvalidUID;
    // Tells "nothing chosen yet", which means the top layer, from "no layer chosen", which leaves
    // m_active at kInvalidUID.
    bool m_chosen = false;
};

// Sets the error code and comes back like any call, so a Do that fails has to return straight
// after it.
void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// New layer: at the top, named as given or "Layer N" with the first N no
// layer has; it gets a part on every spread.
class CNewLayerCmd : public Command {
public:
    explicit CNewLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> doc(this, IUIDData::kDefaultIID);
        IDataBase* db = doc ? doc->GetItemDataBase() : nullptr;
        InterfacePtr<ILayerList> layers(db, db ? db->GetRootUID() : kInvalidUID, ILayerList::kDefaultIID);
        // The command's UID must be the document itself; a spread of the same document is refused.
        // The test stands before NewUID, so a refusal leaves no object behind.
        if (!layers || !IsDocument(db, doc->GetUID()))
            return Fail();
        InterfacePtr<IStringData> named(this, IStringData::kDefaultIID);
        std::string name = named ? named->GetString().GetPlatformString() : std::string();
        if (name.empty())
            name = layers->GetUniqueLayerName(ZelString(), kFalse).GetPlatformString();
        // Read before AddLayer, which raises the count the colour comes from. In a document with
        // its one layer this gives 1; asked afterwards it would give 2.
        const int32_t color = layers->GetNextLayerColor();
        const UID layer = db->NewUID(kDocumentLayerBoss);
        InterfacePtr<IDocumentLayer> data(db, layer, IDocumentLayer::kDefaultIID);
        if (!data)
            return Fail();
        data->SetName(ZelString(name));
        data->SetColor(color);
        layers->AddLayer(layer);
        // Publishes the new layer as the command's result. CLayerAnnouncer takes the database from
        // this list once the layer is made, and callers read the layer's UID from it.
        SetItemList(UIDList(db, {layer}));
    }
    ZelString* CreateName() override { return new ZelString("New Layer"); }

};

// Lock (0x307) or show (0x308) the layers of the item list as the boolean
// says; a layer that is so already is left alone.
class CLayerFlagCmd : public Command {
public:
    explicit CLayerFlagCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Registered for four command classes, guides included; the class of the command's boss
    // decides which setter is called. A missing value or an empty item list fails instead of
    // counting as nothing to do.
    void Do() override
    {
        InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
        InterfacePtr<IBoolData> value(this, IBoolData::kDefaultIID);
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!identity || !value || !db || items.Length() == 0)
            return Fail();
        const ClassID cls = identity->GetClass();
        const bool16 to = value->Get() ? kTrue : kFalse;
        // The items are collected first and changed in a second loop, so a frame behind three good
        // layers makes the command fail before the first layer is touched.
        std::vector<InterfacePtr<IDocumentLayer>> layers;
        for (UID uid : items.UIDs()) {
            InterfacePtr<IDocumentLayer> layer(db, uid, IDocumentLayer::kDefaultIID);
            if (!layer)
                return Fail(); // nothing changes unless every item is a layer
            layers.push_back(std::move(layer));
        }
        // The last branch stands for kShowLayerGuidesCmdBoss, the one registered class not tested
        // above. Registering a fifth class needs a test of its own, or it would show and hide
        // guides.
        for (auto& layer : layers) {
            if (cls == kLockLayerCmdBoss)
                layer->SetLocked(to);
            else if (cls == kShowLayerCmdBoss)
                layer->SetVisible(to);
            else if (cls == kLockLayerGuidesCmdBoss)
                layer->SetGuideLocked(to);
            else
                layer->SetGuideVisible(to);
        }
    }
    ZelString* CreateName() override
    {
        InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
        InterfacePtr<IBoolData> value(this, IBoolData::kDefaultIID);
        // A command without a value reads as switching on, and one without an identity as showing
        // a layer, so there is a name in either case.
        const bool on = !value || value->Get();
        const ClassID cls = identity ? identity->GetClass() : kShowLayerCmdBoss;
        if (cls == kLockLayerCmdBoss)
            return new ZelString(on ? "Lock Layer" : "Unlock Layer");
        if (cls == kLockLayerGuidesCmdBoss)
            return new ZelString(on ? "Lock Guides" : "Unlock Guides");
        if (cls == kShowLayerGuidesCmdBoss)
            return new ZelString(on ? "Show Guides" : "Hide Guides");
        return new ZelString(on ? "Show Layer" : "Hide Layer");
    }
};

// Layer commands tell the document's subject under the layer protocol (the
// list's for a new layer), their class as the change.
template <uint32_t protocol>
class CLayerAnnouncer : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CLayerAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override
    {
        InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
        const UIDList* items = cmd ? cmd->GetItemList() : nullptr;
        IDataBase* db = items ? items->GetDataBase() : nullptr;
        // Before a new layer is made the item list has no database, so the document is found
        // through the command's IUIDData.
        if (InterfacePtr<IUIDData> doc{cmd, IUIDData::kDefaultIID}; !db && doc)
            db = doc->GetItemDataBase(); // a new layer before it is made
        if (db && db->GetClass(db->GetRootUID()) != kDocBoss)
            return;
        InterfacePtr<ISubject> subject(db, db ? db->GetRootUID() : kInvalidUID, ISubject::kDefaultIID);
        // For the first layer this is the layer's own subject as well. The loop below takes items
        // of kDocumentLayerBoss alone, so the document isn't told twice.
        if (identity && subject)
            subject->Change(identity->GetClass(), ZelIID(protocol), cmd);
        // A layer's own observers (a palette's row) hear what changed it:
        // once it is done, undone, redone or put back.
        if (protocol == 0x302 && identity && items && cmd->GetCommandState() != ICommand::kNotDone)
            for (UID uid : items->UIDs())
                if (db->GetClass(uid) == kDocumentLayerBoss)
                    if (InterfacePtr<ISubject> own{db, uid, ISubject::kDefaultIID})
                        own->Change(identity->GetClass(), ZelIID(protocol), cmd);
    }
};

} // namespace

// Gives one spread a part for one layer, above the parts already there and below the items: with
// page, part, frame it goes in at index 2. It doesn't look for an existing part, so the caller
// makes sure there is none.
void AddSpreadLayer(IDataBase* db, UID spread, UID layer)
{
    InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
    if (!tree)
        return;
    const UID part = db->NewUID(kSpreadLayerBoss);
    InterfacePtr<ISpreadLayer> data(db, part, ISpreadLayer::kDefaultIID);
    if (!data)
        return;
    // The cast holds because RegisterLayersPart puts CSpreadLayer behind ISpreadLayer on
    // kSpreadLayerBoss. Another implementation there would break it.
    static_cast<CSpreadLayer*>(data.get())->Set(layer);
    tree->AddChild(part, LeadingParts(tree));
}

// For a spread that has no parts yet. Starts at 1, as the spread itself is the first layer's part,
// and goes upwards because each part lands behind the one before; the other direction would turn
// the order round.
void AddSpreadLayers(IDataBase* db, UID spread)
{
    InterfacePtr<ILayerList> layers(db, db ? db->GetRootUID() : kInvalidUID, ILayerList::kDefaultIID);
    for (int32_t i = 1; layers && i < layers->CountLayers(); ++i)
        AddSpreadLayer(db, spread, layers->GetNthLayer(i));
}

// Returns the messages of the class registrations joined together; an empty string means that all
// went well.
std::string RegisterLayersPart(HostRegistrar& r)
{
    r.Implementation<CLayerList>(kLayerListImpl);
    r.Implementation<CDocumentLayer>(kDocumentLayerImpl);
    r.Implementation<CSpreadLayer>(kSpreadLayerImpl);
    r.Implementation<CSpreadOwnLayer>(kSpreadOwnLayerImpl);
    r.Implementation<CLayoutControlData>(kLayoutControlDataImpl);
    r.Implementation<CNewLayerCmd>(kNewLayerCmdImpl);
    r.Implementation<CLayerFlagCmd>(kLayerFlagCmdImpl);
    // Two protocols from one template: the first tells that the list has changed, the second that
    // a layer has. The loop over a layer's own observers runs for the second alone.
    r.Implementation<CLayerAnnouncer<0x301>>(kLayerListAnnouncerImpl);
    r.Implementation<CLayerAnnouncer<0x302>>(kLayerAnnouncerImpl);
    r.Implementation<CLayerOptions>(kLayerOptionsImpl);

    const uint32_t announce = ICommandAnnouncer::kDefaultIID.Get();
    const uint32_t layer = IDocumentLayer::kDefaultIID.Get(), layerImpl = kDocumentLayerImpl.Get();
    const zelres::IDPair options{ILayerOptions::kDefaultIID.Get(), kLayerOptionsImpl.Get()};
    // Adds the layer list, the first layer and its options to the document's existing boss. This
    // is what lets the document's UID be used wherever a layer is expected.
    r.AddIn(kDocBoss, {{ILayerList::kDefaultIID.Get(), kLayerListImpl.Get()}, {layer, layerImpl}, options});
    r.AddIn(kSpreadBoss, {{ISpreadLayer::kDefaultIID.Get(), kSpreadOwnLayerImpl.Get()}});
    std::string e;
    // The subject is there for the observers of a single layer, which CLayerAnnouncer tells
    // besides those of the document.
    e += r.Class(kDocumentLayerBoss, kInvalidClass, {{layer, layerImpl}, options, {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kSpreadLayerBoss, kInvalidClass,
                 {{IHierarchy::kDefaultIID.Get(), kHierarchyImpl.Get()},
                  {IGeometry::kDefaultIID.Get(), kGeometryImpl.Get()},
                  {ISpreadLayer::kDefaultIID.Get(), kSpreadLayerImpl.Get()}});
    e += r.Class(kNewLayerCmdBoss, kInvalidClass,
                 {{0x1001, kNewLayerCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {IStringData::kDefaultIID.Get(), kStringDataImpl.Get()},
                  {announce, kLayerListAnnouncerImpl.Get()}});
    for (ClassID cls : {kLockLayerCmdBoss, kShowLayerCmdBoss, kShowLayerGuidesCmdBoss, kLockLayerGuidesCmdBoss})
        e += r.Class(cls, kInvalidClass,
                     {{0x1001, kLayerFlagCmdImpl.Get()},
                      {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()},
                      {announce, kLayerAnnouncerImpl.Get()}});
    e += RegisterLayerCommands(r);
    return e;
}

} // namespace host
