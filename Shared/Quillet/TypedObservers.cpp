// The typed widget observers over text edits.
#include "Shared/Quillet/TypedObservers.h"

#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <cmath>
#include <string>

namespace quillet {

namespace {

constexpr double kSlack = 1e-8;

bool InRange(double value, const TextAttrBindingRecord& record)
{
    return value >= record.minimum - kSlack && value <= record.maximum + kSlack;
}

// Sets the edit's text and announces it on the edit's subject, as the
// user's typing would.
bool16 WriteText(IZelUnknown* widget, const ZelString& text)
{
    InterfacePtr<ITextControlData> edit(widget, ITextControlData::kDefaultIID);
    if (!edit)
        return kFalse;
    edit->SetString(text);
    if (InterfacePtr<ISubject> subject(widget, ISubject::kDefaultIID); subject)
        subject->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    return kTrue;
}

// The edit's text as a number; false for no edit, an empty text or one that
// is no number.
bool ReadNumber(const IZelUnknown* widget, double* out)
{
    InterfacePtr<ITextControlData> edit(widget, ITextControlData::kDefaultIID);
    if (!edit)
        return false;
    const ZelString text = edit->GetString();
    if (text.IsEmpty())
        return false;
    int32_t error = 0;
    const double value = text.GetAsDouble(&error);
    if (error || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

void SetClass(ITextAttrBindingData* binding, ClassID cls)
{
    if (!binding)
        return;
    TextAttrBindingRecord record = binding->GetRecord();
    record.attributeClass = cls;
    binding->SetRecord(record);
}

} // namespace

// --- 16-bit integers ---

TAInt16Observer::TAInt16Observer(IZelUnknown* boss) : TextTargetObserver(boss)
{
    TextAttrBindingRecord record;
    record.widgetDataIID = ITextControlData::kDefaultIID;
    record.attributeIID = ITextAttrInt16::kDefaultIID;
    record.strand = ClassID(0x235);
    record.minimum = -32768.0;
    record.maximum = 32767.0;
    if (InterfacePtr<ITextAttrBindingData> binding(QueryBinding()); binding)
        binding->SetRecord(record);
}

void TAInt16Observer::SetAttributeClass(ClassID cls)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    SetClass(binding.get(), cls);
}

bool16 TAInt16Observer::GetWidgetData(int16_t* out) const
{
    *out = 0;
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    double value = 0;
    if (!binding || binding->GetRecord().scale == 0 || !ReadNumber(this, &value))
        return kFalse;
    const double scaled = std::trunc(value / binding->GetRecord().scale);
    // Checked before narrowing: 65546 is refused, not stored as 10.
    if (scaled < -32768.0 || scaled > 32767.0)
        return kFalse;
    *out = int16_t(scaled);
    return kTrue;
}

bool16 TAInt16Observer::SelectWidgetData(int16_t value)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    const double scale = binding ? binding->GetRecord().scale : 1.0;
    Mute(kTrue);
    const ZelString text(value == kBlank ? "" : std::to_string(int64_t(std::trunc(value * scale))).c_str());
    const bool16 written = WriteText(this, text);
    Mute(kFalse);
    return written;
}

bool16 TAInt16Observer::UnclearWidgetData()
{
    Mute(kTrue);
    const bool16 written = WriteText(this, ZelString());
    Mute(kFalse);
    return written;
}

bool16 TAInt16Observer::SetAttribute(IZelUnknown* attr) const
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    InterfacePtr<ITextAttrInt16> value(attr, ITextAttrInt16::kDefaultIID);
    int16_t number = 0;
    if (!binding || !value || !GetWidgetData(&number) || !InRange(number, binding->GetRecord()))
        return kFalse;
    value->Set(number);
    return kTrue;
}

bool16 TAInt16Observer::ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding)
        return kFalse;
    const bool empty = !GetWidgetData(&m_last);
    if (mixed) {
        if (m_last != kBlank) {
            UnclearWidgetData();
            m_last = kBlank;
        }
        return kFalse;
    }
    InterfacePtr<ITextAttrInt16> value(attr, ITextAttrInt16::kDefaultIID);
    if (!value)
        return kFalse;
    const int16_t shown = value->Get();
    bool16 ok = kTrue;
    if (shown != m_last || binding->GetRecord().forceUpdate || empty) {
        ok = SelectWidgetData(shown);
        if (ok)
            m_last = shown;
    }
    binding->SetForceUpdate(kFalse);
    return ok;
}

// --- reals ---

TARealNumberObserver::TARealNumberObserver(IZelUnknown* boss) : TextTargetObserver(boss)
{
    TextAttrBindingRecord record;
    record.widgetDataIID = ITextControlData::kDefaultIID;
    record.attributeIID = ITextAttrRealNumber::kDefaultIID;
    record.strand = ClassID(0x235);
    record.minimum = -2147483648.0;
    record.maximum = 2147483647.0;
    record.showInUnits = kTrue;
    if (InterfacePtr<ITextAttrBindingData> binding(QueryBinding()); binding)
        binding->SetRecord(record);
}

void TARealNumberObserver::SetAttributeClass(ClassID cls)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    SetClass(binding.get(), cls);
}

bool16 TARealNumberObserver::GetWidgetData(double* out) const
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    double value = 0;
    if (!binding || binding->GetRecord().scale == 0 || !ReadNumber(this, &value))
        return kFalse;
    *out = value / binding->GetRecord().scale;
    return kTrue;
}

bool16 TARealNumberObserver::SetWidgetData(double value)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    // This host has no units of measure: a value in units is written as
    // the host writes numbers.
    ZelString text;
    text.AppendNumber(value * (binding ? binding->GetRecord().scale : 1.0), -1);
    Mute(kTrue);
    const bool16 written = WriteText(this, text);
    Mute(kFalse);
    return written;
}

bool16 TARealNumberObserver::SetWidgetToUnclear()
{
    Mute(kTrue);
    const bool16 written = WriteText(this, ZelString());
    Mute(kFalse);
    return written;
}

bool16 TARealNumberObserver::SetAttribute(IZelUnknown* attr) const
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    InterfacePtr<ITextAttrRealNumber> value(attr, ITextAttrRealNumber::kDefaultIID);
    double number = -2147483648.0;
    if (!binding || !value || !GetWidgetData(&number) || !InRange(number, binding->GetRecord()))
        return kFalse;
    value->Set(number);
    return kTrue;
}

bool16 TARealNumberObserver::ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding)
        return kFalse;
    const bool empty = !GetWidgetData(&m_last);
    if (mixed) {
        if (std::fabs(m_last - kBlank) >= kSlack) {
            SetWidgetToUnclear();
            m_last = kBlank;
        }
        return kFalse;
    }
    InterfacePtr<ITextAttrRealNumber> value(attr, ITextAttrRealNumber::kDefaultIID);
    if (!value)
        return kFalse;
    const double shown = value->Get();
    if ((std::fabs(shown - m_last) >= kSlack || binding->GetRecord().forceUpdate || empty) && SetWidgetData(shown)) {
        m_last = shown;
        binding->SetForceUpdate(kFalse);
        return kTrue;
    }
    return kFalse;
}

} // namespace quillet
