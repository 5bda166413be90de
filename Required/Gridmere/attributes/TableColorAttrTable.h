// The colour triplets of a table: every colour of a table (cell fill, each
// cell and outer stroke side, row and column strokes, the fill and stroke
// patterns, the diagonal line) is a colour class (a swatch UID) with a tint
// and an overprint class. Lookups scan the 20 triplets in order and answer
// kInvalidClass when nothing matches. The swatch tests read swatches of the
// database the table is made over.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDataBase.h"
#include "Required/Gridmere/attributes/AttributeRunList.h"

#include <vector>

namespace gridmere {

class TableColorAttrTable {
public:
    explicit TableColorAttrTable(IDataBase* db) : m_db(db) {}

    static int32_t GetTripletCount();
    static ClassID GetNthColorClass(int32_t n);
    static ClassID GetTintClass(ClassID color);
    static ClassID GetOverprintClass(ClassID color);
    static ClassID GetColorClassOfTint(ClassID tint);
    static ClassID GetOverprintClassOfTint(ClassID tint);
    static bool IsColorClass(ClassID cls) { return GetTintClass(cls) != kInvalidClass; }

    // A colour attribute whose swatch is a tint of another swatch, or an
    // unnamed colour.
    bool ColorTestRefOrUnnamed(const IZelUnknown* attribute) const;
    // The swatch another swatch is a tint of; kInvalidUID when it is none.
    UID ReferencedSwatch(UID swatch) const;
    // A colour attribute whose swatch is a reserved swatch other than Black
    // (a colour that cannot overprint).
    bool ColorTestUtility(const IZelUnknown* attribute) const;
    // A tint attribute of a triplet whose value is 0 (within 1e-8).
    static bool IsZeroTintAttr(const IZelUnknown* attribute);

    // What applying `list` implies for the rest of its triplets, the same
    // for a table's own list and for a run of cells: the classes to clear
    // before (the tints of colours that are tints or unnamed, the overprints
    // of reserved colours other than Black); the colours that its tints
    // (other than -1) turn into the swatch that the colour `existing` holds
    // is a tint of; the classes to clear after (the overprints of zero tints).
    std::vector<ClassID> ClassesToClearBefore(const AttributeBossList& list) const;
    void DeriveColors(const AttributeBossList& list, const AttributeBossList* existing, AttributeBossList& derived) const;
    static std::vector<ClassID> ClassesToClearAfter(const AttributeBossList& list);
    // Applies `list` to the columns [left, left + width) of a run of cells,
    // then what it implies there.
    void ApplyToRuns(AttributeRunList& runs, int32_t left, int32_t width, const AttributeBossList& list) const;

private:
    IDataBase* m_db;
};

} // namespace gridmere
