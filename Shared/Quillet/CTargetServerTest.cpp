// A headless text panel: the panel boss with its target server, and a
// recording widget observer on the panel's subject. The transcript shows
// what the server tells the panel as the selection changes and the user
// edits: an edit is one undo step over the selected text, a panel without
// text is disabled once, a target is made even for a muted server.
#include "Shared/Quillet/CTargetServer.h"

#include "Shared/Quillet/TextPanelDialogController.h"
#include "Shared/Quillet/TextTargets.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PreviewManager.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Drives a target server from outside and checks what a recording observer heard, the character
// sizes in a story and the count of undo steps. RegisterPanel builds the bosses, the fixture makes
// the story, and Open wires panel, server and recorder together. Type sends a widget change over
// the panel's subject; the server calls the recorder back for the value, commits it and broadcasts
// the result. Since Take empties the log, each expectation covers just what was heard since the
// one before, and a stray entry shows up in the next.
constexpr ClassID kSize{0x1b03};
constexpr ClassID kCharStrand{0x235};
constexpr ClassID kTestPanelBoss{0x7f0a6};
constexpr ClassID kTestDialogPanelBoss{0x7f0a7};
constexpr ImplementationID kTestServerImpl{0x7f0a6};
constexpr ClassID kRecorderBoss{0x7f0a8};
constexpr ImplementationID kRecorderImpl{0x7f0a8};
constexpr ZelIID kRecorderIID{0x7f0a8};
constexpr ClassID kTestDialogBoss{0x7f0a9};      // a dialog with its own server, editing a style
constexpr ImplementationID kTestDialogControllerImpl{0x7f0a9};
constexpr ClassID kTestOuterDialogBoss{0x7f0aa}; // a dialog whose sub-panels have the servers
// A dialog with a working set and a preview, whose fields the test makes wrong.
constexpr ClassID kTestPreviewDialogBoss{0x7f0ab};
constexpr ImplementationID kTestPreviewControllerImpl{0x7f0ab};
constexpr ImplementationID kHostPreviewManagerImpl{0x4035};

// Finds a field wrong while the test says so.
class CWrongFieldController final : public TextPanelDialogController {
public:
    explicit CWrongFieldController(IZelUnknown* boss) : TextPanelDialogController(boss) {}
    // While the flag is set a fixed non-zero widget ID comes back, which the server's preview path
    // takes as a field in error.
    WidgetID ValidateFields() override { return wrong ? WidgetID(0x7f0ab) : TextPanelDialogController::ValidateFields(); }
    // Static, so it holds for each instance and outlives a test: one that sets it has to clear it
    // again.
    static inline bool wrong = false;
};

class CTestServer final : public CTextTargetServer {
public:
    // Supplies the interface id itself, which leaves a constructor that takes only the boss, like
    // the other classes registered below.
    explicit CTestServer(IZelUnknown* boss) : CTextTargetServer(boss, IID_ITEXTTARGETSERVER) {}
};

// A widget observer that writes down what it hears and, asked to write its
// value into a target, applies the size the test typed.
class CRecorder final : public CObserver {
public:
    explicit CRecorder(IZelUnknown* boss) : CObserver(boss, kRecorderIID) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // Cast before the kind of change is known, but read only in the two cases that carry a
        // target. For a widget-changed request the pointer is really an observer.
        auto* target = static_cast<ITextTargetAttributes*>(changedBy);
        switch (change.Get()) {
        case kTargetToWidgetChange.Get(): {
            std::string shown = "none";
            if (target) {
                InterfacePtr<IZelUnknown> value(const_cast<IZelUnknown*>(target->QueryAttributeN(0, kSize, IID_IZELUNKNOWN)));
                InterfacePtr<ITextAttrRealNumber> size(value.get(), ITextAttrRealNumber::kDefaultIID);
                // More than one value logs as mixed, one as its whole number, none as a dash:
                // sizes 10 and 20 give "mixed", and 12.5 would give 12.
                shown = target->CountAttributes(kSize) > 1 ? "mixed" : size ? std::to_string(int(size->Get())) : "-";
            }
            log.push_back((protocol == IID_ITEXTFREQUENTUPDATEPROTOCOL ? "text " : "show ") + shown);
            break;
        }
        case kWidgetToTargetChange.Get(): {
            log.push_back("write");
            auto* attribute = static_cast<IZelUnknown*>(CreateObject(kSize, IID_IZELUNKNOWN));
            // Takes over the reference from CreateObject, so the attribute is released when the
            // case ends, target or not.
            InterfacePtr<IZelUnknown> held(attribute);
            InterfacePtr<ITextAttrRealNumber>(attribute, ITextAttrRealNumber::kDefaultIID)->Set(typed);
            if (target)
                target->ApplyAttribute(attribute, kCharStrand);
            break;
        }
        case kResetAttributeChange.Get(): log.push_back("reset"); break;
        case kWidgetChangedChange.Get(): log.push_back("changed"); break;
        case kEnableWidgetsChange.Get(): log.push_back("enable"); break;
        case kDisableWidgetsChange.Get(): log.push_back("disable"); break;
        // A change that no case expects still shows in the transcript and fails the comparison.
        default: log.push_back("other"); break;
        }
    }
    // Joins the entries with commas and empties the log; nothing heard gives an empty string.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : log)
            out += (out.empty() ? "" : ", ") + line;
        log.clear();
        return out;
    }

    std::vector<std::string> log;
    // What the next write request puts into the target; Type sets it before it sends the request.
    double typed = 0;
};

// The panel lists grow by copying an earlier one, so the bosses differ just in the pairs added.
// The strings that the Class calls return are joined, so that one result reports on them all.
std::string RegisterPanel(host::HostRegistrar& r)
{
    r.Implementation<CTestServer>(kTestServerImpl);
    r.Implementation<CRecorder>(kRecorderImpl);
    // Both sit on their bosses as observers.
    r.InterfaceType(IID_ITEXTTARGETSERVER, IObserver::kDefaultIID);
    r.InterfaceType(kRecorderIID, IObserver::kDefaultIID);
    // Likewise the working set is an ITextAttributes under an id of its own.
    r.InterfaceType(IID_IWORKINGATTRIBUTES, ITextAttributes::kDefaultIID);
    const std::vector<zelres::IDPair> panel{{IControlView::kDefaultIID.Get(), 0xfe5d},
                                            {IPanelControlData::kDefaultIID.Get(), 0xfe5b},
                                            {ISubject::kDefaultIID.Get(), 0x12d},
                                            {IID_ITEXTTARGETSERVER.Get(), kTestServerImpl.Get()}};
    std::vector<zelres::IDPair> dialog = panel;
    // This pair makes the server use a working set. The boss has no dialog controller, so
    // FindDialog finds nothing and edits go on to the text at once.
    dialog.push_back({IID_IWORKINGATTRIBUTES.Get(), 0x7f00f}); // the host's attribute set
    std::string e = r.Class(kTestPanelBoss, kInvalidClass, panel);
    e += r.Class(kTestDialogPanelBoss, kInvalidClass, dialog);
    e += r.Class(kRecorderBoss, kInvalidClass, {{kRecorderIID.Get(), kRecorderImpl.Get()}});
    r.Implementation<TextPanelDialogController>(kTestDialogControllerImpl);
    std::vector<zelres::IDPair> styleDialog = panel;
    // A controller but no working set, so this dialog's target is still made from the selection.
    styleDialog.push_back({IDialogController::kDefaultIID.Get(), kTestDialogControllerImpl.Get()});
    styleDialog.push_back({IStyleInfo::kDefaultIID.Get(), 0x7f00e}); // the host's style data
    e += r.Class(kTestDialogBoss, kInvalidClass, styleDialog);
    r.Implementation<CWrongFieldController>(kTestPreviewControllerImpl);
    // Copied after the working set was added, so working set, controller and preview manager sit
    // on one boss and FindDialog returns the panel itself.
    std::vector<zelres::IDPair> previewDialog = dialog;
    previewDialog.push_back({IDialogController::kDefaultIID.Get(), kTestPreviewControllerImpl.Get()});
    previewDialog.push_back({IPreviewManager::kDefaultIID.Get(), kHostPreviewManagerImpl.Get()});
    e += r.Class(kTestPreviewDialogBoss, kInvalidClass, previewDialog);
    // No target server on this one: a reset has to look for a server among the sub-panels.
    e += r.Class(kTestOuterDialogBoss, kInvalidClass,
                 {{IControlView::kDefaultIID.Get(), 0xfe5d},
                  {IPanelControlData::kDefaultIID.Get(), 0xfe5b},
                  {ISubject::kDefaultIID.Get(), 0x12d},
                  {IDialogController::kDefaultIID.Get(), kTestDialogControllerImpl.Get()}});
    return e;
}

class TargetServerTest : public host::fixtures::HostDocumentTest {
protected:
    TargetServerTest() : HostDocumentTest({RegisterPanel}) {}
    void SetUp() override
    {
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        // Ten characters with the return. TotalLength() counts one more, which is why the size
        // strings below have eleven entries.
        m_model->Insert(0, WideString(u"abcdef\rghi"));
    }
    void TearDown() override
    {
        // The panel goes first, while the model is still held.
        Close();
        m_model = InterfacePtr<ITextModel>();
    }
    // Shows the panel: its server attaches, then the recorder, which asks
    // for the target as a widget observer does.
    void Open(ClassID panelClass)
    {
        m_panel = InterfacePtr<IZelUnknown>(static_cast<IZelUnknown*>(CreateObject(panelClass, IID_IZELUNKNOWN)));
        m_server = InterfacePtr<IObserver>(m_panel, IID_ITEXTTARGETSERVER);
        // The server has to be attached before the request at the end of Open, which reaches it
        // over the subject.
        m_server->AutoAttach();
        m_recorderBoss = InterfacePtr<IZelUnknown>(static_cast<IZelUnknown*>(CreateObject(kRecorderBoss, IID_IZELUNKNOWN)));
        // A plain pointer: the temporary gives its reference back, and m_recorderBoss keeps the
        // recorder alive.
        m_recorder = static_cast<CRecorder*>(InterfacePtr<IObserver>(m_recorderBoss, kRecorderIID).get());
        m_subject = InterfacePtr<ISubject>(m_panel, ISubject::kDefaultIID);
        for (ZelIID protocol : {IID_ITEXTTARGETOBSERVERPROTOCOL, IID_ITEXTFREQUENTUPDATEPROTOCOL})
            m_subject->AttachObserver(m_recorder, protocol, kRecorderIID);
        m_subject->Change(kObserverAttachedChange, IID_ITEXTTARGETSERVER, m_recorder);
    }
    void Close()
    {
        // An empty subject marks a panel that isn't open, so TearDown can call this after a test
        // that opened none.
        if (!m_subject)
            return;
        // The recorder leaves first, so it doesn't hear the refresh AutoDetach may send. The
        // pointers are dropped after both have detached.
        for (ZelIID protocol : {IID_ITEXTTARGETOBSERVERPROTOCOL, IID_ITEXTFREQUENTUPDATEPROTOCOL})
            m_subject->DetachObserver(m_recorder, protocol, kRecorderIID);
        m_server->AutoDetach();
        m_subject = InterfacePtr<ISubject>();
        m_server = InterfacePtr<IObserver>();
        m_recorderBoss = InterfacePtr<IZelUnknown>();
        m_panel = InterfacePtr<IZelUnknown>();
    }
    void Select(int32_t start, int32_t end)
    {
        RangeData range;
        range.start = start;
        range.end = end;
        InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(range, m_story));
        // A failed assertion leaves only this helper, and the test goes on. By the time the
        // command has run, the server has heard of the selection, which the transcripts rely on.
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // The user types a size into the recorder's widget.
    void Type(double size)
    {
        m_recorder->typed = size;
        // Cast to IObserver* before it becomes a void pointer, because that is the type the server
        // casts it back to.
        m_subject->Change(kWidgetChangedChange, IID_ITEXTTARGETSERVER, static_cast<IObserver*>(m_recorder));
    }
    // Changes the text by range, without the selection or the panel. The command takes a length,
    // so 2 to 4 is passed as start 2, length 2.
    void SetSize(int32_t start, int32_t end, double size)
    {
        InterfacePtr<ICommand> cmd(Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(m_model, start, end - start, 0, 0));
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(kSize, IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrRealNumber>(attribute, ITextAttrRealNumber::kDefaultIID)->Set(size);
        // The list has to be filled before the command is processed.
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(attribute);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // One entry for each character, with a space after it, read from the overrides alone: a dash
    // is a character without an override, not one without a size.
    std::string Sizes()
    {
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::string out;
        for (int32_t i = 0; i < m_model->TotalLength(); ++i) {
            InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
                chars->GetOverrides(i)->QueryByClassID(kSize, ITextAttrRealNumber::kDefaultIID)));
            out += (size ? std::to_string(int(size->Get())) : "-") + " ";
        }
        return out;
    }
    std::vector<uint8_t> StoredStrand()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        // Changes held in memory are written back first, so that the bytes read below match the
        // present state.
        db->WriteBackAll();
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        return host::testing::OneSectionRuns(*db, ::GetUID(chars.get()));
    }

    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<IZelUnknown> m_panel, m_recorderBoss;
    InterfacePtr<IObserver> m_server;
    InterfacePtr<ISubject> m_subject;
    // Not owned; usable from Open to Close, while m_recorderBoss holds the boss.
    CRecorder* m_recorder = nullptr;
};

TEST_F(TargetServerTest, APanelFollowsTheSelectionAndCommitsAnEditAsOneUndoStep)
{
    // Two sizes side by side, so that the later selection of 1 to 3 spans both: character 1 has 10
    // and character 2 has 20.
    SetSize(0, 2, 10);
    SetSize(2, 4, 20);
    const std::string sizes = Sizes();
    // Kept as well as the sizes, since equal sizes alone don't prove equal stored bytes.
    const std::vector<uint8_t> stored = StoredStrand();

    Open(kTestPanelBoss);
    EXPECT_EQ(m_recorder->Take(), "show none") << "no text selected: no target";

    // Cursors take no attributes: disabled once, however often they move.
    Select(3, 3);
    // The first cursor took m_lastNoText from -1 to 1. This one and the next find it at 1, and
    // DisableWidget finds the panel disabled already.
    Select(5, 5);
    Select(1, 1);
    EXPECT_EQ(m_recorder->Take(), "disable") << "no target to show";

    Select(1, 3);
    // Shown by the state change and again by the selection change.
    EXPECT_EQ(m_recorder->Take(), "enable, show mixed, show mixed");

    Utils<ICmdUtils> cmds;
    // Counted after the set-up commands, so that only the edit is measured.
    const int32_t steps = cmds->GetUndoCount();
    // Only characters 1 and 2 are selected, so the 10 before them and the 20 after them have to
    // stay.
    Type(16);
    EXPECT_EQ(m_recorder->Take(), "write, show 16") << "the server's own echoes are muted";
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(Sizes(), "10 16 16 20 - - - - - - - ");
    Type(16);
    EXPECT_EQ(m_recorder->Take(), "write, show 16");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "the same value again is no edit";

    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Sizes(), sizes);
    EXPECT_EQ(StoredStrand(), stored) << "undone to the stored bytes";
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Sizes(), "10 16 16 20 - - - - - - - ");

    // The single entry that follows also shows that undo and redo sent the recorder nothing.
    m_subject->Change(kRefreshWidgetsChange, IID_ITEXTTARGETSERVER, nullptr);
    EXPECT_EQ(m_recorder->Take(), "show 16");
}

TEST_F(TargetServerTest, ATargetIsMadeForAMutedServerIntoAnEmptySlotOnly)
{
    Select(0, 2);
    Open(kTestPanelBoss);
    m_recorder->Take();
    // Muting isn't part of IObserver, hence the cast to the server's own type.
    auto* server = dynamic_cast<CTargetServer*>(m_server.get());
    ASSERT_TRUE(server);
    {
        TargetServerMuter muter(server);
        EXPECT_TRUE(server->IsMuted());
        ITextTargetAttributes* slot = nullptr;
        m_subject->Change(kCreateTargetChange, IID_ITEXTTARGETSERVER, &slot);
        // The one who asks owns the new target and deletes it.
        std::unique_ptr<ITextTargetAttributes> made(slot);
        EXPECT_TRUE(dynamic_cast<TextSelectionTarget*>(made.get()));

        // Lives on the stack, so the server must neither delete it nor take it over; the slot has
        // to come back unchanged.
        TextSelectionTarget mine(nullptr);
        ITextTargetAttributes* filled = &mine;
        m_subject->Change(kCreateTargetChange, IID_ITEXTTARGETSERVER, &filled);
        EXPECT_EQ(filled, &mine) << "a filled slot is left";

        // The request reaches the server but stops at the mute check, so the recorder isn't even
        // asked for its value.
        Type(30);
        EXPECT_EQ(m_recorder->Take(), "") << "a muted server ignores edits";
    }
    EXPECT_FALSE(server->IsMuted());
    // Eleven dashes: neither the typed 30 nor the making of a target touched the text.
    EXPECT_EQ(Sizes(), "- - - - - - - - - - - ");
}

TEST_F(TargetServerTest, ADialogEditsItsWorkingSetAndTheSelectionTogether)
{
    // Wider than the selection, so the 12s left at characters 2 and 3 show that the edit ends
    // where the selection does.
    SetSize(0, 4, 12);
    Select(0, 2);
    Open(kTestDialogPanelBoss);
    EXPECT_EQ(m_recorder->Take(), "show 12") << "the working set starts from the selection";

    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    Type(18);
    EXPECT_EQ(m_recorder->Take(), "write, show 18");
    // Reads the set on the boss itself, where the last ApplyToTarget in CommitWidgetChange put the
    // 18.
    InterfacePtr<ITextAttributes> working(m_panel, IID_IWORKINGATTRIBUTES);
    InterfacePtr<ITextAttrRealNumber> size(
        static_cast<ITextAttrRealNumber*>(working->QueryByClassID(kSize, ITextAttrRealNumber::kDefaultIID)));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->Get(), 18);
    EXPECT_EQ(Sizes(), "18 18 12 12 - - - - - - - ");
    // One step for both: the change to the working set adds none of its own.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
}

TEST_F(TargetServerTest, APreviewingDialogShowsItsEditsAsOneStepAndAWrongFieldCommitsNothing)
{
    SetSize(0, 4, 12);
    Select(0, 2);
    Open(kTestPreviewDialogBoss);
    EXPECT_EQ(m_recorder->Take(), "show 12");
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    InterfacePtr<IPreviewManager> preview(m_panel, IPreviewManager::kDefaultIID);
    InterfacePtr<IDialogController> dialog(m_panel, IDialogController::kDefaultIID);

    // Preview off: the working set takes the edit, the text waits.
    Type(18);
    // Shown from the working set, which is why 18 appears while the text keeps 12.
    EXPECT_EQ(m_recorder->Take(), "write, show 18");
    EXPECT_EQ(Sizes(), "12 12 12 12 - - - - - - - ");
    EXPECT_EQ(cmds->GetUndoCount(), steps);

    // Preview on: each edit shows as the one preview step, the edits so far together.
    preview->SetPreviewOn(kTrue);
    // The recorded edits still hold the 18; the 20 takes its place, so the preview writes a single
    // size.
    Type(20);
    EXPECT_EQ(m_recorder->Take(), "write, show 20");
    EXPECT_EQ(Sizes(), "20 20 12 12 - - - - - - - ");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    Type(22);
    (void)m_recorder->Take();
    EXPECT_EQ(Sizes(), "22 22 12 12 - - - - - - - ");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "the next preview replaces the last";

    // A wrong field: nothing is committed, the widgets show the text again.
    CWrongFieldController::wrong = true;
    Type(30);
    // Cleared before the checks, because the flag is shared and would make later validations fail
    // too.
    CWrongFieldController::wrong = false;
    // The 22 is read from the selection through a target of its own; the refused 30 got into
    // neither the working set nor the recorded edits.
    EXPECT_EQ(m_recorder->Take(), "write, show 22");
    EXPECT_EQ(Sizes(), "22 22 12 12 - - - - - - - ");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);

    // OK: the preview put back, the edits applied once.
    preview->UndoPreview();
    preview->SetPreviewOn(kFalse);
    EXPECT_EQ(Sizes(), "12 12 12 12 - - - - - - - ");
    // Writes the recorded edits, which outlive the undone preview: the last accepted size, 22,
    // goes over the 12s.
    dialog->ApplyFields(kOKButtonWidgetID);
    EXPECT_EQ(Sizes(), "22 22 12 12 - - - - - - - ");
    // The preview's step is gone, so the one from OK is the only step after the baseline.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
}

TEST_F(TargetServerTest, ADialogResetsThroughTheFirstServerAndTellsItOfANewStyle)
{
    // There is no override here, so Sizes() would print dashes, while the target reports the size
    // in force.
    Select(0, 2); // the default size, 12
    // Sub-panels: one without a server, then two with one.
    InterfacePtr<IControlView> outer(static_cast<IControlView*>(CreateObject(kTestOuterDialogBoss, IControlView::kDefaultIID)));
    // The same class as the outer dialog: it has a controller but no target server, and gets no
    // sub-panels.
    InterfacePtr<IControlView> bare(static_cast<IControlView*>(CreateObject(kTestOuterDialogBoss, IControlView::kDefaultIID)));
    InterfacePtr<IControlView> first(static_cast<IControlView*>(CreateObject(kTestPanelBoss, IControlView::kDefaultIID)));
    InterfacePtr<IControlView> second(static_cast<IControlView*>(CreateObject(kTestPanelBoss, IControlView::kDefaultIID)));
    InterfacePtr<IPanelControlData> panels(outer, IPanelControlData::kDefaultIID);
    // The bare panel goes in first, so the search has to pass over it to reach a server.
    for (IControlView* panel : {bare.get(), first.get(), second.get()})
        panels->AddWidget(panel);

    // A recorder on each served sub-panel.
    std::vector<InterfacePtr<IZelUnknown>> bosses;
    // Plain pointers; the references in bosses keep the recorders alive.
    std::vector<CRecorder*> recorders;
    for (IControlView* panel : {first.get(), second.get()}) {
        bosses.emplace_back(static_cast<IZelUnknown*>(CreateObject(kRecorderBoss, IID_IZELUNKNOWN)));
        recorders.push_back(static_cast<CRecorder*>(InterfacePtr<IObserver>(bosses.back(), kRecorderIID).get()));
        // Attached without asking for the target, so both logs are empty when the reset comes.
        InterfacePtr<ISubject>(panel, ISubject::kDefaultIID)
            ->AttachObserver(recorders.back(), IID_ITEXTTARGETOBSERVERPROTOCOL, kRecorderIID);
    }
    InterfacePtr<IDialogController> controller(outer, IDialogController::kDefaultIID);
    controller->ResetFields();
    EXPECT_EQ(recorders[0]->Take(), "reset, show 12") << "the first sub-panel with a server";
    // The second panel has a server too; its silence shows that the reset stops at the first.
    EXPECT_EQ(recorders[1]->Take(), "");
    InterfacePtr<IDialogController>(bare, IDialogController::kDefaultIID)->ResetFields(); // nothing to reset
    for (size_t i = 0; i < recorders.size(); ++i)
        InterfacePtr<ISubject>(i ? second : first, ISubject::kDefaultIID)
            ->DetachObserver(recorders[i], IID_ITEXTTARGETOBSERVERPROTOCOL, kRecorderIID);

    // A dialog with its own server, editing a style: a name the workspace
    // lacks is a new style, and the server hears so.
    Open(kTestDialogBoss);
    // The recorder now also hears requests meant for the server, which is how "changed" can get
    // into the transcript; the server itself doesn't broadcast it.
    m_subject->AttachObserver(m_recorder, IID_ITEXTTARGETSERVER, kRecorderIID);
    m_recorder->Take();
    InterfacePtr<IDialogController> dialog(m_panel, IDialogController::kDefaultIID);
    dialog->ResetFields();
    EXPECT_EQ(m_recorder->Take(), "reset, show 12");
    InterfacePtr<IStyleInfo> style(m_panel, IStyleInfo::kDefaultIID);
    style->SetIsParagraphStyle(kTrue);
    // A name and the transcript it should give: an unknown name brings a widget-changed request,
    // one the workspace already has brings none.
    const struct {
        const char* name;
        const char* heard;
    } cases[] = {{"Fresh", "changed"}, {"[No paragraph style]", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        style->SetName(c.name);
        // Neither name counts as a wrong field; they differ only in what the server is told.
        EXPECT_EQ(dialog->ValidateFields(), WidgetID(0));
        EXPECT_EQ(m_recorder->Take(), c.heard);
    }
    m_subject->DetachObserver(m_recorder, IID_ITEXTTARGETSERVER, kRecorderIID);
}

} // namespace
} // namespace quillet
