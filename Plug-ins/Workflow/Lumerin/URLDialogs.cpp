// The URL entry dialogs: Add To Workgroup (a URL and whether to keep the
// file checked out) and Open From Workgroup (a URL), the command that shows
// the first, the drop target of both (a URL dragged from a browser) and the
// clipboard suite of their URL field.
//
// The trap: dropped and pasted text is outside text. It is cut to the
// field's room (4096 characters when the field names no maximum), carriage
// returns are dropped, and it is decoded the way every workgroup URL is.
#include "Plug-ins/Workflow/Lumerin/DocumentOperations.h"
#include "Plug-ins/Workflow/Lumerin/LinkOperations.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Shared/URLFormats.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/DragDrop.h"

namespace lumerin {

namespace {

constexpr size_t kURLFieldRoom = 4096;

class CURLDialogData : public CZelImplementation<IURLDialogData> {
public:
    explicit CURLDialogData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetURL(const ZelString& url) override { m_url = url; }
    ZelString GetURL() override { return m_url; }
    void SetMode(bool16 mode) override { m_mode = mode; }
    bool16 GetMode() override { return m_mode; }
    bool16 IsOpen() override { return m_open; }
    void SetOpen(bool16 open) override { m_open = open; }
    bool16 GetKeepCheckedOut() override { return m_keep; }
    void SetKeepCheckedOut(bool16 keep) override { m_keep = keep; }
    const ZelString& GetMessage() override { return m_message; }
    void SetMessage(const ZelString& message) override { m_message = message; }

private:
    ZelString m_url, m_message;
    bool16 m_open = kFalse, m_mode = kFalse, m_keep = kFalse;
};

ZelString Trimmed(const ZelString& text)
{
    const std::string s = text.GetPlatformString();
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return ZelString();
    return ZelString(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// Outside text as the URL field takes it: carriage returns dropped, cut to
// the room (whole characters), decoded (as it came when it does not decode).
ZelString FieldText(std::string text, size_t room)
{
    std::erase(text, '\r');
    size_t at = 0;
    for (size_t chars = 0; at < text.size() && chars < room; ++chars)
        do
            ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80);
    text.resize(at);
    ZelString decoded;
    ConvertURLText(ZelString(text), &decoded, kFalse);
    return decoded;
}

class CAddToWorkgroupDialogController : public vistrel::CDialogController {
public:
    explicit CAddToWorkgroupDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        InterfacePtr<IURLDialogData> data(this, IURLDialogData::kDefaultIID);
        if (!data)
            return;
        SetTriStateControlData(kKeepCheckedOutBoxWidgetID, data->GetMode());
        data->SetOpen(kTrue);
        data->SetKeepCheckedOut(data->GetMode());
    }
    WidgetID ValidateFields() override
    {
        InterfacePtr<IURLDialogData> data(this, IURLDialogData::kDefaultIID);
        const ZelString url = Trimmed(GetTextControlData(kURLFieldWidgetID));
        ZelString lockText;
        const bool16 reserved = data ? ReserveURL(url, data->GetMode(), &lockText) : kFalse;
        if (data)
            data->SetMessage(lockText);
        return reserved ? WidgetID(0) : kURLFieldWidgetID;
    }
    void ApplyFields(WidgetID pressed) override
    {
        CDialogController::ApplyFields(pressed);
        InterfacePtr<IURLDialogData> data(this, IURLDialogData::kDefaultIID);
        if (!data)
            return;
        data->SetURL(Trimmed(GetTextControlData(kURLFieldWidgetID)));
        data->SetKeepCheckedOut(IsTriStateSelected(kKeepCheckedOutBoxWidgetID));
        data->SetOpen(kFalse);
    }
};

class COpenURLDialogController : public vistrel::CDialogController {
public:
    explicit COpenURLDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        if (InterfacePtr<IURLDialogData> data{this, IURLDialogData::kDefaultIID})
            data->SetOpen(kTrue);
    }
    WidgetID ValidateFields() override
    {
        InterfacePtr<IURLDialogData> data(this, IURLDialogData::kDefaultIID);
        const ZelString url = Trimmed(GetTextControlData(kURLFieldWidgetID));
        bool16 passed = kFalse;
        if (data && data->GetMode()) {
            passed = GetResourceStatus(url);
        } else {
            InterfacePtr<IUIDData> target(this, IUIDData::kDefaultIID);
            passed = ValidateURL(url, target ? target->GetRef() : UIDRef(), kTrue, kFalse);
        }
        return passed ? WidgetID(0) : kURLFieldWidgetID;
    }
    void ApplyFields(WidgetID pressed) override
    {
        CDialogController::ApplyFields(pressed);
        if (InterfacePtr<IURLDialogData> data{this, IURLDialogData::kDefaultIID}) {
            data->SetURL(Trimmed(GetTextControlData(kURLFieldWidgetID)));
            data->SetOpen(kFalse);
        }
    }
};

// The two URL formats of a drag, in the order they are taken.
std::pair<ExternalFormat, ExternalFormat> URLFormats()
{
    Utils<IHostClipboard> clipboard;
    if (!clipboard)
        return {0, 0};
    return {clipboard->RegisterFormat(workflow::kBookmarkURLFormat), clipboard->RegisterFormat(workflow::kURLLocatorFormat)};
}

class CURLDropTarget : public CDragDropTarget {
public:
    explicit CURLDropTarget(IZelUnknown* boss) : CDragDropTarget(boss) {}
    DragDropResponse CouldAcceptTypes(IPasteboardData* drag) override
    {
        const auto [bookmark, locator] = URLFormats();
        for (ExternalFormat f : {bookmark, locator})
            if (drag && f && drag->HasFormat(f))
                return {kTrue, f, kTrue};
        return {};
    }
    int32_t ProcessDragDrop(IPasteboardData* drag, ExternalFormat) override
    {
        // The URL holder of the session plug-in reads the drag, bookmark first.
        InterfacePtr<IDataExchangeHandler> holder(CreateObjectTyped<IDataExchangeHandler>(kAssetURLScrapBoss));
        InterfacePtr<IAssetFrameData> url(holder, IAssetFrameData::kDefaultIID);
        const auto [bookmark, locator] = URLFormats();
        if (!holder || !url || !drag)
            return 1;
        if (holder->Import(drag, bookmark) != 0 && holder->Import(drag, locator) != 0)
            return 1;
        const ZelString* dropped = url->PeekURL();
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        IControlView* field = panel ? panel->FindWidget(kURLFieldWidgetID) : nullptr;
        InterfacePtr<ITextControlData> text(field, ITextControlData::kDefaultIID);
        if (!dropped || !text)
            return 1;
        text->SetString(FieldText(dropped->GetPlatformString(), kURLFieldRoom));
        return 0;
    }
};

// The URL field's clipboard suite: a paste replaces the field's text (the
// headless field selects all of it) with the clipboard's, made a URL.
class CURLEntryScrapSuite : public vistrel::EditboxScrapSuite {
public:
    explicit CURLEntryScrapSuite(IZelUnknown* boss) : EditboxScrapSuite(boss) {}

protected:
    ZelString CreateStringForPaste(const ZelString& clipboard) override
    {
        return FieldText(clipboard.GetPlatformString(), kURLFieldRoom);
    }
};

class CShowAddToWorkgroupCmd : public Command {
public:
    explicit CShowAddToWorkgroupCmd(IZelUnknown* boss) : Command(boss)
    {
        SetTarget(kFrontDocTarget);
        SetUndoability(kAutoUndo);
    }
    void ShowDialog(bool16 mode)
    {
        InterfacePtr<IDialog> dialog(CreateLumerinDialog(kAddToWorkgroupView));
        InterfacePtr<IURLDialogData> data(dialog, IURLDialogData::kDefaultIID);
        if (!dialog || !data)
            return;
        data->SetMode(mode);
        (void)dialog->Open();
    }

protected:
    void Do() override
    {
        InterfacePtr<IBoolData> mode(this, IBoolData::kDefaultIID);
        ShowDialog(mode ? mode->Get() : kFalse);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CURLDialogData, kURLDialogDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CAddToWorkgroupDialogController, kAddToWorkgroupDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(COpenURLDialogController, kOpenURLDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CURLDropTarget, kURLDropTargetImpl)
ZEL_REGISTER_IMPLEMENTATION(CURLEntryScrapSuite, kURLEntryScrapSuiteImpl)
ZEL_REGISTER_IMPLEMENTATION(CShowAddToWorkgroupCmd, kShowAddToWorkgroupCmdImpl)

} // namespace lumerin
