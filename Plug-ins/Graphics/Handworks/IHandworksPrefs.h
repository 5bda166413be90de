// The preferences of the drawing tools: the polygon settings (sides and
// star inset) of the session and of each document, the command that
// changes them, and the remembered rectangle and ellipse sizes.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"

#include <vector>

constexpr ZelIID IID_IPOLYGONPREFS{0x5002};
constexpr ZelIID IID_IPOLYGONPREFSCMDDATA{0x5003};
constexpr ZelIID IID_IRECTANGLESIZEPREFS{0x902};
constexpr ZelIID IID_IOVALSIZEPREFS{0x2301};
constexpr ZelIID IID_ISHAPEPATHCMDDATA{0x7f143};

// The limits the settings keep.
constexpr int32_t kMinPolygonSides = 3, kMaxPolygonSides = 100;
constexpr int32_t kMinStarInset = 0, kMaxStarInset = 100;
constexpr int32_t kDefaultPolygonSides = 6, kDefaultStarInset = 0;

class IPolygonPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IPOLYGONPREFS;
    // 3: ignored when equal to the current value or outside 3..100;
    // otherwise stored and the object marked changed.
    virtual void SetNumSides(const int32_t& sides) = 0;
    virtual const int32_t& GetNumSides() = 0;             // 4
    virtual void SetStarInset(const int32_t& inset) = 0;  // 5: the same with 0..100
    virtual const int32_t& GetStarInset() = 0;            // 6
    // 7: int32 sides, then int32 inset. A record that does not read, or
    // holds a value out of range, keeps the defaults for that value.
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0;

protected:
    ~IPolygonPrefs() = default;
};

// "Polygon Settings": the target names the document whose settings change;
// the empty reference means the session's.
class IPolygonPrefsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IPOLYGONPREFSCMDDATA;
    virtual void SetValues(const UIDRef& target, const int32_t& sides, const int32_t& inset) = 0; // 3
    virtual const UIDRef& GetTargetRef() = 0;   // 4
    virtual const int32_t& GetNumSides() = 0;   // 5: 6 at creation
    virtual const int32_t& GetStarInset() = 0;  // 6: 0 at creation

protected:
    ~IPolygonPrefsCmdData() = default;
};

// The last size drawn with a tool pair (IID_IRECTANGLESIZEPREFS or
// IID_IOVALSIZEPREFS on the session workspace); 100 by 100 at each start.
class IShapeSizePrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IRECTANGLESIZEPREFS;
    virtual void SetWidth(double width) = 0;   // 3: as given
    virtual ZelReal GetWidth() = 0;            // 4
    virtual void SetHeight(double height) = 0; // 5
    virtual ZelReal GetHeight() = 0;           // 6

protected:
    ~IShapeSizePrefs() = default;
};

// The shape-path command's data: the path that every item of the item
// list receives as its only path.
class IShapePathCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ISHAPEPATHCMDDATA;
    virtual void Set(const std::vector<std::vector<ZelPathPoint>>& paths, bool16 open) = 0; // 3
    virtual const std::vector<std::vector<ZelPathPoint>>& GetPaths() = 0;                 // 4
    virtual bool16 IsOpen() = 0;                                                           // 5

protected:
    ~IShapePathCmdData() = default;
};
