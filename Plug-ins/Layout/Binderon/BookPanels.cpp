// The panels of the open books: one palette per book with its document
// list, whose rows follow the book's entries, and the panel list on the
// application (IBinderonList) that makes, shows and closes them.
//
// Cost: a fill keeps every row that still shows its entry and only moves
// or makes the rows of entries that moved or are new; a style-source change
// touches the rows of the old and the new source; a notice about one
// document touches the rows of that document.
#include "Plug-ins/Layout/Binderon/BinderonData.h"
#include "Plug-ins/Layout/Binderon/BinderonFiles.h"
#include "Plug-ins/Layout/Binderon/BinderonIDs.h"
#include "Plug-ins/Layout/Binderon/BinderonNames.h"
#include "Plug-ins/Layout/Binderon/BinderonPanel.h"
#include "Plug-ins/Layout/Binderon/BinderonRegistry.h"
#include "Plug-ins/Layout/Binderon/BookOperations.h"
#include "Plug-ins/Layout/Binderon/BookViews.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBookOutput.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/OpenFileDialogBase.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace binderon {

constexpr ZelIID kBookDocsProtocol{0x10008};
constexpr ZelIID kBookStyleSourceProtocol{0x1000a};
constexpr ZelIID kBookPaginationProtocol{0x10003};

InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

IBookShelf* Shelf() { return static_cast<IBookShelf*>(QueryInterfaceOrNil(gPlugInHost, IBookShelf::kDefaultIID)); }

// The book of a panel's path, or null (not reference-counted).
IBookModel* BookOfPath(const std::string& path)
{
    InterfacePtr<IBookShelf> shelf(Shelf());
    return shelf && !path.empty() ? shelf->LookupBook(SysFile(path)) : nullptr;
}

IControlView* PanelOf(IControlView* widget)
{
    for (IControlView* w = widget; w; w = w->GetParentWidget())
        if (InterfacePtr<IBinderonData>{w, IBinderonData::kDefaultIID})
            return w;
    return nullptr;
}

std::string PanelBookPath(IControlView* panel)
{
    InterfacePtr<IBinderonData> data(panel, IBinderonData::kDefaultIID);
    return data ? data->GetBookPath().GetPlatformString() : std::string();
}

namespace {

void SetIcon(IControlView* cell, int32_t icon)
{
    InterfacePtr<vistrel::IIconSuiteData> data(cell, vistrel::IIconSuiteData::kDefaultIID);
    if (data && icon != 0 && data->GetIconID() != icon)
        data->SetIconID(icon);
}

void SetText(IControlView* cell, const std::string& text)
{
    InterfacePtr<ITextControlData> data(cell, ITextControlData::kDefaultIID);
    if (data && data->GetString().GetPlatformString() != text)
        data->SetString(ZelString(text));
}

} // namespace

UIDRef RowEntry(IControlView* row)
{
    InterfacePtr<IUIDData> data(row, IUIDData::kDefaultIID);
    return data ? data->GetRef() : UIDRef();
}

namespace {

// A row's data and cells from its entry: file name, page range, whether it
// is the style source, its status, and the icons and texts shown for them.
// Reading only: a one-document book's style source is given by the fill.
void RefreshRow(IControlView* row, IBookModel* book, bool selected)
{
    InterfacePtr<IBookDocEntry> entry(RowEntry(row), IBookDocEntry::kDefaultIID);
    if (!row || !book || !entry)
        return;
    ZelString name, range;
    entry->GetFileName(&name);
    entry->GetPageRange(&range);
    if (InterfacePtr<IStringData> s{row, IStringData::kDefaultIID})
        s->Set(name);
    if (InterfacePtr<IRowPageRange> r{row, IRowPageRange::kDefaultIID})
        r->Set(range);
    const bool source = RowEntry(row).GetUID() == book->GetStyleSourceUID();
    if (InterfacePtr<IBoolData> b{row, IBoolData::kDefaultIID})
        b->Set(source ? kTrue : kFalse);
    Utils<IBookUtils> utils;
    const int32_t status = utils ? utils->GetDocStatus(RowEntry(row)) : 0;
    if (InterfacePtr<IIntData> st{row, IIntData::kDefaultIID})
        st->Set(status);
    const bool small = row->GetHeight() < kNormalBookRowHeight;
    SetIcon(vistrel::FindWidgetBelow(row, kStyleSourceIconWidgetID), StyleSourceIcon(source, small));
    SetIcon(vistrel::FindWidgetBelow(row, kDocumentStatusIconWidgetID), StatusIcon(status, selected));
    SetText(vistrel::FindWidgetBelow(row, kDocumentNameWidgetID), DocumentRowName(name.GetPlatformString(), kHostDocumentExtension));
    SetText(vistrel::FindWidgetBelow(row, kPageRangeWidgetID), ShownPageRange(range.GetPlatformString()));
}

// A new row for an entry, its cells where the row tree puts them.
IControlView* CreateRow(const UIDRef& entry, int32_t height)
{
    IControlView* row = vistrel::CreateWidget(kBookContentRowWidgetBoss, kBookContentRowWidgetID, 194, height);
    if (!row)
        return nullptr;
    if (InterfacePtr<IUIDData> data{row, IUIDData::kDefaultIID})
        data->Set(entry);
    InterfacePtr<IPanelControlData> cells(row, IPanelControlData::kDefaultIID);
    const bool small = height < kNormalBookRowHeight;
    struct Place {
        ClassID cls;
        WidgetID id;
        int32_t left, top, right, bottom, icon;
    };
    const int32_t b = height;
    const Place places[] = {
        {kStyleSourceIconWidgetBoss, kStyleSourceIconWidgetID, 3, 0, 22, b, 1511},
        {kDocumentIconWidgetBoss, kDocumentIconWidgetID, 23, 0, small ? 42 : 40, b, kDocumentIcon},
        {kDocumentNameWidgetBoss, kDocumentNameWidgetID, small ? 42 : 40, small ? 0 : 1, 120, small ? b : b - 1, 0},
        {kPageRangeWidgetBoss, kPageRangeWidgetID, 120, small ? 0 : 1, 173, small ? b : b - 1, 0},
        {kDocumentStatusIconWidgetBoss, kDocumentStatusIconWidgetID, 178, small ? 0 : 3, 194, small ? b : b - 1, 1510},
    };
    for (const Place& p : places) {
        InterfacePtr<IControlView> cell(vistrel::CreateWidget(p.cls, p.id, p.right - p.left, p.bottom - p.top));
        if (!cell || !cells)
            continue;
        cell->MoveTo({p.left, p.top});
        SetIcon(cell, p.icon);
        cells->AddWidget(cell);
    }
    return row;
}

class CRowPageRange final : public CZelImplementation<IRowPageRange> {
public:
    explicit CRowPageRange(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelString& range) override { m_range = range; }
    const ZelString& GetString() override { return m_range; }

private:
    ZelString m_range;
};

// ---- tips ------------------------------------------------------------------------

IControlView* RowOfCell(IControlView* cell)
{
    for (IControlView* w = cell; w; w = w->GetParentWidget())
        if (w->GetWidgetID() == kBookContentRowWidgetID)
            return w;
    return nullptr;
}

// The name's tip is its document's full path (not translated); the status
// icon's the key of the entry's status now.
class CBookContentTip final : public CZelImplementation<vistrel::ITip> {
public:
    explicit CBookContentTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        InterfacePtr<IControlView> cell(this, IControlView::kDefaultIID);
        const UIDRef entry = RowEntry(RowOfCell(cell));
        if (cell && cell->GetWidgetID() == kDocumentNameWidgetID) {
            InterfacePtr<IBookDocEntry> e(entry, IBookDocEntry::kDefaultIID);
            ZelString path;
            if (e)
                e->GetFullPath(&path);
            path.SetTranslatable(kFalse);
            return path;
        }
        if (cell && cell->GetWidgetID() == kDocumentStatusIconWidgetID) {
            Utils<IBookUtils> utils;
            return ZelString(utils && entry.GetDataBase() ? StatusTipKey(utils->GetDocStatus(entry)) : std::string());
        }
        return ZelString();
    }
};

class CPageRangeTip final : public CZelImplementation<vistrel::ITip> {
public:
    explicit CPageRangeTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        InterfacePtr<IControlView> cell(this, IControlView::kDefaultIID);
        InterfacePtr<IRowPageRange> range(RowOfCell(cell), IRowPageRange::kDefaultIID);
        return ZelString(range && range->GetString().GetPlatformString() == kUnknownPageRange ? "Unknown Page Range" : "Page Range");
    }
};

class CStyleSourceTip final : public CZelImplementation<vistrel::ITip> {
public:
    explicit CStyleSourceTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        InterfacePtr<IControlView> cell(this, IControlView::kDefaultIID);
        const UIDRef entry = RowEntry(RowOfCell(cell));
        IBookModel* book = BookOfPath(PanelBookPath(PanelOf(cell)));
        const bool source = book && entry.GetDataBase() == book->GetBookRef().GetDataBase() &&
                            entry.GetUID() == book->GetStyleSourceUID();
        return ZelString(source ? "MasterDocomentTip" : "NonMasterDocumentTip");
    }
};

// The document icon's tip names the host's document kind.
class CDocumentIconTip final : public CZelImplementation<vistrel::ITip> {
public:
    explicit CDocumentIconTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override { return ZelString("TovalinDocumentIconTip"); }
};

// ---- clicks in a row's cells and presses of the strip's buttons -----------------

} // namespace

IControlView* ListOfPanel(IControlView* panel)
{
    InterfacePtr<IPanelControlData> children(panel, IPanelControlData::kDefaultIID);
    return children ? children->FindWidget(kBookContentListWidgetID) : nullptr;
}

// The list's selected rows in row order.
std::vector<int32_t> SelectedRowsOf(IControlView* list)
{
    std::vector<int32_t> selected;
    if (InterfacePtr<vistrel::IListBoxController> c{list, vistrel::IListBoxController::kDefaultIID})
        c->GetSelectedRows(selected);
    std::sort(selected.begin(), selected.end());
    return selected;
}

// The selected documents of a panel go, and the book repaginates from the
// lowest of them: one step. 1 when there is no list, book or selection.
int32_t RemoveSelectedDocuments(IControlView* panel)
{
    IControlView* list = ListOfPanel(panel);
    InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
    InterfacePtr<IBookShelf> shelf(Shelf());
    const std::string path = PanelBookPath(panel);
    if (!rows || !shelf || path.empty() || !shelf->LookupBook(SysFile(path)))
        return 1;
    std::vector<UID> entries;
    const std::vector<int32_t> selected = SelectedRowsOf(list);
    for (int32_t i : selected)
        if (i < rows->Length())
            entries.push_back(RowEntry(rows->GetWidget(i)).GetUID());
    return RemoveDocuments(shelf, SysFile(path), entries, selected.empty() ? -1 : selected.front());
}

// The entries synchronising, printing or exporting take (the selected
// rows', in row order) and the whole-book flag; false without a list or
// an open book.
bool ChosenEntries(IControlView* panel, UIDList* entries, bool* wholeBook, IBookModel** book)
{
    IControlView* list = ListOfPanel(panel);
    InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
    *book = BookOfPath(PanelBookPath(panel));
    if (!rows || !*book)
        return false;
    std::vector<bool> selected(size_t(rows->Length()), false);
    for (int32_t i : SelectedRowsOf(list))
        if (i < rows->Length())
            selected[size_t(i)] = true;
    const RowChoice choice = ChooseRows(selected);
    *entries = UIDList((*book)->GetBookRef().GetDataBase());
    for (int32_t i : choice.rows)
        entries->Append(RowEntry(rows->GetWidget(i)).GetUID());
    *wholeBook = choice.wholeBook;
    return true;
}

// Runs the command of that class over the chosen documents, its data
// interface given them by fill: 0 when there is no such command, 1
// without a list or book, else the command's code.
template <class Data, class Fill>
int32_t RunOverChosen(IControlView* panel, ClassID cls, Fill fill)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<Data> data(cmd, Data::kDefaultIID);
    if (!data)
        return 0;
    UIDList entries;
    bool whole = true;
    IBookModel* book = nullptr;
    if (!ChosenEntries(panel, &entries, &whole, &book))
        return 1;
    fill(data.get(), book->GetBookFile(), entries, whole ? kTrue : kFalse);
    return CmdUtils::ProcessCommand(cmd);
}

// Synchronises the chosen documents with the style source (the book's
// stored options).
int32_t SynchronizeBook(IControlView* panel)
{
    return RunOverChosen<IBookSyncCmdData>(panel, kBookSyncCmdBoss, [](IBookSyncCmdData* d, const SysFile& book,
                                                                       const UIDList& entries, bool16 whole) {
        d->Set(book, entries, whole, kTrue, kFalse);
    });
}

// Prints the chosen documents, or exports them to PDF.
int32_t OutputBook(IControlView* panel, bool exportPDF)
{
    return RunOverChosen<IBookOutputCmdData>(panel, exportPDF ? kBookExportCmdBoss : kBookPrintCmdBoss,
                                             [](IBookOutputCmdData* d, const SysFile& book, const UIDList& entries,
                                                bool16 whole) { d->Set(book, entries, whole); });
}

// Synchronising needs a document besides the style source (true too when
// the book is not found).
bool CanSynchronizePanel(IControlView* panel)
{
    IBookModel* book = BookOfPath(PanelBookPath(panel));
    InterfacePtr<IUIDListData> selected(panel, IUIDListData::kDefaultIID);
    return !book || !selected || CanSynchronize(selected->GetRef().UIDs(), book->GetStyleSourceUID());
}

namespace {

// The row of a cell within its list and the book of the list's panel
// while it is open (null otherwise).
struct CellContext {
    IControlView* row = nullptr;
    IControlView* list = nullptr;
    IControlView* panel = nullptr;
    IBookModel* book = nullptr;
    UIDRef entry;
};
CellContext ContextOf(IZelUnknown* cellBoss)
{
    CellContext c;
    InterfacePtr<IControlView> cell(cellBoss, IControlView::kDefaultIID);
    c.row = RowOfCell(cell);
    c.list = c.row ? c.row->GetParentWidget() : nullptr;
    c.panel = PanelOf(c.row);
    c.entry = RowEntry(c.row);
    IBookModel* book = c.panel ? BookOfPath(PanelBookPath(c.panel)) : nullptr;
    if (book && c.entry.GetDataBase() == book->GetBookRef().GetDataBase())
        c.book = book;
    return c;
}

// A click on the document icon, name or page range selects the row (a
// Shift or Command click adds it to the selection; a click on a selected
// row keeps the selection) and makes its entry the book's current one; a double-click on the icon or the name opens
// the selected rows' documents, each missing one asked about once.
class CDocumentOpenEH : public CEventHandler {
public:
    explicit CDocumentOpenEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& e) override
    {
        const CellContext c = ContextOf(this);
        if (!c.book)
            return kFalse;
        InterfacePtr<vistrel::IListBoxController> list(c.list, vistrel::IListBoxController::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(c.list, IPanelControlData::kDefaultIID);
        // Rows stand in book order: the entry's index finds its row without
        // a walk of the list, which is only the fallback.
        InterfacePtr<IBookDocList> docs(c.book->GetBookRef(), IBookDocList::kDefaultIID);
        int32_t index = docs ? docs->GetDocIndex(c.entry.GetUID()) : -1;
        if (rows && (index < 0 || index >= rows->Length() || rows->GetWidget(index) != c.row)) {
            index = -1;
            for (int32_t i = 0; i < rows->Length() && index < 0; ++i)
                if (rows->GetWidget(i) == c.row)
                    index = i;
        }
        if (!list || index < 0)
            return kFalse;
        std::vector<int32_t> selected = SelectedRowsOf(c.list);
        const bool among = std::find(selected.begin(), selected.end(), index) != selected.end();
        if (e.modifiers & (kShiftModifier | kControlModifier)) {
            if (!among) {
                selected.insert(std::upper_bound(selected.begin(), selected.end(), index), index);
                list->SelectRows(selected, kTrue);
            }
        } else if (!among) {
            list->Select(index);
        }
        // After the selection, whose change makes its anchor current.
        if (docs)
            docs->SetCurrentDoc(c.entry.GetUID());
        return kTrue;
    }
    bool16 ButtonDblClk(const ZelEvent&) override
    {
        const CellContext c = ContextOf(this);
        InterfacePtr<IUIDListData> selected(c.panel, IUIDListData::kDefaultIID);
        if (!c.book || !selected)
            return kTrue;
        CmdUtils::SequenceContext step(ZelString("Open Documents"));
        InterfacePtr<ICommand> activate(CmdUtils::CreateCommand(kBookActivateCmdBoss));
        if (InterfacePtr<ISysFileData> file{activate, ISysFileData::kDefaultIID}) {
            file->Set(c.book->GetBookFile());
            (void)CmdUtils::ProcessCommand(activate);
        }
        const SysFile bookFile = c.book->GetBookFile();
        (void)OpenSelectedDocuments(Application().get(), selected->GetRef(), [&bookFile](const UIDRef& entry) {
            InterfacePtr<IBookShelf> shelf(Shelf());
            return ReplaceDocument(shelf, entry, bookFile);
        });
        return step.End() == 0 ? kTrue : kFalse;
    }
};

// The page range takes a click as the name does; its double-click is left
// to the page numbering options.
class CPageRangeEH final : public CDocumentOpenEH {
public:
    explicit CPageRangeEH(IZelUnknown* boss) : CDocumentOpenEH(boss) {}
    bool16 ButtonDblClk(const ZelEvent&) override { return kTrue; }
};

// A double-click on the status icon of a document whose file is missing
// offers its replacement; nothing for a document that is there.
class CDocumentStatusEH final : public CEventHandler {
public:
    explicit CDocumentStatusEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 ButtonDblClk(const ZelEvent&) override
    {
        const CellContext c = ContextOf(this);
        Utils<IBookUtils> utils;
        InterfacePtr<IBookShelf> shelf(Shelf());
        if (!c.book || !utils || !shelf || utils->GetDocStatus(c.entry) != IBookUtils::kDocMissing)
            return kTrue;
        return ReplaceDocument(shelf, c.entry, c.book->GetBookFile()) == 0 ? kTrue : kFalse;
    }
};

// A click on the style-source mark makes the row's document the book's
// style source; the selection stays as it was.
class CStyleSourceEH final : public CEventHandler {
public:
    explicit CStyleSourceEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent&) override
    {
        const CellContext c = ContextOf(this);
        if (!c.book || c.entry.GetUID() == c.book->GetStyleSourceUID())
            return kTrue;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBookSetStyleSourceCmdBoss));
        InterfacePtr<IBookStyleSourceCmdData> data(cmd, IBookStyleSourceCmdData::kDefaultIID);
        if (!data)
            return kFalse;
        data->Set(c.book->GetBookFile(), c.entry.GetUID());
        return CmdUtils::ProcessCommand(cmd) == 0 ? kTrue : kFalse;
    }
};

// A press of Synchronize synchronises the chosen documents when there is
// one besides the style source, and disables the button when there is
// not; with Alt down it opens the Synchronize Options dialog. Print prints
// them, with Alt down exports them.
template <bool Sync>
class CBookOutputButtonEH final : public CEventHandler {
public:
    explicit CBookOutputButtonEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& e) override
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        IControlView* panel = PanelOf(button);
        if (!button || !panel)
            return kFalse;
        const bool alt = (e.modifiers & kAltModifier) != 0;
        if constexpr (Sync) {
            if (alt) {
                OpenSyncOptionsDialog(panel);
                return kTrue;
            }
            const bool can = CanSynchronizePanel(panel);
            if (bool(button->IsEnabled()) != can)
                button->Enable(can ? kTrue : kFalse);
            if (can)
                (void)SynchronizeBook(panel);
        } else {
            if (!button->IsEnabled())
                return kFalse;
            (void)OutputBook(panel, alt);
        }
        return kTrue;
    }
};

// A press of Save saves the panel's book while it is open; Remove Documents
// removes the selected documents. A disabled button takes no press.
template <bool Save>
class CBookButtonEH final : public CEventHandler {
public:
    explicit CBookButtonEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent&) override
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        if (!button || !button->IsEnabled())
            return kFalse;
        IControlView* panel = PanelOf(button);
        if constexpr (Save) {
            IBookModel* book = BookOfPath(PanelBookPath(panel));
            InterfacePtr<ICommand> save(book ? CmdUtils::CreateCommand(kBookSaveCmdBoss) : nullptr);
            if (!save)
                return kTrue;
            save->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()}));
            (void)CmdUtils::ProcessCommand(save);
        } else {
            (void)RemoveSelectedDocuments(panel);
        }
        return kTrue;
    }
};

// A press of Add Documents asks for documents and adds them after the
// highest selected row (after the last with none selected).
class CAddDocumentButtonEH final : public CEventHandler {
public:
    explicit CAddDocumentButtonEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent&) override
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        if (!button || !button->IsEnabled())
            return kFalse;
        IControlView* panel = PanelOf(button);
        IControlView* list = ListOfPanel(panel);
        InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
        InterfacePtr<IBookShelf> shelf(Shelf());
        const std::string path = PanelBookPath(panel);
        if (!rows || !shelf || path.empty())
            return kTrue;
        (void)AddDocuments(shelf, SysFile(path), ZelString("Add Documents"),
                           InsertionIndex(SelectedRowsOf(list), rows->Length()));
        return kTrue;
    }
};

// The Add Documents dialog: the host's documents, then any file; several
// may be chosen. A chosen file the host does not hold open must be
// readable, else the dialog says so and stays open.
class CAddDocsFileDialog final : public vistrel::WOpenFileDialogBase {
public:
    explicit CAddDocsFileDialog(IZelUnknown* boss) : WOpenFileDialogBase(boss) {}

protected:
    void PostResolveExtensionList(std::vector<std::pair<ZelString, ZelString>>& types) override
    {
        ZelString all("All Formats");
        all.Translate();
        types.emplace_back(all, ZelString("*"));
    }
    bool FileOK(const SysFileList& chosen) override
    {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < chosen.Length(); ++i)
            paths.push_back(chosen.GetNthSysFile(i).GetPath());
        InterfacePtr<IApplication> app(Application());
        const ChosenFilesCheck check = CheckAddedFiles(paths, [&](const std::string& file) {
            std::error_code ec;
            const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, ec);
            for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
                InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
                const std::string open = doc ? doc->GetSysFile().GetPath() : std::string();
                if (!open.empty() && std::filesystem::weakly_canonical(open, ec) == wanted)
                    return true;
            }
            return false;
        });
        if (check.refused < 0)
            return true;
        vistrel::CAlert::WarningAlert(ZelString(check.alert));
        return false;
    }
    int32_t GetAdditionalFlags() override { return kShareAware | kAllowMultiSelect | kHideReadOnly; }
    ZelString GetDefaultExtension() override { return ZelString(kHostDocumentExtension); }
};

// ---- the document list's observer ------------------------------------------------

class CBookContentListObserver final : public CObserver {
public:
    explicit CBookContentListObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    ~CBookContentListObserver() override
    {
        if (m_attached)
            AutoDetach();
    }

    void AutoAttach() override
    {
        if (m_attached)
            return;
        m_attached = true;
        // The rows the list holds now: rows taken away while detached are
        // never looked up again.
        m_rowOf.clear();
        if (InterfacePtr<IPanelControlData> rows{this, IPanelControlData::kDefaultIID})
            for (int32_t i = 0; i < rows->Length(); ++i)
                m_rowOf[RowEntry(rows->GetWidget(i)).GetUID().Get()] = rows->GetWidget(i);
        IBookModel* book = BookOfPath(PanelBookPath(PanelOf(Self())));
        m_book = book ? book->GetBookRef() : UIDRef();
        Attach(true);
        if (book) {
            Fill();
            m_styleSource = book->GetStyleSourceUID();
        }
    }
    void AutoDetach() override
    {
        if (!m_attached)
            return;
        Attach(false);
        m_styleSource = kInvalidUID;
        m_attached = false;
    }

    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol == vistrel::kListBoxProtocol) {
            if (change == vistrel::kListSelectionChange && !m_filling)
                SelectionChanged();
            return;
        }
        IBookModel* book = Book();
        if (!book)
            return;
        ICommand* cmd = static_cast<ICommand*>(changedBy);
        if (protocol == IID_IDOCUMENTLISTPROTOCOL) {
            DocumentChanged(book, change, cmd);
            return;
        }
        if (change == kBookInsertDocsCmdBoss || change == kBookRemoveDocsCmdBoss || change == kBookMoveDocsCmdBoss ||
            change == kBookReplaceDocCmdBoss) {
            const UID inserted = LastInserted(change, cmd);
            Fill();
            if (inserted != kInvalidUID)
                SelectEntry(inserted);
        } else if (change == kBookSetStyleSourceCmdBoss) {
            const UID now = book->GetStyleSourceUID();
            if (now != m_styleSource) {
                const UID before = m_styleSource;
                m_styleSource = now;
                for (UID uid : {before, now})
                    if (IControlView* row = RowFor(uid))
                        RefreshRow(row, book, IsSelected(row));
                UpdateButtons();
            }
        } else if (change == kBookRepaginateCmdBoss) {
            RefreshAll();
        }
    }

private:
    IControlView* Self() { return InterfacePtr<IControlView>(this, IControlView::kDefaultIID).get(); }
    // The panel's book while it is still the one attached to; a closed
    // book's database is gone and is never touched again.
    IBookModel* Book()
    {
        if (!m_book.GetDataBase())
            return nullptr;
        IBookModel* book = BookOfPath(PanelBookPath(PanelOf(Self())));
        return book && book->GetBookRef() == m_book ? book : nullptr;
    }

    void Attach(bool attach)
    {
        if (!Book())
            m_book = UIDRef();
        if (InterfacePtr<ISubject> s{m_book, ISubject::kDefaultIID})
            for (ZelIID p : {kBookDocsProtocol, kBookStyleSourceProtocol, kBookPaginationProtocol})
                attach ? s->AttachObserver(this, p, kWidgetObserverIID) : s->DetachObserver(this, p, kWidgetObserverIID);
        InterfacePtr<IApplication> app(Application());
        if (InterfacePtr<ISubject> documents{app, ISubject::kDefaultIID})
            attach ? documents->AttachObserver(this, IID_IDOCUMENTLISTPROTOCOL, kWidgetObserverIID)
                   : documents->DetachObserver(this, IID_IDOCUMENTLISTPROTOCOL, kWidgetObserverIID);
        if (InterfacePtr<ISubject> list{this, ISubject::kDefaultIID})
            attach ? list->AttachObserver(this, vistrel::kListBoxProtocol, kWidgetObserverIID)
                   : list->DetachObserver(this, vistrel::kListBoxProtocol, kWidgetObserverIID);
    }

    // The last entry a finished insertion listed (its own Do, or a redo).
    static UID LastInserted(ClassID change, ICommand* cmd)
    {
        if (change != kBookInsertDocsCmdBoss || !cmd || cmd->GetCommandState() != ICommand::kDone)
            return kInvalidUID;
        InterfacePtr<IBookDocsCmdData> data(cmd, IBookDocsCmdData::kDefaultIID);
        return data && !data->GetDocs().empty() ? data->GetDocs().back() : kInvalidUID;
    }

    // The rows made to match the book's entries in book order: a row stays
    // with its entry, an entry gone takes its row with it, a new one gets a
    // new row; the current entry's row is the selected one.
    void Fill()
    {
        IBookModel* book = Book();
        InterfacePtr<IBookDocList> docs(m_book, IBookDocList::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<vistrel::IListBoxController> controller(this, vistrel::IListBoxController::kDefaultIID);
        if (!book || !docs || !rows || !controller)
            return;
        m_filling = true;
        std::vector<UID> entries;
        entries.reserve(size_t(docs->GetDocCount()));
        for (int32_t i = 0; i < docs->GetDocCount(); ++i)
            entries.push_back(docs->GetNthDoc(i));
        const FilledRows filled = FillRows(entries, docs->GetCurrentDoc());
        if (filled.current != docs->GetCurrentDoc())
            docs->SetCurrentDoc(filled.current);
        std::unordered_map<uint32_t, bool> listed;
        for (UID uid : entries)
            listed[uid.Get()] = true;
        const int32_t height = controller->GetRowHeight() > 0 ? controller->GetRowHeight() : kNormalBookRowHeight;
        int32_t r = 0;
        for (UID uid : entries) {
            IControlView* want = RowFor(uid);
            while (r < rows->Length() && rows->GetWidget(r) != want && !listed.count(RowEntry(rows->GetWidget(r)).GetUID().Get()))
                DropRow(rows, r);
            if (!want || rows->GetWidget(r) != want) {
                if (want) {
                    InterfacePtr<IControlView> keep(want, IControlView::kDefaultIID); // held while it moves
                    rows->RemoveWidget(IndexOf(rows, want));
                    rows->InsertWidget(keep, r);
                } else {
                    InterfacePtr<IControlView> made(CreateRow(UIDRef(m_book.GetDataBase(), uid), height));
                    if (!made)
                        break;
                    rows->InsertWidget(made, r);
                    m_rowOf[uid.Get()] = made.get();
                    RefreshRow(made, book, false);
                }
            }
            ++r;
        }
        while (rows->Length() > r)
            DropRow(rows, rows->Length() - 1);
        controller->Select(filled.selectedRow);
        m_filling = false;
        // A book of one document has it as its style source: set by a
        // command of its own, after the fill.
        (void)ScheduleSingleStyleSource(book);
        StoreSelection();
        UpdateButtons();
    }


    // A document of the book opened, closed or saved: its row's status,
    // the entry's changed mark cleared when it opens and set when it is
    // saved with another page range than the book has. A close is heard
    // before (the document still there: its file is kept) and once done.
    void DocumentChanged(IBookModel* book, ClassID change, ICommand* cmd)
    {
        if (!cmd)
            return;
        const bool done = cmd->GetCommandState() == ICommand::kDone;
        if (change == kCloseDocCmdBoss && !done) {
            InterfacePtr<IUIDData> closing(cmd, IUIDData::kDefaultIID);
            InterfacePtr<IDocument> doc(closing ? closing->GetRef() : UIDRef(), IDocument::kDefaultIID);
            m_closing = doc ? doc->GetSysFile().GetPath() : std::string();
            return;
        }
        if (!done)
            return;
        std::string path;
        if (change == kCloseDocCmdBoss) {
            path = m_closing;
            m_closing.clear();
        }
        const UIDList* items = cmd->GetItemList();
        const UIDRef document = items && items->Length() >= 1 ? items->GetRef(0) : UIDRef();
        if (change != kCloseDocCmdBoss) {
            InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
            path = doc ? doc->GetSysFile().GetPath() : std::string();
        }
        InterfacePtr<IBookDocList> docs(m_book, IBookDocList::kDefaultIID);
        if (path.empty() || !docs)
            return;
        const SysFile file(path);
        IControlView* row = RowFor(docs->FindDoc(file));
        if (!row)
            return;
        if (change == kOpenDocCmdBoss)
            (void)NoteDocumentOpened(book, file);
        else if (change == kSaveDocCmdBoss || change == kSaveAsDocCmdBoss)
            (void)NoteDocumentSaved(book, file, DocumentPageRange(document.GetDataBase()));
        RefreshRow(row, book, IsSelected(row));
    }

    void RefreshAll()
    {
        IBookModel* book = Book();
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        if (!rows)
            return;
        // The selection read once: asking per row would walk the list for
        // every row.
        std::vector<bool> selected(size_t(rows->Length()), false);
        for (int32_t i : SelectedRows())
            if (i >= 0 && i < rows->Length())
                selected[size_t(i)] = true;
        for (int32_t i = 0; i < rows->Length(); ++i)
            RefreshRow(rows->GetWidget(i), book, selected[size_t(i)]);
    }

    void DropRow(IPanelControlData* rows, int32_t at)
    {
        m_rowOf.erase(RowEntry(rows->GetWidget(at)).GetUID().Get());
        rows->RemoveWidget(at);
    }
    static int32_t IndexOf(IPanelControlData* rows, IControlView* row)
    {
        for (int32_t i = 0; i < rows->Length(); ++i)
            if (rows->GetWidget(i) == row)
                return i;
        return -1;
    }
    IControlView* RowFor(UID entry)
    {
        auto at = m_rowOf.find(entry.Get());
        return at == m_rowOf.end() ? nullptr : at->second;
    }
    bool IsSelected(IControlView* row)
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        const int32_t index = rows ? IndexOf(rows, row) : -1;
        return index >= 0 && std::find(SelectedRows().begin(), SelectedRows().end(), index) != SelectedRows().end();
    }
    const std::vector<int32_t>& SelectedRows()
    {
        m_selected.clear();
        if (InterfacePtr<vistrel::IListBoxController> c{this, vistrel::IListBoxController::kDefaultIID})
            c->GetSelectedRows(m_selected);
        return m_selected;
    }

    void SelectEntry(UID entry)
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<vistrel::IListBoxController> c(this, vistrel::IListBoxController::kDefaultIID);
        const int32_t index = rows ? IndexOf(rows, RowFor(entry)) : -1;
        if (c && index >= 0)
            c->Select(index);
    }

    // The selected rows' entries into the panel's list, the anchor's entry
    // the book's current one, and the buttons after them.
    void SelectionChanged()
    {
        StoreSelection();
        InterfacePtr<IBookDocList> docs(m_book, IBookDocList::kDefaultIID);
        InterfacePtr<vistrel::IListBoxController> c(this, vistrel::IListBoxController::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        const int32_t anchor = c ? c->GetSelected() : -1;
        if (docs && rows && anchor >= 0 && anchor < rows->Length())
            docs->SetCurrentDoc(RowEntry(rows->GetWidget(anchor)).GetUID());
        UpdateButtons();
    }
    void StoreSelection()
    {
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IUIDListData> selected(PanelOf(Self()), IUIDListData::kDefaultIID);
        if (!rows || !selected)
            return;
        UIDList list(m_book.GetDataBase());
        for (int32_t i : SelectedRows())
            if (i < rows->Length())
                list.Append(RowEntry(rows->GetWidget(i)).GetUID());
        selected->Set(list);
    }

    void UpdateButtons()
    {
        IBookModel* book = Book();
        IControlView* panel = PanelOf(Self());
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IUIDListData> selected(panel, IUIDListData::kDefaultIID);
        if (!book || !panel || !rows || !selected)
            return;
        const ButtonStates states = PanelButtons(m_book.GetDataBase()->IsModified(), selected->GetRef().UIDs(),
                                                 book->GetStyleSourceUID(), rows->Length());
        // The buttons are looked for in their strip only: a search of the
        // whole panel would walk every row of the list first.
        InterfacePtr<IPanelControlData> children(panel, IPanelControlData::kDefaultIID);
        IControlView* strip = children ? children->FindWidget(kBookButtonStripWidgetID) : nullptr;
        auto enable = [strip](WidgetID id, bool on) {
            if (IControlView* b = vistrel::FindWidgetBelow(strip, id); b && bool(b->IsEnabled()) != on)
                b->Enable(on ? kTrue : kFalse);
        };
        if (states.save)
            enable(kSaveBookButtonWidgetID, true);
        enable(kRemoveDocumentButtonWidgetID, states.remove);
        enable(kSynchronizeButtonWidgetID, states.synchronize);
        enable(kPrintBookButtonWidgetID, states.print);
    }

    bool m_attached = false;
    bool m_filling = false;
    UIDRef m_book;
    UID m_styleSource = kInvalidUID;
    std::unordered_map<uint32_t, IControlView*> m_rowOf;
    std::vector<int32_t> m_selected;
    std::string m_closing;
};

// ---- the panel -------------------------------------------------------------------

// The panel's size: 207 to 10000 wide, 55 to 10000 high; the button strip
// keeps its height and the list takes the rest.
class CBinderonView final : public vistrel::PalettePanelView {
public:
    explicit CBinderonView(IZelUnknown* boss) : PalettePanelView(boss) {}
    ZelPoint ConstrainDimensions(const ZelPoint& wanted) override
    {
        const PanelSize size = ConstrainPanelSize({double(wanted.x), double(wanted.y)});
        InterfacePtr<IPanelControlData> children(this, IPanelControlData::kDefaultIID);
        IControlView* strip = children ? children->FindWidget(kBookButtonStripWidgetID) : nullptr;
        IControlView* list = children ? children->FindWidget(kBookContentListWidgetID) : nullptr;
        const double stripHeight = strip ? strip->GetHeight() + 1 : 0;
        ZelPoint rest{size.width, size.height - stripHeight};
        if (list)
            rest = list->ConstrainDimensions(rest);
        return ZelPoint{double(rest.x), double(rest.y) + stripHeight};
    }
};

// A book's panel: its list, its strip of buttons, its data set for the book.
IControlView* CreateBookPanel(const PanelEntry& entry)
{
    InterfacePtr<IControlView> panel(vistrel::CreateWidget(kBinderonWidgetBoss, WidgetID(entry.widgetID), 207, 95));
    InterfacePtr<IPanelControlData> children(panel, IPanelControlData::kDefaultIID);
    InterfacePtr<IBinderonData> data(panel, IBinderonData::kDefaultIID);
    if (!panel || !children || !data)
        return nullptr;
    data->SetBookPath(ZelString(entry.bookPath));
    if (InterfacePtr<ISysFileData> file{panel, ISysFileData::kDefaultIID})
        file->Set(SysFile(entry.bookPath));
    if (InterfacePtr<IPanelMenuData> menu{panel, IPanelMenuData::kDefaultIID})
        menu->SetMenuName(ZelString("BinderonPopup"));
    if (InterfacePtr<IBoolData> keep{panel, IBoolData::kDefaultIID})
        keep->Set(kFalse);
    InterfacePtr<IControlView> list(vistrel::CreateWidget(kBookContentListBoxWidgetBoss, kBookContentListWidgetID, 209, 81));
    InterfacePtr<IControlView> strip(vistrel::CreateWidget(vistrel::kPanelWidgetBoss, kBookButtonStripWidgetID, 207, 14));
    InterfacePtr<IPanelControlData> stripChildren(strip, IPanelControlData::kDefaultIID);
    if (!list || !strip || !stripChildren)
        return nullptr;
    list->MoveTo({-1, 0});
    if (InterfacePtr<vistrel::IListBoxController> rows{list, vistrel::IListBoxController::kDefaultIID})
        rows->SetRowHeight(kNormalBookRowHeight);
    strip->MoveTo({0, 81});
    struct Button {
        ClassID cls;
        WidgetID id;
        int32_t left, icon;
    };
    if (InterfacePtr<IControlView> text{vistrel::CreateWidget(vistrel::kInfoStaticTextWidgetBoss, kBookStatusTextWidgetID, 39, 15)}) {
        text->MoveTo({5, 0});
        stripChildren->AddWidget(text);
    }
    for (const Button& b : {Button{kSynchronizeButtonBoss, kSynchronizeButtonWidgetID, 44, 1517},
                            Button{kSaveBookButtonBoss, kSaveBookButtonWidgetID, 73, 1524},
                            Button{kPrintBookButtonBoss, kPrintBookButtonWidgetID, 102, 1519},
                            Button{kAddDocumentButtonBoss, kAddDocumentButtonWidgetID, 134, 1522},
                            Button{kRemoveDocumentButtonBoss, kRemoveDocumentButtonWidgetID, 163, 1523}}) {
        InterfacePtr<IControlView> button(vistrel::CreateWidget(b.cls, b.id, 30, 16));
        if (!button)
            continue;
        button->MoveTo({b.left, -1});
        SetIcon(button, b.icon);
        stripChildren->AddWidget(button);
    }
    children->AddWidget(list);
    children->AddWidget(strip);
    return panel.forget();
}

// ---- the panel list --------------------------------------------------------------

// What the registry asks of the host: a palette per panel.
class CPaletteSink final : public MenuSink {
public:
    void AddSeparator() override {}
    void RemoveSeparator() override {}
    bool CreatePanel(const PanelEntry& entry) override
    {
        InterfacePtr<IControlView> panel(CreateBookPanel(entry));
        return panel && vistrel::ShowPalettePanel(panel, true);
    }
    void ClosePanel(const PanelEntry& entry) override
    {
        Utils<IPaletteUtils> palettes;
        if (!palettes)
            return;
        if (InterfacePtr<IControlView> panel{palettes->QueryPalette(WidgetID(entry.widgetID))})
            palettes->HidePalette(panel);
    }
};

class CBinderonList final : public CZelImplementation<IBinderonList> {
public:
    explicit CBinderonList(IZelUnknown* boss) : CZelImplementation(boss), m_registry(m_sink) {}

    ActionID AddBook(const ZelString& bookPath, const SysFile&) override
    {
        return ActionID(m_registry.AddBook(bookPath.GetPlatformString()));
    }
    bool16 ShowPanelOfView(IZelUnknown* panelView) override
    {
        InterfacePtr<IControlView> view(panelView, IControlView::kDefaultIID);
        return view && vistrel::ShowPalettePanel(view, true) ? kTrue : kFalse;
    }
    bool16 ShowPanel(ActionID action, bool16 toggle) override
    {
        const int32_t widget = m_registry.GetWidgetIDOfAction(int32_t(action.Get()));
        Utils<IPaletteUtils> palettes;
        if (widget == kNoWidgetID || !palettes)
            return kFalse;
        InterfacePtr<IControlView> shown(palettes->QueryPalette(WidgetID(widget)));
        if (shown && toggle)
            return kTrue; // shown already: brought forward
        return shown ? kTrue : kFalse;
    }
    void CloseBookByPath(const SysFile& bookFile) override { m_registry.CloseBookByPath(bookFile.GetPath()); }
    void ClosePanel(ActionID action) override { (void)m_registry.ClosePanel(int32_t(action.Get())); }
    WidgetID GetWidgetIDOfAction(ActionID action) override
    {
        return WidgetID(m_registry.GetWidgetIDOfAction(int32_t(action.Get())));
    }
    WidgetID GetWidgetIDOfPanel(UID) override { return WidgetID(kNoWidgetID); }
    IZelUnknown* QueryPanelControlData(WidgetID widget) override
    {
        Utils<IPaletteUtils> palettes;
        InterfacePtr<IControlView> panel(palettes ? palettes->QueryPalette(widget) : nullptr);
        return panel ? QueryInterfaceOrNil(panel, IPanelControlData::kDefaultIID) : nullptr;
    }
    int32_t GetPanelCount() override { return m_registry.GetPanelCount(); }
    bool16 IsPanelOfBook(IZelUnknown* widget) override
    {
        InterfacePtr<IBinderonData> data(widget, IBinderonData::kDefaultIID);
        return data ? kTrue : kFalse;
    }
    const std::vector<std::pair<ZelString, ActionID>>& GetOpenBookList() override
    {
        m_books.clear();
        for (const auto& [path, action] : m_registry.GetOpenBookList())
            m_books.emplace_back(ZelString(path), ActionID(action));
        return m_books;
    }
    void SetOpenBookList(const std::vector<std::pair<ZelString, ActionID>>& books) override { m_books = books; }
    ActionID GetActionOfPath(const ZelString& bookPath) override
    {
        return ActionID(m_registry.GetActionOfPath(bookPath.GetPlatformString()));
    }
    // A palette of a book closing closes its book first (asking to save a
    // modified one); a close the user cancels keeps the palette. While the
    // panel's flag is set the book stays open.
    bool16 PaletteClosing(IZelUnknown* paletteWidget) override
    {
        const std::string path = PanelBookPath(InterfacePtr<IControlView>(paletteWidget, IControlView::kDefaultIID).get());
        InterfacePtr<IBoolData> keep(paletteWidget, IBoolData::kDefaultIID);
        IBookModel* book = BookOfPath(path);
        if (path.empty() || !book || (keep && keep->Get()))
            return kTrue;
        return CloseBook(book) ? kTrue : kFalse;
    }
    void Reconnect() override {}

    // The panel of a book saved under another path follows it.
    void Renamed(const std::string& from, const std::string& to)
    {
        const int32_t action = m_registry.GetActionOfPath(from);
        if (!m_registry.RenameBook(from, to))
            return;
        Utils<IPaletteUtils> palettes;
        InterfacePtr<IControlView> panel(palettes ? palettes->QueryPalette(WidgetID(m_registry.GetWidgetIDOfAction(action))) : nullptr);
        if (InterfacePtr<IBinderonData> data{panel, IBinderonData::kDefaultIID})
            data->SetBookPath(ZelString(to));
        if (InterfacePtr<ISysFileData> file{panel, ISysFileData::kDefaultIID})
            file->Set(SysFile(to));
    }

private:
    CPaletteSink m_sink;
    BinderonRegistry m_registry;
    std::vector<std::pair<ZelString, ActionID>> m_books;
};

} // namespace

bool CloseBook(IBookModel* book)
{
    InterfacePtr<ICommand> close(CmdUtils::CreateCommand(kBookCloseCmdBoss));
    if (!close)
        return true;
    close->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()}));
    if (InterfacePtr<IIntData> flags{close, ZelIID(0x10010)})
        flags->Set(2);
    if (InterfacePtr<IBoolData> cancel{close, ZelIID(0x10015)})
        cancel->Set(kTrue);
    if (CmdUtils::ProcessCommand(close) == 0)
        return true;
    // Cancelled (or the save before it failed): the book stays open with
    // its panel, and the answer is handled here.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return false;
}

void BookPanelRenamed(const std::string& from, const std::string& to)
{
    // The panel list on the application is this module's own.
    InterfacePtr<IBinderonList> list(Application(), IBinderonList::kDefaultIID);
    if (list)
        static_cast<CBinderonList*>(list.get())->Renamed(from, to);
}

} // namespace binderon

ZEL_REGISTER_IMPLEMENTATION(binderon::CBinderonView, kBinderonViewImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBinderonData, kBinderonDataImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookContentListObserver, kBookContentListObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBinderonList, kBinderonListImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookContentTip, kBookContentTipImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CPageRangeTip, kPageRangeTipImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CStyleSourceTip, kStyleSourceTipImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CDocumentIconTip, kDocumentIconTipImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CRowPageRange, kRowPageRangeImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CDocumentOpenEH, kDocumentOpenEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CPageRangeEH, kPageRangeEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CStyleSourceEH, kStyleSourceEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CDocumentStatusEH, kDocumentStatusEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookButtonEH<true>, kSaveBookButtonEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookButtonEH<false>, kRemoveDocumentButtonEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookOutputButtonEH<true>, kSynchronizeButtonEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookOutputButtonEH<false>, kPrintBookButtonEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CAddDocumentButtonEH, kAddDocumentButtonEHImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CAddDocsFileDialog, kAddDocsFileDialogImpl)
