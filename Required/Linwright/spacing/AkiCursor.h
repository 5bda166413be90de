// CJK character spacing (mojikumi): the walk over a line's characters that
// works out, for each character, the spacing cell before it and after it
// from the paragraph's mojikumi table (or a fixed amount set on the
// character), and hands the cells to a visitor. One walk, three visitors:
// collecting the stretch and shrink capacities by priority key, adding the
// natural spacing to the glyphs' advances, and applying the ratios the
// priority distribution chose.
//
// Cells are in points (the table's em values times the run's em); the
// table is looked up as the mojikumi table keeps it: before a character of
// class A that B precedes, after it when B follows.
#pragma once

#include "Required/Linwright/chars/CharacterClasses.h"
#include "Required/Linwright/glyphs/RunFont.h"
#include "Required/Linwright/justify/JustificationValues.h"

#include "Platform/Public/MojikumiAki.h"

#include <cstdint>

class IAsianComposeSettings;
class IZelUnknown;

namespace linwright {

class ComposerContext;

// The run flags the walk reads (the shaping half's run list).
inline constexpr int32_t kRunVerticalFlags = 0x48;

// One run of the line as the walk sees it: its length in characters, its
// flags, its font and its run style (IAsianComposeSettings 0x420c and
// IAsianGridSettings 0x420e), both borrowed.
struct SpacingRun {
    int32_t length = 0;
    int32_t flags = 0;
    const RunFont* font = nullptr;
    IZelUnknown* style = nullptr;
};

class AkiCursor;

// The three uses of the walk, one operation per event, in slot order.
class AkiVisitor {
public:
    virtual ~AkiVisitor() = default;
    virtual void AfterCell(const AkiCursor& cursor, const MojikumiAki& cell) = 0;
    virtual void BeforeCell(const AkiCursor& cursor, const MojikumiAki& cell) = 0;
    // The letter gap after the character, worth em points at key 12.
    virtual void SpaceAmount(const AkiCursor& cursor, double em) = 0;
    virtual void NextCharacter(const AkiCursor& cursor) = 0;
};

class AkiCursor {
public:
    // runs: the line's runs (the first, firstRun, starts skip characters
    // before the line); glyphs: count + 1 records (the last the end
    // position), chars: count characters, both from the line's first
    // character; classAfterEnd: the class of what follows the line (22 at
    // a line end); classBefore: the class before the first character (22
    // at a line start, 23 at the paragraph's).
    AkiCursor(ComposerContext& context, const SpacingRun* runs, int32_t runCount);
    void Init(int32_t firstRun, int32_t skip, const GlyphRecord* glyphs, const char16_t* chars, int32_t count,
              int16_t classAfterEnd, int16_t classBefore);

    // The current character's cells to the visitor, then on to the next;
    // answers the class of the character it moved to.
    int16_t Step(AkiVisitor& visitor);
    // Steps while the index is below end (and the count).
    void Walk(AkiVisitor& visitor, int32_t end);
    bool AtEnd() const { return m_index >= m_count; }

    // ---- what the visitors read ----
    int32_t Index() const { return m_index; }
    int32_t Count() const { return m_count; }
    bool Vertical() const { return m_vertical; }
    double EmSize() const { return m_em; }
    double FontSize() const { return m_size; }
    const MojikumiAki& Before() const { return m_before; }
    const MojikumiAki& After() const { return m_after; }
    bool BeforeFixed() const { return m_beforeFixed; }
    bool AfterFixed() const { return m_afterFixed; }
    // The cell being handed over lies inside a number (the numbers rule).
    bool CellInNumber() const { return m_cellInNumber; }
    int16_t PreviousClass() const { return m_previousClass; }
    int16_t CurrentClass() const { return m_class; }
    int16_t NextClass() const { return m_nextClass; }
    // The state "only CJK text since the line start" ended during the walk.
    bool LineStartStateEnded() const { return m_onlyCjkEnded; }

private:
    void SetFont(const SpacingRun& run);
    void Advance();
    int16_t ClassAt(int32_t index, int32_t run) const;
    bool TakesNoCells(int32_t index, const RunFont* font) const;
    bool FixedCell(double v, MojikumiAki& cell) const;
    void ReplaceFlatCell(MojikumiAki& cell) const;

    ComposerContext& m_context;
    const SpacingRun* m_runs;
    int32_t m_runCount;

    MojikumiAki m_before, m_after;
    bool m_beforeFixed = false, m_afterFixed = false, m_cellInNumber = false;
    int16_t m_previousClass = 22, m_class = 22, m_nextClass = 22, m_classAfterEnd = 22;
    double m_size = 0, m_em = 0;
    const RunFont* m_font = nullptr;
    IAsianComposeSettings* m_settings = nullptr;
    const GlyphRecord* m_glyphs = nullptr;
    const char16_t* m_chars = nullptr;
    int32_t m_count = 0;
    int32_t m_index = 0, m_run = 0, m_leftInRun = 0;
    char16_t m_previousChar = 0;
    bool m_onlyCjk = true, m_spaceSeen = false, m_onlyCjkEnded = false;
    bool m_vertical = false, m_keepTogether = false, m_numbersRule = false;
    bool m_inNumber = false;        // the pair (previous, current) lies inside a number
    bool m_separatorInNumber = false;
    chars::CjkTables m_tables;
};

// Collects the line's spacing capacities: a cell that can shrink adds
// (optimum - minimum) to shrink list A or B under its key, one that can
// stretch (maximum - optimum) to the stretch list; a letter gap adds its em
// under key 12 to the stretch list and shrink list A. Cells inside a number
// (not fixed) add nothing.
class AkiCollector final : public AkiVisitor {
public:
    explicit AkiCollector(PriorityAdjustmentLists& lists) : m_lists(lists) {}
    void AfterCell(const AkiCursor& cursor, const MojikumiAki& cell) override;
    void BeforeCell(const AkiCursor& cursor, const MojikumiAki& cell) override;
    void SpaceAmount(const AkiCursor& cursor, double em) override;
    void NextCharacter(const AkiCursor&) override {}

private:
    void Cell(const AkiCursor& cursor, const MojikumiAki& cell, bool fixed);
    PriorityAdjustmentLists& m_lists;
};

// Writes spacing into the glyph records: each character's spacing (before
// and after) widens its advance, so every later record moves by it
// (x, or y in vertical text), rounded to 16.16 half up per character; the
// before part also goes to the glyph's own offset when offsets are kept.
// Finish moves the end record by the total.
class AkiAdvanceWriter : public AkiVisitor {
public:
    AkiAdvanceWriter(GlyphRecord* glyphs, int32_t* glyphOffsets) : m_glyphs(glyphs), m_offsets(glyphOffsets) {}
    void NextCharacter(const AkiCursor& cursor) override;
    // The end record (index count) moves by the total; answers the total (16.16).
    int32_t Finish(const AkiCursor& cursor);
    int32_t Total() const { return m_shift; }

protected:
    double m_pendingBefore = 0, m_pendingAfter = 0;

private:
    GlyphRecord* m_glyphs;
    int32_t* m_offsets;
    int32_t m_shift = 0;
};

// The natural spacing: each cell's optimum.
class AkiNaturalWidths final : public AkiAdvanceWriter {
public:
    using AkiAdvanceWriter::AkiAdvanceWriter;
    void AfterCell(const AkiCursor&, const MojikumiAki& cell) override { m_pendingAfter += cell.optimum; }
    void BeforeCell(const AkiCursor&, const MojikumiAki& cell) override { m_pendingBefore += cell.optimum; }
    void SpaceAmount(const AkiCursor&, double) override {}
};

// The justified spacing: stretching, a cell adds (maximum - optimum) times
// its key's stretch ratio; shrinking, (minimum - optimum) times its key's
// ratio in list A or B; a letter gap adds or takes its em times key 12's
// ratio. ratios: the lists after Distribute.
class AkiApplier final : public AkiAdvanceWriter {
public:
    AkiApplier(GlyphRecord* glyphs, int32_t* glyphOffsets, const PriorityAdjustmentLists& ratios, bool stretching)
        : AkiAdvanceWriter(glyphs, glyphOffsets), m_ratios(ratios), m_stretching(stretching)
    {
    }
    void AfterCell(const AkiCursor& cursor, const MojikumiAki& cell) override;
    void BeforeCell(const AkiCursor& cursor, const MojikumiAki& cell) override;
    void SpaceAmount(const AkiCursor& cursor, double em) override;

private:
    double Amount(const AkiCursor& cursor, const MojikumiAki& cell, bool fixed) const;
    const PriorityAdjustmentLists& m_ratios;
    bool m_stretching;
};

} // namespace linwright
