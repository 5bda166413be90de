// What the line builder needs of run measuring (shaping, kerning, tracking
// and glyph metrics belong to the shaping half, which fills this in): the
// glyph records of a gathered run and the width of a style's hyphen.
#pragma once

#include "Required/Linwright/linebuilder/ShapedRun.h"
#include "Required/Linwright/text/ParagraphTextAccess.h"

#include <vector>

class IZelUnknown;

namespace linwright {

class RunMeasure {
public:
    virtual ~RunMeasure() = default;
    // Fills run.records: one record per character of run.text plus the end
    // record, x cumulative in 16.16 from 0, each character in the style of
    // the style run that covers it (styles' glyph counts add up to the
    // text's length).
    virtual void Measure(ShapedRun& run, const std::vector<StyleRun>& styles) = 0;
    // The advance of the hyphen glyph in a style (points): what a line
    // ending at a hyphenation point adds.
    virtual double HyphenWidth(IZelUnknown* style) = 0;
    // The tracking a style adds after each character (points): what a line
    // ending in the style does not count after its last visible character.
    virtual double TrailingTracking(IZelUnknown* /*style*/) { return 0; }
};

} // namespace linwright
