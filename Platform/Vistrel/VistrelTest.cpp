// The view-resource reader and the dialog script on their own, then the
// actions, questions, modal state and main window in a started host.
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Vistrel/PreviewManager.h"
#include "Platform/Vistrel/Sliders.h"
#include "Platform/Win32/TempFolder.h"
#include <cmath>
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageRange.h"
#include "Platform/Vistrel/ListWidgets.h"

#include "Platform/Public/IActions.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Win32/MessageWindows.h"

#include <gtest/gtest.h>

namespace {

// A view resource as the resource tool writes typed items (little-endian).
std::vector<uint8_t> View(uint32_t widgets, const std::vector<std::pair<uint32_t, std::string>>& items)
{
    // The item list is appended to this buffer field by field, so the order of the calls below is
    // the layout itself: dialog class, dialog ID, width and height, title, widget count, then the
    // widgets.
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        // Lowest byte first: 0x8116 goes in as 16 81 00 00.
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto str8 = [&](const std::string& s) {
        // The length goes into a single byte, so a text given here must stay within 255
        // characters; a longer one would carry a wrong length before its full bytes.
        b.push_back(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    };
    u32(0x8116);
    u32(0x8102);
    // Two 16-bit values, low byte first: 0x0172 is 256 + 114 = 370 and 0x00aa is 170.
    b.insert(b.end(), {0x72, 0x01, 0xaa, 0x00}); // 370 by 170
    str8("ServerLogin");
    // The count is written as the caller gives it and not taken from items, so a test can build a
    // resource whose count disagrees with its content.
    u32(widgets);
    for (const auto& [id, text] : items) {
        u32(0x629);
        u32(id);
        // The flags word: bit 0 set marks the text that follows as a key.
        u32(1);
        str8(text);
    }
    return b;
}

TEST(ViewResource, ReadsTheDialogAndItsWidgetsAndRefusesDamage)
{
    vistrel::ViewLayout v;
    // 59 bytes in all: 28 up to and including the widget count, 18 for the widget with "Realm" and
    // 13 for the one with an empty text.
    const auto good = View(2, {{0x8105, "Realm"}, {0x8106, ""}});
    ASSERT_TRUE(vistrel::ParseViewResource(good, v));
    EXPECT_EQ(v.dialogClass, ClassID(0x8116));
    EXPECT_EQ(v.width, 370);
    EXPECT_EQ(v.height, 170);
    EXPECT_EQ(v.title, "ServerLogin");
    ASSERT_EQ(v.widgets.size(), 2u);
    EXPECT_EQ(v.widgets[0].text, "Realm");
    EXPECT_EQ(v.widgets[1].id, WidgetID(0x8106));

    // Tries each shorter prefix, from no bytes at all to one byte short, so the cut falls inside
    // every field once; the full length is left out because it has to parse.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        vistrel::ViewLayout cutView;
        EXPECT_FALSE(vistrel::ParseViewResource(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), cutView));
    }
    // One byte past the last widget is enough for a refusal: the reader has to end exactly at the
    // end of the bytes.
    auto extra = good;
    extra.push_back(0);
    EXPECT_FALSE(vistrel::ParseViewResource(extra, v)) << "bytes left over";
    EXPECT_FALSE(vistrel::ParseViewResource(View(3, {{1, "a"}, {2, "b"}}), v)) << "fewer widgets than counted";
    EXPECT_FALSE(vistrel::ParseViewResource(View(uint32_t(vistrel::kMaxWidgets + 1), {}), v));
}

TEST(DialogScript, AnswersGoToTheirDialogInOrderAndTheRestIsUnexpected)
{
    vistrel::DialogScript script;
    // Three answers are queued, and the two for the same title differ only in the typed text,
    // which shows below which of them was handed out.
    script.Expect({"Login", {{0x8100, "a"}}, kOKButtonWidgetID});
    script.Expect({"", {}, kCancelButtonWidgetID}); // any dialog
    script.Expect({"Login", {{0x8100, "b"}}, kOKButtonWidgetID});
    vistrel::DialogAnswer a;
    ASSERT_TRUE(script.Take("Login", a));
    EXPECT_EQ(a.type.front().second, "a");
    ASSERT_TRUE(script.Take("Other", a));
    EXPECT_EQ(a.press, kCancelButtonWidgetID);
    // Only the second "Login" answer is left and its title does not match. The call counts one
    // unexpected dialog and leaves that answer in the queue for the next "Login".
    EXPECT_FALSE(script.Take("Other", a));
    EXPECT_EQ(script.Unexpected(), 1);
    ASSERT_TRUE(script.Take("Login", a));
    EXPECT_EQ(a.type.front().second, "b");
    EXPECT_EQ(script.Pending(), 0u);
}

} // namespace

// ---- in a started host of the widget layer alone ---------------------------------


namespace {

constexpr ClassID kTestComponentBoss{0xfe60};
constexpr ImplementationID kTestComponentImpl{0xfe60};
// The host creates the component itself, so the test has no pointer to it; these two globals
// switch its action on or off and count the runs.
bool gTestActionEnabled = true;
int gTestActionsDone = 0;

class CTestActions : public CActionComponent {
public:
    explicit CTestActions(IZelUnknown* boss) : CActionComponent(boss) {}
    void UpdateActionStates(IActionStateList* list) override
    {
        // Fills entry 0 whatever action is asked about, which fits a list that holds the one
        // action being updated.
        list->SetNthActionState(0, gTestActionEnabled ? kEnabledAction : kDisabled_Unselected);
        list->SetNthActionName(0, ZelString("Renamed"));
    }
    void DoAction(ActionID) override { ++gTestActionsDone; }
};

// Google Test builds a new fixture object per test, so each test has a host of its own and sees no
// actions, scripts or windows of another test.
class VistrelHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration gives an empty text on success. A failed ASSERT here ends SetUp and the
        // test body is not run, so tests can rely on a started host.
        ASSERT_EQ(m_host.RegisterHostPart(vistrel::RegisterVistrelPart), "");
        // Adds one class whose action interface is answered by CTestActions. It is registered
        // before StartUp, together with the part under test.
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CTestActions>(kTestComponentImpl);
            return r.Class(kTestComponentBoss, kInvalidClass, {{IActionComponent::kDefaultIID.Get(), kTestComponentImpl.Get()}});
        }), "");
        ASSERT_EQ(m_host.StartUp(), "");
    }
    host::PlugInHost m_host;
};

TEST_F(VistrelHost, ActionsRunThroughTheirComponentWhenEnabled)
{
    InterfacePtr<IActionManager> actions(m_host.ApplicationObject(), IActionManager::kDefaultIID);
    ASSERT_TRUE(actions);
    // Both actions belong to the same component, but only this one has kCustomEnabling, so only
    // its state and name are fetched from the component.
    EXPECT_TRUE(actions->AddAction({kTestComponentBoss, ActionID(0xfe61), PluginID(0), "Custom", "area", kCustomEnabling}));
    EXPECT_TRUE(actions->AddAction({kTestComponentBoss, ActionID(0xfe62), PluginID(0), "Always", "area", 0x80}));
    EXPECT_FALSE(actions->AddAction({kTestComponentBoss, ActionID(0xfe62), PluginID(0), "Again", "area", 0})) << "IDs are one each";
    // Added with positions 20, 10 and 15 on purpose: index 0 must give the item at 10, so the
    // order of adding does not decide. One removal out of three then leaves two.
    actions->AddMenuItem({ActionID(0xfe62), "Main:&Help", 20, 0});
    actions->AddMenuItem({ActionID(0xfe61), "Main:&Help", 10, 0});
    actions->AddMenuItem({ActionID(0), "Main:&Help:-", 15, 0});
    MenuItemInfo first;
    ASSERT_TRUE(actions->GetNthMenuItem(0, first));
    EXPECT_EQ(first.action, ActionID(0xfe61)) << "by path, then position";
    EXPECT_TRUE(actions->RemoveMenuItem(ActionID(0xfe61), "Main:&Help"));
    EXPECT_EQ(actions->CountMenuItems(), 2);

    ZelString name;
    gTestActionEnabled = false;
    // The update asks the component, which answers with its state and also replaces the registered
    // name "Custom".
    EXPECT_EQ(actions->UpdateActionState(ActionID(0xfe61), &name), kDisabled_Unselected);
    EXPECT_EQ(name.GetPlatformString(), "Renamed");
    // Performing checks the state first: a disabled action gives false and DoAction is not
    // reached, so the counter stays at 0.
    EXPECT_FALSE(actions->PerformAction(ActionID(0xfe61)));
    EXPECT_EQ(gTestActionsDone, 0);
    // The global is still false here, yet this action is enabled and keeps its registered name,
    // because its component is not asked.
    EXPECT_EQ(actions->UpdateActionState(ActionID(0xfe62), &name), kEnabledAction) << "no custom enabling";
    EXPECT_EQ(name.GetPlatformString(), "Always");
    gTestActionEnabled = true;
    EXPECT_TRUE(actions->PerformAction(ActionID(0xfe61)));
    EXPECT_EQ(gTestActionsDone, 1);
    EXPECT_FALSE(actions->PerformAction(ActionID(0xfe6f))) << "unknown";
}

TEST_F(VistrelHost, QuestionsTheModalStateAndTheMainWindow)
{
    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    script.ExpectAlert(2);
    // The default button is 1 and the scripted answer 2, so a result of 2 can only come from the
    // script. The next question has no answer queued and 2 as its default.
    EXPECT_EQ(vistrel::CAlert::ModalAlert(ZelString("Go on?"), ZelString("OK"), ZelString("Cancel"), ZelString(), 1, 0), 2);
    EXPECT_EQ(vistrel::CAlert::ModalAlert(ZelString("Again?"), ZelString("OK"), ZelString("Cancel"), ZelString(), 2, 0), 2)
        << "without an answer: the default button";
    ASSERT_EQ(script.Questions().size(), 2u);
    // Three labels were passed, the third empty; the transcript keeps the two that make a button.
    EXPECT_EQ(script.Questions()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_FALSE(script.Questions()[1].expected);
    EXPECT_EQ(script.Unexpected(), 1);

    InterfacePtr<IModalDialogState> modal(m_host.HostObject(), IModalDialogState::kDefaultIID);
    ASSERT_TRUE(modal);
    EXPECT_FALSE(modal->GetState());
    {
        // Two holders overlap, as when one modal dialog opens another. The state is on while they
        // live and off once both have been destroyed at the end of the block.
        AcquireModalDialogState outer(m_host.HostObject());
        AcquireModalDialogState inner(m_host.HostObject());
        EXPECT_TRUE(modal->GetState());
    }
    EXPECT_FALSE(modal->GetState());

    InterfacePtr<IWindow> main(m_host.ApplicationObject(), IWindow::kDefaultIID);
    ASSERT_TRUE(main);
    const win32::HWND window = main->GetNativeWindow();
    EXPECT_NE(window, 0u);
    // Asking again must give the same handle, not a second window.
    EXPECT_EQ(main->GetNativeWindow(), window);
    EXPECT_TRUE(win32::IsWindow(window));
    // Both pointers are emptied before the shutdown so that the test holds no reference to the
    // host's objects while they are taken down. Only the plain handle value is kept for the last
    // check.
    main = InterfacePtr<IWindow>();
    modal = InterfacePtr<IModalDialogState>();
    m_host.ShutDown();
    EXPECT_FALSE(win32::IsWindow(window)) << "gone with the application";
}

} // namespace

TEST_F(VistrelHost, TheModifierKeysAreDownWhileTheScriptHoldsThem)
{
    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    Utils<IKeyboardState> keys;
    ASSERT_TRUE(keys);
    struct Case {
        bool shift, alt, command;
    } const cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        // Labels a failure with the three flags, such as "011" for Alt and Command without Shift.
        SCOPED_TRACE(std::to_string(c.shift) + std::to_string(c.alt) + std::to_string(c.command));
        script.HoldShift(c.shift);
        script.HoldAlt(c.alt);
        script.HoldCommand(c.command);
        EXPECT_EQ(bool(keys->IsShiftPressed()), c.shift);
        EXPECT_EQ(bool(keys->IsOptionAltPressed()), c.alt);
        EXPECT_EQ(bool(keys->IsCommandPressed()), c.command);
    }
    // Clear assigns a new script over the old one, so the reference stays valid and held keys are
    // dropped along with the queues. The last case left Alt down, so the check after it does see a
    // change.
    script.Clear();
    EXPECT_FALSE(keys->IsOptionAltPressed());
}

// The open-file dialog takes the typed lines as its files (only the first
// unless several are allowed, empty lines passed over), the pick of widget
// 1 as its type, and without an answer is cancelled.
TEST_F(VistrelHost, TheOpenFileDialogAnswersTheTypedFilesAndType)
{
    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    // One dialog object serves all the cases, so files or a title from an earlier run must not
    // show up in a later one.
    InterfacePtr<IOpenFileDialog> dialog(CreateObjectTyped<IOpenFileDialog>(kOpenFileDialogBoss));
    ASSERT_TRUE(dialog);
    dialog->AddExtension(ZelString("Documents"), ZelString("mrbd"));
    dialog->AddExtension(ZelString("Any"), ZelString("*"));
    // The cases cover two lines with one file allowed, an empty line between two files, no text at
    // all, and a lone line break that holds only an empty line.
    struct Case {
        bool multiple;
        std::string typed;
        std::vector<std::string> files;
    } const cases[] = {{false, "/a/one\n/a/two", {"/a/one"}},
                       {true, "/a/one\n\n/a/two\n", {"/a/one", "/a/two"}},
                       {true, "", {}},
                       {false, "\n", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The answer is filled by position: title, typed texts, button, no radio buttons, no check
        // boxes, then the pick of index 1 in widget 1.
        script.Expect({"Open", {{WidgetID(0), c.typed}}, kOKButtonWidgetID, {}, {}, {{WidgetID(1), 1}}});
        SysFileList chosen;
        // OK is pressed in every case, but the dialog reports success only when at least one file
        // came out of the typed lines.
        EXPECT_EQ(bool(dialog->DoDialog(nullptr, &chosen, c.multiple ? kTrue : kFalse, nullptr)), !c.files.empty());
        std::vector<std::string> files;
        for (int32_t i = 0; i < chosen.Length(); ++i)
            files.push_back(chosen.GetNthSysFile(i).GetPath());
        EXPECT_EQ(files, c.files);
        // The pick counts from 0 and the filter index from 1, so picking 1 gives 2. It holds even
        // for the cases that choose no file.
        EXPECT_EQ(dialog->GetFilterIndex(), 2);
    }
    EXPECT_EQ(script.Transcripts().back().shown.back().second, "Documents (mrbd)\nAny (*)\n");
    const ZelString title("Pick One");
    SysFileList none;
    // The four answers are used up, so this dialog is cancelled and counted as unexpected. Its
    // transcript is still recorded, under the title passed in instead of "Open".
    EXPECT_FALSE(dialog->DoDialog(nullptr, &none, kTrue, &title));
    EXPECT_EQ(script.Transcripts().back().title, "Pick One");
    EXPECT_EQ(script.Unexpected(), 1);
}

namespace {

class PageRangeBox : public host::fixtures::HostDocumentTest {};

// The page-range edit box reads its own text through the host's page-range
// utility; the utility's check puts the text it checks into the box.
TEST_F(PageRangeBox, TheBoxTextNamesTheDocumentsPages)
{
    // The change to the document's database is wrapped in a transaction. Afterwards there are
    // three pages, so "3-2" can be resolved and "4" cannot.
    m_db->BeginTransaction("Pages");
    host::NewSpread(m_db, {0, 0, 900, 400}, 3);
    m_db->EndTransaction();
    InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    InterfacePtr<ITextControlData> box(CreateObjectTyped<ITextControlData>(vistrel::kPageRangeEditBoxWidgetBoss));
    // The range is asked of the box object itself, so whatever text the box holds at the time of a
    // call is what gets resolved.
    InterfacePtr<IPageRange> range(box, IPageRange::kDefaultIID);
    ASSERT_TRUE(range);
    Utils<IPageRangeUtils> utils;
    EXPECT_TRUE(utils->CheckPageRange(box, document, ZelString("3-2")));
    EXPECT_EQ(box->GetString().GetPlatformString(), "3-2");
    UIDList list;
    EXPECT_TRUE(range->GetPageUIDList(document, &list));
    // Pages are indexed from 0, so page 3 is index 2 and page 2 is index 1. A range written
    // backwards keeps its direction in the list.
    EXPECT_EQ(list.UIDs(), (std::vector<UID>{pages->GetNthPageUID(2), pages->GetNthPageUID(1)}));
    EXPECT_FALSE(utils->CheckPageRange(box, document, ZelString("4")));
    EXPECT_EQ(box->GetString().GetPlatformString(), "4") << "shown even when it names no page";
    // The list still holds two pages from the call before; a failed lookup has to empty it and not
    // leave the old pages standing.
    EXPECT_FALSE(range->GetPageUIDList(document, &list));
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace

// ---- previews ---------------------------------------------------------------------

class PreviewManagerTest : public host::fixtures::HostDocumentTest {
protected:
    // One undoable change: a new object, whose UID comes back.
    UID Make()
    {
        // The change goes through a command so that it lands on the undo stack, which is what the
        // preview manager works with. The new UID is read from the command's item list after
        // processing.
        InterfacePtr<ICommand> make(Utils<ICmdUtils>()->CreateCommand(kNewUIDCmdBoss));
        InterfacePtr<INewUIDCmdData>(make, INewUIDCmdData::kDefaultIID)->Set(m_db, kSplineItemBoss);
        EXPECT_EQ(Utils<ICmdUtils>()->ProcessCommand(make), 0);
        return (*make->GetItemList())[0];
    }
    UID Step(IPreviewManager* preview)
    {
        // A refused step makes no change and must not be closed: EndStep is called only after a
        // BeginStep that succeeded.
        if (!preview->BeginStep())
            return kInvalidUID;
        const UID made = Make();
        preview->EndStep();
        return made;
    }
};

TEST_F(PreviewManagerTest, EachStepReplacesTheLastOffPutsItBackCommitKeepsIt)
{
    InterfacePtr<IPreviewManager> preview(CreateObjectTyped<IPreviewManager>(kDialogBoss));
    ASSERT_TRUE(preview);
    Utils<ICmdUtils> cmds;
    // The undo count before any preview; the later counts are compared with it, so steps already
    // on the stack do not matter.
    const int32_t steps = cmds->GetUndoCount();
    EXPECT_EQ(Step(preview), kInvalidUID) << "off: no step";

    preview->SetStepName(ZelString("Drop Shadow"));
    preview->SetPreviewOn(kTrue);
    const UID first = Step(preview);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_TRUE(preview->HasPreview());
    // BeginStep takes the first preview back before the new change is made, so the stack stays one
    // above the baseline and does not grow to two.
    const UID second = Step(preview);
    ASSERT_NE(second, kInvalidUID);
    // The first preview was put back (its UID free, or made again by the second).
    EXPECT_TRUE(first == second || !m_db->IsValidUID(first));
    EXPECT_TRUE(m_db->IsValidUID(second));
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Drop Shadow");
    EXPECT_TRUE(preview->HasPreview());

    // Switching off undoes the preview still showing: its object is gone and the undo count is
    // back at the baseline.
    preview->SetPreviewOn(kFalse);
    EXPECT_FALSE(m_db->IsValidUID(second));
    EXPECT_EQ(cmds->GetUndoCount(), steps);

    // A step of someone else's after the preview is never undone for it.
    preview->SetPreviewOn(kTrue);
    const UID third = Step(preview);
    // This change is made outside a step and lies on top of the preview, which therefore no longer
    // counts as one. Undoing now would take back the wrong change, so the next step leaves both in
    // place.
    const UID other = Make();
    EXPECT_FALSE(preview->HasPreview());
    const UID fourth = Step(preview);
    EXPECT_TRUE(m_db->IsValidUID(other));
    EXPECT_TRUE(m_db->IsValidUID(third));
    // Commit ends previewing and gives up the claim on the last step, so switching off afterwards
    // has nothing to undo.
    preview->Commit();
    EXPECT_FALSE(preview->IsPreviewOn());
    preview->SetPreviewOn(kFalse);
    EXPECT_TRUE(m_db->IsValidUID(fourth)) << "committed: it stays";
    // The third, the other and the fourth change all remain, one undo step each.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 3);
}

TEST(SliderData, ClampsToItsRangeAndRefusesWhatIsNoNumber)
{
    // Declared before the host so that it is destroyed after it: the folder outlasts everything
    // the host may do in it.
    win32::TempFolder folder;
    // Set before the host starts, so the session path already points into the temporary folder
    // during start-up.
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost h;
    ASSERT_EQ(host::RegisterHostParts(h), "");
    ASSERT_EQ(h.StartUp(), "");
    {
        // The inner block ends the life of the interface pointers before ShutDown. All four are
        // views of one object, so a drag on the slider shows up in the text.
        InterfacePtr<IControlView> box(CreateObjectTyped<IControlView>(kPopupSliderComboBoxWidgetBoss));
        InterfacePtr<ISliderControlData> data(box, ISliderControlData::kDefaultIID);
        InterfacePtr<IPopupSlider> slider(box, IPopupSlider::kDefaultIID);
        InterfacePtr<ITextControlData> text(box, ITextControlData::kDefaultIID);
        ASSERT_TRUE(data && slider && text);
        data->SetRange(0, 100);
        data->SetValue(140, kFalse);
        EXPECT_EQ(data->GetValue(), 100);
        // NaN compares false with both ends of the range, so clamping by comparison alone would
        // not catch it; the value has to stay at the 100 set before.
        data->SetValue(std::nan(""), kFalse);
        EXPECT_EQ(data->GetValue(), 100);
        slider->DragTo(30); // no drag under way
        EXPECT_EQ(text->GetString().GetPlatformString(), "");
        slider->BeginDrag();
        // -5 lies below the range, so the drag stops at its lower end and the box reads "0".
        slider->DragTo(-5);
        EXPECT_EQ(text->GetString().GetPlatformString(), "0");
        slider->DragTo(42.5);
        EXPECT_EQ(text->GetString().GetPlatformString(), "42.5");
        EXPECT_TRUE(slider->IsDragging());
        slider->EndDrag();
        EXPECT_FALSE(slider->IsDragging());
    }
    h.ShutDown();
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    unsetenv("VELTRANE_WORKSPACE");
}
