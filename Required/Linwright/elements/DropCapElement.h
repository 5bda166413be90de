// The drop cap as an element of the paragraph's tree: the first characters
// of the paragraph (as many as the composition style's drop cap takes,
// with the spaces after them) filled as children of their own, their
// spaces kept from breaking, set at the size that makes them span their
// lines (ComputeDropCapGeometry over the fonts' DropCapFonts: the
// children's glyph records scaled in place, so line output reads them as
// any line builder's) and offered to the first line as one piece that
// cannot be broken inside, as wide as the block and the space after it.
// The lines after the first start beside the block (the composer carries
// its width to them as an intrusion); its characters are drawn at the
// scaled size, their baseline the drop depth below the first line's.
//
// Not here yet: the line search that moves the block down or right where
// the frame has no room for it (the block stands at the line's start), and
// the frame grid's pitches (the body leading is the pitch).
#pragma once

#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/elements/DropCap.h"

namespace linwright {

// What a drop cap reads of its text's fonts (points; 0 when unknown).
class DropCapFonts {
public:
    virtual ~DropCapFonts() = default;
    virtual double PointSize(IZelUnknown* style) = 0;
    // The height of the style's capitals (roman) or of its em box at size 1.
    virtual double UnitHeight(IZelUnknown* style, bool roman) = 0;
    // The distance from one baseline to the next in the style.
    virtual double Leading(IZelUnknown* style) = 0;
    // What follows the style's last character: its tracking and the
    // explicit kern value times its em.
    virtual double SpaceAfter(IZelUnknown* style) = 0;
};

class DropCapElement final : public CompositionElement {
public:
    // access and maker are borrowed; characters and lines as the style sets
    // them (the factory only chooses a drop cap of at least 1 over 2).
    DropCapElement(int32_t index, ParagraphTextAccess* access, ElementMaker* maker, int16_t characters,
                   int16_t lines, bool japanese, bool vertical);

    // Where the geometry reads its fonts (borrowed; null: the drop cap
    // keeps the text's own size).
    void SetFonts(DropCapFonts* fonts) { m_fonts = fonts; }

    // Counts the characters from index, then fills the children with the
    // space filter on the access, up to the smaller of limit and the count.
    int32_t Fill(int32_t index, int32_t limit) override;
    // Once, at the drop cap's own position: its characters as one piece,
    // as wide as the scaled children and the space after.
    bool Compose(int32_t position, BreakCandidate* out) override;
    // Japanese: tatechuyoko (vertical, run flag 0x2), ruby (0x10 without
    // 0x8000), else a text run; Roman: a text run. None past the drop cap.
    std::unique_ptr<CompositionElement> CreateChild(int32_t index) override;
    double NaturalWidth() const override { return CompositionElement::NaturalWidth() + m_spaceAfter; }

    DropCapCharacters Taken() const { return m_taken; }
    int16_t Lines() const { return m_lines; }
    // After Compose: the factor on the characters' size (1: unscaled), how
    // far their baseline lies below the first line's, and the block's width
    // with the space after it.
    double Scale() const { return m_geometry.scale; }
    double DropDepth() const { return m_geometry.dropDepth; }
    double BlockWidth() const { return m_piece.width; }

private:
    // The geometry of the block from the children's fonts; false when it
    // cannot be set (the drop cap keeps the text's size).
    bool Measure(DropCapGeometry* out);

    ParagraphTextAccess* m_access;
    ElementMaker* m_maker;
    DropCapFonts* m_fonts = nullptr;
    int16_t m_characters, m_lines;
    bool m_japanese, m_vertical;
    DropCapCharacters m_taken;
    double m_spaceAfter = 0;
    DropCapGeometry m_geometry;
    BreakCandidate m_piece;
    int32_t m_position = -1;
};

} // namespace linwright
