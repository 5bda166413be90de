// The utilities that read, make, add and apply single transparency
// attributes (IID 0x10818, on the host's utilities boss), for the plug-in's
// own parts and the attribute pick-up tool.
#pragma once

#include "Platform/Public/IGraphicAttributes.h"
#include "Required/Transparency/interfaces/IXPAttributeSuite.h"

namespace transparency {

class IXPAttributeUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPATTRIBUTEUTILS;

    virtual bool IsTransparencyAttr(ClassID cls) = 0;                                       // 3
    virtual bool IsDropShadowAttr(ClassID cls) = 0;                                         // 4
    virtual bool IsVignetteAttr(ClassID cls) = 0;                                           // 5
    // 6: a new vector the caller owns; null for an empty input.
    virtual std::vector<ClassID>* FilterTransparencyClasses(const std::vector<ClassID>& classes) = 0;
    virtual int32_t ApplyTransparencyAttrs(const AttributeBossList* list, const UIDList& items, bool16 onlyChanged) = 0; // 7
    virtual int32_t ApplyDropShadowAttrs(const AttributeBossList* list, const UIDList& items, bool16 onlyChanged) = 0;   // 8
    virtual int32_t ApplyVignetteAttrs(const AttributeBossList* list, const UIDList& items, bool16 onlyChanged) = 0;    // 9

// Slots 10 to 73: four per attribute. Get answers kFalse when the attribute
// was found, kTrue when absent (the value then is the default).
#define XP_ATTRIBUTE_OPERATIONS(Name, T, ArgT)                                                              \
    virtual bool16 Get##Name(T* value, IGraphicAttributeList* attributes) = 0;                             \
    virtual IZelUnknown* Create##Name##Attr(ArgT value) = 0;                                               \
    virtual int32_t Add##Name##Attr(ArgT value, ObjAttributeBossList* list) = 0;                           \
    virtual int32_t Apply##Name##Attr(ArgT value, const UIDList& items, int32_t a, int32_t b) = 0;
    XP_ATTRIBUTE_OPERATIONS(BlendMode, int32_t, int32_t)                 // 10
    XP_ATTRIBUTE_OPERATIONS(Opacity, double, double)                     // 14
    XP_ATTRIBUTE_OPERATIONS(KnockoutGroup, bool16, bool16)               // 18
    XP_ATTRIBUTE_OPERATIONS(IsolationGroup, bool16, bool16)              // 22
    XP_ATTRIBUTE_OPERATIONS(DropShadowMode, int32_t, int32_t)            // 26
    XP_ATTRIBUTE_OPERATIONS(DropShadowBlendMode, int32_t, int32_t)       // 30
    XP_ATTRIBUTE_OPERATIONS(DropShadowOpacity, double, double)           // 34
    XP_ATTRIBUTE_OPERATIONS(DropShadowXOffset, double, double)           // 38
    XP_ATTRIBUTE_OPERATIONS(DropShadowYOffset, double, double)           // 42
    XP_ATTRIBUTE_OPERATIONS(DropShadowBlurRadius, double, double)        // 46
    XP_ATTRIBUTE_OPERATIONS(DropShadowColor, UID, const UIDRef&)         // 50
    XP_ATTRIBUTE_OPERATIONS(VignetteMode, int32_t, int32_t)              // 54
    XP_ATTRIBUTE_OPERATIONS(VignetteWidth, double, double)               // 58
    XP_ATTRIBUTE_OPERATIONS(VignetteInnerOpacity, double, double)        // 62
    XP_ATTRIBUTE_OPERATIONS(VignetteOuterOpacity, double, double)        // 66
    XP_ATTRIBUTE_OPERATIONS(VignetteCorners, int32_t, int32_t)           // 70
#undef XP_ATTRIBUTE_OPERATIONS

protected:
    ~IXPAttributeUtils() = default;
};

// The defaults of Part-wide use: what a reader assumes when a list lacks
// the attribute.
namespace XPDefaults {
constexpr double kOpacity = 100.0;
constexpr double kDropShadowOpacity = 75.0;
constexpr double kDropShadowOffset = 7.0;
constexpr double kDropShadowBlurRadius = 5.0;
constexpr double kVignetteWidth = 9.0;
constexpr double kVignetteInnerOpacity = 0.0;
constexpr double kVignetteOuterOpacity = 100.0;
constexpr int32_t kDropShadowBlendMode = 1;
constexpr int32_t kVignetteCorners = 2;
} // namespace XPDefaults

// Reals are equal when they differ by less than 1e-8.
inline bool XPRealsEqual(double a, double b) { return (a > b ? a - b : b - a) < 1e-8; }

} // namespace transparency
