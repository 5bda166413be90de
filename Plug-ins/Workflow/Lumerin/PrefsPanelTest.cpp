// The workgroup preferences panel in the host's Preferences dialog, opened
// from the workgroup menu through the loaded module: its fresh defaults,
// the switch refused while a managed document is open, a policy that is
// not kept past the run, and the online state left alone.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Public/IActions.h"

namespace {

using namespace lumerin;
using lumtest::Host;

// Drives the panel as a user would: each test queues an answer, performs the menu action, then
// checks both the dialog's transcript and the session's preferences. The fixture's helper clears
// the script before each showing, so transcripts and alerts belong to the latest one. One test
// restarts the host to tell stored policies from those of the run, the other opens and closes a
// managed document around the same answer.
constexpr WidgetID kEnableBox{0x9e27};
constexpr WidgetID kReplacePopup{0x9e31};
constexpr WidgetID kCheckOutPopup{0x9e2d};

class PrefsPanel : public lumtest::WorkgroupFixture {
protected:
    // Chooses Edit > Preferences > Workgroup... with the answer; the panel's
    // transcript.
    static vistrel::DialogTranscript Show(Host& host, vistrel::DialogAnswer answer)
    {
        answer.title = "Preferences";
        host.Script().Clear();
        // The answer has to be queued before the action, since the dialog is shown and finished
        // within PerformAction.
        host.Script().Expect(answer);
        InterfacePtr<ISession> session(host.Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IActionManager> actions(app, IActionManager::kDefaultIID);
        EXPECT_TRUE(actions->PerformAction(kWorkgroupOptionsAction));
        EXPECT_EQ(host.Script().Transcripts().size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty list must not be indexed here.
        return host.Script().Transcripts().empty() ? vistrel::DialogTranscript{} : host.Script().Transcripts()[0];
    }
    static std::string Text(const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id)
    {
        for (const auto& [w, text] : widgets)
            if (w == id)
                return text;
        // Differs from every expected text, so a missing widget fails the comparison visibly.
        return "(none)";
    }
};

TEST_F(PrefsPanel, FreshDefaultsAndAReplacePolicyThatLastsOnlyTheRun)
{
    {
        // The inner block ends this host, and the preferences pointer before it, ahead of the
        // restart below.
        auto host = Start("prefs");
        const auto fresh = Show(*host, {"", {}, kCancelButtonWidgetID});
        // Must be an ASSERT, as the next check reads the first element.
        ASSERT_FALSE(fresh.shown.empty());
        EXPECT_EQ(fresh.shown[0].first, kWorkgroupPrefsPanelWidgetID) << "the workgroup panel comes first";
        const struct {
            WidgetID widget;
            const char* shown;
        } kDefaults[] = {{kEnableBox, "[x] &Enable Workgroup Functionality"},
                         {kCheckOutPopup, "Ask"},
                         {WidgetID(0x9e2e), "Always"},
                         {WidgetID(0x9e2f), "Verify Only"},
                         {WidgetID(0x9e30), "Always"},
                         {kReplacePopup, "Never"}};
        for (const auto& d : kDefaults) {
            SCOPED_TRACE(d.widget.Get());
            EXPECT_EQ(Text(fresh.shown, d.widget), d.shown);
        }

        vistrel::DialogAnswer replace{"", {}, kOKButtonWidgetID};
        replace.pick = {{kReplacePopup, IWorkgroupPrefs::kAlways}};
        (void)Show(*host, replace);
        InterfacePtr<IWorkgroupPrefs> prefs = host->Workspace<IWorkgroupPrefs>();
        EXPECT_EQ(prefs->GetReplaceLinkedFile(), IWorkgroupPrefs::kAlways) << "the command ran";
        EXPECT_EQ(prefs->GetCheckOutOnOpen(), IWorkgroupPrefs::kAsk);

        // Offline, a change confirmed: still offline.
        prefs->SetOnline(kFalse);
        // Applying replaces the switch and the policies together, which is where the online state
        // could get lost.
        vistrel::DialogAnswer never{"", {}, kOKButtonWidgetID};
        never.pick = {{kCheckOutPopup, IWorkgroupPrefs::kNever}};
        (void)Show(*host, never);
        EXPECT_EQ(prefs->GetCheckOutOnOpen(), IWorkgroupPrefs::kNever);
        EXPECT_FALSE(prefs->IsOnline());
        prefs->SetOnline(kTrue);
        EXPECT_EQ(host->Script().Unexpected(), 0);
    }
    auto again = Restart("prefs");
    const auto shown = Show(*again, {"", {}, kCancelButtonWidgetID});
    // Both popups read Never for opposite reasons: replace was set to Always and fell back to its
    // default, while check-out started as Ask and kept the Never chosen above.
    EXPECT_EQ(Text(shown.shown, kReplacePopup), "Never") << "the replace policy is not kept";
    EXPECT_EQ(Text(shown.shown, kCheckOutPopup), "Never") << "the check-out policy is";
}

TEST_F(PrefsPanel, TheSwitchStaysWhileAManagedDocumentIsOpen)
{
    auto host = Start("prefs-open");
    UIDRef doc = NewDocument(*host, 1);
    host->Provider<IAssetLinkService>()->AddDocument(&doc, ZelString(URL("prefs-open/d.mrbd")), kFalse);
    host->Script().ExpectAlert(2); // opened without a check out
    // Without the document open the switch would simply turn, so a failed open ends the test here.
    ASSERT_EQ(host->HostFiles()->Open(SysFile(Replica(*host, URL("prefs-open/d.mrbd"))), &doc), 0);

    vistrel::DialogAnswer off{"", {}, kOKButtonWidgetID};
    off.check = {{kEnableBox, ITriStateControlData::kUnselected}};
    const auto t = Show(*host, off);
    // Exactly one alert: putting the box back does not ask again, and the alert from the opening
    // was cleared by Show.
    EXPECT_EQ(host->Script().Alerts(),
              std::vector<std::string>{"Please close all open managed documents before turning off workgroup functionality."});
    // The dialog was confirmed with the box already back, so the controller found no difference to
    // apply.
    EXPECT_EQ(Text(t.final, kEnableBox), "[x] &Enable Workgroup Functionality");
    EXPECT_TRUE(host->Workspace<IWorkgroupPrefs>()->IsEnabled());

    // With no managed document the switch turns, and the command stores it.
    ASSERT_EQ(host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    (void)Show(*host, off);
    // The same answer as before now passes without an alert, which shows that the open document
    // was the cause.
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    EXPECT_FALSE(host->Workspace<IWorkgroupPrefs>()->IsEnabled());
    // Set directly on the preferences, so the test ends with the switch on, as it began.
    host->Workspace<IWorkgroupPrefs>()->SetEnabled(kTrue);
}

} // namespace
