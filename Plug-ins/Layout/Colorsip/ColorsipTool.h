// The pick-up tool's parts as the plug-in's own code reaches them: the
// transfer engine on the tool object, the item and point a sample holds,
// and the one pick-up sample of the session.
#pragma once

#include "Plug-ins/Layout/Colorsip/IColorsip.h"

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/TextUndo.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"

constexpr ZelIID IID_ICOLORSIPTRANSFER{0xba02};
constexpr ZelIID IID_ICOLORSIPSAMPLEITEM{0xba17};
constexpr ZelIID IID_ICOLORSIPDOCUMENTOBSERVER{0xba0f};
constexpr ZelIID IID_ICOLORSIPAPPLYCMDDATA{0xba0e};
constexpr ZelIID IID_ICOLORSIPTEXTSAMPLE{0xba18};
constexpr ZelIID IID_ICOLORSIPCELLSTROKES{0xba16};

constexpr ClassID kColorsipApplyCmdBoss{0xba13};
constexpr ImplementationID kColorsipTransferImpl{0xba07};
constexpr ImplementationID kColorsipSampleItemImpl{0xba52};
constexpr ImplementationID kColorsipApplyCmdDataImpl{0xba20};
constexpr ImplementationID kColorsipApplyCmdImpl{0xba21};
constexpr ImplementationID kColorsipTextSampleImpl{0xba08};
constexpr ImplementationID kColorsipCellStrokesImpl{0xba48};

// The sampled page item and the mouse point (pasteboard coordinates).
class IColorsipSampleItem : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPSAMPLEITEM;
    virtual void SetItem(const UIDRef& item) = 0;     // 3
    virtual UIDRef GetItem() = 0;                     // 4: the empty reference when none
    virtual void ClearItem() = 0;                     // 5
    virtual void SetPoint(const ZelPoint& p) = 0;     // 6
    virtual ZelPoint GetPoint() = 0;                  // 7

protected:
    ~IColorsipSampleItem() = default;
};

// What a sample holds of text: the range it covers in the item's story
// (the picked character, or the range a drag over text selects), and what
// a pick-up read there: the character and paragraph attributes of the
// groups that take part and the two styles (kInvalidUID where none).
class IColorsipTextSample : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPTEXTSAMPLE;
    // 3: start, end and lean from the range (the lean kept only while start
    // = end); start -1, end -1 at creation.
    virtual void SetRange(const RangeData& range) = 0;
    virtual RangeData GetRange() = 0;                      // 4
    // 5, 6: the range follows an edit of its story: count characters put in
    // or taken out at position. The sample keeps no story, so a deletion
    // clamps the range only at 0.
    virtual void TextInserted(int32_t position, int32_t count) = 0;
    virtual void TextDeleted(int32_t position, int32_t count) = 0;
    virtual AttributeBossList* GetCharacterAttributes() = 0; // 7: the sample's own list
    virtual AttributeBossList* GetParagraphAttributes() = 0; // 8
    virtual void SetStyles(UID character, UID paragraph) = 0; // 9
    virtual UID GetCharacterStyle() = 0;                      // 10
    virtual UID GetParagraphStyle() = 0;                      // 11

protected:
    ~IColorsipTextSample() = default;
};

// What a sample holds of a table cell: the stroke record of each of the
// cell's four edges (edge 0 with the edge mask 1, edge 1 mask 2, edge 2
// mask 4, edge 3 mask 8) and the cell's fill. Records are copied whole.
class IColorsipCellStrokes : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPCELLSTROKES;
    virtual void SetEdge0(const gridmere::CellStrokeInfo& r) = 0; // 3
    virtual void SetEdge2(const gridmere::CellStrokeInfo& r) = 0; // 4
    virtual void SetEdge1(const gridmere::CellStrokeInfo& r) = 0; // 5
    virtual void SetEdge3(const gridmere::CellStrokeInfo& r) = 0; // 6
    virtual void GetEdge0(gridmere::CellStrokeInfo& out) = 0;     // 7
    virtual void GetEdge2(gridmere::CellStrokeInfo& out) = 0;     // 8
    virtual void GetEdge1(gridmere::CellStrokeInfo& out) = 0;     // 9
    virtual void GetEdge3(gridmere::CellStrokeInfo& out) = 0;     // 10
    virtual void SetFillColour(UID colour) = 0;                   // 11: kInvalidUID (0) at creation
    virtual void SetFillTint(double tint) = 0;                    // 12
    virtual void SetFillOverprint(int16_t overprint) = 0;         // 13
    virtual UID GetFillColour() = 0;                              // 14
    virtual double GetFillTint() = 0;                             // 15
    virtual int16_t GetFillOverprint() = 0;                       // 16

protected:
    ~IColorsipCellStrokes() = default;
};

// The engine: finds and classifies what lies under a sample's point, picks
// attributes up into the pick-up sample and applies them to a target.
class IColorsipTransfer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPTRANSFER;
    // 3: copies what the pick-up sample holds onto the target sample's
    // object, by the target's kind, through commands.
    virtual void Apply(IColorsipSampleKind* source, IColorsipSampleKind* target) = 0;
    // 4: the item under the sample's point in the view's spread, recorded
    // and classified (kind 0 and no item when nothing lies there).
    virtual void Locate(IColorsipSampleKind* sample, IZelUnknown* layoutView) = 0;
    virtual void Clear(IColorsipSampleKind* sample) = 0;  // 5: empties it (kind 0, no item)
    virtual void SetShiftFlag(int16_t shift) = 0;         // 6: single-colour transfer
    virtual int16_t GetShiftFlag() = 0;                   // 7
    virtual void ReleaseCaches() = 0;                     // 8
    // 9: the kind of the item at the point (3 on a line of its text, 1 on
    // its outline, 2 inside, 0 neither).
    virtual int32_t Classify(IColorsipSampleKind* sample, const UIDRef& item, const ZelPoint& p) = 0;
    // 10: the session's pick-up sample (one reference), null before the
    // session has started.
    virtual IColorsipSampleKind* QueryPickupSample() = 0;
    // 11: what was picked up, onto the selected page items at once (scope 2
    // in the sample), or nothing when none is selected (scope 1).
    virtual void ApplyToSelection(IColorsipSampleKind* pickup) = 0;
    // 12: the character under the point in the text the item shows (past a
    // line's end its last character), -1 when the point is on no line.
    virtual int32_t TextIndexAt(const UIDRef& item, const ZelPoint& p) = 0;
    // 13: the strokes and fill of the anchor cell of the sample's table
    // target's area, read through the table's cell store into the sample.
    virtual void PickUpTableCell(IColorsipSampleKind* sample) = 0;
    // 14: what the source holds (a cell, or a page item's colours, tints,
    // weight and stroke type) onto every cell of the target's table target
    // area, through the table's commands.
    virtual void ApplyToTableCells(IColorsipSampleKind* source, IColorsipSampleKind* target) = 0;

protected:
    ~IColorsipTransfer() = default;
};

// The data of the apply command: the swatch of a source database to bring
// into a target database; the item list holds the swatch before the
// command and the copy (or kInvalidUID) after it.
class IColorsipApplyCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPAPPLYCMDDATA;
    virtual void Set(IDataBase* source, IDataBase* target) = 0; // 3
    virtual IDataBase* GetSourceDataBase() = 0;                 // 4
    virtual IDataBase* GetTargetDataBase() = 0;                 // 5

protected:
    ~IColorsipApplyCmdData() = default;
};

namespace colorsip {

// The session's pick-up sample (one reference), or null before start-up
// and after shut-down.
IColorsipSampleKind* QueryPickupSample();
// A new, empty target sample (one reference), or null.
IColorsipSampleKind* NewTargetSample();
// The engine on the tool object (one reference), or null.
IColorsipTransfer* QueryTransfer();
// The tool's group of that interface ID (one reference), or null.
IColorsipGroupPrefs* QueryToolGroup(ZelIID group);
// Attaches the document observer to the document of the database, once.
void WatchDocument(IDataBase* db);
// Runs the Colorsip Options dialog.
void OpenOptionsDialog();

} // namespace colorsip
