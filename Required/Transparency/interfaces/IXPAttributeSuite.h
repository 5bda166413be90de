// The transparency attributes of page items as other plug-ins see them: the
// numbering of the sixteen attributes (7 has none), the value records of
// the three groups, and the selection's suite (IID 0x1080e).
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Required/Transparency/interfaces/TransparencyIDs.h"

#include <vector>

namespace transparency {

// The value records: plain, in the field order and widths the commands'
// data repeat.
struct CXPTransparencyData {
    int32_t blendMode = 0;
    double opacity = 100.0;
    int16_t knockoutGroup = kFalse;
    int16_t isolationGroup = kFalse;
};

struct CXPDropShadowData {
    int32_t mode = 0;
    int32_t blendMode = 0;
    double xOffset = 0;
    double yOffset = 0;
    UID color = kInvalidUID;
    double opacity = 0;
    double blurRadius = 0;
};

struct CXPVignetteData {
    int32_t mode = 0;
    double width = 36.0; // not the attribute's default (9.0)
    double outerOpacity = 100.0; // the value of type 14
    double innerOpacity = 0.0;   // the value of type 13
    int32_t corners = 0;
};

class IXPAttributeSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPATTRIBUTESUITE;

    enum AttributeType : int32_t {
        kOpacity = 0,
        kBlendMode = 1,
        kKnockoutGroup = 2,
        kIsolationGroup = 3,
        kDropShadowMode = 4,
        kDropShadowXOffset = 5,
        kDropShadowYOffset = 6,
        kDropShadowOpacity = 8,
        kDropShadowBlendMode = 9,
        kDropShadowBlurRadius = 10,
        kVignetteMode = 11,
        kVignetteWidth = 12,
        kVignetteInnerOpacity = 13,
        kVignetteOuterOpacity = 14,
        kVignetteCorners = 15,
        kDropShadowColor = 16,
    };

    virtual int16_t GetValueCount(AttributeType type) = 0;                                    // 3
    virtual int16_t GetValueCountOfClass(ClassID cls) = 0;                                    // 4
    virtual bool16 IsAttributeEnabled(AttributeType type) = 0;                                // 5
    virtual bool16 IsAttributeEnabledOfClass(ClassID cls) = 0;                                // 6
    virtual IZelUnknown* QueryNthAttribute(int32_t index, ClassID cls, ZelIID iid) = 0;       // 7
    virtual IZelUnknown* CreateNthAttributeCopy(int32_t index, ClassID cls, ZelIID iid) = 0;  // 8
    virtual int32_t CopyIntoNthAttribute(int32_t index, const IZelUnknown* source) = 0;       // 9
    virtual double GetRealValue(int32_t index, AttributeType type) = 0;                       // 10
    virtual bool16 GetBoolValue(int32_t index, AttributeType type) = 0;                       // 11
    virtual int32_t GetEnumValue(int32_t index, AttributeType type) = 0;                      // 12
    virtual UID GetUIDValue(int32_t index, AttributeType type) = 0;                           // 13
    virtual bool16 IsValueUnique(AttributeType type) = 0;                                     // 14
    virtual bool16 IsValueUniqueOfClass(ClassID cls) = 0;                                     // 15
    virtual int32_t ApplyAttributes(const AttributeBossList* list) = 0;                       // 16
    virtual int32_t ApplyTransparency(const CXPTransparencyData& data, const std::vector<AttributeType>& types) = 0; // 17
    virtual int32_t ApplyDropShadow(const CXPDropShadowData& data, const std::vector<AttributeType>& types) = 0;     // 18
    virtual int32_t ApplyVignette(const CXPVignetteData& data, const std::vector<AttributeType>& types) = 0;         // 19
    virtual ~IXPAttributeSuite() = default;                                                   // 20
};

using AttributeType = IXPAttributeSuite::AttributeType;

// The class of a type; kInvalidClass for type 7 and unknown types.
ClassID ClassOfType(int32_t type);
// The type of a transparency class; -1 for any other.
int32_t TypeOfClass(ClassID cls);
// The value interface of a type's class (0x6e12, 0x6e11, 0x6e0f or 0x133).
ZelIID ValueIIDOfType(int32_t type);
// The sixteen classes, ascending.
const std::vector<ClassID>& TransparencyClasses();

} // namespace transparency
