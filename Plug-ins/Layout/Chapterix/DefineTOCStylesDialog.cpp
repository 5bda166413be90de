// The Define TOC Styles dialog: the workspace's TOC styles with a summary of
// the one selected, New, Edit and Delete. Every change made while it is
// open runs inside one command sequence, so Cancel takes all of them back
// and OK keeps them (and makes the selected style current).
#include "Plug-ins/Layout/Chapterix/ChapterixModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace chapterix {

namespace {

// Shows the workspace's TOC styles in a list and turns the buttons into commands on the workspace.
// The controller opens a command sequence before the list is filled, and the commands for New,
// Edit, Delete and OK run while it is open. Closing with valid fields ends the sequence and keeps
// the changes; Cancel, Reset or destruction aborts it. The observer forwards button presses to
// HandleButton and list changes to UpdateStyleInfo. Each action that changes the list refills it
// through FillStyleList, whose mode decides which rows are selected afterwards.
enum class FillMode { kSelectCurrent, kKeep, kRow };

ZelString OnOff(bool16 on) { return Translated(on ? "On" : "Off"); }

// Runs a command that identifies its style by name and not by UID. The result is dropped, so
// callers see a failure only in the list they read afterwards.
void RunNamed(ClassID cls, const ZelString& name)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (InterfacePtr<ITOCStyleNameData> data{cmd, ITOCStyleNameData::kDefaultIID})
        data->SetName(name);
    (void)RunOnWorkspace(cmd);
}

class CDefineTOCStylesController final : public vistrel::CDialogController {
public:
    explicit CDefineTOCStylesController(IZelUnknown* boss) : CDialogController(boss) {}
    // A sequence still held here was never ended by ClosingDialog, so its changes are rolled back
    // and it is not left open on the host.
    ~CDefineTOCStylesController() override
    {
        if (m_sequence)
            Utils<ICmdUtils>()->AbortCommandSequence(m_sequence);
    }

    // The sequence has to begin before the user can press a button; a command run earlier would
    // fall outside it and survive Cancel.
    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        BeginSequence();
        FillStyleList(0, FillMode::kSelectCurrent);
    }
    WidgetID ValidateFields() override { return CDialogController::ValidateFields(); }
    // OK goes through the same handler as the other buttons, while the sequence is still open, so
    // the change of current style belongs to the same step as the edits.
    void ApplyFields(WidgetID pressed) override
    {
        HandleButton(kOKButtonWidgetID);
        CDialogController::ApplyFields(pressed);
    }
    // Aborting brings the styles back as they were when the dialog opened. The list is then filled
    // again, since its rows still show the undone state, and a fresh sequence takes the later
    // changes.
    void ResetFields() override
    {
        if (m_sequence)
            Utils<ICmdUtils>()->AbortCommandSequence(m_sequence);
        m_sequence = nullptr;
        BeginSequence();
        FillStyleList(0, FillMode::kSelectCurrent);
    }
    // After the rollback a new, empty sequence is begun, so m_sequence again refers to a live one;
    // ClosingDialog or the destructor finishes it.
    void UserCancelled(WidgetID) override
    {
        if (m_sequence)
            Utils<ICmdUtils>()->AbortCommandSequence(m_sequence);
        m_sequence = nullptr;
        BeginSequence();
    }
    void ClosingDialog() override
    {
        // A widget ID of 0 means the fields are valid. The pointer is cleared after the end so
        // that the destructor does not abort a sequence already finished.
        if (ValidateFields() == WidgetID(0) && m_sequence) {
            (void)Utils<ICmdUtils>()->EndCommandSequence(m_sequence);
            m_sequence = nullptr;
        }
    }

    // Called by the observer for a button press and by ApplyFields for OK. The selection and the
    // style list are read anew on each call, because earlier commands may have shifted the rows.
    void HandleButton(WidgetID widget)
    {
        std::vector<int32_t> rows;
        SelectedRows(rows);
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        if (!styles)
            return;
        const UIDRef workspace = ActiveWorkspace();
        if (widget == kOKButtonWidgetID) {
            if (rows.empty())
                return;
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetCurrentTOCStyleCmdBoss));
            // Row numbers in the list box equal positions in the style list, so the selected row
            // can be used directly to find the style's UID.
            if (InterfacePtr<IUIDData> data{cmd, IUIDData::kDefaultIID})
                data->Set(UIDRef(workspace.GetDataBase(), styles->GetNthStyle(rows.front())));
            (void)RunOnWorkspace(cmd);
        } else if (widget == kDefineTOCStyleNewWidgetID) {
            NewStyle(styles);
        } else if (widget == kDefineTOCStyleEditWidgetID) {
            if (rows.size() != 1)
                return;
            (void)EditTOCStyle(UIDRef(workspace.GetDataBase(), styles->GetNthStyle(rows.front())), false);
            // Refilled even if the edit was cancelled; the edited row stays selected and its
            // summary is read again.
            FillStyleList(rows.front(), FillMode::kRow);
        } else if (widget == kDefineTOCStyleDeleteWidgetID) {
            if (rows.empty())
                return;
            // The wording follows the number of selected rows: two or more take the plural key.
            const char* question = rows.size() > 1 ? "DefineTOCStyleDeleteWarnPlural" : "DefineTOCStyleDeleteWarnSingular";
            // The alert answers with the number of the button, so anything but 1, the OK button,
            // leaves the styles alone.
            if (vistrel::CAlert::ModalAlert(ZelString(question), ZelString("OK"), ZelString("Cancel"), ZelString(), 1, 0) != 1)
                return;
            // Deletes from the last row up. Names are looked up by position just before each
            // deletion, and removing a row shifts those after it: with rows 1 and 3, deleting 1
            // first would make 3 point at what used to be row 4.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                if (*it > 0) // the default style stays
                    RunNamed(kDeleteTOCStyleCmdBoss, styles->GetNthStyleName(*it));
            FillStyleList(0, FillMode::kKeep);
        }
    }

    // Brings the buttons and the summary in line with the selection. Runs after a selection change
    // and at the end of each refill.
    void UpdateStyleInfo()
    {
        std::vector<int32_t> rows;
        SelectedRows(rows);
        Enable(kDefineTOCStyleNewWidgetID, true);
        Enable(kDefineTOCStyleEditWidgetID, rows.size() == 1);
        // Row 0 is the default style, which cannot be deleted. Looking at the first row is enough
        // as long as the rows come in ascending order: rows 1 and 2 enable the button, rows 0 and
        // 2 do not.
        Enable(kDefineTOCStyleDeleteWidgetID, !rows.empty() && rows.front() != 0);
        ZelString text;
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        const UIDRef workspace = ActiveWorkspace();
        // Without exactly one selected row the UID is invalid, no style is found and the summary
        // stays empty.
        InterfacePtr<ITOCStyle> style(workspace.GetDataBase(), rows.size() == 1 && styles ? styles->GetNthStyle(rows.front()) : kInvalidUID,
                                      ITOCStyle::kDefaultIID);
        if (style) {
            const TOCStyleSettings& s = style->GetSettings();
            std::string t = Translated("Title: ").GetPlatformString() + s.title.GetPlatformString() + "\n\n";
            t += Translated("Styles in Table of Contents:").GetPlatformString() + "\n";
            for (size_t i = 0; i < s.entries.size(); ++i) {
                // Translated on a copy, so the name stored in the style keeps its untranslated
                // form.
                ZelString name = s.entries[i].styleName;
                name.Translate();
                t += name.GetPlatformString();
                // The separator goes between names and a line break after the last: two entries
                // give the first name, the separator, the second name and the break.
                t += i + 1 < s.entries.size() ? Translated("TOCwordSeparator").GetPlatformString() : std::string("\n");
            }
            t += "\n";
            t += Translated("Include Book Publications:").GetPlatformString() + " " + OnOff(s.includeBookDocuments).GetPlatformString() + "\n";
            t += Translated("Include Text Hidden Layers:").GetPlatformString() + " " + OnOff(s.includeHiddenLayers).GetPlatformString() + "\n";
            text = ZelString(t);
        }
        // Set even when the text is empty, which clears the summary of the style selected before.
        SetTextControlData(kTOCStyleInfoWidgetID, text);
    }

private:
    void BeginSequence()
    {
        m_sequence = Utils<ICmdUtils>()->BeginCommandSequence();
        if (m_sequence)
            m_sequence->SetName(Translated("Define TOC Styles Commands"));
    }
    // Leaves rows as it came when the list box is missing; callers pass an empty vector, so that
    // reads as no selection.
    void SelectedRows(std::vector<int32_t>& rows)
    {
        InterfacePtr<vistrel::IListBoxController> list(Widget(kTOCStyleListWidgetID), vistrel::IListBoxController::kDefaultIID);
        if (list)
            list->GetSelectedRows(rows);
    }
    void Enable(WidgetID id, bool on)
    {
        if (IControlView* w = Widget(id))
            w->Enable(on ? kTrue : kFalse);
    }

    // The rows again, one per style in the list's order, and the selection
    // the mode asks for.
    void FillStyleList(int32_t row, FillMode mode)
    {
        IControlView* box = Widget(kTOCStyleListWidgetID);
        InterfacePtr<vistrel::IListBoxController> list(box, vistrel::IListBoxController::kDefaultIID);
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        if (!list || !styles)
            return;
        // The selection has to be read before FillListRows replaces the rows it refers to.
        std::vector<int32_t> kept;
        if (mode == FillMode::kKeep)
            list->GetSelectedRows(kept);
        int32_t current = -1;
        const int32_t n = styles->CountStyles();
        std::vector<ZelString> names;
        for (int32_t i = 0; i < n; ++i) {
            ZelString name = styles->GetNthStyleName(i);
            // The translated name is for display alone; the commands take the name from the style
            // list again.
            name.Translate();
            names.push_back(name);
            // Compared by UID, so the current style is found whatever its name. The index stays -1
            // if no style matches.
            if (styles->GetNthStyle(i) == styles->GetCurrentStyle())
                current = i;
        }
        FillListRows(box, kTOCStyleRowView, kTOCStyleRowTextWidgetID, names);
        std::vector<int32_t> select;
        if (mode == FillMode::kSelectCurrent && current >= 0) {
            select.push_back(current);
        } else if (mode == FillMode::kKeep) {
            // Kept rows are positions, not styles. If rows 2 and 5 were selected and five styles
            // remain, 5 is dropped and 2 now means whichever style moved there.
            for (int32_t r : kept)
                if (r < n)
                    select.push_back(r);
            // If no kept row is left, the selection falls back to the current style.
            if (select.empty() && current >= 0)
                select.push_back(current);
        } else if (mode == FillMode::kRow && n > 0) {
            // Limited to the last row: a request for row 4 in a list of four selects row 3.
            select.push_back(std::min(row, n - 1));
        }
        list->SelectRows(select, kFalse);
        // Called directly, so the summary and buttons match the new selection by the time the
        // refill returns.
        UpdateStyleInfo();
    }

    // Stores a style with starting settings first and then opens the editor on it, because the
    // editor works on a stored style. The proposed name is the key by which the new style is found
    // again or removed.
    void NewStyle(ITOCStyleList* styles)
    {
        const ZelString name = styles->ProposeStyleName();
        const UIDRef workspace = ActiveWorkspace();
        TOCStyleSettings s;
        s.name = name;
        // Book documents are included from the start only when the front document belongs to a
        // book.
        s.includeBookDocuments = FrontDocumentBook(nullptr) ? kTrue : kFalse;
        InterfacePtr<IStyleNameTable> paragraphs(workspace, IStyleNameTable::kDefaultIID);
        s.titleStyle = paragraphs ? paragraphs->GetDefaultStyleUID() : kInvalidUID;
        s.title = Translated("Contents");
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewTOCStyleCmdBoss));
        if (InterfacePtr<ITOCStyleCmdData> data{cmd, ITOCStyleCmdData::kDefaultIID})
            data->SetSettings(s);
        // Zero is success. On a failure there is no style to edit, so the editor is not opened.
        if (RunOnWorkspace(cmd) != 0)
            return;
        // The command does not hand back the new UID here, so it is looked up by the name just
        // stored.
        const UID made = styles->FindStyle(name);
        if (EditTOCStyle(UIDRef(workspace.GetDataBase(), made), true))
            FillStyleList(styles->GetStyleIndex(name), FillMode::kRow);
        else
            RunNamed(kDeleteTOCStyleCmdBoss, name); // a cancelled New leaves nothing
    }

public:
    // The Table of Contents dialog on one stored style, editing it; whether
    // the user confirmed it.
    static bool EditTOCStyle(const UIDRef& style, bool isNew)
    {
        // Checked before a dialog is made, so a UID without a style returns false and shows
        // nothing.
        InterfacePtr<ITOCStyle> stored(style, ITOCStyle::kDefaultIID);
        if (!stored)
            return false;
        InterfacePtr<IDialog> dialog(MakeDialog(kTOCDialogView));
        if (!dialog)
            return false;
        // The style, the result and both flags are set before Open, so they are already on the
        // dialog's boss when it runs.
        if (InterfacePtr<ITOCStyleRef> ref{dialog, ITOCStyleRef::kDefaultIID})
            ref->Set(style);
        // Starts as 1, confirmed; the function reports false only if the value is 0 after Open, so
        // cancelling has to clear it.
        InterfacePtr<IIntData> result(dialog, IIntData::kDefaultIID);
        if (result)
            result->Set(1);
        // The same interface type twice on one dialog: the default ID holds the build mode, the
        // separate ID below the style-editing flag.
        if (InterfacePtr<IBoolData> build{dialog, IBoolData::kDefaultIID})
            build->Set(kFalse);
        if (InterfacePtr<IBoolData> editing{dialog, IID_ITOCSTYLEEDITINGFLAG})
            editing->Set(kTrue);
        if (InterfacePtr<ITextControlData> title{dialog, ITextControlData::kDefaultIID})
            title->SetString(Translated(isNew ? "New Table of Contents Style" : "Define Table of Contents Style"));
        (void)dialog->Open();
        // Read as soon as Open returns, so this depends on Open coming back only after the user
        // has finished.
        return result && result->Get() != 0;
    }

private:
    // The open sequence, or null when none is held. Each path that ends or aborts it outside the
    // destructor also clears or replaces the pointer.
    ICommandSequence* m_sequence = nullptr;
};

class CDefineTOCStylesObserver final : public vistrel::CDialogObserver {
public:
    explicit CDefineTOCStylesObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    // Attaches after the base class; AutoDetach undoes the same widgets and protocols in reverse,
    // before the base class. A widget added to one must be added to the other.
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kTOCStyleListWidgetID, vistrel::kListBoxProtocol);
        for (WidgetID b : kButtons)
            AttachToWidget(b, kButtonPressProtocol);
    }
    void AutoDetach() override
    {
        DetachFromWidget(kTOCStyleListWidgetID, vistrel::kListBoxProtocol);
        for (WidgetID b : kButtons)
            DetachFromWidget(b, kButtonPressProtocol);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        // The cast is unchecked, so this observer may only sit on a boss whose dialog controller
        // is CDefineTOCStylesController.
        auto* self = static_cast<CDefineTOCStylesController*>(controller.get());
        if (!self)
            return;
        // The protocol tells the two sources apart: a button press carries its widget to
        // HandleButton, a list change needs only the refresh.
        if (protocol == kButtonPressProtocol)
            self->HandleButton(WidgetIDOf(subject));
        else if (protocol == vistrel::kListBoxProtocol)
            self->UpdateStyleInfo();
    }

private:
    static constexpr WidgetID kButtons[] = {kDefineTOCStyleEditWidgetID, kDefineTOCStyleNewWidgetID, kDefineTOCStyleDeleteWidgetID,
                                            kDefineTOCStyleLoadWidgetID};
};

} // namespace

// Gives code outside this namespace block access to the static method, which belongs to a class
// with internal linkage.
bool EditTOCStyle(const UIDRef& style, bool isNew) { return CDefineTOCStylesController::EditTOCStyle(style, isNew); }

} // namespace chapterix

ZEL_REGISTER_IMPLEMENTATION(chapterix::CDefineTOCStylesController, kDefineTOCStylesControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(chapterix::CDefineTOCStylesObserver, kDefineTOCStylesObserverImpl)
