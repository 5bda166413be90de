// A document's record of its page items with transparency and the cache of
// which spreads have any; the command "Item XP Changed"; the observer that
// keeps the record current with what the host reports of documents; and
// the start-up service that attaches it.
#include "Required/Transparency/drawing/XPRenderSupport.h"
#include "Required/Transparency/interfaces/IXPCommandData.h"
#include "Required/Transparency/interfaces/IXPDocPrefs.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <map>
#include <unordered_set>

namespace transparency {

namespace {

// Host protocols and changes the observer follows.
constexpr ZelIID kDocumentListProtocol{0xe01};
constexpr ZelIID kHierarchyProtocol{0x2c2a};
// Update treats the three differently: 0x2c20 carries moves and resizes, while a notice on 0x2c1f
// or 0x172c other than a move reaches the cache whatever its change is.
constexpr ZelIID kGeometryProtocols[] = {ZelIID{0x2c1f}, ZelIID{0x2c20}, ZelIID{0x172c}};
constexpr ZelIID kSpreadProtocol{0x501};
constexpr ZelIID kSpreadListProtocol{0x1401};
constexpr ClassID kNewDocChange{0xe04}, kOpenDocChange{0xe05};
constexpr ClassID kItemsAdded{0x2c19}, kItemsRemoved{0x2c1a};
constexpr ClassID kMoveChange{0x2ccf}, kResizeChange{0x2cd3}, kTransformChange{0x2cd5};
constexpr ClassID kSpreadsChanged{0x140d};

// The re-entry guard of the 0x803 branch: program-wide, as the notifications
// Invalidate sends come back through it.
int32_t gInvalidating = 0;

IImageCache* Cache() { return XPQueryImageCache(); }

// An item may have images of two kinds in the cache, 3 and 4, which the tracking test counts as
// shadows and feathers. Both are reported, as the caller does not know which of them the item has.
void TellCache(const UIDRef& item)
{
    InterfacePtr<IImageCache> cache(Cache());
    if (cache) {
        cache->ItemChanged(item, 3);
        cache->ItemChanged(item, 4);
    }
}

bool HasTransparency(const UIDRef& item) { return XPQueryItemTransparencyData(item) != 0; }

} // namespace

// Bounds of the transparent items a walk meets within a filter.
class XPBoundsCollector final : public CItemCollector {
public:
    // An empty filter means no filter: Visit then skips the intersection test and asks each item
    // about its transparency.
    explicit XPBoundsCollector(const ZelRect& filter) : m_filter(filter) {}
    // Returns true on each path, after a hit as well, so one match does not end the gathering and
    // m_union grows over the transparent items met.
    bool Visit(IZelUnknown* item, const ZelMatrix& m) override
    {
        InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
        if (!geometry)
            return true;
        // The item's own coordinates go to the pasteboard first and then through the walk's
        // matrix, which brings them into the space the filter was shifted to.
        const ZelMatrix toWalk = InnerToPasteboardMatrix(item) * m;
        ZelRect bounds;
        bool known = false;
        // With a filter the bounds come first, so an item outside the area is dropped without a
        // look at its transparency data. Without one, they are worked out further down, for
        // transparent items only.
        if (!RectIsEmpty(m_filter)) {
            bounds = toWalk.TransformRect(geometry->GetBounds());
            known = true;
            if (!RectsIntersect(bounds, m_filter))
                return true;
        }
        if (!HasTransparency(GetUIDRef(item)))
            return true;
        if (!known)
            bounds = toWalk.TransformRect(geometry->GetBounds());
        // Found asks for a width above zero, so an upright line would be lost. One with left and
        // right both at 100 gets a right edge of 100.0001 and counts.
        if (!(bounds.right > bounds.left))
            bounds.right = double(bounds.left) + 0.0001;
        // The first box is taken as it is. Joining it to the default m_union could stretch the
        // result to a place where no item lies.
        m_union = m_any ? RectUnion(m_union, bounds) : bounds;
        m_any = true;
        return true;
    }
    bool Found() const { return m_any && m_union.right > m_union.left; }

private:
    ZelRect m_filter;
    ZelRect m_union;
    // Until this is set, m_union holds no item's bounds and must not be used.
    bool m_any = false;
};

// Keeps two records that must agree: the saved list of transparent items and a cache of answers
// for spreads. Edits to the list go through UpdateItem, which also drops the cached answers the
// edit may have made wrong. Code that wants undo calls ProcessItemXPChanged; its command comes
// back to UpdateItems.
class CXPDocPrefs : public CZelImplementation<IXPDocPrefs> {
public:
    explicit CXPDocPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}

    BlitwellObject BeginBlendContext() override
    {
        InterfacePtr<IDocument> doc(XPDocumentOf(::GetDataBase(this)));
        return XPBeginBlendContext(doc);
    }
    // Takes what BeginBlendContext returned and hands it on to the render service. A null context
    // is accepted and ignored.
    void EndBlendContext(BlitwellObject context) override
    {
        if (context)
            XPPassToRenderService(context);
    }
    // Walks the spread with a collector and reports whether a transparent item was met. An area of
    // zero size asks about the whole spread; a UID that is no spread gives false.
    bool16 HasTransparencyInArea(UID spread, const ZelRect& area, int32_t argument) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<ISpread> s(db, spread, ISpread::kDefaultIID);
        if (!s)
            return kFalse;
        // Items and area are both shifted up by the spread's top, so they stay comparable. With a
        // top of 300, an area from 350 to 450 becomes 50 to 150. An empty area stays empty, 0 to 0
        // becoming -300 to -300, and so still means no filter.
        const double top = s->GetBounds().top;
        const ZelMatrix translation = ZelMatrix::Translation(0, -top);
        ZelRect moved = area;
        moved.top = double(moved.top) - top;
        moved.bottom = double(moved.bottom) - top;
        InterfacePtr<IItemWalker> walker(CreateObjectTyped<IItemWalker>(kItemWalkerBoss));
        XPBoundsCollector collector(moved);
        if (walker)
            walker->Walk(translation, UIDRef(db, spread), &collector, argument);
        return collector.Found();
    }
    bool16 ItemHasTransparency(const UIDRef& item) override { return HasTransparency(item); }
    int32_t GetItemCount() override { return m_items.Length(); }
    UID GetNthItem(int32_t index) override
    {
        return index >= 0 && index < m_items.Length() ? m_items[index] : kInvalidUID;
    }
    int32_t FindItem(UID item) override { return m_items.Location(item); }
    void UpdateItems(const UIDList& items, int32_t operation) override
    {
        for (int32_t i = 0; i < items.Length(); ++i)
            UpdateItem(items[i], operation);
    }
    // The one place where single items enter or leave the list. It first turns the operation into
    // add or remove, then acts only if that changes the list, so repeating an operation has no
    // effect and an item is not appended twice. Something without geometry is no page item and is
    // passed over.
    void UpdateItem(UID uid, int32_t operation) override
    {
        IDataBase* db = ::GetDataBase(this);
        const UIDRef item(db, uid);
        InterfacePtr<IGeometry> pageItem(item, IGeometry::kDefaultIID);
        if (!pageItem)
            return;
        const bool listed = m_items.Location(uid) >= 0;
        InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
        const UID spreadUID = tree ? tree->GetSpreadUID() : kInvalidUID;
        InterfacePtr<ISpread> spread(db, spreadUID, ISpread::kDefaultIID);
        bool add = false, remove = false;
        switch (operation) {
        case kXPListAdd:
        case kXPListAdd2: add = true; break;
        // The conditional picks one of the two flags and sets it: a transparent item is added,
        // another one removed.
        case kXPListReevaluate: (HasTransparency(item) ? add : remove) = true; break;
        case kXPListRemove: remove = true; break;
        case kXPListRefresh:
            // A refresh leaves the list alone. All spreads are forgotten because a moved item may
            // have left another spread, and only the one it is on now is known here.
            if (listed && spread)
                ForgetAllSpreads();
            return;
        default: return;
        }
        bool changed = false;
        // Adding needs a spread to put the item on; removing does not, so an item that no longer
        // sits on one can still be taken off the list.
        if (add && spread && !listed) {
            m_items.Append(uid);
            changed = true;
        } else if (remove && listed) {
            m_items.Remove(uid);
            changed = true;
        }
        if (!changed)
            return;
        // The list is saved with the document, so the change must be marked. The early return
        // above keeps a call without effect from marking it.
        ZelUnknownDirty();
        ForgetSpread(spreadUID);
        // Without a spread, only the entry for spreadUID goes, and erasing a key that is not in
        // the map does nothing.
        if (spread)
            ForgetAllSpreads();
        RedrawSpread(spreadUID);
        // The host's panel of spread states would be refreshed here; this host has none.
    }
    // The undoable way to change the list: the same operation codes as UpdateItems, but carried by
    // a command. Returns the command's result, or kFailure if it has nowhere to hold the
    // operation.
    int32_t ProcessItemXPChanged(const UIDList& items, int32_t operation) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kItemXPChangedCmdBoss));
        InterfacePtr<IIntData> data(cmd, IIntData::kDefaultIID);
        if (!data)
            return IErrorUtils::kFailure;
        data->Set(operation);
        cmd->SetItemList(items);
        return CmdUtils::ProcessCommand(cmd);
    }
    // Answers from the cache if it can. With compute false, a spread not yet examined gives false
    // as well, so false then means "none known"; GetSpreadState tells the two apart by 0 and 2.
    bool16 SpreadHasTransparency(UID spread, bool16 compute) override
    {
        auto it = m_spreads.find(spread);
        const int32_t state = it == m_spreads.end() ? 0 : it->second;
        if (state != 0)
            return state == 1;
        if (!compute)
            return kFalse;
        // The empty rectangle asks for the whole spread, so the cached answer holds for any later
        // question about it until the spread is forgotten.
        const bool has = HasTransparencyInArea(spread, ZelRect{}, 0);
        m_spreads[spread] = has ? 1 : 2;
        return has;
    }
    int32_t ForgetSpreads(const UIDList& spreads) override
    {
        for (int32_t i = spreads.Length() - 1; i >= 0; --i)
            ForgetSpread(spreads[i]);
        return 0;
    }
    void ForgetSpread(UID spread) override { m_spreads.erase(spread); }
    void ForgetAllSpreads() override { m_spreads.clear(); }
    // Only the list goes through the stream. After reopening, the spread states start out unknown
    // and are worked out again when asked for.
    void ReadWrite(IZelStream* s, ImplementationID) override { m_items.ReadWrite(s); }
    int32_t GetSpreadState(UID spread) override
    {
        auto it = m_spreads.find(spread);
        return it == m_spreads.end() ? 0 : it->second;
    }

private:
    // Goes through the document's windows and invalidates the layout views that show this spread.
    // Without a database or window list the loop does not run.
    void RedrawSpread(UID spread)
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IWindowList> windows(db, db ? db->GetRootUID() : kInvalidUID, IWindowList::kDefaultIID);
        for (int32_t i = 0; windows && i < windows->CountWindows(); ++i) {
            InterfacePtr<IWindow> window(windows->QueryNthWindow(i));
            InterfacePtr<ILayoutView> view(window ? window->QueryView() : nullptr);
            if (view && view->GetSpread() == spread)
                view->Invalidate(nullptr, kFalse);
        }
    }

    PersistUIDList m_items;
    // 1 means the spread has transparency, 2 that it has none. Unknown is a missing entry,
    // reported as 0; a 0 is not stored.
    std::map<UID, int32_t> m_spreads; // not persistent
};

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CXPDocPrefs, kXPDocPrefsImpl)

IXPDocPrefs* QueryDocPrefsOf(IDataBase* db);

// Carries an operation code and a list of items to the document's CXPDocPrefs. It stores no copy
// of the earlier list: undo is a second operation derived from the first.
class CItemXPChangedCmd : public Command {
public:
    explicit CItemXPChangedCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override { Run(Operation()); }
    void Undo() override
    {
        const int32_t op = Operation();
        // Add pairs with re-evaluate and Add2 with remove; other codes are their own inverse.
        // Undoing Add on an item with transparency therefore keeps it listed, while undoing Add2
        // takes it off. Undoing a re-evaluation adds the item whether or not it has transparency,
        // which the tracking test expects.
        const int32_t inverse = op == kXPListAdd ? kXPListReevaluate : op == kXPListReevaluate ? kXPListAdd
                              : op == kXPListAdd2  ? kXPListRemove    : op == kXPListRemove     ? kXPListAdd2
                                                                                                : op;
        Run(inverse);
    }
    void DoNotify() override
    {
        IDataBase* db = GetItemList()->GetDataBase();
        InterfacePtr<ISubject> doc(db, db ? db->GetRootUID() : kInvalidUID, ISubject::kDefaultIID);
        // Sent on the document's subject under a protocol that AttachToDocument does not name, so
        // the observer below is not set off by the command it issued itself.
        if (doc)
            doc->Change(kItemXPChangedCmdBoss, IID_IXPDOCPREFS, static_cast<ICommand*>(this));
    }
    ZelString* CreateName() override { return new ZelString("Item XP Changed"); }

private:
    int32_t Operation()
    {
        InterfacePtr<IIntData> data(this, IIntData::kDefaultIID);
        // Without data the result is kXPListNone, which UpdateItem does not handle and so leaves
        // the list as it is.
        return data ? data->Get() : kXPListNone;
    }
    void Run(int32_t operation)
    {
        InterfacePtr<IXPDocPrefs> prefs(QueryDocPrefsOf(GetItemList()->GetDataBase()));
        if (prefs)
            prefs->UpdateItems(*GetItemList(), operation);
    }
};

ZEL_REGISTER_IMPLEMENTATION(CItemXPChangedCmd, kItemXPChangedCmdImpl)

// ---- the observer ------------------------------------------------------------------

class CXPDocObserver : public CObserver {
public:
    explicit CXPDocObserver(IZelUnknown* boss) : CObserver(boss, IID_IXPDOCOBSERVER) {}

    // Attaches to the application's list of documents only. The documents themselves follow in
    // Update, as each is reported new or opened. The check keeps a second call from attaching
    // twice.
    void AutoAttach() override
    {
        if (InterfacePtr<ISubject> list = DocumentList())
            if (!list->IsAttached(this, kDocumentListProtocol, IID_IXPDOCOBSERVER))
                list->AttachObserver(this, kDocumentListProtocol, IID_IXPDOCOBSERVER);
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> list = DocumentList())
            list->DetachObserver(this, kDocumentListProtocol, IID_IXPDOCOBSERVER);
    }

    // Sorts notices by protocol, each branch ending in its own return. List changes go through
    // Collect, which issues the undoable command; cached images are dropped through Invalidate;
    // spread notices only clear cached answers.
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        // changedBy is untyped, so the sender must pass exactly an ICommand pointer. A pointer to
        // a derived class passed without the cast could have another address and be misread here.
        auto* cmd = static_cast<ICommand*>(changedBy);
        if (protocol == kDocumentListProtocol) {
            const UIDList* made = cmd ? cmd->GetItemList() : nullptr;
            if ((change == kNewDocChange || change == kOpenDocChange) && cmd->GetCommandState() == ICommand::kDone &&
                made && made->Length() > 0)
                AttachToDocument(made->GetRef(0));
            return;
        }
        if (protocol == IID_IXPPREFERENCES) {
            if (cmd)
                XPInvalidateDocumentViews(GetDataBase(subject));
            return;
        }
        if (!cmd)
            return;
        // Any other state, such as kDoing, leaves the list alone; the tracking test checks this.
        const bool stateFits = cmd->GetCommandState() == ICommand::kNotDone || cmd->GetCommandState() == ICommand::kDone;
        if (protocol == kHierarchyProtocol) {
            if ((change == kItemsAdded || change == kItemsRemoved) && stateFits) {
                // Collect comes first and handles the items with all that lies below them.
                // Invalidate then reaches upwards, to the transparent ancestors, and on removal to
                // the items themselves.
                Collect(*cmd->GetItemList(), change == kItemsAdded ? kXPListAdd2 : kXPListRemove);
                Invalidate(cmd, change == kItemsRemoved, false);
            }
            return;
        }
        for (ZelIID geometry : kGeometryProtocols) {
            if (protocol != geometry)
                continue;
            if ((change == kMoveChange || change == kResizeChange || change == kTransformChange) && stateFits)
                Collect(*cmd->GetItemList(), kXPListRefresh);
            // A move keeps the item's own cached images and tells only its ancestors; a resize
            // also tells the item and its descendants. A kTransformChange depends on the protocol:
            // on 0x2c20 it refreshes the list and stops there, on 0x172c it also tells item,
            // ancestors and descendants.
            if (change == kMoveChange)
                Invalidate(cmd, false, false);
            else if (change == kResizeChange || protocol.Get() == 0x2c1f || protocol.Get() == 0x172c)
                Invalidate(cmd, true, true);
            return;
        }
        if (protocol.Get() == uint32_t(kProtocolPageItemAttributes)) {
            // Invalidate notifies ancestors on this same protocol. A notice that comes back while
            // the count is 1 is dropped, as the outer call already goes through those ancestors.
            // Calls from the other branches leave the count at 0, so a notice returning from them
            // runs once here before the guard stops the next.
            if (gInvalidating == 0) {
                ++gInvalidating;
                Invalidate(cmd, true, false);
                --gInvalidating;
            }
            return;
        }
        if ((protocol == kSpreadProtocol || protocol == kSpreadListProtocol) && change == kSpreadsChanged) {
            const UIDList& items = *cmd->GetItemList();
            // The item list may carry no database; the subject's is used then, so the right
            // document's record is still found.
            InterfacePtr<IXPDocPrefs> prefs(QueryDocPrefsOf(items.GetDataBase() ? items.GetDataBase() : GetDataBase(subject)));
            if (!prefs)
                return;
            if (protocol == kSpreadListProtocol) {
                prefs->ForgetAllSpreads();
                return;
            }
            for (int32_t i = 0; i < items.Length(); ++i)
                if (InterfacePtr<IHierarchy> tree{items.GetRef(i), IHierarchy::kDefaultIID})
                    prefs->ForgetSpread(tree->GetSpreadUID());
        }
    }

private:
    // The result is null if the session, the application or its subject is lacking, and callers
    // test for that.
    static InterfacePtr<ISubject> DocumentList()
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        return InterfacePtr<ISubject>(app, ISubject::kDefaultIID);
    }
    // Follows the document's subject for the protocols Update knows, and separately the subject of
    // the document's own transparency preferences, whose changes are reported there. Each
    // attachment is checked first, so calling this again for the same document adds nothing.
    void AttachToDocument(const UIDRef& document)
    {
        InterfacePtr<ISubject> doc(document, ISubject::kDefaultIID);
        if (doc)
            for (uint32_t p : {0x2c1fu, 0x2c2au, 0x2c20u, 0x172cu, 0x1401u, 0x501u, uint32_t(kProtocolPageItemAttributes)})
                if (!doc->IsAttached(this, ZelIID(p), IID_IXPDOCOBSERVER))
                    doc->AttachObserver(this, ZelIID(p), IID_IXPDOCOBSERVER);
        InterfacePtr<IDocument> d(document, IDocument::kDefaultIID);
        InterfacePtr<IZelUnknown> own(QueryPreferences(IID_IXPPREFERENCES, kDocumentPreferences, d));
        InterfacePtr<ISubject> prefs(own, ISubject::kDefaultIID);
        if (prefs && !prefs->IsAttached(this, IID_IXPPREFERENCES, IID_IXPDOCOBSERVER))
            prefs->AttachObserver(this, IID_IXPPREFERENCES, IID_IXPDOCOBSERVER);
    }
    // Gathers the given items and all their descendants, keeps those with transparency and passes
    // them on as one command. This filter matters for kXPListAdd2, which lists an item without
    // testing it.
    static void Collect(const UIDList& items, int32_t operation)
    {
        IDataBase* db = items.GetDataBase();
        UIDList kept(db);
        // Each item once, however many of the items lie in one another: a
        // set, not a search of the list, so the walk costs the items.
        std::unordered_set<uint32_t> seen;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IHierarchy> tree(items.GetRef(i), IHierarchy::kDefaultIID);
            UIDList all(db, {items[i]});
            const UIDList below = tree ? tree->GetDescendantItems() : UIDList(db);
            for (UID uid : below.UIDs())
                all.Append(uid);
            for (UID uid : all.UIDs()) {
                // insert reports false for a UID already met, and the transparency is then not
                // looked up again. If a group and its child are both in the list, the child turns
                // up twice but is kept once.
                if (!seen.insert(uid.Get()).second || !HasTransparency(UIDRef(db, uid)))
                    continue;
                kept.Append(uid);
                // On removal Invalidate is called without children, so a feathered child of a
                // removed group would keep its cached images if it were not reported here.
                if (operation == kXPListRemove)
                    TellCache(UIDRef(db, uid));
            }
        }
        InterfacePtr<IXPDocPrefs> prefs(QueryDocPrefsOf(db));
        // With nothing kept no command is issued, so changes to plain items add nothing to the
        // undo step.
        if (!kept.IsEmpty() && prefs)
            prefs->ProcessItemXPChanged(kept, operation);
    }
    // Transparent ancestors are told whatever the flags, as what they show includes the changed
    // item. "related" adds the item itself and "children" its descendants. An item without a
    // hierarchy gets no further than itself.
    static void Invalidate(ICommand* cmd, bool related, bool children)
    {
        const UIDList& items = *cmd->GetItemList();
        IDataBase* db = items.GetDataBase();
        for (int32_t i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            if (related && HasTransparency(item))
                TellCache(item);
            InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
            if (!tree)
                continue;
            const UIDList ancestors = tree->GetAncestorItems();
            for (UID uid : ancestors.UIDs()) {
                const UIDRef up(db, uid);
                if (!HasTransparency(up))
                    continue;
                TellCache(up);
                // The notice carries the class of the original command and the command itself, so
                // a receiver sees the same item list as the first notice had.
                if (InterfacePtr<ISubject> subject{up, ISubject::kDefaultIID})
                    subject->Change(AttributeBossUtilities::ClassOf(cmd), ZelIID(kProtocolPageItemAttributes), cmd);
            }
            if (!children)
                continue;
            const UIDList below = tree->GetDescendantItems();
            for (UID uid : below.UIDs())
                if (HasTransparency(UIDRef(db, uid)))
                    TellCache(UIDRef(db, uid));
        }
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPDocObserver, kXPDocObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, IID_IXPDOCOBSERVER)

class CXPStartupService : public CServiceProvider {
public:
    // Registers under the start-up and shutdown service, which is how the host comes to call the
    // handler below.
    explicit CXPStartupService(IZelUnknown* boss) : CServiceProvider(boss, kStartupShutdownService) {}
};

// Ties the observer to the plug-in's lifetime. Both methods look it up on gPlugInHost under the
// same identifier, and both do nothing if it is not there.
class CXPStartupHandler : public CZelImplementation<IStartupShutdown> {
public:
    explicit CXPStartupHandler(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Startup() override
    {
        if (InterfacePtr<IObserver> observer{gPlugInHost, IID_IXPDOCOBSERVER})
            observer->AutoAttach();
    }
    void Shutdown() override
    {
        if (InterfacePtr<IObserver> observer{gPlugInHost, IID_IXPDOCOBSERVER})
            observer->AutoDetach();
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPStartupService, kXPStartupServiceImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPStartupHandler, kXPStartupHandlerImpl)

} // namespace transparency
