// A document's page list, its sections and their settings
// (IPageNumbering.h), and the page numbers they give as text.
//
// Trap: the first section is the document itself, so a document that never
// had another section or changed its first stores nothing of sections: the
// first section is stored only while it differs from a plain one (number 1,
// Arabic, no prefix, no marker), the list once it holds another section.
// A spread's pages are its first children. The page list keeps an index of
// them (PageTable): the spreads in order with their page counts in a
// Fenwick tree, so a page by number, a page's number and the count cost a
// search of the spreads' counts and the one spread's children, not the
// document. The index follows the hierarchies: their AddChild and
// RemoveChild tell it of the root or spread that changed, and the
// database notes the hierarchy sections undo and redo put back; a spread
// whose children changed is counted again when next asked, a change of the
// root's list of spreads lines the spreads up again (what that list costs
// its own edit anyway).
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/Hierarchy.h"
#include "Platform/Host/Documents/PageNumberingGeneration.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageRange.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

namespace {

bool IsDocument(IDataBase* db, UID uid) { return db && uid == db->GetRootUID() && db->GetClass(uid) == kDocBoss; }

// Every page of the document in reading order.
std::vector<UID> PagesOf(IDataBase* db)
{
    std::vector<UID> pages;
    InterfacePtr<IHierarchy> root(db, db ? db->GetRootUID() : kInvalidUID, IHierarchy::kDefaultIID);
    for (int32_t i = 0; root && i < root->GetChildCount(); ++i) {
        const UID spread = root->GetChildUID(i);
        if (db->GetClass(spread) != kSpreadBoss)
            continue;
        InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
        for (int32_t n = 0; tree && n < tree->GetChildCount(); ++n) {
            const UID child = tree->GetChildUID(n);
            if (db->GetClass(child) != kPageBoss)
                break; // the pages come first
            pages.push_back(child);
        }
    }
    return pages;
}

// The pages of one spread: its children up to the first that is no page.
int32_t CountPages(IDataBase* db, UID spread)
{
    InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
    int32_t n = 0;
    while (tree && n < tree->GetChildCount() && db->GetClass(tree->GetChildUID(n)) == kPageBoss)
        ++n;
    return n;
}

// The document's pages by number and a page's number, at the cost of a
// search over the spreads' page counts and the children of one spread.
// Built when first asked; a spread told changed is counted again at the
// next question, a change of the root's spreads lines them up again,
// keeping the counts of the spreads that did not change.
class PageTable {
public:
    // The root's or a spread's child list changed.
    void Changed(IDataBase* db, UID node)
    {
        if (!m_built)
            return;
        if (node == db->GetRootUID())
            m_orderStale = true;
        else if (m_dirty.empty() || m_dirty.back() != node)
            m_dirty.push_back(node); // items added one after another to one spread tell it once
        if (m_dirty.size() > m_spreads.size() + 64)
            m_built = false; // more to count again than to count afresh
    }
    int32_t Count(IDataBase* db)
    {
        Settle(db);
        return m_total;
    }
    // Grows whenever a spread's count of pages or the spreads' order has
    // changed since it was last asked.
    uint64_t Generation(IDataBase* db)
    {
        Settle(db);
        return m_generation;
    }
    UID Nth(IDataBase* db, int32_t n)
    {
        Settle(db);
        if (n < 0 || n >= m_total)
            return kInvalidUID;
        // The spread holding page n: the first whose counts so far pass n.
        int32_t at = 0, before = 0;
        for (size_t step = std::bit_floor(m_tree.size() - 1); step > 0; step >>= 1)
            if (at + step < m_tree.size() && before + m_tree[at + step] <= n) {
                at += int32_t(step);
                before += m_tree[size_t(at)];
            }
        InterfacePtr<IHierarchy> tree(db, m_spreads[size_t(at)], IHierarchy::kDefaultIID);
        return tree ? tree->GetChildUID(n - before) : kInvalidUID;
    }
    int32_t IndexOf(IDataBase* db, UID page)
    {
        if (!db || db->GetClass(page) != kPageBoss)
            return -1;
        Settle(db);
        InterfacePtr<IHierarchy> own(db, page, IHierarchy::kDefaultIID);
        const UID spread = own ? own->GetParentUID() : kInvalidUID;
        const auto found = m_position.find(spread.Get());
        if (found == m_position.end())
            return -1;
        InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
        const int32_t k = tree ? tree->GetChildIndex(page) : -1;
        if (k < 0 || k >= m_counts[size_t(found->second)])
            return -1;
        return Before(found->second) + k;
    }

private:
    void Settle(IDataBase* db)
    {
        if (auto* host = dynamic_cast<DataBase*>(db)) {
            host->WatchApplied(kHierarchyImpl);
            DataBase::AppliedNotes notes = host->TakeApplied(kHierarchyImpl);
            if (notes.overflowed)
                m_built = false;
            for (UID node : notes.uids)
                Changed(db, node);
            // A long child list lies in pages: a page put back tells its owner.
            host->WatchApplied(kChildPageImpl);
            DataBase::AppliedNotes pages = host->TakeApplied(kChildPageImpl);
            if (pages.overflowed)
                m_built = false;
            for (UID page : pages.uids)
                if (InterfacePtr<IChildPage> p{db, page, IChildPage::kDefaultIID})
                    Changed(db, p->GetOwnerUID());
        }
        if (!m_built || m_orderStale) {
            LineUp(db);
            return;
        }
        for (UID spread : m_dirty) {
            const auto found = m_position.find(spread.Get());
            if (found == m_position.end())
                continue; // no spread of the document's (a page item's list)
            const size_t at = size_t(found->second);
            const int32_t delta = CountPages(db, spread) - m_counts[at];
            if (delta != 0)
                ++m_generation;
            m_counts[at] += delta;
            m_total += delta;
            for (size_t i = at + 1; delta != 0 && i < m_tree.size(); i += i & (~i + 1))
                m_tree[i] += delta;
        }
        m_dirty.clear();
    }
    // The root's spreads in order; a spread known and unchanged keeps its
    // count.
    void LineUp(IDataBase* db)
    {
        std::unordered_map<uint32_t, int32_t> known;
        if (m_built) {
            known.reserve(m_spreads.size());
            for (size_t i = 0; i < m_spreads.size(); ++i)
                known.emplace(m_spreads[i].Get(), m_counts[i]);
            for (UID spread : m_dirty)
                known.erase(spread.Get());
        }
        const std::vector<UID> spreadsBefore = std::move(m_spreads);
        const std::vector<int32_t> countsBefore = std::move(m_counts);
        m_spreads.clear();
        m_counts.clear();
        m_position.clear();
        m_dirty.clear();
        m_total = 0;
        InterfacePtr<IHierarchy> root(db, db ? db->GetRootUID() : kInvalidUID, IHierarchy::kDefaultIID);
        for (int32_t i = 0; root && i < root->GetChildCount(); ++i) {
            const UID spread = root->GetChildUID(i);
            if (db->GetClass(spread) != kSpreadBoss || m_position.count(spread.Get()))
                continue;
            const auto was = known.find(spread.Get());
            const int32_t n = was != known.end() ? was->second : CountPages(db, spread);
            m_position.emplace(spread.Get(), int32_t(m_spreads.size()));
            m_spreads.push_back(spread);
            m_counts.push_back(n);
            m_total += n;
        }
        // The Fenwick tree over the counts, 1-based, built in one pass.
        m_tree.assign(m_counts.size() + 1, 0);
        for (size_t i = 1; i < m_tree.size(); ++i) {
            m_tree[i] += m_counts[i - 1];
            if (const size_t up = i + (i & (~i + 1)); up < m_tree.size())
                m_tree[up] += m_tree[i];
        }
        m_built = true;
        m_orderStale = false;
        if (m_spreads != spreadsBefore || m_counts != countsBefore)
            ++m_generation;
    }
    // The pages of the spreads before position p.
    int32_t Before(int32_t p) const
    {
        int32_t sum = 0;
        for (size_t i = size_t(p); i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        return sum;
    }

    bool m_built = false, m_orderStale = false;
    std::vector<UID> m_spreads;       // the root's spreads in order
    std::vector<int32_t> m_counts;    // each one's pages
    std::vector<int32_t> m_tree;      // Fenwick sums of the counts
    std::unordered_map<uint32_t, int32_t> m_position; // a spread's place
    std::vector<UID> m_dirty;         // spreads to count again
    int32_t m_total = 0;
    uint64_t m_generation = 0;
};

// Every change of a section's settings, by command, undo or redo, in any
// document: what numbers a page may have changed.
std::atomic<uint64_t> gSectionChanges{0};

std::string Roman(int32_t n)
{
    static const std::pair<int32_t, const char*> kDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                              {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                              {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                              {1, "I"}};
    std::string out;
    for (const auto& [value, text] : kDigits)
        for (; n >= value; n -= value)
            out += text;
    return out;
}

// 1 A ... 26 Z, 27 AA, 28 AB ... (bijective base 26).
std::string Letters(int32_t n)
{
    std::string out;
    for (; n > 0; n = (n - 1) / 26)
        out.insert(out.begin(), char('A' + (n - 1) % 26));
    return out;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

constexpr int32_t kRomanLimit = 3999;

std::string NumberText(int32_t number, ClassID style, int32_t index)
{
    if (style == kPageNumberingStyleBoss && number >= 1) {
        switch (index) {
        case 1: if (number <= kRomanLimit) return Roman(number); break;
        case 2: if (number <= kRomanLimit) return Lower(Roman(number)); break;
        case 3: return Letters(number);
        case 4: return Lower(Letters(number));
        default: break;
        }
    }
    return std::to_string(number);
}

class CSection : public CZelImplementation<ISection> {
public:
    explicit CSection(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetStartPage() override
    {
        if (IsFirst()) {
            InterfacePtr<IPageList> pages(this, IPageList::kDefaultIID);
            return pages ? pages->GetNthPageUID(0) : kInvalidUID;
        }
        return m_start;
    }
    void SetStartPage(UID page) override
    {
        if (!IsFirst() && page != m_start)
            Change([&] { m_start = page; });
    }
    int32_t GetStartNumber() override { return m_number; }
    void SetStartNumber(int32_t number) override
    {
        if (number != m_number)
            Change([&] { m_number = number; });
    }
    void GetPrefix(ZelString* prefix) override
    {
        if (prefix)
            *prefix = ZelString(m_prefix);
    }
    void SetPrefix(const ZelString& prefix) override
    {
        if (prefix.GetPlatformString() != m_prefix)
            Change([&] { m_prefix = prefix.GetPlatformString(); });
    }
    void GetMarker(ZelString* marker) override
    {
        if (marker)
            *marker = ZelString(m_marker);
    }
    void SetMarker(const ZelString& marker) override
    {
        if (marker.GetPlatformString() != m_marker)
            Change([&] { m_marker = marker.GetPlatformString(); });
    }
    ClassID GetStyleClass() override { return m_style; }
    int32_t GetStyleIndex() override { return m_styleIndex; }
    void SetStyle(ClassID cls, int32_t index) override
    {
        if (cls != m_style || index != m_styleIndex)
            Change([&] {
                m_style = cls;
                m_styleIndex = index;
            });
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReference(m_start);
        s->XferInt32(m_number);
        ZelString prefix(m_prefix), marker(m_marker);
        s->XferString(prefix);
        s->XferString(marker);
        m_prefix = prefix.GetPlatformString();
        m_marker = marker.GetPlatformString();
        s->XferClassID(m_style);
        s->XferInt32(m_styleIndex);
        if (s->IsReading())
            ++gSectionChanges;
    }

private:
    bool IsFirst() { return IsDocument(::GetDataBase(this), ::GetUID(this)); }
    template <class F>
    void Change(F&& f)
    {
        f();
        ++gSectionChanges;
        // The document's own section is stored only while it differs from
        // what a document without sections reads as.
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        if (boss && IsFirst() && m_number == 1 && m_prefix.empty() && m_marker.empty() &&
            m_style == kPageNumberingStyleBoss && m_styleIndex == 0)
            boss->DirtyUnstored(this, kSectionImpl);
        else
            ZelUnknownDirty();
    }

    UID m_start = kInvalidUID; // the first section's is the first page, never stored
    int32_t m_number = 1;
    std::string m_prefix, m_marker;
    ClassID m_style = kPageNumberingStyleBoss;
    int32_t m_styleIndex = 0;
};

// The section of the page among the document's pages: the one whose start
// comes last at or before it (the first section starts at the first page).
// Costs the sections, each start found through the page list's index.
UID SectionOfPage(ISectionList* list, IPageList* pages, UID page)
{
    const int32_t at = pages ? pages->GetPageIndex(page) : -1;
    if (at < 0)
        return kInvalidUID;
    IDataBase* db = ::GetDataBase(list);
    UID best = list->GetNthSection(0);
    int32_t bestStart = 0;
    for (int32_t i = 1; i < list->CountSections(); ++i) {
        InterfacePtr<ISection> section(db, list->GetNthSection(i), ISection::kDefaultIID);
        const int32_t start = section ? pages->GetPageIndex(section->GetStartPage()) : -1;
        if (start >= bestStart && start <= at) {
            best = list->GetNthSection(i);
            bestStart = start;
        }
    }
    return best;
}

// Each page's index by its UID. The database gives out UIDs densely, so the
// index is a table by UID value (a hash of a million pages costs several
// times the page walk); it falls back to a hash when the pages' UIDs are
// sparse.
class PageIndex {
public:
    explicit PageIndex(const std::vector<UID>& pages)
    {
        uint32_t top = 0;
        for (const UID page : pages)
            top = std::max(top, page.Get());
        if (uint64_t(top) <= 4 * uint64_t(pages.size()) + 1024) {
            m_table.assign(size_t(top) + 1, -1);
            for (size_t i = 0; i < pages.size(); ++i)
                if (m_table[pages[i].Get()] < 0)
                    m_table[pages[i].Get()] = int32_t(i);
        } else {
            m_sparse.reserve(pages.size());
            for (size_t i = 0; i < pages.size(); ++i)
                m_sparse.emplace(pages[i], int32_t(i));
        }
    }
    // The page's index, or -1 for a UID that is no page.
    int32_t Find(UID page) const
    {
        if (!m_table.empty())
            return page.Get() < m_table.size() ? m_table[page.Get()] : -1;
        const auto found = m_sparse.find(page);
        return found == m_sparse.end() ? -1 : found->second;
    }

private:
    std::vector<int32_t> m_table;
    std::unordered_map<UID, int32_t> m_sparse;
};

// Page numbers as their sections show them, by page index. Each section's
// start and settings are read once when it is made; a page's name is then
// its section's (found by a binary search over the sections' starts) and
// its offset, so naming a page costs nothing of the document's size.
class PageNamer {
public:
    PageNamer(IDataBase* db, ISectionList* list, const std::function<int32_t(UID)>& at)
    {
        struct Start {
            int32_t index;
            UID section;
        };
        std::vector<Start> starts{{0, list ? list->GetNthSection(0) : kInvalidUID}};
        for (int32_t i = 1; list && i < list->CountSections(); ++i) {
            InterfacePtr<ISection> section(db, list->GetNthSection(i), ISection::kDefaultIID);
            const int32_t found = section ? at(section->GetStartPage()) : -1;
            if (found >= 0)
                starts.push_back({found, list->GetNthSection(i)});
        }
        // The same choice as SectionOfPage: the latest start at or before the
        // page, a later-listed section winning a tie.
        std::stable_sort(starts.begin(), starts.end(),
                         [](const Start& a, const Start& b) { return a.index < b.index; });
        m_numbering.resize(starts.size());
        for (size_t k = 0; k < starts.size(); ++k) {
            Numbering& n = m_numbering[k];
            n.start = std::max(0, starts[k].index);
            InterfacePtr<ISection> section(db, starts[k].section, ISection::kDefaultIID);
            if (!section)
                continue;
            ZelString prefix;
            section->GetPrefix(&prefix);
            n.valid = true;
            n.number = section->GetStartNumber();
            n.prefix = prefix.GetPlatformString();
            n.style = section->GetStyleClass();
            n.index = section->GetStyleIndex();
        }
    }

    // The page's name; empty for a page of a section that cannot be read.
    std::string Name(int32_t page) const
    {
        // The last section starting at or before the page (ties: the later).
        const auto after = std::upper_bound(m_numbering.begin() + 1, m_numbering.end(), page,
                                            [](int32_t i, const Numbering& n) { return i < n.start; });
        const Numbering& n = *(after - 1);
        if (!n.valid)
            return {};
        const int64_t number = int64_t(n.number) + (int64_t(page) - n.start);
        const int32_t clamped = int32_t(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
        return n.prefix + NumberText(clamped, n.style, n.index);
    }

private:
    struct Numbering {
        bool valid = false;
        int32_t start = 0;
        int32_t number = 1;
        std::string prefix;
        ClassID style = kInvalidClass;
        int32_t index = 0;
    };
    std::vector<Numbering> m_numbering; // by start, the first section's at 0
};

// Every page's number as its section shows it, parallel to pages, in one
// pass.
std::vector<std::string> PageNames(IDataBase* db, ISectionList* list, const std::vector<UID>& pages)
{
    const PageIndex index(pages);
    const PageNamer namer(db, list, [&index](UID page) { return index.Find(page); });
    std::vector<std::string> names(pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        names[i] = namer.Name(int32_t(i));
    return names;
}

class CSectionList : public CZelImplementation<ISectionList> {
public:
    explicit CSectionList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountSections() override { return 1 + m_sections.Length(); }
    UID GetNthSection(int32_t n) override
    {
        if (n == 0)
            return ::GetUID(this);
        return n > 0 && n <= m_sections.Length() ? m_sections[n - 1] : kInvalidUID;
    }
    UID GetSectionOfPage(UID page) override
    {
        InterfacePtr<IPageList> pages(this, IPageList::kDefaultIID);
        return SectionOfPage(this, pages, page);
    }
    void AddSection(UID section) override
    {
        IDataBase* db = ::GetDataBase(this);
        if (!db || db->GetClass(section) != kSectionBoss || m_sections.Location(section) >= 0)
            return;
        m_sections.Append(section);
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID) { m_sections.ReadWrite(s); }

private:
    PersistUIDList m_sections; // the sections after the first
};

class CPageList : public CZelImplementation<IPageList> {
public:
    explicit CPageList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetPageCount() override { return m_table.Count(::GetDataBase(this)); }
    UID GetNthPageUID(int32_t n) override { return m_table.Nth(::GetDataBase(this), n); }
    int32_t GetPageIndex(UID page) override { return m_table.IndexOf(::GetDataBase(this), page); }
    void Changed(UID node) { m_table.Changed(::GetDataBase(this), node); }
    uint64_t Generation() { return m_table.Generation(::GetDataBase(this)); }
    UID GetPageOfItem(UID item) override
    {
        IDataBase* db = ::GetDataBase(this);
        if (!db)
            return kInvalidUID;
        if (db->GetClass(item) == kPageBoss)
            return item;
        InterfacePtr<IHierarchy> tree(db, item, IHierarchy::kDefaultIID);
        const UID spread = tree ? tree->GetSpreadUID() : kInvalidUID;
        InterfacePtr<IHierarchy> spreadTree(db, spread, IHierarchy::kDefaultIID);
        if (!spreadTree || spread == item)
            return kInvalidUID;
        const ZelRect bounds = SpreadBounds(db, item);
        const double cx = (double(bounds.left) + double(bounds.right)) / 2;
        const double cy = (double(bounds.top) + double(bounds.bottom)) / 2;
        UID best = kInvalidUID;
        double bestOverlap = -1, bestDistance = 0;
        for (int32_t n = 0; n < spreadTree->GetChildCount(); ++n) {
            const UID page = spreadTree->GetChildUID(n);
            if (db->GetClass(page) != kPageBoss)
                break;
            InterfacePtr<IGeometry> geometry(db, page, IGeometry::kDefaultIID);
            if (!geometry)
                continue;
            const ZelRect p = geometry->GetBounds();
            if (cx >= p.left && cx <= p.right && cy >= p.top && cy <= p.bottom)
                return page;
            const double w = std::min<double>(p.right, bounds.right) - std::max<double>(p.left, bounds.left);
            const double h = std::min<double>(p.bottom, bounds.bottom) - std::max<double>(p.top, bounds.top);
            const double overlap = w > 0 && h > 0 ? w * h : 0;
            const double dx = std::max(0.0, std::max(double(p.left) - cx, cx - double(p.right)));
            const double dy = std::max(0.0, std::max(double(p.top) - cy, cy - double(p.bottom)));
            const double distance = std::hypot(dx, dy);
            if (best == kInvalidUID || overlap > bestOverlap ||
                (overlap == bestOverlap && overlap == 0 && distance < bestDistance)) {
                best = page;
                bestOverlap = overlap;
                bestDistance = distance;
            }
        }
        return best;
    }
    bool16 GetPageString(UID page, ZelString* text) override
    {
        if (text)
            text->Clear();
        IDataBase* db = ::GetDataBase(this);
        const int32_t at = GetPageIndex(page);
        InterfacePtr<ISectionList> sections(this, ISectionList::kDefaultIID);
        if (at < 0 || !sections)
            return kFalse;
        InterfacePtr<ISection> section(db, SectionOfPage(sections, this, page), ISection::kDefaultIID);
        if (!section)
            return kFalse;
        const int32_t start = std::max(0, GetPageIndex(section->GetStartPage()));
        ZelString prefix;
        section->GetPrefix(&prefix);
        const int64_t number = int64_t(section->GetStartNumber()) + (at - start);
        const int32_t clamped = int32_t(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
        if (text)
            *text = ZelString(prefix.GetPlatformString() +
                              NumberText(clamped, section->GetStyleClass(), section->GetStyleIndex()));
        return kTrue;
    }

    void GetPageRangeString(const UIDList& list, ZelString* text, bool16 absoluteNumbers, bool16,
                            int32_t) override
    {
        if (!text)
            return;
        text->Clear();
        IDataBase* db = ::GetDataBase(this);
        // A few pages are found through the index; a list of a good part of
        // the document through one walk of the spreads into a table by UID,
        // which reads no page object. Only the pages that open or close a run
        // are named.
        std::optional<PageIndex> table;
        if (int64_t(list.Length()) * 8 >= int64_t(GetPageCount()))
            table.emplace(PagesOf(db));
        auto at = [this, &table](UID page) { return table ? table->Find(page) : GetPageIndex(page); };
        InterfacePtr<ISectionList> sections(this, ISectionList::kDefaultIID);
        std::optional<PageNamer> namer;
        if (!absoluteNumbers)
            namer.emplace(db, sections, at);
        auto name = [&](int32_t i) {
            return absoluteNumbers ? "+" + std::to_string(i + 1) : namer->Name(i);
        };
        std::string out;
        int32_t first = -1, last = -1;
        auto flush = [&] {
            if (first < 0)
                return;
            if (!out.empty())
                out += ", ";
            out += name(first);
            if (last != first)
                out += "-" + name(last);
        };
        for (int32_t n = 0; n < list.Length(); ++n) {
            const int32_t found = at(list[n]);
            if (found < 0)
                continue;
            if (first >= 0 && found == last + 1) {
                last = found;
                continue;
            }
            flush();
            first = last = found;
        }
        flush();
        *text = ZelString(out);
    }

private:
    // The item's bounds in its parent's coordinates (the spread's for an
    // item on the spread).
    static ZelRect SpreadBounds(IDataBase* db, UID item)
    {
        InterfacePtr<IGeometry> geometry(db, item, IGeometry::kDefaultIID);
        return geometry ? geometry->GetBounds() : ZelRect{};
    }

    PageTable m_table;
};

class CSectionCmdData : public CZelImplementation<ISectionCmdData> {
public:
    explicit CSectionCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& target, UID startPage, int32_t startNumber, const ZelString& prefix,
             const ZelString& marker, ClassID styleClass, int32_t styleIndex, bool16 flag, int32_t) override
    {
        m_target = target;
        m_start = startPage;
        m_number = startNumber;
        m_prefix = prefix;
        m_marker = marker;
        m_style = styleClass;
        m_styleIndex = styleIndex;
        m_flag = flag;
    }
    UIDRef GetTarget() override { return m_target; }
    UID GetStartPage() override { return m_start; }
    int32_t GetStartNumber() override { return m_number; }
    void GetPrefix(ZelString* prefix) override
    {
        if (prefix)
            *prefix = m_prefix;
    }
    void GetMarker(ZelString* marker) override
    {
        if (marker)
            *marker = m_marker;
    }
    ClassID GetStyleClass() override { return m_style; }
    int32_t GetStyleIndex() override { return m_styleIndex; }
    bool16 GetFlag() override { return m_flag; }

private:
    UIDRef m_target;
    UID m_start = kInvalidUID;
    int32_t m_number = 1;
    ZelString m_prefix, m_marker;
    ClassID m_style = kPageNumberingStyleBoss;
    int32_t m_styleIndex = 0;
    bool16 m_flag = kFalse;
};

void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// The data's settings into the section.
void Configure(ISection* section, ISectionCmdData* data)
{
    ZelString prefix, marker;
    data->GetPrefix(&prefix);
    data->GetMarker(&marker);
    section->SetStartPage(data->GetStartPage());
    section->SetStartNumber(data->GetStartNumber());
    section->SetPrefix(prefix);
    section->SetMarker(marker);
    section->SetStyle(data->GetStyleClass(), data->GetStyleIndex());
}

// The section list of the document whose database holds the target.
InterfacePtr<ISectionList> SectionsOf(IDataBase* db)
{
    return InterfacePtr<ISectionList>(db, db ? db->GetRootUID() : kInvalidUID, ISectionList::kDefaultIID);
}

class CNewSectionCmd : public Command {
public:
    explicit CNewSectionCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ISectionCmdData> data(this, ISectionCmdData::kDefaultIID);
        const UIDRef target = data ? data->GetTarget() : UIDRef();
        IDataBase* db = target.GetDataBase();
        InterfacePtr<ISectionList> sections = SectionsOf(db);
        if (!sections || !IsDocument(db, target.GetUID()))
            return Fail();
        const UID uid = db->NewUID(kSectionBoss);
        InterfacePtr<ISection> section(db, uid, ISection::kDefaultIID);
        if (!section)
            return Fail();
        Configure(section, data);
        sections->AddSection(uid);
        SetItemList(UIDList(db, {uid}));
    }
    ZelString* CreateName() override { return new ZelString("New Section"); }
};

class CChangeSectionCmd : public Command {
public:
    explicit CChangeSectionCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ISectionCmdData> data(this, ISectionCmdData::kDefaultIID);
        const UIDRef target = data ? data->GetTarget() : UIDRef();
        IDataBase* db = target.GetDataBase();
        InterfacePtr<ISectionList> sections = SectionsOf(db);
        bool listed = false;
        for (int32_t i = 0; sections && i < sections->CountSections(); ++i)
            listed = listed || sections->GetNthSection(i) == target.GetUID();
        InterfacePtr<ISection> section(target, ISection::kDefaultIID);
        if (!listed || !section)
            return Fail();
        Configure(section, data);
    }
    ZelString* CreateName() override { return new ZelString("Change Section"); }
};

// Reads a range text (IPageRange.h) into page indexes of the document.
// Names are matched against every page's number as its section shows it,
// found in one pass, so a text costs the document's pages once plus its own
// length. An item that names no page fails the whole text.
class RangeReader {
public:
    RangeReader(IDataBase* db, ISectionList* sections) : m_pages(PagesOf(db))
    {
        const std::vector<std::string> names = PageNames(db, sections, m_pages);
        m_byName.reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            m_byName.emplace(names[i], int32_t(i)); // the first page of a name wins
    }
    const std::vector<UID>& Pages() const { return m_pages; }

    bool Read(const std::string& text, std::vector<int32_t>* out) const
    {
        out->clear();
        std::vector<bool> seen(m_pages.size(), false);
        size_t at = 0;
        bool any = false;
        while (at <= text.size()) {
            const size_t comma = std::min(text.find(',', at), text.size());
            const std::string item = Trim(text.substr(at, comma - at));
            at = comma + 1;
            if (item.empty()) {
                if (comma == text.size() && any)
                    break; // a trailing comma
                return false;
            }
            int32_t from = -1, to = -1;
            if (!ReadItem(item, &from, &to))
                return false;
            const int32_t step = from <= to ? 1 : -1;
            for (int32_t i = from;; i += step) {
                if (!seen[size_t(i)]) {
                    seen[size_t(i)] = true;
                    out->push_back(i);
                }
                if (i == to)
                    break;
            }
            any = true;
            if (comma == text.size())
                break;
        }
        return any;
    }

private:
    static std::string Trim(const std::string& s)
    {
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos)
            return {};
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    }
    int32_t Page(const std::string& name) const
    {
        if (name.size() > 1 && name[0] == '+') {
            int64_t n = 0;
            for (size_t i = 1; i < name.size(); ++i) {
                if (name[i] < '0' || name[i] > '9' || n > int64_t(m_pages.size()))
                    return -1;
                n = n * 10 + (name[i] - '0');
            }
            return n >= 1 && n <= int64_t(m_pages.size()) ? int32_t(n - 1) : -1;
        }
        const auto found = m_byName.find(name);
        return found == m_byName.end() ? -1 : found->second;
    }
    // One page, else a range split at a hyphen whose sides both name pages
    // (a section prefix may hold hyphens itself: the whole item is tried
    // first, then each hyphen).
    bool ReadItem(const std::string& item, int32_t* from, int32_t* to) const
    {
        if (m_pages.empty())
            return false;
        const int32_t whole = Page(item);
        if (whole >= 0) {
            *from = *to = whole;
            return true;
        }
        for (size_t dash = item.find('-'); dash != std::string::npos; dash = item.find('-', dash + 1)) {
            const std::string left = Trim(item.substr(0, dash)), right = Trim(item.substr(dash + 1));
            if (left.empty() && right.empty())
                continue;
            const int32_t a = left.empty() ? 0 : Page(left);
            const int32_t b = right.empty() ? int32_t(m_pages.size()) - 1 : Page(right);
            if (a >= 0 && b >= 0) {
                *from = a;
                *to = b;
                return true;
            }
        }
        return false;
    }

    std::vector<UID> m_pages;
    std::unordered_map<std::string, int32_t> m_byName;
};

bool ReadRange(IDocument* document, const ZelString& text, UIDList* pages)
{
    IDataBase* db = document ? document->GetDocDataBase() : nullptr;
    if (pages)
        *pages = UIDList(db);
    if (!db)
        return false;
    InterfacePtr<ISectionList> sections(db, db->GetRootUID(), ISectionList::kDefaultIID);
    const RangeReader reader(db, sections);
    std::vector<int32_t> indexes;
    if (!reader.Read(text.GetPlatformString(), &indexes))
        return false;
    for (int32_t i : indexes)
        if (pages)
            pages->Append(reader.Pages()[size_t(i)]);
    return true;
}

class CPageRangeUtils : public CZelImplementation<IPageRangeUtils> {
public:
    explicit CPageRangeUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 CheckPageRange(IZelUnknown* rangeWidget, IDocument* document, const ZelString& text) override
    {
        if (rangeWidget) {
            InterfacePtr<ITextControlData> shown(rangeWidget, ITextControlData::kDefaultIID);
            if (shown)
                shown->SetString(text);
        }
        return ReadRange(document, text, nullptr) ? kTrue : kFalse;
    }
    bool16 ParsePageRange(IDocument* document, const ZelString& text, UIDList* pages) override
    {
        return ReadRange(document, text, pages) ? kTrue : kFalse;
    }
};

} // namespace

void PageStructureChanged(IDataBase* db, UID node)
{
    if (!db)
        return;
    const UID root = db->GetRootUID();
    const ClassID cls = db->GetClass(node);
    if (cls != kSpreadBoss && !(node == root && cls == kDocBoss))
        return;
    if (InterfacePtr<IPageList> pages{db, root, IPageList::kDefaultIID})
        static_cast<CPageList*>(pages.get())->Changed(node);
}

uint64_t PageNumberingGeneration(IDataBase* db)
{
    InterfacePtr<IPageList> pages(db, db ? db->GetRootUID() : kInvalidUID, IPageList::kDefaultIID);
    auto* list = dynamic_cast<CPageList*>(pages.get());
    return (list ? list->Generation() : 0) + gSectionChanges.load();
}

std::string RegisterPageNumberingPart(HostRegistrar& r)
{
    r.Implementation<CPageList>(kPageListImpl);
    r.Implementation<CSectionList>(kSectionListImpl);
    r.Implementation<CSection>(kSectionImpl);
    r.AddIn(kDocBoss, {{IPageList::kDefaultIID.Get(), kPageListImpl.Get()},
                       {ISectionList::kDefaultIID.Get(), kSectionListImpl.Get()},
                       {ISection::kDefaultIID.Get(), kSectionImpl.Get()}});
    r.Implementation<CPageRangeUtils>(kPageRangeUtilsImpl);
    r.AddIn(kUtilsBoss, {{IPageRangeUtils::kDefaultIID.Get(), kPageRangeUtilsImpl.Get()}});
    r.Implementation<CSectionCmdData>(kSectionCmdDataImpl);
    r.Implementation<CNewSectionCmd>(kNewSectionCmdImpl);
    r.Implementation<CChangeSectionCmd>(kChangeSectionCmdImpl);
    std::string e = r.Class(kSectionBoss, kInvalidClass, {{ISection::kDefaultIID.Get(), kSectionImpl.Get()}});
    const zelres::IDPair data{ISectionCmdData::kDefaultIID.Get(), kSectionCmdDataImpl.Get()};
    e += r.Class(kNewSectionCmdBoss, kInvalidClass, {{0x1001, kNewSectionCmdImpl.Get()}, data});
    e += r.Class(kChangeSectionCmdBoss, kInvalidClass, {{0x1001, kChangeSectionCmdImpl.Get()}, data});
    return e;
}

} // namespace host
