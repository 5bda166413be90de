// A document's languages: made once by command, one undo step, kept when
// the document is saved and opened again.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs the language command against a live host with a throwaway workspace and reads the outcome
// back from the document. SetUp starts the host and makes the document, Create processes one
// command on it, and Count asks the document's own list, so a check rests on the model and not on
// what the command reported. All of them go through m_doc, which the test fills again when it
// reopens the saved file.
class DocumentLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_dir.Path() + "/workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(files->New(&m_doc), 0);
    }
    void TearDown() override
    {
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_host.ShutDown();
        ErrorUtils::ZelSetGlobalErrorCode(0);
        unsetenv("VELTRANE_WORKSPACE");
    }
    // The language's UID, kInvalidUID when the command failed.
    UID Create(int16_t id, const char* name)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateLanguageCmdBoss));
        InterfacePtr<ILanguageData> data(cmd, ILanguageData::kDefaultIID);
        data->SetLanguageID(id);
        data->SetDisplayName(ZelString(name));
        // The item list serves both ways: the document's UID goes in, and after processing its
        // single item is read as the language's UID.
        cmd->SetItemList(UIDList(m_doc.GetDataBase(), std::vector<UID>{m_doc.GetUID()}));
        const bool ok = CmdUtils::ProcessCommand(cmd) == 0 && cmd->GetItemList()->Length() == 1;
        // A refused command is an expected outcome here, so the global error code is cleared
        // before the next command runs.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return ok ? (*cmd->GetItemList())[0] : kInvalidUID;
    }
    int32_t Count()
    {
        InterfacePtr<ILanguageList> list(m_doc, IID_IDOCUMENTLANGUAGELIST);
        // -1 keeps a document without the list interface apart from one whose list is empty.
        return list ? list->CountLanguages() : -1;
    }

    win32::TempFolder m_dir;
    host::PlugInHost m_host;
    UIDRef m_doc;
};

TEST_F(DocumentLanguagesTest, MadeOnceUndoneAndKept)
{
    ASSERT_EQ(Count(), 0);
    const UID english = Create(0x10d, "English: USA");
    ASSERT_NE(english, kInvalidUID);
    EXPECT_EQ(Create(0x10d, "English: USA"), english) << "a listed language is not made twice";
    EXPECT_EQ(Count(), 1);
    // 0x10d is already listed at this point, so an empty name has to fail even where the ID alone
    // would find a language.
    EXPECT_EQ(Create(0x10d, ""), kInvalidUID) << "no name, no language";
    const UID german = Create(0x113, "German: Traditional");
    EXPECT_EQ(Count(), 2);

    Utils<ICmdUtils> cmds;
    // The last command made the German entry, so the count goes from 2 to 1 and Redo brings it
    // back to 2.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Count(), 1);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Count(), 2);

    const SysFile saved(m_dir.Path() + "/languages.doc");
    ASSERT_TRUE(m_doc.GetDataBase()->SaveAs(saved));
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    ASSERT_EQ(files->Open(saved, &m_doc), 0);
    ASSERT_EQ(Count(), 2);
    InterfacePtr<ILanguageList> list(m_doc, IID_IDOCUMENTLANGUAGELIST);
    // Indexes start at 0, so 1 is the language made second; the order of making has to survive the
    // save.
    InterfacePtr<ILanguageData> second(list->GetLanguageData(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetLanguageID(), 0x113);
    ZelString name;
    second->GetDisplayName(name);
    EXPECT_EQ(name.GetPlatformString(), "German: Traditional");
    // The UID noted before the save must still name the same language in the reopened document.
    EXPECT_EQ(GetUID(InterfacePtr<IZelUnknown>(list->LookupLanguage(second)).get()), german);
}

} // namespace
