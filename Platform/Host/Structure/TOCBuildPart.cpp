// The table of contents: the paragraph styles a table may take (over a
// book's open documents), the build step that collects the paragraphs of
// the included styles with the pages of their frames, the place step that
// makes or replaces the table's story, and the update of placed tables.
//
// A build walks each story's paragraph-style runs and reads only the
// paragraphs of included styles, so its cost follows the runs and the
// entries, not the characters; a frame is found by a binary search of the
// story's frame list. A placed table's story names its TOC data object
// (0x8c23), which names the style it was built with; the story's own
// paragraphs are never collected again.
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Model/HostLink.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <unordered_map>

namespace host {

namespace {

// Gathers paragraphs of chosen styles from one or more documents and turns them into the text of a
// table of contents. The build command finds, orders and formats them into a list of TOCParagraph
// kept in its command data; the place command takes such a list, writes it into a marked story and
// ties that story to a style. The update command does both for tables already placed. They share a
// persistent link: a story's mark refers to a data object, which refers back to the story and to
// its style. Registration at the end attaches that mark to text stories.
constexpr ImplementationID kTOCParaStyleNamesImpl{0x11614};
constexpr ImplementationID kTOCStyleRefImpl{0x11615};
constexpr ImplementationID kTOCBookDataImpl{0x7f72a};
constexpr ImplementationID kTOCDataImpl{0x7f72e};
constexpr ImplementationID kTOCPlacedCountImpl{0x7f72f};
constexpr ImplementationID kCollectTOCParaStylesCmdImpl{0x7f730};
constexpr ImplementationID kBuildTOCCmdImpl{0x7f731};
constexpr ImplementationID kPlaceTOCCmdImpl{0x7f732};
constexpr ImplementationID kUpdateTOCCmdImpl{0x7f733};
constexpr ImplementationID kUIDReferenceImpl{0x117};

// These two names are looked up in the target document when the settings give no usable style of
// their own. A document without them yields an invalid style UID.
constexpr const char* kTOCTitleStyleName = "TOC title";
constexpr const char* kTOCBodyTextStyleName = "TOC body text";

// Carries the result of the collect command: the style names found, and a count that splits them
// into a leading part and the rest.
class CTOCParaStyleNames final : public CZelImplementation<ITOCParaStyleNames> {
public:
    explicit CTOCParaStyleNames(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const Names& names, int32_t ownCount) override
    {
        m_names = names;
        // The count is kept between 0 and the number of names, so a reader may use it as an end
        // index. With three names, 5 becomes 3 and -1 becomes 0.
        m_own = std::clamp(ownCount, 0, int32_t(names.size()));
    }
    const Names& Get() override { return m_names; }
    int32_t GetOwnCount() override { return m_own; }

private:
    Names m_names;
    int32_t m_own = 0;
};

// Lets the caller of the update command name one style. It is used when the command's flag is also
// set and the reference holds a valid UID.
class CTOCStyleRef final : public CZelImplementation<ITOCStyleRef> {
public:
    explicit CTOCStyleRef(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& style) override { m_ref = style; }
    const UIDRef& GetRef() override { return m_ref; }

private:
    UIDRef m_ref;
};

// Tells the collect command whether to look beyond its target. The defaults, an empty path and
// kFalse, keep it to the target alone.
class CTOCBookData final : public CZelImplementation<ITOCBookData> {
public:
    explicit CTOCBookData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelString& bookPath, bool16 partOfBook) override
    {
        m_path = bookPath;
        m_part = partOfBook;
    }
    const ZelString& GetBookPath() override { return m_path; }
    bool16 IsPartOfBook() override { return m_part; }

private:
    ZelString m_path;
    bool16 m_part = kFalse;
};

// The object that stands for one placed table and is saved with the document. Its story is the
// text that an update refills, and its style is what placed tables are counted and looked up by.
class CTOCData final : public CZelImplementation<ITOCData> {
public:
    explicit CTOCData(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetStyle() override { return m_style; }
    void SetStyle(UID style) override
    {
        m_style = style;
        // Both setters mark the object as changed, so the new reference is written when the
        // database is saved.
        ZelUnknownDirty();
    }
    UID GetStory() override { return m_story; }
    void SetStory(UID story) override
    {
        m_story = story;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The order of the two transfers is the stored layout. Swapping them would read the style
        // of existing documents as the story.
        s->XferReference(m_style);
        s->XferReference(m_story);
    }

private:
    UID m_style = kInvalidUID;
    UID m_story = kInvalidUID;
};

// The placed tables of a database (few: one object each).
std::vector<UID> PlacedTables(IDataBase* db) { return db ? db->UIDsOfClass(kTOCDataBoss) : std::vector<UID>(); }

// Sits on a table style's own object, so the UID asked of this is the style's. The count is taken
// afresh from the placed tables at each call, with nothing cached that a placing or an update
// would have to keep current.
class CTOCPlacedCount final : public CZelImplementation<ITOCPlacedCount> {
public:
    explicit CTOCPlacedCount(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountPlaced() override
    {
        IDataBase* db = ::GetDataBase(this);
        const UID self = ::GetUID(this);
        int32_t n = 0;
        for (UID table : PlacedTables(db))
            if (InterfacePtr<ITOCData> data{db, table, ITOCData::kDefaultIID}; data && data->GetStyle() == self)
                ++n;
        return n;
    }
};

// Reaches the style table through the workspace of the database. The result is a queried
// interface, which callers hand to an InterfacePtr to hold, and it is null for a null database.
IStyleNameTable* QueryParaStyles(IDataBase* db)
{
    return db ? static_cast<IStyleNameTable*>(QueryInterfaceOrNil(
                    InterfacePtr<IZelUnknown>(db, GetWorkspaceUID(db), IID_IZELUNKNOWN), IStyleNameTable::kDefaultIID))
              : nullptr;
}

ZelString StyleName(IDataBase* db, UID style)
{
    InterfacePtr<IStyleInfo> info(db, style, IStyleInfo::kDefaultIID);
    // An empty name means that the UID has no style information. Callers treat it as a style that
    // matches nothing.
    return info ? info->GetName() : ZelString();
}

IBookShelf* QueryShelf()
{
    PlugInHost* host = HostOf(Utils<ICmdUtils>());
    return host ? static_cast<IBookShelf*>(QueryInterfaceOrNil(host->HostObject(), IBookShelf::kDefaultIID)) : nullptr;
}

// The book that lists the document, from the session's shelf.
IBookModel* BookOf(IDataBase* doc)
{
    InterfacePtr<IBookShelf> shelf(QueryShelf());
    InterfacePtr<IDocument> document(doc, doc ? doc->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
    // The book's list is searched by file, so a document that has no path yet cannot be found in
    // it.
    if (!shelf || !document || document->GetSysFile().GetPath().empty())
        return nullptr;
    // The first book on the shelf that lists the document wins when several do. The pointer
    // returned is the one GetNthBook gave, with no reference added here.
    for (int32_t i = 0; i < shelf->GetBookCount(); ++i) {
        IBookModel* book = shelf->GetNthBook(i);
        InterfacePtr<IBookDocList> docs(book ? book->GetBookRef() : UIDRef(), IBookDocList::kDefaultIID);
        if (docs && docs->FindDoc(document->GetSysFile()) != kInvalidUID)
            return book;
    }
    return nullptr;
}

// The databases a table covers: the book's open documents in book order
// (the target among them), else the target alone.
std::vector<IDataBase*> CoveredDocuments(IDataBase* target, const ZelString& bookPath, bool includeBook)
{
    std::vector<IDataBase*> out;
    InterfacePtr<IBookShelf> shelf(QueryShelf());
    // A missing shelf, an empty path or a book that is not on the shelf all leave book null. The
    // loop below is then skipped and the target is covered alone.
    IBookModel* book = includeBook && shelf && !bookPath.IsEmpty() ? shelf->LookupBook(SysFile(bookPath.GetPlatformString())) : nullptr;
    InterfacePtr<IBookDocList> docs(book ? book->GetBookRef() : UIDRef(), IBookDocList::kDefaultIID);
    IDataBase* bookDB = book ? book->GetBookRef().GetDataBase() : nullptr;
    for (int32_t i = 0; docs && i < docs->GetDocCount(); ++i) {
        InterfacePtr<IBookDocEntry> entry(bookDB, docs->GetNthDoc(i), IBookDocEntry::kDefaultIID);
        ZelString path;
        if (entry)
            entry->GetFullPath(&path);
        IDataBase* db = FindOpenDocument(path.GetPlatformString()).GetDataBase();
        // A listed document that is not open has no database and is passed over. The search keeps
        // a database from being covered twice, which would double its entries.
        if (db && std::find(out.begin(), out.end(), db) == out.end())
            out.push_back(db);
    }
    // The result holds the target in any case. If a book lists A, B and C with B closed, target C
    // gives A, C, while a target D that the book does not list gives D, A, C.
    if (std::find(out.begin(), out.end(), target) == out.end())
        out.insert(out.begin(), target);
    return out;
}

// Lists the style names a table may be built from, without reading any text. The single item in
// the command's list serves to name the target database; the names come from the style tables of
// the covered documents.
class CCollectTOCParaStylesCmd final : public Command {
public:
    explicit CCollectTOCParaStylesCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        IDataBase* target = items && items->Length() == 1 ? items->GetDataBase() : nullptr;
        InterfacePtr<ITOCBookData> book(this, ITOCBookData::kDefaultIID);
        InterfacePtr<ITOCParaStyleNames> out(this, ITOCParaStyleNames::kDefaultIID);
        if (!target || !out)
            return SetCommandFailed();
        const bool inBook = book && book->IsPartOfBook();
        ITOCParaStyleNames::Names names;
        int32_t own = 0;
        std::unordered_map<std::string, bool> seen;
        for (IDataBase* db : CoveredDocuments(target, book ? book->GetBookPath() : ZelString(), inBook)) {
            InterfacePtr<IStyleNameTable> table(QueryParaStyles(db));
            for (int32_t i = 0; table && i < table->GetNumStyles(); ++i) {
                const UID style = table->GetNthStyle(i);
                // The root style is the base of the table's hierarchy and is not offered as a
                // choice.
                if (style == table->GetRootStyleUID())
                    continue;
                const ZelString name = StyleName(db, style);
                // Documents of a book often hold styles of the same name, and entries are matched
                // by name, so a name is listed once, where it is first met.
                if (name.IsEmpty() || !seen.emplace(name.GetPlatformString(), true).second)
                    continue;
                names.emplace_back(name, name);
            }
            if (db == target)
                own = int32_t(names.size());
        }
        out->Set(names, own);
    }
};

// One paragraph found for an entry, before the table's order is made.
struct Found {
    // Index into the list CoveredDocuments returns, and the first key of the order. It puts
    // chapters in book order.
    int32_t document = 0;
    int32_t page = -1;   // its index in the document, -1 for text in no frame
    int32_t story = 0;   // the order the story was met in
    // First character of the paragraph in its story, the last key of the order.
    int32_t start = 0;
    // Index into the settings' entries, through which level, sorting and format are read later.
    size_t entry = 0;
    // The paragraph without its end character. It is never empty once the record has been kept.
    std::u16string text;
    // The page's number as it is to be printed, which need not be its index plus one. It stays
    // empty for text in no frame.
    ZelString pageText;
};

// The pages of a document's text frames: the page item that shows each
// frame (its content), and the page that item lies on, gathered in one walk
// over the spreads' items the first time a build asks.
class FramePages {
public:
    explicit FramePages(IDataBase* db) : m_db(db), m_pages(db, db->GetRootUID(), IPageList::kDefaultIID) {}

    // The page a story's character lies on: the frame whose text holds it
    // (a binary search over the chain's text starts), then that frame's
    // page. -1 and nothing for text in no frame. A story is composed at
    // most once per build (`composed`): text past its last frame stays
    // uncomposed, and asking again for each paragraph there would compose
    // nothing at the price of a pass each.
    int32_t PageOf(IFrameList* frames, int32_t index, bool& composed, ZelString* text)
    {
        if (!frames || !m_pages || frames->GetFrameCount() == 0)
            return -1;
        const int32_t damaged = composed ? -1 : frames->GetFirstDamagedIndex();
        if (damaged >= 0 && damaged <= index) {
            frames->RecomposeThruIndex(index);
            composed = true;
        }
        int32_t lo = 0, hi = frames->GetFrameCount() - 1, found = -1;
        // Finds the last frame that starts at or before the index. A negative start counts as
        // lying beyond it and turns the search to the left. With starts 0, 120 and 300 and index
        // 150, the middle frame 1 is kept, frame 2 is refused, and 1 is the answer.
        while (lo <= hi) {
            const int32_t mid = (lo + hi) / 2;
            const int32_t start = frames->GetFrameTextStart(mid);
            if (start >= 0 && start <= index) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // The search proves only that the frame starts early enough, so the end is tested too. A
        // last frame that starts at 300 and spans 80 characters holds up to 379; index 380 is
        // overset and has no page.
        if (found < 0 || index >= frames->GetFrameTextStart(found) + frames->GetFrameTextSpan(found))
            return -1;
        Gather();
        // The map is keyed by the text frame, as the frame list knows it, not by the page item
        // around it. A frame whose item lies on no page is missing from the map.
        const auto it = m_frames.find(frames->GetNthFrameUID(found).Get());
        if (it == m_frames.end())
            return -1;
        *text = it->second.second;
        return it->second.first;
    }

private:
    void Gather()
    {
        if (m_gathered)
            return;
        // Set before the walk, so that a document that yields no frames is not walked again for
        // the next paragraph.
        m_gathered = true;
        InterfacePtr<IHierarchy> root(m_db, m_db->GetRootUID(), IHierarchy::kDefaultIID);
        // Index and number are asked once per page and reused for the other frames on it.
        std::unordered_map<uint32_t, std::pair<int32_t, ZelString>> pageOf;
        for (int32_t i = 0; root && i < root->GetChildCount(); ++i) {
            InterfacePtr<IHierarchy> spread(m_db, root->GetChildUID(i), IHierarchy::kDefaultIID);
            // Descendants are taken rather than the spread's direct children, so frames nested
            // within other items are found as well.
            const UIDList items = spread ? spread->GetDescendantItems() : UIDList();
            for (int32_t k = 0; k < items.Length(); ++k) {
                InterfacePtr<IGraphicFrameData> frame(m_db, items[k], IGraphicFrameData::kDefaultIID);
                if (!frame || !frame->HasContent())
                    continue;
                const UID page = m_pages->GetPageOfItem(items[k]);
                // An item on no page is left out, and text in it later counts as text in no frame.
                if (page == kInvalidUID)
                    continue;
                auto p = pageOf.find(page.Get());
                if (p == pageOf.end()) {
                    ZelString number;
                    m_pages->GetPageString(page, &number);
                    p = pageOf.emplace(page.Get(), std::make_pair(m_pages->GetPageIndex(page), number)).first;
                }
                m_frames.emplace(frame->GetContentUID().Get(), p->second);
            }
        }
    }

    IDataBase* m_db;
    InterfacePtr<IPageList> m_pages;
    bool m_gathered = false;
    // From a text frame's UID to the index and the printed number of its page.
    std::unordered_map<uint32_t, std::pair<int32_t, ZelString>> m_frames;
};

// The mark is present on ordinary stories too, with an invalid reference until a table is placed
// there. The reference, not the presence of the mark, is therefore what tells a table's story. The
// test covers tables of any style, so one table does not collect the lines of another.
bool IsTableStory(IDataBase* db, UID story)
{
    InterfacePtr<IUIDReference> mark(db, story, IID_ITOCSTORYDATA);
    return mark && mark->GetReferenceUID() != kInvalidUID;
}

// Appends one document's matching paragraphs to out, story by story. The outer loop steps over
// style runs and the inner one over the paragraphs inside a run that belongs to an entry. The
// order of the result is not final, as BuildParagraphs sorts it.
void CollectDocument(IDataBase* db, int32_t document, const TOCStyleSettings& settings, std::vector<Found>& out)
{
    // Which entry each paragraph style of this document belongs to, asked
    // once per style met.
    std::unordered_map<uint32_t, int32_t> entryOf;
    // Styles are matched by name because style UIDs mean something in their own database only,
    // while the settings may be applied to several documents. For the same reason the cache lives
    // no longer than this call. A style that no entry names is remembered as -1.
    auto entryFor = [&](UID style) {
        auto it = entryOf.find(style.Get());
        if (it != entryOf.end())
            return it->second;
        const ZelString name = StyleName(db, style);
        int32_t e = -1;
        for (size_t i = 0; i < settings.entries.size() && !name.IsEmpty(); ++i)
            if (settings.entries[i].styleName == name) {
                e = int32_t(i);
                // When two entries name the same style, the earlier one takes its paragraphs.
                break;
            }
        return entryOf.emplace(style.Get(), e).first->second;
    };
    FramePages pages(db);
    int32_t storyOrder = 0;
    for (UID story : db->UIDsOfClass(kTextStoryBoss)) {
        if (IsTableStory(db, story))
            continue;
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        if (!model)
            continue;
        InterfacePtr<IAttributeStrand> styles(
            static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        InterfacePtr<IStrand> paragraphs(static_cast<IStrand*>(model->QueryStrand(kParagraphStrandBoss, IStrand::kDefaultIID)));
        InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
        if (!styles || !paragraphs)
            continue;
        // Stories that are skipped take no number. The number breaks ties between stories that
        // share a page.
        const int32_t order = storyOrder++;
        bool composed = false;
        const int32_t total = model->GetPrimaryStoryThreadSpan();
        for (int32_t at = 0; at < total;) {
            int32_t runStart = 0, runLength = 0;
            const UID style = styles->GetStyleUID(at, &runStart, &runLength);
            // The run must reach past the current position. Without this test an empty or stale
            // run would leave the loop where it is for ever.
            if (runLength <= 0 || runStart + runLength <= at)
                break;
            // The walk covers the primary text alone, so a run that goes on past it is cut at its
            // end.
            const int32_t runEnd = std::min(total, runStart + runLength);
            const int32_t entry = style != kInvalidUID ? entryFor(style) : -1;
            // With entry at -1 the loop body never runs and the run is stepped over unread.
            // Otherwise a run may hold several paragraphs: three headings of 10 characters in a
            // row form one run of 30, and p takes 0, 10 and 20.
            for (int32_t p = at; entry >= 0 && p < runEnd;) {
                int32_t start = 0, length = 0;
                if (paragraphs->FindRun(p, &start, &length) < 0 || length <= 0)
                    break;
                Found f;
                f.document = document;
                f.story = order;
                f.start = start;
                f.entry = size_t(entry);
                int32_t n = length;
                // The end character is part of the paragraph's run but must not reach the table,
                // where it would break the line in two. The test allows for a paragraph that has
                // none.
                if (model->GetChar(start + n - 1) == kParagraphEnd)
                    --n;
                WideString text;
                model->GetText(start, n, &text);
                f.text = text.Get();
                // The page is that of the paragraph's first character. A heading that runs over
                // into the next frame is listed where it begins.
                f.page = pages.PageOf(frames, start, composed, &f.pageText);
                // A paragraph with nothing but its end character makes no entry.
                if (!f.text.empty())
                    out.push_back(std::move(f));
                p = start + length;
            }
            at = runEnd;
        }
    }
}

// A style of the target by name, kInvalidUID when it has none.
UID TargetStyle(IStyleNameTable* table, const char* name)
{
    return table ? table->FindEntryByName(ZelString(name)) : kInvalidUID;
}

// Chooses the style of a table line from the target's styles: first the reserved value that stands
// for the body text style, then the style the entry names, then the style that was collected, by
// its name.
UID EntryParagraphStyle(IStyleNameTable* table, const TOCEntry& e)
{
    if (!table)
        return kInvalidUID;
    if (e.entryStyle == kTOCBodyTextStyleUID)
        return TargetStyle(table, kTOCBodyTextStyleName);
    // A UID that the target's table does not know, such as that of a deleted style, is not used
    // and the choice falls through to the name.
    if (e.entryStyle != kInvalidUID && table->GetStyleIndex(e.entryStyle) >= 0)
        return e.entryStyle;
    return table->FindEntryByName(e.styleName); // the same style
}

// Entries of a level whose sort flag is set are put in the order of their
// texts, each run of them between two entries of a higher level alone.
void SortLevels(const TOCStyleSettings& s, std::vector<Found>& found)
{
    size_t i = 0;
    while (i < found.size()) {
        // The pass relies on document order, which tells what hangs below what. A greater level
        // number lies deeper.
        const TOCEntry& e = s.entries[found[i].entry];
        if (!e.sortAlphabetically) {
            ++i;
            continue;
        }
        size_t j = i;
        // The range starts at an entry of this level and ends before the first one of a smaller
        // level number. It holds at least found[i], so i moves on. With levels 1, 2, 2, 3, 2, 1
        // and sorting set for level 2, i is 1 and j is 5.
        while (j < found.size() && s.entries[found[j].entry].level >= e.level) {
            ++j;
        }
        // Within [i, j) sort the entries of this level together with what
        // hangs below each of them.
        struct Group {
            // A half-open range of indexes into found: an entry of the sorted level and the deeper
            // ones after it. In the example above the groups are [1, 2), [2, 4) and [4, 5), so the
            // level 3 entry travels with its parent.
            size_t first, last;
        };
        std::vector<Group> groups;
        for (size_t k = i; k < j; ++k)
            if (s.entries[found[k].entry].level == e.level || groups.empty())
                groups.push_back({k, k + 1});
            else
                groups.back().last = k + 1;
        // Groups are compared by the text of their first entry, code unit by code unit, and equal
        // texts keep their document order. The indexes refer to found, so nothing may be moved in
        // it until this sort is done.
        std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) { return found[a.first].text < found[b.first].text; });
        std::vector<Found> sorted;
        sorted.reserve(j - i);
        for (const Group& g : groups)
            for (size_t k = g.first; k < g.last; ++k)
                sorted.push_back(std::move(found[k]));
        // The groups were moved out to a second vector because they differ in length and cannot be
        // swapped in place. Their total is j - i, so they fill the same range again.
        std::move(sorted.begin(), sorted.end(), found.begin() + std::ptrdiff_t(i));
        i = j;
    }
}

// Makes the finished list without writing it to a story: collect from the covered documents,
// order, sort the levels that ask for it, then format line by line. Style UIDs in the result are
// meant for the target. The list is empty when there is no title and nothing was found.
std::vector<TOCParagraph> BuildParagraphs(IDataBase* target, const TOCStyleSettings& s, const ZelString& bookPath)
{
    std::vector<Found> found;
    const std::vector<IDataBase*> documents = CoveredDocuments(target, bookPath, s.includeBookDocuments != kFalse);
    for (size_t d = 0; d < documents.size(); ++d)
        CollectDocument(documents[d], int32_t(d), s, found);
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.document != b.document)
            return a.document < b.document;
        // Within a document the page comes before the story, so headings from separate stories
        // interleave as a reader meets them. Text in no frame has page -1 and comes before page 0.
        if (a.page != b.page)
            return a.page < b.page;
        if (a.story != b.story)
            return a.story < b.story;
        return a.start < b.start;
    });
    // Must follow the sort above, since the levels are grouped by what stands next to what.
    SortLevels(s, found);

    InterfacePtr<IStyleNameTable> table(QueryParaStyles(target));
    std::vector<TOCParagraph> out;
    if (!s.title.IsEmpty()) {
        TOCParagraph title;
        title.text = WideString(s.title);
        // The chosen title style is used if the target's table knows it, otherwise the one with
        // the fixed name.
        title.paragraphStyle = table && s.titleStyle != kInvalidUID && table->GetStyleIndex(s.titleStyle) >= 0
                                   ? s.titleStyle
                                   : TargetStyle(table, kTOCTitleStyleName);
        out.push_back(std::move(title));
    }
    for (Found& f : found) {
        const TOCEntry& e = s.entries[f.entry];
        const std::u16string page = e.pageNumberPosition == 2 ? std::u16string() : WideString(f.pageText).Get();
        const std::u16string separator = WideString(e.separator).Get();
        // An entry is run on when its settings ask for it and the line before has the same level.
        // The first paragraph of the list, which is the title when there is one, is never
        // extended.
        const bool runOn = e.runIn && !out.empty() && out.back().level == e.level && &out.back() != &out.front();
        TOCParagraph line;
        std::u16string text;
        if (runOn) {
            // The line before is taken back out, lengthened and pushed again below, so a run-on
            // entry adds no paragraph to the list.
            line = std::move(out.back());
            out.pop_back();
            text = line.text.Get();
            text += WideString(e.runInSeparator).Get();
            text += u" ";
        }
        // Appends a piece and notes where it lies, counted from the start of the paragraph. For a
        // run-on entry nothing is noted: the line keeps the spans of its first entry, which stay
        // right because text is added at the end alone, and later numbers get no character style.
        auto mark = [&](int32_t& start, int32_t& length, const std::u16string& piece) {
            if (!runOn) {
                start = int32_t(text.size());
                length = int32_t(piece.size());
            }
            text += piece;
        };
        switch (e.pageNumberPosition) {
        case 1: // number, separator, entry
            // With entry "Intro", a tab as separator and page "12", the text is the number, the
            // tab and "Intro": the number is at 0 with length 2, the separator at 2 with length 1.
            mark(line.pageStart, line.pageLength, page);
            mark(line.separatorStart, line.separatorLength, separator);
            text += f.text;
            break;
        // No number is wanted, so the separator is left out as well and the spans keep their
        // defaults.
        case 2:
            text += f.text;
            break;
        default:
            text += f.text;
            // The same entry here gives "Intro", the tab and the number: the separator is at 5
            // with length 1, the number at 6 with length 2.
            mark(line.separatorStart, line.separatorLength, separator);
            mark(line.pageStart, line.pageLength, page);
            break;
        }
        line.text = WideString(std::move(text));
        // Level and styles belong to the entry that opened the line, and those run on to it do not
        // change them.
        if (!runOn) {
            line.level = e.level;
            line.paragraphStyle = EntryParagraphStyle(table, e);
            line.pageStyle = e.pageNumberPosition == 2 ? kInvalidUID : e.pageNumberStyle;
            line.separatorStyle = e.pageNumberPosition == 2 ? kInvalidUID : e.separatorStyle;
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The story of a placed table built with the style, when there is one.
UID TableOfStyle(IDataBase* db, UID style)
{
    // The first match is taken if several tables use the style. An invalid style matches nothing,
    // so tables that carry no style are not taken for one another's.
    for (UID table : PlacedTables(db))
        if (InterfacePtr<ITOCData> data{db, table, ITOCData::kDefaultIID}; data && data->GetStyle() == style && style != kInvalidUID)
            return data->GetStory();
    return kInvalidUID;
}

// Leaves its result in its own command data, where the caller fetches it and passes it to a place
// command. Nothing is written to a table's story here.
class CBuildTOCCmd final : public Command {
public:
    explicit CBuildTOCCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<ITOCStyleCmdData> data(this, ITOCStyleCmdData::kDefaultIID);
        IDataBase* target = data ? data->GetTarget().GetDataBase() : nullptr;
        if (!target || data->GetSettings().entries.empty())
            return SetCommandFailed();
        // Looks for the table to replace by its style. An invalid UID, whether none was found or
        // none was wanted, makes the place step create a new frame.
        const UID replaced = data->GetReplaceExisting() ? TableOfStyle(target, data->GetStyle()) : kInvalidUID;
        data->SetResult(replaced, BuildParagraphs(target, data->GetSettings(), data->GetBookPath()));
    }
};

// A new frame for the table on the first page, inset from its edges.
UID NewTableStory(IDataBase* db)
{
    InterfacePtr<IPageList> pages(db, db->GetRootUID(), IPageList::kDefaultIID);
    const UID page = pages ? pages->GetNthPageUID(0) : kInvalidUID;
    InterfacePtr<IHierarchy> h(db, page, IHierarchy::kDefaultIID);
    InterfacePtr<IGeometry> g(db, page, IGeometry::kDefaultIID);
    if (!h || !g)
        return kInvalidUID;
    const ZelRect r = g->GetBounds();
    const double inset = 36, left = double(r.left), top = double(r.top);
    // The far edges are held at least one unit beyond the near ones, so a tiny page still gives a
    // frame with an area. A page 600 wide gives 36 to 564; one 50 wide gives 36 to 37 instead of
    // ending at 14.
    const double right = std::max(left + inset + 1, double(r.right) - inset), bottom = std::max(top + inset + 1, double(r.bottom) - inset);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> item(cmd, INewPageItemCmdData::kDefaultIID);
    InterfacePtr<IPageItemContentData> content(cmd, IPageItemContentData::kDefaultIID);
    if (!item || !content)
        return kInvalidUID;
    item->Set(db, kSplineItemBoss, 0, h->GetSpreadUID(), std::vector<ZelPoint>{ZelPoint{left + inset, top + inset}, ZelPoint{right, bottom}});
    content->Set(UIDRef(db, kInvalidUID), IPageItemContentData::kTextContent);
    if (CmdUtils::ProcessCommand(cmd) != 0 || cmd->GetItemList()->Length() != 1)
        return kInvalidUID;
    // The command returns the page item. Its content is the text frame, and the story is asked of
    // that.
    InterfacePtr<IGraphicFrameData> frame(db, (*cmd->GetItemList())[0], IGraphicFrameData::kDefaultIID);
    InterfacePtr<ITextFrame> text(db, frame ? frame->GetContentUID() : kInvalidUID, ITextFrame::kDefaultIID);
    return text ? text->GetStoryUID() : kInvalidUID;
}

// The story's text becomes the table's: its paragraphs and their styles,
// the page numbers' and separators' character styles. Inside a command.
bool FillTableStory(IDataBase* db, UID story, const std::vector<TOCParagraph>& paragraphs)
{
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    if (!model)
        return false;
    std::u16string joined;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        // Ends are put between paragraphs and not after the last, which uses the end character
        // already in the story. One more would leave an empty paragraph at the foot of the table.
        if (i)
            joined += kParagraphEnd;
        joined += paragraphs[i].text.Get();
    }
    const WideString text(std::move(joined));
    // A story "abc" with its end has a span of 4, so 3 characters are replaced. A new story holds
    // the end alone, old is 0, and the text is inserted instead.
    const int32_t old = model->GetPrimaryStoryThreadSpan() - 1; // the last paragraph end stays
    if (old > 0)
        (void)model->Replace(0, old, text);
    else if (!text.IsEmpty())
        (void)model->Insert(0, text);
    InterfacePtr<IAttributeStrand> paraStyles(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> charStyles(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    if (!paraStyles || !charStyles)
        return false;
    int32_t at = 0;
    for (const TOCParagraph& p : paragraphs) {
        // One more than the text, to take in the paragraph end. For the last paragraph that is the
        // story's own. Titles and lines of 8 characters thus start at 0, 9, 18 and so on.
        const int32_t length = p.text.Length() + 1;
        (void)paraStyles->ApplyStyle(at, length, p.paragraphStyle);
        (void)charStyles->ApplyStyle(at, length, kInvalidUID);
        // Number and separator are styled after the paragraph's character style was set to none, a
        // step that clears what the replaced text left behind and would also wipe these if it came
        // later. The spans count from the paragraph, so at is added: a number at 6 in a line that
        // starts at 9 lies at 15.
        if (p.pageStyle != kInvalidUID && p.pageLength > 0)
            (void)charStyles->ApplyStyle(at + p.pageStart, p.pageLength, p.pageStyle);
        if (p.separatorStyle != kInvalidUID && p.separatorLength > 0)
            (void)charStyles->ApplyStyle(at + p.separatorStart, p.separatorLength, p.separatorStyle);
        at += length;
    }
    return true;
}

// Marks the story as the style's table (its data object made once).
void MarkTableStory(IDataBase* db, UID story, UID style)
{
    InterfacePtr<IUIDReference> mark(db, story, IID_ITOCSTORYDATA);
    if (!mark)
        return;
    // A story that is already marked keeps its data object. A second one would make the table
    // count twice and be updated twice.
    UID table = mark->GetReferenceUID();
    if (table == kInvalidUID) {
        table = db->NewUID(kTOCDataBoss);
        mark->SetReferenceUID(table);
    }
    // Both directions of the link are set, story to object above and object to story here. Updates
    // start from the object and need its story; collecting starts from the story and needs its
    // mark.
    if (InterfacePtr<ITOCData> data{db, table, ITOCData::kDefaultIID}) {
        data->SetStory(story);
        data->SetStyle(style);
    }
}

// Writes a list made earlier by a build. It does not look at the documents again, so the text is
// as current as the build it came from.
class CPlaceTOCCmd final : public Command {
public:
    explicit CPlaceTOCCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITOCStyleCmdData> data(this, ITOCStyleCmdData::kDefaultIID);
        IDataBase* db = data ? data->GetTarget().GetDataBase() : nullptr;
        if (!db || data->GetResultList().empty())
            return SetCommandFailed();
        UID story = data->GetResultStory();
        // The story found at build time is used if it still carries a table's mark. Otherwise a
        // new frame is made, and ordinary text is not overwritten.
        if (story == kInvalidUID || !IsTableStory(db, story))
            story = NewTableStory(db);
        if (story == kInvalidUID || !FillTableStory(db, story, data->GetResultList()))
            return SetCommandFailed();
        // Marked after the fill has succeeded, so a story that could not be filled is not tied to
        // the style here.
        MarkTableStory(db, story, data->GetStyle());
        // The item list hands the table's story back to the caller.
        SetItemList(UIDList(db, std::vector<UID>{story}));
    }
    ZelString* CreateName() override { return new ZelString("Create Table of Content"); }
};

// Rebuilds tables in place from one style's settings. The single item must carry the list of table
// styles, from which the current style is read when no style is named.
class CUpdateTOCCmd final : public Command {
public:
    explicit CUpdateTOCCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        IDataBase* db = items && items->Length() == 1 ? items->GetDataBase() : nullptr;
        InterfacePtr<ITOCStyleList> list(db, db ? (*items)[0] : kInvalidUID, ITOCStyleList::kDefaultIID);
        InterfacePtr<IBoolData> byStyle(this, IBoolData::kDefaultIID);
        InterfacePtr<ITOCStyleRef> named(this, ITOCStyleRef::kDefaultIID);
        if (!list)
            return SetCommandFailed();
        // Both the flag and a valid reference are needed. With either missing the current style
        // applies, and to all placed tables.
        const bool oneStyle = byStyle && byStyle->Get() && named && named->GetRef().GetUID() != kInvalidUID;
        const UID style = oneStyle ? named->GetRef().GetUID() : list->GetCurrentStyle();
        InterfacePtr<ITOCStyle> settings(db, style, ITOCStyle::kDefaultIID);
        if (!settings || settings->GetSettings().entries.empty())
            return SetCommandFailed();
        ZelString bookPath;
        // The path is looked up in any case, but BuildParagraphs uses it only if the style's
        // settings include the book's documents.
        if (IBookModel* book = BookOf(db))
            book->GetBookPath(&bookPath);
        int32_t updated = 0;
        for (UID table : PlacedTables(db)) {
            InterfacePtr<ITOCData> data(db, table, ITOCData::kDefaultIID);
            // With one style named, tables of other styles are left alone. Without one, every
            // table is rebuilt with the current style and takes it over below.
            if (!data || (oneStyle && data->GetStyle() != style))
                continue;
            // Runs once per table, so three tables to update walk the covered documents three
            // times.
            const std::vector<TOCParagraph> paragraphs = BuildParagraphs(db, settings->GetSettings(), bookPath);
            if (!FillTableStory(db, data->GetStory(), paragraphs))
                return SetCommandFailed();
            data->SetStyle(style);
            ++updated;
        }
        // Finding no table to update counts as a failure, which tells the caller that nothing was
        // changed.
        if (updated == 0)
            SetCommandFailed();
    }
    ZelString* CreateName() override { return new ZelString("Update Table of Content"); }
};

} // namespace

// Makes the part known to the host: implementations first, then what is added to existing classes,
// then the classes of its own. The texts that the Class calls return are joined into one and given
// back to the caller.
std::string RegisterTOCBuildPart(HostRegistrar& r)
{
    // Gives the story's mark the type of a UID reference under its own interface ID, so that it
    // can be queried apart from any other reference on the object.
    r.InterfaceType(IID_ITOCSTORYDATA, IUIDReference::kDefaultIID);
    r.Implementation<CTOCParaStyleNames>(kTOCParaStyleNamesImpl);
    r.Implementation<CTOCStyleRef>(kTOCStyleRefImpl);
    r.Implementation<CTOCBookData>(kTOCBookDataImpl);
    r.Implementation<CTOCData>(kTOCDataImpl);
    r.Implementation<CTOCPlacedCount>(kTOCPlacedCountImpl);
    r.Implementation<CCollectTOCParaStylesCmd>(kCollectTOCParaStylesCmdImpl);
    r.Implementation<CBuildTOCCmd>(kBuildTOCCmdImpl);
    r.Implementation<CPlaceTOCCmd>(kPlaceTOCCmdImpl);
    r.Implementation<CUpdateTOCCmd>(kUpdateTOCCmdImpl);
    // Puts the mark on the text story class. Without it no story could be recognised as a table's,
    // and an update would collect the lines of the old table.
    r.AddIn(kTextStoryBoss, {{IID_ITOCSTORYDATA.Get(), kUIDReferenceImpl.Get()}});
    // Puts the count on the style itself, which is why CountPlaced can compare with its own UID.
    r.AddIn(kTOCStyleBoss, {{ITOCPlacedCount::kDefaultIID.Get(), kTOCPlacedCountImpl.Get()}});
    const uint32_t command = ICommand::kDefaultIID.Get();
    const uint32_t settings = ITOCStyleCmdData::kDefaultIID.Get();
    // Build and place carry the same data implementation, so target, story and result list pass
    // from one to the other through one interface.
    const uint32_t settingsImpl = 0x11604;
    std::string e = r.Class(kTOCDataBoss, kInvalidClass, {{ITOCData::kDefaultIID.Get(), kTOCDataImpl.Get()}});
    e += r.Class(kCollectTOCParaStylesCmdBoss, kInvalidClass,
                 {{command, kCollectTOCParaStylesCmdImpl.Get()},
                  {ITOCBookData::kDefaultIID.Get(), kTOCBookDataImpl.Get()},
                  {ITOCParaStyleNames::kDefaultIID.Get(), kTOCParaStyleNamesImpl.Get()},
                  {IIntData::kDefaultIID.Get(), 0x1007}});
    e += r.Class(kBuildTOCCmdBoss, kInvalidClass,
                 {{command, kBuildTOCCmdImpl.Get()}, {settings, settingsImpl}, {IStringListData::kDefaultIID.Get(), 0x102f}});
    e += r.Class(kPlaceTOCCmdBoss, kInvalidClass, {{command, kPlaceTOCCmdImpl.Get()}, {settings, settingsImpl}});
    // The update command has no settings data of its own. It takes a flag and a style reference
    // and reads the settings from the style.
    e += r.Class(kUpdateTOCCmdBoss, kInvalidClass,
                 {{command, kUpdateTOCCmdImpl.Get()}, {IBoolData::kDefaultIID.Get(), 0x1004},
                  {ITOCStyleRef::kDefaultIID.Get(), kTOCStyleRefImpl.Get()}});
    return e;
}

} // namespace host
