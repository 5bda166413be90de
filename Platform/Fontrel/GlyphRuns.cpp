// Glyph runs over the font database's faces and their layout engines. The
// vertical forms of #34 go through the same layout engine as every other
// substitution (only "vert" and "vrt2" on), so there is one glyph route.
#include "Platform/Fontrel/GlyphRuns.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Layout.h"
#include "Platform/Win32/HandleTable.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fontrel {

namespace {

constexpr Encoding kUtf16{2};

double FromFixed(Fixed v) { return v / 65536.0; }

struct Strike {
    FontHandle font = 0;
    FixedMatrix matrix;
    std::unordered_map<uint32_t, GlyphMetrics> kept;
};

win32::HandleTable& Strikes()
{
    static win32::HandleTable* table = new win32::HandleTable; // the process's; never torn down
    return *table;
}

// The face of a font's glyphs, looked up again only when a glyph leaves
// the block of the face found last (an installed font is one block), so a
// run costs one database lookup, not one a glyph.
struct FaceCache {
    FontHandle font;
    const Face* face = nullptr;
    uint32_t offset = 0, count = 0;
    double unitsPerEm = 1000;
    const Face* Of(uint32_t glyph, uint32_t* faceGlyph)
    {
        if (!face || glyph < offset || glyph - offset >= count) {
            face = FaceOfGlyph(font, glyph, faceGlyph);
            if (!face)
                return nullptr;
            offset = glyph - *faceGlyph;
            count = static_cast<uint32_t>(face->GlyphCount());
            unitsPerEm = face->Metrics().unitsPerEm;
        }
        *faceGlyph = glyph - offset;
        return face;
    }
};

// The face and its units per em scale of a font glyph; null when none.
const Face* FaceAndScale(FontHandle font, uint32_t glyph, uint32_t* faceGlyph, double* unitsPerEm)
{
    const Face* face = FaceOfGlyph(font, glyph, faceGlyph);
    if (face)
        *unitsPerEm = face->Metrics().unitsPerEm;
    return face;
}

// Vertical forms of one stretch of characters that one face draws, over
// the face's own glyphs.
void VerticalForms(const Face& face, std::u16string_view text, std::vector<uint32_t>& glyphs)
{
    const LayoutEngine* layout = face.Layout();
    if (!layout || !(layout->HasFeature(MakeTag("vert")) || layout->HasFeature(MakeTag("vrt2"))))
        return;
    FeatureList list;
    const int32_t last = static_cast<int32_t>(text.size()) - 1;
    list.AddFeature(MakeTag("vert"), 0, last, -1);
    list.AddFeature(MakeTag("vrt2"), 0, last, -1);
    std::vector<ShapedGlyph> shaped;
    std::vector<uint8_t> flags;
    layout->Apply(text, list, true, &shaped, &flags);
    // Single substitutions keep one glyph per character: each character
    // takes its own glyph; a cluster of several (none is asked for) or a
    // missing glyph keeps the horizontal one.
    for (size_t i = 0; i < shaped.size(); ++i) {
        const bool alone = (i + 1 == shaped.size() || shaped[i + 1].cluster != shaped[i].cluster) &&
                           (i == 0 || shaped[i - 1].cluster != shaped[i].cluster);
        if (alone && shaped[i].cluster < glyphs.size() && glyphs[shaped[i].cluster] != 0)
            glyphs[shaped[i].cluster] = shaped[i].glyph;
    }
}

} // namespace

const Encoding* FLUnicodeTranslator::EncodingObj() { return &kUtf16; }

Fixed ToFixed(double x) { return static_cast<Fixed>(std::floor(x * 65536.0 + 0.5)); }

int32_t CharsToGlyphs(FontHandle font, const void* chars, int32_t byteLength, const Encoding* encoding, bool vertical,
                      GlyphRecord* records, int32_t* count)
{
    if (!count || encoding != &kUtf16 || byteLength < 0 || byteLength % 2 != 0 || (byteLength && !chars))
        return 1;
    const int32_t units = byteLength / 2;
    if (*count < units || (units && !records)) {
        *count = units;
        return 1;
    }
    uint32_t probe = 0;
    if (!FaceOfGlyph(font, 0, &probe))
        return 1;
    std::u16string_view text(static_cast<const char16_t*>(chars), size_t(units));
    // An installed font's characters map through its face directly; a
    // composite font's through its components' ranges.
    const bool composite = DictInt(FontDictionary(font), "technology") == kTechnologyComposite;
    uint32_t first = 0;
    const Face* single = composite ? nullptr : FaceOfGlyph(font, 0, &first);
    for (int32_t i = 0; i < units; ++i) {
        char32_t c = text[size_t(i)];
        GlyphRecord& r = records[i];
        r = GlyphRecord{};
        if (c >= 0xdc00 && c < 0xe000 && i > 0 && text[size_t(i - 1)] >= 0xd800 && text[size_t(i - 1)] < 0xdc00)
            continue; // the pair's second unit: its glyph went to the first
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < units && text[size_t(i + 1)] >= 0xdc00 && text[size_t(i + 1)] < 0xe000)
            c = 0x10000 + ((c - 0xd800) << 10) + (text[size_t(i + 1)] - 0xdc00);
        r.glyph = static_cast<int32_t>(single ? single->GlyphForChar(c) : GlyphForChar(font, c));
    }
    if (vertical) {
        // Stretches of characters that one face draws, each through its
        // layout engine (a composite font's components one by one).
        std::vector<uint32_t> local;
        for (int32_t from = 0; from < units;) {
            uint32_t g = 0;
            const Face* face = FaceOfGlyph(font, uint32_t(records[from].glyph), &g);
            const uint32_t offset = uint32_t(records[from].glyph) - g;
            int32_t to = from + 1;
            while (to < units && FaceOfGlyph(font, uint32_t(records[to].glyph), &g) == face &&
                   uint32_t(records[to].glyph) - g == offset)
                ++to;
            if (face) {
                local.clear();
                for (int32_t i = from; i < to; ++i)
                    local.push_back(uint32_t(records[i].glyph) - offset);
                VerticalForms(*face, text.substr(size_t(from), size_t(to - from)), local);
                for (int32_t i = from; i < to; ++i)
                    records[i].glyph = static_cast<int32_t>(offset + local[size_t(i - from)]);
            }
            from = to;
        }
    }
    *count = units;
    return 0;
}

int32_t GlyphRunMetrics(FontHandle font, GlyphRecord* records, int32_t count, const FixedMatrix& matrix,
                        int32_t writingMode)
{
    uint32_t probe = 0;
    if (count < 0 || !records || !FaceOfGlyph(font, 0, &probe))
        return 1;
    const bool down = writingMode == kWritingDown;
    const double scale = FromFixed(down ? matrix.d : matrix.a);
    // Sums in 16.16 of each glyph's rounded advance, so that a run's
    // positions add up exactly whatever order they are summed in.
    Fixed pen = down ? records[0].y : records[0].x;
    FaceCache faces{font};
    for (int32_t i = 0; i <= count; ++i) {
        (down ? records[i].y : records[i].x) = pen;
        if (i == count)
            break;
        uint32_t g = 0;
        const Face* face = faces.Of(uint32_t(records[i].glyph), &g);
        const LayoutEngine* layout = face ? face->Layout() : nullptr;
        if (layout)
            pen += ToFixed(layout->Advance(g, down) * scale / faces.unitsPerEm);
    }
    return 0;
}

MetricsStrike NewMetricsStrike(FontHandle font, const FixedMatrix& matrix)
{
    uint32_t probe = 0;
    if (!FaceOfGlyph(font, 0, &probe))
        return 0;
    auto strike = std::make_shared<Strike>();
    strike->font = font;
    strike->matrix = matrix;
    return Strikes().Add(strike);
}

int32_t StrikeGlyphMetrics(MetricsStrike handle, uint32_t glyph, GlyphMetrics* out)
{
    if (!out)
        return 1;
    *out = GlyphMetrics{};
    auto strike = Strikes().Get<Strike>(handle);
    if (!strike)
        return 1;
    auto kept = strike->kept.find(glyph);
    if (kept != strike->kept.end()) {
        *out = kept->second;
        return 0;
    }
    uint32_t g = 0;
    double upem = 1000;
    const Face* face = FaceAndScale(strike->font, glyph, &g, &upem);
    const LayoutEngine* layout = face ? face->Layout() : nullptr;
    if (!layout || g >= static_cast<uint32_t>(face->GlyphCount()))
        return 1;
    const FixedMatrix& fm = strike->matrix;
    const double a = FromFixed(fm.a) / upem, b = FromFixed(fm.b) / upem, c = FromFixed(fm.c) / upem,
                 d = FromFixed(fm.d) / upem;
    GlyphMetrics m;
    m.advanceX = ToFixed(layout->Advance(g, false) * a);
    m.advanceY = ToFixed(layout->Advance(g, true) * d);
    int32_t box[4] = {};
    if (layout->Extents(g, box)) {
        // The box the matrix turns the ink box into (its corners' spread).
        double left = 0, bottom = 0, right = 0, top = 0;
        for (int corner = 0; corner < 4; ++corner) {
            const double u = box[corner & 1 ? 2 : 0], v = box[corner & 2 ? 3 : 1];
            const double x = a * u + c * v, y = b * u + d * v;
            left = corner == 0 ? x : std::min(left, x);
            right = corner == 0 ? x : std::max(right, x);
            bottom = corner == 0 ? y : std::min(bottom, y);
            top = corner == 0 ? y : std::max(top, y);
        }
        m.left = ToFixed(left);
        m.bottom = ToFixed(bottom);
        m.right = ToFixed(right);
        m.top = ToFixed(top);
    }
    int32_t ox = 0, oy = 0;
    layout->VerticalOrigin(g, &ox, &oy);
    m.originX = ToFixed(a * ox + c * oy);
    m.originY = ToFixed(b * ox + d * oy);
    strike->kept.emplace(glyph, m);
    *out = m;
    return 0;
}

void ReleaseMetricsStrike(MetricsStrike strike) { Strikes().Release(strike); }

namespace {

// The kerned advances of text less its nominal ones, per glyph, in font
// units; false when the font has no single face with a layout engine.
bool KernDeltas(FontHandle font, bool vertical, std::u16string_view text, std::vector<int32_t>* deltas,
                double* unitsPerEm)
{
    uint32_t g = 0;
    const Face* face = FaceOfGlyph(font, 0, &g);
    const LayoutEngine* layout = face ? face->Layout() : nullptr;
    if (!layout || text.empty())
        return false;
    if (DictInt(FontDictionary(font), "technology") == kTechnologyComposite)
        return false;
    FeatureList kern;
    kern.AddFeature(MakeTag("kern"), 0, static_cast<int32_t>(text.size()) - 1, -1);
    std::vector<ShapedGlyph> shaped;
    std::vector<uint8_t> flags;
    layout->Apply(text, kern, vertical, &shaped, &flags);
    deltas->clear();
    for (const ShapedGlyph& s : shaped)
        deltas->push_back(s.advance - layout->Advance(s.glyph, vertical));
    *unitsPerEm = face->Metrics().unitsPerEm;
    return true;
}

} // namespace

void KernGlyphRecords(FontHandle font, double pointSize, bool vertical, std::u16string_view text,
                      GlyphRecord* records, int32_t count)
{
    std::vector<int32_t> deltas;
    double upem = 1000;
    if (!records || count <= 0 || !KernDeltas(font, vertical, text, &deltas, &upem) ||
        static_cast<int32_t>(deltas.size()) != count)
        return;
    Fixed moved = 0;
    for (int32_t i = 0; i < count; ++i) {
        records[i].x += moved;
        moved += ToFixed(deltas[size_t(i)] * pointSize / upem);
    }
    records[count].x += moved;
}

Fixed KernBetween(FontHandle font, double pointSize, bool vertical, char16_t before, char16_t after)
{
    const char16_t pair[2] = {before, after};
    std::vector<int32_t> deltas;
    double upem = 1000;
    if (!KernDeltas(font, vertical, std::u16string_view(pair, 2), &deltas, &upem) || deltas.size() != 2)
        return 0;
    return ToFixed(deltas[0] * pointSize / upem);
}

} // namespace fontrel
