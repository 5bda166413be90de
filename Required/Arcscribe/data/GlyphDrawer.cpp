// The ghost spline's glyph drawer: the host hands it each line composed
// into the ghost spline, and it lays the line's glyphs onto the path the
// spline's text runs along (through the path item's IArcscribeData, made
// anew on every line, so options, range and offset geometry are always the
// stored ones). Each glyph gets the effect's matrix and, as its
// translation, its placed baseline point less the line's left and baseline:
// the host keeps matrices relative to the line and draws the outlines
// through them, so there is one way glyphs reach the port.
#include "Required/Arcscribe/data/IArcscribeData.h"
#include "Required/Arcscribe/placement/LineOnPath.h"

#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/ArcscribeIDs.h"

#include <algorithm>
#include <vector>

namespace arcscribe {

namespace {

// The keep flag is off (the host's frames keep no composition settings of
// their own yet), so no glyph is taken for the space.
constexpr int32_t kNoSpaceGlyph = -2;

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
        const UID path = PathItem();
        if (!line || !db || path == kInvalidUID)
            return;
        InterfacePtr<IArcscribeData> data(db, path, IArcscribeData::kDefaultIID);
        if (!data || data->GetItemUID() == kInvalidUID)
            return;
        InterfacePtr<ITextFrame> frame(this, ITextFrame::kDefaultIID);
        const UID story = frame ? frame->GetStoryUID() : kInvalidUID;
        InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
        InterfacePtr<IWaxLineMetrics> metrics(line->QueryMetrics());
        const double shift = data->GetAlignShift(metrics.get());
        const double left = line->GetLeft(), baseline = line->GetBaseline();
        const GlyphPlacer place = [&data](const ZelMatrix& t, std::span<const double> widths, double r, double s,
                                          GlyphPlacements& out) { data->ComputeGlyphPlacements(t, widths, r, s, out); };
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

private:
    UID PathItem()
    {
        InterfacePtr<IArcscribeSplineData> spline(this, IArcscribeSplineData::kDefaultIID);
        return spline ? spline->GetPathItemUID() : kInvalidUID;
    }
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeGlyphDrawer, kArcscribeGlyphDrawerImpl)
