// The value implementations of the table attribute classes: one class per
// value kind, registered once per initial value (resource 526 maps each
// class's own implementation ID onto these), with the scope, kind and scale
// implementations the classes share.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"

#include <cmath>
#include <numbers>

namespace gridmere {

// An attribute without ITableAttrKind gets a default TableAttrEffect, which counts as disturbing
// both layout and drawing. Such a class costs extra work but does not leave the table out of date.
TableAttrEffect EffectOf(const IZelUnknown* attribute)
{
    InterfacePtr<ITableAttrKind> kind(attribute, ITableAttrKind::kDefaultIID);
    if (!kind)
        return {};
    // Asked anew at each call and not remembered by class, because a row height changes its answer
    // with its flag.
    return {kind->AffectsRowLayout(), kind->AffectsDrawing()};
}

namespace {

// ---- scope ------------------------------------------------------------------

template <int32_t Scope>
class CTableAttrInfo : public CZelImplementation<ITableAttrInfo> {
public:
    // One instantiation per scope, so an object carries no scope data and its scope cannot change
    // after creation.
    explicit CTableAttrInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetName(ZelString& out) override
    {
        // Indexed by Scope, so the names must stay in the order of the numbers 0 to 3: row,
        // column, cell, table. A further scope needs its name here too.
        static constexpr const char* kNames[] = {"Row Attribute", "Column Attribute", "Cell Attribute", "Table Attribute"};
        // Appends, so whatever the caller's string already holds stays in front.
        out.Append(kNames[Scope]);
    }
    int32_t GetScope() override { return Scope; }
};

// ---- values -----------------------------------------------------------------

// A value whose change alone marks the data changed.
template <class Interface, class Value>
class CTableAttrScalar : public CZelImplementation<Interface> {
public:
    // The initial value goes straight into the member, not through Change, so creating an
    // attribute does not mark it changed.
    CTableAttrScalar(IZelUnknown* boss, Value initial) : CZelImplementation<Interface>(boss), m_value(initial) {}

protected:
    // The setters of the derived classes all come through here. Setting the value already held
    // returns early, which leaves the object unmarked; otherwise the new value is in place before
    // the change is announced.
    void Change(const Value& value)
    {
        if (value == m_value)
            return;
        m_value = value;
        // The this-> is required: the base class depends on a template parameter, and without it
        // the name would not be looked up there.
        this->ZelUnknownDirty();
    }
    // ReadWrite in the derived classes transfers this member directly. Reading an object from a
    // stream therefore does not count as a change.
    Value m_value;
};

// The initial value is Numerator / Denominator: clang 14 takes no double as
// a template argument.
template <int32_t Numerator, int32_t Denominator = 1>
class CTableAttrReal : public CTableAttrScalar<ITableAttrReal, ZelReal> {
public:
    // The numerator is widened before dividing. CTableAttrReal<1, 4> thus gives 0.25, where
    // integer division would give 0.
    explicit CTableAttrReal(IZelUnknown* boss) : CTableAttrScalar(boss, double(Numerator) / Denominator) {}
    // Returns a reference to the member, so a caller that keeps the reference will see a later
    // SetValue through it.
    const ZelReal& GetValue() override { return m_value; }
    void SetValue(const ZelReal& value) override { Change(value); }
    // One method serves both reading and writing. The value goes through a local double, which is
    // copied back afterwards so that a value that was read reaches the member.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        double v = m_value;
        s->XferReal(v);
        m_value = v;
    }
};

template <int32_t Initial>
class CTableAttrInt32 : public CTableAttrScalar<ITableAttrInt32, int32_t> {
public:
    explicit CTableAttrInt32(IZelUnknown* boss) : CTableAttrScalar(boss, Initial) {}
    int32_t GetValue() override { return m_value; }
    void SetValue(int32_t value) override { Change(value); }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferInt32(m_value); }
};

template <bool16 Initial>
class CTableAttrBoolean : public CTableAttrScalar<ITableAttrBoolean, bool16> {
public:
    explicit CTableAttrBoolean(IZelUnknown* boss) : CTableAttrScalar(boss, Initial) {}
    bool16 GetValue() override { return m_value; }
    // Any nonzero value becomes kTrue first. Setting 2 on an attribute that is already kTrue is
    // then no change and marks nothing.
    void SetValue(bool16 value) override { Change(value ? kTrue : kFalse); }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferBool16(m_value); }
};

class CTableAttrUID : public CTableAttrScalar<ITableAttrUID, UID> {
public:
    // No swatch is known at this point, so the attribute starts out invalid until someone sets a
    // UID.
    explicit CTableAttrUID(IZelUnknown* boss) : CTableAttrScalar(boss, kInvalidUID) {}
    UID GetValue() override { return m_value; }
    void SetValue(UID value) override { Change(value); }
    // A reference: the swatch it names follows the attribute between documents.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_value); }
};

class CTableAttrStrokeType : public CTableAttrScalar<ITableAttrStrokeType, int32_t> {
public:
    // Holds the same data as CTableAttrInt32<1>, but answers ITableAttrStrokeType, so code looking
    // for plain integers does not find it.
    explicit CTableAttrStrokeType(IZelUnknown* boss) : CTableAttrScalar(boss, 1) {} // Solid
    int32_t GetValue() override { return m_value; }
    void SetValue(int32_t value) override { Change(value); }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferInt32(m_value); }
};

class CTableAttrCellType : public CTableAttrScalar<ITableAttrCellType, ClassID> {
public:
    explicit CTableAttrCellType(IZelUnknown* boss) : CTableAttrScalar(boss, kInvalidClass) {}
    // The slots follow the declaration order in ITableAttrCellType, not the order of these
    // overrides, so a reordering must be judged there.
    void SetValue(ClassID value) override { Change(value); }
    ClassID GetValue() override { return m_value; }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferClassID(m_value); }
};

// Keeps everything relative to the rectangle it is drawn in: the centre as fractions of width and
// height, the lengths as if the rectangle were the unit square. The same attribute thus fits cells
// of any size, and callers must pass the bounds with each position or length.
class CTableAttrGradient : public CZelImplementation<ITableAttrGradient> {
public:
    explicit CTableAttrGradient(IZelUnknown* boss) : CZelImplementation(boss) {}

    void GetCenter(ZelPoint& out, const ZelRect& b) override
    {
        // With stored fractions (0.5, 0.5), a rectangle at (10, 20) that is 100 wide and 50 high
        // gives (60, 45). An empty rectangle needs no guard here because nothing is divided.
        out = {double(b.left) + b.Width() * m_cx, double(b.top) + b.Height() * m_cy};
    }
    void SetCenter(const ZelPoint& p, const ZelRect& b) override
    {
        if (Degenerate(b))
            return; // no fraction of an empty rectangle
        // The inverse of GetCenter: (60 - 10) / 100 = 0.5. A point outside the rectangle is not
        // held back and gives a fraction below 0 or above 1.
        ChangeStored(m_cx, (double(p.x) - double(b.left)) / b.Width());
        ChangeStored(m_cy, (double(p.y) - double(b.top)) / b.Height());
    }
    // Degrees exactly as they were set, without reduction to one turn.
    double GetAngle() override { return m_angle; }
    double GetLength(const ZelRect& b) override { return Stretched(m_length, m_angle, b); }
    // Length and angle are set together because the stored length depends on the angle as soon as
    // the sides differ. Shrunk gets the new angle as an argument, not from the member.
    void SetAngleLength(const ZelReal& length, const ZelReal& angle, const ZelRect& b) override
    {
        // Leaves the angle alone as well, so an empty rectangle cannot change one half of the
        // pair.
        if (Degenerate(b))
            return;
        ChangeStored(m_angle, angle);
        ChangeStored(m_length, Shrunk(length, angle, b));
    }
    // The highlight follows the same rules as the main vector with its own angle and length, and
    // has no centre of its own.
    double GetHiliteAngle() override { return m_hiliteAngle; }
    double GetHiliteLength(const ZelRect& b) override { return Stretched(m_hiliteLength, m_hiliteAngle, b); }
    void SetHiliteAngleLength(const ZelReal& length, const ZelReal& angle, const ZelRect& b) override
    {
        if (Degenerate(b))
            return;
        ChangeStored(m_hiliteAngle, angle);
        ChangeStored(m_hiliteLength, Shrunk(length, angle, b));
    }
    // Reads both sides through the interface with the unit rectangle, so the stored fractions are
    // compared and no real bounds are needed. Angles are compared as numbers: 0 and 360 count as
    // different.
    bool16 IsEqual(ITableAttrGradient* other) override
    {
        if (!other)
            return kFalse;
        const ZelRect unit{0, 0, 1, 1};
        ZelPoint a, b;
        GetCenter(a, unit);
        other->GetCenter(b, unit);
        auto same = [](double x, double y) { return std::fabs(x - y) < kTableTolerance; };
        return same(a.x, b.x) && same(a.y, b.y) && same(GetAngle(), other->GetAngle()) &&
                       same(GetLength(unit), other->GetLength(unit)) && same(GetHiliteAngle(), other->GetHiliteAngle()) &&
                       same(GetHiliteLength(unit), other->GetHiliteLength(unit))
                   ? kTrue
                   : kFalse;
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The order of the members is the stored format: reading and writing share this list, so
        // rearranging it would mix up the fields of gradients already saved.
        for (double* v : {&m_cx, &m_cy, &m_angle, &m_length, &m_hiliteAngle, &m_hiliteLength})
            s->XferReal(*v);
    }

private:
    // Looks at the size without the sign, so a rectangle with swapped edges is still usable, while
    // one thinner than the tolerance on either side is not.
    static bool Degenerate(const ZelRect& b) { return std::fabs(b.Width()) < kTableTolerance || std::fabs(b.Height()) < kTableTolerance; }
    static double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
    // The polar vector (length, angle) with x scaled by the width and y by the height.
    static double Stretched(double length, double angle, const ZelRect& b)
    {
        const double a = Radians(angle);
        // hypot is not negative, so a length set as a negative number reads back positive.
        return std::hypot(std::cos(a) * length * b.Width(), std::sin(a) * length * b.Height());
    }
    // Its inverse: the stored length that stretches back to length.
    static double Shrunk(double length, double angle, const ZelRect& b)
    {
        const double a = Radians(angle);
        // The divisor cannot be 0 once Degenerate has passed, since sine and cosine are not both
        // 0. A length of 50 at 90 degrees in a height of 50 is stored as 1.
        return length / std::hypot(std::cos(a) * b.Width(), std::sin(a) * b.Height());
    }
    // A new gradient starts at the corner given by left and top and spans the full width at angle
    // 0. Its highlight has length 0.
    double m_cx = 0, m_cy = 0, m_angle = 0, m_length = 1.0, m_hiliteAngle = 0, m_hiliteLength = 0;
};

// ---- kind ---------------------------------------------------------------------

template <bool16 Layout, bool16 Drawing>
class CTableAttrKind : public CZelImplementation<ITableAttrKind> {
public:
    explicit CTableAttrKind(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 AffectsRowLayout() override { return Layout; }
    bool16 AffectsDrawing() override { return Drawing; }
};

// A row height the table's layout wrote itself (its flag set) disturbs
// nothing; one the user set disturbs both.
class CRowHeightAttrKind : public CZelImplementation<ITableAttrKind> {
public:
    explicit CRowHeightAttrKind(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 AffectsRowLayout() override { return Computed() ? kFalse : kTrue; }
    bool16 AffectsDrawing() override { return Computed() ? kFalse : kTrue; }

private:
    // An object without the flag counts as a height set by the user, so its changes disturb both
    // layout and drawing.
    bool Computed()
    {
        InterfacePtr<IBoolData> flag(this, IID_IROWHEIGHTCOMPUTED);
        return flag && flag->Get();
    }
};

// ---- scale --------------------------------------------------------------------

template <bool Vertical, bool Clamped>
class CTableAttrScale : public CZelImplementation<ITableAttrScale> {
public:
    explicit CTableAttrScale(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Leaves this attribute as it is and puts a new one of the same class into the list. A missing
    // factor or list, or a factor of practically 1, adds nothing, so the caller's list holds just
    // what really changes.
    void ScaleInto(const double* xFactor, const double* yFactor, AttributeBossList* into) override
    {
        const double* factor = Vertical ? yFactor : xFactor;
        if (!factor || !into || std::fabs(*factor - 1.0) < kTableTolerance)
            return;
        InterfacePtr<ITableAttrReal> own(this, ITableAttrReal::kDefaultIID);
        const double v = own ? double(own->GetValue()) : 0.0;
        // A zero measure stays out of the list. Without this, a clamped class would turn 0 into 3.
        if (std::fabs(v) < kTableTolerance)
            return;
        double r = v * *factor;
        if (Clamped) {
            // Written so that a result that is not a number also lands on 3, because the
            // comparison is then false. A value within the tolerance below 3 is kept as it is.
            r = r >= 3.0 - kTableTolerance ? r : 3.0;
            // Anything from just under 8640 upwards becomes exactly 8640: a width of 5000 doubled
            // gives 10000 and ends here.
            r = 8640.0 - kTableTolerance > r ? r : 8640.0;
        }
        // The class is taken from the object this implementation sits on, which lets one scale
        // implementation serve all classes of its axis.
        ApplyNewTableAttr<ITableAttrReal>(*into, AttributeBossUtilities::ClassOf(this), ZelReal(r));
    }
};

using CRowAttrInfo = CTableAttrInfo<kRowScope>;
using CColumnAttrInfo = CTableAttrInfo<kColumnScope>;
using CCellAttrInfo = CTableAttrInfo<kCellScope>;
using CTableScopeAttrInfo = CTableAttrInfo<kTableScope>;

using CRealMinus4 = CTableAttrReal<-4>;
using CReal0 = CTableAttrReal<0>;
using CReal025 = CTableAttrReal<1, 4>;
using CReal1 = CTableAttrReal<1>;
using CReal4 = CTableAttrReal<4>;
using CReal10 = CTableAttrReal<10>;
using CReal15 = CTableAttrReal<15>;
using CReal20 = CTableAttrReal<20>;
using CReal100 = CTableAttrReal<100>;
using CReal200 = CTableAttrReal<200>;
using CReal600 = CTableAttrReal<600>;
using CRealMinSize = CTableAttrReal<3>;
using CRealMaxSize = CTableAttrReal<600>;
using CInt0 = CTableAttrInt32<0>;
using CInt1 = CTableAttrInt32<1>;
using CBoolFalse = CTableAttrBoolean<kFalse>;
using CBoolTrue = CTableAttrBoolean<kTrue>;
using CKindNone = CTableAttrKind<kFalse, kFalse>;
using CKindDrawing = CTableAttrKind<kFalse, kTrue>;
using CKindBoth = CTableAttrKind<kTrue, kTrue>;
using CScaleX = CTableAttrScale<false, false>;
using CScaleY = CTableAttrScale<true, false>;
using CScaleXClamped = CTableAttrScale<false, true>;
using CScaleYClamped = CTableAttrScale<true, true>;

} // namespace

// The numbers tie these types to the class and alias resources, so each must stay with its type.
// Value classes, which have a ReadWrite, are registered as persistent; scope, kind and scale hold
// no data and are not. CReal600 and CRealMaxSize name the same type, registered under two numbers.
ZEL_REGISTER_IMPLEMENTATION(CRowAttrInfo, 0xb66b)
ZEL_REGISTER_IMPLEMENTATION(CColumnAttrInfo, 0xb66c)
ZEL_REGISTER_IMPLEMENTATION(CCellAttrInfo, 0xb652)
ZEL_REGISTER_IMPLEMENTATION(CTableScopeAttrInfo, 0xb684)

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CRealMinus4, 0x10438)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal0, 0xb65e)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal025, 0x10471)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal1, 0xb661)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal4, 0xb671)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal10, 0xb6b4)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal15, 0xb6fa)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal20, 0x10472)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal100, 0xb657)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal200, 0xb6b5)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CReal600, 0xb6f9)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CRealMinSize, 0xb6b2)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CRealMaxSize, 0xb6b3)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CInt0, 0xb63d)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CInt1, 0xb6b8)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CBoolFalse, 0x10419)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CBoolTrue, 0x1041a)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableAttrUID, 0xb653)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableAttrStrokeType, 0xb644)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableAttrCellType, 0xb654)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableAttrGradient, 0x10433)

ZEL_REGISTER_IMPLEMENTATION(CKindNone, 0x10436)
ZEL_REGISTER_IMPLEMENTATION(CKindDrawing, 0x10446)
ZEL_REGISTER_IMPLEMENTATION(CKindBoth, 0x10437)
ZEL_REGISTER_IMPLEMENTATION(CRowHeightAttrKind, 0x10470)

ZEL_REGISTER_IMPLEMENTATION(CScaleX, 0xb6b1)
ZEL_REGISTER_IMPLEMENTATION(CScaleY, 0xb6b0)
ZEL_REGISTER_IMPLEMENTATION(CScaleXClamped, 0xb6f5)
ZEL_REGISTER_IMPLEMENTATION(CScaleYClamped, 0xb6ae)

// The stroke-drawing tint answers the real value under an IID of its own;
// the two attribute flags are the host's booleans under the plug-in's IIDs.
ZEL_DECLARE_INTERFACE_TYPE(ITableAttrReal, ZelIID(0xb64b))
ZEL_DECLARE_INTERFACE_TYPE(IBoolData, IID_IROWHEIGHTCOMPUTED)
ZEL_DECLARE_INTERFACE_TYPE(IBoolData, IID_ICOLUMNEDGEPOSITION)

} // namespace gridmere
