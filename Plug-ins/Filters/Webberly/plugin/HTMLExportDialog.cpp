// The "Export HTML" dialog (class 0x13e01 over the host's selectable dialog
// 0x65b) and its "Layout", "Graphics" and "Options" panels. The dialog
// carries its own copy of the options (IHTMLExportOptionsData) and a
// cancelled flag; each panel fills its widgets from the shown workspace's
// options and writes them into the copy when "Export" is pressed, which
// also clears the flag.
#include "Plug-ins/Filters/Webberly/plugin/HTMLExportDialog.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"
#include "Plug-ins/Filters/Webberly/plugin/HTMLOptionsCopy.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace webberly {
namespace {

// The dialog's name, under which its panels list themselves; its view and
// its ordered panel list.
constexpr uint32_t kHTMLExportDialogName = 0x13e01;
constexpr uint32_t kHTMLExportDialogView = 2010;
constexpr uint32_t kHTMLExportPanelOrder = 2020;
constexpr WidgetID kPanelListWidgetID{0x607};
constexpr WidgetID kPanelContainerWidgetID{0x608};
constexpr WidgetID kPanelTitleWidgetID{0x623};

constexpr ImplementationID kLayoutPanelCreatorImpl{0x13e08};
constexpr ImplementationID kLayoutPanelControllerImpl{0x13e09};
constexpr ImplementationID kGraphicsPanelCreatorImpl{0x13e0a};
constexpr ImplementationID kGraphicsPanelControllerImpl{0x13e0b};
constexpr ImplementationID kGraphicsPanelObserverImpl{0x13e16};
constexpr ImplementationID kEncodingPanelCreatorImpl{0x13e1a};
constexpr ImplementationID kEncodingPanelControllerImpl{0x13e1b};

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
    for (size_t i = 0; i < N; ++i)
        if (values[i] != 0 && values[i] == value)
            return int32_t(i);
    return -1;
}
// The value of a list item; 0 for none (no selection, a separator).
template <size_t N>
int32_t ValueOf(const std::array<int32_t, N>& values, int32_t item)
{
    return item >= 0 && size_t(item) < N ? values[size_t(item)] : 0;
}

constexpr std::array<int32_t, 2> kPositionings{kHTMLNoPositioning, kHTMLCSSPositioning};
constexpr std::array<int32_t, 2> kMargins{kHTMLIgnoreMargins, kHTMLMaintainMargins}; // "None" first
constexpr std::array<int32_t, 4> kNavigations{kHTMLNavigationNone, kHTMLNavigationTop, kHTMLNavigationBottom,
                                              kHTMLNavigationBoth};
constexpr std::array<int32_t, 3> kImageFormats{kHTMLImagesAutomatic, kHTMLImagesGIF, kHTMLImagesJPEG};
constexpr std::array<int32_t, 5> kPalettes{kHTMLPaletteAdaptive, kHTMLPaletteWeb, kHTMLPaletteExact,
                                           kHTMLPaletteSystemWin, kHTMLPaletteSystemMac};
constexpr std::array<int32_t, 4> kJPEGQualities{kHTMLJPEGLow, kHTMLJPEGMedium, kHTMLJPEGHigh, kHTMLJPEGMaximum};
constexpr std::array<int32_t, 2> kJPEGMethods{kHTMLJPEGProgressive, kHTMLJPEGBaseline};
constexpr std::array<int32_t, 7> kEncodings{kHTMLEncodingUTF8,     0, kHTMLEncodingISO8859_1, 0,
                                            kHTMLEncodingShiftJIS, kHTMLEncodingISO2022JP, kHTMLEncodingEUCJP};

// The base of the panels' controllers: the dialog's copy of the options
// (the nearest enclosing boss that has one) and the options it shows.
class HTMLPanelController : public vistrel::CDialogController {
public:
    using CDialogController::CDialogController;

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
        InterfacePtr<ITriStateControlData> data(Widget(box), ITriStateControlData::kDefaultIID);
        if (!data || data->GetState() == ITriStateControlData::kUnknown)
            return 0;
        return data->IsSelected() ? on : off;
    }
    static void SetIf(int32_t value, IHTMLExportOptionsData& data, void (IHTMLExportOptionsData::*set)(int32_t))
    {
        if (value != 0)
            (data.*set)(value);
    }

private:
    IZelUnknown* Dialog()
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        for (IControlView* at = view ? view->GetParentWidget() : nullptr; at; at = at->GetParentWidget())
            if (InterfacePtr<IHTMLExportOptionsData> data{at, IHTMLExportOptionsData::kDefaultIID})
                return at;
        return nullptr;
    }
    IHTMLExportOptionsData* Data()
    {
        InterfacePtr<IHTMLExportOptionsData> data(Dialog(), IHTMLExportOptionsData::kDefaultIID);
        return data.forget();
    }
    // The options of the copy's workspace (the application's without one).
    IHTMLExportOptions* ShownOptions()
    {
        InterfacePtr<IHTMLExportOptionsData> data(Data());
        const UIDRef target = data ? data->GetTargetWorkspace() : UIDRef();
        if (target.GetDataBase() && target.GetUID() != kInvalidUID)
            return static_cast<IHTMLExportOptions*>(
                target.GetDataBase()->Instantiate(target.GetUID(), IHTMLExportOptions::kDefaultIID));
        return static_cast<IHTMLExportOptions*>(
            QueryPreferences(IHTMLExportOptions::kDefaultIID, kSessionPreferences, nullptr));
    }
};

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

void EnableColorDepth(IPanelControlData* panel, bool enabled)
{
    for (WidgetID id : {kColorDepthLabel, kColorDepthBox})
        if (IControlView* w = panel ? panel->FindWidget(id) : nullptr)
            w->Enable(enabled ? kTrue : kFalse);
}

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
        EnableColorDepth(panel, PaletteHasDepth(o.GetGIFPalette()));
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
        char* end = nullptr;
        const double value = std::strtod(depth.c_str(), &end);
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
class CHTMLGraphicsPanelObserver final : public vistrel::CDialogObserver {
public:
    explicit CHTMLGraphicsPanelObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kPaletteList, IDropDownListController::kDefaultIID);
    }
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kPaletteList, IDropDownListController::kDefaultIID);
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        CDialogObserver::Update(change, subject, protocol, data);
        if (protocol != IDropDownListController::kDefaultIID || WidgetIDOf(subject) != kPaletteList)
            return;
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        EnableColorDepth(panel, PaletteHasDepth(ValueOf(kPalettes, int32_t(change.Get()))));
    }
};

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

template <int32_t PanelRsrc>
class HTMLPanelCreator final : public vistrel::CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32_t GetPanelRsrcID() override { return PanelRsrc; }
};
using CHTMLLayoutPanelCreator = HTMLPanelCreator<3003>;
using CHTMLGraphicsPanelCreator = HTMLPanelCreator<3004>;
using CHTMLEncodingPanelCreator = HTMLPanelCreator<3005>;

// Runs one Set HTML Export Options step with the dialog's values for a
// target workspace (none: the application's).
void ApplyToWorkspace(IHTMLExportOptionsData& from, const UIDRef& target)
{
    Utils<ICmdUtils> cmdUtils;
    InterfacePtr<ICommand> cmd(cmdUtils ? cmdUtils->CreateCommand(kSetHTMLExportOptionsCmdBoss) : nullptr);
    InterfacePtr<IHTMLExportOptionsData> data(cmd, IHTMLExportOptionsData::kDefaultIID);
    if (!cmd || !data)
        return;
    data->CopyFrom(&from);
    data->SetTargetWorkspace(target);
    (void)cmdUtils->ProcessCommand(cmd.get());
}

} // namespace

bool PrepareHTMLExport(const SysFile& output, IDocument* document, int32_t pageCount)
{
    if (!document)
        return false;
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    InterfacePtr<IDialog> dialog(
        dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kWebberlyPlugInID, 501, kHTMLExportDialogView}, IDialogMgr::kModal)
                : nullptr);
    InterfacePtr<IHTMLExportOptionsData> data(dialog, IHTMLExportOptionsData::kDefaultIID);
    InterfacePtr<IBoolData> cancelled(dialog, IBoolData::kDefaultIID);
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, ISelectableDialogSwitcher::kDefaultIID);
    InterfacePtr<IHTMLExportOptions> options(static_cast<IHTMLExportOptions*>(
        QueryPreferences(IHTMLExportOptions::kDefaultIID, kDocumentPreferences, document)));
    if (!data || !cancelled || !switcher || !options)
        return false;
    // The copy starts as the document's options, so what no panel shows is
    // applied as it stands.
    ApplyOptions(*options, *data, true);
    const UIDRef workspace(::GetDataBase(document), document->GetDocWorkSpace());
    data->SetTargetWorkspace(workspace);
    data->SetOutputFile(&output);
    const ZelString title(std::filesystem::path(output.GetPath()).stem().string());
    data->SetTitle(&title);
    data->SetPageCount(pageCount);
    switcher->AddPanels(kHTMLExportDialogName, RsrcSpec{0, kWebberlyPlugInID, 505, kHTMLExportPanelOrder},
                        kPanelContainerWidgetID);
    switcher->SetPanelList(kPanelListWidgetID, kPanelTitleWidgetID);
    if (IControlView* first = switcher->GetNthPanel(0))
        switcher->SwitchToPanel(first->GetWidgetID());
    cancelled->Set(kTrue);
    (void)dialog->Open();
    if (cancelled->Get())
        return false;
    ApplyToWorkspace(*data, UIDRef());
    ApplyToWorkspace(*data, workspace);
    return true;
}

} // namespace webberly

ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLLayoutPanelCreator, webberly::kLayoutPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLLayoutPanelController, webberly::kLayoutPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLGraphicsPanelCreator, webberly::kGraphicsPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLGraphicsPanelController, webberly::kGraphicsPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLGraphicsPanelObserver, webberly::kGraphicsPanelObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLEncodingPanelCreator, webberly::kEncodingPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLEncodingPanelController, webberly::kEncodingPanelControllerImpl)
