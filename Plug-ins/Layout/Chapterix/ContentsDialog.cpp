// The Table of Contents dialog's controller: a working copy of one TOC
// style (its title, options and entries, in ITOCEntryList) that OK either
// builds into the front document (build mode: the build and place steps in
// one sequence, one undo step) or writes back to the style it edits.
#include "Plug-ins/Layout/Chapterix/ChapterixInterfaces.h"
#include "Plug-ins/Layout/Chapterix/ChapterixModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace chapterix {

namespace {

constexpr const char* kTOCTitleStyleName = "TOC title";
constexpr const char* kTOCBodyTextStyleName = "TOC body text";

// A default paragraph style made when missing, of the point size the table
// takes (the text attribute this host gives the same meaning); its UID, or
// kInvalidUID when the command fails.
UID MakeDefaultStyle(const char* name, double pointSize)
{
    const UIDRef workspace = ActiveWorkspace();
    InterfacePtr<IStyleNameTable> table(workspace, IStyleNameTable::kDefaultIID);
    if (!table)
        return kInvalidUID;
    // A style of that name that already exists is returned as it stands, its point size untouched.
    // Callers may therefore ask repeatedly: of three entries wanting the body text style, the
    // first makes it and the other two find it.
    if (const UID found = table->FindEntryByName(ZelString(name)); found != kInvalidUID)
        return found;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
    InterfacePtr<IStyleInfo> info(cmd, IStyleInfo::kDefaultIID);
    InterfacePtr<ITextAttributes> attributes(cmd, ITextAttributes::kDefaultIID);
    if (!info || !attributes)
        return kInvalidUID;
    info->SetName(ZelString(name));
    info->SetIsParagraphStyle(kTrue);
    info->SetBasedOn(kInvalidUID);
    info->SetNextStyle(kInvalidUID);
    AttributeBossList list;
    // The size is an attribute object applied to the new style's list. If it can't be had, the
    // style is still made, with an empty list.
    InterfacePtr<IZelUnknown> size(static_cast<IZelUnknown*>(CreateObject(kTextAttrPointSizeBoss, IID_IZELUNKNOWN)));
    if (InterfacePtr<ITextAttrRealNumber> value{size, ITextAttrRealNumber::kDefaultIID}) {
        value->Set(pointSize);
        list.ApplyAttribute(size);
    }
    attributes->SetList(list);
    // The failure is handed on as kInvalidUID, so the global error code is cleared rather than
    // left set for whatever runs next.
    if (RunOnWorkspace(cmd) != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return kInvalidUID;
    }
    // The command hands back no UID here, so the new style is looked up by its name once the
    // command has run.
    return table->FindEntryByName(ZelString(name));
}

// The entries, the title style and the mode flags live on interfaces of the dialog's own boss; the
// members hold the shown style and what InitializeFields collected. LoadStyle copies a style into
// the fields and the entry list, Gathered reads them back into one TOCStyleSettings, and
// ApplyFields and HandleButton give that to commands. Until then edits stay in the working copy,
// with m_custom recording that it differs from the style.
class CContentsDialogController final : public vistrel::CDialogController {
public:
    explicit CContentsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    // The steps depend on each other: the book is found before the style names are collected, the
    // names are in place before LoadStyle filters the entries by them, and RefreshLists then shows
    // the entries LoadStyle left.
    void InitializeFields() override
    {
        m_custom = false;
        CDialogController::InitializeFields();
        InterfacePtr<ITOCStyleRef> ref(this, ITOCStyleRef::kDefaultIID);
        m_style = ref ? ref->GetRef() : UIDRef();
        m_bookPath = ZelString();
        const bool inBook = FrontDocumentBook(&m_bookPath);
        const bool front = FrontDocument().GetDataBase() != nullptr;
        // The box is disabled just when a document is open that belongs to no book. With no
        // document in front it stays usable, so the option can still be set for a style.
        if (IControlView* book = Widget(kTOCBookBoxWidgetID))
            book->Enable(front && !inBook ? kFalse : kTrue);
        ZelString bookName;
        if (!m_bookPath.IsEmpty()) {
            bookName = Translated("#TOCDlgBookNameString(^1)");
            // The label shows the last component of the path: /jobs/guide.bk gives guide.bk.
            // Without a path the label is emptied.
            const ZelString file(std::filesystem::path(m_bookPath.GetPlatformString()).filename().string());
            ReplaceStringParameters(&bookName, &file);
        }
        SetTextControlData(kTOCBookNameWidgetID, bookName);
        InterfacePtr<ICommand> collect(CmdUtils::CreateCommand(kCollectTOCParaStylesCmdBoss));
        if (InterfacePtr<ITOCBookData> data{collect, ITOCBookData::kDefaultIID})
            data->Set(m_bookPath, inBook ? kTrue : kFalse);
        if (InterfacePtr<IIntData> kind{collect, IIntData::kDefaultIID})
            kind->Set(int32_t(IStyleNameTable::kDefaultIID.Get()));
        // Both are reset first, so a failed collection leaves no names from an earlier opening.
        // LoadStyle then finds no entry listed and takes none.
        m_names.clear();
        m_ownNames = 0;
        if (RunOnWorkspace(collect) == 0) {
            InterfacePtr<ITOCParaStyleNames> names(collect, ITOCParaStyleNames::kDefaultIID);
            m_names = names->Get();
            m_ownNames = names->GetOwnCount();
        }
        ErrorUtils::ZelSetGlobalErrorCode(0);
        // The style menus offer "TOC title" and "TOC body text" while the
        // document lacks them, and ask for them to be made when chosen.
        InterfacePtr<IStyleNameTable> table(ActiveWorkspace(), IStyleNameTable::kDefaultIID);
        // Gathered reads these flags when it collects the settings, so opening the dialog does not
        // itself add a style to the document.
        if (InterfacePtr<ITOCDefaultStyleFlags> flags{this, ITOCDefaultStyleFlags::kDefaultIID}; flags && table) {
            flags->SetMakeTitleStyle(table->FindEntryByName(ZelString(kTOCTitleStyleName)) == kInvalidUID ? kTrue : kFalse);
            flags->SetMakeBodyTextStyle(table->FindEntryByName(ZelString(kTOCBodyTextStyleName)) == kInvalidUID ? kTrue : kFalse);
        }
        LoadStyle();
        RefreshLists();
        FillStyleMenu();
    }

    // Returns the widget that needs correcting, after an alert, or WidgetID(0) when the fields can
    // be used. HandleButton calls it too and stops on a nonzero result.
    WidgetID ValidateFields() override
    {
        // The name is checked in edit mode alone: in build mode Gathered keeps the name stored in
        // the style and doesn't read the edit field.
        if (!BuildMode()) {
            ZelString name = GetTextControlData(kTOCStyleNameEditWidgetID);
            name.StripWhiteSpace(2);
            InterfacePtr<ITOCStyleList> styles(QueryStyleList());
            if (name.IsEmpty()) {
                (void)vistrel::CAlert::WarningAlert(ZelString("Empty TOC Style Name"));
                return kTOCStyleNameEditWidgetID;
            }
            // A listed name is a clash just when it belongs to another style. Leaving the name of
            // the edited style unchanged finds m_style itself and passes.
            if (styles && styles->GetStyleIndex(name) >= 0 && styles->FindStyle(name) != m_style.GetUID()) {
                ZelString text = Translated("^1 already exists!");
                ReplaceStringParameters(&text, &name);
                (void)vistrel::CAlert::WarningAlert(text);
                return kTOCStyleNameEditWidgetID;
            }
        }
        InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
        // An empty entry list is refused while a document is in front; with none open, a style
        // without entries can still be stored.
        if (FrontDocument().GetDataBase() && entries && entries->Count() == 0) {
            (void)vistrel::CAlert::WarningAlert(ZelString("This is an invalid TOC style with no paragraph styles included!"));
            return kTOCIncludeListWidgetID;
        }
        return WidgetID(0);
    }

    void ApplyFields(WidgetID) override
    {
        const bool replace = IsTriStateSelected(kTOCReplaceBoxWidgetID) != kFalse;
        // The choice is remembered from an enabled box alone. UpdateReplace switches a disabled
        // box off, and storing that would lose the choice for the next style that has a placed
        // table.
        if (IControlView* box = Widget(kTOCReplaceBoxWidgetID); box && box->IsEnabled())
            m_replace = replace;
        // Building, the default styles made, the style written and the
        // table placed are one step.
        const UIDRef doc = FrontDocument();
        // The sequence is opened before Gathered runs, because Gathered may create the default
        // styles. It also serves below as the sign that a table is to be built, and it ends when
        // this method returns.
        std::optional<CmdUtils::SequenceContext> sequence;
        if (BuildMode() && doc.GetDataBase())
            sequence.emplace(Translated(replace ? "Replace Table of Content" : "Create Table of Content"));
        TOCStyleSettings s = Gathered();
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        InterfacePtr<IBoolData> editing(this, IID_ITOCSTYLEEDITINGFLAG);
        // Building with a style other than the first in the list uses the changed settings for
        // this table and leaves the stored style alone, unless the editing flag is set. Changes to
        // the first style are written back in either mode.
        const bool write = (editing && editing->Get()) || (styles && styles->GetNthStyle(0) == m_style.GetUID());
        if (write) {
            // The style of the loaded name takes the settings, and the
            // name the edit gave it.
            InterfacePtr<ICommand> save(CmdUtils::CreateCommand(kSaveTOCStyleCmdBoss));
            if (InterfacePtr<ITOCStyleCmdData> data{save, ITOCStyleCmdData::kDefaultIID})
                data->SetSettings(s);
            // The command gets two names: the one still stored, which identifies the style, and
            // the one in the settings, which may be new. A rename needs both.
            if (InterfacePtr<ITOCStyle> old{m_style, ITOCStyle::kDefaultIID})
                if (InterfacePtr<ITOCStyleNameData> loaded{save, ITOCStyleNameData::kDefaultIID})
                    loaded->SetName(old->GetSettings().name);
            (void)RunOnWorkspace(save);
            // The build below is handed the gathered settings directly, so it goes on whether or
            // not this save succeeded.
            ErrorUtils::ZelSetGlobalErrorCode(0);
        }
        // Edit mode ends here, and so does build mode with no document in front.
        if (!sequence)
            return;
        InterfacePtr<ICommand> build(CmdUtils::CreateCommand(kBuildTOCCmdBoss));
        InterfacePtr<ITOCStyleCmdData> data(build, ITOCStyleCmdData::kDefaultIID);
        if (!data)
            return;
        data->SetTarget(doc);
        data->SetSettings(s);
        data->SetStyle(m_style.GetUID());
        data->SetReplaceExisting(replace ? kTrue : kFalse);
        data->SetBookPath(m_bookPath);
        // Abort covers the whole sequence, so the default styles made and the style written above
        // go together with the failed table.
        if (RunOnWorkspace(build) != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
            return sequence->Abort();
        }
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceTOCCmdBoss));
        InterfacePtr<ITOCStyleCmdData> placed(place, ITOCStyleCmdData::kDefaultIID);
        placed->SetTarget(doc);
        placed->SetStyle(m_style.GetUID());
        placed->SetSettings(s);
        // Placing works on the story and list that the build command left in its own data, so it
        // has to come after a successful build, and the build's data must stay alive until here.
        placed->SetResult(data->GetResultStory(), data->GetResultList());
        if (RunOnWorkspace(place) != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
            return sequence->Abort();
        }
        // The notice is due when a table was to be replaced and the build yielded a story;
        // ClosingDialog shows it.
        m_showUpdated = replace && data->GetResultStory() != kInvalidUID;
    }

    void UserCancelled(WidgetID) override
    {
        // Cancelling takes nothing back here: a style already stored through the Save Style button
        // isn't touched.
        if (InterfacePtr<IIntData> result{this, IIntData::kDefaultIID})
            result->Set(0);
    }

    void ClosingDialog() override
    {
        if (!m_showUpdated)
            return;
        // The flag is cleared before the alert, so a second call shows nothing. Waiting for the
        // close also means that the sequence of ApplyFields has ended by then.
        m_showUpdated = false;
        (void)vistrel::CAlert::WarningAlertWithDontShowAgain(ZelString("ReplaceTOCCompleteAlert"), kReplaceTOCCompleteAlertID, 0, 0, ZelString());
    }

    // Save Style: the settings as they stand, stored under the name the
    // Save TOC Style dialog confirms; that style is then the one shown.
    void HandleButton(WidgetID widget)
    {
        // Other buttons are ignored. ValidateFields shows its own alert, so a failed check needs
        // no further message.
        if (widget != kTOCSaveStyleButtonWidgetID || ValidateFields() != WidgetID(0))
            return;
        InterfacePtr<ITOCStyle> shown(m_style, ITOCStyle::kDefaultIID);
        InterfacePtr<IDialog> dialog(MakeDialog(kSaveTOCStyleView));
        InterfacePtr<IBoolData> confirmed(dialog, IBoolData::kDefaultIID);
        InterfacePtr<ITOCStyleCmdData> data(dialog, ITOCStyleCmdData::kDefaultIID);
        if (!shown || !dialog || !confirmed || !data)
            return;
        // The answer is preset to confirmed and read again after Open, so the save goes ahead
        // unless the flag was cleared meanwhile.
        confirmed->Set(kTrue);
        TOCStyleSettings s = Gathered();
        // In edit mode Gathered has taken the name from the edit field; the Save dialog starts
        // from the stored name instead.
        s.name = shown->GetSettings().name;
        data->SetSettings(s);
        (void)dialog->Open();
        if (!confirmed->Get())
            return;
        s.name = data->GetSettings().name;
        // The same name with no changes leaves nothing to store. The same name with changes goes
        // on and overwrites the style.
        if (s.name == shown->GetSettings().name && !m_custom)
            return;
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        if (!styles)
            return;
        // A name not in the list yet makes a new style; a listed one has its settings replaced.
        InterfacePtr<ICommand> save(CmdUtils::CreateCommand(styles->GetStyleIndex(s.name) < 0 ? kNewTOCStyleCmdBoss : kSaveTOCStyleCmdBoss));
        if (InterfacePtr<ITOCStyleCmdData> settings{save, ITOCStyleCmdData::kDefaultIID})
            settings->SetSettings(s);
        if (RunOnWorkspace(save) != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
            return;
        }
        // A new style has no UID until the command has run, so it is looked up now. The dialog's
        // ITOCStyleRef is set along with the member so that both name the same style.
        m_style = UIDRef(ActiveWorkspace().GetDataBase(), styles->FindStyle(s.name));
        if (InterfacePtr<ITOCStyleRef> ref{this, ITOCStyleRef::kDefaultIID})
            ref->Set(m_style);
        m_custom = false;
        // The style now shown may have a different number of placed tables, so the replace box is
        // worked out again.
        UpdateReplace();
    }

    // Add and Remove (and a double click on a row): the selected rows'
    // styles into the entries (each one level deeper than the current one,
    // the last one current) or out of them (from the last to the first).
    void MoveStyles(bool add)
    {
        InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
        if (!entries)
            return;
        // The names are copied out before the entries change, because RefreshLists rebuilds the
        // rows they are read from.
        const std::vector<ZelString> names = SelectedNames(add ? kTOCAvailableListWidgetID : kTOCIncludeListWidgetID);
        if (add) {
            for (const ZelString& name : names)
                entries->AddEntry(name);
        } else {
            for (auto it = names.rbegin(); it != names.rend(); ++it)
                entries->RemoveEntry(*it);
        }
        // With the included list's ID, neither the book box case nor the title case of
        // HandleFieldChange applies, so the call simply marks the style as changed. An empty
        // selection doesn't mark it.
        if (!names.empty())
            HandleFieldChange(kTOCIncludeListWidgetID);
        RefreshLists();
    }

    // A row of the included list chosen: its entry becomes current.
    void SelectIncluded()
    {
        InterfacePtr<vistrel::IListBoxController> list(Widget(kTOCIncludeListWidgetID), vistrel::IListBoxController::kDefaultIID);
        InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
        std::vector<int32_t> rows;
        if (list)
            list->GetSelectedRows(rows);
        // Row numbers serve as entry indexes because RefreshLists fills this list in entry order.
        // Of several selected rows the last one reported becomes current; with none selected the
        // current entry stays.
        if (entries && !rows.empty())
            entries->SetCurrent(rows.back());
        UpdateAddRemoveButtons();
    }

    // Add is enabled while an available row is selected, Remove while the
    // included list has rows.
    void UpdateAddRemoveButtons()
    {
        InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
        if (IControlView* add = Widget(kTOCAddButtonWidgetID))
            add->Enable(SelectedNames(kTOCAvailableListWidgetID).empty() ? kFalse : kTrue);
        if (IControlView* remove = Widget(kTOCRemoveButtonWidgetID))
            remove->Enable(entries && entries->Count() > 0 ? kTrue : kFalse);
    }

    // The settings no longer match the named style: its name in the menu
    // gains " [ Custom ] " ("[Default]" never does).
    void HandleFieldChange(WidgetID widget)
    {
        // This part comes before the m_custom test below, so entries are dropped and the lists
        // redrawn even when the style is already marked as changed.
        if (widget == kTOCBookBoxWidgetID) {
            // Without the book's documents, entries of styles only they
            // have go.
            InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
            // The first m_ownNames names are the document's own, and the rest come from the book.
            // With 12 names of which 8 are its own, clearing the box leaves the first 8 to match
            // against.
            const size_t available = IsTriStateSelected(kTOCBookBoxWidgetID) ? m_names.size() : size_t(m_ownNames);
            // The walk goes backwards because a removal moves the later entries down by one; going
            // forwards would skip the entry after each removed one.
            for (int32_t i = entries ? entries->Count() - 1 : -1; i >= 0; --i) {
                bool listed = false;
                for (size_t k = 0; k < available && !listed; ++k)
                    listed = m_names[k].first == entries->GetName(i);
                if (!listed)
                    entries->RemoveEntry(entries->GetName(i));
            }
            RefreshLists();
        }
        InterfacePtr<ITOCStyle> style(m_style, ITOCStyle::kDefaultIID);
        // A title change whose text equals the stored title doesn't count as an edit. Once set,
        // the mark isn't taken off here, even if the old title is typed again; choosing another
        // style or saving clears it.
        if (m_custom || (widget == kTOCTitleEditWidgetID && style && GetTextControlData(kTOCTitleEditWidgetID) == style->GetSettings().title))
            return;
        m_custom = true;
        FillStyleMenu();
    }

    // Another style chosen in the TOC style menu: it is the one shown, its
    // settings loaded.
    void HandleStyleMenuChange(WidgetID widget)
    {
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        const int32_t chosen = GetSelectedDropDownItem(kTOCStyleMenuWidgetID);
        // The menu position can be used as a style index because FillStyleMenu adds one item per
        // style in list order. A negative value means that nothing is selected.
        if (widget != kTOCStyleMenuWidgetID || !styles || chosen < 0 || chosen >= styles->CountStyles())
            return;
        const UIDRef style(ActiveWorkspace().GetDataBase(), styles->GetNthStyle(chosen));
        // Choosing the style already shown returns before LoadStyle, so unsaved edits aren't
        // overwritten.
        if (style.GetUID() == m_style.GetUID())
            return;
        m_style = style;
        if (InterfacePtr<ITOCStyleRef> ref{this, ITOCStyleRef::kDefaultIID})
            ref->Set(m_style);
        LoadStyle();
        // The mark is cleared after LoadStyle, so one raised while the fields were being set is
        // dropped too, and before FillStyleMenu, which reads it.
        m_custom = false;
        FillStyleMenu();
        RefreshLists();
    }

private:
    // The menu of the workspace's styles, the shown one selected.
    void FillStyleMenu()
    {
        InterfacePtr<IDropDownListController> menu(Widget(kTOCStyleMenuWidgetID), IDropDownListController::kDefaultIID);
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        if (!menu || !styles)
            return;
        menu->Clear();
        // It stays -1 when the shown style isn't in this workspace's list.
        int32_t shown = -1;
        for (int32_t i = 0; i < styles->CountStyles(); ++i) {
            ZelString name = styles->GetNthStyleName(i);
            name.Translate();
            if (styles->GetNthStyle(i) == m_style.GetUID()) {
                shown = i;
                // Index 0 is the default style, which isn't marked. The suffix goes on the local
                // copy of the name, so the stored name is unchanged.
                if (i > 0 && m_custom)
                    name.Append(Translated("[Custom]").GetPlatformString());
            }
            menu->AddItem(name);
        }
        menu->Select(shown, kFalse);
    }

    // The included list shows the entries in order, the current one
    // selected; the available list every other paragraph style the table
    // may take, sorted by name, none selected.
    void RefreshLists()
    {
        InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
        if (!entries)
            return;
        std::vector<ZelString> included, available;
        for (int32_t i = 0; i < entries->Count(); ++i)
            included.push_back(entries->GetName(i));
        const size_t own = IsTriStateSelected(kTOCBookBoxWidgetID) ? m_names.size() : size_t(m_ownNames);
        // A style already among the entries is left out, so a name is offered on one side or the
        // other. The second bound keeps the loop inside m_names should the own count exceed its
        // size.
        for (size_t i = 0; i < own && i < m_names.size(); ++i)
            if (entries->IndexOf(m_names[i].first) < 0)
                available.push_back(m_names[i].first);
        // The sort works on a local copy. m_names itself must keep its order, since m_ownNames
        // counts from its front.
        std::stable_sort(available.begin(), available.end(),
                         [](const ZelString& a, const ZelString& b) { return a.GetPlatformString() < b.GetPlatformString(); });
        FillListRows(Widget(kTOCIncludeListWidgetID), kTOCIncludeRowView, kTOCIncludeRowTextWidgetID, included);
        FillListRows(Widget(kTOCAvailableListWidgetID), kTOCStyleRowView, kTOCStyleRowTextWidgetID, available);
        InterfacePtr<vistrel::IListBoxController> list(Widget(kTOCIncludeListWidgetID), vistrel::IListBoxController::kDefaultIID);
        // The rows have just been refilled, so the selection is set again from the current entry.
        if (list && entries->Count() > 0)
            list->SelectRows({entries->IndexOf(entries->GetCurrentName())}, kFalse);
        UpdateAddRemoveButtons();
    }
    // Names are read back from the row widgets rather than through row numbers, because the
    // available list is filtered and sorted and its rows don't line up with m_names.
    std::vector<ZelString> SelectedNames(WidgetID box)
    {
        IControlView* w = Widget(box);
        InterfacePtr<IPanelControlData> panel(w, IPanelControlData::kDefaultIID);
        InterfacePtr<vistrel::IListBoxController> list(w, vistrel::IListBoxController::kDefaultIID);
        std::vector<int32_t> rows;
        std::vector<ZelString> names;
        if (!panel || !list)
            return names;
        list->GetSelectedRows(rows);
        const WidgetID textID = box == kTOCIncludeListWidgetID ? kTOCIncludeRowTextWidgetID : kTOCStyleRowTextWidgetID;
        // A row whose text widget isn't found is passed over, so there may be fewer names than
        // selected rows.
        for (int32_t r : rows)
            if (InterfacePtr<ITextControlData> text{vistrel::FindWidgetBelow(panel->GetWidget(r), textID), ITextControlData::kDefaultIID})
                names.push_back(text->GetString());
        return names;
    }

    // Replace Existing Table of Contents: enabled, with the remembered
    // value, while the style has a placed table; else disabled and off.
    void UpdateReplace()
    {
        // The count is asked of the shown style, so this has to run again whenever m_style
        // changes; LoadStyle and HandleButton both do so.
        InterfacePtr<ITOCPlacedCount> placed(m_style, ITOCPlacedCount::kDefaultIID);
        const bool hasTable = placed && placed->CountPlaced() > 0;
        if (IControlView* box = Widget(kTOCReplaceBoxWidgetID))
            box->Enable(hasTable ? kTrue : kFalse);
        SetTriStateControlData(kTOCReplaceBoxWidgetID, hasTable && m_replace ? kTrue : kFalse);
    }

    bool BuildMode()
    {
        // A dialog without this interface counts as edit mode.
        InterfacePtr<IBoolData> build(this, IBoolData::kDefaultIID);
        return build && build->Get();
    }

    // The style's settings into the fields and the entry list: only entries
    // whose paragraph style the table may take.
    void LoadStyle()
    {
        InterfacePtr<ITOCStyle> style(m_style, ITOCStyle::kDefaultIID);
        InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
        if (!style || !entries)
            return;
        const TOCStyleSettings& s = style->GetSettings();
        UpdateReplace();
        SetTriStateControlData(kTOCHiddenLayersBoxWidgetID, s.includeHiddenLayers);
        SetTriStateControlData(kTOCBookBoxWidgetID, s.includeBookDocuments);
        const size_t available = s.includeBookDocuments ? m_names.size() : size_t(m_ownNames);
        // The list is emptied first, so entries of the style shown before don't mix with the new
        // ones.
        entries->RemoveAllEntries();
        // A style with entries for Heading and Caption, where Caption isn't among the available
        // names, loads Heading alone. The stored style keeps both until the settings are saved.
        for (const TOCEntry& e : s.entries) {
            bool listed = false;
            for (size_t i = 0; i < available && !listed; ++i)
                listed = m_names[i].first == e.styleName;
            if (listed)
                entries->SetEntry(e.styleName, e);
        }
        // Run-in is kept per entry but has a single box, so the last loaded entry decides; with no
        // entries the style's own value is shown.
        SetTriStateControlData(kTOCRunInBoxWidgetID, entries->Count() > 0 ? entries->GetSettings(entries->Count() - 1).runIn != 0 : s.runIn);
        SetTextControlData(kTOCTitleEditWidgetID, s.title);
        // The title style has no member of its own: it is kept in the dialog's IUIDData, where
        // Gathered reads it.
        if (InterfacePtr<IUIDData> title{this, IUIDData::kDefaultIID})
            title->Set(UIDRef(m_style.GetDataBase(), s.titleStyle));
        if (!BuildMode()) {
            ZelString name = s.name;
            name.Translate();
            SetTextControlData(kTOCStyleNameEditWidgetID, name);
            InterfacePtr<ITOCStyleList> styles(QueryStyleList());
            // The first style in the list is the default one, and its name can't be edited.
            if (IControlView* edit = Widget(kTOCStyleNameEditWidgetID))
                edit->Enable(styles && styles->GetNthStyle(0) == m_style.GetUID() ? kFalse : kTrue);
        }
    }

    // The settings as the fields and the entry list hold them.
    TOCStyleSettings Gathered()
    {
        TOCStyleSettings s;
        // Starting from the stored settings carries over what the dialog doesn't set below, such
        // as the name in build mode.
        if (InterfacePtr<ITOCStyle> style{m_style, ITOCStyle::kDefaultIID})
            s = style->GetSettings();
        s.includeHiddenLayers = IsTriStateSelected(kTOCHiddenLayersBoxWidgetID);
        s.includeBookDocuments = IsTriStateSelected(kTOCBookBoxWidgetID);
        s.runIn = IsTriStateSelected(kTOCRunInBoxWidgetID);
        if (!BuildMode()) {
            // The name is stripped just as in ValidateFields, so the name stored is the one that
            // was checked.
            ZelString name = GetTextControlData(kTOCStyleNameEditWidgetID);
            name.StripWhiteSpace(2);
            s.name = name;
        }
        s.title = GetTextControlData(kTOCTitleEditWidgetID);
        InterfacePtr<IUIDData> title(this, IUIDData::kDefaultIID);
        s.titleStyle = title ? title->GetUID() : kInvalidUID;
        InterfacePtr<ITOCDefaultStyleFlags> flags(this, ITOCDefaultStyleFlags::kDefaultIID);
        InterfacePtr<IStyleNameTable> table(ActiveWorkspace(), IStyleNameTable::kDefaultIID);
        // Without a chosen title style, the workspace's "TOC title" is used if it exists;
        // otherwise it is made at 30 points, provided InitializeFields found it missing. If that
        // fails as well, the field stays kInvalidUID.
        if (s.titleStyle == kInvalidUID) {
            s.titleStyle = table ? table->FindEntryByName(ZelString(kTOCTitleStyleName)) : kInvalidUID;
            if (s.titleStyle == kInvalidUID && flags && flags->GetMakeTitleStyle())
                s.titleStyle = MakeDefaultStyle(kTOCTitleStyleName, 30);
        }
        InterfacePtr<ITOCEntryList> entries(this, ITOCEntryList::kDefaultIID);
        s.entries.clear();
        for (int32_t i = 0; entries && i < entries->Count(); ++i) {
            TOCEntry e = entries->GetSettings(i);
            // kTOCBodyTextStyleUID stands in for a body text style not made yet, and is exchanged
            // here for the UID of the real one, made at 12 points.
            if (e.entryStyle == kTOCBodyTextStyleUID && flags && flags->GetMakeBodyTextStyle())
                e.entryStyle = MakeDefaultStyle(kTOCBodyTextStyleName, 12);
            // The name is what identifies an entry's paragraph style; its UID is looked up afresh
            // in the active workspace, and is kInvalidUID for a name the table doesn't have.
            if (table)
                e.style = table->FindEntryByName(e.styleName);
            // The one run-in box applies to the whole table, so its value overwrites what the
            // single entries held.
            e.runIn = s.runIn;
            s.entries.push_back(e);
        }
        return s;
    }

    // The style shown; kept in step with the dialog's ITOCStyleRef when it changes.
    UIDRef m_style;
    // Empty when there is no book; passed on to both the collecting and the building command.
    ZelString m_bookPath;
    // The document's own paragraph style names first, then those from the book; code that uses
    // m_ownNames depends on this order.
    ITOCParaStyleNames::Names m_names;
    int32_t m_ownNames = 0;
    // True while the working copy differs from the shown style.
    bool m_custom = false;
    // The last choice made in an enabled replace box, on at first. InitializeFields doesn't reset
    // it.
    bool m_replace = true;
    // Set by a successful replacement in ApplyFields and used up by ClosingDialog.
    bool m_showUpdated = false;
};

// Routes the dialog's buttons to its controller.
class CContentsDialogObserver final : public vistrel::CDialogObserver {
public:
    explicit CContentsDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (WidgetID b : kButtons)
            AttachToWidget(b, kButtonPressProtocol);
        for (WidgetID l : kLists)
            AttachToWidget(l, vistrel::kListBoxProtocol);
        AttachToWidget(kTOCStyleMenuWidgetID, IDropDownListController::kDefaultIID);
        AttachToWidget(kTOCTitleEditWidgetID, ITextControlData::kDefaultIID);
        for (WidgetID box : kBoxes)
            AttachToWidget(box, ITriStateControlData::kDefaultIID);
    }
    void AutoDetach() override
    {
        // Detaching walks the same arrays as AutoAttach with the same protocols, so a widget added
        // to an array is covered on both sides.
        for (WidgetID b : kButtons)
            DetachFromWidget(b, kButtonPressProtocol);
        for (WidgetID l : kLists)
            DetachFromWidget(l, vistrel::kListBoxProtocol);
        DetachFromWidget(kTOCStyleMenuWidgetID, IDropDownListController::kDefaultIID);
        DetachFromWidget(kTOCTitleEditWidgetID, ITextControlData::kDefaultIID);
        for (WidgetID box : kBoxes)
            DetachFromWidget(box, ITriStateControlData::kDefaultIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        // The cast holds as long as the boss carrying this observer has CContentsDialogController
        // as its IDialogController.
        auto* self = static_cast<CContentsDialogController*>(controller.get());
        if (!self)
            return;
        const WidgetID from = WidgetIDOf(subject);
        // The tests run from special to general: Add and Remove come before the other buttons, and
        // the included list before the other list. What is left counts as a changed field, except
        // the replace box, whose state isn't part of a style's settings and so must not mark it as
        // changed.
        if (protocol == kButtonPressProtocol && (from == kTOCAddButtonWidgetID || from == kTOCRemoveButtonWidgetID))
            self->MoveStyles(from == kTOCAddButtonWidgetID);
        else if (protocol == kButtonPressProtocol)
            self->HandleButton(from);
        else if (protocol == vistrel::kListBoxProtocol && from == kTOCIncludeListWidgetID)
            self->SelectIncluded();
        else if (protocol == vistrel::kListBoxProtocol)
            self->UpdateAddRemoveButtons();
        else if (protocol == IDropDownListController::kDefaultIID)
            self->HandleStyleMenuChange(from);
        else if (from != kTOCReplaceBoxWidgetID)
            self->HandleFieldChange(from); // the title, the options
    }

private:
    static constexpr WidgetID kButtons[] = {kTOCSaveStyleButtonWidgetID, kTOCAddButtonWidgetID, kTOCRemoveButtonWidgetID};
    static constexpr WidgetID kLists[] = {kTOCIncludeListWidgetID, kTOCAvailableListWidgetID};
    static constexpr WidgetID kBoxes[] = {kTOCRunInBoxWidgetID, kTOCBookBoxWidgetID, kTOCHiddenLayersBoxWidgetID, kTOCReplaceBoxWidgetID};
};

} // namespace

} // namespace chapterix

// The classes are in an unnamed namespace, which other source files can't reach, so they have to
// be registered in this one.
ZEL_REGISTER_IMPLEMENTATION(chapterix::CContentsDialogController, kContentsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(chapterix::CContentsDialogObserver, kContentsDialogObserverImpl)
