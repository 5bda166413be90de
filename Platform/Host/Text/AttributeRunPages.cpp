// An attribute strand's runs in pages: the page objects and the strand's
// side of them (cutting the runs into pages when they first change, the
// pages an edit's runs lie in cut again, pages read again spliced in).
//
// A page boundary always falls between two runs, so a page read again by
// an undo replaces exactly the runs over its stretch. The same trap as the
// text's pages (TextPages.cpp): the sections come back one by one, so the
// strand takes what changed at its next use.
#include "Platform/Host/Text/AttributeRunPages.h"

#include "Platform/Host/Text/PageSplices.h"

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace host {

namespace {
bool JoinNone(AttributeRun&, AttributeRun&) { return false; }
} // namespace

// ---- the page object ----------------------------------------------------------

void RunsPage::WriteRuns(IZelStream* s, const AttributeRuns& runs)
{
    uint32_t count = uint32_t(runs.size());
    s->XferUInt32(count);
    for (const AttributeRun& run : runs) {
        int32_t length = run.length;
        UID style = run.style;
        // Writing leaves the list as it is; the copy shares its members.
        AttributeBossList overrides = run.overrides ? *run.overrides : AttributeBossList();
        s->XferInt32(length);
        s->XferReference(style);
        overrides.ReadWrite(s);
    }
}

// Runs that are empty are left out, as the one-section form always did.
bool RunsPage::ReadRuns(IZelStream* s, uint32_t count, AttributeRuns& runs)
{
    for (uint32_t i = 0; i < count && s->GetStreamState() == kStreamStateGood; ++i) {
        AttributeRun run;
        auto overrides = std::make_shared<AttributeBossList>();
        s->XferInt32(run.length);
        s->XferReference(run.style);
        overrides->ReadWrite(s);
        if (overrides->CountBosses() > 0)
            run.overrides = std::move(overrides);
        if (s->GetStreamState() == kStreamStateGood && run.length > 0)
            runs.push_back(std::move(run));
    }
    return s->GetStreamState() == kStreamStateGood;
}

void RunsPage::ReadWrite(IZelStream* s, ImplementationID)
{
    if (s->IsWriting()) {
        if (OwnerWrites(s))
            return;
        return WriteRuns(s, Held().runs);
    }
    RunsPageContent content;
    uint32_t count = 0;
    s->XferUInt32(count);
    content.valid = ReadRuns(s, count, content.runs) && !content.runs.empty();
    if (!content.valid)
        s->SetFailed();
    Hold(std::move(content));
}

// ---- the strand's pages -------------------------------------------------------

CAttributeRuns::~CAttributeRuns() { ReleasePages(); }

std::vector<UID> CAttributeRuns::PageUIDs() const { return host::PageUIDs(m_pages); }

AttributeRuns CAttributeRuns::PageRuns(int32_t place) const
{
    AttributeRuns runs;
    const int32_t start = m_pages.Start(place), end = start + m_pages.LengthAt(place);
    m_runs.ForEachIn(start, end, [&](const AttributeRun& run, int32_t) { runs.push_back(run); });
    return runs;
}

void CAttributeRuns::ReleasePages()
{
    m_pageObjects.ReleaseAll(m_pages, [&](int32_t place) { return RunsPageContent{PageRuns(place), true}; });
}

void CAttributeRuns::WritePage(RunsPage* page, IZelStream* s)
{
    const int32_t place = m_pages.Find(::GetUID(page).Get());
    RunsPage::WriteRuns(s, place >= 0 ? PageRuns(place) : AttributeRuns());
}

void CAttributeRuns::PageRead(RunsPage* page)
{
    if (m_splicing)
        return;
    m_readAgain.PageRead(::GetUID(page));
}

RunsPage* CAttributeRuns::PageObject(UID uid)
{
    return m_pageObjects.Object<IRunsPage>(this, uid, kRunsPageBoss, m_splicing);
}

void CAttributeRuns::DropAllPages()
{
    IDataBase* db = ::GetDataBase(this);
    const std::vector<UID> pages = PageUIDs();
    for (UID uid : pages)
        m_pageObjects.Drop(uid.Get());
    m_pages.Clear();
    if (db)
        for (UID uid : pages)
            db->DeleteUID(uid);
}

// The runs over [from, to) (whole runs) cut again into pages of at most
// kPageRuns runs, evenly, on the pages [first, last] that held them (more
// made, or some dropped, as the count asks). first > last: no pages yet.
void CAttributeRuns::CutIntoPages(int32_t first, int32_t last, int32_t from, int32_t to)
{
    IDataBase* db = ::GetDataBase(this);
    std::vector<int32_t> lengths;
    m_runs.ForEachIn(from, to, [&](const AttributeRun& run, int32_t) { lengths.push_back(run.length); });
    const size_t n = lengths.size();
    const size_t k = n == 0 ? 0 : (n + kPageRuns - 1) / kPageRuns;
    std::vector<int32_t> pageLengths;
    for (size_t p = 0, at = 0; p < k; ++p) {
        const size_t end = n * (p + 1) / k;
        int32_t length = 0;
        for (; at < end; ++at)
            length += lengths[at];
        pageLengths.push_back(length);
    }
    const int32_t had = last - first + 1;
    bool listChanged = false;
    for (int32_t p = 0; p < int32_t(k); ++p) {
        if (p < had) {
            const int32_t place = first + p;
            m_pages.AddLength(place, pageLengths[size_t(p)] - m_pages.LengthAt(place));
            if (RunsPage* page = PageObject(UID(m_pages.KeyAt(place))))
                page->Changed();
            continue;
        }
        const UID uid = db ? db->NewUID(kRunsPageBoss) : kInvalidUID;
        RunsPage* page = uid != kInvalidUID ? PageObject(uid) : nullptr;
        if (!page) {
            // No page could be made: the last page takes the rest.
            const int32_t place = first + p - 1;
            int32_t rest = 0;
            for (size_t q = size_t(p); q < k; ++q)
                rest += pageLengths[q];
            m_pages.AddLength(place, rest);
            break;
        }
        page->Take();
        m_pages.Insert(first + p, uid.Get(), pageLengths[size_t(p)]);
        page->Changed();
        listChanged = true;
    }
    for (int32_t p = had - 1; p >= int32_t(k); --p) {
        const int32_t place = first + p;
        const uint32_t uid = m_pages.KeyAt(place);
        m_pages.Erase(place);
        m_pageObjects.Drop(uid);
        if (db)
            db->DeleteUID(UID(uid));
        listChanged = true;
    }
    if (listChanged)
        ZelUnknownDirty();
}

void CAttributeRuns::RunsChanged(int32_t start, int32_t oldEnd, int32_t newEnd)
{
    if (m_splicing)
        return;
    if (m_runs.Empty()) {
        if (Paged()) {
            DropAllPages();
            ZelUnknownDirty();
        }
        return;
    }
    if (!Paged()) {
        // Runs that fit in one page keep the one-section form (the first
        // style given, and its undo, change that section alone).
        if (m_runs.Count() > kPageRuns && ::GetDataBase(this))
            CutIntoPages(0, -1, 0, m_runs.Length());
        if (!Paged())
            ZelUnknownDirty();
        return;
    }
    // The pages (as they were) holding a place in [start - 1, oldEnd]: runs
    // may have joined across either seam.
    const int32_t total = m_pages.Length();
    const int32_t delta = newEnd - oldEnd;
    int32_t first = std::min(m_pages.FirstEnding(std::clamp(start - 1, 0, total - 1), false), m_pages.Size() - 1);
    int32_t last = std::min(m_pages.FirstEnding(std::clamp(oldEnd, 0, total - 1), false), m_pages.Size() - 1);
    int32_t from = m_pages.Start(first);
    int32_t to = m_pages.Start(last) + m_pages.LengthAt(last) + delta; // in the runs as they are now
    // Out to whole runs: a run that now reaches past either end takes in
    // the neighbouring page.
    for (int32_t runStart = 0; first > 0 && m_runs.Find(from, &runStart) && runStart < from;) {
        --first;
        from = m_pages.Start(first);
    }
    for (int32_t runStart = 0; last + 1 < m_pages.Size() && to > from && to < m_runs.Length();) {
        const AttributeRun* run = m_runs.Find(to - 1, &runStart);
        if (!run || runStart + run->length <= to)
            break;
        ++last;
        to += m_pages.LengthAt(last);
    }
    CutIntoPages(first, last, from, std::max(to, from));
    if (!Paged())
        CutIntoPages(0, -1, 0, m_runs.Length());
}

void CAttributeRuns::Resync()
{
    PagesReadAgain::Taken readBack = m_readAgain.Take();
    const std::unordered_set<uint32_t>& changed = readBack.changed;
    const std::optional<std::vector<UID>>& stored = readBack.list;
    auto contentOf = [&](UID uid) { return Pages::TakeFrom(PageObject(uid), changed.count(uid.Get()) > 0); };
    auto lengthOf = [](const AttributeRuns& runs) {
        int32_t length = 0;
        for (const AttributeRun& run : runs)
            length += run.length;
        return length;
    };
    // Everything read again: a page that held still gives the runs it has.
    auto whole = [&](const std::vector<UID>& pages, std::vector<RunsPageContent> contents) {
        AttributeRuns all;
        std::vector<int32_t> lengths;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (!contents[i].valid)
                return false;
            lengths.push_back(lengthOf(contents[i].runs));
            all.insert(all.end(), contents[i].runs.begin(), contents[i].runs.end());
        }
        m_runs.Clear();
        m_pages.Clear();
        m_runs.Put(0, std::move(all), JoinNone);
        for (size_t i = 0; i < pages.size(); ++i)
            m_pages.Insert(int32_t(i), pages[i].Get(), lengths[i]);
        return true;
    };
    const std::vector<UID> before = PageUIDs();
    const std::vector<UID>& now = stored ? *stored : before;
    std::vector<PageSplice> plan;
    bool sane = true;
    if (!stored) {
        plan = PlanInPlaceSplices(m_pages, changed);
    } else if (!Paged() || !PlanPageSplices(before, now, changed, plan)) {
        std::vector<RunsPageContent> contents;
        for (UID uid : now) {
            const int32_t place = m_pages.Find(uid.Get());
            contents.push_back(place >= 0 && !changed.count(uid.Get()) ? RunsPageContent{PageRuns(place), true}
                                                                      : contentOf(uid));
        }
        sane = whole(now, std::move(contents));
        plan.clear();
    }
    // Each run of pages replaces the runs over the old pages' stretch.
    for (const PageSplice& p : plan) {
        std::vector<UID> pages(now.begin() + std::ptrdiff_t(p.from), now.begin() + std::ptrdiff_t(p.to));
        AttributeRuns runs;
        std::vector<int32_t> lengths;
        for (UID uid : pages) {
            RunsPageContent c = contentOf(uid);
            sane = sane && c.valid;
            lengths.push_back(lengthOf(c.runs));
            runs.insert(runs.end(), c.runs.begin(), c.runs.end());
        }
        if (!sane)
            break;
        const int32_t start = m_pages.Start(p.place);
        const int32_t end = m_pages.Start(p.place + p.oldCount);
        m_runs.Take(start, end);
        m_runs.Put(start, std::move(runs), JoinNone);
        for (int32_t i = 0; i < p.oldCount; ++i)
            m_pages.Erase(p.place);
        for (size_t i = 0; i < pages.size(); ++i)
            m_pages.Insert(p.place + int32_t(i), pages[i].Get(), lengths[i]);
    }
    if (stored)
        m_pageObjects.DropUnlisted(before, now);
    if (!sane || m_pages.Length() != m_runs.Length()) {
        // Pages that cannot be read: no runs, as a damaged one-section form
        // read what it could.
        m_runs.Clear();
        m_pageObjects.ReleaseAll(m_pages);
    }
}

} // namespace host
