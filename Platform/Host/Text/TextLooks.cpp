/*
 * Finds the face, size and spacing that apply at each place of a story's text, and turns measured
 * windows of that text into placed glyph runs. TextLooks::At builds a key from the two strands'
 * runs at an index, and Resolve makes and keeps one look per key. MeasureInLooks walks a window
 * through At, stretch by stretch, into a LookedText, which HeightTo, LineExtents and SetRuns then
 * read. Its stretches point at looks the TextLooks holds, so that object must outlive them.
 * SetRuns needs a window measured with `measure` on, since it reads the runs' advances.
 */
#include "Platform/Host/Text/TextLooks.h"

#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Sizes beyond these set nothing sensible; a stored or applied value out of
// them is held to them rather than trusted.
constexpr double kMinSize = 0.1, kMaxSize = 1296;

// NAN stands for an attribute that was not found, so callers test with isfinite before they use
// the number.
double Real(IDataBase* db, const RunAttributes& runs, ClassID cls, bool* fromDefaults = nullptr)
{
    InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
        QueryAttributeOfRuns(db, runs, false, cls, ITextAttrRealNumber::kDefaultIID, fromDefaults)));
    return value ? value->Get() : NAN;
}

} // namespace

// The length and both strands are taken once, here: after an edit to the story the clamping in At
// would work from a stale length.
TextLooks::TextLooks(ITextModel* model, TextMeasurer* measurer)
    : m_model(model), m_measurer(measurer),
      m_characters(model ? static_cast<IAttributeStrand*>(
                               model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID))
                         : nullptr),
      m_paragraphs(model ? static_cast<IAttributeStrand*>(
                               model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID))
                         : nullptr),
      m_length(model ? model->TotalLength() : 0)
{
}

const TextLook& TextLooks::At(int32_t index, int32_t* end)
{
    const int32_t asked = index;
    // An index past the text borrows the last character's look: with 10 characters, asking for 10
    // reads index 9 and ends at 11.
    index = std::clamp(index, 0, std::max(m_length - 1, 0));
    int32_t stretchEnd = std::max(m_length, asked + 1);
    Key key{nullptr, kInvalidUID, nullptr, kInvalidUID};
    if (m_length > 0) {
        // Each pass fills its own half of the key and keeps the other; a missing strand leaves its
        // half null and kInvalidUID.
        for (int strand = 0; strand < 2; ++strand) {
            IAttributeStrand* s = strand == 0 ? m_characters.get() : m_paragraphs.get();
            if (!s)
                continue;
            int32_t start = 0, length = 0;
            const UID style = s->GetStyleUID(index, &start, &length);
            const AttributeBossList* overrides = s->GetOverrides(index);
            // Lists are compared by address in the key, so two different empty lists would
            // otherwise make two entries for one look.
            if (overrides && overrides->CountBosses() == 0)
                overrides = nullptr; // no overrides, whichever empty list says so
            if (strand == 0)
                key = Key{overrides, style, std::get<2>(key), std::get<3>(key)};
            else
                key = Key{std::get<0>(key), std::get<1>(key), overrides, style};
            // The nearer run end wins: at index 6, runs 0 to 8 and 5 to 25 give 8. A clamped index
            // is left out, as its run ends before the place asked for.
            if (asked == index && length > 0)
                stretchEnd = std::min(stretchEnd, start + length);
        }
    }
    if (end)
        *end = std::max(stretchEnd, asked + 1);
    return Resolve(key);
}

const TextLook& TextLooks::Resolve(const Key& key)
{
    auto found = m_looks.find(key);
    if (found != m_looks.end())
        return found->second;
    IDataBase* db = m_model ? ::GetDataBase(m_model) : nullptr;
    const RunAttributes runs{std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)};
    TextLook look;
    std::string family, style;
    if (db) {
        InterfacePtr<ITextAttrUID> font(static_cast<ITextAttrUID*>(
            QueryAttributeOfRuns(db, runs, false, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        if (font && font->Get() != kInvalidUID)
            if (InterfacePtr<IFontFamily> f{db, font->Get(), IFontFamily::kDefaultIID})
                family = f->GetFamilyName().GrabCString();
        InterfacePtr<ITextAttrFont> typeface(static_cast<ITextAttrFont*>(
            QueryAttributeOfRuns(db, runs, false, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        if (typeface)
            style = typeface->GetStyleName().GrabCString();
        const double size = Real(db, runs, kTextAttrPointSizeBoss);
        // A missing, zero or negative size keeps the look's default of 12; 2000 is held to 1296.
        if (std::isfinite(size) && size > 0)
            look.size = std::clamp(size, kMinSize, kMaxSize);
        // Starts true, so a leading counts only if the query clears the flag; otherwise it stays
        // 0, automatic.
        bool automatic = true;
        const double leading = Real(db, runs, kTextAttrLeadingBoss, &automatic);
        if (!automatic && std::isfinite(leading) && leading > 0)
            look.leading = std::min(leading, 5 * kMaxSize);
        const double tracking = Real(db, runs, kTextAttrTrackingBoss);
        if (std::isfinite(tracking))
            look.tracking = std::clamp(tracking, -1000.0, 10000.0);
        const double scale = Real(db, runs, kTextAttrXScaleBoss);
        if (std::isfinite(scale) && scale > 0)
            look.xScale = std::clamp(scale, 0.01, 10.0);
    }
    // Comes after the size is clamped, so the metrics fit the size drawn. Without a measurer the
    // face is null and the metrics are 0.
    if (m_measurer) {
        look.face = m_measurer->FindFace(family, style);
        look.metrics = m_measurer->GetMetrics(look.face, look.size);
    }
    // Map nodes do not move when others are added, so references handed out earlier stay good.
    return m_looks.emplace(key, look).first->second;
}

double LookedText::HeightTo(int32_t span) const
{
    double height = 0;
    for (const Stretch& st : stretches)
        if (st.from < std::max(span, 1))
            height = std::max(height, st.look->LineHeight());
    return height;
}

void MeasureInLooks(TextLooks& looks, TextMeasurer* measurer, int32_t start, std::u16string_view text,
                    LookedText* out, bool measure)
{
    out->stretches.clear();
    out->advances.assign(text.size(), 0.0);
    const int32_t length = int32_t(text.size());
    // Runs once even for empty text, so an empty line still has a stretch (0 to 1) to take its
    // height from.
    for (int32_t from = 0; from < std::max(length, 1);) {
        int32_t stretchEnd = 0;
        const TextLook& look = looks.At(start + from, &stretchEnd);
        // From story index to window offset: with start 100 and 20 units, a stretch ending at 108
        // gives 8, one ending at 150 is held to 20. At least one unit is taken, so the loop moves
        // on.
        const int32_t to = std::clamp(stretchEnd - start, from + 1, std::max(length, 1));
        LookedText::Stretch st;
        st.look = &look;
        st.from = from;
        st.to = to;
        if (measure && from < length)
            measurer->MeasureRun(look.face, look.size, text.substr(size_t(from), size_t(to - from)), &st.run);
        for (int32_t u = from; measure && u < std::min(to, length); ++u) {
            const double a = st.run.advances[size_t(u - from)];
            // A unit that advances nothing, such as a ligature's later one, gets no tracking
            // either. At size 12, tracking 50 and scale 1, an advance of 6 becomes 6.6.
            out->advances[size_t(u)] = a != 0 ? look.Advance(a) : 0.0;
        }
        out->stretches.push_back(std::move(st));
        from = to;
    }
}

void LineExtents(const LookedText& text, int32_t span, double* ascent, double* descent)
{
    *ascent = 0;
    *descent = 0;
    for (const LookedText::Stretch& st : text.stretches) {
        // Stretches lie in text order, so the first one past the span ends the search.
        if (st.from >= std::max(span, 1))
            break;
        *ascent = std::max(*ascent, st.look->metrics.ascent);
        *descent = std::max(*descent, st.look->metrics.descent);
    }
}

void SetRuns(const LookedText& text, std::u16string_view chars, int32_t span, std::vector<SetRun>* runs,
             double* ascent, double* descent, double* advance)
{
    runs->clear();
    LineExtents(text, span, ascent, descent);
    double x = 0;
    for (const LookedText::Stretch& st : text.stretches) {
        // Unlike LineExtents, an empty span takes no stretch here: it gives extents but no runs.
        if (st.from >= span)
            break;
        SetRun run;
        run.face = st.look->face;
        run.size = st.look->size;
        run.xScale = st.look->xScale;
        run.offset = st.from;
        run.span = std::min(st.to, span) - st.from;
        run.x = x;
        // Glyphs by the unit they stand at (a ligature at its first unit, a
        // mark at its own), each where the measurer put it from its unit's
        // pen, scaled as the run is.
        size_t g = 0;
        // The pen in the measurer's own advances, kept beside x, which has scale and tracking in
        // it. At scale 2, after a first unit of 6, a glyph measured at 6.5 lies 0.5 past its pen
        // and lands at 12 + 1 = 13.
        double measuredPen = 0;
        for (size_t u = size_t(st.from); u < size_t(st.from + run.span); ++u) {
            const size_t local = u - size_t(st.from);
            for (; g < st.run.glyphs.size() && st.run.glyphUnits[g] <= local; ++g)
                if (st.run.glyphUnits[g] == local) {
                    run.glyphs.push_back(st.run.glyphs[g]);
                    run.glyphX.push_back(x - run.x + (st.run.glyphX[g] - measuredPen) * st.look->xScale);
                    run.glyphUnits.push_back(int32_t(u) - run.offset);
                    run.glyphWidths.push_back(0);
                }
            measuredPen += st.run.advances[local];
            // The advance goes to the latest glyph; units ahead of the run's first glyph widen
            // only the run.
            if (!run.glyphWidths.empty())
                run.glyphWidths.back() += text.advances[u];
            x += text.advances[u];
        }
        // Blanks at the line's end still count in the run's width; only the line's advance drops
        // them.
        run.width = x - run.x;
        runs->push_back(std::move(run));
    }
    // The line's width is that of its text less its trailing blanks.
    for (int32_t u = span - 1; u >= 0 && (chars[size_t(u)] == u' ' || chars[size_t(u)] == u'\t'); --u)
        x -= text.advances[size_t(u)];
    *advance = x;
}

} // namespace host
