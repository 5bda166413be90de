// Values of an element's getters by name, for the mappers of page items,
// fills and strokes: a missing value, or one of another kind, gives the
// fallback.
#pragma once

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Orvelle/Values.h"

#include <cstdint>

namespace quennet {

// The value behind a getter of the element's class, borrowed; null when
// unset or when the class has no such getter.
inline const orvelle::Value* PeekValue(const orvelle::Element* element, const char* getter)
{
    const orvelle::ElementClassInfo* info = element ? element->GetClassInfo() : nullptr;
    const orvelle::ElementGetterInfo* slot = info ? info->FindGetter(getter) : nullptr;
    return slot ? element->PeekSlot(slot->slot) : nullptr;
}

// Lengths (points), plain reals, angles, percents and 32-bit integers.
inline bool ReadRealValue(const orvelle::Value* v, double& out)
{
    if (const auto* length = dynamic_cast<const orvelle::ValueLength*>(v))
        out = length->GetLength();
    else if (const auto* real = dynamic_cast<const orvelle::ValueOVReal*>(v))
        out = real->Get();
    else if (const auto* angle = dynamic_cast<const orvelle::ValueAngle*>(v))
        out = angle->GetAngle();
    else if (const auto* i = dynamic_cast<const orvelle::ValueInteger32*>(v))
        out = i->Get();
    else
        return false;
    return true;
}

inline double ReadReal(const orvelle::Element* element, const char* getter, double fallback)
{
    double out = fallback;
    return ReadRealValue(PeekValue(element, getter), out) ? out : fallback;
}

inline bool ReadBool(const orvelle::Element* element, const char* getter)
{
    const orvelle::Value* v = PeekValue(element, getter);
    if (const auto* b = dynamic_cast<const orvelle::ValueBool16*>(v))
        return b->Get() != 0;
    if (const auto* i = dynamic_cast<const orvelle::ValueInteger32*>(v))
        return i->Get() != 0;
    return false;
}

inline int32_t ReadInt(const orvelle::Element* element, const char* getter, int32_t fallback)
{
    const orvelle::Value* v = PeekValue(element, getter);
    if (const auto* i = dynamic_cast<const orvelle::ValueInteger32*>(v))
        return i->Get();
    if (const auto* s = dynamic_cast<const orvelle::ValueInteger16*>(v))
        return s->Get();
    if (const auto* u = dynamic_cast<const orvelle::ValueUnInteger16*>(v))
        return u->Get();
    return fallback;
}

// An enumeration of the kind; the fallback for a value of another kind.
template <class EnumKind>
int32_t ReadEnum(const orvelle::Element* element, const char* getter, int32_t fallback)
{
    if (const auto* e = dynamic_cast<const EnumKind*>(PeekValue(element, getter)))
        return static_cast<int32_t>(e->Get());
    return ReadInt(element, getter, fallback);
}

// An element reference's ID; -1 when absent.
inline int32_t ReadID(const orvelle::Element* element, const char* getter)
{
    if (const auto* id = dynamic_cast<const orvelle::ValueOVID*>(PeekValue(element, getter)))
        return static_cast<int32_t>(id->Get());
    return -1;
}

} // namespace quennet
