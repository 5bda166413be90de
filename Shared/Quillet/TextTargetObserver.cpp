// The widget observers' base: target to widget, widget to target, and the
// unknown and disabled states, over the panel protocol.
#include "Shared/Quillet/TextTargetObserver.h"

#include "Shared/Quillet/CTargetServer.h"

#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <memory>

namespace quillet {

namespace {

// The IID of ITextControlData, by which SetWidgetToUnknown and SetAttributeToUnknown recognise a
// widget that holds text.
constexpr ZelIID kTextDataIID{0x603};

// A reference on a value a target handed back as const.
IZelUnknown* Held(const IZelUnknown* value)
{
    // The cast adds no reference: the InterfacePtr built on the result takes over the one that
    // QueryAttributeN handed out.
    return const_cast<IZelUnknown*>(value);
}

} // namespace

// The caller owns the reference. Null when the widget carries no binding, which the callers test
// for.
ITextAttrBindingData* TextTargetObserver::QueryBinding() const
{
    return static_cast<ITextAttrBindingData*>(
        const_cast<TextTargetObserver*>(this)->QueryInterface(ITextAttrBindingData::kDefaultIID));
}

// The walk starts at the parent, so a server on the widget itself doesn't count. The first parent
// with a server ends it, even if that parent has no subject to return.
ISubject* TextTargetObserver::QueryTargetServer() const
{
    InterfacePtr<IControlView> view(const_cast<TextTargetObserver*>(this), IControlView::kDefaultIID);
    for (IControlView* parent = view ? view->GetParentWidget() : nullptr; parent; parent = parent->GetParentWidget()) {
        InterfacePtr<IZelUnknown> server(parent, IID_ITEXTTARGETSERVER);
        if (server)
            return static_cast<ISubject*>(parent->QueryInterface(ISubject::kDefaultIID));
    }
    return nullptr;
}

ITextTargetAttributes* TextTargetObserver::CreateCurrentTarget() const
{
    InterfacePtr<ISubject> server(QueryTargetServer());
    ITextTargetAttributes* slot = nullptr;
    // The address of the slot travels as changedBy, and whoever answers stores the target there
    // before Change returns. Without a server or an answer the slot stays null.
    if (server)
        server->Change(kCreateTargetChange, IID_ITEXTTARGETSERVER, &slot);
    return slot;
}

// Calls are counted so that they can nest: after two Mute(kTrue) and one Mute(kFalse) the count is
// 1 and the observer is still muted. An unmute at 0 is ignored, so the count can't go negative.
void TextTargetObserver::Mute(bool16 mute)
{
    if (mute)
        ++m_muteCount;
    else if (m_muteCount > 0)
        --m_muteCount;
}

void TextTargetObserver::AutoAttach()
{
    if (m_attached)
        return;
    // Set before anything is announced: Update drops whatever arrives while this is false, and the
    // server may answer inside the Change call below.
    m_attached = kTrue;
    m_widgetDisabled = kFalse;
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    const ZelIID dataIID = binding ? binding->GetRecord().widgetDataIID : IID_IZELUNKNOWN;
    if (InterfacePtr<ISubject> own(this, ISubject::kDefaultIID); own && !own->IsAttached(this, dataIID, AttachedAs()))
        own->AttachObserver(this, dataIID, AttachedAs());
    if (InterfacePtr<ISubject> server(QueryTargetServer()); server) {
        if (!server->IsAttached(this, IID_ITEXTTARGETOBSERVERPROTOCOL, AttachedAs()))
            server->AttachObserver(this, IID_ITEXTTARGETOBSERVERPROTOCOL, AttachedAs());
        // Enabling and forcing the update come before the announcement, so that a target sent in
        // reply finds the widget listening and its value is written even if it equals the old one.
        EnableWidget();
        if (binding)
            binding->SetForceUpdate(kTrue);
        server->Change(kObserverAttachedChange, IID_ITEXTTARGETSERVER, static_cast<IObserver*>(this));
    }
}

// Undoes AutoAttach, with both flags turned first so that a change arriving meanwhile is dropped.
// The binding must still name the same widget data IID, and the widget must still sit under the
// same panel, because both are looked up afresh to find what to detach from.
void TextTargetObserver::AutoDetach()
{
    if (!m_attached)
        return;
    m_attached = kFalse;
    m_widgetDisabled = kTrue;
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    const ZelIID dataIID = binding ? binding->GetRecord().widgetDataIID : IID_IZELUNKNOWN;
    if (InterfacePtr<ISubject> own(this, ISubject::kDefaultIID); own)
        own->DetachObserver(this, dataIID, AttachedAs());
    if (InterfacePtr<ISubject> server(QueryTargetServer()); server)
        server->DetachObserver(this, IID_ITEXTTARGETOBSERVERPROTOCOL, AttachedAs());
}

// Routes a change by its protocol: the server's messages enable, disable, show, commit or reset,
// and the widget's own data IID means that the user edited it. Changes heard while a target is
// being shown are dropped at the top, which keeps the widget from committing what was just written
// into it.
void TextTargetObserver::Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy)
{
    if (m_inUpdate || IsMuted() || !m_attached)
        return;
    const bool fromServer = protocol == IID_ITEXTTARGETOBSERVERPROTOCOL;
    // Enabling and disabling are handled before the binding is looked at, so they also reach a
    // widget without one.
    if (fromServer && change == kEnableWidgetsChange) {
        EnableWidget();
        return;
    }
    if (fromServer && change == kDisableWidgetsChange) {
        DisableWidget();
        return;
    }
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    // A binding without a class hears nothing. A disabled widget commits
    // nothing, but still hears the next target: the one after none (a
    // cursor, no text) enables it again.
    if (!binding || binding->GetRecord().attributeClass == kInvalidClass)
        return;
    if (fromServer && change == kWidgetToTargetChange) {
        if (!m_widgetDisabled)
            DoWidgetToTarget(static_cast<ITextTargetAttributes*>(changedBy));
        return;
    }
    // m_inUpdate stays false on this path on purpose: the server's request for the value comes
    // back into Update while this Change call is still running, and would be dropped if the flag
    // were set.
    if (protocol == binding->GetRecord().widgetDataIID) {
        if (m_widgetDisabled)
            return;
        // The user changed the widget: the server makes a target and asks
        // for the value (kWidgetToTargetChange).
        if (InterfacePtr<ISubject> server(QueryTargetServer()); server)
            server->Change(kWidgetChangedChange, IID_ITEXTTARGETSERVER, static_cast<IObserver*>(this));
        return;
    }
    if (!fromServer)
        return;
    m_inUpdate = kTrue;
    // changedBy is an untyped pointer, so the sender must pass exactly an ITextTargetAttributes*;
    // the cast adjusts nothing.
    auto* target = static_cast<ITextTargetAttributes*>(changedBy);
    if (change == kTargetToWidgetChange) {
        DoTargetToWidget(target);
    } else if (change == kResetAttributeChange && target) {
        InterfacePtr<ISubject> server(QueryTargetServer());
        InterfacePtr<IZelUnknown> serverBoss(server.get(), IID_IZELUNKNOWN);
        InterfacePtr<ITextAttributes> initial(serverBoss.get(), IID_IINITIALATTRIBUTES);
        if (initial) {
            // ResetAttribute gets a copy, so the server's initial list isn't handed out. The reset
            // is applied to the target first, then shown, so the widget displays the value after
            // the reset.
            AttributeBossList reference(*initial->GetList());
            (void)target->ResetAttribute(binding->GetRecord().attributeClass, &reference);
            (void)target->ApplyToTarget();
            DoTargetToWidget(target);
        }
    }
    m_inUpdate = kFalse;
}

// Wraps the overridable TargetToWidget in the mute and the flag that DoWidgetToTarget tests. Once
// muted, every path must reach the end: a return in between would leave the observer deaf.
bool16 TextTargetObserver::DoTargetToWidget(const ITextTargetAttributes* target)
{
    if (!m_attached)
        return kFalse;
    Mute(kTrue);
    m_inTargetToWidget = kTrue;
    bool16 shown = kFalse;
    if (target) {
        if (InterfacePtr<ITextAttrBindingData> binding(QueryBinding()); binding) {
            // Copied before EnableWidget, which reads readOnly to decide whether to grey the
            // widget; acceptUnknown is read later, when the widget is committed.
            binding->SetAcceptingUnknownValues(target->IsAcceptingUnknownValues());
            binding->SetReadOnly(target->IsReadOnly());
        }
        EnableWidget();
        shown = TargetToWidget(target);
    } else {
        SetWidgetToUnknown();
        DisableWidget();
    }
    m_inTargetToWidget = kFalse;
    Mute(kFalse);
    return shown;
}

// The gate for commits: a widget being filled from a target must not write back, and a read-only
// target takes nothing. The second test matters because a greyed widget on a read-only target
// still counts as listening in Update.
bool16 TextTargetObserver::DoWidgetToTarget(ITextTargetAttributes* target)
{
    if (m_inTargetToWidget || !target || target->IsReadOnly())
        return kFalse;
    return WidgetToTarget(target);
}

bool16 TextTargetObserver::TargetToWidget(const ITextTargetAttributes* target)
{
    if (!target) {
        SetWidgetToUnknown();
        DisableWidget();
        return kFalse;
    }
    EnableWidget();
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding)
        return kFalse;
    const TextAttrBindingRecord& record = binding->GetRecord();
    const int32_t count = target->CountAttributes(record.attributeClass);
    if (count == 0)
        return SetWidgetToUnknown();
    InterfacePtr<IZelUnknown> first;
    bool16 mixed = kFalse;
    // Each value is compared with the first, and the loop ends at the first that differs: for 9,
    // 9, 11 the third makes it mixed and 9 is shown. Null values before the first real one are
    // passed over; if none is real, nothing is shown.
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IZelUnknown> value(Held(target->QueryAttributeN(i, record.attributeClass, record.attributeIID)));
        if (!first) {
            first = value;
            continue;
        }
        // A target that keeps one value of a mixed class hands out no second.
        if (!value || !AttributeBossUtilities::AttrCompletelyEqual(first.get(), value.get())) {
            mixed = kTrue;
            break;
        }
    }
    if (!first)
        return kFalse;
    return ApplyAttrToWidget(first.get(), mixed);
}

bool16 TextTargetObserver::WidgetToTarget(ITextTargetAttributes* target)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding || binding->GetRecord().attributeClass == kInvalidClass)
        return kFalse;
    // Taken by value, so the calls below work with one set of settings even if an override changes
    // the binding.
    const TextAttrBindingRecord record = binding->GetRecord();
    // Tried first, because a widget in the unknown state has no value to turn into an attribute;
    // true means the commit is done.
    if (record.acceptUnknown && SetAttributeToUnknown(target))
        return kTrue;
    // Both pointers lead to the same new object: SetAttribute fills it through its value
    // interface, and the target then receives it as a whole. When the widget yields no value, the
    // object is released and the target is left as it was.
    InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(record.attributeClass, IID_IZELUNKNOWN)));
    InterfacePtr<IZelUnknown> value(attribute.get(), record.attributeIID);
    if (!value || !SetAttribute(value.get()))
        return kFalse;
    return target->ApplyAttribute(attribute.get(), record.strand);
}

// Despite the name this may grey the widget, when the binding is missing, has no class or is read
// only. True means that a view was there to set, not that it is now enabled.
bool16 TextTargetObserver::EnableWidget()
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    const bool16 enable = binding && binding->GetRecord().attributeClass != kInvalidClass && !binding->GetRecord().readOnly
                              ? kTrue
                              : kFalse;
    InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
    if (!view)
        return kFalse;
    view->Enable(enable);
    // A read-only target greys the widget but must not stop the next target
    // from being shown (which may be writable): only a widget without a
    // class to show stops listening.
    m_widgetDisabled = binding && binding->GetRecord().attributeClass != kInvalidClass ? kFalse : kTrue;
    return kTrue;
}

// From here on Update ignores the user's changes and the server's requests for the value, but a
// new target is still shown, and EnableWidget can lift the state again.
bool16 TextTargetObserver::DisableWidget()
{
    InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
    if (!view)
        return kFalse;
    view->Enable(kFalse);
    m_widgetDisabled = kTrue;
    return kTrue;
}

// Unknown is an empty text, the third state of a check box or no selected list item, chosen by the
// widget data IID; any other IID gives false and writes nothing. It doesn't mute by itself:
// DoTargetToWidget does that around it.
bool16 TextTargetObserver::SetWidgetToUnknown()
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding)
        return kFalse;
    const ZelIID dataIID = binding->GetRecord().widgetDataIID;
    if (dataIID == kTextDataIID) {
        InterfacePtr<ITextControlData> text(this, ITextControlData::kDefaultIID);
        if (!text)
            return kFalse;
        text->SetString(ZelString());
        return kTrue;
    }
    if (dataIID == ITriStateControlData::kDefaultIID) {
        InterfacePtr<ITriStateControlData> box(this, ITriStateControlData::kDefaultIID);
        if (!box)
            return kFalse;
        // A box already at kUnknown goes to kUnselected first, so that the write below is a real
        // change of state.
        if (box->GetState() == ITriStateControlData::kUnknown)
            box->SetState(ITriStateControlData::kUnselected, kTrue);
        box->SetState(ITriStateControlData::kUnknown, kTrue);
        return kTrue;
    }
    if (dataIID == IDropDownListController::kDefaultIID) {
        InterfacePtr<IDropDownListController> list(this, IDropDownListController::kDefaultIID);
        if (!list)
            return kFalse;
        list->Select(-1, kFalse);
        return kTrue;
    }
    return kFalse;
}

// Reads back the states that SetWidgetToUnknown writes and turns them into a removal of the class.
// False means that the widget isn't unknown, the binding doesn't accept it or the removal failed,
// and WidgetToTarget then goes on to build an attribute.
bool16 TextTargetObserver::SetAttributeToUnknown(ITextTargetAttributes* target)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding || !binding->GetRecord().acceptUnknown || !target)
        return kFalse;
    const TextAttrBindingRecord& record = binding->GetRecord();
    bool unknown = false;
    if (record.widgetDataIID == kTextDataIID) {
        InterfacePtr<ITextControlData> text(this, ITextControlData::kDefaultIID);
        unknown = text && text->GetString().IsEmpty();
    } else if (record.widgetDataIID == ITriStateControlData::kDefaultIID) {
        InterfacePtr<ITriStateControlData> box(this, ITriStateControlData::kDefaultIID);
        unknown = box && box->GetState() == ITriStateControlData::kUnknown;
    } else if (record.widgetDataIID == IDropDownListController::kDefaultIID) {
        InterfacePtr<IDropDownListController> list(this, IDropDownListController::kDefaultIID);
        unknown = list && list->GetSelected() < 0;
    } else {
        return kFalse;
    }
    if (!unknown)
        return kFalse;
    // With nothing to remove the unknown state already holds, so this counts as done and
    // WidgetToTarget stops there.
    if (target->CountAttributes(record.attributeClass) == 0)
        return kTrue;
    return target->RemoveAttribute(record.attributeClass);
}

} // namespace quillet
