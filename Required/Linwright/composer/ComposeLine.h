// The line the host's recomposer asks for at a start index: the paragraph's
// text from there read through its elements (line builders for Roman text),
// measured by the module's run measure, placed in the story's frames and
// fitted by the single-line strategy, over the break records the store
// keeps of the paragraph while the story's composer strand tells it of the
// story's edits (only the records an edit made dirty are measured again). The line goes to the host as a
// composed line (its glyph records through line output), which the host
// draws as it was set: its tabs at the paragraph's stops, fitted to its
// measure in the paragraph's alignment (justified, centred, right; the
// last line and a line of one word by their own settings), started at the
// indents, a line ending at a hyphenation point with its hyphen as the
// last run; a line it cannot be made for (an element without
// output yet) goes as a span, which the host sets in the looks of its text.
#pragma once

#include "Platform/Public/IZelUnknown.h"

#include <cstdint>

class ITextModel;

namespace linwright {

class ComposerContext;
class RunMeasure;
class TileQuery;

// Where the line goes: the column and the y at which its room is asked
// (the line before ends there), the end of the text it may take.
struct LinePlace {
    int32_t column = 0;
    double y = 0;
    int32_t textEnd = 0;
};

// The characters of the line at startIndex (0: none composed). frame null:
// no frame, a line as wide as its text asks (at least 360).
int32_t FitLineAt(ComposerContext& context, RunMeasure& measure, ITextModel* model, int32_t startIndex,
                  const LinePlace& place, TileQuery* frame);

// The composer's line composition over the host's objects: the line target
// (IComposerLineTarget), the story and its parcel model. kFalse, the target
// untouched, in vertical text, in the Japanese composers for a line that
// holds no ruby group (their line builder does not break CJK text yet) and
// while the context has no run measure (the module's composers hand it
// their own for each line).
bool16 ComposeLineInStory(ComposerContext& context, IZelUnknown* lineTarget, int32_t startIndex,
                          IZelUnknown* textBoss, IZelUnknown* frameObject, int32_t japanese, int16_t vertical);

// The paragraph composer's composition of the paragraph at startIndex into
// the host's line container (IComposerLineContainer): the mode rule (which
// may move the start back to where the container restarts), the paragraph
// strategy over a store of the call's own from there to the paragraph's
// end, the chosen lines through line output, handed in batches, each with
// the width of the room it was composed in. kFalse, the container
// untouched, where the lines are set one by one as the host asks for each:
// vertical text, the Japanese composers, a paragraph with a drop cap, the
// modes of the single-line strategy and of nothing to compose, and while
// the context has no run measure.
bool16 ComposeParagraphInStory(ComposerContext& context, IZelUnknown* textBoss, int32_t startIndex,
                               IZelUnknown* frameObject, int32_t* targetKey, double* startOffset,
                               IZelUnknown* lineContainer, int32_t japanese, int16_t vertical);

} // namespace linwright
