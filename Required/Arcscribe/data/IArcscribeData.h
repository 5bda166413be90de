// The interfaces of type on a path, by ID and slot order: the type-on-path
// data of a path item (IArcscribeData 0xb301, on the host's path item class
// 0x6201), the link of a type-on-path item back to its path (0xb30b), the
// ghost spline's link (0xb302, declared in the SDK's ITextFrames.h), the
// defaults on both workspaces (0xb305) and
// the data of the command that changes them (0xb306).
//
// Every query that cannot be answered (no link, no ghost spline, a missing
// interface) answers null or kInvalidUID; Query... results carry one
// reference for the caller.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/IZelUnknown.h"
#include "Required/Arcscribe/geometry/ArcscribeOptions.h"
#include "Required/Arcscribe/geometry/ArcscribeRange.h"
#include "Required/Arcscribe/placement/GlyphPlacement.h"

#include <span>

namespace arcscribe {

class IArcscribeItemLink;

class IArcscribeData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb301};

    // 3: itemUID (UID, then reference transfer), options (five int16),
    // range, offset geometry. A read that fails (a count the stream cannot
    // hold) leaves the path without type: no item, default options and range.
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0;
    // 4: the path item's bounds (its geometry 0x16ca); null while no item
    // is linked.
    virtual IGeometry* QueryPathItemGeometry() = 0;
    virtual IArcscribeSplineData* QueryGhostSplineData() = 0; // 5
    virtual IArcscribeItemLink* QueryItemLink() = 0;          // 6
    virtual UID GetItemUID() = 0;                             // 7
    // 8: sets the link both ways (the item's link names this path item).
    virtual void SetItemUID(UID item) = 0;
    virtual UID GetGhostSplineUID() = 0;                      // 9
    // 10: the options are made valid before they are stored; equal ones
    // change nothing. With relayout a spacing change rebuilds the offset
    // geometry and the text is composed again.
    virtual void SetOptions(const ArcscribeOptions& options, bool16 relayout) = 0;
    virtual const ArcscribeOptions* GetOptionsPtr() = 0;      // 11
    // 12: copies the stored options into out when they differ; whether they did.
    virtual bool16 GetOptions(ArcscribeOptions& out) = 0;
    // 13: a different flip turns toPath Top into Bottom and back.
    virtual void SetRange(const ArcscribeRange& range) = 0;
    virtual const ArcscribeRange* GetRangePtr() = 0;          // 14
    virtual bool16 GetRange(ArcscribeRange& out) = 0;         // 15
    virtual const ArcscribePathGeometry* GetOffsetGeometryPtr() = 0; // 16
    // 17: of the offset geometry when spacing is not 0, else of the range's.
    virtual double GetTextLength() = 0;
    // 18: the vertical shift of the text for the align option, from the
    // line's metrics (null: a line of the default 12 points).
    virtual double GetAlignShift(IWaxLineMetrics* line) = 0;
    // 19: the placements of one glyph or cluster (see PathPlacement).
    virtual void ComputeGlyphPlacements(const ZelMatrix& glyph, std::span<const double> widths, double r, double shift,
                                        GlyphPlacements& out) = 0;
    virtual bool16 GetBracketLine(double position, bool16 fromEnd, ZelPoint out[2]) = 0; // 20
    // 21: the matrix of a glyph at offset x, mapping glyph space into the
    // ghost spline's inner space (the path item's and the ghost spline's
    // coordinates are the pasteboard's here).
    virtual ZelMatrix ComputeGlyphMatrix(double x) = 0;
    virtual double GetNearestPosition(const ZelPoint& p) = 0; // 22: an offset from the start
    // 23: p lies within tolerance of the text band; distance: from the path.
    virtual bool16 HitTestText(const ZelPoint& p, double tolerance, double* distance) = 0;

protected:
    ~IArcscribeData() = default;
};

class IArcscribeItemLink : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb30b};
    virtual void SetPathItemUID(UID path) = 0; // 3
    virtual UID GetPathItemUID() = 0;          // 4
    // 5: the item's first text frame column when it carries
    // IArcscribeSplineData, else kInvalidUID.
    virtual UID GetGhostSplineUID() = 0;
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0; // 6

protected:
    ~IArcscribeItemLink() = default;
};

// The defaults of a workspace (the session's 0x2201 and each document's 0x2202).
class IZYPDefaultOptions : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb305};
    // 3: stores the options made valid and marks the workspace changed.
    virtual void Set(const ArcscribeOptions& options) = 0;
    virtual const ArcscribeOptions* GetPtr() = 0;  // 4
    virtual void Get(ArcscribeOptions& out) = 0;   // 5
    // 6: the options' stream form; what it reads is made valid.
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0;

protected:
    ~IZYPDefaultOptions() = default;
};

// The data of "Set ZYP Options" (class 0xb30f): the options (a field left
// at its mixed marker keeps the current default) and the document whose
// defaults change (the invalid reference: the application's).
class IZYPSetOptionsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb306};
    virtual void Set(int32_t effect, int32_t align, int32_t toPath, int16_t spacing, int16_t flip, const UIDRef& document) = 0; // 3
    virtual void GetOptions(ArcscribeOptions& out) = 0; // 4
    // 5: a new value built from the held one, owned by the caller.
    virtual ArcscribeOptions* QueryOptions() = 0;
    virtual const UIDRef* GetReferencePtr() = 0; // 6

protected:
    ~IZYPSetOptionsCmdData() = default;
};

// Glyph widths kept for text brought in from another format (IID 0xb309, on
// the ghost spline: the owner of its lines, which have no objects here):
// two values of the converter's own and a 16.16 fixed-point advance per
// glyph of the line, in order. While it holds one for every glyph of a
// line, the glyph drawer lays the glyphs by these widths instead of the
// composed ones.
class IArcscribeGlyphWidthCache : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb309};
    // 3: replaces the widths with a copy of count of them (none for a
    // negative count or a null array).
    virtual void SetWidths(ZelReal a, ZelReal b, int32_t count, const int32_t* widths) = 0;
    // 4: the stored values; *widths stays valid until the next SetWidths.
    virtual void GetWidths(ZelReal* a, ZelReal* b, int32_t* count, const int32_t** widths) = 0;

protected:
    ~IArcscribeGlyphWidthCache() = default;
};

} // namespace arcscribe
