// The "Export HTML" dialog (class 0x13e01 over the host's selectable dialog
// 0x65b) and its "Layout", "Graphics" and "Options" panels. The dialog
// carries its own copy of the options (IHTMLExportOptionsData) and a
// cancelled flag; each panel fills its widgets from the shown workspace's
// options and writes them into the copy when "Export" is pressed, which
// also clears the flag.
#include "Plug-ins/Filters/Webberly/plugin/HTMLExportDialog.h"

#include "Plug-ins/Filters/Webberly/HTMLBrowsers.h"
#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"
#include "Plug-ins/Filters/Webberly/plugin/HTMLImageExport.h"
#include "Plug-ins/Filters/Webberly/plugin/HTMLOptionsCopy.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageRange.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace webberly {
namespace {

// The dialog's name, under which its panels list themselves; its view and
// its ordered panel list.
constexpr uint32_t kHTMLExportDialogName = 0x13e01;
constexpr uint32_t kHTMLExportDialogView = 2010;
constexpr uint32_t kHTMLExportPanelOrder = 2020;
// PrepareHTMLExport hands these three to the panel switcher: the container when it adds the
// panels, the list and the title afterwards.
constexpr WidgetID kPanelListWidgetID{0x607};
constexpr WidgetID kPanelContainerWidgetID{0x608};
constexpr WidgetID kPanelTitleWidgetID{0x623};

// Implementation IDs and widget IDs are numbered apart, so the same number can occur in both
// groups: 0x13e07 is the "Formatting" panel's observer here and the kSingleButton widget below.
// The distinct types keep them from being mixed up. Each of these IDs is tied to its class by a
// registration at the end of the file.
constexpr ImplementationID kDocumentsPanelCreatorImpl{0x13e02};
constexpr ImplementationID kDocumentsPanelControllerImpl{0x13e03};
constexpr ImplementationID kDocumentsPanelObserverImpl{0x13e04};
constexpr ImplementationID kFormattingPanelCreatorImpl{0x13e05};
constexpr ImplementationID kFormattingPanelControllerImpl{0x13e06};
constexpr ImplementationID kFormattingPanelObserverImpl{0x13e07};
constexpr ImplementationID kColorSwatchImpl{0x13e10};
constexpr ImplementationID kLayoutPanelCreatorImpl{0x13e08};
constexpr ImplementationID kLayoutPanelControllerImpl{0x13e09};
constexpr ImplementationID kGraphicsPanelCreatorImpl{0x13e0a};
constexpr ImplementationID kGraphicsPanelControllerImpl{0x13e0b};
constexpr ImplementationID kGraphicsPanelObserverImpl{0x13e16};
constexpr ImplementationID kEncodingPanelCreatorImpl{0x13e1a};
constexpr ImplementationID kEncodingPanelControllerImpl{0x13e1b};

// "Documents"
constexpr WidgetID kExportModeCluster{0x13e50};
// A cluster reports its choice as the ID of the chosen button, so the code compares these IDs
// directly, both when it reads a cluster and when it is told of a change.
constexpr WidgetID kSingleButton{0x13e07};
constexpr WidgetID kMultipleButton{0x13e08};
constexpr WidgetID kPagesCluster{0x13e52};
constexpr WidgetID kAllPagesButton{0x13e43};
constexpr WidgetID kRangesButton{0x13e44};
constexpr WidgetID kRangeBox{0x13e46};
constexpr WidgetID kFileNameBox{0x13e45};
constexpr WidgetID kTitleBox{0x13e0d};
constexpr WidgetID kPageList{0x13e09};
constexpr WidgetID kRowFileBox{0x13e4a};
constexpr WidgetID kRowTitleBox{0x13e4b};
constexpr WidgetID kViewInBrowserBox{0x13e0e};
constexpr WidgetID kBrowserList{0x13e0f};
// A page row (view 2070) and its include mark's icons.
constexpr uint32_t kPageRowView = 2070;
// All rows are made from one view and therefore carry the same four IDs. A lookup of one of them
// has to start at the row, as Child(row, id) does; from the panel the ID would not say which page
// is meant.
constexpr WidgetID kRowMark{0x13e4d};
constexpr WidgetID kRowLabel{0x13e11};
constexpr WidgetID kRowFile{0x13e12};
constexpr WidgetID kRowTitle{0x13e13};
// The icon shown is itself the record of whether a page is exported in multiple-document mode.
// Validation and writing both read it back through MarkOf, so a change of icon changes what is
// exported.
constexpr int32_t kExportedMark = 1510;
constexpr int32_t kSkippedMark = 1511;
// "Formatting"
constexpr WidgetID kOverrideTextColorBox{0x13e4e};
constexpr WidgetID kTextColorList{0x13e19};
constexpr WidgetID kTextColorSwatch{0x13e1a};
constexpr WidgetID kNonStandardTextList{0x13e5b};
constexpr WidgetID kBackgroundCluster{0x13e58};
constexpr WidgetID kNoBackgroundButton{0x13e1c};
constexpr WidgetID kColorBackgroundButton{0x13e1d};
constexpr WidgetID kImageBackgroundButton{0x13e1e};
constexpr WidgetID kBackgroundColorList{0x13e1f};
constexpr WidgetID kBackgroundColorSwatch{0x13e20};
constexpr WidgetID kBackgroundImageName{0x13e21};
constexpr WidgetID kChooseImageButton{0x13e22};
// "Layout"
constexpr WidgetID kPositioningList{0x13e25};
constexpr WidgetID kMarginsList{0x13e27};
constexpr WidgetID kNavigationList{0x13e29};
// "Graphics"
constexpr WidgetID kImageFormatList{0x13e2b};
constexpr WidgetID kPaletteList{0x13e2f};
constexpr WidgetID kColorDepthLabel{0x13e30};
constexpr WidgetID kColorDepthBox{0x13e31};
constexpr WidgetID kInterlaceBox{0x13e33};
constexpr WidgetID kJPEGQualityList{0x13e35};
constexpr WidgetID kJPEGMethodList{0x13e37};
constexpr WidgetID kImagesSubFolderBox{0x13e38};
// "Options"
constexpr WidgetID kEncodingList{0x13e5e};

// The list item of a stored value, by a table of the values in item order
// (0 for an item that stands for no value, such as a separator); -1 when
// the value has no item.
template <size_t N>
int32_t ItemOf(const std::array<int32_t, N>& values, int32_t value)
{
    // The test for 0 keeps a separator from being matched. With kEncodings, a stored value of 0
    // would otherwise find the separator at item 1; as written it gives -1.
    for (size_t i = 0; i < N; ++i)
        if (values[i] != 0 && values[i] == value)
            return int32_t(i);
    return -1;
}
// The value of a list item; 0 for none (no selection, a separator).
template <size_t N>
int32_t ValueOf(const std::array<int32_t, N>& values, int32_t item)
{
    // The sign is tested before the cast, because -1 turned into size_t would be a huge index.
    // With kEncodings, item 2 gives kHTMLEncodingISO8859_1, while items 1, -1 and 7 all give 0.
    return item >= 0 && size_t(item) < N ? values[size_t(item)] : 0;
}

// In these tables the position of a value is the number of its list item, so an entry may be moved
// or added only together with the item in the list. A real value must not be 0, since ItemOf,
// ValueOf and SetIf all take 0 for "no value".
constexpr std::array<int32_t, 2> kPositionings{kHTMLNoPositioning, kHTMLCSSPositioning};
constexpr std::array<int32_t, 2> kMargins{kHTMLIgnoreMargins, kHTMLMaintainMargins}; // "None" first
constexpr std::array<int32_t, 4> kNavigations{kHTMLNavigationNone, kHTMLNavigationTop, kHTMLNavigationBottom,
                                              kHTMLNavigationBoth};
constexpr std::array<int32_t, 3> kImageFormats{kHTMLImagesAutomatic, kHTMLImagesGIF, kHTMLImagesJPEG};
constexpr std::array<int32_t, 5> kPalettes{kHTMLPaletteAdaptive, kHTMLPaletteWeb, kHTMLPaletteExact,
                                           kHTMLPaletteSystemWin, kHTMLPaletteSystemMac};
constexpr std::array<int32_t, 4> kJPEGQualities{kHTMLJPEGLow, kHTMLJPEGMedium, kHTMLJPEGHigh, kHTMLJPEGMaximum};
constexpr std::array<int32_t, 2> kJPEGMethods{kHTMLJPEGProgressive, kHTMLJPEGBaseline};
// The zeros hold the places of the separators at items 1 and 3. Without them Shift-JIS would be
// looked up at item 2 instead of item 4, and every encoding after the first would be off.
constexpr std::array<int32_t, 7> kEncodings{kHTMLEncodingUTF8,     0, kHTMLEncodingISO8859_1, 0,
                                            kHTMLEncodingShiftJIS, kHTMLEncodingISO2022JP, kHTMLEncodingEUCJP};

// The dialog a panel's boss sits in: the nearest enclosing widget with the
// dialog's options copy (no added reference; null outside one).
IControlView* DialogOf(IZelUnknown* panel)
{
    InterfacePtr<IControlView> view(panel, IControlView::kDefaultIID);
    // The walk begins at the parent, so the panel itself is not considered. The reference taken to
    // test each ancestor is released at the end of its turn, which leaves the returned view
    // borrowed.
    for (IControlView* at = view ? view->GetParentWidget() : nullptr; at; at = at->GetParentWidget())
        if (InterfacePtr<IHTMLExportOptionsData> data{at, IHTMLExportOptionsData::kDefaultIID})
            return at;
    return nullptr;
}
// That dialog's options copy, one reference.
IHTMLExportOptionsData* QueryDialogData(IZelUnknown* panel)
{
    InterfacePtr<IHTMLExportOptionsData> data(DialogOf(panel), IHTMLExportOptionsData::kDefaultIID);
    // forget() gives the reference up to the caller instead of releasing it here. Callers put the
    // result straight into an InterfacePtr, which then owns it.
    return data.forget();
}
// The document whose options the dialog shows, one reference; null for the
// application's.
IDocument* QueryShownDocument(IZelUnknown* panel)
{
    InterfacePtr<IHTMLExportOptionsData> data(QueryDialogData(panel));
    // The document is reached through the database of the target workspace: the database's root
    // object is the document. A default UIDRef has no database, and that is how the application's
    // options end in a null document.
    IDataBase* db = data ? data->GetTargetWorkspace().GetDataBase() : nullptr;
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
    return document.forget();
}
// The indices of the document's pages that a page-range box names (none
// when its text is no range of them).
std::vector<int32_t> RangePages(IDocument* document, IControlView* rangeBox)
{
    std::vector<int32_t> indices;
    InterfacePtr<IPageList> pageList(document, IPageList::kDefaultIID);
    InterfacePtr<IPageRange> range(rangeBox, IPageRange::kDefaultIID);
    UIDList pages(::GetDataBase(document));
    // The page numbers typed by the user are resolved by the range box itself, which turns them
    // into page UIDs. If that fails the still empty list is returned, so a caller cannot tell a
    // bad range from one that names no page.
    if (!pageList || !range || !range->GetPageUIDList(document, &pages))
        return indices;
    // The UIDs become zero-based positions in the document, the same numbering that SetPageExport
    // and the page rows use. A UID the page list does not know gives a negative index and is left
    // out.
    for (int32_t i = 0; i < pages.Length(); ++i)
        if (const int32_t index = pageList->GetPageIndex(pages[i]); index >= 0)
            indices.push_back(index);
    return indices;
}
// The application's dialog manager, one reference.
IDialogMgr* QueryDialogMgr()
{
    // Each step of the chain from session to application to dialog manager may come out null, and
    // the result is then null too; callers test it before they create anything.
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    return dialogs.forget();
}

// The base of the panels' observers: attached to the widgets of Watched,
// each under its protocol, after the base's.
class HTMLPanelObserver : public vistrel::CDialogObserver {
public:
    explicit HTMLPanelObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        // The base attaches first and detaches last, so its own attachments enclose those of the
        // panel.
        CDialogObserver::AutoAttach();
        for (const auto& [id, protocol] : Watched())
            AttachToWidget(id, protocol);
    }
    void AutoDetach() override
    {
        // Detaching asks Watched again rather than remembering what was attached. An override
        // therefore has to return the same pairs on every call, or an attachment would be left
        // behind.
        for (const auto& [id, protocol] : Watched())
            DetachFromWidget(id, protocol);
        CDialogObserver::AutoDetach();
    }

protected:
    // Pairs of a widget and the protocol it is observed under. The Update overrides test both, so
    // a widget handled in Update needs its matching pair here to be heard.
    virtual std::vector<std::pair<WidgetID, ZelIID>> Watched() const = 0;
    IHTMLExportOptionsData* DialogData() { return QueryDialogData(this); }
};

// The base of the panels' controllers: the dialog's copy of the options
// (the nearest enclosing boss that has one) and the options it shows.
class HTMLPanelController : public vistrel::CDialogController {
public:
    using CDialogController::CDialogController;

    // Values flow one way through a panel: Fill reads the stored options of the shown workspace,
    // Write puts the widgets' state into the dialog's copy. The stored options themselves are not
    // touched here; ApplyToWorkspace changes them after the dialog has closed. Without options the
    // widgets stay as the base class set them.
    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        InterfacePtr<IHTMLExportOptions> options(ShownOptions());
        if (options)
            Fill(*options);
    }
    void ApplyFields(WidgetID pressed) override
    {
        InterfacePtr<IHTMLExportOptionsData> data(Data());
        if (data) {
            // The flag lives on the dialog and is shared by the panels, so several of them
            // clearing it has the same effect as one. PrepareHTMLExport raises it just before
            // opening the dialog, which makes a dialog that closes without coming through here
            // count as cancelled.
            if (InterfacePtr<IBoolData> cancelled{Dialog(), IBoolData::kDefaultIID})
                cancelled->Set(kFalse);
            Write(*data);
        }
        CDialogController::ApplyFields(pressed);
    }

protected:
    virtual void Fill(IHTMLExportOptions& options) = 0;
    virtual void Write(IHTMLExportOptionsData& data) = 0;

    // Selects the item of a stored value; a value without one leaves the list.
    template <size_t N>
    void SelectValue(WidgetID list, const std::array<int32_t, N>& values, int32_t value)
    {
        // When a stored value has no item and nothing else is selected in the list, ChosenValue
        // later returns 0 and SetIf writes nothing. The odd value then survives in the dialog's
        // copy instead of being replaced by some default.
        const int32_t item = ItemOf(values, value);
        if (item >= 0)
            SelectDropDownItem(list, item);
    }
    template <size_t N>
    int32_t ChosenValue(WidgetID list, const std::array<int32_t, N>& values)
    {
        return ValueOf(values, GetSelectedDropDownItem(list));
    }
    // A check box's value: on or off, 0 (write nothing) when mixed.
    int32_t CheckedValue(WidgetID box, int32_t on, int32_t off)
    {
        // A missing box is treated like a mixed one: both return 0, and SetIf then leaves the copy
        // as it was.
        InterfacePtr<ITriStateControlData> data(Widget(box), ITriStateControlData::kDefaultIID);
        if (!data || data->GetState() == ITriStateControlData::kUnknown)
            return 0;
        return data->IsSelected() ? on : off;
    }
    // Takes the setter as a member pointer, so that the rule "0 means no choice, keep the copy's
    // value" stands in one place for all the list and check box options.
    static void SetIf(int32_t value, IHTMLExportOptionsData& data, void (IHTMLExportOptionsData::*set)(int32_t))
    {
        if (value != 0)
            (data.*set)(value);
    }

    // Dialog() returns a borrowed view, while the two functions after it return a reference that
    // the caller has to release, here by holding the result in an InterfacePtr.
    IZelUnknown* Dialog() { return DialogOf(this); }
    IHTMLExportOptionsData* Data() { return QueryDialogData(this); }
    IDocument* ShownDocument() { return QueryShownDocument(this); }

private:
    // The options of the copy's workspace (the application's without one).
    IHTMLExportOptions* ShownOptions()
    {
        InterfacePtr<IHTMLExportOptionsData> data(Data());
        // Both the database and the UID must be present for a workspace to count as a target.
        // Otherwise the session's preferences are used. Either way the caller gets a reference;
        // InitializeFields lets an InterfacePtr hold it.
        const UIDRef target = data ? data->GetTargetWorkspace() : UIDRef();
        if (target.GetDataBase() && target.GetUID() != kInvalidUID)
            return static_cast<IHTMLExportOptions*>(
                target.GetDataBase()->Instantiate(target.GetUID(), IHTMLExportOptions::kDefaultIID));
        return static_cast<IHTMLExportOptions*>(
            QueryPreferences(IHTMLExportOptions::kDefaultIID, kSessionPreferences, nullptr));
    }
};


// ---- "Documents" -----------------------------------------------------------------

// A widget's text, a check box's or a cluster's choice, by widget ID inside
// a panel or a row.
IControlView* Child(IZelUnknown* panel, WidgetID id)
{
    // The widget returned is borrowed. A panel without panel data and an ID that is not found are
    // both reported as null, which the text, cluster and enabling helpers below are written to
    // accept.
    InterfacePtr<IPanelControlData> widgets(panel, IPanelControlData::kDefaultIID);
    return widgets ? widgets->FindWidget(id) : nullptr;
}
// A widget that is missing or holds no text reads as an empty string, so validation reports it in
// the same way as a name the user left blank.
ZelString TextOf(IZelUnknown* widget)
{
    InterfacePtr<ITextControlData> data(widget, ITextControlData::kDefaultIID);
    return data ? data->GetString() : ZelString();
}
void SetText(IZelUnknown* widget, const ZelString& text)
{
    if (InterfacePtr<ITextControlData> data{widget, ITextControlData::kDefaultIID})
        data->SetString(text);
}
// Without cluster data the answer is ID 0, which matches no button. The callers compare with the
// less usual button (multiple documents, page ranges), so a missing cluster falls back to a single
// document with all pages.
WidgetID ChosenIn(IZelUnknown* cluster)
{
    InterfacePtr<IClusterPanelData> data(cluster, IClusterPanelData::kDefaultIID);
    return data ? data->GetSelectedWidget() : WidgetID(0);
}
void Choose(IZelUnknown* cluster, WidgetID button)
{
    if (InterfacePtr<IClusterPanelData> data{cluster, IClusterPanelData::kDefaultIID})
        data->SetSelectedWidget(button);
}
void EnableWidget(IControlView* widget, bool enabled)
{
    if (widget)
        widget->Enable(enabled ? kTrue : kFalse);
}
// A row without a readable icon counts as exported, so its page is validated and written rather
// than silently left out.
int32_t MarkOf(IControlView* row)
{
    InterfacePtr<vistrel::IIconSuiteData> icon(Child(row, kRowMark), vistrel::IIconSuiteData::kDefaultIID);
    return icon ? icon->GetIconID() : kExportedMark;
}
void SetMark(IControlView* row, int32_t mark)
{
    if (InterfacePtr<vistrel::IIconSuiteData> icon{Child(row, kRowMark), vistrel::IIconSuiteData::kDefaultIID})
        icon->SetIconID(mark);
}
// The last part of a path.
std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The name of page n of count: the base name, n with as many leading zeros
// as count has more digits, the extension.
std::string PageFileName(const std::string& name, int32_t n, int32_t count)
{
    // The split is at the last dot. For page 7 of 120, "report.v2.html" becomes
    // "report.v2007.html"; for page 3 of 5, "report" becomes "report3". Equal padding makes the
    // names sort in page order.
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    const std::string number = std::to_string(n);
    const size_t digits = std::to_string(count).size();
    // The sizes are unsigned, so they are compared before they are subtracted; a number longer
    // than the count would otherwise wrap round to an enormous run of zeros.
    return base + std::string(digits > number.size() ? digits - number.size() : 0, '0') + number + extension;
}

// Besides filling and writing its widgets, this controller owns the browser list and the overwrite
// questions. ValidateFields and Write read the same widgets and build paths through the same
// InFolder, so the path the user was asked about is the path that is stored. The panel's observer
// calls BrowserChosen when the list changes.
class CHTMLDocumentsPanelController final : public HTMLPanelController {
public:
    // The browsers the system lists are looked for once, when the panel is
    // made.
    explicit CHTMLDocumentsPanelController(IZelUnknown* boss) : HTMLPanelController(boss)
    {
        // A browser that is not found is skipped, so m_found holds from zero to two entries. It is
        // not changed afterwards, and its size marks where the located browsers begin in
        // m_entries.
        for (const char* program : {kFirstListedBrowser, kSecondListedBrowser}) {
            std::string path;
            if (LookUpBrowserInAppPaths(program, &path))
                m_found.emplace_back(path);
        }
    }

    // Returns the ID of the widget that needs attention, or 0 when everything may be written. The
    // two modes are checked apart, because a single document uses the file name box and several
    // documents use the names in the page rows.
    WidgetID ValidateFields() override
    {
        WidgetID wrong(0);
        const bool single = ChosenIn(Widget(kExportModeCluster)) != kMultipleButton;
        if (single && ChosenIn(Widget(kPagesCluster)) == kRangesButton && TextOf(Widget(kRangeBox)).IsEmpty()) {
            vistrel::CAlert::WarningAlert(ZelString("The page range is empty."));
            wrong = kRangeBox;
        }
        // An empty page range does not end the check: the file name is still looked at, so two
        // messages can follow each other. A problem with the name then replaces the range box as
        // the widget returned.
        if (single) {
            const std::string name = TextOf(Widget(kFileNameBox)).GetPlatformString();
            if (name.empty()) {
                vistrel::CAlert::WarningAlert(ZelString("Filename is empty."));
                wrong = kFileNameBox;
            } else if (!MayWrite(InFolder(name))) {
                wrong = kFileNameBox;
            }
            return wrong;
        }
        // Rows marked as skipped need no name and raise no overwrite question. The first bad row
        // ends the check, and the page list as a whole is returned because the row's widgets have
        // no ID of their own within the panel.
        for (IControlView* row : Rows()) {
            if (MarkOf(row) != kExportedMark)
                continue;
            const std::string name = TextOf(Child(row, kRowFile)).GetPlatformString();
            if (name.empty()) {
                vistrel::CAlert::WarningAlert(ZelString("Filename is empty."));
                return kPageList;
            }
            // Paths agreed to before a refusal stay in m_confirmed. When the user corrects the
            // refused name and presses Export again, the earlier rows are not asked about a second
            // time.
            if (!MayWrite(InFolder(name)))
                return kPageList;
        }
        // Still 0 at this point, since the range test above sets it only for a single document.
        return wrong;
    }

private:
    void Fill(IHTMLExportOptions& o) override
    {
        InterfacePtr<IHTMLExportOptionsData> data(Data());
        if (!data)
            return;
        // Both are built anew on each fill, so agreements and a folder from an earlier output file
        // do not carry over.
        m_confirmed.clear();
        m_folder.clear();
        Choose(Widget(kExportModeCluster), o.GetExportMode() == kHTMLMultipleDocuments ? kMultipleButton : kSingleButton);
        ZelString name;
        if (const SysFile* output = data->GetOutputFile()) {
            name = ZelString(FileNameOf(output->GetPath()));
            // For the output file /out/report.html the box shows "report.html", the folder becomes
            // /out and the full path counts as agreed. Leaving the name alone therefore raises no
            // question, while changing it to "index.html" asks about /out/index.html if that file
            // exists.
            m_confirmed.push_back(output->GetPath());
            m_folder = std::filesystem::path(output->GetPath()).parent_path().string();
        }
        SetTextControlData(kFileNameBox, name);
        const ZelString* title = data->GetTitle();
        SetTextControlData(kTitleBox, title ? *title : ZelString());
        // The two boxes edit the selected page row. No row is selected yet, so they start empty
        // and disabled; the observer fills and enables them when a row is chosen.
        for (WidgetID box : {kRowFileBox, kRowTitleBox}) {
            SetTextControlData(box, ZelString());
            EnableWidget(Widget(box), false);
        }
        // The pages: all exported, or the range of those that are.
        InterfacePtr<IDocument> document(ShownDocument());
        InterfacePtr<IPageList> pageList(document, IPageList::kDefaultIID);
        const int32_t count = data->GetPageCount();
        UIDList exported(::GetDataBase(document.get()));
        bool whole = true;
        // One skipped page is enough to choose the range button. With five pages of which index 1
        // is skipped, whole becomes false and the list holds the pages at 0, 2, 3 and 4, from
        // which the range text is made.
        for (int32_t i = 0; i < count; ++i) {
            if (o.GetPageExport(i) == kHTMLSkipPage)
                whole = false;
            else if (pageList)
                exported.Append(pageList->GetNthPageUID(i));
        }
        if (!whole && pageList) {
            ZelString range;
            pageList->GetPageRangeString(exported, &range, kFalse, kTrue, 1);
            SetTextControlData(kRangeBox, range);
        }
        Choose(Widget(kPagesCluster), whole ? kAllPagesButton : kRangesButton);
        // Set here for the first display; later the observer switches the box whenever the pages
        // cluster changes.
        EnableWidget(Widget(kRangeBox), !whole);
        FillPageList(o, name.GetPlatformString(), title ? title->GetPlatformString() : std::string(), count);
        const bool view = o.GetViewInBrowser() == kHTMLViewInBrowser;
        SetTriStateControlData(kViewInBrowserBox, view ? kTrue : kFalse);
        EnableWidget(Widget(kBrowserList), view);
        FillBrowsers(o, *data);
    }
    void FillPageList(IHTMLExportOptions& o, const std::string& name, const std::string& title, int32_t count)
    {
        InterfacePtr<IPanelControlData> rows(Widget(kPageList), IPanelControlData::kDefaultIID);
        if (!rows)
            return;
        // Emptying the list first keeps a second fill from adding another set of rows behind the
        // old ones, which would break the rule that row i stands for page i.
        rows->RemoveAllWidgets();
        InterfacePtr<IDialogMgr> dialogs(QueryDialogMgr());
        std::vector<IControlView*> made;
        // All rows are made in one call. Without a dialog manager or without pages the vector
        // stays empty, and the loop below has nothing to do.
        if (dialogs && count > 0)
            dialogs->CreateWidgetsFromView(RsrcSpec{0, kWebberlyPlugInID, 501, kPageRowView}, count, made);
        for (size_t i = 0; i < made.size(); ++i) {
            // Pages are counted from 1 in what the user sees and from 0 in the options, hence n -
            // 1 in the lookup of the page's export setting.
            const int32_t n = int32_t(i) + 1;
            IControlView* row = made[i];
            SetMark(row, o.GetPageExport(n - 1) == kHTMLSkipPage ? kSkippedMark : kExportedMark);
            ZelString label("HTML_PageNumber");
            // The key is translated before the number is put in, because the place for the
            // parameter is in the translated text and not in the key.
            label.Translate();
            const ZelString number(std::to_string(n));
            ReplaceStringParameters(&label, &number);
            SetText(Child(row, kRowLabel), label);
            SetText(Child(row, kRowFile), ZelString(PageFileName(name, n, count)));
            // The number in a title is not padded: with the title "Report", page 3 of 120 gets
            // "Report3", while its file name carries "003".
            SetText(Child(row, kRowTitle), ZelString(title + number.GetPlatformString()));
            rows->AddWidget(row);
            // The row came with a reference from CreateWidgetsFromView; it is given up once the
            // row has been added to the list.
            row->Release();
        }
    }
    // The browsers the system lists, then the stored ones whose files exist
    // (a file name listed already is not listed again), then "Other...".
    void FillBrowsers(IHTMLExportOptions& o, IHTMLExportOptionsData& data)
    {
        // The system's browsers come first and the located ones after them. BrowserChosen depends
        // on this split when it drops the oldest located browser and when it writes the stored
        // entries back.
        m_entries = m_found;
        const ZelString* current = o.GetBrowser();
        m_selectedBrowser = -1;
        // The current browser is compared by its whole stored text, not just by file name, and the
        // first match is kept. If nothing matches here or among the stored entries, the selection
        // stays at -1.
        for (size_t k = 0; current && k < m_entries.size(); ++k)
            if (m_selectedBrowser < 0 && m_entries[k] == *current)
                m_selectedBrowser = int32_t(k);
        for (int32_t i = 0; i < kLocatedBrowsers; ++i) {
            const ZelString* entry = o.GetBrowserListEntry(i);
            // Every stored entry goes into the dialog's copy before it is judged, even one whose
            // file is missing and which is not shown. Such an entry is thus kept at Export, unless
            // the user locates a browser: BrowserChosen then rewrites all the slots from the
            // entries shown.
            data.SetBrowserListEntry(i, entry);
            std::error_code error;
            // The form of is_regular_file that takes an error code reports a bad path as false
            // instead of throwing. Since only file names are compared, /a/browser and /b/browser
            // count as the same browser and the second is not listed.
            if (!entry || entry->IsEmpty() || !std::filesystem::is_regular_file(entry->GetPlatformString(), error) ||
                ListedAs(FileNameOf(entry->GetPlatformString())) >= 0)
                continue;
            // The size before the entry is appended is the item number the entry is about to get.
            if (current && *current == *entry)
                m_selectedBrowser = int32_t(m_entries.size());
            m_entries.push_back(*entry);
        }
        ShowBrowsers();
    }

public:
    // A browser chosen in the list: "Other..." asks for one ("Locate
    // Browser"); a browser chosen there is listed before "Other..." (the
    // oldest dropped when three are listed, a file name listed already
    // chosen as it is), selected and kept as the stored entries; a cancel
    // selects the browser selected before.
    void BrowserChosen(int32_t index, IHTMLExportOptionsData* data)
    {
        // "Other..." is the item just past the entries, so every index below their count is a real
        // browser and -1 means no selection. Both are simply remembered.
        if (index < 0 || index < int32_t(m_entries.size())) {
            m_selectedBrowser = index;
            return;
        }
        InterfacePtr<IOpenFileDialog> dialog(CreateObjectTyped<IOpenFileDialog>(kOpenFileDialogBoss));
        SysFileList chosen;
        if (dialog) {
            ZelString title("Locate Browser");
            title.Translate();
            dialog->SetTitle(title);
            dialog->SetFileTypeOption(4);
        }
        if (!dialog || !dialog->DoDialog(nullptr, &chosen, kFalse, nullptr) || chosen.Length() == 0) {
            // The widget now stands on "Other...", but m_selectedBrowser has not been changed.
            // Rebuilding the list puts the earlier choice back.
            ShowBrowsers();
            return;
        }
        const std::string path = chosen.GetNthSysFile(0).GetPath();
        m_selectedBrowser = ListedAs(FileNameOf(path));
        // This iterator holds only until the vector is changed. It is used for the count and for
        // the erase, and not after them.
        const auto located = m_entries.begin() + std::ptrdiff_t(m_found.size());
        if (m_selectedBrowser < 0) {
            // With two system browsers and three located ones the entries are full at five. Item
            // 2, the oldest located browser, is removed and the new one becomes item 4, so
            // "Other..." stays at item 5.
            if (m_entries.end() - located == kLocatedBrowsers)
                m_entries.erase(located);
            m_entries.emplace_back(path);
            m_selectedBrowser = int32_t(m_entries.size()) - 1;
        }
        // The located browsers are the stored entries; the system's are not.
        for (int32_t i = 0; data && i < kLocatedBrowsers; ++i) {
            // Slot i takes the entry that many places after the system's browsers. With two system
            // browsers and one located, slot 0 gets entry 2, while slots 1 and 2 are given null.
            // When there is no options copy the loop is skipped and just the list on screen
            // changes.
            const size_t k = m_found.size() + size_t(i);
            data->SetBrowserListEntry(i, k < m_entries.size() ? &m_entries[k] : nullptr);
        }
        ShowBrowsers();
    }

private:
    static constexpr int32_t kLocatedBrowsers = 3;
    // The item of a listed browser of that file name, or -1.
    int32_t ListedAs(const std::string& name) const
    {
        // The comparison is exact, including upper and lower case, and the first entry with that
        // file name wins.
        for (size_t k = 0; k < m_entries.size(); ++k)
            if (FileNameOf(m_entries[k].GetPlatformString()) == name)
                return int32_t(k);
        return -1;
    }
    // Rebuilds the widget from m_entries and m_selectedBrowser, so those two have to be brought up
    // to date first. The items show bare file names; the full paths stay in m_entries and are
    // found again by item number.
    void ShowBrowsers()
    {
        InterfacePtr<IDropDownListController> list(Widget(kBrowserList), IDropDownListController::kDefaultIID);
        if (!list)
            return;
        list->Clear();
        for (const ZelString& entry : m_entries)
            list->AddItem(ZelString(FileNameOf(entry.GetPlatformString())));
        // This item must come last and must be exactly one. BrowserChosen recognises it by its
        // index being equal to the number of entries.
        list->AddItem(ZelString("Other..."));
        list->Select(m_selectedBrowser, kFalse);
    }

    // Each mode writes its own fields and leaves those of the other mode in the copy unchanged.
    // The browser settings are common to both.
    void Write(IHTMLExportOptionsData& d) override
    {
        if (ChosenIn(Widget(kExportModeCluster)) != kMultipleButton)
            WriteSingle(d);
        else
            WriteMultiple(d);
        SetIf(CheckedValue(kViewInBrowserBox, kHTMLViewInBrowser, kHTMLDontViewInBrowser), d,
              &IHTMLExportOptionsData::SetViewInBrowser);
        const int32_t k = GetSelectedDropDownItem(kBrowserList);
        // The bound keeps "Other..." and an empty selection from being stored; the copy then keeps
        // the browser it had.
        if (k >= 0 && size_t(k) < m_entries.size())
            d.SetBrowser(&m_entries[size_t(k)]);
    }
    void WriteSingle(IHTMLExportOptionsData& d)
    {
        const int32_t m = d.GetPageCount();
        const bool all = ChosenIn(Widget(kPagesCluster)) != kRangesButton;
        // Every page is given a value first, and the pages of the range are then switched on. With
        // five pages and a range naming indices 1 and 2, all five are set to skip and those two
        // back to export. In the other order the loop would wipe out the range.
        for (int32_t i = 0; i < m; ++i)
            d.SetPageExport(i, all ? kHTMLExportPage : kHTMLSkipPage);
        if (!all)
            for (int32_t index : RangePages(InterfacePtr<IDocument>(ShownDocument()).get(), Widget(kRangeBox)))
                d.SetPageExport(index, kHTMLExportPage);
        const SysFile output(InFolder(TextOf(Widget(kFileNameBox)).GetPlatformString()));
        d.SetOutputFile(&output);
        const ZelString title = TextOf(Widget(kTitleBox));
        d.SetTitle(&title);
        d.SetExportMode(kHTMLSingleDocument);
    }
    void WriteMultiple(IHTMLExportOptionsData& d)
    {
        const std::vector<IControlView*> rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            // A row's position is its page index, because FillPageList adds the rows in page order
            // and nothing in this panel reorders them.
            const int32_t index = int32_t(i);
            // A skipped page gets no new file or title; the copy keeps whatever it held for that
            // page.
            if (MarkOf(rows[i]) != kExportedMark) {
                d.SetPageExport(index, kHTMLSkipPage);
                continue;
            }
            const SysFile file(InFolder(TextOf(Child(rows[i], kRowFile)).GetPlatformString()));
            d.SetPageFile(index, &file);
            d.SetPageExport(index, kHTMLExportPage);
            const ZelString title = TextOf(Child(rows[i], kRowTitle));
            d.SetPageTitle(index, &title);
        }
        d.SetExportMode(kHTMLMultipleDocuments);
    }

    // The views are borrowed from the list and are good only until it is emptied, so the vector is
    // meant for immediate use and is not kept.
    std::vector<IControlView*> Rows()
    {
        std::vector<IControlView*> rows;
        InterfacePtr<IPanelControlData> panel(Widget(kPageList), IPanelControlData::kDefaultIID);
        for (int32_t i = 0; panel && i < panel->Length(); ++i)
            rows.push_back(panel->GetWidget(i));
        return rows;
    }
    // A name in the output file's folder (the name alone without one).
    std::string InFolder(const std::string& name) const
    {
        // The path operator puts the separator in where needed: /out and "a.html" give
        // /out/a.html. A name that is itself an absolute path replaces the folder instead of being
        // appended to it.
        return m_folder.empty() ? name : (std::filesystem::path(m_folder) / name).string();
    }
    // Whether the file may be written: it does not exist, or the user agreed
    // to replace it (asked once a path while the dialog lives).
    bool MayWrite(const std::string& path)
    {
        // With an error code the existence test does not throw; a path that cannot be examined
        // counts as not existing and raises no question. Agreed paths are compared as plain text,
        // so two spellings of one file are two paths here.
        std::error_code error;
        if (std::find(m_confirmed.begin(), m_confirmed.end(), path) != m_confirmed.end() ||
            !std::filesystem::exists(path, error))
            return true;
        ZelString question("kOverwriteWarn");
        question.Translate();
        const ZelString shown(path);
        ReplaceStringParameters(&question, &shown);
        // Answer 2 is the second button, "No". A refusal is not remembered, so the same path is
        // asked about again at the next attempt.
        if (vistrel::CAlert::ModalAlert(question, ZelString("Yes"), ZelString("No"), ZelString(), 1, 4) == 2)
            return false;
        m_confirmed.push_back(path);
        return true;
    }

    std::vector<std::string> m_confirmed; // paths the user agreed to replace (or chose in the save dialog)
    std::string m_folder;                 // the output file's folder
    std::vector<ZelString> m_found;       // the browsers the system lists, found when the panel was made
    std::vector<ZelString> m_entries;     // the browsers listed, in item order: the system's, then the located
    int32_t m_selectedBrowser = -1;       // the item of the browser chosen, or -1
};

// The panel's widgets that follow each other: the mode and the page marks,
// the range box, the selected row's name and title, the browser list.
class CHTMLDocumentsPanelObserver final : public HTMLPanelObserver {
public:
    using HTMLPanelObserver::HTMLPanelObserver;
    // What the change value carries depends on the protocol: the chosen button's ID for a cluster,
    // the new state for a check box and the item number for a drop-down list. This is why each
    // branch tests the protocol along with the widget.
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        CDialogObserver::Update(change, subject, protocol, data);
        const WidgetID from = WidgetIDOf(subject);
        InterfacePtr<IHTMLExportOptionsData> options(DialogData());
        if (from == kExportModeCluster && protocol == IClusterPanelData::kDefaultIID) {
            const bool multiple = WidgetID(change.Get()) == kMultipleButton;
            // The mode goes into the copy as soon as it changes, and Write sets it again at
            // Export. The page marks are transferred in one direction only: going back to a single
            // document does not turn them into a range.
            if (options)
                options->SetExportMode(multiple ? kHTMLMultipleDocuments : kHTMLSingleDocument);
            if (multiple)
                TransferPageSelection();
        } else if (from == kPagesCluster && protocol == IClusterPanelData::kDefaultIID) {
            EnableWidget(FindWidget(kRangeBox), WidgetID(change.Get()) == kRangesButton);
        } else if (from == kPageList && protocol == vistrel::kListBoxProtocol) {
            // Choosing a row copies its texts into the two boxes; losing the selection empties and
            // disables them.
            IControlView* row = SelectedRow();
            SetText(FindWidget(kRowFileBox), row ? TextOf(Child(row, kRowFile)) : ZelString());
            SetText(FindWidget(kRowTitleBox), row ? TextOf(Child(row, kRowTitle)) : ZelString());
            EnableWidget(FindWidget(kRowFileBox), row != nullptr);
            EnableWidget(FindWidget(kRowTitleBox), row != nullptr);
        } else if ((from == kRowFileBox || from == kRowTitleBox) && protocol == ITextControlData::kDefaultIID) {
            // Typed text goes straight into the row's own widgets, which are what validation and
            // writing read. A text change that arrives while no row is selected is written
            // nowhere.
            if (IControlView* row = SelectedRow())
                SetText(Child(row, from == kRowFileBox ? kRowFile : kRowTitle), TextOf(FindWidget(from)));
        } else if (from == kViewInBrowserBox && protocol == ITriStateControlData::kDefaultIID) {
            EnableWidget(FindWidget(kBrowserList), change.Get() == uint32_t(ITriStateControlData::kSelected));
        } else if (from == kBrowserList && protocol == IDropDownListController::kDefaultIID) {
            // The panel's own controller keeps the list of browsers.
            InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
            // The cast is unchecked. It relies on this observer being placed on the same boss as
            // CHTMLDocumentsPanelController; with another controller there it would be undefined
            // behaviour.
            if (controller)
                static_cast<CHTMLDocumentsPanelController*>(controller.get())->BrowserChosen(int32_t(change.Get()), options);
        }
    }

private:
    std::vector<std::pair<WidgetID, ZelIID>> Watched() const override
    {
        return {{kExportModeCluster, IClusterPanelData::kDefaultIID},
                {kPagesCluster, IClusterPanelData::kDefaultIID},
                {kPageList, vistrel::kListBoxProtocol},
                {kRowFileBox, ITextControlData::kDefaultIID},
                {kRowTitleBox, ITextControlData::kDefaultIID},
                {kViewInBrowserBox, ITriStateControlData::kDefaultIID},
                {kBrowserList, IDropDownListController::kDefaultIID}};
    }
    // The list box's item number is used directly as the widget's position in the list panel, so
    // the two have to stay in step. The row returned is borrowed.
    IControlView* SelectedRow()
    {
        IControlView* list = FindWidget(kPageList);
        InterfacePtr<vistrel::IListBoxController> rows(list, vistrel::IListBoxController::kDefaultIID);
        InterfacePtr<IPanelControlData> panel(list, IPanelControlData::kDefaultIID);
        return rows && panel ? panel->GetWidget(rows->GetSelected()) : nullptr;
    }
    // Going to one file a page: the marks follow the page choice of the
    // single document (every page, or those of the range).
    void TransferPageSelection()
    {
        InterfacePtr<IPanelControlData> panel(FindWidget(kPageList), IPanelControlData::kDefaultIID);
        const bool all = ChosenIn(FindWidget(kPagesCluster)) != kRangesButton;
        // Marks the user set by hand are overwritten here. For four pages and a range naming index
        // 2, all four rows are first marked as skipped and then row 2 as exported.
        for (int32_t i = 0; panel && i < panel->Length(); ++i)
            SetMark(panel->GetWidget(i), all ? kExportedMark : kSkippedMark);
        if (all || !panel)
            return;
        InterfacePtr<IDocument> document(QueryShownDocument(this));
        for (int32_t index : RangePages(document, FindWidget(kRangeBox)))
            if (IControlView* row = panel->GetWidget(index))
                SetMark(row, kExportedMark);
    }
};

// ---- "Formatting" ----------------------------------------------------------------

// The 28 web-safe colours of the colour lists, in list order; "Custom" follows.
struct WebColor {
    const char* key;
    RGBColor16 color;
};
// The array index is the item number in both colour lists. Every channel is a multiple of 0x3333,
// and FillWebColorList looks for an exact match, so a stored colour has to have these very values
// to be shown by name.
constexpr std::array<WebColor, 28> kWebColors{{
    {"WebRed", {0xffff, 0, 0}},          {"WebCherry", {0xcccc, 0, 0}},         {"WebPeach", {0xffff, 0xcccc, 0x9999}},
    {"WebRose", {0xcccc, 0x9999, 0x9999}}, {"WebMaroon", {0x9999, 0x3333, 0x6666}}, {"WebOrange", {0xffff, 0x9999, 0}},
    {"WebMustard", {0xffff, 0xcccc, 0}}, {"WebYellow", {0xffff, 0xffff, 0}},    {"WebGold", {0xcccc, 0xcccc, 0}},
    {"WebOlive", {0x6666, 0x6666, 0}},   {"WebLime", {0, 0xffff, 0}},           {"WebGreen", {0, 0xcccc, 0}},
    {"WebForest", {0, 0x6666, 0x3333}},  {"WebTeal", {0, 0x6666, 0x6666}},      {"WebOcean", {0, 0x6666, 0x9999}},
    {"WebTurquoise", {0, 0x9999, 0x9999}}, {"WebCyan", {0, 0xffff, 0xffff}},    {"WebBlue", {0, 0, 0xffff}},
    {"WebRoyal", {0, 0, 0x9999}},        {"WebSky", {0xcccc, 0xffff, 0xffff}},  {"WebViolet", {0x9999, 0x6666, 0xffff}},
    {"WebPurple", {0x6666, 0, 0x6666}},  {"WebMagenta", {0xffff, 0, 0xffff}},   {"WebBeige", {0xcccc, 0xcccc, 0x9999}},
    {"WebWhite", {0xffff, 0xffff, 0xffff}}, {"WebLightGray", {0xcccc, 0xcccc, 0xcccc}},
    {"WebDarkGrey", {0x6666, 0x6666, 0x6666}}, {"WebBlack", {0, 0, 0}},
}};
// Taken from the table's size, 28 now, so "Custom" stays the last item when colours are added.
constexpr int32_t kCustomColorItem = int32_t(kWebColors.size());

// A colour swatch (class 0x13e0a, a static text's widget): the colour it
// shows, one of the list's or the custom one kept beside them; its text
// names the colour as "#rrggbb".
class IHTMLColorSwatch : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13e03};
    virtual void ShowWebColor(int32_t index) = 0;            // 3: index in the web colours
    virtual void SetCustomColor(const RGBColor16& color) = 0; // 4
    virtual bool16 HasCustomColor() = 0;                      // 5
    virtual RGBColor16 GetColor() = 0;                        // 6: the colour shown

protected:
    // The destructor is protected and not virtual, so a swatch cannot be deleted through this
    // interface.
    ~IHTMLColorSwatch() = default;
};

// Keeps the colour shown and the custom colour apart, so showing a web colour does not erase the
// custom one. The colour lists tell it what to show, and the panel's Write reads the result with
// GetColor, not from the list's selection.
class CHTMLColorSwatch final : public CZelImplementation<IHTMLColorSwatch> {
public:
    explicit CHTMLColorSwatch(IZelUnknown* boss) : CZelImplementation(boss) {}
    void ShowWebColor(int32_t index) override
    {
        // Rejects an empty selection (-1) as well as the "Custom" item (28), which has no entry in
        // the table; the swatch then goes on showing what it had.
        if (index < 0 || index >= kCustomColorItem)
            return;
        m_shown = kWebColors[size_t(index)].color;
        Show();
    }
    void SetCustomColor(const RGBColor16& color) override
    {
        m_custom = color;
        m_shown = color;
        Show();
    }
    bool16 HasCustomColor() override { return m_custom ? kTrue : kFalse; }
    RGBColor16 GetColor() override { return m_shown; }

private:
    void Show()
    {
        // Eight characters are exactly enough: the "#", six digits and the closing zero. The high
        // byte of each 16-bit channel is printed, so WebMaroon with 0x9999, 0x3333, 0x6666 reads
        // "#993366".
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", m_shown.red >> 8, m_shown.green >> 8, m_shown.blue >> 8);
        SetText(this, ZelString(text));
    }
    RGBColor16 m_shown;
    std::optional<RGBColor16> m_custom;
};

// Fills a colour list with the web colours and "Custom" and shows the
// stored colour (none: black): its web colour, else the custom colour.
void FillWebColorList(IPanelControlData* panel, WidgetID listID, WidgetID swatchID, const RGBColor16* stored)
{
    InterfacePtr<IDropDownListController> list(panel ? panel->FindWidget(listID) : nullptr,
                                               IDropDownListController::kDefaultIID);
    InterfacePtr<IHTMLColorSwatch> swatch(panel ? panel->FindWidget(swatchID) : nullptr, IHTMLColorSwatch::kDefaultIID);
    if (!list || !swatch)
        return;
    // With nothing stored the colour is black, which is in the table as the last entry. The list
    // then shows "WebBlack" at item 27 and not "Custom".
    const RGBColor16 color = stored ? *stored : RGBColor16{};
    list->Clear();
    int32_t found = -1;
    for (size_t i = 0; i < kWebColors.size(); ++i) {
        list->AddItem(ZelString(kWebColors[i].key));
        // The full 16 bits of each channel are compared. A stored 0x9998, 0x3333, 0x6666 is
        // therefore listed as "Custom", although its text "#993366" is the same as that of
        // WebMaroon.
        if (found < 0 && kWebColors[i].color == color)
            found = int32_t(i);
    }
    list->AddItem(ZelString("Custom"));
    // The swatch is set as well as the list, because the swatch's colour is the one that Write
    // stores.
    if (found < 0) {
        swatch->SetCustomColor(color);
        list->Select(kCustomColorItem, kFalse);
    } else {
        swatch->ShowWebColor(found);
        list->Select(found, kFalse);
    }
}

// What the "Image:" background shows: the file's name when it is a GIF or
// JPEG image, else "None" (and the file is not used).
void ShowBackgroundImage(IPanelControlData* panel, const std::optional<std::string>& file)
{
    // "None" is a key to be translated, while a file name is shown as it is. Whether the file is a
    // usable image is decided by the callers, who pass no file when it is not.
    ZelString none("None");
    none.Translate();
    SetText(panel ? panel->FindWidget(kBackgroundImageName) : nullptr,
            file ? ZelString(FileNameOf(*file)) : none);
}

// Part of this panel's state lives in the dialog's copy and not in the widgets: the text colour
// kind, the background kind and the background image. Fill puts them there, the observer changes
// them as the user works, and Write decides by them which colours to store.
class CHTMLFormattingPanelController final : public HTMLPanelController {
public:
    using HTMLPanelController::HTMLPanelController;

    // Only the widget needs restoring. Changes made to the dialog's copy have no effect after a
    // cancel, because PrepareHTMLExport returns before applying it.
    void UserCancelled(WidgetID) override
    {
        // The check box as the panel found it.
        if (InterfacePtr<ITriStateControlData> box{Widget(kOverrideTextColorBox), ITriStateControlData::kDefaultIID})
            box->SetState(m_recorded, kFalse);
    }

private:
    void Fill(IHTMLExportOptions& o) override
    {
        InterfacePtr<IHTMLExportOptionsData> data(Data());
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        if (!data)
            return;
        const int32_t textKind = o.GetTextColorKind(0);
        EnableWidget(Widget(kTextColorList), textKind == kHTMLTextColorOverride);
        EnableWidget(Widget(kTextColorSwatch), textKind == kHTMLTextColorOverride);
        // Write looks at the kind in the copy and not at the check box, so the copy must hold the
        // shown options' kind even if the user changes nothing.
        data->SetTextColorKind(0, textKind);
        FillWebColorList(panel, kTextColorList, kTextColorSwatch, o.GetTextColor(0));
        // Any stored value other than kHTMLMaintainEditability selects item 0, and Write stores
        // item 0 as kHTMLMaintainAppearance.
        SelectDropDownItem(kNonStandardTextList, o.GetNonStandardText() == kHTMLMaintainEditability ? 1 : 0);
        const SysFile* image = o.GetBackgroundImage(0);
        data->SetBackgroundImage(0, image);
        // A copy by value, because the observer may replace the image in the dialog's copy before
        // Write needs the original again.
        m_storedImage = image ? std::optional(*image) : std::nullopt;
        // An image of another type is shown as "None", yet it stays in the dialog's copy; Write
        // decides what becomes of it.
        ShowBackgroundImage(panel, image && IsGIFOrJPEGFile(image->GetPath()) ? std::optional(image->GetPath())
                                                                            : std::nullopt);
        const int32_t kind = o.GetBackgroundKind(0);
        Choose(Widget(kBackgroundCluster), kind == kHTMLBackgroundColor   ? kColorBackgroundButton
                                           : kind == kHTMLBackgroundImage ? kImageBackgroundButton
                                                                          : kNoBackgroundButton);
        EnableBackground(panel, kind);
        data->SetBackgroundKind(0, kind);
        FillWebColorList(panel, kBackgroundColorList, kBackgroundColorSwatch, o.GetBackgroundColor(0));
        InterfacePtr<ITriStateControlData> box(Widget(kOverrideTextColorBox), ITriStateControlData::kDefaultIID);
        m_recorded = box ? box->GetState() : ITriStateControlData::kUnselected;
    }
    void Write(IHTMLExportOptionsData& d) override
    {
        // The colour is stored only while the override is on. With it off, the copy keeps its
        // earlier text colour, so switching it off does not lose that colour.
        if (d.GetTextColorKind(0) == kHTMLTextColorOverride) {
            const RGBColor16 color = ColorOf(kTextColorSwatch);
            d.SetTextColor(0, &color);
        }
        const int32_t nonStandard = GetSelectedDropDownItem(kNonStandardTextList);
        if (nonStandard == 0 || nonStandard == 1)
            d.SetNonStandardText(nonStandard == 0 ? kHTMLMaintainAppearance : kHTMLMaintainEditability);
        // For a colour or an image only the matching value is looked at, and with no background
        // neither is. The value belonging to the kind not chosen stays in the copy as it was.
        if (d.GetBackgroundKind(0) == kHTMLBackgroundColor) {
            const RGBColor16 color = ColorOf(kBackgroundColorSwatch);
            d.SetBackgroundColor(0, &color);
        } else if (d.GetBackgroundKind(0) == kHTMLBackgroundImage) {
            const SysFile* image = d.GetBackgroundImage(0);
            // A background of kind image without a usable image is turned into no background, so
            // the two settings cannot contradict each other in what is applied.
            if (!image || !IsGIFOrJPEGFile(image->GetPath())) {
                d.SetBackgroundKind(0, kHTMLBackgroundNone);
                // The image the options had stays: an unusable one is not stored.
                d.SetBackgroundImage(0, m_storedImage ? &*m_storedImage : nullptr);
            }
        }
    }
    RGBColor16 ColorOf(WidgetID swatch)
    {
        InterfacePtr<IHTMLColorSwatch> data(Widget(swatch), IHTMLColorSwatch::kDefaultIID);
        return data ? data->GetColor() : RGBColor16{};
    }

    ITriStateControlData::State m_recorded = ITriStateControlData::kUnselected;
    std::optional<SysFile> m_storedImage; // the options' background image as the panel found it

public:
    // The background widgets that the kind uses.
    static void EnableBackground(IPanelControlData* panel, int32_t kind)
    {
        for (WidgetID id : {kBackgroundColorList, kBackgroundColorSwatch})
            EnableWidget(panel ? panel->FindWidget(id) : nullptr, kind == kHTMLBackgroundColor);
        for (WidgetID id : {kBackgroundImageName, kChooseImageButton})
            EnableWidget(panel ? panel->FindWidget(id) : nullptr, kind == kHTMLBackgroundImage);
    }
};

// The check box turns the text colour on and off, the background buttons
// choose the kind, a colour list's choice shows in its swatch.
class CHTMLFormattingPanelObserver final : public HTMLPanelObserver {
public:
    using HTMLPanelObserver::HTMLPanelObserver;
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        CDialogObserver::Update(change, subject, protocol, data);
        const WidgetID from = WidgetIDOf(subject);
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IHTMLExportOptionsData> options(DialogData());
        if (from == kOverrideTextColorBox && protocol == ITriStateControlData::kDefaultIID) {
            // The state comes with the notification. It is stored as a kind in the copy at once,
            // because Write tests that kind and does not look at the box.
            const bool on = change.Get() == uint32_t(ITriStateControlData::kSelected);
            EnableWidget(FindWidget(kTextColorList), on);
            EnableWidget(FindWidget(kTextColorSwatch), on);
            if (options)
                options->SetTextColorKind(0, on ? kHTMLTextColorOverride : kHTMLTextColorDefault);
        } else if (from == kBackgroundCluster && protocol == IClusterPanelData::kDefaultIID) {
            // A button that is neither the colour nor the image one means no background, so an
            // unexpected ID ends there too.
            const WidgetID button(change.Get());
            const int32_t kind = button == kColorBackgroundButton   ? kHTMLBackgroundColor
                                 : button == kImageBackgroundButton ? kHTMLBackgroundImage
                                                                    : kHTMLBackgroundNone;
            CHTMLFormattingPanelController::EnableBackground(panel, kind);
            if (options)
                options->SetBackgroundKind(0, kind);
        } else if (from == kChooseImageButton && protocol == kButtonPressProtocol) {
            // The image chosen stands in the dialog's options; one that is
            // no GIF or JPEG shows as "None" and is dropped at Export.
            SysFile image;
            IControlView* button = FindWidget(kChooseImageButton);
            // The order of the tests matters: the button must be there and enabled before the file
            // dialog is opened, and a cancelled dialog leaves the copy and the name shown
            // unchanged.
            if (button && button->IsEnabled() && ChooseImageFile(&image) && options) {
                options->SetBackgroundImage(0, &image);
                ShowBackgroundImage(panel, IsGIFOrJPEGFile(image.GetPath()) ? std::optional(image.GetPath()) : std::nullopt);
            }
        } else if ((from == kTextColorList || from == kBackgroundColorList) &&
                   protocol == IDropDownListController::kDefaultIID) {
            InterfacePtr<IHTMLColorSwatch> swatch(FindWidget(from == kTextColorList ? kTextColorSwatch : kBackgroundColorSwatch),
                                                  IHTMLColorSwatch::kDefaultIID);
            // "Custom" keeps the custom colour the swatch has.
            if (swatch && int32_t(change.Get()) < kCustomColorItem)
                swatch->ShowWebColor(int32_t(change.Get()));
        }
    }

private:
    std::vector<std::pair<WidgetID, ZelIID>> Watched() const override
    {
        return {{kOverrideTextColorBox, ITriStateControlData::kDefaultIID},
                {kBackgroundCluster, IClusterPanelData::kDefaultIID},
                {kTextColorList, IDropDownListController::kDefaultIID},
                {kBackgroundColorList, IDropDownListController::kDefaultIID},
                {kChooseImageButton, kButtonPressProtocol}};
    }
    // Asks for an image in the host's open-file dialog; false when cancelled.
    static bool ChooseImageFile(SysFile* chosen)
    {
        InterfacePtr<IOpenFileDialog> dialog(CreateObjectTyped<IOpenFileDialog>(kOpenFileDialogBoss));
        if (!dialog)
            return false;
        ZelString title("Open an Image File");
        title.Translate();
        dialog->SetTitle(title);
        // The first two entries share one name with different extensions, so "Image Files" is
        // added once for "gif" and once for "jpg", followed by a separate entry for each format.
        for (const auto& [name, extension] : {std::pair{"Image Files", "gif"}, std::pair{"Image Files", "jpg"},
                                              std::pair{"GIF Files", "gif"}, std::pair{"JPEG Files", "jpg"}}) {
            ZelString shown(name);
            shown.Translate();
            dialog->AddExtension(shown, ZelString(extension));
        }
        dialog->SetFileTypeOption(4);
        dialog->SetDefaultExtension(ZelString("gif"));
        SysFileList files;
        if (!dialog->DoDialog(nullptr, &files, kFalse, nullptr) || files.Length() == 0)
            return false;
        *chosen = files.GetNthSysFile(0);
        return true;
    }
};

// Three drop-down lists, each tied to one option by its value table. Fill and Write have to use
// the same table for a list, or a choice would be stored as a different value from the one shown.
class CHTMLLayoutPanelController final : public HTMLPanelController {
public:
    using HTMLPanelController::HTMLPanelController;

private:
    void Fill(IHTMLExportOptions& o) override
    {
        SelectValue(kPositioningList, kPositionings, o.GetPositioningMode());
        SelectValue(kMarginsList, kMargins, o.GetMaintainMargins());
        SelectValue(kNavigationList, kNavigations, o.GetNavigationBar());
    }
    void Write(IHTMLExportOptionsData& d) override
    {
        SetIf(ChosenValue(kPositioningList, kPositionings), d, &IHTMLExportOptionsData::SetPositioningMode);
        SetIf(ChosenValue(kMarginsList, kMargins), d, &IHTMLExportOptionsData::SetMaintainMargins);
        SetIf(ChosenValue(kNavigationList, kNavigations), d, &IHTMLExportOptionsData::SetNavigationBar);
    }
};

// The colour depth is chosen only for the palettes built from the image.
bool PaletteHasDepth(int32_t palette) { return palette == kHTMLPaletteAdaptive || palette == kHTMLPaletteExact; }

// The label follows the box so that both look disabled together. Used for the first display and by
// the observer when the palette changes.
void EnableColorDepth(IPanelControlData* panel, bool enabled)
{
    for (WidgetID id : {kColorDepthLabel, kColorDepthBox})
        if (IControlView* w = panel ? panel->FindWidget(id) : nullptr)
            w->Enable(enabled ? kTrue : kFalse);
}

// Lists go through the value tables, check boxes through CheckedValue, and the colour depth is the
// one free text that has to be parsed. The observer merely enables and disables the depth; it
// stores nothing, so all the values reach the copy in Write.
class CHTMLGraphicsPanelController final : public HTMLPanelController {
public:
    using HTMLPanelController::HTMLPanelController;

private:
    void Fill(IHTMLExportOptions& o) override
    {
        SelectValue(kImageFormatList, kImageFormats, o.GetImageFormat());
        SelectValue(kPaletteList, kPalettes, o.GetGIFPalette());
        SetTextControlData(kColorDepthBox, ZelString(std::to_string(o.GetColorDepth())));
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        // Disabling the box does not clear it. Write reads the depth whatever the palette, so a
        // number entered earlier is kept along with a palette that has no depth.
        EnableColorDepth(panel, PaletteHasDepth(o.GetGIFPalette()));
        // The box is on for exactly one stored value; anything else shows as off and is stored as
        // not interlaced at Export unless the user ticks it.
        SetTriStateControlData(kInterlaceBox, o.GetGIFInterlace() == kHTMLGIFInterlaced ? kTrue : kFalse);
        SelectValue(kJPEGQualityList, kJPEGQualities, o.GetJPEGQuality());
        SelectValue(kJPEGMethodList, kJPEGMethods, o.GetJPEGFormatMethod());
        SetTriStateControlData(kImagesSubFolderBox, o.GetUseImagesSubFolder() == kHTMLUseImagesSubFolder ? kTrue : kFalse);
    }
    void Write(IHTMLExportOptionsData& d) override
    {
        SetIf(ChosenValue(kImageFormatList, kImageFormats), d, &IHTMLExportOptionsData::SetImageFormat);
        SetIf(ChosenValue(kPaletteList, kPalettes), d, &IHTMLExportOptionsData::SetGIFPalette);
        // A whole number of colours, the fraction dropped; a text that is no
        // number writes nothing, and the options keep only 2 to 256.
        const std::string depth = GetTextControlData(kColorDepthBox).GetPlatformString();
        // strtod sets this to the first character it did not use. Requiring it to be the closing
        // zero rejects trailing text: "16 colours" and even "16 " write nothing, while leading
        // spaces are accepted.
        char* end = nullptr;
        const double value = std::strtod(depth.c_str(), &end);
        // The upper bound is 257 and not 256 because the fraction is cut off afterwards: "16.9"
        // gives 16, "256.9" gives 256, while "257" and "1.9" are refused. The range is tested
        // before the cast, since converting a double that does not fit an int32_t is undefined.
        if (!depth.empty() && end && *end == '\0' && std::isfinite(value) && value >= 2.0 && value < 257.0)
            d.SetColorDepth(int32_t(value));
        SetIf(CheckedValue(kInterlaceBox, kHTMLGIFInterlaced, kHTMLGIFNotInterlaced), d,
              &IHTMLExportOptionsData::SetGIFInterlace);
        SetIf(ChosenValue(kJPEGQualityList, kJPEGQualities), d, &IHTMLExportOptionsData::SetJPEGQuality);
        SetIf(ChosenValue(kJPEGMethodList, kJPEGMethods), d, &IHTMLExportOptionsData::SetJPEGFormatMethod);
        SetIf(CheckedValue(kImagesSubFolderBox, kHTMLUseImagesSubFolder, kHTMLNoImagesSubFolder), d,
              &IHTMLExportOptionsData::SetUseImagesSubFolder);
    }
};

// Follows the palette: the colour depth is enabled only for the adaptive
// and exact palettes.
class CHTMLGraphicsPanelObserver final : public HTMLPanelObserver {
public:
    using HTMLPanelObserver::HTMLPanelObserver;
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        CDialogObserver::Update(change, subject, protocol, data);
        // Changes of the other lists need no reaction; their values are read when Export is
        // pressed.
        if (protocol != IDropDownListController::kDefaultIID || WidgetIDOf(subject) != kPaletteList)
            return;
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        // An item number outside the table gives the value 0, which is no palette with a depth, so
        // the colour depth is disabled.
        EnableColorDepth(panel, PaletteHasDepth(ValueOf(kPalettes, int32_t(change.Get()))));
    }

private:
    std::vector<std::pair<WidgetID, ZelIID>> Watched() const override
    {
        return {{kPaletteList, IDropDownListController::kDefaultIID}};
    }
};

// A single list with separators in it. Choosing a separator gives 0, and the encoding already in
// the copy stays.
class CHTMLEncodingPanelController final : public HTMLPanelController {
public:
    using HTMLPanelController::HTMLPanelController;

private:
    void Fill(IHTMLExportOptions& o) override { SelectValue(kEncodingList, kEncodings, o.GetEncoding()); }
    void Write(IHTMLExportOptionsData& d) override
    {
        SetIf(ChosenValue(kEncodingList, kEncodings), d, &IHTMLExportOptionsData::SetEncoding); // a separator: nothing
    }
};

// The panels differ only in their resource number, so one template serves them all. Each number
// makes a type of its own, which is what lets each creator be registered under its own
// implementation ID.
template <int32_t PanelRsrc>
class HTMLPanelCreator final : public vistrel::CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32_t GetPanelRsrcID() override { return PanelRsrc; }
};
using CHTMLDocumentsPanelCreator = HTMLPanelCreator<3001>;
using CHTMLFormattingPanelCreator = HTMLPanelCreator<3002>;
using CHTMLLayoutPanelCreator = HTMLPanelCreator<3003>;
using CHTMLGraphicsPanelCreator = HTMLPanelCreator<3004>;
using CHTMLEncodingPanelCreator = HTMLPanelCreator<3005>;

// Runs one Set HTML Export Options step with the dialog's values for a
// target workspace (none: the application's).
void ApplyToWorkspace(IHTMLExportOptionsData& from, const UIDRef& target)
{
    Utils<ICmdUtils> cmdUtils;
    // If the command or its data cannot be had, the function returns without applying anything and
    // without telling the caller.
    InterfacePtr<ICommand> cmd(cmdUtils ? cmdUtils->CreateCommand(kSetHTMLExportOptionsCmdBoss) : nullptr);
    InterfacePtr<IHTMLExportOptionsData> data(cmd, IHTMLExportOptionsData::kDefaultIID);
    if (!cmd || !data)
        return;
    data->CopyFrom(&from);
    // The target is set after the copy is made. The dialog's copy carries the document's workspace
    // as its own target, so in the other order CopyFrom could put that back over the one wanted
    // here.
    data->SetTargetWorkspace(target);
    (void)cmdUtils->ProcessCommand(cmd.get());
}

} // namespace

// Prepares a copy of the options, runs the dialog on it and applies the copy if the user pressed
// Export. The result is true only in that case; a cancel, a missing document and a dialog that
// cannot be made all give false, with no options changed.
bool PrepareHTMLExport(const SysFile& output, IDocument* document, int32_t pageCount)
{
    if (!document)
        return false;
    InterfacePtr<IDialogMgr> dialogs(QueryDialogMgr());
    InterfacePtr<IDialog> dialog(
        dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kWebberlyPlugInID, 501, kHTMLExportDialogView}, IDialogMgr::kModal)
                : nullptr);
    InterfacePtr<IHTMLExportOptionsData> data(dialog, IHTMLExportOptionsData::kDefaultIID);
    InterfacePtr<IBoolData> cancelled(dialog, IBoolData::kDefaultIID);
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, ISelectableDialogSwitcher::kDefaultIID);
    InterfacePtr<IHTMLExportOptions> options(static_cast<IHTMLExportOptions*>(
        QueryPreferences(IHTMLExportOptions::kDefaultIID, kDocumentPreferences, document)));
    // All four are checked before anything is filled in, because the steps below use each of them
    // without a further test.
    if (!data || !cancelled || !switcher || !options)
        return false;
    // The copy starts as the document's options, so what no panel shows is
    // applied as it stands.
    ApplyOptions(*options, *data, true);
    // The target, output file, title and page count are the dialog's own values and are set after
    // the options have been copied in. They must be in place before the panels are added, since a
    // panel's Fill reads them to find its workspace, names and rows.
    const UIDRef workspace(::GetDataBase(document), document->GetDocWorkSpace());
    data->SetTargetWorkspace(workspace);
    data->SetOutputFile(&output);
    // The title starts as the file name without its folder and last extension:
    // /out/report.final.html gives "report.final".
    const ZelString title(std::filesystem::path(output.GetPath()).stem().string());
    data->SetTitle(&title);
    data->SetPageCount(pageCount);
    switcher->AddPanels(kHTMLExportDialogName, RsrcSpec{0, kWebberlyPlugInID, 505, kHTMLExportPanelOrder},
                        kPanelContainerWidgetID);
    switcher->SetPanelList(kPanelListWidgetID, kPanelTitleWidgetID);
    // The panel at position 0 is shown first; if there is none, the dialog is opened without
    // switching.
    if (IControlView* first = switcher->GetNthPanel(0))
        switcher->SwitchToPanel(first->GetWidgetID());
    // Raised before the dialog opens, so that closing it by any way other than Export leaves it
    // set. The test right after Open relies on the dialog being modal: Open has to return only
    // once the user is done.
    cancelled->Set(kTrue);
    (void)dialog->Open();
    if (cancelled->Get())
        return false;
    // The default UIDRef stands for the application. Both steps apply the same full copy, so the
    // choices made for this document also become the application's options.
    ApplyToWorkspace(*data, UIDRef());
    ApplyToWorkspace(*data, workspace);
    return true;
}

} // namespace webberly

// Each line ties a class to the implementation ID declared at the top. The classes sit in an
// unnamed namespace inside webberly and can be named this way only within this source file, so the
// registrations have to stay here. A new panel class needs both an ID and a line of its own.
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLDocumentsPanelCreator, webberly::kDocumentsPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLDocumentsPanelController, webberly::kDocumentsPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLDocumentsPanelObserver, webberly::kDocumentsPanelObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLFormattingPanelCreator, webberly::kFormattingPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLFormattingPanelController, webberly::kFormattingPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLFormattingPanelObserver, webberly::kFormattingPanelObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLColorSwatch, webberly::kColorSwatchImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLLayoutPanelCreator, webberly::kLayoutPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLLayoutPanelController, webberly::kLayoutPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLGraphicsPanelCreator, webberly::kGraphicsPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLGraphicsPanelController, webberly::kGraphicsPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLGraphicsPanelObserver, webberly::kGraphicsPanelObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLEncodingPanelCreator, webberly::kEncodingPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLEncodingPanelController, webberly::kEncodingPanelControllerImpl)
