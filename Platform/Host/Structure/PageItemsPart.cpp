// Page items by command: the page-item base class 0x2c0f, placed items,
// and the commands that make (0x2c01), remove (0xf03), copy (0xf06) and
// fill (0x7313) them, announced under the page-item protocol 0x2c1e.
//
// Trap: a placed item is both a child of its frame and the frame's content;
// removing it clears both, and its data link goes with it.
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/Hierarchy.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace host {

namespace {

class CCreatePageItemCmdData : public CZelImplementation<ICreatePageItemCmdData> {
public:
    explicit CCreatePageItemCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(ClassID cls, const UIDRef& parent, const ZelRect& bounds) override
    {
        m_class = cls;
        m_parent = parent;
        m_bounds = bounds;
    }
    ClassID GetClass() override { return m_class; }
    UIDRef GetParent() override { return m_parent; }
    ZelRect GetBounds() override { return m_bounds; }

private:
    ClassID m_class;
    UIDRef m_parent;
    ZelRect m_bounds;
};

class CNewPageItemCmdData : public CZelImplementation<INewPageItemCmdData> {
public:
    explicit CNewPageItemCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(IDataBase* db, ClassID cls, int32_t options, UID parent, const std::vector<ZelPoint>& points) override
    {
        m_db = db;
        m_class = cls;
        m_options = options;
        m_parent = parent;
        m_points = points;
    }
    IDataBase* GetDataBase() override { return m_db; }
    ClassID GetClass() override { return m_class; }
    UID GetParent() override { return m_parent; }
    const std::vector<ZelPoint>& GetPoints() override { return m_points; }
    int32_t GetOptions() override { return m_options; }

private:
    IDataBase* m_db = nullptr;
    ClassID m_class;
    int32_t m_options = 0;
    UID m_parent = kInvalidUID;
    std::vector<ZelPoint> m_points;
};

class CPageItemContentData : public CZelImplementation<IPageItemContentData> {
public:
    explicit CPageItemContentData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& story, int32_t kind) override
    {
        m_story = story;
        m_kind = kind;
    }
    UIDRef GetStory() override { return m_story; }
    int32_t GetKind() override { return m_kind; }

private:
    UIDRef m_story;
    int32_t m_kind = kNoContent;
};

class CPlaceFileCmdData : public CZelImplementation<IPlaceFileCmdData> {
public:
    explicit CPlaceFileCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& frame, const SysFile& file) override
    {
        m_frame = frame;
        m_file = file;
    }
    UIDRef GetTarget() override { return m_frame; }
    SysFile GetFile() override { return m_file; }

private:
    UIDRef m_frame;
    SysFile m_file;
};

void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// A new item of the class below the parent; an item with a data-link holder
// gets an empty data link of its own.
UID NewItem(IDataBase* db, ClassID cls, UID parent, const ZelRect& bounds)
{
    InterfacePtr<IHierarchy> tree(db, parent, IHierarchy::kDefaultIID);
    if (!tree)
        return kInvalidUID;
    const UID item = db->NewUID(cls);
    if (item == kInvalidUID)
        return kInvalidUID;
    if (InterfacePtr<IGeometry> g{db, item, IGeometry::kDefaultIID})
        g->SetBounds(bounds);
    tree->AddChild(item);
    if (InterfacePtr<IDataLinkHolder> holder{db, item, IDataLinkHolder::kDefaultIID}) {
        const UID dataLink = db->NewUID(kDataLinkBoss);
        InterfacePtr<IDataLink>(db, dataLink, IDataLink::kDefaultIID)->SetHolderUID(item);
        holder->SetDataLinkUID(dataLink);
    }
    return item;
}

class CCreatePageItemCmd : public Command {
public:
    explicit CCreatePageItemCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        ClassID cls;
        UID parent = kInvalidUID;
        ZelRect bounds;
        if (!What(&db, &cls, &parent, &bounds))
            return Fail();
        InterfacePtr<IPageItemContentData> content(this, IPageItemContentData::kDefaultIID);
        const int32_t kind = content ? content->GetKind() : IPageItemContentData::kNoContent;
        if (kind != IPageItemContentData::kNoContent && kind != IPageItemContentData::kTextContent)
            return Fail();
        const UID item = NewItem(db, cls, parent, bounds);
        if (item == kInvalidUID)
            return Fail();
        if (kind == IPageItemContentData::kTextContent && !AddText(db, item, content->GetStory()))
            return Fail();
        SetItemList(UIDList(db, {item}));
    }

private:
    // The text layer's command makes the text frame.
    static bool AddText(IDataBase* db, UID item, const UIDRef& story)
    {
        if (story.GetDataBase() && story.GetDataBase() != db)
            return false;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> text(cmds ? cmds->CreateCommand(kTextFrameContentCmdBoss) : nullptr);
        InterfacePtr<IUIDData> of(text, IUIDData::kDefaultIID);
        if (!text || !of)
            return false;
        text->SetItemList(UIDList(db, {item}));
        of->Set(UIDRef(db, story.GetUID()));
        return cmds->ProcessCommand(text) == 0;
    }
    // From the new-page-item face when the command has it and it was set,
    // else from the create face.
    bool What(IDataBase** db, ClassID* cls, UID* parent, ZelRect* bounds)
    {
        InterfacePtr<INewPageItemCmdData> asNew(this, INewPageItemCmdData::kDefaultIID);
        if (asNew && asNew->GetDataBase()) {
            const std::vector<ZelPoint>& points = asNew->GetPoints();
            if (points.empty() || asNew->GetOptions() != 0)
                return false;
            ZelRect box{points[0].x, points[0].y, points[0].x, points[0].y};
            for (const ZelPoint& p : points) {
                if (!std::isfinite(double(p.x)) || !std::isfinite(double(p.y)))
                    return false;
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                       std::max(box.bottom, p.y)};
            }
            *db = asNew->GetDataBase();
            *cls = asNew->GetClass() == kSplineItemBoss ? kGraphicFrameBoss : asNew->GetClass();
            *parent = asNew->GetParent();
            *bounds = box;
            return true;
        }
        InterfacePtr<ICreatePageItemCmdData> data(this, ICreatePageItemCmdData::kDefaultIID);
        *db = data ? data->GetParent().GetDataBase() : nullptr;
        if (!*db)
            return false;
        *cls = data->GetClass();
        *parent = data->GetParent().GetUID();
        *bounds = data->GetBounds();
        return true;
    }

protected:
    ZelString* CreateName() override { return new ZelString("Create Page Item"); }
};

class CDeletePageItemsCmd : public Command {
public:
    explicit CDeletePageItemsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        if (!items.GetDataBase())
            return Fail();
        for (UID u : items.UIDs())
            DeleteItemTree(items.GetDataBase(), u);
    }
    ZelString* CreateName() override { return new ZelString("Delete"); }
};

// Copies of leaf items (their bounds and, for an item with a data link, a
// data link of the same file and workgroup values) below the target parent
// (IUIDData 0xf01) or the original's parent.
class CDuplicatePageItemsCmd : public Command {
public:
    explicit CDuplicatePageItemsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!db)
            return Fail();
        InterfacePtr<IUIDData> target(this, IID_IDUPLICATETARGETDATA);
        UIDList copies(db);
        for (UID u : items.UIDs()) {
            InterfacePtr<IHierarchy> tree(db, u, IHierarchy::kDefaultIID);
            InterfacePtr<IGeometry> g(db, u, IGeometry::kDefaultIID);
            if (!tree || !g)
                continue;
            const UID parent = target && target->GetItemDataBase() == db ? target->GetUID() : tree->GetParentUID();
            const UID copy = NewItem(db, db->GetClass(u), parent, g->GetBounds());
            if (copy == kInvalidUID)
                return Fail();
            CopyDataLink(db, u, copy);
            copies.Append(copy);
        }
        SetItemList(copies);
    }
    ZelString* CreateName() override { return new ZelString("Duplicate"); }

private:
    static void CopyDataLink(IDataBase* db, UID from, UID to)
    {
        InterfacePtr<IDataLinkHolder> a(db, from, IDataLinkHolder::kDefaultIID);
        InterfacePtr<IDataLinkHolder> b(db, to, IDataLinkHolder::kDefaultIID);
        if (!a || !b)
            return;
        InterfacePtr<IDataLink> source(db, a->GetDataLinkUID(), IDataLink::kDefaultIID);
        InterfacePtr<IDataLink> copy(db, b->GetDataLinkUID(), IDataLink::kDefaultIID);
        InterfacePtr<IWorkgroupLinkData> sv(source, IWorkgroupLinkData::kDefaultIID);
        InterfacePtr<IWorkgroupLinkData> cv(copy, IWorkgroupLinkData::kDefaultIID);
        if (!source || !copy || !sv || !cv)
            return;
        SysFile file;
        if (source->GetFileInfo(&file, nullptr, nullptr))
            copy->SetFile(file);
        int64_t time = 0, size = 0;
        source->GetStoredStamps(&time, &size);
        copy->SetStoredStamps(time, size);
        cv->SetLinkURL(sv->GetLinkURL());
        cv->SetETag(sv->GetETag());
        cv->SetDocURL(sv->GetDocURL());
        cv->SetPlaced(sv->IsPlaced());
        cv->SetShownName(sv->GetShownName());
    }
};

// Place a file into a frame: the frame's children go; a placed item linked
// to the file becomes its child and content.
class CPlaceFileCmd : public Command {
public:
    explicit CPlaceFileCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IPlaceFileCmdData> data(this, IPlaceFileCmdData::kDefaultIID);
        const UIDRef frame = data ? data->GetTarget() : UIDRef();
        IDataBase* db = frame.GetDataBase();
        InterfacePtr<IHierarchy> tree(frame, IHierarchy::kDefaultIID);
        InterfacePtr<IGraphicFrameData> content(frame, IGraphicFrameData::kDefaultIID);
        InterfacePtr<IGeometry> g(frame, IGeometry::kDefaultIID);
        const SysFile file = data ? data->GetFile() : SysFile();
        if (!tree || !content || !g || file.GetPath().empty() || !FileStamps(file, nullptr, nullptr))
            return Fail();
        while (tree->GetChildCount() > 0)
            DeleteItemTree(db, tree->GetChildUID(0));
        const ZelRect b = g->GetBounds();
        const UID item = NewItem(db, kPlacedItemBoss, frame.GetUID(), {0, 0, b.Width(), b.Height()});
        InterfacePtr<IDataLinkHolder> holder(db, item, IDataLinkHolder::kDefaultIID);
        InterfacePtr<IDataLink> dataLink(db, holder ? holder->GetDataLinkUID() : kInvalidUID, IDataLink::kDefaultIID);
        if (!dataLink)
            return Fail();
        dataLink->SetFile(file);
        int64_t time = 0, size = 0;
        FileStamps(file, &time, &size);
        dataLink->SetStoredStamps(time, size);
        const UID link = db->NewUID(kLinkBoss);
        InterfacePtr<ILinkObject>(db, link, ILinkObject::kDefaultIID)->SetLink(item, holder->GetDataLinkUID());
        content->SetContentUID(item);
        SetItemList(UIDList(db, {frame.GetUID()}));
    }
    ZelString* CreateName() override { return new ZelString("Place"); }
};

// A page item's bounds under a matrix (0x16c8) from its geometry (0x16ca):
// what it paints, and its own rectangle.
class CItemBounds : public CZelImplementation<IItemBounds> {
public:
    explicit CItemBounds(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelRect GetStrokeBoundingBox(const ZelMatrix& m) override
    {
        InterfacePtr<IGeometry> geometry(this, IGeometry::kDefaultIID);
        return geometry ? geometry->GetPaintedBBox(m) : ZelRect();
    }
    ZelRect GetPathBoundingBox(const ZelMatrix& m) override
    {
        InterfacePtr<IGeometry> geometry(this, IGeometry::kDefaultIID);
        return geometry ? m.TransformRect(geometry->GetBounds()) : ZelRect();
    }
};

} // namespace

namespace {

// A frame's text frame is its content, not a child: it leaves its story's
// chain and goes with the frame (the story stays).
void DeleteTextContent(IDataBase* db, UID item)
{
    InterfacePtr<IGraphicFrameData> frame(db, item, IGraphicFrameData::kDefaultIID);
    const UID content = frame ? frame->GetContentUID() : kInvalidUID;
    InterfacePtr<ITextFrame> text(db, content, ITextFrame::kDefaultIID);
    if (!text)
        return;
    InterfacePtr<IFrameList> chain(db, text->GetStoryUID(), IFrameList::kDefaultIID);
    if (chain && chain->FindFrameIndex(content) >= 0)
        chain->RemoveFrame(chain->FindFrameIndex(content));
    text = InterfacePtr<ITextFrame>();
    frame->SetContentUID(kInvalidUID);
    db->DeleteUID(content);
}

} // namespace

void DeleteItemTree(IDataBase* db, UID item)
{
    if (!db || !db->IsValidUID(item) || item == db->GetRootUID())
        return;
    // Each object once, whatever the tree's links say.
    std::vector<UID> tree{item};
    std::unordered_set<uint32_t> seen{item.Get(), db->GetRootUID().Get()};
    for (size_t i = 0; i < tree.size(); ++i) {
        InterfacePtr<IHierarchy> h(db, tree[i], IHierarchy::kDefaultIID);
        for (int32_t n = 0; h && n < h->GetChildCount(); ++n)
            if (const UID child = h->GetChildUID(n); seen.insert(child.Get()).second)
                tree.push_back(child);
    }
    UID parent = kInvalidUID;
    if (InterfacePtr<IHierarchy> h{db, item, IHierarchy::kDefaultIID})
        parent = h->GetParentUID();
    if (InterfacePtr<IHierarchy> p{db, parent, IHierarchy::kDefaultIID})
        p->RemoveChild(item);
    if (InterfacePtr<IGraphicFrameData> frame{db, parent, IGraphicFrameData::kDefaultIID})
        if (frame->GetContentUID() == item)
            frame->SetContentUID(kInvalidUID);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        DeleteTextContent(db, *it);
        if (InterfacePtr<IDataLinkHolder> holder{db, *it, IDataLinkHolder::kDefaultIID}) {
            const UID dataLink = holder->GetDataLinkUID();
            holder = InterfacePtr<IDataLinkHolder>();
            DeleteDataLink(db, dataLink);
        }
        DeleteWithChildPages(db, *it); // a long child list's pages go with it
    }
}

std::string RegisterPageItemsPart(HostRegistrar& r)
{
    r.Implementation<CCreatePageItemCmdData>(kCreatePageItemCmdDataImpl);
    r.Implementation<CPlaceFileCmdData>(kPlaceFileCmdDataImpl);
    r.Implementation<CNewPageItemCmdData>(kNewPageItemCmdDataImpl);
    r.Implementation<CPageItemContentData>(kPageItemContentDataImpl);
    r.Implementation<CCreatePageItemCmd>(kPageItemCmdImpl);
    r.Implementation<CDeletePageItemsCmd>(kDeleteItemsCmdImpl);
    r.Implementation<CDuplicatePageItemsCmd>(kDuplicateItemsCmdImpl);
    r.Implementation<CPlaceFileCmd>(kPlaceFileCmdImpl);
    r.Implementation<CItemBounds>(kItemBoundsImpl);

    const uint32_t tree = IHierarchy::kDefaultIID.Get(), geometry = IGeometry::kDefaultIID.Get();
    const uint32_t linkObject = ILinkObject::kDefaultIID.Get(), itemLink = kItemLinkObjectImpl.Get();
    const uint32_t announce = ICommandAnnouncer::kDefaultIID.Get(), items = kPageItemAnnouncerImpl.Get();
    r.AddIn(kGraphicFrameBoss, {{linkObject, itemLink}});
    std::string e;
    e += r.Class(kPageItemBoss, kInvalidClass, {{tree, kHierarchyImpl.Get()}, {geometry, kGeometryImpl.Get()}});
    e += r.Class(kPlacedItemBoss, kPageItemBoss,
                 {{IDataLinkHolder::kDefaultIID.Get(), kDataLinkHolderImpl.Get()}, {linkObject, itemLink}});
    e += r.Class(kCreatePageItemCmdBoss, kInvalidClass,
                 {{0x1001, kPageItemCmdImpl.Get()},
                  {ICreatePageItemCmdData::kDefaultIID.Get(), kCreatePageItemCmdDataImpl.Get()},
                  {announce, items}});
    // The same command as 0x2c01, filled through its other face.
    e += r.Class(kNewPageItemCmdBoss, kInvalidClass,
                 {{0x1001, kPageItemCmdImpl.Get()},
                  {ICreatePageItemCmdData::kDefaultIID.Get(), kCreatePageItemCmdDataImpl.Get()},
                  {INewPageItemCmdData::kDefaultIID.Get(), kNewPageItemCmdDataImpl.Get()},
                  {IPageItemContentData::kDefaultIID.Get(), kPageItemContentDataImpl.Get()},
                  {announce, items}});
    e += r.Class(kDeletePageItemsCmdBoss, kInvalidClass, {{0x1001, kDeleteItemsCmdImpl.Get()}, {announce, items}});
    e += r.Class(kDuplicatePageItemsCmdBoss, kInvalidClass,
                 {{0x1001, kDuplicateItemsCmdImpl.Get()}, {IID_IDUPLICATETARGETDATA.Get(), kUIDDataImpl.Get()}, {announce, items}});
    e += r.Class(kPlaceFileCmdBoss, kInvalidClass,
                 {{0x1001, kPlaceFileCmdImpl.Get()}, {IPlaceFileCmdData::kDefaultIID.Get(), kPlaceFileCmdDataImpl.Get()},
                  {announce, items}});
    return e;
}

std::string RegisterStructurePart(HostRegistrar& r)
{
    r.InterfaceType(IID_IDUPLICATETARGETDATA, IUIDData::kDefaultIID);
    std::string e = RegisterLinksPart(r);
    if (e.empty())
        e = RegisterPageItemsPart(r);
    if (e.empty())
        e = RegisterIndexHyperlinksPart(r);
    if (e.empty())
        e = RegisterTOCStylesPart(r);
    if (e.empty())
        e = RegisterTOCBuildPart(r);
    if (e.empty())
        e = RegisterBooksPart(r);
    return e;
}

} // namespace host
