// The type-on-path tools (classes 0xb301 horizontal, 0xb302 vertical), their
// cursor providers, their creation trackers (0xb305, 0xb306, tracker kind
// 0x803 of the tool), the plug-in's tracker registration (0xb307) and the
// rules the trackers follow, which are pure functions of a path's geometry.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Arcscribe/geometry/ArcscribeOptions.h"
#include "Required/Arcscribe/geometry/ArcscribeRange.h"

#include <optional>

namespace arcscribe {

constexpr ClassID kArcscribeHorzToolBoss{0xb301};
constexpr ClassID kArcscribeVertToolBoss{0xb302};
constexpr ClassID kArcscribeHorzToolRegisterBoss{0xb303};
constexpr ClassID kArcscribeVertToolRegisterBoss{0xb304};
constexpr ClassID kArcscribeHorzCreationTrackerBoss{0xb305};
constexpr ClassID kArcscribeVertCreationTrackerBoss{0xb306};
constexpr ClassID kArcscribeTrackerRegisterBoss{0xb307};
constexpr ImplementationID kArcscribeHorzToolImpl{0xb301};
constexpr ImplementationID kArcscribeVertToolImpl{0xb302};
constexpr ImplementationID kArcscribeHorzCursorImpl{0xb303};
constexpr ImplementationID kArcscribeVertCursorImpl{0xb304};
constexpr ImplementationID kArcscribeHorzCreationTrackerImpl{0xb307};
constexpr ImplementationID kArcscribeVertCreationTrackerImpl{0xb308};
constexpr ImplementationID kArcscribeTrackerRegisterImpl{0xb309};
constexpr ImplementationID kArcscribeCreationDataImpl{0xb3f0};

// The bracket trackers of a type-on-path item's path (kinds of the item
// class 0xb320): the centre tracker moves and flips the whole text, the
// end-point tracker moves its start or end.
constexpr int32_t kArcscribeEndPointTrackerKind = 0xb313;
constexpr int32_t kArcscribeCentreTrackerKind = 0xb314;
constexpr ClassID kArcscribeCentreTrackerBoss{0xb30a};
constexpr ClassID kArcscribeEndPointTrackerBoss{0xb30b};
constexpr ImplementationID kArcscribeCentreTrackerImpl{0xb30f};
constexpr ImplementationID kArcscribeEndPointTrackerImpl{0xb310};
constexpr ImplementationID kArcscribeBracketTrackerDataImpl{0xb3f1};
// The brackets a tracker shows while the mouse is down (class 0xb3f3: a
// shape, the host's IAdornmentShape 0x2c24, implementation 0xb3f3, and what
// it draws, 0xb3f4), painted through the tracker's feedback (0x1618).
constexpr ClassID kArcscribeBracketFeedbackBoss{0xb3f3};
constexpr ImplementationID kArcscribeBracketFeedbackShapeImpl{0xb3f3};
constexpr ImplementationID kArcscribeBracketFeedbackDataImpl{0xb3f4};
class IArcscribeBracketFeedback : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb3f4};
    // 3: the range whose start and end brackets the shape draws (the centre
    // bracket too when asked), across the text band of align.
    virtual void Set(const ArcscribePathGeometry& range, int32_t align, bool16 centre) = 0;

protected:
    ~IArcscribeBracketFeedback() = default;
};

// A tracker's brackets on screen: Show paints those of a range on the path
// (after taking away those shown before), Erase takes them away. Each shown
// range is a shape of its own, so the one taken away is the one shown.
class BracketFeedback {
public:
    void Show(IZelUnknown* tracker, const UIDRef& path, const ArcscribePathGeometry& range, int32_t align, bool centre);
    void Erase(IZelUnknown* tracker);
    bool Shown() const { return bool(m_shape); }

private:
    InterfacePtr<IAdornmentShape> m_shape;
    InterfacePtr<IZelUnknown> m_item;
};

// How far the mouse must move (window units, in x or in y) before a press
// on the centre bracket becomes a drag.
constexpr double kCentreDragThreshold = 3.00000001;

// The cursors of the plug-in (cursor groups of its resources) and the
// host's text cursor.
constexpr int32_t kArcscribeHorzCursor = 400, kArcscribeHorzOnPathCursor = 401;
constexpr int32_t kArcscribeVertCursor = 410, kArcscribeVertOnPathCursor = 411;
constexpr int32_t kHostTextCursor = 288;
// How near a press must be to a path or a text band.
constexpr double kPathHitTolerance = 5.0;

// What a creation tracker found and would create (IID 0xb3f0 on its class):
// the path pressed on (invalid when none, or when it carries text already)
// and, after the release, the range "Set Arcscribe" gets.
class IArcscribeCreationData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb3f0};
    virtual UIDRef GetPath() = 0;                       // 3
    virtual bool16 GetCreatedRange(ArcscribeRange& out) = 0; // 4: false when the release creates nothing

protected:
    ~IArcscribeCreationData() = default;
};

// What a bracket tracker works on and ends with (IID 0xb3f1 on both
// bracket tracker classes): the path whose text is dragged and the bracket
// hit (0 the start bracket, any other end code the end; the centre tracker
// ignores it); after the release, the options and range "Change Size and
// Position" gets, when the drag changed anything.
class IArcscribeBracketTrackerData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb3f1};
    virtual void Set(const UIDRef& path, int32_t hitCode) = 0;                    // 3
    virtual bool16 GetResult(ArcscribeOptions& options, ArcscribeRange& range) = 0; // 4

protected:
    ~IArcscribeBracketTrackerData() = default;
};

// The range a creation ends with, from the positions of the press (start)
// and of the release (end) on the path: none for a drag that ends before it
// started on an open path. A click (or a drag back to the start) runs the
// text along the whole open path, or one unit along a closed one, in the
// direction the path's orientation gives.
std::optional<std::pair<double, double>> CreationExtent(const ArcscribePathGeometry& path, double start, double end,
                                                        bool dragged);

// The position a dragged end bracket takes on an open path: the brackets
// never cross (with flip 0 the start stays at or before the end, with flip 1
// after it). A closed path takes the position as it is.
double LimitEndPoint(bool open, bool flip, bool draggingStart, double position, double start, double end);

// toPath and flip of a centre drag's result: the candidate line it ended on
// (1 top, 3 centre, 2 bottom) and whether the text flipped since the press.
struct CentreDragResult {
    int32_t toPath;
    bool flip;
};
CentreDragResult CentreDragOptions(int32_t candidate, bool flipAtPress, bool flipNow);

} // namespace arcscribe
