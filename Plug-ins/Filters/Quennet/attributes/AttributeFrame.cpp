// The conversion state and the attribute-creation operations.
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"
#include "Plug-ins/Filters/Quennet/attributes/AttributeRules.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"

#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <limits>

namespace quennet {

namespace {
// The one state that every converter reaches through GetAttributeConversionState and Touch reads
// directly. Its pointers are borrowed, so the records and the touched list must outlive the calls
// that use them.
AttributeConversionState gState;

// The cast is unchecked: iid has to be one under which the class answers a T. The returned pointer
// holds the creation reference and releases it when the caller's scope ends.
template <class T>
InterfacePtr<T> Make(ClassID cls, ZelIID iid, const char* message)
{
    InterfacePtr<T> attribute(static_cast<T*>(CreateObject(cls, iid)));
    if (!attribute)
        throw FailedAllocation(message);
    return attribute;
}

// Checked here and not before creation, so a null list still costs one object, which is released
// as the exception passes through the caller.
void Add(AttributeBossList* list, IZelUnknown* attribute)
{
    if (!list)
        throw BadParameter("NULL io_pablCharAttributes");
    list->ApplyAttribute(attribute);
}
} // namespace

AttributeConversionState& GetAttributeConversionState()
{
    return gState;
}

// Forgets the borrowed pointers without freeing what they point to.
void ResetAttributeConversionState()
{
    gState = AttributeConversionState();
}

void AddBooleanAttribute(AttributeBossList* list, bool16 value, ClassID cls)
{
    auto attribute = Make<ITextAttrBoolean>(cls, ITextAttrBoolean::kDefaultIID, "Unable to acquire ITextAttrBoolean interface");
    attribute->Set(value ? kTrue : kFalse);
    Add(list, attribute.get());
}

void AddRealAttribute(AttributeBossList* list, double value, ClassID cls)
{
    auto attribute = Make<ITextAttrRealNumber>(cls, ITextAttrRealNumber::kDefaultIID,
                                               "Unable to acquire ITextAttrRealNumber interface");
    attribute->Set(value);
    Add(list, attribute.get());
}

void AddIntegerAttribute(AttributeBossList* list, int32_t value, ClassID cls)
{
    auto attribute = Make<ITextAttrInt16>(cls, ITextAttrInt16::kDefaultIID, "Unable to acquire ITextAttrInt16 interface");
    // 40000 is held to 32767 and -40000 to -32768; the cast alone would turn 40000 into -25536.
    const int32_t held = std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                             std::numeric_limits<int16_t>::max());
    attribute->Set(static_cast<int16_t>(held));
    Add(list, attribute.get());
}

void AddUIDAttribute(AttributeBossList* list, UID value, ClassID cls, const char* message)
{
    auto attribute = Make<ITextAttrUID>(cls, ITextAttrUID::kDefaultIID, message);
    attribute->Set(value);
    Add(list, attribute.get());
}

void AddEnumAttribute(AttributeBossList* list, int32_t value, ClassID cls, ZelIID iid, const char* message)
{
    auto attribute = Make<ITextAttrInt32>(cls, iid, message);
    attribute->Set(value);
    Add(list, attribute.get());
}

// Both differences are tested in place of an absolute value. 12 and 12.000000005 are equal; NaN
// equals nothing, itself included, so it always counts as a change.
bool ValuesEqual(double a, double b)
{
    return a - b < kRealTolerance && b - a < kRealTolerance;
}

// A value within the tolerance outside a bound is returned as it is, not moved onto the bound.
// With an upper bound of 10, 20 gives 10 but 10.000000005 stays.
double ClampReal(double value, double lower, double upper)
{
    if (value < lower - kRealTolerance)
        return lower;
    if (value > upper + kRealTolerance)
        return upper;
    return value;
}

// Duplicates are kept, and without a list this is a no-op, which FreshCharacterRecord relies on.
void Touch(ClassID cls)
{
    if (gState.touchedClasses)
        gState.touchedClasses->push_back(cls);
}

} // namespace quennet
