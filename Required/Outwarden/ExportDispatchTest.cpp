// The export run over a test plug-in of providers (testing/): the formats
// listed in the order of their shown names with the untranslated name
// handed to the export, a request that hides the providers without a
// request door, an open target refused, and the remembered file (only a
// success is remembered; remembering leaves the document clean through undo
// and redo, and survives a save and reopen).
#include "Required/Outwarden/OutwardenTestHost.h"

#include <fcntl.h>
#include <unistd.h>

namespace outwarden::test {
namespace {

using Export = OutwardenHost;

TEST_F(Export, FormatsAreListedByTheirShownNamesAndTheChosenOneGetsItsUntranslatedName)
{
    struct PickCase {
        int32_t pick; // -1: the user never changes the type
        const char* written;
    };
    // Shown in German: Antilope ([Tst]Zebra), Mammut ([Tst]Yak), Wolf
    // ([Tst]Bear); "[Tst]Refused" is refused, "[Tst]Never"'s provider
    // cannot export to a file.
    const PickCase kCases[] = {
        {-1, "[Tst]Zebra|2|Untitled|selection"},
        {0, "[Tst]Zebra|2|Untitled|selection"},
        {1, "[Tst]Yak|2|Untitled|selection"},
        {2, "[Tst]Bear|2|Untitled|selection|running 0"}, // only a request runs it
        {7, "[Tst]Zebra|2|Untitled|selection"}, // no such type: the dialog keeps the first
    };
    for (const PickCase& c : kCases) {
        SCOPED_TRACE(c.pick);
        const std::string out = Path("out" + std::to_string(c.pick + 1));
        ExpectExport(out, c.pick);
        Dispatch()->ExportDocument(nullptr);
        ASSERT_FALSE(Script()->Transcripts().empty());
        EXPECT_EQ(Shown(Script()->Transcripts().back(), 1), "Antilope (zeb)\nMammut (yak)\nWolf (bea)\n");
        EXPECT_EQ(Script()->Transcripts().back().title, "Export");
        EXPECT_EQ(Contents(out), c.written);
    }
    EXPECT_TRUE(Script()->Alerts().empty());
}

TEST_F(Export, ARequestOffersOnlyProvidersWithARequestDoorAndReachesTheChosenOne)
{
    InterfacePtr<IStringData> request(CreateObjectTyped<IStringData>(kSetExportPrefsCmdBoss));
    ASSERT_TRUE(request);
    const std::string out = Path("request");
    ExpectExport(out, -1);
    Dispatch()->ExportDocument(request.get());
    EXPECT_EQ(Shown(Script()->Transcripts().back(), 1), "Wolf (bea)\n");
    EXPECT_EQ(Contents(out), "[Tst]Bear|2|Untitled|selection|running 1");
    EXPECT_EQ(request->GetString().GetPlatformString(), "received");
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kExportProviderService,
                                                                                      ClassID(0x78f2)));
    EXPECT_EQ(InterfacePtr<IBoolData>(provider, IBoolData::kDefaultIID)->Get(), kFalse) << "false after the export";
}

TEST_F(Export, AnOpenTargetIsRefusedAndKeepsItsBytes)
{
    // Held by another program: a write lock of its own open file description.
    const std::string locked = Path("locked.out");
    WriteFile(locked, "theirs");
    const int fd = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    // The file of a document open here.
    const std::string document = Path("open.vdoc");
    const SysFile file(document);
    ASSERT_EQ(m_files->SaveAs(m_doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
    const std::string saved = Contents(document);

    for (const std::string& target : {locked, document}) {
        SCOPED_TRACE(target);
        ExpectExport(target, 1);
        Dispatch()->ExportDocument(nullptr);
        ASSERT_FALSE(Script()->Alerts().empty());
        EXPECT_EQ(Script()->Alerts().back(), "Cannot save to the file \"" + target + "\", because it is already open.");
    }
    EXPECT_EQ(Contents(locked), "theirs");
    EXPECT_EQ(Contents(document), saved);
    ::close(fd);
    EXPECT_EQ(LastExportFile(), "") << "nothing remembered";
}

TEST_F(Export, OnlyASuccessIsRememberedAndRememberingLeavesTheDocumentClean)
{
    // Never exported: the dialog opens on the document's own name; an
    // exported file is remembered whole.
    const std::string first = Path("first.zeb");
    ExpectExport(first, -1);
    Dispatch()->ExportDocument(nullptr);
    EXPECT_EQ(Shown(Script()->Transcripts().back(), 0), "Untitled");
    EXPECT_EQ(LastExportFile(), first);

    struct RunCase {
        const char* name;
        std::string target; // empty: cancelled
        std::string remembered;
    };
    const RunCase kRuns[] = {
        {"a failed export", Path("fail.zeb"), first},
        {"a cancelled dialog", "", first},
        {"a second success", Path("second.zeb"), Path("second.zeb")},
    };
    std::string shownBefore = "first.zeb";
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.name);
        if (c.target.empty()) {
            vistrel::DialogAnswer cancel;
            cancel.title = "Export";
            cancel.press = kCancelButtonWidgetID;
            Script()->Expect(cancel);
        } else {
            ExpectExport(c.target, -1);
        }
        Dispatch()->ExportDocument(nullptr);
        // On the last exported file's name, in no folder of its own.
        EXPECT_EQ(Shown(Script()->Transcripts().back(), 0), shownBefore);
        EXPECT_EQ(LastExportFile(), c.remembered);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        shownBefore = c.remembered.substr(c.remembered.find_last_of('/') + 1);
    }
    InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
    EXPECT_FALSE(doc->IsModified());
    // Remembering is no step of its own: nothing to undo, still clean.
    Utils<ICmdUtils> cmds;
    cmds->Undo();
    EXPECT_EQ(LastExportFile(), Path("second.zeb"));
    EXPECT_FALSE(doc->IsModified()) << "after undo";
    cmds->Redo();
    EXPECT_EQ(LastExportFile(), Path("second.zeb"));
    EXPECT_FALSE(doc->IsModified()) << "after redo";

    // Kept with the document.
    const SysFile file(Path("kept.vdoc"));
    ASSERT_EQ(m_files->SaveAs(m_doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    ASSERT_EQ(m_files->Open(file, &m_doc), 0);
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(LastExportFile(), Path("second.zeb"));
}

TEST_F(Export, TheExportActionRunsTheDispatcherAndAModalStateRefusesIt)
{
    const std::string out = Path("action.yak");
    ExpectExport(out, 1);
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<IActionManager> actions(app, IActionManager::kDefaultIID);
    ASSERT_TRUE(actions);
    ZelString name;
    EXPECT_EQ(actions->UpdateActionState(ActionID(0x7801), &name), kEnabledAction);
    EXPECT_EQ(name.GetPlatformString(), "Expo&rt...");
    EXPECT_TRUE(actions->PerformAction(ActionID(0x7801)));
    EXPECT_EQ(Contents(out), "[Tst]Yak|2|Untitled|selection");

    const size_t dialogs = Script()->Transcripts().size();
    {
        AcquireModalDialogState modal(m_host.HostObject());
        Dispatch()->ExportDocument(nullptr);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0x106);
    }
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(Script()->Transcripts().size(), dialogs) << "no dialog";
}

} // namespace
} // namespace outwarden::test

namespace outwarden::test {
namespace {

TEST_F(Export, ThePreferenceDrivenRunStartsOnItsOwnFileNameAndHandsItsPreferencesOn)
{
    InterfacePtr<IExportPrefs> mine(Dispatch(), IExportPrefs::kDefaultIID);
    ASSERT_TRUE(mine);
    const std::string named = Path("named.owl");
    mine->SetFileName(ZelString(named));
    const std::string out = Path("prefs.owl");
    ExpectExport(out, -1);
    Dispatch()->ExportWithPrefs(nullptr);
    EXPECT_EQ(Shown(Script()->Transcripts().back(), 1), "[Tst]Owl (owl)\n") << "only its own service's providers";
    EXPECT_EQ(Shown(Script()->Transcripts().back(), 0), "named.owl");
    EXPECT_EQ(Contents(out), "[Tst]Owl|2|Untitled|selection|prefs " + named);
    EXPECT_EQ(LastExportFile(), "") << "a document's remembered file is the document entry's";
}

} // namespace
} // namespace outwarden::test

namespace outwarden::test {
namespace {

// Nothing to offer, nothing shown: no front document, or no provider left
// (the preference-driven providers lack a request door).
TEST_F(Export, WithNoFormatToOfferNoDialogOpens)
{
    InterfacePtr<IStringData> request(CreateObjectTyped<IStringData>(kSetExportPrefsCmdBoss));
    Dispatch()->ExportWithPrefs(request.get());
    EXPECT_TRUE(Script()->Transcripts().empty());
    EXPECT_EQ(request->GetString().GetPlatformString(), "");

    ASSERT_EQ(m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    m_db = nullptr;
    Dispatch()->ExportDocument(nullptr);
    EXPECT_TRUE(Script()->Transcripts().empty());
    EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
}

} // namespace
} // namespace outwarden::test
