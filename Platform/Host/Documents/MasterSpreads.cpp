// Master spreads: objects of their own class, listed by the document's
// master spread list (kept with the document only while it lists one, so
// documents without master spreads keep their stored bytes) and made,
// duplicated and deleted by commands, so the host's undo takes them away
// again and redo brings them back. A page's master (kept with the page only
// while it has one) is set by "Apply Master"; a spread's pages show their
// masters' items unless "Show Master Items" turned that off. The document's
// page size and its command are here too: they size master pages as well.
#include "Platform/Host/Documents/MasterSpreadsPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/StoredUnlessDefault.h"
#include "Platform/Host/Documents/Hierarchy.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocumentPageSize.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {

namespace {

// Stores master spreads, the order they are listed in, each page's link to a master and the
// document's page size, and runs the commands that change them. Commands check their input first,
// then write through setters that mark the object dirty only when a value differs; Apply Master,
// Show Master Items and Page Size use the setters' results to tell a run that changed nothing. The
// list on the document's root object decides which masters count: applying, deleting and
// duplicating refuse a spread it does not hold. It also owns the index drawing asks for a master
// page's items, which must hear of edits through MasterItemsChanged and catches up with undo and
// redo when asked. RegisterMasterSpreadsPart ties the classes to their bosses, and the
// static_casts from interface to class here depend on that pairing.
class CMasterSpread final : public CZelImplementation<IMasterSpread> {
public:
    explicit CMasterSpread(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetName() override { return m_name; }
    void SetName(const ZelString& name) override
    {
        // Compared as text, so setting the same name again does not dirty the object.
        if (std::string(name.GrabCString()) == m_name.GrabCString())
            return;
        m_name = name;
        ZelUnknownDirty();
    }
    ZelString GetPrefix() override { return m_prefix; }
    // An empty prefix is refused with kFalse and the old one stays. Setting the current prefix
    // again returns kTrue without dirtying anything, so the result tells whether the prefix is
    // acceptable, not whether it changed.
    bool16 SetPrefix(const ZelString& prefix) override
    {
        const std::string text = prefix.GrabCString();
        if (text.empty())
            return kFalse;
        if (text != m_prefix.GrabCString()) {
            m_prefix = prefix;
            ZelUnknownDirty();
        }
        return kTrue;
    }
    // A record that does not read keeps the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The transfer goes through copies: when writing they carry the current values out, and
        // when reading the members change only after both strings arrived with the stream still
        // good.
        ZelString name = m_name, prefix = m_prefix;
        s->XferString(name);
        s->XferString(prefix);
        if (s->IsReading() && s->GetStreamState() == kStreamStateGood) {
            m_name = name;
            // Keeps the rule of SetPrefix for stored data too: a master spread never takes an
            // empty prefix from a record, though the name beside it is still taken.
            if (*prefix.GrabCString())
                m_prefix = prefix;
        }
    }

private:
    ZelString m_name{"Master"};
    ZelString m_prefix{"A"};
};

// Strict comparisons, so rectangles that only share an edge do not meet: an item from 612 to 700
// across is not on a page from 0 to 612, but is on its neighbour from 612 to 1224. An item of no
// width strictly inside a page still meets it.
bool Meet(const ZelRect& a, const ZelRect& b)
{
    return double(a.left) < double(b.right) && double(b.left) < double(a.right) && double(a.top) < double(b.bottom) &&
           double(b.top) < double(a.bottom);
}

// The items of master spreads by the master page they meet, for pages
// drawn over their masters: a master spread's part is built when first
// asked (one look at its children's bounds) and dropped when its children
// or their bounds change. Edits tell it (the hierarchy's AddChild and
// RemoveChild, the geometry's SetBounds); of undo and redo it learns from
// the hierarchy, child page and geometry sections the database notes they
// put back. A note it cannot trace to a master spread (its object gone
// since) drops every part: that object may come back with a master.
class MasterItemsIndex {
public:
    // Dropping a part is enough, since the next Meeting builds it anew. A UID with no part, such
    // as that of an ordinary spread, erases nothing, so callers need not sort them out first.
    void Changed(UID spread) { m_spreads.erase(spread.Get()); }
    std::vector<UID> Meeting(IDataBase* db, UID spread, int32_t page)
    {
        // Must come before the lookup: a part built before an undo would otherwise be found and
        // returned with the old items. It also sets the watch before the first part is built.
        Follow(db);
        auto at = m_spreads.find(spread.Get());
        if (at == m_spreads.end())
            at = m_spreads.emplace(spread.Get(), Build(db, spread)).first;
        // A page no item meets has no entry in the part, so a missing place means an empty answer
        // and not a part still to be built.
        const auto items = at->second.find(page);
        return items != at->second.end() ? items->second : std::vector<UID>{};
    }

private:
    using Pages = std::unordered_map<int32_t, std::vector<UID>>; // by the page's place among the children

    static Pages Build(IDataBase* db, UID spread)
    {
        Pages out;
        InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
        const int32_t n = tree ? tree->GetChildCount() : 0;
        // Pages are gathered in a pass of their own, so an item can be tested against every page
        // wherever it stands among the children. The number kept is the place among all children,
        // the same number CMasterPage stores as its index.
        std::vector<std::pair<int32_t, ZelRect>> pages;
        for (int32_t i = 0; i < n; ++i)
            if (const UID uid = tree->GetChildUID(i); db->GetClass(uid) == kPageBoss)
                if (InterfacePtr<IGeometry> geometry{db, uid, IGeometry::kDefaultIID})
                    pages.emplace_back(i, geometry->GetBounds());
        // Without pages nothing can be met, so the items are not looked at. Only direct children
        // are indexed; what is nested in an item is not looked up separately.
        for (int32_t i = 0; !pages.empty() && i < n; ++i) {
            const UID uid = tree->GetChildUID(i);
            if (db->GetClass(uid) == kPageBoss)
                continue;
            InterfacePtr<IGeometry> geometry(db, uid, IGeometry::kDefaultIID);
            if (!geometry)
                continue;
            const ZelRect bounds = geometry->GetBounds();
            // No break after a hit: an item lying across two pages is listed under both. With
            // pages 0 to 612 and 612 to 1224, an item from 600 to 650 goes under places 0 and 1.
            // Items are taken in child order, so each page's list keeps their stacking.
            for (const auto& [place, page] : pages)
                if (Meet(bounds, page))
                    out[place].push_back(uid);
        }
        return out;
    }
    // What undo and redo put back since last asked.
    void Follow(IDataBase* db)
    {
        // The notes are a feature of the host's own DataBase class; with another IDataBase there
        // is nothing to follow, and only Changed drops parts.
        auto* host = dynamic_cast<DataBase*>(db);
        if (!host)
            return;
        // Each kind of section leads to the master spread by its own route, so the three are
        // watched and taken separately. The index passes itself as the watcher in both calls.
        for (ImplementationID impl : {kHierarchyImpl, kChildPageImpl, kGeometryImpl}) {
            host->WatchApplied(impl, this);
            const DataBase::AppliedNotes notes = host->TakeApplied(impl, this);
            // After an overflow the list of UIDs cannot be relied on to be complete, so no single
            // part can be trusted to be current.
            if (notes.overflowed)
                m_spreads.clear();
            for (UID uid : notes.uids) {
                // With no parts left the remaining UIDs have nothing to drop. Only this inner loop
                // ends; the outer one goes on, so the notes of the other kinds are still taken and
                // do not wait for the next call.
                if (m_spreads.empty())
                    break;
                if (db->GetClass(uid) == kInvalidClass) {
                    m_spreads.clear(); // gone since: it may come back, with other bounds, on a master
                    break;
                }
                if (impl == kHierarchyImpl) {
                    Changed(uid); // a master spread's children
                } else if (impl == kChildPageImpl) {
                    // The noted object is the child, while parts are kept by spread, so the owner
                    // is looked up. An owner that is not an indexed master spread makes Changed do
                    // nothing.
                    if (InterfacePtr<IChildPage> page{db, uid, IChildPage::kDefaultIID})
                        Changed(page->GetOwnerUID());
                } else if (InterfacePtr<IHierarchy> tree{db, uid, IHierarchy::kDefaultIID}) {
                    Changed(tree->GetParentUID()); // an item's or a page's bounds
                }
            }
        }
    }

    // Keyed by the number of the master spread's UID. A spread with no pages, or none that an item
    // meets, is kept as an empty part and so is not rebuilt on each call.
    std::unordered_map<uint32_t, Pages> m_spreads;
};

// Kept with the document once it listed a master spread.
class CMasterSpreadList final : public CStoredUnlessDefault<IMasterSpreadList> {
public:
    explicit CMasterSpreadList(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    int32_t CountMasterSpreads() override { return static_cast<int32_t>(m_spreads.size()); }
    // An index out of range gives kInvalidUID, so callers can pass a place without checking it
    // first.
    UID GetNthMasterSpread(int32_t index) override
    {
        return index >= 0 && index < CountMasterSpreads() ? m_spreads[size_t(index)] : kInvalidUID;
    }
    // The commands use -1 as their test for "not a master spread of this document".
    int32_t GetMasterSpreadIndex(UID spread) override
    {
        const auto at = std::find(m_spreads.begin(), m_spreads.end(), spread);
        return at == m_spreads.end() ? -1 : static_cast<int32_t>(at - m_spreads.begin());
    }
    // The command's: a master spread at a place (past the end: last).
    void Insert(UID spread, int32_t position)
    {
        // With three entries, position 1 puts the new one between the first and second, while -1,
        // 3 or 10 puts it last. The comparison comes first, so an iterator is never formed from a
        // position outside the list.
        const auto at = position < 0 || position >= CountMasterSpreads() ? m_spreads.end()
                                                                          : m_spreads.begin() + position;
        m_spreads.insert(at, spread);
        MarkDirty(kMasterSpreadListImpl, false);
    }
    // A list emptied by deletes stays stored (with no entries): a section
    // taken out of the record would come back elsewhere in it on undo.
    void Remove(UID spread)
    {
        // std::erase returns how many entries it removed, so a spread that was not listed leaves
        // the document undirtied.
        if (std::erase(m_spreads, spread))
            MarkDirty(kMasterSpreadListImpl, false);
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Writing sends the count and then that many references; reading depends on that order. A
        // negative count read back skips the loop, leaves the list empty and fails the stream
        // below.
        int32_t count = CountMasterSpreads();
        s->XferInt32(count);
        if (!s->IsReading()) {
            for (UID& uid : m_spreads)
                s->XferReference(uid);
            return;
        }
        // A count past the bytes fails the stream, which refuses the list.
        m_spreads.clear();
        for (int32_t i = 0; i < count && s->GetStreamState() == kStreamStateGood; ++i) {
            UID uid = kInvalidUID;
            s->XferReference(uid);
            m_spreads.push_back(uid);
        }
        if (count < 0)
            s->SetFailed();
    }

    // Hands out the index itself, not a copy, because asking it builds and drops parts in place.
    MasterItemsIndex& Items() { return m_items; }

private:
    std::vector<UID> m_spreads;
    MasterItemsIndex m_items; // not stored: drawing's, derived from the spreads
};

// Carries the request to CNewMasterSpreadCmd, which checks it; nothing is checked here. Until Set
// is called it asks for one page of 612 by 792 placed last, but names no document of its own.
class CNewMasterSpreadCmdData final : public CZelImplementation<INewMasterSpreadCmdData> {
public:
    explicit CNewMasterSpreadCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& document, int32_t pages, int32_t position, const ZelRect& pageBounds) override
    {
        m_document = document;
        m_pages = pages;
        m_position = position;
        m_bounds = pageBounds;
    }
    UIDRef GetDocument() override { return m_document; }
    int32_t GetPages() override { return m_pages; }
    int32_t GetPosition() override { return m_position; }
    ZelRect GetPageBounds() override { return m_bounds; }

private:
    UIDRef m_document;
    int32_t m_pages = 1;
    int32_t m_position = -1;
    ZelRect m_bounds{0, 0, 612, 792};
};

void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// Finite edges are tested as well as order, because an infinite right edge would pass "right
// greater than left" and then spoil the page positions computed from the width. Zero width or
// height is refused too: {0, 0, 0, 792} fails, {0, 0, 612, 792} passes.
bool Usable(const ZelRect& r)
{
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    return std::isfinite(l) && std::isfinite(t) && std::isfinite(rt) && std::isfinite(b) && rt > l && b > t;
}

// The first letter of A to Z no master spread of the list has as its
// prefix; "M" and a number past Z.
ZelString FreePrefix(IDataBase* db, IMasterSpreadList& list)
{
    // Prefixes are read from the list as it stands, so a deleted master's letter is free again:
    // with A and C in use the answer is B. The comparison is exact, and a lower case "a" does not
    // take "A".
    std::vector<std::string> taken;
    for (int32_t i = 0; i < list.CountMasterSpreads(); ++i)
        if (InterfacePtr<IMasterSpread> master{db, list.GetNthMasterSpread(i), IMasterSpread::kDefaultIID})
            taken.emplace_back(master->GetPrefix().GrabCString());
    for (char c = 'A'; c <= 'Z'; ++c)
        if (std::find(taken.begin(), taken.end(), std::string(1, c)) == taken.end())
            return ZelString(std::string(1, c));
    // Ends because the list is finite: among n taken prefixes at least one of M1 to M(n+1) is
    // free.
    for (int32_t n = 1;; ++n)
        if (std::find(taken.begin(), taken.end(), "M" + std::to_string(n)) == taken.end())
            return ZelString("M" + std::to_string(n));
}

// Makes a master spread with its pages and lists it. The new spread becomes the command's item
// list, which is how the caller learns its UID.
class CNewMasterSpreadCmd final : public Command {
public:
    explicit CNewMasterSpreadCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<INewMasterSpreadCmdData> data(this, INewMasterSpreadCmdData::kDefaultIID);
        const UIDRef doc = data ? data->GetDocument() : UIDRef();
        IDataBase* db = doc.GetDataBase();
        // Only the root object of a document database will do, since the master spread list is
        // found on it. With no data interface, doc is the default reference and the command stops
        // here before data is used again.
        if (!db || doc.GetUID() != db->GetRootUID() || db->GetClass(doc.GetUID()) != kDocBoss)
            return Fail();
        InterfacePtr<IMasterSpreadList> list(db, doc.GetUID(), IMasterSpreadList::kDefaultIID);
        const ZelRect page = data->GetPageBounds();
        const int32_t pages = data->GetPages();
        // The last check before objects are made: from here on the database changes, so a new
        // condition belongs above this point.
        if (!list || !Usable(page) || pages < 1)
            return Fail();
        // Chosen while the new spread is not yet in the list; once listed, its own default prefix
        // "A" would count as taken.
        const ZelString prefix = FreePrefix(db, *list);
        const double width = page.Width();
        const UID spread = db->NewUID(kMasterSpreadBoss);
        // The spread spans its pages side by side: two pages of {0, 0, 612, 792} give it {0, 0,
        // 1224, 792}, with the second page from 612 to 1224.
        InterfacePtr<IGeometry>(db, spread, IGeometry::kDefaultIID)
            ->SetBounds({page.left, page.top, double(page.left) + width * pages, page.bottom});
        InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
        for (int32_t i = 0; i < pages; ++i) {
            const UID child = db->NewUID(kPageBoss);
            const double left = double(page.left) + width * i;
            InterfacePtr<IGeometry>(db, child, IGeometry::kDefaultIID)->SetBounds({left, page.top, left + width, page.bottom});
            // Pages go in before any item can, so they take places 0 to pages - 1. PagesOf relies
            // on this and stops at the first child that is not a page.
            tree->AddChild(child);
        }
        InterfacePtr<IMasterSpread> master(db, spread, IMasterSpread::kDefaultIID);
        master->SetPrefix(prefix);
        // Listed last, with pages and prefix in place. The cast holds because CMasterSpreadList is
        // what RegisterMasterSpreadsPart adds to kDocBoss for this interface.
        static_cast<CMasterSpreadList*>(list.get())->Insert(spread, data->GetPosition());
        SetItemList(UIDList(db, {spread}));
    }
    ZelString* CreateName() override { return new ZelString("New Master Spread"); }
};

// Kept with the page only while it has a master.
class CMasterPage final : public CStoredUnlessDefault<IMasterPage> {
public:
    explicit CMasterPage(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    UID GetMasterSpreadUID() override { return m_spread; }
    int32_t GetMasterPageIndex() override { return m_spread == kInvalidUID ? -1 : m_index; }
    // The command's; true when it changed.
    bool Set(UID spread, int32_t index)
    {
        // "No master" has a single form, kInvalidUID with -1. Without this, Set(kInvalidUID, 0) on
        // a page that has no master would differ from the stored -1 and count as a change.
        if (spread == kInvalidUID)
            index = -1;
        if (spread == m_spread && index == m_index)
            return false;
        m_spread = spread;
        m_index = index;
        // The second argument says whether the value is the default; taking the master away passes
        // true, so the page need not store the section any longer.
        MarkDirty(kMasterPageImpl, spread == kInvalidUID);
        return true;
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        UID spread = m_spread;
        int32_t index = m_index;
        s->XferReference(spread);
        s->XferInt32(index);
        if (!s->IsReading())
            return;
        // The two values are accepted or refused together, so a reading page ends with a spread
        // and an index of 0 or more, or with neither. The index is not checked here against the
        // spread's children; the command does that when it sets one.
        const bool good = s->GetStreamState() == kStreamStateGood && spread != kInvalidUID && index >= 0;
        m_spread = good ? spread : kInvalidUID;
        m_index = good ? index : -1;
    }

private:
    UID m_spread = kInvalidUID;
    int32_t m_index = -1;
};

class CApplyMasterCmdData final : public CZelImplementation<IApplyMasterCmdData> {
public:
    explicit CApplyMasterCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& masterSpread, int32_t index) override
    {
        m_spread = masterSpread;
        m_index = index;
    }
    UIDRef GetMasterSpread() override { return m_spread; }
    int32_t GetIndex() override { return m_index; }

private:
    UIDRef m_spread;
    int32_t m_index = 0;
};

// Gives the pages in the item list a master page, or takes their master away when the data names
// kInvalidUID. Objects in the list that are not pages are passed over without failing the command.
class CApplyMasterCmd final : public Command {
public:
    explicit CApplyMasterCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IApplyMasterCmdData> data(this, IApplyMasterCmdData::kDefaultIID);
        const UIDList& items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!data || !db)
            return Fail();
        const UIDRef master = data->GetMasterSpread();
        const int32_t index = data->GetIndex();
        // Checks run only when there is a master to apply, and before any page is touched. The
        // index counts among the spread's children, so it must be in range and also land on a
        // page: with two pages and one item, 0 and 1 pass and 2 fails.
        if (master.GetUID() != kInvalidUID) {
            InterfacePtr<IMasterSpreadList> list(db, db->GetRootUID(), IMasterSpreadList::kDefaultIID);
            InterfacePtr<IHierarchy> tree(db, master.GetUID(), IHierarchy::kDefaultIID);
            if (master.GetDataBase() != db || !list || list->GetMasterSpreadIndex(master.GetUID()) < 0 || !tree ||
                index < 0 || index >= tree->GetChildCount() || db->GetClass(tree->GetChildUID(index)) != kPageBoss)
                return Fail();
            // Looks through the whole item list first, so one page belonging to the chosen master
            // spread fails the command before other pages have been given it.
            for (int32_t i = 0; i < items.Length(); ++i)
                if (tree->GetChildIndex(items[i]) >= 0)
                    return Fail(); // a master based on itself
        }
        bool changed = false;
        for (int32_t i = 0; i < items.Length(); ++i) {
            if (db->GetClass(items[i]) != kPageBoss)
                continue;
            if (InterfacePtr<IMasterPage> page{db, items[i], IMasterPage::kDefaultIID})
                changed = static_cast<CMasterPage*>(page.get())->Set(master.GetUID(), index) || changed;
        }
        // When no page differed from the request the command asks for kAutoUndo in place of its
        // usual undoability.
        if (!changed)
            SetUndoability(kAutoUndo);
    }
    ZelString* CreateName() override { return new ZelString("Apply Master"); }
};

// The document's master spreads, each once, when the list holds them all;
// none otherwise.
std::vector<UID> ListedMasters(const UIDList& items, IMasterSpreadList* list)
{
    // One UID that is not listed, or that comes twice, empties the whole answer, which the caller
    // takes as failure. An empty item list gives the same result.
    std::vector<UID> out;
    std::unordered_set<uint32_t> seen;
    for (UID uid : items.UIDs()) {
        if (!list || list->GetMasterSpreadIndex(uid) < 0 || !seen.insert(uid.Get()).second)
            return {};
        out.push_back(uid);
    }
    return out;
}

// A spread's (or master spread's) pages: its first children.
std::vector<UID> PagesOf(IDataBase* db, UID spread)
{
    // Stops at the first child that is not a page, so the size of the result is also the place of
    // the first item; Duplicate starts copying items from there.
    std::vector<UID> pages;
    InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
    for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i) {
        const UID child = tree->GetChildUID(i);
        if (db->GetClass(child) != kPageBoss)
            break;
        pages.push_back(child);
    }
    return pages;
}

// The document's spreads, then its master spreads.
std::vector<UID> AllSpreads(IDataBase* db)
{
    std::vector<UID> spreads;
    InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
    // Other children of the root are skipped by class. The UIDs are returned as a separate vector,
    // so callers may change the objects while going through it.
    for (int32_t i = 0; root && i < root->GetChildCount(); ++i)
        if (db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
            spreads.push_back(root->GetChildUID(i));
    InterfacePtr<IMasterSpreadList> list(db, db->GetRootUID(), IMasterSpreadList::kDefaultIID);
    for (int32_t i = 0; list && i < list->CountMasterSpreads(); ++i)
        spreads.push_back(list->GetNthMasterSpread(i));
    return spreads;
}

// A command on the document's master spreads its item list names, each
// once; anything else fails it before it changes anything.
class CMasterSpreadsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() final
    {
        // Taken by value, since Run may replace the command's item list, as Duplicate does with
        // the copies.
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<IMasterSpreadList> list(db, db ? db->GetRootUID() : kInvalidUID, IMasterSpreadList::kDefaultIID);
        const std::vector<UID> masters = ListedMasters(items, list.get());
        if (masters.empty())
            return Fail();
        // Run gets only checked input: at least one master, each listed and none twice. That lets
        // Delete and Duplicate work without testing the list or the UIDs again.
        Run(db, static_cast<CMasterSpreadList&>(*list), masters);
    }
    virtual void Run(IDataBase* db, CMasterSpreadList& list, const std::vector<UID>& masters) = 0;
};

// Works in three steps: the masters leave the list, the pages based on them lose their master, and
// then the objects go through the page item delete command.
class CDeleteMasterSpreadCmd final : public CMasterSpreadsCmd {
public:
    explicit CDeleteMasterSpreadCmd(IZelUnknown* boss) : CMasterSpreadsCmd(boss) {}

protected:
    void Run(IDataBase* db, CMasterSpreadList& list, const std::vector<UID>& masters) override
    {
        // The whole set is gathered before pages are looked at, so one pass over the spreads
        // clears the links to several deleted masters.
        std::unordered_set<uint32_t> gone;
        for (UID uid : masters) {
            gone.insert(uid.Get());
            list.Remove(uid);
        }
        // What is left: the document's spreads and the other masters.
        for (UID spread : AllSpreads(db))
            for (UID page : PagesOf(db, spread))
                if (InterfacePtr<IMasterPage> based{db, page, IMasterPage::kDefaultIID};
                    based && gone.count(based->GetMasterSpreadUID().Get()))
                    static_cast<CMasterPage*>(based.get())->Set(kInvalidUID, -1);
        // Comes after the links are cleared, so the pages visited above no longer name these
        // spreads when the objects are deleted.
        InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeletePageItemsCmdBoss));
        if (!del)
            return Fail();
        del->SetItemList(UIDList(db, masters));
        (void)CmdUtils::ProcessCommand(del);
    }
    ZelString* CreateName() override { return new ZelString("Delete Master Spread"); }
};

// Copies master spreads with their pages and items, puts each copy right after its source and
// returns the copies as the command's item list.
class CDuplicateMasterSpreadCmd final : public CMasterSpreadsCmd {
public:
    explicit CDuplicateMasterSpreadCmd(IZelUnknown* boss) : CMasterSpreadsCmd(boss) {}

protected:
    void Run(IDataBase* db, CMasterSpreadList& list, const std::vector<UID>& masters) override
    {
        UIDList copies(db);
        for (UID source : masters) {
            // Each copy is listed before the next is made, so later ones see its place and prefix.
            // With X (A) and Y (B) listed, duplicating both gives X, X's copy (C), Y, Y's copy
            // (D).
            const UID copy = Copy(db, list, source);
            if (copy == kInvalidUID)
                return Fail();
            copies.Append(copy);
        }
        SetItemList(copies);
    }
    ZelString* CreateName() override { return new ZelString("Duplicate Master Spread"); }

private:
    static UID Copy(IDataBase* db, CMasterSpreadList& list, UID source)
    {
        InterfacePtr<IMasterSpread> from(db, source, IMasterSpread::kDefaultIID);
        InterfacePtr<IGeometry> bounds(db, source, IGeometry::kDefaultIID);
        InterfacePtr<IHierarchy> sourceTree(db, source, IHierarchy::kDefaultIID);
        if (!from || !bounds || !sourceTree)
            return kInvalidUID;
        // A copy takes the source's name but not its prefix, which gets a free letter of its own.
        const ZelString prefix = FreePrefix(db, list);
        const UID copy = db->NewUID(kMasterSpreadBoss);
        InterfacePtr<IGeometry>(db, copy, IGeometry::kDefaultIID)->SetBounds(bounds->GetBounds());
        InterfacePtr<IHierarchy> tree(db, copy, IHierarchy::kDefaultIID);
        // Pages are copied before items and straight into the new tree, so they are its first
        // children and keep their places. An index that pointed to a page of the source means the
        // matching page in the copy.
        const std::vector<UID> pages = PagesOf(db, source);
        for (UID page : pages)
            tree->AddChild(CopyPage(db, page));
        InterfacePtr<IMasterSpread> to(db, copy, IMasterSpread::kDefaultIID);
        to->SetName(from->GetName());
        to->SetPrefix(prefix);
        // The source's place is looked up now, not at the start, because earlier copies may have
        // moved it along.
        list.Insert(copy, list.GetMasterSpreadIndex(source) + 1);
        // The items' UIDs are collected before the first duplicate command runs, so walking them
        // does not depend on what those commands do to the tree.
        std::vector<UID> itemsOf;
        for (int32_t i = int32_t(pages.size()); i < sourceTree->GetChildCount(); ++i)
            itemsOf.push_back(sourceTree->GetChildUID(i));
        for (UID item : itemsOf)
            if (!DuplicateItem(db, item, copy))
                return kInvalidUID;
        return copy;
    }
    // An item with commands of its own is copied by its duplicate command,
    // any other by the host's duplicate of page items; in order, so the
    // copies keep the items' stacking.
    static bool DuplicateItem(IDataBase* db, UID item, UID parent)
    {
        InterfacePtr<ICommand> dup;
        if (InterfacePtr<IItemCommands> commands{db, item, IItemCommands::kDefaultIID}) {
            dup = InterfacePtr<ICommand>(commands->GetDuplicateCommand(UIDRef(db, parent), kTrue));
        } else {
            dup = InterfacePtr<ICommand>(CmdUtils::CreateCommand(kDuplicatePageItemsCmdBoss));
            InterfacePtr<IUIDData> target(dup, IID_IDUPLICATETARGETDATA);
            if (!target)
                return false;
            target->Set(UIDRef(db, parent));
            dup->SetItemList(UIDList(db, {item}));
        }
        // Covers both branches: a command that could not be had counts as failure just as one that
        // returns an error, and either ends the whole Duplicate.
        return dup && CmdUtils::ProcessCommand(dup) == 0;
    }
    // Copies what a page holds besides its items: bounds, margins, columns and master. Source and
    // copy are both kPageBoss, so an interface found on the source is expected on the copy without
    // a second test.
    static UID CopyPage(IDataBase* db, UID page)
    {
        const UID copy = db->NewUID(kPageBoss);
        InterfacePtr<IGeometry>(db, copy, IGeometry::kDefaultIID)
            ->SetBounds(InterfacePtr<IGeometry>(db, page, IGeometry::kDefaultIID)->GetBounds());
        if (InterfacePtr<IMarginPrefs> from{db, page, IMarginPrefs::kDefaultIID}) {
            ZelReal l = 0, t = 0, r = 0, b = 0;
            from->GetMargins(&l, &t, &r, &b);
            InterfacePtr<IMarginPrefs>(db, copy, IMarginPrefs::kDefaultIID)->SetMargins(l, t, r, b);
        }
        if (InterfacePtr<IColumnPrefs> from{db, page, IColumnPrefs::kDefaultIID}) {
            // Positions are read out one at a time but set in one call, together with the
            // direction; the gutter has its own setter.
            std::vector<ZelReal> positions;
            for (int32_t i = 0; i < from->CountPositions(); ++i)
                positions.push_back(from->GetPosition(i));
            InterfacePtr<IColumnPrefs> to(db, copy, IColumnPrefs::kDefaultIID);
            to->SetColumns(positions.data(), int32_t(positions.size()), from->GetHorizontal());
            to->SetGutter(from->GetGutter());
        }
        // A page without a master passes kInvalidUID and -1, which equals the new page's defaults,
        // so Set changes nothing and the copy stores no section for it.
        if (InterfacePtr<IMasterPage> from{db, page, IMasterPage::kDefaultIID})
            static_cast<CMasterPage*>(InterfacePtr<IMasterPage>(db, copy, IMasterPage::kDefaultIID).get())
                ->Set(from->GetMasterSpreadUID(), from->GetMasterPageIndex());
        return copy;
    }
};

// Kept with the spread only while it hides its masters' items.
class CMasterItemsShown final : public CStoredUnlessDefault<IMasterItemsShown> {
public:
    explicit CMasterItemsShown(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    bool16 GetShown() override { return m_shown ? kTrue : kFalse; }
    // The command's; true when it changed.
    bool Set(bool shown)
    {
        if (shown == m_shown)
            return false;
        m_shown = shown;
        // Shown is the default, so turning the items back on passes true and the section is no
        // longer needed; hiding them passes false and keeps it.
        MarkDirty(kMasterItemsShownImpl, shown);
        return true;
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        bool16 shown = GetShown();
        s->XferBool16(shown);
        if (s->IsReading())
            m_shown = s->GetStreamState() != kStreamStateGood || shown != kFalse;
    }

private:
    bool m_shown = true;
};

// Sets the flag on the spreads in the item list. Master spreads and other objects are skipped: the
// flag is registered for kSpreadBoss alone.
class CShowMasterItemsCmd final : public Command {
public:
    explicit CShowMasterItemsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList& items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<IBoolData> flag(this, IBoolData::kDefaultIID);
        if (!db || !flag)
            return Fail();
        bool changed = false;
        for (UID uid : items.UIDs())
            if (db->GetClass(uid) == kSpreadBoss)
                if (InterfacePtr<IMasterItemsShown> shown{db, uid, IMasterItemsShown::kDefaultIID})
                    changed = static_cast<CMasterItemsShown*>(shown.get())->Set(flag->Get() != kFalse) || changed;
        if (!changed)
            SetUndoability(kAutoUndo);
    }
    ZelString* CreateName() override { return new ZelString("Show Master Items"); }
};

constexpr double kLetterWidth = 612, kLetterHeight = 792;

// Kept with the document only while it is not US Letter.
class CDocumentPageSize final : public CStoredUnlessDefault<IDocumentPageSize> {
public:
    explicit CDocumentPageSize(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    // Only a size is stored, so the rectangle starts at 0, 0 whatever origin the command's bounds
    // had.
    ZelRect GetPageBounds() override { return {0, 0, m_width, m_height}; }
    bool Set(double width, double height)
    {
        if (width == m_width && height == m_height)
            return false;
        m_width = width;
        m_height = height;
        // Returning to 612 by 792 passes true, and the document goes back to storing no page size.
        MarkDirty(kDocumentPageSizeImpl, width == kLetterWidth && height == kLetterHeight);
        return true;
    }
    // A record that does not read, or a size that is no page's, keeps Letter.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Both numbers must be read and form a usable page before either is taken, so a width is
        // never combined with the height of another size. A stored width of 0 leaves both as they
        // were.
        double width = m_width, height = m_height;
        s->XferReal(width);
        s->XferReal(height);
        if (s->IsReading() && s->GetStreamState() == kStreamStateGood && Usable({0, 0, width, height})) {
            m_width = width;
            m_height = height;
        }
    }

private:
    double m_width = kLetterWidth, m_height = kLetterHeight;
};

class CPageSizeCmdData final : public CZelImplementation<IPageSizeCmdData> {
public:
    explicit CPageSizeCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& document, const ZelRect& pageBounds) override
    {
        m_document = document;
        m_bounds = pageBounds;
    }
    UIDRef GetDocument() override { return m_document; }
    ZelRect GetPageBounds() override { return m_bounds; }

private:
    UIDRef m_document;
    ZelRect m_bounds{0, 0, kLetterWidth, kLetterHeight};
};

// Stores the new size on the document and lays out the pages of its spreads and master spreads to
// match. Page items are not moved or scaled by this code.
class CPageSizeCmd final : public Command {
public:
    explicit CPageSizeCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IPageSizeCmdData> data(this, IPageSizeCmdData::kDefaultIID);
        const UIDRef doc = data ? data->GetDocument() : UIDRef();
        IDataBase* db = doc.GetDataBase();
        if (!db || doc.GetUID() != db->GetRootUID() || db->GetClass(doc.GetUID()) != kDocBoss)
            return Fail();
        InterfacePtr<IDocumentPageSize> size(db, doc.GetUID(), IDocumentPageSize::kDefaultIID);
        const ZelRect bounds = data->GetPageBounds();
        if (!size || !Usable(bounds))
            return Fail();
        const double width = bounds.Width(), height = bounds.Height();
        // Spreads are visited even when the stored size is already the one asked for, so pages
        // that differ from it are still brought into line.
        bool changed = static_cast<CDocumentPageSize*>(size.get())->Set(width, height);
        for (UID spread : AllSpreads(db))
            changed = Resize(db, spread, width, height) || changed;
        if (!changed)
            SetUndoability(kAutoUndo);
    }
    ZelString* CreateName() override { return new ZelString("Page Size"); }

private:
    // The spread's pages side by side from its top left; true when any
    // bounds changed.
    static bool Resize(IDataBase* db, UID spread, double width, double height)
    {
        InterfacePtr<IGeometry> geometry(db, spread, IGeometry::kDefaultIID);
        if (!geometry)
            return false;
        const ZelRect was = geometry->GetBounds();
        const double left = was.left, top = was.top;
        const std::vector<UID> pages = PagesOf(db, spread);
        bool changed = false;
        // Writes only bounds that differ. That gives the command an honest "changed" and spares
        // unchanged objects a SetBounds call, which would also drop a master spread's index part
        // for nothing.
        const auto put = [&changed](IGeometry& g, const ZelRect& r) {
            const ZelRect old = g.GetBounds();
            if (old.left == r.left && old.top == r.top && old.right == r.right && old.bottom == r.bottom)
                return;
            g.SetBounds(r);
            changed = true;
        };
        // Edges are computed from the page's number, not added up, so one page's right edge and
        // the next one's left come from the same product. At width 500 from left 0, three pages
        // run 0 to 500, 500 to 1000 and 1000 to 1500.
        for (size_t i = 0; i < pages.size(); ++i)
            if (InterfacePtr<IGeometry> page{db, pages[i], IGeometry::kDefaultIID})
                put(*page, {left + width * double(i), top, left + width * double(i + 1), top + height});
        // The spread is fitted to its pages, here 0 to 1500. A spread without pages keeps its
        // bounds, as there would be no width to give it.
        if (!pages.empty())
            put(*geometry, {left, top, left + width * double(pages.size()), top + height});
        return changed;
    }
};

} // namespace

// Returns the items of a master spread that meet one of its pages, in stacking order. The page is
// given by its place among the spread's children, as GetMasterPageIndex returns it. Anything but a
// live master spread gives an empty result.
std::vector<UID> MasterItemsMeeting(IDataBase* db, UID masterSpread, int32_t page)
{
    if (!db || db->GetClass(masterSpread) != kMasterSpreadBoss)
        return {};
    InterfacePtr<IMasterSpreadList> list(db, db->GetRootUID(), IMasterSpreadList::kDefaultIID);
    auto* own = dynamic_cast<CMasterSpreadList*>(list.get());
    return own ? own->Items().Meeting(db, masterSpread, page) : std::vector<UID>{};
}

// Takes the master spread itself: a page or item passed here is ignored, so a change of a child's
// bounds has to be reported with its parent. Calling it for any node is harmless, as other classes
// return at once.
void MasterItemsChanged(IDataBase* db, UID node)
{
    if (!db || db->GetClass(node) != kMasterSpreadBoss)
        return;
    InterfacePtr<IMasterSpreadList> list(db, db->GetRootUID(), IMasterSpreadList::kDefaultIID);
    if (auto* own = dynamic_cast<CMasterSpreadList*>(list.get()))
        own->Items().Changed(node);
}

std::string RegisterMasterSpreadsPart(HostRegistrar& r)
{
    r.Implementation<CMasterSpread>(kMasterSpreadImpl);
    r.Implementation<CMasterSpreadList>(kMasterSpreadListImpl);
    r.Implementation<CNewMasterSpreadCmdData>(kNewMasterSpreadCmdDataImpl);
    r.Implementation<CNewMasterSpreadCmd>(kNewMasterSpreadCmdImpl);
    r.Implementation<CMasterPage>(kMasterPageImpl);
    r.Implementation<CApplyMasterCmdData>(kApplyMasterCmdDataImpl);
    r.Implementation<CApplyMasterCmd>(kApplyMasterCmdImpl);
    r.Implementation<CDeleteMasterSpreadCmd>(kDeleteMasterSpreadCmdImpl);
    r.Implementation<CDuplicateMasterSpreadCmd>(kDuplicateMasterSpreadCmdImpl);
    r.Implementation<CMasterItemsShown>(kMasterItemsShownImpl);
    r.Implementation<CShowMasterItemsCmd>(kShowMasterItemsCmdImpl);
    r.Implementation<CDocumentPageSize>(kDocumentPageSizeImpl);
    r.Implementation<CPageSizeCmdData>(kPageSizeCmdDataImpl);
    r.Implementation<CPageSizeCmd>(kPageSizeCmdImpl);
    // AddIn puts further interfaces on a boss, here the two the commands look up on the document's
    // root. Replacing an implementation in these tables also means changing the static_casts that
    // expect it.
    r.AddIn(kDocBoss, {{IMasterSpreadList::kDefaultIID.Get(), kMasterSpreadListImpl.Get()},
                       {IDocumentPageSize::kDefaultIID.Get(), kDocumentPageSizeImpl.Get()}});
    // Pages of master spreads are kPageBoss as well, so they get this too, and one master can be
    // based on another.
    r.AddIn(kPageBoss, {{IMasterPage::kDefaultIID.Get(), kMasterPageImpl.Get()}});
    r.AddIn(kSpreadBoss, {{IMasterItemsShown::kDefaultIID.Get(), kMasterItemsShownImpl.Get()}});
    const uint32_t command = ICommand::kDefaultIID.Get();
    std::string e;
    // Hierarchy and geometry use kHierarchyImpl and kGeometryImpl, two of the sections
    // MasterItemsIndex watches. With other implementations here, undo and redo on a master spread
    // would pass the index by.
    e += r.Class(kMasterSpreadBoss, kInvalidClass,
                 {{IHierarchy::kDefaultIID.Get(), kHierarchyImpl.Get()},
                  {IGeometry::kDefaultIID.Get(), kGeometryImpl.Get()},
                  {IMasterSpread::kDefaultIID.Get(), kMasterSpreadImpl.Get()}});
    // Command and data sit on the same boss, because Do asks its own object for the data
    // interface. The delete and duplicate commands need only their item list and so have no data
    // beside them.
    e += r.Class(kNewMasterSpreadCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kNewMasterSpreadCmdImpl.Get()},
                  {INewMasterSpreadCmdData::kDefaultIID.Get(), kNewMasterSpreadCmdDataImpl.Get()}});
    e += r.Class(kApplyMasterCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kApplyMasterCmdImpl.Get()},
                  {IApplyMasterCmdData::kDefaultIID.Get(), kApplyMasterCmdDataImpl.Get()}});
    e += r.Class(kDeleteMasterSpreadCmdBoss, kInvalidClass, {{command, kDeleteMasterSpreadCmdImpl.Get()}});
    e += r.Class(kDuplicateMasterSpreadCmdBoss, kInvalidClass, {{command, kDuplicateMasterSpreadCmdImpl.Get()}});
    e += r.Class(kShowMasterItemsCmdBoss, kInvalidClass,
                 {{command, kShowMasterItemsCmdImpl.Get()}, {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}});
    e += r.Class(kPageSizeCmdBoss, kInvalidClass,
                 {{command, kPageSizeCmdImpl.Get()}, {IPageSizeCmdData::kDefaultIID.Get(), kPageSizeCmdDataImpl.Get()}});
    // The texts returned by the Class calls are joined, so the caller receives what each of them
    // reported, not just the first.
    return e;
}

} // namespace host
