// A page's margins and columns, and the three commands that set them on
// the pages of their item list. Both interfaces sit on the page (stored
// with it only while they differ from a new page's: margins of 36 points,
// one column across the margins, columns side by side, a gutter of 12).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"

// IMarginPrefs (0x51e): the page's margins in points.
class IMarginPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x51e};
    virtual void GetMargins(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) = 0; // 3
    // 4: kFalse (and nothing changed) for a value that is negative or not finite.
    virtual bool16 SetMargins(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom) = 0;

protected:
    ~IMarginPrefs() = default;
};

// IColumnPrefs (0x520): the page's column guides as positions from the
// page's left edge (each column's start, then its end), whether the
// columns stand side by side (kTrue) or one above the other, and the
// gutter between them. No positions: one column across the margins.
class IColumnPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x520};
    // The most positions a page keeps (a source giving more is refused).
    static constexpr int32_t kMaxPositions = 2 * 256;

    virtual int32_t CountPositions() = 0;            // 3
    virtual ZelReal GetPosition(int32_t index) = 0;  // 4: 0 outside the list
    virtual bool16 GetHorizontal() = 0;              // 5
    virtual ZelReal GetGutter() = 0;                 // 6
    // 7: kFalse (and nothing changed) for more than kMaxPositions, a
    // position not finite or one below the position before it.
    virtual bool16 SetColumns(const ZelReal* positions, int32_t count, bool16 horizontal) = 0;
    // 8: kFalse (and nothing changed) for a gutter negative or not finite.
    virtual bool16 SetGutter(ZelReal gutter) = 0;

protected:
    ~IColumnPrefs() = default;
};

// The margins command (0x50c, data IMarginsCmdData 0x510), the page columns
// command (0x50d, data IPageColumnsCmdData 0x511) and the column gutter
// command (0x50e, data IColumnGutterCmdData 0x512): every page of the item
// list takes the data's values; items that are no pages are skipped. Values
// a page would refuse fail the command with nothing changed. Each is one
// undo step, none when nothing changed.
constexpr ClassID kSetPageMarginsCmdBoss{0x50c};
constexpr ClassID kSetPageColumnsCmdBoss{0x50d};
constexpr ClassID kSetColumnGutterCmdBoss{0x50e};

class IMarginsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x510};
    virtual void Set(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom) = 0;       // 3
    virtual void Get(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) = 0;   // 4

protected:
    ~IMarginsCmdData() = default;
};

class IPageColumnsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x511};
    // 3: the positions are copied.
    virtual void Set(const ZelReal* positions, int32_t count, bool16 horizontal) = 0;
    virtual int32_t CountPositions() = 0;             // 4
    virtual const ZelReal* GetPositions() = 0;        // 5: CountPositions() values
    virtual bool16 GetHorizontal() = 0;               // 6

protected:
    ~IPageColumnsCmdData() = default;
};

class IColumnGutterCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x512};
    virtual void Set(ZelReal gutter) = 0; // 3
    virtual ZelReal Get() = 0;            // 4

protected:
    ~IColumnGutterCmdData() = default;
};
