// The panels of the file information dialog. General and Keywords write
// each edit at once into the front document's metadata through the host's
// metadata commands and show what the document holds after them; Summary
// only reads, also from the workgroup session plug-in when it is loaded.
#include "Plug-ins/Architecture/Provenor/FileInfoShared.h"

#include "Plug-ins/Workflow/Shared/IKestrumSession.h"
#include "Plug-ins/Workflow/Shared/WorkflowInterfaces.h"

#include "Platform/Public/GlobalTime.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IURLOpener.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/SystemBeep.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <memory>

namespace provenor {

namespace {

constexpr ZelIID kMetadataProtocols[] = {IID_IBASICMETADATAPROTOCOL, IID_IJOBMETADATAPROTOCOL,
                                         IID_IRIGHTSMETADATAPROTOCOL, IID_IMETADATAFILEPROTOCOL};

template <int32_t PanelRsrc>
class DocInfoPanelCreator final : public vistrel::CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32_t GetPanelRsrcID() override { return PanelRsrc; }
};
using CGeneralPanelCreator = DocInfoPanelCreator<int32_t(kGeneralPanelRsrc)>;
using CKeywordsPanelCreator = DocInfoPanelCreator<int32_t(kKeywordsPanelRsrc)>;
using CSummaryPanelCreator = DocInfoPanelCreator<int32_t(kSummaryPanelRsrc)>;

// The document a metadata command changed: the first of its items.
UIDRef DocumentOf(void* changedBy)
{
    auto* cmd = static_cast<ICommand*>(changedBy);
    const UIDList* items = cmd ? cmd->GetItemList() : nullptr;
    return items && items->Length() > 0 ? items->GetRef(0) : UIDRef();
}

// Attaches an observer to a document's subject under protocols, and
// detaches it from the same document later.
class DocumentWatch {
public:
    void Attach(IObserver* observer, const UIDRef& doc, std::vector<ZelIID> protocols)
    {
        m_doc = doc;
        m_protocols = std::move(protocols);
        if (InterfacePtr<ISubject> subject{doc, ISubject::kDefaultIID})
            for (ZelIID p : m_protocols)
                subject->AttachObserver(observer, p, kWidgetObserverIID);
    }
    void Detach(IObserver* observer)
    {
        if (m_doc.GetDataBase() && m_doc.ExistsInDB())
            if (InterfacePtr<ISubject> subject{m_doc, ISubject::kDefaultIID})
                for (ZelIID p : m_protocols)
                    subject->DetachObserver(observer, p, kWidgetObserverIID);
        m_doc = UIDRef();
    }

private:
    UIDRef m_doc;
    std::vector<ZelIID> m_protocols;
};

// ---- General -------------------------------------------------------------------

class CDocInfoGeneralObserver final : public vistrel::CDialogObserver {
public:
    explicit CDocInfoGeneralObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        const UIDRef doc = FrontDocument();
        FillBasic(doc);
        FillJob(doc);
        FillRights(doc);
        for (WidgetID id : kTextFields)
            AttachToWidget(id, ITextControlData::kDefaultIID);
        AttachToWidget(kCopyrightedWidget, IDropDownListController::kDefaultIID);
        AttachToWidget(kGoToURLWidget, kButtonPressProtocol);
        m_watch.Attach(this, doc, {std::begin(kMetadataProtocols), std::end(kMetadataProtocols)});
    }
    void AutoDetach() override
    {
        m_watch.Detach(this);
        for (WidgetID id : kTextFields)
            DetachFromWidget(id, ITextControlData::kDefaultIID);
        DetachFromWidget(kCopyrightedWidget, IDropDownListController::kDefaultIID);
        DetachFromWidget(kGoToURLWidget, kButtonPressProtocol);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        if (std::find(std::begin(kMetadataProtocols), std::end(kMetadataProtocols), protocol) !=
            std::end(kMetadataProtocols)) {
            const UIDRef doc = DocumentOf(data);
            if (change == kSetBasicMetadataCmdBoss || change == kLoadMetadataCmdBoss)
                FillBasic(doc);
            if (change == kSetJobMetadataCmdBoss || change == kLoadMetadataCmdBoss)
                FillJob(doc);
            if (change == kSetRightsMetadataCmdBoss || change == kLoadMetadataCmdBoss)
                FillRights(doc);
            return;
        }
        const WidgetID from = WidgetIDOf(subject);
        const UIDRef doc = FrontDocument();
        if (protocol == ITextControlData::kDefaultIID) {
            const ZelString text = Trimmed(WidgetText(FindWidget(from)));
            BasicChange basic;
            basic.text = text;
            if (from == kTitleWidget || from == kAuthorWidget || from == kDescriptionWidget) {
                basic.title = from == kTitleWidget ? kTrue : kFalse;
                basic.author = from == kAuthorWidget ? kTrue : kFalse;
                basic.description = from == kDescriptionWidget ? kTrue : kFalse;
                (void)SetBasic(doc, basic);
            } else if (from == kJobNameWidget) {
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetJobMetadataCmdBoss));
                if (InterfacePtr<ISetJobMetadataCmdData> jobs{cmd, ISetJobMetadataCmdData::kDefaultIID}) {
                    jobs->Set(doc, {IVeltraneBasicJobMetaData::Job{text, ZelString()}});
                    (void)Process(cmd);
                }
            } else if (from == kNoticeWidget || from == kOwnerURLWidget) {
                (void)SetRights(doc, kFalse, 0, from == kNoticeWidget, from == kOwnerURLWidget, text);
            }
        } else if (protocol == IDropDownListController::kDefaultIID && from == kCopyrightedWidget) {
            InterfacePtr<IDropDownListController> list(FindWidget(from), IDropDownListController::kDefaultIID);
            if (list && list->GetSelected() >= 0)
                (void)SetRights(doc, kTrue, list->GetSelected(), kFalse, kFalse, ZelString());
        } else if (protocol == kButtonPressProtocol && from == kGoToURLWidget) {
            const ZelString url = Trimmed(WidgetText(FindWidget(kOwnerURLWidget)));
            if (!url.IsEmpty())
                if (InterfacePtr<IURLOpener> opener{gPlugInHost, IURLOpener::kDefaultIID})
                    (void)opener->OpenURL(url);
        } else {
            CDialogObserver::Update(change, subject, protocol, data);
        }
    }

private:
    static constexpr WidgetID kTextFields[] = {kAuthorWidget, kTitleWidget, kDescriptionWidget,
                                              kJobNameWidget, kNoticeWidget, kOwnerURLWidget};

    static int32_t SetRights(const UIDRef& doc, bool16 setStatus, int32_t status, bool16 setNotice, bool16 setURL,
                             const ZelString& text)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetRightsMetadataCmdBoss));
        InterfacePtr<ISetRightsMetadataCmdData> data(cmd, ISetRightsMetadataCmdData::kDefaultIID);
        if (!data)
            return 1;
        data->Set(doc, setStatus, status, setNotice, text, setURL, text);
        return Process(cmd);
    }
    void FillBasic(const UIDRef& doc)
    {
        InterfacePtr<IBasicMetadata> basic(doc, IBasicMetadata::kDefaultIID);
        if (!basic)
            return;
        SetWidgetText(FindWidget(kTitleWidget), basic->GetTitle());
        SetWidgetText(FindWidget(kAuthorWidget), basic->GetAuthor());
        SetWidgetText(FindWidget(kDescriptionWidget), basic->GetDescription());
    }
    void FillJob(const UIDRef& doc)
    {
        InterfacePtr<IJobMetadata> job(doc, IJobMetadata::kDefaultIID);
        if (!job)
            return;
        const std::vector<IVeltraneBasicJobMetaData::Job> jobs = job->GetJobs();
        SetWidgetText(FindWidget(kJobNameWidget), jobs.empty() ? ZelString() : jobs.front().name);
    }
    void FillRights(const UIDRef& doc)
    {
        InterfacePtr<IRightsMetadata> rights(doc, IRightsMetadata::kDefaultIID);
        if (!rights)
            return;
        if (InterfacePtr<IDropDownListController> list{FindWidget(kCopyrightedWidget),
                                                       IDropDownListController::kDefaultIID})
            list->Select(rights->GetCopyrighted(kTrue, kFalse), kFalse);
        SetWidgetText(FindWidget(kNoticeWidget), rights->GetCopyrightNotice());
        SetWidgetText(FindWidget(kOwnerURLWidget), rights->GetOwnerURL());
    }

    DocumentWatch m_watch;
};

// ---- Keywords ------------------------------------------------------------------

// The keyword list's rows: one static text a keyword, in the document's order.
void FillKeywordList(IControlView* list, const UIDRef& doc)
{
    InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
    InterfacePtr<vistrel::IListBoxController> selection(list, vistrel::IListBoxController::kDefaultIID);
    if (!rows || !selection)
        return;
    selection->SetMultipleSelection(kFalse);
    selection->Select(-1);
    rows->RemoveAllWidgets();
    for (const ZelString& keyword : KeywordsOf(doc)) {
        InterfacePtr<IControlView> row(CreateObjectTyped<IControlView>(vistrel::kInfoStaticTextWidgetBoss));
        if (!row)
            return;
        SetWidgetText(row, keyword);
        rows->AddWidget(row);
    }
}

class CDocInfoKeywordsController final : public vistrel::CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        SetTextControlData(kKeywordEditWidget, ZelString());
        FillKeywordList(Widget(kKeywordListWidget), FrontDocument());
    }
};

// The list, the edit box and the Add, Replace and Delete buttons.
class CDocInfoKeywordListObserver final : public vistrel::CDialogObserver {
public:
    explicit CDocInfoKeywordListObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        const UIDRef doc = FrontDocument();
        FillKeywordList(FindWidget(kKeywordListWidget), doc);
        AttachToWidget(kKeywordListWidget, vistrel::kListBoxProtocol);
        for (WidgetID id : {kAddButtonWidget, kReplaceButtonWidget, kDeleteButtonWidget})
            AttachToWidget(id, kButtonPressProtocol);
        m_watch.Attach(this, doc, {IID_IBASICMETADATAPROTOCOL});
        UpdateButtons();
    }
    void AutoDetach() override
    {
        m_watch.Detach(this);
        DetachFromWidget(kKeywordListWidget, vistrel::kListBoxProtocol);
        for (WidgetID id : {kAddButtonWidget, kReplaceButtonWidget, kDeleteButtonWidget})
            DetachFromWidget(id, kButtonPressProtocol);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        if (protocol == IID_IBASICMETADATAPROTOCOL) {
            if (change == kSetBasicMetadataCmdBoss)
                FillKeywordList(FindWidget(kKeywordListWidget), DocumentOf(data));
            UpdateButtons();
            return;
        }
        const WidgetID from = WidgetIDOf(subject);
        if (protocol == vistrel::kListBoxProtocol && from == kKeywordListWidget) {
            const int32_t row = Selected();
            if (row >= 0) {
                const std::vector<ZelString> keywords = KeywordsOf(FrontDocument());
                if (size_t(row) < keywords.size())
                    SetWidgetText(FindWidget(kKeywordEditWidget), keywords[size_t(row)]);
            }
            UpdateButtons();
        } else if (protocol == kButtonPressProtocol && from == kAddButtonWidget) {
            Add();
        } else if (protocol == kButtonPressProtocol && from == kReplaceButtonWidget) {
            Replace();
        } else if (protocol == kButtonPressProtocol && from == kDeleteButtonWidget) {
            Delete();
        } else {
            CDialogObserver::Update(change, subject, protocol, data);
        }
    }

private:
    int32_t Selected()
    {
        InterfacePtr<vistrel::IListBoxController> list(FindWidget(kKeywordListWidget),
                                                       vistrel::IListBoxController::kDefaultIID);
        return list ? list->GetSelected() : -1;
    }
    void Select(int32_t row)
    {
        if (InterfacePtr<vistrel::IListBoxController> list{FindWidget(kKeywordListWidget),
                                                           vistrel::IListBoxController::kDefaultIID})
            list->Select(row);
        UpdateButtons();
    }
    void UpdateButtons()
    {
        const bool selected = Selected() >= 0;
        for (WidgetID id : {kReplaceButtonWidget, kDeleteButtonWidget})
            if (IControlView* button = FindWidget(id); button && bool(button->IsEnabled()) != selected)
                button->Enable(selected ? kTrue : kFalse);
    }
    void Add()
    {
        const ZelString text = Trimmed(WidgetText(FindWidget(kKeywordEditWidget)));
        if (text.IsEmpty())
            return;
        const UIDRef doc = FrontDocument();
        std::vector<ZelString> keywords = KeywordsOf(doc);
        if (std::find(keywords.begin(), keywords.end(), text) != keywords.end())
            return vistrel::SystemBeep();
        keywords.push_back(text);
        if (SetKeywords(doc, std::move(keywords)) == 0)
            SetWidgetText(FindWidget(kKeywordEditWidget), ZelString());
    }
    void Replace()
    {
        const ZelString text = Trimmed(WidgetText(FindWidget(kKeywordEditWidget)));
        const int32_t row = Selected();
        const UIDRef doc = FrontDocument();
        std::vector<ZelString> keywords = KeywordsOf(doc);
        if (text.IsEmpty() || row < 0 || size_t(row) >= keywords.size() || keywords[size_t(row)] == text)
            return;
        if (std::find(keywords.begin(), keywords.end(), text) != keywords.end())
            return vistrel::SystemBeep();
        keywords[size_t(row)] = text;
        if (SetKeywords(doc, std::move(keywords)) == 0)
            Select(row);
    }
    void Delete()
    {
        const int32_t row = Selected();
        const UIDRef doc = FrontDocument();
        std::vector<ZelString> keywords = KeywordsOf(doc);
        if (row < 0 || size_t(row) >= keywords.size())
            return;
        keywords.erase(keywords.begin() + row);
        (void)SetKeywords(doc, std::move(keywords));
    }

    DocumentWatch m_watch;
};

// ---- Summary -------------------------------------------------------------------

ZelString FormatMetadataDate(const metadata::DateTime& d)
{
    GlobalTime time;
    time.SetTime(d.year, d.month, d.day, d.hour, d.minute, d.second);
    ZelString date, clock;
    if (!time.DateToString(date, 0) || !time.TimeToString(clock))
        return ZelString();
    return ZelString(date.GetPlatformString() + ", " + clock.GetPlatformString());
}

class CDocInfoSummaryController final : public vistrel::CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeFields() override
    {
        const UIDRef doc = FrontDocument();
        InterfacePtr<IBasicMetadata> basic(doc, IBasicMetadata::kDefaultIID);
        ZelString server, owner;
        InterfacePtr<IWorkflowDocumentData> managed(doc, IWorkflowDocumentData::kDefaultIID);
        const UID record = managed && managed->HasRecord() ? managed->GetRecord() : kInvalidUID;
        IDataBase* db = doc.GetDataBase();
        if (record != kInvalidUID && db && db->IsValidUID(record)) {
            if (InterfacePtr<IManagedAssetMetadata> asset{doc, IManagedAssetMetadata::kDefaultIID})
                server = asset->GetWorkgroupText();
            // Without the asset-management plug-in the record has no URL
            // and no lock is asked for.
            InterfacePtr<IWorkflowURLData> url(db, record, IWorkflowURLData::kDefaultIID);
            std::unique_ptr<ZelString> recordURL(url ? url->GetURL() : nullptr);
            // The workgroup session lives on the host session's workspace.
            InterfacePtr<ISession> host(gPlugInHost, ISession::kDefaultIID);
            InterfacePtr<IKestrumSession> session(
                host ? static_cast<IKestrumSession*>(host->QueryWorkspace(IKestrumSession::kDefaultIID)) : nullptr);
            if (session && recordURL && !recordURL->IsEmpty()) {
                bool16 locked = kFalse, second = kFalse, third = kFalse;
                ZelString t1, lockOwner, t3, t4, t5;
                if (session->LockState(*recordURL, &locked, &second, &third, t1, lockOwner, t3, t4, t5, nullptr) ==
                        0 &&
                    locked)
                    owner = lockOwner;
            }
        }
        SetTextControlData(kServerURLWidget, server);
        SetTextControlData(kCheckedOutToWidget, owner);
        metadata::DateTime date;
        SetTextControlData(kModificationDateWidget,
                           basic && basic->GetModificationDate(&date) ? FormatMetadataDate(date) : ZelString());
        SetTextControlData(kCreationDateWidget,
                           basic && basic->GetCreationDate(&date) ? FormatMetadataDate(date) : ZelString());
        const SysFile* file = db ? db->GetSysFile() : nullptr;
        SetTextControlData(kLocalFileWidget, file ? ZelString(file->GetPath()) : ZelString());
        CDialogController::InitializeFields();
    }
};

} // namespace

} // namespace provenor

ZEL_REGISTER_IMPLEMENTATION(provenor::CGeneralPanelCreator, provenor::kDocInfoGeneralPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(provenor::CKeywordsPanelCreator, provenor::kDocInfoKeywordsPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(provenor::CSummaryPanelCreator, provenor::kDocInfoSummaryPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(provenor::CDocInfoGeneralObserver, provenor::kDocInfoGeneralObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(provenor::CDocInfoKeywordsController, provenor::kDocInfoKeywordsControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(provenor::CDocInfoKeywordListObserver, provenor::kDocInfoKeywordListObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(provenor::CDocInfoSummaryController, provenor::kDocInfoSummaryControllerImpl)
