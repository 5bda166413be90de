// What a drop cap takes of the paragraph's start and how large it is set:
// the characters counted (ignorable ones passed, a line or paragraph end
// stopping the count, trailing spaces taken), the spaces inside it kept
// from breaking, and the size that makes the block span its lines from the
// first line's top extent to the last line's baseline.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace linwright {

struct DropCapCharacters {
    int32_t characters = 0; // passed: counted, ignorable and trailing spaces
    int32_t extra = 0;      // passed beyond the style's count
};

// From start, count characters of text: U+0007, U+00AD, U+200B and U+FEFF
// pass uncounted; 10, 13, 22 and 23 end the drop cap before them; after
// the count-th character the spaces that follow are taken.
DropCapCharacters CountDropCapCharacters(const std::u16string& text, size_t start, int32_t count);
// The same over the characters [start, end) that charAt answers (read one
// by one: the paragraph after the drop cap is never read).
DropCapCharacters CountDropCapCharacters(const std::function<char16_t(int32_t)>& charAt, int32_t start,
                                         int32_t end, int32_t count);

// The space filter on the text access while the drop cap fills: a space
// among the counted characters (index below start + count) is set as a
// no-break space.
char16_t DropCapCharacter(char16_t c, int32_t index, int32_t start, int32_t count);

struct DropCapGeometryInput {
    int32_t lines = 0;
    double unitHeight = 0;  // the cap height (or em-box height) of the drop cap's font at size 1
    double bodyLeading = 0;
    double bodySize = 0;    // g: the size of the text beside the drop cap
    double capSize = 0;     // b: the size of the first drop-cap character
    // Grid gyoudori (n >= 1) and the frame's layout grid.
    int16_t gridGyoudori = 0;
    bool layoutGrid = false;
    double cell = 0, verticalScale = 1, lineGap = 0, gridPitch = 0;
    // A grid alignment that applies to every line, its frame grid's line
    // pitch, and the step of an em-centre alignment (3).
    int32_t gridAlignment = 0;
    double framePitch = 0, emCentreStep = 0;
    // Roman composer, automatic leading: the body font's cap height at g.
    bool romanAutoLeading = false;
    double bodyCapHeight = 0;
};

struct DropCapGeometry {
    double pitch = 0, height = 0, dropDepth = 0;
    double size = 0, scale = 1;
    double blockDepth = 0, baselineOffset = 0, depthLessOneLine = 0;
};

// False for a geometry that cannot be set (no lines, a unit height or a
// size not above 0): the drop cap then keeps its own size.
bool ComputeDropCapGeometry(const DropCapGeometryInput& in, DropCapGeometry* out);

} // namespace linwright
