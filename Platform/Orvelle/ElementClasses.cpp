// The class table behind the generated element classes.
#include "Platform/Orvelle/ElementClasses.h"

#include <array>

namespace orvelle {

namespace {

// Each class's getters, one array per class.
#define ORV_CLASS(Name, Code, Count) }; constexpr ElementGetterInfo k##Name##Getters[] = { {"", -1, 0},
#define ORV_GETTER(Class, Slot, Name) {#Name, Slot, 0},
#define ORV_INDEXED_GETTER(Class, Slot, Name, Stride) {#Name, Slot, Stride},
[[maybe_unused]] constexpr int kGettersBegin_[] = { 0,
#include "Platform/Orvelle/ElementClasses.def"
};
#undef ORV_CLASS
#undef ORV_GETTER
#undef ORV_INDEXED_GETTER

template <class T>
std::unique_ptr<Element> Create()
{
    return std::make_unique<T>();
}

// The first entry of each getter array is a placeholder (an array may not be
// empty); the spans skip it.
#define ORV_CLASS(Name, Code, Count)                                                                                  \
    ElementClassInfo{#Name, Code, Count, std::span<const ElementGetterInfo>(k##Name##Getters).subspan(1),             \
                     &Create<Name>},
#define ORV_GETTER(Class, Slot, Name)
#define ORV_INDEXED_GETTER(Class, Slot, Name, Stride)
const ElementClassInfo kClasses[] = {
#include "Platform/Orvelle/ElementClasses.def"
};
#undef ORV_CLASS
#undef ORV_GETTER
#undef ORV_INDEXED_GETTER

static_assert(std::size(kClasses) == static_cast<size_t>(ElementClassIndex::kCount));

} // namespace

const ElementGetterInfo* ElementClassInfo::FindGetter(std::string_view getter) const
{
    for (const ElementGetterInfo& info : getters)
        if (info.name == getter)
            return &info;
    return nullptr;
}

std::span<const ElementClassInfo> ElementClasses() { return kClasses; }

const ElementClassInfo& ElementClassAt(ElementClassIndex index) { return kClasses[static_cast<size_t>(index)]; }

const ElementClassInfo* FindElementClass(int32_t typeCode)
{
    // Indexed by code once: the classes are listed in code order, so the
    // first of a shared code wins.
    static const auto byCode = [] {
        std::array<const ElementClassInfo*, 256> table{};
        for (const ElementClassInfo& info : kClasses)
            if (!table[static_cast<size_t>(info.code)])
                table[static_cast<size_t>(info.code)] = &info;
        return table;
    }();
    return typeCode >= 0 && typeCode < 256 ? byCode[static_cast<size_t>(typeCode)] : nullptr;
}

const ElementClassInfo* FindElementClass(std::string_view name)
{
    for (const ElementClassInfo& info : kClasses)
        if (info.name == name)
            return &info;
    return nullptr;
}

} // namespace orvelle
