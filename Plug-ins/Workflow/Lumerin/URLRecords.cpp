// The workgroup URL records of a document (classes 0x9d07 plain, 0x9d16
// document, 0x9d1e asset: one URL each, saved with the document), the data
// of the document commands, and the Relocate Management Data command.
//
// A document record rebases the document's workgroup links when its URL
// changes; an asset record re-expresses the document's lock URL for the new
// URL. Each record marks its changes under its own implementation.
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <strings.h>

#include <memory>

namespace lumerin {

namespace {

// Holds one URL and is the base of the other two records. They override SetURL to adjust what
// depends on the URL, then save it through Store(), which keeps the change marking in one place.
class CPlainURLRecord : public CZelImplementation<IWorkflowURLData> {
public:
    explicit CPlainURLRecord(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetURL(const ZelString& url) override { Store(url); }
    // The caller owns the returned string and must delete it; the same goes for GetLocalPath.
    ZelString* GetURL() override { return new ZelString(m_url); }
    ZelString* GetLocalPath() override
    {
        SysFile file;
        // Never null: when there is no replica path the string is empty.
        return new ZelString(GetLocalFile(&file) == 0 ? file.GetPath() : std::string());
    }
    int32_t GetLocalFile(SysFile* file) override
    {
        ZelString path;
        const int32_t status = GetReplicaPath(m_url, &path);
        // On failure the file is overwritten with an empty path, so the caller keeps no stale one.
        // A null file asks for the status alone.
        if (file)
            *file = SysFile(status == 0 ? path.GetPlatformString() : std::string());
        return status;
    }
    // Reading fills m_url directly, not through SetURL, so loading a document neither marks it
    // changed nor touches its links.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferString(m_url); }

protected:
    void Store(const ZelString& url)
    {
        // Compared exactly, so setting the same URL again does not dirty the document, while a
        // change of case alone does.
        if (url == m_url)
            return;
        m_url = url;
        ZelUnknownDirty();
    }
    const ZelString& URL() const { return m_url; }
    // The record lives in the document's own database, whose root is the document. Without a
    // database the reference is empty.
    UIDRef Document() const
    {
        IDataBase* db = ::GetDataBase(Boss());
        return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
    }

private:
    ZelString m_url;
};

class CDocumentURLRecord : public CPlainURLRecord {
public:
    explicit CDocumentURLRecord(IZelUnknown* boss) : CPlainURLRecord(boss) {}
    void SetURL(const ZelString& url) override
    {
        const ZelString old = URL();
        if (!old.IsEmpty() && ::strcasecmp(old.GrabCString(), url.GrabCString()) != 0)
            RebaseDocumentLinks(Document(), url);
        Store(url);
    }
};

class CAssetURLRecord : public CPlainURLRecord {
public:
    explicit CAssetURLRecord(IZelUnknown* boss) : CPlainURLRecord(boss) {}
    // The old URL must still be in the record when RelinkRelativeURL runs. Were Store() called
    // first, old and new would be equal and the lock URL could not be carried over.
    void SetURL(const ZelString& url) override
    {
        const UIDRef document = Document();
        InterfacePtr<IWorkflowDocumentState> state(document, IWorkflowDocumentState::kDefaultIID);
        // The second record holds the lock URL. Without a document state its UID is kInvalidUID,
        // and when no lock record is found the new URL is simply stored.
        const UIDRef second(document.GetDataBase(), state ? state->GetSecondRecord() : kInvalidUID);
        if (InterfacePtr<IWorkflowURLData> lock{second, IWorkflowURLData::kDefaultIID}) {
            std::unique_ptr<ZelString> lockURL(lock->GetURL());
            RelinkRelativeURL(second, URL(), url, lockURL ? *lockURL : ZelString());
        }
        Store(url);
    }
};

class CSpreadPreviewData : public CZelImplementation<ISpreadPreviewData> {
public:
    explicit CSpreadPreviewData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Answers the member itself, so a caller can change the text in place.
    ZelString& GetPreviewText() override { return m_text; }
    void SetPreviewText(const ZelString& text) override { m_text = text; }
    int32_t GetSpreadIndex() override { return m_index; }
    void SetSpreadIndex(int32_t index) override { m_index = index; }
    void SetResultPath(const ZelString& path) override { m_result = path; }
    ZelString GetResultPath() override { return m_result; }
    void SetDocument(IDataBase* document) override { m_document = document; }
    IDataBase* GetDocument() override { return m_document; }

private:
    ZelString m_text;
    // -1 until a spread is set, since 0 could be a real index.
    int32_t m_index = -1;
    ZelString m_result;
    // Not owned; this object never closes or deletes it.
    IDataBase* m_document = nullptr;
};

// The databases travel as their 32-bit values in the host's table; they are
// looked up when used, never cut from pointers.
class CDocumentPairData : public CZelImplementation<IDocumentPairData> {
public:
    explicit CDocumentPairData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetSourceDatabase(int32_t value) override { m_source = value; }
    int32_t GetSourceDatabase() override { return m_source; }
    void SetTargetDatabase(int32_t value) override { m_target = value; }
    int32_t GetTargetDatabase() override { return m_target; }
    void SetPath(const ZelString& path) override { m_path = std::make_unique<ZelString>(path); }
    // Null means that no path was ever set, which differs from an empty one. Otherwise the caller
    // owns the copy.
    ZelString* GetPath() override { return m_path ? new ZelString(*m_path) : nullptr; }
    void SetItemUID(UID uid) override { m_uid = uid; }
    void GetItemUID(UID* uid) override
    {
        if (uid)
            *uid = m_uid;
    }

private:
    int32_t m_source = 0;
    int32_t m_target = 0;
    std::unique_ptr<ZelString> m_path;
    UID m_uid = kInvalidUID;
};

// Gives the target document two new URL records: its main record takes the URL found for the
// pair's path, and its second record takes the source document's URL.
class CRelocateManagementDataCmd : public Command {
public:
    explicit CRelocateManagementDataCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocumentPairData> pair(this, IDocumentPairData::kDefaultIID);
        if (!pair)
            return;
        const UIDRef a = OpenDocumentOfValue(pair->GetSourceDatabase()), b = OpenDocumentOfValue(pair->GetTargetDatabase());
        InterfacePtr<IWorkflowDocumentData> docA(a, IWorkflowDocumentData::kDefaultIID);
        InterfacePtr<IWorkflowDocumentData> docB(b, IWorkflowDocumentData::kDefaultIID);
        // All conditions are checked before anything is written, so leaving here changes neither
        // document.
        if (!docA || !docB || StoryServiceFlag())
            return;
        std::unique_ptr<ZelString> path(pair->GetPath());
        // Read before the target gets its new record, so it is the old URL even if both values
        // name one document.
        const ZelString urlA = RecordURL(a.GetDataBase(), docA->GetRecord());
        ZelString url;
        {
            BeginMultiPartOperation(ZelString("Discovering local replica path"), 1);
            OperationStepScope scope(1, kTrue, kTrue);
            GetResourcePath(path ? *path : ZelString(), &url);
            scope.Advance(1, kFalse);
        }
        IDataBase* db = b.GetDataBase();
        InterfacePtr<IAssetManagementService> service(GetAssetManagementService());
        // The service may name its own record classes; the built-in ones serve when there is no
        // service.
        const ClassID assetClass = service ? service->GetAssetURLDataClass() : kAssetURLDataBoss;
        const ClassID documentClass = service ? service->GetDocumentURLDataClass() : kDocumentURLDataBoss;
        // Created in the target's database, because a UID has meaning only within its own
        // database.
        const UID record = db->NewUID(assetClass);
        if (InterfacePtr<IWorkflowURLData> r{db, record, IWorkflowURLData::kDefaultIID})
            r->SetURL(url);
        docB->SetRecord(record);
        const UID second = db->NewUID(documentClass);
        if (InterfacePtr<IWorkflowURLData> r{db, second, IWorkflowURLData::kDefaultIID})
            r->SetURL(urlA);
        InterfacePtr<IWorkflowDocumentState> stateB(b, IWorkflowDocumentState::kDefaultIID);
        if (stateB)
            stateB->SetSecondRecord(second);
        bool16 present = kFalse;
        ZelString version;
        GetReplicaState(urlA, &present, &version, nullptr, nullptr, nullptr, nullptr);
        // The version text is written only when a replica of the source URL is present; otherwise
        // the state keeps its text.
        if (present && stateB)
            stateB->SetText(version);
    }
};

} // namespace

// The three URL records are persistent and share the base's ReadWrite, so the URL is all they
// save. The command data below is not saved.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CPlainURLRecord, kPlainURLRecordImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CDocumentURLRecord, kDocumentURLRecordImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CAssetURLRecord, kAssetURLRecordImpl)
ZEL_NAME_ABSENT_IMPLEMENTATION(kDocumentRecordMarkImpl)
ZEL_REGISTER_IMPLEMENTATION(CSpreadPreviewData, kSpreadPreviewDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CDocumentPairData, kDocumentPairDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CRelocateManagementDataCmd, kRelocateManagementDataCmdImpl)

} // namespace lumerin
