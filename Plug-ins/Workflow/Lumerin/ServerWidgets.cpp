// Widget behaviour of the server lists and dialogs: a servers row's double
// click edits its server, a browser row's opens it, the browser rows' column
// comparator and their icon and text views, a static text that shows its
// whole text as tip, and URL edit boxes whose paste decodes the URL.
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace lumerin {

namespace {

using vistrel::GraphicsPort;
using vistrel::IInterfaceColors;
using vistrel::IListBoxController;
using vistrel::ITextTruncation;
using vistrel::ITip;

ZelString WidgetText(IZelUnknown* widget)
{
    InterfacePtr<ITextControlData> text(widget, ITextControlData::kDefaultIID);
    return text ? text->GetString() : ZelString();
}

// A row of the Workgroup Servers list: a double click opens the server's
// New Server / Edit Server dialog in edit mode.
class CServersRowHandler : public CEventHandler {
public:
    explicit CServersRowHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 ButtonDblClk(const ZelEvent&) override
    {
        InterfacePtr<IDialog> dialog(CreateLumerinDialog(kServerDefinitionView));
        if (!dialog)
            return kTrue;
        InterfacePtr<IControlView> own(this, IControlView::kDefaultIID);
        InterfacePtr<IListBoxController> listBox(vistrel::FindRelatedWidget(own, kServerListBoxWidgetID),
                                                 IListBoxController::kDefaultIID);
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        const int32_t row = listBox ? listBox->GetSelected() : -1;
        if (row < 0 || !servers || row >= servers->GetCount())
            return kTrue;
        IWorkgroupServerData* server = servers->GetServers()[size_t(row)];
        InterfacePtr<IWorkgroupServerData> edited(dialog, IWorkgroupServerData::kDefaultIID);
        if (edited) {
            edited->SetNickname(server->GetNickname());
            edited->SetLocation(server->GetLocation());
            edited->SetURLs(server->GetURLs());
        }
        if (InterfacePtr<IBrowseDialogData> mode{dialog, IBrowseDialogData::kDefaultIID})
            mode->SetMode(kEditServerMode);
        (void)dialog->Open();
        return kTrue;
    }
};

// The server browser's rows: a double click on a row tells the list's
// observers that it is to be opened.
class CBrowserListHandler : public vistrel::WWidgetListBoxEH {
public:
    explicit CBrowserListHandler(IZelUnknown* boss) : WWidgetListBoxEH(boss) {}
    bool16 ButtonDblClk(const ZelEvent& event) override
    {
        InterfacePtr<IListBoxController> list(this, IListBoxController::kDefaultIID);
        if (!list)
            return kTrue;
        const int32_t part = list->HitTest(ListPoint(event), nullptr);
        if (part == vistrel::kListBoxRow || part == vistrel::kListBoxSelectedRow)
            if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
                subject->Change(kBrowserRowOpenedChange, vistrel::kListBoxProtocol, nullptr);
        return kTrue;
    }
};

// A browser column sorts by its text, in the host string's order.
class CListColumnComparator : public CZelImplementation<IListColumnComparator> {
public:
    explicit CListColumnComparator(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsEqual(IZelUnknown* other) override { return WidgetText(this) == WidgetText(other) ? kTrue : kFalse; }
    bool16 IsLess(IZelUnknown* other) override
    {
        return WidgetText(this).GetPlatformString() < WidgetText(other).GetPlatformString() ? kTrue : kFalse;
    }
};

// A browser row's icon sits on the row's own background: the list colour,
// or the highlight while the row is selected.
class CBrowserRowIconView : public vistrel::WIconSuiteButtonView {
public:
    explicit CBrowserRowIconView(IZelUnknown* boss) : WIconSuiteButtonView(boss) {}
    void DrawUnselected(GraphicsPort& port) override
    {
        FillBackground(port, kListColour);
        WIconSuiteButtonView::DrawUnselected(port);
    }
    void DrawHilited(GraphicsPort& port) override
    {
        FillBackground(port, kHighlightColour);
        WIconSuiteButtonView::DrawHilited(port);
    }

private:
    static constexpr int32_t kListColour = 3, kHighlightColour = 16;
    void FillBackground(GraphicsPort& port, int32_t index)
    {
        InterfacePtr<IInterfaceColors> colours(gPlugInHost, IInterfaceColors::kDefaultIID);
        vistrel::WidgetColor colour;
        if (colours)
            (void)colours->GetRealColor(index, &colour);
        port.GSave();
        port.SetColor(colour);
        port.FillRect(vistrel::OwnFrame(this));
        port.GRestore();
    }
};

// A browser row's text keeps the plain interface font, selected or not.
class CBrowserRowTextView : public vistrel::WStaticTextView {
public:
    explicit CBrowserRowTextView(IZelUnknown* boss) : WStaticTextView(boss) {}
    std::string GetInterfaceFont(bool16) override { return WStaticTextView::GetInterfaceFont(kFalse); }
};

// A static text cut to its width shows the whole text as its tip.
class CTextTip : public CZelImplementation<ITip> {
public:
    explicit CTextTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint&, int32_t) override
    {
        InterfacePtr<ITextTruncation> truncation(this, ITextTruncation::kDefaultIID);
        return truncation && truncation->IsTruncated() ? WidgetText(this) : ZelString();
    }
};

// A URL pasted into a URL box is decoded; one that does not decode is
// pasted as it was.
class CURLEditBoxScrapSuite : public vistrel::EditboxScrapSuite {
public:
    explicit CURLEditBoxScrapSuite(IZelUnknown* boss) : EditboxScrapSuite(boss) {}

protected:
    ZelString CreateStringForPaste(const ZelString& clipboard) override
    {
        ZelString decoded;
        ConvertURLText(EditboxScrapSuite::CreateStringForPaste(clipboard), &decoded, kFalse);
        return decoded;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CServersRowHandler, kServersRowHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(CBrowserListHandler, kBrowserListHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(CListColumnComparator, kListColumnComparatorImpl)
ZEL_REGISTER_IMPLEMENTATION(CBrowserRowIconView, kBrowserRowIconViewImpl)
ZEL_REGISTER_IMPLEMENTATION(CBrowserRowTextView, kBrowserRowTextViewImpl)
ZEL_REGISTER_IMPLEMENTATION(CTextTip, kTipImpl)
ZEL_REGISTER_IMPLEMENTATION(CURLEditBoxScrapSuite, kURLEditBoxScrapSuiteImpl)

} // namespace lumerin
