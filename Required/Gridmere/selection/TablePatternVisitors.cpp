/*
 * Compares the overrides stored in a table's cells with the caller's pattern, one uniform block at
 * a time. A constructor copies the pattern and reads the table's size, Run hands the visitor to
 * the cell store if there is anything to compare, and the store calls back Visit. Visit works out
 * which groups or outer edges a block touches and passes it to a compare helper, which writes to
 * the caller's results and removes from the copy whatever disagreed. An emptied copy makes Visit
 * return false, so a visitor serves one walk: a second Run would start from the narrowed copy. The
 * caller's results are held by pointer and must outlive the walk.
 */
#include "Required/Gridmere/selection/TablePatternVisitors.h"

#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"

#include <algorithm>
#include <cmath>

namespace gridmere {
namespace {

// ---- pattern comparisons of attribute lists ---------------------------------

ClassAgreement* Find(ClassAgreements& agreements, ClassID cls)
{
    // The pointer returned goes into the caller's vector and is good only until the next
    // push_back; Record uses it before appending anything.
    for (ClassAgreement& entry : agreements) {
        if (entry.attrClass == cls)
            return &entry;
    }
    return nullptr;
}

// Records the outcome of one comparison of `cls` and drops the class from
// the pattern copy once a cell disagrees, so it is never compared again.
void Record(ClassAgreements& agreements, AttributeBossList& pattern, ClassID cls, bool16 equal)
{
    // An entry can only go from equal to unequal, so cells that agree later do not hide an earlier
    // difference. Entries already in the caller's vector are reused, not reset.
    if (ClassAgreement* entry = Find(agreements, cls)) {
        if (!equal)
            entry->allEqual = kFalse;
    } else {
        agreements.push_back({cls, equal});
    }
    if (!equal)
        pattern.ClearOverride(cls);
}

// Last class first, so that dropping a class leaves the indices still to
// come where they were.
void CompareLists(const AttributeBossList& cell, AttributeBossList& pattern, ClassAgreements& agreements)
{
    // With three classes, dropping index 1 moves the old index 2 down to 1, but that one is
    // already done and index 0 stays put. Counting upwards would skip a class after each drop.
    for (int32_t n = pattern.CountBosses() - 1; n >= 0; --n) {
        const ClassID cls = pattern.GetClassN(n);
        InterfacePtr<IZelUnknown> own(cell.QueryByClassID(cls, IID_IZELUNKNOWN));
        // A cell without its own value neither agrees nor disagrees, so a class that no cell
        // overrides gets no entry at all.
        if (!own)
            continue;
        InterfacePtr<IZelUnknown> wanted(pattern.QueryBossN(n, IID_IZELUNKNOWN));
        Record(agreements, pattern, cls, AttributeBossUtilities::AttrCompletelyEqual(wanted, own));
    }
}

// ---- stroke families ---------------------------------------------------------

enum class Family { kWeight, kColor, kType, kTint, kOverprint };

struct StrokeFamily {
    Family family;
    // Indexed with the side constants, so the four entries must stand in the order of kLeftSide to
    // kBottomSide.
    ClassID bySide[4]; // left, right, top, bottom
};

// The left class of each row is also the family's key in patterns and agreements. A new family
// needs a row here and a case in AsLeftClass, which otherwise returns null for it.
constexpr StrokeFamily kFamilies[] = {
    {Family::kWeight,
     {kCellLeftStrokeWeightAttrBoss, kCellRightStrokeWeightAttrBoss, kCellTopStrokeWeightAttrBoss,
      kCellBottomStrokeWeightAttrBoss}},
    {Family::kColor,
     {kCellLeftStrokeColorAttrBoss, kCellRightStrokeColorAttrBoss, kCellTopStrokeColorAttrBoss,
      kCellBottomStrokeColorAttrBoss}},
    {Family::kType,
     {kCellLeftStrokeTypeAttrBoss, kCellRightStrokeTypeAttrBoss, kCellTopStrokeTypeAttrBoss,
      kCellBottomStrokeTypeAttrBoss}},
    {Family::kTint,
     {kCellLeftStrokeTintAttrBoss, kCellRightStrokeTintAttrBoss, kCellTopStrokeTintAttrBoss,
      kCellBottomStrokeTintAttrBoss}},
    {Family::kOverprint,
     {kCellLeftStrokeOverprintAttrBoss, kCellRightStrokeOverprintAttrBoss, kCellTopStrokeOverprintAttrBoss,
      kCellBottomStrokeOverprintAttrBoss}},
};

// Matches left classes only: a right, top or bottom class in the caller's border list finds no
// family and is not compared.
const StrokeFamily* FamilyOfLeft(ClassID cls)
{
    for (const StrokeFamily& f : kFamilies) {
        if (f.bySide[kLeftSide] == cls)
            return &f;
    }
    return nullptr;
}

const StrokeFamily* FamilyOf(ClassID cls)
{
    for (const StrokeFamily& f : kFamilies) {
        if (std::find(std::begin(f.bySide), std::end(f.bySide), cls) != std::end(f.bySide))
            return &f;
    }
    return nullptr;
}

// Builds a new attribute and leaves the cell's own untouched. The result is null if `own` does not
// offer the value interface I; CompareSide puts it in an InterfacePtr.
template <class I>
IZelUnknown* Recast(const IZelUnknown* own, ClassID leftClass)
{
    InterfacePtr<I> value(static_cast<I*>(QueryInterfaceOrNil(own, I::kDefaultIID)));
    return value ? NewTableAttr<I>(leftClass, value->GetValue()) : nullptr;
}

// A side's attribute made an attribute of its family's left class with the
// same value, so that it compares with the pattern's left-class member.
IZelUnknown* AsLeftClass(const IZelUnknown* own, const StrokeFamily& f)
{
    const ClassID left = f.bySide[kLeftSide];
    // The value interface depends on the family, and weight and tint are both reals. Each case
    // must name the interface that the family's attributes carry.
    switch (f.family) {
    case Family::kWeight:
    case Family::kTint:
        return Recast<ITableAttrReal>(own, left);
    case Family::kColor:
        return Recast<ITableAttrUID>(own, left);
    case Family::kType:
        return Recast<ITableAttrStrokeType>(own, left);
    case Family::kOverprint:
        return Recast<ITableAttrBoolean>(own, left);
    }
    return nullptr;
}

std::vector<ClassID> SideClasses(const AttributeBossList& list, int32_t side)
{
    std::vector<ClassID> out;
    // `side` indexes bySide below, so a value outside the four sides gives an empty result instead
    // of a read past the array.
    if (side < kLeftSide || side > kBottomSide)
        return out;
    // Walks from the last class to the first, as CompareLists does, so new agreement entries come
    // in the same order in both. The result is a separate vector, so CompareSide can drop classes
    // from the pattern while going through it.
    for (int32_t n = list.CountBosses() - 1; n >= 0; --n) {
        if (const StrokeFamily* f = FamilyOfLeft(list.GetClassN(n)))
            out.push_back(f->bySide[side]);
    }
    return out;
}

void CompareSide(const AttributeBossList& cell, AttributeBossList& pattern, const std::vector<ClassID>& classes,
                 ClassAgreements& agreements)
{
    for (ClassID side : classes) {
        InterfacePtr<IZelUnknown> own(cell.QueryByClassID(side, IID_IZELUNKNOWN));
        if (!own)
            continue;
        // Not tested for null: the classes come from SideClasses, which takes them out of
        // kFamilies, so a family is found.
        const StrokeFamily* f = FamilyOf(side);
        const ClassID left = f->bySide[kLeftSide];
        InterfacePtr<IZelUnknown> wanted(pattern.QueryByClassID(left, IID_IZELUNKNOWN));
        if (!wanted)
            continue; // dropped by an earlier side of this block
        InterfacePtr<IZelUnknown> asLeft(AsLeftClass(own, *f));
        // Recorded under the left class whatever the side. If the pattern weight is 2 and a corner
        // cell has 2 on top and 4 on the left, the top adds an equal entry, then the left turns
        // that same entry unequal and drops the class.
        Record(agreements, pattern, left, AttributeBossUtilities::AttrCompletelyEqual(wanted, asLeft));
    }
}

// ---- stroke records ----------------------------------------------------------

void CompareStroke(const CellStrokeInfo& cell, CellStrokeInfo& pattern, CellStrokeInfo& result)
{
    // Weight and tint agree when they are less than kTableTolerance apart; the other values must
    // match exactly, with overprint compared only as on or off.
    auto differs = [&](uint32_t bit) {
        switch (bit) {
        case CellStrokeInfo::kWeight:
            return std::fabs(double(cell.weight) - double(pattern.weight)) >= kTableTolerance;
        case CellStrokeInfo::kColor:
            return cell.color != pattern.color;
        case CellStrokeInfo::kStrokeType:
            return cell.strokeType != pattern.strokeType;
        case CellStrokeInfo::kTint:
            return std::fabs(double(cell.tint) - double(pattern.tint)) >= kTableTolerance;
        default:
            return bool(cell.overprint) != bool(pattern.overprint);
        }
    };
    auto take = [&](uint32_t bit) {
        switch (bit) {
        case CellStrokeInfo::kWeight: result.weight = cell.weight; break;
        case CellStrokeInfo::kColor: result.color = cell.color; break;
        case CellStrokeInfo::kStrokeType: result.strokeType = cell.strokeType; break;
        case CellStrokeInfo::kTint: result.tint = cell.tint; break;
        default: result.overprint = cell.overprint; break;
        }
    };
    for (uint32_t bit : {CellStrokeInfo::kWeight, CellStrokeInfo::kColor, CellStrokeInfo::kStrokeType,
                         CellStrokeInfo::kTint, CellStrokeInfo::kOverprint}) {
        // Only values that both the cell sets and the pattern still wants are compared.
        if (!(cell.valueMask & pattern.valueMask & bit))
            continue;
        // Bits are only added, so a result record that comes in with bits set keeps them.
        result.valueMask |= bit;
        take(bit);
        // Clearing the bit freezes the result at the first value that disagreed. With 3 wanted and
        // cells of 3, 4 and 3, the result takes 3, then 4, and the last cell is no longer
        // compared. The caller learns of a difference by comparing the result with its pattern.
        if (differs(bit))
            pattern.valueMask &= ~bit;
    }
}

int32_t TotalOf(ITableCellStore* store, int32_t byColumns)
{
    InterfacePtr<IGridmere> model(store, IGridmere::kDefaultIID);
    if (!model)
        return 0;
    return byColumns ? model->GetColumnCount() : model->GetRowCount();
}

} // namespace

// ---- the pattern ---------------------------------------------------------------

std::optional<std::pair<int64_t, int64_t>> AlternatingPattern::RangeOf(const GridArea& block, int32_t total) const
{
    const int64_t a = byColumns ? block.leftCol : block.topRow;
    const int64_t e = byColumns ? block.rightCol : block.bottomRow;
    // Widened to 64 bits before the subtraction, so extreme skips cannot overflow.
    const int64_t end = int64_t(total) - skipLast;
    if (!(skipFirst < e && a < end))
        return std::nullopt;
    // Cuts the block to the covered lines: for rows 1-5 of 8 with skips of 2 and 3, `end` is 5 and
    // the result is (2, 3), meaning rows 2-4.
    const int64_t start = std::max<int64_t>(a, skipFirst), stop = std::min(e, end);
    // Still needed after the overlap test: skips of 2 and 2 on 4 rows let a block over all rows
    // through, but start and stop are then both 2.
    if (start >= stop)
        return std::nullopt;
    return std::pair{start, stop - start};
}

bool AlternatingPattern::InGroup(int64_t start, int64_t length, int group) const
{
    const int64_t period = int64_t(firstCount) + secondCount;
    const int64_t n = group == 1 ? firstCount : secondCount;
    // An empty (or negative) group holds no line: without this a block
    // reaching past the first group would count as in a second group of
    // none.
    if (period <= 0 || n <= 0)
        return false;
    // Start of the period that holds `start`. The division rounds towards zero, so this needs
    // start >= skipFirst, which RangeOf ensures.
    int64_t g = skipFirst + period * ((start - skipFirst) / period);
    if (group == 2)
        g += firstCount;
    // At most two turns: after the first, g lies past start.
    for (; g < start + length; g += period) {
        // Together with the loop condition this is an overlap test of two half-open ranges. With
        // counts 2 and 2 and no skip, rows 1-3 meet group 1 (g = 0, 1 < 2) and group 2 (g = 2, 1 <
        // 4); row 2 alone misses group 1, as the next g is 4.
        if (start < g + n)
            return true;
    }
    return false;
}

bool AlternatingPattern::Walks(int32_t total) const
{
    return int64_t(firstCount) + secondCount > 0 && int64_t(skipFirst) < int64_t(total) - skipLast;
}

// ---- fills -----------------------------------------------------------------------

AlternatingFillVisitor::AlternatingFillVisitor(const UIDRef& table, int32_t byColumns, int32_t firstCount,
                                               int32_t secondCount, int32_t skipFirst, int32_t skipLast,
                                               const AttributeBossList* first, const AttributeBossList* second,
                                               ClassAgreements* firstAgreements, ClassAgreements* secondAgreements)
    : m_store(table, ITableCellStore::kDefaultIID), m_pattern{byColumns, firstCount, secondCount, skipFirst, skipLast},
      m_firstAgreements(firstAgreements), m_secondAgreements(secondAgreements)
{
    // A list not given leaves its optional empty, and Visit then passes over that group and its
    // agreements.
    if (first)
        m_first.emplace(*first);
    if (second)
        m_second.emplace(*second);
    m_total = m_store ? TotalOf(m_store, byColumns) : 0;
}

void AlternatingFillVisitor::Run()
{
    if (m_store && m_pattern.Walks(m_total))
        m_store->ForEachCellBlock(*this);
}

bool16 AlternatingFillVisitor::Visit(const GridArea& block, const AttributeBossList* list)
{
    // A null list means a block without overrides: nothing to compare, but the walk goes on.
    if (!list)
        return kTrue;
    const auto range = m_pattern.RangeOf(block, m_total);
    // The two groups are tested independently, not as alternatives, because one block can reach
    // into both and must then agree with both lists.
    if (m_first && m_first->CountBosses() > 0 && m_firstAgreements && range &&
        m_pattern.InGroup(range->first, range->second, 1))
        CompareLists(*list, *m_first, *m_firstAgreements);
    if (m_second && m_second->CountBosses() > 0 && m_secondAgreements && range &&
        m_pattern.InGroup(range->first, range->second, 2))
        CompareLists(*list, *m_second, *m_secondAgreements);
    return (m_first && m_first->CountBosses() > 0) || (m_second && m_second->CountBosses() > 0);
}

// ---- strokes -----------------------------------------------------------------------

AlternatingStrokeVisitor::AlternatingStrokeVisitor(const UIDRef& table, int32_t byColumns, int32_t firstCount,
                                                   int32_t secondCount, int32_t skipFirst, int32_t skipLast,
                                                   const CellStrokeInfo* first, const CellStrokeInfo* second,
                                                   CellStrokeInfo* firstResult, CellStrokeInfo* secondResult)
    : m_store(table, ITableCellStore::kDefaultIID), m_pattern{byColumns, firstCount, secondCount, skipFirst, skipLast},
      m_first(first ? *first : CellStrokeInfo{}), m_second(second ? *second : CellStrokeInfo{}),
      m_firstResult(firstResult), m_secondResult(secondResult)
{
    // A record not given (or a result with nowhere to go) compares nothing.
    if (!first || !firstResult)
        m_first.valueMask = 0;
    // The zero mask also guards the result pointers: Visit dereferences one only while its
    // record's mask is nonzero.
    if (!second || !secondResult)
        m_second.valueMask = 0;
    m_total = m_store ? TotalOf(m_store, byColumns) : 0;
}

void AlternatingStrokeVisitor::Run()
{
    if (m_store && m_pattern.Walks(m_total))
        m_store->ForEachStrokeOverride(m_pattern.byColumns ? kTrue : kFalse, *this);
}

bool16 AlternatingStrokeVisitor::Visit(const GridArea& block, const CellStrokeInfo& stroke)
{
    if (stroke.valueMask == 0)
        return kTrue;
    const auto range = m_pattern.RangeOf(block, m_total);
    if (m_first.valueMask && range && m_pattern.InGroup(range->first, range->second, 1))
        CompareStroke(stroke, m_first, *m_firstResult);
    if (m_second.valueMask && range && m_pattern.InGroup(range->first, range->second, 2))
        CompareStroke(stroke, m_second, *m_secondResult);
    // Goes on while either group still has a value to compare; one group running out does not end
    // the other's comparison.
    return m_first.valueMask != 0 || m_second.valueMask != 0;
}

// ---- the outer border ------------------------------------------------------------------

TableBorderVisitor::TableBorderVisitor(const UIDRef& table, const AttributeBossList* list, ClassAgreements* agreements)
    : m_store(table, ITableCellStore::kDefaultIID), m_agreements(agreements)
{
    if (InterfacePtr<IGridmere> model{m_store, IGridmere::kDefaultIID})
        m_total = model->GetTotalArea();
    // Without a list m_list stays empty, and Run then does not start the walk.
    if (list)
        m_list = *list;
}

void TableBorderVisitor::Run()
{
    if (m_store && m_agreements && m_list.CountBosses() > 0)
        m_store->ForEachCellBlock(*this);
}

bool16 TableBorderVisitor::Visit(const GridArea& block, const AttributeBossList* list)
{
    if (!list)
        return kTrue;
    // Top, bottom, left, right: the order in which a corner cell's sides
    // first key the agreements.
    const struct {
        // A block lies on an edge when its bound equals the table's. In a 3 x 3 table {0, 2, 1, 3}
        // is on the top and right edges only, an inner block is on none, and a single-cell table's
        // block is on all four.
        bool onEdge;
        int32_t side;
    } sides[] = {{block.topRow == m_total.topRow, kTopSide},
                 {block.bottomRow == m_total.bottomRow, kBottomSide},
                 {block.leftCol == m_total.leftCol, kLeftSide},
                 {block.rightCol == m_total.rightCol, kRightSide}};
    for (const auto& s : sides) {
        if (m_list.CountBosses() == 0)
            break;
        // SideClasses is called afresh for each side, so a class dropped by one side is not looked
        // up for the next.
        if (s.onEdge)
            CompareSide(*list, m_list, SideClasses(m_list, s.side), *m_agreements);
    }
    return m_list.CountBosses() > 0;
}

} // namespace gridmere
