// The drop cap as an element of the paragraph's tree: the first characters
// of the paragraph (as many as the composition style's drop cap takes,
// with the spaces after them) filled as children of their own, their
// spaces kept from breaking, and offered to the first line as one piece
// that cannot be broken inside.
//
// Not here yet: the size override that sets the characters at the block's
// size (the host's point-size attribute duplicated at the scale of
// ComputeDropCapGeometry), the space after from the tracking and kern
// values, the line search that finds where the block fits across its
// lines and the intrusion that sets the next lines beside it (they need
// the line state and placement of the compose driver), and the output's
// baseline shift. Until then the piece is as wide as its children at the
// text's own size. The host's composition style keeps no drop cap yet, so
// the factory makes this element only for a DropCapQuery that answers one.
#pragma once

#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/elements/DropCap.h"

namespace linwright {

class DropCapElement final : public CompositionElement {
public:
    // access and maker are borrowed; characters and lines as the style sets
    // them (the factory only chooses a drop cap of at least 1 over 2).
    DropCapElement(int32_t index, ParagraphTextAccess* access, ElementMaker* maker, int16_t characters,
                   int16_t lines, bool japanese, bool vertical);

    // Counts the characters from index, then fills the children with the
    // space filter on the access, up to the smaller of limit and the count.
    int32_t Fill(int32_t index, int32_t limit) override;
    // Once, at the drop cap's own position: its characters as one piece,
    // as wide as the children and the space after.
    bool Compose(int32_t position, BreakCandidate* out) override;
    // Japanese: tatechuyoko (vertical, run flag 0x2), ruby (0x10 without
    // 0x8000), else a text run; Roman: a text run. None past the drop cap.
    std::unique_ptr<CompositionElement> CreateChild(int32_t index) override;
    double NaturalWidth() const override { return CompositionElement::NaturalWidth() + m_spaceAfter; }

    DropCapCharacters Taken() const { return m_taken; }
    int16_t Lines() const { return m_lines; }

private:
    ParagraphTextAccess* m_access;
    ElementMaker* m_maker;
    int16_t m_characters, m_lines;
    bool m_japanese, m_vertical;
    DropCapCharacters m_taken;
    double m_spaceAfter = 0;
    BreakCandidate m_piece;
    int32_t m_position = -1;
};

} // namespace linwright
