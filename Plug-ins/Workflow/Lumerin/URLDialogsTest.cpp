// The URL entry dialogs through the loaded module: a drag from a browser
// offering both URL formats, pastes too long or with CR-LF pairs, and the
// Add To Workgroup dialog's check against the real server.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Plug-ins/Workflow/Shared/URLFormats.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Vistrel/DragDrop.h"

namespace {

using namespace lumerin;
using lumtest::Host;

class URLDialogs : public lumtest::WorkgroupFixture {
protected:
    // Creates the dialog without opening it. The tests queue the scripted answer first, since the
    // modal Open() runs through that answer before it returns.
    static InterfacePtr<IDialog> Dialog(Host& host, uint32_t view)
    {
        InterfacePtr<ISession> session(host.Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        return InterfacePtr<IDialog>(dialogs->CreateNewDialog(RsrcSpec{0, kLumerinPlugInID, 501, view}, IDialogMgr::kModal));
    }
    static std::string Final(const vistrel::DialogTranscript& t, WidgetID widget)
    {
        for (const auto& [id, text] : t.final)
            if (id == widget)
                return text;
        // Differs from an empty string, so a check for "" also proves that the widget was in the
        // transcript.
        return "(none)";
    }
};

TEST_F(URLDialogs, ADropTakesTheBookmarkFormatDecodedAndPastesAreCutAndLoseTheirCarriageReturns)
{
    auto host = Start("urls");
    const std::string url = URL("urls/a%20b.mrbd");
    vistrel::DialogAnswer drop{"Open From Workgroup...", {}, kCancelButtonWidgetID};
    // The locator is listed first and names another file, so the result shows that the drop
    // target's own order decides, not the order of the drag.
    drop.drop = {{workflow::kURLLocatorFormat, "http://elsewhere.example/other.mrbd"},
                 {workflow::kBookmarkURLFormat, url + "\r\nA title"}};
    host->Script().Expect(drop);
    InterfacePtr<IDialog> open = Dialog(*host, kOpenURLView);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->Open(), kCancelButtonWidgetID);
    ASSERT_EQ(host->Script().Transcripts().size(), 1u);
    const auto& dropped = host->Script().Transcripts()[0];
    EXPECT_EQ(dropped.dropResult, 0);
    // The title after the line break is gone and %20 has become a space.
    EXPECT_EQ(Final(dropped, kURLFieldWidgetID), URL("urls/a b.mrbd"));

    // Only the locator: that one. Neither: refused.
    host->Script().Clear();
    drop.drop = {{workflow::kURLLocatorFormat, url}};
    host->Script().Expect(drop);
    drop.drop = {{"text/plain", url}};
    host->Script().Expect(drop);
    // Each pass opens a new dialog, which uses up one of the two queued answers.
    for (int i = 0; i < 2; ++i) {
        InterfacePtr<IDialog> again = Dialog(*host, kOpenURLView);
        (void)again->Open();
    }
    ASSERT_EQ(host->Script().Transcripts().size(), 2u);
    EXPECT_EQ(Final(host->Script().Transcripts()[0], kURLFieldWidgetID), URL("urls/a b.mrbd"));
    // ProcessDragDrop answers only 0 or 1, so -1 means the drag was turned away earlier, when
    // CouldAcceptTypes found neither format.
    EXPECT_EQ(host->Script().Transcripts()[1].dropResult, -1);
    EXPECT_EQ(Final(host->Script().Transcripts()[1], kURLFieldWidgetID), "");

    host->Script().Clear();
    // 904 characters more than the field's room of 4096. Each is a single byte, so the cut falls
    // at the same place in bytes and in characters.
    const std::string longText(5000, 'u');
    const struct {
        std::string pasted;
        std::string shown;
    } kPastes[] = {{longText, std::string(4096, 'u')}, {"http://h/a\r\nb\r\n", "http://h/a\nb\n"}};
    for (const auto& p : kPastes) {
        vistrel::DialogAnswer paste{"Open From Workgroup...", {}, kCancelButtonWidgetID};
        paste.paste = {{kURLFieldWidgetID, p.pasted}};
        host->Script().Expect(paste);
        InterfacePtr<IDialog> dialog = Dialog(*host, kOpenURLView);
        (void)dialog->Open();
        // The transcripts are not cleared between pastes, so the newest one is the last.
        EXPECT_EQ(Final(host->Script().Transcripts().back(), kURLFieldWidgetID), p.shown);
    }
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

TEST_F(URLDialogs, AddToWorkgroupShowsItsModeAndKeepsItselfOpenOnAURLItCannotReserve)
{
    auto host = Start("reserve");
    // Runs the command as a caller would: the flag goes from its IBoolData to the dialog data's
    // mode, and from there to the check box.
    auto show = [&](bool16 keep) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kShowAddToWorkgroupCmdBoss));
        InterfacePtr<IBoolData> mode(cmd, IBoolData::kDefaultIID);
        // A failed ASSERT leaves only the lambda, not the test around it.
        ASSERT_TRUE(cmd && mode);
        mode->Set(keep);
        // The command succeeds whichever button ends the dialog, because Do() does not pass on the
        // result of Open().
        EXPECT_EQ(lumtest::Process(cmd), 0);
    };
    // The blanks around the text are trimmed before the URL is tried, so the refusal is due to the
    // words themselves.
    host->Script().Expect({"Add To Workgroup", {{kURLFieldWidgetID, "  not a server URL  "}}, kOKButtonWidgetID});
    show(kTrue);
    ASSERT_EQ(host->Script().Transcripts().size(), 1u);
    const auto& refused = host->Script().Transcripts()[0];
    EXPECT_EQ(Final(refused, kKeepCheckedOutBoxWidgetID), "[x] Keep this file checked out for editing");
    // OK was scripted, but ValidateFields answered the URL field instead of 0, so OK did not end
    // the dialog.
    EXPECT_EQ(refused.pressed, kCancelButtonWidgetID) << "the dialog stays open on the URL field";
    EXPECT_FALSE(host->Script().Alerts().empty());

    host->Script().Clear();
    host->Script().Expect({"Add To Workgroup", {{kURLFieldWidgetID, URL("reserve/new.mrbd")}}, kOKButtonWidgetID});
    show(kFalse);
    ASSERT_EQ(host->Script().Transcripts().size(), 1u);
    EXPECT_EQ(Final(host->Script().Transcripts()[0], kKeepCheckedOutBoxWidgetID),
              "[ ] Keep this file checked out for editing");
    EXPECT_EQ(host->Script().Transcripts()[0].pressed, kOKButtonWidgetID);
    // Compared with an empty list rather than tested with empty(), so that a failure prints the
    // alerts.
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

} // namespace
