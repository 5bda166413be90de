// The mojikumi walk and its three visitors. Comparisons with 0 take a
// tolerance of 1e-8.
#include "Required/Linwright/spacing/AkiCursor.h"

#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"

#include <cmath>

namespace linwright {

namespace {

constexpr double kTolerance = 1e-8;

// Real spaces keep their spacing cells although they show the space glyph, so the transparency
// tests below let these three characters through.
bool IsSpaceCharacter(char16_t c) { return c == u' ' || c == 0x3000 || c == 9; }

// Flat means the cell can neither shrink nor stretch. Its optimum need not be zero: 6/6/6 is flat,
// 0/6/6 is not.
bool IsFlat(const MojikumiAki& cell)
{
    return std::fabs(cell.minimum - cell.optimum) < kTolerance && std::fabs(cell.maximum - cell.optimum) < kTolerance;
}

// The classes a space or a Latin letter stands in; CJK text is any other
// class but the line and paragraph edges.
bool IsCjkClass(int16_t cls) { return cls != 17 && cls != 18 && cls != 22 && cls != 23; }

} // namespace

// A null run list counts as no runs, which keeps the run lookups in range. Until Init supplies
// characters the count is 0 and Step does nothing.
AkiCursor::AkiCursor(ComposerContext& context, const SpacingRun* runs, int32_t runCount)
    : m_context(context), m_runs(runs), m_runCount(runs ? runCount : 0)
{
}

void AkiCursor::Init(int32_t firstRun, int32_t skip, const GlyphRecord* glyphs, const char16_t* chars, int32_t count,
                     int16_t classAfterEnd, int16_t classBefore)
{
    m_before.Clear();
    m_after.Clear();
    m_beforeFixed = m_afterFixed = m_cellInNumber = false;
    m_glyphs = glyphs;
    m_chars = chars;
    m_count = chars ? count : 0;
    m_index = 0;
    m_classAfterEnd = classAfterEnd;
    m_previousClass = classBefore;
    m_previousChar = 0;
    m_onlyCjk = true;
    m_spaceSeen = m_onlyCjkEnded = false;
    m_inNumber = m_separatorInNumber = false;
    m_tables.classTable = m_context.SpacingTable();
    m_tables.kinsoku = m_context.KinsokuTable();

    // The run that holds the line's first character: skip characters into
    // firstRun, or in a later run when the skip passes its end.
    m_run = firstRun < 0 ? 0 : firstRun;
    // With runs of 3 and 5 characters and a skip of 4, the loop leaves run 1 with offset 1, and 3
    // characters remain after the current one. Empty runs are passed over as well.
    int32_t offset = skip < 0 ? 0 : skip;
    while (m_run < m_runCount && offset >= m_runs[m_run].length) {
        offset -= m_runs[m_run].length > 0 ? m_runs[m_run].length : 0;
        ++m_run;
    }
    // A skip past the last run falls back to that run's start. With no runs the index becomes -1,
    // which the check below and ClassAt both accept.
    if (m_run >= m_runCount) {
        m_run = m_runCount - 1;
        offset = 0;
    }
    m_font = nullptr;
    m_settings = nullptr;
    m_leftInRun = 0;
    if (m_run >= 0) {
        SetFont(m_runs[m_run]);
        m_leftInRun = m_runs[m_run].length - offset - 1;
    }
    // This has to follow SetFont, because the class lookup reads the two rule flags that SetFont
    // copies from the run's style into m_tables.
    m_class = m_count > 0 ? ClassAt(0, m_run) : int16_t(22);
    m_nextClass = m_classAfterEnd;
}

// Loads what depends on the run, so it has to run at each change of run. A run without a font gets
// an em and size of 0, and one without settings has the numbers rule and the equal-character rule
// off.
void AkiCursor::SetFont(const SpacingRun& run)
{
    m_font = run.font;
    m_vertical = (run.flags & kRunVerticalFlags) != 0;
    m_em = m_font ? m_font->EmSize(m_vertical) : 0;
    m_size = m_font ? FromFixed(m_font->FontSize()) : 0;
    // Borrowed: the run style holds its settings for the line's life.
    InterfacePtr<IAsianComposeSettings> settings(run.style, IAsianComposeSettings::kDefaultIID);
    m_settings = settings.get();
    InterfacePtr<IAsianGridSettings> state(run.style, IAsianGridSettings::kDefaultIID);
    m_keepTogether = state && state->GetJidori() > 0;
    m_numbersRule = m_settings && m_settings->GetRensuuji() != kFalse;
    m_tables.noBreakBetweenEqual = m_settings && m_settings->GetBunriKinshi() != kFalse;
    m_tables.numbersRule = m_numbersRule;
}

// Script and direction come from the run passed in, not from the cursor's current font, so the
// look-ahead in Step can class a character of a later run without moving there. The index is not
// checked; callers keep it below the count.
int16_t AkiCursor::ClassAt(int32_t index, int32_t run) const
{
    const SpacingRun* r = run >= 0 && run < m_runCount ? &m_runs[run] : nullptr;
    const int32_t script = r && r->font ? r->font->WritingScript() : 0;
    const bool vertical = r && (r->flags & kRunVerticalFlags) != 0;
    return chars::SpacingClassOf(m_tables, m_chars[index], script, vertical);
}

bool AkiCursor::TakesNoCells(int32_t index, const RunFont* font) const
{
    const char16_t c = m_chars[index];
    if (chars::IsIgnorable(c) || chars::IsLineEnd(c))
        return true;
    // A character the shaper shows as the space glyph without being a space
    // (a marker, a character the font lacks a place for) is transparent.
    return m_glyphs && font && uint32_t(m_glyphs[index].glyph) == font->SpaceGlyph() && !IsSpaceCharacter(c);
}

// A value of -1 means automatic: the cell is left untouched and the caller turns to the table. Any
// other value gives three equal amounts, so a fixed cell has no room to move: 0.25 at an em of 12
// is 3 points throughout.
bool AkiCursor::FixedCell(double v, MojikumiAki& cell) const
{
    if (std::fabs(v + 1) < kTolerance)
        return false;
    cell.Set(v * m_em, v * m_em, v * m_em, 0, 0);
    return true;
}

// Gives a cell without room some elasticity around its unchanged optimum. Only two kinds of
// neighbours qualify: class 18 followed by 17 or 18, and class 17 on either side of CJK text. The
// values scale with the font size, not the em: optimum 2, shrink 0.1 and stretch 0.2 at size 10
// give a minimum of 1 and a maximum of 4.
void AkiCursor::ReplaceFlatCell(MojikumiAki& cell) const
{
    double shrink = 0, stretch = 0;
    if (m_class == 18 && (m_nextClass == 17 || m_nextClass == 18)) {
        shrink = m_context.CjkSpaceValue(2);
        stretch = m_context.CjkSpaceValue(3);
    } else if ((m_class == 17 && IsCjkClass(m_nextClass)) || (m_nextClass == 17 && IsCjkClass(m_class))) {
        shrink = m_context.CjkSpaceValue(0);
        stretch = m_context.CjkSpaceValue(1);
    } else {
        return;
    }
    cell.minimum = cell.optimum - shrink * m_size;
    cell.maximum = cell.optimum + stretch * m_size;
}

void AkiCursor::Advance()
{
    ++m_index;
    if (m_leftInRun > 0) {
        --m_leftInRun;
        return;
    }
    // Empty runs hold no character and are stepped over. After the last run the cursor stays in
    // it, so its font and direction still serve any further characters and Finish.
    int32_t r = m_run + 1;
    while (r < m_runCount && m_runs[r].length <= 0)
        ++r;
    if (r < m_runCount) {
        m_run = r;
        SetFont(m_runs[r]);
        m_leftInRun = m_runs[r].length - 1;
    }
}

// Handles one character and moves the index by one. The visitor hears BeforeCell, SpaceAmount,
// AfterCell and then NextCharacter; the first three may be left out, the last is not.
int16_t AkiCursor::Step(AkiVisitor& visitor)
{
    if (AtEnd())
        return m_class;
    const int32_t i = m_index;
    const char16_t c = m_chars[i];
    // A transparent character still reports NextCharacter so that its glyph record moves with the
    // rest. The previous character and class stay as they are, so the characters on either side of
    // it are spaced as direct neighbours.
    if (TakesNoCells(i, m_font)) {
        visitor.NextCharacter(*this);
        Advance();
        if (!AtEnd())
            m_class = ClassAt(m_index, m_run);
        return m_class;
    }

    IMojikumiTable* spacing = m_tables.classTable;
    IKinsokuTable* kinsoku = m_tables.kinsoku;
    const char16_t previous = m_previousChar;

    // The next character that takes cells, and its class.
    char16_t next = 0;
    m_nextClass = m_classAfterEnd;
    {
        // The look-ahead walks on copies of the run position, leaving the cursor's own run and
        // font in place for the current character. If it finds nothing, next stays 0 and the class
        // after the end applies.
        int32_t run = m_run, left = m_leftInRun;
        for (int32_t j = i + 1; j < m_count; ++j) {
            if (left > 0) {
                --left;
            } else {
                int32_t r = run + 1;
                while (r < m_runCount && m_runs[r].length <= 0)
                    ++r;
                if (r < m_runCount) {
                    run = r;
                    left = m_runs[r].length - 1;
                }
            }
            const char16_t cj = m_chars[j];
            const RunFont* font = run >= 0 && run < m_runCount ? m_runs[run].font : m_font;
            // Unlike TakesNoCells, this test does not skip line ends: a line end must be found as
            // the next character so that the letter gap before it is dropped below.
            if (chars::IsIgnorable(cj) ||
                (m_glyphs && font && uint32_t(m_glyphs[j].glyph) == font->SpaceGlyph() && !IsSpaceCharacter(cj)))
                continue;
            next = cj;
            m_nextClass = ClassAt(j, run);
            break;
        }
    }

    // Only CJK text since the line start: spaces pass, the first other
    // character without the East Asian bit, or any after a space, ends it.
    if (m_onlyCjk) {
        if (c == u' ' || c == 0x3000)
            m_spaceSeen = true;
        else if (m_spaceSeen || !UnicodeClass::HasTypeBits(c, UnicodeClass::kEastAsian)) {
            // This change is one-way; only Init starts the state again.
            m_onlyCjk = false;
            m_onlyCjkEnded = true;
        }
    }

    // Numbers take no table spacing inside them. The separators are the
    // Western ones (the context's CJK separator flag is not kept yet).
    constexpr bool kCjkSeparators = false;
    if (m_numbersRule) {
        m_inNumber = chars::InNumber(previous, c, kCjkSeparators, m_inNumber);
        m_separatorInNumber = chars::SeparatorInNumber(previous, c, next, kCjkSeparators);
    }
    const bool inseparable = kinsoku && kinsoku->IsInseparableChar(c) != kFalse && m_tables.noBreakBetweenEqual;

    // Before.
    const bool beforeInNumber = m_numbersRule && m_inNumber;
    // For two equal inseparable characters in a row, the second loses its before cell and the
    // first its after cell, so no table spacing parts them. The keep-together setting lifts this
    // for the after cell only.
    const bool allowedBefore = !(inseparable && c == previous) && !beforeInNumber;
    // A fixed amount is tried first and is handed over even where the number or inseparable rule
    // bars table spacing.
    m_beforeFixed = m_settings && FixedCell(m_settings->GetAkiBefore(), m_before);
    if (!m_beforeFixed) {
        if (allowedBefore && spacing)
            spacing->GetAkiBeforeScaled(m_class, m_previousClass, m_em, m_before);
        else
            m_before.Clear();
    }
    if (m_beforeFixed || allowedBefore) {
        m_cellInNumber = beforeInNumber;
        visitor.BeforeCell(*this, m_before);
    }

    // After.
    const bool afterInNumber =
        m_numbersRule && (chars::InNumber(c, next, kCjkSeparators, m_inNumber) || m_separatorInNumber);
    const bool allowedAfter = !(inseparable && c == next && !m_keepTogether) && !afterInNumber;
    m_afterFixed = m_settings && FixedCell(m_settings->GetAkiAfter(), m_after);
    if (!m_afterFixed) {
        if (allowedAfter && spacing)
            spacing->GetAkiAfterScaled(m_class, m_nextClass, m_em, m_after);
        else
            m_after.Clear();
    }
    if (m_afterFixed || allowedAfter) {
        // A character before a line end gets no letter gap, and neither does one whose after
        // amount is fixed.
        if (m_nextClass != 22 && !chars::IsLineEnd(next) && !m_afterFixed)
            visitor.SpaceAmount(*this, m_em);
        // Fixed cells are flat by construction, so without the first test they would be made
        // elastic here.
        if (!m_afterFixed && IsFlat(m_after))
            ReplaceFlatCell(m_after);
        m_cellInNumber = afterInNumber;
        visitor.AfterCell(*this, m_after);
    }

    // This has to come before Advance, since the writers read the index and direction of the
    // character just handled.
    visitor.NextCharacter(*this);
    m_previousChar = c;
    if (m_numbersRule)
        m_inNumber = chars::InNumber(c, next, kCjkSeparators, m_inNumber);
    const int16_t nextClass = m_nextClass;
    m_previousClass = m_class;
    Advance();
    // The class found by the look-ahead belongs to the next character that takes cells. If a
    // transparent one comes first, it is given its own class below.
    m_class = nextClass;
    if (!AtEnd() && TakesNoCells(m_index, m_font))
        m_class = ClassAt(m_index, m_run);
    return m_class;
}

// Continues from the current index, so a line can be walked in several stretches with growing
// ends.
void AkiCursor::Walk(AkiVisitor& visitor, int32_t end)
{
    if (end > m_count)
        end = m_count;
    while (m_index < end)
        Step(visitor);
}

// ---- visitors ----

void AkiCollector::Cell(const AkiCursor& cursor, const MojikumiAki& cell, bool fixed)
{
    if (cursor.CellInNumber() && !fixed)
        return;
    // The two tests are independent, so one cell can feed both directions. A cell of 0/6/9 adds 6
    // to a shrink list and 3 to the stretch list under the same key.
    if (cell.optimum - cell.minimum > kTolerance)
        m_lists.Add(cell.shrinkList != 0 ? kShrinkListB : kShrinkListA, cell.priority, cell.optimum - cell.minimum);
    if (cell.maximum - cell.optimum > kTolerance)
        m_lists.Add(kStretchList, cell.priority, cell.maximum - cell.optimum);
}

void AkiCollector::AfterCell(const AkiCursor& cursor, const MojikumiAki& cell) { Cell(cursor, cell, cursor.AfterFixed()); }
void AkiCollector::BeforeCell(const AkiCursor& cursor, const MojikumiAki& cell)
{
    Cell(cursor, cell, cursor.BeforeFixed());
}

void AkiCollector::SpaceAmount(const AkiCursor&, double em)
{
    m_lists.Add(kStretchList, 12, em);
    m_lists.Add(kShrinkListA, 12, em);
}

// The record moves by the spacing of earlier characters, and its own spacing joins the shift
// afterwards. With 1 point before and 2 after, this record gains nothing, its offset gains 1
// point, and the records after it move 3 points further.
void AkiAdvanceWriter::NextCharacter(const AkiCursor& cursor)
{
    const int32_t i = cursor.Index();
    if (m_glyphs) {
        int32_t& position = cursor.Vertical() ? m_glyphs[i].y : m_glyphs[i].x;
        position += m_shift;
    }
    if (m_offsets)
        m_offsets[i] += ToFixed(m_pendingBefore);
    // Before and after are added first and rounded once; the pending amounts are then cleared so
    // that they don't count again for the next character.
    m_shift += ToFixed(m_pendingBefore + m_pendingAfter);
    m_pendingBefore = m_pendingAfter = 0;
}

int32_t AkiAdvanceWriter::Finish(const AkiCursor& cursor)
{
    if (m_glyphs) {
        // Records before the index were moved during the walk. After a full walk only the end
        // record is left; after a shorter one the remaining characters move too. The records must
        // number count + 1.
        for (int32_t k = cursor.Index(); k <= cursor.Count(); ++k) {
            int32_t& position = cursor.Vertical() ? m_glyphs[k].y : m_glyphs[k].x;
            position += m_shift;
        }
    }
    return m_shift;
}

// Gives the change from the optimum, not the whole cell, and it is negative when shrinking: a cell
// with minimum 0 and optimum 6 at a ratio of 0.5 yields -3 points.
double AkiApplier::Amount(const AkiCursor& cursor, const MojikumiAki& cell, bool fixed) const
{
    if (cursor.CellInNumber() && !fixed)
        return 0;
    if (m_stretching) {
        if (cell.maximum - cell.optimum > kTolerance)
            return (cell.maximum - cell.optimum) * m_ratios.Get(kStretchList, cell.priority);
        return 0;
    }
    if (cell.optimum - cell.minimum > kTolerance)
        return (cell.minimum - cell.optimum) *
               m_ratios.Get(cell.shrinkList != 0 ? kShrinkListB : kShrinkListA, cell.priority);
    return 0;
}

void AkiApplier::AfterCell(const AkiCursor& cursor, const MojikumiAki& cell)
{
    m_pendingAfter += Amount(cursor, cell, cursor.AfterFixed());
}

void AkiApplier::BeforeCell(const AkiCursor& cursor, const MojikumiAki& cell)
{
    m_pendingBefore += Amount(cursor, cell, cursor.BeforeFixed());
}

// Reads the same key and lists that AkiCollector filled for letter gaps. The amount joins the
// after part, so it widens or narrows the advance without shifting the glyph's own offset: an em
// of 12 at a ratio of 0.05 is 0.6 points.
void AkiApplier::SpaceAmount(const AkiCursor&, double em)
{
    if (m_stretching)
        m_pendingAfter += em * m_ratios.Get(kStretchList, 12);
    else
        m_pendingAfter -= em * m_ratios.Get(kShrinkListA, 12);
}

} // namespace linwright
