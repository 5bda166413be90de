// The style-name table load command with a small loader of the test's own:
// it copies paragraph and character styles by name (as the text panels'
// style loader does) and records the other lists it is asked for.
#include "Shared/Quillet/CLoadStyleNameTableCmd.h"

#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "PluginFrame/PlugIn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Both IDs use the same number; they are of different types, one naming the boss and the other its
// implementation.
constexpr ClassID kTestLoadCmdBoss{0x7f0a0};
constexpr ImplementationID kTestLoadCmdImpl{0x7f0a0};

// What the loader was asked for, and the lists at which it answers "stop".
std::vector<uint32_t> gCalls;
// These are globals because the host creates the command object, so a test has no other way to
// reach the loader. The fixture clears both before each test.
std::set<uint32_t> gStopAt;

// Supplies the one pure virtual method and leaves the rest of the base as it is, so the tests run
// the real sequence, progress and source handling.
class CTestLoadCmd final : public CLoadStyleNameTableCmd {
public:
    explicit CTestLoadCmd(IZelUnknown* boss) : CLoadStyleNameTableCmd(boss) {}

protected:
    bool16 LoadNameList(IDocument* source, IDataBase* sourceDB, ZelIID listIID) override
    {
        // Recorded before the stop check, so the list that stops the load appears in gCalls as
        // well.
        gCalls.push_back(listIID.Get());
        if (gStopAt.count(listIID.Get()))
            return kTrue;
        // The remaining lists are only recorded; kFalse lets the load go on to the next one.
        if (listIID.Get() != 0x21a && listIID.Get() != 0x219)
            return kFalse;
        const UIDRef destination = GetDestination();
        InterfacePtr<IStyleNameTable> from(sourceDB, source->GetDocWorkSpace(), listIID);
        InterfacePtr<IStyleNameTable> into(destination, listIID);
        if (!from || !into)
            return kFalse;
        // Entry 0 is the table's root style, which the target has already, so copying starts at 1.
        for (int32_t i = 1; i < from->GetNumStyles(); ++i) {
            // The position advances before the name check, so a style that is skipped still moves
            // the bar. It is a member and not a local, so the count runs on from the paragraph
            // list into the character list. A cancel is noticed before the style in question is
            // created.
            if (ProgressBarInAction(++fProgressPosition))
                return kTrue;
            InterfacePtr<IStyleInfo> info(sourceDB, from->GetNthStyle(i), IStyleInfo::kDefaultIID);
            // A name the target already has is left untouched, whatever the source's style of that
            // name contains.
            if (!info || into->FindEntryByName(info->GetName()) != kInvalidUID)
                continue;
            Utils<ICmdUtils> cmds;
            InterfacePtr<ICommand> cmd(cmds->CreateCommand(listIID.Get() == 0x21a ? kCreateParaStyleCmdBoss : kCreateCharStyleCmdBoss));
            InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(info->GetName());
            // The new style hangs from the target's own root, because a UID from the source
            // database has no meaning in this one.
            InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetBasedOn(into->GetRootStyleUID());
            cmd->SetItemList(UIDList(destination.GetDataBase(), {destination.GetUID()}));
            // The UID is looked up by name once the command has succeeded; a style that could not
            // be created is passed over and does not stop the load.
            if (cmds->ProcessCommand(cmd) == 0)
                fLoadedItems.push_back(into->FindEntryByName(info->GetName()));
        }
        return kFalse;
    }
};

// Besides the command itself, the class carries the data interfaces the base reads: 0xe03 for the
// file, 0x1002 for the choice and 0x1004 for the destination. An empty string as the result means
// that the registration worked.
std::string RegisterLoader(host::HostRegistrar& r)
{
    r.Implementation<CTestLoadCmd>(kTestLoadCmdImpl);
    return r.Class(kTestLoadCmdBoss, kInvalidClass,
                   {{0x1001, kTestLoadCmdImpl.Get()}, {0xe03, 0x1012}, {0x1002, 0x1007}, {0x1004, 0x100d}});
}

// Gives each test a fresh host with two documents. Both have a paragraph style "Head", which
// exercises the skipping of known names, while "Body" and "Emphasis" exist in the source only.
class LoadStyleNameTable : public ::testing::Test {
protected:
    LoadStyleNameTable()
    {
        gCalls.clear();
        gStopAt.clear();
        // Set before StartUp, so that the host starts with a workspace file in the test's own
        // folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        // The loader's class has to be registered before StartUp and after the host's own parts.
        EXPECT_EQ(m_host.RegisterHostPart(RegisterLoader), "");
        EXPECT_EQ(m_host.StartUp(), "");
        gPlugInHost = m_host.HostObject(); // the library runs in this binary, not in a loaded plug-in
        m_source = NewDocument();
        m_target = NewDocument();
        AddStyle(m_source, kCreateParaStyleCmdBoss, "Body");
        AddStyle(m_source, kCreateParaStyleCmdBoss, "Head");
        AddStyle(m_source, kCreateCharStyleCmdBoss, "Emphasis");
        AddStyle(m_target, kCreateParaStyleCmdBoss, "Head");
    }
    ~LoadStyleNameTable() override
    {
        // The host is shut down while gPlugInHost still points to it; only then is the pointer
        // cleared.
        m_host.ShutDown();
        gPlugInHost = nullptr;
        unsetenv("VELTRANE_WORKSPACE");
    }

    UIDRef NewDocument()
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_EQ(handler->New(&document), 0);
        return document;
    }
    static UID Workspace(const UIDRef& document)
    {
        return InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    void AddStyle(const UIDRef& document, ClassID kind, const char* name)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kind));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        cmd->SetItemList(UIDList(document.GetDataBase(), {Workspace(document)}));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // Lists the names in table order without the root style at index 0, so a table holding nothing
    // else gives an empty vector.
    std::vector<std::string> Styles(const UIDRef& document, uint32_t list)
    {
        InterfacePtr<IStyleNameTable> table(document.GetDataBase(), Workspace(document), ZelIID(list));
        std::vector<std::string> names;
        for (int32_t i = 1; i < table->GetNumStyles(); ++i)
            names.push_back(InterfacePtr<IStyleInfo>(document.GetDataBase(), table->GetNthStyle(i), IStyleInfo::kDefaultIID)
                                ->GetName()
                                .GetPlatformString());
        return names;
    }
    // Processes the load; the command's answer.
    int32_t Load(const std::string& file, int32_t choice, bool withFile = true)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTestLoadCmdBoss));
        if (withFile)
            InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(SysFile(file));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(choice);
        // The destination is always the target's workspace; only the source file and the choice
        // vary between calls.
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_target.GetDataBase(), Workspace(m_target)));
        cmd->SetItemList(UIDList(m_target.GetDataBase(), {Workspace(m_target)}));
        const int32_t answer = CmdUtils::ProcessCommand(cmd);
        // The global error is kept for the test and then cleared, so that a failed load cannot
        // influence the commands that follow.
        m_error = ErrorUtils::ZelGetGlobalErrorCode();
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return answer;
    }
    // The source stays open and now has this path, so a Load of the returned file finds the open
    // document instead of opening it a second time.
    std::string SaveSource()
    {
        const std::string path = m_folder.Path() + "/Source.vdoc";
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        const SysFile file(path);
        EXPECT_EQ(handler->SaveAs(m_source, &file, IDocFileHandler::kSuppressUI, 0), 0);
        return path;
    }
    int32_t CountDocuments()
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        return InterfacePtr<IApplication>(session->QueryApplication())->CountDocuments();
    }

    // Declared before the host on purpose or not, the order matters: members are destroyed in
    // reverse, so the folder outlives the host that uses files in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_source, m_target;
    int32_t m_error = 0;
};

TEST_F(LoadStyleNameTable, EachChoiceLoadsItsListsInOrderAndStopsAtTheFirstStop)
{
    const std::string file = SaveSource();
    const struct {
        int32_t choice;
        std::set<uint32_t> stopAt;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0, {}, {0x21a}},
        {1, {}, {0x219}},
        {2, {}, {0x21a, 0x219}},
        {3, {}, {0xcd12}},
        {4, {}, {0x4204}},
        {5, {}, {0x4209}},
        {6, {}, {0x4207}},
        {7, {}, {0xcb04}},
        {8, {}, {0xcd12, 0x4204, 0x4209, 0x4207, 0xcb04}},
        {8, {0x4209}, {0xcd12, 0x4204, 0x4209}},
        {9, {}, {0x11603}},
        {10, {}, {}},
        {-1, {}, {}},
    };
    // All cases share one target, so later ones find the styles already there. That does not
    // matter here, since only the calls and the answers are compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        gCalls.clear();
        gStopAt = c.stopAt;
        const int32_t answer = Load(file, c.choice);
        EXPECT_EQ(gCalls, c.calls);
        // Only a stop makes the answer nonzero. The unknown choices 10 and -1 ask for no list and
        // still succeed.
        EXPECT_EQ(answer == 0, c.stopAt.empty());
        EXPECT_EQ(m_error == IErrorUtils::kFailure, false) << "a stop shows no error";
    }
}

TEST_F(LoadStyleNameTable, AnOpenSourceIsUsedAndAClosedOneOpenedAndClosedAgain)
{
    const std::string file = SaveSource();
    const int32_t documents = CountDocuments();
    ASSERT_EQ(Load(file, 2), 0) << "the source is open";
    EXPECT_EQ(CountDocuments(), documents);
    // "Head" comes first because the target had it before the load; "Body" is appended and the
    // second "Head" is skipped.
    EXPECT_EQ(Styles(m_target, 0x21a), (std::vector<std::string>{"Head", "Body"})) << "a name it has is kept";
    EXPECT_EQ(Styles(m_target, 0x219), (std::vector<std::string>{"Emphasis"}));
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("Load Style"));
    // A single Undo has to take back the styles of both lists, which shows that the sequence
    // groups them.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Styles(m_target, 0x21a), (std::vector<std::string>{"Head"})) << "one step";
    EXPECT_EQ(Styles(m_target, 0x219), (std::vector<std::string>{}));

    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    // From here on m_source refers to a closed document, so the next load has to go through the
    // open command.
    ASSERT_EQ(handler->Close(m_source, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    ASSERT_EQ(Load(file, 0), 0) << "the source opened from its file";
    // The earlier count included the source, which the test has just closed itself. A result equal
    // to the earlier count would mean that the load left its own copy open.
    EXPECT_EQ(CountDocuments(), documents - 1) << "and closed again";
    EXPECT_EQ(Styles(m_target, 0x21a), (std::vector<std::string>{"Head", "Body"}));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Styles(m_target, 0x21a), (std::vector<std::string>{"Head"}));
}

TEST_F(LoadStyleNameTable, ACancelRollsBackEveryListLoadedSoFar)
{
    const std::string file = SaveSource();
    Utils<host::IProgressScript> progress;
    progress->Script()->Clear();
    // Position 3 is "Emphasis": "Body" is 1 and "Head" is 2, although "Head" is skipped. The
    // cancel thus falls in the second list, when "Body" has already been created and there is
    // something to roll back.
    progress->Script()->CancelAt("Loading styles...", 3);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    EXPECT_NE(Load(file, 2), 0);
    EXPECT_NE(m_error, IErrorUtils::kFailure) << "no error shown";
    EXPECT_EQ(Styles(m_target, 0x21a), (std::vector<std::string>{"Head"})) << "Body, loaded first, went back";
    EXPECT_EQ(Styles(m_target, 0x219), (std::vector<std::string>{}));
    // The aborted sequence must not leave an undo step behind either.
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
    ASSERT_FALSE(progress->Script()->Bars().empty());
    const host::ProgressRecord& bar = progress->Script()->Bars().back();
    // The paragraph table counts 3 and the character table 2, so the maximum is 5 although the
    // loader would report only three positions.
    EXPECT_EQ(bar.maximum, 5) << "each table's count, its root style included";
    EXPECT_EQ(bar.statuses, (std::vector<std::string>{"Number of styles loaded: 1", "Number of styles loaded: 2",
                                                      "Number of styles loaded: 3"}));
    EXPECT_TRUE(bar.closed);
}

TEST_F(LoadStyleNameTable, MissingDataOrAnUnreadableSourceChangesNothing)
{
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    // The interface is on the boss but its file is never set, so no open document can match and
    // the load fails while trying to open the source.
    EXPECT_EQ(Load("", 0, false), 1) << "no file data";
    EXPECT_EQ(Load(m_folder.Path() + "/missing.vdoc", 0), 1);
    EXPECT_EQ(m_error, IErrorUtils::kFailure);
    const std::string damaged = m_folder.Path() + "/damaged.vdoc";
    // This file exists but holds no document, unlike the missing one above. It is closed before
    // the load so that its contents are on disk.
    FILE* f = fopen(damaged.c_str(), "wb");
    fputs("not a document", f);
    fclose(f);
    EXPECT_EQ(Load(damaged, 0), 1);
    // Each of the three loads has to fail before a list is requested, so the loader is not called
    // at all.
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(Styles(m_target, 0x21a), (std::vector<std::string>{"Head"}));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
}

} // namespace
} // namespace quillet
