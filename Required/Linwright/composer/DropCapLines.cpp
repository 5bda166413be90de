// A paragraph's drop cap on the host's lines (DropCapLines.h).
#include "Required/Linwright/composer/DropCapLines.h"

#include "Required/Linwright/linebuilder/LineBuilder.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

namespace linwright {

namespace {

// The face that draws character c in the font, and its glyph there.
const fontrel::Face* FaceOf(const EngineFont& font, char32_t c, uint32_t* glyph)
{
    *glyph = uint32_t(font.GlyphOf(c));
    // A font with a face of its own keeps the glyph number GlyphOf gave. Otherwise that number
    // belongs to the handle as a whole and is replaced below by the number within the face that
    // draws it, so the caller must use face and glyph together.
    if (font.face)
        return font.face;
    uint32_t faceGlyph = 0;
    const fontrel::Face* face = fontrel::FaceOfGlyph(font.handle, *glyph, &faceGlyph);
    *glyph = faceGlyph;
    return face;
}

// A run's font at a scale, set below the baseline by an offset.
class ScaledOutputFont final : public OutputFont {
public:
    ScaledOutputFont(const OutputFont& font, double scale, double offset)
        : m_font(font), m_scale(scale), m_offset(offset)
    {
    }
    uint32_t SpaceGlyph() const override { return m_font.SpaceGlyph(); }
    uint32_t MarkerGlyph() const override { return m_font.MarkerGlyph(); }
    double EmSize(bool vertical) const override { return m_font.EmSize(vertical) * m_scale; }
    int32_t FontSize() const override { return ToFixed(FromFixed(m_font.FontSize()) * m_scale); }
    ZelMatrix Matrix() const override
    {
        // Only the four linear terms grow. The translation stays as the run's font gives it,
        // because the drop is carried by BaselineOffset.
        ZelMatrix m = m_font.Matrix();
        m.a *= m_scale;
        m.b *= m_scale;
        m.c *= m_scale;
        m.d *= m_scale;
        return m;
    }
    int32_t WritingScript() const override { return m_font.WritingScript(); }
    int32_t Technology() const override { return m_font.Technology(); }
    int32_t AlignmentKind() const override { return m_font.AlignmentKind(); }
    void EmBox(bool vertical, double* top, double* bottom) const override
    {
        m_font.EmBox(vertical, top, bottom);
        *top *= m_scale;
        *bottom *= m_scale;
    }
    double LowerAlignment() const override { return m_font.LowerAlignment() * m_scale; }
    double UpperAlignment() const override { return m_font.UpperAlignment() * m_scale; }
    int32_t GlyphVerticalAdjustment(uint32_t glyph) const override
    {
        return ToFixed(FromFixed(m_font.GlyphVerticalAdjustment(glyph)) * m_scale);
    }
    fontrel::FontHandle Font() const override { return m_font.Font(); }
    // The drop depth is added unscaled, being a distance on the line already: with an offset of 0
    // in the run's font and a depth of 14.4 the result is 14.4 at every scale.
    double BaselineOffset() const override { return m_font.BaselineOffset() + m_offset; }
    int32_t Kind() const override { return m_font.Kind(); }
    void AttachTo(IZelUnknown* run) const override
    {
        // The run's font goes first, since the size scaled next is the one read back from the run
        // afterwards.
        m_font.AttachTo(run);
        if (InterfacePtr<IComposedRun> r{run, IComposedRun::kDefaultIID})
            r->SetFont(r->GetFont(), r->GetPointSize() * m_scale);
    }
    void GlyphTransform(double* rotation, double* slant) const override { m_font.GlyphTransform(rotation, slant); }

private:
    // Borrowed, not owned: the run's font must outlive this object.
    const OutputFont& m_font;
    double m_scale, m_offset;
};

} // namespace

double RunValuesDropCapFonts::PointSize(IZelUnknown* style)
{
    const RunValues* v = m_reader.ValuesOf(style);
    return v ? v->pointSize : 0.0;
}

namespace {

// The face that draws the style's capitals and its metrics; null when the
// style's font has none or gives no em.
const fontrel::Face* CapitalFace(const RunValues* v, uint32_t* glyph, fontrel::FaceMetrics* m)
{
    if (!v)
        return nullptr;
    const fontrel::Face* face = FaceOf(v->font, U'H', glyph);
    if (!face)
        return nullptr;
    *m = face->Metrics();
    // Callers divide by unitsPerEm, so a face returned here guarantees that it is above zero.
    return m->unitsPerEm > 0 ? face : nullptr;
}

} // namespace

double RunValuesDropCapFonts::UnitHeight(IZelUnknown* style, bool roman)
{
    uint32_t glyph = 0;
    fontrel::FaceMetrics m;
    const fontrel::Face* face = CapitalFace(m_reader.ValuesOf(style), &glyph, &m);
    if (!face)
        return 0;
    fontrel::GlyphBox box;
    // A top of 1400 in an em of 2000 gives 0.7. A style that is not roman, a missing "H" (glyph
    // 0), or a box that is absent or does not rise above the baseline falls through to the em box.
    if (roman && glyph != 0 && face->Box(glyph, &box) && box.top > 0)
        return box.top / m.unitsPerEm;
    return (m.ascender + m.descender) / m.unitsPerEm;
}

double RunValuesDropCapFonts::Leading(IZelUnknown* style)
{
    const RunValues* v = m_reader.ValuesOf(style);
    uint32_t glyph = 0;
    fontrel::FaceMetrics m;
    // With values but no usable face the leading is 1.2 times the size, 14.4 for 12 points. Past
    // this test v is not null, as CapitalFace finds no face without values.
    if (!CapitalFace(v, &glyph, &m))
        return v ? v->pointSize * 1.2 : 0.0;
    return (m.ascender + m.descender + m.lineGap) / m.unitsPerEm * v->pointSize;
}

double RunValuesDropCapFonts::SpaceAfter(IZelUnknown* style)
{
    const RunValues* v = m_reader.ValuesOf(style);
    return v && v->ExplicitKern() ? v->kern * v->em : 0.0;
}

DropCapOutputStyles::~DropCapOutputStyles() = default;

const OutputFont* DropCapOutputStyles::FontOf(IZelUnknown* style)
{
    const OutputFont* font = m_styles.FontOf(style);
    if (!font)
        return nullptr;
    // Keyed by the run's font, so styles that share a font share one scaled copy. The map owns the
    // copies, and the returned pointer holds until this object is destroyed.
    std::unique_ptr<OutputFont>& scaled = m_fonts[font];
    if (!scaled)
        scaled = std::make_unique<ScaledOutputFont>(*font, m_scale, m_dropDepth);
    return scaled.get();
}

bool DropCapHeldLines::LineContaining(int32_t, HeldLine* out)
{
    // The index asked for is ignored, and with no lines left to the block out is not touched.
    if (m_count < 1)
        return false;
    *out = HeldLine{};
    // Width and count are read as a pair, so both lists get one entry each.
    out->carriedValues.push_back(m_intrusion);
    out->carriedCounts.push_back(m_count);
    return true;
}

int32_t HostLineNumberBefore(ITextModel* model, int32_t paragraphStart, int32_t startIndex, int32_t parcel)
{
    if (!model || startIndex <= paragraphStart)
        return 0;
    InterfacePtr<IWaxStrand> wax(model, IWaxStrand::kDefaultIID);
    if (!wax)
        return 0;
    int32_t first = -1, before = -1;
    InterfacePtr<IWaxLine> firstLine(wax->QueryWaxLine(paragraphStart, &first));
    // startIndex is where the new line begins, so the character before it lies in the previous
    // line.
    InterfacePtr<IWaxLine> lineBefore(wax->QueryWaxLine(startIndex - 1, &before));
    // The lines count only if the first starts exactly at the paragraph and the previous one ends
    // exactly at startIndex. A line left from other text, or one in another parcel, gives 0.
    if (!firstLine || !lineBefore || firstLine->GetTextStart() != paragraphStart ||
        lineBefore->GetTextStart() + lineBefore->GetTextSpan() != startIndex || before < first ||
        firstLine->GetParcelIndex() != parcel || lineBefore->GetParcelIndex() != parcel)
        return 0;
    // With the first line at index 4 and the previous one at 5 the answer is 2, so the line at
    // startIndex is the paragraph's third.
    return before - first + 1;
}

} // namespace linwright
