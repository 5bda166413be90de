// The ruby element (RubyElement.h).
#include "Required/Linwright/linebuilder/RubyElement.h"

#include "Required/Linwright/chars/CharacterClasses.h"
#include "Required/Linwright/output/LineOutput.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <cmath>

namespace linwright {

namespace {

// The ideographic em box's share above the baseline: the ruby's em box
// stands on the base's em box top (below it: under the base's em box).
constexpr double kEmAscent = 0.88;
constexpr double kEmDescent = 1 - kEmAscent;

// The neighbour the ruby may overhang: the character there, if any.
RubyNeighbour NeighbourOf(char16_t c, double width)
{
    RubyNeighbour n;
    if (c == 0 || chars::IsLineEnd(c))
        return n;
    n.present = true;
    n.width = width;
    n.charType = UnicodeClass::GetCharacterType(c);
    n.cls = chars::SpacingClassOf(chars::CjkTables{}, c, 1, false);
    // Without the paragraph's class table closing brackets and stops read
    // as classes of their own kind: they are never overhung either way.
    constexpr int32_t kNeverUnder = UnicodeClass::kTypeClosing | UnicodeClass::kTypePeriod | UnicodeClass::kTypeComma;
    n.fixed = (n.charType & kNeverUnder) != 0;
    return n;
}

bool SameRubyText(IZelUnknown* style, const std::u16string& text)
{
    InterfacePtr<IRubySettings> ruby(style, IRubySettings::kDefaultIID);
    return ruby && ruby->GetRuby() && ruby->GetRubyString().Get() == text;
}

bool IsRubyRun(int16_t flags) { return (flags & kRunRuby) && !(flags & kRunNotRubyElement); }

} // namespace

bool RubyFactsOf(IZelUnknown* style, RubySettingsFacts* facts, RubyInputs* inputs)
{
    InterfacePtr<IRubySettings> ruby(style, IRubySettings::kDefaultIID);
    if (!ruby || !ruby->GetRuby())
        return false;
    *facts = RubySettingsFacts{};
    if (InterfacePtr<IRunFontStyle> font(style, IRunFontStyle::kDefaultIID); font && font->GetPointSize() > 0)
        facts->baseSize = font->GetPointSize();
    const double relative = ruby->GetRelativeSize() > 0 ? ruby->GetRelativeSize() : 0.5;
    facts->rubySize = ruby->GetPointSize() > 0 ? ruby->GetPointSize() : facts->baseSize * relative;
    facts->xScale = ruby->GetXScale() > 0 ? ruby->GetXScale() : 1;
    facts->xOffset = ruby->GetXOffset();
    facts->yOffset = ruby->GetYOffset();
    facts->below = ruby->GetBelow() != 0;
    inputs->rubyEm = facts->rubySize * facts->xScale;
    inputs->baseEm = facts->baseSize;
    inputs->alignment = ruby->GetAlignment();
    inputs->overhangMode = ruby->GetOverhang() ? ruby->GetOverhangAmount() : 0;
    inputs->autoScale = ruby->GetAutoScaling() != 0;
    inputs->minScale = std::clamp(ruby->GetAutoScaleMin(), 0.0, 1.0);
    inputs->distribution = ruby->GetSpacing();
    return true;
}

RubyElement::RubyElement(ParagraphTextAccess* access, RunMeasure* measure, int32_t index)
    : CompositionElement(index), m_access(access), m_measure(measure)
{
}

int32_t RubyElement::Fill(int32_t index, int32_t limit)
{
    m_base.reset();
    m_ruby.Clear();
    m_fits[0] = m_fits[1] = RubyFit{};
    m_atLineEnd = false;
    m_position = -1;
    m_index = m_fillStart = index;
    if (!m_access || index >= m_access->ParagraphEnd())
        return 0;
    int32_t offset = 0;
    {
        const StyleRun& first = m_access->RunAt(index, &offset);
        if (first.glyphCount <= 0 || !IsRubyRun(first.flags))
            return 0;
        m_style = first.style;
    }
    RubyInputs inputs;
    if (!RubyFactsOf(m_style.get(), &m_facts, &inputs))
        return 0;
    InterfacePtr<IRubySettings> settings(m_style, IRubySettings::kDefaultIID);
    const std::u16string text = settings->GetRubyString().Get();

    // The group: while the runs keep this ruby and its text (two groups
    // side by side stay two), never over a line end.
    const int32_t stop = limit < 0 ? m_access->ParagraphEnd() : std::min(m_access->ParagraphEnd(), index + limit);
    int32_t end = index;
    while (end < stop) {
        const StyleRun& run = m_access->RunAt(end, &offset);
        if (run.glyphCount <= 0 || !IsRubyRun(run.flags) ||
            (run.style.get() != m_style.get() && !SameRubyText(run.style.get(), text)))
            break;
        const int32_t n = std::min(run.glyphCount - offset, stop - end);
        int32_t k = 0;
        while (k < n && !chars::IsLineEnd(m_access->CharAt(end + k)))
            ++k;
        end += k;
        if (k < n || n <= 0)
            break;
    }
    if (end <= index)
        return 0;

    m_base = std::make_unique<LineBuilder>(m_access, m_measure, index);
    bool atStop = false;
    int32_t invisible = 0;
    const int32_t count = m_base->FillRun(index, end - index, kFillKeepStart | kFillNoExtend, &atStop, &invisible);
    if (count <= 0 || !m_base->Run().Measured()) {
        m_base.reset();
        return 0;
    }

    // The ruby measured in the base's style, set at its own size and scale.
    const double factor = m_facts.rubySize / m_facts.baseSize * m_facts.xScale;
    inputs.baseCount = count;
    inputs.baseWidth = m_base->NaturalWidth();
    if (!text.empty() && m_measure) {
        m_ruby.text = text;
        m_ruby.records.assign(text.size() + 1, GlyphRecord{});
        StyleRun run;
        run.SetStyle(m_style.get());
        run.glyphCount = run.textCount = int32_t(text.size());
        m_measure->Measure(m_ruby, {run});
        for (int32_t k = 0; k < m_ruby.Count(); ++k)
            inputs.rubyWidths.push_back(m_ruby.Advance(k) * factor);
    }
    inputs.alignment = ResolveRubyAlignment(inputs.alignment, count, false);
    const char16_t before = index > m_access->ParagraphStart() ? m_access->CharAt(index - 1) : char16_t(0);
    const char16_t after = index + count < m_access->ParagraphEnd() ? m_access->CharAt(index + count) : char16_t(0);
    // The ruby never overhangs more than the neighbour itself (a narrow
    // letter is overhung by its own advance, not a base em).
    inputs.before = NeighbourOf(before, before ? AdvanceAt(index - 1) : 0);
    inputs.after = NeighbourOf(after, after ? AdvanceAt(index + count) : 0);
    m_fits[0] = FitRuby(inputs);
    // At a line's end nothing follows on the line: no overhang after.
    inputs.after = RubyNeighbour{};
    m_fits[1] = FitRuby(inputs);
    m_naturalRecords = m_base->Run().records;
    ApplyFit(false);
    return count;
}

void RubyElement::ApplyFit(bool atLineEnd)
{
    m_atLineEnd = atLineEnd;
    const RubyFit& fit = Fit();
    // The base spread: between its characters and after the last in its
    // records; the space before the first is the element's leading space
    // (the records' first x is where the group starts).
    ShapedRun& base = m_base->FittedRun();
    base.records = m_naturalRecords;
    const int32_t count = base.Count();
    for (int32_t k = 1; k <= count; ++k) {
        const double shift = fit.baseBetween * double(std::min(k, count - 1)) + (k == count ? fit.baseAfter : 0);
        base.records[size_t(k)].x += ToFixed(shift);
    }
    // The ruby's records: its fitted widths from where it starts.
    double x = fit.rubyStart + m_facts.xOffset;
    for (int32_t k = 0; k <= m_ruby.Count(); ++k) {
        m_ruby.records[size_t(k)].x = ToFixed(x);
        if (k < m_ruby.Count())
            x += (size_t(k) < fit.rubyWidths.size() ? fit.rubyWidths[size_t(k)] : 0) + fit.ruby.between;
    }
}

void RubyElement::SetAtLineEnd(bool atLineEnd)
{
    if (m_base && atLineEnd != m_atLineEnd)
        ApplyFit(atLineEnd);
}

double RubyElement::SpreadWidth(const RubyFit& fit) const
{
    const int32_t count = m_base ? m_base->CharacterCount() : 0;
    return fit.baseBefore + fit.baseBetween * double(std::max(count - 1, 0)) + fit.baseAfter;
}

double RubyElement::AdvanceAt(int32_t textIndex)
{
    if (!m_measure)
        return m_facts.baseSize;
    ShapedRun one;
    one.text.assign(1, m_access->CharAt(textIndex));
    one.records.assign(2, GlyphRecord{});
    StyleRun run;
    {
        const StyleRun& at = m_access->RunAt(textIndex);
        run.SetStyle(at.style.get());
    }
    run.glyphCount = run.textCount = 1;
    m_measure->Measure(one, {run});
    return one.Measured() ? std::max(one.Advance(0), 0.0) : m_facts.baseSize;
}

double RubyElement::RubyBaselineOffset() const
{
    if (m_facts.below)
        return kEmDescent * m_facts.baseSize + kEmAscent * m_facts.rubySize + m_facts.yOffset;
    return -(kEmAscent * m_facts.baseSize + kEmDescent * m_facts.rubySize) - m_facts.yOffset;
}

bool RubyElement::Compose(int32_t position, BreakCandidate* out)
{
    if (!m_base || !m_access || position != m_index - m_access->ParagraphStart())
        return false;
    if (m_position < 0) {
        m_position = position;
        BreakCandidate piece;
        BreakCandidate c;
        int32_t at = position;
        while (m_base->Compose(at, &c) && c.length > 0) {
            at += c.length;
            piece.length += c.length;
            piece.width += c.width;
            piece.spaceWidth += c.spaceWidth;
            piece.endWidth = c.endWidth;
            piece.flags = int16_t(piece.flags | (c.flags & kBreakNoBreakAfter));
            piece.cls = c.cls;
            piece.priority = c.priority;
            piece.metrics.Merge(c.metrics);
        }
        // Whatever its base allowed inside, the group is set whole: a unit,
        // which a line too narrow for it still takes alone. A line that
        // ends after it is wider by what the ruby may not overhang there.
        piece.width += m_fits[0].baseBefore;
        piece.endWidth += SpreadWidth(m_fits[1]) - SpreadWidth(m_fits[0]);
        piece.flags |= kBreakUnit;
        const std::u16string& text = m_base->Run().text;
        const char16_t last = text.empty() ? char16_t(0) : text.back();
        const char16_t next = m_access->CharAt(m_index + int32_t(text.size()));
        const bool mayBreak = BreaksAfter(last, true) || next == 0 || chars::IsLineEnd(next) ||
                              ((chars::IsCjkLike(last) || chars::IsCjkLike(next)) &&
                               chars::MayEndLine(chars::CjkTables{}, last) &&
                               chars::MayStartLine(chars::CjkTables{}, next));
        if (!mayBreak)
            piece.flags |= kBreakNoBreakAfter;
        else
            piece.flags = int16_t(piece.flags & ~kBreakNoBreakAfter);
        // Inside a word the group is glued to the text before it too.
        const char16_t before = m_index > m_access->ParagraphStart() ? m_access->CharAt(m_index - 1) : char16_t(0);
        if (before != 0 && !text.empty() && JoinsWordOfNextRun(before, text.front()))
            piece.flags |= kBreakNoBreakBefore;
        m_piece = piece;
    }
    if (position != m_position || m_piece.length <= 0)
        return false;
    *out = m_piece;
    return true;
}

bool RubyElement::OutputRuby(IComposedRunContainer* line, OutputStyles& styles, double x) const
{
    if (!line || m_ruby.Count() <= 0 || !m_ruby.Measured())
        return false;
    const OutputFont* font = styles.FontOf(m_style.get());
    InterfacePtr<IComposedRun> run(static_cast<IComposedRun*>(CreateObject(kComposedRubyRunBoss, IComposedRun::kDefaultIID)));
    if (!run || !font)
        return false;
    font->AttachTo(run.get());
    run->SetFont(run->GetFont(), m_facts.rubySize);
    run->SetScale(m_facts.xScale * Fit().scale);
    run->SetPosition(x + FromFixed(m_ruby.records[0].x), RubyBaselineOffset());
    std::vector<GlyphRecord> records = m_ruby.records;
    for (GlyphRecord& r : records) {
        r.x -= m_ruby.records[0].x;
        r.y = 0;
    }
    run->SetGlyphs(records.data(), m_ruby.Count(), nullptr);
    line->AddRun(run.get());
    return true;
}

} // namespace linwright
