// Parcels: the rectangles text is composed into. A story's parcels are the
// columns of its chained text frames, in chain order; a table cell's are the
// cell's text rectangles. Whatever holds parcels answers the parcel list
// (IParcelList 0x191: which parcels, their bounds and matrices) and the
// parcel model (IParcelModel 0x276: room for a line or a block at a place,
// the next place, start options, keeps, and the text each parcel holds),
// and its invalidation (IParcelInvalidation 0x269). The story answers all
// three itself; a table's text cell content names the host's engine
// implementations for 0x276 (kCellParcelEngineImpl) and 0x269
// (kCellParcelInvalidationImpl), which read the cell's own parcel list and
// story text (0x191 and ITextStoryThread 0x271 on the same boss).
//
// Coordinates: a parcel's bounds are in its frame's inner coordinates (the
// parcel matrix maps them to the frame); the content matrix turns a
// parcel's bounds into the coordinates its lines are composed in (identity
// for unrotated text).
//
// Slots are counted from 0 with IZelUnknown's three; the reserved ones keep
// the numbers callers name.
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelMatrix.h"

#include <vector>

class IParcelList;
class IFrameList;
class ITextModel;

// Implementations of the host's that a text cell content's class names.
constexpr ImplementationID kCellParcelEngineImpl{0xca47};       // IParcelModel 0x276
constexpr ImplementationID kCellParcelInvalidationImpl{0xca26}; // IParcelInvalidation 0x269

// IParcel (0x18f): one parcel, made for one question and released after it
// (a parcel list answers a new object every time).
class IParcel : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x18f};
    virtual IParcelList* QueryParcelList() = 0;        // 3
    virtual int32_t GetIndex() = 0;                    // 4: in its list
    virtual ZelRect GetBounds() = 0;                   // 5
    virtual bool16 IsValid() = 0;                      // 6
    virtual ZelRect GetBoundsInFrame() = 0;            // 7
    virtual ZelMatrix GetContentMatrix() = 0;          // 8
    virtual UID GetFrameUID() = 0;                     // 9
    virtual IZelUnknown* QueryFrame() = 0;             // 10: the frame (ITextFrame 0x201), one reference
    virtual ZelMatrix GetParcelMatrix() = 0;           // 11: parcel to frame
    virtual bool16 GetAcceptingInvals() = 0;           // 12
    virtual bool16 HasContentOutside() = 0;            // 13

protected:
    ~IParcel() = default;
};

// IParcelInk (0x190) on a parcel: the bounds of what its lines paint, and
// their drawing.
class IParcelInk : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x190};
    virtual void GetInkBounds(ZelRect* out) = 0;       // 3: computed once until Invalidate
    virtual void Invalidate() = 0;                     // 4
    // 5: the parcel's lines, as glyph outlines, through the port of gd.
    virtual void Draw(GraphicsData* gd, int32_t flags) = 0;
    virtual void Visit(void* argument, IZelUnknown* visitor, int32_t flags) = 0; // 6

protected:
    ~IParcelInk() = default;
};

// IParcelInvalidate (0x250) on a parcel and on a text frame: a rectangle of
// it to be drawn again.
class IParcelInvalidate : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x250};
    virtual bool16 IsInvalidationSuspended() = 0;      // 3
    virtual void Invalidate(const ZelRect& r) = 0;     // 4: r in the object's inner coordinates
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}

protected:
    ~IParcelInvalidate() = default;
};

// IParcelList (0x191): the parcels of a story or of a text cell, by index.
class IParcelList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x191};
    virtual UIDRef GetStoryRef() = 0;                            // 3
    virtual int32_t GetParcelCount() = 0;                        // 4
    virtual IParcel* QueryParcel(int32_t index) = 0;             // 5: a new object; null outside
    // 6-9: mappings between the list's indices and those of the frames'
    // own parcel numbering; the identity for both of the host's lists.
    virtual int32_t ToFrameIndex(int32_t index) = 0;             // 6
    virtual int32_t FromFrameIndex(int32_t index) = 0;           // 7
    virtual int32_t ToChainIndex(int32_t index) = 0;             // 8
    virtual int32_t FromChainIndex(int32_t index) = 0;           // 9
    virtual ZelRect GetParcelBounds(int32_t index) = 0;          // 10: empty outside
    virtual bool16 IsRotated() = 0;                              // 11
    virtual ZelRect GetParcelBoundsInFrame(int32_t index) = 0;   // 12
    virtual ZelMatrix GetContentMatrix(int32_t index) = 0;       // 13
    virtual UID GetFrameUID(int32_t index) = 0;                  // 14: kInvalidUID outside
    virtual IZelUnknown* QueryFrame(int32_t index) = 0;          // 15: ITextFrame 0x201 of the frame
    virtual ZelMatrix GetParcelMatrix(int32_t index) = 0;        // 16: parcel to frame
    virtual bool16 GetAcceptingInvals(int32_t index) = 0;        // 17
    virtual bool16 NeedsComposing(int32_t index) = 0;            // 18
    virtual int32_t FirstParcelNeedingComposing() = 0;           // 19: -1 when none
    // 20: the parcel's damaged lines composed again, and its overset state
    // brought up to date.
    virtual void UpdateOverset(int32_t index) = 0;
    virtual bool16 HasContentOutside(int32_t index) = 0;         // 21
    virtual ZelRect GetComposedBounds(int32_t index) = 0;        // 22: of the lines composed in it

protected:
    ~IParcelList() = default;
};

// Break kinds a caller hands the parcel model before it asks for room
// (IParcelModel::SetStartOption).
enum ParcelStartOption : int32_t {
    kStartAnywhere = 0,
    kStartNextColumn = 1,
    kStartNextFrame = 2,
    kStartNextPage = 3,
    kStartNextOddPage = 4,
    kStartNextEvenPage = 5,
};

// The answer of IParcelModel::FindRoom.
struct ParcelRoom {
    // A start that was asked over from the parcel's top (see kind).
    enum : int32_t { kStartOver = 5 };
    int32_t parcelIndex = -1;  // the parcel the room lies in; -1 none left
    ZelReal top = 0;           // the room's extent, in the parcel's coordinates
    ZelReal bottom = 0;
    // The horizontal stretches of the room, left to right (one for a plain
    // rectangle).
    std::vector<ZelRect> intervals;
    bool16 flag = kFalse;      // with kind: what the model did to give the room
    int32_t kind = 0;
    ZelMatrix parcelMatrix;    // parcel to frame
    ZelRect parcelBounds;      // the whole parcel
};

// IParcelModel (0x276): where text and blocks (table rows) find room.
// A place is (parcel index as position, y in that parcel).
class IParcelModel : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x276};
    // 3: room for a block of the given height at the place (*position, *y),
    // or in a later parcel when it does not fit there; kFalse when the model
    // moved the place itself (a start option took effect) and the caller
    // asks again from the new place. A height larger than any parcel gives
    // the room of the first parcel from the place, cut at its bottom.
    virtual bool16 FindRoom(int32_t* position, ZelReal* y, ZelReal height, ParcelRoom* out) = 0;
    virtual IFrameList* QueryDamageTarget() = 0;                  // 4: the frame list to tell of damage
    virtual ITextModel* QueryStory() = 0;                         // 5: the story whose text it holds
    virtual int32_t GetParcelCount() = 0;                         // 6
    virtual ZelRect GetParcelBounds(int32_t index) = 0;           // 7
    virtual bool16 IsParcelUsable(int32_t index) = 0;             // 8: not too small, not suppressed
    virtual int32_t GetParcelTextStart(int32_t index) = 0;        // 9: -1 when it holds no composed text
    virtual int32_t GetParcelTextSpan(int32_t index) = 0;         // 10
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    // 13: the place moves to the top of the next usable parcel after index;
    // that parcel's index, -1 (place unchanged) when there is none.
    virtual int32_t NextParcel(int32_t index, int32_t* position, ZelReal* y) = 0;
    virtual int32_t FindParcelOfTextIndex(int32_t textIndex) = 0; // 14: -1 when not composed
    // 15: the next FindRoom starts the block in a new column, frame or page
    // (ParcelStartOption; 0 none). Ignored when AllowsStartOptions is kFalse.
    virtual void SetStartOption(int32_t option) = 0;
    virtual void Reserved16() {}
    // 17: the first character not composed in any parcel (overset text),
    // -1 when all is composed; expected, when asked, the index composition
    // expects next (the end of the text held).
    virtual int32_t GetFirstUncomposed(int32_t* expected) = 0;
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual double GetDepthLimit(int32_t index) = 0;              // 25: the depth lines may fill
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    // 29: the damaged text of the parcel (and of the text it pushes on) is
    // composed again.
    virtual void ComposeParcel(int32_t index) = 0;
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void ParcelInserted(int32_t index) = 0;               // 34
    virtual void ParcelRemoved(int32_t index) = 0;                // 35
    virtual void Reserved36() {}
    virtual void Reserved37() {}
    virtual void Reserved38() {}
    virtual void Reserved39() {}
    virtual void Reserved40() {}
    virtual void Reserved41() {}
    virtual void Reserved42() {}
    virtual void Reserved43() {}
    virtual void Reserved44() {}
    // 45: the parcel changed size: the text range (start, length) to compose
    // again (length 0 none).
    virtual void ParcelResized(int32_t index, const ZelRect& oldBounds, const ZelRect& newBounds, int32_t* start,
                               int32_t* length) = 0;
    virtual void Reserved46() {}
    virtual void ParcelMoved(int32_t index, int32_t* start, int32_t* length) = 0;  // 47: the same, for a move
    virtual void Reserved48() {}
    virtual void DepthShrunk(int32_t index, int32_t* start, int32_t* length) = 0;  // 49
    virtual void Reserved50() {}
    virtual void Reserved51() {}
    virtual void DepthGrown(int32_t index, int32_t* start, int32_t* length) = 0;   // 52
    virtual void Reserved53() {}
    virtual void Reserved54() {}
    virtual bool16 AllowsStartOptions() = 0;                      // 55
    // 56: the ink of the parcel's lines; entries, when asked, the indices
    // of the lines it holds.
    virtual void GetInkBounds(int32_t index, ZelRect* ink, std::vector<int32_t>* entries) = 0;
    // 57: the parcel's lines as glyph outlines through the port, in the
    // parcel's composition coordinates under the port's current matrix.
    virtual void DrawParcel(int32_t index, IGraphicsPort* port) = 0;
    virtual ZelRect GetComposedBounds(int32_t index) = 0;         // 58: of its lines; empty when none
    virtual void Reserved59() {}
    virtual void Reserved60() {}
    virtual void VisitParcel(void* argument, IZelUnknown* visitor, int32_t flags, int32_t index) = 0; // 61

protected:
    ~IParcelModel() = default;
};

// IParcelInvalidation (0x269): the parcels' rectangles as composition sees
// them, and what must be drawn again.
class IParcelInvalidation : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x269};
    // 3: r (the object's inner coordinates) is to be drawn again.
    virtual void InvalidateRect(const ZelRect& r) = 0;
    // 4: the parcel's rectangle in composition coordinates (its bounds
    // through its content matrix).
    virtual ZelRect GetParcelRect(int32_t index) = 0;
    // 5: the union of what was invalidated since the last TakeInvalid, which
    // clears it (empty when nothing).
    virtual ZelRect TakeInvalid() = 0;
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    // 15: the parcel's geometry changed: its old and new rectangles are to
    // be drawn again.
    virtual void InvalidateParcel(int32_t index) = 0;

protected:
    ~IParcelInvalidation() = default;
};
