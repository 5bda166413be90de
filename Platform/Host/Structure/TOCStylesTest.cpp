// Table-of-contents styles: "[Default]" in every new document, the new,
// save and delete commands as one undo step each, refusals, saving and
// reopening, and stored data whose count lies.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets its own temporary folder, host and open document. Members are destroyed in
// reverse order, so the folder outlives the host.
class TOCStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the host starts, so that anything that looks it up during start-up gets a
        // path inside this test's own folder.
        setenv("VELTRANE_WORKSPACE", (m_dir.Path() + "/workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(files->New(&m_doc), 0);
    }
    void TearDown() override
    {
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        // TearDown also runs when an ASSERT in SetUp has failed, so there may be no document to
        // close.
        if (m_doc.GetDataBase())
            files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        // The document has to be closed while the host still runs.
        m_host.ShutDown();
        // The error code is global to the process. Clearing it keeps a failure here from reaching
        // the next test.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        unsetenv("VELTRANE_WORKSPACE");
    }
    IDataBase* DB() const { return m_doc.GetDataBase(); }
    UID Workspace() const { return InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace(); }
    // Looked up afresh on every call, so after a close and reopen it follows m_doc to the new
    // database.
    InterfacePtr<ITOCStyleList> List() const { return InterfacePtr<ITOCStyleList>(DB(), Workspace(), ITOCStyleList::kDefaultIID); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        auto list = List();
        for (int32_t i = 0; i < list->CountStyles(); ++i)
            out.push_back(list->GetNthStyleName(i).GetPlatformString());
        return out;
    }
    // Sends the settings through the command's data interface with the document's workspace as its
    // only item. The new and save commands both go this way.
    int32_t Run(ClassID cls, const TOCStyleSettings& settings)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        InterfacePtr<ITOCStyleCmdData>(cmd, ITOCStyleCmdData::kDefaultIID)->SetSettings(settings);
        cmd->SetItemList(UIDList(DB(), std::vector<UID>{Workspace()}));
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        // The result is already kept. A refused command must not leave its error behind for the
        // next one in the same test.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    // Works as Run does, but the command is told only a name.
    int32_t Delete(const char* name)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteTOCStyleCmdBoss));
        InterfacePtr<ITOCStyleNameData>(cmd, ITOCStyleNameData::kDefaultIID)->SetName(ZelString(name));
        cmd->SetItemList(UIDList(DB(), std::vector<UID>{Workspace()}));
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    // Two entries, the second with its own level, separator and page number position, so that
    // comparing settings covers those fields as well as the style names.
    static TOCStyleSettings Chapters()
    {
        TOCStyleSettings s;
        s.name = "Chapters";
        s.title = "Contents";
        TOCEntry heading;
        heading.styleName = "Heading 1";
        TOCEntry sub;
        sub.styleName = "Heading 2";
        sub.level = 2;
        sub.separator = ZelString("  ");
        sub.pageNumberPosition = 2;
        s.entries = {heading, sub};
        return s;
    }

    win32::TempFolder m_dir;
    host::PlugInHost m_host;
    UIDRef m_doc;
};

TEST_F(TOCStylesTest, NewSaveAndDeleteAreOneUndoStepEachAndSurviveReopening)
{
    // ASSERT rather than EXPECT: the later steps count on a list that starts with this one style.
    ASSERT_EQ(Names(), std::vector<std::string>{"[Default]"});
    EXPECT_EQ(List()->GetCurrentStyle(), List()->GetNthStyle(0));
    EXPECT_EQ(List()->ProposeStyleName().GetPlatformString(), "TOC Style 1");
    Utils<ICmdUtils> cmds;

    ASSERT_EQ(Run(kNewTOCStyleCmdBoss, Chapters()), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"[Default]", "Chapters"}));
    InterfacePtr<ITOCStyle> made(DB(), List()->FindStyle("Chapters"), ITOCStyle::kDefaultIID);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetSettings(), Chapters());
    // Drops the reference, so that none is held while the style is saved over, deleted and brought
    // back below.
    made = InterfacePtr<ITOCStyle>();

    TOCStyleSettings edited = Chapters();
    // Leaves only the "Heading 1" entry. The name stays "Chapters", which is how the save command
    // finds the style to overwrite.
    edited.entries.pop_back();
    edited.title = "Index of chapters";
    ASSERT_EQ(Run(kSaveTOCStyleCmdBoss, edited), 0);
    // Finds the style by name each time instead of keeping a pointer across undo and redo. A name
    // that is missing gives default settings, so the comparison reports it and no null pointer is
    // followed.
    auto settingsOf = [&](const char* name) {
        InterfacePtr<ITOCStyle> style(DB(), List()->FindStyle(name), ITOCStyle::kDefaultIID);
        return style ? style->GetSettings() : TOCStyleSettings();
    };
    EXPECT_EQ(settingsOf("Chapters"), edited);
    ASSERT_EQ(Delete("Chapters"), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"[Default]"});

    // Each command one step: undo walks back through delete, save, new.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(settingsOf("Chapters"), edited);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(settingsOf("Chapters"), Chapters());
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"[Default]"});
    // Two redos replay new and save but not delete, so the document saved below holds "Chapters"
    // with the edited settings.
    ASSERT_EQ(cmds->Redo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(settingsOf("Chapters"), edited);

    // Saved and read again.
    const SysFile saved(m_dir.Path() + "/toc.doc");
    ASSERT_TRUE(DB()->SaveAs(saved));
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    // Open fills m_doc again. The helpers go through m_doc, so the checks below read what came
    // from the file.
    ASSERT_EQ(files->Open(saved, &m_doc), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"[Default]", "Chapters"}));
    EXPECT_EQ(settingsOf("Chapters"), edited);
}

TEST_F(TOCStylesTest, RefusedCommandsChangeNothing)
{
    ASSERT_EQ(Run(kNewTOCStyleCmdBoss, Chapters()), 0);
    // Counted after the one accepted command, so its own step is included and any extra step from
    // a refusal shows as a difference.
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    TOCStyleSettings unnamed = Chapters();
    unnamed.name = "";
    // The lambdas capture by reference, so the unnamed settings must live as long as this table.
    const struct {
        const char* name;
        std::function<int32_t()> run;
    } cases[] = {
        {"a name the list has", [&] { return Run(kNewTOCStyleCmdBoss, Chapters()); }},
        {"no name", [&] { return Run(kNewTOCStyleCmdBoss, unnamed); }},
        {"saving without a name", [&] { return Run(kSaveTOCStyleCmdBoss, unnamed); }},
        {"deleting [Default]", [&] { return Delete("[Default]"); }},
        {"deleting a name the list lacks", [&] { return Delete("Nowhere"); }},
    };
    // All cases share one document, so a change that one refusal let through would also show in
    // the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any code but 0 counts as a refusal; which one it is does not matter here.
        EXPECT_NE(c.run(), 0);
        EXPECT_EQ(Names(), (std::vector<std::string>{"[Default]", "Chapters"}));
    }
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
}

// A stored style whose entry count promises more than its bytes hold fails
// the read and allocates nothing; a true count reads back.
TEST_F(TOCStylesTest, StoredEntryCountsAreChecked)
{
    // No entry is ever written after the count, so 0 is the only true one. 0x7fffffff is
    // 2147483647, far more entries than the bytes could hold, and -1 tests the sign.
    const struct {
        const char* name;
        int32_t count;
        bool reads;
    } cases[] = {{"no entries", 0, true}, {"a count past the bytes", 0x7fffffff, false}, {"a negative count", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        {
            // The writer and its stream go out of scope before the bytes are read.
            host::MemoryStream out(&bytes);
            AttributeBossIterator writer(nullptr, &out);
            writer.BeginEntry(kTOCStyleBoss);
            writer.BeginSection(ImplementationID(0x7f721));
            // The Xfer calls take their arguments by reference, since the same calls serve
            // reading, so each value needs a variable.
            ZelString name("Lying"), title("Contents");
            UID none = kInvalidUID;
            bool16 off = kFalse;
            int32_t orientation = 0, count = c.count;
            // These fields must stay in the order in which the style reads them, with the count
            // last. Otherwise the "no entries" case would fail too.
            out.XferString(name);
            out.XferString(title);
            out.XferReference(none);
            out.XferBool16(off);
            out.XferBool16(off);
            out.XferBool16(off);
            out.XferInt32(orientation);
            out.XferInt32(count);
            writer.EndSection();
            writer.EndEntry();
            writer.Close();
        }
        host::MemoryStream in{std::span<const uint8_t>(bytes)};
        AttributeBossIterator reader(nullptr, &in);
        ASSERT_FALSE(reader.AtEnd());
        InterfacePtr<IZelUnknown> style(AttributeBossUtilities::ReadBoss(reader));
        InterfacePtr<ITOCStyle> read(style, ITOCStyle::kDefaultIID);
        if (c.reads) {
            ASSERT_TRUE(read);
            EXPECT_EQ(read->GetSettings().name.GetPlatformString(), "Lying");
            EXPECT_EQ(in.GetStreamState(), kStreamStateGood);
        } else {
            EXPECT_EQ(in.GetStreamState(), kStreamStateFailed);
            // After a failed read either outcome will do, no style at all or one without entries.
            // What must not appear is an entry made up from the false count.
            EXPECT_TRUE(!read || read->GetSettings().entries.empty());
        }
    }
}

} // namespace
