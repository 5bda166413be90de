// The workgroup menu through the loaded module against the real Kestrum and
// Apache: the enabling of every entry for each workgroup state of the front
// document, the submenu that follows it (and its remembered entries across
// a restart), Check Out's collision question, Work Offline and Logoff All
// Servers. Locks of other users and computers are taken with curl.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Public/IActions.h"
#include "Platform/Win32/Registry.h"

namespace {

using namespace lumerin;
using lumtest::Host;
namespace fs = std::filesystem;

// The entries of the submenu in menu order, without separators.
const ActionID kEntries[] = {kOpenFromWorkgroupAction, kCheckOutAction, kCheckInAction, kCancelCheckOutAction,
                             kSaveToWorkgroupAction, kSaveAsToWorkgroupAction, kUpdateAction, kRevertAction,
                             kPlaceFromWorkgroupAction, kVerifyStateAction, kLogoffAllServersAction,
                             kWorkOfflineAction, kWorkgroupServersAction};

// Looks at the menu from three sides: States asks each action whether or not it is shown, Shown
// lists what the submenu contains, and Flags reads what the workspace remembers.
class Menu : public lumtest::WorkgroupFixture {
protected:
    static InterfacePtr<IActionManager> Actions(Host& host)
    {
        InterfacePtr<ISession> session(host.Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        return InterfacePtr<IActionManager>(app, IActionManager::kDefaultIID);
    }
    // Each entry's state as a digit, in the order of kEntries.
    static std::string States(Host& host)
    {
        // Disabled gives 0 and enabled gives 1. In 1100011011111 the second digit is Check Out and
        // the third Check In, which has a digit even while the submenu does not list it.
        std::string out;
        for (ActionID a : kEntries)
            out += char('0' + Actions(host)->UpdateActionState(a, nullptr));
        return out;
    }
    // The submenu as shown, separators left out.
    static std::vector<std::string> Shown(Host& host)
    {
        std::vector<ShownMenuItem> items;
        Actions(host)->ShowMenu(kWorkgroupMenuPath, &items);
        std::vector<std::string> names;
        // Separators come back as items too and are known by their action being zero.
        for (const ShownMenuItem& i : items)
            if (i.action != ActionID(0))
                names.push_back(i.name);
        return names;
    }
    static std::string Flags(Host& host)
    {
        // The digits follow the Entry values: Check Out, Check In, Cancel Check Out, Update,
        // Revert.
        InterfacePtr<IWorkgroupMenuFlags> flags = host.Workspace<IWorkgroupMenuFlags>();
        std::string out;
        for (int32_t e = 0; e < IWorkgroupMenuFlags::kEntries; ++e)
            out += flags->IsPresent(IWorkgroupMenuFlags::Entry(e)) ? '1' : '0';
        return out;
    }
    static void Edit(const UIDRef& doc)
    {
        IDataBase* db = doc.GetDataBase();
        db->BeginTransaction("Edit");
        InterfacePtr<IHierarchy> root(doc, IHierarchy::kDefaultIID);
        // The new frame goes under the root's first child, the same place Frames counts, so one
        // Edit raises that count by exactly one.
        host::NewFrame(db, root->GetChildUID(0), {10, 10, 20, 20});
        db->EndTransaction();
    }
    static int32_t Frames(const UIDRef& doc)
    {
        InterfacePtr<IHierarchy> root(doc, IHierarchy::kDefaultIID);
        InterfacePtr<IHierarchy> spread(root->QueryChild(0));
        // A missing spread gives -1, which cannot be mistaken for an empty one.
        return spread ? spread->GetChildCount() : -1;
    }
    // Asks the server and not the local replica, so it shows whether a check out really took the
    // lock there.
    static bool Locked(const std::string& url)
    {
        return lumtest::LockDiscovery(url).find("activelock") != std::string::npos;
    }
};

// The lock owner texts Kestrum writes: "user ([identifier])".
std::string Owner(const std::string& user, const std::string& identifier)
{
    // Owner("pat", "elsewhere") gives "pat ([elsewhere])". The user and the identifier are what
    // tell the four lock relations apart.
    return user + " ([" + identifier + "])";
}

// Takes one host through the states in order: no document, unmanaged, managed, locked by me here,
// then the three foreign locks, offline and disabled. Each step starts from what the one before
// left, so their order matters.
TEST_F(Menu, EveryStateAndLockRelationEnablesItsEntriesAndTheSubmenuFollows)
{
    auto host = Start("menu");
    // Open, Check Out, Check In, Cancel, Save, Save As, Update, Revert, Place, Verify, Logoff, Offline, Servers.
    const std::vector<std::string> getting = {"&Open...", "Check Ou&t", "&Save", "Save &As...", "&Update", "P&lace...",
                                              "&Verify State", "Lo&goff All Servers", "Work O&ffline",
                                              "Workgroup &Servers..."};
    const std::vector<std::string> holding = {"&Open...", "Check &In", "Ca&ncel Check Out", "&Save", "Save &As...",
                                              "&Revert", "P&lace...", "&Verify State", "Lo&goff All Servers",
                                              "Work O&ffline", "Workgroup &Servers..."};
    struct Case {
        const char* name;
        const char* states;
        const std::vector<std::string>* submenu;
        const char* flags;
    };
    // Flags must be read after Shown: showing the submenu is what triggers the rebuild that
    // updates them.
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(States(*host), c.states);
        EXPECT_EQ(Shown(*host), *c.submenu);
        EXPECT_EQ(Flags(*host), c.flags);
    };
    // Only Open, Logoff All Servers, Work Offline and Workgroup Servers are enabled without a
    // document. The submenu still shows Check Out and Update, disabled.
    check({"no document", "1000000000111", &getting, "10010"});

    UIDRef plain = NewDocument(*host, 1);
    // The one difference from no document is the sixth digit: Save As can bring an unmanaged
    // document into the workgroup.
    check({"not managed", "1000010000111", &getting, "10010"});
    ASSERT_EQ(host->HostFiles()->Close(plain, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);

    const std::string url = URL("menu/story.mrbd");
    UIDRef doc = AddAndOpen(*host, url);
    // Being managed adds Check Out, Update, Place and Verify State to the enabled entries.
    check({"managed, not checked out", "1100011011111", &getting, "10010"});

    // Checked out here: the lock's user and identifier are ours.
    host->Provider<IAssetLinkService>()->CheckOut(&doc, kFalse);
    ASSERT_TRUE(Locked(url));
    check({"checked out here", "1011110111111", &holding, "01101"});
    // A document that may take no placed files keeps Place off.
    InterfacePtr<IDocument>(doc, IDocument::kDefaultIID)->SetReadOnly(kTrue);
    // Only the ninth digit, Place, changes from 1 to 0; the entries of the check out do not depend
    // on this setting.
    check({"checked out here, read-only", "1011110101111", &holding, "01101"});
    InterfacePtr<IDocument>(doc, IDocument::kDefaultIID)->SetReadOnly(kFalse);
    ZelString t[5];
    bool16 locked = kFalse, here = kFalse, mine = kFalse;
    // The texts of our own lock supply the parts for the foreign ones: the first is the token that
    // releases it, the second the user, the last this computer's identifier.
    ASSERT_EQ(host->Session()->LockState(ZelString(url), &locked, &here, &mine, t[0], t[1], t[2], t[3], t[4], nullptr), 0);
    const std::string me = t[1].GetPlatformString(), computer = t[4].GetPlatformString();
    // Our lock has to go first, since the server would refuse a second lock on the same file.
    lumtest::ForeignUnlock(url, t[0].GetPlatformString());

    // The field holds says which submenu is expected, and it follows the computer, not the user.
    // Pat's lock on this computer gives the check-in submenu, while my own lock from another
    // computer gives the check-out one.
    const struct {
        const char* name;
        std::string owner;
        const char* states;
        bool holds;
    } kOthers[] = {
        {"by me on another computer", Owner(me, "elsewhere"), "1100011011111", false},
        {"by another user on this computer", Owner("pat", computer), "1000010011111", true},
        {"by another user elsewhere", Owner("pat", "elsewhere"), "1100011011111", false},
    };
    for (const auto& o : kOthers) {
        const std::string token = lumtest::ForeignLock(url, o.owner);
        bool16 current = kFalse, checkedOut = kFalse; // the replica learns the server's lock
        (void)host->Session()->VerifyReplicaState(ZelString(url), &current, &checkedOut, nullptr);
        check({o.name, o.states, o.holds ? &holding : &getting, o.holds ? "01101" : "10010"});
        if (o.holds) {
            // Shown, but none of a check-out's entries is enabled.
            std::vector<ShownMenuItem> items;
            Actions(*host)->ShowMenu(kWorkgroupMenuPath, &items);
            for (const ShownMenuItem& i : items) {
                if (i.action == kCheckInAction || i.action == kCancelCheckOutAction || i.action == kRevertAction) {
                    EXPECT_EQ(i.state, kDisabled_Unselected) << i.name;
                }
            }
        }
        // Released with its own token, so that the next owner in the table can lock the same file.
        lumtest::ForeignUnlock(url, token);
    }

    // Offline: Work Offline carries its check mark.
    EXPECT_TRUE(Actions(*host)->PerformAction(kWorkOfflineAction));
    EXPECT_FALSE(host->Workspace<IWorkgroupPrefs>()->IsOnline());
    // The mark is tested here by itself because the digit strings above were all taken while
    // online. The second choice of the entry then goes back online.
    EXPECT_EQ(Actions(*host)->UpdateActionState(kWorkOfflineAction, nullptr), kEnabledAction | kSelectedAction);
    EXPECT_TRUE(Actions(*host)->PerformAction(kWorkOfflineAction));
    EXPECT_TRUE(host->Workspace<IWorkgroupPrefs>()->IsOnline());

    // Workgroup functionality off: nothing of it is enabled.
    host->Workspace<IWorkgroupPrefs>()->SetEnabled(kFalse);
    // Even Open and Workgroup Servers, enabled in every other state above, read 0:
    // UpdateActionStates returns before it sets anything. Performing such an action is then
    // refused.
    EXPECT_EQ(States(*host), "0000000000000");
    EXPECT_FALSE(Actions(*host)->PerformAction(kOpenFromWorkgroupAction));
    host->Workspace<IWorkgroupPrefs>()->SetEnabled(kTrue);
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// Uses two hosts on one workspace. The first leaves the flags of a checked-out document behind;
// the second starts with no document, where those flags are wrong until the menu is shown.
TEST_F(Menu, TheSubmenusEntriesAreRememberedAndTheMenuIsLoggedWithItsMarks)
{
    const std::string url = URL("remembered/story.mrbd");
    {
        // The inner block ends the first host before Restart, so its workspace is finished before
        // the second one reads it.
        auto host = Start("remembered");
        UIDRef doc = AddAndOpen(*host, url);
        host->Provider<IAssetLinkService>()->CheckOut(&doc, kFalse);
        (void)Shown(*host);
        EXPECT_EQ(Flags(*host), "01101");
        const vistrel::MenuTranscript& menu = host->Script().Menus().back();
        EXPECT_EQ(menu.path, kWorkgroupMenuPath);
        // Unlike Shown, the transcript keeps the separators, as "-", and gives each entry with its
        // state.
        EXPECT_EQ(menu.items, (std::vector<std::string>{
                                  "&Open...: enabled", "-", "Check &In: enabled", "Ca&ncel Check Out: enabled",
                                  "&Save: enabled", "Save &As...: enabled", "&Revert: enabled", "-",
                                  "P&lace...: enabled", "-", "&Verify State: enabled", "-",
                                  "Lo&goff All Servers: enabled", "Work O&ffline: enabled", "-",
                                  "Workgroup &Servers...: enabled"}));
        UIDRef front = Front();
        ASSERT_EQ(host->FilesOf(front)->Close(front, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    }
    auto again = Restart("remembered");
    // Read before any menu is shown, so this is the stored value and not the result of a rebuild.
    EXPECT_EQ(Flags(*again), "01101") << "read back from the workspace";
    // The menu resource added every entry again: the rebuild makes the
    // menu and the flags agree with no document in front.
    const std::vector<std::string> shown = Shown(*again);
    // Both ways of disagreeing are covered. Check In is in the menu with its flag set and must go;
    // Check Out is in the menu although its flag says absent, and must appear once, not twice.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Check &In"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Check Ou&t"), 1);
    EXPECT_EQ(Flags(*again), "10010");
}

// Each case works on a document of its own, doc1 to doc5, so that no lock or edit carries over
// from the case before.
TEST_F(Menu, CheckOutAsksTheCollisionQuestionOnlyForChangesAndDoesWhatTheAnswerSays)
{
    auto host = Start("collide");
    const struct {
        const char* name;
        bool edit;
        WidgetID choice; // 0: no question expected
        WidgetID press;
        bool lockedAfter;
        bool editsKept; // the document after the check out
    } kCases[] = {
        {"unmodified: no question", false, WidgetID(0), kOKButtonWidgetID, true, false},
        {"discard", true, kCollisionDiscardWidgetID, kOKButtonWidgetID, true, false},
        {"replace", true, kCollisionReplaceWidgetID, kOKButtonWidgetID, true, true},
        {"save as new", true, kCollisionSaveAsNewWidgetID, kOKButtonWidgetID, false, true},
        {"cancel", true, kCollisionReplaceWidgetID, kCancelButtonWidgetID, false, true},
    };
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string url = URL("collide/doc" + std::to_string(++n) + ".mrbd");
        UIDRef doc = AddAndOpen(*host, url);
        // Counted before the edit, so the final count shows whether the added frame survived.
        const int32_t before = Frames(doc);
        if (c.edit)
            Edit(doc);
        // Drops what adding and opening the document recorded; the checks below take the first
        // transcript to be the collision dialog.
        host->Script().Clear();
        if (c.choice != WidgetID(0))
            host->Script().Expect({"Collision Error", {}, c.press, {{kCollisionClusterWidgetID, c.choice}}});
        // The second dialog is cancelled on purpose. It shows that save-as-new leads to Save As,
        // while the document stays unlocked and keeps its edit.
        if (c.choice == kCollisionSaveAsNewWidgetID && c.press == kOKButtonWidgetID)
            host->Script().Expect({"Save As To Workgroup Server", {}, kCancelButtonWidgetID}); // Save As instead
        EXPECT_TRUE(Actions(*host)->PerformAction(kCheckOutAction));
        const auto& shown = host->Script().Transcripts();
        if (c.choice == WidgetID(0)) {
            EXPECT_TRUE(shown.empty());
        } else {
            // Stops the test here if no dialog came up, because front() on an empty list is
            // undefined.
            ASSERT_FALSE(shown.empty());
            const auto& dialog = shown.front();
            EXPECT_EQ(dialog.title, "Collision Error");
            const std::string name = "doc" + std::to_string(n) + ".mrbd";
            EXPECT_TRUE(std::any_of(dialog.shown.begin(), dialog.shown.end(), [&](const auto& w) {
                // A position of 0 means the message begins with these words, so the rest of its
                // text is left open.
                return w.second.find("You modified " + name + " offline") == 0;
            }));
            // Beside the message: the warning icon.
            EXPECT_TRUE(std::any_of(dialog.shown.begin(), dialog.shown.end(), [&](const auto& w) {
                return w.first == kCollisionIconWidgetID && w.second == "icon 3007";
            }));
        }
        EXPECT_EQ(Locked(url), c.lockedAfter);
        // The handler works with its own reference and does not tell the test's doc about a
        // reopened document, so the result is read from whatever is in front now.
        UIDRef front = Front();
        ASSERT_TRUE(front.GetDataBase());
        // After "discard" the count is back at its value before the edit; after "replace" it is
        // one higher. The unmodified case expects no difference.
        EXPECT_EQ(Frames(front), before + (c.editsKept ? 1 : 0));
        EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
        EXPECT_EQ(host->Script().Unexpected(), 0);
        // Closed without questions, so that the kept edits do not raise one and the next case
        // starts with its own document in front.
        ASSERT_EQ(host->FilesOf(front)->Close(front, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    }
}

// Takes Verify State through a free file and one locked by another user, then checks the text of
// the log-off alert.
TEST_F(Menu, LogoffAllServersSaysSoAndVerifyStateNamesTheLock)
{
    auto host = Start("verify");
    const std::string url = URL("verify/story.mrbd");
    UIDRef doc = AddAndOpen(*host, url);
    host->Script().Clear();
    EXPECT_TRUE(Actions(*host)->PerformAction(kVerifyStateAction));
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{"The file is available for check out."});

    // The replica is not refreshed after this lock, unlike in the first test: Verify State has to
    // find it on the server itself.
    const std::string token = lumtest::ForeignLock(url, Owner("pat", "elsewhere"));
    host->Script().Clear();
    EXPECT_TRUE(Actions(*host)->PerformAction(kVerifyStateAction));
    // The message names only the user, though the lock's owner text also contains the identifier.
    // It is the default branch of VerifyState, with the URL and the owner filled in.
    EXPECT_EQ(host->Script().Alerts(),
              std::vector<std::string>{"The associated resource " + url + " is checked out by pat. You cannot save changes"});
    lumtest::ForeignUnlock(url, token);

    host->Script().Clear();
    host->Script().ExpectAlert(1);
    EXPECT_TRUE(Actions(*host)->PerformAction(kLogoffAllServersAction));
    // This alert is looked up among the questions because it is raised with buttons through
    // ModalAlert, whereas the messages of Verify State are recorded as alerts.
    ASSERT_EQ(host->Script().Questions().size(), 1u);
    EXPECT_EQ(host->Script().Questions()[0].text, "You are now logged off all servers.");
    EXPECT_EQ(host->Script().Questions()[0].buttons, std::vector<std::string>{"OK"});
    (void)doc;
}

// Logoff All Servers makes the session forget the login: the Digest folder
// asks again.
TEST_F(Menu, AfterLogoffAllServersTheDigestFolderAsksForALoginAgain)
{
    auto host = Start("");
    using Answer = vistrel::DialogAnswer;
    const ZelString digest(lumtest::Server().BaseUrl() + "/digest/");
    const Answer login{"Login", {{0x8100, wgtest::ApacheDavServer::kUser}, {0x8101, wgtest::ApacheDavServer::kPassword}}};
    // One answer is supplied for two requests. The second must pass on the login kept from the
    // first, which the single transcript confirms.
    host->Script().Expect(login);
    bool16 exists = kFalse, collection = kFalse;
    ASSERT_EQ(host->Session()->Exists(digest, &exists, &collection), 0);
    ASSERT_EQ(host->Session()->Exists(digest, &exists, &collection), 0);
    EXPECT_EQ(host->Script().Transcripts().size(), 1u) << "the login is kept";

    host->Script().ExpectAlert(1);
    EXPECT_TRUE(Actions(*host)->PerformAction(kLogoffAllServersAction));
    // The answer is offered again, and the count of two proves that it was used; had the login
    // been kept, the request would have passed with one transcript. The log-off alert does not
    // count as a dialog here.
    host->Script().Expect(login);
    ASSERT_EQ(host->Session()->Exists(digest, &exists, &collection), 0);
    ASSERT_EQ(host->Script().Transcripts().size(), 2u) << "asked again after the log-off";
    EXPECT_EQ(host->Script().Transcripts()[1].title, "Login");
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// Without the client library no workgroup entry is enabled, Open and
// Workgroup Servers included, and choosing one does nothing.
TEST_F(Menu, WithoutTheClientLibraryNothingOfTheWorkgroupIsEnabled)
{
    // No common files folder, so no library (one that an earlier host of
    // this process loaded would be found again by its old path).
    win32::HKEY key = 0;
    ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, win32::kSystemVersionKey, 0, nullptr, 0,
                                     win32::KEY_WRITE, nullptr, &key, nullptr),
              0);
    ASSERT_EQ(win32::RegSetValueExA(key, "CommonFilesDir", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(""), 1), 0);
    {
        lumtest::Server();
        // The block ends this host before the registry value is deleted, so the value is in place
        // for the host's whole life.
        Host host(Host::Options{false, "workspace-nolibrary.vws", true});
        // Either outcome will do: no session at all, or one that is not connected.
        EXPECT_FALSE(host.Session() && host.Session()->IsConnected());
        // Open and Workgroup Servers are enabled in any document state once UpdateActionStates
        // gets past its first test, so zeros throughout show that it returned there.
        EXPECT_EQ(States(host), "0000000000000");
        EXPECT_FALSE(Actions(host)->PerformAction(kOpenFromWorkgroupAction));
        EXPECT_FALSE(Actions(host)->PerformAction(kWorkgroupServersAction));
        // A refused action must also stay silent: no dialog may have opened for either of the two.
        EXPECT_EQ(host.Script().Transcripts().size(), 0u);
        EXPECT_EQ(host.Script().Unexpected(), 0);
    }
    // The value has to be removed again, or hosts started later in this process would read it.
    win32::RegDeleteValueA(key, "CommonFilesDir");
    win32::RegCloseKey(key);
}

} // namespace
