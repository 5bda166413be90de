// The CJK input preferences on both workspaces and the input-window command,
// with the module loaded into a host of the Japanese feature set.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/input/IAsianInputPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orientyl::test {
namespace {

// Writes down the changes told under the preferences' protocol.
class ChangeSpy : public CObserver {
public:
    // The tests must attach and detach the spy under this same observer ID.
    ChangeSpy() : CObserver(nullptr, ZelIID(0xfe87)) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // A change told without its originator is not recorded, so a recorded entry also shows
        // that the command passed itself along.
        if (protocol == IAsianInputPrefs::kDefaultIID && changedBy)
            changes.push_back(change.Get());
    }
    std::vector<uint32_t> changes;
};

// Starts a host with the module loaded for each test, its session workspace file in a temporary
// folder. The tests reach the preferences through the global utilities, as the command does, and
// compare saved copies of the database byte by byte.
class InputPrefs : public ::testing::Test {
protected:
    InputPrefs()
    {
        // Set before StartUp, so that the host opens its session workspace in the test's own
        // folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host.SetFeatureSet(kJapaneseFeatureSet);
        // Parts, then module, then start-up. The checks are EXPECT because googletest's ASSERT
        // macros cannot be used in a constructor, so a failure here is reported but the later
        // steps still run.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~InputPrefs() override
    {
        // The host goes down while the variable is still set and the folder still exists. In the
        // test that shuts m_host down itself, this is a second call.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Asks the global utilities and not m_host, so it also serves the second host of the
    // persistence test.
    static InterfacePtr<IAsianInputPrefs> SessionPrefs()
    {
        InterfacePtr<IFrontDocUtils> utils(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
        return InterfacePtr<IAsianInputPrefs>(
            utils ? static_cast<IAsianInputPrefs*>(utils->QuerySessionWorkspace(IAsianInputPrefs::kDefaultIID)) : nullptr);
    }
    // The database's saved form, for comparing before a step and after its undo.
    std::string Bytes(IDataBase* db)
    {
        // The counter gives each copy a path of its own, copy0, copy1 and so on, so no call writes
        // over an earlier file.
        const std::string path = m_folder.Path() + "/copy" + std::to_string(m_copies++);
        EXPECT_TRUE(db->SaveACopy(SysFile(path)));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int32_t UseInputWindow(bool16 use)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUseInputWindowCmdBoss));
        EXPECT_TRUE(cmd);
        if (!cmd)
            return 1;
        // The value has to be in place before processing, since the command reads it when it runs.
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(use);
        return CmdUtils::ProcessCommand(cmd);
    }

    // Declared before the host, so destroyed after it: the folder outlives whatever the host still
    // has open.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    int m_copies = 0;
};

TEST_F(InputPrefs, BothWorkspacesStartWithTheDefaults)
{
    // Checked first because the test is about a host of the Japanese feature set; under another
    // one the results below would mean little.
    ASSERT_EQ(WLocaleSetting::GetLocale().featureSet, kJapaneseFeatureSet);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    const UID workspace = InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    InterfacePtr<IAsianInputPrefs> session = SessionPrefs();
    InterfacePtr<IAsianInputPrefs> doc(document.GetDataBase(), workspace, IAsianInputPrefs::kDefaultIID);
    for (IAsianInputPrefs* prefs : {session.get(), doc.get()}) {
        SCOPED_TRACE(prefs == session.get() ? "session workspace" : "document workspace");
        ASSERT_TRUE(prefs);
        double first = 0, second = 0;
        prefs->GetLimits(first, second);
        // Compared exactly: 6.0 and 48.0 have exact double values, and nothing is computed on the
        // way.
        EXPECT_EQ(first, 6.0);
        EXPECT_EQ(second, 48.0);
        EXPECT_FALSE(prefs->GetUseInputWindow());
        EXPECT_TRUE(prefs->GetOptionA());
        EXPECT_TRUE(prefs->GetOptionB());
    }
}

// A setter marks the record changed only when the value differs: the
// workspace stays unmodified after a set to what it holds.
TEST_F(InputPrefs, OnlyADifferentValueMarksTheRecordChanged)
{
    InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs();
    ASSERT_TRUE(prefs);
    IDataBase* db = ::GetDataBase(prefs.get());
    ASSERT_TRUE(db);
    struct Case {
        const char* what;
        void (*set)(IAsianInputPrefs*);
        bool marks;
    };
    // The rows run in order on one record, so each starts from what the rows before it left;
    // reordering them changes the expected marks. The 1e-9 row stores nothing, so the 1e-7 row is
    // still measured from 48.0 and marks. The row after it repeats 48.0 + 1e-7, so that only the
    // first limit differs.
    static const Case cases[] = {
        {"input window to false, as it is", [](IAsianInputPrefs* p) { p->SetUseInputWindow(kFalse); }, false},
        {"input window to true", [](IAsianInputPrefs* p) { p->SetUseInputWindow(kTrue); }, true},
        {"input window to true again", [](IAsianInputPrefs* p) { p->SetUseInputWindow(kTrue); }, false},
        {"limits within 1e-8", [](IAsianInputPrefs* p) { p->SetLimits(6.0, 48.0 + 1e-9); }, false},
        {"second limit off by 1e-7", [](IAsianInputPrefs* p) { p->SetLimits(6.0, 48.0 + 1e-7); }, true},
        {"first limit changed", [](IAsianInputPrefs* p) { p->SetLimits(7.5, 48.0 + 1e-7); }, true},
        {"option A as it is", [](IAsianInputPrefs* p) { p->SetOptionA(kTrue); }, false},
        {"option A off", [](IAsianInputPrefs* p) { p->SetOptionA(kFalse); }, true},
        {"option B off", [](IAsianInputPrefs* p) { p->SetOptionB(kFalse); }, true},
        {"option B off again", [](IAsianInputPrefs* p) { p->SetOptionB(kFalse); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each row, or the mark of an earlier row would be taken for this one's.
        db->SetModified(kFalse);
        c.set(prefs.get());
        EXPECT_EQ(db->IsModified() != kFalse, c.marks);
    }
}

// What a workspace holds outlives the session: the session workspace is
// saved and read back by the next host.
TEST_F(InputPrefs, TheSessionWorkspaceKeepsThePreferences)
{
    {
        // The inner block releases the pointer before the host that owns the record shuts down.
        InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs();
        ASSERT_TRUE(prefs);
        prefs->SetUseInputWindow(kTrue);
        prefs->SetLimits(12.5, 96.0);
        prefs->SetOptionA(kFalse);
    }
    // The first host must be down before the next starts: both use the same workspace file, as the
    // variable is still set.
    m_host.ShutDown();
    host::PlugInHost next;
    next.SetFeatureSet(kJapaneseFeatureSet);
    ASSERT_EQ(host::RegisterHostParts(next), "");
    ASSERT_TRUE(next.LoadPlugIn(ORIENTYL_MODULE).ok);
    ASSERT_EQ(next.StartUp(), "");
    {
        InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs();
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(prefs->GetUseInputWindow());
        double first = 0, second = 0;
        prefs->GetLimits(first, second);
        EXPECT_EQ(first, 12.5);
        EXPECT_EQ(second, 96.0);
        EXPECT_FALSE(prefs->GetOptionA());
        // Option B was never set, so it must come back with its default while the four changed
        // values come back as set.
        EXPECT_TRUE(prefs->GetOptionB());
    }
    next.ShutDown();
}

TEST_F(InputPrefs, TheCommandIsUndoneToTheSameBytes)
{
    InterfacePtr<IAsianInputPrefs> prefs = SessionPrefs();
    ASSERT_TRUE(prefs);
    IDataBase* db = ::GetDataBase(prefs.get());
    // Taken before the command runs, as the state that undo must reproduce.
    const std::string before = Bytes(db);

    InterfacePtr<IFrontDocUtils> utils(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(utils->QuerySessionWorkspace(ISubject::kDefaultIID)));
    ASSERT_TRUE(subject);
    ChangeSpy spy;
    subject->AttachObserver(&spy, IAsianInputPrefs::kDefaultIID, ZelIID(0xfe87));
    ASSERT_EQ(UseInputWindow(kTrue), 0);
    // Detached before undo and redo, so the list holds only what the first run told; the spy is
    // also a local that must not stay attached past the test.
    subject->DetachObserver(&spy, IAsianInputPrefs::kDefaultIID, ZelIID(0xfe87));
    // Comparing the whole vector requires exactly one notice, so a doubled one fails as well.
    EXPECT_EQ(spy.changes, std::vector<uint32_t>{kUseInputWindowCmdBoss.Get()});
    EXPECT_TRUE(prefs->GetUseInputWindow());
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Use Input Window");
    const std::string after = Bytes(db);
    // Shows that the flag reaches the saved bytes; without this, the equal bytes after undo would
    // prove nothing.
    EXPECT_NE(after, before);

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_FALSE(prefs->GetUseInputWindow());
    EXPECT_EQ(Bytes(db), before);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_TRUE(prefs->GetUseInputWindow());
    EXPECT_EQ(Bytes(db), after);

    // Switching it off again is undone to the value the command found.
    ASSERT_EQ(UseInputWindow(kFalse), 0);
    EXPECT_FALSE(prefs->GetUseInputWindow());
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(prefs->GetUseInputWindow());
    // The flag was on before this second command, so undo has to give the bytes of the on state
    // and not those from before the first command.
    EXPECT_EQ(Bytes(db), after);
}

} // namespace
} // namespace orientyl::test
