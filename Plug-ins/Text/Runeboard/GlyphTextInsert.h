// A planned glyph insertion (GlyphInsertion.h) carried out on a story as
// one undo step: the reset of the features' attribute classes over the
// range (fonts with layout features), the text replacing the range, the
// inserted text's attributes (the reset classes at their defaults unless
// the plan sets them), then, when asked, the new text selected.
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphInsertion.h"

#include "Platform/Public/IDataBase.h"

namespace runeboard {

// Replaces [start, end) of the story (end = start: an insertion point).
// Answers 0, or the failing command's code with nothing changed (the step
// is put back); 1 for a story without text, an empty plan or a range
// outside the text before the story's final paragraph end.
int32_t InsertGlyphIntoText(const UIDRef& story, int32_t start, int32_t end, const GlyphInsertion& plan,
                            bool fontHasFeatures, bool selectAfter);

} // namespace runeboard
