// Widget observers for the common value kinds: a check box bound to a
// Boolean attribute (TABoolObserver, TATriObserver with its mixed state), a
// text edit bound to a 16-bit integer attribute (TAInt16Observer) or to a
// real one (TARealNumberObserver). A panel derives one and names the
// attribute class (SetAttributeClass) in its constructor; the widget
// announces the user's change under its data IID (the check box's 0xfeec,
// the edit's ITextControlData 0x603).
//
// Trap: the edit holds a number as text. A text beyond the attribute's
// range is refused before it is narrowed, so "65546" never becomes 10.
#pragma once

#include "Shared/Quillet/TextTargetObserver.h"

namespace quillet {

// A check box bound to a Boolean attribute (ITextAttrBoolean 0x1b02). The
// widget layer has one check box, the tri-state one (0xfeec): selected is
// true, anything else false; a mixed value deselects it.
class TABoolObserver : public TextTargetObserver {
public:
    explicit TABoolObserver(IZelUnknown* boss);

    // Shows the value when it differs from the box or when forced; a mixed
    // value deselects a selected box and forces the next value.
    bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) override;
    // The box's state into the attribute, within [minimum, maximum].
    bool16 SetAttribute(IZelUnknown* attr) const override;

    // The attribute's Boolean value; false without one.
    virtual bool16 GetAttrBool(const IZelUnknown* attr) const;
    // Whether the box is selected.
    virtual bool16 GetWidgetData() const;

protected:
    void SetAttributeClass(ClassID cls);
    // Sets the box (announced, as a click would be) while muted.
    void SetBox(int32_t state);
    int32_t BoxState() const;

    bool16 m_last = kFalse;
};

// A tri-state box bound to a Boolean attribute: a mixed value shows as the
// box's mixed state. On a target that accepts unknown values a click on a
// deselected box goes through the mixed state (leave the text as it is)
// before it selects.
class TATriObserver : public TABoolObserver {
public:
    explicit TATriObserver(IZelUnknown* boss);

    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override;
    bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) override;
    bool16 GetWidgetData() const override;

private:
    int32_t m_lastBoxChange = -1; // none yet
};

class TAInt16Observer : public TextTargetObserver {
public:
    // The blank marker: the edit was emptied for a mixed value.
    static constexpr int16_t kBlank = -32767;

    explicit TAInt16Observer(IZelUnknown* boss);

    // Shows the value unless the edit shows it already (forced at attach);
    // a mixed value empties the edit once.
    bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) override;
    // The edit's number within [minimum, maximum] into the attribute.
    bool16 SetAttribute(IZelUnknown* attr) const override;

    // The edit's number divided by the scale, truncated toward zero; false
    // for text that is no number or a number beyond a 16-bit integer.
    virtual bool16 GetWidgetData(int16_t* out) const;
    virtual bool16 SelectWidgetData(int16_t value);
    virtual bool16 UnclearWidgetData();

protected:
    void SetAttributeClass(ClassID cls);

private:
    int16_t m_last = -32768;
};

class TARealNumberObserver : public TextTargetObserver {
public:
    static constexpr double kBlank = -2147483647.0;

    explicit TARealNumberObserver(IZelUnknown* boss);

    // Rewrites the edit only for a value at least 1e-8 from the one shown.
    bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) override;
    bool16 SetAttribute(IZelUnknown* attr) const override;

    virtual bool16 SetWidgetToUnclear();
    // The value times the scale, in the host's number form.
    virtual bool16 SetWidgetData(double value);
    // False for an empty edit or text that is no number.
    virtual bool16 GetWidgetData(double* out) const;

protected:
    void SetAttributeClass(ClassID cls);

private:
    double m_last = -2147483648.0;
};

} // namespace quillet
