// The layout structure: spreads of a document, pages and page items of a
// spread, as bosses linked by IHierarchy (0x2c04). Geometry (0x16ca) holds
// an item's bounds in its parent's coordinates (points); a graphic frame
// (0x16cd) can hold placed content. IPageItemDrawer (0x502) draws an item
// into a graphics port (previews).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelMatrix.h"

#include <string>

constexpr ClassID kSpreadBoss{0xfe50};
constexpr ClassID kPageBoss{0xfe51};
constexpr ClassID kGraphicFrameBoss{0xfe52};
constexpr ClassID kGroupItemBoss{0xfe53};

class IHierarchy : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c04};
    virtual int32_t GetChildCount() = 0;                    // 3
    virtual UID GetChildUID(int32_t n) = 0;                 // 4: kInvalidUID past the end
    virtual UID GetParentUID() = 0;                         // 5
    virtual IHierarchy* QueryParent() = 0;                  // 6
    // 7: the next item of a walk down the tree: the first child, one
    // reference; null for a leaf.
    virtual IHierarchy* QueryChild(int32_t n = 0) = 0;
    // 8: makes the item a child at position (-1: last) and sets its parent.
    virtual void AddChild(UID child, int32_t position = -1) = 0;
    virtual void RemoveChild(UID child) = 0;                // 9
    virtual void SetParentUID(UID parent) = 0;              // 10
    virtual int32_t GetChildIndex(UID child) = 0;           // 11: -1 when not a child
    // 12: the spread the item lies on (itself for a spread); kInvalidUID
    // for an item on no spread.
    virtual UID GetSpreadUID() = 0;
    // 13: the page items below the item, each before its children.
    virtual UIDList GetDescendantItems() = 0;
    // 14: the page items the item lies in (its parent groups), nearest first.
    virtual UIDList GetAncestorItems() = 0;

protected:
    ~IHierarchy() = default;
};

class IGeometry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16ca};
    virtual ZelRect GetBounds() = 0;                        // 3
    virtual void SetBounds(const ZelRect& bounds) = 0;      // 4
    // 5: the bounds of what the item paints (its own bounds with those of
    // its children and its adornments' widening) under the matrix.
    virtual ZelRect GetPaintedBBox(const ZelMatrix& m) = 0;
    // 6: the views that show the item draw its painted bounds again.
    virtual void Invalidate() = 0;

protected:
    ~IGeometry() = default;
};

class IGraphicFrameData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16cd};
    virtual bool16 IsGraphicFrame() = 0;                    // 3
    virtual bool16 HasContent() = 0;                        // 4
    virtual UID GetContentUID() = 0;                        // 5
    virtual void SetContentUID(UID content) = 0;            // 6

protected:
    ~IGraphicFrameData() = default;
};

// The link resource (class 0x8c0b, ILinkResource 0x8c0d; the link manager
// prepares them of class 0x8c22): a file a link names or will name. The
// links themselves are in ILinks.h.
constexpr ClassID kLinkResourceBoss{0x8c0b};

class ILinkResource : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c0d};
    virtual int32_t SetFilePath(const std::string& path) = 0;  // 3: 0, or 5 for an empty path
    virtual int32_t GetFilePath(std::string& path) = 0;        // 4: 0, or 6 without a path
    virtual bool16 Exists() = 0;                               // 5
    virtual bool16 IsLocked() = 0;                             // 6: another process holds a write lock
    virtual bool16 IsReadOnly() = 0;                           // 7: it exists and cannot be written
    // 8: from a data link's file information (its file, name text and value).
    virtual int32_t SetFromFileInfo(const SysFile& file, const ZelString& name, int32_t value) = 0;
    virtual bool16 IsSameFile(ILinkResource* other) = 0;       // 9: the same file on disk
    // 10: its modification time (ns since the epoch) and size; kFalse when
    // it is not a regular file.
    virtual bool16 GetStamps(int64_t* time, int64_t* size) = 0;

    // For callers that hold a SysFile: 3 and 4.
    int32_t SetFromPath(const SysFile& file) { return SetFilePath(file.GetPath()); }
    int32_t GetFile(SysFile* file)
    {
        std::string path;
        const int32_t result = GetFilePath(path);
        if (result == 0 && file)
            *file = SysFile(path);
        return result;
    }

protected:
    ~ILinkResource() = default;
};

// The host's database table (0xfeaa, on the utilities boss): the database of
// a 32-bit value (IDataBase::GetValue32), for Parts that pass a database in
// an int32; null for a value no open database has.
class IDataBaseTable : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeaa};
    virtual IDataBase* FromValue32(int32_t value) = 0;

protected:
    ~IDataBaseTable() = default;
};
