// The line builder's gathering and candidates. Trap: a candidate's widths
// are of its segment alone (the store makes them cumulative), and the end
// width is negative: what the line loses when it ends there (its trailing
// spaces and invisible characters).
#include "Required/Linwright/linebuilder/LineBuilder.h"

#include "Required/Linwright/chars/CharacterClasses.h"
#include "Required/Linwright/elements/DropCapElement.h"
#include "Required/Linwright/linebuilder/RubyElement.h"
#include "Required/Linwright/elements/WarichuElement.h"
#include "Required/Linwright/hyphenation/HyphenationCandidates.h"

#include "Platform/Public/UnicodeClass.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace linwright {
namespace {

constexpr int16_t kCompositionFlags = 0x0fff; // low byte and bits 8 to 11
constexpr char16_t kFlushSpace = 0x2001;

bool IsTabLike(char16_t c) { return c == 7 || c == 8 || c == 9; }

// Advances inside one word of a measured run.
class RunWordAdvances final : public WordAdvances {
public:
    RunWordAdvances(const ShapedRun& run, int32_t start, double hyphen) : m_run(run), m_start(start), m_hyphen(hyphen) {}
    double AdvanceTo(int32_t k) const override { return m_run.Span(m_start, m_start + k); }
    double HyphenWidth() const override { return m_hyphen; }

private:
    const ShapedRun& m_run;
    int32_t m_start;
    double m_hyphen;
};

// Does not count at a line end: spaces, invisible characters, line ends.
bool IsTrailing(char16_t c)
{
    return c == u' ' || chars::IsIgnorable(c) || chars::IsLineEnd(c) ||
           UnicodeClass::IsOfClass(c, UnicodeClass::kSeparator);
}

} // namespace

bool JoinsWordOfNextRun(char16_t last, char16_t next)
{
    return next != 0 && next != u' ' && !chars::IsLineEnd(next) && !BreaksAfter(last, true) &&
           !chars::IsCjkLike(last) && !chars::IsCjkLike(next);
}

bool BreaksAfter(char16_t c, bool punctuation)
{
    switch (c) {
    case 7: case 8: case 9: case 32: case 0x200b: case 0xfffc:
    case 10: case 13: case 22: case 23:
        return true;
    default:
        break;
    }
    if (!punctuation)
        return false;
    switch (c) {
    case u'-': case u'/': case u':': case u'_': case u'\\': case 0x2026:
        return true;
    case 0x00ad: case 0x2011:
        return false;
    default:
        return UnicodeClass::IsOfClass(c, UnicodeClass::kDashPunctuation);
    }
}

namespace {

// A free list of one kind of a builder's objects with room for
// LineBuilder::kPooled: what a builder gives back keeps its room (its
// capacity) for the next builder, so composing line after line asks the
// heap for none of them once the longest run has been gathered. One set of
// pools for the module (the plug-in runs on the host's thread: no lock),
// emptied when the module goes. Not thread-local: a module's thread-local
// objects outlive its unloading on the threads that used them.
template <class T>
class FreeList {
public:
    // Into *into: a pooled object's room, or none when the pool is empty.
    void Take(T* into)
    {
        if (m_count > 0)
            into->swap(m_items[size_t(--m_count)]);
    }
    // The object's room kept (it is emptied), or let go when the pool is full.
    void Give(T* from)
    {
        from->clear();
        if (m_count < LineBuilder::kPooled && from->capacity() > 0)
            m_items[size_t(m_count++)].swap(*from);
    }
    int32_t Count() const { return m_count; }

private:
    std::array<T, size_t(LineBuilder::kPooled)> m_items;
    int32_t m_count = 0;
};

struct BuilderPools {
    FreeList<std::vector<GlyphRecord>> records;
    FreeList<std::u16string> texts;
    FreeList<std::vector<StyleRun>> styleTables;
};

BuilderPools& Pools()
{
    static BuilderPools pools;
    return pools;
}

} // namespace

LineBuilder::LineBuilder(ParagraphTextAccess* access, RunMeasure* measure, int32_t index)
    : CompositionElement(index), m_access(access), m_measure(measure)
{
    BuilderPools& pools = Pools();
    pools.records.Take(&m_run.records);
    pools.texts.Take(&m_run.text);
    pools.styleTables.Take(&m_styles);
}

LineBuilder::~LineBuilder()
{
    BuilderPools& pools = Pools();
    pools.records.Give(&m_run.records);
    pools.texts.Give(&m_run.text);
    pools.styleTables.Give(&m_styles); // lets the runs' styles go
}

LineBuilder::PoolCounts LineBuilder::Pooled()
{
    const BuilderPools& pools = Pools();
    return PoolCounts{pools.records.Count(), pools.texts.Count(), pools.styleTables.Count()};
}

int32_t LineBuilder::AppendFrom(int32_t at, int32_t most)
{
    if (!m_access || most <= 0 || at >= m_access->ParagraphEnd())
        return 0;
    int32_t offset = 0;
    const StyleRun& run = m_access->RunAt(at, &offset);
    if (run.glyphCount <= 0)
        return 0;
    if (!m_run.text.empty() && (run.flags & kCompositionFlags) != (m_runFlags & kCompositionFlags))
        return 0;
    if (m_run.text.empty())
        m_runFlags = run.flags;
    const int32_t n = std::min(most, run.glyphCount - offset);
    return m_access->AppendText(at, &m_run.text, &m_styles, n);
}

int32_t LineBuilder::FillRun(int32_t index, int32_t limit, int32_t flags, bool* stop, int32_t* invisible)
{
    m_run.Clear();
    m_styles.clear();
    m_natural = 0;
    m_cut = false;
    *stop = false;
    *invisible = 0;
    if (!m_access)
        return 0;
    // With a line limit a run that starts inside a word starts at the word.
    if (limit >= 0 && !(flags & kFillKeepStart)) {
        while (index > m_access->ParagraphStart() && !BreaksAfter(m_access->CharAt(index - 1), false))
            --index;
    }
    m_index = index;
    m_fillStart = index;
    const int32_t most = limit < 0 ? kUnlimitedRun : limit;
    bool flagChange = false;
    while (m_run.Count() < most) {
        const int32_t before = m_run.Count();
        const int32_t got = AppendFrom(m_index + before, most - before);
        if (got <= 0) {
            flagChange = m_index + before < m_access->ParagraphEnd();
            *stop = !flagChange;
            break;
        }
        const auto end = std::find_if(m_run.text.begin() + before, m_run.text.end(), chars::IsLineEnd);
        if (end != m_run.text.end()) {
            const int32_t keep = int32_t(end - m_run.text.begin()) + 1;
            m_run.text.resize(size_t(keep));
            // The style runs end with the text.
            int32_t left = keep;
            size_t i = 0;
            for (; i < m_styles.size() && left > 0; ++i) {
                m_styles[i].glyphCount = std::min(m_styles[i].glyphCount, left);
                left -= m_styles[i].glyphCount;
            }
            m_styles.resize(i);
            *stop = true;
            break;
        }
    }
    if (!*stop && !flagChange && m_run.Count() >= most) {
        if (limit < 0) {
            *stop = true;
            m_cut = true; // the next candidate past the cut asks for more text
        } else if (!(flags & kFillNoExtend) && !m_run.text.empty() && !BreaksAfter(m_run.text.back(), true)) {
            ExtendToBreak();
        }
    }
    Measure();
    while (*invisible < m_run.Count() && chars::IsIgnorable(m_run.text[size_t(*invisible)]))
        ++*invisible;
    return m_run.Count();
}

int32_t LineBuilder::Fill(int32_t index, int32_t limit)
{
    bool stop = false;
    int32_t invisible = 0;
    return FillRun(index, limit, 0, &stop, &invisible);
}

int32_t LineBuilder::FillExactly(int32_t index, int32_t limit)
{
    bool stop = false;
    int32_t invisible = 0;
    return FillRun(index, limit, kFillKeepStart | kFillNoExtend, &stop, &invisible);
}

bool LineBuilder::ExtendToBreak()
{
    bool grew = false;
    while (m_run.text.empty() || !BreaksAfter(m_run.text.back(), true)) {
        if (AppendFrom(m_index + m_run.Count(), 1) <= 0)
            break;
        grew = true;
    }
    return grew;
}

void LineBuilder::Measure()
{
    m_run.flags = 0;
    for (char16_t c : m_run.text) {
        if (IsTabLike(c))
            m_run.flags |= kShapedTab;
        else if (c == kFlushSpace)
            m_run.flags |= kShapedFlushSpace;
        else if (c == 0xfffc)
            m_run.flags |= kShapedInlineObject;
    }
    m_pieces.clear();
    m_run.textStart = m_index;
    m_run.records.assign(m_run.text.size() + 1, GlyphRecord{});
    if (m_measure && !m_run.text.empty())
        m_measure->Measure(m_run, m_styles);
    // A run set at a scale (a drop cap, a warichu note) keeps it when it
    // grows and is measured again.
    if (std::fabs(m_scale - 1) > 1e-12 && !m_run.records.empty())
        ScaleRecords(m_scale);
    m_run.interiorSpaceWidth = 0;
    int32_t last = m_run.Count();
    while (last > 0 && IsTrailing(m_run.text[size_t(last - 1)]))
        --last;
    for (int32_t i = 0; i < last; ++i)
        if (m_run.text[size_t(i)] == u' ')
            m_run.interiorSpaceWidth += m_run.Advance(i);
    m_natural = m_run.Width();
}

double LineBuilder::NaturalWidth() const
{
    int32_t last = m_run.Count();
    while (last > 0 && IsTrailing(m_run.text[size_t(last - 1)]))
        --last;
    return m_run.records.empty() ? 0 : m_run.Span(0, last);
}

bool LineBuilder::ScaleAdvances(double factor, double* width)
{
    if (!m_run.Measured() || m_run.records.empty() || !(factor > 0))
        return false;
    m_scale *= factor;
    ScaleRecords(factor);
    *width = m_natural;
    return true;
}

void LineBuilder::ScaleRecords(double factor)
{
    const int32_t x0 = m_run.records.front().x;
    for (GlyphRecord& record : m_run.records)
        record.x = x0 + ToFixed(FromFixed(record.x - x0) * factor);
    m_natural = m_run.Width();
}

bool LineBuilder::EndsLine() const
{
    return !m_run.text.empty() && std::all_of(m_run.text.begin(), m_run.text.end(), chars::IsLineEnd);
}

bool LineBuilder::Compose(int32_t position, BreakCandidate* out)
{
    if (!m_access)
        return false;
    const int32_t i = m_access->ParagraphStart() + position - m_index;
    if (i < 0 || i >= m_run.Count())
        return false;
    for (const Piece& p : m_pieces) {
        if (p.start == i) {
            *out = p.candidate;
            return true;
        }
    }
    const std::u16string& text = m_run.text;
    *out = BreakCandidate{};
    int32_t offset = 0;
    const StyleRun& styleRun = m_access->RunAt(m_index + i, &offset);
    const char16_t first = text[size_t(i)];
    if (IsTabLike(first)) {
        out->length = 1;
        out->width = m_run.Advance(i);
        out->cls = first == 7 ? kBreakAfterIndentMarker : first == 8 ? kBreakAfterChar8 : kBreakAfterTab;
        out->flags = first == 7 ? (kBreakNoBreakBefore | kBreakNoBreakAfter) : kBreakNoBreakBefore;
        if (styleRun.noBreak)
            out->flags |= kBreakNoBreakBefore | kBreakNoBreakAfter;
        return true;
    }

    // The segment: up to and including the next opportunity with the spaces
    // after it, never over a tab (a candidate of its own).
    int32_t j = i;
    for (;;) {
        while (j < m_run.Count() && !IsTabLike(text[size_t(j)]) && !BreaksAfter(text[size_t(j)], true))
            ++j;
        if (j < m_run.Count() || !m_cut || !ExtendToBreak())
            break;
        Measure(); // the run grew past the cut
    }
    if (j < m_run.Count() && !IsTabLike(text[size_t(j)])) {
        ++j;
        // The spaces after the opportunity and a line end go with it, past
        // the unlimited cut too: a line end alone would be a candidate of
        // its own, an empty line the strategy could choose.
        for (;;) {
            while (j < m_run.Count() && (text[size_t(j)] == u' ' || chars::IsLineEnd(text[size_t(j)])) &&
                   !chars::IsLineEnd(text[size_t(j - 1)]))
                ++j;
            if (j < m_run.Count() || !m_cut || chars::IsLineEnd(text[size_t(j - 1)]))
                break;
            const char16_t c = m_access->CharAt(m_index + j);
            if ((c != u' ' && !chars::IsLineEnd(c)) || AppendFrom(m_index + j, 1) <= 0)
                break;
            Measure();
        }
    }
    if (j <= i)
        return false;

    out->length = j - i;
    out->width = m_run.Span(i, j);
    int32_t last = j; // one past the last visible character
    while (last > i && IsTrailing(text[size_t(last - 1)]))
        --last;
    out->endWidth = -m_run.Span(last, j);
    // Nor does the tracking after the last visible character count.
    if (last > i && m_measure)
        out->endWidth -= m_measure->TrailingTracking(m_access->RunAt(m_index + last - 1).style.get());
    if (last < j && text[size_t(last)] == u' ')
        out->flags |= kBreakTrailingSpaces;
    for (int32_t k = i; k < j; ++k)
        if (text[size_t(k)] == u' ')
            out->spaceWidth += m_run.Advance(k);

    const char16_t before = m_access->CharBefore(m_index + i, false, false);
    if (before == kFlushSpace)
        out->flags |= kBreakNoBreakBefore;
    const char16_t next = j < m_run.Count() ? text[size_t(j)] : m_access->CharAt(m_index + j);
    if (IsTabLike(next) || before == kFlushSpace)
        out->flags |= kBreakNoBreakAfter;
    if (styleRun.noBreak)
        out->flags |= kBreakNoBreakBefore | kBreakNoBreakAfter;
    // A run that ends inside a word where a ruby group goes on with it, or
    // goes on with the word of a group before it: no line ends between them
    // (the group glues itself to the run in turn).
    if (j == m_run.Count() && last == j && JoinsWordOfNextRun(text[size_t(j - 1)], next) &&
        (m_access->RunAt(m_index + j).flags & kRunRuby))
        out->flags |= kBreakNoBreakAfter;
    if (i == 0 && m_index > m_access->ParagraphStart() && JoinsWordOfNextRun(before, first) &&
        (m_access->RunAt(m_index - 1).flags & kRunRuby))
        out->flags |= kBreakNoBreakBefore;

    // Class and priority by the character the line would end with.
    if (last > i) {
        const char16_t c = text[size_t(last - 1)];
        if (c == u'/' || c == u'\\') {
            out->priority = 50;
        } else if (c == u'_') {
            out->cls = kBreakHyphen;
            out->priority = 25;
        } else if (c == 0x2026) {
            out->priority = 25;
        } else if (UnicodeClass::IsOfClass(c, UnicodeClass::kDashPunctuation)) {
            out->cls |= kBreakHyphen;
            out->priority = c == u'-' ? 90 : 25;
        }
    }
    const size_t firstPiece = m_pieces.size();
    if (m_hook && Hyphenate(i, last, *out))
        *out = m_pieces[firstPiece].candidate;
    return true;
}

bool LineBuilder::Hyphenate(int32_t i, int32_t last, const BreakCandidate& segment)
{
    const int32_t length = last - i;
    if (length < m_hook->Settings().minWordLength)
        return false;
    const char16_t* word = m_run.text.data() + i;
    if (std::any_of(word, word + length, [](char16_t c) { return BreaksAfter(c, false); }))
        return false; // not one word (an object, a tab)
    int32_t offset = 0;
    IZelUnknown* style = m_access->RunAt(m_index + i, &offset).style.get();
    m_hook->UseLanguageOf(style);
    const RunWordAdvances advances(m_run, i, m_measure ? m_measure->HyphenWidth(style) : 0);
    std::vector<BreakCandidate> pairs;
    const char16_t before = m_access->CharBefore(m_index + i, false, false);
    if (!AddHyphenationCandidates(*m_hook, word, length, before, segment, advances, &pairs))
        return false;
    // Each pair is (the part a line may end with, the rest): the parts'
    // ends, in order, cut the segment into a chain of pieces.
    std::vector<BreakCandidate> ends;
    for (size_t k = 0; k < pairs.size(); k += 2)
        if (pairs[k].length > 0 && pairs[k].length < length)
            ends.push_back(pairs[k]);
    std::sort(ends.begin(), ends.end(),
              [](const BreakCandidate& a, const BreakCandidate& b) { return a.length < b.length; });
    ends.erase(std::unique(ends.begin(), ends.end(),
                           [](const BreakCandidate& a, const BreakCandidate& b) { return a.length == b.length; }),
               ends.end());
    if (ends.empty())
        return false;
    const size_t first = m_pieces.size();
    int32_t at = 0;
    for (const BreakCandidate& e : ends) {
        Piece p{i + at, e};
        p.candidate.length = e.length - at;
        p.candidate.width = advances.AdvanceTo(e.length) - advances.AdvanceTo(at);
        // The segment's start edge goes to the first piece only.
        if (at == 0)
            p.candidate.flags |= int16_t(segment.flags & kBreakNoBreakBefore);
        m_pieces.push_back(p);
        at = e.length;
    }
    // The last piece ends where the segment did, with its ends.
    Piece rest{i + at, segment};
    rest.candidate.length = segment.length - at;
    rest.candidate.width = segment.width - advances.AdvanceTo(at);
    rest.candidate.flags = int16_t(segment.flags & ~kBreakNoBreakBefore);
    m_pieces.push_back(rest);
    // Space widths stay with the piece that holds the spaces (the last).
    for (size_t k = first; k + 1 < m_pieces.size(); ++k)
        m_pieces[k].candidate.spaceWidth = 0;
    return true;
}

bool LineBuilder::Place(double width, int32_t mode, const JustifySettings& settings, int32_t* flags,
                        PlaceOutcome* outcome)
{
    *outcome = JustifyRun(m_run, width, mode, settings);
    m_natural = m_run.Width();
    return MergePlaceResult(outcome->result, flags);
}

std::unique_ptr<CompositionElement> LineBuilderMaker::Make(ElementKind kind, int32_t index, IZelUnknown* style)
{
    if (kind == ElementKind::kWarichu)
        return std::make_unique<WarichuElement>(index, m_access, this, WarichuValuesOf(style),
                                                WarichuStartsGroup(m_access, index));
    if (kind == ElementKind::kDropCap) {
        DropCapQuery* query = m_dropCaps ? m_dropCaps : &m_defaultDropCaps;
        int16_t characters = 0, lines = 0;
        if (!query->DropCap(style, &characters, &lines))
            characters = lines = 0;
        auto dropCap =
            std::make_unique<DropCapElement>(index, m_access, this, characters, lines, m_japanese, m_vertical);
        dropCap->SetFonts(m_dropCapFonts);
        return dropCap;
    }
    if (kind == ElementKind::kRuby)
        return std::make_unique<RubyElement>(m_access, m_measure, index);
    if (kind != ElementKind::kTextRun)
        return std::make_unique<PendingElement>(kind, index);
    auto builder = std::make_unique<LineBuilder>(m_access, m_measure, index);
    builder->SetHyphenation(m_hook);
    return builder;
}

} // namespace linwright
