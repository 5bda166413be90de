// Jidori: a stretch of text set into the width of a number of grid cells,
// whatever its natural width. Its children are made while the style runs
// keep the same jidori count and warichu state; the line gets the stretch
// as one candidate as wide as the cells, its text always justified to them.
//
// Not here yet: the composer does not read the frame grid's cell width,
// scale and character aki when it prepares the paragraph, so the line
// builder's maker still makes a pending element for jidori; the spacing at
// the stretch's ends (start spacing, aki after) and its placement wait for
// the spacing calls of the CJK road.
#pragma once

#include "Required/Linwright/elements/CompositionElement.h"

namespace linwright {

// The frame grid's values a jidori width is made of.
struct JidoriGrid {
    double cellWidth = 0, horizontalScale = 1, characterAki = 0;
};

// count x (cell width x horizontal scale + character aki).
double JidoriTargetWidth(int16_t count, const JidoriGrid& grid);

// A tab or a backspace in jidori text is set as an em space.
char16_t JidoriCharacter(char16_t c);

class JidoriElement final : public CompositionElement {
public:
    // access (may be null: the maker alone decides where the stretch ends)
    // and maker are borrowed.
    JidoriElement(int32_t index, ParagraphTextAccess* access, ElementMaker* maker, int16_t count, bool warichu,
                  const JidoriGrid& grid);

    int32_t Fill(int32_t index, int32_t limit) override;
    // Once, at the stretch's own position: the cells' width, the children's
    // characters, the last child's class and no-break marks at the ends.
    bool Compose(int32_t position, BreakCandidate* out) override;
    std::unique_ptr<CompositionElement> CreateChild(int32_t index) override;
    double NaturalWidth() const override { return m_target; }
    double TargetWidth() const { return m_target; }

private:
    ParagraphTextAccess* m_access;
    ElementMaker* m_maker;
    int16_t m_count;
    bool m_warichu;
    double m_target;
    BreakCandidate m_piece;
    int32_t m_position = -1;
};

} // namespace linwright
