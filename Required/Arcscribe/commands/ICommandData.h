// The data interfaces that only type-on-path commands carry, by ID and slot
// order (none is persistent): the options of "Add Text On Path", "Pick Up"
// and "Apply" (0xb310), a path item with options and a range (0xb303), a
// range change or an options merge (0xb304), a new path geometry (0xb307)
// and an item reference (0xb30e).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"
#include "Required/Arcscribe/geometry/ArcscribeOptions.h"
#include "Required/Arcscribe/geometry/ArcscribeRange.h"

#include <vector>

namespace arcscribe {

// Defaults: align 4, toPath 3, effect 1, spacing 0, flip 0.
class IZYPOptionsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb310};
    virtual void SetEffect(int32_t v) = 0;   // 3
    virtual int32_t GetEffect() = 0;         // 4
    virtual void SetAlign(int32_t v) = 0;    // 5
    virtual int32_t GetAlign() = 0;          // 6
    virtual void SetToPath(int32_t v) = 0;   // 7
    virtual int32_t GetToPath() = 0;         // 8
    virtual void SetSpacing(int16_t v) = 0;  // 9
    virtual int16_t GetSpacing() = 0;        // 10
    virtual void SetFlip(int16_t v) = 0;     // 11
    virtual int16_t GetFlip() = 0;           // 12
    virtual void Set(int32_t align, int32_t toPath, int32_t effect, int16_t spacing, int16_t flip) = 0; // 13

protected:
    ~IZYPOptionsCmdData() = default;
};

class IZYPPathTypeCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb303};
    // 3: the owner exists, the UID is valid and the object has bounds (0x16c8).
    virtual bool16 IsValid() = 0;
    virtual void SetReference(IDataBase* db, UID uid) = 0;   // 4
    virtual UIDRef GetReference() = 0;                       // 5
    virtual void SetOptions(const ArcscribeOptions& o) = 0;  // 6
    virtual ArcscribeOptions* GetOptionsPtr() = 0;           // 7
    virtual void GetOptions(ArcscribeOptions& out) = 0;      // 8
    virtual void SetRange(const ArcscribeRange& r) = 0;      // 9
    virtual ArcscribeRange* GetRangePtr() = 0;               // 10
    virtual void GetRange(ArcscribeRange& out) = 0;          // 11

protected:
    ~IZYPPathTypeCmdData() = default;
};

// Options start at the mixed marker, the merge flag at 0.
class IZYPRangeCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb304};
    virtual void SetReference(IDataBase* db, UID uid) = 0;   // 3
    virtual UIDRef GetReference() = 0;                       // 4
    virtual void SetMerge(int16_t merge) = 0;                // 5
    virtual int16_t GetMerge() = 0;                          // 6
    virtual void SetOptions(const ArcscribeOptions& o) = 0;  // 7
    virtual ArcscribeOptions* GetOptionsPtr() = 0;           // 8
    virtual void GetOptions(ArcscribeOptions& out) = 0;      // 9
    virtual void SetRange(const ArcscribeRange& r) = 0;      // 10
    virtual ArcscribeRange* GetRangePtr() = 0;               // 11
    virtual void GetRange(ArcscribeRange& out) = 0;          // 12

protected:
    ~IZYPRangeCmdData() = default;
};

class IZYPDrawingPathCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb307};
    virtual void SetReference(IDataBase* db, UID uid) = 0;              // 3
    virtual UIDRef* GetReferencePtr() = 0;                              // 4
    virtual UIDRef GetReference() = 0;                                  // 5
    virtual void SetGeometry(const ArcscribePathGeometry& g) = 0;       // 6
    virtual ArcscribePathGeometry* GetGeometryPtr() = 0;                // 7
    virtual void GetGeometry(ArcscribePathGeometry& out) = 0;           // 8

protected:
    ~IZYPDrawingPathCmdData() = default;
};

class IZYPItemRefCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb30e};
    virtual void Set(int32_t value, UID uid, IDataBase* db) = 0; // 3
    virtual int32_t GetValue() = 0;                              // 4
    virtual IDataBase* GetDatabase() = 0;                        // 5
    virtual UID GetUID() = 0;                                    // 6

protected:
    ~IZYPItemRefCmdData() = default;
};

// The points "Add Text On Path" is given (0x100d): two per path item, in
// pasteboard coordinates, the text's start and then its end.
class IPointListData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x100d};
    virtual void Set(const std::vector<ZelPoint>& points) = 0; // 3
    virtual const std::vector<ZelPoint>& Get() = 0;           // 4

protected:
    ~IPointListData() = default;
};

} // namespace arcscribe
