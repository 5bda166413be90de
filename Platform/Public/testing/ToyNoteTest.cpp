// The toy note plug-in in a host, as a plug-in author's scenario runs: the
// host's parts, the module loaded, start-up; a document made through the
// file handler, the note set by command with an observer listening, undone
// and redone, saved, closed and opened again.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/testing/ToyNoteInterfaces.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives each test its own host, open document and empty folder. The host is declared first and so
// destroyed last, after the handler and document reference obtained through it.
class ToyNote : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the host's parts and the plug-in's module are registered before
        // start-up, and objects are created only after it. A failed ASSERT leaves SetUp; the test
        // body is then skipped, but TearDown still runs.
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult loaded = m_host.LoadPlugIn(TOY_NOTE_MODULE);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_TRUE(m_handler);
        ASSERT_EQ(m_handler->New(&m_document), 0);
        // The test's name in the path keeps tests from sharing a folder; clearing it first removes
        // what an interrupted run left behind.
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("toy-note-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // No database means SetUp failed before New, or a test closed the document and reset the
        // reference; the handler may then be null, and there is nothing to close.
        if (m_document.GetDataBase())
            m_handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_handler = InterfacePtr<IDocFileHandler>();
        std::filesystem::remove_all(m_folder);
    }

    // Runs the set-note command on a document (an empty list: none).
    int32_t SetNote(const char* text, const UIDList& items)
    {
        Utils<ICmdUtils> cmdUtils;
        InterfacePtr<ICommand> cmd(cmdUtils->CreateCommand(kSetNoteCmdBoss));
        InterfacePtr<IStringData> data(cmd, IStringData::kDefaultIID);
        // -1 tells that no command was processed at all; otherwise the answer is ProcessCommand's
        // own code.
        if (!cmd || !data)
            return -1;
        // The command's Do reads its text from this interface and its document from the item list.
        data->Set(text);
        cmd->SetItemList(items);
        return cmdUtils->ProcessCommand(cmd.get());
    }
    UIDList DocumentList() const
    {
        // The command accepts a list of exactly one item, here the document's root. The document
        // must be open, as its database is used unchecked.
        return UIDList(m_document.GetDataBase(), {m_document.GetDataBase()->GetRootUID()});
    }
    // Asked for anew at each call, so after a reopening it reaches the note of the document now in
    // m_document.
    InterfacePtr<INoteData> Note() const { return InterfacePtr<INoteData>(m_document, INoteData::kDefaultIID); }

    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
    std::filesystem::path m_folder;
};

TEST_F(ToyNote, TheCommandSetsTheNoteInOneStepThatUndoesAndRedoes)
{
    InterfacePtr<INoteWatcher> watcher(CreateObjectTyped<INoteWatcher>(kNoteWatcherBoss));
    ASSERT_TRUE(watcher);
    // The watcher must be attached before the note is set, or the count below would stay 0.
    ASSERT_TRUE(watcher->Watch(m_document));

    ASSERT_EQ(SetNote("first", DocumentList()), 0);
    EXPECT_EQ(Note()->GetText(), ZelString("first"));
    EXPECT_EQ(watcher->CountHeard(), 1) << "DoNotify announced the note once";
    EXPECT_EQ(watcher->LastHeard(), ZelString("first")) << "the observer reads the note as the command left it";

    Utils<ICmdUtils> cmdUtils;
    ZelString name;
    cmdUtils->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("Set Note"));
    ASSERT_EQ(cmdUtils->Undo(), 0);
    EXPECT_EQ(Note()->GetText(), ZelString("")) << "back to the state the note was made in";
    // The edit count travels with the text in the note's ReadWrite, so both go back and return
    // together: 1, then 0, then 1.
    EXPECT_EQ(Note()->GetEdits(), 0);
    ASSERT_EQ(cmdUtils->Redo(), 0);
    EXPECT_EQ(Note()->GetText(), ZelString("first"));
    EXPECT_EQ(Note()->GetEdits(), 1);
    // The subject holds no reference to the observer, so it has to be detached before the watcher
    // goes out of scope; the document is closed only later, in TearDown.
    watcher->StopWatching();
}

TEST_F(ToyNote, TheNoteIsSavedWithTheDocumentAndReadWhenItOpens)
{
    ASSERT_EQ(SetNote("kept", DocumentList()), 0);
    const SysFile file((m_folder / "Note.vdoc").string());
    ASSERT_EQ(m_handler->SaveAs(m_document, &file, IDocFileHandler::kSuppressUI, 0), 0);

    // A watcher still attached when the document closes leaves with it.
    InterfacePtr<INoteWatcher> watcher(CreateObjectTyped<INoteWatcher>(kNoteWatcherBoss));
    ASSERT_TRUE(watcher->Watch(m_document));
    // Closing announces itself on the document's protocol; the observer hears it and calls
    // StopWatching, which clears the watcher's own document reference.
    ASSERT_EQ(m_handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    // Keeps TearDown from closing the document a second time should Open fail.
    m_document = UIDRef();
    watcher->StopWatching(); // nothing left to detach from

    ASSERT_EQ(m_handler->Open(file, &m_document), 0);
    ASSERT_TRUE(Note());
    EXPECT_EQ(Note()->GetText(), ZelString("kept"));
    // Still 1: reading the note back fills the count directly and does not pass through SetText. A
    // note not read from the file would show "" and 0.
    EXPECT_EQ(Note()->GetEdits(), 1);
}

TEST_F(ToyNote, ACommandWithoutItsDocumentFailsAndChangesNothing)
{
    // From an empty list the command gets a null document reference, finds no note on it and sets
    // kFailure before any text is written.
    EXPECT_EQ(SetNote("lost", UIDList()), IErrorUtils::kFailure);
    ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess); // the code stays set until cleared
    EXPECT_EQ(Note()->GetText(), ZelString(""));
    Utils<ICmdUtils> cmdUtils;
    EXPECT_FALSE(cmdUtils->CanUndo()) << "a failed command leaves no step";
}

} // namespace
