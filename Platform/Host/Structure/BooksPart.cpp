// Books: the shelf of open books on the session, each book a database of its
// own (root class 0x7f740: the model, its entries, its pagination, a
// subject), entries of class 0x7f741 whose document is their data link,
// the book commands and the book utilities. A book's stored data change
// only inside its commands, so each command that changes one is one undo
// step in the book's database; its file is written whole through a
// FileReplacement and read through BookFile.h's checks.
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/FileReplacement.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Structure/BookFile.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/IAlertMgr.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IBookOutput.h"
#include "Platform/Public/IBookSync.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

// RegisterBooksPart ties each of these numbers to its class and builds the boss classes from them.
// Each number must stay distinct: two classes under one number could not be told apart when a boss
// is put together.
constexpr ImplementationID kBookModelImpl{0x7f742};
constexpr ImplementationID kBookDocListImpl{0x7f743};
constexpr ImplementationID kBookPaginationImpl{0x7f744};
constexpr ImplementationID kBookDocEntryImpl{0x7f745};
constexpr ImplementationID kBookShelfImpl{0x7f746};
constexpr ImplementationID kBookFileCmdDataImpl{0x7f747};
constexpr ImplementationID kBookDocsCmdDataImpl{0x7f748};
constexpr ImplementationID kBookStyleSourceCmdDataImpl{0x7f749};
constexpr ImplementationID kBookUtilsImpl{0x7f74a};
constexpr ImplementationID kBookCreateCmdImpl{0x7f74b};
constexpr ImplementationID kBookOpenCmdImpl{0x7f74c};
constexpr ImplementationID kBookSaveCmdImpl{0x7f74d};
constexpr ImplementationID kBookSaveAsCmdImpl{0x7f74e};
constexpr ImplementationID kBookCloseCmdImpl{0x7f74f};
constexpr ImplementationID kBookInsertDocsCmdImpl{0x7f750};
constexpr ImplementationID kBookRemoveDocsCmdImpl{0x7f751};
constexpr ImplementationID kBookMoveDocsCmdImpl{0x7f752};
constexpr ImplementationID kBookPrepareDocsCmdImpl{0x7f753};
constexpr ImplementationID kBookRepaginateCmdImpl{0x7f754};
constexpr ImplementationID kBookSetStyleSourceCmdImpl{0x7f755};
constexpr ImplementationID kBookReplaceDocCmdImpl{0x7f756};
constexpr ImplementationID kBookActivateCmdImpl{0x7f757};
constexpr ImplementationID kBookSetDocChangedCmdImpl{0x7f758};
// The class of the object that holds one stretch of entries. CBookDocList makes and deletes these
// objects in the book's database.
constexpr ClassID kBookDocPageBoss{0x7f759};
constexpr ImplementationID kBookDocPageImpl{0x7f75a};
constexpr ImplementationID kBookSetPaginationCmdImpl{0x7f75c};
constexpr ImplementationID kBookViewRequestCmdImpl{0x7f75d};
constexpr ImplementationID kBookSyncCmdDataImpl{0x7f75e};
constexpr ImplementationID kBookOutputCmdDataImpl{0x7f75f};
constexpr ImplementationID kBookOutputCmdImpl{0x7f760};
constexpr ImplementationID kBookSyncSettingsImpl{0x7f762};

// The protocols under which a book's subject announces a change: of its entries, of its style
// source, or of its pagination. BookCommand passes the one its subclass names, so an observer can
// follow one kind of change.
constexpr ZelIID IID_IBOOKDOCSPROTOCOL{0x10008};
constexpr ZelIID IID_IBOOKSTYLESOURCEPROTOCOL{0x1000a};
constexpr ZelIID IID_IBOOKPAGINATIONPROTOCOL{0x10003};

// Sets the global error code, with a text when there is one. It does not leave the caller, which
// is why the commands write return Fail(...).
void Fail(const std::string& why = std::string())
{
    if (why.empty())
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    else {
        const ZelString text(why);
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure, &text);
    }
}

// Paths are compared in this form throughout: the shelf's keys, the entries' files and the open
// documents. Callers take an empty result to mean that there is no usable path.
std::string Normal(const std::string& path) { return NormalBookPath(path, std::string()); }

// ---- the book's root ---------------------------------------------------------

class CBookModel final : public CZelImplementation<IBookModel> {
public:
    explicit CBookModel(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetStyleSourceUID() override { return m_styleSource; }
    void GetBookPath(ZelString* path) override
    {
        if (path)
            *path = ZelString(m_file.GetPath());
    }
    // The reference points into the model, so it ends when the book is closed. CBookCloseCmd
    // copies the file first for that reason.
    const SysFile& GetBookFile() override { return m_file; }
    bool16 IsShared() override { return m_shared ? kTrue : kFalse; }
    UIDRef GetBookRef() override
    {
        // The book is named by the root of its own database. Without a database the result holds
        // null and kInvalidUID.
        IDataBase* db = ::GetDataBase(this);
        return UIDRef(db, db ? db->GetRootUID() : kInvalidUID);
    }
    void SetStyleSourceUID(UID entry) override
    {
        // Setting the same entry again leaves the model undirtied, so it is not written for
        // nothing.
        if (entry == m_styleSource)
            return;
        m_styleSource = entry;
        ZelUnknownDirty();
    }
    // Serves both reading and writing. The style source is the one stored field; the file and the
    // shared flag stay out of it, so an undo cannot move a book back to an earlier path.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_styleSource); }

    // The shelf's: where the book lives (not stored with its data).
    void SetFile(const SysFile& file, bool shared)
    {
        m_file = file;
        m_shared = shared;
    }

private:
    // The UID of one of the book's entries, or kInvalidUID for none. CBookRemoveDocsCmd clears it
    // when that entry goes.
    UID m_styleSource = kInvalidUID;
    SysFile m_file;
    bool m_shared = false;
};

// One stretch of a book's entries, an object of its own, so a change of
// the list writes the stretches it touched and the list of stretches (their
// UIDs and counts), not every entry.
class IBookDocPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f75b};
    virtual const std::vector<UID>& Entries() = 0; // 3
    virtual void SetEntries(std::vector<UID> entries) = 0; // 4: inside a command

protected:
    // Protected and not virtual: nobody can delete a stretch through this interface.
    ~IBookDocPage() = default;
};

class CBookDocPage final : public CZelImplementation<IBookDocPage> {
public:
    explicit CBookDocPage(IZelUnknown* boss) : CZelImplementation(boss) {}
    // A reference into the object: it shows the old list until SetEntries replaces it, so a caller
    // that edits the list copies it first.
    const std::vector<UID>& Entries() override { return m_entries; }
    void SetEntries(std::vector<UID> entries) override
    {
        // The whole stretch is replaced and marked dirty even when nothing differs. CBookDocList
        // therefore calls this for the stretches it touches and leaves the others alone.
        m_entries = std::move(entries);
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t n = int32_t(m_entries.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_entries.clear();
            // A UID takes 4 bytes, so the count is held against the bytes left before any memory
            // is taken: with 12 bytes left, a count of 4 fails. The product is made in 64 bits so
            // that it cannot overflow.
            if (n < 0 || int64_t(n) * 4 > s->Size() - s->Tell())
                return s->SetFailed();
            m_entries.resize(size_t(n));
        }
        for (UID& uid : m_entries)
            s->XferReference(uid);
    }

private:
    std::vector<UID> m_entries;
};

// The entries in stretches of at most kPageMost (a full one is split in
// two). What it keeps beside its stored form (the first index of each
// stretch, the stretch of each entry, the entry of each document) follows
// every change it makes and is gathered again, once, after an undo or redo
// of a book command (ForgetCaches).
class CBookDocList final : public CZelImplementation<IBookDocList> {
public:
    // The most entries one stretch may hold. Both InsertDocs, which splits above it, and
    // ReadWrite, which refuses a larger stored count, depend on it; lowering it would make lists
    // stored with fuller stretches unreadable.
    static constexpr size_t kPageMost = 1024;

    explicit CBookDocList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetDocCount() override
    {
        // The total is the sum of the stored counts, so it is known without loading a single
        // stretch.
        Prefix();
        return m_total;
    }
    UID GetNthDoc(int32_t n) override
    {
        if (n < 0 || n >= GetDocCount())
            return kInvalidUID;
        // Finds the stretch, then the place in it: with first indexes 0, 512 and 1024, entry 600
        // is in stretch 1 at place 88.
        const size_t p = PageOfIndex(n);
        return PageEntries(p)[size_t(n - m_first[p])];
    }
    // Goes from the entry to its stretch, from the stretch to its place in the list, and then
    // searches that one stretch, at most kPageMost entries. The answer is -1 for a UID that is not
    // listed, which the commands use as their test of membership.
    int32_t GetDocIndex(UID entry) override
    {
        KnowPages();
        auto it = m_pageOf.find(entry.Get());
        if (it == m_pageOf.end())
            return -1;
        // m_pageIndex and m_first are both filled by Prefix, so it has to run before either is
        // read.
        Prefix();
        auto at = m_pageIndex.find(it->second.Get());
        if (at == m_pageIndex.end())
            return -1;
        const std::vector<UID>& entries = PageEntries(at->second);
        auto in = std::find(entries.begin(), entries.end(), entry);
        return in == entries.end() ? -1 : m_first[at->second] + int32_t(in - entries.begin());
    }
    UID FindDoc(const SysFile& file) override
    {
        // The wanted path is put in normal form, while the entries' paths are used as their links
        // give them. A match thus needs entries stored in normal form, as CBookDocEntry::SetFile
        // stores them.
        const std::string wanted = Normal(file.GetPath());
        if (wanted.empty())
            return kInvalidUID;
        if (!m_pathsKnown) { // after an open, undo or redo: once
            m_byPath.clear();
            for (size_t p = 0; p < m_pages.size(); ++p)
                for (UID uid : PageEntries(p))
                    m_byPath.emplace(PathOf(uid), uid);
            m_pathsKnown = true;
        }
        auto it = m_byPath.find(wanted);
        return it == m_byPath.end() ? kInvalidUID : it->second;
    }
    // An entry shows another document (inside the replace command).
    void PathChanged(const std::string& from, UID entry)
    {
        // Nothing has been gathered yet, and the next FindDoc will read the new path from the
        // entry itself.
        if (!m_pathsKnown)
            return;
        // The old path is dropped just when it leads to this entry; another entry may hold it.
        if (auto it = m_byPath.find(from); it != m_byPath.end() && it->second == entry)
            m_byPath.erase(it);
        m_byPath.emplace(PathOf(entry), entry);
    }
    // The stored form was put back: what is kept beside it is gathered again.
    void ForgetCaches()
    {
        // Lowers the flags without reading anything. The next call that needs a table gathers it,
        // so several undos in a row cost one gathering.
        m_pathsKnown = false;
        m_pagesKnown = false;
        m_prefixKnown = false;
    }
    // An entry that has been removed is no longer current, although m_current still holds its UID.
    // If an undo puts the entry back, it is current again.
    UID GetCurrentDoc() override { return GetDocIndex(m_current) >= 0 ? m_current : kInvalidUID; }
    // Not stored and not marked dirty: choosing the current entry does not change the book.
    void SetCurrentDoc(UID entry) override { m_current = entry; }
    // The index of the last entry, after which an add goes; -1 for an empty book, which
    // PositionAfter turns into index 0.
    int32_t GetInsertionPoint() override { return GetDocCount() - 1; }

    // Puts the entries, in the order given, before the entry now at index. The caller must run
    // inside a transaction and must have made sure that none of them is listed yet;
    // CBookInsertDocsCmd checks this, CBookMoveDocsCmd removes them first.
    void InsertDocs(const std::vector<UID>& entries, int32_t index) override
    {
        if (entries.empty())
            return;
        KnowPages();
        // Out-of-range indexes go to the nearer end. This must come before the stretches are
        // looked up, because PageOfIndex expects an index that is not negative.
        index = std::clamp(index, 0, GetDocCount());
        IDataBase* db = ::GetDataBase(this);
        // An empty book has no stretch at all. The first one is made with a count of 0, which the
        // entries below raise before anything is stored, since ReadWrite refuses a count of 0.
        if (m_pages.empty()) {
            const UID page = db->NewUID(kBookDocPageBoss);
            if (page == kInvalidUID)
                return;
            m_pages.push_back(page);
            m_counts.push_back(0);
            m_prefixKnown = false;
            Prefix();
        }
        // An append goes into the last stretch. An index that falls on a border goes to the front
        // of the stretch that starts there: with first indexes 0 and 512, index 512 is place 0 of
        // stretch 1.
        const size_t p = index == m_total ? m_pages.size() - 1 : PageOfIndex(index);
        InterfacePtr<IBookDocPage> page(db, m_pages[p], IBookDocPage::kDefaultIID);
        if (!page)
            return;
        // Works on a copy, and SetEntries puts the result back as one change of the stretch.
        std::vector<UID> now = page->Entries();
        now.insert(now.begin() + (index - m_first[p]), entries.begin(), entries.end());
        // Provisional when the stretch is cut: the loop over the further pieces gives those
        // entries their new stretch.
        for (UID uid : entries)
            m_pageOf[uid.Get()] = m_pages[p];
        // A stretch grown past kPageMost is cut into stretches of half that.
        std::vector<std::vector<UID>> pieces;
        // 1025 entries are cut into pieces of 512, 512 and 1. Half-full pieces leave room, so the
        // next insertions in the same area do not cut again at once.
        for (size_t at = 0; at < now.size(); at += kPageMost / 2)
            pieces.emplace_back(now.begin() + std::ptrdiff_t(at),
                                now.begin() + std::ptrdiff_t(std::min(now.size(), at + kPageMost / 2)));
        // Up to kPageMost entries stay together: 600 would have been cut into 512 and 88 above,
        // but are kept as one piece. The pieces are copies, so now can still be moved from here.
        if (now.size() <= kPageMost)
            pieces = {std::move(now)};
        // The size is read before the next line moves the piece away.
        m_counts[p] = int32_t(pieces[0].size());
        page->SetEntries(std::move(pieces[0]));
        // Each further piece gets an object of its own, placed directly after the one before it,
        // so that the book order is kept across the stretches.
        for (size_t k = 1; k < pieces.size(); ++k) {
            const UID more = db->NewUID(kBookDocPageBoss);
            InterfacePtr<IBookDocPage> made(db, more, IBookDocPage::kDefaultIID);
            if (!made)
                return;
            for (UID uid : pieces[k])
                m_pageOf[uid.Get()] = more;
            // m_pages and m_counts run in parallel: whatever is inserted in one goes in at the
            // same place in the other.
            m_pages.insert(m_pages.begin() + std::ptrdiff_t(p + k), more);
            m_counts.insert(m_counts.begin() + std::ptrdiff_t(p + k), int32_t(pieces[k].size()));
            made->SetEntries(std::move(pieces[k]));
        }
        Changed(pieces.size() > 1);
        // When the paths are not gathered yet nothing is added here; the next FindDoc reads the
        // whole list, these entries among them.
        if (m_pathsKnown)
            for (UID uid : entries)
                m_byPath.emplace(PathOf(uid), uid);
    }
    // Takes the entries out of the list and leaves the entry objects alone. They must still exist
    // at this point, because their paths are read to clear m_byPath. UIDs that are not listed are
    // passed over.
    void RemoveDocs(const std::vector<UID>& entries) override
    {
        KnowPages();
        IDataBase* db = ::GetDataBase(this);
        // Grouped by stretch, so each stretch is read and written once however many of its entries
        // go.
        std::unordered_map<uint32_t, std::vector<UID>> byPage;
        for (UID uid : entries)
            if (auto it = m_pageOf.find(uid.Get()); it != m_pageOf.end())
                byPage[it->second.Get()].push_back(uid);
        bool pagesGone = false;
        for (auto& taken : byPage) {
            const uint32_t pageUID = taken.first;
            const std::vector<UID>& gone = taken.second;
            InterfacePtr<IBookDocPage> page(db, UID(pageUID), IBookDocPage::kDefaultIID);
            if (!page)
                continue;
            std::vector<UID> now = page->Entries();
            now.erase(std::remove_if(now.begin(), now.end(),
                                     [&](UID uid) { return std::find(gone.begin(), gone.end(), uid) != gone.end(); }),
                      now.end());
            // Searched anew for each stretch, since an earlier turn of the loop may have erased
            // one and moved the places after it.
            const size_t p = size_t(std::find(m_pages.begin(), m_pages.end(), UID(pageUID)) - m_pages.begin());
            // An emptied stretch is taken out of the list and deleted. Left in, it would store a
            // count of 0, which ReadWrite refuses on reading.
            if (now.empty()) {
                m_pages.erase(m_pages.begin() + std::ptrdiff_t(p));
                m_counts.erase(m_counts.begin() + std::ptrdiff_t(p));
                // The pointer is let go before the object behind it is deleted.
                page = {};
                db->DeleteUID(UID(pageUID));
                pagesGone = true;
            } else {
                m_counts[p] = int32_t(now.size());
                page->SetEntries(std::move(now));
            }
        }
        // The tables are cleared after the stretches. A path is dropped just when it leads to the
        // removed entry, so a second entry with the same path keeps its place.
        for (UID uid : entries) {
            if (m_pathsKnown)
                if (auto it = m_byPath.find(PathOf(uid)); it != m_byPath.end() && it->second == uid)
                    m_byPath.erase(it);
            m_pageOf.erase(uid.Get());
        }
        Changed(pagesGone);
    }
    // Stores the number of stretches and, for each, its UID and count. The entries themselves are
    // stored by the stretches, so a change inside one stretch rewrites this short list and that
    // stretch.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t n = int32_t(m_pages.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_pages.clear();
            m_counts.clear();
            // The tables describe the list as it was before this read, so they are dropped before
            // the new one arrives.
            ForgetCaches();
            // Each stretch takes 8 bytes, a UID and a count. A number that the rest of the stream
            // cannot hold fails before memory is taken for it.
            if (n < 0 || int64_t(n) * 8 > s->Size() - s->Tell())
                return s->SetFailed();
            m_pages.resize(size_t(n));
            m_counts.resize(size_t(n));
        }
        for (size_t i = 0; i < m_pages.size(); ++i) {
            s->XferReference(m_pages[i]);
            s->XferInt32(m_counts[i]);
            // Counts run from 1 to kPageMost. Prefix adds them up without opening the stretches,
            // so a wrong one would misplace the entries after it.
            if (s->IsReading() && (m_counts[i] <= 0 || size_t(m_counts[i]) > kPageMost))
                return s->SetFailed();
        }
    }

private:
    // Ends each change of the list: the first indexes are worked out again at the next use, and
    // the list is marked for writing. When stretches came or went, their places are dropped as
    // well.
    void Changed(bool pagesChanged)
    {
        m_prefixKnown = false;
        if (pagesChanged)
            m_pageIndex.clear();
        ZelUnknownDirty();
    }
    // The first index of each stretch, and each stretch's place.
    void Prefix()
    {
        if (m_prefixKnown)
            return;
        // Runs through the counts once: 512, 512 and 1 give the first indexes 0, 512 and 1024 and
        // a total of 1025.
        m_first.resize(m_pages.size());
        m_total = 0;
        m_pageIndex.clear();
        for (size_t p = 0; p < m_pages.size(); ++p) {
            m_first[p] = m_total;
            m_total += m_counts[p];
            m_pageIndex[m_pages[p].Get()] = p;
        }
        m_prefixKnown = true;
    }
    // Needs a list that is not empty and an n of at least 0; the first stretch starts at 0, so
    // there is then one at or before n.
    size_t PageOfIndex(int32_t n)
    {
        Prefix();
        // Finds the first stretch that starts after n; the one before it holds n. With 0, 512 and
        // 1024, n = 512 leads to 1024 and so to stretch 1.
        auto it = std::upper_bound(m_first.begin(), m_first.end(), n);
        return size_t(it - m_first.begin()) - 1;
    }
    // The result refers into the stretch and is meant for use at once: after a SetEntries on that
    // stretch, iterators into it no longer hold.
    const std::vector<UID>& PageEntries(size_t p)
    {
        // Something for the reference to point at when a stretch cannot be had; the caller then
        // sees no entries in it.
        static const std::vector<UID> none;
        InterfacePtr<IBookDocPage> page(::GetDataBase(this), m_pages[p], IBookDocPage::kDefaultIID);
        return page ? page->Entries() : none; // the database keeps the page
    }
    // Loads every stretch once to learn which entry is where. From then on InsertDocs and
    // RemoveDocs keep the table up, and ForgetCaches alone makes it load them again.
    void KnowPages()
    {
        if (m_pagesKnown)
            return;
        m_pageOf.clear();
        for (size_t p = 0; p < m_pages.size(); ++p)
            for (UID uid : PageEntries(p))
                m_pageOf[uid.Get()] = m_pages[p];
        m_pagesKnown = true;
    }
    // The path as the entry's link holds it, or an empty one when the UID is not an entry.
    std::string PathOf(UID uid)
    {
        InterfacePtr<IBookDocEntry> entry(::GetDataBase(this), uid, IBookDocEntry::kDefaultIID);
        ZelString path;
        if (entry)
            entry->GetFullPath(&path);
        return path.GetPlatformString();
    }

    // The stored form: the stretches in book order, with the number of entries in each beside it.
    // The two vectors have the same length.
    std::vector<UID> m_pages;
    std::vector<int32_t> m_counts;
    UID m_current = kInvalidUID;
    // Kept beside the stored form.
    std::vector<int32_t> m_first;
    int32_t m_total = 0;
    std::unordered_map<uint32_t, size_t> m_pageIndex;
    bool m_prefixKnown = false;
    // From an entry's UID to the UID of its stretch, not to the stretch's place. Places move when
    // a stretch is inserted or erased, and this table then needs no change.
    std::unordered_map<uint32_t, UID> m_pageOf;
    bool m_pagesKnown = false;
    std::unordered_map<std::string, UID> m_byPath;
    bool m_pathsKnown = false;
};

// Serves in two roles. On a book's root it holds the stored settings; on the repaginate and
// set-pagination commands it holds the settings to apply, together with the book they are meant
// for.
class CBookPagination final : public CZelImplementation<IBookPagination> {
public:
    explicit CBookPagination(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetPageOrder() override { return m_order; }
    void SetPageOrder(int32_t order) override
    {
        // An order other than the two special ones is kept as kContinue, so readers meet no fourth
        // value through this setter.
        ChangeStored(m_order, order == kNextOdd || order == kNextEven ? order : int32_t(kContinue));
    }
    bool16 GetInsertBlankPage() override { return m_blank; }
    void SetInsertBlankPage(bool16 insert) override { ChangeStored(m_blank, insert ? kTrue : kFalse); }
    bool16 GetAutoPagination() override { return m_auto; }
    void SetAutoPagination(bool16 automatic) override { ChangeStored(m_auto, automatic ? kTrue : kFalse); }
    void SetBookRef(const UIDRef& book) override { m_book = book; }
    UIDRef GetBookRef() override { return m_book; }
    // The book reference is left out: it tells a command its target and is not part of a book's
    // data.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_order);
        s->XferBool16(m_blank);
        s->XferBool16(m_auto);
    }

private:
    int32_t m_order = kContinue;
    bool16 m_blank = kFalse;
    bool16 m_auto = kTrue;
    UIDRef m_book;
};

// The synchronize settings: a book's (stored) and a command's.
class CBookSyncSettings final : public CZelImplementation<IBookSyncSettings> {
public:
    explicit CBookSyncSettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    const BookSyncSettings& Get() override { return m_settings; }
    void Set(const BookSyncSettings& settings) override { ChangeStored(m_settings, settings); }
    // One pass serves both directions: writing sends the vectors' sizes, reading sizes the vectors
    // first, and the same loop then moves the fields. The order of the fields is the stored form
    // and must not change.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        uint32_t groups = uint32_t(m_settings.size());
        s->XferUInt32(groups);
        if (s->IsReading()) {
            // The number comes from the stream, so it is held against the limit before that many
            // groups are made; the entries of each group are treated alike below.
            if (groups > kMaxBookSyncGroups)
                return s->SetFailed();
            m_settings.assign(groups, BookSyncGroup{});
        }
        for (BookSyncGroup& g : m_settings) {
            // The stream moves ZelStrings, so each name goes through one: filled from the field
            // before the transfer and copied back after it.
            ZelString name(g.name);
            s->XferString(name);
            g.name = name.GetPlatformString();
            uint32_t entries = uint32_t(g.entries.size());
            s->XferUInt32(entries);
            if (s->IsReading()) {
                if (entries > kMaxBookSyncEntries)
                    return s->SetFailed();
                g.entries.resize(entries);
            }
            for (BookSyncEntry& e : g.entries) {
                ZelString entryName(e.name);
                bool16 flag = e.flag ? kTrue : kFalse;
                s->XferInt32(e.kind);
                s->XferString(entryName);
                s->XferBool16(flag);
                e.name = entryName.GetPlatformString();
                e.flag = flag != kFalse;
            }
        }
    }

private:
    // A new book, and a new synchronize command, start from the default settings.
    BookSyncSettings m_settings = DefaultBookSyncSettings();
};

// ---- an entry ------------------------------------------------------------------

class CBookDocEntry final : public CZelImplementation<IBookDocEntry> {
public:
    explicit CBookDocEntry(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetPageRange(ZelString* range) override
    {
        if (range)
            *range = ZelString(m_range);
    }
    int32_t GetPageCount() override { return m_count; }
    int32_t GetStartPage() override { return m_start; }
    bool16 IsChanged() override { return m_changed; }
    // The path comes from the link each time and is not kept here. Without a link the caller gets
    // the path of an empty SysFile.
    void GetFullPath(ZelString* path) override
    {
        SysFile file;
        InterfacePtr<IDataLink> link(this, IDataLink::kDefaultIID);
        if (link)
            link->GetFileInfo(&file, nullptr, nullptr);
        if (path)
            *path = ZelString(file.GetPath());
    }
    void GetFileName(ZelString* name) override
    {
        ZelString path;
        GetFullPath(&path);
        if (name)
            *name = ZelString(std::filesystem::path(path.GetPlatformString()).filename().string());
    }
    void SetPagination(int32_t pageCount, int32_t startPage, const ZelString& range) override
    {
        const std::string text = range.GetPlatformString();
        // Equal values leave the entry clean. A repagination that finds an entry as it was
        // therefore does not write it again.
        if (pageCount == m_count && startPage == m_start && text == m_range)
            return;
        m_count = pageCount;
        m_start = startPage;
        m_range = text;
        ZelUnknownDirty();
    }
    void SetChanged(bool16 changed) override
    {
        // Compared as truth values, since a bool16 may hold other numbers than the two constants.
        // What is kept is one of the two.
        if ((changed != kFalse) == (m_changed != kFalse))
            return;
        m_changed = changed ? kTrue : kFalse;
        ZelUnknownDirty();
    }
    void SetFile(const SysFile& file) override
    {
        InterfacePtr<IDataLink> link(this, IDataLink::kDefaultIID);
        // Stored in normal form, which FindDoc and OpenDocumentOf need for a match. The list's
        // table of paths does not learn of the change from here; a listed entry also needs
        // PathChanged, as CBookReplaceDocCmd does.
        if (link)
            link->SetFile(SysFile(Normal(file.GetPath())));
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_count);
        s->XferInt32(m_start);
        ZelString range(m_range);
        s->XferString(range);
        m_range = range.GetPlatformString();
        s->XferBool16(m_changed);
    }

private:
    // -1 means not counted yet or not readable, 0 a document that has been counted and has no
    // pages. Repagination and GetDocStatus treat the two differently.
    int32_t m_count = -1;
    int32_t m_start = 0;
    std::string m_range = kUnknownPageRange;
    bool16 m_changed = kFalse;
};

// ---- files ---------------------------------------------------------------------

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error)
{
    // 256 MiB, that is 268435456 bytes; the size is checked against it before memory is taken.
    constexpr int64_t kMaxBookFileBytes = int64_t(256) << 20;
    // Asked before the file is opened, so a folder, pipe or device is refused here and cannot hold
    // up the read.
    if (!FileUtils::IsReadableRegularFile(path))
        return *error = "the book file cannot be read: " + path, false;
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the seek failed, which the test below catches together with a size above
    // the limit.
    const int64_t size = in.tellg();
    if (!in || size < 0 || size > kMaxBookFileBytes)
        return *error = "the book file cannot be read: " + path, false;
    in.seekg(0);
    bytes->resize(size_t(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), size))
        return *error = "the book file cannot be read: " + path, false;
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    FileReplacement out(path);
    // True is returned just when the commit has succeeded too. The steps run left to right and
    // stop at the first that fails, and its error goes into the text.
    if (out.Descriptor() < 0 || !out.Write(bytes.data(), bytes.size()) || !out.Commit())
        return *error = "the book file cannot be written: " + path + " (" + out.Error() + ")", false;
    return true;
}

// The host's open document of the file, or null.
IDataBase* OpenDocumentOf(const std::string& path)
{
    if (path.empty())
        return nullptr;
    InterfacePtr<IDocumentStore> store(QueryDocumentStore(Utils<ICmdUtils>()));
    for (int32_t i = 0; store && i < store->Count(); ++i) {
        DataBase* db = store->Nth(i);
        const SysFile* file = db ? db->GetSysFile() : nullptr;
        if (file && !file->GetPath().empty() && Normal(file->GetPath()) == path)
            return db;
    }
    return nullptr;
}

// ---- the shelf -----------------------------------------------------------------

class CBookShelf final : public CZelImplementation<IBookShelf> {
public:
    explicit CBookShelf(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Books are closed from the last to the first, so no remaining one has to move, and each goes
    // through CloseAt so that the command processor stops tracking its database.
    ~CBookShelf() override
    {
        while (!m_books.empty())
            CloseAt(m_books.size() - 1);
    }

    // The pointer returned stays the shelf's and carries no reference of its own; it ends with the
    // book's close. An empty path matches no book.
    IBookModel* LookupBook(const SysFile& file) override
    {
        const std::string wanted = Normal(file.GetPath());
        for (auto& book : m_books)
            if (!wanted.empty() && book.path == wanted)
                return book.model;
        return nullptr;
    }
    int32_t GetBookCount() override { return int32_t(m_books.size()); }
    IBookModel* GetNthBook(int32_t n) override
    {
        return n >= 0 && n < GetBookCount() ? m_books[size_t(n)].model : nullptr;
    }
    // The active book is remembered by its path, so this is null when none is active or when the
    // path leads to no open book.
    IBookModel* GetActiveBook() override { return LookupBook(SysFile(m_active)); }
    void Activate(const std::string& path) { m_active = Normal(path); }

    // A book of the content at the path (not yet on the shelf's file
    // system: the caller writes or has read it). Null and *error when it
    // cannot be made.
    IBookModel* Add(const std::string& path, bool shared, const BookFileContent& content, std::string* error)
    {
        PlugInHost* host = HostOf(Utils<ICmdUtils>());
        if (!host)
            return *error = "the host has not started", nullptr;
        // Each book gets a database of its own with kBookBoss as its root. It belongs to this
        // function until the shelf takes it, so a failure on the way drops it whole.
        auto db = std::make_unique<DataBase>(host->Model(), kBookBoss);
        if (!db->IsValidUID(db->GetRootUID()))
            return *error = "a book cannot be made", nullptr;
        const UID root = db->GetRootUID();
        // The entries and settings are objects in the database, so they are made inside a
        // transaction; this one stands alone, as the new database is not tracked yet.
        db->BeginTransaction("Open Book");
        std::vector<UID> entries;
        for (const BookFileEntry& e : content.entries) {
            const UID uid = db->NewUID(kBookDocEntryBoss);
            InterfacePtr<IBookDocEntry> entry(db.get(), uid, IBookDocEntry::kDefaultIID);
            InterfacePtr<IDataLink> link(db.get(), uid, IDataLink::kDefaultIID);
            // Leaves entries shorter than the content, which both tests below take as failure. A
            // book with some of its documents missing is not opened.
            if (!entry || !link)
                break;
            link->SetFile(SysFile(e.path));
            // The stamps come from the book file and not from the document, so a document altered
            // while the book was closed shows as changed in GetDocStatus.
            link->SetStoredStamps(e.stampTime, e.stampSize);
            entry->SetPagination(e.pageCount, e.startPage, ZelString(e.pageRange));
            entry->SetChanged(e.changed ? kTrue : kFalse);
            entries.push_back(uid);
        }
        InterfacePtr<IBookDocList> list(db.get(), root, IBookDocList::kDefaultIID);
        InterfacePtr<IBookPagination> pagination(db.get(), root, IBookPagination::kDefaultIID);
        InterfacePtr<IBookModel> model(db.get(), root, IBookModel::kDefaultIID);
        if (list && pagination && model && entries.size() == content.entries.size()) {
            list->InsertDocs(entries, 0);
            pagination->SetPageOrder(content.pageOrder);
            pagination->SetInsertBlankPage(content.insertBlankPage ? kTrue : kFalse);
            pagination->SetAutoPagination(content.autoPagination ? kTrue : kFalse);
            // The file names the style source by its index among the entries, and the model by
            // UID: index 2 becomes the UID of the third entry, a negative index becomes none.
            // ContentOf turns it back.
            model->SetStyleSourceUID(content.styleSource >= 0 ? entries[size_t(content.styleSource)] : kInvalidUID);
            if (InterfacePtr<IBookSyncSettings> sync{db.get(), root, IBookSyncSettings::kDefaultIID})
                sync->Set(content.sync);
            // The root of a kBookBoss carries CBookModel as its model, which is what makes the
            // cast hold.
            static_cast<CBookModel*>(model.get())->SetFile(SysFile(path), shared);
        }
        // Ended before the failure test, so the database is not dropped in the middle of a
        // transaction.
        db->EndTransaction();
        if (!list || !pagination || !model || entries.size() != content.entries.size())
            return *error = "a book cannot be made", nullptr;
        // Filling the book is not a change by the user. Without this, closing a book just opened
        // would ask whether to save it.
        db->SetModified(kFalse);
        if (CommandProcessor* p = TheCommandProcessor())
            p->Track(db.get());
        // The model is taken out as a plain pointer before the database moves into the shelf; the
        // database object itself stays where it is, so the pointer holds.
        m_books.push_back({path, model.get(), std::move(db)});
        m_active = path;
        return m_books.back().model;
    }

    // After true the model is gone along with its database. False means that the pointer is not
    // one of the shelf's books.
    bool Close(IBookModel* model)
    {
        for (size_t i = 0; i < m_books.size(); ++i)
            if (m_books[i].model == model)
                return CloseAt(i), true;
        return false;
    }

    // The book's new home after a save as.
    void Rename(IBookModel* model, const std::string& path)
    {
        for (auto& book : m_books)
            if (book.model == model) {
                // The active book stays active under its new path.
                if (m_active == book.path)
                    m_active = path;
                book.path = path;
                // The model gets the new file as well, because a later save takes its path from
                // there. The shared flag is carried over.
                static_cast<CBookModel*>(model)->SetFile(SysFile(path), model->IsShared() != kFalse);
            }
    }

private:
    // One open book. Path and model file are kept alike by Add and Rename; LookupBook reads this
    // one.
    struct Book {
        std::string path;
        IBookModel* model; // the database's root keeps it
        std::unique_ptr<DataBase> db;
    };
    void CloseAt(size_t i)
    {
        // Untracked while the database still exists; the erase below destroys it, and with it the
        // model and the entries.
        if (CommandProcessor* p = TheCommandProcessor())
            p->Untrack(m_books[i].db.get());
        // No other book takes over: after the active one closes, GetActiveBook gives null until
        // another is opened, created or activated.
        if (m_books[i].path == m_active)
            m_active.clear();
        m_books.erase(m_books.begin() + std::ptrdiff_t(i));
    }
    std::vector<Book> m_books;
    std::string m_active;
};

// Null before the host has started. The pointer carries no reference, so callers use it within one
// command and do not store it.
CBookShelf* TheShelf()
{
    PlugInHost* host = HostOf(Utils<ICmdUtils>());
    InterfacePtr<IBookShelf> shelf(host ? static_cast<IBookShelf*>(QueryInterfaceOrNil(host->HostObject(), IBookShelf::kDefaultIID))
                                        : nullptr);
    return static_cast<CBookShelf*>(shelf.get()); // the session keeps it
}

// The application's registry of book panels, when a plug-in adds it.
IBinderonList* QueryPanelList()
{
    PlugInHost* host = HostOf(Utils<ICmdUtils>());
    InterfacePtr<ISession> session(host ? static_cast<ISession*>(QueryInterfaceOrNil(host->HostObject(), ISession::kDefaultIID))
                                        : nullptr);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    // The result is a queried pointer that the caller must hold in an InterfacePtr, as both
    // commands that use it do. Null when no panel list has been added.
    return static_cast<IBinderonList*>(QueryInterfaceOrNil(app, IBinderonList::kDefaultIID));
}

// The reverse of CBookShelf::Add: gathers what the book file keeps. It reads the book and changes
// nothing.
BookFileContent ContentOf(IBookModel* model)
{
    BookFileContent c;
    const UIDRef ref = model->GetBookRef();
    IDataBase* db = ref.GetDataBase();
    InterfacePtr<IBookDocList> list(ref, IBookDocList::kDefaultIID);
    InterfacePtr<IBookPagination> pagination(ref, IBookPagination::kDefaultIID);
    if (pagination) {
        c.pageOrder = pagination->GetPageOrder();
        c.insertBlankPage = pagination->GetInsertBlankPage() != kFalse;
        c.autoPagination = pagination->GetAutoPagination() != kFalse;
    }
    // Back from a UID to an index. A book without a style source gives -1, because kInvalidUID is
    // not in the list.
    c.styleSource = list ? list->GetDocIndex(model->GetStyleSourceUID()) : -1;
    if (InterfacePtr<IBookSyncSettings> sync{ref, IBookSyncSettings::kDefaultIID})
        c.sync = sync->Get();
    for (int32_t i = 0; list && i < list->GetDocCount(); ++i) {
        InterfacePtr<IBookDocEntry> entry(db, list->GetNthDoc(i), IBookDocEntry::kDefaultIID);
        InterfacePtr<IDataLink> link(db, list->GetNthDoc(i), IDataLink::kDefaultIID);
        if (!entry || !link)
            continue;
        BookFileEntry e;
        ZelString text;
        entry->GetFullPath(&text);
        e.path = text.GetPlatformString();
        e.pageCount = entry->GetPageCount();
        e.startPage = entry->GetStartPage();
        entry->GetPageRange(&text);
        e.pageRange = text.GetPlatformString();
        e.changed = entry->IsChanged() != kFalse;
        // The stamps are written as stored and not read from the file again, so a change to the
        // document that the book has not taken in stays visible after saving and reopening.
        link->GetStoredStamps(&e.stampTime, &e.stampSize);
        c.entries.push_back(std::move(e));
    }
    return c;
}

// The book a command names: its item list's root, else the book file of
// its docs data, style-source data or file data.
IBookModel* BookOfCommand(ICommand* cmd)
{
    CBookShelf* shelf = TheShelf();
    if (!shelf)
        return nullptr;
    const UIDList* items = cmd->GetItemList();
    // The items are entries or the root itself; either way their database leads to the root. The
    // save, save-as, close and set-changed commands name their book in this way.
    if (items && items->GetDataBase() && items->Length() >= 1) {
        InterfacePtr<IBookModel> model(items->GetDataBase(), items->GetDataBase()->GetRootUID(), IBookModel::kDefaultIID);
        // The root must be one the shelf holds, so items from some other database do not pass as a
        // book.
        for (int32_t i = 0; model && i < shelf->GetBookCount(); ++i)
            if (shelf->GetNthBook(i) == model.get())
                return model.get();
    }
    // Once the command has docs data, the look-up there decides: null is returned when that book
    // is not open, and the later sources are not tried.
    if (InterfacePtr<IBookDocsCmdData> docs(cmd, IBookDocsCmdData::kDefaultIID); docs)
        return shelf->LookupBook(docs->GetBookPath());
    if (InterfacePtr<IBookStyleSourceCmdData> source(cmd, IBookStyleSourceCmdData::kDefaultIID); source)
        return shelf->LookupBook(source->GetBook());
    // Covers the repaginate and set-pagination commands, whose pagination data carry the reference
    // to the book.
    if (InterfacePtr<IBookPagination> pagination(cmd, IBookPagination::kDefaultIID); pagination) {
        IDataBase* db = pagination->GetBookRef().GetDataBase();
        InterfacePtr<IBookModel> model(db, db ? db->GetRootUID() : kInvalidUID, IBookModel::kDefaultIID);
        for (int32_t i = 0; model && i < shelf->GetBookCount(); ++i)
            if (shelf->GetNthBook(i) == model.get())
                return model.get();
    }
    if (InterfacePtr<IStringData> path(cmd, IStringData::kDefaultIID); path && !path->GetString().IsEmpty())
        return shelf->LookupBook(SysFile(path->GetString().GetPlatformString()));
    return nullptr;
}

// ---- commands ------------------------------------------------------------------

// A command that changes one book: its target is the book's database, and
// it tells the book's subject under its protocol once done and after each
// undo and redo.
class BookCommand : public Command {
public:
    BookCommand(IZelUnknown* boss, ZelIID protocol) : Command(boss), m_protocol(protocol) {}

protected:
    // Finds the book before the command runs and keeps it for Do. With no book the target is null
    // and Do fails with a text, so a subclass's DoBook can count on an open book.
    void SetUpTarget() override
    {
        m_book = BookOfCommand(this);
        SetTargetDataBase(m_book ? m_book->GetBookRef().GetDataBase() : nullptr);
    }
    void Do() override
    {
        if (!m_book)
            return Fail("the book is not open");
        DoBook(m_book, m_book->GetBookRef().GetDataBase());
    }
    virtual void DoBook(IBookModel* book, IDataBase* db) = 0;
    void DoNotify() override { Announce(); }
    // The stored objects are restored by the database, not here. The tables must be dropped before
    // the announcement, since an observer may ask for an entry at once and would be answered from
    // the state before the undo.
    void Undo() override
    {
        ForgetCaches();
        Announce();
    }
    void Redo() override
    {
        ForgetCaches();
        Announce();
    }

    // Keeps the reference in m_list, so the plain pointer returned holds as long as the command
    // does or until the next call.
    IBookDocList* DocList(IBookModel* book)
    {
        m_list = InterfacePtr<IBookDocList>(book->GetBookRef(), IBookDocList::kDefaultIID);
        return m_list.get();
    }

private:
    void ForgetCaches()
    {
        // Undo and redo go by the target database and not by m_book, which was set for the first
        // run.
        IDataBase* db = GetTargetDataBase();
        InterfacePtr<IBookDocList> list(db, db ? db->GetRootUID() : kInvalidUID, IBookDocList::kDefaultIID);
        if (list)
            static_cast<CBookDocList*>(list.get())->ForgetCaches();
    }
    void Announce()
    {
        IDataBase* db = GetTargetDataBase();
        InterfacePtr<ISubject> subject(db, db ? db->GetRootUID() : kInvalidUID, ISubject::kDefaultIID);
        InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
        // The command's own class goes along as the kind of change, so observers can tell an added
        // document from a moved one under the same protocol.
        if (subject && identity)
            subject->Change(identity->GetClass(), m_protocol, this);
    }
    ZelIID m_protocol;
    // Not owned: the shelf's pointer, found in SetUpTarget.
    IBookModel* m_book = nullptr;
    InterfacePtr<IBookDocList> m_list;
};

class CBookFileCmdData final : public CZelImplementation<IBookFileCmdData> {
public:
    explicit CBookFileCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetPath(const ZelString& path) override { m_path = path; }
    const ZelString& GetPath() override { return m_path; }
    void SetOpenShared(bool16 shared) override { m_shared = shared; }
    bool16 GetOpenShared() override { return m_shared; }

private:
    ZelString m_path;
    // A book is opened shared unless the caller says otherwise; CBookCreateCmd does not read the
    // flag and makes its book unshared.
    bool16 m_shared = kTrue;
};

// Carries the request and part of the answer: the prepare command reads the files and puts the new
// entries into the docs, while insert, remove and move read the docs.
class CBookDocsCmdData final : public CZelImplementation<IBookDocsCmdData> {
public:
    explicit CBookDocsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetBookPath(const SysFile& book) override { m_book = book; }
    const SysFile& GetBookPath() override { return m_book; }
    void SetFiles(const std::vector<SysFile>& files) override { m_files = files; }
    const std::vector<SysFile>& GetFiles() override { return m_files; }
    void SetDocs(const std::vector<UID>& entries) override { m_docs = entries; }
    const std::vector<UID>& GetDocs() override { return m_docs; }
    void SetPosition(int32_t position) override { m_position = position; }
    int32_t GetPosition() override { return m_position; }

private:
    SysFile m_book;
    std::vector<SysFile> m_files;
    std::vector<UID> m_docs;
    // -2 lies outside the positions PositionAfter accepts, so a caller that sets none adds at the
    // end. -1 would not do, since it means the front.
    int32_t m_position = -2;
};

class CBookStyleSourceCmdData final : public CZelImplementation<IBookStyleSourceCmdData> {
public:
    explicit CBookStyleSourceCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const SysFile& book, UID entry) override
    {
        m_book = book;
        m_entry = entry;
    }
    const SysFile& GetBook() override { return m_book; }
    UID GetEntry() override { return m_entry; }

private:
    SysFile m_book;
    UID m_entry = kInvalidUID;
};

class CBookCreateCmd final : public Command {
public:
    explicit CBookCreateCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IBookFileCmdData> data(this, IBookFileCmdData::kDefaultIID);
        CBookShelf* shelf = TheShelf();
        const std::string path = data ? Normal(data->GetPath().GetPlatformString()) : std::string();
        if (!shelf || path.empty())
            return Fail("the book file's path is not one");
        // Asked before the file is written; otherwise the file of an open book would be replaced
        // by an empty one.
        if (shelf->LookupBook(SysFile(path)))
            return Fail("a book is open at " + path);
        std::string error;
        const BookFileContent content;
        // The file is written before the book goes on the shelf, so a path that cannot be written
        // leaves no open book behind. A file already at the path is replaced.
        if (!WriteWholeFile(path, WriteBookFile(content), &error))
            return Fail(error);
        IBookModel* model = shelf->Add(path, false, content, &error);
        if (!model)
            return Fail(error);
        // The new book's root is the command's item, from which the caller can reach the model and
        // later commands can find the book.
        SetItemList(UIDList(model->GetBookRef().GetDataBase(), {model->GetBookRef().GetUID()}));
    }
    ZelString* CreateName() override { return new ZelString("New Book"); }
};

class CBookOpenCmd final : public Command {
public:
    explicit CBookOpenCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IBookFileCmdData> data(this, IBookFileCmdData::kDefaultIID);
        CBookShelf* shelf = TheShelf();
        const std::string path = data ? Normal(data->GetPath().GetPlatformString()) : std::string();
        if (!shelf || path.empty())
            return Fail("the book file's path is not one");
        // Opening a book that is open already gives the same model: its file is not read again, so
        // unsaved changes stay, and the shared flag of the request has no effect.
        IBookModel* model = shelf->LookupBook(SysFile(path));
        if (!model) {
            std::vector<uint8_t> bytes;
            BookFileContent content;
            std::string error;
            if (!ReadWholeFile(path, &bytes, &error) || !ReadBookFile(bytes, path, &content, &error))
                return Fail(path + ": " + error);
            model = shelf->Add(path, data->GetOpenShared() != kFalse, content, &error);
            if (!model)
                return Fail(error);
        }
        // Needed for the book that was open already, as Add has made a new one active by itself.
        shelf->Activate(path);
        SetItemList(UIDList(model->GetBookRef().GetDataBase(), {model->GetBookRef().GetUID()}));
    }
    ZelString* CreateName() override { return new ZelString("Open Book"); }
};

// Sets the error itself, so callers just return on false. It leaves the modified flag to them,
// because each lowers it at its own point.
bool SaveBook(IBookModel* model, const std::string& path)
{
    std::string error;
    if (!WriteWholeFile(path, WriteBookFile(ContentOf(model)), &error)) {
        Fail(error);
        return false;
    }
    return true;
}

class CBookSaveCmd final : public Command {
public:
    explicit CBookSaveCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        IBookModel* model = BookOfCommand(this);
        if (!model)
            return Fail("the book is not open");
        // The flag goes down just after a successful write. After a failed one the book stays
        // modified and a close can still offer to save it.
        if (SaveBook(model, model->GetBookFile().GetPath()))
            model->GetBookRef().GetDataBase()->SetModified(kFalse);
    }
    ZelString* CreateName() override { return new ZelString("Save Book"); }
};

class CBookSaveAsCmd final : public Command {
public:
    explicit CBookSaveAsCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        IBookModel* model = BookOfCommand(this);
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        CBookShelf* shelf = TheShelf();
        const std::string path = file ? Normal(file->GetSysFile().GetPath()) : std::string();
        if (!model || !shelf || path.empty())
            return Fail("the book or its new path is not one");
        IBookModel* other = shelf->LookupBook(SysFile(path));
        // The book's own present path is allowed and works as a plain save. A path under which
        // another book is open is refused, since two books would then share one key on the shelf.
        if (other && other != model)
            return Fail("another book is open at " + path);
        // Written first and renamed afterwards: when the write fails, the book keeps its old path
        // and its modified flag.
        if (!SaveBook(model, path))
            return;
        shelf->Rename(model, path);
        model->GetBookRef().GetDataBase()->SetModified(kFalse);
    }
    ZelString* CreateName() override { return new ZelString("Save Book As"); }
};

// Close: IIntData 0x10010 the interface flags (2: a modified book asks
// whether to save first; 0: nothing is asked and nothing written, as a
// document's close), IBoolData 0x10015 whether the question may be
// cancelled (the command then fails with 2 and the book stays open).
constexpr ZelIID IID_IBOOKCLOSEUIFLAGS{0x10010};
constexpr ZelIID IID_IBOOKCLOSECANCELALLOWED{0x10015};

class CBookCloseCmd final : public Command {
public:
    explicit CBookCloseCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        IBookModel* model = BookOfCommand(this);
        CBookShelf* shelf = TheShelf();
        if (!model || !shelf)
            return Fail("the book is not open");
        InterfacePtr<IIntData> flags(this, IID_IBOOKCLOSEUIFLAGS);
        InterfacePtr<IBoolData> cancelAllowed(this, IID_IBOOKCLOSECANCELALLOWED);
        // The question comes up when the book is modified and the flags are given and not 0.
        // Otherwise the close goes on without writing.
        if (model->GetBookRef().GetDataBase()->IsModified() && flags && flags->Get() != 0) {
            const bool cancel = cancelAllowed && cancelAllowed->Get() != kFalse;
            ZelString name(std::filesystem::path(model->GetBookFile().GetPath()).filename().string());
            ZelString text("Save changes to the book \"^1\" before closing?");
            ReplaceStringParameters(&text, &name);
            Utils<IAlertMgr> alerts;
            // The answers count the buttons: 1 saves, 2 does not, 3 cancels. With no alert service
            // the answer is taken as 2 and the book closes unsaved.
            const int32_t answer = alerts ? alerts->ModalAlert(text, ZelString("Save"), ZelString("Don't Save"),
                                                               cancel ? ZelString("Cancel") : ZelString(), 1, 4)
                                          : 2;
            if (answer == 3)
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kCancel);
            if (answer == 1 && !SaveBook(model, model->GetBookFile().GetPath()))
                return; // the book stays open with its changes
        }
        // The items may be the book's own and its database is about to go, so the list is emptied
        // before the close.
        SetItemList(UIDList());
        // Copied by value, as GetBookFile refers into the model that the next line destroys; the
        // panels need the path afterwards.
        const SysFile file = model->GetBookFile();
        shelf->Close(model);
        if (InterfacePtr<IBinderonList> panels(QueryPanelList()); panels)
            panels->CloseBookByPath(file);
    }
    ZelString* CreateName() override { return new ZelString("Close Book"); }
};

class CBookViewRequestCmd final : public Command {
public:
    explicit CBookViewRequestCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        CBookShelf* shelf = TheShelf();
        if (!file || !shelf || !shelf->LookupBook(file->GetSysFile()))
            return Fail("the book is not open");
        // No panel list is not an error: the command succeeds and shows nothing.
        InterfacePtr<IBinderonList> panels(QueryPanelList());
        if (!panels)
            return;
        // The panel is added for the book's file, and the action that comes back is the handle by
        // which it is shown.
        const ActionID action = panels->AddBook(ZelString(file->GetSysFile().GetPath()), file->GetSysFile());
        if (action != kInvalidActionID)
            (void)panels->ShowPanel(action, kTrue);
    }
    ZelString* CreateName() override { return new ZelString("Show Book"); }
};

class CBookActivateCmd final : public Command {
public:
    explicit CBookActivateCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        CBookShelf* shelf = TheShelf();
        if (!file || !shelf || !shelf->LookupBook(file->GetSysFile()))
            return Fail("the book is not open");
        shelf->Activate(file->GetSysFile().GetPath());
    }
    ZelString* CreateName() override { return new ZelString("Activate Book"); }
};

// First half of an add: makes entries for files without listing them. CBookInsertDocsCmd then
// lists them, so an entry can be looked at or handed on between the two.
class CBookPrepareDocsCmd final : public BookCommand {
public:
    explicit CBookPrepareDocsCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKDOCSPROTOCOL) {}

protected:
    void DoBook(IBookModel* book, IDataBase* db) override
    {
        InterfacePtr<IBookDocsCmdData> data(this, IBookDocsCmdData::kDefaultIID);
        IBookDocList* list = DocList(book);
        if (!data || !list)
            return Fail();
        std::vector<std::string> paths;
        // All files are checked before the first entry is made, so one bad file in the request
        // leaves no stray entries of the others.
        for (const SysFile& file : data->GetFiles()) {
            const std::string path = Normal(file.GetPath());
            if (path.empty() || !FileUtils::IsReadableRegularFile(path))
                return Fail("the document cannot be read: " + file.GetPath());
            // Asks both the book's list and the files taken so far, because two equal paths in one
            // request would not be found in the book yet.
            if (list->FindDoc(SysFile(path)) != kInvalidUID ||
                std::find(paths.begin(), paths.end(), path) != paths.end())
                return Fail("the book lists the document already: " + path);
            paths.push_back(path);
        }
        std::vector<UID> made;
        for (const std::string& path : paths) {
            const UID uid = db->NewUID(kBookDocEntryBoss);
            InterfacePtr<IBookDocEntry> entry(db, uid, IBookDocEntry::kDefaultIID);
            if (!entry)
                return Fail();
            entry->SetFile(SysFile(path));
            made.push_back(uid);
        }
        // The UIDs go both into the data and into the item list; the caller passes them on to the
        // insert command.
        data->SetDocs(made);
        SetItemList(UIDList(db, made));
    }
    ZelString* CreateName() override { return new ZelString("Add Documents"); }
};

// Turns "after this entry" into an index to insert at. In a list of 3, position -1 gives 0, 1
// gives 2, and 3 or -2 give 3, the end.
int32_t PositionAfter(int32_t position, int32_t count)
{
    return position >= -1 && position < count ? position + 1 : count;
}

class CBookInsertDocsCmd final : public BookCommand {
public:
    explicit CBookInsertDocsCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKDOCSPROTOCOL) {}

protected:
    void DoBook(IBookModel*, IDataBase* db) override
    {
        InterfacePtr<IBookDocsCmdData> data(this, IBookDocsCmdData::kDefaultIID);
        IBookDocList* list = DocList(BookOfCommand(this));
        if (!data || !list)
            return Fail();
        // An entry must be new to the list and really of the entry class. Listing one twice would
        // give two places to a UID for which the tables keep one.
        for (UID uid : data->GetDocs())
            if (list->GetDocIndex(uid) >= 0 || db->GetClass(uid) != kBookDocEntryBoss)
                return Fail("the entry is not one to insert");
        list->InsertDocs(data->GetDocs(), PositionAfter(data->GetPosition(), list->GetDocCount()));
        SetItemList(UIDList(db, data->GetDocs()));
    }
    ZelString* CreateName() override { return new ZelString("Add Documents"); }
};

class CBookRemoveDocsCmd final : public BookCommand {
public:
    explicit CBookRemoveDocsCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKDOCSPROTOCOL) {}

protected:
    void DoBook(IBookModel* book, IDataBase* db) override
    {
        InterfacePtr<IBookDocsCmdData> data(this, IBookDocsCmdData::kDefaultIID);
        IBookDocList* list = DocList(book);
        if (!data || !list)
            return Fail();
        // Checked for all entries before the first is removed, so a wrong one leaves the book as
        // it was.
        for (UID uid : data->GetDocs())
            if (list->GetDocIndex(uid) < 0)
                return Fail("the entry is not in the book");
        // The order matters: the list reads the entries' paths while removing them, so they are
        // deleted afterwards.
        list->RemoveDocs(data->GetDocs());
        // The style source must name a listed entry; when it is among those removed, the book has
        // none until another is set.
        if (std::find(data->GetDocs().begin(), data->GetDocs().end(), book->GetStyleSourceUID()) != data->GetDocs().end())
            book->SetStyleSourceUID(kInvalidUID);
        for (UID uid : data->GetDocs())
            db->DeleteUID(uid);
        SetItemList(UIDList(db, data->GetDocs()));
    }
    ZelString* CreateName() override { return new ZelString("Remove Document"); }
};

class CBookMoveDocsCmd final : public BookCommand {
public:
    explicit CBookMoveDocsCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKDOCSPROTOCOL) {}

protected:
    void DoBook(IBookModel* book, IDataBase* db) override
    {
        InterfacePtr<IBookDocsCmdData> data(this, IBookDocsCmdData::kDefaultIID);
        IBookDocList* list = DocList(book);
        if (!data || !list)
            return Fail();
        // Gathered by walking the book, so the order of the request does not matter: asked to move
        // D and B, the command moves B and D.
        std::vector<UID> moved;
        for (int32_t i = 0; i < list->GetDocCount(); ++i) // kept in book order
            if (std::find(data->GetDocs().begin(), data->GetDocs().end(), list->GetNthDoc(i)) != data->GetDocs().end())
                moved.push_back(list->GetNthDoc(i));
        // A shorter result means that an entry is not listed or was named twice; either way
        // nothing has been moved yet.
        if (moved.size() != data->GetDocs().size())
            return Fail("the entry is not in the book");
        // The position names an index of the list as it is; the entries
        // before it that move leave it.
        int32_t after = data->GetPosition();
        int32_t shift = 0;
        // Moving B and D of A B C D E after index 3 finds shift = 2. Without them the list is A C
        // E, 3 - 2 = 1 means after C, and the result is A C B D E.
        for (int32_t i = 0; i <= after && i < list->GetDocCount(); ++i)
            if (std::find(moved.begin(), moved.end(), list->GetNthDoc(i)) != moved.end())
                ++shift;
        // Taken out of the list but not deleted, so the entries keep their UIDs, pages and stamps,
        // and a style source among them stays valid.
        list->RemoveDocs(moved);
        list->InsertDocs(moved, PositionAfter(after - shift, list->GetDocCount()));
        SetItemList(UIDList(db, moved));
    }
    ZelString* CreateName() override { return new ZelString("Move Documents"); }
};

class CBookSetStyleSourceCmd final : public BookCommand {
public:
    explicit CBookSetStyleSourceCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKSTYLESOURCEPROTOCOL) {}

protected:
    void DoBook(IBookModel* book, IDataBase*) override
    {
        InterfacePtr<IBookStyleSourceCmdData> data(this, IBookStyleSourceCmdData::kDefaultIID);
        IBookDocList* list = DocList(book);
        // The entry has to be listed, so this command cannot clear the style source: kInvalidUID
        // is refused like any other UID outside the book.
        if (!data || !list || list->GetDocIndex(data->GetEntry()) < 0)
            return Fail("the style source is not an entry of the book");
        book->SetStyleSourceUID(data->GetEntry());
    }
    ZelString* CreateName() override { return new ZelString("Set Style Source"); }
};

class CBookSetDocChangedCmd final : public BookCommand {
public:
    explicit CBookSetDocChangedCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKDOCSPROTOCOL) {}

protected:
    void DoBook(IBookModel* book, IDataBase* db) override
    {
        InterfacePtr<IBoolData> flag(this, IBoolData::kDefaultIID);
        IBookDocList* list = DocList(book);
        // The items do double duty: they name the entries to mark, and through their database
        // BookOfCommand finds the book.
        const UIDList* items = GetItemList();
        if (!flag || !list || !items)
            return Fail();
        for (int32_t i = 0; i < items->Length(); ++i) {
            InterfacePtr<IBookDocEntry> entry(db, (*items)[i], IBookDocEntry::kDefaultIID);
            if (!entry || list->GetDocIndex((*items)[i]) < 0)
                return Fail("the entry is not in the book");
            entry->SetChanged(flag->Get());
        }
    }
    ZelString* CreateName() override { return new ZelString("Set Document Changed"); }
};

class CBookReplaceDocCmd final : public BookCommand {
public:
    explicit CBookReplaceDocCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKDOCSPROTOCOL) {}

protected:
    void SetUpTarget() override
    {
        // The entry names the book.
        InterfacePtr<IUIDData> entry(this, IUIDData::kDefaultIID);
        // Must come before the base call: BookCommand looks for the book in the item list, which
        // this fills from the entry.
        if (entry && entry->GetItemDataBase())
            SetItemList(UIDList(entry->GetItemDataBase(), {entry->GetUID()}));
        BookCommand::SetUpTarget();
    }
    void DoBook(IBookModel* book, IDataBase* db) override
    {
        InterfacePtr<IUIDData> which(this, IUIDData::kDefaultIID);
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        IBookDocList* list = DocList(book);
        if (!which || !file || !list || which->GetItemDataBase() != db || list->GetDocIndex(which->GetUID()) < 0)
            return Fail("the entry is not in the book");
        const std::string path = Normal(file->GetSysFile().GetPath());
        if (path.empty() || !FileUtils::IsReadableRegularFile(path))
            return Fail("the document cannot be read: " + file->GetSysFile().GetPath());
        // The same path is allowed for the entry that has it already, which then just resets its
        // numbering. A path that another entry shows is refused.
        const UID listed = list->FindDoc(SysFile(path));
        if (listed != kInvalidUID && listed != which->GetUID())
            return Fail("the book lists the document already: " + path);
        InterfacePtr<IBookDocEntry> entry(db, which->GetUID(), IBookDocEntry::kDefaultIID);
        InterfacePtr<IDataLink> link(db, which->GetUID(), IDataLink::kDefaultIID);
        if (!entry || !link)
            return Fail();
        ZelString before;
        // Read before SetFile overwrites it, as the list needs the old path to drop it from its
        // table.
        entry->GetFullPath(&before);
        entry->SetFile(SysFile(path));
        static_cast<CBookDocList*>(list)->PathChanged(before.GetPlatformString(), which->GetUID());
        // The numbers belonged to the former document. The entry counts as unknown until a
        // repagination reaches it, and with the stamps at 0 GetDocStatus does not compare the new
        // file with the old one.
        entry->SetPagination(-1, 0, ZelString(kUnknownPageRange));
        entry->SetChanged(kFalse);
        link->SetStoredStamps(0, 0);
    }
    ZelString* CreateName() override { return new ZelString("Replace Document"); }

};

// Stores the three settings without renumbering; the entries keep their pages until a repagination
// runs.
class CBookSetPaginationCmd final : public BookCommand {
public:
    explicit CBookSetPaginationCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKPAGINATIONPROTOCOL) {}

protected:
    void DoBook(IBookModel* book, IDataBase*) override
    {
        InterfacePtr<IBookPagination> settings(this, IBookPagination::kDefaultIID);
        InterfacePtr<IBookPagination> stored(book->GetBookRef(), IBookPagination::kDefaultIID);
        if (!settings || !stored)
            return Fail();
        stored->SetPageOrder(settings->GetPageOrder());
        stored->SetInsertBlankPage(settings->GetInsertBlankPage());
        stored->SetAutoPagination(settings->GetAutoPagination());
    }
    ZelString* CreateName() override { return new ZelString("Book Page Numbering Options"); }
};

// ---- repagination ----------------------------------------------------------------

ZelString RangeText(int32_t first, int32_t count)
{
    if (count <= 0)
        return ZelString(kUnknownPageRange);
    std::string text = std::to_string(first);
    if (count > 1)
        text += "-" + std::to_string(first + count - 1);
    return ZelString(text);
}

// The document's first section starts at that number: an open document
// through the change-section command (its own undo step), a closed one
// in its file.
bool Renumber(IDataBase* doc, int32_t first)
{
    InterfacePtr<ISectionList> sections(doc, doc->GetRootUID(), ISectionList::kDefaultIID);
    const UID own = sections ? sections->GetNthSection(0) : kInvalidUID;
    InterfacePtr<ISection> section(doc, own, ISection::kDefaultIID);
    if (!section)
        return false;
    // Already right: nothing is processed, so the document does not become modified and a closed
    // one is not written.
    if (section->GetStartNumber() == first)
        return true;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeSectionCmdBoss));
    InterfacePtr<ISectionCmdData> data(cmd, ISectionCmdData::kDefaultIID);
    if (!cmd || !data)
        return false;
    // The command takes a section's whole description, so the present values are read and passed
    // along; the start number is what changes.
    ZelString prefix, marker;
    section->GetPrefix(&prefix);
    section->GetMarker(&marker);
    data->Set(UIDRef(doc, own), section->GetStartPage(), first, prefix, marker, section->GetStyleClass(),
              section->GetStyleIndex(), kFalse, 0);
    return CmdUtils::ProcessCommand(cmd) == 0;
}

int32_t PageCountOf(IDataBase* doc)
{
    InterfacePtr<IPageList> pages(doc, doc->GetRootUID(), IPageList::kDefaultIID);
    // -1, the mark for an uncounted document, when the database has no page list.
    return pages ? pages->GetPageCount() : -1;
}

// Counts the entry's document and numbers it from `first`: the open
// document as it is, else its file, opened and closed for it. -1 when
// it cannot be read.
int32_t CountAndNumber(const std::string& path, int32_t knownCount, int32_t first, bool numberIt)
{
    // Asked first, because the open document may hold changes that its file does not have yet. It
    // is renumbered where it is and not saved here; that is left to whoever has it open.
    if (IDataBase* open = OpenDocumentOf(path)) {
        const int32_t count = PageCountOf(open);
        if (numberIt)
            (void)Renumber(open, first);
        return count;
    }
    // When the numbering is right and the count known, the stored count is enough and the file is
    // not opened. This keeps an add at the end from touching earlier documents.
    if (!numberIt && knownCount >= 0)
        return knownCount;
    if (!FileUtils::IsReadableRegularFile(path))
        return -1;
    InterfacePtr<IDocumentStore> store(QueryDocumentStore(Utils<ICmdUtils>()));
    UIDRef ref;
    if (!store || store->OpenDocument(SysFile(path), false, IDocumentSignalData::kOpenedToRead, &ref) != 0 ||
        !ref.GetDataBase()) {
        // An unreadable document is an answer and not a failure of the whole command, so the error
        // the open left behind is cleared.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return -1;
    }
    IDataBase* doc = ref.GetDataBase();
    const int32_t count = PageCountOf(doc);
    // Renumber also returns true when the number was right already; the modified test then avoids
    // writing a file that has not changed.
    if (numberIt && Renumber(doc, first) && doc->IsModified())
        (void)doc->Save();
    store->CloseDocument(doc);
    return count;
}

// After page 4, kContinue and kNextOdd give 5 and kNextEven gives 6. For the first entry lastPage
// is 0, so kNextEven starts the book at page 2.
int32_t FirstPageAfter(int32_t lastPage, int32_t order)
{
    int32_t first = lastPage + 1;
    if ((order == IBookPagination::kNextOdd && first % 2 == 0) || (order == IBookPagination::kNextEven && first % 2 == 1))
        ++first;
    return first;
}

// Walks the entries in order and carries the last page from one to the next. Documents of 2, 3 and
// 1 pages under kNextOdd become 1-2, 3-5 and 7: after page 5 comes 6, which is even, so the third
// moves on to 7.
class CBookRepaginateCmd final : public BookCommand {
public:
    explicit CBookRepaginateCmd(IZelUnknown* boss) : BookCommand(boss, IID_IBOOKPAGINATIONPROTOCOL) {}

protected:
    void DoBook(IBookModel* book, IDataBase* db) override
    {
        InterfacePtr<IBookPagination> settings(this, IBookPagination::kDefaultIID);
        InterfacePtr<IBookPagination> stored(book->GetBookRef(), IBookPagination::kDefaultIID);
        InterfacePtr<IIntData> startData(this, IIntData::kDefaultIID);
        InterfacePtr<IBoolData> forceData(this, IBoolData::kDefaultIID);
        IBookDocList* list = DocList(book);
        if (!settings || !stored || !list)
            return Fail();
        const int32_t order = settings->GetPageOrder();
        // Compared before the new order is stored on the next line; afterwards the two would be
        // equal.
        const bool orderChanged = stored->GetPageOrder() != order;
        // The command's settings replace the book's. A caller that fills in just the book
        // reference applies the defaults of CBookPagination.
        stored->SetPageOrder(order);
        stored->SetInsertBlankPage(settings->GetInsertBlankPage());
        stored->SetAutoPagination(settings->GetAutoPagination());
        const bool force = forceData && forceData->Get() != kFalse;
        // A new order numbers the whole book again.
        const int32_t start = orderChanged || !startData ? 0 : std::clamp(startData->Get(), 0, list->GetDocCount());
        // The last page before the start: the nearest counted entry before it.
        int32_t lastPage = 0;
        // Passes over entries without pages or with an unknown count: if entry 4 is missing and
        // entry 3 starts at 10 with 5 pages, a walk from 5 goes on after page 14.
        for (int32_t i = start - 1; i >= 0; --i) {
            InterfacePtr<IBookDocEntry> before(db, list->GetNthDoc(i), IBookDocEntry::kDefaultIID);
            if (before && before->GetPageCount() > 0) {
                lastPage = before->GetStartPage() + before->GetPageCount() - 1;
                break;
            }
        }
        for (int32_t i = start; i < list->GetDocCount(); ++i) {
            InterfacePtr<IBookDocEntry> entry(db, list->GetNthDoc(i), IBookDocEntry::kDefaultIID);
            InterfacePtr<IDataLink> link(db, list->GetNthDoc(i), IDataLink::kDefaultIID);
            if (!entry || !link)
                continue;
            ZelString path;
            entry->GetFullPath(&path);
            const int32_t first = FirstPageAfter(lastPage, order);
            // An entry that has been counted and already starts at its page needs no renumbering.
            const bool same = entry->GetStartPage() == first && entry->GetPageCount() >= 0;
            // An entry after the start that starts where it did and whose
            // open document has the pages it had ends the walk: the ones
            // after it follow unchanged.
            if (same && i > start && !force && !orderChanged) {
                IDataBase* open = OpenDocumentOf(path.GetPlatformString());
                // A document that is not open is taken at its stored count.
                if (!open || PageCountOf(open) == entry->GetPageCount())
                    break;
            }
            // The document is renumbered when its place has moved, when the caller forces it, or
            // when it has not been counted yet.
            const int32_t count = CountAndNumber(path.GetPlatformString(), entry->GetPageCount(), first,
                                                 !same || force || entry->GetPageCount() < 0);
            if (count < 0) { // missing: shown unknown, takes no pages
                entry->SetPagination(-1, 0, ZelString(kUnknownPageRange));
                // lastPage stays as it was, so the next document follows on as though this one
                // were not in the book.
                continue;
            }
            entry->SetPagination(count, first, RangeText(first, count));
            int64_t t = 0, s = 0;
            // Read after the renumbering, which may have saved the file; with older stamps
            // GetDocStatus would report this command's own save as a change.
            if (FileStamps(SysFile(path.GetPlatformString()), &t, &s))
                link->SetStoredStamps(t, s);
            // A document of 0 pages keeps its entry and takes no page number.
            if (count > 0)
                lastPage = first + count - 1;
        }
    }
    ZelString* CreateName() override { return new ZelString("Repaginate Book"); }
};

// ---- utilities -------------------------------------------------------------------

class CBookUtils final : public CZelImplementation<IBookUtils> {
public:
    explicit CBookUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The first state that applies is returned, in the order missing, open, changed. An open
    // document is thus reported as open even when its entry is marked changed.
    int32_t GetDocStatus(const UIDRef& ref) override
    {
        InterfacePtr<IBookDocEntry> entry(ref, IBookDocEntry::kDefaultIID);
        InterfacePtr<IDataLink> link(ref, IDataLink::kDefaultIID);
        if (!entry || !link)
            return kDocMissing;
        ZelString text;
        entry->GetFullPath(&text);
        const std::string path = text.GetPlatformString();
        if (!FileUtils::IsReadableRegularFile(path))
            return kDocMissing;
        // Asked before the stamps are looked at, since an open document is counted from its
        // database and not from its file.
        if (OpenDocumentOf(path))
            return kDocOpen;
        if (entry->IsChanged())
            return kDocChanged;
        int64_t storedTime = 0, storedSize = 0, t = 0, s = 0;
        link->GetStoredStamps(&storedTime, &storedSize);
        // The stamps count just when the entry has pages counted and at least one stamp stored, so
        // an entry never repaginated is not called changed. Stored time 1000 and size 52 against a
        // file of time 1000 and size 60 gives kDocChanged.
        if (entry->GetPageCount() >= 0 && (storedTime != 0 || storedSize != 0) && FileStamps(SysFile(path), &t, &s) &&
            (t != storedTime || s != storedSize))
            return kDocChanged;
        return kDocOK;
    }
    bool16 IsReadableDocument(const SysFile& file) override
    {
        // Looks at the file alone; whether its content is a document is not examined.
        return FileUtils::IsReadableRegularFile(file.GetPath()) ? kTrue : kFalse;
    }
    bool16 IsOpenInBook(const UIDRef& document, IBookModel* book, int32_t* entryIndex) override
    {
        IDataBase* db = document.GetDataBase();
        const SysFile* file = db ? db->GetSysFile() : nullptr;
        const UIDRef root = book ? book->GetBookRef() : UIDRef();
        InterfacePtr<IBookDocList> docs(root, IBookDocList::kDefaultIID);
        if (!file || file->GetPath().empty() || !docs)
            return kFalse;
        const UID entry = docs->FindDoc(*file);
        if (entry == kInvalidUID)
            return kFalse;
        // Written as soon as the entry is found, before the status is asked; when the document is
        // not in the book it is left as it was.
        if (entryIndex)
            *entryIndex = docs->GetDocIndex(entry);
        return GetDocStatus(UIDRef(root.GetDataBase(), entry)) == kDocOpen ? kTrue : kFalse;
    }
};

} // namespace

// ---- synchronising, printing, exporting --------------------------------------

class CBookSyncCmdData final : public CZelImplementation<IBookSyncCmdData> {
public:
    explicit CBookSyncCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Sets the whole request in one call. The entries are copied, and CBookOutputCmd later borrows
    // a pointer to that copy.
    void Set(const SysFile& book, const UIDList& entries, bool16 wholeBook, bool16 useStoredSettings, bool16 storeOnly) override
    {
        m_book = book;
        m_entries = entries;
        m_whole = wholeBook;
        m_stored = useStoredSettings;
        m_storeOnly = storeOnly;
    }
    const SysFile& GetBook() override { return m_book; }
    const UIDList& GetEntries() override { return m_entries; }
    bool16 IsWholeBook() override { return m_whole; }
    bool16 UsesStoredSettings() override { return m_stored; }
    bool16 IsStoreOnly() override { return m_storeOnly; }

private:
    SysFile m_book;
    UIDList m_entries;
    // Left alone, the request stands for the whole book with its stored settings, and for a real
    // run and not just storing.
    bool16 m_whole = kTrue, m_stored = kTrue, m_storeOnly = kFalse;
};

// The request of the print and export commands. Both use this one class, so which of them is meant
// is read from the command's class in Request.
class CBookOutputCmdData final : public CZelImplementation<IBookOutputCmdData> {
public:
    explicit CBookOutputCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const SysFile& book, const UIDList& entries, bool16 wholeBook) override
    {
        m_book = book;
        m_entries = entries;
        m_whole = wholeBook;
    }
    const SysFile& GetBook() override { return m_book; }
    const UIDList& GetEntries() override { return m_entries; }
    bool16 IsWholeBook() override { return m_whole; }

private:
    SysFile m_book;
    UIDList m_entries;
    bool16 m_whole = kTrue;
};

// Synchronising, printing and exporting as the host can do them now: the
// request is checked (the book open, every entry one of its own) and handed
// to the session's output engine; without one the command fails. The book
// is left as it was.
class CBookOutputCmd final : public Command {
public:
    explicit CBookOutputCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void SetUpTarget() override
    {
        // Without a shelf or a book path the target is null; Do makes the same look-up again and
        // reports the failure.
        IBookModel* book = Request().book.GetPath().empty() || !TheShelf() ? nullptr : TheShelf()->LookupBook(Request().book);
        SetTargetDataBase(book ? book->GetBookRef().GetDataBase() : nullptr);
        // Storing the synchronize options is a step of its own.
        if (InterfacePtr<IBookSyncCmdData> sync{this, IBookSyncCmdData::kDefaultIID}; sync && sync->IsStoreOnly())
            SetUndoability(kRegularUndo);
    }
    void Do() override
    {
        const Requested r = Request();
        CBookShelf* shelf = TheShelf();
        IBookModel* book = shelf && !r.book.GetPath().empty() ? shelf->LookupBook(r.book) : nullptr;
        // entries is null when the command carries neither kind of request.
        if (!book || !r.entries)
            return Fail("the book is not open");
        // An empty list has no database to compare and is allowed; a list with entries must come
        // from this book's database.
        if (r.entries->Length() > 0 && r.entries->GetDataBase() != book->GetBookRef().GetDataBase())
            return Fail("the entries are not the book's");
        // Synchronize options only stored: the book keeps the command's
        // settings (an undoable change), nothing is synchronised.
        if (InterfacePtr<IBookSyncCmdData> sync{this, IBookSyncCmdData::kDefaultIID}; sync && sync->IsStoreOnly()) {
            InterfacePtr<IBookSyncSettings> settings(this, IBookSyncSettings::kDefaultIID);
            InterfacePtr<IBookSyncSettings> stored(book->GetBookRef(), IBookSyncSettings::kDefaultIID);
            if (!settings || !stored)
                return Fail("the book keeps no synchronize settings");
            stored->Set(settings->Get());
            return;
        }
        InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
        // The engine gets the request as one line, such as "print Book.mrbb: a.mrdoc, b.mrdoc", or
        // "export Book.mrbb: all" for the whole book.
        std::string line = r.verb + " " + std::filesystem::path(r.book.GetPath()).filename().string() + ":";
        if (r.whole) {
            line += " all";
        } else {
            for (int32_t i = 0; i < r.entries->Length(); ++i) {
                InterfacePtr<IBookDocEntry> entry(book->GetBookRef().GetDataBase(), (*r.entries)[i], IBookDocEntry::kDefaultIID);
                // The whole list is checked while the line is built, so a wrong entry stops the
                // command before the engine has heard anything.
                if (!entry || !list || list->GetDocIndex((*r.entries)[i]) < 0)
                    return Fail("the entry is not in the book");
                ZelString name;
                entry->GetFileName(&name);
                line += (i ? ", " : " ") + name.GetPlatformString();
            }
        }
        PlugInHost* host = HostOf(Utils<ICmdUtils>());
        InterfacePtr<IBookOutputRecord> engine(
            host ? static_cast<IBookOutputRecord*>(QueryInterfaceOrNil(host->HostObject(), IBookOutputRecord::kDefaultIID)) : nullptr);
        if (!engine)
            return Fail("the host has no book output engine");
        engine->Add(line);
    }
    ZelString* CreateName() override
    {
        const std::string verb = Request().verb;
        InterfacePtr<IBookSyncCmdData> sync(this, IBookSyncCmdData::kDefaultIID);
        // Tested before the verb: a store-only request also has the verb synchronize, and its step
        // would otherwise carry the wrong name.
        if (sync && sync->IsStoreOnly())
            return new ZelString("Synchronize Options");
        return new ZelString(verb == "synchronize" ? "Synchronize Book" : verb == "print" ? "Print Book" : "Export Book");
    }

private:
    // The two kinds of request in one shape. The entries are borrowed from the command's data and
    // hold as long as the command does.
    struct Requested {
        std::string verb;
        SysFile book;
        const UIDList* entries = nullptr;
        bool whole = true;
    };
    Requested Request()
    {
        Requested r;
        // Synchronize data decide first. Print and export carry the same data interface, so the
        // command's class tells them apart.
        if (InterfacePtr<IBookSyncCmdData> sync{this, IBookSyncCmdData::kDefaultIID}) {
            r = {"synchronize", sync->GetBook(), &sync->GetEntries(), bool(sync->IsWholeBook())};
        } else if (InterfacePtr<IBookOutputCmdData> out{this, IBookOutputCmdData::kDefaultIID}) {
            InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
            const bool print = identity && identity->GetClass() == kBookPrintCmdBoss;
            r = {print ? "print" : "export", out->GetBook(), &out->GetEntries(), bool(out->IsWholeBook())};
        }
        return r;
    }
};

// Ties the implementations to their numbers, adds the shelf to the session and the book utilities
// to the utilities boss, and builds the classes. The texts that r.Class returns are joined and
// handed back to the caller.
std::string RegisterBooksPart(HostRegistrar& r)
{
    r.Implementation<CBookModel>(kBookModelImpl);
    r.Implementation<CBookDocList>(kBookDocListImpl);
    r.Implementation<CBookDocPage>(kBookDocPageImpl);
    r.Implementation<CBookPagination>(kBookPaginationImpl);
    r.Implementation<CBookDocEntry>(kBookDocEntryImpl);
    r.Implementation<CBookShelf>(kBookShelfImpl);
    r.Implementation<CBookFileCmdData>(kBookFileCmdDataImpl);
    r.Implementation<CBookDocsCmdData>(kBookDocsCmdDataImpl);
    r.Implementation<CBookStyleSourceCmdData>(kBookStyleSourceCmdDataImpl);
    r.Implementation<CBookUtils>(kBookUtilsImpl);
    r.Implementation<CBookCreateCmd>(kBookCreateCmdImpl);
    r.Implementation<CBookOpenCmd>(kBookOpenCmdImpl);
    r.Implementation<CBookSaveCmd>(kBookSaveCmdImpl);
    r.Implementation<CBookSaveAsCmd>(kBookSaveAsCmdImpl);
    r.Implementation<CBookCloseCmd>(kBookCloseCmdImpl);
    r.Implementation<CBookInsertDocsCmd>(kBookInsertDocsCmdImpl);
    r.Implementation<CBookRemoveDocsCmd>(kBookRemoveDocsCmdImpl);
    r.Implementation<CBookMoveDocsCmd>(kBookMoveDocsCmdImpl);
    r.Implementation<CBookPrepareDocsCmd>(kBookPrepareDocsCmdImpl);
    r.Implementation<CBookRepaginateCmd>(kBookRepaginateCmdImpl);
    r.Implementation<CBookSetStyleSourceCmd>(kBookSetStyleSourceCmdImpl);
    r.Implementation<CBookReplaceDocCmd>(kBookReplaceDocCmdImpl);
    r.Implementation<CBookActivateCmd>(kBookActivateCmdImpl);
    r.Implementation<CBookSetDocChangedCmd>(kBookSetDocChangedCmdImpl);
    r.Implementation<CBookSetPaginationCmd>(kBookSetPaginationCmdImpl);
    r.Implementation<CBookViewRequestCmd>(kBookViewRequestCmdImpl);
    r.Implementation<CBookSyncCmdData>(kBookSyncCmdDataImpl);
    r.Implementation<CBookOutputCmdData>(kBookOutputCmdDataImpl);
    r.Implementation<CBookOutputCmd>(kBookOutputCmdImpl);
    r.Implementation<CBookSyncSettings>(kBookSyncSettingsImpl);
    r.AddIn(kSessionBoss, {{IBookShelf::kDefaultIID.Get(), kBookShelfImpl.Get()}});
    r.AddIn(kUtilsBoss, {{IBookUtils::kDefaultIID.Get(), kBookUtilsImpl.Get()}});

    const uint32_t command = ICommand::kDefaultIID.Get();
    const uint32_t docs = IBookDocsCmdData::kDefaultIID.Get();
    const uint32_t fileData = IBookFileCmdData::kDefaultIID.Get();
    const zelres::IDPair sysFile{ISysFileData::kDefaultIID.Get(), kSysFileDataImpl.Get()};
    const zelres::IDPair boolData{IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()};
    const zelres::IDPair intData{IIntData::kDefaultIID.Get(), kIntDataImpl.Get()};
    // What the root of each book's database is made of. The model, list, settings and subject
    // share this one object, which is why the commands reach them all through the root UID.
    std::string e = r.Class(kBookBoss, kInvalidClass,
                            {{IBookModel::kDefaultIID.Get(), kBookModelImpl.Get()},
                             {IBookDocList::kDefaultIID.Get(), kBookDocListImpl.Get()},
                             {IBookPagination::kDefaultIID.Get(), kBookPaginationImpl.Get()},
                             {IBookSyncSettings::kDefaultIID.Get(), kBookSyncSettingsImpl.Get()},
                             {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kBookDocPageBoss, kInvalidClass, {{IBookDocPage::kDefaultIID.Get(), kBookDocPageImpl.Get()}});
    // An entry is its numbering and its data link side by side; CBookShelf::Add refuses a book
    // when either cannot be had.
    e += r.Class(kBookDocEntryBoss, kInvalidClass,
                 {{IBookDocEntry::kDefaultIID.Get(), kBookDocEntryImpl.Get()}, {IDataLink::kDefaultIID.Get(), kDataLinkImpl.Get()}});
    e += r.Class(kBookCreateCmdBoss, kInvalidClass, {{command, kBookCreateCmdImpl.Get()}, {fileData, kBookFileCmdDataImpl.Get()}});
    e += r.Class(kBookOpenCmdBoss, kInvalidClass, {{command, kBookOpenCmdImpl.Get()}, {fileData, kBookFileCmdDataImpl.Get()}});
    // No data of its own: the book has to be named by the item list. In the save-as class below,
    // the file data name the destination and not the book.
    e += r.Class(kBookSaveCmdBoss, kInvalidClass, {{command, kBookSaveCmdImpl.Get()}});
    e += r.Class(kBookSaveAsCmdBoss, kInvalidClass, {{command, kBookSaveAsCmdImpl.Get()}, sysFile, boolData});
    // The close command's two questions get IDs of their own and are declared as plain int and
    // bool data, so CBookCloseCmd can read them as IIntData and IBoolData.
    r.InterfaceType(IID_IBOOKCLOSEUIFLAGS, IIntData::kDefaultIID);
    r.InterfaceType(IID_IBOOKCLOSECANCELALLOWED, IBoolData::kDefaultIID);
    e += r.Class(kBookCloseCmdBoss, kInvalidClass,
                 {{command, kBookCloseCmdImpl.Get()},
                  {IID_IBOOKCLOSEUIFLAGS.Get(), kIntDataImpl.Get()},
                  {IID_IBOOKCLOSECANCELALLOWED.Get(), kBoolDataImpl.Get()}});
    e += r.Class(kBookActivateCmdBoss, kInvalidClass, {{command, kBookActivateCmdImpl.Get()}, sysFile});
    e += r.Class(kBookViewRequestCmdBoss, kInvalidClass, {{command, kBookViewRequestCmdImpl.Get()}, sysFile});
    // The four list commands have the same make-up, a command with docs data, and differ in their
    // implementation.
    for (auto [cls, impl] : {std::pair{kBookInsertDocsCmdBoss, kBookInsertDocsCmdImpl},
                             std::pair{kBookRemoveDocsCmdBoss, kBookRemoveDocsCmdImpl},
                             std::pair{kBookMoveDocsCmdBoss, kBookMoveDocsCmdImpl},
                             std::pair{kBookPrepareDocsCmdBoss, kBookPrepareDocsCmdImpl}})
        e += r.Class(cls, kInvalidClass, {{command, impl.Get()}, {docs, kBookDocsCmdDataImpl.Get()}});
    // The same pagination implementation as on a book's root, here as the request. The int is the
    // index to start at and the bool forces every entry from there to be counted and numbered.
    e += r.Class(kBookRepaginateCmdBoss, kInvalidClass,
                 {{command, kBookRepaginateCmdImpl.Get()},
                  {IBookPagination::kDefaultIID.Get(), kBookPaginationImpl.Get()},
                  intData,
                  boolData});
    e += r.Class(kBookSetPaginationCmdBoss, kInvalidClass,
                 {{command, kBookSetPaginationCmdImpl.Get()}, {IBookPagination::kDefaultIID.Get(), kBookPaginationImpl.Get()}});
    e += r.Class(kBookSetStyleSourceCmdBoss, kInvalidClass,
                 {{command, kBookSetStyleSourceCmdImpl.Get()},
                  {IBookStyleSourceCmdData::kDefaultIID.Get(), kBookStyleSourceCmdDataImpl.Get()}});
    e += r.Class(kBookReplaceDocCmdBoss, kInvalidClass,
                 {{command, kBookReplaceDocCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  sysFile,
                  {IStringData::kDefaultIID.Get(), kStringDataImpl.Get()}});
    // No docs data here, so the caller's item list names both the entries and the book, and the
    // bool is the flag to set.
    e += r.Class(kBookSetDocChangedCmdBoss, kInvalidClass, {{command, kBookSetDocChangedCmdImpl.Get()}, boolData});
    e += r.Class(kBookSyncCmdBoss, kInvalidClass,
                 {{command, kBookOutputCmdImpl.Get()},
                  {IBookSyncCmdData::kDefaultIID.Get(), kBookSyncCmdDataImpl.Get()},
                  {IBookSyncSettings::kDefaultIID.Get(), kBookSyncSettingsImpl.Get()}});
    // Print and export share command and data; the class ID by which they are made is their one
    // difference.
    for (ClassID cls : {kBookPrintCmdBoss, kBookExportCmdBoss})
        e += r.Class(cls, kInvalidClass,
                     {{command, kBookOutputCmdImpl.Get()}, {IBookOutputCmdData::kDefaultIID.Get(), kBookOutputCmdDataImpl.Get()}});
    return e;
}

} // namespace host
