// The engine's element classes, generated from ElementClasses.def: each
// derives from Element, sets its type code and reads its getters from its
// slots. The class table finds a class by name or type code and a getter's
// slot by name, for the readers that build elements from their input.
#pragma once

#include "Platform/Orvelle/Element.h"

#include <memory>
#include <span>
#include <string_view>

namespace orvelle {

// EL::ElementTypeEnum: the type codes. ORVHLS and ORVHSB share 49.
namespace EL {
enum ElementTypeEnum : int32_t {
#define ORV_CLASS(Name, Code, Count) k##Name = Code,
#define ORV_GETTER(Class, Slot, Name)
#define ORV_INDEXED_GETTER(Class, Slot, Name, Stride)
#include "Platform/Orvelle/ElementClasses.def"
#undef ORV_CLASS
#undef ORV_GETTER
#undef ORV_INDEXED_GETTER
};
} // namespace EL

enum class ElementClassIndex : int32_t {
#define ORV_CLASS(Name, Code, Count) Name,
#define ORV_GETTER(Class, Slot, Name)
#define ORV_INDEXED_GETTER(Class, Slot, Name, Stride)
#include "Platform/Orvelle/ElementClasses.def"
#undef ORV_CLASS
#undef ORV_GETTER
#undef ORV_INDEXED_GETTER
    kCount
};

struct ElementGetterInfo {
    std::string_view name;
    int32_t slot;
    int32_t stride; // 0 for a plain getter
};

struct ElementClassInfo {
    std::string_view name;
    int32_t code;
    int32_t getterCount; // as the class declares it, indexed getters included
    std::span<const ElementGetterInfo> getters;
    std::unique_ptr<Element> (*create)();

    // Null when the class has no getter of that name.
    const ElementGetterInfo* FindGetter(std::string_view getter) const;
};

std::span<const ElementClassInfo> ElementClasses();
const ElementClassInfo& ElementClassAt(ElementClassIndex index);
// The first class of the code (ORVHLS for 49); null for a code of no class.
const ElementClassInfo* FindElementClass(int32_t typeCode);
const ElementClassInfo* FindElementClass(std::string_view name);

// The classes. Each opens with "};" to close the one before it.
struct ElementClassesBegin_ {
#define ORV_CLASS(Name, Code, Count)                                                                                  \
    }                                                                                                                 \
    ;                                                                                                                 \
    class Name : public Element {                                                                                     \
    public:                                                                                                           \
        static constexpr int32_t kTypeCode = Code;                                                                    \
        Name() : Element(Code, &ElementClassAt(ElementClassIndex::Name)) {}
#define ORV_GETTER(Class, Slot, Name)                                                                                 \
    std::unique_ptr<Value> Name() const { return GetSlot(Slot); }
#define ORV_INDEXED_GETTER(Class, Slot, Name, Stride)                                                                 \
    std::unique_ptr<Value> Name(long n) const                                                                         \
    {                                                                                                                 \
        return n < 0 || n > 0x3fffffff ? nullptr : GetSlot(static_cast<int32_t>(Slot + n * Stride));                  \
    }
#include "Platform/Orvelle/ElementClasses.def"
#undef ORV_CLASS
#undef ORV_GETTER
#undef ORV_INDEXED_GETTER
};

// The value of a getter as its kind; null when unset or of another kind.
template <class Kind>
std::unique_ptr<Kind> ValueAs(std::unique_ptr<Value> value)
{
    if (auto* kind = dynamic_cast<Kind*>(value.get())) {
        value.release();
        return std::unique_ptr<Kind>(kind);
    }
    return nullptr;
}

} // namespace orvelle
