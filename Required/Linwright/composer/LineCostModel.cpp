// The composer context's line cost model: the price of a line from one
// break record to another, which is all the line-fitting strategies compare.
// The trap: a price is the path's price (the start record's C plus this
// line's), so a cached entry is only good for one end record; switching end
// empties the cache. Breaks are record indices; markers are counted by the
// store's break events, which are keyed by character position.
#include "Required/Linwright/composer/ComposerContext.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace linwright {

namespace {

// JapaneseBadness treats an overrun or slack up to this size as an exact fit.
constexpr double kFitTolerance = 0.000122;
constexpr double kLetterShare = 10.0 / 17.0;
// This is multiplied by the tile's width, so a wider empty tile costs more.
constexpr double kEmptyTilePrice = 1333;

// Counts the unbroken run of set bits from bit 0 up: 0b0111 gives 3, 0b0110 gives 0.
int32_t TrailingOnes(uint32_t bits) { return std::countr_one(bits); }

// Bits 0, 2, 4 and 6 of g packed into the low four bits.
uint32_t AlternateBits(uint32_t g)
{
    // For example 0b0101 packs to 0b0011, so a run of every-other-line bits becomes a run
    // TrailingOnes can count.
    return (g & 1u) | ((g >> 1) & 2u) | ((g >> 2) & 4u) | ((g >> 3) & 8u);
}

bool IsTabClass(uint8_t cls) { return cls == kBreakAfterTab || cls == kBreakAfterChar8; }

} // namespace

// Our fixed model of the justification object's two prices. A last line
// shorter than a third of the measure reads as a widow and costs up to 300
// (a line of nothing); a fit class two or more steps from the line
// before's costs 50 per step beyond the first, scaled by the type size.
double LinePrices::RaggedPrice(double w, double x) const
{
    // The first test keeps the division below away from a zero measure; the second makes the price
    // start from 0 at exactly a third.
    if (x <= 1e-8 || w * 3 >= x)
        return 0;
    // With w = 50 and x = 300 the shortfall is 0.5 and the price 75. A negative w counts as 0,
    // which holds the price to 300.
    const double shortfall = 1 - 3 * std::max(w, 0.0) / x;
    return 300 * shortfall * shortfall;
}

double LinePrices::ClassChangePrice(int32_t from, int32_t to, double size) const
{
    // Equal classes give -1 and neighbouring ones 0, so both are free.
    const int32_t steps = std::abs(from - to) - 1;
    if (steps <= 0)
        return 0;
    // The steps are squared: classes 1 and 4 leave two steps, which cost 200 at size 12 and 400 at
    // size 24.
    return (size / 12) * 50 * double(steps) * double(steps);
}

void ComposerContext::ClearCostCache()
{
    // The index holds positions in the entry list, so these members must be emptied together. An
    // end of -1 matches no real record, so the next LineCost call starts afresh.
    m_cacheEnd = -1;
    m_cacheStarts.clear();
    m_cacheEntries.clear();
    m_cacheIndex.clear();
}

void ComposerContext::PrepareParagraph(const StoryIdentity& story, BreakSource* source, int32_t startIndex,
                                       bool atParagraphStart, double startOffset, int32_t heightMetric)
{
    // Cached starts and ends are record indices, which mean nothing once the store holds another
    // paragraph's records.
    ClearCostCache();
    m_store.Prepare(story, source, startIndex, atParagraphStart, startOffset, heightMetric);
}

int32_t ComposerContext::PrepareLine(const StoryIdentity& story, BreakSource* source, int32_t paragraphIndex,
                                     int32_t startIndex, bool atParagraphStart, double startOffset,
                                     int32_t heightMetric)
{
    ClearCostCache();
    return m_store.PrepareLine(story, source, paragraphIndex, startIndex, atParagraphStart, startOffset,
                               heightMetric);
}

void ComposerContext::FinishParagraph()
{
    m_store.FinishParagraph();
    ClearCostCache();
}

// A break is glued when its own record forbids a break after it and the next record forbids one
// before it. The last record has no successor and so is never glued.
bool ComposerContext::Glued(int32_t i) const
{
    const auto& r = m_store.Records();
    if (i < 0 || size_t(i) + 1 >= r.size())
        return false;
    return (r[size_t(i)].flags & kBreakNoBreakAfter) && (r[size_t(i) + 1].flags & kBreakNoBreakBefore);
}

// Looks strictly between a and b; neighbouring records have nothing between them and give false.
bool ComposerContext::AnyFreeBetween(int32_t a, int32_t b) const
{
    for (int32_t i = a + 1; i < b; ++i)
        if (!Glued(i))
            return true;
    return false;
}

// Turns record indices into the character positions the events are keyed by. Kind 0 counts tabs
// and kind 1 flush spaces, judging by how the callers use the counts.
int32_t ComposerContext::MarkersIn(int32_t a, int32_t b, int kind)
{
    const auto& r = m_store.Records();
    int32_t entry = -1;
    return m_store.Events().Count(r[size_t(a)].position, r[size_t(b)].position, kind, &entry);
}

double ComposerContext::SizeOf(int32_t first, int32_t last) { return m_store.Metrics().Union(first, last)[2]; }

// The most a line of width w can give up: glyph scaling and letterspacing in proportion to w, word
// spaces in proportion to the stretchable space.
double ComposerContext::ShrinkCapacity(double w, int32_t a, int32_t b)
{
    return m_cost.glyphShrink * w + kLetterShare * w * m_cost.letterShrink + StretchWidth(a, b) * m_cost.wordShrink;
}

// Looks in the cache, places the line, then prices it as one tile or through TileDistribution.
// Besides returning a price, a computed call replaces the line state of record b.
double ComposerContext::LineCost(int32_t a, int32_t b, int32_t* fitClass)
{
    int32_t fit = kFitOverfull;
    // An empty or backward line is refused before the cache or any record is touched.
    if (a >= b) {
        if (fitClass)
            *fitClass = fit;
        return kImpossiblePrice;
    }
    if (b == m_cacheEnd) {
        if (auto it = m_cacheIndex.find(a); it != m_cacheIndex.end()) {
            const CostEntry& e = m_cacheEntries[it->second];
            if (fitClass)
                *fitClass = e.fitClass;
            return e.price;
        }
    } else {
        ClearCostCache();
        m_cacheEnd = b;
    }
    auto& records = m_store.MutableRecords();
    // This must come before rb.line is read, because it installs a new state there. A cache hit
    // skips it, so the state at b belongs to the start last computed, not to the start just looked
    // up.
    const double x = AvailableWidth(a, b);
    const BreakRecord& rb = records[size_t(b)];
    const BreakRecord& ra = records[size_t(a)];
    // Distance is in characters, not records: with a minimum of 5, a hyphenation break 3
    // characters after the start is refused unless its priority is 0.
    if (rb.cls == kBreakHyphenationPoint && int32_t(rb.position) - int32_t(ra.position) < m_cost.minHyphenDistance &&
        rb.priority != 0) {
        if (fitClass)
            *fitClass = fit;
        return kInfeasiblePrice; // not cached: it says nothing about the line's fit
    }
    // The start's accumulated price is frozen into the cached entry, so ra.price must be settled
    // before any line from it is priced.
    double price = ra.price + (Glued(a) ? kGluedBreakPrice : 0.0);
    const int32_t mode = (rb.cls & kBreakParagraphEnd) ? LastLineAlignment() : Alignment();
    LineState* state = rb.line.get();
    if (!state || state->tiles.size() < 2)
        price += Badness(x, a, b, 0, mode, &fit, state);
    else
        price += TileDistribution(a, b, mode, &fit, state);
    if (fitClass)
        *fitClass = fit;
    // The size is taken before the push below, so it is the index the new entry is about to get.
    m_cacheIndex.emplace(a, m_cacheEntries.size());
    m_cacheStarts.push_back(a);
    m_cacheEntries.push_back(CostEntry{price, fit});
    return price;
}

// Works out the least width worth asking for, has the line placed from the start record's state,
// stores the result in record b and returns the total width of its tiles. The start must lie
// before b, since record a + 1 is read at once.
double ComposerContext::AvailableWidth(int32_t a, int32_t b)
{
    auto& r = m_store.MutableRecords();
    const int32_t n = a + 1;
    const BreakRecord& rn = r[size_t(n)];
    double w = 0;
    if (rn.flags & kBreakUnit) {
        // Only a tenth of a unit's own width is asked for: start and end widths of 2 and 3 around
        // a unit of 100 ask for 15.
        w = rn.startWidth + rn.endWidth + 0.1 * (rn.width - r[size_t(a)].width);
    } else {
        // Moves on to the first break the line could really end at, passing glued breaks and
        // hyphenation breaks too close to the start, but not beyond b.
        int32_t j = n;
        while (j < b && (Glued(j) || (int32_t(r[size_t(j)].position) - int32_t(r[size_t(a)].position) <
                                              m_cost.minHyphenDistance &&
                                          r[size_t(j)].priority != 0)))
            ++j;
        // Record widths are running totals, so the difference between two records is the width of
        // the text between them.
        w = r[size_t(j)].endWidth + rn.startWidth + (r[size_t(j)].width - r[size_t(a)].width);
        // With no free break inside, the loop above has run to b and the line can't be split, so
        // its fully shrunk width is enough to ask for.
        if (!AnyFreeBetween(a, b))
            w -= m_cost.glyphShrink * w + kLetterShare * w * m_cost.letterShrink + StretchWidth(a, j) * m_cost.wordShrink;
    }
    if (w < -1e-8)
        w = 1;
    const LineMetrics metrics = m_store.Metrics().Union(a, b);
    LineStateRef fresh;
    if (LineState* current = r[size_t(a)].line.get(); current && m_placer) {
        fresh = LineStateRef(m_placer->PlaceNext(*current, metrics, w));
    } else {
        // No frame: the line is as wide as asked, at least 360.
        LineState* s = LineState::CreateEmpty(current ? current->heightMetric : 0);
        // The copy comes first so that the column, metrics and tiles set below win over the copied
        // ones.
        if (current)
            s->CopyFrom(*current);
        s->column = -1;
        s->metrics = metrics;
        s->tiles.assign(1, LineTile{std::max(2 * w, kNoFrameMinimumWidth), 0, 0});
        fresh = LineStateRef(s);
    }
    // Read before the move, which leaves fresh empty.
    const double available = fresh->TotalTileWidth();
    r[size_t(b)].line = std::move(fresh); // the old state is released here
    return available;
}

// Measures from a to b one tab at a time: text up to the tab, then the tab's advance from the
// position reached, then the text after the last tab. A null state means the one stored in record
// b.
double ComposerContext::LineWidth(int32_t a, int32_t b, int32_t tile, const LineState* state, bool atEnd,
                                  bool addTabs)
{
    auto& r = m_store.MutableRecords();
    if (!state)
        state = r[size_t(b)].line.get();
    int32_t s = a;
    double x = 0;
    if (MarkersIn(a, b, 0) > 0) {
        for (int32_t f = a + 1; f <= b && s < b; ++f) {
            if (!IsTabClass(r[size_t(f)].cls))
                continue;
            // Finds where the text governed by this tab ends: the next tab record, or b if there
            // is none.
            int32_t l = f + 1;
            while (l <= b && !IsTabClass(r[size_t(l)].cls))
                ++l;
            if (l > b)
                l = b;
            // Stops at the record before the tab, so the tab record's own width is left out and
            // the advance t takes its place.
            x += r[size_t(f) - 1].width - r[size_t(s)].width;
            if (s == a)
                x += r[size_t(a) + 1].startWidth;
            const double t = m_tabs ? m_tabs->TabAdvance(x, f, l, state, tile) : 0.0;
            x += t;
            // Writes the advance into the running totals from the tab to b. Both ends of later
            // differences shift alike, so x is not counted twice, but each further call with
            // addTabs would add the advances again; the pricing methods pass false.
            if (addTabs)
                for (int32_t k = f; k <= b; ++k)
                    r[size_t(k)].width += t;
            s = f;
        }
    }
    // Nothing is left to add when the last tab record is b itself.
    if (s < b) {
        const BreakRecord& rb = r[size_t(b)];
        double span = rb.width - r[size_t(s)].width;
        if (b == s + 1) {
            const bool lastTile = state && !state->tiles.empty() && tile + 1 == int32_t(state->tiles.size());
            if (atEnd && s == a && lastTile && (rb.flags & kBreakUnit))
                span *= 0.1;
            x += span + rb.extraWidth + rb.endWidth + rb.startWidth;
        } else {
            x += span + r[size_t(s) + 1].startWidth + rb.endWidth;
        }
        // Both branches above added the start width of record s + 1. After a tab that record
        // doesn't begin the line, so the width is taken off again.
        if (s != a)
            x -= r[size_t(s) + 1].startWidth;
    }
    return x;
}

// Only space after the last tab between a and b counts as adjustable. With running totals of 10 at
// a, 14 at that tab and 30 at b, the result is 16 before any trailing-space term.
double ComposerContext::StretchWidth(int32_t a, int32_t b)
{
    const auto& r = m_store.Records();
    int32_t start = a;
    for (int32_t i = b - 1; i > a; --i)
        if (IsTabClass(r[size_t(i)].cls)) {
            start = i;
            break;
        }
    if (start >= b)
        return 0;
    const BreakRecord& rb = r[size_t(b)];
    return rb.spaceWidth - r[size_t(start)].spaceWidth + ((rb.flags & kBreakTrailingSpaces) ? rb.endWidth : 0.0);
}

double ComposerContext::BreakPenalty(int32_t endBreak, bool last, int32_t startBreak, double size)
{
    const auto& r = m_store.Records();
    const int32_t p = r[size_t(endBreak)].priority;
    // Priority 0 and anything above 99 are free; Japanese text also frees 90 to 99.
    if (p == 0 || p > 99 || (m_japanese && p >= 90))
        return 0;
    const double unit = size * m_cost.hyphenationWeight / 12;
    // An extra charge for a last line that begins at a break with non-zero priority.
    const double extra = last && r[size_t(startBreak)].priority != 0 ? size * m_cost.lastWordWeight / 12 : 0.0;
    // The start's history moves up one bit and this break becomes bit 0, so the newest line is
    // lowest and eight lines are remembered.
    const uint32_t g = ((uint32_t(r[size_t(startBreak)].hyphenHistory) << 1) | 1u) & 0xffu;
    const int32_t run = TrailingOnes(g);
    double hyphen = kInfeasiblePrice;
    // A run over the limit keeps the infeasible price. Otherwise the worst of three patterns
    // counts: history 0b10 gives g = 0b101, hence run 1, gap 2 and alt 2, scoring 15, 24 and 20,
    // so 24 is used.
    if (run <= m_cost.maxConsecutiveHyphens) {
        const int32_t gap = 1 + TrailingOnes(g >> 2);
        const int32_t alt = TrailingOnes(AlternateBits(g));
        hyphen = unit * 15 * double(std::max({15 * run, 12 * gap, 10 * alt}));
    }
    // A low priority costs far more: at unit 1, priority 50 adds 250 + 10, while priority 99 adds
    // barely more than 10.
    const double q = double(100 - p);
    return unit * (q * q * q * 0.002 + 10) + extra + hyphen;
}

double ComposerContext::Badness(double x, int32_t a, int32_t b, int32_t tile, int32_t mode, int32_t* fitClass,
                                const LineState* state)
{
    return m_japanese ? JapaneseBadness(x, a, b, tile, mode, fitClass, state)
                      : RomanBadness(x, a, b, tile, mode, fitClass, state);
}

// The price is the squared misfit plus the break penalty and a base of 10. Here d is positive when
// the text is too wide and negative when the line is short; each alignment reshapes d before it is
// squared.
double ComposerContext::RomanBadness(double x, int32_t a, int32_t b, int32_t tile, int32_t mode, int32_t* fitClass,
                                     const LineState* state)
{
    auto& r = m_store.MutableRecords();
    const BreakRecord& rb = r[size_t(b)];
    int32_t cls = kFitDecent;
    // Captures cls by reference, so the class must be set before report is called on any exit
    // path.
    auto report = [&](double value) {
        if (fitClass)
            *fitClass = cls;
        return value;
    };
    double w = 0;
    // A lone unit is measured at full width, and one too wide for the tile gets a flat 10 instead
    // of an overfull price.
    if (a + 1 == b && (rb.flags & kBreakUnit)) {
        w = rb.startWidth + rb.endWidth + rb.extraWidth + rb.width - r[size_t(a)].width;
        if (x < w)
            return report(10);
    } else {
        w = LineWidth(a, b, tile, state, false, false);
    }
    double d = w - x;
    const bool last = (rb.cls & kBreakParagraphEnd) != 0;
    const double size = SizeOf(b - 1, b);
    double h = BreakPenalty(b, last, a, size) + 10;
    // A tab at the line's end may hang over: if the text before it fits, the overrun is dropped. A
    // tab alone on the line counts as 0 before it.
    if (d > 0 && rb.cls == kBreakAfterTab) {
        const double before = a >= b - 1 ? 0.0 : LineWidth(a, b - 1, tile, state, false, false);
        if (before <= x)
            d = 0;
    }
    int32_t q = 0;
    if (mode == 3) {
        // The class of the line ending at the start record; 0 there, or a start at record 0, turns
        // off the class-change price below.
        q = a > 0 ? r[size_t(a)].fitClass : 0;
        const double m = StretchWidth(a, b);
        if (d >= 0) {
            const double t = m_cost.wordShrink * m;
            // What is still too wide after glyph and letter shrinking, to be taken from the word
            // spaces, which can yield t.
            const double v = d - (m_cost.glyphShrink * w + m_cost.letterShrink * w * kLetterShare);
            if (t < v) {
                // The added 1 keeps a line without spaces from dividing by zero. With v = 6, t = 2
                // and m = 20 the ratio is 2 and adds 2800; once v exceeds m the ratio jumps to 25.
                double ratio = v / (t + 1);
                if (v > 0.6 * m) {
                    if (v > m)
                        ratio = 25;
                    d = 2 * d;
                }
                h += 700 * ratio * ratio;
                cls = kFitOverfull;
            } else if (d > 0.15 * m) {
                cls = kFitTight;
            }
        } else {
            // The slack is made positive for the comparisons below. With m = 30, a slack of 19 is
            // very loose, 12 is loose and 9 stays decent.
            d = -d;
            if (MarkersIn(a, b, 1) > 0)
                return report(h); // a flush space takes up the slack
            if (d > 0.6 * m)
                cls = kFitVeryLoose;
            else if (d > 0.33 * m)
                cls = kFitLoose;
        }
    } else if (d < 0 && (last || (rb.cls & kBreakForcedLine))) {
        int32_t entry = -1;
        // Counts tabs from position 0 to the line's end, not just on this line. The same entry
        // then goes on to NextChange, so the two calls must keep this order.
        const int32_t tabs = m_store.Events().Count(0, rb.position, 0, &entry);
        if (tabs > 0) {
            // The paragraph's first tab break: found by its position.
            int32_t first = -1;
            const int32_t at = m_store.Events().NextChange(&entry, 1);
            // The binary search needs the records in ascending position. It lands on the first
            // record not before the tab, so equality is checked before the index is taken.
            const auto it = std::lower_bound(r.begin(), r.end(), at, [](const BreakRecord& rec, int32_t pos) {
                return int32_t(rec.position) < pos;
            });
            if (it != r.end() && int32_t(it->position) == at)
                first = int32_t(it - r.begin());
            // The short-line price is kept for lines with no tab before their end, or just one
            // ordinary tab with furtherTabs at 0; otherwise only h is charged.
            if (tabs > 1 || first < 0 || r[size_t(first)].cls != kBreakAfterTab || m_cost.furtherTabs != 0)
                return report(h);
        }
        return report(h + m_prices->RaggedPrice(w, x));
    } else if (d < 0) {
        if (w < 0.9 * x)
            cls = kFitLoose;
        // The line ends at a break with a priority and its slack is under the zone. The scan back
        // finds the last priority-0 break; with x = 300, a zone of 36 and that break at 270, it is
        // inside the zone too, so the break penalty is charged again.
        if (rb.priority != 0 && x < m_cost.hyphenationZone + w && a < b - 1) {
            int32_t j = b - 1;
            while (j > a && r[size_t(j)].priority != 0)
                --j;
            if (j > a && x < LineWidth(a, j, tile, state, false, false) + m_cost.hyphenationZone)
                h += BreakPenalty(b, false, a, size); // a word that would have fitted whole
        }
    } else if (d > 0) {
        // Read literally, d >= 0 makes an exact fit overfull and sends the
        // strategies back from a line that fits.
        const double factor = (!AnyFreeBetween(a, b) && ShrinkCapacity(w, a, b) > d) ? 20.0 : 100.0;
        // The factor is applied before squaring: an overrun of 2 costs 40000 at 100, but 1600 at
        // 20, used when the line has no free break inside and shrinking could absorb the overrun.
        d = factor * d;
        cls = kFitOverfull;
    }
    double result = d * d + h;
    if (q != 0)
        result += m_prices->ClassChangePrice(q, cls, SizeOf(a, b));
    return report(result);
}

// Same sign convention as RomanBadness, but overruns are set against the line's spaces, and no
// class-change price is added.
double ComposerContext::JapaneseBadness(double x, int32_t a, int32_t b, int32_t tile, int32_t mode,
                                        int32_t* fitClass, const LineState* state)
{
    auto& r = m_store.MutableRecords();
    const BreakRecord& rb = r[size_t(b)];
    int32_t cls = kFitDecent;
    const double w = LineWidth(a, b, tile, state, false, false);
    double d = w - x;
    const bool last = (rb.cls & kBreakParagraphEnd) != 0;
    double h = BreakPenalty(b, last, a, SizeOf(b - 1, b)) + 10;
    const bool justified = mode == 3;
    const int32_t k = m_japaneseJustification;
    double result = 0;
    if (d <= kFitTolerance) {
        // Slack is priced on ragged lines other than the last, and on justified lines without a
        // flush space. Elsewhere a short line costs h alone.
        if ((!justified && !last) || (justified && MarkersIn(a, b, 1) == 0)) {
            if (rb.flags & kBreakJapanese800) {
                const double y = rb.spaceWidth - r[size_t(b) - 1].spaceWidth + rb.endWidth;
                // Slack made by the closing record's own space is forgiven: with y = -5, a d of -3
                // becomes 0 and a d of -8 becomes -3.
                if (y < 0)
                    d = y <= d ? 0.0 : d - y;
            }
            // The class is judged after this scaling. A slack of 10 costs 144 when k is 0 and 25
            // otherwise.
            d = k == 0 ? 1.2 * d : 0.5 * d;
            if (-d > kFitTolerance)
                cls = kFitLoose;
            result = d * d + h;
        } else {
            result = h;
        }
    } else {
        // Counted from a itself, so unlike StretchWidth it includes space before a tab.
        const double s =
            rb.spaceWidth - r[size_t(a)].spaceWidth + ((rb.flags & kBreakTrailingSpaces) ? rb.endWidth : 0.0);
        const double e = d - s;
        if (e <= kFitTolerance) {
            // s is above zero here, because d exceeds the tolerance while d - s does not. An
            // overrun of 2 against 8 of space adds 1.25.
            h += 5 * d / s;
            const bool hangs = (rb.flags & 0x200) != 0;
            if (k == 0) {
                // An overrun of 4 costs 0.16 if the end hangs and 10000 if it doesn't.
                d = hangs ? 0.1 * d : 25 * d;
            } else if (k == 1) {
                // Here the overrun may hang by up to a fifth of the closing record's width: free
                // on a ragged line, squared unscaled on a justified one.
                if (hangs && d - 0.2 * (rb.width - r[size_t(b) - 1].width) <= kFitTolerance) {
                    if (!justified)
                        d = 0;
                } else {
                    d = 25 * d;
                }
            } else {
                d = 25 * d;
            }
            cls = kFitTight;
        } else {
            cls = kFitOverfull;
            // The part that spaces can't absorb dominates: e = 1 and d = 3 give 703, squared to
            // 494209.
            d = 700 * e + d;
        }
        result = d * d + h;
    }
    if (fitClass)
        *fitClass = cls;
    return result;
}

// Prices one way of dealing the records from a to b over the tiles, deal[t] records to tile t. It
// gives up and returns bound once the sum passes it, leaving fitClass unset, so callers must use
// the fit only when the price is below the bound.
double ComposerContext::DealPrice(int32_t a, int32_t b, int32_t mode, const std::vector<int32_t>& deal,
                                  double bound, int32_t* fitClass, const LineState* state)
{
    const auto& r = m_store.Records();
    const bool last = (r[size_t(b)].cls & kBreakParagraphEnd) != 0;
    size_t tiles = deal.size();
    if (last && mode != 3)
        while (tiles > 0 && deal[tiles - 1] == 0)
            --tiles; // trailing empty tiles of a ragged last line cost nothing
    double sum = 0, emptyWidth = -1;
    int32_t start = a, worst = 0;
    for (size_t t = 0; t < tiles; ++t) {
        const double width = state->tiles[t].width;
        double cost = 0;
        if (deal[t] == 0) {
            // On a last line, a tile left empty after every record has been dealt is free.
            cost = (last && start == b) ? 0.0 : kEmptyTilePrice * width;
            if (emptyWidth < 0)
                emptyWidth = width;
        } else {
            const int32_t end = start + deal[t];
            int32_t cls = kFitDecent;
            cost = Badness(width, start, end, int32_t(t), mode, &cls, state);
            // emptyWidth keeps the first empty tile's width and isn't reset, so each later filled
            // tile pays too. Skipping a tile of width 10 costs 13330, plus 66650 for every filled
            // tile after it.
            if (emptyWidth >= 0)
                cost += kEmptyTilePrice * 5 * emptyWidth;
            // A glued start at a is left out because LineCost has already charged for it.
            if (start != a && Glued(start))
                cost += kGluedBreakPrice;
            worst = std::max(worst, cls);
            start = end;
        }
        sum += cost;
        // Stopping early relies on later tiles not lowering the sum.
        if (sum > bound)
            return bound;
    }
    if (fitClass)
        *fitClass = worst;
    return sum;
}

// Starts from an even deal and improves it by moving records between tiles, taking the best single
// move of each scan. This is a local search, so the result needn't be the cheapest deal possible.
double ComposerContext::TileDistribution(int32_t a, int32_t b, int32_t mode, int32_t* fitClass, LineState* state)
{
    const auto& r = m_store.Records();
    const bool last = (r[size_t(b)].cls & kBreakParagraphEnd) != 0;
    // The same for every deal, so it is left out of the comparisons and added to the result at the
    // end.
    const double h = BreakPenalty(b, last, a, SizeOf(b - 1, b));
    const int32_t count = int32_t(state->tiles.size());
    const int32_t n = b - a;
    std::vector<int32_t> deal(static_cast<size_t>(count));
    // Integer rounding spreads the remainder and the shares still add up to n: 7 records over 3
    // tiles give 2, 2 and 3.
    for (int32_t t = 0; t < count; ++t)
        deal[size_t(t)] = (n * (t + 1)) / count - (n * t) / count;
    int32_t bestFit = kFitDecent;
    double best = DealPrice(a, b, mode, deal, kImpossiblePrice, &bestFit, state);
    // Moves of four records are tried first, then smaller ones. A step size repeats as long as it
    // helps, and ends because each accepted move must lower the price.
    for (int32_t step = 4; step >= 1;) {
        double moveBest = best;
        int32_t moveFit = bestFit, fromTile = -1, toTile = -1;
        for (int32_t k = 0; k < count; ++k) {
            // Keeps a tile's share from going negative.
            if (deal[size_t(k)] < step)
                continue;
            for (int32_t l = 0; l < count; ++l) {
                if (l == k)
                    continue;
                // The move is tried in place and undone after pricing, so every trial in the scan
                // starts from the same deal.
                deal[size_t(k)] -= step;
                deal[size_t(l)] += step;
                int32_t fit = kFitDecent;
                const double p = DealPrice(a, b, mode, deal, moveBest, &fit, state);
                deal[size_t(k)] += step;
                deal[size_t(l)] -= step;
                if (p < moveBest) {
                    moveBest = p;
                    moveFit = fit;
                    fromTile = k;
                    toTile = l;
                }
            }
        }
        if (fromTile >= 0) {
            deal[size_t(fromTile)] -= step;
            deal[size_t(toTile)] += step;
            best = moveBest;
            bestFit = moveFit;
        } else {
            --step;
        }
    }
    int32_t start = a;
    for (int32_t t = 0; t < count; ++t) {
        const int32_t end = start + deal[size_t(t)];
        // The chosen deal is stored in characters, not records, in the line state passed in, which
        // LineCost takes from the end record.
        state->tiles[size_t(t)].count = int32_t(r[size_t(end)].position) - int32_t(r[size_t(start)].position);
        start = end;
    }
    if (fitClass)
        *fitClass = bestFit;
    return best + h;
}

} // namespace linwright
