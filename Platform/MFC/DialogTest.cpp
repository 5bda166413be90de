#include "Platform/MFC/Dialog.h"
#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/MFC/TerminalDialogHost.h"
#include "Platform/Md/MessageQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

mfc::Dialog SampleDialog()
{
    mfc::Dialog d(77, "Sign In");
    d.Add(10, mfc::ControlKind::Static, "Welcome & more");
    d.Add(11, mfc::ControlKind::Edit, "&Name");
    d.Add(12, mfc::ControlKind::Password, "secret");
    d.Add(13, mfc::ControlKind::CheckBox, "&Remember");
    d.Add(mfc::IDOK, mfc::ControlKind::Button, "&OK");
    d.Add(mfc::IDCANCEL, mfc::ControlKind::Button, "&Cancel");
    d.Add(14, mfc::ControlKind::Button, "&Hidden").visible = false;
    d.Add(15, mfc::ControlKind::Button, "&Later").enabled = false;
    d.Add(16, mfc::ControlKind::Button, "&Rename");
    d.SetDefaultButton(mfc::IDOK);
    return d;
}

TEST(Dialog, TranscriptHidesPasswordsAndAccelerators)
{
    EXPECT_EQ(SampleDialog().Transcript(),
              "[Sign In]\nWelcome & more\nName\n********\n[ ] Remember\n[OK] [Cancel] (Later) [Rename]\n");
    EXPECT_EQ(mfc::StripAccelerator("Fish && &Chips&"), "Fish & Chips");
}

TEST(ScriptedDialogHost, AnswersInOrderAndFlagsMismatches)
{
    mfc::ScriptedDialogHost host;
    host.Expect({77, mfc::IDOK, {{13, true}}, {{11, "alice"}}});
    host.Press(77, 15);         // disabled: cannot be pressed
    host.Press(99, mfc::IDOK);  // another template: not taken by dialog 77
    mfc::Dialog d = SampleDialog();
    EXPECT_EQ(host.RunModal(d), mfc::IDOK);
    EXPECT_TRUE(d.Find(13)->checked);
    EXPECT_EQ(d.Find(11)->text, "alice");
    EXPECT_EQ(host.RunModal(d), mfc::IDCANCEL);
    EXPECT_EQ(host.RunModal(d), mfc::IDCANCEL);
    EXPECT_EQ(host.Unexpected(), 2u);
    EXPECT_EQ(host.StepsLeft(), 1u);
    ASSERT_EQ(host.Shown().size(), 3u);
    EXPECT_EQ(host.Shown()[0].transcript.find("alice"), std::string::npos);  // as shown, before the answer
}

struct TerminalCase {
    const char* input;
    uint32_t pressed;
    bool checked;
    const char* name;
    const char* password;
};

TEST(TerminalDialogHost, ReadsFieldsTogglesAndPresses)
{
    const TerminalCase cases[] = {
        {"bob\npw\nr\nO\n", mfc::IDOK, true, "bob", "pw"},
        {"bob\npw\n\n", mfc::IDOK, false, "bob", "pw"},      // Enter takes the default
        {"bob\npw\nh\nl\nzz\n3\n", mfc::IDCANCEL, false, "bob", "pw"},  // hidden, disabled, unknown ignored
        {"bob\n", mfc::IDCANCEL, false, "bob", "secret"},  // end of input cancels
        {"bob\npw\n4\n", 16, false, "bob", "pw"},  // a letter taken already: by number
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.input);
        std::string input = c.input;
        std::FILE* in = fmemopen(input.data(), input.size(), "r");
        char* outText = nullptr;
        size_t outSize = 0;
        std::FILE* out = open_memstream(&outText, &outSize);
        mfc::TerminalDialogHost host(in, out);
        mfc::Dialog d = SampleDialog();
        EXPECT_EQ(host.RunModal(d), c.pressed);
        EXPECT_EQ(d.Find(13)->checked, c.checked);
        EXPECT_EQ(d.Find(11)->text, c.name);
        EXPECT_EQ(d.Find(12)->text, c.password);
        std::fclose(in);
        std::fclose(out);
        std::string shown(outText, outSize);
        std::free(outText);
        if (c.password != std::string("secret")) {
            EXPECT_NE(shown.find("r=Remember, o=OK (Enter), c=Cancel, 4=Rename> "), std::string::npos) << shown;
        }
        EXPECT_EQ(shown.find("Hidden"), std::string::npos);
    }
}

// Fields labelled by the static text before them, as the program's own
// dialogs lay them out: the context comes first, a value given beforehand
// stays on Enter.
TEST(TerminalDialogHost, LabelledFieldsShowTheirContextFirst)
{
    mfc::Dialog d(136, "Authentication");
    d.Add(1800, mfc::ControlKind::Static, "Connect to \"h\" as:");
    d.Add(0, mfc::ControlKind::Static, "User ID:");
    d.Add(1700, mfc::ControlKind::Edit, "carol");
    d.Add(0, mfc::ControlKind::Static, "Password :");
    d.Add(1701, mfc::ControlKind::Password);
    d.Add(mfc::IDOK, mfc::ControlKind::Button, "&OK");
    d.Add(mfc::IDCANCEL, mfc::ControlKind::Button, "&Cancel");
    d.SetDefaultButton(mfc::IDOK);
    std::string input = "\npw\n\n";
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    char* outText = nullptr;
    size_t outSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    mfc::TerminalDialogHost host(in, out);
    EXPECT_EQ(host.RunModal(d), mfc::IDOK);
    std::fclose(in);
    std::fclose(out);
    std::string shown(outText, outSize);
    std::free(outText);
    EXPECT_EQ(d.Find(1700)->text, "carol");
    EXPECT_EQ(d.Find(1701)->text, "pw");
    EXPECT_EQ(shown.rfind("[Authentication]\nConnect to \"h\" as:\nUser ID [carol]: Password (hidden): ", 0), 0u)
        << shown;
    EXPECT_EQ(shown.find("pw"), std::string::npos) << shown;
}

} // namespace

namespace {

TEST(RunModal, WorkerDialogsRunOnTheMainThread)
{
    mfc::SetMainThread();
    mfc::ScriptedDialogHost host;
    mfc::SetDialogHost(&host);
    host.Press(77, mfc::IDOK);
    mfc::Dialog d = SampleDialog();
    uint32_t pressed = 0;
    std::thread worker([&] { pressed = mfc::RunModal(d); });
    // The worker waits until the main thread pumps.
    while (md::MainThreadQueue().Pump() == 0)
        std::this_thread::yield();
    worker.join();
    EXPECT_EQ(pressed, mfc::IDOK);
    EXPECT_EQ(host.Shown().size(), 1u);
    mfc::SetDialogHost(nullptr);
}

} // namespace
