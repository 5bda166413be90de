/*
 * Turns a run's style object into the values the shaping works with, and answers font questions
 * from them. ValuesOf reads a style once, getting its font from FontOf and its kerning from
 * KerningOf, and keeps the result under the style's address; ShapesWith compares two such results.
 * Later calls return the kept values, so a change made to a style after its first reading is not
 * seen. The returned pointers belong to the reader and end with it. HostRunFont works from one set
 * of these values and measures the em box with y pointing down from the baseline.
 */
#include "Required/Linwright/measure/HostRunValues.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IKerningMethod.h"
#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <cmath>

namespace linwright {

HostRunValuesReader::~HostRunValuesReader()
{
    for (auto& kept : m_values)
        kept.first->Release();
}

// Looks in three places: the reader's own map, the kept handles if there are any, then the font
// database. A font that cannot be opened is stored as well, so it is not searched for again.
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
            // A kept handle counts only if it still gives a face; otherwise the font is opened
            // anew below.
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
        // The first face stands in when no face has the style asked for.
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
    // An unknown family falls back to the default font. The inner call has an empty family, so it
    // goes no deeper, and its result is stored under the unknown name too.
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
        // A size that is zero, negative or not finite leaves the 12 points set above.
        if (std::isfinite(font->GetPointSize()) && font->GetPointSize() > 0)
            size = font->GetPointSize();
        tracking = font->GetTracking();
        // As the host sets a scaled run: kept within 1% and ten times.
        if (const double scale = font->GetXScale(); std::isfinite(scale) && scale > 0)
            xScale = std::clamp(scale, 0.01, 10.0);
        ligatures = font->GetLigatures() != kFalse;
    }
    values->font = FontOf(family, faceStyle);
    // The font's writing script, as the engine keeps it with the font.
    values->font.kind = std::max(0, fontrel::DictInt(fontrel::FontDictionary(values->font.handle), "writingscript", 0));
    values->pointSize = values->em = size;
    values->en = size / 2;
    // A space 250 units wide in a face of 1000 units per em gives 3 points at size 12; the
    // horizontal scale is applied further down.
    if (values->font.face && values->font.face->Layout())
        values->wordSpace = values->font.face->Layout()->Advance(uint32_t(values->font.GlyphOf(U' ')), false) * size /
                            values->font.face->Metrics().unitsPerEm;
    values->horizontalScale = xScale;
    values->wordSpace *= xScale;
    values->tracking = tracking / 1000 * size; // thousandths of an em to points
    values->ligatures = ligatures;
    if (InterfacePtr<IRunCharacterStyle> character{style, IRunCharacterStyle::kDefaultIID}) {
        values->capitalisation = character->GetCapitalization();
        values->kern = character->GetKerning() == IRunCharacterStyle::kAutomaticKerning ? kAutomaticKern
                                                                                       : character->GetKerning();
        if (const ClassID method = character->GetKerningMethod(); method != kInvalidClass)
            values->kerningMethod = method.Get();
        values->baselineShift = character->GetBaselineShift();
        values->alignmentKind = character->GetCharacterAlignment();
    }
    // Has to follow the reading of the style's method, which may have replaced the default.
    values->kerning = KerningOf(values->kerningMethod);
    if (InterfacePtr<IAsianComposeSettings> cjk{style, IAsianComposeSettings::kDefaultIID}) {
        values->otfHVKana = cjk->GetOTFHVKana() != kFalse;
        values->otfRomanItalics = cjk->GetOTFRomanItalics() != kFalse;
        values->otfProportional = cjk->GetOTFProportionalMetrics() != kFalse;
        values->rotation = cjk->GetCharacterRotation();
        // Below -1e-8 the settings' aki is automatic.
        values->akiBefore = cjk->GetAkiBefore() < -1e-8 ? -1 : cjk->GetAkiBefore();
        values->akiAfter = cjk->GetAkiAfter() < -1e-8 ? -1 : cjk->GetAkiAfter();
    }
    if (InterfacePtr<ITatechuyokoSettings> tcy{style, ITatechuyokoSettings::kDefaultIID})
        values->rotateRoman = tcy->GetRotateRoman() != 0;
    if (InterfacePtr<IRunStyleFeatures> features{style, IRunStyleFeatures::kDefaultIID})
        for (int32_t i = 0; i < features->CountFeatures(); ++i) {
            int32_t tag = 0, value = 0;
            features->GetNthFeature(i, &tag, &value);
            values->features.emplace_back(uint32_t(tag), value);
        }
    // The map is keyed by address, so the style is kept alive: a freed one could hand its address
    // to another style, which would then find these values. The destructor gives the reference
    // back.
    if (style)
        style->AddRef();
    return m_values.emplace(style, std::move(values)).first->second.get();
}

KerningMethod* HostRunValuesReader::KerningOf(uint32_t method)
{
    if (method == kFontKerningMethod)
        return &m_kerning;
    auto found = m_methods.find(method);
    if (found == m_methods.end()) {
        // A class that makes no kerning-method object kerns nothing.
        MethodObject kept;
        // The object is kept beside its wrapper, which gets only a bare pointer to it. The entry
        // is stored even when empty, so the class is tried once and later calls return null at
        // once.
        kept.object = InterfacePtr<IKerningMethod>(
            static_cast<IKerningMethod*>(CreateObject(ClassID(method), IKerningMethod::kDefaultIID)));
        if (kept.object)
            kept.method = std::make_unique<HostKerningMethod>(kept.object.get());
        found = m_methods.emplace(method, std::move(kept)).first;
    }
    return found->second.method.get();
}

// Tells whether two styles can be shaped as one run. Baseline shift, character alignment and aki
// are left out of the comparison, so styles that differ only there still shape together.
bool HostRunValuesReader::ShapesWith(IZelUnknown* a, IZelUnknown* b)
{
    if (a == b)
        return true;
    const RunValues* x = ValuesOf(a);
    const RunValues* y = ValuesOf(b);
    return x->font.handle == y->font.handle && x->pointSize == y->pointSize && x->tracking == y->tracking &&
           x->horizontalScale == y->horizontalScale && x->ligatures == y->ligatures && x->features == y->features &&
           x->capitalisation == y->capitalisation && x->kern == y->kern && x->kerningMethod == y->kerningMethod &&
           x->otfHVKana == y->otfHVKana && x->otfRomanItalics == y->otfRomanItalics &&
           x->otfProportional == y->otfProportional && x->rotation == y->rotation && x->rotateRoman == y->rotateRoman;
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
    // A face whose baseline table gives its ideographic em box: that box.
    int32_t low = 0, high = 0;
    // With low -120, high 880 and size 10 the box runs from -8.8 to 1.2. The test high > low also
    // keeps the division from meeting zero.
    if (const fontrel::LayoutEngine* layout = m_values.font.face->Layout();
        layout && layout->IdeographicEmBox(false, &low, &high) && high > low) {
        *top = -size * high / (high - low);
        *bottom = -size * low / (high - low);
        return;
    }
    const double height = double(m.ascender) + double(m.descender);
    // Otherwise ascender and descender are scaled to fill the size exactly: 750 and 250 at size 12
    // give -9 and 3.
    if (height > 0) {
        *top = -size * m.ascender / height;
        *bottom = size * m.descender / height;
    }
}

double HostRunFont::Inset(bool top) const
{
    const fontrel::Face* face = m_values.font.face;
    const fontrel::LayoutEngine* layout = face ? face->Layout() : nullptr;
    if (!layout)
        return 0;
    int32_t low = 0, high = 0;
    layout->IdeographicFace(false, &low, &high);
    double emTop = 0, emBottom = 0;
    EmBox(false, &emTop, &emBottom);
    // Font units y up to points y down.
    const double scale = m_values.pointSize / face->Metrics().unitsPerEm;
    // Both results are distances inward from the em box. With an em box of -8.8 to 1.2, a face
    // from -70 to 830 and a scale of 0.01, each side gives 0.5.
    return top ? -high * scale - emTop : emBottom + low * scale;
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
