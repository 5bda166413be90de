// The CJK alternate-form commands (Traditional Forms ... Revert To Default
// Forms): items of the Glyphs panel's pop-up menu, each backed by an
// invisible tri-state box whose observer binds it to the alternate-glyph
// attribute of the selected text. The menu shows the box's state as its
// check mark; choosing the command toggles the box, and a ticked box
// applies its form to the text (one undo step). Unticking applies nothing.
#include "Plug-ins/Text/Runeboard/panel/RuneboardIDs.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/TypedObservers.h"

#include "Platform/Public/IActions.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"

#include <array>

namespace runeboard {

namespace {

constexpr ClassID kCharacterStrand{0x235};

// One row per command. Its position is also the N of its FormObserver and its slot in m_observers,
// so moving a row means changing the registrations at the end as well.
struct AlternateForm {
    ActionID action;
    ClassID item;
    // The form number written to the text attribute and compared with it; 0 is the default form.
    int16_t value;
};
// In the order of the items' observers.
constexpr std::array<AlternateForm, 8> kForms{{
    {kTraditionalFormsActionID, kTraditionalFormsItemBoss, 1},
    {kExpertFormsActionID, kExpertFormsItemBoss, 2},
    {kJIS78FormsActionID, kJIS78FormsItemBoss, 3},
    {kJIS83FormsActionID, kJIS83FormsItemBoss, 4},
    {kHalfWidthFormsActionID, kHalfWidthFormsItemBoss, 5},
    {kThirdWidthFormsActionID, kThirdWidthFormsItemBoss, 6},
    {kQuarterWidthFormsActionID, kQuarterWidthFormsItemBoss, 7},
    {kRevertFormsActionID, kRevertFormsItemBoss, 0},
}};

// Menu states: enabled, enabled and ticked, enabled and mixed.
constexpr int16_t kItemEnabled = 1, kItemTicked = 3, kItemMixed = 5;

// Binds one box to one form value. TargetToWidget brings the selection's form into the box, and
// WidgetToTarget writes the box's form to the text.
class AlternateFormItemObserver : public quillet::TATriObserver {
public:
    AlternateFormItemObserver(IZelUnknown* boss, int16_t value) : TATriObserver(boss), m_value(value)
    {
        InterfacePtr<quillet::ITextAttrBindingData> binding(this, quillet::ITextAttrBindingData::kDefaultIID);
        if (!binding)
            return;
        // The record is read, changed in three fields and written back, so whatever else it holds
        // is kept.
        quillet::TextAttrBindingRecord record = binding->GetRecord();
        record.attributeClass = kAlternateGlyphAttrBoss;
        record.attributeIID = IAlternateGlyphAttr::kDefaultIID;
        record.strand = kCharacterStrand;
        binding->SetRecord(record);
    }

    // Neither of these two does any work: the transfer in both directions is handled whole by the
    // two methods below.
    bool16 ApplyAttrToWidget(const IZelUnknown*, bool16) override { return kFalse; }
    bool16 SetAttribute(IZelUnknown*) const override { return kFalse; }

    // Ticked when every character has the item's form; a mixed selection
    // unticks it.
    bool16 TargetToWidget(const quillet::ITextTargetAttributes* target) override
    {
        InterfacePtr<quillet::ITextAttrBindingData> binding(this, quillet::ITextAttrBindingData::kDefaultIID);
        InterfacePtr<ITriStateControlData> box(this, ITriStateControlData::kDefaultIID);
        // An invalid attribute class means the box is bound to nothing, so its state is left
        // alone.
        if (!target || !box || !binding || binding->GetRecord().attributeClass == kInvalidClass)
            return kFalse;
        // Read afresh from the box because DoAction may have toggled it since the last call.
        m_shown = box->IsSelected();
        // More than one attribute counts as mixed without looking at the values. With none the
        // value stays 0, which matches the revert item, so text without the attribute ticks Revert
        // To Default Forms.
        const int32_t count = target->CountAttributes(kAlternateGlyphAttrBoss);
        bool mixed = count > 1;
        int32_t value = 0;
        for (int32_t i = 0; i < count && !mixed; ++i) {
            InterfacePtr<IAlternateGlyphAttr> form(static_cast<IAlternateGlyphAttr*>(const_cast<IZelUnknown*>(
                target->QueryAttributeN(i, kAlternateGlyphAttrBoss, IAlternateGlyphAttr::kDefaultIID))));
            if (!form) {
                mixed = i > 0;
                continue;
            }
            if (i > 0 && form->GetForm() != value)
                mixed = true;
            value = form->GetForm();
        }
        // For a selection whose form is 3, the JIS 78 item alone matches and the other seven are
        // unticked.
        const bool16 match = value == m_value ? kTrue : kFalse;
        if (mixed) {
            if (m_shown) {
                SetBox(ITriStateControlData::kUnselected);
                m_shown = kFalse;
                // Makes the next uniform selection write the box even if the match equals m_shown.
                // The flag is cleared again by that write.
                binding->SetForceUpdate(kTrue);
            }
            return kFalse;
        }
        // The box is touched only when its tick has to change or an update is forced, and kTrue is
        // returned in just those cases.
        if (match != m_shown || binding->GetRecord().forceUpdate) {
            SetBox(match ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
            m_shown = match;
            binding->SetForceUpdate(kFalse);
            return kTrue;
        }
        return kFalse;
    }
    // A ticked box applies its form; an unticked one nothing.
    bool16 WidgetToTarget(quillet::ITextTargetAttributes* target) override
    {
        InterfacePtr<quillet::ITextAttrBindingData> binding(this, quillet::ITextAttrBindingData::kDefaultIID);
        // An unticked box ends here, so unticking an item never removes or resets the form in the
        // text.
        if (!target || !binding || binding->GetRecord().attributeClass == kInvalidClass || !GetWidgetData())
            return kFalse;
        // A new attribute object is filled for each application, and nothing is applied if it
        // cannot be created.
        InterfacePtr<IAlternateGlyphAttr> form(
            static_cast<IAlternateGlyphAttr*>(CreateObject(kAlternateGlyphAttrBoss, IAlternateGlyphAttr::kDefaultIID)));
        if (!form)
            return kFalse;
        form->SetForm(m_value);
        return target->ApplyAttribute(form.get(), binding->GetRecord().strand);
    }

private:
    // The tick the box is known to have, refreshed at the start of each TargetToWidget and after
    // each change made there.
    bool16 m_shown = kFalse;
    int16_t m_value;
};

// Registration needs a distinct class whose constructor takes only the boss, so the form value is
// fixed at compile time from row N.
template <size_t N>
class FormObserver final : public AlternateFormItemObserver {
public:
    explicit FormObserver(IZelUnknown* boss) : AlternateFormItemObserver(boss, kForms[N].value) {}
};

// Adds only the interface id under which the component asks for its server.
class CAlternateFormsServer final : public quillet::CTextTargetServer {
public:
    explicit CAlternateFormsServer(IZelUnknown* boss) : CTextTargetServer(boss, quillet::IID_ITEXTTARGETSERVER) {}
};

// The component: an item's box is made on first use as a child of the
// component's boss, whose text target server its observer asks.
class CAlternateFormsComponent final : public CActionComponent {
public:
    explicit CAlternateFormsComponent(IZelUnknown* boss) : CActionComponent(boss) {}
    ~CAlternateFormsComponent() override
    {
        for (auto& observer : m_observers)
            observer = {};
    }

    // The boxes are brought up to date only while attached. The server is attached first and
    // detached last, so it is there for the whole time an observer may ask it about the selection.
    void UpdateActionStates(IActionStateList* list) override
    {
        InterfacePtr<IObserver> server(this, quillet::IID_ITEXTTARGETSERVER);
        if (server)
            server->AutoAttach();
        // A null list makes the loop run zero times, and the server is still attached and detached
        // in a pair.
        for (int32_t i = 0; list && i < list->Length(); ++i) {
            const ActionID action = list->GetNthAction(i);
            IObserver* observer = ItemObserver(action);
            if (!observer) {
                // Actions that have no row in kForms are simply enabled, without a tick.
                list->SetNthActionState(i, kEnabledAction);
                continue;
            }
            observer->AutoAttach();
            // The state has to be read between attaching and detaching, when the box reflects the
            // current selection.
            list->SetNthActionState(i, StateOf(observer));
            observer->AutoDetach();
        }
        if (server)
            server->AutoDetach();
    }
    // Nothing is attached for an action that has no item. Otherwise the order is the same as in
    // UpdateActionStates.
    void DoAction(ActionID action) override
    {
        IObserver* observer = ItemObserver(action);
        if (!observer)
            return;
        InterfacePtr<IObserver> server(this, quillet::IID_ITEXTTARGETSERVER);
        if (server)
            server->AutoAttach();
        observer->AutoAttach();
        InterfacePtr<ITriStateControlData> box(observer, ITriStateControlData::kDefaultIID);
        // Toggled while the observer is attached, since it is the change of the box that applies
        // the form. Choosing a ticked item unticks it and so leaves the text as it is.
        if (box)
            box->SetState(box->IsSelected() ? ITriStateControlData::kUnselected : ITriStateControlData::kSelected, kTrue);
        observer->AutoDetach();
        if (server)
            server->AutoDetach();
    }

private:
    static int16_t StateOf(IObserver* observer)
    {
        InterfacePtr<ITriStateControlData> box(observer, ITriStateControlData::kDefaultIID);
        if (!box)
            return kItemEnabled;
        // Asked first, because IsSelected can answer only yes or no and would hide the mixed
        // state.
        if (box->GetState() == ITriStateControlData::kUnknown)
            return kItemMixed;
        return box->IsSelected() ? kItemTicked : kItemEnabled;
    }
    // The item's observer, its box made and added to the component's
    // widgets the first time; null for an action of no item.
    IObserver* ItemObserver(ActionID action)
    {
        for (size_t i = 0; i < kForms.size(); ++i) {
            if (kForms[i].action != action)
                continue;
            if (!m_observers[i]) {
                InterfacePtr<IControlView> box(static_cast<IControlView*>(CreateObject(kForms[i].item, IControlView::kDefaultIID)));
                InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
                // Returns before the slot is filled, so a later call for the same action tries
                // again.
                if (!box || !panel)
                    return nullptr;
                // The box joins the component's widgets before its observer is used, as the
                // observer finds the text target server through that parent.
                panel->AddWidget(box);
                m_observers[i] = InterfacePtr<IObserver>(box, quillet::IID_ITEXTTARGETOBSERVER);
            }
            // The caller gets a borrowed pointer: the reference stays with m_observers and is not
            // the caller's to release.
            return m_observers[i].get();
        }
        return nullptr;
    }

    // One slot per row of kForms, empty until its action is first asked for and then held until
    // the component is destroyed.
    std::array<InterfacePtr<IObserver>, kForms.size()> m_observers;
};

} // namespace

} // namespace runeboard

// The number and the implementation id of each line must name the same row of kForms: 2 is the
// third row, JIS 78 forms with value 3. A mismatch would still compile, but the menu item would
// apply another form.
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<0>, kTraditionalFormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<1>, kExpertFormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<2>, kJIS78FormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<3>, kJIS83FormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<4>, kHalfWidthFormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<5>, kThirdWidthFormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<6>, kQuarterWidthFormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::FormObserver<7>, kRevertFormsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CAlternateFormsServer, kAlternateFormsServerImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CAlternateFormsComponent, kAlternateFormsComponentImpl)
