// The operations engine of the shipped module (reached through its
// asset-management descriptor and its operations, over a started host with
// the built modules), the error table against the module's error-string
// resource, the content types, and the transfer progress display.
#include "Plug-ins/Workflow/Lumerin/ErrorCodes.h"
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"
#include "Plug-ins/Workflow/Lumerin/MimeTypes.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h" // kOperationCancelled only: the engine is the module's

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IHostRoleMarker.h"

namespace {

using namespace lumerin;
using lumtest::Host;

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new lumtest::Environment);

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = std::make_unique<Host>();
        m_engine = m_host->Provider<IAssetManagementDescriptor>();
        ASSERT_TRUE(m_engine);
    }
    void TearDown() override
    {
        if (m_engine) {
            while (m_engine->IsInOperation())
                m_engine->EndMultiPartOperation();
            m_engine->ClearLastOperationStatus();
        }
        m_engine = InterfacePtr<IAssetManagementDescriptor>();
        m_host.reset();
    }
    vistrel::DialogScript& Script() { return m_host->Script(); }
    host::ProgressScript& Progress() { return m_host->Progress(); }
    const host::ProgressRecord& LastBar() { return Progress().Bars().back(); }
    // The reason the module gives a client-library status of its own.
    static ZelString Reason(int32_t code) { return ErrorUtils::ZelGetErrorString(code); }

    std::unique_ptr<Host> m_host;
    InterfacePtr<IAssetManagementDescriptor> m_engine;
};

// An operation of twelve planned steps that fails in its first: the bar
// gets its twelve, skipped and padded, and the failure shows once.
TEST_F(Engine, AnOperationThatFailsInItsFirstStepPadsItsBarToThePlan)
{
    lumtest::Server();
    InterfacePtr<IAssetLinkService> links = m_host->Provider<IAssetLinkService>();
    Progress().Clear();
    links->OpenFromServer(ZelString(lumtest::Server().BaseUrl() + "/nowhere/missing.mrbd"), kFalse);
    const auto& bars = Progress().Bars();
    auto it = std::find_if(bars.begin(), bars.end(),
                           [](const host::ProgressRecord& b) { return b.title == "Opening document from server"; });
    ASSERT_NE(it, bars.end());
    EXPECT_EQ(it->maximum, 12);
    EXPECT_EQ(it->TasksDone(), 12);
    EXPECT_TRUE(it->closed);
    EXPECT_FALSE(m_engine->IsInOperation());
    EXPECT_EQ(Script().Alerts().size(), 1u);
}

TEST_F(Engine, TheFirstFailureShowsOnceWithTheParametersItHadThen)
{
    struct Case {
        const char* title;
        int32_t reason; // 0: record 0x9d02 with a URL and an owner
        const char* shown;
        const char* after = ""; // after the reason's text
    } cases[] = {
        {"Checking Out", 0, "The resource <http:// srv/ docs/ a.mrbd> is currently checked out by 'pat'."},
        {"Checking Out", kErrDiskFailureErr, "Checking out failed because of a disk failure."},
        {"Checking Out", kErrUnknownErr, "Checking out failed because of an unexpected error (4711).", " (4711)"},
        {"Checking In document", kErrServerFailureErr, "Checking in document failed because of a server failure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Script().Clear();
        Progress().Clear();
        m_engine->BeginMultiPartOperation(ZelString(c.title), 4);
        if (c.reason == 0) {
            m_engine->SetOperationResourceURL(ZelString("http://srv/docs/a.mrbd"));
            m_engine->SetOperationLockOwner(ZelString("pat"));
            m_engine->SetOperationError(kErrAlreadyCO, kFalse);
        } else {
            ZelString reason = Reason(c.reason);
            reason.Append(c.after);
            m_engine->SetOperationFailureReason(reason);
            m_engine->SetOperationError(kErrUnexpected, kFalse);
        }
        // Later steps change the live texts and fail again: neither shows.
        m_engine->SetOperationResourceURL(ZelString("http://srv/other"));
        m_engine->SetOperationLockOwner(ZelString("kim"));
        m_engine->SetOperationError(kErrResourceNotFoundErr, kFalse);
        m_engine->SkipMultiPartOperation(ZelString("Skipping Document Close"), 3);
        m_engine->EndMultiPartOperation();
        EXPECT_EQ(Script().Alerts(), std::vector<std::string>{c.shown});
        using Task = std::pair<std::string, int32_t>;
        EXPECT_EQ(LastBar().tasks, (std::vector<Task>{{"Skipping document close", 3}}));
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0) << "reset after the alert";
    }
}

TEST_F(Engine, CancelsClearsSuppressionAndNestingDecideWhatIsShown)
{
    // The user cancels after the second task: no alert, the rest is skipped.
    Progress().CancelAt("Checking out", 2);
    m_engine->BeginMultiPartOperation(ZelString("Checking Out"), 4);
    m_engine->StepMultiPartOperation(ZelString("Locking Asset"));
    m_engine->StepMultiPartOperation(ZelString("Locking Asset"));
    m_engine->StepMultiPartOperation(ZelString("Saving"));
    EXPECT_TRUE(m_engine->OperationHasError());
    EXPECT_EQ(m_engine->GetOperationErrorCode(), kOperationCancelled);
    m_engine->EndMultiPartOperation();
    EXPECT_TRUE(Script().Alerts().empty());
    EXPECT_EQ(m_engine->GetLastOperationStatus(), kOperationCancelled);

    // A cleared failure lets the operation go on; the second call's
    // suppression decides whether the first failure shows.
    m_engine->BeginMultiPartOperation(ZelString("Checking In document"), 2);
    m_engine->SetOperationError(kErrResourceNotFoundErr, kFalse);
    m_engine->ClearOperationError();
    EXPECT_FALSE(m_engine->OperationHasError());
    m_engine->SetOperationError(kErrPermissionErr, kFalse);
    m_engine->SetOperationError(kErrLocalFileOpenErr, kTrue);
    EXPECT_EQ(m_engine->GetOperationErrorCode(), kErrPermissionErr);
    m_engine->EndMultiPartOperation();
    EXPECT_TRUE(Script().Alerts().empty()) << "suppressed by the last call";

    // Nested: the inner one ends alone; the session's transfer progress
    // stays until the outer one ends.
    IKestrumSession* session = m_host->Session();
    ASSERT_TRUE(session);
    m_engine->BeginMultiPartOperation(ZelString("Checking Out"), 1);
    m_engine->BeginMultiPartOperation(ZelString(), 5);
    m_engine->EndMultiPartOperation();
    EXPECT_TRUE(m_engine->IsInOperation());
    EXPECT_TRUE(InterfacePtr<IWorkflowTransferProgress>(session->GetProgress()));
    m_engine->EndMultiPartOperation();
    EXPECT_FALSE(InterfacePtr<IWorkflowTransferProgress>(session->GetProgress()));

    // A nested failure is the outer operation's: shown once, when the outer
    // one ends, under the outer one's name.
    Script().Clear();
    m_engine->BeginMultiPartOperation(ZelString("Opening document from server"), 2);
    m_engine->BeginMultiPartOperation(ZelString("Ewsku_DownloadFromServer"), 1);
    m_engine->SetOperationFailureReason(Reason(kErrDiskFailureErr));
    m_engine->SetOperationError(kErrUnexpected, kFalse);
    m_engine->EndMultiPartOperation();
    EXPECT_TRUE(Script().Alerts().empty()) << "not yet";
    EXPECT_TRUE(m_engine->OperationHasError()) << "the outer operation failed";
    m_engine->EndMultiPartOperation();
    EXPECT_EQ(Script().Alerts(), std::vector<std::string>{"Opening document from server failed because of a disk failure."});

    // Without an operation: nothing to step or set, the last status still kept.
    m_engine->StepMultiPartOperation(ZelString("Locking Asset"));
    m_engine->SetOperationFileName(ZelString("x"));
    EXPECT_TRUE(m_engine->GetOperationFileName().IsEmpty());
    m_engine->SetOperationError(kErrMemErr, kFalse);
    EXPECT_EQ(m_engine->GetLastOperationStatus(), kErrMemErr);
}

TEST_F(Engine, EachStyleAsksItsQuestionAndTheIllegalCharactersAreNamed)
{
    struct Case {
        int32_t code;
        int32_t answer;
        std::vector<std::string> buttons; // empty: an error alert
        const char* text;
    } cases[] = {
        {kErrResourceExistsErr, 3, {"Yes", "No", "Cancel"},
         "The resource a.mrbd already exists on the server. Do you want to update it with the current file?"},
        {kErrOverwriteLocalChanges, 2, {"OK", "Cancel"}, nullptr},
        {kErrIllegalCharsInURLErr, 0, {},
         "An asset's name is limited to 1-255 characters and cannot use any of the following characters: \"*/:<>?\\|"},
        {0x9dfe, 0, {}, "of an unexpected error : 40446"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Script().Clear();
        if (!c.buttons.empty())
            Script().ExpectAlert(c.answer);
        m_engine->BeginMultiPartOperation(ZelString("Checking Out"), 1);
        m_engine->SetOperationFileName(ZelString("a.mrbd"));
        m_engine->SetOperationError(c.code, kFalse);
        m_engine->EndMultiPartOperation(); // shows the failure in its style
        ASSERT_EQ(Script().Alerts().size(), 1u);
        if (c.text) {
            EXPECT_EQ(Script().Alerts()[0], c.text);
        }
        if (!c.buttons.empty()) {
            ASSERT_EQ(Script().Questions().size(), 1u);
            EXPECT_EQ(Script().Questions()[0].buttons, c.buttons);
            EXPECT_EQ(Script().Questions()[0].answer, c.answer);
        }
        EXPECT_EQ(Script().Unexpected(), 0);
    }
}

TEST_F(Engine, EveryCodeHasItsKeyInTheResourceAndAnEnglishMessage)
{
    int32_t last = 0;
    for (const ErrorRow& row : ErrorTable()) {
        SCOPED_TRACE(row.code);
        EXPECT_GT(row.code, last) << "sorted, each once";
        last = row.code;
        EXPECT_EQ((row.code & ~0xff), 0x9d00);
        const ZelString message = ErrorUtils::ZelGetErrorString(row.code);
        EXPECT_FALSE(message.IsEmpty());
        EXPECT_NE(message.GetPlatformString(), row.key) << "translated";
        EXPECT_NE(message.GetPlatformString(), "Error " + std::to_string(row.code)) << "found through the service";
    }
    EXPECT_EQ(ErrorUtils::ZelGetErrorString(0x9e05).GetPlatformString(), "Error 40453") << "not the service's block";
    EXPECT_EQ(ErrorUtils::ZelGetErrorString(0x9c00).GetPlatformString(), "Error 39936");
}

TEST(MimeTypes, TheTableAndTheNameRules)
{
    struct Case {
        const char* name;
        const char* type;
    } files[] = {
        {"/a/REPORT.PDF", "application/pdf"}, {"archive.tar.gz", "application/octet-stream"},
        {"x.jff", "image/jpeg"},              {"x.giff", "image/gif"},
        {"doc.mrbt", "application/x-marrowby"}, {"update.skwd", "application/x-scrivle-dud"},
        {"noextension", "application/octet-stream"},
    };
    for (const Case& c : files) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZelString> type(GetMIMETypeOfFile(SysFile(c.name)));
        EXPECT_EQ(type->GetPlatformString(), c.type);
    }
    ZelString type;
    GetMIMETypeOfName(ZelString("nodot"), &type);
    EXPECT_EQ(type.GetPlatformString(), "text/plain");
    GetMIMETypeOfName(ZelString("page.HTM"), &type);
    EXPECT_EQ(type.GetPlatformString(), "text/html");

    // What a layout document is uploaded with is one the list shows as one.
    EXPECT_EQ(LayoutDocumentMIMEType().GetPlatformString(), "application/x-marrowby");
    static const struct {
        const char* type;
        bool layout;
    } kTypes[] = {{"application/x-marrowby", true},
                  {"application/x-unknown-content-type-Marrowby.Document", true},
                  {"application/x-scrivle", true},
                  {"application/x-scrivle-dud", true},
                  {"application/pdf", false},
                  {"application/x-marrowby-", false},
                  {"", false}};
    for (const auto& t : kTypes) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(IsLayoutDocumentMIMEType(ZelString(t.type)) != kFalse, t.layout);
    }
}

// The module's own engine shows a transfer's progress in the status line of
// the operation begun through its descriptor.
TEST_F(Engine, TransfersShowTheirProgressInTheStatusLine)
{
    InterfacePtr<IAssetManagementDescriptor> descriptor = m_host->Provider<IAssetManagementDescriptor>();
    ASSERT_TRUE(descriptor);
    InterfacePtr<IWorkflowTransferProgress> display(CreateObjectTyped<IWorkflowTransferProgress>(kTransferProgressBoss));
    ASSERT_TRUE(display);
    descriptor->BeginMultiPartOperation(ZelString("Checking In document"), 3);
    auto record = [](int32_t done, int32_t total, const char* method, const char* file) {
        TransferProgressRecord r;
        r.bytesDone = done;
        r.bytesTotal = total;
        r.method = ZelString(method);
        r.filePath = ZelString(file);
        return r;
    };
    EXPECT_TRUE(display->Update(record(3000, 2000, "PUT", "/a")));
    EXPECT_TRUE(display->Update(record(3000, 2000, "PUT", "/b"))) << "only the file differs: nothing new";
    EXPECT_TRUE(display->Update(record(5000, 0, "GET", "/a")));
    EXPECT_TRUE(display->Update(record(900, 1000, "PROPFIND", "/a")));
    EXPECT_EQ(LastBar().statuses, (std::vector<std::string>{"Saving: 2K of 2K Transferred (100%)",
                                                             "Downloading: 4K Transferred", "Checking server state"}));
    descriptor->CancelOperation();
    EXPECT_FALSE(display->Update(record(1, 2, "GET", "/a"))) << "the cancel goes back to the transfer";
    descriptor->EndMultiPartOperation();
    EXPECT_FALSE(descriptor->IsInOperation());
}

} // namespace

namespace {

// The three URL records are stored objects of the document: each carries the
// host's persistence interface and keeps its URL through a save and a
// reopen.
TEST_F(Engine, URLRecordsAreStoredObjectsThatKeepTheirURLThroughSaveAndReopen)
{
    const ClassID classes[] = {kPlainURLDataBoss, kDocumentURLDataBoss, kAssetURLDataBoss};
    UIDRef doc;
    ASSERT_EQ(m_host->HostFiles()->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    std::vector<UID> records;
    db->BeginTransaction("Records");
    for (ClassID cls : classes) {
        const UID uid = db->NewUID(cls);
        records.push_back(uid);
        InterfacePtr<IWorkflowURLData> record(db, uid, IWorkflowURLData::kDefaultIID);
        ASSERT_TRUE(record) << std::hex << cls.Get();
        record->SetURL(ZelString("http://server/dav/" + std::to_string(cls.Get()) + ".mrbd"));
        EXPECT_TRUE(InterfacePtr<IHostRoleMarker>(db, uid, IID_IHOSTPERSISTENCEMARKER)) << std::hex << cls.Get();
    }
    // The document record's class names an interface no one provides: the
    // record is made all the same, and that interface is nil.
    EXPECT_FALSE(InterfacePtr<IHostRoleMarker>(db, records[1], IID_IDOCUMENTRECORDMARK));
    db->EndTransaction();
    const SysFile file((lumtest::Root() / "records.mrbd").string());
    ASSERT_EQ(m_host->HostFiles()->SaveAs(doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(m_host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    ASSERT_EQ(m_host->HostFiles()->Open(file, &doc), 0);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(classes[i].Get());
        InterfacePtr<IWorkflowURLData> record(doc.GetDataBase(), records[i], IWorkflowURLData::kDefaultIID);
        ASSERT_TRUE(record);
        std::unique_ptr<ZelString> url(record->GetURL());
        EXPECT_EQ(url->GetPlatformString(), "http://server/dav/" + std::to_string(classes[i].Get()) + ".mrbd");
    }
    ASSERT_EQ(m_host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    EXPECT_EQ(Script().Unexpected(), 0);
}

} // namespace
