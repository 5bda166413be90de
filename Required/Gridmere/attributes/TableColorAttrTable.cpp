/*
 * Ties the colour, tint and overprint attribute classes of a table colour together and works out
 * which of them must be cleared or set when another is applied. ApplyToRuns runs the whole
 * sequence: it applies a list to a span of columns, clears what ClassesToClearBefore names, lets
 * DeriveColors add colours run by run, then clears what ClassesToClearAfter names. The order
 * matters, because DeriveColors reads the runs as the earlier steps left them. The class lookups
 * are static and read one constant table, while the swatch tests need the database given at
 * construction.
 */
#include "Required/Gridmere/attributes/TableColorAttrTable.h"

#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gridmere {

namespace {

struct Triplet {
    ClassID color, tint, overprint;
};

// Callers see the order of these rows through GetNthColorClass, so moving a row renumbers it. The
// cell sides run left, top, right, bottom but the outer sides left, right, top, bottom: top is row
// 1 in the first group and row 6 in the second. The size is written out and has to grow with a new
// row.
constexpr std::array<Triplet, 20> kTriplets{{
    {kCellLeftStrokeColorAttrBoss, kCellLeftStrokeTintAttrBoss, kCellLeftStrokeOverprintAttrBoss},
    {kCellTopStrokeColorAttrBoss, kCellTopStrokeTintAttrBoss, kCellTopStrokeOverprintAttrBoss},
    {kCellRightStrokeColorAttrBoss, kCellRightStrokeTintAttrBoss, kCellRightStrokeOverprintAttrBoss},
    {kCellBottomStrokeColorAttrBoss, kCellBottomStrokeTintAttrBoss, kCellBottomStrokeOverprintAttrBoss},
    {kOuterLeftStrokeColorAttrBoss, kOuterLeftStrokeTintAttrBoss, kOuterLeftStrokeOverprintAttrBoss},
    {kOuterRightStrokeColorAttrBoss, kOuterRightStrokeTintAttrBoss, kOuterRightStrokeOverprintAttrBoss},
    {kOuterTopStrokeColorAttrBoss, kOuterTopStrokeTintAttrBoss, kOuterTopStrokeOverprintAttrBoss},
    {kOuterBottomStrokeColorAttrBoss, kOuterBottomStrokeTintAttrBoss, kOuterBottomStrokeOverprintAttrBoss},
    {kRowStrokeColorAttrBoss, kRowStrokeTintAttrBoss, kRowStrokeOverprintAttrBoss},
    {kColStrokeColorAttrBoss, kColStrokeTintAttrBoss, kColStrokeOverprintAttrBoss},
    {kRowStrokePatternFirstColorAttrBoss, kRowStrokePatternFirstTintAttrBoss, kRowStrokePatternFirstOverprintAttrBoss},
    {kRowStrokePatternSecondColorAttrBoss, kRowStrokePatternSecondTintAttrBoss, kRowStrokePatternSecondOverprintAttrBoss},
    {kColStrokePatternFirstColorAttrBoss, kColStrokePatternFirstTintAttrBoss, kColStrokePatternFirstOverprintAttrBoss},
    {kColStrokePatternSecondColorAttrBoss, kColStrokePatternSecondTintAttrBoss, kColStrokePatternSecondOverprintAttrBoss},
    {kCellFillColorAttrBoss, kCellFillTintAttrBoss, kCellFillOverprintAttrBoss},
    {kRowFillPatternFirstColorAttrBoss, kRowFillPatternFirstTintAttrBoss, kRowFillPatternFirstOverprintAttrBoss},
    {kRowFillPatternSecondColorAttrBoss, kRowFillPatternSecondTintAttrBoss, kRowFillPatternSecondOverprintAttrBoss},
    {kColFillPatternFirstColorAttrBoss, kColFillPatternFirstTintAttrBoss, kColFillPatternFirstOverprintAttrBoss},
    {kColFillPatternSecondColorAttrBoss, kColFillPatternSecondTintAttrBoss, kColFillPatternSecondOverprintAttrBoss},
    {kCellDiagonalLineStrokeColorAttrBoss, kCellDiagonalLineStrokeTintAttrBoss,
     kCellDiagonalLineStrokeOverprintAttrBoss},
}};

// Key and value are pointers to Triplet members, so one loop serves every direction. With
// kRowStrokeTintAttrBoss, key tint and value overprint, row 8 matches and
// kRowStrokeOverprintAttrBoss comes back.
template <class Key, class Value>
ClassID Lookup(ClassID cls, Key key, Value value)
{
    for (const Triplet& t : kTriplets)
        if (t.*key == cls)
            return t.*value;
    return kInvalidClass;
}

UID SwatchOf(const IZelUnknown* attribute)
{
    InterfacePtr<ITableAttrUID> uid(attribute, ITableAttrUID::kDefaultIID);
    return uid ? uid->GetValue() : kInvalidUID;
}

} // namespace

int32_t TableColorAttrTable::GetTripletCount() { return int32_t(kTriplets.size()); }
// n is not checked and must lie between 0 and GetTripletCount() - 1; a negative n would become a
// huge index.
ClassID TableColorAttrTable::GetNthColorClass(int32_t n) { return kTriplets[size_t(n)].color; }
ClassID TableColorAttrTable::GetTintClass(ClassID c) { return Lookup(c, &Triplet::color, &Triplet::tint); }
ClassID TableColorAttrTable::GetOverprintClass(ClassID c) { return Lookup(c, &Triplet::color, &Triplet::overprint); }
ClassID TableColorAttrTable::GetColorClassOfTint(ClassID c) { return Lookup(c, &Triplet::tint, &Triplet::color); }
ClassID TableColorAttrTable::GetOverprintClassOfTint(ClassID c) { return Lookup(c, &Triplet::tint, &Triplet::overprint); }

// Follows one step only: when the swatch found is itself a tint, its own base is not looked up.
UID TableColorAttrTable::ReferencedSwatch(UID swatch) const
{
    InterfacePtr<ISwatchReference> reference(m_db, swatch, ISwatchReference::kDefaultIID);
    return reference ? reference->GetReferenceUID() : kInvalidUID;
}

bool TableColorAttrTable::ColorTestRefOrUnnamed(const IZelUnknown* attribute) const
{
    if (!IsColorClass(AttributeBossUtilities::ClassOf(attribute)))
        return false;
    const UID swatch = SwatchOf(attribute);
    // A tint swatch passes whatever its name is; only the others are judged by having an empty
    // name.
    if (ReferencedSwatch(swatch) != kInvalidUID)
        return true;
    InterfacePtr<ISwatchColor> color(m_db, swatch, ISwatchColor::kDefaultIID);
    return color && color->GetSwatchName().IsEmpty();
}

bool TableColorAttrTable::ColorTestUtility(const IZelUnknown* attribute) const
{
    if (!IsColorClass(AttributeBossUtilities::ClassOf(attribute)))
        return false;
    InterfacePtr<ITableAttrUID> uid(attribute, ITableAttrUID::kDefaultIID);
    if (!uid)
        return false;
    const UIDRef swatch(m_db, uid->GetValue());
    const double anyReserved[] = {-1.0};
    Utils<ISwatchUtils> swatches;
    if (!swatches || !swatches->IsReservedSwatch(swatch, anyReserved, nullptr))
        return false;
    // Without the list utilities Black cannot be told apart, so each reserved swatch then passes
    // the test.
    Utils<ISwatchListUtils> lists;
    return !(lists && lists->IsBlackSwatch(swatch));
}

bool TableColorAttrTable::IsZeroTintAttr(const IZelUnknown* attribute)
{
    // The class is checked before the value, so that some other real attribute that happens to be
    // 0 is not taken for a tint.
    if (GetOverprintClassOfTint(AttributeBossUtilities::ClassOf(attribute)) == kInvalidClass)
        return false;
    InterfacePtr<ITableAttrReal> tint(attribute, ITableAttrReal::kDefaultIID);
    // The absolute value is needed: a tint of -1 is below the tolerance as it stands, but its
    // absolute value 1 is not, so it does not count as zero.
    return tint && std::fabs(double(tint->GetValue())) < kTableTolerance;
}

// The two tests are independent, so one colour can add its tint class, its overprint class, both
// or neither.
std::vector<ClassID> TableColorAttrTable::ClassesToClearBefore(const AttributeBossList& list) const
{
    std::vector<ClassID> out;
    for (int32_t i = 0; i < list.CountBosses(); ++i) {
        InterfacePtr<IZelUnknown> attribute(list.QueryBossN(i, IID_IZELUNKNOWN));
        const ClassID cls = list.GetClassN(i);
        if (ColorTestRefOrUnnamed(attribute))
            out.push_back(GetTintClass(cls));
        if (ColorTestUtility(attribute))
            out.push_back(GetOverprintClass(cls));
    }
    return out;
}

void TableColorAttrTable::DeriveColors(const AttributeBossList& list, const AttributeBossList* existing,
                                       AttributeBossList& derived) const
{
    // A null `existing` ends the loop at once and leaves `derived` as it was.
    for (int32_t i = 0; existing && i < list.CountBosses(); ++i) {
        const ClassID colorClass = GetColorClassOfTint(list.GetClassN(i));
        if (colorClass == kInvalidClass || !existing->ContainsClass(colorClass))
            continue;
        InterfacePtr<ITableAttrReal> tint(static_cast<ITableAttrReal*>(list.QueryBossN(i, ITableAttrReal::kDefaultIID)));
        // The value -1 is found by adding 1: -1 gives 0 and is skipped, 50 gives 51 and goes on.
        if (!tint || std::fabs(double(tint->GetValue()) + 1.0) < kTableTolerance)
            continue;
        // Only a held colour that is a tint swatch has a base to change to; for a plain swatch
        // nothing is added and the colour stays.
        const UID base = ReferencedSwatch(ValueIn<ITableAttrUID>(existing, colorClass, kInvalidUID));
        if (base != kInvalidUID)
            ApplyNewTableAttr<ITableAttrUID>(derived, colorClass, base);
    }
}

std::vector<ClassID> TableColorAttrTable::ClassesToClearAfter(const AttributeBossList& list)
{
    std::vector<ClassID> out;
    for (int32_t i = 0; i < list.CountBosses(); ++i) {
        InterfacePtr<IZelUnknown> attribute(list.QueryBossN(i, IID_IZELUNKNOWN));
        if (IsZeroTintAttr(attribute))
            out.push_back(GetOverprintClassOfTint(list.GetClassN(i)));
    }
    return out;
}

void TableColorAttrTable::ApplyToRuns(AttributeRunList& runs, int32_t left, int32_t width,
                                      const AttributeBossList& list) const
{
    // The list goes in before the clearing, so that a tint or overprint it brings along with an
    // unsuitable colour is removed again.
    runs.Apply(left, width, &list);
    const int32_t right = left + width;
    for (ClassID cls : ClassesToClearBefore(list))
        runs.ClearOverride(left, width, cls);
    for (int32_t at = left; at < right;) {
        // Runs can hold different colours, so each is derived by itself. With left 2, width 5 and
        // remainders 3 and 10, the steps cover columns 2 to 4 and then 5 to 6, since min(10, 7 -
        // 5) is 2. The lower bound of 1 keeps the loop moving if a remainder is 0.
        const int32_t n = std::max(1, std::min(runs.GetRunRemainder(at), right - at));
        AttributeBossList derived;
        DeriveColors(list, runs.GetAttributesAt(at), derived);
        if (derived.CountBosses() > 0)
            runs.Apply(at, n, &derived);
        at += n;
    }
    // Depends on `list` alone, and comes last so that the overprint of a zero tint goes even when
    // the same list set it.
    for (ClassID cls : ClassesToClearAfter(list))
        runs.ClearOverride(left, width, cls);
}

} // namespace gridmere
