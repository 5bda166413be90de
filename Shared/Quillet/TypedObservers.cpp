// The typed widget observers over text edits.
#include "Shared/Quillet/TypedObservers.h"

#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <cmath>
#include <string>

namespace quillet {

namespace {

// Slack for rounding, used at both ends of a range and when two reals are compared. Near the
// default limits of the real observer neighbouring doubles lie further apart than this, so it has
// no effect there.
constexpr double kSlack = 1e-8;

bool InRange(double value, const TextAttrBindingRecord& record)
{
    // Both ends belong to the range. A value that is not a number fails both comparisons and is
    // out of range.
    return value >= record.minimum - kSlack && value <= record.maximum + kSlack;
}

// Sets the edit's text and announces it on the edit's subject, as the
// user's typing would.
bool16 WriteText(IZelUnknown* widget, const ZelString& text)
{
    InterfacePtr<ITextControlData> edit(widget, ITextControlData::kDefaultIID);
    if (!edit)
        return kFalse;
    // The text goes in before the notice, so whoever hears it reads the new text. All callers mute
    // this observer around the call, because the notice also reaches the subject it watches. An
    // edit without a subject still counts as written.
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
    // Infinite and undefined results are refused along with parse errors. The output is assigned
    // only after this test, so on failure the caller's variable keeps what it held.
    if (error || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

void SetClass(ITextAttrBindingData* binding, ClassID cls)
{
    if (!binding)
        return;
    // Works on a copy and stores it whole, so that the interface ids, strand, limits and scale set
    // up by the constructor survive a change of class.
    TextAttrBindingRecord record = binding->GetRecord();
    record.attributeClass = cls;
    binding->SetRecord(record);
}

} // namespace

// --- Booleans ---

TABoolObserver::TABoolObserver(IZelUnknown* boss) : TextTargetObserver(boss)
{
    // The class is not set here; SetAttributeClass supplies it, and until a valid one is there
    // ApplyAttrToWidget refuses to touch the box. With limits 0 and 1 both states can be stored. A
    // minimum of 1 would make SetAttribute refuse an unchecked box.
    TextAttrBindingRecord record;
    record.widgetDataIID = ITriStateControlData::kDefaultIID;
    record.attributeIID = ITextAttrBoolean::kDefaultIID;
    record.strand = ClassID(0x235);
    record.minimum = 0.0;
    record.maximum = 1.0;
    if (InterfacePtr<ITextAttrBindingData> binding(QueryBinding()); binding)
        binding->SetRecord(record);
}

void TABoolObserver::SetAttributeClass(ClassID cls)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    SetClass(binding.get(), cls);
}

int32_t TABoolObserver::BoxState() const
{
    InterfacePtr<ITriStateControlData> box(const_cast<TABoolObserver*>(this), ITriStateControlData::kDefaultIID);
    // -1 stands for no box, which lets callers test for a negative state before they rely on one.
    return box ? int32_t(box->GetState()) : -1;
}

void TABoolObserver::SetBox(int32_t state)
{
    InterfacePtr<ITriStateControlData> box(this, ITriStateControlData::kDefaultIID);
    if (!box)
        return;
    // Muted so that a box set from the text is not taken for a click and applied back to it.
    Mute(kTrue);
    box->SetState(ITriStateControlData::State(state), kTrue);
    Mute(kFalse);
}

bool16 TABoolObserver::GetAttrBool(const IZelUnknown* attr) const
{
    InterfacePtr<ITextAttrBoolean> value(const_cast<IZelUnknown*>(attr), ITextAttrBoolean::kDefaultIID);
    return value && value->Get() ? kTrue : kFalse;
}

bool16 TABoolObserver::GetWidgetData() const
{
    // Only the selected state counts as on. The mixed state and a missing box both read as off, so
    // callers that must tell them apart use BoxState.
    return BoxState() == ITriStateControlData::kSelected ? kTrue : kFalse;
}

bool16 TABoolObserver::SetAttribute(IZelUnknown* attr) const
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding)
        return kFalse;
    InterfacePtr<ITextAttrBoolean> value(attr, binding->GetRecord().attributeIID);
    const bool16 on = GetWidgetData();
    // The state is tested as 1.0 or 0.0 against the record's limits, and a refusal leaves the
    // attribute as it was.
    if (!value || !InRange(on ? 1.0 : 0.0, binding->GetRecord()))
        return kFalse;
    value->Set(on);
    return kTrue;
}

bool16 TABoolObserver::ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding || BoxState() < 0 || binding->GetRecord().attributeClass == kInvalidClass)
        return kFalse;
    // Read anew from the box, since the user may have clicked it after the last update.
    m_last = GetWidgetData();
    if (mixed) {
        if (m_last)
            SetBox(ITriStateControlData::kUnselected);
        m_last = kFalse;
        // Makes the next agreed value redraw the box even if it equals m_last, which was just set
        // to off.
        binding->SetForceUpdate(kTrue);
        return kFalse;
    }
    const bool16 on = GetAttrBool(attr);
    if (on != m_last || binding->GetRecord().forceUpdate) {
        SetBox(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
        m_last = on;
        binding->SetForceUpdate(kFalse);
    }
    return kTrue;
}

TATriObserver::TATriObserver(IZelUnknown* boss) : TABoolObserver(boss) {}

bool16 TATriObserver::GetWidgetData() const
{
    return TABoolObserver::GetWidgetData();
}

bool16 TATriObserver::ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (!binding || BoxState() < 0 || binding->GetRecord().attributeClass == kInvalidClass)
        return kFalse;
    m_last = GetWidgetData();
    if (mixed) {
        SetBox(ITriStateControlData::kUnknown);
        m_last = kFalse;
        binding->SetForceUpdate(kTrue);
        return kFalse;
    }
    const bool16 on = GetAttrBool(attr);
    // The mixed state needs its own test: GetWidgetData reads it as off, so an attribute that is
    // off would look already shown and the box would stay mixed.
    if (on != m_last || binding->GetRecord().forceUpdate || BoxState() == ITriStateControlData::kUnknown) {
        SetBox(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
        m_last = on;
        binding->SetForceUpdate(kFalse);
    }
    return kTrue;
}

void TATriObserver::Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy)
{
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    // Changes that arrive while muted, such as those from SetBox, end here and do not reach
    // m_lastBoxChange.
    if (IsMuted() || !IsAttached() || !binding)
        return;
    const TextAttrBindingRecord& record = binding->GetRecord();
    if (record.acceptUnknown && protocol == record.widgetDataIID && BoxState() >= 0) {
        Mute(kTrue);
        // A click on a deselected box shows the mixed state first: on a
        // target that takes unknown values, that leaves the text alone.
        if (change.Get() == uint32_t(ITriStateControlData::kSelected) &&
            m_lastBoxChange == int32_t(ITriStateControlData::kUnselected)) {
            // The pointer needs no check, as BoxState found the box above. The change is rewritten
            // along with the box, so the base class is told of the mixed state. A next change to
            // selected passes unaltered, because the last recorded state is then no longer
            // unselected.
            InterfacePtr<ITriStateControlData> box(this, ITriStateControlData::kDefaultIID);
            box->SetState(ITriStateControlData::kUnknown, kFalse);
            change = ClassID(uint32_t(ITriStateControlData::kUnknown));
        }
        m_lastBoxChange = int32_t(change.Get());
        // Muting ends before the base class is called, which therefore sees the click as an
        // ordinary change.
        Mute(kFalse);
    }
    TABoolObserver::Update(change, subject, protocol, changedBy);
}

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
    // The output is 0 whenever this fails. A caller must look at the answer to tell an empty edit
    // from one that says 0.
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    double value = 0;
    if (!binding || binding->GetRecord().scale == 0 || !ReadNumber(this, &value))
        return kFalse;
    // The edit shows the value times the scale, so reading divides: "300" at scale 100 gives 3.
    // Fractions are cut toward zero, 2.7 to 2 and -2.7 to -2. A zero scale was refused above,
    // before this division.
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
    // The reserved value kBlank is written as an empty text. The product is widened to 64 bits
    // since a scale can take it beyond 16: 3000 at scale 100 is written as 300000.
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
    // The limits apply to the unscaled number that goes into the attribute, not to what the edit
    // shows. The attribute is written only after all tests pass.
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
    // A failed read puts 0 in m_last, so the flag is needed: with an empty edit and an attribute
    // of 0 the two compare equal, and without it the 0 would never be written.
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
    // As with integers the text is divided by the scale, but the fraction stays: "50" at scale 100
    // gives 0.5. On failure the output is not touched, and ApplyAttrToWidget builds on that.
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
    // A failed read leaves m_last at its earlier value. After a mixed update that is kBlank, so a
    // second mixed update finds the edit cleared and does not write again.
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
    // Reals are compared with slack, so a rounding difference from the text does not rewrite the
    // edit. The empty flag covers an edit the user cleared, where m_last may still equal the
    // attribute. The write comes last in the condition: m_last and the force flag change only
    // after it has succeeded.
    if ((std::fabs(shown - m_last) >= kSlack || binding->GetRecord().forceUpdate || empty) && SetWidgetData(shown)) {
        m_last = shown;
        binding->SetForceUpdate(kFalse);
        return kTrue;
    }
    return kFalse;
}

} // namespace quillet
