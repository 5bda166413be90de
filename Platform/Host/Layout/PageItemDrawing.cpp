// How page items draw: around a spread the spread events, around an item
// its adornments (pass 1 in ascending priority before it, pass 256 in
// descending priority after it) and the item events inside them, then its
// own paint (its fill colour and overprint, a black edge for a frame) and
// its children. A page based on a master page shows, on its paper and
// beneath every item of its spread, the master's items that reach into that
// master page, moved onto the page and clipped to it. Also the items' transforms (none of their own), adornment
// lists, the spread object, the item walker and the page-item utilities.
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/IPathGeometry.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/MasterSpreadsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace host {

namespace {

constexpr int32_t kMaxAdornments = 64; // an adornment list read from a file holds at most this many

// An object outside a database has no class to look up and gets kInvalidClass, which DrawItem then
// treats as a plain item without paint of its own.
ClassID ClassOfSelf(IZelUnknown* self)
{
    IDataBase* db = GetDataBase(self);
    return db ? db->GetClass(GetUID(self)) : kInvalidClass;
}

// Spline items are not counted here, although they are given the drawer and an adornment list
// below.
bool IsPageItem(ClassID cls) { return cls == kGraphicFrameBoss || cls == kGroupItemBoss; }

// ---- draw events ---------------------------------------------------------------------

class CDrawEventDispatcher : public CZelImplementation<IDrawEventDispatcher> {
public:
    explicit CDrawEventDispatcher(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The providers' handlers are told to unregister while m_handlers still exists, so their calls
    // back into UnRegisterHandler find it. The loop walks a local list, and the references are
    // released when that goes.
    ~CDrawEventDispatcher() override
    {
        auto handlers = std::move(m_providers);
        for (auto& h : handlers)
            h->UnRegister(this);
    }
    // A handler is listed once per event: a second call with another priority changes nothing.
    // Lower priorities run first and the stable sort keeps equal ones in order of registration, so
    // priorities 5, 1, 5 run as 1, the first 5, the second 5.
    void RegisterHandler(int32_t event, IDrawEventHandler* handler, int32_t priority) override
    {
        auto& list = m_handlers[event];
        if (!handler || std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.second == handler; }))
            return;
        list.emplace_back(priority, handler);
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    void UnRegisterHandler(int32_t event, IDrawEventHandler* handler) override
    {
        auto it = m_handlers.find(event);
        if (it != m_handlers.end())
            std::erase_if(it->second, [&](const auto& e) { return e.second == handler; });
    }
    // The first handler to answer true ends the dispatch and makes the result true. Handlers added
    // or removed while it runs count from the next dispatch on, since a copy of the list is
    // walked.
    bool16 DispatchDrawEvent(int32_t event, DrawEventData* data) override
    {
        Collect();
        auto it = m_handlers.find(event);
        if (it == m_handlers.end())
            return kFalse;
        const auto handlers = it->second; // a handler may unregister
        for (const auto& [priority, handler] : handlers)
            if (handler->HandleEvent(event, data))
                return kTrue;
        return kFalse;
    }

private:
    // The handlers of the service's providers register themselves once.
    void Collect()
    {
        if (m_collected)
            return;
        // Set before the loop, so a dispatch raised from within a handler's Register does not
        // start collecting again. Providers that join the service after the first dispatch are not
        // picked up.
        m_collected = true;
        PlugInHost* host = HostOf(this);
        InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
        const int32_t n = registry ? registry->GetServiceProviderCount(kDrawEventHandlerService) : 0;
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kDrawEventHandlerService, i));
            InterfacePtr<IDrawEventHandler> handler(provider, IDrawEventHandler::kDefaultIID);
            if (!handler)
                continue;
            handler->Register(this);
            // The reference kept here is what holds the provider's handler alive, as m_handlers
            // stores bare pointers.
            m_providers.push_back(std::move(handler));
        }
    }

    bool m_collected = false;
    // By event, each list in ascending priority. The pointers hold no reference, so a handler
    // registered from outside must unregister before it goes away.
    std::map<int32_t, std::vector<std::pair<int32_t, IDrawEventHandler*>>> m_handlers;
    std::vector<InterfacePtr<IDrawEventHandler>> m_providers;
};

// False also when there is no dispatcher. The drawer ignores the answer, so a handler that returns
// true keeps later handlers from the event but does not stop the item from drawing.
bool Dispatch(int32_t event, IZelUnknown* object, int32_t flags, GraphicsData* gd)
{
    Utils<IDrawEventDispatcher> dispatcher;
    DrawEventData data{object, flags, gd};
    return dispatcher && dispatcher->DispatchDrawEvent(event, &data);
}

// ---- the drawer ---------------------------------------------------------------------

struct Adornment {
    InterfacePtr<IAdornmentShape> shape;
    double priority;
    int32_t order;
};

// Makes a fresh shape object for each listed class on each call; a class that yields no shape is
// passed over. An item without an adornment list gives an empty result.
std::vector<Adornment> AdornmentsOf(IZelUnknown* item)
{
    std::vector<Adornment> out;
    InterfacePtr<IAdornmentList> list(item, IAdornmentList::kDefaultIID);
    for (int32_t i = 0; list && i < list->CountAdornments(); ++i) {
        InterfacePtr<IAdornmentShape> shape(CreateObjectTyped<IAdornmentShape>(list->GetNthAdornment(i)));
        if (!shape)
            continue;
        // Both values are read before the shape is moved into the list, since the local pointer is
        // empty after that.
        const double priority = shape->GetPriority();
        const int32_t order = shape->GetDrawOrder();
        out.push_back({std::move(shape), priority, order});
    }
    // Equal priorities keep the order of the adornment list; the pass after the item walks
    // backwards and so reverses them too.
    std::stable_sort(out.begin(), out.end(), [](const Adornment& a, const Adornment& b) { return a.priority < b.priority; });
    return out;
}

// Paints nothing when the item has no attribute list, no fill colour that resolves to colour data,
// or no colour space for it. A missing overprint attribute means no overprint.
void PaintFill(IZelUnknown* item, IGraphicsPort* port, const ZelRect& r)
{
    InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
    if (!attributes)
        return;
    InterfacePtr<ISwatchReference> fill(
        static_cast<ISwatchReference*>(attributes->QueryAttribute(kFillColorAttrBoss, ISwatchReference::kDefaultIID)));
    InterfacePtr<IColorData> color(GetDataBase(item), fill ? fill->GetReferenceUID() : kInvalidUID, IColorData::kDefaultIID);
    if (!color)
        return;
    InterfacePtr<IGraphicAttrBoolean> overprint(
        static_cast<IGraphicAttrBoolean*>(attributes->QueryAttribute(kOverprintFillAttrBoss, IGraphicAttrBoolean::kDefaultIID)));
    std::vector<float> components;
    // The colour space is ours to release at the end; the components are filled in to match it and
    // go to the port together with it.
    BlitwellObject space = color->NewColorSpace(&components);
    if (!space)
        return;
    // The saved state keeps the fill's colour and overprint from reaching the edge and the
    // children drawn next.
    port->GSave();
    port->SetColor(space, components.data());
    port->SetOverprint(overprint && overprint->Get(), kFalse);
    port->Rectangle(r);
    port->Fill();
    port->GRestore();
    BlitwellObjectRelease(space);
}

// Holds no data: it names which TreePath is meant. DrawMasterItems and DrawChildren share it, so
// the guard against loops runs on from a page into its master's items and down through their
// children.
struct ItemDrawing {};

// One drawer serves spreads, spread layers, pages and items. DrawItem chooses by the class of its
// own object and comes back to itself through the drawers of the children.
class CPageItemDrawer : public CZelImplementation<IPageItemDrawer> {
public:
    explicit CPageItemDrawer(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Starts a draw from a bare port, taking the port's present matrix as the transform that
    // handlers and adornments will see.
    void Draw(IGraphicsPort* port, int32_t flags) override
    {
        if (!port)
            return;
        GraphicsData gd(port, port->GetMatrix());
        DrawItem(&gd, flags);
    }
    void DrawItem(GraphicsData* gd, int32_t flags) override
    {
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        if (!port)
            return;
        const ClassID cls = ClassOfSelf(this);
        if (cls == kSpreadBoss) {
            // The pages, the document's own layer's items, then the other
            // layers' parts, bottom-most first; a hidden layer's items are
            // not drawn.
            IDataBase* db = ::GetDataBase(this);
            // The document's own layer is looked up on the root object. Hiding it removes the
            // items placed directly on the spread, while pages and the other layers' parts still
            // draw.
            const bool ownShown = LayerShown(db, db ? db->GetRootUID() : kInvalidUID);
            Dispatch(kBeginSpreadDrawEvent, Boss(), flags, gd);
            // Two passes over the same children put the layer parts on top whatever their place in
            // the list: children page, layer A, frame, layer B draw as page, frame, A, B.
            DrawChildren(gd, flags, [&](ClassID child) { return child == kPageBoss || (ownShown && child != kSpreadLayerBoss); });
            DrawChildren(gd, flags, [](ClassID child) { return child == kSpreadLayerBoss; });
            Dispatch(kEndSpreadDrawEvent, Boss(), flags, gd);
            return;
        }
        // A layer part has no look of its own: it sends no item events and draws no adornments,
        // and a hidden layer skips the whole subtree.
        if (cls == kSpreadLayerBoss) {
            InterfacePtr<ISpreadLayer> part(this, ISpreadLayer::kDefaultIID);
            if (part && LayerShown(::GetDataBase(this), part->GetDocLayerUID()))
                DrawChildren(gd, flags);
            return;
        }
        InterfacePtr<IGeometry> geometry(this, IGeometry::kDefaultIID);
        const ZelRect r = geometry ? geometry->GetBounds() : ZelRect{};
        if (cls == kPageBoss) {
            // The paper goes down first, as its white fill would cover master items drawn before
            // it. Those come next, then the page's own children.
            port->FillRect(r, 1, 1, 1);
            port->StrokeRect(r, 1, 0.6, 0.6, 0.6);
            DrawMasterItems(gd, flags, r);
            DrawChildren(gd, flags);
            return;
        }
        // The list is built once and used for both passes, so the same shape objects serve before
        // and after the item. With priorities 1 and 5 the first pass draws 1 then 5 and the last 5
        // then 1, so the lower priority lies outermost.
        const auto adornments = AdornmentsOf(Boss());
        // The order bits are tested first, so a shape is not asked WillDraw for a pass it takes no
        // part in; one with both bits set may draw in both.
        for (const Adornment& a : adornments)
            if ((a.order & IAdornmentShape::kBeforeShape) && a.shape->WillDraw(Boss(), 1, gd, flags))
                a.shape->Draw(Boss(), 1, gd, flags);
        Dispatch(kBeginItemDrawEvent, Boss(), flags, gd);
        // Only frames have paint of their own; groups and spline items go straight on to their
        // children.
        if (cls == kGraphicFrameBoss) {
            PaintFill(Boss(), port, r);
            port->StrokeRect(r, 1, 0, 0, 0);
            InterfacePtr<IGraphicFrameData> frame(this, IGraphicFrameData::kDefaultIID);
            // Two thin grey diagonals mark a frame that has content.
            if (frame && frame->HasContent()) {
                port->Line({r.left, r.top}, {r.right, r.bottom}, 0.5, 0.3, 0.3, 0.3);
                port->Line({r.left, r.bottom}, {r.right, r.top}, 0.5, 0.3, 0.3, 0.3);
            }
        }
        DrawChildren(gd, flags);
        Dispatch(kEndItemDrawEvent, Boss(), flags, gd);
        for (auto it = adornments.rbegin(); it != adornments.rend(); ++it)
            if ((it->order & IAdornmentShape::kAfterShape) && it->shape->WillDraw(Boss(), 256, gd, flags))
                it->shape->Draw(Boss(), 256, gd, flags);
    }

private:
    // The items of this page's master spread (its children after its
    // pages) whose bounds meet the master page, as the documents layer's
    // index of them by master page answers: a draw costs the items it
    // draws. Only the master's own items: its pages, and so the masters
    // they are based on, are not drawn.
    void DrawMasterItems(GraphicsData* gd, int32_t flags, const ZelRect& page)
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IMasterPage> based(this, IMasterPage::kDefaultIID);
        InterfacePtr<IHierarchy> self(this, IHierarchy::kDefaultIID);
        // Master items count as belonging to the document's own layer, so hiding that layer hides
        // them as well.
        if (!db || !based || based->GetMasterSpreadUID() == kInvalidUID || !self ||
            !LayerShown(db, db->GetRootUID()))
            return;
        // The switch sits on the page's parent, the spread; a parent without it shows its master
        // items.
        if (InterfacePtr<IMasterItemsShown> shown{db, self->GetParentUID(), IMasterItemsShown::kDefaultIID};
            shown && !shown->GetShown())
            return;
        InterfacePtr<IHierarchy> master(db, based->GetMasterSpreadUID(), IHierarchy::kDefaultIID);
        const int32_t index = based->GetMasterPageIndex();
        // The pages come first among the master's children, so the page index serves as child
        // index. The class check turns away an index past the pages: in a master of two pages,
        // child 2 is no page.
        if (!master || index < 0 || index >= master->GetChildCount() ||
            db->GetClass(master->GetChildUID(index)) != kPageBoss)
            return;
        InterfacePtr<IGeometry> masterGeometry(db, master->GetChildUID(index), IGeometry::kDefaultIID);
        if (!masterGeometry)
            return;
        const ZelRect from = masterGeometry->GetBounds();
        // Carries the master page's top-left corner to this page's. With the page's left at 0 and
        // the master page's at 200, the shift is -200 and an item at 220 lands at 20.
        const ZelMatrix shift = ZelMatrix::Translation(double(page.left) - double(from.left), double(page.top) - double(from.top));
        IGraphicsPort* port = gd->GetGraphicsPort();
        const ZelMatrix was = gd->GetTransform();
        port->GSave();
        // The clip is set before the shift because the page rectangle is in the spread's own
        // coordinates. NewPath on either side keeps an earlier path out of the clip and the
        // rectangle out of what is painted next.
        port->NewPath();
        port->Rectangle(page);
        port->Clip();
        port->NewPath();
        port->Concat(shift);
        // The draw data keeps its own transform beside the port's matrix, so both must take the
        // shift or handlers and adornments would work with the unshifted place.
        gd->SetTransform(shift * was);
        TreePath<ItemDrawing> path(db, based->GetMasterSpreadUID());
        // When the master spread cannot be entered, an empty list is used rather than a return,
        // because the transform and the port's state still have to be put back below.
        const std::vector<UID> items = path.Entered() ? MasterItemsMeeting(db, based->GetMasterSpreadUID(), index)
                                                      : std::vector<UID>{};
        for (UID uid : items) {
            if (TreePath<ItemDrawing>::OnPath(db, uid))
                continue;
            InterfacePtr<IPageItemDrawer> child(db, uid, IPageItemDrawer::kDefaultIID);
            if (child)
                child->DrawItem(gd, flags);
        }
        // GRestore brings back the port alone, so the transform in the draw data is reset by hand.
        gd->SetTransform(was);
        port->GRestore();
    }
    // An object without layer data counts as shown.
    static bool LayerShown(IDataBase* db, UID layer)
    {
        InterfacePtr<IDocumentLayer> data(db, layer, IDocumentLayer::kDefaultIID);
        return !data || data->IsVisible();
    }
    void DrawChildren(GraphicsData* gd, int32_t flags)
    {
        DrawChildren(gd, flags, [](ClassID) { return true; });
    }
    template <class Which>
    void DrawChildren(GraphicsData* gd, int32_t flags, Which&& which)
    {
        // A child on the way down already (an item its own child) would
        // recurse for ever, one listed twice double the work per level.
        IDataBase* db = ::GetDataBase(this);
        // Marks this object as being on the way down for as long as the call lasts, which is what
        // the OnPath tests further down look at.
        TreePath<ItemDrawing> path(db, ::GetUID(this));
        // Kept per call: children 5, 7, 5 draw as 5 and 7, yet an item listed under two different
        // parents is drawn under each.
        std::unordered_set<uint32_t> drawn;
        InterfacePtr<IHierarchy> tree(this, IHierarchy::kDefaultIID);
        for (int32_t i = 0; path.Entered() && tree && i < tree->GetChildCount(); ++i) {
            const UID uid = tree->GetChildUID(i);
            if (!which(db->GetClass(uid)) || TreePath<ItemDrawing>::OnPath(db, uid) || !drawn.insert(uid.Get()).second)
                continue;
            InterfacePtr<IHierarchy> node(tree->QueryChild(i));
            InterfacePtr<IPageItemDrawer> child(node, IPageItemDrawer::kDefaultIID);
            // A child without a drawer is passed over together with everything beneath it.
            if (child)
                child->DrawItem(gd, flags);
        }
    }
};

// ---- what items carry for drawing ----------------------------------------------------

class CTransform : public CZelImplementation<ITransform> {
public:
    explicit CTransform(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Both answers are the default matrix because items keep their bounds in the spread's
    // coordinates; for the same reason DrawItem goes down to a child without changing the port's
    // matrix.
    ZelMatrix GetInnerToParentMatrix() override { return {}; }
    ZelMatrix GetInnerToPasteboardMatrix() override { return {}; }
};

class CSpread : public CZelImplementation<ISpread> {
public:
    explicit CSpread(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetNumPages() override
    {
        InterfacePtr<IHierarchy> tree(this, IHierarchy::kDefaultIID);
        IDataBase* db = GetDataBase(this);
        int32_t n = 0;
        // Counted by class, since a spread's children also include items and layer parts.
        for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i)
            n += db->GetClass(tree->GetChildUID(i)) == kPageBoss ? 1 : 0;
        return n;
    }
    ZelRect GetBounds() override
    {
        InterfacePtr<IGeometry> geometry(this, IGeometry::kDefaultIID);
        return geometry ? geometry->GetBounds() : ZelRect{};
    }
};

class CAdornmentList : public CZelImplementation<IAdornmentList> {
public:
    explicit CAdornmentList(IZelUnknown* boss) : CZelImplementation(boss) {}
    // A class already listed keeps its first flags; to change them, remove it and add it again.
    // The object is marked dirty just when the list really changes.
    void AddAdornment(ClassID cls, int32_t flags) override
    {
        if (cls == kInvalidClass || HasAdornment(cls))
            return;
        m_entries.push_back({cls, flags});
        ZelUnknownDirty();
    }
    void RemoveAdornment(ClassID cls) override
    {
        if (std::erase_if(m_entries, [&](const Entry& e) { return e.cls == cls; }))
            ZelUnknownDirty();
    }
    int32_t CountAdornments() override { return int32_t(m_entries.size()); }
    ClassID GetNthAdornment(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_entries.size() ? m_entries[size_t(n)].cls : kInvalidClass;
    }
    bool16 HasAdornment(ClassID cls) override
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.cls == cls; });
    }
    // One routine for both directions: the count, then class and flags of each entry in list
    // order. Reading and writing share this sequence, so changing it changes the stored form.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t n = int32_t(m_entries.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_entries.clear();
            // Checked before the resize, so a damaged count such as -1 or 65 fails the stream and
            // leaves the list empty instead of sizing it from bad data.
            if (n < 0 || n > kMaxAdornments) {
                s->SetFailed();
                return;
            }
            m_entries.resize(size_t(n));
        }
        for (Entry& e : m_entries) {
            s->XferClassID(e.cls);
            s->XferInt32(e.flags);
        }
    }

private:
    struct Entry {
        ClassID cls;
        int32_t flags;
    };
    std::vector<Entry> m_entries;
};

class CItemWalker : public CZelImplementation<IItemWalker> {
public:
    explicit CItemWalker(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Visits the root's descendants, each with its own matrix to the pasteboard followed by the
    // caller's, until the collector returns false. The list is taken beforehand, so changes to the
    // tree during a visit do not alter which UIDs are walked.
    void Walk(const ZelMatrix& m, const UIDRef& root, CItemCollector* collector, int32_t) override
    {
        InterfacePtr<IHierarchy> tree(root, IHierarchy::kDefaultIID);
        if (!tree || !collector)
            return;
        const UIDList items = tree->GetDescendantItems();
        for (UID uid : items.UIDs()) {
            InterfacePtr<IZelUnknown> item(root.GetDataBase(), uid, IID_IZELUNKNOWN);
            if (item && !collector->Visit(item, InnerToPasteboardMatrix(item) * m))
                return;
        }
    }
};

class CPageItemUtils : public CZelImplementation<IPageItemUtils> {
public:
    explicit CPageItemUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsPageItem(const UIDRef& item) override
    {
        // Besides being a frame or a group, the item must stand in a tree that leads to a spread.
        // The qualified call reaches the free function, which this method's name would otherwise
        // hide.
        InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
        return host::IsPageItem(ClassOf(item)) && tree && tree->GetSpreadUID() != kInvalidUID;
    }
    bool16 IsDrawnLive(const UIDRef&) override { return kFalse; }   // nothing here draws from live sources
    bool16 IsBeingEdited(const UIDRef&) override { return kFalse; } // no tool edits shapes here
    bool16 IsGraphicFrame(const UIDRef& item) override { return ClassOf(item) == kGraphicFrameBoss; }
    bool16 IsLeaf(const UIDRef& item) override
    {
        // An object without a hierarchy is no leaf, even though it has no children.
        InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
        return tree && tree->GetChildCount() == 0;
    }
    bool16 IsGroup(const UIDRef& item) override { return ClassOf(item) == kGroupItemBoss; }

private:
    // A reference without a database gives kInvalidClass, so the class tests above answer false
    // for it.
    static ClassID ClassOf(const UIDRef& item)
    {
        return item.GetDataBase() ? item.GetDataBase()->GetClass(item.GetUID()) : kInvalidClass;
    }
};

} // namespace

void RegisterPageItemDrawing(HostRegistrar& r)
{
    r.Implementation<CPageItemDrawer>(kPageItemDrawerImpl);
    r.Implementation<CTransform>(kTransformImpl);
    r.Implementation<CSpread>(kSpreadImpl);
    r.Implementation<CAdornmentList>(kAdornmentListImpl);
    r.Implementation<CDrawEventDispatcher>(kDrawEventDispatcherImpl);
    r.Implementation<CItemWalker>(kItemWalkerImpl);
    r.Implementation<CPageItemUtils>(kPageItemUtilsImpl);
    // Each class that can turn up as a child to be drawn needs the drawer, spread layers included,
    // or DrawChildren would skip its subtree.
    for (ClassID cls : {kSpreadBoss, kPageBoss, kGraphicFrameBoss, kGroupItemBoss, kSplineItemBoss, kSpreadLayerBoss})
        r.AddIn(cls, {{IPageItemDrawer::kDefaultIID.Get(), kPageItemDrawerImpl.Get()},
                      {ITransform::kDefaultIID.Get(), kTransformImpl.Get()}});
    r.AddIn(kSpreadBoss, {{ISpread::kDefaultIID.Get(), kSpreadImpl.Get()}});
    // These are the classes that reach the adornment passes of DrawItem; spreads, layer parts and
    // pages return before them.
    for (ClassID cls : {kGraphicFrameBoss, kGroupItemBoss, kSplineItemBoss})
        r.AddIn(cls, {{IAdornmentList::kDefaultIID.Get(), kAdornmentListImpl.Get()}});
    // Placed on the utilities object, which is where Utils looks when Dispatch asks for the
    // dispatcher.
    r.AddIn(kUtilsBoss, {{IDrawEventDispatcher::kDefaultIID.Get(), kDrawEventDispatcherImpl.Get()},
                         {IPageItemUtils::kDefaultIID.Get(), kPageItemUtilsImpl.Get()}});
}

} // namespace host
