// A warichu note as one element of the line: its text is composed by
// ordinary children (made by the child maker while the style runs keep
// warichu on), their candidates are laid out over the note's lines, and
// the line gets the note as one piece: the widest line's width, the note's
// characters, and break flags that mark it as warichu (0x400, with 0x800
// when the piece starts the note's group). The ways to split the note at
// a line end are kept with it, narrowest first.
//
// The children's text is set at the note's reduced size (their glyph
// records scaled from each child's start; the text access keeps the run
// styles as they are).
//
// Not here yet: the split pieces are not offered as candidates (the line
// pieces that would set a split note's two parts wait for the line
// composition of the Japanese composers), and the output hooks wait for
// the line output.
#pragma once

#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/elements/WarichuLayout.h"

namespace linwright {

struct WarichuValues {
    int16_t lines = 2;
    double size = 0.5; // of the text's size
    int16_t minCharsBefore = 1, minCharsAfter = 1;
    int32_t alignment = 0;
};

// The note's characters as its children read them: U+0007 becomes U+FEFF,
// a backspace or a tab an em space.
char16_t WarichuCharacter(char16_t c);

// The warichu values of a run style (its IWarichuSettings; the defaults
// without one).
WarichuValues WarichuValuesOf(IZelUnknown* style);
// Whether a note at index starts its warichu group: at the text's or the
// paragraph's start, or after a character whose warichu is off.
bool WarichuStartsGroup(ParagraphTextAccess* access, int32_t index);

class WarichuElement final : public CompositionElement {
public:
    // access (may be null: the maker alone decides where the note ends) and
    // maker are borrowed; startsGroup: the note starts its warichu group.
    WarichuElement(int32_t index, ParagraphTextAccess* access, ElementMaker* maker, const WarichuValues& values,
                   bool startsGroup);

    int32_t Fill(int32_t index, int32_t limit) override;
    // The note laid out once, handed as one candidate at the note's own
    // position (asked again there, the same piece); nothing elsewhere.
    bool Compose(int32_t position, BreakCandidate* out) override;
    std::unique_ptr<CompositionElement> CreateChild(int32_t index) override;
    // A note is set as an ideograph on both sides.
    std::optional<int16_t> FirstClass() const override;
    std::optional<int16_t> LastClass() const override;

    bool LaidOut() const { return m_laidOut; }
    bool TooLong() const { return m_layout.TooLong(); }
    const WarichuLayout& Layout() const { return m_layout; }
    const WarichuResults& Splits() const { return m_splits; }

private:
    void LayOut(int32_t position);

    ParagraphTextAccess* m_access;
    ElementMaker* m_maker;
    WarichuValues m_values;
    WarichuLayout m_layout;
    WarichuResults m_splits;
    BreakCandidate m_piece;
    bool m_startsGroup;
    bool m_laidOut = false;
    int32_t m_position = -1;
};

} // namespace linwright
