// The interfaces every table attribute answers: its scope (ITableAttrInfo,
// from its base class), one value interface, what a change of it disturbs
// (ITableAttrKind; a class without it disturbs both) and, for measures, how
// it scales (ITableAttrScale). The value is set once, before the attribute
// goes into a list: a list is changed by applying a new attribute of the
// same class, never by changing a member.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelString.h"

namespace gridmere {

class ITableAttrInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb61b};
    virtual void GetName(ZelString& out) = 0; // 3: appends the display name
    virtual int32_t GetScope() = 0;          // 4: TableAttrScope

protected:
    ~ITableAttrInfo() = default;
};

// A real value. Its slots are the host's draw tint's (the stroke-drawing
// tint answers this type under 0xb64b, where the host reads it as an
// IDrawTint), so it is declared as one: the host's reading is then a cast
// to a base the object has.
class ITableAttrReal : public IDrawTint {
public:
    static constexpr ZelIID kDefaultIID{0xb614};

protected:
    ~ITableAttrReal() = default;
};

class ITableAttrInt32 : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb602};
    virtual int32_t GetValue() = 0;
    virtual void SetValue(int32_t value) = 0;

protected:
    ~ITableAttrInt32() = default;
};

class ITableAttrBoolean : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb648};
    virtual bool16 GetValue() = 0;
    virtual void SetValue(bool16 value) = 0;

protected:
    ~ITableAttrBoolean() = default;
};

class ITableAttrUID : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb61c};
    virtual UID GetValue() = 0;
    virtual void SetValue(UID value) = 0;

protected:
    ~ITableAttrUID() = default;
};

// Stroke types: 0 None, 1 Solid, 2 ThickThick, 3 ThinThin, 4 ThickThin,
// 5 ThinThick, 6 ThickThinThick, 7 ThinThickThin.
class ITableAttrStrokeType : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb626};
    virtual int32_t GetValue() = 0;
    virtual void SetValue(int32_t value) = 0;

protected:
    ~ITableAttrStrokeType() = default;
};

// Setter first, unlike the other value interfaces.
class ITableAttrCellType : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb61d};
    virtual void SetValue(ClassID value) = 0;
    virtual ClassID GetValue() = 0;

protected:
    ~ITableAttrCellType() = default;
};

// Gradient geometry relative to a bounding rectangle: the centre as
// fractions of it, the length as a fraction of its diagonal measure.
class ITableAttrGradient : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb64a};
    virtual void GetCenter(ZelPoint& out, const ZelRect& bounds) = 0;                         // 3
    virtual void SetCenter(const ZelPoint& p, const ZelRect& bounds) = 0;                     // 4
    virtual double GetAngle() = 0;                                                            // 5
    virtual double GetLength(const ZelRect& bounds) = 0;                                      // 6
    virtual void SetAngleLength(const ZelReal& length, const ZelReal& angle, const ZelRect& bounds) = 0; // 7
    virtual double GetHiliteAngle() = 0;                                                      // 8
    virtual double GetHiliteLength(const ZelRect& bounds) = 0;                                // 9
    virtual void SetHiliteAngleLength(const ZelReal& length, const ZelReal& angle, const ZelRect& bounds) = 0; // 10
    virtual bool16 IsEqual(ITableAttrGradient* other) = 0;                                    // 11

protected:
    ~ITableAttrGradient() = default;
};

class ITableAttrKind : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb64c};
    virtual bool16 AffectsRowLayout() = 0; // 3
    virtual bool16 AffectsDrawing() = 0;   // 4

protected:
    ~ITableAttrKind() = default;
};

class ITableAttrScale : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb65d};
    // Applies a scaled copy of the attribute to `into`; nothing for a factor
    // of 1 (within 1e-8) or a value of 0.
    virtual void ScaleInto(const double* xFactor, const double* yFactor, AttributeBossList* into) = 0;

protected:
    ~ITableAttrScale() = default;
};

// ---- helpers --------------------------------------------------------------

constexpr double kTableTolerance = 1e-8;

// A new attribute of the class holding the value, one reference; null when
// the class lacks the value interface I.
template <class I, class V>
IZelUnknown* NewTableAttr(ClassID cls, V value)
{
    InterfacePtr<I> attr(static_cast<I*>(CreateObject(cls, I::kDefaultIID)));
    if (!attr)
        return nullptr;
    attr->SetValue(value);
    return attr->QueryInterface(IID_IZELUNKNOWN);
}

// Applies a new attribute to the list; false when it could not be made.
template <class I, class V>
bool ApplyNewTableAttr(AttributeBossList& list, ClassID cls, V value)
{
    InterfacePtr<IZelUnknown> attr(NewTableAttr<I>(cls, value));
    if (!attr)
        return false;
    list.ApplyAttribute(attr);
    return true;
}

// What applying the attribute disturbs; without ITableAttrKind, both.
struct TableAttrEffect {
    bool16 layout = kTrue;
    bool16 drawing = kTrue;
};
TableAttrEffect EffectOf(const IZelUnknown* attribute);

// The value of a list member of the class through I (fallback when the list
// lacks it).
template <class I, class V>
V ValueIn(const AttributeBossList* list, ClassID cls, V fallback)
{
    InterfacePtr<I> attr(list ? static_cast<I*>(list->QueryByClassID(cls, I::kDefaultIID)) : nullptr);
    return attr ? V(attr->GetValue()) : fallback;
}

} // namespace gridmere
