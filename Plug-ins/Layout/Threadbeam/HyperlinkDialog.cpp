// The New Hyperlink dialog, which also serves Hyperlink Options: a name,
// the document the destination lies in (the open documents, those the
// dialog opened itself through "Browse...", unseen until it closes) and the
// destination, chosen from that document's destinations. OK is one undo
// step through the host's hyperlink commands, aborted when one fails: in
// new mode a source over the selected text and the hyperlink to it; in
// options mode the edited hyperlinks changed.
#include "Plug-ins/Layout/Threadbeam/HyperlinksModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace threadbeam {

namespace {

// Goes through the host's session, so the result is null when there is no session or the session
// has no application; the callers in this dialog test for that.
InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

// Both drop-downs add these keys as the item's text and are searched by the key's translation, so
// an item and its lookup must use the same constant. An entry with one of these texts stands for
// no destination or document of its own, apart from "[Unnamed]", which can take over an edited
// hyperlink's destination.
constexpr char kSeparatorKey[] = "-";
constexpr char kNoneKey[] = "No hyperlink anchor points defined";
constexpr char kUnnamedKey[] = "[Unnamed]";
constexpr char kNoDocumentKey[] = "No document selected";
constexpr char kBrowseKey[] = "Browse...";
constexpr char kNotFoundKey[] = "ExternalDocumentNotFound";

bool SameText(const ZelString& a, const ZelString& b) { return WideString(a) == WideString(b); }

// The index of the item whose translated text is the key's, or -1.
int32_t FindItem(IDropDownListController* list, const char* key)
{
    const ZelString text = Translated(key);
    // The first match from the top wins. The In-document list can hold two separators, and the
    // index arithmetic there counts from the upper one.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (SameText(list->GetItem(i), text))
            return i;
    return -1;
}

} // namespace

// Fills the list and, in step with it, one UID per item, so that an item's index is enough to find
// its destination later. Example with addNone and addUnnamed, for a document with the named
// destinations A and B: the items are A, B, "-", the "no anchor points" entry and "[Unnamed]" at 0
// to 4, and the UIDs are those of A and B followed by three times kInvalidUID.
void FillDestinationDropDown(IControlView* dropDown, IUIDListData* choices, const UIDRef& document, ActionID mode,
                             const UIDList& edited, bool addNone, bool addUnnamed)
{
    InterfacePtr<IDropDownListController> list(dropDown, IDropDownListController::kDefaultIID);
    if (!list || !choices)
        return;
    IDataBase* db = document.GetDataBase();
    // Runs parallel to the list's items: whatever adds an item must push a UID too, or all later
    // indexes stand for the wrong destination.
    std::vector<UID> uids;
    list->Clear();
    auto add = [&](const char* key, UID uid) {
        list->AddItem(ZelString(key));
        uids.push_back(uid);
    };
    // The document's named destinations, in its order.
    InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(db));
    for (int32_t i = 0; links && i < links->GetDestinationCount(); ++i) {
        UID uid;
        links->GetNthDestination(&uid, i);
        InterfacePtr<IHyperlinkDestObject> dest(UIDRef(db, uid), IHyperlinkDestObject::kDefaultIID);
        // Unnamed destinations and those that can't be reached get no item, so an item's index is
        // not the destination's index in the document.
        if (!dest || dest->IsUnnamed())
            continue;
        ZelString name;
        dest->GetName(&name);
        list->AddItem(name);
        uids.push_back(uid);
    }
    if (links) {
        // The separator is set only between named destinations and the special entries; without
        // named destinations the "none" entry comes first in the list.
        if (addNone) {
            if (list->Count() > 0)
                add(kSeparatorKey, kInvalidUID);
            add(kNoneKey, kInvalidUID);
        } else if (list->Count() == 0) {
            // Even a caller that doesn't ask for the "none" entry gets it when the document has no
            // named destination, so the list is not left empty.
            add(kNoneKey, kInvalidUID);
        }
        if (addUnnamed) {
            // With addNone the separator question was settled above, and "[Unnamed]" simply
            // follows the "none" entry.
            if (!addNone && list->Count() > 0)
                add(kSeparatorKey, kInvalidUID);
            add(kUnnamedKey, kInvalidUID);
        }
    } else {
        add(kNoDocumentKey, kInvalidUID);
    }

    int32_t select = 0;
    // A missing separator means here that no named destination was found, so "[Unnamed]" is
    // preselected in place of the first item.
    if (mode == kNewHyperlinkActionID && addUnnamed && FindItem(list, kSeparatorKey) < 0)
        select = FindItem(list, kUnnamedKey);
    if (mode == kHyperlinkOptionsActionID) {
        // No selection is the answer for hyperlinks whose destinations differ. ChosenDestination
        // reads it as "leave unchanged", so OK without a new choice keeps each hyperlink's own
        // destination.
        select = -1;
        if (links && edited.Length() > 0) {
            InterfacePtr<IHyperlinkObject> first(Hyperlink(edited.GetRef(0)));
            const UID d = first ? first->GetDestinationUID() : kInvalidUID;
            // The first hyperlink sets the measure, and the loop stops at the first one that
            // differs. With destinations 7, 7, 9 the third makes it mixed; a hyperlink that can't
            // be reached is passed over.
            bool mixed = false;
            for (int32_t i = 1; i < edited.Length() && !mixed; ++i)
                if (InterfacePtr<IHyperlinkObject> link{Hyperlink(edited.GetRef(i))})
                    mixed = link->GetDestinationUID() != d;
            if (!mixed && d == kInvalidUID) {
                select = FindItem(list, kNoneKey);
            } else if (!mixed) {
                // A UID names a destination only in its own document.
                for (int32_t i = 0; edited.GetDataBase() == db && i < int32_t(uids.size()) && select < 0; ++i)
                    if (uids[size_t(i)] == d)
                        select = i;
                InterfacePtr<IHyperlinkDestObject> dest(UIDRef(edited.GetDataBase(), d), IHyperlinkDestObject::kDefaultIID);
                // Unnamed destinations have no item, so the search above can't find one. The
                // "[Unnamed]" item takes its place.
                const int32_t unnamed = FindItem(list, kUnnamedKey);
                if (select < 0 && edited.GetDataBase() == db && dest && dest->IsUnnamed() && unnamed >= 0) {
                    select = unnamed;
                    // The slot held kInvalidUID until now. With the real UID in it,
                    // ChosenDestination returns this destination instead of reporting "unchanged",
                    // and ApplyOptions can share it out among the hyperlinks.
                    uids[size_t(unnamed)] = d;
                }
                // Reached when the common destination has no item here, for instance because the
                // list shows another document; the first item is selected then.
                if (select < 0)
                    select = 0;
            }
        }
    }
    if (list->Count() == 0)
        select = 0;
    // The list carries the shown document's database along with the UIDs. From it
    // ValidateDestination tells whether the choice lies in the hyperlinks' own document.
    choices->Set(UIDList(db, uids));
    list->Select(select, kFalse);
}

namespace {

// Documents are identified throughout the dialog by the root UID in their database, so two
// references can be compared directly. No database gives an empty reference.
UIDRef RootOf(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : UIDRef(); }

ZelString DocumentName(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    ZelString name;
    if (doc)
        doc->GetName(&name);
    return name;
}

// Returns a copy, which stays as it is when the dialog's list is replaced afterwards. The
// interface ID picks one of the two lists: the documents of the first section or those the dialog
// opened.
std::vector<UIDRef> RefsOf(IZelUnknown* dialog, ZelIID iid)
{
    InterfacePtr<IUIDRefListData> list(dialog, iid);
    return list ? list->Get() : std::vector<UIDRef>();
}

int32_t IndexOf(const std::vector<UIDRef>& refs, const UIDRef& ref)
{
    const auto at = std::find(refs.begin(), refs.end(), ref);
    return at == refs.end() ? -1 : int32_t(at - refs.begin());
}

// Puts an item in at the index; the selection stays on its item.
void InsertItem(IDropDownListController* list, int32_t at, const ZelString& text)
{
    std::vector<ZelString> items;
    for (int32_t i = 0; i < list->Count(); ++i)
        items.push_back(list->GetItem(i));
    // An index of -1 from a search that found nothing becomes 0, and one past the end appends.
    at = std::clamp(at, int32_t(0), int32_t(items.size()));
    // Has to be read before Clear, since the old selection is needed to work out the new one.
    const int32_t selected = list->GetSelected();
    items.insert(items.begin() + at, text);
    list->Clear();
    for (const ZelString& item : items)
        list->AddItem(item);
    // An item at or below the insertion point moves down by one. With A, B, "-", "Browse..." and
    // the last selected (3), inserting at 2 gives 4, which is "Browse..." again.
    list->Select(selected >= at ? selected + 1 : selected, kFalse);
}

// The documents of the application open for the file, or null.
InterfacePtr<IDocument> DocumentOpenFor(const SysFile& file)
{
    InterfacePtr<IApplication> app(Application());
    std::error_code ec;
    // The canonical form makes different spellings of one path equal, such as those with ".." or
    // through a symbolic link. The error-code overload reports a failing file system call in ec
    // and does not throw for it.
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file.GetPath(), ec);
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        const std::string path = doc ? doc->GetSysFile().GetPath() : std::string();
        // A document with no path is passed over before the comparison, as it can't be the one
        // open for a file.
        if (!path.empty() && std::filesystem::weakly_canonical(path, ec) == wanted)
            return doc;
    }
    return {};
}

// Only an existing regular file of the host's document type is opened.
bool IsHostDocumentFile(const SysFile& file)
{
    std::error_code ec;
    const std::filesystem::path path(file.GetPath());
    std::string extension = path.extension().string();
    // Only the file's extension is lowered, so kHostDocumentExtension must itself be lower case
    // and without the dot. The cast to unsigned char is needed because tolower is undefined for
    // negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The error-code overload yields false for a path that can't be examined, so such a file is
    // turned down like a missing one.
    return !file.GetPath().empty() && std::filesystem::is_regular_file(path, ec) &&
           extension == std::string(".") + kHostDocumentExtension;
}

void CloseDocument(const UIDRef& document)
{
    // A command does not run while an error is pending; the one that
    // counts is the caller's.
    const int32_t kept = ErrorUtils::ZelGetGlobalErrorCode();
    ErrorUtils::ZelSetGlobalErrorCode(0);
    InterfacePtr<ICommand> close(CmdUtils::CreateCommand(kCloseDocCmdBoss));
    if (close) {
        if (InterfacePtr<IUIDData> data{close, IUIDData::kDefaultIID})
            data->Set(document);
        close->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
        (void)CmdUtils::ProcessCommand(close);
    }
    // Restoring the code also overwrites an error the close itself raised; the caller doesn't
    // learn of a close that failed.
    ErrorUtils::ZelSetGlobalErrorCode(kept);
}

// Asks for a document of the host's type; false when the user cancelled.
bool LocateDocumentFile(SysFile* out)
{
    InterfacePtr<IOpenFileDialog> dialog(CreateObjectTyped<IOpenFileDialog>(kOpenFileDialogBoss));
    if (!dialog)
        return false;
    const ZelString extension(kHostDocumentExtension);
    dialog->AddExtension(extension, extension);
    dialog->SetDefaultExtension(extension);
    dialog->SetFileTypeOption(4);
    const ZelString title = Translated("Locate Marrowby File");
    SysFileList chosen;
    // Only the first file is taken, even if the dialog returns several.
    if (!dialog->DoDialog(nullptr, &chosen, kFalse, &title) || chosen.Length() == 0)
        return false;
    *out = chosen.GetNthSysFile(0);
    return true;
}

// The dialog's items: the hyperlinks edited (options mode), or an empty
// list of the document's database (new mode).
UIDList DialogItems(IZelUnknown* dialog)
{
    // In both modes the list's database is what tells the hyperlinks' own document, so the empty
    // list of new mode has to carry it too.
    InterfacePtr<IUIDListData> items(dialog, IUIDListData::kDefaultIID);
    return items ? items->GetRef() : UIDList();
}

ActionID DialogMode(IZelUnknown* dialog)
{
    InterfacePtr<IIntData> mode(dialog, IID_IHYPERLINKDIALOGMODE);
    // Turns back the cast made in OpenHyperlinkDialog, which stores the action ID as a signed
    // integer.
    return ActionID(mode ? uint32_t(mode->Get()) : 0u);
}

// The document whose destinations are on offer: at first the hyperlinks' own, set by
// OpenHyperlinkDialog, later whatever DocumentChosen puts there. It can be an empty reference,
// which gives the "No document selected" entry.
UIDRef TargetDocument(IZelUnknown* dialog)
{
    InterfacePtr<IUIDData> doc(dialog, IUIDData::kDefaultIID);
    return doc ? doc->GetRef() : UIDRef();
}

// The destination drop-down filled from the target document: "[Unnamed]"
// (in options mode: an edited hyperlink's own unnamed destination, kept)
// only when that is the hyperlinks' own document.
void FillDialogDestinations(IZelUnknown* dialog)
{
    // Runs when the fields are set up and again on each kTargetDocumentChange. It reads everything
    // from the dialog's own data, so the target document must be set before the call.
    InterfacePtr<IPanelControlData> panel(dialog, IPanelControlData::kDefaultIID);
    InterfacePtr<IUIDListData> choices(dialog, IID_IDESTINATIONCHOICES);
    const ActionID mode = DialogMode(dialog);
    const UIDList items = DialogItems(dialog);
    const UIDRef target = TargetDocument(dialog);
    FillDestinationDropDown(panel ? panel->FindWidget(kDestinationDropDownWidgetID) : nullptr, choices, target, mode,
                            items, true, mode == kHyperlinkOptionsActionID && target.GetDataBase() == items.GetDataBase());
}

// The destinations a dialog's drop-down items stand for.
class CDestinationChoices final : public CZelImplementation<IUIDListData> {
public:
    explicit CDestinationChoices(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDList& list) override { m_list = list; }
    // Gives out the member itself, so what a caller sees through the reference changes with the
    // next Set.
    const UIDList& GetRef() override { return m_list; }

private:
    // Item i of the drop-down stands for entry i; FillDestinationDropDown writes the list and
    // ChosenDestination reads it. Special entries hold kInvalidUID.
    UIDList m_list;
};

// A list of document references (the In-document list's documents, the
// documents the dialog opened).
class CDocumentRefs final : public CZelImplementation<IUIDRefListData> {
public:
    explicit CDocumentRefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    // A reference to the live list. Code that goes on to change the list works on a copy, as
    // Browse does, or takes one through RefsOf.
    const std::vector<UIDRef>& Get() override { return m_refs; }
    void Set(std::vector<UIDRef> refs) override { m_refs = std::move(refs); }

private:
    // The order is that of the items in the list's section, so a position here converts to an item
    // index by adding the start of the section.
    std::vector<UIDRef> m_refs;
};

// The In-document drop-down's entry of the target document: in the first
// section, else among the documents the dialog opened; -1 for neither.
int32_t DocumentEntryIndex(IZelUnknown* dialog, IDropDownListController* list)
{
    const UIDRef target = TargetDocument(dialog);
    // The first section starts at the top of the list, so the position among its documents is the
    // item index.
    if (const int32_t i = IndexOf(RefsOf(dialog, IID_IDOCUMENTCHOICES), target); i >= 0)
        return i;
    const int32_t opened = IndexOf(RefsOf(dialog, IID_IOPENEDDOCUMENTS), target);
    // Opened documents follow the first separator. With A, B, "-", X, "-", "Browse..." the
    // separator is at 2, and X, the first one opened, is at 2 + 1 + 0 = 3.
    return opened < 0 ? -1 : FindItem(list, kSeparatorKey) + 1 + opened;
}

// The dialog's observer: the In-document drop-down's choice becomes the
// target document ("Browse..." asks for a document and opens it, unseen),
// told on the dialog's subject; the destination drop-down follows it.
class CNewHyperlinkDialogObserver final : public vistrel::CDialogObserver {
public:
    explicit CNewHyperlinkDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kInDocumentDropDownWidgetID, IDropDownListController::kDefaultIID);
        // The dialog observes its own subject too, because the target document is data of the
        // dialog and not of a widget. The test keeps a repeated AutoAttach from attaching a second
        // time.
        if (InterfacePtr<ISubject> own{this, ISubject::kDefaultIID};
            own && !own->IsAttached(this, IUIDData::kDefaultIID, AttachedAs()))
            own->AttachObserver(this, IUIDData::kDefaultIID, AttachedAs());
    }
    void AutoDetach() override
    {
        // Undoes AutoAttach in reverse, with the base class last.
        DetachFromWidget(kInDocumentDropDownWidgetID, IDropDownListController::kDefaultIID);
        if (InterfacePtr<ISubject> own{this, ISubject::kDefaultIID})
            own->DetachObserver(this, IUIDData::kDefaultIID, AttachedAs());
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        // A choice passes through here twice: the drop-down's change leads to DocumentChosen,
        // which stores the target and announces it on the dialog's subject, and that announcement
        // comes back to the second branch, which refills the destinations.
        if (protocol == IDropDownListController::kDefaultIID && WidgetIDOf(subject) == kInDocumentDropDownWidgetID)
            DocumentChosen();
        else if (protocol == IUIDData::kDefaultIID && change == kTargetDocumentChange)
            FillDialogDestinations(this);
    }

private:
    void DocumentChosen()
    {
        InterfacePtr<IDropDownListController> list(FindWidget(kInDocumentDropDownWidgetID),
                                                   IDropDownListController::kDefaultIID);
        InterfacePtr<IUIDData> target(this, IUIDData::kDefaultIID);
        if (!list || !target)
            return;
        // Browse leaves the selection on the entry that results: the document found, or the
        // previous target's when nothing came of it. For this reason the index is read only after
        // it returns.
        if (SameText(list->GetItem(list->GetSelected()), Translated(kBrowseKey)))
            Browse(list);
        // The first section's documents, the separator, the documents
        // opened here, the separator and "Browse...".
        const int32_t index = list->GetSelected();
        const int32_t separator = FindItem(list, kSeparatorKey);
        // Fetched after Browse as well, since Browse may have added a document.
        const std::vector<UIDRef> shown = RefsOf(this, IID_IDOCUMENTCHOICES);
        const std::vector<UIDRef> opened = RefsOf(this, IID_IOPENEDDOCUMENTS);
        UIDRef document;
        // Example with A, B, "-", X, "-", "Browse...": index 1 lies above the separator at 2 and
        // is B; index 3 gives 3 - 2 - 1 = 0, the first opened document, X.
        if (index >= 0 && index < separator && index < int32_t(shown.size()))
            document = shown[size_t(index)];
        else if (index > separator && index - separator - 1 < int32_t(opened.size()))
            document = opened[size_t(index - separator - 1)];
        else
            list->Select(0, kFalse);
        target->Set(document);
        // Change passes the originator on as void*. The cast fixes which base the address belongs
        // to, because with several base classes the object's own pointer and its IZelUnknown
        // pointer may differ.
        if (InterfacePtr<ISubject> own{this, ISubject::kDefaultIID})
            own->Change(kTargetDocumentChange, IUIDData::kDefaultIID, static_cast<IZelUnknown*>(this));
    }

    void Browse(IDropDownListController* list)
    {
        SysFile file;
        // After a cancel the list still shows "Browse..."; the target document hasn't changed yet,
        // so its entry is selected again.
        if (!LocateDocumentFile(&file))
            return list->Select(DocumentEntryIndex(this, list), kFalse);
        // A file that is already open isn't opened a second time; its existing entry is selected.
        // If it has none in either section, the previous choice comes back.
        if (InterfacePtr<IDocument> open{DocumentOpenFor(file)}) {
            const int32_t at = IndexOf(RefsOf(this, IID_IDOCUMENTCHOICES), RootOf(open->GetDocDataBase()));
            const int32_t mine = IndexOf(RefsOf(this, IID_IOPENEDDOCUMENTS), RootOf(open->GetDocDataBase()));
            if (at >= 0)
                return list->Select(at, kFalse);
            if (mine >= 0)
                return list->Select(FindItem(list, kSeparatorKey) + 1 + mine, kFalse);
            return list->Select(DocumentEntryIndex(this, list), kFalse);
        }
        // A file that isn't a document of the host and one that fails to open end alike in an
        // empty reference, and so in the same warning.
        const UIDRef document = IsHostDocumentFile(file) ? OpenUnseen(file) : UIDRef();
        if (!document.GetDataBase()) {
            (void)vistrel::CAlert::WarningAlert(Translated(kNotFoundKey));
            return list->Select(DocumentEntryIndex(this, list), kFalse);
        }
        InterfacePtr<IUIDRefListData> opened(this, IID_IOPENEDDOCUMENTS);
        std::vector<UIDRef> refs = opened->Get();
        // The second separator exists only once something has been opened. A, B, "-", "Browse..."
        // becomes A, B, "-", "-", "Browse...", with room for the opened documents between the two.
        if (refs.empty())
            InsertItem(list, FindItem(list, kSeparatorKey), ZelString(kSeparatorKey));
        // Counted from the end, this is just above the lower separator. With five items X goes in
        // at 5 - 2 = 3, giving A, B, "-", X, "-", "Browse..."; a second document Y goes in at 6 -
        // 2 = 4, after X, in the same order as in refs.
        InsertItem(list, list->Count() - 2, DocumentName(document));
        refs.push_back(document);
        // From here on the dialog has to close the document: CloseDialogDocuments works from this
        // list. It is also where DocumentChosen looks the document up after Browse returns.
        opened->Set(std::move(refs));
        // The new entry stands above the lower separator and "Browse...", hence three from the
        // end: 6 - 3 = 3 for X in the example.
        list->Select(list->Count() - 3, kFalse);
    }

    // The document opened for the file without taking the user's front
    // document; an empty reference (the error cleared, the document closed
    // again) when the open fails.
    static UIDRef OpenUnseen(const SysFile& file)
    {
        InterfacePtr<IApplication> app(Application());
        // Remembered before the open command runs, which may bring the new document to the front.
        InterfacePtr<IDocument> front(app ? app->QueryFrontDocument() : nullptr);
        InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenFileCmdBoss));
        InterfacePtr<IOpenFileCmdData> data(open, IOpenFileCmdData::kDefaultIID);
        if (!app || !data)
            return {};
        data->Set(file, IDocFileHandler::kSuppressUI, 1, 0);
        const bool done = CmdUtils::ProcessCommand(open) == 0;
        // The command leaves the opened document in its item list; anything but exactly one entry
        // is treated as a failure.
        const UIDRef document = done && open->GetItemList()->Length() == 1 ? open->GetItemList()->GetRef(0) : UIDRef();
        // Done whether or not the open succeeded, before the result is examined.
        if (front)
            app->SetFrontDocument(front);
        // The global error code is tested besides the command's own result, so a document that
        // came with an error still pending is closed again and not used.
        if (ErrorUtils::ZelGetGlobalErrorCode() == 0 && document.GetDataBase())
            return document;
        if (document.GetDataBase())
            CloseDocument(document);
        // A pending error would keep later commands from running, among them those behind OK.
        // CloseDocument has put the code back, so it is cleared here, after the close.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return {};
    }
};

class CNewHyperlinkDialogController final : public vistrel::CDialogController {
public:
    explicit CNewHyperlinkDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        FillDocumentList();
        const ActionID mode = Mode();
        const UIDList items = Items();
        // Enabled first for all cases; only the branch for several hyperlinks below disables it
        // again.
        if (IControlView* name = Widget(kHyperlinkNameWidgetID))
            name->Enable(kTrue);
        // The proposed name: the selected text, made unique by the document.
        WideString proposed;
        if (InterfacePtr<IHyperlinkSelectionSuite> suite{SelectionSuite()}; suite && suite->CanCreateSource())
            suite->ProposeAnchorName(&proposed, 0);
        // Changes the proposal in place, so it has to follow the selection suite's suggestion.
        // Just the new mode uses the result.
        if (InterfacePtr<IDocHyperlinkList> links{HyperlinksOf(items.GetDataBase())})
            links->GetUniqueHyperlinkName(&proposed, 0);
        if (mode == kNewHyperlinkActionID) {
            SetTextControlData(kHyperlinkNameWidgetID, proposed.ToZelString());
        } else if (items.Length() <= 1) {
            ZelString name;
            InterfacePtr<IHyperlinkObject> link(items.Length() == 1 ? Hyperlink(items.GetRef(0)) : InterfacePtr<IHyperlinkObject>());
            if (link)
                link->GetName(&name);
            SetTextControlData(kHyperlinkNameWidgetID, name);
        } else {
            // Several hyperlinks can't share a name. The empty, disabled field goes with
            // ApplyOptions, which then sets no name at all.
            SetTextControlData(kHyperlinkNameWidgetID, ZelString());
            if (IControlView* name = Widget(kHyperlinkNameWidgetID))
                name->Enable(kFalse);
        }
        FillDialogDestinations(this);
    }

    // Returns the widget at fault after an alert, or the base class's result when the name and the
    // destination pass. For several hyperlinks the name is skipped, as its field is disabled.
    WidgetID ValidateFields() override
    {
        const UIDList items = Items();
        if (items.Length() > 1)
            return ValidateDestination(items);
        // Taken through Name(), as in applying, so the text checked is the very text that is
        // stored, trimmed and cut to length.
        const ZelString name = Name();
        const char* key = nullptr;
        if (name.IsEmpty()) {
            key = "EmptyHyperlinkName";
        } else if (InterfacePtr<IDocHyperlinkList> links{HyperlinksOf(items.GetDataBase())}) {
            // In options mode the hyperlink's own entry is left out of the comparison, or keeping
            // its name would count as a duplicate. In new mode there is no such entry to leave
            // out.
            const UID edited = items.Length() == 1 ? items[0] : kInvalidUID;
            for (int32_t i = 0; i < links->GetHyperlinkCount() && !key; ++i) {
                UID uid;
                links->GetNthHyperlink(&uid, i);
                InterfacePtr<IHyperlinkObject> link(Hyperlink(UIDRef(items.GetDataBase(), uid)));
                ZelString other;
                if (uid == edited || !link)
                    continue;
                link->GetName(&other);
                if (SameText(other, name))
                    key = "DuplicateHyperlink";
            }
        }
        if (!key)
            return ValidateDestination(items);
        (void)vistrel::CAlert::ErrorAlert(Translated(key));
        return kHyperlinkNameWidgetID;
    }

    void ApplyFields(WidgetID pressed) override
    {
        CDialogController::ApplyFields(pressed);
        const ActionID mode = Mode();
        if (mode == kNewHyperlinkActionID)
            ApplyNew();
        else if (mode == kHyperlinkOptionsActionID)
            ApplyOptions();
        // Follows the commands, because the chosen destination is read from the dialog's lists
        // while its document is still open. An aborted sequence gets here too, since the abort
        // only leaves ApplyNew or ApplyOptions.
        CloseDialogDocuments(this);
    }

    void UserCancelled(WidgetID pressed) override
    {
        CDialogController::UserCancelled(pressed);
        // Cancelling applies nothing, but the documents opened through "Browse..." still have to
        // be closed.
        CloseDialogDocuments(this);
    }

private:
    ActionID Mode() { return DialogMode(this); }
    UIDList Items() { return DialogItems(this); }

    // The open documents, the current one (the hyperlinks' own) among them,
    // then "-" and "Browse..."; the current one selected. Every destination
    // of this host's hyperlinks lies in the hyperlink's own document, so
    // options mode opens no other document here.
    void FillDocumentList()
    {
        InterfacePtr<IDropDownListController> list(Widget(kInDocumentDropDownWidgetID),
                                                   IDropDownListController::kDefaultIID);
        InterfacePtr<IUIDRefListData> choices(this, IID_IDOCUMENTCHOICES);
        if (!list || !choices)
            return;
        list->Clear();
        const UIDRef current = RootOf(Items().GetDataBase());
        const std::vector<UIDRef> opened = RefsOf(this, IID_IOPENEDDOCUMENTS);
        std::vector<UIDRef> documents;
        // The position of the current document in documents and, as its items are added first and
        // in the same order, its index in the drop-down.
        int32_t index = -1;
        InterfacePtr<IApplication> app(Application());
        for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
            InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
            const UIDRef ref = RootOf(doc ? doc->GetDocDataBase() : nullptr);
            // One the dialog opened is not shown to the user.
            if (!ref.GetDataBase() || IndexOf(opened, ref) >= 0)
                continue;
            if (ref == current)
                index = int32_t(documents.size());
            documents.push_back(ref);
        }
        // The hyperlinks' document need not be among those the application lists, or may be one
        // left out above. It is put first, so the list can always show where the hyperlinks lie.
        if (index < 0 && current.GetDataBase()) {
            documents.insert(documents.begin(), current);
            index = 0;
        }
        for (const UIDRef& doc : documents)
            list->AddItem(DocumentName(doc));
        // Comes after the loop, since the move empties the vector, and before Select, since
        // DocumentChosen looks the selected index up in this list.
        choices->Set(std::move(documents));
        // One separator is enough while nothing has been opened; Browse adds the second along with
        // the first document.
        list->AddItem(ZelString(kSeparatorKey));
        list->AddItem(ZelString(kBrowseKey));
        list->Select(index, kTrue);
    }

    // This host keeps a hyperlink's destination in its own document: one
    // chosen in another document is refused.
    WidgetID ValidateDestination(const UIDList& items)
    {
        bool unchanged = false;
        const UIDRef chosen = ChosenDestination(&unchanged);
        // Keeping the destination or choosing none needs no check. Otherwise the database must
        // match, because ApplyNew and ApplyOptions take just the UID and pair it with the
        // hyperlinks' own database, where a UID from another document would name something else or
        // nothing.
        if (unchanged || chosen.GetUID() == kInvalidUID || chosen.GetDataBase() == items.GetDataBase())
            return CDialogController::ValidateFields();
        (void)vistrel::CAlert::ErrorAlert(Translated("DestinationInOtherDocument"));
        return kDestinationDropDownWidgetID;
    }
    ZelString Name()
    {
        ZelString name = GetTextControlData(kHyperlinkNameWidgetID);
        // Trimmed before the length is measured, so stripped white space doesn't use up the limit.
        name.StripWhiteSpace(2);
        const std::u16string text = WideString(name).Get();
        // The limit counts UTF-16 units: a text three units over it loses its last three.
        if (text.size() > size_t(kMaxHyperlinkNameLength))
            name = WideString(text.substr(0, size_t(kMaxHyperlinkNameLength))).ToZelString();
        return name;
    }
    // The chosen destination, in the document it lies in; kInvalidUID for
    // "[None]"; with leaveUnchanged set when the choice keeps what the
    // hyperlinks have (no item, or "[Unnamed]" standing for no destination
    // of its own).
    UIDRef ChosenDestination(bool* leaveUnchanged)
    {
        *leaveUnchanged = false;
        InterfacePtr<IDropDownListController> list(Widget(kDestinationDropDownWidgetID), IDropDownListController::kDefaultIID);
        InterfacePtr<IUIDListData> choices(this, IID_IDESTINATIONCHOICES);
        const int32_t n = list ? list->GetSelected() : -1;
        // The usual way here is a list with no selection, as options mode leaves it for hyperlinks
        // with different destinations. The returned reference is then empty, so a caller must look
        // at the flag before taking it for "no destination".
        if (!choices || n < 0 || n >= choices->GetRef().Length()) {
            *leaveUnchanged = true;
            return UIDRef();
        }
        const UIDRef ref = choices->GetRef().GetRef(n);
        // If FillDestinationDropDown put a real UID into the "[Unnamed]" slot, the first test
        // fails and that destination counts as a choice of its own.
        if (ref.GetUID() == kInvalidUID && SameText(list->GetItem(n), Translated(kUnnamedKey)))
            *leaveUnchanged = true;
        return ref;
    }

    void ApplyNew()
    {
        IDataBase* db = Items().GetDataBase();
        InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(db));
        if (!links)
            return;
        bool unchanged = false;
        const UID dest = ChosenDestination(&unchanged).GetUID();
        // Opened before the source is made, so that an abort takes the source back together with
        // the hyperlink.
        CmdUtils::SequenceContext sequence(Translated("New Hyperlink"));
        UID source = kInvalidUID;
        // Without a selection that can become a source, the UID stays kInvalidUID and the
        // hyperlink command below gets an empty item list.
        if (InterfacePtr<IHyperlinkSelectionSuite> suite{SelectionSuite()}; suite && suite->CanCreateSource()) {
            WideString sourceName;
            links->GetUniqueSourceName(&sourceName, 0);
            suite->CreateSource(&source, sourceName);
        }
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewHyperlinkCmdBoss));
        InterfacePtr<IHyperlinkCmdData> data(create, IHyperlinkCmdData::kDefaultIID);
        if (!create || !data)
            return sequence.Abort();
        data->SetDestinationAndName(UIDRef(db, dest), WideString(Name()));
        create->SetTargetDataBase(db);
        // The item list carries the source for the new hyperlink; the destination and the name
        // travel in the command's data.
        create->SetItemList(source != kInvalidUID ? UIDList(db, {source}) : UIDList(db));
        if (CmdUtils::ProcessCommand(create) != 0)
            return sequence.Abort();
        (void)sequence.End();
    }

    void ApplyOptions()
    {
        const UIDList items = Items();
        IDataBase* db = items.GetDataBase();
        if (!db || items.Length() == 0)
            return;
        bool unchanged = false;
        const UID dest = ChosenDestination(&unchanged).GetUID();
        // Several hyperlinks keep their names (the field is disabled).
        const ZelString name = items.Length() > 1 ? ZelString() : Name();
        CmdUtils::SequenceContext sequence(Translated("Hyperlink Options"));
        // Runs one change command for the given hyperlinks and reports whether it succeeded. The
        // destination and the name are set only if they are to change, so a destination of
        // kInvalidUID, meaning none, stays distinct from one left alone.
        auto change = [&](const UIDList& links, UID to) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeHyperlinksCmdBoss));
            InterfacePtr<IHyperlinkCmdData> data(cmd, IHyperlinkCmdData::kDefaultIID);
            if (!cmd || !data)
                return false;
            if (!unchanged)
                data->SetDestination(UIDRef(db, to));
            if (!name.IsEmpty())
                data->SetName(WideString(name));
            cmd->SetTargetDataBase(db);
            cmd->SetItemList(links);
            return CmdUtils::ProcessCommand(cmd) == 0;
        };
        // An unnamed destination belongs to one hyperlink: the first keeps
        // it, each further one gets its own copy.
        InterfacePtr<IHyperlinkDestObject> chosen(UIDRef(db, dest), IHyperlinkDestObject::kDefaultIID);
        if (!unchanged && chosen && chosen->IsUnnamed()) {
            for (int32_t i = 0; i < items.Length(); ++i) {
                // For hyperlinks 1, 2 and 3 with the unnamed destination d, the first gets d, the
                // second a copy and the third another copy. That takes a command for each
                // hyperlink; where no copy can be made, the hyperlink is given d itself. The
                // copies are made inside the sequence, so an abort covers them too.
                const UID own = i == 0 ? dest : DuplicateDestination(UIDRef(db, dest));
                if (!change(UIDList(db, {items[i]}), own == kInvalidUID ? dest : own))
                    return sequence.Abort();
            }
        } else if (!change(items, dest)) {
            return sequence.Abort();
        }
        (void)sequence.End();
    }

    // A copy of a destination as a new unnamed one, or kInvalidUID when
    // the host can make no copy of its kind (a text anchor: one object per
    // character).
    static UID DuplicateDestination(const UIDRef& dest)
    {
        InterfacePtr<IHyperlinkDestObject> d(dest, IHyperlinkDestObject::kDefaultIID);
        if (!d)
            return kInvalidUID;
        // Page destinations are copied through their page and zoom; other kinds are rebuilt as a
        // URL destination from their description, and an empty description means no copy.
        if (d->GetDestinationClass() == kPageDestinationClass)
            return NewPageDestination(dest);
        ZelString url;
        d->GetDescription(&url);
        return url.IsEmpty() ? kInvalidUID : NewURLDestination(dest.GetDataBase(), ZelString(), url);
    }
    static UID NewPageDestination(const UIDRef& like)
    {
        InterfacePtr<IHyperlinkPageDestData> page(like, IHyperlinkPageDestData::kDefaultIID);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageDestinationCmdBoss));
        InterfacePtr<IDocument> doc(like.GetDataBase(), like.GetDataBase()->GetRootUID(), IDocument::kDefaultIID);
        if (!page || !cmd || !doc)
            return kInvalidUID;
        // The copy takes the page, the zoom kind and the zoom factor from the original.
        if (InterfacePtr<IUIDData> at{cmd, IUIDData::kDefaultIID})
            at->Set(UIDRef(like.GetDataBase(), page->GetPageUID()));
        if (InterfacePtr<IIntData> kind{cmd, IIntData::kDefaultIID})
            kind->Set(page->GetZoomKind());
        if (InterfacePtr<IRealData> factor{cmd, IRealData::kDefaultIID})
            factor->Set(page->GetZoomFactor());
        // The item list serves both ways: it goes in with the document's workspace and, after a
        // successful run, is read for the new destination's UID.
        cmd->SetItemList(UIDList(like.GetDataBase(), {doc->GetDocWorkSpace()}));
        return CmdUtils::ProcessCommand(cmd) == 0 && cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0]
                                                                                        : kInvalidUID;
    }
};

} // namespace

// Called when the dialog ends, by OK as by Cancel.
void CloseDialogDocuments(IZelUnknown* dialog)
{
    InterfacePtr<IUIDRefListData> opened(dialog, IID_IOPENEDDOCUMENTS);
    if (!opened)
        return;
    for (const UIDRef& document : opened->Get())
        CloseDocument(document);
    // Emptied after closing, so a second call finds nothing and the list keeps no references to
    // closed documents.
    opened->Set({});
}

// Creates the modal dialog and puts its starting data on it. The hyperlinks' list must have a
// database even if it is empty; without one no dialog appears.
void OpenHyperlinkDialog(ActionID mode, const UIDList& hyperlinks)
{
    IDataBase* db = hyperlinks.GetDataBase();
    InterfacePtr<IDialogMgr> dialogs(Application(), IDialogMgr::kDefaultIID);
    if (!db || !dialogs)
        return;
    RsrcSpec resource;
    resource.plugin = kThreadbeamPluginID;
    resource.type = 501;
    resource.id = kNewHyperlinkDialogView;
    InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(resource, IDialogMgr::kModal));
    if (!dialog)
        return;
    // The target document, mode and items must be in place before Open, because the controller and
    // the drop-downs take their contents from them. The target starts as the hyperlinks' own
    // document.
    if (InterfacePtr<IUIDData> doc{dialog, IUIDData::kDefaultIID})
        doc->Set(UIDRef(db, db->GetRootUID()));
    if (InterfacePtr<IIntData> data{dialog, IID_IHYPERLINKDIALOGMODE})
        data->Set(int32_t(mode.Get()));
    if (InterfacePtr<IUIDListData> items{dialog, IUIDListData::kDefaultIID})
        items->Set(hyperlinks);
    if (InterfacePtr<ITextControlData> title{dialog, ITextControlData::kDefaultIID}) {
        if (mode == kNewHyperlinkActionID)
            title->SetString(ZelString("New Hyperlink"));
        else if (mode == kHyperlinkOptionsActionID)
            title->SetString(ZelString("Hyperlink Options"));
    }
    (void)dialog->Open();
}

} // namespace threadbeam

// CDocumentRefs is registered under two implementation IDs, so one class provides two separate
// lists: the documents shown in the first section and those the dialog opened and must close.
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CNewHyperlinkDialogController, kNewHyperlinkDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CDestinationChoices, kDestinationChoicesImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CDocumentRefs, kDocumentChoicesImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CDocumentRefs, kOpenedDocumentsImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CNewHyperlinkDialogObserver, kNewHyperlinkDialogObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IIntData, IID_IHYPERLINKDIALOGMODE)
ZEL_DECLARE_INTERFACE_TYPE(IUIDListData, IID_IDESTINATIONCHOICES)
ZEL_DECLARE_INTERFACE_TYPE(threadbeam::IUIDRefListData, IID_IOPENEDDOCUMENTS)
