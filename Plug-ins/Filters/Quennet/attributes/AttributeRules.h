// Inside attribute conversion: the relative rule, clamps and the entry
// points' shared frame. Not for the mappers.
#pragma once

#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <memory>
#include <optional>

namespace quennet {

inline constexpr double kRealTolerance = 1e-8;

bool ValuesEqual(double a, double b);
// Below lower - 1e-8 is lower, above upper + 1e-8 is upper.
double ClampReal(double value, double lower, double upper);
// Appends to the state's touched classes (none set: nothing).
void Touch(ClassID cls);

template <class T>
bool Same(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return ValuesEqual(a, b);
    else
        return a == b;
}
template <class T>
bool Same(const std::optional<T>& a, const T& b)
{
    return a.has_value() && *a == b;
}

// The relative rule over one field of the current and the style record
// (either may be null): true when the attribute is to be made. In style
// mode the value goes into the style record and is always made.
template <class Record, class Field, class T>
bool Relative(const T& value, Field Record::*field, Record* current, Record* style, int16_t styleMode, ClassID cls)
{
    if (styleMode) {
        if (style)
            style->*field = value;
        return true;
    }
    if (current && Same(current->*field, value))
        return false;
    Touch(cls);
    if (current)
        current->*field = value;
    return !(style && Same(style->*field, value));
}

// Compared with the style record only: the value equal to the style's
// makes nothing; otherwise (and in style mode, recorded there) it is made.
template <class Record, class Field, class T>
bool AgainstStyle(const T& value, Field Record::*field, Record* style, int16_t styleMode)
{
    if (styleMode) {
        if (style)
            style->*field = value;
        return true;
    }
    return !(style && Same(style->*field, value));
}

// A 32-bit choice under a plug-in's own interface (SetValue at slot 3).
template <class Choice>
void AddChoiceAttribute(AttributeBossList* list, int32_t value, ClassID cls, const char* message)
{
    InterfacePtr<Choice> attribute(static_cast<Choice*>(CreateObject(cls, Choice::kDefaultIID)));
    if (!attribute)
        throw FailedAllocation(message);
    attribute->SetValue(value);
    if (!list)
        throw BadParameter("NULL io_pablCharAttributes");
    list->ApplyAttribute(attribute.get());
}

// Runs one attribute's conversion; an attribute that cannot be made is
// skipped, the rest of the element still converted.
template <class F>
void Skippable(F&& convert)
{
    try {
        convert();
    } catch (const FailedAllocation&) {
    }
}

// A language the document cannot be given (no linguistic manager, no name
// for its ID) is left out; the rest of the element still converts.
inline void LanguageOrNothing(int32_t engineLanguage, AttributeBossList* list)
{
    try {
        ConvertLanguage(engineLanguage, list);
    } catch (const Exception&) {
    }
}

// The entry points' frame: the element as its class (BadParameter for
// none or another kind), a new list, and on any conversion exception the
// list dropped and null answered.
template <class Kind, class F>
std::unique_ptr<AttributeBossList> RunEntryPoint(const orvelle::Element* element, F&& convert)
{
    try {
        const auto* typed = dynamic_cast<const Kind*>(element);
        if (!typed)
            throw BadParameter("NULL inpsmElement");
        auto list = std::make_unique<AttributeBossList>();
        convert(*typed, list.get());
        return list;
    } catch (const Exception&) {
        return nullptr;
    }
}

} // namespace quennet
