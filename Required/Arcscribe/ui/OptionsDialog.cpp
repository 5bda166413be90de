// The type-on-path options dialog: its controller shows the options of the
// selected paths (a field where they differ shows none) or, with no path
// selected, the defaults; its observer applies every change at once, to
// the selected paths through "Change Size and Position" (merging, so a
// field left blank keeps each path's own value) or to the front document's
// defaults (the application's without a document) through "Set ZYP
// Options". OK and Cancel are the host dialog's: what was applied stays.
#include "Required/Arcscribe/ui/ArcscribeUI.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

namespace arcscribe {

namespace {

constexpr WidgetID kOptionWidgets[] = {kEffectListWidgetID, kFlipBoxWidgetID,      kAlignListWidgetID,
                                       kToPathListWidgetID, kSpacingFieldWidgetID, kSpacingNudgeWidgetID};

bool JapaneseFeatureSet() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

// The defaults the dialog shows without a selected path: the front
// document's, the application's when those read as all-mixed, else the
// plain defaults with spacing 0.
ArcscribeOptions ShownDefaults()
{
    Utils<IFrontDocUtils> utils;
    InterfacePtr<IDocument> doc(utils ? utils->QueryFrontDocument() : nullptr);
    for (int32_t flag : {kDocumentPreferences, kSessionPreferences}) {
        InterfacePtr<IZYPDefaultOptions> defaults(
            static_cast<IZYPDefaultOptions*>(QueryPreferences(IZYPDefaultOptions::kDefaultIID, flag, doc)));
        if (!defaults)
            continue;
        ArcscribeOptions o;
        defaults->Get(o);
        if (o != ArcscribeOptions::Mixed())
            return o;
    }
    return ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathCenter, 0, 0);
}

// Each field where other differs from shown becomes mixed.
void MixIn(ArcscribeOptions& shown, const ArcscribeOptions& other)
{
    if (shown.GetEffect() != other.GetEffect())
        shown.SetEffect(kMixedEnum);
    if (shown.GetAlign() != other.GetAlign())
        shown.SetAlign(kMixedEnum);
    if (shown.GetToPath() != other.GetToPath())
        shown.SetToPath(kMixedEnum);
    if (shown.GetSpacing() != other.GetSpacing())
        shown.SetSpacing(kMixedSpacing);
    if (shown.GetFlip() != other.GetFlip())
        shown.SetFlip(kMixedFlip);
}

} // namespace

class CArcscribeOptionsDialogController final : public vistrel::CDialogController {
public:
    explicit CArcscribeOptionsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        m_preview = false;
        EnableWidget(kPreviewBoxWidgetID, true);
        EnableWidget(kDeleteButtonWidgetID, true);
        for (WidgetID id : kOptionWidgets)
            EnableWidget(id, true);
        m_paths = SelectedPathItems();
        m_anyVertical = m_mixedDirections = m_anyText = false;
        if (m_paths.IsEmpty()) {
            EnableWidget(kDeleteButtonWidgetID, false);
            m_shown = ShownDefaults();
        } else {
            bool anyHorizontal = false, first = true;
            m_shown = ArcscribeOptions::Mixed();
            for (int32_t i = 0; i < m_paths.Length(); ++i) {
                InterfacePtr<IArcscribeData> data(m_paths.GetDataBase(), m_paths[i], IArcscribeData::kDefaultIID);
                if (!data)
                    continue;
                (data->GetRangePtr()->vertical ? m_anyVertical : anyHorizontal) = true;
                if (data->GetItemUID() == kInvalidUID)
                    continue;
                m_anyText = true;
                if (first)
                    m_shown = *data->GetOptionsPtr();
                else
                    MixIn(m_shown, *data->GetOptionsPtr());
                first = false;
            }
            m_mixedDirections = m_anyVertical && anyHorizontal;
            EnableWidget(kDeleteButtonWidgetID, m_anyText);
        }
        m_aligns = AlignEntries(JapaneseFeatureSet(), m_mixedDirections, m_anyVertical);
        FillAlignList();
        FillSpacingList();
        ShowOptions(m_shown);
    }

    // A spacing outside its range is refused.
    WidgetID ValidateFields() override
    {
        int16_t spacing = 0;
        return ReadSpacing(GetTextControlData(kSpacingFieldWidgetID).GetPlatformString(), spacing) ? WidgetID(0)
                                                                                                     : kSpacingFieldWidgetID;
    }

    // A control changed (the observer tells): preview follows its box, a
    // flip exchanges the To Path choice, and the options are applied.
    void ControlChanged(WidgetID widget)
    {
        if (widget == kPreviewBoxWidgetID) {
            m_preview = IsTriStateSelected(kPreviewBoxWidgetID) != kFalse;
            return;
        }
        if (widget == kFlipBoxWidgetID)
            FlipToPath();
        if (widget == kDeleteButtonWidgetID) {
            if (m_paths.IsEmpty())
                return;
            RemoveText();
            return;
        }
        ArcscribeOptions options;
        if (!ReadWidgets(options))
            return; // the spacing field refuses a number outside its range
        if (!m_paths.IsEmpty())
            ChangePaths(options);
        else
            ChangeDefaults(options);
    }

    // A row of the spacing list chosen: its number goes into the field
    // and is applied as a typed one; a separator changes nothing.
    void SpacingPicked()
    {
        InterfacePtr<IDropDownListController> list(Find(kSpacingFieldWidgetID), IDropDownListController::kDefaultIID);
        if (!list)
            return;
        const std::string chosen = list->GetItem(list->GetSelected()).GetPlatformString();
        list->Select(-1, kFalse); // the field, not the row, holds the value
        if (chosen.empty() || chosen == kSpacingSeparator)
            return;
        SetTextControlData(kSpacingFieldWidgetID, ZelString(chosen));
        ControlChanged(kSpacingFieldWidgetID);
    }

    // The nudge buttons step the field's number (5 with Shift) and apply it.
    void Nudged(int32_t direction)
    {
        const std::string text = GetTextControlData(kSpacingFieldWidgetID).GetPlatformString();
        Utils<IKeyboardState> keys;
        const std::string nudged = NudgedSpacing(text, direction, keys && keys->IsShiftPressed());
        if (nudged == text)
            return; // refused, or held at the range's end
        SetTextControlData(kSpacingFieldWidgetID, ZelString(nudged));
        ControlChanged(kSpacingFieldWidgetID);
    }

private:
    void EnableWidget(WidgetID id, bool enabled)
    {
        if (IControlView* w = Find(id))
            w->Enable(enabled ? kTrue : kFalse);
    }
    IControlView* Find(WidgetID id)
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        return view ? vistrel::FindRelatedWidget(view, id) : nullptr;
    }
    void FillAlignList()
    {
        InterfacePtr<IDropDownListController> list(Find(kAlignListWidgetID), IDropDownListController::kDefaultIID);
        if (!list)
            return;
        list->Clear();
        for (const ValueEntry& e : m_aligns)
            list->AddItem(ZelString(e.key));
    }
    void FillSpacingList()
    {
        InterfacePtr<IDropDownListController> list(Find(kSpacingFieldWidgetID), IDropDownListController::kDefaultIID);
        if (!list)
            return;
        list->Clear();
        for (const char* entry : SpacingEntries())
            list->AddItem(ZelString(entry));
        list->Select(-1, kFalse);
    }
    void ShowOptions(const ArcscribeOptions& o)
    {
        SelectDropDownItem(kEffectListWidgetID, IndexOfValue(EffectEntries(), o.GetEffect()));
        SelectDropDownItem(kAlignListWidgetID, IndexOfValue(m_aligns, o.GetAlign()));
        SelectDropDownItem(kToPathListWidgetID, IndexOfValue(ToPathEntries(), o.GetToPath()));
        SetTextControlData(kSpacingFieldWidgetID,
                           o.GetSpacing() == kMixedSpacing ? ZelString() : ZelString(std::to_string(o.GetSpacing())));
        InterfacePtr<ITriStateControlData> flip(Find(kFlipBoxWidgetID), ITriStateControlData::kDefaultIID);
        if (flip)
            flip->SetState(o.GetFlip() == kMixedFlip ? ITriStateControlData::kUnknown
                           : o.GetFlip() == 1        ? ITriStateControlData::kSelected
                                                     : ITriStateControlData::kUnselected,
                           kFalse);
        InterfacePtr<vistrel::IIconSuiteData> picture(Find(kAlignPictureWidgetID), vistrel::IIconSuiteData::kDefaultIID);
        if (picture)
            picture->SetIconID(AlignPictureIcon(o.GetAlign(), m_anyVertical));
    }
    // The options the widgets show; false when the spacing field holds a
    // number it refuses.
    bool ReadWidgets(ArcscribeOptions& o)
    {
        int16_t spacing = 0;
        if (!ReadSpacing(GetTextControlData(kSpacingFieldWidgetID).GetPlatformString(), spacing))
            return false;
        o.SetEffect(ValueAtIndex(EffectEntries(), GetSelectedDropDownItem(kEffectListWidgetID)));
        o.SetAlign(ValueAtIndex(m_aligns, GetSelectedDropDownItem(kAlignListWidgetID)));
        o.SetToPath(ValueAtIndex(ToPathEntries(), GetSelectedDropDownItem(kToPathListWidgetID)));
        o.SetSpacing(spacing);
        InterfacePtr<ITriStateControlData> flip(Find(kFlipBoxWidgetID), ITriStateControlData::kDefaultIID);
        const auto state = flip ? flip->GetState() : ITriStateControlData::kUnknown;
        o.SetFlip(state == ITriStateControlData::kUnknown ? kMixedFlip : state == ITriStateControlData::kSelected ? 1 : 0);
        return true;
    }
    // A flip turns the text to the path's other side: Top and Bottom trade
    // places. With several paths previewed that holds only while they all
    // agree in flip and toPath; otherwise the choice is cleared.
    void FlipToPath()
    {
        const int32_t chosen = GetSelectedDropDownItem(kToPathListWidgetID);
        const int16_t toPath = ValueAtIndex(ToPathEntries(), chosen);
        bool exchange = m_paths.IsEmpty() || !m_preview || m_paths.Length() < 2;
        if (!exchange) {
            exchange = true;
            const ArcscribeOptions* first = nullptr;
            for (int32_t i = 0; i < m_paths.Length() && exchange; ++i) {
                InterfacePtr<IArcscribeData> data(m_paths.GetDataBase(), m_paths[i], IArcscribeData::kDefaultIID);
                if (!data)
                    continue;
                const ArcscribeOptions* o = data->GetOptionsPtr();
                if (first && (o->GetFlip() != first->GetFlip() || o->GetToPath() != first->GetToPath()))
                    exchange = false;
                if (!first)
                    first = o;
            }
            if (!exchange) {
                SelectDropDownItem(kToPathListWidgetID, -1);
                return;
            }
        }
        if (toPath == kToPathTop || toPath == kToPathBottom)
            SelectDropDownItem(kToPathListWidgetID,
                               IndexOfValue(ToPathEntries(), toPath == kToPathTop ? kToPathBottom : kToPathTop));
    }
    void RemoveText()
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kZYPRemoveTextFromPathCmdBoss));
        if (!remove)
            return;
        remove->SetItemList(m_paths);
        if (CmdUtils::ProcessCommand(remove) != 0)
            return;
        for (WidgetID id : kOptionWidgets)
            EnableWidget(id, false);
        EnableWidget(kPreviewBoxWidgetID, false);
    }
    void ChangePaths(const ArcscribeOptions& options)
    {
        InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kZYPChangeSizeAndPositionCmdBoss));
        InterfacePtr<IZYPRangeCmdData> data(change, IZYPRangeCmdData::kDefaultIID);
        if (!change || !data)
            return;
        data->SetOptions(options);
        data->SetMerge(1);
        change->SetItemList(m_paths);
        (void)CmdUtils::ProcessCommand(change);
    }
    void ChangeDefaults(const ArcscribeOptions& options)
    {
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetZYPOptionsCmdBoss));
        InterfacePtr<IZYPSetOptionsCmdData> data(set, IZYPSetOptionsCmdData::kDefaultIID);
        if (!set || !data)
            return;
        Utils<IFrontDocUtils> utils;
        const UIDRef document = utils ? utils->GetFrontDocumentRef() : UIDRef();
        data->Set(options.GetEffect(), options.GetAlign(), options.GetToPath(), options.GetSpacing(), options.GetFlip(),
                  document);
        (void)CmdUtils::ProcessCommand(set);
    }

    UIDList m_paths;
    ArcscribeOptions m_shown;
    std::span<const ValueEntry> m_aligns;
    bool m_preview = false;
    bool m_mixedDirections = false;
    bool m_anyVertical = false;
    bool m_anyText = false;
};

// Hands every change of the dialog's controls to the controller, after the
// host has had it (the controls announce on their own subjects).
class CArcscribeOptionsDialogObserver final : public CObserver {
public:
    explicit CArcscribeOptionsDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override { Attach(true); }
    void AutoDetach() override { Attach(false); }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        auto* options = dynamic_cast<CArcscribeOptionsDialogController*>(controller.get());
        if (!options)
            return;
        if (protocol == kButtonPressProtocol) {
            if (change.Get() == kDeleteButtonWidgetID.Get())
                options->ControlChanged(kDeleteButtonWidgetID);
            return;
        }
        if (protocol == kNudgeProtocol) {
            if (data)
                options->Nudged(*static_cast<const int32_t*>(data));
            return;
        }
        InterfacePtr<IControlView> widget(subject, IControlView::kDefaultIID);
        if (widget && widget->GetWidgetID() == kSpacingFieldWidgetID && protocol == IDropDownListController::kDefaultIID) {
            options->SpacingPicked();
            return;
        }
        if (widget)
            options->ControlChanged(widget->GetWidgetID());
    }

private:
    void Attach(bool attach)
    {
        static const struct {
            WidgetID widget;
            ZelIID protocol;
        } watched[] = {{kPreviewBoxWidgetID, ITriStateControlData::kDefaultIID},
                       {kFlipBoxWidgetID, ITriStateControlData::kDefaultIID},
                       {kEffectListWidgetID, IDropDownListController::kDefaultIID},
                       {kAlignListWidgetID, IDropDownListController::kDefaultIID},
                       {kToPathListWidgetID, IDropDownListController::kDefaultIID},
                       {kSpacingFieldWidgetID, ITextControlData::kDefaultIID},
                       {kSpacingFieldWidgetID, IDropDownListController::kDefaultIID},
                       {kSpacingNudgeWidgetID, kNudgeProtocol},
                       {kDeleteButtonWidgetID, kButtonPressProtocol}};
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        for (const auto& w : watched) {
            InterfacePtr<ISubject> s(view ? vistrel::FindRelatedWidget(view, w.widget) : nullptr, ISubject::kDefaultIID);
            if (!s)
                continue;
            if (attach)
                s->AttachObserver(this, w.protocol, AttachedAs());
            else
                s->DetachObserver(this, w.protocol, AttachedAs());
        }
    }
};

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeOptionsDialogController, arcscribe::kArcscribeOptionsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeOptionsDialogObserver, arcscribe::kArcscribeOptionsDialogObserverImpl)
