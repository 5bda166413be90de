// The browse dialogs' controllers and observers: Open from Workgroup Server
// embeds the server browser list, hands back the selected files (and the
// first selected folder) and whether to check them out, and goes into a
// folder instead of closing on it.
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"

namespace lumerin {

namespace {

constexpr int32_t kOpenMode = 1;

IControlView* FindInDialog(IZelUnknown* dialogPart, WidgetID id)
{
    InterfacePtr<IControlView> view(dialogPart, IControlView::kDefaultIID);
    return view ? vistrel::FindRelatedWidget(view, id) : nullptr;
}

// The dialog's browser list, made from its view and put into the
// placeholder on first use; null when it cannot be made.
IServerBrowserList* BrowserOf(IZelUnknown* dialogPart, bool create)
{
    if (IControlView* found = FindInDialog(dialogPart, kBrowserListWidgetID))
        return static_cast<IServerBrowserList*>(QueryInterfaceOrNil(found, IServerBrowserList::kDefaultIID));
    InterfacePtr<IPanelControlData> placeholder(FindInDialog(dialogPart, kBrowserPlaceholderWidgetID),
                                                IPanelControlData::kDefaultIID);
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    if (!create || !placeholder || !dialogs)
        return nullptr;
    InterfacePtr<IControlView> browser(dialogs->CreateWidgetFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserListView}));
    if (!browser)
        return nullptr;
    placeholder->AddWidget(browser);
    return static_cast<IServerBrowserList*>(QueryInterfaceOrNil(browser, IServerBrowserList::kDefaultIID));
}

// Goes into the first selected folder.
void EnterSelectedFolder(IServerBrowserList* browser)
{
    std::vector<int32_t> rows;
    browser->SelectedIndices(rows);
    for (int32_t r : rows) {
        InterfacePtr<IServerFileEntry> e(browser->EntryAt(r));
        if (e && e->IsCollection()) {
            InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
            if (where)
                where->SetFolder(e->GetURL(), 1, 0, kTrue, kFalse);
            return;
        }
    }
}

class COpenFromServerDialogController : public vistrel::CDialogController {
public:
    explicit COpenFromServerDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        if (data) {
            data->SetConfirmed(kFalse);
            data->SetCheckOut(kFalse);
            data->SetMode(kOpenMode);
        }
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, true));
        InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
        if (!browser || !where)
            return;
        if (!IsExistingFolderURL(where->GetFolder()))
            where->GoTo(ZelString(), ZelString(), 0, kFalse);
        const ZelString nickname = where->GetServer();
        ZelString title(nickname.IsEmpty() ? "0x9e_0071" : "0x9e_0070");
        title.Translate();
        ReplaceStringParameters(&title, &nickname);
        if (InterfacePtr<ITextControlData> t{this, ITextControlData::kDefaultIID})
            t->SetString(title);
        SelectDropDownItem(kFilesOfTypePopupWidgetID, where->GetFilter());
        browser->Refresh();
    }
    // Open on folders alone goes into the first one and keeps the dialog.
    WidgetID ValidateFields() override
    {
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        if (browser && !browser->AnySelectedIsFile() && browser->AnySelectedIsCollection()) {
            EnterSelectedFolder(browser);
            return kBrowserRowsWidgetID;
        }
        return browser && browser->SelectedCount() > 0 ? WidgetID(0) : kBrowserRowsWidgetID;
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IStringListData> files(this, IStringListData::kDefaultIID);
        if (!browser || !data || !files)
            return;
        std::vector<int32_t> rows;
        browser->SelectedIndices(rows);
        bool folderTaken = false;
        for (int32_t r : rows) {
            InterfacePtr<IServerFileEntry> e(browser->EntryAt(r));
            if (!e)
                continue;
            if (!e->IsCollection())
                files->Append(e->GetURL());
            else if (!folderTaken) {
                data->SetURL(e->GetURL());
                folderTaken = true;
            }
        }
        data->SetConfirmed(kTrue);
    }
};

// Check Out sets the dialog data's flag; a double click goes into a folder.
class COpenFromServerDialogObserver : public CObserver {
public:
    explicit COpenFromServerDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override { Attach(true); }
    void AutoDetach() override { Attach(false); }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol == kButtonPressProtocol && change.Get() == kCheckOutButtonWidgetID.Get()) {
            InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
            InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
            if (data && browser && browser->AnySelectedIsFile() && !browser->AnySelectedIsCheckedOut())
                data->SetCheckOut(kTrue);
        } else if (protocol == vistrel::kListBoxProtocol && change == kBrowserRowOpenedChange) {
            InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
            if (browser && browser->AnySelectedIsCollection())
                EnterSelectedFolder(browser);
        }
    }

private:
    void Attach(bool attach)
    {
        auto one = [&](IControlView* widget, ZelIID protocol) {
            InterfacePtr<ISubject> subject(widget, ISubject::kDefaultIID);
            if (!subject)
                return;
            if (attach)
                subject->AttachObserver(this, protocol, AttachedAs());
            else
                subject->DetachObserver(this, protocol, AttachedAs());
        };
        one(FindInDialog(this, kCheckOutButtonWidgetID), kButtonPressProtocol);
        one(FindInDialog(this, kBrowserRowsWidgetID), vistrel::kListBoxProtocol);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(COpenFromServerDialogController, kOpenFromServerDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(COpenFromServerDialogObserver, kOpenFromServerDialogObserverImpl)

} // namespace lumerin
