// The Conversion Warnings dialog in a host with the built module, run
// against a script: its title and text, Save offering "Conversion
// Warnings.txt" and writing CR LF lines, a cancelled pick writing nothing,
// and a failed write alerting with the dialog left open.
#include "Plug-ins/Filters/Quennet/warnings/dialog/WarningsDialogIDs.h"

#include "Plug-ins/Filters/Quennet/OpenConversion.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/Streams.h"
#include "Platform/Orvelle/testing/ScriptedReader.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quennet {
namespace {

// Runs the built module's dialog in a fresh host for each test and checks what it showed, which
// alerts came up and what reached the disk. Answers are queued with Script().Expect before a
// dialog opens, because the script plays the user while Open or the command runs. The dialog is
// reached in three ways: directly through Run, through its command, and through opening a file
// that carries warnings. Each test ends by checking that the script met nothing unexpected.
const char* const kThreeWarnings = "No fill patterns are supported at this time.\n"
                                   "Triple stroke style is converted as solid stroke.\n"
                                   "Inline object is not available\n";

class WarningsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // A failed ASSERT leaves SetUp at once, and gtest then skips the test body.
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        // The module goes in after the host's own parts and before StartUp, the same order
        // BenchDocument uses.
        const host::LoadResult loaded = m_host.LoadPlugIn(QUENNET_MODULE);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(m_host.StartUp(), "");
    }
    void TearDown() override
    {
        // The InterfacePtrs of a test are locals of its body, so they have released their dialogs
        // before the host shuts down here.
        m_host.ShutDown();
        // The environment belongs to the whole process, so the variable is removed before another
        // test can see it.
        unsetenv("VELTRANE_WORKSPACE");
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }

    // The dialog opened on the text: Save pressed once, then Close. The
    // save dialog is answered with path (empty: cancelled).
    InterfacePtr<IDialog> Run(const char* text, const std::string& path)
    {
        vistrel::DialogAnswer dialog;
        dialog.title = "Conversion Warnings";
        dialog.press = kWarningsCloseWidget;
        vistrel::DialogStep save;
        save.kind = vistrel::DialogStep::kClick;
        save.widget = kWarningsSaveWidget;
        dialog.steps = {save};
        // Queued in the order the dialogs open: the warnings dialog first, then the save dialog
        // that its Save click brings up.
        Script().Expect(dialog);
        vistrel::DialogAnswer pick;
        pick.title = "Save As";
        // Widget 0 of the save dialog holds the file name, so typing the path there replaces the
        // offered name.
        if (path.empty())
            pick.press = kCancelButtonWidgetID;
        else
            pick.type = {{WidgetID(0), path}};
        Script().Expect(pick);

        InterfacePtr<IDialogMgr> manager(m_host.ApplicationObject(), IDialogMgr::kDefaultIID);
        // EXPECT with an explicit return, because gtest's ASSERT macros work only in functions
        // returning void.
        EXPECT_TRUE(manager);
        if (!manager)
            return {};
        InterfacePtr<IDialog> d(manager->CreateNewDialog(RsrcSpec{0, kQuennetPluginID, 501, kWarningsDialogView},
                                                         IDialogMgr::kModal));
        EXPECT_TRUE(d);
        if (!d)
            return d;
        InterfacePtr<IStringData> data(d, IStringData::kDefaultIID);
        EXPECT_TRUE(data);
        // The text has to be in place before Open: the controller copies the dialog's string data
        // into the text view when it initializes its fields.
        if (data)
            data->Set(ZelString(text));
        (void)d->Open();
        return d;
    }
    static std::string Contents(const std::string& path)
    {
        // Binary mode keeps the CR bytes, which a text mode read may drop on some platforms.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Shown(const vistrel::DialogTranscript& t, WidgetID id)
    {
        for (const auto& [widget, text] : t.shown)
            if (widget == id)
                return text;
        // Distinguishes a widget absent from the transcript from one that showed an empty text.
        return "<none>";
    }

    // Declared before the host and so destroyed after it, which keeps the workspace folder in
    // place for as long as the host exists.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(WarningsDialog, ShowsTheWarningsAndSaveWritesThemAsCrLfLines)
{
    const std::string out = Path("Conversion Warnings.txt");
    InterfacePtr<IDialog> d(Run(kThreeWarnings, out));
    ASSERT_TRUE(d);
    const auto& transcripts = Script().Transcripts();
    ASSERT_EQ(transcripts.size(), 2u);
    // The save dialog runs inside the Save click and finishes first, so its transcript comes
    // before that of the dialog queued ahead of it.
    const vistrel::DialogTranscript& save = transcripts[0];
    EXPECT_EQ(save.title, "Save As");
    EXPECT_EQ(Shown(save, WidgetID(0)), "Conversion Warnings.txt");
    // Built from the type name "Text" and the extension "TXT" that Save hands to AddExtension.
    EXPECT_EQ(Shown(save, WidgetID(1)), "Text (TXT)\n");
    const vistrel::DialogTranscript& dialog = transcripts[1];
    EXPECT_EQ(dialog.title, "Conversion Warnings");
    EXPECT_EQ(Shown(dialog, kWarningsTextWidget), kThreeWarnings);
    EXPECT_EQ(Shown(dialog, kWarningsSaveWidget), "&Save");
    EXPECT_EQ(Shown(dialog, kWarningsCloseWidget), "Close");
    EXPECT_EQ(dialog.pressed, kWarningsCloseWidget) << "Save leaves the dialog open";
    EXPECT_EQ(Contents(out), "No fill patterns are supported at this time.\r\n"
                             "Triple stroke style is converted as solid stroke.\r\n"
                             "Inline object is not available\r\n");
    EXPECT_TRUE(Script().Alerts().empty());
    EXPECT_EQ(Script().Unexpected(), 0);
}

TEST_F(WarningsDialog, CancelWritesNothingAndAFailedWriteAlertsWithTheDialogOpen)
{
    const std::string out = Path("Conversion Warnings.txt");
    // An empty path makes Run press Cancel in the save dialog, and Save returns before it touches
    // the disk.
    InterfacePtr<IDialog> cancelled(Run(kThreeWarnings, ""));
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(Script().Alerts().empty());

    // A folder that does not exist cannot take the file.
    InterfacePtr<IDialog> failed(Run(kThreeWarnings, Path("missing/Conversion Warnings.txt")));
    ASSERT_TRUE(failed);
    // Alerts add up over the test, so exactly one here also confirms that the cancelled run raised
    // none.
    ASSERT_EQ(Script().Alerts().size(), 1u);
    EXPECT_EQ(Script().Alerts()[0], "Unable to write the conversion warnings file.");
    ASSERT_FALSE(Script().Transcripts().empty());
    // The last transcript is the warnings dialog's, as it closes after the save dialog. Its Close
    // press shows that the script could go on after the alert.
    EXPECT_EQ(Script().Transcripts().back().pressed, kWarningsCloseWidget) << "the dialog stayed until Close";
    EXPECT_EQ(Script().Unexpected(), 0);
}

TEST_F(WarningsDialog, TheCommandOpensTheDialogOnItsText)
{
    // No steps this time: the dialog is only shown and closed, so no save dialog needs an answer.
    vistrel::DialogAnswer close;
    close.title = "Conversion Warnings";
    close.press = kWarningsCloseWidget;
    Script().Expect(close);
    Utils<ICmdUtils> cmdUtils;
    InterfacePtr<ICommand> cmd(cmdUtils->CreateCommand(kOpenWarningsDlgCmdBoss));
    ASSERT_TRUE(cmd);
    InterfacePtr<IStringData> data(cmd, IStringData::kDefaultIID);
    ASSERT_TRUE(data);
    // The text passes from the command's string data to the dialog's, and from there into the text
    // view.
    data->Set(ZelString(kThreeWarnings));
    EXPECT_EQ(cmdUtils->ProcessCommand(cmd.get()), 0);
    // A result of 0 is not enough, since the command returns quietly when it gets no dialog; the
    // transcript proves that one opened.
    ASSERT_EQ(Script().Transcripts().size(), 1u);
    EXPECT_EQ(Shown(Script().Transcripts()[0], kWarningsTextWidget), kThreeWarnings);
    EXPECT_EQ(Script().Unexpected(), 0);
}

// Opening a file at UI level 2 with warnings opens the dialog on them once
// the open is done; without warnings, or at another level, none opens.
TEST_F(WarningsDialog, AnOpenWithWarningsShowsThemAndOtherwiseNoDialogOpens)
{
    const struct {
        const char* name;
        const char* warnings;
        int32_t uiFlags;
        const char* shown; // null: no dialog
    } kCases[] = {
        {"warnings at level 2", "[9050, 9052]", 2,
         "One or more compound path objects may not have been fully converted.\n"
         "Incremental autoleading is not supported. The default autoleading percentage has been applied instead.\n"},
        {"no warnings", "[]", 2, nullptr},
        {"warnings at level 1", "[9050]", 1, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Transcripts pile up across the cases, so each compares with its own start: the first
        // goes from 0 to 1, the other two stay at 1.
        const size_t before = Script().Transcripts().size();
        // A silent case queues no answer, so none is left over for a later dialog.
        if (c.shown) {
            vistrel::DialogAnswer close;
            close.title = "Conversion Warnings";
            close.press = kWarningsCloseWidget;
            Script().Expect(close);
        }
        // Only the warnings list and the UI level differ between the cases; the script is
        // otherwise the same small publication with one colour.
        const std::string json = std::string(R"({"orvelle-script": 1, "readerID": 9,)") +
                                 R"( "format": {"extension": "txt", "fileType": 1}, "warnings": )" + c.warnings +
                                 R"(, "root": {"class": "ORVPublication", "id": 1},)"
                                 R"( "chunks": [{"depth": 1, "element": {"class": "ORVColor", "id": 2}}]})";
        orvelle::OVMemXferBytes bytes;
        bytes.Write(json.data(), json.size());
        orvelle::OVMemStreamRead stream(bytes);
        // Lasts until the end of this pass of the loop and so covers the open below.
        const orvelle::ScopedReaderKind kind(orvelle::scripted::ScriptedReaderKind());
        OrvelleServicer servicer(0);
        const UIDRef document = OpenAsNewDocument(servicer, stream, c.uiFlags, nullptr);
        // The open must succeed in the silent cases too, or the absence of a dialog would prove
        // nothing.
        EXPECT_NE(document.GetDataBase(), nullptr);
        // Runs what the open left scheduled before the transcripts are counted, so that a dialog
        // due after the open has had its chance to appear.
        Utils<ICmdUtils>()->ProcessScheduledCommands();
        const auto& transcripts = Script().Transcripts();
        if (!c.shown) {
            EXPECT_EQ(transcripts.size(), before);
            continue;
        }
        ASSERT_EQ(transcripts.size(), before + 1);
        EXPECT_EQ(transcripts.back().title, "Conversion Warnings");
        EXPECT_EQ(Shown(transcripts.back(), kWarningsTextWidget), c.shown);
    }
    EXPECT_EQ(Script().Unexpected(), 0);
}

} // namespace
} // namespace quennet
