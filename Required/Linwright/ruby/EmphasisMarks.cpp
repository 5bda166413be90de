/*
 * Places emphasis marks along runs of glyphs. CreateMarkers reads each run's style and makes a
 * marker for those that ask for marks; OnRun then measures a run, resolves the mark's size and
 * scales against it, and stores the placed marks in an adornment on that run.
 */
#include "Required/Linwright/ruby/EmphasisMarks.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/InterfacePtr.h"

#include <utility>

namespace linwright {

// Gives nothing for a null style, a style without the settings interface, or kind 0, so callers
// need no checks of their own. Negative size and scales pass through unchanged, to be resolved
// later against the run.
std::optional<EmphasisSettings> ReadEmphasisSettings(IZelUnknown* runStyle)
{
    if (!runStyle)
        return std::nullopt;
    InterfacePtr<IKentenSettings> kenten(runStyle, IKentenSettings::kDefaultIID);
    if (!kenten || kenten->GetKind() == 0)
        return std::nullopt;
    EmphasisSettings s;
    s.kind = kenten->GetKind();
    s.mark = char16_t(uint16_t(kenten->GetCharacterCode()));
    s.size = kenten->GetSize();
    s.hScale = kenten->GetXScale();
    s.vScale = kenten->GetYScale();
    s.offset = kenten->GetPlacement();
    s.below = kenten->GetPosition() != 0;
    // A custom kind left without its character has nothing to draw.
    if (s.mark == 0)
        return std::nullopt;
    return s;
}

// A negative value means take it from the base text, while zero is kept as given. A base size of
// 12 gives marks of 6.
MarkMetrics ResolveMarkMetrics(const EmphasisSettings& s, const EmphasisBase& base, bool vertical)
{
    MarkMetrics m;
    m.size = s.size < 0 ? base.size / 2 : s.size;
    m.hScale = s.hScale < 0 ? base.hScale : s.hScale;
    m.vScale = s.vScale < 0 ? base.vScale : s.vScale;
    // Swapped only after the defaults are filled in, so that inherited scales are turned as well.
    if (vertical)
        std::swap(m.hScale, m.vScale);
    return m;
}

MarkPlacement PlaceMarks(const double* baseAdvances, int32_t count, double markAdvance, double markSize,
                         const EmphasisSettings& s, const EmphasisBase& base, bool vertical)
{
    MarkPlacement p;
    p.rotation = vertical ? -90.0 : 0.0;
    const double half = markSize / 2;
    // y grows downwards and a positive offset moves the mark away from the text on either side.
    // With an em box from -9 to 3, size 6 and offset 1, the centre is at -13 above or 7 below.
    const double y = s.below ? base.emBottom + s.offset + half : base.emTop - s.offset - half;
    double pen = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The centre of the mark over the centre of its glyph: the glyph's
        // start plus half of what the mark leaves of the glyph's advance,
        // plus half the mark itself.
        p.marks.push_back({pen + (baseAdvances[i] - markAdvance) / 2 + markAdvance / 2, y});
        // Two glyphs 12 wide get their marks centred at 6 and 18.
        pen += baseAdvances[i];
    }
    return p;
}

EmphasisMarker::EmphasisMarker(int32_t runIndex, int32_t spanStart, int32_t spanCount,
                               const EmphasisSettings& settings, bool vertical)
    : m_runIndex(runIndex), m_spanStart(spanStart), m_spanCount(spanCount), m_settings(settings),
      m_vertical(vertical)
{
}

// Resolves the metrics just as OnRun does, so the width reported matches the marks placed.
double EmphasisMarker::MarkWidth(const EmphasisRun& run) const
{
    return run.MarkAdvance(m_settings.mark, ResolveMarkMetrics(m_settings, run.Base(), m_vertical), m_vertical);
}

bool EmphasisMarker::OnRun(EmphasisRun& run, int32_t start, int32_t count) const
{
    // The range must lie wholly inside the marker's span: for a span of 5 from 10, start 12 takes
    // a count of 3 but not 4.
    if (count <= 0 || start < m_spanStart || start + count > m_spanStart + m_spanCount)
        return false;
    const EmphasisBase base = run.Base();
    const MarkMetrics metrics = ResolveMarkMetrics(m_settings, base, m_vertical);
    const double markAdvance = run.MarkAdvance(m_settings.mark, metrics, m_vertical);
    std::vector<double> advances(static_cast<size_t>(count));
    // The run is indexed from start, the advances from 0, as PlaceMarks expects.
    for (int32_t i = 0; i < count; ++i)
        advances[size_t(i)] = run.BaseAdvance(start + i);

    auto fill = [&](EmphasisAdornment& a) {
        a.start = start;
        a.count = count;
        a.mark = m_settings.mark;
        a.metrics = metrics;
        a.placement = PlaceMarks(advances.data(), count, markAdvance, metrics.size, m_settings, base, m_vertical);
    };
    // Refilling the adornment already there keeps a repeated call from attaching a second set of
    // marks.
    if (EmphasisAdornment* existing = run.FindEmphasis()) {
        fill(*existing);
        return true;
    }
    auto adornment = std::make_unique<EmphasisAdornment>();
    // Filled before the move, which leaves the local pointer null.
    fill(*adornment);
    run.Attach(std::move(adornment));
    return true;
}

std::vector<EmphasisMarker> CreateMarkers(const std::vector<EmphasisLineRun>& runs, bool vertical)
{
    std::vector<EmphasisMarker> markers;
    for (size_t i = 0; i < runs.size(); ++i)
        if (auto s = ReadEmphasisSettings(runs[i].style))
            markers.emplace_back(int32_t(i), runs[i].start, runs[i].count, *s, vertical);
    return markers;
}

} // namespace linwright
