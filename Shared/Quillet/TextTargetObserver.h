// The base of a widget observer that binds one widget of a text panel to
// one text attribute class: it shows the target's value in the widget,
// turns the user's change into a pending attribute on the target and shows
// mixed and unknown states, talking to the panel's target server over the
// panel protocol (CTargetServer.h). A subclass converts the value
// (ApplyAttrToWidget, SetAttribute) and fills the widget's binding data in
// its constructor.
//
// Trap: the observer writes the widget while it shows a target; those
// writes announce changes on the widget's own subject, which the observer
// hears again. It ignores them: showing runs muted and in update.
#pragma once

#include "Shared/Quillet/ITextTargetAttributes.h"

#include "Platform/Public/ISubject.h"
#include "Platform/Public/ZelImplementation.h"

namespace quillet {

// The attach IID of the text panels' widget observers on their widgets.
constexpr ZelIID IID_ITEXTTARGETOBSERVER{0x7f940};

// What a widget is bound to. The widget data IIDs this library knows are
// the widget layer's: ITextControlData 0x603 (an edit's text), the check
// box's ITriStateControlData 0xfeec and the drop-down list's 0xfeed; each
// is also the protocol on which the widget announces a change.
struct TextAttrBindingRecord {
    ZelIID widgetDataIID{0x101}; // 0x101: none
    ClassID attributeClass = kInvalidClass;
    ZelIID attributeIID{0x101}; // the attribute's value interface
    ClassID strand = kInvalidClass;
    double minimum = 0.0;
    double maximum = 0.0;
    double scale = 1.0; // widget value = attribute value x scale
    // The next ApplyAttrToWidget rewrites the widget even when the value is
    // the same; set at attach, cleared by the subclass after its first write.
    bool16 forceUpdate = kTrue;
    ClassID secondClass = kInvalidClass;
    bool16 showInUnits = kFalse;
    bool16 readOnly = kFalse;       // copied from the target
    bool16 acceptUnknown = kFalse;  // copied from the target
};

// The binding on the widget boss (0xe101; implementation kTextAttrBindingDataImpl).
class ITextAttrBindingData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe101};
    virtual void SetRecord(const TextAttrBindingRecord& record) = 0; // 3
    virtual const TextAttrBindingRecord& GetRecord() = 0;            // 4
    virtual void SetWidgetDataIID(ZelIID iid) = 0;                  // 5
    virtual void SetForceUpdate(bool16 force) = 0;                  // 6
    virtual void SetReadOnly(bool16 readOnly) = 0;                  // 7
    virtual void SetAcceptingUnknownValues(bool16 accept) = 0;      // 8

protected:
    ~ITextAttrBindingData() = default;
};
constexpr ImplementationID kTextAttrBindingDataImpl{0xe101};

class CTextAttrBindingData final : public CZelImplementation<ITextAttrBindingData> {
public:
    explicit CTextAttrBindingData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetRecord(const TextAttrBindingRecord& record) override { m_record = record; }
    const TextAttrBindingRecord& GetRecord() override { return m_record; }
    void SetWidgetDataIID(ZelIID iid) override { m_record.widgetDataIID = iid; }
    void SetForceUpdate(bool16 force) override { m_record.forceUpdate = force; }
    void SetReadOnly(bool16 readOnly) override { m_record.readOnly = readOnly; }
    void SetAcceptingUnknownValues(bool16 accept) override { m_record.acceptUnknown = accept; }

private:
    TextAttrBindingRecord m_record;
};

class TextTargetObserver : public CObserver {
public:
    explicit TextTargetObserver(IZelUnknown* boss) : CObserver(boss, IID_ITEXTTARGETOBSERVER) {}
    ~TextTargetObserver() override = default;

    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override;
    // Attaches to the widget's own changes and to the panel's server, and
    // asks the server for the target.
    void AutoAttach() override;
    void AutoDetach() override;

    // Shows the value (mixed: the target holds more than one); true when shown.
    virtual bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) = 0;
    // Writes the widget's value into a fresh attribute; false when it has none.
    virtual bool16 SetAttribute(IZelUnknown* attr) const = 0;
    // Count 0 shows unknown (still enabled); several values show the first,
    // mixed when any differs. Null: unknown and disabled.
    virtual bool16 TargetToWidget(const ITextTargetAttributes* target);
    // The widget's value as a pending attribute (or a removal, for an
    // unknown value where the binding accepts it).
    virtual bool16 WidgetToTarget(ITextTargetAttributes* target);
    // Enabled only with a binding to a valid class that is not read only.
    virtual bool16 EnableWidget();
    virtual bool16 DisableWidget();
    virtual bool16 SetWidgetToUnknown();
    virtual bool16 SetAttributeToUnknown(ITextTargetAttributes* target);

    bool16 IsMuted() const { return m_muteCount > 0; }
    bool16 IsInUpdate() const { return m_inUpdate; }
    bool16 IsAttached() const { return m_attached; }

protected:
    // The panel's server (the nearest parent widget with IID_ITEXTTARGETSERVER)
    // as its subject, one reference; null outside a served panel.
    ISubject* QueryTargetServer() const;
    // The server's current target (the caller deletes it), or null.
    ITextTargetAttributes* CreateCurrentTarget() const;
    ITextAttrBindingData* QueryBinding() const;
    // While muted the observer hears nothing: its own writes of the widget.
    void Mute(bool16 mute);

private:
    bool16 DoTargetToWidget(const ITextTargetAttributes* target);
    bool16 DoWidgetToTarget(ITextTargetAttributes* target);

    bool16 m_inUpdate = kFalse;
    bool16 m_attached = kFalse;
    bool16 m_inTargetToWidget = kFalse;
    int32_t m_muteCount = 0;
    bool16 m_widgetDisabled = kFalse;
};

} // namespace quillet
