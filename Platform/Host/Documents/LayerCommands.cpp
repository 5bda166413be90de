// The layer commands beyond adding, flagging and deleting (ILayers.h):
// restack, make active, rename, recolour, merge and duplicate a layer; the
// command group the palette's builders hand back as one action; and the
// layer queries (ILayerQueries 0x30c).
//
// Trap: the active layer is the view's and not stored, so the snapshot undo
// cannot put it back: kSetActiveLayerCmdBoss does it in its own Undo and
// Redo, after the databases are back.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <vector>

namespace host {

namespace {

// Do returns nothing, so a command reports failure through the global error code; `return Fail()`
// sets it and leaves in one statement. It does not take back what the command has already changed.
void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// Gives an empty pointer for a null database and for one whose root is not a document, so callers
// test the result before they use it.
InterfacePtr<ILayerList> LayersOf(IDataBase* db)
{
    if (!db || db->GetClass(db->GetRootUID()) != kDocBoss)
        return {};
    return InterfacePtr<ILayerList>(db, db->GetRootUID(), ILayerList::kDefaultIID);
}

// The spreads of the document, in order.
std::vector<UID> Spreads(IDataBase* db)
{
    std::vector<UID> spreads;
    InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
    // The root may list other things than spreads, so the class of each child decides. A root
    // without a hierarchy gives an empty list.
    for (int32_t i = 0; root && i < root->GetChildCount(); ++i)
        if (db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
            spreads.push_back(root->GetChildUID(i));
    return spreads;
}

// The page items of a layer's part on a spread, in order: the part's
// children, or, for the first layer (whose part is the spread), the
// spread's children after its pages and the other layers' parts.
std::vector<UID> ItemsOfPart(IDataBase* db, UID part)
{
    // The result is a list of its own, not a view of the tree, so a caller may remove or add
    // children of the part while it walks the items.
    std::vector<UID> items;
    InterfacePtr<IHierarchy> tree(db, part, IHierarchy::kDefaultIID);
    for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i) {
        const UID child = tree->GetChildUID(i);
        const ClassID cls = db->GetClass(child);
        // The same test serves both kinds of part. A spread whose children are a page, another
        // layer's part, frame A and frame B gives A and B; without the test a merge out of the
        // first layer would carry off the pages and the other layers' parts.
        if (cls != kPageBoss && cls != kSpreadLayerBoss)
            items.push_back(child);
    }
    return items;
}

// Move (0x305): the anchor's index is where the layer goes (the anchor and
// what lies under it move down by one); without one, to the top.
class CMoveLayerCmd : public Command {
public:
    explicit CMoveLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<ILayerList> layers(LayersOf(db));
        if (!layers || items.Length() != 1)
            return Fail();
        const UID layer = items[0];
        const int32_t from = layers->GetLayerIndex(layer);
        // Catches two cases at once: index 0 is the first layer, and a negative index means the
        // layer is not in the list.
        if (from < 1)
            return Fail(); // the first layer stays first
        InterfacePtr<IUIDData> anchorData(this, IUIDData::kDefaultIID);
        const UID anchor = anchorData ? anchorData->GetUID() : kInvalidUID;
        // The target index is counted with the layer already taken out. With five layers, four
        // remain, and index 4 puts the layer after all of them, at the top.
        int32_t to = layers->CountLayers() - 1;
        // An anchor that is given must be in the list, or the move fails; only an absent one means
        // the top.
        if (anchor != kInvalidUID && anchor != layer) {
            const int32_t at = layers->GetLayerIndex(anchor);
            if (at < 0)
                return Fail();
            // Directly under the anchor: the anchor's index once the layer is
            // out of the list, at least 1.
            to = std::max(from < at ? at - 1 : at, 1);
        } else if (anchor == layer) {
            // A layer anchored to itself stays where it is instead of going to the top.
            to = from;
        }
        if (!layers->MoveLayer(layer, to))
            return Fail();
    }
    ZelString* CreateName() override { return new ZelString("Move Layer"); }
};

// Make active (0x306).
class CSetActiveLayerCmd : public Command {
public:
    explicit CSetActiveLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Checks the layer, finds the view, notes the layer active until now, and only then switches.
    // Undo and Redo use what is noted here and do not look for a view again.
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<ILayerList> layers(LayersOf(db));
        if (!layers || items.Length() != 1 || layers->GetLayerIndex(items[0]) < 0)
            return Fail();
        InterfacePtr<IZelUnknown> view;
        if (InterfacePtr<IObjectData> given{this, IObjectData::kDefaultIID})
            view = InterfacePtr<IZelUnknown>(given->Query());
        // The front view is only the fallback; a view handed in through the command's object data
        // comes first.
        if (!view) {
            Utils<IFrontDocUtils> front;
            view = InterfacePtr<IZelUnknown>(front ? front->QueryFrontView() : nullptr);
        }
        m_view = InterfacePtr<ILayoutControlData>(view, ILayoutControlData::kDefaultIID);
        // The view must show the database the layer belongs to, as a layer's UID means nothing in
        // another document.
        if (!m_view || m_view->GetDocument().GetDataBase() != db)
            return Fail();
        InterfacePtr<IDocumentLayer> was(m_view->QueryActiveLayer());
        // Must be read before SetActiveLayer below, or Undo would put back the new layer. It is
        // also written to the command's UID data, where code that holds the command can read which
        // layer was active.
        m_old = ::GetUID(was.get());
        m_new = items[0];
        if (InterfacePtr<IUIDData> old{this, IUIDData::kDefaultIID})
            old->Set(UIDRef(db, m_old));
        m_view->SetActiveLayer(m_new);
    }
    // The view's layer is put back after the databases; its observers
    // (a palette's pen) hear it from the command's announcer, on the layer
    // list's protocol, once the undo or redo is done.
    void Undo() override { Set(m_old); }
    void Redo() override { Set(m_new); }
    ZelString* CreateName() override { return new ZelString("Set Active Layer"); }

private:
    void Set(UID layer)
    {
        if (m_view)
            m_view->SetActiveLayer(layer);
    }

    // Kept from Do on, so that Undo and Redo act on the view that was changed even when another
    // one is in front by then.
    InterfacePtr<ILayoutControlData> m_view;
    UID m_old = kInvalidUID, m_new = kInvalidUID;
};

// Rename (0x309) and recolour (0x30c) every layer of the item list; a list
// with anything but layers changes nothing.
template <bool Name>
class CSetLayerCmd : public Command {
public:
    explicit CSetLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Works in two passes: every layer is fetched and the new value checked before the first one
    // is set. A list of two layers and a frame therefore fails at the frame with both layers
    // unchanged.
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        std::vector<InterfacePtr<IDocumentLayer>> layers;
        for (UID uid : items.UIDs()) {
            InterfacePtr<IDocumentLayer> layer(db, uid, IDocumentLayer::kDefaultIID);
            if (!layer)
                return Fail();
            layers.push_back(std::move(layer));
        }
        if (layers.empty())
            return Fail();
        // One class serves both commands, and only the chosen branch is compiled into each. An
        // empty name or a negative colour is refused; colour 0 is accepted. Every layer in the
        // list gets the same value, and names are not made unique here.
        if constexpr (Name) {
            InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
            if (!name || name->GetString().GetPlatformString().empty())
                return Fail();
            for (auto& layer : layers)
                layer->SetName(name->GetString());
        } else {
            InterfacePtr<IIntData> color(this, IIntData::kDefaultIID);
            if (!color || color->Get() < 0)
                return Fail();
            for (auto& layer : layers)
                layer->SetColor(color->Get());
        }
    }
    ZelString* CreateName() override { return new ZelString(Name ? "Rename Layer" : "Layer Color"); }
};

// Merge (0x313): the source's items go onto the target's parts.
class CMergeLayerCmd : public Command {
public:
    explicit CMergeLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // The first item is the target and the second the source; both must be in the layer list and
    // differ. Only the items move: the source layer itself stays in the list, empty.
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<ILayerList> layers(LayersOf(db));
        if (!layers || items.Length() != 2 || items[0] == items[1] || layers->GetLayerIndex(items[0]) < 0 ||
            layers->GetLayerIndex(items[1]) < 0)
            return Fail();
        for (UID spread : Spreads(db)) {
            // For the first layer this is the spread itself, so merging into that layer appends
            // the items to the spread's own children.
            const UID target = layers->GetSpreadLayer(spread, items[0]);
            const UID source = layers->GetSpreadLayer(spread, items[1]);
            InterfacePtr<IHierarchy> to(db, target, IHierarchy::kDefaultIID);
            InterfacePtr<IHierarchy> from(db, source, IHierarchy::kDefaultIID);
            if (!to || !from)
                return Fail();
            for (UID item : ItemsOfPart(db, source)) {
                // Taken from the old parent before it goes to the new one, so that the item is not
                // listed by two parents. Each is added last, which keeps the order: a target with
                // a, b and a source with c, d end as a, b, c, d.
                from->RemoveChild(item);
                to->AddChild(item, -1);
            }
        }
    }
    ZelString* CreateName() override { return new ZelString("Merge Layers"); }
};

// Duplicate (0x317): a new layer at the top like the source, with a copy of
// each of its items (each item's own duplicate command, inside this step).
class CDuplicateLayerCmd : public Command {
public:
    explicit CDuplicateLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Makes the layer with the source's settings, puts it in the list, then goes through the
    // spreads and duplicates the source's items onto the new layer's parts.
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<ILayerList> layers(LayersOf(db));
        if (!layers || items.Length() != 1 || layers->GetLayerIndex(items[0]) < 0)
            return Fail();
        InterfacePtr<IDocumentLayer> source(db, items[0], IDocumentLayer::kDefaultIID);
        if (!source)
            return Fail();
        ZelString name;
        if (InterfacePtr<IStringData> given{this, IStringData::kDefaultIID})
            name = given->GetString();
        // A name given with the command is used as it stands; only without one is a unique name
        // made from the source's.
        if (name.GetPlatformString().empty()) {
            ZelString its;
            source->GetName(&its);
            name = layers->GetUniqueLayerName(its, kTrue);
        }
        const UID copy = db->NewUID(kDocumentLayerBoss);
        InterfacePtr<IDocumentLayer> data(db, copy, IDocumentLayer::kDefaultIID);
        if (!data)
            return Fail();
        data->SetName(name);
        data->SetLocked(source->IsLocked());
        data->SetVisible(source->IsVisible());
        data->SetGuideLocked(source->IsGuideLocked());
        data->SetGuideVisible(source->IsGuideVisible());
        data->SetColor(source->GetColor());
        data->SetListed(source->IsListed());
        // Not taken from the source: the copy can be deleted even where the source cannot.
        data->SetDeletable(kTrue);
        // Has to come before the loop, which asks the list for the new layer's part on each
        // spread.
        layers->AddLayer(copy);
        for (UID spread : Spreads(db)) {
            const UID to = layers->GetSpreadLayer(spread, copy);
            for (UID item : ItemsOfPart(db, layers->GetSpreadLayer(spread, items[0]))) {
                InterfacePtr<IItemCommands> commands(db, item, IItemCommands::kDefaultIID);
                // An item without the commands interface yields no duplicate command and fails the
                // whole duplication, rather than being left out of the copy.
                InterfacePtr<ICommand> dup(commands ? commands->GetDuplicateCommand(UIDRef(db, to), kTrue) : nullptr);
                if (!dup || CmdUtils::ProcessCommand(dup) != 0)
                    return Fail();
            }
        }
        // The command's item list now names the new layer instead of the source, so a command
        // after it in a group without items of its own works on the copy.
        SetItemList(UIDList(db, {copy}));
    }
    ZelString* CreateName() override { return new ZelString("Duplicate Layer"); }
};

// The group: its commands in turn, each without an item list handed the
// one before it.
class CCommandGroup : public Command {
public:
    explicit CCommandGroup(IZelUnknown* boss) : Command(boss) {}

protected:
    // The group's own item list is settled at the end. Without nested groups it is the first
    // command's list; with them it is their lists joined in order. A command with {1} followed by
    // groups with {2, 3} and {4} gives {2, 3, 4}.
    void Do() override
    {
        InterfacePtr<ICommandListData> list(this, ICommandListData::kDefaultIID);
        if (!list)
            return Fail();
        UIDList previous, result;
        bool groups = false;
        for (int32_t i = 0; i < list->Count(); ++i) {
            InterfacePtr<ICommand> cmd(list->QueryNth(i));
            if (!cmd)
                continue;
            // A command that brings items keeps them. The first command is never handed any, since
            // `previous` has no database until one command has run.
            if (cmd->GetItemList()->IsEmpty() && previous.GetDataBase())
                cmd->SetItemList(previous);
            // Stops at the first failure: later commands do not run and the group's item list is
            // not set.
            if (CmdUtils::ProcessCommand(cmd) != 0)
                return Fail();
            // Read after the command has run, because Do may replace the list, as
            // CDuplicateLayerCmd does.
            previous = *cmd->GetItemList();
            InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
            const bool group = identity && identity->GetClass() == kCommandGroupBoss;
            if (group) {
                // The first nested group discards what an ordinary first command had left in the
                // result; later groups only append.
                if (!groups)
                    result = UIDList(previous.GetDataBase());
                groups = true;
                for (UID uid : previous.UIDs())
                    result.Append(uid);
            } else if (i == 0 && !groups) {
                result = previous;
            }
        }
        SetItemList(result);
    }
    // The group's own text comes first, then the name of its first command; a group with neither
    // gets an empty name.
    ZelString* CreateName() override
    {
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        if (name && !name->GetString().GetPlatformString().empty())
            return new ZelString(name->GetString());
        InterfacePtr<ICommandListData> list(this, ICommandListData::kDefaultIID);
        InterfacePtr<ICommand> first(list && list->Count() > 0 ? list->QueryNth(0) : nullptr);
        ZelString its;
        if (first)
            first->GetName(&its);
        return new ZelString(its);
    }
};

class CLayerQueries : public CZelImplementation<ILayerQueries> {
public:
    explicit CLayerQueries(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetLayerContents(const UIDRef& layer) override
    {
        IDataBase* db = layer.GetDataBase();
        InterfacePtr<ILayerList> layers(LayersOf(db));
        if (!layers || layers->GetLayerIndex(layer.GetUID()) < 0)
            return 0;
        // One item on one spread settles the answer, so the search ends there. A layer that is not
        // in the list gives 0, just as an empty one does.
        for (UID spread : Spreads(db))
            if (!ItemsOfPart(db, layers->GetSpreadLayer(spread, layer.GetUID())).empty())
                return kLayerHoldsItems;
        return 0;
    }
    int32_t CountLayers(const UIDRef& document, const LayerFilters& f) override
    {
        IDataBase* db = document.GetDataBase();
        InterfacePtr<ILayerList> layers(LayersOf(db));
        int32_t n = 0;
        for (int32_t i = 0; layers && i < layers->CountLayers(); ++i) {
            InterfacePtr<IDocumentLayer> l(db, layers->GetNthLayer(i), IDocumentLayer::kDefaultIID);
            // A layer counts only when it passes all six filters; a filter left at kAnyLayerState
            // passes every layer.
            if (l && Match(f.locked, l->IsLocked()) && Match(f.visible, l->IsVisible()) &&
                Match(f.guidesLocked, l->IsGuideLocked()) && Match(f.guidesVisible, l->IsGuideVisible()) &&
                Match(f.listed, l->IsListed()) && Match(f.deletable, l->IsDeletable()))
                ++n;
        }
        return n;
    }
    bool16 AnyHiddenLayers(const UIDRef& document, int32_t* count) override
    {
        LayerFilters f;
        // Hidden layers that are not listed are left out of the count.
        f.listed = 1;
        f.visible = 0;
        return Answer(CountLayers(document, f), count);
    }
    bool16 AnyLockedLayers(const UIDRef& document, int32_t* count) override
    {
        LayerFilters f;
        f.listed = 1;
        f.locked = 1;
        return Answer(CountLayers(document, f), count);
    }
    // Climbs from the item until a parent is a layer's part or a spread, so a frame in a group
    // answers with the part the group lies on, and an item of the first layer with the spread. The
    // item itself is not tested: asked about a layer's part, it looks at that part's parent.
    UID GetSpreadLayerOf(const UIDRef& item) override
    {
        IDataBase* db = item.GetDataBase();
        UID at = item.GetUID();
        // The limit ends the walk should the parents form a loop; the answer is then kInvalidUID,
        // as for an item with no such parent.
        for (int32_t guard = 0; db && at != kInvalidUID && guard < 4096; ++guard) {
            InterfacePtr<IHierarchy> tree(db, at, IHierarchy::kDefaultIID);
            const UID parent = tree ? tree->GetParentUID() : kInvalidUID;
            const ClassID cls = parent == kInvalidUID ? kInvalidClass : db->GetClass(parent);
            if (cls == kSpreadLayerBoss || cls == kSpreadBoss)
                return parent;
            at = parent;
        }
        return kInvalidUID;
    }

private:
    // Compares truth, not value, so any nonzero flag counts as set: filter 0 matches kFalse, and
    // filter 1 matches every other value.
    static bool Match(int32_t filter, bool16 v) { return filter == kAnyLayerState || (filter != 0) == (v != kFalse); }
    static bool16 Answer(int32_t n, int32_t* count)
    {
        // The count is optional; a caller that wants only yes or no passes null.
        if (count)
            *count = n;
        return n > 0 ? kTrue : kFalse;
    }
};

} // namespace

// Joins the texts that the class registrations return, so one that fails does not keep the later
// ones from being tried.
std::string RegisterLayerCommands(HostRegistrar& r)
{
    r.Implementation<CMoveLayerCmd>(kMoveLayerCmdImpl);
    r.Implementation<CSetActiveLayerCmd>(kSetActiveLayerCmdImpl);
    r.Implementation<CSetLayerCmd<true>>(kSetLayerNameCmdImpl);
    r.Implementation<CSetLayerCmd<false>>(kSetLayerColorCmdImpl);
    r.Implementation<CMergeLayerCmd>(kMergeLayerCmdImpl);
    r.Implementation<CDuplicateLayerCmd>(kDuplicateLayerCmdImpl);
    r.Implementation<CCommandGroup>(kCommandGroupImpl);
    r.Implementation<CLayerQueries>(kLayerQueriesImpl);
    r.AddIn(kUtilsBoss, {{ILayerQueries::kDefaultIID.Get(), kLayerQueriesImpl.Get()}});

    const uint32_t cmd = 0x1001, announce = ICommandAnnouncer::kDefaultIID.Get();
    // Commands that change the list or the active layer carry the list's announcer; rename and
    // recolour, which change a layer's own data, carry the layer's.
    const zelres::IDPair list{announce, kLayerListAnnouncerImpl.Get()}, layer{announce, kLayerAnnouncerImpl.Get()};
    // The data a command reads in Do must be in its class below. Without `text`, for instance, the
    // rename command finds no name and fails.
    const zelres::IDPair uid{IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
        text{IStringData::kDefaultIID.Get(), kStringDataImpl.Get()}, flag{IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()};
    std::string e;
    e += r.Class(kMoveLayerCmdBoss, kInvalidClass, {{cmd, kMoveLayerCmdImpl.Get()}, uid, list});
    // The UID data holds the layer active before, written by Do; the object data holds the view,
    // if one is given.
    e += r.Class(kSetActiveLayerCmdBoss, kInvalidClass,
                 {{cmd, kSetActiveLayerCmdImpl.Get()}, uid, flag, {IObjectData::kDefaultIID.Get(), kObjectDataImpl.Get()}, list});
    e += r.Class(kSetLayerNameCmdBoss, kInvalidClass, {{cmd, kSetLayerNameCmdImpl.Get()}, text, layer});
    e += r.Class(kSetLayerColorCmdBoss, kInvalidClass,
                 {{cmd, kSetLayerColorCmdImpl.Get()}, {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()}, layer});
    e += r.Class(kMergeLayerCmdBoss, kInvalidClass, {{cmd, kMergeLayerCmdImpl.Get()}, list});
    e += r.Class(kDuplicateLayerCmdBoss, kInvalidClass, {{cmd, kDuplicateLayerCmdImpl.Get()}, text, list});
    // The group has no announcer of its own; the commands it runs bring theirs.
    e += r.Class(kCommandGroupBoss, kInvalidClass,
                 {{cmd, kCommandGroupImpl.Get()}, text,
                  {ICommandListData::kDefaultIID.Get(), kCommandListDataImpl.Get()}});
    return e;
}

} // namespace host
