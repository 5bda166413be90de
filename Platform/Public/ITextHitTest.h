// Text under a point and the caret at a text index (ITextHitTest, host-
// private 0x7fda6, on the utilities boss): what a click into a text frame
// gives and where the insertion point is drawn. Both follow the glyphs where
// they are drawn: for a frame whose glyph drawer (IArcscribeGlyphDrawer
// 0xb308, ITextFrames.h) answers IsOnPath, the hit goes through its HitTest
// and the caret through its MapLinePoint, so a caret stands across the path
// as the text's glyphs do. Points are the pasteboard's (a text frame's
// inner coordinates, ITextFrames.h).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"

#include <vector>

class ITextHitTest : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fda6};
    // 3: the caret place a click at p gives in the text of the frame: the
    // boundary between characters nearest p in the frame's line under p (the
    // nearest line of the column under p; never inside a ligature, before
    // a combining mark or after a line's closing return). kFalse when p lies
    // outside a straight frame's bounds, off a path frame's text band (10
    // points), or the frame holds no composed text (but the first frame of
    // a story with no line at all answers index 0); *textIndex is then left
    // alone.
    virtual bool16 HitTestFrame(IDataBase* db, UID frame, const ZelPoint& p, int32_t* textIndex) = 0;
    // 4: the caret at textIndex of the story: the ends of its stroke, from
    // the line's ascent above the baseline to its descent below, at the
    // boundary's place on the line, through the frame's glyph drawer when
    // the text lies on a path. kFalse (outputs left alone) when the index is
    // not composed into a frame.
    virtual bool16 GetCaretLine(IDataBase* db, UID story, int32_t textIndex, ZelPoint* top, ZelPoint* bottom) = 0;
    // 5: the highlight of the characters start..end of the story, appended
    // to *quads as four corners each, in order round: on each composed line
    // the range touches, from the line's ascent to its descent between the
    // range's caret places (a line's closing return taken in reaches the
    // line's end); one quadrilateral per line in a frame, one per glyph
    // place on a path, each corner through the frame's glyph drawer, so the
    // highlight bends with the text. kFalse (nothing appended) for an empty
    // range or one of which nothing is composed into a frame.
    virtual bool16 GetRangeHighlight(IDataBase* db, UID story, int32_t start, int32_t end, std::vector<ZelPoint>* quads) = 0;

protected:
    ~ITextHitTest() = default;
};
