// The New Hyperlink dialog, which also serves Hyperlink Options: a name and
// the destination, chosen from the document's destinations. OK is one undo
// step through the host's hyperlink commands, aborted when one fails: in
// new mode a source over the selected text and the hyperlink to it; in
// options mode the edited hyperlinks changed.
#include "Plug-ins/Layout/Threadbeam/HyperlinksModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <vector>

namespace threadbeam {

namespace {

InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

constexpr char kSeparatorKey[] = "-";
constexpr char kNoneKey[] = "No hyperlink anchor points defined";
constexpr char kUnnamedKey[] = "[Unnamed]";
constexpr char kNoDocumentKey[] = "No document selected";

bool SameText(const ZelString& a, const ZelString& b) { return WideString(a) == WideString(b); }

// The index of the item whose translated text is the key's, or -1.
int32_t FindItem(IDropDownListController* list, const char* key)
{
    const ZelString text = Translated(key);
    for (int32_t i = 0; i < list->Count(); ++i)
        if (SameText(list->GetItem(i), text))
            return i;
    return -1;
}

} // namespace

void FillDestinationDropDown(IControlView* dropDown, IUIDListData* choices, const UIDRef& document, ActionID mode,
                             const UIDList& edited, bool addNone, bool addUnnamed)
{
    InterfacePtr<IDropDownListController> list(dropDown, IDropDownListController::kDefaultIID);
    if (!list || !choices)
        return;
    IDataBase* db = document.GetDataBase();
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
        if (!dest || dest->IsUnnamed())
            continue;
        ZelString name;
        dest->GetName(&name);
        list->AddItem(name);
        uids.push_back(uid);
    }
    if (links) {
        if (addNone) {
            if (list->Count() > 0)
                add(kSeparatorKey, kInvalidUID);
            add(kNoneKey, kInvalidUID);
        } else if (list->Count() == 0) {
            add(kNoneKey, kInvalidUID);
        }
        if (addUnnamed) {
            if (!addNone && list->Count() > 0)
                add(kSeparatorKey, kInvalidUID);
            add(kUnnamedKey, kInvalidUID);
        }
    } else {
        add(kNoDocumentKey, kInvalidUID);
    }

    int32_t select = 0;
    if (mode == kNewHyperlinkActionID && addUnnamed && FindItem(list, kSeparatorKey) < 0)
        select = FindItem(list, kUnnamedKey);
    if (mode == kHyperlinkOptionsActionID) {
        select = -1;
        if (links && edited.Length() > 0) {
            InterfacePtr<IHyperlinkObject> first(Hyperlink(edited.GetRef(0)));
            const UID d = first ? first->GetDestinationUID() : kInvalidUID;
            bool mixed = false;
            for (int32_t i = 1; i < edited.Length() && !mixed; ++i)
                if (InterfacePtr<IHyperlinkObject> link{Hyperlink(edited.GetRef(i))})
                    mixed = link->GetDestinationUID() != d;
            if (!mixed && d == kInvalidUID) {
                select = FindItem(list, kNoneKey);
            } else if (!mixed) {
                for (int32_t i = 0; i < int32_t(uids.size()) && select < 0; ++i)
                    if (uids[size_t(i)] == d)
                        select = i;
                InterfacePtr<IHyperlinkDestObject> dest(UIDRef(edited.GetDataBase(), d), IHyperlinkDestObject::kDefaultIID);
                const int32_t unnamed = FindItem(list, kUnnamedKey);
                if (select < 0 && edited.GetDataBase() == db && dest && dest->IsUnnamed() && unnamed >= 0) {
                    select = unnamed;
                    uids[size_t(unnamed)] = d;
                }
                if (select < 0)
                    select = 0;
            }
        }
    }
    if (list->Count() == 0)
        select = 0;
    choices->Set(UIDList(db, uids));
    list->Select(select, kFalse);
}

namespace {

// The destinations a dialog's drop-down items stand for.
class CDestinationChoices final : public CZelImplementation<IUIDListData> {
public:
    explicit CDestinationChoices(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDList& list) override { m_list = list; }
    const UIDList& GetRef() override { return m_list; }

private:
    UIDList m_list;
};

class CNewHyperlinkDialogController final : public vistrel::CDialogController {
public:
    explicit CNewHyperlinkDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        const ActionID mode = Mode();
        const UIDList items = Items();
        if (IControlView* name = Widget(kHyperlinkNameWidgetID))
            name->Enable(kTrue);
        // The proposed name: the selected text, made unique by the document.
        WideString proposed;
        if (InterfacePtr<IHyperlinkSelectionSuite> suite{SelectionSuite()}; suite && suite->CanCreateSource())
            suite->ProposeAnchorName(&proposed, 0);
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
            SetTextControlData(kHyperlinkNameWidgetID, ZelString());
            if (IControlView* name = Widget(kHyperlinkNameWidgetID))
                name->Enable(kFalse);
        }
        InterfacePtr<IUIDListData> choices(this, IID_IDESTINATIONCHOICES);
        // In options mode "[Unnamed]" stands for an edited hyperlink's own
        // unnamed destination, kept as it is.
        FillDestinationDropDown(Widget(kDestinationDropDownWidgetID), choices, Document(), mode, items, true,
                                mode == kHyperlinkOptionsActionID);
    }

    WidgetID ValidateFields() override
    {
        const UIDList items = Items();
        if (items.Length() > 1)
            return CDialogController::ValidateFields();
        const ZelString name = Name();
        const char* key = nullptr;
        if (name.IsEmpty()) {
            key = "EmptyHyperlinkName";
        } else if (InterfacePtr<IDocHyperlinkList> links{HyperlinksOf(items.GetDataBase())}) {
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
            return CDialogController::ValidateFields();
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
    }

private:
    ActionID Mode()
    {
        InterfacePtr<IIntData> mode(this, IID_IHYPERLINKDIALOGMODE);
        return ActionID(mode ? uint32_t(mode->Get()) : 0u);
    }
    UIDList Items()
    {
        InterfacePtr<IUIDListData> items(this, IUIDListData::kDefaultIID);
        return items ? items->GetRef() : UIDList();
    }
    UIDRef Document()
    {
        InterfacePtr<IUIDData> doc(this, IUIDData::kDefaultIID);
        return doc ? doc->GetRef() : UIDRef();
    }
    ZelString Name()
    {
        ZelString name = GetTextControlData(kHyperlinkNameWidgetID);
        name.StripWhiteSpace(2);
        const std::u16string text = WideString(name).Get();
        if (text.size() > size_t(kMaxHyperlinkNameLength))
            name = WideString(text.substr(0, size_t(kMaxHyperlinkNameLength))).ToZelString();
        return name;
    }
    // The chosen destination: its UID; kInvalidUID for "[None]"; with
    // leaveUnchanged set when the choice keeps what the hyperlinks have (no
    // item, or "[Unnamed]" standing for no destination of its own).
    UID ChosenDestination(bool* leaveUnchanged)
    {
        *leaveUnchanged = false;
        InterfacePtr<IDropDownListController> list(Widget(kDestinationDropDownWidgetID), IDropDownListController::kDefaultIID);
        InterfacePtr<IUIDListData> choices(this, IID_IDESTINATIONCHOICES);
        const int32_t n = list ? list->GetSelected() : -1;
        if (!choices || n < 0 || n >= choices->GetRef().Length()) {
            *leaveUnchanged = true;
            return kInvalidUID;
        }
        const UID uid = choices->GetRef()[n];
        if (uid == kInvalidUID && SameText(list->GetItem(n), Translated(kUnnamedKey)))
            *leaveUnchanged = true;
        return uid;
    }

    void ApplyNew()
    {
        IDataBase* db = Items().GetDataBase();
        InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(db));
        if (!links)
            return;
        bool unchanged = false;
        const UID dest = ChosenDestination(&unchanged);
        CmdUtils::SequenceContext sequence(Translated("New Hyperlink"));
        UID source = kInvalidUID;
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
        const UID dest = ChosenDestination(&unchanged);
        // Several hyperlinks keep their names (the field is disabled).
        const ZelString name = items.Length() > 1 ? ZelString() : Name();
        CmdUtils::SequenceContext sequence(Translated("Hyperlink Options"));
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
    // the host can make no copy of its kind (a URL's only).
    static UID DuplicateDestination(const UIDRef& dest)
    {
        InterfacePtr<IHyperlinkDestObject> d(dest, IHyperlinkDestObject::kDefaultIID);
        ZelString url;
        if (d)
            d->GetDescription(&url);
        return url.IsEmpty() ? kInvalidUID : NewURLDestination(dest.GetDataBase(), ZelString(), url);
    }
};

} // namespace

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

ZEL_REGISTER_IMPLEMENTATION(threadbeam::CNewHyperlinkDialogController, kNewHyperlinkDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CDestinationChoices, kDestinationChoicesImpl)
ZEL_DECLARE_INTERFACE_TYPE(IIntData, IID_IHYPERLINKDIALOGMODE)
ZEL_DECLARE_INTERFACE_TYPE(IUIDListData, IID_IDESTINATIONCHOICES)
