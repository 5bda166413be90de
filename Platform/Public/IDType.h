// Typed 32-bit identifiers of the object model. The tag only keeps the kinds
// of ID apart at compile time: a class ID does not pass where an interface ID
// is asked for. The same number may be a class, an interface and an
// implementation ID at once; the kinds are separate number spaces.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

using bool16 = int16_t;
constexpr bool16 kFalse = 0;
constexpr bool16 kTrue = 1;

template <class Tag>
class IDType {
public:
    constexpr IDType() = default;
    constexpr IDType(uint32_t value) : m_value(value) {}
    constexpr IDType(const IDType&) = default;
    constexpr IDType& operator=(const IDType&) = default;

    constexpr uint32_t Get() const { return m_value; }
    constexpr auto operator<=>(const IDType&) const = default;

private:
    uint32_t m_value = 0;
};

struct ClassID_tag;
struct ZelIID_tag;
struct ImplementationID_tag;
struct UID_tag;
struct PluginID_tag;
struct WidgetID_tag;
struct ServiceID_tag;
struct ActionID_tag;

using ClassID = IDType<ClassID_tag>;
using ZelIID = IDType<ZelIID_tag>;
using ImplementationID = IDType<ImplementationID_tag>;
using UID = IDType<UID_tag>;
using PluginID = IDType<PluginID_tag>;
using WidgetID = IDType<WidgetID_tag>;
using ServiceID = IDType<ServiceID_tag>;
using ActionID = IDType<ActionID_tag>;

constexpr ClassID kInvalidClass{0};
constexpr ZelIID kInvalidInterfaceID{0};
constexpr ImplementationID kInvalidImpl{0};
constexpr UID kInvalidUID{0};
constexpr PluginID kInvalidPlugin{0};

template <class Tag>
struct std::hash<IDType<Tag>> {
    size_t operator()(IDType<Tag> id) const noexcept { return std::hash<uint32_t>()(id.Get()); }
};
