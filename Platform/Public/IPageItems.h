// Page items as drawing sees them: their transform (0x2c07), the spread
// object (0x1402), adornments (0x2c24 on an adornment boss, the list 0x2c25
// on an item), the draw events (10501/10502 around a spread, 10563/10564
// around an item) and their dispatcher, the item walker (class 0x1611,
// 0x161c) and the page-item utilities (0x2c38).
//
// Page items here have no transform of their own: inner, parent and
// pasteboard coordinates are one, and the matrices are the identity; only
// a text frame can be given one (the host's SetTextFrameMatrix).
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"

#include <unordered_set>
#include <vector>

class ITransform : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c07};
    virtual ZelMatrix GetInnerToParentMatrix() = 0;     // 3
    virtual ZelMatrix GetInnerToPasteboardMatrix() = 0; // 4
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    // 27, 28: for an item placed in a parcel of text (an inline item), the
    // matrix from the parcel into its frame and its inverse; the identity
    // for any other.
    virtual ZelMatrix GetParcelMatrix() { return {}; }
    virtual ZelMatrix GetInverseParcelMatrix() { return GetParcelMatrix().Inverse(); }
    // 29: the matrix from the item's inner coordinates to those of target
    // (an item up its chain; null: the pasteboard) into out; false when
    // target is not reached. Items here share one coordinate system with
    // the pasteboard: the identity.
    virtual bool16 GetMatrixTo(ZelMatrix* out, IZelUnknown*)
    {
        if (out)
            *out = ZelMatrix();
        return kTrue;
    }

protected:
    ~ITransform() = default;
};

// The bounds of an item under a matrix (0x16c8): slot 4 what it paints
// (its stroke's extent), slot 8 its path's; an empty rectangle for none.
class IItemBounds : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16c8};
    virtual void Reserved3() {}
    virtual ZelRect GetStrokeBoundingBox(const ZelMatrix& m) = 0; // 4
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual ZelRect GetPathBoundingBox(const ZelMatrix& m) = 0;   // 8

protected:
    ~IItemBounds() = default;
};

// A set of UIDs that one operation over several items keeps: slot 0 asks,
// slot 1 adds. Not reference counted; the caller owns it.
class UIDSet {
public:
    virtual ~UIDSet() = default;
    virtual bool16 Contains(UID uid) const = 0;
    virtual void Add(UID uid) = 0;
};

class HashedUIDSet final : public UIDSet {
public:
    bool16 Contains(UID uid) const override { return m_uids.count(uid.Get()) ? kTrue : kFalse; }
    void Add(UID uid) override { m_uids.insert(uid.Get()); }

private:
    std::unordered_set<uint32_t> m_uids;
};

// ITableScaler (0x2c3c) on an item that shows a table: scaling the item
// scales the table's measures (its text, row, column, cell and table
// attributes) by the factors, once per operation for a table several items
// show (`processed` names the tables done). 0, or the error that stopped it.
class ITableScaler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c3c};
    virtual int32_t ScaleTable(const ZelReal& xFactor, const ZelReal& yFactor, UIDSet* processed) = 0; // 3

protected:
    ~ITableScaler() = default;
};

ZelMatrix InnerToPasteboardMatrix(const IZelUnknown* item);
ZelMatrix InnerToParentMatrix(const IZelUnknown* item);
// Pasteboard coordinates to the item's inner ones.
ZelRect PasteboardToInner(const IZelUnknown* item, const ZelRect& r);

// On spreads.
class ISpread : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1402};
    virtual int32_t GetNumPages() = 0; // 3
    virtual ZelRect GetBounds() = 0;   // 4: the spread's rectangle (pasteboard)

protected:
    ~ISpread() = default;
};

// An adornment: drawing of an item's effect before or after the item. The
// host asks every adornment of an item's list, in ascending priority before
// the item (pass 1) and descending after it (pass 256), whether it will
// draw, and then lets it draw.
class IAdornmentShape : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c24};
    enum : int32_t { kBeforeShape = 0x1, kAfterShape = 0x100 };
    virtual int32_t GetDrawOrder() = 0;                                                          // 3: pass bits
    virtual void Draw(IZelUnknown* item, int32_t drawOrder, GraphicsData* gd, int32_t flags) = 0; // 4
    // 5: the painted bounds with the adornment, of the item whose own are
    // `in` (inner coordinates), under the matrix.
    virtual void GetPaintedBBox(IZelUnknown* item, ZelRect* out, const ZelRect& in, const ZelMatrix& m) = 0;
    virtual void AddToContentInkBounds(IZelUnknown* item, ZelRect* bounds) = 0;                 // 6
    virtual double GetPriority() = 0;                                                            // 7
    virtual void Inval(IZelUnknown* item, GraphicsData* gd) = 0;                                 // 8
    virtual bool16 WillDraw(IZelUnknown* item, int32_t drawOrder, GraphicsData* gd, int32_t flags) = 0; // 9

protected:
    ~IAdornmentShape() = default;
};

// The base: draws nothing, widens nothing.
class CAdornmentShape : public CZelImplementation<IAdornmentShape> {
public:
    explicit CAdornmentShape(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetDrawOrder() override { return kBeforeShape; }
    void Draw(IZelUnknown*, int32_t, GraphicsData*, int32_t) override {}
    void GetPaintedBBox(IZelUnknown*, ZelRect* out, const ZelRect& in, const ZelMatrix& m) override
    {
        if (out)
            *out = m.TransformRect(in);
    }
    void AddToContentInkBounds(IZelUnknown*, ZelRect*) override {}
    double GetPriority() override { return 0; }
    void Inval(IZelUnknown*, GraphicsData*) override {}
    bool16 WillDraw(IZelUnknown*, int32_t, GraphicsData*, int32_t) override { return kTrue; }
};

// The commands that add an adornment class to page items (their item list;
// IClassIDData 0x16c the class) and take it off again: 0x2c3b and 0x2c3c for
// adornments that draw with their item (flag 1), 0x2c3d and 0x2c3e for the
// handle adornments of a selected item (flag 2, drawn by the selection).
constexpr ClassID kAddAdornmentCmdBoss{0x2c3b};
constexpr ClassID kRemoveAdornmentCmdBoss{0x2c3c};
constexpr ClassID kAddHandleAdornmentCmdBoss{0x2c3d};
constexpr ClassID kRemoveHandleAdornmentCmdBoss{0x2c3e};

// "Resize Items" (0x2c26): every item of the item list takes the bounds its
// data (IBoundsData 0x2c1d) gives it, in list order and in the item's own
// coordinates: a text frame through ITextFrame (0x201), any other page item
// through its geometry (0x16ca). Bounds that are not one per item, or that
// an item refuses (a text frame's columns left without width), fail the
// command and change nothing; bounds all as they were make no step. Undo is
// the host's (the bounds are stored).
constexpr ClassID kResizeItemsCmdBoss{0x2c26};

class IBoundsData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c1d};
    virtual void Set(const std::vector<ZelRect>& bounds) = 0; // 3
    virtual const std::vector<ZelRect>& Get() = 0;          // 4

protected:
    ~IBoundsData() = default;
};

// The adornments of a page item, by class (persistent).
class IAdornmentList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c25};
    // 3: adds the class once; the flags are kept with it (1: the adornment
    // draws with its item).
    virtual void AddAdornment(ClassID cls, int32_t flags) = 0;
    virtual void RemoveAdornment(ClassID cls) = 0; // 4
    virtual int32_t CountAdornments() = 0;         // 5
    virtual ClassID GetNthAdornment(int32_t n) = 0; // 6: kInvalidClass outside
    virtual bool16 HasAdornment(ClassID cls) = 0;  // 7

protected:
    ~IAdornmentList() = default;
};

// ---- draw events --------------------------------------------------------------

constexpr int32_t kBeginSpreadDrawEvent = 10501;
constexpr int32_t kEndSpreadDrawEvent = 10502;
constexpr int32_t kBeginItemDrawEvent = 10563;
constexpr int32_t kEndItemDrawEvent = 10564;
// The service of draw-event handlers' providers.
constexpr ServiceID kDrawEventHandlerService{0x1602};

struct DrawEventData {
    IZelUnknown* object = nullptr; // the spread or the page item
    int32_t flags = 0;             // the draw flags
    GraphicsData* gd = nullptr;
};

class IDrawEventHandler;

// The host's dispatcher (host-private 0xffc0, on the session): handlers by
// event, in ascending priority.
class IDrawEventDispatcher : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffc0};
    virtual void RegisterHandler(int32_t event, IDrawEventHandler* handler, int32_t priority) = 0; // 3
    virtual void UnRegisterHandler(int32_t event, IDrawEventHandler* handler) = 0;                 // 4
    // 5: tells the handlers in order until one answers true.
    virtual bool16 DispatchDrawEvent(int32_t event, DrawEventData* data) = 0;

protected:
    ~IDrawEventDispatcher() = default;
};

class IDrawEventHandler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x161e};
    virtual void Register(IDrawEventDispatcher* dispatcher) = 0;            // 3
    virtual void UnRegister(IDrawEventDispatcher* dispatcher) = 0;          // 4
    virtual bool16 HandleEvent(int32_t event, DrawEventData* data) = 0;     // 5: true ends the dispatch

protected:
    ~IDrawEventHandler() = default;
};

// ---- walking items ------------------------------------------------------------

// Called for each item a walk reaches, with the matrix from the item's
// inner coordinates to the walk's; false ends the walk.
class CItemCollector {
public:
    virtual ~CItemCollector() = default;
    virtual bool Visit(IZelUnknown* item, const ZelMatrix& innerToWalk) = 0;
};

constexpr ClassID kItemWalkerBoss{0x1611};

class IItemWalker : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x161c};
    virtual void Reserved3() {}
    // ... 4 to 23 reserved
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    // 24: visits the page items under root (not root itself) in drawing
    // order, each before its children; argument is carried.
    virtual void Walk(const ZelMatrix& m, const UIDRef& root, CItemCollector* collector, int32_t argument) = 0;

protected:
    ~IItemWalker() = default;
};

// ---- notification of item changes (0x2c2f) -------------------------------------

class IItemNotificationUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c2f};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    // 15: tells the document of the items (its subject) and each item of a
    // change of the class under the protocol, with the changer.
    virtual void NotifyItemsChanged(const UIDList& items, ClassID change, ZelIID protocol, void* changedBy) = 0;

protected:
    ~IItemNotificationUtils() = default;
};

// ---- page-item utilities (0x2c38) ----------------------------------------------

class IPageItemUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c38};
    virtual bool16 IsPageItem(const UIDRef& item) = 0;           // 3: a frame or a group on a spread
    // 4: redrawn from live data on every draw (never from a kept image).
    virtual bool16 IsDrawnLive(const UIDRef& item) = 0;
    virtual bool16 IsBeingEdited(const UIDRef& item) = 0;        // 5: its shape is changing now
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual bool16 IsGraphicFrame(const UIDRef& item) = 0;       // 10
    virtual bool16 IsLeaf(const UIDRef& item) = 0;               // 11: holds no items
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual bool16 IsGroup(const UIDRef& item) = 0;              // 15

protected:
    ~IPageItemUtils() = default;
};
