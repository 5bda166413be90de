/*
 * Turns a line's glyph records into the host's composed runs while a pen moves along the line.
 * Adding glyphs or tabs mostly counts records; a flush makes the run with the font, scale and
 * orientation of that moment, then moves the pen and the record pointers past it, so waiting
 * glyphs must be flushed before those change. EmitRun reports a run to the observers and the sink
 * and gives it to the innermost open group or, with none open, to the line's container. Closing a
 * group places the runs it held and passes its object outward. The calls for a line stand between
 * BeginLine and EndLine.
 */
#include "Required/Linwright/output/LineOutput.h"

#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/glyphs/GlyphSides.h"
#include "Required/Linwright/tabs/TabStops.h"

#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace linwright {

namespace {

// Slack for comparing doubles: a scale this near to 1 is not written, a rotation or slant this
// small counts as none, and a run that passes the measure by less keeps its trailing spaces.
constexpr double kTolerance = 1e-8;

IComposedRun* NewRun(ClassID cls)
{
    return static_cast<IComposedRun*>(CreateObject(cls, IComposedRun::kDefaultIID));
}

// The line's container as queried (its IID's interface).
IComposedRunContainer* Line(IZelUnknown* container) { return static_cast<IComposedRunContainer*>(container); }

// The reference returned is the caller's to release: AttachLine keeps it in a raw pointer until
// EndLine, and the groups hand it to an InterfacePtr.
IComposedRunContainer* ContainerOf(IZelUnknown* object)
{
    return static_cast<IComposedRunContainer*>(QueryInterfaceOrNil(object, IComposedRunContainer::kDefaultIID));
}

// A font's em box as ascent and descent (both positive away from the baseline).
void FontExtent(const OutputFont* font, bool vertical, double* ascent, double* descent)
{
    // The em box has y growing downward, so its top is negative: a top of -8.8 and a bottom of 1.2
    // give ascent 8.8 and descent 1.2. Without a font both are 0.
    double top = 0, bottom = 0;
    if (font)
        font->EmBox(vertical, &top, &bottom);
    *ascent = -top;
    *descent = bottom;
}

} // namespace

// An open tate-chu-yoko group, warichu or warichu line. Runs written while it is innermost wait
// here with their positions along the line, because their final places depend on extents known
// only when the group closes.
struct LineOutputBuilder::NestedGroup {
    // x is the pen's place on the line, made relative to the group's start at the close. The font
    // gives the baseline shift then; it is null for a warichu line held by its outer group.
    struct Held {
        InterfacePtr<IComposedRun> run;
        double x = 0;
        double width = 0;
        const OutputFont* font = nullptr;
    };
    std::vector<Held> runs;
    std::vector<double> lineHeights; // the outer warichu group's
    int16_t kind = 0;
    InterfacePtr<IComposedRun> object;
    InterfacePtr<IComposedRunContainer> container;
    // Taken off the translation of a tate-chu-yoko object when it closes, a from x and b from y.
    double a = 0, b = 0;
    double widest = 0;
    double ascent = 0, descent = 0, spread = 0;
    double start = 0;
    const OutputFont* warichuFont = nullptr;
};

LineOutputBuilder::LineOutputBuilder(ComposerContext& context, const TabStops* tabs) : m_context(context), m_tabs(tabs)
{
}

// EndLine clears both pointers, so this releases something just when a line was attached and not
// ended.
LineOutputBuilder::~LineOutputBuilder()
{
    if (m_container)
        m_container->Release();
    if (m_line)
        m_line->Release();
}

void LineOutputBuilder::SetReferenceMetrics(double ascent, double descent)
{
    m_refAscent = ascent;
    m_refDescent = descent;
}

// The record after the last glyph must exist too, since widths are the distance to the next
// record. With null glyphs the flushes write nothing. Font, scale, groups and the attached line
// are left as they were.
void LineOutputBuilder::BeginLine(OutputRunObserver* sink, double x, OutputGlyph* glyphs, int32_t* advances)
{
    m_sink = sink;
    m_pen = x;
    m_glyph = glyphs;
    m_advance = advances;
    m_runCount = 0;
    m_tabCount = 0;
    m_tabFont = nullptr;
    m_rightIndentTab.clear();
}

// The new line is referenced and queried before the old one is released, so attaching the line
// that is already held cannot destroy it in between.
void LineOutputBuilder::AttachLine(IZelUnknown* line)
{
    IComposedRunContainer* container = ContainerOf(line);
    if (line)
        line->AddRef();
    if (m_container)
        m_container->Release();
    if (m_line)
        m_line->Release();
    m_line = line;
    m_container = container;
    if (container) {
        // A container without a parent becomes its own parent; one that has a parent keeps it.
        InterfacePtr<IComposedRunContainer> parent(container->QueryParent());
        if (!parent)
            container->SetParent(container);
    }
}

// Does not flush: glyphs still waiting would be written with the new font. While a tate-chu-yoko
// group is open the orientation stays 0 even for a vertical font, since the group's object is
// turned as a whole.
void LineOutputBuilder::SetFont(const OutputFont* font, bool vertical, bool rotated)
{
    m_font = font;
    m_vertical = vertical;
    m_orientation = m_tcyOpen ? 0 : int16_t(vertical ? 1 : 0);
    // Lets FlushRun use one matrix for a whole vertical run.
    m_compressAllowed = !m_tcyOpen && vertical && rotated;
}

void LineOutputBuilder::SetScale(int32_t tabIndex, double scale, double x)
{
    m_tabIndex = tabIndex;
    m_scale = scale;
    m_scaleX = x;
}

// Returns whether waiting tabs were written first, in which case the pen and the record pointers
// have moved. Tabs and glyphs never wait together: a glyph flushes the tabs and a tab flushes the
// glyphs.
bool LineOutputBuilder::AddGlyph()
{
    const bool flushed = m_tabCount > 0;
    if (flushed)
        FlushTabs();
    ++m_runCount;
    return flushed;
}

void LineOutputBuilder::AddTab()
{
    // m_runCount counts tabs as well, so a surplus means glyphs are waiting. After two glyphs the
    // counts are 2 and 0 and the glyphs are written; at a second tab in a row they are 1 and 1 and
    // nothing is.
    if (m_runCount > m_tabCount)
        FlushRun(false);
    ++m_tabCount;
    ++m_runCount;
    m_rightIndentTab.push_back(false);
    m_tabFont = m_font;
}

void LineOutputBuilder::AddRightIndentTab()
{
    if (m_runCount > m_tabCount)
        FlushRun(false);
    ++m_tabCount;
    ++m_runCount;
    // The mark makes FlushTabs skip the search for a tab stop, so this tab has no leader. It is
    // written at once, together with tabs waiting before it.
    m_rightIndentTab.push_back(true);
    m_tabFont = m_font;
    FlushTabs();
}

void LineOutputBuilder::AddLineEnd()
{
    // Tabs go first because writing them moves m_glyph and lowers m_runCount, which together give
    // the record marked below. The mark is written into the caller's records and counts as one
    // more glyph of the run.
    if (m_tabCount > 0)
        FlushTabs();
    if (m_glyph)
        m_glyph[m_runCount].glyph = -1;
    ++m_runCount;
}

void LineOutputBuilder::AddSpecialText(int32_t n)
{
    if (m_tabCount > 0)
        FlushTabs();
    // The n records join the glyphs already waiting and are written with them in one run; a
    // negative n adds none.
    m_runCount += std::max(n, 0);
    FlushRun(false);
    if (m_container)
        Line(m_container)->SetHoldsSpecialText();
}

// Writes a marker's text, n glyphs and an end record, in place of the marker's single record;
// without text or records the marker is written as one plain character. For a marker from 100 to
// 130 and shown records at 0, 12 and 24, the run's records stand at 100, 112 and 130, so the last
// glyph takes up the difference.
void LineOutputBuilder::AddSpecialText(const OutputGlyph* shown, int32_t n)
{
    if (!shown || n <= 0 || !m_glyph) {
        AddSpecialText(1);
        return;
    }
    FlushRun(false);
    // The text's records at the marker's place; its end is the record after
    // the marker, so the run is as wide as the line made the marker.
    std::vector<OutputGlyph> records(shown, shown + n + 1);
    for (OutputGlyph& r : records)
        r.x += m_glyph[0].x;
    records[size_t(n)].x = m_glyph[1].x;
    OutputGlyph* const line = m_glyph;
    int32_t* const advance = m_advance;
    // FlushRun reads and moves the member pointers, so they are lent the local records for one
    // call. The advances are null because the line's array has one entry for the marker, not n.
    // Afterwards both pointers go one past the marker, whatever n was.
    m_glyph = records.data();
    m_advance = nullptr;
    m_runCount = n;
    m_specialRun = true;
    FlushRun(false);
    m_specialRun = false;
    m_glyph = line + 1;
    m_advance = advance ? advance + 1 : nullptr;
    if (m_container)
        Line(m_container)->SetHoldsSpecialText();
}

// Takes the object's character from the records itself, so the caller must not add it as a glyph
// too. The pen moves by the width even when no run could be made.
void LineOutputBuilder::AddInlineObject(IZelUnknown* object, double width)
{
    FlushRun(false);
    InterfacePtr<IComposedRun> run(NewRun(kComposedInlineRunBoss));
    if (run) {
        run->SetPosition(m_pen, m_font ? m_font->BaselineOffset() : 0.0);
        if (m_font)
            m_font->AttachTo(run.get());
        run->SetInlineObject(object);
        run->SetWidth(FromFixed(ToFixed(width)));
        run->SetOrientation(m_context.IsVertical() ? 1 : 0);
    }
    const double x = m_pen;
    m_pen += width;
    if (run)
        EmitRun(run.get(), x, width);
    // The object's own character.
    if (m_glyph)
        ++m_glyph;
    if (m_advance)
        ++m_advance;
}

void LineOutputBuilder::FlushTabs()
{
    if (m_tabCount <= 0 || !m_glyph)
        return;
    // The font noted when the last tab was added, so a font set after the tabs does not change
    // them.
    const OutputFont* font = m_tabFont ? m_tabFont : m_font;
    InterfacePtr<IComposedRun> run;
    std::u16string runLeader;
    double runX = m_pen, runWidth = 0;
    std::vector<int32_t> widths; // the current run's tabs, 16.16
    int32_t first = 0;
    // Hands over the tabs from first up to end. A run with a leader gets the leader's text and one
    // total width, a run without gets the tab records and a width for each.
    auto close = [&](int32_t end) {
        if (!run)
            return;
        if (!runLeader.empty()) {
            run->SetLeader(runLeader.data(), int32_t(runLeader.size()), ToFixed(runWidth));
        } else {
            run->SetGlyphs(m_glyph + first, end - first, widths.data());
        }
        EmitRun(run.get(), runX, run->GetWidth());
        run = InterfacePtr<IComposedRun>();
    };
    for (int32_t k = 0; k < m_tabCount; ++k) {
        // The tab's width is the distance to the record after it; never negative.
        const double width = std::max(0.0, FromFixed(m_glyph[k + 1].x - m_glyph[k].x));
        std::u16string leader;
        if (!m_rightIndentTab[size_t(k)]) {
            // The stop is searched from the pen, which is why the pen moves within this loop and
            // not once after it.
            const FoundStop found = (m_tabs ? *m_tabs : TabStops(nullptr, 0)).StopAt(m_pen, 0);
            leader = found.stop.leader;
        }
        // Tabs in a row with the same leader share one run.
        if (run && leader != runLeader) {
            close(k);
        }
        if (!run) {
            run = InterfacePtr<IComposedRun>(NewRun(leader.empty() ? kComposedGlyphRunBoss : kComposedTabRunBoss));
            if (!run) {
                // No run could be made: the tab still takes its width, and the next run starts at
                // the record after it.
                m_pen += width;
                first = k + 1;
                continue;
            }
            first = k;
            widths.clear();
            runLeader = leader;
            runX = m_pen;
            runWidth = 0;
            run->SetOrientation(m_orientation);
            run->SetPosition(m_pen, font ? font->BaselineOffset() : 0.0);
            if (font)
                font->AttachTo(run.get());
        }
        widths.push_back(ToFixed(width));
        runWidth += width;
        m_pen += width;
    }
    close(m_tabCount);
    m_glyph += m_tabCount;
    if (m_advance)
        m_advance += m_tabCount;
    // Leaves just the glyphs in the count, as FlushRun expects when it calls this first.
    m_runCount -= m_tabCount;
    m_tabCount = 0;
    m_tabFont = nullptr;
    m_rightIndentTab.clear();
}

// Writes the waiting glyphs as one run and returns the pen after it, or the pen unchanged when
// there is nothing to write. Tabs go first, as they stand earlier on the line. Reads the record
// after the run for the last advance.
double LineOutputBuilder::FlushRun(bool /*final*/)
{
    FlushTabs();
    if (m_runCount <= 0 || !m_glyph)
        return m_pen;
    const int32_t count = m_runCount;
    m_runCount = 0;
    InterfacePtr<IComposedRun> run(NewRun(kComposedGlyphRunBoss));
    if (!run) {
        // A run the host cannot make is skipped; its glyphs still advance the line.
        m_pen += FromFixed(m_glyph[count].x - m_glyph[0].x);
        m_glyph += count;
        if (m_advance)
            m_advance += count;
        return m_pen;
    }
    const double baseline = m_font ? m_font->BaselineOffset() : 0.0;
    double y = FromFixed(m_glyph[0].y) + baseline;
    run->SetOrientation(m_orientation);
    run->SetPosition(m_pen, y);
    if (m_font) {
        m_font->AttachTo(run.get());
        if (m_font->Kind() == 2)
            run->SetFlags(0x10000);
    }
    // Added to the flags, since one may have been set just above.
    if (m_specialRun)
        run->SetFlags(run->GetFlags() | kComposedRunSpecialText);
    if (std::fabs(m_scale - 1) > kTolerance) // over the scale of the run's own style
        run->SetScale(run->GetScale() * m_scale);
    run->SetGlyphs(m_glyph, count, m_advance);

    // Placement matrices.
    if (m_font) {
        const ZelMatrix matrix = m_font->Matrix();
        if (m_context.CJKActive()) {
            double rotation = 0, slant = 0;
            m_font->GlyphTransform(&rotation, &slant);
            // Upright glyphs, or a vertical run that is rotated as a whole, share the first
            // glyph's matrix. Otherwise each glyph needs its own, because the placement depends on
            // its shape and advance.
            const bool one = std::fabs(rotation) < kTolerance && std::fabs(slant) < kTolerance &&
                             (m_orientation == 0 || m_compressAllowed);
            double top = 0, bottom = 0;
            m_font->EmBox(m_vertical, &top, &bottom);
            std::vector<ZelMatrix> matrices;
            for (int32_t i = 0; i < (one ? 1 : count); ++i) {
                const double advance = FromFixed(m_glyph[i + 1].x - m_glyph[i].x);
                const int32_t glyph = m_glyph[i].glyph;
                // The line end's -1 is no glyph number, so it is placed as glyph 0.
                const GlyphPlacementResult p =
                    GlyphPlacement(*m_font, m_vertical, glyph < 0 ? 0u : uint32_t(glyph), matrix,
                                   ZelRect{0, top, advance, bottom});
                ZelMatrix m = p.matrix;
                m.tx += p.offset.x;
                m.ty += p.offset.y;
                matrices.push_back(m);
            }
            run->SetGlyphMatrices(matrices.data(), int32_t(matrices.size()));
        } else {
            run->SetGlyphMatrices(&matrix, 1);
        }
    }

    // Trailing spaces may give up what overflows the measure, last first.
    double width = run->GetWidth();
    double available = m_container ? double(Line(m_container)->GetMeasure(m_tabIndex)) : 0.0;
    // A negative tab index means no tab column, and the measure alone is the limit.
    if (m_container && m_tabIndex >= 0)
        available += double(Line(m_container)->GetTabOffset(m_tabIndex));
    if (m_container && m_pen + width - available >= kTolerance) {
        const uint32_t space = m_font ? m_font->SpaceGlyph() : 0u;
        int32_t trailing = 0;
        for (int32_t i = count - 1; i >= 0; --i) {
            const int32_t g = m_glyph[i].glyph;
            // Line ends count with the spaces; without a font the space glyph is unknown and just
            // line ends count.
            if (g != -1 && (!m_font || uint32_t(g) != space))
                break;
            ++trailing;
        }
        if (trailing > 0) {
            // The overflow is shared evenly, and what a glyph is too narrow to give passes to the
            // one before it. For an overflow of 6 over two spaces of 5 and a line end of 0 the
            // share is 2: the line end gives 0, the last space 4 and the first 2. No advance is
            // cut by more than it has, so some overflow may remain.
            const double share = (width + m_pen - available) / trailing;
            double carry = 0;
            for (int32_t i = count - 1; i >= count - trailing; --i) {
                const double advance = FromFixed(run->GetGlyphAdvance(i));
                const double take = std::min(advance, share + carry);
                carry = share + carry - take;
                run->SetGlyphAdvance(i, ToFixed(advance - take));
            }
            width = run->GetWidth();
        }
    }

    const double x = m_pen;
    m_pen += width;
    m_glyph += count;
    if (m_advance)
        m_advance += count;

    // Within a group the shift waits: a tate-chu-yoko group shifts its runs at its close, against
    // its own extents instead of the line's.
    NestedGroup* group = Innermost();
    if (!group) {
        y += BaselineShift(m_font, m_vertical, m_refAscent, m_refDescent, 0, m_context.CJKActive() != 0);
        run->SetPosition(x, y);
    }
    EmitRun(run.get(), x, width);
    return m_pen;
}

// Adds a hyphen that is not among the line's records, so m_glyph and m_advance stay where they
// are. The text before it is flushed first. A negative width adds nothing.
double LineOutputBuilder::AddLineHyphen(const OutputFont* font, uint32_t glyph, double width)
{
    FlushRun(true);
    InterfacePtr<IComposedRun> run(NewRun(kComposedGlyphRunBoss));
    if (!run || width < 0)
        return m_pen;
    // One glyph and the end record that gives its width.
    OutputGlyph records[2];
    records[0].glyph = int32_t(glyph);
    records[1].x = ToFixed(width);
    records[1].glyph = -1;
    double y = font ? font->BaselineOffset() : 0.0;
    run->SetOrientation(m_orientation);
    uint32_t flags = kComposedRunLineHyphen;
    if (font) {
        font->AttachTo(run.get());
        if (font->Kind() == 2)
            flags |= 0x10000;
        const ZelMatrix matrix = font->Matrix();
        run->SetGlyphMatrices(&matrix, 1);
    }
    run->SetFlags(flags);
    if (std::fabs(m_scale - 1) > kTolerance) // over the scale of the run's own style
        run->SetScale(run->GetScale() * m_scale);
    run->SetGlyphs(records, 1, nullptr);
    const double x = m_pen;
    if (!Innermost())
        y += BaselineShift(font, m_vertical, m_refAscent, m_refDescent, 0, m_context.CJKActive() != 0);
    run->SetPosition(x, y);
    m_pen += width;
    EmitRun(run.get(), x, width);
    return m_pen;
}

// The last observer in the list hears of the run first and the sink after them all. A group that
// is closing has already been taken off the stack, so its object goes to the group around it or to
// the line.
void LineOutputBuilder::EmitRun(IZelUnknown* run, double x, double width)
{
    for (auto it = m_observers.rbegin(); it != m_observers.rend(); ++it)
        (*it)->RunAdded(run, x, width);
    if (m_sink)
        m_sink->RunAdded(run, x, width);
    if (NestedGroup* group = Innermost()) {
        InterfacePtr<IComposedRun> held(static_cast<IComposedRun*>(QueryInterfaceOrNil(run, IComposedRun::kDefaultIID)));
        double ascent = 0, descent = 0;
        FontExtent(m_font, m_vertical, &ascent, &descent);
        group->widest = std::max(group->widest, width);
        group->ascent = std::max(group->ascent, ascent);
        group->descent = std::max(group->descent, descent);
        // Greatest ascent plus greatest descent, which may come from different runs: 8 + 2 and 7 +
        // 4 make 12.
        group->spread = std::max(group->spread, group->ascent + group->descent);
        group->runs.push_back(NestedGroup::Held{std::move(held), x, width, m_font});
        if (group->container)
            group->container->AddRun(run);
        return;
    }
    if (m_container)
        Line(m_container)->AddRun(run);
}

IZelUnknown* LineOutputBuilder::NewGroup(int16_t kind, double x)
{
    const ClassID cls = kind == kOuterWarichuGroup ? kComposedOuterWarichuBoss
                        : kind == kWarichuLineGroup ? kComposedWarichuLineBoss
                                                    : kComposedTateChuYokoBoss;
    IComposedRun* object = NewRun(cls);
    if (!object)
        return nullptr;
    object->SetOrientation(m_orientation);
    object->SetPosition(x, 0);
    // A warichu line's parent is the line's container as well, not the outer warichu.
    if (InterfacePtr<IComposedRunContainer> c{ContainerOf(object)})
        c->SetParent(Line(m_container));
    return object;
}

void LineOutputBuilder::BeginGroup(int16_t kind, double offset, double a, double b)
{
    // Glyphs added before the group must be written while it is not yet open, or they would land
    // inside it.
    FlushRun(false);
    auto open = [&](int16_t k, double start) {
        auto g = std::make_unique<NestedGroup>();
        g->kind = k;
        g->start = start;
        g->a = a;
        g->b = b;
        g->object = InterfacePtr<IComposedRun>(static_cast<IComposedRun*>(NewGroup(k, start)));
        g->container = InterfacePtr<IComposedRunContainer>(g->object ? ContainerOf(g->object.get()) : nullptr);
        m_groups.push_back(std::move(g));
        return m_groups.back().get();
    };
    if (kind == kTateChuYokoGroup) {
        // The group's runs start at its start.
        m_pen = open(kTateChuYokoGroup, m_pen + offset)->start;
        m_tcyOpen = true;
        m_orientation = 0;
        m_compressAllowed = false;
        return;
    }
    // The first warichu line may come without a call for the outer group: both are opened here at
    // the same pen. The raw pointer stays good as groups are added, since the vector holds them by
    // unique_ptr.
    if (kind == kOuterWarichuGroup || !m_outerWarichu) {
        m_outerWarichu = open(kOuterWarichuGroup, m_pen);
        m_outerWarichu->warichuFont = m_font;
        m_warichuOpen = true;
        open(kWarichuLineGroup, m_pen);
        return;
    }
    // A new warichu line starts at the outer group's start.
    if (NestedGroup* inner = Innermost(); inner && inner->kind == kWarichuLineGroup)
        CloseWarichuLine();
    m_pen = m_outerWarichu->start;
    open(kWarichuLineGroup, m_pen);
}

void LineOutputBuilder::EndGroup(int16_t kind)
{
    FlushRun(false);
    NestedGroup* inner = Innermost();
    if (!inner)
        return;
    if (kind == kTateChuYokoGroup && inner->kind == kTateChuYokoGroup) {
        CloseTateChuYoko();
    } else if (kind == kWarichuLineGroup && inner->kind == kWarichuLineGroup) {
        CloseWarichuLine();
    } else if (kind == kOuterWarichuGroup) {
        // Ending the outer warichu ends its open line first. A kind that does not match the
        // innermost group closes nothing.
        if (inner->kind == kWarichuLineGroup)
            CloseWarichuLine();
        if (Innermost() && Innermost()->kind == kOuterWarichuGroup)
            CloseOuterWarichu();
    }
}

void LineOutputBuilder::CloseTateChuYoko()
{
    std::unique_ptr<NestedGroup> g = std::move(m_groups.back());
    m_groups.pop_back();
    // m_orientation stays 0 until the next SetFont.
    m_tcyOpen = false;
    const bool cjk = m_context.CJKActive() != 0;
    double lastDescent = 0;
    for (NestedGroup::Held& h : g->runs) {
        if (!h.run)
            continue;
        const double shift = BaselineShift(h.font, false, g->ascent, g->descent, 0, cjk);
        h.run->SetPosition(h.x - g->start, h.run->GetY() + shift);
        double ascent = 0;
        FontExtent(h.font, false, &ascent, &lastDescent);
    }
    if (g->object) {
        // Turned by -90 degrees onto the vertical line.
        const double tx = g->start + g->spread - g->a;
        const double ty = (g->ascent - lastDescent - m_refAscent) / 2 - g->b;
        g->object->SetTransform(ZelMatrix{0, -1, 1, 0, tx, ty});
        // On the vertical line the group takes up its height, not its width: started at 50 with a
        // spread of 10, it leaves the pen at 60.
        EmitRun(g->object.get(), g->start, g->spread);
    }
    m_pen = g->start + g->spread;
}

void LineOutputBuilder::CloseWarichuLine()
{
    std::unique_ptr<NestedGroup> g = std::move(m_groups.back());
    m_groups.pop_back();
    double width = 0;
    for (NestedGroup::Held& h : g->runs) {
        if (h.run)
            h.run->SetPosition(h.x - g->start, h.run->GetY());
        // The line is as wide as its farthest run end: from a start of 50, runs at 50 and 70 with
        // widths 20 and 15 give 35.
        width = std::max(width, h.x - g->start + h.width);
    }
    if (m_outerWarichu) {
        m_outerWarichu->lineHeights.push_back(g->spread);
        m_outerWarichu->widest = std::max(m_outerWarichu->widest, width);
        if (g->object) {
            InterfacePtr<IComposedRun> held(g->object);
            // Handed to the outer group directly and not through EmitRun, so the observers and the
            // sink are not told of the line's object.
            m_outerWarichu->runs.push_back(NestedGroup::Held{std::move(held), g->start, width, nullptr});
            if (m_outerWarichu->container)
                m_outerWarichu->container->AddRun(g->object.get());
        }
    }
    // Back to the start, as warichu lines lie over one another and not end to end.
    m_pen = m_outerWarichu ? m_outerWarichu->start : m_pen;
}

void LineOutputBuilder::CloseOuterWarichu()
{
    std::unique_ptr<NestedGroup> g = std::move(m_groups.back());
    m_groups.pop_back();
    m_outerWarichu = nullptr;
    m_warichuOpen = false;
    const size_t n = g->lineHeights.size();
    const double gap = g->warichuFont ? g->warichuFont->WarichuLineGap() : 0.0;
    double total = 0;
    for (double h : g->lineHeights)
        total += h;
    if (n > 1)
        total += double(n - 1) * gap;
    // Lines stack from the top, centred on the line's reference.
    double y = total / 2 - m_refAscent / 2 - total;
    // A line's y is its lower edge, so its height is added before it is placed. With a reference
    // ascent of 8 and two lines of 5 with a gap of 2, the total is 12, y starts at -10 and the
    // lines stand at -5 and 2: the stack's middle, -4, is half the ascent above the baseline.
    for (size_t i = 0; i < n && i < g->runs.size(); ++i) {
        y += g->lineHeights[i];
        if (g->runs[i].run)
            g->runs[i].run->SetPosition(0, y);
        y += gap;
    }
    if (g->object) {
        g->object->SetPosition(g->start, 0);
        m_pen = g->start;
        EmitRun(g->object.get(), g->start, g->widest);
    }
    // The line goes on after the widest warichu line.
    m_pen = g->start + g->widest;
}

void LineOutputBuilder::EndLine()
{
    FlushRun(true);
    // Groups left open are closed from the inside out, so their objects reach the container before
    // it is completed. Each close takes one group off the stack, which ends the loop.
    while (NestedGroup* inner = Innermost()) {
        if (inner->kind == kTateChuYokoGroup)
            CloseTateChuYoko();
        else if (inner->kind == kWarichuLineGroup)
            CloseWarichuLine();
        else
            CloseOuterWarichu();
    }
    if (m_container) {
        Line(m_container)->Complete();
        m_container->Release();
        m_container = nullptr;
    }
    if (m_line) {
        m_line->Release();
        m_line = nullptr;
    }
}

} // namespace linwright
