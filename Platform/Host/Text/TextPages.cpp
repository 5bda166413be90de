// The story's stored form in pages: the page objects, and the text model's
// side of them (cutting the text into pages, keeping the pages of an edit up
// to date, splicing pages read again into the text).
//
// The trap: an undo or a redo puts the step's sections back one by one, in
// an order of its own (a page before the model's list of pages, or after),
// and only bosses that are alive read theirs again. So the model holds a
// reference on each of its pages, a page read again only says so, and the
// model takes what changed at its next use, when every section is back:
// pages whose UIDs are in the same place are spliced in one by one; when the
// list of pages changed too, the runs of pages between those that stayed.
#include "Platform/Host/Text/TextPages.h"

#include "Platform/Host/Text/PageSplices.h"
#include "Platform/Host/Text/TextModel.h"

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace host {

namespace {
// A page read from a stream holds at most this many threads (ours hold at
// most TextModel::kMaxPageThreads unless many empty threads share a place).
constexpr int32_t kMaxStoredPageThreads = 1 << 24;
} // namespace

// ---- the page object ----------------------------------------------------------

// Stored: the characters (a wide string), the thread count, then per
// thread its dictionary, key and offset in the page.
void TextPage::WriteContent(IZelStream* s, TextPageContent& content)
{
    WideString chars(content.chars);
    s->XferWideString(chars);
    int32_t count = int32_t(content.threads.size());
    s->XferInt32(count);
    for (TextPageContent::Thread& t : content.threads) {
        s->XferReference(t.dictionary);
        s->XferInt32(t.key);
        s->XferInt32(t.offset);
    }
}

void TextPage::ReadWrite(IZelStream* s, ImplementationID)
{
    if (!s->IsReading()) {
        if (OwnerWrites(s))
            return;
        TextPageContent copy = Held();
        return WriteContent(s, copy);
    }
    TextPageContent content;
    WideString chars;
    s->XferWideString(chars);
    content.chars = chars.Get();
    int32_t count = 0;
    s->XferInt32(count);
    content.valid = s->GetStreamState() == kStreamStateGood && count >= 0 && count <= kMaxStoredPageThreads &&
                    int64_t(count) * 12 <= s->Size() - s->Tell();
    int32_t last = 0;
    for (int32_t i = 0; content.valid && i < count; ++i) {
        TextPageContent::Thread t;
        s->XferReference(t.dictionary);
        s->XferInt32(t.key);
        s->XferInt32(t.offset);
        // Threads in text order, each inside the page (or at its end).
        if (t.offset < last || t.offset > int32_t(content.chars.size()))
            content.valid = false;
        last = t.offset;
        content.threads.push_back(t);
    }
    if (s->GetStreamState() != kStreamStateGood)
        content.valid = false;
    if (!content.valid)
        s->SetFailed();
    Hold(std::move(content));
}

// ---- the text model's pages -------------------------------------------------

TextModel::~TextModel() { ReleasePages(); }

std::vector<UID> TextModel::PageUIDs() const { return host::PageUIDs(m_pages); }

void TextModel::ReleasePages()
{
    // A page that outlives the model (kept read by the database) writes
    // what its stretch is now.
    m_pageObjects.ReleaseAll(m_pages, [&](int32_t place) { return PageContent(place); });
}

void TextModel::TextChanged()
{
    // Paged, an edit dirties its pages only: the model's own section (the
    // strands and the list of pages) changes when that list does. A story
    // that outgrew one page is cut into pages (its one section becomes the
    // list of them); one that fits in a page keeps the one-string form.
    if (Paged())
        return;
    if (m_text.Length() > kMaxPageChars || m_threads.Size() > kMaxPageThreads)
        EnsurePaged();
    ZelUnknownDirty();
}

int32_t TextModel::ThreadsStartingAt(int32_t index) const
{
    if (index <= 0)
        return 0;
    return std::min(m_threads.FirstEnding(index, true) + 1, m_threads.Size());
}

int32_t TextModel::PageThreads(int32_t place) const
{
    const int32_t start = m_pages.Start(place);
    const int32_t end = place + 1 == m_pages.Size() ? m_threads.Size()
                                                    : ThreadsStartingAt(start + m_pages.LengthAt(place));
    return end - ThreadsStartingAt(start);
}

TextPageContent TextModel::PageContent(int32_t place) const
{
    TextPageContent c;
    const int32_t start = m_pages.Start(place);
    const int32_t length = m_pages.LengthAt(place);
    c.chars = Chars(start, start + length);
    const int32_t first = ThreadsStartingAt(start);
    const int32_t end = place + 1 == m_pages.Size() ? m_threads.Size() : ThreadsStartingAt(start + length);
    c.threads.reserve(size_t(std::max(end - first, 0)));
    for (int32_t t = first; t < end; ++t) {
        const ThreadKey key = m_threads.KeyAt(t);
        c.threads.push_back({UID(key.first), key.second, ThreadStart(t) - start});
    }
    return c;
}

void TextModel::WritePage(TextPage* page, IZelStream* s)
{
    const int32_t place = m_pages.Find(::GetUID(page).Get());
    TextPageContent content = place >= 0 ? PageContent(place) : TextPageContent();
    TextPage::WriteContent(s, content);
}

void TextModel::PageRead(TextPage* page)
{
    if (m_splicing)
        return;
    m_readAgain.PageRead(::GetUID(page));
    TellReplaced();
}

TextPage* TextModel::PageObject(UID uid)
{
    return m_pageObjects.Object<ITextPage>(this, uid, kTextPageBoss, m_splicing);
}

TextPage* TextModel::NewPage(int32_t place, int32_t length)
{
    TextPage* page = m_pageObjects.New<ITextPage>(this, kTextPageBoss, m_splicing);
    if (!page)
        return nullptr;
    m_pages.Insert(place, ::GetUID(page).Get(), length);
    page->Changed();
    ZelUnknownDirty(); // the list of pages
    return page;
}

void TextModel::DropPage(int32_t place)
{
    const uint32_t uid = m_pages.KeyAt(place);
    m_pages.Erase(place);
    m_pageObjects.Drop(uid);
    if (IDataBase* db = ::GetDataBase(this))
        db->DeleteUID(UID(uid));
    ZelUnknownDirty();
}

// An edit that leaves a story in the one-string form longer than a page
// (kMaxPageChars characters or kMaxPageThreads threads) cuts its text into
// pages of at most kPageChars characters and kPageThreads threads; the
// model's section becomes the list of them.
void TextModel::EnsurePaged()
{
    if (Paged() || m_splicing || !::GetDataBase(this))
        return;
    const int32_t total = m_text.Length();
    std::vector<int32_t> lengths;
    for (int32_t at = 0; at < total;) {
        int32_t end = std::min(at + kPageChars, total);
        const int32_t first = ThreadsStartingAt(at);
        if (first + kPageThreads < m_threads.Size())
            if (const int32_t cut = ThreadStart(first + kPageThreads); cut > at && cut < end)
                end = cut;
        lengths.push_back(end - at);
        at = end;
    }
    for (size_t i = 0; i < lengths.size(); ++i)
        if (!NewPage(int32_t(i), lengths[i])) {
            // No page could be made: the story stays in one section.
            while (m_pages.Size() > 0)
                DropPage(m_pages.Size() - 1);
            return;
        }
    ZelUnknownDirty();
}

void TextModel::TouchPages(int32_t from, int32_t to)
{
    if (!Paged() || m_splicing)
        return;
    const int32_t total = m_pages.Length();
    from = std::clamp(from, 0, total);
    to = std::clamp(to, from, total);
    // Every page holding a place in [from, to], and the one starting at to:
    // threads that start there belong to it.
    for (int32_t p = std::min(m_pages.FirstEnding(from, false), m_pages.Size() - 1); p < m_pages.Size(); ++p) {
        if (m_pages.Start(p) > to)
            break;
        if (TextPage* page = PageObject(UID(m_pages.KeyAt(p))))
            page->Changed();
    }
}

void TextModel::PagesInserted(int32_t index, int32_t count)
{
    if (!Paged() || m_splicing)
        return;
    if (count > 0) {
        // Into the page holding index, at the story's end the last one.
        const int32_t p = std::min(m_pages.FirstEnding(index, false), m_pages.Size() - 1);
        m_pages.AddLength(p, count);
    }
    TouchPages(index, index + count);
    BalancePages(index, index + count);
}

void TextModel::PagesErased(int32_t index, int32_t count)
{
    if (!Paged() || m_splicing)
        return;
    TouchPages(index, index + count); // before: the pages that lose characters
    // Each page's start before any length changes, as TakeText does.
    int32_t p = m_pages.FirstEnding(index, false);
    for (int32_t start = p < m_pages.Size() ? m_pages.Start(p) : 0; p < m_pages.Size() && start < index + count;) {
        const int32_t length = m_pages.LengthAt(p);
        const int32_t overlap = std::min(start + length, index + count) - std::max(start, index);
        if (overlap > 0)
            m_pages.AddLength(p, -overlap);
        start += length;
        if (m_pages.LengthAt(p) == 0 && m_pages.Size() > 1)
            DropPage(p);
        else
            ++p;
    }
    TouchPages(index, index); // after: the page now holding index takes the threads there
    // A page left small joins its neighbour when both fit in one.
    p = std::min(m_pages.FirstEnding(index, false), m_pages.Size() - 1);
    for (int32_t q : {p, p - 1}) {
        if (q < 0 || q + 1 >= m_pages.Size())
            continue;
        const int32_t a = m_pages.LengthAt(q), b = m_pages.LengthAt(q + 1);
        if (a + b <= kPageChars && PageThreads(q) + PageThreads(q + 1) <= kPageThreads) {
            if (TextPage* page = PageObject(UID(m_pages.KeyAt(q))))
                page->Changed();
            DropPage(q + 1);
            m_pages.AddLength(q, b);
            break;
        }
    }
}

// Pages grown past kMaxPageChars characters or kMaxPageThreads threads are
// cut in two, again until each fits (a long paste); a page whose threads all
// start at one place cannot be cut there and stays as it is.
void TextModel::BalancePages(int32_t from, int32_t to)
{
    if (!Paged() || m_splicing)
        return;
    int32_t p = std::min(m_pages.FirstEnding(std::max(from, 0), false), m_pages.Size() - 1);
    while (p < m_pages.Size() && m_pages.Start(p) <= to) {
        const int32_t start = m_pages.Start(p), length = m_pages.LengthAt(p);
        const int32_t threads = PageThreads(p);
        int32_t cut = -1;
        if (threads > kMaxPageThreads) {
            const int32_t at = ThreadStart(ThreadsStartingAt(start) + threads / 2);
            if (at > start && at < start + length)
                cut = at;
        }
        if (cut < 0 && length > kMaxPageChars)
            cut = start + length / 2;
        if (cut < 0) {
            ++p;
            continue;
        }
        if (TextPage* page = PageObject(UID(m_pages.KeyAt(p))))
            page->Changed();
        m_pages.AddLength(p, -(start + length - cut));
        if (!NewPage(p + 1, start + length - cut)) {
            m_pages.AddLength(p, start + length - cut);
            ++p;
        }
        // The same page again: either half may still be too large.
    }
}

// ---- pages read again ---------------------------------------------------------

void TextModel::SetDamaged()
{
    // What cannot be read leaves a story of one paragraph end, as the
    // one-string form's damaged reading does; nothing is written for it.
    const bool splicing = m_splicing;
    m_splicing = true;
    m_text.Clear();
    PutChars(0, u"\r");
    IndexParagraphs();
    m_threads.Clear();
    m_threads.Insert(0, {kInvalidUID.Get(), 0}, 1);
    m_splicing = splicing;
    m_pageObjects.ReleaseAll(m_pages);
}

bool TextModel::RebuildFromPages(const std::vector<UID>& pages, std::vector<TextPageContent>& contents)
{
    std::u16string text;
    struct Start {
        TextPageContent::Thread thread;
        int32_t at;
    };
    std::vector<Start> starts;
    for (const TextPageContent& c : contents) {
        if (!c.valid || text.size() + c.chars.size() > size_t(INT32_MAX / 2))
            return false;
        for (const auto& t : c.threads)
            starts.push_back({t, int32_t(text.size()) + t.offset});
        text += c.chars;
    }
    if (text.empty() || starts.empty() || starts.front().at != 0 || starts.front().thread.dictionary != kInvalidUID)
        return false;
    m_splicing = true;
    m_text.Clear();
    m_threads.Clear();
    m_pages.Clear();
    PutChars(0, text);
    IndexParagraphs();
    bool sane = true;
    for (size_t i = 0; sane && i < starts.size(); ++i) {
        const int32_t end = i + 1 < starts.size() ? starts[i + 1].at : int32_t(text.size());
        const auto& t = starts[i].thread;
        sane = (i == 0) == (t.dictionary == kInvalidUID) &&
               m_threads.Insert(int32_t(i), {t.dictionary.Get(), t.key}, end - starts[i].at);
    }
    for (size_t i = 0; sane && i < pages.size(); ++i)
        sane = m_pages.Insert(int32_t(i), pages[i].Get(), int32_t(contents[i].chars.size()));
    m_splicing = false;
    return sane;
}

// Replaces the stretch of oldCount pages from place with those pages (in
// order) and what they hold: the characters, the threads starting there,
// and the lengths of the thread before them and of the last one. Refused,
// changing nothing, when the stretch cannot go in as it is (a thread it
// names lies elsewhere still, or the first thread would not start the
// story): the caller reads the story whole then.
bool TextModel::SplicePages(int32_t place, int32_t oldCount, const std::vector<UID>& pages,
                            std::vector<TextPageContent>& contents, bool* broken)
{
    const int32_t start = m_pages.Start(place);
    const int32_t oldLength = m_pages.Start(place + oldCount) - start;
    const bool last = place + oldCount == m_pages.Size();
    const int32_t first = ThreadsStartingAt(start);
    const int32_t end = last ? m_threads.Size() : ThreadsStartingAt(start + oldLength);
    if (start == 0 && last)
        return false; // everything: read it whole
    std::u16string chars;
    std::vector<std::pair<TextPageContent::Thread, int32_t>> starts;
    std::unordered_set<uint64_t> keys;
    for (const TextPageContent& c : contents) {
        if (!c.valid)
            return false;
        for (const auto& t : c.threads) {
            const int32_t at = start + int32_t(chars.size()) + t.offset;
            // Only the story's own thread starts it, and nothing else has
            // no dictionary; a key held outside the stretch refuses it.
            if ((t.dictionary == kInvalidUID) != (at == 0))
                return false;
            if (t.dictionary != kInvalidUID) {
                const int32_t held = m_threads.Find({t.dictionary.Get(), t.key});
                if ((held >= 0 && (held < first || held >= end)) ||
                    !keys.insert(uint64_t(t.dictionary.Get()) << 32 | uint32_t(t.key)).second)
                    return false;
            }
            starts.push_back({t, at});
        }
        chars += c.chars;
    }
    const int32_t newLength = int32_t(chars.size());
    if (first == 0 && (starts.empty() || starts.front().second != 0))
        return false;
    const int32_t next = end < m_threads.Size() ? ThreadStart(end) - oldLength + newLength : -1;
    m_splicing = true;
    for (int32_t t = end - 1; t >= first; --t)
        m_threads.Erase(t);
    if (oldLength > 0)
        EraseChars(start, oldLength);
    if (newLength > 0)
        InsertChars(start, chars);
    const int32_t total = m_text.Length();
    const int32_t after = next >= 0 ? next : total;
    if (first > 0) {
        const int32_t carry = first - 1;
        const int32_t carried = (starts.empty() ? after : starts.front().second) - ThreadStart(carry);
        m_threads.AddLength(carry, carried - m_threads.LengthAt(carry));
    }
    bool sane = true;
    for (size_t i = 0; sane && i < starts.size(); ++i) {
        const auto& t = starts[i].first;
        const int32_t until = i + 1 < starts.size() ? starts[i + 1].second : after;
        sane = until >= starts[i].second &&
               m_threads.Insert(first + int32_t(i), {t.dictionary.Get(), t.key}, until - starts[i].second);
    }
    for (int32_t i = 0; i < oldCount; ++i)
        m_pages.Erase(place);
    for (size_t i = 0; sane && i < pages.size(); ++i)
        sane = m_pages.Insert(place + int32_t(i), pages[i].Get(), int32_t(contents[i].chars.size()));
    m_splicing = false;
    if (!sane || m_threads.Length() != total || m_pages.Length() != total)
        *broken = true;
    return !*broken;
}

void TextModel::Resync()
{
    PagesReadAgain::Taken readBack = m_readAgain.Take();
    const std::unordered_set<uint32_t>& changed = readBack.changed;
    const std::optional<std::vector<UID>>& stored = readBack.list;
    // What a page read again holds, taken once (kept here when a splice
    // that took it was refused).
    std::unordered_map<uint32_t, TextPageContent> taken;
    std::unordered_set<uint32_t> done;
    auto contentOf = [&](UID uid) {
        if (auto it = taken.find(uid.Get()); it != taken.end()) {
            TextPageContent c = std::move(it->second);
            taken.erase(it);
            return c;
        }
        return Pages::TakeFrom(PageObject(uid), changed.count(uid.Get()) > 0);
    };
    auto splice = [&](int32_t place, int32_t oldCount, const std::vector<UID>& pages, bool* broken) {
        std::vector<TextPageContent> contents;
        for (UID uid : pages)
            contents.push_back(contentOf(uid));
        if (SplicePages(place, oldCount, pages, contents, broken)) {
            for (UID uid : pages)
                done.insert(uid.Get());
            return true;
        }
        for (size_t k = 0; k < pages.size(); ++k)
            taken[pages[k].Get()] = std::move(contents[k]);
        return false;
    };
    // Read whole: a page the model holds as it stands (one that did not
    // change, or was spliced in), the others as they were read.
    auto whole = [&](const std::vector<UID>& pages) {
        std::vector<TextPageContent> contents;
        for (UID uid : pages) {
            const int32_t place = m_pages.Find(uid.Get());
            if (place >= 0 && (done.count(uid.Get()) || !changed.count(uid.Get())))
                contents.push_back(PageContent(place));
            else
                contents.push_back(contentOf(uid));
        }
        return RebuildFromPages(pages, contents);
    };
    bool broken = false, sane = true;
    const std::vector<UID> before = PageUIDs();
    const std::vector<UID>& now = stored ? *stored : before;
    if (!Paged()) {
        sane = stored && whole(now);
    } else if (!stored) {
        // The same pages: each changed one in place, in text order.
        for (const PageSplice& p : PlanInPlaceSplices(m_pages, changed))
            if (!splice(p.place, 1, {now[p.from]}, &broken)) {
                sane = !broken && whole(now);
                break;
            }
    } else {
        // Another list: the runs of pages between those that held still.
        std::vector<PageSplice> plan;
        bool whole_ = !PlanPageSplices(before, now, changed, plan);
        for (size_t k = 0; !whole_ && k < plan.size(); ++k) {
            const PageSplice& p = plan[k];
            const std::vector<UID> pages(now.begin() + std::ptrdiff_t(p.from), now.begin() + std::ptrdiff_t(p.to));
            whole_ = !splice(p.place, p.oldCount, pages, &broken);
        }
        if (broken)
            sane = false;
        else if (whole_ || m_pages.Size() != int32_t(now.size()))
            sane = whole(now);
        // Pages no longer listed are let go.
        m_pageObjects.DropUnlisted(before, now);
    }
    if (!sane)
        SetDamaged();
    TellReplaced();
}

} // namespace host
