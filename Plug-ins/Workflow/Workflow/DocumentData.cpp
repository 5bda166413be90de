// The document's workgroup data, its observer and the document responder
//. Both data objects are persistent on the document (class
// 0xe01); the management record they name lives in the document's database.
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"

#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

namespace workflow {

namespace {

// The service of the provider of class 0x9d04, with one reference, or null.
IAssetManagementService* QueryManagementService()
{
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    if (!registry)
        return nullptr;
    InterfacePtr<IK2ServiceProvider> provider(
        registry->QueryServiceProviderByClassID(kAssetManagementService, kAssetManagementServiceProviderBoss));
    // The caller owns the returned reference; the responder below puts it straight into an
    // InterfacePtr, which releases it.
    return static_cast<IAssetManagementService*>(QueryInterfaceOrNil(provider, IAssetManagementService::kDefaultIID));
}

// Holds the UID of the management record and a flag that splits the managed state in two: with a
// record, flag 0 makes IsManaged true and any other value makes IsManagedWithFlag true. Without a
// record both are false.
class CWorkflowDocumentData : public CZelImplementation<IWorkflowDocumentData> {
public:
    explicit CWorkflowDocumentData(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsManaged() override { return m_record != kInvalidUID && m_flag == 0; }
    bool16 IsManagedWithFlag() override { return m_record != kInvalidUID && m_flag != 0; }
    // Unlike SetRecord this does not mark the object dirty, because ReadWrite does not store the
    // flag.
    void SetFlag(int16_t flag) override { m_flag = flag; }
    int16_t GetFlag() override { return m_flag; }
    UID Reserved7() override { return kInvalidUID; }
    void Reserved8() override {}
    UID GetRecord() override { return m_record; }
    void SetRecord(UID record) override
    {
        // Must come before the delete: setting the same UID again would otherwise delete the
        // record that is being kept.
        if (record == m_record)
            return;
        // The old record leaves the database when another UID replaces it, kInvalidUID included,
        // so its UID must not be used after this call. Without a database the delete is skipped,
        // but the new UID is still stored.
        if (m_record != kInvalidUID)
            if (IDataBase* db = ::GetDataBase(this))
                db->DeleteUID(m_record); // the previous management record is discarded
        m_record = record;
        ZelUnknownDirty(kWorkflowDocumentDataImpl, kTrue);
    }
    bool16 IsRecordOfClass(ClassID cls) override
    {
        IDataBase* db = ::GetDataBase(this);
        if (m_record == kInvalidUID || !db)
            return kFalse;
        // The class is compared only when the record yields IID_IWORKFLOWURLDATA: a record of
        // class cls without that interface still gives kFalse.
        InterfacePtr<IZelUnknown> urlData(db->Instantiate(m_record, IID_IWORKFLOWURLDATA));
        return urlData && db->GetClass(m_record) == cls ? kTrue : kFalse;
    }
    bool16 HasRecord() override { return m_record != kInvalidUID; }
    int32_t Reserved13() override { return 0; }
    IAssetManagementService* GetManagementService() override { return QueryManagementService(); }

    // The record only; the flag starts at 0 on every open.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // One call serves both directions; the stream's mode decides whether m_record is written
        // or filled.
        s->XferReference(m_record);
        if (s->IsReading())
            m_flag = 0;
    }

private:
    UID m_record = kInvalidUID;
    int16_t m_flag = 0;
};

// Keeps two record UIDs and a text with the document. The setters store and mark dirty without
// comparing first, and unlike CWorkflowDocumentData::SetRecord they do not delete a record that is
// replaced.
class CWorkflowDocumentState : public CZelImplementation<IWorkflowDocumentState> {
public:
    explicit CWorkflowDocumentState(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetSecondRecord(UID uid) override
    {
        m_second = uid;
        Changed();
    }
    UID GetSecondRecord() override { return m_second; }
    void SetText(const ZelString& text) override
    {
        m_text = text;
        Changed();
    }
    // The caller gets a new copy and must delete it; changing the copy leaves m_text as it was.
    ZelString* GetText() override { return new ZelString(m_text); }
    void SetFirstRecord(UID uid) override
    {
        m_first = uid;
        Changed();
    }
    UID GetFirstRecord() override { return m_first; }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // This order is the stored format, shared by reading and writing: first record, second
        // record, text. Changing it would misread documents saved before.
        s->XferReference(m_first);
        s->XferReference(m_second);
        s->XferString(m_text);
    }

private:
    void Changed() { ZelUnknownDirty(kWorkflowDocumentStateImpl, kTrue); }

    UID m_first = kInvalidUID;
    UID m_second = kInvalidUID;
    ZelString m_text;
};

// Listens to the subject on its own boss under two protocols. A model change is passed to the
// command that made it, and the close command makes the observer detach itself.
class CWorkflowDocumentObserver : public CObserver {
public:
    explicit CWorkflowDocumentObserver(IZelUnknown* boss) : CObserver(boss, IID_IWORKFLOWDOCUMENTOBSERVER) {}

    void AutoAttach() override
    {
        // The IsAttached test lets this run repeatedly, as it does when the responder calls it
        // after an open and again after a revert, without attaching twice.
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (subject)
            for (ZelIID protocol : {IID_IMODELCHANGEPROTOCOL, IID_IDOCUMENTPROTOCOL})
                if (!subject->IsAttached(this, protocol, AttachedAs()))
                    subject->AttachObserver(this, protocol, AttachedAs());
        CObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        // The base class detaches first, the reverse of the order in AutoAttach.
        CObserver::AutoDetach();
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (subject)
            for (ZelIID protocol : {IID_IMODELCHANGEPROTOCOL, IID_IDOCUMENTPROTOCOL})
                if (subject->IsAttached(this, protocol, AttachedAs()))
                    subject->DetachObserver(this, protocol, AttachedAs());
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // changedBy comes as void*, so the cast holds only while this protocol delivers an
        // ICommand; a null changer is ignored.
        if (protocol == IID_IMODELCHANGEPROTOCOL) {
            // The host reports model changes with the command as the changer
            // (ICommand slot 8).
            if (changedBy)
                static_cast<ICommand*>(changedBy)->ProcessNotification();
        } else if (protocol == IID_IDOCUMENTPROTOCOL && change == kCloseDocCmdBoss) {
            AutoDetach(); // the document is going away
        }
    }
};

// Handles four signals in two pairs. Before an open or revert the service gets the file;
// afterwards the observer is attached and the service gets the path and the document.
class CWorkflowDocResponder : public CResponder {
public:
    explicit CWorkflowDocResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        const ServiceID signal = mgr->GetSignal();
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        if (!data)
            return;
        if (signal == kBeforeOpenDocSignalResponderService || signal == kBeforeRevertDocSignalResponderService) {
            const SysFile file = data->GetFile();
            InterfacePtr<IAssetManagementService> service(QueryManagementService());
            if (service)
                service->BeforeOpenDocument(file);
        } else if (signal == kAfterOpenDocSignalResponderService || signal == kAfterRevertDocSignalResponderService) {
            const ZelString path(data->GetFile().GetPath());
            const UIDRef document = data->GetDocument();
            // Attached before DocumentOpened runs, so model changes made during that call can
            // already reach the observer. A document without the observer is still reported to the
            // service.
            InterfacePtr<IObserver> observer(document, IID_IWORKFLOWDOCUMENTOBSERVER);
            if (observer)
                observer->AutoAttach();
            InterfacePtr<IAssetManagementService> service(QueryManagementService());
            if (service)
                service->DocumentOpened(path, document);
        }
    }
};

} // namespace

// The persistent registration goes to the two classes that have a ReadWrite; the observer and the
// responder store nothing in the document.
ZEL_DECLARE_INTERFACE_TYPE(IObserver, IID_IWORKFLOWDOCUMENTOBSERVER)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CWorkflowDocumentData, kWorkflowDocumentDataImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CWorkflowDocumentState, kWorkflowDocumentStateImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkflowDocumentObserver, kWorkflowDocumentObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkflowDocResponder, kWorkflowDocResponderImpl)

} // namespace workflow
