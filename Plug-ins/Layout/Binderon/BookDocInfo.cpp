// The Document Information dialog of a book's panel: one document's name,
// status, date, size, page range and location, Prev and Next through the
// book (wrapping at both ends), Replace... for its file; a document opened
// or closed meanwhile shows again with its new status. While it is open
// the panel's selection follows the document shown; closing it gives the
// panel back the selection it had.
#include "Plug-ins/Layout/Binderon/BinderonIDs.h"
#include "Plug-ins/Layout/Binderon/BinderonNames.h"
#include "Plug-ins/Layout/Binderon/BookOperations.h"
#include "Plug-ins/Layout/Binderon/BookViews.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/GlobalTime.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace binderon {

// Opens the dialog for a panel with at least one selected row. A null panel or an empty selection
// returns before any dialog is made, so nothing is shown.
void ShowDocumentInformation(IControlView* panel)
{
    if (!panel || SelectedRowsOf(ListOfPanel(panel)).empty())
        return;
    InterfacePtr<IDialog> dialog(CreateModalDialog(kDocumentInformationView));
    InterfacePtr<IIntData> owner(dialog, IIntData::kDefaultIID);
    if (!dialog || !owner)
        return;
    // The panel's widget ID is the only link handed to the dialog. It must be set before Open,
    // because the observer's AutoAttach reads it back through QueryOwner and attaches to nothing
    // when no panel is found for it.
    owner->Set(int32_t(panel->GetWidgetID().Get()));
    (void)dialog->Open();
}

namespace {

// A file's modification time as the dialog shows it, "date, time"; empty
// when it cannot be read or shown.
std::string ModificationText(const std::string& path)
{
    // With an error code the call reports a missing or unreachable file here instead of throwing,
    // and the caller gets an empty text.
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::string();
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it becomes a time_t.
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    // A time of exactly 0 counts as unreadable, just like a failed conversion to local time.
    if (t == 0 || !localtime_r(&t, &local))
        return std::string();
    GlobalTime time;
    // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year 2024,
    // month 1.
    time.SetTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    ZelString date, clock;
    if (!time.DateToString(date, 0) || !time.TimeToString(clock))
        return std::string();
    return date.GetPlatformString() + ", " + clock.GetPlatformString();
}

// The status number is the index into the words, so their order must match the status values: 2
// gives "Modified", while -1 or 5 gives an empty text. The words are translation keys;
// ShowDocument translates them.
const char* StatusWord(int32_t status)
{
    static const char* const kWords[] = {"OK", "Missing", "Modified", "In Use (Exact)", "Open"};
    return status >= 0 && status < 5 ? kWords[status] : "";
}

// Works from a list of entries read from the panel's rows. m_shown indexes both that list and the
// rows, which is why both must keep the same order. A null m_panel means the observer is not
// attached, and AutoDetach and Update then do nothing.
class CBookDocInfoObserver final : public vistrel::CDialogObserver {
public:
    explicit CBookDocInfoObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        m_panel = InterfacePtr<IControlView>(QueryOwner());
        if (!m_panel)
            return;
        CDialogObserver::AutoAttach();
        for (WidgetID id : {kDocInfoPrevWidgetID, kDocInfoNextWidgetID, kDocInfoReplaceWidgetID})
            AttachToWidget(id, kButtonPressProtocol);
        AttachToDocuments(true);
        // Must be read before Refresh, which ends in ShowDocument and there replaces the panel's
        // selection with the single row on show. AutoDetach needs the selection as the user left
        // it.
        m_opening = Entries(true);
        m_all = Entries(false);
        // Prev and Next need at least two documents. Replace starts disabled in any case, and
        // ShowDocument enables it once it has found an entry to replace.
        const bool several = m_all.size() >= 2;
        for (WidgetID id : {kDocInfoPrevWidgetID, kDocInfoNextWidgetID, kDocInfoReplaceWidgetID})
            Enable(id, several && id != kDocInfoReplaceWidgetID);
        Refresh();
    }

    // Closing: the panel's selection as it was when the dialog opened.
    void AutoDetach() override
    {
        if (!m_panel)
            return;
        for (WidgetID id : {kDocInfoPrevWidgetID, kDocInfoNextWidgetID, kDocInfoReplaceWidgetID})
            DetachFromWidget(id, kButtonPressProtocol);
        AttachToDocuments(false);
        CDialogObserver::AutoDetach();
        InterfacePtr<IPanelControlData> rows(ListOfPanel(m_panel), IPanelControlData::kDefaultIID);
        InterfacePtr<vistrel::IListBoxController> list(ListOfPanel(m_panel), vistrel::IListBoxController::kDefaultIID);
        // The selection is restored by entry, not by row number. If an entry selected at opening
        // sat in row 3 and now sits in row 2, row 2 is selected; an entry no longer listed is left
        // out.
        if (rows && list) {
            std::vector<int32_t> selected;
            for (int32_t i = 0; i < rows->Length(); ++i)
                if (std::find(m_opening.begin(), m_opening.end(), RowEntry(rows->GetWidget(i)).GetUID()) != m_opening.end())
                    selected.push_back(i);
            list->SelectRows(selected, kTrue);
        }
        // Dropping the panel last also turns a later Update or a second AutoDetach into a no-op.
        m_panel = {};
        m_opening.clear();
        m_all.clear();
    }

    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        CDialogObserver::Update(change, subject, protocol, data);
        if (!m_panel)
            return;
        // A document opened or closed: the shown one's status may have changed.
        if (protocol == IID_IDOCUMENTLISTPROTOCOL) {
            auto* cmd = static_cast<ICommand*>(data);
            // The notice carries the command that opened or closed the document. Other command
            // states are ignored, so the status is read only once the change has been made.
            if (cmd && cmd->GetCommandState() == ICommand::kDone)
                Refresh();
            return;
        }
        if (protocol != kButtonPressProtocol)
            return;
        const WidgetID pressed = WidgetIDOf(subject);
        // A press from a widget that is not found or is disabled is dropped, so Prev and Next do
        // nothing in a book of one document.
        if (IControlView* button = FindWidget(pressed); !button || !button->IsEnabled())
            return;
        if (pressed == kDocInfoPrevWidgetID || pressed == kDocInfoNextWidgetID) {
            // This may step to -1 or one past the end; ShowDocument wraps it before it is used as
            // an index.
            m_shown += pressed == kDocInfoPrevWidgetID ? -1 : 1;
            ShowDocument();
        } else if (pressed == kDocInfoReplaceWidgetID) {
            IBookModel* book = BookOfPath(PanelBookPath(m_panel));
            InterfacePtr<IBookShelf> shelf(Shelf());
            // ShowDocument leaves m_shown unwrapped when the list is empty, so the range is
            // checked again before indexing.
            if (!book || !shelf || m_shown < 0 || m_shown >= int32_t(m_all.size()))
                return;
            (void)ReplaceDocument(shelf, UIDRef(book->GetBookRef().GetDataBase(), m_all[size_t(m_shown)]), book->GetBookFile());
            // The entries are read again whatever ReplaceDocument returned, so that m_all matches
            // the rows before ShowDocument indexes it.
            m_all = Entries(false);
            ShowDocument();
        }
    }

private:
    // Attaching and detaching must name the same protocol and observer ID, or the observer would
    // stay registered after the dialog closes.
    void AttachToDocuments(bool attach)
    {
        InterfacePtr<IApplication> app(Application());
        if (InterfacePtr<ISubject> documents{app, ISubject::kDefaultIID})
            attach ? documents->AttachObserver(this, IID_IDOCUMENTLISTPROTOCOL, kWidgetObserverIID)
                   : documents->DetachObserver(this, IID_IDOCUMENTLISTPROTOCOL, kWidgetObserverIID);
    }
    // Finds the panel from the widget ID that ShowDocumentInformation stored in the dialog; null
    // when the ID or the palette service is not available.
    IControlView* QueryOwner()
    {
        InterfacePtr<IIntData> owner(this, IIntData::kDefaultIID);
        Utils<IPaletteUtils> palettes;
        return owner && palettes ? palettes->QueryPalette(WidgetID(uint32_t(owner->Get()))) : nullptr;
    }
    // The selected rows' entries, or every row's, in row order.
    std::vector<UID> Entries(bool selectedOnly)
    {
        IControlView* list = ListOfPanel(m_panel);
        InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
        std::vector<UID> entries;
        if (!rows)
            return entries;
        if (selectedOnly) {
            // A selected row number past the end of the list is skipped.
            for (int32_t i : SelectedRowsOf(list))
                if (i < rows->Length())
                    entries.push_back(RowEntry(rows->GetWidget(i)).GetUID());
        } else {
            for (int32_t i = 0; i < rows->Length(); ++i)
                entries.push_back(RowEntry(rows->GetWidget(i)).GetUID());
        }
        return entries;
    }
    void Refresh()
    {
        // The first selected row decides what is shown: with rows 2 and 4 selected the dialog
        // starts at 2. ShowDocument then selects that row alone, so a later refresh comes back to
        // the same document unless the selection was changed in between.
        const std::vector<int32_t> selected = SelectedRowsOf(ListOfPanel(m_panel));
        m_shown = selected.empty() ? 0 : selected.front();
        ShowDocument();
    }
    void ShowDocument()
    {
        if (m_all.empty())
            return;
        const int32_t count = int32_t(m_all.size());
        // Wraps at both ends: with 3 documents, 3 becomes 0 and -1 becomes 2.
        m_shown = m_shown >= count ? 0 : m_shown < 0 ? count - 1 : m_shown;
        IBookModel* book = BookOfPath(PanelBookPath(m_panel));
        // Without a book the reference is empty, no entry is found and the dialog keeps what it
        // showed.
        const UIDRef entry = book ? UIDRef(book->GetBookRef().GetDataBase(), m_all[size_t(m_shown)]) : UIDRef();
        InterfacePtr<IBookDocEntry> doc(entry, IBookDocEntry::kDefaultIID);
        if (!doc)
            return;
        // The panel shows the document on show as its one selected row.
        InterfacePtr<vistrel::IListBoxController> list(ListOfPanel(m_panel), vistrel::IListBoxController::kDefaultIID);
        if (list)
            list->SelectRows({m_shown}, kTrue);
        Enable(kDocInfoReplaceWidgetID, true);
        ZelString name, path, range;
        doc->GetFileName(&name);
        doc->GetFullPath(&path);
        SetText(kDocInfoNameWidgetID, DoubledAmpersands(name.GetPlatformString()));
        SetText(kDocInfoLocationWidgetID, path.GetPlatformString());
        Utils<IBookUtils> utils;
        // Name and location are already set at this point, so a missing file still shows which
        // document it is. Without the utilities the status counts as missing.
        const int32_t status = utils ? utils->GetDocStatus(entry) : IBookUtils::kDocMissing;
        if (status == IBookUtils::kDocMissing)
            return; // the file does not answer: the rest shows what it showed
        if (InterfacePtr<vistrel::IIconSuiteData> icon{FindWidget(kDocInfoStatusIconWidgetID), vistrel::IIconSuiteData::kDefaultIID})
            icon->SetIconID(StatusIcon(status, false));
        ZelString word(StatusWord(status));
        word.Translate();
        SetText(kDocInfoStatusWidgetID, word.GetPlatformString());
        const std::string modified = ModificationText(path.GetPlatformString());
        std::error_code ec;
        const auto size = std::filesystem::file_size(path.GetPlatformString(), ec);
        SetText(kDocInfoDateWidgetID, modified.empty() ? "NA" : modified);
        // The size needs both a readable date and a readable size, so a file without a date shows
        // "NA" twice.
        SetText(kDocInfoSizeWidgetID, modified.empty() || ec ? "NA" : FileSizeText(int64_t(size)));
        doc->GetPageRange(&range);
        SetText(kDocInfoPageRangeWidgetID, ShownPageRange(range.GetPlatformString()));
    }
    void SetText(WidgetID id, const std::string& text)
    {
        InterfacePtr<ITextControlData> data(FindWidget(id), ITextControlData::kDefaultIID);
        if (data)
            data->SetString(ZelString(text));
    }
    void Enable(WidgetID id, bool on)
    {
        // Calls Enable only when the state really changes; a widget that is not found is ignored.
        if (IControlView* w = FindWidget(id); w && bool(w->IsEnabled()) != on)
            w->Enable(on ? kTrue : kFalse);
    }

    InterfacePtr<IControlView> m_panel;
    // m_opening holds the entries selected when the dialog opened, kept for AutoDetach. m_all
    // holds every row's entry in row order.
    std::vector<UID> m_opening, m_all;
    // Zero-based index into m_all; briefly out of range between a Prev or Next press and the wrap
    // in ShowDocument.
    int32_t m_shown = 0;
};

} // namespace

} // namespace binderon

ZEL_REGISTER_IMPLEMENTATION(binderon::CBookDocInfoObserver, kBookDocInfoObserverImpl)
