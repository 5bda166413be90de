#include "Required/Linwright/measure/HostRunValues.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <cmath>

namespace linwright {

HostRunValuesReader::~HostRunValuesReader()
{
    for (auto& kept : m_values)
        kept.first->Release();
}

EngineFont HostRunValuesReader::FontOf(const std::string& family, const std::string& style)
{
    const auto key = std::make_pair(family, style);
    if (auto found = m_fonts.find(key); found != m_fonts.end())
        return found->second;
    if (m_keptFonts)
        if (auto kept = m_keptFonts->find(key); kept != m_keptFonts->end()) {
            EngineFont font;
            uint32_t faceGlyph = 0;
            font.face = fontrel::FaceOfGlyph(kept->second, 0, &faceGlyph);
            if (font.face) {
                font.handle = kept->second;
                return m_fonts.emplace(key, font).first->second;
            }
        }
    auto open = [](const std::string& name, const std::string& faceStyle) {
        EngineFont font;
        const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(name);
        if (faces.empty())
            return font;
        const fontrel::FontFace* chosen = &faces.front();
        for (const fontrel::FontFace& f : faces)
            if (f.style == faceStyle) {
                chosen = &f;
                break;
            }
        font.handle = fontrel::FindFont(fontrel::GetFontDatabase(), chosen->postScriptName);
        uint32_t faceGlyph = 0;
        font.face = font.handle ? fontrel::FaceOfGlyph(font.handle, 0, &faceGlyph) : nullptr;
        return font;
    };
    EngineFont font = open(family.empty() ? fontrel::SystemFamilyFor("sans-serif") : family, style);
    if (!font.handle && !family.empty())
        font = FontOf("", "");
    if (m_keptFonts && font.handle)
        (*m_keptFonts)[key] = font.handle;
    return m_fonts.emplace(key, font).first->second;
}

const RunValues* HostRunValuesReader::ValuesOf(IZelUnknown* style)
{
    if (auto found = m_values.find(style); found != m_values.end())
        return found->second.get();
    auto values = std::make_unique<RunValues>();
    std::string family, faceStyle;
    double size = 12, tracking = 0, xScale = 1;
    bool ligatures = true;
    if (InterfacePtr<IRunFontStyle> font{style, IRunFontStyle::kDefaultIID}) {
        InterfacePtr<IRunStyle> run(style, IRunStyle::kDefaultIID);
        IDataBase* db = run ? run->GetDataBase() : nullptr;
        if (db && font->GetFontFamily() != kInvalidUID)
            if (InterfacePtr<IFontFamily> f{db, font->GetFontFamily(), IFontFamily::kDefaultIID})
                family = f->GetFamilyName().GrabCString();
        faceStyle = font->GetStyleName().GrabCString();
        if (std::isfinite(font->GetPointSize()) && font->GetPointSize() > 0)
            size = font->GetPointSize();
        tracking = font->GetTracking();
        // As the host sets a scaled run: kept within 1% and ten times.
        if (const double scale = font->GetXScale(); std::isfinite(scale) && scale > 0)
            xScale = std::clamp(scale, 0.01, 10.0);
        ligatures = font->GetLigatures() != kFalse;
    }
    values->font = FontOf(family, faceStyle);
    values->pointSize = values->em = size;
    values->en = size / 2;
    if (values->font.face && values->font.face->Layout())
        values->wordSpace = values->font.face->Layout()->Advance(uint32_t(values->font.GlyphOf(U' ')), false) * size /
                            values->font.face->Metrics().unitsPerEm;
    values->horizontalScale = xScale;
    values->wordSpace *= xScale;
    values->tracking = tracking / 1000 * size; // thousandths of an em to points
    values->ligatures = ligatures;
    values->kerning = &m_kerning;
    if (InterfacePtr<IRunStyleFeatures> features{style, IRunStyleFeatures::kDefaultIID})
        for (int32_t i = 0; i < features->CountFeatures(); ++i) {
            int32_t tag = 0, value = 0;
            features->GetNthFeature(i, &tag, &value);
            values->features.emplace_back(uint32_t(tag), value);
        }
    if (style)
        style->AddRef();
    return m_values.emplace(style, std::move(values)).first->second.get();
}

bool HostRunValuesReader::ShapesWith(IZelUnknown* a, IZelUnknown* b)
{
    if (a == b)
        return true;
    const RunValues* x = ValuesOf(a);
    const RunValues* y = ValuesOf(b);
    return x->font.handle == y->font.handle && x->pointSize == y->pointSize && x->tracking == y->tracking &&
           x->horizontalScale == y->horizontalScale && x->ligatures == y->ligatures && x->features == y->features;
}

int32_t HostRunFont::Technology() const
{
    return m_values.font.face ? m_values.font.face->Technology() : 0;
}

void HostRunFont::EmBox(bool, double* top, double* bottom) const
{
    const double size = m_values.pointSize;
    *top = -size;
    *bottom = 0;
    if (!m_values.font.face)
        return;
    const fontrel::FaceMetrics m = m_values.font.face->Metrics();
    const double height = double(m.ascender) + double(m.descender);
    if (height > 0) {
        *top = -size * m.ascender / height;
        *bottom = size * m.descender / height;
    }
}

void HostRunFont::AttachTo(IZelUnknown* run) const
{
    if (InterfacePtr<IComposedRun> r{run, IComposedRun::kDefaultIID}) {
        r->SetFont(m_values.font.handle, m_values.pointSize);
        if (m_values.horizontalScale != 1)
            r->SetScale(m_values.horizontalScale);
    }
}

} // namespace linwright
