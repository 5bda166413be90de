// How far a table's own cell values agree with alternating fills, alternating
// strokes and an outer border the caller gives. Each visitor walks the
// cell store's uniform blocks (never single cells), compares only the cells
// that carry an override, and narrows its own copy of the pattern as cells
// disagree, so the walk ends as soon as nothing is left to compare. None of
// them changes the table: what they find goes only into the caller's
// agreement vectors or result records.
//
// The pattern is five values, always in this order: byColumns (groups run
// over columns, strokes read on right sides; else rows and bottom sides),
// firstCount, secondCount, skipFirst, skipLast. Period k starts at
// skipFirst + k * (firstCount + secondCount) and holds the first group's
// firstCount lines, then the second group's secondCount lines; the pattern
// covers [skipFirst, total - skipLast).
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IDataBase.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <optional>
#include <vector>

namespace gridmere {

// Whether every compared cell agreed on one class. An entry is appended when
// the walk first compares its class and is never set back to true.
struct ClassAgreement {
    ClassID attrClass;
    bool16 allEqual = kTrue;
    bool operator==(const ClassAgreement&) const = default;
};
using ClassAgreements = std::vector<ClassAgreement>;

struct AlternatingPattern {
    int32_t byColumns = 0;
    int32_t firstCount = 0;
    int32_t secondCount = 0;
    int32_t skipFirst = 0;
    int32_t skipLast = 0;

    // The block's lines inside the pattern, as (start, length); none when it
    // lies wholly outside. `total` is the table's rows (columns).
    std::optional<std::pair<int64_t, int64_t>> RangeOf(const GridArea& block, int32_t total) const;
    // Whether a line of [start, start + length) is one of the group's (1 or
    // 2). A group of no lines holds none.
    bool InGroup(int64_t start, int64_t length, int group) const;
    // Whether a walk can find anything: the counts add up to more than 0 and
    // the skips leave a line.
    bool Walks(int32_t total) const;
};

class AlternatingFillVisitor final : public CellBlockVisitor {
public:
    AlternatingFillVisitor(const UIDRef& table, int32_t byColumns, int32_t firstCount, int32_t secondCount,
                           int32_t skipFirst, int32_t skipLast, const AttributeBossList* first,
                           const AttributeBossList* second, ClassAgreements* firstAgreements,
                           ClassAgreements* secondAgreements);
    AlternatingFillVisitor(const AlternatingFillVisitor&) = delete;
    AlternatingFillVisitor& operator=(const AlternatingFillVisitor&) = delete;
    ~AlternatingFillVisitor() = default;

    void Run();
    bool16 Visit(const GridArea& block, const AttributeBossList* list) override;

private:
    InterfacePtr<ITableCellStore> m_store;
    AlternatingPattern m_pattern;
    int32_t m_total = 0;
    std::optional<AttributeBossList> m_first, m_second;
    ClassAgreements* m_firstAgreements;
    ClassAgreements* m_secondAgreements;
};

class AlternatingStrokeVisitor final : public StrokeVisitor {
public:
    // Both records must be given; of each only the value mask and its values
    // count.
    AlternatingStrokeVisitor(const UIDRef& table, int32_t byColumns, int32_t firstCount, int32_t secondCount,
                             int32_t skipFirst, int32_t skipLast, const CellStrokeInfo* first,
                             const CellStrokeInfo* second, CellStrokeInfo* firstResult, CellStrokeInfo* secondResult);
    AlternatingStrokeVisitor(const AlternatingStrokeVisitor&) = delete;
    AlternatingStrokeVisitor& operator=(const AlternatingStrokeVisitor&) = delete;
    ~AlternatingStrokeVisitor() = default;

    void Run();
    bool16 Visit(const GridArea& block, const CellStrokeInfo& stroke) override;

private:
    InterfacePtr<ITableCellStore> m_store;
    AlternatingPattern m_pattern;
    int32_t m_total = 0;
    CellStrokeInfo m_first, m_second;
    CellStrokeInfo* m_firstResult;
    CellStrokeInfo* m_secondResult;
};

// The list's left-side stroke classes stand for their families (weight,
// colour, type, tint, overprint); the agreements are keyed by them whatever
// side was compared.
class TableBorderVisitor final : public CellBlockVisitor {
public:
    TableBorderVisitor(const UIDRef& table, const AttributeBossList* list, ClassAgreements* agreements);
    TableBorderVisitor(const TableBorderVisitor&) = delete;
    TableBorderVisitor& operator=(const TableBorderVisitor&) = delete;
    ~TableBorderVisitor() = default;

    void Run();
    bool16 Visit(const GridArea& block, const AttributeBossList* list) override;

private:
    InterfacePtr<ITableCellStore> m_store;
    GridArea m_total{kBadCoord, kBadCoord, kBadCoord, kBadCoord};
    AttributeBossList m_list;
    ClassAgreements* m_agreements;
};

} // namespace gridmere
