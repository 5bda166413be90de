// The table attribute classes: one class per formatting value, its scope
// given by its parent (row, column, cell or table base). Per-side families
// are addressed by side through CellSideClasses (0 left, 1 right, 2 top,
// 3 bottom); the colour IDs of a family are not in side order.
#pragma once

#include "Platform/Public/IDType.h"

#include <array>

namespace gridmere {

// Scopes, as ITableAttrInfo::GetScope answers them.
enum TableAttrScope : int32_t { kRowScope = 0, kColumnScope = 1, kCellScope = 2, kTableScope = 3 };

// The base IDs do not follow the scope numbers: the cell base, scope 2, has the lowest ID. A scope
// therefore has to be asked for through ITableAttrInfo::GetScope and cannot be worked out from the
// order of the IDs.
constexpr ClassID kRowAttrBaseBoss{0xb640};
constexpr ClassID kColumnAttrBaseBoss{0xb641};
constexpr ClassID kCellAttrBaseBoss{0xb611};
constexpr ClassID kTableAttrBaseBoss{0xb62f};

// Class IDs and interface IDs are separate number spaces that overlap: 0xb645 is the left stroke
// weight as a ClassID and ITableAttributes as a ZelIID. A bare number does not tell which is
// meant, so keep the typed constants.
constexpr ClassID kRowHeightAttrBoss{0xb60c};
constexpr ClassID kColWidthAttrBoss{0xb60d};
// The insets are numbered left, top, right, bottom, not in side order. Adding side 1 (right) to
// the left inset gives 0xb62c, which is the top inset, and CellSideClasses has no array for insets
// to map them.
constexpr ClassID kCellLeftInsetAttrBoss{0xb62b};
constexpr ClassID kCellTopInsetAttrBoss{0xb62c};
constexpr ClassID kCellRightInsetAttrBoss{0xb62d};
constexpr ClassID kCellBottomInsetAttrBoss{0xb62e};
constexpr ClassID kCellTypeAttrBoss{0xb630};
constexpr ClassID kCellDefaultCellTypeAttrBoss{0xb631};
constexpr ClassID kRowStrokeWeightAttrBoss{0xb634};
constexpr ClassID kRowStrokeColorAttrBoss{0xb635};
// The type does not follow the weight and colour at 0xb634 and 0xb635, so it cannot be reached by
// counting on from them. The column stroke type at 0xb660 is set apart in the same way.
constexpr ClassID kRowStrokeTypeAttrBoss{0xb65f};
constexpr ClassID kColStrokeWeightAttrBoss{0xb637};
constexpr ClassID kColStrokeColorAttrBoss{0xb638};
constexpr ClassID kColStrokeTypeAttrBoss{0xb660};
constexpr ClassID kCellFillColorAttrBoss{0xb63d};
// The next number, 0xb63f, is taken by the defaults object of a workspace. A gap in this list is
// therefore not a free ID.
constexpr ClassID kCellFillTintAttrBoss{0xb63e};
// Weights do follow side order: 0xb645 plus side 2 is 0xb647, the top.
constexpr ClassID kCellLeftStrokeWeightAttrBoss{0xb645};
constexpr ClassID kCellRightStrokeWeightAttrBoss{0xb646};
constexpr ClassID kCellTopStrokeWeightAttrBoss{0xb647};
constexpr ClassID kCellBottomStrokeWeightAttrBoss{0xb648};
constexpr ClassID kCellLeftStrokeColorAttrBoss{0xb649};
// Right and top change places here: the left colour plus 1 is 0xb64a, the top, while side 1 is the
// right at 0xb64b. Code that steps from the left ID by side would colour the wrong edge, so go
// through CellSideClasses::color.
constexpr ClassID kCellRightStrokeColorAttrBoss{0xb64b};
constexpr ClassID kCellTopStrokeColorAttrBoss{0xb64a};
constexpr ClassID kCellBottomStrokeColorAttrBoss{0xb64c};
constexpr ClassID kCellLeftStrokeTypeAttrBoss{0xb64d};
constexpr ClassID kCellRightStrokeTypeAttrBoss{0xb64e};
constexpr ClassID kCellTopStrokeTypeAttrBoss{0xb64f};
constexpr ClassID kCellBottomStrokeTypeAttrBoss{0xb650};
constexpr ClassID kCellLeftStrokeTintAttrBoss{0xb6a8};
constexpr ClassID kCellRightStrokeTintAttrBoss{0xb6a9};
constexpr ClassID kCellTopStrokeTintAttrBoss{0xb6aa};
constexpr ClassID kCellBottomStrokeTintAttrBoss{0xb6ab};
constexpr ClassID kCellLeftStrokeOverprintAttrBoss{0xb6ba};
constexpr ClassID kCellRightStrokeOverprintAttrBoss{0xb6bb};
constexpr ClassID kCellTopStrokeOverprintAttrBoss{0xb6bc};
constexpr ClassID kCellBottomStrokeOverprintAttrBoss{0xb6bd};
// This family exists for the cell's own sides only; the outer and inner strokes below have no
// counterpart to it.
constexpr ClassID kCellLeftStrokeInt32AttrBoss{0xb6f9};
constexpr ClassID kCellRightStrokeInt32AttrBoss{0xb6fa};
constexpr ClassID kCellTopStrokeInt32AttrBoss{0xb6fb};
constexpr ClassID kCellBottomStrokeInt32AttrBoss{0xb6fc};
// Outer weights, colours and types are interleaved, three IDs to a side, so the step from side to
// side is 3: 0xb653 plus 3 times 2 is 0xb659, the top weight.
constexpr ClassID kOuterLeftStrokeWeightAttrBoss{0xb653};
constexpr ClassID kOuterRightStrokeWeightAttrBoss{0xb656};
constexpr ClassID kOuterTopStrokeWeightAttrBoss{0xb659};
constexpr ClassID kOuterBottomStrokeWeightAttrBoss{0xb65c};
constexpr ClassID kOuterLeftStrokeColorAttrBoss{0xb654};
constexpr ClassID kOuterRightStrokeColorAttrBoss{0xb657};
constexpr ClassID kOuterTopStrokeColorAttrBoss{0xb65a};
constexpr ClassID kOuterBottomStrokeColorAttrBoss{0xb65d};
constexpr ClassID kOuterLeftStrokeTypeAttrBoss{0xb655};
constexpr ClassID kOuterRightStrokeTypeAttrBoss{0xb658};
constexpr ClassID kOuterTopStrokeTypeAttrBoss{0xb65b};
constexpr ClassID kOuterBottomStrokeTypeAttrBoss{0xb65e};
// From here the outer families step by 1 again, and they start right after the cell's own: 0xb6ab
// is the cell's bottom tint, 0xb6ac the outer left one. A side index above 3 would run from one
// family into the next.
constexpr ClassID kOuterLeftStrokeTintAttrBoss{0xb6ac};
constexpr ClassID kOuterRightStrokeTintAttrBoss{0xb6ad};
constexpr ClassID kOuterTopStrokeTintAttrBoss{0xb6ae};
constexpr ClassID kOuterBottomStrokeTintAttrBoss{0xb6af};
constexpr ClassID kOuterLeftStrokeOverprintAttrBoss{0xb6be};
constexpr ClassID kOuterRightStrokeOverprintAttrBoss{0xb6bf};
constexpr ClassID kOuterTopStrokeOverprintAttrBoss{0xb6c0};
constexpr ClassID kOuterBottomStrokeOverprintAttrBoss{0xb6c1};
constexpr ClassID kTableSpaceBeforeAttrBoss{0xb662};
constexpr ClassID kTableSpaceAfterAttrBoss{0xb663};
constexpr ClassID kRowMinRowSizeAttrBoss{0xb66e};
constexpr ClassID kRowMaxRowSizeAttrBoss{0xb66f};
constexpr ClassID kRowAutoGrowAttrBoss{0xb69f};
constexpr ClassID kRowKeepsAttrBoss{0xb6a1};
constexpr ClassID kCellRotationAttrBoss{0xb675};
constexpr ClassID kTextCellFirstLineOffsetAttrBoss{0xb676};
constexpr ClassID kTextCellVerticalJustificationAttrBoss{0xb677};
constexpr ClassID kTextCellMaxVJInterParaSpaceAttrBoss{0xb678};
constexpr ClassID kTextCellVerticalCompositionAttrBoss{0xb6e1};
// The distance from a row fill pattern class to its column twin varies by value: 4 for colours and
// counts, 2 for tints, overprints and the start and end values.
constexpr ClassID kRowFillPatternFirstColorAttrBoss{0xb67b};
constexpr ClassID kRowFillPatternSecondColorAttrBoss{0xb67c};
constexpr ClassID kRowFillPatternFirstCountAttrBoss{0xb67d};
constexpr ClassID kRowFillPatternSecondCountAttrBoss{0xb67e};
constexpr ClassID kRowFillPatternFirstTintAttrBoss{0xb6b0};
constexpr ClassID kRowFillPatternSecondTintAttrBoss{0xb6b1};
constexpr ClassID kRowFillPatternFirstOverprintAttrBoss{0xb6c2};
constexpr ClassID kRowFillPatternSecondOverprintAttrBoss{0xb6c3};
constexpr ClassID kRowFillPatternStartValueAttrBoss{0xb695};
constexpr ClassID kRowFillPatternEndValueAttrBoss{0xb696};
constexpr ClassID kColFillPatternFirstColorAttrBoss{0xb67f};
constexpr ClassID kColFillPatternSecondColorAttrBoss{0xb680};
constexpr ClassID kColFillPatternFirstCountAttrBoss{0xb681};
constexpr ClassID kColFillPatternSecondCountAttrBoss{0xb682};
constexpr ClassID kColFillPatternFirstTintAttrBoss{0xb6b2};
// TableColorAttrTable::GetColorClassOfTint leads from this class back to 0xb680. Colour and tint
// IDs lie at differing distances from family to family, so the pairs have to come from that table.
constexpr ClassID kColFillPatternSecondTintAttrBoss{0xb6b3};
constexpr ClassID kColFillPatternFirstOverprintAttrBoss{0xb6c4};
constexpr ClassID kColFillPatternSecondOverprintAttrBoss{0xb6c5};
constexpr ClassID kColFillPatternStartValueAttrBoss{0xb697};
constexpr ClassID kColFillPatternEndValueAttrBoss{0xb698};
constexpr ClassID kTableFillPatternPriorityAttrBoss{0xb683};
constexpr ClassID kRowStrokePatternFirstColorAttrBoss{0xb684};
constexpr ClassID kRowStrokePatternSecondColorAttrBoss{0xb685};
constexpr ClassID kRowStrokePatternFirstCountAttrBoss{0xb686};
constexpr ClassID kRowStrokePatternSecondCountAttrBoss{0xb687};
constexpr ClassID kRowStrokePatternFirstTypeAttrBoss{0xb688};
// The IDs are hexadecimal: the one after 0xb689 is 0xb68a, the column pattern's first colour, and
// not the 0xb690 of the weight below.
constexpr ClassID kRowStrokePatternSecondTypeAttrBoss{0xb689};
constexpr ClassID kRowStrokePatternFirstWeightAttrBoss{0xb690};
constexpr ClassID kRowStrokePatternSecondWeightAttrBoss{0xb691};
constexpr ClassID kRowStrokePatternFirstTintAttrBoss{0xb6b4};
constexpr ClassID kRowStrokePatternSecondTintAttrBoss{0xb6b5};
constexpr ClassID kRowStrokePatternFirstOverprintAttrBoss{0xb6c6};
constexpr ClassID kRowStrokePatternSecondOverprintAttrBoss{0xb6c7};
constexpr ClassID kRowStrokePatternStartValueAttrBoss{0xb6e2};
constexpr ClassID kRowStrokePatternEndValueAttrBoss{0xb6e3};
// Column stroke pattern classes lie 6 above their row twins for colours, counts and types, but
// only 2 above for weights, tints, overprints and the start and end values.
constexpr ClassID kColStrokePatternFirstColorAttrBoss{0xb68a};
constexpr ClassID kColStrokePatternSecondColorAttrBoss{0xb68b};
constexpr ClassID kColStrokePatternFirstCountAttrBoss{0xb68c};
constexpr ClassID kColStrokePatternSecondCountAttrBoss{0xb68d};
constexpr ClassID kColStrokePatternFirstTypeAttrBoss{0xb68e};
constexpr ClassID kColStrokePatternSecondTypeAttrBoss{0xb68f};
constexpr ClassID kColStrokePatternFirstWeightAttrBoss{0xb692};
constexpr ClassID kColStrokePatternSecondWeightAttrBoss{0xb693};
constexpr ClassID kColStrokePatternFirstTintAttrBoss{0xb6b6};
constexpr ClassID kColStrokePatternSecondTintAttrBoss{0xb6b7};
constexpr ClassID kColStrokePatternFirstOverprintAttrBoss{0xb6c8};
constexpr ClassID kColStrokePatternSecondOverprintAttrBoss{0xb6c9};
constexpr ClassID kColStrokePatternStartValueAttrBoss{0xb6e4};
constexpr ClassID kColStrokePatternEndValueAttrBoss{0xb6e5};
constexpr ClassID kRowStrokeTintAttrBoss{0xb6b8};
constexpr ClassID kColStrokeTintAttrBoss{0xb6b9};
constexpr ClassID kRowStrokeOverprintAttrBoss{0xb6ca};
constexpr ClassID kColStrokeOverprintAttrBoss{0xb6cb};
// Every other overprint class has an ID of 0xb6ba or more; this one even comes before its colour
// at 0xb63d.
constexpr ClassID kCellFillOverprintAttrBoss{0xb639};
constexpr ClassID kCellUIDAttrBoss{0xb6cc};
constexpr ClassID kCellGradientFillAttrBoss{0xb6cd};
constexpr ClassID kCellGradientStrokeAttrBoss{0xb6ce};
// The stroke-drawing tint answers its real value under interface ID 0xb64b, where the host reads
// it as an IDrawTint. As a ClassID the same number is the right stroke colour.
constexpr ClassID kStrokeDrawTintAttrBoss{0xb6d0};
constexpr ClassID kCellRealAttrBoss{0xb6d2};
constexpr ClassID kCellDiagonalLineAttrBoss{0xb6d3};
constexpr ClassID kCellOversetMarkAttrBoss{0xb6d4};
constexpr ClassID kCellDiagonalLineTopLeftAttrBoss{0xb6d5};
constexpr ClassID kCellDiagonalLineTopRightAttrBoss{0xb6d6};
constexpr ClassID kCellDiagonalLineInBackAttrBoss{0xb6d7};
constexpr ClassID kCellDiagonalLineStrokeWeightAttrBoss{0xb6d8};
constexpr ClassID kCellDiagonalLineStrokeTypeAttrBoss{0xb6d9};
// Colour, tint and overprint are consecutive here, 0xb6da to 0xb6dc, and form the last triplet,
// index 19, of TableColorAttrTable.
constexpr ClassID kCellDiagonalLineStrokeColorAttrBoss{0xb6da};
constexpr ClassID kCellDiagonalLineStrokeTintAttrBoss{0xb6db};
constexpr ClassID kCellDiagonalLineStrokeOverprintAttrBoss{0xb6dc};
constexpr ClassID kCellClipContentAttrBoss{0xb6de};
constexpr ClassID kColStartPositionAttrBoss{0xb6df};
constexpr ClassID kColEndPositionAttrBoss{0xb6e0};
// Each direction takes five IDs in a row, with the colour first, then weight, type, tint and
// overprint. Vertical is horizontal plus 5: type 0xb6eb becomes 0xb6f0. With these two, 22 colour
// classes are named here against the 20 triplets of TableColorAttrTable, so a colour class need
// not have a triplet.
constexpr ClassID kInnerHorizontalStrokeColorAttrBoss{0xb6e9};
constexpr ClassID kInnerVerticalStrokeColorAttrBoss{0xb6ee};
constexpr ClassID kInnerHorizontalStrokeWeightAttrBoss{0xb6ea};
constexpr ClassID kInnerVerticalStrokeWeightAttrBoss{0xb6ef};
constexpr ClassID kInnerHorizontalStrokeTypeAttrBoss{0xb6eb};
constexpr ClassID kInnerVerticalStrokeTypeAttrBoss{0xb6f0};
constexpr ClassID kInnerHorizontalStrokeTintAttrBoss{0xb6ec};
constexpr ClassID kInnerVerticalStrokeTintAttrBoss{0xb6f1};
constexpr ClassID kInnerHorizontalStrokeOverprintAttrBoss{0xb6ed};
constexpr ClassID kInnerVerticalStrokeOverprintAttrBoss{0xb6f2};
constexpr ClassID kSelectionCellHeightAttrBoss{0xb6f6};
constexpr ClassID kSelectionCellWidthAttrBoss{0xb6f7};
// The next ID, 0xb6f9, is already the left side's int32 class; the highest one named here is
// 0xb6fc.
constexpr ClassID kSelectionCellMinHeightAttrBoss{0xb6f8};

// Per-side classes of a cell, by side 0 left, 1 right, 2 top, 3 bottom.
struct CellSideClasses {
    // The position in each array is the side, and every entry is a plain ClassID, so two names in
    // the wrong order would still compile. Indexing is unchecked: a side must be 0 to 3.
    std::array<ClassID, 4> weight{kCellLeftStrokeWeightAttrBoss, kCellRightStrokeWeightAttrBoss,
                                  kCellTopStrokeWeightAttrBoss, kCellBottomStrokeWeightAttrBoss};
    // Side order is restored here by name: color[1] is 0xb64b and color[2] is 0xb64a.
    std::array<ClassID, 4> color{kCellLeftStrokeColorAttrBoss, kCellRightStrokeColorAttrBoss,
                                 kCellTopStrokeColorAttrBoss, kCellBottomStrokeColorAttrBoss};
    std::array<ClassID, 4> type{kCellLeftStrokeTypeAttrBoss, kCellRightStrokeTypeAttrBoss, kCellTopStrokeTypeAttrBoss,
                                kCellBottomStrokeTypeAttrBoss};
    // One side index picks matching members of all the arrays: color[2] and tint[2] are the top
    // pair that GetTintClass also links.
    std::array<ClassID, 4> tint{kCellLeftStrokeTintAttrBoss, kCellRightStrokeTintAttrBoss, kCellTopStrokeTintAttrBoss,
                                kCellBottomStrokeTintAttrBoss};
    std::array<ClassID, 4> overprint{kCellLeftStrokeOverprintAttrBoss, kCellRightStrokeOverprintAttrBoss,
                                     kCellTopStrokeOverprintAttrBoss, kCellBottomStrokeOverprintAttrBoss};
    std::array<ClassID, 4> int32{kCellLeftStrokeInt32AttrBoss, kCellRightStrokeInt32AttrBoss,
                                 kCellTopStrokeInt32AttrBoss, kCellBottomStrokeInt32AttrBoss};
};

} // namespace gridmere
