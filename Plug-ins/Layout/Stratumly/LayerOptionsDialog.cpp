// The Layer Options dialog: one dialog for New Layer, Layer Options and
// Duplicate Layer. OK runs every change inside one command sequence, so the
// whole dialog is undone as one step; a failing command aborts the
// sequence, so nothing of it stays.
#include "Plug-ins/Layout/Stratumly/LayersModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"

#include <array>

// The dialog's kind: the action that opened it (an integer on the dialog).
constexpr ZelIID IID_ILAYERDIALOGKIND{0x4801};
// OpenLayerOptionsDialog in LayersModel.cpp writes the number 0x4801 out by itself when it sets
// the kind. The two must stay equal, or the dialog reads its kind as 0 and treats a new layer or a
// copy as a plain edit.
ZEL_DECLARE_INTERFACE_TYPE(IIntData, IID_ILAYERDIALOGKIND)

namespace stratumly {

namespace {

// The kind, beside the placement mode (the host's integer data) on the
// same dialog: an implementation of its own, as one boss holds one object
// per implementation.
class CLayerDialogKind final : public CZelImplementation<IIntData> {
public:
    explicit CLayerDialogKind(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(int32_t value) override { m_value = value; }
    int32_t Get() override { return m_value; }

private:
    // Stays 0 until the opener sets it. Int in the controller also gives 0 for a missing
    // interface, so the two cases look the same there.
    int32_t m_value = 0;
};

// The colours the drop-down offers: the interface colours a layer takes.
constexpr int32_t kLayerColorChoices = 16;
// Negative on purpose: the test m_color < 0 in InitializeFields then shows the last entry, and no
// drop-down index can equal it.
constexpr int32_t kMixedColor = -1;

// Pairs a check box with the command that sets its flag. The command's class is also the key by
// which FlagOf reads the flag's present value, so one row serves both reading and writing.
struct FlagBox {
    WidgetID box;
    ClassID command;
};
// The order matters: for a new layer InitializeFields fills its states by position, so the rows
// must stay show, lock, show guides, lock guides. Another row also needs the sizes of 4 raised,
// here and in the states array.
constexpr std::array<FlagBox, 4> kFlagBoxes{{{kLayerShowCheckWidgetID, kShowLayerCmdBoss},
                                             {kLayerLockCheckWidgetID, kLockLayerCmdBoss},
                                             {kLayerShowGuidesCheckWidgetID, kShowLayerGuidesCmdBoss},
                                             {kLayerLockGuidesCheckWidgetID, kLockLayerGuidesCmdBoss}}};

// Any class but the first three falls through to the guide lock, so a further flag needs its own
// test before the last return.
bool FlagOf(IDocumentLayer* layer, ClassID cls)
{
    if (cls == kShowLayerCmdBoss)
        return layer->IsVisible();
    if (cls == kLockLayerCmdBoss)
        return layer->IsLocked();
    if (cls == kShowLayerGuidesCmdBoss)
        return layer->IsGuideVisible();
    return layer->IsGuideLocked();
}

// A new layer's: visible, unlocked, guides shown and unlocked.
bool NewLayerDefault(ClassID cls) { return cls == kShowLayerCmdBoss || cls == kShowLayerGuidesCmdBoss; }

// The opener puts the kind, the mode and the targets on the dialog. InitializeFields copies the
// kind and mode into members, which validation and OK then use, while the targets are read from
// the dialog again each time.
class CLayerOptionsDialogController final : public vistrel::CDialogController {
public:
    explicit CLayerOptionsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        // Must run before ValidateFields and ApplyFields, which read these members and not the
        // dialog. With the kind left at 0 both would act as for Layer Options.
        m_kind = Int(IID_ILAYERDIALOGKIND);
        m_mode = Int(IIntData::kDefaultIID);
        const UIDList targets = Targets();
        IDataBase* db = FrontDocument().GetDataBase();
        InterfacePtr<ILayerList> layers(FrontDocument(), ILayerList::kDefaultIID);
        // Leaves before any field is filled when there is no front layout or no layer list.
        if (!FrontLayoutData() || !layers)
            return;
        std::array<int32_t, 4> states{};
        std::string name;
        m_color = 0;
        bool nameEnabled = true;
        if (m_kind == int32_t(kNewLayerAction.Get())) {
            // By position in kFlagBoxes: shown, unlocked, guides shown, guides unlocked.
            // NewLayerDefault states the same defaults and has to change with them.
            states = {ITriStateControlData::kSelected, ITriStateControlData::kUnselected, ITriStateControlData::kSelected,
                      ITriStateControlData::kUnselected};
            name = layers->GetUniqueLayerName(ZelString(), kFalse).GetPlatformString();
            m_color = layers->GetNextLayerColor();
        } else if (!targets.IsEmpty()) {
            // A name can be typed for one target only, since several layers may not share one.
            // ValidateLayerName and ApplyFields make the same distinction.
            nameEnabled = targets.Length() == 1;
            // The first target supplies the values shown, and the loop below compares the others
            // with it.
            InterfacePtr<IDocumentLayer> first(LayerData(targets.GetRef(0)));
            if (!first)
                return;
            for (size_t b = 0; b < kFlagBoxes.size(); ++b)
                states[b] = FlagOf(first, kFlagBoxes[b].command) ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected;
            ZelString its;
            first->GetName(&its);
            name = its.GetPlatformString();
            m_color = first->GetColor();
            // A copy is offered a name derived from its source's name, where a new layer starts
            // from no name at all.
            if (m_kind == int32_t(kDuplicateLayerAction.Get()))
                name = layers->GetUniqueLayerName(its, kTrue).GetPlatformString();
            // Merges the other targets into what the first one showed. With layers visible,
            // hidden, visible the box goes from selected to unknown at the second and stays
            // unknown at the third, so OK leaves each layer's own visibility alone.
            for (int32_t i = 1; i < targets.Length(); ++i) {
                InterfacePtr<IDocumentLayer> other(LayerData(UIDRef(db, targets[i])));
                if (!other)
                    continue;
                for (size_t b = 0; b < kFlagBoxes.size(); ++b) {
                    const int32_t its = FlagOf(other, kFlagBoxes[b].command) ? ITriStateControlData::kSelected
                                                                             : ITriStateControlData::kUnselected;
                    if (states[b] != ITriStateControlData::kUnknown && states[b] != its)
                        states[b] = ITriStateControlData::kUnknown;
                }
                // No common name to show for several targets. The empty box does no harm, as
                // validation lets several targets pass before it looks at the name.
                name.clear();
                if (other->GetColor() != m_color)
                    m_color = kMixedColor;
            }
        }
        for (size_t b = 0; b < kFlagBoxes.size(); ++b)
            if (InterfacePtr<ITriStateControlData> box{Field(kFlagBoxes[b].box), ITriStateControlData::kDefaultIID})
                box->SetState(ITriStateControlData::State(states[b]), kFalse);
        SetTextControlData(kLayerNameEditWidgetID, ZelString(name));
        if (IControlView* edit = Field(kLayerNameEditWidgetID))
            edit->Enable(nameEnabled ? kTrue : kFalse);
        // The colours, then "Custom" last: a mixed colour shows the last entry.
        InterfacePtr<IDropDownListController> colours(Field(kLayerColorDropDownWidgetID), IDropDownListController::kDefaultIID);
        if (colours) {
            colours->Clear();
            // The entries are added in colour order so that an entry's index is the layer's colour
            // number: index 0 reads "Color 1" and index 15 "Color 16". ApplyFields sets the chosen
            // index as the colour, so nothing may be put in front of them.
            for (int32_t c = 0; c < kLayerColorChoices; ++c)
                colours->AddItem(ZelString("Color " + std::to_string(c + 1)));
            colours->AddItem(ZelString("Custom..."));
            // With 16 colours and "Custom..." there are 17 entries and last is 16. A colour of 3
            // selects "Color 4"; a mixed colour (-1) or one of 40 selects entry 16.
            const int32_t last = colours->Count() - 1;
            colours->Select(m_color < 0 || m_color > last ? last : m_color, kFalse);
        }
    }

    // WidgetID(0) means that no field is bad. Otherwise the user sees the alert first, and the
    // name box is returned as the field at fault.
    WidgetID ValidateFields() override
    {
        const ZelString name = GetTextControlData(kLayerNameEditWidgetID);
        const char* error = nullptr;
        const WidgetID bad = ValidateLayerName(name, &error);
        if (bad != WidgetID(0) && error)
            (void)vistrel::CAlert::ErrorAlert(ZelString(error));
        return bad;
    }

    void ApplyFields(WidgetID) override
    {
        if (!FrontLayoutData())
            return;
        const char* title = m_kind == int32_t(kNewLayerAction.Get()) ? "New Layer" : m_kind == int32_t(kDuplicateLayerAction.Get()) ? "Duplicate Layer" : "Layer Options";
        ZelString stepName(title);
        stepName.Translate();
        CmdUtils::SequenceContext sequence(stepName);
        InterfacePtr<IControlView> palette(QueryPalettePanel(kLayersPaletteWidgetID));
        // For Layer Options these are the layers to change. For a new layer or a copy they are
        // replaced below by what the command made, so that the loop never edits the sources.
        UIDList targets = Targets();
        InterfacePtr<ICommand> made;
        if (m_kind == int32_t(kNewLayerAction.Get()) || m_kind == int32_t(kDuplicateLayerAction.Get())) {
            // The duplicate builder takes the palette's selection as it is now, not the target
            // list on the dialog. The mode matters to a new layer alone.
            made = InterfacePtr<ICommand>(m_kind == int32_t(kNewLayerAction.Get()) ? MakeNewLayerCommand(m_mode) : MakeDuplicateLayersCommand(palette));
            if (!made || CmdUtils::ProcessCommand(made) != 0)
                return sequence.Abort();
            // Read after the command has run, because the new layers have no UIDs before that.
            targets = *made->GetItemList();
        }
        const int32_t n = targets.Length();
        IDataBase* db = targets.GetDataBase();
        InterfacePtr<IDropDownListController> colours(Field(kLayerColorDropDownWidgetID), IDropDownListController::kDefaultIID);
        // Without a drop-down both are -1, and the test s >= 0 below then leaves the colours
        // alone. With 17 entries last is 16: picking entry 4 sets colour 4 on layers that have
        // another, and entry 16 sets nothing.
        const int32_t s = colours ? colours->GetSelected() : -1, last = colours ? colours->Count() - 1 : -1;
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IDocumentLayer> layer(LayerData(UIDRef(db, targets[i])));
            if (!layer)
                continue;
            // The boxes are compared with each layer's present flags, so a layer that already
            // agrees gets no command, and neither does a mixed box. A null command here means
            // nothing to do, not a failure.
            for (const FlagBox& f : kFlagBoxes) {
                InterfacePtr<ITriStateControlData> box(Field(f.box), ITriStateControlData::kDefaultIID);
                InterfacePtr<ICommand> cmd(MakeLayerFlagCommand(f.command, UIDRef(db, targets[i]), box ? box->GetState() : 1));
                if (cmd && CmdUtils::ProcessCommand(cmd) != 0)
                    return sequence.Abort();
            }
            // Copies of several layers keep the names that the duplicate command gave them, since
            // one typed name cannot serve them all.
            if (m_kind == int32_t(kNewLayerAction.Get()) || n == 1) {
                ZelString name = GetTextControlData(kLayerNameEditWidgetID), its;
                layer->GetName(&its);
                // An unchanged name adds no command to the sequence.
                if (its.GetPlatformString() != name.GetPlatformString()) {
                    InterfacePtr<ICommand> rename(CmdUtils::CreateCommand(kSetLayerNameCmdBoss));
                    rename->SetItemList(UIDList(db, {targets[i]}));
                    InterfacePtr<IStringData>(rename, IStringData::kDefaultIID)->Set(name);
                    if (CmdUtils::ProcessCommand(rename) != 0)
                        return sequence.Abort();
                }
            }
            // A colour picked (not the last entry, "Custom", and not left
            // mixed); a negative choice or the last leaves the colour.
            if (s >= 0 && s < last && !(m_color == kMixedColor && s == last) && layer->GetColor() != s) {
                InterfacePtr<ICommand> colour(CmdUtils::CreateCommand(kSetLayerColorCmdBoss));
                colour->SetItemList(UIDList(db, {targets[i]}));
                InterfacePtr<IIntData>(colour, IIntData::kDefaultIID)->Set(s);
                if (CmdUtils::ProcessCommand(colour) != 0)
                    return sequence.Abort();
            }
        }
    }

    // The name check: one layer edited (or made, or copied) needs a name no
    // other layer has.
    WidgetID ValidateLayerName(const ZelString& name, const char** error)
    {
        // Several targets pass unseen, as their name box is empty and is not applied. This test
        // has to come before the one for an empty name, or OK could never be used on several
        // layers.
        const UIDList targets = Targets();
        UID edited = kInvalidUID;
        // For a new layer no UID is exempt, so its name is compared with that of every layer.
        if (m_kind != kNewLayerAction.Get()) {
            if (targets.Length() > 1)
                return WidgetID(0);
            if (targets.Length() == 1)
                edited = targets[0]; // for a copy, its source: a copy may keep the source's name
        }
        if (name.GetPlatformString().empty()) {
            *error = "EmptyLayerName";
            return kLayerNameEditWidgetID;
        }
        const UIDRef doc = FrontDocument();
        InterfacePtr<ILayerList> layers(doc, ILayerList::kDefaultIID);
        // Goes through the whole layer list without asking IsListed, so a name held by a layer
        // that the palette does not show is refused too. Without a layer list the name passes.
        for (int32_t i = 0; layers && i < layers->CountLayers(); ++i) {
            const UID uid = layers->GetNthLayer(i);
            if (uid == edited)
                continue;
            ZelString its;
            if (InterfacePtr<IDocumentLayer> layer{LayerData(UIDRef(doc.GetDataBase(), uid))})
                layer->GetName(&its);
            // An exact comparison: "Art" and "art" count as two names.
            if (its.GetPlatformString() == name.GetPlatformString()) {
                *error = "DuplicateLayer";
                return kLayerNameEditWidgetID;
            }
        }
        return WidgetID(0);
    }

    // A flag command for a layer where the box changes it; mixed changes
    // nothing.
    ICommand* MakeLayerFlagCommand(ClassID cls, const UIDRef& layer, int32_t state)
    {
        if (state == ITriStateControlData::kUnknown)
            return nullptr;
        const bool value = state == ITriStateControlData::kSelected;
        InterfacePtr<IDocumentLayer> data(LayerData(layer));
        // Compares with the layer itself where its data can be read, else with the defaults of a
        // new layer. A ticked lock box on a locked layer gives null; an unticked one gives a
        // command that sets the lock to false.
        if (data ? FlagOf(data, cls) == value : NewLayerDefault(cls) == value)
            return nullptr;
        return MakeFlagCommand(cls, UIDList(layer.GetDataBase(), {layer.GetUID()}), value);
    }

private:
    // Null when the dialog, its panel or the widget is missing, so callers test the result or the
    // interface they get from it.
    IControlView* Field(WidgetID id)
    {
        InterfacePtr<IDialog> dialog(this, IDialog::kDefaultIID);
        IPanelControlData* panel = dialog ? dialog->GetDialogPanel() : nullptr;
        return panel ? panel->FindWidget(id) : nullptr;
    }
    int32_t Int(ZelIID iid)
    {
        InterfacePtr<IIntData> data(this, iid);
        return data ? data->Get() : 0;
    }
    // The layers the opener stored, not the palette's present selection. The list is empty for New
    // Layer.
    UIDList Targets()
    {
        InterfacePtr<IUIDListData> data(this, IUIDListData::kDefaultIID);
        return data ? data->GetRef() : UIDList();
    }

    int32_t m_kind = 0;
    int32_t m_mode = 0;
    // The colour shown when the fields were filled, or kMixedColor. It is not updated when the
    // user picks another; ApplyFields reads that from the drop-down.
    int32_t m_color = 0;
};

} // namespace

} // namespace stratumly

ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerOptionsDialogController, kLayerOptionsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(stratumly::CLayerDialogKind, kLayerDialogKindImpl)
