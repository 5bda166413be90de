// The ghost spline's glyph drawer: the host hands it each line composed
// into the ghost spline, and it lays the line's glyphs onto the path the
// spline's text runs along (through the path item's IArcscribeData, made
// anew on every line, so options, range and offset geometry are always the
// stored ones). Each glyph gets the effect's matrix and, as its
// translation, its placed baseline point less the line's left and baseline:
// the host keeps matrices relative to the line and draws the outlines
// through them, so there is one way glyphs reach the port. Text a
// converter brought in may carry its own glyph widths (the cache below, on
// the ghost spline), which then lay the glyphs instead of the composed ones.
#include "Required/Arcscribe/data/IArcscribeData.h"
#include "Required/Arcscribe/placement/LineOnPath.h"

#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/ArcscribeIDs.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace arcscribe {

namespace {

// The keep flag is off (the host's frames keep no composition settings of
// their own yet), so no glyph is taken for the space.
constexpr int32_t kNoSpaceGlyph = -2;

// How far from the text band a point still hits the text.
constexpr double kTextHitTolerance = 10.0;

// The first UTF-16 unit's character at a text index (a surrogate pair read
// whole); 0 outside the text.
char32_t CharacterAt(ITextModel* text, int32_t index)
{
    if (!text || index < 0)
        return 0;
    WideString ws;
    text->GetText(index, 2, &ws);
    const std::u16string_view units(ws.Get());
    if (units.empty())
        return 0;
    const char32_t c = units[0];
    if (c >= 0xd800 && c < 0xdc00 && units.size() > 1 && units[1] >= 0xdc00 && units[1] < 0xe000)
        return 0x10000 + ((c - 0xd800) << 10) + (char32_t(units[1]) - 0xdc00);
    return c;
}

class CArcscribeGlyphDrawer final : public CZelImplementation<IArcscribeGlyphDrawer> {
public:
    explicit CArcscribeGlyphDrawer(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 IsOnPath() override { return PathItem() != kInvalidUID ? kTrue : kFalse; }

    void ApplyPathTransforms(IWaxLine* line) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IArcscribeData> data = PathData();
        if (!line || !data)
            return;
        InterfacePtr<ITextFrame> frame(this, ITextFrame::kDefaultIID);
        const UID story = frame ? frame->GetStoryUID() : kInvalidUID;
        InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
        const double shift = AlignShift(*data, line);
        const double left = line->GetLeft(), baseline = line->GetBaseline();
        const GlyphPlacer place = [&data](const ZelMatrix& t, std::span<const double> widths, double r, double s,
                                          GlyphPlacements& out) { data->ComputeGlyphPlacements(t, widths, r, s, out); };
        // Widths a converter kept for the line replace the composed ones,
        // glyph by glyph from the line's left, while they cover it.
        const std::vector<double> cached = CachedWidths(line);
        size_t next = 0;
        double cachedX = 0;
        std::vector<LineGlyph> glyphs;
        LineOnPath laid;
        for (int32_t r = 0; r < line->GetRunCount(); ++r) {
            InterfacePtr<IWaxRun> run(line->QueryRun(r));
            if (!run)
                continue;
            const int32_t n = run->GetGlyphCount();
            glyphs.assign(size_t(std::max(n, 0)), LineGlyph{});
            for (int32_t g = 0; g < n; ++g) {
                LineGlyph& glyph = glyphs[size_t(g)];
                glyph.glyphID = int32_t(run->GetGlyphID(g));
                glyph.character = CharacterAt(text.get(), run->GetGlyphTextIndex(g));
                glyph.x = run->GetGlyphX(g);
                glyph.width = run->GetGlyphWidth(g);
                if (!cached.empty()) {
                    glyph.x = cachedX;
                    glyph.width = cached[next++];
                    cachedX += glyph.width;
                }
            }
            // Only ligature components and marks move with the glyph
            // before them (the keep flag is off).
            LayLineOnPath(place, glyphs, kNoSpaceGlyph, false, 0, shift, ZelMatrix{}, laid);
            // A later glyph of a cluster stands the widths before it along
            // the tangent from the cluster's origin; what the run adds to
            // that (a mark's offset back over its letter) it keeps in its
            // own space, before the cluster's matrix.
            const std::vector<int32_t> groups = GroupGlyphs(glyphs, kNoSpaceGlyph, false);
            size_t first = 0;
            double before = 0;
            for (int32_t g = 0; g < n && size_t(g) < laid.matrices.size(); ++g) {
                if (groups[size_t(g)] > 0) {
                    first = size_t(g);
                    before = 0;
                }
                const double own = glyphs[size_t(g)].x - glyphs[first].x - before;
                before += glyphs[size_t(g)].width;
                const ZelMatrix& m = laid.matrices[size_t(g)];
                const ZelPoint& at = laid.origins[size_t(g)];
                run->SetGlyphMatrix(g, ZelMatrix{m.a, m.b, m.c, m.d, m.a * own + double(at.x) - left,
                                                 m.b * own + double(at.y) - baseline});
            }
        }
    }

    bool16 MapLinePoint(IWaxLine* line, const ZelPoint& p, ZelPoint* out) override
    {
        InterfacePtr<IArcscribeData> data = PathData();
        if (!data || !out)
            return kFalse;
        // A glyph of no width at p: its origin is the path's point at p.x,
        // and the effect carries p.y (with the align shift) from there.
        const double none[1] = {0};
        GlyphPlacements placed;
        data->ComputeGlyphPlacements(ZelMatrix::Translation(p.x, p.y), none, 0, AlignShift(*data, line), placed);
        if (placed.baselines.empty())
            return kFalse;
        const ZelPoint at = placed.baselines.front();
        *out = line ? ZelPoint{double(at.x) - double(line->GetLeft()), double(at.y) - double(line->GetBaseline())} : at;
        return kTrue;
    }

    bool16 HitTest(const ZelPoint& p, ZelReal* position, int32_t* side) override
    {
        InterfacePtr<IArcscribeData> data = PathData();
        if (!data)
            return kFalse;
        if (data->HitTestText(p, kTextHitTolerance, nullptr)) {
            if (position)
                *position = data->GetNearestPosition(p);
            return kTrue;
        }
        double angle = 0;
        data->GetRangePtr()->geometry.NearestPosition(p, &angle);
        if (side)
            *side = angle < -kEpsilon || (angle > 180 + kEpsilon && angle < 360 - kEpsilon)
                        ? -1
                        : std::numeric_limits<int32_t>::max();
        return kFalse;
    }

    bool16 GetPointOnPath(IWaxLine* line, const ZelPoint& p, ZelPoint* out) override
    {
        InterfacePtr<IArcscribeData> data = PathData();
        if (!data || !out)
            return kFalse;
        double angle = 0;
        const ZelPoint at = data->GetRangePtr()->geometry.PointAtOffset(p.x, &angle);
        ZelMatrix turn;
        turn.Rotate(angle);
        const ZelPoint across = turn.Transform(ZelPoint{0, double(p.y) + AlignShift(*data, line)});
        *out = ZelPoint{double(at.x) + double(across.x), double(at.y) + double(across.y)};
        return kTrue;
    }

private:
    // The path item's data while this frame's text runs along it; null
    // otherwise (looked up anew on every call: the stored data rule).
    InterfacePtr<IArcscribeData> PathData()
    {
        IDataBase* db = ::GetDataBase(this);
        const UID path = PathItem();
        if (!db || path == kInvalidUID)
            return {};
        InterfacePtr<IArcscribeData> data(db, path, IArcscribeData::kDefaultIID);
        if (!data || data->GetItemUID() == kInvalidUID)
            return {};
        return data;
    }

    // The widths (points) of the glyph-width cache when it holds one for
    // every glyph of the line; else none.
    std::vector<double> CachedWidths(IWaxLine* line)
    {
        InterfacePtr<IArcscribeGlyphWidthCache> cache(this, IArcscribeGlyphWidthCache::kDefaultIID);
        if (!cache)
            return {};
        ZelReal a = 0, b = 0;
        int32_t count = 0;
        const int32_t* widths = nullptr;
        cache->GetWidths(&a, &b, &count, &widths);
        int32_t glyphs = 0;
        for (int32_t r = 0; r < line->GetRunCount(); ++r)
            if (InterfacePtr<IWaxRun> run{line->QueryRun(r)})
                glyphs += run->GetGlyphCount();
        if (!widths || count <= 0 || count != glyphs)
            return {};
        std::vector<double> out(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            out[size_t(i)] = widths[i] / 65536.0;
        return out;
    }

    static double AlignShift(IArcscribeData& data, IWaxLine* line)
    {
        InterfacePtr<IWaxLineMetrics> metrics(line ? line->QueryMetrics() : nullptr);
        return data.GetAlignShift(metrics.get());
    }

    UID PathItem()
    {
        InterfacePtr<IArcscribeSplineData> spline(this, IArcscribeSplineData::kDefaultIID);
        return spline ? spline->GetPathItemUID() : kInvalidUID;
    }
};

class CArcscribeGlyphWidthCache final : public CZelImplementation<IArcscribeGlyphWidthCache> {
public:
    explicit CArcscribeGlyphWidthCache(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetWidths(ZelReal a, ZelReal b, int32_t count, const int32_t* widths) override
    {
        m_a = a;
        m_b = b;
        if (count > 0 && widths)
            m_widths.assign(widths, widths + count);
        else
            m_widths.clear();
    }
    void GetWidths(ZelReal* a, ZelReal* b, int32_t* count, const int32_t** widths) override
    {
        if (a)
            *a = m_a;
        if (b)
            *b = m_b;
        if (count)
            *count = int32_t(m_widths.size());
        if (widths)
            *widths = m_widths.empty() ? nullptr : m_widths.data();
    }

private:
    ZelReal m_a = 0, m_b = 0;
    std::vector<int32_t> m_widths;
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeGlyphDrawer, kArcscribeGlyphDrawerImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeGlyphWidthCache, kArcscribeGlyphWidthCacheImpl)
