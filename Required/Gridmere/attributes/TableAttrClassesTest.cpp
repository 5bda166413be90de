// The table attribute classes as the loaded plug-in defines them: scope,
// value kind and initial value, what a change disturbs and how measures
// scale, the alias resource, gradients, and the default lists of a
// workspace in both feature sets.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Resources.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// The kind picks the interface through which InitialOf reads a class. kTintB64B is also a real,
// but one that answers under IID 0xb64b instead of the default IID of ITableAttrReal.
enum Value { kReal, kInt32, kBoolean, kUID, kStrokeType, kCellType, kGradient, kTintB64B };

// The expectations for one class, all checked by EveryClassHasItsScopeValueKindAndScale. A new
// table class needs its row here and a matching change to the counts that the tests compare.
struct ClassRow {
    uint32_t cls;
    // The value -1 also states that the class has no ITableAttrInfo, since the test substitutes -1
    // when that interface is missing.
    int32_t scope; // -1: none of the four
    Value value;
    // Not used for kUID, which is compared with kInvalidUID, nor for kGradient, where InitialOf is
    // expected to yield 0. For the other kinds it is the number the fresh object must report.
    double initial;
    // What EffectOf must report for a freshly created object. A row height whose computed flag is
    // set answers differently, which KindsTellWhatAChangeDisturbs covers.
    bool layout, drawing;
    // The axis whose factor the class obeys. A blank asserts that the class has no ITableAttrScale
    // at all, not that scaling leaves it alone.
    char scale; // 'x', 'y' or ' '
    // True where a scaled measure is held between 3 and 8640. It says nothing about initial
    // values: 0xb60d starts at 1.0, below that range.
    bool clamped;
};

// Every class of the table, in the order of the class resources.
const ClassRow kClasses[] = {
    {0xb60c, 0, kReal, 1.0, true, true, 'y', false},
    {0xb60d, 1, kReal, 1.0, true, true, 'x', true},
    {0xb62b, 2, kReal, 4.0, true, true, 'x', false},
    {0xb62c, 2, kReal, 4.0, true, true, 'y', false},
    {0xb62d, 2, kReal, 4.0, true, true, 'x', false},
    {0xb62e, 2, kReal, 4.0, true, true, 'y', false},
    {0xb630, 2, kCellType, 0, true, true, ' ', false},
    {0xb631, 3, kCellType, 0, true, true, ' ', false},
    {0xb634, 3, kReal, 1.0, true, true, 'y', false},
    {0xb635, 3, kUID, 0, true, true, ' ', false},
    {0xb65f, 3, kStrokeType, 1, true, true, ' ', false},
    {0xb637, 3, kReal, 1.0, true, true, 'x', false},
    {0xb638, 3, kUID, 0, true, true, ' ', false},
    {0xb660, 3, kStrokeType, 1, true, true, ' ', false},
    {0xb63d, 2, kUID, 0, false, true, ' ', false},
    {0xb63e, 2, kReal, 100.0, false, true, ' ', false},
    {0xb645, 2, kReal, 1.0, true, true, 'x', false},
    {0xb646, 2, kReal, 1.0, true, true, 'x', false},
    {0xb647, 2, kReal, 1.0, true, true, 'y', false},
    {0xb648, 2, kReal, 1.0, true, true, 'y', false},
    {0xb649, 2, kUID, 0, true, true, ' ', false},
    {0xb64b, 2, kUID, 0, true, true, ' ', false},
    {0xb64a, 2, kUID, 0, true, true, ' ', false},
    {0xb64c, 2, kUID, 0, true, true, ' ', false},
    {0xb64d, 2, kStrokeType, 1, true, true, ' ', false},
    {0xb64e, 2, kStrokeType, 1, true, true, ' ', false},
    {0xb64f, 2, kStrokeType, 1, true, true, ' ', false},
    {0xb650, 2, kStrokeType, 1, true, true, ' ', false},
    {0xb6a8, 2, kReal, 100.0, true, true, ' ', false},
    {0xb6a9, 2, kReal, 100.0, true, true, ' ', false},
    {0xb6aa, 2, kReal, 100.0, true, true, ' ', false},
    {0xb6ab, 2, kReal, 100.0, true, true, ' ', false},
    {0xb6ba, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6bb, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6bc, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6bd, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6f9, 2, kInt32, 1, false, true, ' ', false},
    {0xb6fa, 2, kInt32, 1, false, true, ' ', false},
    {0xb6fb, 2, kInt32, 1, false, true, ' ', false},
    {0xb6fc, 2, kInt32, 1, false, true, ' ', false},
    {0xb653, 3, kReal, 1.0, true, true, 'x', false},
    {0xb656, 3, kReal, 1.0, true, true, 'x', false},
    {0xb659, 3, kReal, 1.0, true, true, 'y', false},
    {0xb65c, 3, kReal, 1.0, true, true, 'y', false},
    {0xb654, 3, kUID, 0, true, true, ' ', false},
    {0xb657, 3, kUID, 0, true, true, ' ', false},
    {0xb65a, 3, kUID, 0, true, true, ' ', false},
    {0xb65d, 3, kUID, 0, true, true, ' ', false},
    {0xb655, 3, kStrokeType, 1, true, true, ' ', false},
    {0xb658, 3, kStrokeType, 1, true, true, ' ', false},
    {0xb65b, 3, kStrokeType, 1, true, true, ' ', false},
    {0xb65e, 3, kStrokeType, 1, true, true, ' ', false},
    {0xb6ac, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6ad, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6ae, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6af, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6be, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6bf, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6c0, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6c1, 3, kBoolean, 0, true, true, ' ', false},
    {0xb662, 3, kReal, 4.0, true, true, 'y', false},
    {0xb663, 3, kReal, -4.0, true, true, 'y', false},
    {0xb66e, 0, kReal, 3.0, true, true, 'y', true},
    {0xb66f, 0, kReal, 600.0, true, true, 'y', true},
    {0xb69f, 0, kInt32, 1, true, true, ' ', false},
    {0xb6a1, 0, kInt32, 0, true, true, ' ', false},
    {0xb675, 2, kReal, 0.0, true, true, ' ', false},
    {0xb676, 2, kInt32, 1, true, true, ' ', false},
    {0xb677, 2, kInt32, 0, true, true, ' ', false},
    {0xb678, 2, kReal, 0.0, true, true, ' ', false},
    {0xb6e1, 2, kInt32, 1, true, true, ' ', false},
    {0xb67b, 3, kUID, 0, false, true, ' ', false},
    {0xb67c, 3, kUID, 0, false, true, ' ', false},
    {0xb67d, 3, kInt32, 0, false, true, ' ', false},
    {0xb67e, 3, kInt32, 0, false, true, ' ', false},
    {0xb6b0, 3, kReal, 20.0, true, true, ' ', false},
    {0xb6b1, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6c2, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6c3, 3, kBoolean, 0, true, true, ' ', false},
    {0xb695, 3, kInt32, 0, false, true, ' ', false},
    {0xb696, 3, kInt32, 0, false, true, ' ', false},
    {0xb67f, 3, kUID, 0, false, true, ' ', false},
    {0xb680, 3, kUID, 0, false, true, ' ', false},
    {0xb681, 3, kInt32, 0, false, true, ' ', false},
    {0xb682, 3, kInt32, 0, false, true, ' ', false},
    {0xb6b2, 3, kReal, 20.0, true, true, ' ', false},
    {0xb6b3, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6c4, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6c5, 3, kBoolean, 0, true, true, ' ', false},
    {0xb697, 3, kInt32, 0, false, true, ' ', false},
    {0xb698, 3, kInt32, 0, false, true, ' ', false},
    {0xb683, 3, kInt32, 0, false, true, ' ', false},
    {0xb684, 3, kUID, 0, false, true, ' ', false},
    {0xb685, 3, kUID, 0, false, true, ' ', false},
    {0xb686, 3, kInt32, 0, false, true, ' ', false},
    {0xb687, 3, kInt32, 0, false, true, ' ', false},
    {0xb688, 3, kStrokeType, 1, false, true, ' ', false},
    {0xb689, 3, kStrokeType, 1, false, true, ' ', false},
    {0xb690, 3, kReal, 1.0, false, true, 'y', false},
    {0xb691, 3, kReal, 0.25, false, true, 'y', false},
    {0xb6b4, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6b5, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6c6, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6c7, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6e2, 3, kInt32, 0, false, true, ' ', false},
    {0xb6e3, 3, kInt32, 0, false, true, ' ', false},
    {0xb68a, 3, kUID, 0, false, true, ' ', false},
    {0xb68b, 3, kUID, 0, false, true, ' ', false},
    {0xb68c, 3, kInt32, 0, false, true, ' ', false},
    {0xb68d, 3, kInt32, 0, false, true, ' ', false},
    {0xb68e, 3, kStrokeType, 1, false, true, ' ', false},
    {0xb68f, 3, kStrokeType, 1, false, true, ' ', false},
    {0xb692, 3, kReal, 1.0, false, true, 'x', false},
    {0xb693, 3, kReal, 0.25, false, true, 'x', false},
    {0xb6b6, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6b7, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6c8, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6c9, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6e4, 3, kInt32, 0, false, true, ' ', false},
    {0xb6e5, 3, kInt32, 0, false, true, ' ', false},
    {0xb6b8, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6b9, 3, kReal, 100.0, true, true, ' ', false},
    {0xb6ca, 3, kBoolean, 0, true, true, ' ', false},
    {0xb6cb, 3, kBoolean, 0, true, true, ' ', false},
    {0xb639, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6cc, 2, kUID, 0, false, false, ' ', false},
    {0xb6cd, 2, kGradient, 0, false, true, ' ', false},
    {0xb6ce, 2, kGradient, 0, false, true, ' ', false},
    {0xb6d0, -1, kTintB64B, 100.0, false, true, ' ', false},
    {0xb6d2, 2, kReal, 0.0, true, true, ' ', false},
    {0xb6d3, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6d4, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6d5, 2, kBoolean, 0, false, true, ' ', false},
    {0xb6d6, 2, kBoolean, 0, false, true, ' ', false},
    {0xb6d7, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6d8, 2, kReal, 1.0, false, true, ' ', false},
    {0xb6d9, 2, kStrokeType, 1, false, true, ' ', false},
    {0xb6da, 2, kUID, 0, false, true, ' ', false},
    {0xb6db, 2, kReal, 100.0, false, true, ' ', false},
    {0xb6dc, 2, kBoolean, 0, false, true, ' ', false},
    {0xb6de, 2, kBoolean, 0, true, true, ' ', false},
    {0xb6df, 1, kReal, 0.0, false, false, ' ', false},
    {0xb6e0, 1, kReal, 0.0, false, false, ' ', false},
    {0xb6e9, -1, kUID, 0, true, true, ' ', false},
    {0xb6ee, -1, kUID, 0, true, true, ' ', false},
    {0xb6ea, -1, kReal, 1.0, true, true, 'y', false},
    {0xb6ef, -1, kReal, 1.0, true, true, 'x', false},
    {0xb6eb, -1, kStrokeType, 1, true, true, ' ', false},
    {0xb6f0, -1, kStrokeType, 1, true, true, ' ', false},
    {0xb6ec, -1, kReal, 100.0, true, true, ' ', false},
    {0xb6f1, -1, kReal, 100.0, true, true, ' ', false},
    {0xb6ed, -1, kBoolean, 0, true, true, ' ', false},
    {0xb6f2, -1, kBoolean, 0, true, true, ' ', false},
    {0xb6f6, -1, kReal, 1.0, true, true, ' ', false},
    {0xb6f7, -1, kReal, 1.0, true, true, ' ', false},
    {0xb6f8, -1, kReal, 1.0, true, true, ' ', false},
};

// Resource 526: the aliases in resource order, grouped by the implementation behind them.
const uint32_t kAliasOrder[] = {
    0xb65c, 0xb65d, 0xb667, 0xb668, 0xb6f0, 0x1044d, 0xb6bf, 0xb6c2, 0xb6dd, 0xb61d, 0xb61e, 0xb655, 0xb65f, 
    0xb672, 0xb673, 0xb674, 0xb675, 0xb68d, 0xb68e, 0xb68f, 0xb690, 0xb6d9, 0xb6db, 0x1043f, 0x1045b, 0x10460, 
    0x10476, 0x10475, 0x10477, 0xb699, 0xb646, 0xb647, 0xb648, 0xb649, 0xb69a, 0xb6f2, 0xb6c6, 0xb6c7, 0xb6ca, 
    0xb6cb, 0xb6de, 0xb6df, 0xb6e0, 0xb6e1, 0xb6cc, 0xb6cf, 0xb6d0, 0xb6d5, 0xb6d6, 0xb6c0, 0xb6c3, 0xb6da, 
    0xb6dc, 0xb663, 0x10407, 0x10408, 0x10409, 0x1040a, 0x10417, 0x10418, 0x1040b, 0x1040c, 0x1040d, 0x1040e, 
    0x10410, 0x10412, 0x10413, 0x10414, 0x10415, 0x10416, 0x10440, 0x1045d, 0x10462, 0x1040f, 0x10411, 0xb662, 
    0xb676, 0xb677, 0xb678, 0xb679, 0xb656, 0xb660, 0xb689, 0xb68a, 0xb68b, 0xb68c, 0xb6c4, 0xb6c5, 0xb6c8, 
    0xb6c9, 0xb6cd, 0xb6ce, 0xb6d3, 0xb6d4, 0x1043e, 0x1045a, 0x1045f, 0x1041b, 0x1041c, 0x1041d, 0x1041e, 
    0x1041f, 0x10420, 0x10421, 0x10422, 0x10423, 0x10424, 0x10425, 0x10426, 0x10427, 0x10428, 0x10429, 0x1042a, 
    0x1042b, 0x1042c, 0x1042d, 0x10441, 0x10445, 0x1045e, 0x10464, 0xb680, 0xb681, 0xb682, 0xb683, 0xb685, 
    0xb686, 0xb687, 0xb688, 0xb691, 0xb692, 0xb6d1, 0xb6d2, 0xb6d7, 0xb6d8, 0x1043d, 0x1045c, 0x10461, 0xb64e, 
    0xb64f, 0xb6be, 0xb6c1, 0x10439
};

// A missing interface gives NAN, which compares unequal to any number. A class of the wrong kind
// therefore fails its expectation instead of crashing the test on a null pointer.
template <class I>
double ValueOf(IZelUnknown* attr)
{
    InterfacePtr<I> v(attr, I::kDefaultIID);
    if (!v)
        return NAN;
    // UID and ClassID wrap their number, so it has to be taken out with Get(). The test is made at
    // compile time because Get() does not exist on the plain values of the other interfaces.
    if constexpr (std::is_same_v<I, ITableAttrUID> || std::is_same_v<I, ITableAttrCellType>)
        return double(v->GetValue().Get());
    else
        return double(v->GetValue());
}

// Reduces the value of any kind to one double, so a single column of the table can hold the
// expectation. NAN stands for an interface that the object does not answer.
double InitialOf(IZelUnknown* attr, Value kind)
{
    switch (kind) {
    case kReal: return ValueOf<ITableAttrReal>(attr);
    case kTintB64B: {
        // Interface IDs and class IDs are separate number spaces: the class 0xb64b in the table
        // has nothing to do with this IID.
        InterfacePtr<ITableAttrReal> v(attr, ZelIID(0xb64b));
        return v ? double(v->GetValue()) : NAN;
    }
    case kInt32: return ValueOf<ITableAttrInt32>(attr);
    case kBoolean: return ValueOf<ITableAttrBoolean>(attr);
    case kUID: return ValueOf<ITableAttrUID>(attr);
    case kStrokeType: return ValueOf<ITableAttrStrokeType>(attr);
    case kCellType: return ValueOf<ITableAttrCellType>(attr);
    case kGradient: {
        InterfacePtr<ITableAttrGradient> g(attr, ITableAttrGradient::kDefaultIID);
        // At angle 0 in the unit rectangle the stored length 1 reads back as hypot(1 * 1, 0 * 1) =
        // 1. Subtracting 1 gives the 0 that the gradient rows carry, while a missing interface
        // still ends as NAN.
        return g ? g->GetLength({0, 0, 1, 1}) - 1.0 : NAN; // a new gradient has length 1
    }
    }
    // Reached only by a value outside the enumerators, since each case above returns. A new kind
    // without a case of its own would end here and fail its comparison.
    return NAN;
}

// GoogleTest builds a new fixture object for each test, so each one runs against its own host and
// no attribute object passes from one test to the next.
class TableAttrClassesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can create objects
    // without checking the host again.
    void SetUp() override { ASSERT_TRUE(m_host.Ready()) << m_host.Error(); }
    GridmereTestHost m_host;
};

// Walks the table once and checks everything about a class on the same fresh object. Scaling comes
// last because the loop may leave a row early at that point.
TEST_F(TableAttrClassesTest, EveryClassHasItsScopeValueKindAndScale)
{
    // 142 + 1 + 13 = 156. The last two groups are the fourteen rows whose scope is -1.
    EXPECT_EQ(std::size(kClasses), 156u) << "142 with a scope, the stroke-drawing tint, 13 summary values";
    for (const ClassRow& c : kClasses) {
        // The trace prints the class in decimal, so a failure in the first row shows 46604 for
        // 0xb60c.
        SCOPED_TRACE(std::to_string(c.cls));
        InterfacePtr<IZelUnknown> attr(CreateObject(ClassID(c.cls), IID_IZELUNKNOWN));
        // A class that cannot be created ends the whole test, so the rows after it go unchecked
        // until it is mended.
        ASSERT_TRUE(attr) << m_host.Host().Model().LastError();
        InterfacePtr<ITableAttrInfo> info(attr, ITableAttrInfo::kDefaultIID);
        EXPECT_EQ(info ? info->GetScope() : -1, c.scope);
        // The expectation comes from kInvalidUID itself, so the zero written in the UID rows is a
        // filler and not a claim about that constant's number.
        if (c.value == kUID)
            EXPECT_EQ(InitialOf(attr, c.value), double(kInvalidUID.Get()));
        else
            EXPECT_DOUBLE_EQ(InitialOf(attr, c.value), c.value == kGradient ? 0.0 : c.initial);
        const TableAttrEffect effect = EffectOf(attr);
        EXPECT_EQ(bool(effect.layout), c.layout);
        EXPECT_EQ(bool(effect.drawing), c.drawing);

        // Twice as large along its axis (a measure of 0 stays unscaled).
        InterfacePtr<ITableAttrScale> scale(attr, ITableAttrScale::kDefaultIID);
        // Checks both directions: a measure must offer scaling, and a class with a blank axis must
        // not.
        EXPECT_EQ(bool(scale), c.scale != ' ');
        // ScaleInto applies nothing for a value of 0, so there would be no scaled attribute in the
        // list to read back.
        if (!scale || c.initial == 0.0)
            continue;
        // A fresh list for each class, so the value read below can only come from this call.
        AttributeBossList into;
        const double two = 2.0, one = 1.0;
        // The other axis gets a factor of 1. A class wired to the wrong axis would then treat the
        // call as no change and add nothing, so the comparison below would fail.
        scale->ScaleInto(c.scale == 'x' ? &two : &one, c.scale == 'y' ? &two : &one, &into);
        // For 0xb60d, 1.0 doubles to 2.0 and is raised to 3.0. For 0xb66f, 600 doubles to 1200 and
        // stays, being inside the range. An unclamped class may go negative: 0xb663 goes from -4
        // to -8.
        const double twice = c.clamped ? std::clamp(c.initial * 2, 3.0, 8640.0) : c.initial * 2;
        EXPECT_DOUBLE_EQ(ValueIn<ITableAttrReal>(&into, ClassID(c.cls), 0.0), twice);
    }
}

TEST_F(TableAttrClassesTest, ScalingClampsColumnWidthsAndLeavesFactorsOfOneAlone)
{
    // Scales one column width and returns the width that was put into the list, or -1 when the
    // list stayed empty. A clamped result is at least about 3, so -1 cannot be mistaken for one.
    auto scaled = [](double width, double factor) {
        InterfacePtr<IZelUnknown> attr(NewTableAttr<ITableAttrReal>(kColWidthAttrBoss, ZelReal(width)));
        InterfacePtr<ITableAttrScale> scale(attr, ITableAttrScale::kDefaultIID);
        AttributeBossList into;
        const double one = 1.0;
        scale->ScaleInto(&factor, &one, &into);
        return into.CountBosses() ? ValueIn<ITableAttrReal>(&into, kColWidthAttrBoss, 0.0) : -1.0;
    };
    // 2 * 0.5 = 1 is below the lower bound, and 5000 * 2 = 10000 on the next line is above the
    // upper one.
    EXPECT_DOUBLE_EQ(scaled(2.0, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(scaled(5000.0, 2.0), 8640.0);
    EXPECT_DOUBLE_EQ(scaled(100.0, 1.0), -1.0) << "nothing applied";
    // A factor this near to 1 falls within kTableTolerance and counts as no change, the same as an
    // exact 1.
    EXPECT_DOUBLE_EQ(scaled(100.0, 1.0 + 1e-9), -1.0);
    // A zero width is left out before the clamp is reached. Otherwise it would come back as 3.
    EXPECT_DOUBLE_EQ(scaled(0.0, 2.0), -1.0);
}

// Covers the three ways EffectOf gets its answer: constants fixed by the class, a missing
// ITableAttrKind, and an answer that depends on a flag of the object.
TEST_F(TableAttrClassesTest, KindsTellWhatAChangeDisturbs)
{
    InterfacePtr<IZelUnknown> fill(CreateObject(kCellFillColorAttrBoss, IID_IZELUNKNOWN));
    EXPECT_FALSE(EffectOf(fill).layout);
    EXPECT_TRUE(EffectOf(fill).drawing);
    InterfacePtr<IZelUnknown> base(CreateObject(kCellAttrBaseBoss, IID_IZELUNKNOWN));
    // EffectOf returns a default TableAttrEffect here, so this also pins the defaults of that
    // struct: an attribute of unknown kind counts as disturbing everything.
    EXPECT_TRUE(EffectOf(base).layout) << "without the interface: both";
    EXPECT_TRUE(EffectOf(base).drawing);
    InterfacePtr<IZelUnknown> height(CreateObject(kRowHeightAttrBoss, IID_IZELUNKNOWN));
    // CRowHeightAttrKind looks up this same flag on the same object whenever it is asked, so
    // setting it is enough to change the answers below.
    InterfacePtr<IBoolData>(height, IID_IROWHEIGHTCOMPUTED)->Set(kTrue);
    EXPECT_FALSE(EffectOf(height).layout) << "a height the layout wrote itself";
    EXPECT_FALSE(EffectOf(height).drawing);
}

// The gradient stores its centre and lengths relative to a rectangle, so this test passes bounds
// to whatever depends on them and checks that positions and lengths read back in the caller's
// coordinates.
TEST_F(TableAttrClassesTest, GradientsCompareWithinToleranceAndIgnoreDegenerateBounds)
{
    InterfacePtr<ITableAttrGradient> a(CreateObjectTyped<ITableAttrGradient>(kCellGradientFillAttrBoss));
    InterfacePtr<ITableAttrGradient> b(CreateObjectTyped<ITableAttrGradient>(kCellGradientFillAttrBoss));
    // 100 wide and 50 high, so the centre (60, 45) is stored as the fractions (0.5, 0.5). Unequal
    // sides make the stored length depend on the angle.
    const ZelRect bounds{10, 20, 110, 70};
    a->SetCenter({60, 45}, bounds);
    // The shift is 5e-9 of the width, so the stored fractions differ by 5e-9, which IsEqual must
    // still accept.
    b->SetCenter({60 + 100 * 5e-9, 45}, bounds);
    EXPECT_TRUE(a->IsEqual(b));
    // One unit of 100 makes the stored fraction 0.51 against 0.5, far outside the tolerance.
    b->SetCenter({61, 45}, bounds);
    EXPECT_FALSE(a->IsEqual(b));
    EXPECT_FALSE(a->IsEqual(nullptr));
    ZelPoint centre;
    a->GetCenter(centre, bounds);
    EXPECT_DOUBLE_EQ(centre.x, 60);

    // Straight up or down only the height counts: 50 / 50 is stored as 1 and stretches back to 50.
    // The length needs a small margin because the cosine of 90 degrees is not exactly 0 in
    // floating point.
    a->SetAngleLength(50, 90, bounds);
    EXPECT_DOUBLE_EQ(a->GetAngle(), 90);
    EXPECT_NEAR(a->GetLength(bounds), 50, 1e-9);
    // Slanted angles mix both sides. At 30 degrees the divisor is hypot(86.6, 25), about 90.14, so
    // about 0.5547 is stored, and reading multiplies by the same divisor again.
    for (double angle : {30.0, 135.0, -60.0}) {
        a->SetAngleLength(50, angle, bounds);
        EXPECT_NEAR(a->GetLength(bounds), 50, 1e-9) << "a length set at " << angle << " degrees reads back";
    }
    // Puts back a known angle after the loop left -60, so the checks below can tell that the empty
    // rectangles had no effect.
    a->SetAngleLength(50, 90, bounds);
    // One rectangle has no width and the other no height. Either one alone must be enough for the
    // setter to return before it stores anything, the angle included.
    a->SetAngleLength(7, 30, {0, 0, 0, 10});
    a->SetCenter({1, 1}, {0, 0, 10, 0});
    EXPECT_DOUBLE_EQ(a->GetAngle(), 90) << "an empty rectangle changes nothing";
    // The centre is read back in the full bounds: a stored (1, 1) or a division by zero would show
    // up as something other than 60.
    a->GetCenter(centre, bounds);
    EXPECT_DOUBLE_EQ(centre.x, 60);
}

// Pins the position of SetValue in the interface's table of operations, which callers compiled
// elsewhere depend on. An ordinary call could not notice a swap with GetValue, because the
// compiler would follow the new order.
TEST_F(TableAttrClassesTest, TheCellTypeInterfaceHasItsSetterFirst)
{
    InterfacePtr<ITableAttrCellType> type(CreateObjectTyped<ITableAttrCellType>(kCellTypeAttrBoss));
    // Slot 3 through the object's table of operations.
    using Setter = void (*)(ITableAttrCellType*, ClassID);
    (*reinterpret_cast<Setter**>(type.get()))[3](type, ClassID(0xb665));
    EXPECT_EQ(type->GetValue(), ClassID(0xb665));
}

// Reads the resource out of the built module, so it checks what the build put in and not just the
// source it was made from.
TEST_F(TableAttrClassesTest, TheAliasResourceHoldsItsPairsInOrder)
{
    std::vector<win32::ResourceEntry> entries;
    ASSERT_EQ(win32::ReadModuleResources(GRIDMERE_MODULE, entries), "");
    const std::vector<uint8_t>* aliases = nullptr;
    // The pointer refers into entries, which must stay unchanged for the rest of the test. Should
    // several resources of this type exist, the last one is taken.
    for (const auto& e : entries)
        if (e.type == 526)
            aliases = &e.data;
    ASSERT_TRUE(aliases);
    // A count of 4 bytes and 142 pairs of 8 bytes: 4 + 142 * 8 = 1140. Checking the size first
    // keeps the reads below inside the data.
    ASSERT_EQ(aliases->size(), 1140u);
    // Assembles a little-endian number byte by byte, so neither alignment nor the byte order of
    // the machine matters. Widening to uint32_t before the shift keeps a high top byte out of the
    // sign bit of an int.
    auto u32 = [&](size_t at) {
        const uint8_t* p = aliases->data() + at;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    EXPECT_EQ(u32(0), 142u);
    ASSERT_EQ(std::size(kAliasOrder), 142u);
    // Pair i starts at 4 + 8 * i with the alias, and its implementation follows 4 bytes later. The
    // last alias, i = 141, is read at offset 1132.
    for (size_t i = 0; i < 142; ++i)
        EXPECT_EQ(u32(4 + 8 * i), kAliasOrder[i]) << "alias " << i;
    EXPECT_EQ(u32(4), 0xb65cu);
    // Offset 8 is the second half of pair 0. It is the one implementation number checked here; the
    // loop above compares aliases alone.
    EXPECT_EQ(u32(8), 0xb61au) << "the first alias's implementation";
}

// The defaults of a new document's workspace.
struct Defaults {
    // Opens a document under the given feature set and follows it from the root to its workspace,
    // then to the defaults list. Each step needs the result of the one before, so the order is
    // fixed.
    explicit Defaults(uint16_t featureSet) : host({}, featureSet)
    {
        db = host.NewDocument();
        InterfacePtr<IDocument> doc(db, db->GetRootUID(), IDocument::kDefaultIID);
        workspace = InterfacePtr<IWorkspaceTableDefaults>(db, doc->GetDocWorkSpace(), IWorkspaceTableDefaults::kDefaultIID);
        // The workspace is asked for its list, which is created at this first call. The UID is
        // kept so that a test can ask again and compare.
        uid = workspace->GetOrCreateDefaults(workspace);
        list = InterfacePtr<ITableAttrList>(db, uid, ITableAttrList::kDefaultIID);
        swatches = InterfacePtr<ISwatchList>(workspace, ISwatchList::kDefaultIID);
    }
    // Passes -1.0 as the last argument, a number that none of the tests below expects to read.
    double Real(ClassID cls) { return ValueIn<ITableAttrReal>(list->GetList(), cls, -1.0); }

    // Declared first so that it is destroyed last: the interface pointers below are released while
    // the host and its document still exist.
    GridmereTestHost host;
    IDataBase* db = nullptr;
    InterfacePtr<IWorkspaceTableDefaults> workspace;
    UID uid;
    InterfacePtr<ITableAttrList> list;
    InterfacePtr<ISwatchList> swatches;
};

// Compares the numbers with the initial values of the implementations, and the colours with
// swatches of the workspace, which the attribute classes themselves cannot know.
TEST(TableDefaults, ARomanListHoldsEveryClassAtItsInitialValueAndTheWorkspaceSwatches)
{
    Defaults d(kRomanFeatureSet);
    ASSERT_TRUE(d.list);
    // The same 142 as the rows of kClasses that have a scope. The tint and the summary values, at
    // scope -1, are not part of a defaults list.
    EXPECT_EQ(d.list->CountBosses(), 142);
    EXPECT_EQ(d.Real(kCellTopInsetAttrBoss), 4.0);
    EXPECT_EQ(d.Real(kCellLeftStrokeWeightAttrBoss), 1.0);
    EXPECT_EQ(d.Real(kTableSpaceBeforeAttrBoss), 4.0);
    EXPECT_EQ(d.Real(kTableSpaceAfterAttrBoss), -4.0);
    EXPECT_EQ(d.Real(kRowMaxRowSizeAttrBoss), 600.0);
    EXPECT_EQ(d.Real(kColStrokePatternSecondTintAttrBoss), 100.0);
    EXPECT_EQ(ValueIn<ITableAttrInt32>(d.list->GetList(), kTextCellFirstLineOffsetAttrBoss, 0), 1);
    const UID black = d.swatches->GetBlackSwatchUID(), none = d.swatches->GetNoneSwatchUID();
    // Has to come before the loop: if black were invalid, an attribute still at its initial
    // kInvalidUID would pass for a black one.
    ASSERT_NE(black, kInvalidUID);
    // A new UID attribute starts at kInvalidUID, so finding black here shows that building the
    // list filled in the swatch.
    for (ClassID stroke : {kOuterTopStrokeColorAttrBoss, kCellDiagonalLineStrokeColorAttrBoss, kRowFillPatternFirstColorAttrBoss})
        EXPECT_EQ(ValueIn<ITableAttrUID>(d.list->GetList(), stroke, kInvalidUID), black);
    for (ClassID fill : {kCellFillColorAttrBoss, kRowFillPatternSecondColorAttrBoss, kColFillPatternSecondColorAttrBoss})
        EXPECT_EQ(ValueIn<ITableAttrUID>(d.list->GetList(), fill, kInvalidUID), none);
    // A second call must hand back the same list and not make another one beside it.
    EXPECT_EQ(d.workspace->GetOrCreateDefaults(d.workspace), d.uid) << "made once";
}

// The values are in points, 72 to an inch of 25.4 mm: 0.5 mm is 0.5 * 72 / 25.4 = 1.4173, 0.25 mm
// is 0.7087, 1 mm is 2.8346 and 200 mm is 566.93.
TEST(TableDefaults, TheJapaneseEditionsMeasureInMillimetres)
{
    Defaults d(kJapaneseFeatureSet);
    ASSERT_TRUE(d.list);
    EXPECT_DOUBLE_EQ(d.Real(kCellTopInsetAttrBoss), 1.4173228346456694);
    EXPECT_DOUBLE_EQ(d.Real(kCellDiagonalLineStrokeWeightAttrBoss), 0.7086614173228347);
    // Differs from the Roman list in sign as well as size: there the same class holds -4.
    EXPECT_DOUBLE_EQ(d.Real(kTableSpaceAfterAttrBoss), 2.834645669291339);
    EXPECT_DOUBLE_EQ(d.Real(kRowMaxRowSizeAttrBoss), 566.9291338582677);
    // The second tint is halved while the first, on the next line, keeps the initial 100, so the
    // two must not be set together.
    EXPECT_DOUBLE_EQ(d.Real(kRowStrokePatternSecondTintAttrBoss), 50.0);
    EXPECT_DOUBLE_EQ(d.Real(kRowStrokePatternFirstTintAttrBoss), 100.0);
    // The Roman list holds 1 here, the initial value of the class.
    EXPECT_EQ(ValueIn<ITableAttrInt32>(d.list->GetList(), kTextCellFirstLineOffsetAttrBoss, 0), 3);
    EXPECT_EQ(ValueIn<ITableAttrUID>(d.list->GetList(), kCellFillColorAttrBoss, kInvalidUID), d.swatches->GetNoneSwatchUID());
}

} // namespace
} // namespace gridmere
