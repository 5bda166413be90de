// A text frame's insets and column settings, and the two commands that
// change them on a list of frames. Both interfaces sit on the text frame
// (stored with it) and on their command (the values to apply).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"

// ITextInset (0x370c): the space kept inside a frame's edges, in points.
// On a command, the values it applies (the mask of its IIntData 0x1002
// says which to leave as they are).
class ITextInset : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x370c};
    virtual void GetInsets(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) = 0; // 3
    // 4: kFalse (and nothing changed) for a value that is negative or not finite.
    virtual bool16 SetInsets(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom) = 0;

protected:
    ~ITextInset() = default;
};

// ITextColumnData (0x256): a frame's columns as the settings dialog sees
// them. On a frame, the count and gutter are its ITextFrame's, the column
// width the width of one column inside the insets, or the kept width while
// the width is fixed. On the column command, the values to apply, -1 for
// each that stays as it is.
class ITextColumnData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x256};
    virtual int32_t GetColumnCount() = 0;   // 3
    virtual ZelReal GetGutter() = 0;        // 4
    virtual ZelReal GetColumnWidth() = 0;   // 5
    virtual int32_t GetFixedWidth() = 0;    // 6: 1 fixed, 0 not (-1 on a command: as it is)
    // 7: a frame refuses (kFalse, nothing changed) a count or gutter that
    // leaves its columns no width, and a width that is not positive.
    virtual bool16 Set(int32_t count, ZelReal gutter, ZelReal width, int32_t fixed) = 0;

protected:
    ~ITextColumnData() = default;
};

// The column command (0x267): every text frame of the item list takes the
// ITextColumnData's values; all or none. The inset command (0x370e): every
// text frame of the item list takes the ITextInset's values but those the
// mask of its IIntData 0x1002 leaves out (1 left, 2 top, 4 right, 8
// bottom); all or none. Items that are no text frames are skipped. Each is
// one undo step, none when nothing changed.
constexpr ClassID kTextColumnsCmdBoss{0x267};
constexpr ClassID kTextInsetCmdBoss{0x370e};
