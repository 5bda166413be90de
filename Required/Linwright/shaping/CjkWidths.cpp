// CJK widths: the width mode tests in the order they are tried, the width
// rules' driver and the aki around elements. Reals compare with 1e-8.
#include "Required/Linwright/shaping/CjkWidths.h"

#include <cmath>

namespace linwright {

using fontrel::Fixed;
using fontrel::MakeTag;
using fontrel::ToFixed;

namespace {

// Slack for comparing reals, so that rounding noise in a cell's bounds isn't taken for room to
// stretch or shrink.
constexpr double kTolerance = 1e-8;

// A feature listed with value 0 counts as not asked for, and the search goes on past it, so a
// later non-zero entry for the same tag still counts.
bool Asks(const RunValues& v, uint32_t tag)
{
    for (const auto& [t, value] : v.features)
        if (t == tag && value != 0)
            return true;
    return false;
}

bool IsCjkKind(int32_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 25; }

// An aki of -1 means automatic; other values, 0 included, are the run's own setting in ems.
bool Automatic(double aki) { return std::fabs(aki + 1) <= kTolerance; }

// Room is recorded per priority as a distance from the optimum. A cell of 2, 5, 8 (minimum,
// optimum, maximum) adds 3 to each list; one with equal bounds adds nothing.
void Record(PriorityAdjustmentLists* collector, const MojikumiAki& cell)
{
    if (!collector)
        return;
    if (cell.optimum - cell.minimum > kTolerance)
        collector->Add(kShrinkListA, cell.priority, cell.optimum - cell.minimum);
    if (cell.maximum - cell.optimum > kTolerance)
        collector->Add(kStretchList, cell.priority, cell.maximum - cell.optimum);
}

} // namespace

// The first match wins, so the order of the tests is the precedence. Returns 0 when no width
// feature applies.
uint32_t FeatureWidthsOf(const RunValues& v, bool vertical)
{
    const EngineFont& font = v.font;
    if (font.LayoutFeatureCount() == 0)
        return 0;
    if (v.otfProportional) {
        // Vertical text prefers vpal but falls back to palt; when the font has neither, the later
        // tests still run.
        if (vertical && font.HasFeature(MakeTag("vpal")))
            return MakeTag("vpal");
        if (font.HasFeature(MakeTag("palt")))
            return MakeTag("palt");
    }
    for (uint32_t tag : {MakeTag("pwid"), MakeTag("hwid"), MakeTag("twid"), MakeTag("qwid")})
        if (Asks(v, tag) && font.HasFeature(tag))
            return tag;
    const uint32_t alternate = vertical ? MakeTag("vhal") : MakeTag("halt");
    if (Asks(v, alternate) && font.HasFeature(alternate))
        return alternate;
    // Automatic kerning from the font brings in palt without its being asked for, but only when
    // the font has both kern and palt.
    if (v.kern == kAutomaticKern && v.kerningMethod == kFontKerningMethod && font.HasFeature(MakeTag("kern")) &&
        font.HasFeature(MakeTag("palt")))
        return MakeTag("palt");
    return 0;
}

bool IsProportional(const RunValues& v, bool vertical)
{
    if (!IsCjkKind(v.font.kind))
        return true;
    // Having the proportional metrics is enough here; the run need not ask for them.
    const bool proportionalMetrics = v.font.HasFeature(vertical ? MakeTag("vpal") : MakeTag("palt"));
    if (proportionalMetrics || FeatureWidthsOf(v, vertical) != 0)
        return true;
    return v.kern == kAutomaticKern && v.kerningMethod == kProportionalKerningMethod;
}

// Adds the rules' left and right space to the glyph positions of runs first to end and returns
// where the text then ends. Without rules, runs only get their proportional flag and endAt comes
// back unchanged.
Fixed ApplyCJKWidths(std::vector<StyleRun>& runs, size_t first, size_t end, RunValuesReader& reader,
                     std::span<fontrel::GlyphRecord> glyphs, std::u16string_view chars, Fixed endAt, bool hasNext,
                     GlyphWidthRules* rules, std::span<int32_t> perGlyph)
{
    Fixed shift = 0;
    size_t at = 0;
    double lastLeft = 0, lastRight = 0;
    const fontrel::GlyphRecord* last = nullptr;
    for (size_t r = first; r < end; ++r) {
        StyleRun& run = runs[r];
        // A negative count must become 0 before the cast, or it would turn into a huge size.
        const size_t count = size_t(std::max(run.glyphCount, 0));
        if (count == 0)
            continue;
        const RunValues& v = *reader.ValuesOf(run.style.get());
        const bool vertical = (run.flags & (kRunUpright | kRunRotatedRoman)) != 0;
        const bool proportional = IsProportional(v, vertical);
        if (proportional)
            run.flags |= kRunCJKWidth;
        // The advance below may read the glyph just after the run, so a run without one isn't
        // adjusted. Its glyphs are still counted, which keeps at on the start of the next run.
        if (!rules || at + count >= glyphs.size()) {
            at += count;
            continue;
        }
        const RunValues* next = r + 1 < runs.size() ? reader.ValuesOf(runs[r + 1].style.get()) : nullptr;
        // Taken before the loop moves this run's glyphs: both positions are still unshifted, so
        // their difference is the true advance.
        const Fixed lastAdvance =
            r + 1 < end ? glyphs[at + count].x - glyphs[at + count - 1].x : endAt - glyphs[at + count - 1].x;
        // The start is clamped because substr throws when it lies past the end of the text.
        rules->SetUp(glyphs.subspan(at, count), chars.substr(std::min(at, chars.size())), v, next, lastAdvance);
        for (size_t i = 0; i < count; ++i) {
            double left = 0, right = 0;
            rules->Adjust(int32_t(i), vertical, proportional, &left, &right);
            // A glyph moves by the space gathered before it; its own space moves only what
            // follows. With glyphs at 0 and 10 and -0.5 from each, they land at 0 and 9.5, and the
            // shift carried on is -1.
            glyphs[at + i].x += shift;
            shift += ToFixed(left + right);
            if (at + i < perGlyph.size())
                perGlyph[at + i] += ToFixed(left);
            lastLeft = left;
            lastRight = right;
        }
        // Runs after the loop, so it sees the moved positions. It gets an empty span when perGlyph
        // doesn't cover the whole run.
        if (vertical)
            rules->VerticalFixUp(glyphs.subspan(at, count),
                                 at + count <= perGlyph.size() ? perGlyph.subspan(at, count) : std::span<int32_t>());
        last = &glyphs[at + count - 1];
        at += count;
    }
    if (rules && hasNext && last) {
        const double a = lastRight + (perGlyph.empty() ? 0 : lastLeft);
        const Fixed advance = (at < glyphs.size() ? glyphs[at].x : endAt) - last->x;
        return ToFixed(a) + last->x + advance;
    }
    return endAt + (rules ? shift : 0);
}

namespace {
MojikumiAki CellBefore(const RunValues& v, AkiCells* table, int16_t ownClass, int16_t previousClass);
MojikumiAki CellAfter(const RunValues& v, AkiCells* table, int16_t ownClass, int16_t nextClass);
} // namespace

// Gives the optimum space on both sides of an element and, with a collector, records how far each
// may give. AkiAroundJustified later reads the same cells, so both need the same classes and table
// for the ratios to fit.
void AkiAround(const RunValues& v, AkiCells* table, PriorityAdjustmentLists* collector, int16_t previousClass,
               int16_t ownClass, int16_t nextClass, double* before, double* after)
{
    const double em = v.em;
    const MojikumiAki cell = CellBefore(v, table, ownClass, previousClass);
    *before = cell.optimum;
    Record(collector, cell);

    const MojikumiAki next = CellAfter(v, table, ownClass, nextClass);
    *after = next.optimum;
    Record(collector, next);
    // An element followed by something on the line can also take up to one em of stretch after it,
    // under its own priority class.
    if (collector && nextClass != 0 && nextClass != kLineEndClass)
        collector->Add(kStretchList, kElementClass, em);
}

namespace {

// What a cell comes to beyond its optimum, as AkiAround recorded its room.
double Justified(const MojikumiAki& cell, const PriorityAdjustmentLists& ratios, bool stretching)
{
    // The tests match those in Record, so a cell that recorded no room takes no share. With
    // optimum 5, maximum 8 and a ratio of 0.5 this gives 1.5.
    if (stretching)
        return cell.maximum - cell.optimum > kTolerance
                   ? (cell.maximum - cell.optimum) * ratios.Get(kStretchList, cell.priority)
                   : 0.0;
    // The difference is taken the other way round so that shrinking comes out negative: optimum 5,
    // minimum 2 and a ratio of 0.5 give -1.5.
    return cell.optimum - cell.minimum > kTolerance
               ? (cell.minimum - cell.optimum) * ratios.Get(kShrinkListA, cell.priority)
               : 0.0;
}

// Passes the value through Fixed so that the result is one Fixed can hold exactly.
double Rounded(double x) { return double(ToFixed(x)) / 65536.0; }

// The cells AkiAround reads: the run's own aki when set, else the table's.
MojikumiAki CellBefore(const RunValues& v, AkiCells* table, int16_t ownClass, int16_t previousClass)
{
    MojikumiAki cell;
    // A set aki makes all three bounds equal, so it never stretches or shrinks: 0.25 at an em of
    // 12 gives 3, 3, 3. An automatic aki without a table leaves the cell as constructed.
    if (!Automatic(v.akiBefore))
        cell.Set(v.akiBefore * v.em, v.akiBefore * v.em, v.akiBefore * v.em, 0, 0);
    else if (table)
        cell = table->Before(ownClass, previousClass, v.em);
    return cell;
}
MojikumiAki CellAfter(const RunValues& v, AkiCells* table, int16_t ownClass, int16_t nextClass)
{
    MojikumiAki cell;
    if (!Automatic(v.akiAfter))
        cell.Set(v.akiAfter * v.em, v.akiAfter * v.em, v.akiAfter * v.em, 0, 0);
    else if (table && nextClass != 0)
        cell = table->After(ownClass, nextClass, v.em);
    return cell;
}

} // namespace

// Gives only the change from the optimum, so the caller must add it to what AkiAround returned.
void AkiAroundJustified(const RunValues& v, AkiCells* table, const PriorityAdjustmentLists& ratios, bool stretching,
                        int16_t previousClass, int16_t ownClass, int16_t nextClass, double* before, double* after)
{
    *before = Rounded(Justified(CellBefore(v, table, ownClass, previousClass), ratios, stretching));
    double a = Justified(CellAfter(v, table, ownClass, nextClass), ratios, stretching);
    if (nextClass != 0 && nextClass != kLineEndClass) {
        const double gap = v.em * ratios.Get(stretching ? kStretchList : kShrinkListA, kElementClass);
        a += stretching ? gap : -gap;
    }
    *after = Rounded(a);
}

// Returns the table's optimum before the first class at a paragraph start. It is 0 when the run
// sets its own aki before.
double ParagraphStartSpacing(const RunValues& firstRun, AkiCells* table, int16_t firstClass, bool startsParagraph)
{
    if (!startsParagraph || !table || !Automatic(firstRun.akiBefore))
        return 0;
    const double optimum = table->Before(firstClass, kParagraphStartClass, firstRun.em).optimum;
    // Noise around zero becomes an exact 0, so callers can compare with 0 directly.
    return std::fabs(optimum) <= kTolerance ? 0.0 : optimum;
}

} // namespace linwright
