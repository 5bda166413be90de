// The browse dialogs' controllers and observers: Open from Workgroup Server
// embeds the server browser list, hands back the selected files (and the
// first selected folder) and whether to check them out, and goes into a
// folder instead of closing on it; Save As to Workgroup Server takes a
// folder and a name with an extension, and makes new folders there.
#include "Plug-ins/Workflow/Lumerin/DocumentOperations.h"
#include "Plug-ins/Workflow/Lumerin/DocumentSteps.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/ServerChecks.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"

#include <tuple>

namespace lumerin {

namespace {

constexpr int32_t kOpenMode = 1;
constexpr int32_t kPlaceMode = 2;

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

// Open is enabled while a row is selected.
void UpdateOpenButton(IZelUnknown* dialogPart, IServerBrowserList* browser)
{
    if (IControlView* open = FindInDialog(dialogPart, kOKButtonWidgetID))
        open->Enable(browser->SelectedCount() > 0 ? kTrue : kFalse);
}

// The dialog's browser list made for the dialog; the Place and Save As
// dialogs take one row at a time.
IServerBrowserList* MakeBrowser(IZelUnknown* dialogPart, bool oneRowAtATime)
{
    IServerBrowserList* browser = BrowserOf(dialogPart, true);
    InterfacePtr<vistrel::IListBoxController> rows(FindInDialog(dialogPart, kBrowserRowsWidgetID),
                                                   vistrel::IListBoxController::kDefaultIID);
    if (browser && rows && oneRowAtATime)
        rows->SetMultipleSelection(kFalse);
    return browser;
}

// The dialog's title: the key translated, ^1 replaced.
void SetDialogTitle(IZelUnknown* dialogPart, const ZelString& key, const ZelString& value)
{
    ZelString title(key);
    title.Translate();
    ReplaceStringParameters(&title, &value);
    if (InterfacePtr<ITextControlData> t{dialogPart, ITextControlData::kDefaultIID})
        t->SetString(title);
}

// Goes into the first selected folder, under the wait cursor.
void EnterSelectedFolder(IServerBrowserList* browser)
{
    WaitCursor waiting;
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
        InterfacePtr<IServerBrowserList> browser(MakeBrowser(this, false));
        InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
        if (!browser || !where)
            return;
        if (!IsExistingFolderURL(where->GetFolder()))
            where->GoTo(ZelString(), ZelString(), 0, kFalse);
        const ZelString nickname = where->GetServer();
        SetDialogTitle(this, ZelString(nickname.IsEmpty() ? "0x9e_0071" : "0x9e_0070"), nickname);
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
        WatchSubject(this, FindInDialog(this, kCheckOutButtonWidgetID), kButtonPressProtocol, AttachedAs(), attach);
        WatchSubject(this, FindInDialog(this, kBrowserRowsWidgetID), vistrel::kListBoxProtocol, AttachedAs(), attach);
    }
};

// Place from Workgroup: one file of the front document's server, and the
// place options (Show Import Options also when Shift is held at the press).
class CPlaceFromServerDialogController : public vistrel::CDialogController {
public:
    explicit CPlaceFromServerDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        if (data) {
            data->SetConfirmed(kFalse);
            data->SetMode(kPlaceMode);
        }
        InterfacePtr<IServerBrowserList> browser(MakeBrowser(this, true));
        InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
        if (!browser || !where)
            return;
        InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
        InterfacePtr<IWorkgroupServerData> server(front ? GetServerForDocument(front->GetFrontDocumentRef()) : nullptr);
        // Without a server of the list for the document the browser shows none.
        if (server && !server->GetURLs().empty())
            where->GoTo(server->GetURLs().front(), server->GetNickname(), 0, kFalse);
        else
            where->GoTo(ZelString(), ZelString(), 0, kFalse);
        if (IControlView* popup = FindInDialog(this, kServerPopupWidgetID))
            popup->Enable(kFalse);
        SetDialogTitle(this, ZelString("0x9e_0075"), where->GetServer());
        InterfacePtr<IPlaceOptionsData> options(this, IPlaceOptionsData::kDefaultIID);
        InterfacePtr<IBoolData> changeable(this, IBoolData::kDefaultIID);
        const PlaceFileOptions o = options ? options->Get() : PlaceFileOptions();
        const bool16 enable = changeable && changeable->Get() ? kTrue : kFalse;
        const bool16 grid = Japanese();
        for (auto [box, on, shown] : {std::tuple{kShowImportOptionsWidgetID, o.showImportOptions, kTrue},
                                      std::tuple{kRetainFormatWidgetID, o.retainFormat, kTrue},
                                      std::tuple{kConvertQuotesWidgetID, o.convertQuotes, kTrue},
                                      std::tuple{kReplaceSelectedItemWidgetID, o.replaceSelectedItem, kTrue},
                                      std::tuple{kApplyCharacterGridWidgetID, o.applyCharacterGrid, grid}}) {
            SetTriStateControlData(box, on);
            if (IControlView* w = FindInDialog(this, box))
                w->Enable(enable && shown ? kTrue : kFalse);
        }
        SelectDropDownItem(kFilesOfTypePopupWidgetID, where->GetFilter());
        browser->Refresh();
        UpdateOpenButton(this, browser);
    }
    // Open on a folder goes into it and keeps the dialog; a file is needed.
    WidgetID ValidateFields() override
    {
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        if (browser && browser->AnySelectedIsCollection()) {
            EnterSelectedFolder(browser);
            return kBrowserRowsWidgetID;
        }
        return browser && browser->SelectedCount() > 0 ? WidgetID(0) : kBrowserRowsWidgetID;
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        if (!browser || !data)
            return;
        data->SetURL(browser->SelectedURL());
        data->SetConfirmed(kTrue);
        InterfacePtr<IPlaceOptionsData> options(this, IPlaceOptionsData::kDefaultIID);
        if (!options)
            return;
        InterfacePtr<IKeyboardState> keys(
            static_cast<IKeyboardState*>(UtilsBoss::QueryUtils(IKeyboardState::kDefaultIID)));
        PlaceFileOptions o = options->Get();
        o.showImportOptions = (keys && keys->IsShiftPressed()) || IsTriStateSelected(kShowImportOptionsWidgetID) ? kTrue : kFalse;
        o.retainFormat = IsTriStateSelected(kRetainFormatWidgetID);
        o.convertQuotes = IsTriStateSelected(kConvertQuotesWidgetID);
        o.replaceSelectedItem = IsTriStateSelected(kReplaceSelectedItemWidgetID);
        o.applyCharacterGrid = Japanese() && IsTriStateSelected(kApplyCharacterGridWidgetID) ? kTrue : kFalse;
        options->Set(o);
    }

private:
    static bool16 Japanese() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet ? kTrue : kFalse; }
};

// A double click goes into a folder or presses Open on a file; Open is
// enabled while a row is selected.
class CPlaceFromServerDialogObserver : public CObserver {
public:
    explicit CPlaceFromServerDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        WatchSubject(this, FindInDialog(this, kBrowserRowsWidgetID), vistrel::kListBoxProtocol, AttachedAs(), true);
    }
    void AutoDetach() override
    {
        WatchSubject(this, FindInDialog(this, kBrowserRowsWidgetID), vistrel::kListBoxProtocol, AttachedAs(), false);
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol != vistrel::kListBoxProtocol)
            return;
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        if (!browser)
            return;
        if (change == kBrowserRowOpenedChange && browser->AnySelectedIsCollection())
            EnterSelectedFolder(browser);
        UpdateOpenButton(this, browser);
    }
};

// Save As to Workgroup Server: a folder of the browser and a name with an
// extension; New Folder makes a collection there and goes into it.
class CSaveAsToServerDialogController : public vistrel::CDialogController {
public:
    explicit CSaveAsToServerDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        if (data)
            data->SetConfirmed(kFalse);
        InterfacePtr<IServerBrowserList> browser(MakeBrowser(this, true));
        InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
        if (!browser || !where || !data)
            return;
        ZelString server("0x9e_0071");
        server.Translate();
        if (!IsExistingFolderURL(where->GetFolder()))
            where->GoTo(ZelString(), ZelString(), 0, kFalse);
        else if (!where->GetServer().IsEmpty())
            server = where->GetServer();
        InterfacePtr<IStringData> key(this, IStringData::kDefaultIID);
        SetDialogTitle(this, key && !key->GetString().IsEmpty() ? key->GetString() : ZelString("0x9e_0072"), server);
        SetTriStateControlData(kKeepCheckedOutWidgetID, kTrue);
        SetTextControlData(kSaveAsNameWidgetID, data->GetFileName());
        where->SetFilter(1, kFalse);
        SelectDropDownItem(kSaveAsFormatPopupWidgetID, 0);
        browser->Refresh();
    }
    WidgetID ValidateFields() override
    {
        const ZelString name = GetTextControlData(kSaveAsNameWidgetID);
        const std::string text = name.GetPlatformString();
        if (text.find('.') == std::string::npos) {
            ShowErrorAlert(ZelString("Ewsku_URLNoExtErr"));
            return kSaveAsNameWidgetID;
        }
        if (name.CharCount() >= 256)
            return kSaveAsNameWidgetID;
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        ZelString lockText;
        if (!browser || !ReserveURL(ZelString(browser->CurrentFolderURL().GetPlatformString() + text), kTrue, &lockText))
            return kSaveAsNameWidgetID;
        return WidgetID(0);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
        if (!data || !browser || !where)
            return;
        const ZelString name = GetTextControlData(kSaveAsNameWidgetID);
        data->SetFileName(name);
        data->SetKeepCheckedOut(IsTriStateSelected(kKeepCheckedOutWidgetID));
        data->SetServerName(where->GetServer());
        data->SetURL(ZelString(browser->CurrentFolderURL().GetPlatformString() + name.GetPlatformString()));
        data->SetConfirmed(kTrue);
    }
};

// New Folder pressed: asks for the name, checks the URL and makes the
// collection; the browser goes into it when it was made.
class CSaveAsToServerDialogObserver : public CObserver {
public:
    explicit CSaveAsToServerDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        WatchSubject(this, FindInDialog(this, kNewFolderButtonWidgetID), kButtonPressProtocol, AttachedAs(), true);
    }
    void AutoDetach() override
    {
        WatchSubject(this, FindInDialog(this, kNewFolderButtonWidgetID), kButtonPressProtocol, AttachedAs(), false);
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol != kButtonPressProtocol || change.Get() != kNewFolderButtonWidgetID.Get())
            return;
        InterfacePtr<IServerBrowserList> browser(BrowserOf(this, false));
        InterfacePtr<IDialog> ask(CreateLumerinDialog(kNewFolderView));
        InterfacePtr<IStringData> name(ask, IStringData::kDefaultIID);
        if (!browser || !ask || !name || ask->Open() != kOKButtonWidgetID || name->GetString().IsEmpty())
            return;
        const ZelString url(browser->CurrentFolderURL().GetPlatformString() + name->GetString().GetPlatformString() + "/");
        BeginMultiPartOperation(ZelString("0x9e_007a"), 2);
        PreflightURL(url, kFalse);
        StepMultiPartOperation(ZelString("0x9e_007b"));
        if (!OperationHasError()) {
            InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kMakeFolderCmdBoss));
            InterfacePtr<IStringData> target(make, IStringData::kDefaultIID);
            if (make && target) {
                target->Set(url);
                if (CmdUtils::ProcessCommand(make) != 0)
                    ErrorUtils::ZelSetGlobalErrorCode(0);
                InterfacePtr<IIntData> result(make, IIntData::kDefaultIID);
                InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
                if (result && result->Get() == 0 && where)
                    where->SetFolder(url, 1, 0, kTrue, kFalse);
            }
        }
        EndMultiPartOperation();
    }
};

class CNewFolderDialogController : public vistrel::CDialogController {
public:
    explicit CNewFolderDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        ZelString untitled("0x9e_006f");
        untitled.Translate();
        SetTextControlData(kNewFolderNameWidgetID, untitled);
        if (InterfacePtr<IStringData> name{this, IStringData::kDefaultIID})
            name->Set(ZelString());
    }
    WidgetID ValidateFields() override
    {
        const ZelString name = GetTextControlData(kNewFolderNameWidgetID);
        if (name.IsEmpty() || name.CharCount() > 255)
            return kNewFolderNameWidgetID;
        if (ContainsIllegalCharacter(name)) {
            ShowErrorAlert(ZelString("0x9e_0091"));
            return kNewFolderNameWidgetID;
        }
        return WidgetID(0);
    }
    void ApplyFields(WidgetID) override
    {
        if (InterfacePtr<IStringData> name{this, IStringData::kDefaultIID})
            name->Set(GetTextControlData(kNewFolderNameWidgetID));
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(COpenFromServerDialogController, kOpenFromServerDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(COpenFromServerDialogObserver, kOpenFromServerDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CPlaceFromServerDialogController, kPlaceFromServerDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CPlaceFromServerDialogObserver, kPlaceFromServerDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CSaveAsToServerDialogController, kSaveAsToServerDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CSaveAsToServerDialogObserver, kSaveAsToServerDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CNewFolderDialogController, kNewFolderDialogControllerImpl)

} // namespace lumerin
