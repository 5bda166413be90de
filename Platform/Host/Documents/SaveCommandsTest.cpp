// Saves as commands: the file handler's save and save as are announced on
// the document's subject, before and once done, with the command as the
// changer; an observer that schedules one more save under its own name (as
// a plug-in that must store again does) gets it run once, and a save that
// fails is announced only before.
#include "Platform/Host/Documents/DocumentsPart.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drives the file handler's saves in a host of its own while an observer on the document's subject
// writes what it is told into gLog, the state that watcher and test share. A finished save makes
// the watcher schedule another under the name kAgain; the test then runs the scheduled commands
// and compares the log with the expected lines. gLog outlives host and watcher, so it is cleared
// before each save.
std::vector<std::string> gLog;
constexpr const char* kAgain = "Save Document again";

class CSaveWatcher : public CObserver {
public:
    explicit CSaveWatcher(IZelUnknown* boss) : CObserver(boss, IObserver::kDefaultIID) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        auto* cmd = static_cast<ICommand*>(changedBy);
        // The changer arrives as void*, so the cast above holds only for changes made by a
        // command; cmd is not used until protocol, class and null have been checked here.
        if (protocol != IID_IDOCUMENTPROTOCOL || (change != kSaveDocCmdBoss && change != kSaveAsDocCmdBoss) || !cmd)
            return;
        ZelString name;
        cmd->GetName(&name);
        // The class is written in decimal: save 0xe07 reads 3591 and save as 0xe08 reads 3592.
        // State 0 is kNotDone and 2 is kDone.
        gLog.push_back(std::to_string(change.Get()) + " state " + std::to_string(int(cmd->GetCommandState())) + " " +
                       name.GetPlatformString());
        // The name ends the chain: without it the scheduled save's own kDone would schedule yet
        // another. Waiting for kDone also means that a failed save schedules nothing.
        if (cmd->GetCommandState() == ICommand::kDone && name != ZelString(kAgain)) {
            InterfacePtr<ICommand> again(CmdUtils::CreateCommand(kSaveDocCmdBoss));
            // The save takes its database, and the announcer its subject, from the first item, so
            // without this list the second save would fail unannounced on the document.
            again->SetItemList(*cmd->GetItemList());
            again->SetName(ZelString(kAgain));
            CmdUtils::ScheduleCommand(again);
        }
    }
};

TEST(SaveCommands, SavesAreAnnouncedAndAScheduledSaveRunsOnce)
{
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder / "Session.vws").c_str(), 1);
    {
        host::PlugInHost host;
        ASSERT_EQ(host::RegisterCoreParts(host), "");
        ASSERT_EQ(host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CSaveWatcher>(0xfe93);
            return r.Class(0xfe92, kInvalidClass, {{0xfe30, 0xfe93}});
        }),
                  "");
        ASSERT_EQ(host.StartUp(), "");
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef doc;
        ASSERT_EQ(files->New(&doc), 0);
        InterfacePtr<IObserver> watcher(CreateObjectTyped<IObserver>(ClassID(0xfe92)));
        InterfacePtr<ISubject>(doc, ISubject::kDefaultIID)->AttachObserver(watcher, IID_IDOCUMENTPROTOCOL, IObserver::kDefaultIID);

        struct Case {
            const char* what;
            bool saveAs;
            std::vector<std::string> log;
        };
        // The order matters: save refuses a document whose file has an empty path, so save as runs
        // first and gives it one.dat's place on disk for the second case.
        const Case kCases[] = {
            {"save as", true,
             {"3592 state 0 Save Document As", "3592 state 2 Save Document As", "3591 state 0 Save Document again",
              "3591 state 2 Save Document again"}},
            {"save", false,
             {"3591 state 0 Save Document", "3591 state 2 Save Document", "3591 state 0 Save Document again",
              "3591 state 2 Save Document again"}},
        };
        const SysFile file(folder / "one.doc");
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.what);
            gLog.clear();
            InterfacePtr<IDocument> document(doc, IDocument::kDefaultIID);
            ASSERT_EQ(c.saveAs ? files->SaveAs(doc, &file, IDocFileHandler::kSuppressUI, 0) : files->Save(doc, IDocFileHandler::kSuppressUI), 0);
            // Runs the save the watcher scheduled, so that its two lines are in the log before the
            // comparison.
            Utils<ICmdUtils>()->ProcessScheduledCommands();
            EXPECT_EQ(gLog, c.log);
            EXPECT_FALSE(document->IsModified());
            EXPECT_EQ(doc.GetDataBase()->GetSysFile()->GetPath(), file.GetPath());
        }

        // A save as to a file that cannot be written fails, announced only
        // before, and the document keeps its file.
        gLog.clear();
        // The parent folders do not exist, so the database's SaveAs fails and the command returns
        // before it reaches SetSysFile.
        const SysFile nowhere(folder / "missing/folder/two.doc");
        EXPECT_NE(files->SaveAs(doc, &nowhere, IDocFileHandler::kSuppressUI, 0), 0);
        // The failed command left the global error code set; it is cleared so that the later calls
        // start without it.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(gLog, std::vector<std::string>{"3592 state 0 Save Document As"});
        EXPECT_EQ(doc.GetDataBase()->GetSysFile()->GetPath(), file.GetPath());

        InterfacePtr<ISubject>(doc, ISubject::kDefaultIID)->DetachObserver(watcher, IID_IDOCUMENTPROTOCOL, IObserver::kDefaultIID);
        files->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        host.ShutDown();
    }
    unsetenv("VELTRANE_WORKSPACE");
}

} // namespace
