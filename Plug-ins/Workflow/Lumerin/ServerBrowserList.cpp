// The server browser list of the browse dialogs: the rows of the browse
// location's folder (a row per listed member, with its icon and its four
// column texts), sorted by the location's column as text, shown in the
// location's direction and filtered by type, and the path and Server popups
// that move the location.
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/ServerChecks.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/ListWidgets.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace lumerin {

namespace {

using vistrel::IIconSuiteData;
using vistrel::IListBoxController;

constexpr int32_t kPlaceMode = 2;
constexpr int32_t kAllDocumentsFilter = 1;
constexpr int32_t kListWidth = 608, kListHeight = 250;

// Content types the Place dialog places, compared whole.
constexpr std::array<const char*, 26> kPlaceableTypes = {
    "image/jpeg", "image/gif", "image/ief", "image/png", "image/tiff", "image/epsf", "image/x-xpress-eps",
    "image/pict", "image/bmp", "application/x-scrivle", "application/x-scrivle-dud", "application/x-quark-express",
    "application/x-pixmere", "application/pdf", "application/postscript", "application/x-tarnwell",
    "application/msword", "text/plain", "text/html", "text/richtext", "text/rtf", "text/xml", "text/x-sgml",
    "text/tab-separated-values", "text/comma-separated-values", "text/pict"};

enum RowIcon : int32_t { kFolderIcon = 3002, kFileIcon = 3003, kDocumentIcon = 3004, kOtherIcon = 3008,
                         kPlaceableIcon = 3009 };

// The sort column's place among a row's column texts: owner, size, date,
// else the name.
size_t SortColumnText(int32_t column) { return column >= 1 && column <= 3 ? size_t(column) : 0; }

IControlView* Child(IZelUnknown* panelBoss, WidgetID id)
{
    InterfacePtr<IPanelControlData> panel(panelBoss, IPanelControlData::kDefaultIID);
    return panel ? panel->FindWidget(id) : nullptr;
}

// The cells of a row: its column texts in the order of the columns (name,
// owner, size, date) and its icon.
using ColumnTexts = std::array<InterfacePtr<ITextControlData>, 4>;
struct RowCells {
    ColumnTexts texts;
    InterfacePtr<IIconSuiteData> icon;
};
RowCells FindRowCells(IPanelControlData& cells)
{
    RowCells found;
    const WidgetID ids[] = {kRowNameWidgetID, kRowOwnerWidgetID, kRowSizeWidgetID, kRowDateWidgetID};
    for (size_t c = 0; c < found.texts.size(); ++c)
        found.texts[c] = InterfacePtr<ITextControlData>(cells.FindWidget(ids[c]), ITextControlData::kDefaultIID);
    found.icon = InterfacePtr<IIconSuiteData>(cells.FindWidget(kRowIconWidgetID), IIconSuiteData::kDefaultIID);
    return found;
}

class CServerBrowserList : public CZelImplementation<IServerBrowserList> {
public:
    explicit CServerBrowserList(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Refresh() override { Populate(); }
    void Populate() override
    {
        InterfacePtr<IBrowseLocation> where(this, IBrowseLocation::kDefaultIID);
        InterfacePtr<IServerFileList> files(this, IServerFileList::kDefaultIID);
        if (!where || !files)
            return;
        const ZelString folder = where->GetFolder();
        ZelString serverURL;
        GetServerURLByNickname(where->GetServer(), &serverURL);
        // Rows for the members beyond the rows shown now are made and filled
        // while the listing arrives; the rows shown keep showing the folder
        // they show until the listing is whole, then are filled anew.
        RowArrivals arriving(*this, m_rows.size(), Mode() == kPlaceMode);
        if (!files->LoadArriving(serverURL, folder, &arriving, kTrue)) {
            where->GoTo(ZelString(), ZelString(), 0, kTrue); // announces the folder change: populated again
            return;
        }
        m_rows = arriving.Finish(files->GetEntries(), std::move(m_rows));
        Resort();
    }
    void Resort() override
    {
        InterfacePtr<IBrowseLocation> where(this, IBrowseLocation::kDefaultIID);
        const size_t column = SortColumnText(where ? where->GetSortColumn() : 0);
        // A column sorts by its text in the host string's order (its
        // comparator's), ties by the order listed. Each row keeps the texts
        // it put into its cells, so sorting neither asks the widgets nor
        // copies a text.
        std::vector<size_t>& order = m_order;
        order.resize(m_rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int c = m_rows[a].keys[column].compare(m_rows[b].keys[column]);
            return c < 0 || (c == 0 && a < b);
        });
        // The rows move into their places in the list itself, a cycle of
        // the order at a time (row k takes the row at order[k]); a place
        // done points at itself.
        for (size_t start = 0; start < order.size(); ++start) {
            if (order[start] == start)
                continue;
            Row held = std::move(m_rows[start]);
            size_t k = start;
            while (order[k] != start) {
                const size_t from = order[k];
                m_rows[k] = std::move(m_rows[from]);
                order[k] = k;
                k = from;
            }
            m_rows[k] = std::move(held);
            order[k] = k;
        }
        Rebuild();
    }
    void Rebuild() override
    {
        IControlView* box = Child(this, kBrowserRowsWidgetID);
        InterfacePtr<IPanelControlData> rows(box, IPanelControlData::kDefaultIID);
        InterfacePtr<IBrowseLocation> where(this, IBrowseLocation::kDefaultIID);
        if (!rows || !where)
            return;
        if (box->GetWidth() == 0) // the rows' list below the headers: the browser's width
            box->Resize(kListWidth, kListHeight);
        rows->RemoveAllWidgets();
        m_shown.clear();
        const bool ascending = where->IsAscending();
        const int32_t filter = where->GetFilter();
        const int32_t mode = Mode();
        const int32_t n = int32_t(m_rows.size());
        for (int32_t k = 0; k < n; ++k) {
            const size_t i = size_t(ascending ? k : n - 1 - k);
            if (!Passes(m_rows[i].entry, filter, mode))
                continue;
            rows->AddWidget(m_rows[i].widget);
            m_shown.push_back(i);
        }
    }
    void RebuildAgain() override { Rebuild(); }

    bool16 AnySelectedIsCollection() override
    {
        return AnySelected([](IServerFileEntry* e) { return e->IsCollection() != kFalse; });
    }
    bool16 AnySelectedIsHostDocument() override
    {
        return AnySelected([](IServerFileEntry* e) { return e->IsLayoutDocument() != kFalse; });
    }
    bool16 AnySelectedIsFile() override
    {
        return AnySelected([](IServerFileEntry* e) { return e->IsCollection() == kFalse; });
    }
    bool16 AnySelectedIsCheckedOut() override
    {
        return AnySelected([](IServerFileEntry* e) { return e->IsCheckedOut() != kFalse; });
    }
    ZelString URLAt(int32_t index) override
    {
        InterfacePtr<IServerFileEntry> e(EntryAt(index));
        return e ? e->GetURL() : ZelString();
    }
    ZelString SelectedURL() override { return URLAt(SelectedIndex()); }
    ZelString CurrentFolderURL() override
    {
        InterfacePtr<IBrowseLocation> where(this, IBrowseLocation::kDefaultIID);
        return where ? where->GetFolder() : ZelString();
    }
    int32_t SelectedIndex() override
    {
        std::vector<int32_t> rows;
        SelectedIndices(rows);
        return rows.empty() ? -1 : rows.front();
    }
    ZelString SelectedName() override
    {
        InterfacePtr<IServerFileEntry> e(EntryAt(SelectedIndex()));
        return e ? e->GetName() : ZelString();
    }
    void SelectedIndices(std::vector<int32_t>& indices) override
    {
        indices.clear();
        InterfacePtr<IListBoxController> box(Child(this, kBrowserRowsWidgetID), IListBoxController::kDefaultIID);
        if (box)
            box->GetSelectedRows(indices);
    }
    int32_t SelectedCount() override
    {
        std::vector<int32_t> rows;
        SelectedIndices(rows);
        return int32_t(rows.size());
    }
    IServerFileEntry* EntryAt(int32_t index) override
    {
        if (index < 0 || size_t(index) >= m_shown.size())
            return nullptr;
        IServerFileEntry* e = m_rows[m_shown[size_t(index)]].entry.get();
        e->AddRef();
        return e;
    }

private:
    struct Row {
        InterfacePtr<IControlView> widget;
        InterfacePtr<IServerFileEntry> entry;
        RowCells cells; // the widget's own, found once for the widget's life
        bool cellsFound = false;
        std::array<std::string, 4> keys; // the texts of cells.texts, as set
    };

    // A row's column texts (name, owner, size, date) and icon.
    struct RowTexts {
        std::array<ZelString, 4> shown;
        int32_t icon = 0;
    };
    RowTexts TextsOf(IServerFileEntry* e, bool16 place)
    {
        return {{e->GetName(), e->GetOwner(kTrue), e->GetSize(kTrue), e->GetModified(kTrue)}, IconOf(e, place)};
    }

    // Fills a row's cells with the entry's texts and icon; false when the
    // widget has no cells (the row is not shown).
    bool Fill(Row& row, IServerFileEntry* e, bool16 place) { return Fill(row, e, TextsOf(e, place)); }
    bool Fill(Row& row, IServerFileEntry* e, const RowTexts& texts)
    {
        if (!row.cellsFound) {
            InterfacePtr<IPanelControlData> cells(row.widget, IPanelControlData::kDefaultIID);
            if (!cells)
                return false;
            row.cells = FindRowCells(*cells);
            row.cellsFound = true;
        }
        if (row.widget->IsHilited())
            row.widget->Hilite(kFalse); // a row shown before, selected then
        for (size_t c = 0; c < row.keys.size(); ++c) {
            ITextControlData* text = row.cells.texts[c];
            if (text)
                row.keys[c] = texts.shown[c].GetPlatformString(); // into the room the key had
            else
                row.keys[c].clear();
            if (text)
                text->SetString(texts.shown[c]);
        }
        if (row.cells.icon)
            row.cells.icon->SetIconID(texts.icon);
        e->AddRef();
        row.entry = InterfacePtr<IServerFileEntry>(e);
        return true;
    }

    // count new row widgets, made together.
    static std::vector<Row> MakeRows(size_t count)
    {
        std::vector<Row> rows;
        if (count == 0)
            return rows;
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        std::vector<IControlView*> made;
        if (dialogs)
            dialogs->CreateWidgetsFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserRowView}, int32_t(count), made);
        rows.reserve(made.size());
        for (IControlView* view : made) {
            rows.emplace_back();
            rows.back().widget = InterfacePtr<IControlView>(view);
        }
        return rows;
    }

    // The rows of a listing as it arrives. A row widget serves each entry:
    // those of the rows shown until now, filled anew once the listing is
    // whole, and for the entries beyond them new ones, made together and
    // filled a batch at a time while the listing arrives; what the list no
    // longer needs goes. Going from folder to folder (or refreshing one)
    // then neither makes nor destroys the rows of a large folder again, and
    // a new list's rows are made while the server still sends.
    class RowArrivals final : public IServerFileArrivals {
    public:
        RowArrivals(CServerBrowserList& list, size_t shown, bool16 place) : m_list(list), m_shown(shown), m_place(place)
        {
        }
        void EntriesArrived(const std::vector<IServerFileEntry*>& entries) override
        {
            if (entries.size() < m_prepared.size() + m_fresh.size())
                TakeBack(entries.size());
            // The texts of the entries the shown rows will show, ready to go
            // in once the listing is whole.
            for (size_t i = m_prepared.size(); i < std::min(entries.size(), m_shown); ++i) {
                entries[i]->AddRef();
                m_prepared.push_back({InterfacePtr<IServerFileEntry>(entries[i]), m_list.TextsOf(entries[i], m_place)});
            }
            if (entries.size() >= m_shown + m_fresh.size() + kRowsPerBatch)
                Extend(entries, entries.size());
        }
        // Every entry's row, in the entries' order: the shown rows' widgets
        // first, then the rows made while the listing arrived, then new ones.
        std::vector<Row> Finish(const std::vector<IServerFileEntry*>& entries, std::vector<Row> shownRows)
        {
            const size_t n = entries.size();
            if (m_shown + m_fresh.size() > n)
                TakeBack(n);
            const size_t first = std::min(n, m_shown); // the entries the shown rows' widgets serve
            std::vector<Row> pool;
            pool.reserve(first);
            for (Row& old : shownRows)
                if (pool.size() < first && old.widget) {
                    pool.emplace_back();
                    pool.back().widget = std::move(old.widget);
                    pool.back().cells = std::move(old.cells);
                    pool.back().cellsFound = old.cellsFound;
                    pool.back().keys = std::move(old.keys); // their room serves the new texts
                }
            if (pool.size() < first) { // a shown row without its widget (none is expected)
                std::vector<Row> more = MakeRows(first - pool.size());
                std::move(more.begin(), more.end(), std::back_inserter(pool));
            }
            Extend(entries, n);
            std::vector<Row> done;
            done.reserve(n);
            for (size_t i = 0; i < first && i < pool.size(); ++i) {
                const bool ready = i < m_prepared.size() && m_prepared[i].first.get() == entries[i];
                if (ready ? m_list.Fill(pool[i], entries[i], m_prepared[i].second)
                          : m_list.Fill(pool[i], entries[i], m_place))
                    done.push_back(std::move(pool[i]));
            }
            m_prepared.clear();
            for (Row& row : m_fresh)
                if (row.entry)
                    done.push_back(std::move(row));
            m_fresh.clear();
            return done;
        }

    private:
        static constexpr size_t kRowsPerBatch = 256;

        // Rows for the entries [m_shown + m_fresh.size(), end).
        void Extend(const std::vector<IServerFileEntry*>& entries, size_t end)
        {
            const size_t from = m_shown + m_fresh.size();
            if (end <= from)
                return;
            std::vector<Row> made;
            if (m_spare.size() < end - from) {
                made = MakeRows(end - from - m_spare.size());
            }
            for (size_t i = from; i < end; ++i) {
                Row row;
                if (!m_spare.empty()) {
                    row = std::move(m_spare.back());
                    m_spare.pop_back();
                } else if (!made.empty()) {
                    row = std::move(made.back());
                    made.pop_back();
                } else {
                    row.widget = InterfacePtr<IControlView>(); // none could be made: the entry has no row
                }
                if (row.widget)
                    m_list.Fill(row, entries[i], m_place);
                m_fresh.push_back(std::move(row));
            }
        }
        // The entries beyond `size` were taken back: their rows' widgets
        // wait for the entries that come instead.
        void TakeBack(size_t size)
        {
            if (m_prepared.size() > size)
                m_prepared.resize(size);
            const size_t keep = size > m_shown ? size - m_shown : 0;
            while (m_fresh.size() > keep) {
                Row row = std::move(m_fresh.back());
                m_fresh.pop_back();
                row.entry = InterfacePtr<IServerFileEntry>();
                if (row.widget)
                    m_spare.push_back(std::move(row));
            }
        }

        CServerBrowserList& m_list;
        const size_t m_shown;           // entries below it get the shown rows' widgets at the end
        const bool16 m_place;
        std::vector<Row> m_fresh;       // the rows of entries [m_shown, m_shown + size)
        std::vector<Row> m_spare;       // widgets of rows taken back
        // The entries [0, size) below m_shown, each with its row's texts.
        std::vector<std::pair<InterfacePtr<IServerFileEntry>, RowTexts>> m_prepared;
    };

    // The mode of the dialog that holds the browser (2: the Place dialog).
    int32_t Mode()
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        IControlView* top = view.get();
        while (top && top->GetParentWidget())
            top = top->GetParentWidget();
        InterfacePtr<IBrowseDialogData> data(top, IBrowseDialogData::kDefaultIID);
        return data ? data->GetMode() : 0;
    }
    // A placeable content type, or an extension the host's importers read
    // (asked once per list).
    bool Placeable(IServerFileEntry* e)
    {
        const std::string type = e->GetType().GetPlatformString();
        if (std::find(kPlaceableTypes.begin(), kPlaceableTypes.end(), type) != kPlaceableTypes.end())
            return true;
        if (!m_extensionsLoaded) {
            m_extensionsLoaded = true;
            std::vector<ZelString> found;
            if (InterfacePtr<IFileTypeRegistry> registry{CreateObjectTyped<IFileTypeRegistry>(kFileTypeRegistryBoss)})
                registry->GetImportExtensions(found);
            for (const ZelString& x : found)
                m_extensions.push_back(Upper(x.GetPlatformString()));
        }
        const std::string name = e->GetName().GetPlatformString();
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            return false;
        return std::find(m_extensions.begin(), m_extensions.end(), Upper(name.substr(dot + 1))) != m_extensions.end();
    }
    static std::string Upper(std::string text)
    {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return text;
    }
    int32_t IconOf(IServerFileEntry* e, bool16 place)
    {
        if (e->IsCollection())
            return kFolderIcon;
        if (place && Placeable(e))
            return kPlaceableIcon;
        if (e->IsLayoutDocument())
            return kDocumentIcon;
        return place ? kOtherIcon : kFileIcon;
    }
    bool Passes(IServerFileEntry* e, int32_t filter, int32_t mode)
    {
        if (e->IsCollection() || filter == kAllDocumentsFilter)
            return true;
        return mode == kPlaceMode ? Placeable(e) : e->IsLayoutDocument() != kFalse;
    }
    template <class F>
    bool16 AnySelected(F&& test)
    {
        std::vector<int32_t> rows;
        SelectedIndices(rows);
        for (int32_t r : rows) {
            InterfacePtr<IServerFileEntry> e(EntryAt(r));
            if (e && test(e.get()))
                return kTrue;
        }
        return kFalse;
    }

    std::vector<Row> m_rows;
    std::vector<size_t> m_shown; // the rows in the list box, by index into m_rows
    std::vector<size_t> m_order; // Resort's, kept for its room
    bool m_extensionsLoaded = false;
    std::vector<std::string> m_extensions; // upper case
};

// Follows the browse location (sorting, direction, folder, filter) and the
// path, Server and Files of Type popups; refills the two popups as the
// location moves.
class CBrowserListObserver : public CObserver {
public:
    explicit CBrowserListObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        Attach(true);
        RefillPopups();
    }
    void AutoDetach() override { Attach(false); }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void*) override
    {
        InterfacePtr<IServerBrowserList> list(this, IServerBrowserList::kDefaultIID);
        InterfacePtr<IBrowseLocation> where(this, IBrowseLocation::kDefaultIID);
        if (!list || !where)
            return;
        const int32_t value = int32_t(change.Get());
        if (protocol == IBrowseLocation::kDefaultIID) {
            if (value == IBrowseLocation::kSortColumnChange)
                list->Resort();
            else if (value == IBrowseLocation::kSortDirectionChange || value == IBrowseLocation::kFilterChange)
                list->Rebuild();
            else if (value == IBrowseLocation::kFolderChange) {
                list->Populate();
                RefillPopups();
            }
            return;
        }
        if (protocol != IDropDownListController::kDefaultIID)
            return;
        if (Is(subject, kPathPopupWidgetID)) {
            if (value > 0)
                where->GoUp(value, 0, kTrue);
        } else if (Is(subject, kServerPopupWidgetID)) {
            InterfacePtr<IWorkgroupServerList> servers(GetServerList());
            InterfacePtr<IWorkgroupServerData> server(servers && value >= 0 ? servers->GetServer(value) : nullptr);
            if (server && !server->GetURLs().empty())
                where->GoTo(server->GetURLs().front(), server->GetNickname(), 0, kTrue);
        } else if (Is(subject, kFilesOfTypePopupWidgetID)) {
            if (value >= 0)
                where->SetFilter(value, kTrue);
        }
    }

private:
    IControlView* FilesOfType()
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        return view ? vistrel::FindRelatedWidget(view, kFilesOfTypePopupWidgetID) : nullptr;
    }
    bool Is(ISubject* subject, WidgetID id)
    {
        IControlView* w = id == kFilesOfTypePopupWidgetID ? FilesOfType() : Child(this, id);
        InterfacePtr<ISubject> of(w, ISubject::kDefaultIID);
        return of && of.get() == subject;
    }
    void Attach(bool attach)
    {
        const ZelIID popup = IDropDownListController::kDefaultIID;
        WatchSubject(this, this, IBrowseLocation::kDefaultIID, AttachedAs(), attach);
        WatchSubject(this, Child(this, kPathPopupWidgetID), popup, AttachedAs(), attach);
        WatchSubject(this, Child(this, kServerPopupWidgetID), popup, AttachedAs(), attach);
        WatchSubject(this, FilesOfType(), popup, AttachedAs(), attach);
    }
    // The path popup: the current folder, each one above it, the server's
    // nickname; "No Server Selected" without a server. The Server popup:
    // every server, a separator, "Workgroup Servers...", the current one chosen
    // ("Choose a server" when none is).
    void RefillPopups()
    {
        InterfacePtr<IBrowseLocation> where(this, IBrowseLocation::kDefaultIID);
        InterfacePtr<IDropDownListController> path(Child(this, kPathPopupWidgetID), IDropDownListController::kDefaultIID);
        InterfacePtr<IDropDownListController> server(Child(this, kServerPopupWidgetID),
                                                     IDropDownListController::kDefaultIID);
        if (!where)
            return;
        const ZelString nickname = where->GetServer();
        if (path) {
            path->Clear();
            if (nickname.IsEmpty()) {
                path->AddItem(ZelString("0x9e_003d"));
            } else {
                for (const ZelString& c : where->GetPathComponents())
                    path->AddItem(c);
                path->AddItem(nickname);
            }
            path->Select(0, kFalse);
        }
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        if (server && servers) {
            server->Clear();
            int32_t chosen = -1;
            for (int32_t i = 0; i < servers->GetCount(); ++i) {
                InterfacePtr<IWorkgroupServerData> s(servers->GetServer(i));
                server->AddItem(s ? s->GetNickname() : ZelString());
                if (s && s->GetNickname() == nickname)
                    chosen = i;
            }
            server->AddItem(ZelString("-"));
            server->AddItem(ZelString("0x9e_0062"));
            if (chosen < 0) {
                server->AddItem(ZelString("0x9e_003f"));
                chosen = server->Count() - 1;
            }
            server->Select(chosen, kFalse);
        }
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CServerBrowserList, kServerBrowserListImpl)
ZEL_REGISTER_IMPLEMENTATION(CBrowserListObserver, kBrowserListObserverImpl)

} // namespace lumerin
