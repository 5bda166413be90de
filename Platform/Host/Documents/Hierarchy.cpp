// The layout structure's tree and the pages its long child lists lie in.
//
// The trap (as with a story's text pages): an undo or a redo puts the
// step's sections back one by one, in an order of its own, and only bosses
// that are alive read theirs again. So the hierarchy holds a reference on
// each of its pages, a page read again only says so, and the hierarchy
// takes what changed at its next use, when every section is back.
#include "Platform/Host/Documents/Hierarchy.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/MasterSpreadsPart.h"

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

namespace host {

namespace {
// The one-section form begins with its count; this count marks the paged
// form (no section holds four billion children).
constexpr uint32_t kPagedForm = 0xffffffffu;
// A page read from a stream holds at most this many children (ours hold at
// most CHierarchy::kPageChildren).
constexpr uint32_t kMaxStoredPageChildren = 1u << 20;
} // namespace

// ---- the page object ----------------------------------------------------------

void ChildPage::WriteContent(IZelStream* s, UID owner, const UID* children, int32_t count)
{
    s->XferWeakReference(owner);
    uint32_t n = uint32_t(count);
    s->XferUInt32(n);
    for (int32_t i = 0; i < count; ++i) {
        UID child = children[i];
        s->XferReference(child);
    }
}

void ChildPage::ReadWrite(IZelStream* s, ImplementationID)
{
    if (!s->IsReading()) {
        if (OwnerWrites(s))
            return;
        const std::vector<UID>& children = Held().children;
        return WriteContent(s, m_ownerUID, children.data(), int32_t(children.size()));
    }
    ChildPageContent content;
    UID owner = kInvalidUID;
    s->XferWeakReference(owner);
    uint32_t count = 0;
    s->XferUInt32(count);
    content.valid = s->GetStreamState() == kStreamStateGood && count <= kMaxStoredPageChildren &&
                    int64_t(count) * 4 <= s->Size() - s->Tell();
    if (content.valid) {
        content.children.resize(count);
        for (UID& child : content.children)
            s->XferReference(child);
        content.valid = s->GetStreamState() == kStreamStateGood;
    }
    m_ownerUID = owner;
    if (!content.valid) {
        content.children.clear();
        s->SetFailed();
    }
    Hold(std::move(content));
}

// ---- the list of pages ----------------------------------------------------------

void ChildPageList::Clear()
{
    m_uids.clear();
    m_counts.clear();
    m_places.clear();
}

int32_t ChildPageList::Start(int32_t place) const
{
    int32_t start = 0;
    for (int32_t i = 0; i < place; ++i)
        start += m_counts[size_t(i)];
    return start;
}

std::vector<int32_t> ChildPageList::Starts() const
{
    std::vector<int32_t> starts;
    starts.reserve(m_counts.size());
    int32_t start = 0;
    for (int32_t count : m_counts) {
        starts.push_back(start);
        start += count;
    }
    return starts;
}

int32_t ChildPageList::PlaceOf(int32_t index) const
{
    int32_t start = 0;
    for (size_t i = 0; i < m_counts.size(); ++i) {
        if (index < start + m_counts[i])
            return int32_t(i);
        start += m_counts[i];
    }
    return -1;
}

void ChildPageList::Insert(int32_t place, UID uid, int32_t count)
{
    m_uids.insert(m_uids.begin() + place, uid);
    m_counts.insert(m_counts.begin() + place, count);
    Index();
}

void ChildPageList::Erase(int32_t place)
{
    m_uids.erase(m_uids.begin() + place);
    m_counts.erase(m_counts.begin() + place);
    Index();
}

void ChildPageList::Assign(std::vector<UID> uids, std::vector<int32_t> counts)
{
    m_uids = std::move(uids);
    m_counts = std::move(counts);
    Index();
}

void ChildPageList::Index()
{
    m_places.clear();
    for (size_t i = 0; i < m_uids.size(); ++i)
        m_places.emplace(m_uids[i].Get(), int32_t(i));
}

// ---- the hierarchy ----------------------------------------------------------------

CHierarchy::~CHierarchy() { ReleasePages(); }

ChildPageContent CHierarchy::Stretch(const std::vector<int32_t>& starts, int32_t place) const
{
    const int32_t start = std::min<int32_t>(starts[size_t(place)], int32_t(m_children.size()));
    const int32_t count = std::min<int32_t>(m_pages.CountAt(place), int32_t(m_children.size()) - start);
    const auto from = m_children.begin() + start;
    return ChildPageContent{std::vector<UID>(from, from + std::max(count, 0)), true};
}

int32_t CHierarchy::GetChildCount()
{
    Sync();
    return int32_t(m_children.size());
}

UID CHierarchy::GetChildUID(int32_t n)
{
    Sync();
    return n >= 0 && n < int32_t(m_children.size()) ? m_children[size_t(n)] : kInvalidUID;
}

IHierarchy* CHierarchy::QueryParent()
{
    return static_cast<IHierarchy*>(InstantiateOrNil(::GetDataBase(this), m_parent, IHierarchy::kDefaultIID));
}

IHierarchy* CHierarchy::QueryChild(int32_t n)
{
    return static_cast<IHierarchy*>(InstantiateOrNil(::GetDataBase(this), GetChildUID(n), IHierarchy::kDefaultIID));
}

void CHierarchy::AddChild(UID child, int32_t position)
{
    Sync();
    const int32_t size = int32_t(m_children.size());
    const int32_t at = position < 0 || position > size ? size : position;
    if (Paged()) {
        // A child added at a page's end goes on that page.
        const int32_t place = at == size ? m_pages.Size() - 1 : m_pages.PlaceOf(at);
        m_children.insert(m_children.begin() + at, child);
        m_pages.Grow(place, 1);
        if (!TouchPage(place))
            Unpage(); // no page to hold it: the list goes back to the one section
        else if (m_pages.CountAt(place) > kPageChildren)
            Split(place);
    } else {
        m_children.insert(m_children.begin() + at, child);
        ZelUnknownDirty();
        if (int32_t(m_children.size()) > kPageChildren)
            CutIntoPages();
    }
    InterfacePtr<IHierarchy> c(static_cast<IHierarchy*>(
        InstantiateOrNil(::GetDataBase(this), child, IHierarchy::kDefaultIID)));
    if (c)
        c->SetParentUID(::GetUID(this));
    PageStructureChanged(::GetDataBase(this), ::GetUID(this));
    MasterItemsChanged(::GetDataBase(this), ::GetUID(this));
}

void CHierarchy::RemoveChild(UID child)
{
    Sync();
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    const int32_t at = int32_t(it - m_children.begin());
    const int32_t place = Paged() ? m_pages.PlaceOf(at) : -1;
    m_children.erase(it);
    if (place < 0) {
        ZelUnknownDirty();
    } else {
        m_pages.Grow(place, -1);
        if (int32_t(m_children.size()) <= kUnpagedChildren)
            Unpage();
        else if (m_pages.CountAt(place) == 0)
            DropPage(place);
        else if (!TouchPage(place))
            Unpage();
        else
            JoinAround(place);
    }
    PageStructureChanged(::GetDataBase(this), ::GetUID(this));
    MasterItemsChanged(::GetDataBase(this), ::GetUID(this));
}

void CHierarchy::SetParentUID(UID parent)
{
    if (m_parent == parent)
        return;
    m_parent = parent;
    ZelUnknownDirty();
}

int32_t CHierarchy::GetChildIndex(UID child)
{
    Sync();
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    return it != m_children.end() ? int32_t(it - m_children.begin()) : -1;
}

UID CHierarchy::GetSpreadUID()
{
    IDataBase* db = ::GetDataBase(this);
    UID at = ::GetUID(this);
    std::unordered_set<uint32_t> seen;
    while (db && at != kInvalidUID && seen.insert(at.Get()).second) {
        if (db->GetClass(at) == kSpreadBoss)
            return at;
        InterfacePtr<IHierarchy> node(db, at, IHierarchy::kDefaultIID);
        at = node ? node->GetParentUID() : kInvalidUID;
    }
    return kInvalidUID;
}

// Depth first with a visited set: each object is walked once, so a tree
// made in the session against the rules (an item its own child, or listed
// twice) costs its objects and no more. Files with such links are refused
// when they open (CheckHierarchy).
UIDList CHierarchy::GetDescendantItems()
{
    IDataBase* db = ::GetDataBase(this);
    UIDList items(db);
    if (!db)
        return items;
    std::unordered_set<uint32_t> seen{::GetUID(this).Get()};
    std::vector<std::pair<InterfacePtr<IHierarchy>, int32_t>> path;
    path.emplace_back(InterfacePtr<IHierarchy>(this, IHierarchy::kDefaultIID), 0);
    while (!path.empty()) {
        auto& [node, next] = path.back();
        if (!node || next >= node->GetChildCount()) {
            path.pop_back();
            continue;
        }
        const UID child = node->GetChildUID(next++);
        if (child == kInvalidUID || !seen.insert(child.Get()).second)
            continue;
        if (IsPageItemClass(db->GetClass(child)))
            items.Append(child);
        path.emplace_back(InterfacePtr<IHierarchy>(db, child, IHierarchy::kDefaultIID), 0);
    }
    return items;
}

UIDList CHierarchy::GetAncestorItems()
{
    IDataBase* db = ::GetDataBase(this);
    UIDList items(db);
    UID at = m_parent;
    std::unordered_set<uint32_t> seen{::GetUID(this).Get()};
    while (db && at != kInvalidUID && seen.insert(at.Get()).second) {
        if (!IsPageItemClass(db->GetClass(at)))
            break;
        items.Append(at);
        InterfacePtr<IHierarchy> node(db, at, IHierarchy::kDefaultIID);
        at = node ? node->GetParentUID() : kInvalidUID;
    }
    return items;
}

// Stored: the parent, then the children: their count and the children, or
// (paged) kPagedForm, the count of pages and the pages in order.
void CHierarchy::ReadWrite(IZelStream* s, ImplementationID)
{
    s->XferReference(m_parent);
    if (s->IsWriting()) {
        if (Paged() || m_readAgain.list) {
            uint32_t marker = kPagedForm;
            s->XferUInt32(marker);
            m_readAgain.WriteList(s, m_pages);
            return;
        }
        uint32_t count = uint32_t(m_children.size());
        s->XferUInt32(count);
        for (UID child : m_children)
            s->XferReference(child);
        return;
    }
    uint32_t count = 0;
    s->XferUInt32(count);
    const int64_t left = s->Size() - s->Tell();
    if (count == kPagedForm) {
        int32_t pages = 0;
        s->XferInt32(pages);
        if (s->GetStreamState() != kStreamStateGood || pages < 1 || int64_t(pages) * 4 > s->Size() - s->Tell())
            return s->SetFailed();
        std::vector<UID> list(static_cast<size_t>(pages), kInvalidUID);
        for (UID& page : list)
            s->XferReference(page);
        if (s->GetStreamState() != kStreamStateGood)
            return s->SetFailed();
        // Taken in at the next use, once every section of an undo is back.
        m_readAgain.ListRead(std::move(list));
        return;
    }
    // A count beyond the bytes left is a damaged stream, not an allocation.
    if (s->GetStreamState() != kStreamStateGood || int64_t(count) * 4 > left)
        return s->SetFailed();
    m_readAgain.Forget();
    m_pageObjects.ReleaseAll(m_pages);
    m_children.assign(count, kInvalidUID);
    for (UID& child : m_children)
        s->XferReference(child);
}

void CHierarchy::WritePage(ChildPage* page, IZelStream* s)
{
    const int32_t place = m_pages.Find(::GetUID(page).Get());
    const int32_t start = place >= 0 ? m_pages.Start(place) : 0;
    const int32_t count = place >= 0 ? std::min<int32_t>(m_pages.CountAt(place), int32_t(m_children.size()) - start) : 0;
    ChildPage::WriteContent(s, ::GetUID(this), m_children.data() + start, std::max(count, 0));
}

void CHierarchy::PageRead(ChildPage* page)
{
    if (!m_splicing)
        m_readAgain.PageRead(::GetUID(page));
}

std::vector<UID> CHierarchy::PageUIDs()
{
    Sync();
    return m_pages.UIDs();
}

void CHierarchy::Sync()
{
    if (m_readAgain.stale)
        Resync();
}

// The pages listed now in order: a page kept in its place and not read
// again keeps its stretch, any other gives what it holds. A page that
// cannot be read (the database says why) gives no children, and one listed
// twice counts once.
void CHierarchy::Resync()
{
    PagesReadAgain::Taken readBack = m_readAgain.Take();
    m_unread = kInvalidUID;
    const std::vector<UID> before = m_pages.UIDs();
    const std::vector<UID> now = readBack.list ? std::move(*readBack.list) : before;
    const std::vector<int32_t> starts = m_pages.Starts();
    std::vector<UID> children, uids;
    std::vector<int32_t> counts;
    std::unordered_set<uint32_t> listed;
    for (UID uid : now) {
        if (!listed.insert(uid.Get()).second)
            continue;
        const int32_t place = m_pages.Find(uid.Get());
        const bool readAgain = readBack.changed.count(uid.Get()) > 0;
        if (place >= 0 && !readAgain) {
            const ChildPageContent kept = Stretch(starts, place);
            children.insert(children.end(), kept.children.begin(), kept.children.end());
            uids.push_back(uid);
            counts.push_back(int32_t(kept.children.size()));
            continue;
        }
        ChildPageContent c = Pages::TakeFrom(PageObject(uid), readAgain);
        if (!c.valid) {
            m_unread = uid;
            continue;
        }
        children.insert(children.end(), c.children.begin(), c.children.end());
        uids.push_back(uid);
        counts.push_back(int32_t(c.children.size()));
    }
    m_pageObjects.DropUnlisted(before, uids);
    m_children = std::move(children);
    m_pages.Assign(std::move(uids), std::move(counts));
}

ChildPage* CHierarchy::PageObject(UID uid)
{
    ChildPage* page = m_pageObjects.Object<IChildPage>(this, uid, kChildPageBoss, m_splicing);
    if (page)
        page->SetOwnerUID(::GetUID(this));
    return page;
}

// The page at place is written at the end of the step (the hierarchy, in
// sync, is the truth); false when it cannot be had.
bool CHierarchy::TouchPage(int32_t place)
{
    ChildPage* page = PageObject(m_pages.UIDAt(place));
    if (!page)
        return false;
    if (page->HasContent())
        page->Take();
    page->Changed();
    return true;
}

bool CHierarchy::NewPage(int32_t place, int32_t count)
{
    ChildPage* page = m_pageObjects.New<IChildPage>(this, kChildPageBoss, m_splicing);
    if (!page)
        return false;
    page->SetOwnerUID(::GetUID(this));
    m_pages.Insert(place, ::GetUID(page), count);
    page->Changed();
    ZelUnknownDirty(); // the list of pages
    return true;
}

void CHierarchy::DropPage(int32_t place)
{
    const UID uid = m_pages.UIDAt(place);
    m_pages.Erase(place);
    m_pageObjects.Drop(uid.Get());
    if (IDataBase* db = ::GetDataBase(this))
        db->DeleteUID(uid);
    ZelUnknownDirty();
}

// A page grown past kPageChildren gives its second half to a new page after
// it; when none can be made it stays whole (a page may hold more).
void CHierarchy::Split(int32_t place)
{
    const int32_t count = m_pages.CountAt(place);
    const int32_t keep = count / 2;
    m_pages.Grow(place, keep - count);
    if (!NewPage(place + 1, count - keep))
        m_pages.Grow(place, count - keep);
}

// A page shrunk below an eighth of kPageChildren joins its neighbour when
// both fit in kFillChildren.
void CHierarchy::JoinAround(int32_t place)
{
    const int32_t count = m_pages.CountAt(place);
    if (count >= kPageChildren / 8)
        return;
    if (place + 1 < m_pages.Size() && count + m_pages.CountAt(place + 1) <= kFillChildren) {
        m_pages.Grow(place, m_pages.CountAt(place + 1));
        DropPage(place + 1);
        TouchPage(place);
    } else if (place > 0 && count + m_pages.CountAt(place - 1) <= kFillChildren) {
        m_pages.Grow(place - 1, count);
        DropPage(place);
        TouchPage(place - 1);
    }
}

// A list grown past kPageChildren is cut into pages of kFillChildren, in the
// step of the edit that grew it (its undo gives the one section back). When
// not every page can be made the one section stays.
void CHierarchy::CutIntoPages()
{
    if (Paged() || m_splicing || !::GetDataBase(this))
        return;
    const int32_t total = int32_t(m_children.size());
    for (int32_t at = 0; at < total; at += kFillChildren) {
        if (!NewPage(m_pages.Size(), std::min(kFillChildren, total - at))) {
            IDataBase* db = ::GetDataBase(this);
            const std::vector<UID> made = m_pages.UIDs();
            m_pageObjects.ReleaseAll(m_pages);
            for (UID uid : made)
                db->DeleteUID(uid);
            break;
        }
    }
    ZelUnknownDirty();
}

// The children back in the one section; the pages go.
void CHierarchy::Unpage()
{
    const std::vector<UID> pages = m_pages.UIDs();
    ReleasePages();
    if (IDataBase* db = ::GetDataBase(this))
        for (UID uid : pages)
            db->DeleteUID(uid);
    ZelUnknownDirty();
}

// Every page object let go, each holding its stretch now (a page that
// outlives the hierarchy, kept read by the database, writes it).
void CHierarchy::ReleasePages()
{
    const std::vector<int32_t> starts = m_pages.Starts();
    m_readAgain.Forget();
    m_pageObjects.ReleaseAll(m_pages, [&](int32_t place) { return Stretch(starts, place); });
}

UID CHierarchy::UnreadPage()
{
    Sync();
    return m_unread;
}

std::string ChildPagesDamage(IHierarchy* tree)
{
    auto* own = dynamic_cast<CHierarchy*>(tree);
    const UID unread = own ? own->UnreadPage() : kInvalidUID;
    if (unread == kInvalidUID)
        return {};
    return "object " + std::to_string(::GetUID(tree).Get()) + " lists its children in page " +
           std::to_string(unread.Get()) + ", which cannot be read";
}

std::vector<UID> ChildPageUIDs(IDataBase* db, UID uid)
{
    InterfacePtr<IHierarchy> tree(static_cast<IHierarchy*>(InstantiateOrNil(db, uid, IHierarchy::kDefaultIID)));
    auto* own = dynamic_cast<CHierarchy*>(tree.get());
    return own ? own->PageUIDs() : std::vector<UID>();
}

bool16 DeleteWithChildPages(IDataBase* db, UID uid)
{
    if (!db)
        return kFalse;
    const std::vector<UID> pages = ChildPageUIDs(db, uid);
    if (!db->DeleteUID(uid))
        return kFalse;
    for (UID page : pages)
        db->DeleteUID(page);
    return kTrue;
}

} // namespace host
