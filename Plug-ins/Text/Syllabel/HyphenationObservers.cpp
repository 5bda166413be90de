// The hyphenation panel's field observers.
#include "Plug-ins/Text/Syllabel/HyphenationObservers.h"

#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Vistrel/Sliders.h"

#include <cmath>

namespace syllabel {

namespace {

// These limits must match kFieldLimits in SyllabelPlugIn.cpp, which the dialog checks before it
// closes; a change to one side alone would let the dialog and the fields disagree.
constexpr double kMostLetters = 50;
constexpr double kWidestZone = 8640; // points
constexpr double kMostWeight = 10;

// The binding every field of the panel shares: the paragraph strand and
// the range from 0.
void Bind(quillet::TextTargetObserver* observer, ClassID attribute, ZelIID valueIID, double maximum)
{
    InterfacePtr<quillet::ITextAttrBindingData> binding(observer, quillet::ITextAttrBindingData::kDefaultIID);
    if (!binding)
        return;
    // The record is read, changed and written back, so members not set here keep their values. The
    // slider relies on this: it sets widgetDataIID before it calls Bind.
    quillet::TextAttrBindingRecord record = binding->GetRecord();
    record.attributeClass = attribute;
    record.attributeIID = valueIID;
    record.strand = kParagraphStrand;
    record.minimum = 0;
    record.maximum = maximum;
    binding->SetRecord(record);
}

} // namespace

// --- mode boxes ---

HyphenationModeBox::HyphenationModeBox(IZelUnknown* boss, const HyphenationModeKind& kind)
    : HyphenationObserver(boss), m_kind(kind)
{
    Bind(this, kHyphenationModeAttr, kHyphenationModeIID, 3);
}

bool16 HyphenationModeBox::IsOn(int16_t value) const
{
    // Both ends count: the kind {2, 3, 2, 1} is ticked for 2 and 3 and unticked for 0 and 1.
    return value >= m_kind.lowestOn && value <= m_kind.highestOn ? kTrue : kFalse;
}

int16_t HyphenationModeBox::ValueFor(bool16 ticked) const
{
    // The kind {0, 0, 0, 0} stores 0 either way, so unticking it leaves the mode at 0.
    return ticked ? m_kind.ticked : m_kind.unticked;
}

bool16 HyphenationModeBox::GetAttrBool(const IZelUnknown* attr) const
{
    // The mode is kept under its own interface ID, not the default one of ITextAttrInt32. An
    // attribute without it reads as unticked.
    InterfacePtr<ITextAttrInt32> mode(const_cast<IZelUnknown*>(attr), kHyphenationModeIID);
    return mode ? IsOn(int16_t(mode->Get())) : kFalse;
}

bool16 HyphenationModeBox::SetAttribute(IZelUnknown* attr) const
{
    InterfacePtr<ITextAttrInt32> mode(attr, kHyphenationModeIID);
    if (!mode)
        return kFalse;
    mode->Set(ValueFor(GetWidgetData()));
    return kTrue;
}

bool16 HyphenationModeBox::ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed)
{
    // The state sent comes from the given attribute alone, so a mixed selection also enables or
    // disables the fields, by that one value.
    SendHyphenationOn(GetAttrBool(attr));
    return TATriObserver::ApplyAttrToWidget(attr, mixed);
}

// --- fields ---

HyphenationCountField::HyphenationCountField(IZelUnknown* boss, ClassID attribute) : HyphenationObserver(boss)
{
    Bind(this, attribute, ITextAttrInt16::kDefaultIID, kMostLetters);
}

HyphenationZoneField::HyphenationZoneField(IZelUnknown* boss) : HyphenationObserver(boss)
{
    Bind(this, kHyphenationZoneAttr, ITextAttrRealNumber::kDefaultIID, kWidestZone);
}

HyphenateCapitalsBox::HyphenateCapitalsBox(IZelUnknown* boss) : HyphenationObserver(boss)
{
    Bind(this, kHyphenateCapitalsAttr, ITextAttrBoolean::kDefaultIID, 1);
}

// --- the slider ---

HyphenationWeightSlider::HyphenationWeightSlider(IZelUnknown* boss) : HyphenationObserver(boss)
{
    // A fresh record replaces the whole binding here, so this has to come before Bind, which then
    // fills in the attribute and the range.
    InterfacePtr<quillet::ITextAttrBindingData> binding(this, quillet::ITextAttrBindingData::kDefaultIID);
    if (binding) {
        quillet::TextAttrBindingRecord record;
        record.widgetDataIID = ISliderControlData::kDefaultIID;
        binding->SetRecord(record);
    }
    Bind(this, kHyphenationWeightAttr, ITextAttrInt16::kDefaultIID, kMostWeight);
}

void HyphenationWeightSlider::AutoAttach()
{
    // The range is set before the base attaches, so a value shown from then on meets the 0 to 10
    // scale.
    if (InterfacePtr<ISliderControlData> slider(this, ISliderControlData::kDefaultIID); slider)
        slider->SetRange(0, kMostWeight);
    HyphenationObserver::AutoAttach();
}

bool16 HyphenationWeightSlider::ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed)
{
    (void)mixed;
    InterfacePtr<ITextAttrInt16> weight(const_cast<IZelUnknown*>(attr), ITextAttrInt16::kDefaultIID);
    InterfacePtr<ISliderControlData> slider(this, ISliderControlData::kDefaultIID);
    if (!weight || !slider)
        return kFalse;
    // SetValue is asked to notify; muting keeps that notice from being taken for a user's move and
    // stored again.
    Mute(kTrue);
    slider->SetValue(double(weight->Get()), kTrue);
    Mute(kFalse);
    return kTrue;
}

bool16 HyphenationWeightSlider::SetAttribute(IZelUnknown* attr) const
{
    InterfacePtr<ITextAttrInt16> weight(attr, ITextAttrInt16::kDefaultIID);
    InterfacePtr<ISliderControlData> slider(const_cast<HyphenationWeightSlider*>(this), ISliderControlData::kDefaultIID);
    if (!weight || !slider)
        return kFalse;
    // Truncation comes before the range check: 7.9 stores 7 and 10.4 stores 10, but 11 is refused.
    // The check precedes the cast because converting a NaN or an out-of-range double to int16_t is
    // undefined.
    const double value = std::trunc(slider->GetValue());
    if (!std::isfinite(value) || value < 0 || value > kMostWeight)
        return kFalse;
    weight->Set(int16_t(value));
    return kTrue;
}

} // namespace syllabel
