// The operations engine and its messages (compiled in, over a started host
// with the built modules for their strings and error strings), the error
// table against the module's error-string resource, the content types, and
// the transfer progress display of the module.
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"
#include "Plug-ins/Workflow/Lumerin/MimeTypes.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"

#include "Platform/Host/Model/PlugInHost.h"

// The compiled-in engine reaches the host as a plug-in does.
IZelUnknown* gPlugInHost = nullptr;

namespace {

using namespace lumerin;
using lumtest::Host;

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new lumtest::Environment);

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = std::make_unique<Host>();
        gPlugInHost = m_host->Raw().HostObject();
    }
    void TearDown() override
    {
        while (IsInOperation())
            EndMultiPartOperation();
        ClearLastOperationStatus();
        gPlugInHost = nullptr;
        m_host.reset();
    }
    vistrel::DialogScript& Script() { return m_host->Script(); }
    host::ProgressScript& Progress() { return m_host->Progress(); }
    const host::ProgressRecord& LastBar() { return Progress().Bars().back(); }

    std::unique_ptr<Host> m_host;
};

TEST_F(Engine, TwelvePlannedOneStepEndPadsEleven)
{
    BeginMultiPartOperation(ZelString("Checking Out"), 12);
    {
        OperationStepScope operation(12, kTrue, kTrue);
        OperationStepScope step(1, kTrue);
        StepMultiPartOperation(ZelString("Locking Asset"));
    }
    ASSERT_EQ(Progress().Bars().size(), 1u);
    const auto& bar = LastBar();
    EXPECT_EQ(bar.title, "Checking out");
    EXPECT_EQ(bar.maximum, 12);
    ASSERT_EQ(bar.tasks.size(), 12u);
    EXPECT_EQ(bar.tasks[0], (std::pair<std::string, int32_t>{"Locking asset", 1}));
    for (size_t i = 1; i < 12; ++i)
        EXPECT_EQ(bar.tasks[i], (std::pair<std::string, int32_t>{"", 1})) << i;
    EXPECT_TRUE(bar.closed);
    EXPECT_FALSE(IsInOperation());
    EXPECT_TRUE(Script().Alerts().empty());
}

TEST_F(Engine, TheFirstFailureShowsOnceWithTheParametersItHadThen)
{
    struct Case {
        const char* title;
        int32_t status; // 0: record 0x9d02 with a URL and an owner
        const char* shown;
    } cases[] = {
        {"Checking Out", 0, "The resource <http:// srv/ docs/ a.mrbd> is currently checked out by 'pat'."},
        {"Checking Out", -6660, "Checking out failed because of a disk failure."},
        {"Checking Out", 4711, "Checking out failed because of an unexpected error (4711)."},
        {"Checking In document", -6662, "Checking in document failed because of a server failure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Script().Clear();
        BeginMultiPartOperation(ZelString(c.title), 4);
        {
            OperationStepScope operation(4, kTrue, kTrue);
            if (c.status == 0) {
                SetOperationResourceURL(ZelString("http://srv/docs/a.mrbd"));
                SetOperationLockOwner(ZelString("pat"));
                SetOperationError(kErrAlreadyCO, kFalse);
            } else {
                UnexpectedKestrumStatus(c.status);
                SetOperationError(kErrUnexpected, kFalse);
            }
            // Later steps change the live texts and fail again: neither shows.
            SetOperationResourceURL(ZelString("http://srv/other"));
            SetOperationLockOwner(ZelString("kim"));
            SetOperationError(kErrResourceNotFoundErr, kFalse);
            operation.Run(3, ZelString("Skipping Document Close"), [] { ADD_FAILURE() << "a step after a failure ran"; });
        }
        EXPECT_EQ(Script().Alerts(), std::vector<std::string>{c.shown});
        using Task = std::pair<std::string, int32_t>;
        EXPECT_EQ(LastBar().tasks, (std::vector<Task>{{"Skipping document close", 3}, {"", 1}})) << "skipped, then padded";
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0) << "reset after the alert";
    }
}

TEST_F(Engine, CancelsClearsSuppressionAndNestingDecideWhatIsShown)
{
    // The user cancels after the second task: no alert, the rest is skipped.
    Progress().CancelAt("Checking out", 2);
    BeginMultiPartOperation(ZelString("Checking Out"), 4);
    {
        OperationStepScope operation(4, kTrue, kTrue);
        StepMultiPartOperation(ZelString("Locking Asset"));
        StepMultiPartOperation(ZelString("Locking Asset"));
        EXPECT_FALSE(SetOperationTaskStatus(ZelString("Saving")));
        EXPECT_TRUE(OperationHasError());
        EXPECT_EQ(GetOperationErrorCode(), kOperationCancelled);
    }
    EXPECT_TRUE(Script().Alerts().empty());
    EXPECT_EQ(GetLastOperationStatus(), kOperationCancelled);

    // A cleared failure lets the operation go on; the second call's
    // suppression decides whether the first failure shows.
    BeginMultiPartOperation(ZelString("Checking In document"), 2);
    SetOperationError(kErrResourceNotFoundErr, kFalse);
    ClearOperationError();
    EXPECT_FALSE(OperationHasError());
    SetOperationError(kErrPermissionErr, kFalse);
    SetOperationError(kErrLocalFileOpenErr, kTrue);
    EXPECT_EQ(GetOperationErrorCode(), kErrPermissionErr);
    EndMultiPartOperation();
    EXPECT_TRUE(Script().Alerts().empty()) << "suppressed by the last call";

    // Nested: the inner one ends alone; the session's transfer progress
    // stays until the outer one ends.
    IKestrumSession* session = m_host->Session();
    ASSERT_TRUE(session);
    BeginMultiPartOperation(ZelString("Checking Out"), 1);
    BeginMultiPartOperation(ZelString(), 5);
    EndMultiPartOperation();
    EXPECT_TRUE(IsInOperation());
    EXPECT_TRUE(InterfacePtr<IWorkflowTransferProgress>(session->GetProgress()));
    EndMultiPartOperation();
    EXPECT_FALSE(InterfacePtr<IWorkflowTransferProgress>(session->GetProgress()));

    // Without an operation: nothing to step or set, the last status still kept.
    StepMultiPartOperation(ZelString("Locking Asset"));
    SetOperationFileName(ZelString("x"));
    EXPECT_TRUE(GetOperationFileName().IsEmpty());
    SetOperationError(kErrMemErr, kFalse);
    EXPECT_EQ(GetLastOperationStatus(), kErrMemErr);
    EXPECT_TRUE(IsOperationNotCancelled());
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
        BeginMultiPartOperation(ZelString("Checking Out"), 1);
        SetOperationFileName(ZelString("a.mrbd"));
        EXPECT_EQ(ShowOperationError(c.code), c.answer);
        EndMultiPartOperation();
        ASSERT_EQ(Script().Alerts().size(), 1u);
        if (c.text) {
            EXPECT_EQ(Script().Alerts()[0], c.text);
        }
        if (!c.buttons.empty()) {
            ASSERT_EQ(Script().Questions().size(), 1u);
            EXPECT_EQ(Script().Questions()[0].buttons, c.buttons);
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
