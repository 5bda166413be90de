// The default measurer: real faces opened once and kept, each run shaped by
// its face's layout engine (Platform/Fontrel/Layout.h, the one glyph route
// the composers use too) with the features text is set with by default.
// Characters that place nothing cut the run: the stretches between them are
// shaped one by one, so they never reach the engine as glyphs.
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Fontrel/Layout.h"
#include "Platform/Host/Text/TextMeasure.h"

#include <map>

namespace host {
namespace {

bool IsZeroWidth(char32_t c)
{
    // Returns, line and paragraph separators, and the format characters
    // that place nothing (joiners, marks of direction, the byte order mark,
    // the object replacement character that anchors inline objects).
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x202a && c <= 0x202e) || c == 0xfeff || c == 0xfffc || c < 0x20;
}

// What the host's own composer sets text with: the features a text engine
// turns on by default for horizontal text (composition, local forms, marks,
// required and standard ligatures, contextual alternates, kerning).
constexpr uint32_t kDefaultFeatures[] = {
    fontrel::MakeTag("ccmp"), fontrel::MakeTag("locl"), fontrel::MakeTag("mark"), fontrel::MakeTag("mkmk"),
    fontrel::MakeTag("rlig"), fontrel::MakeTag("calt"), fontrel::MakeTag("clig"), fontrel::MakeTag("liga"),
    fontrel::MakeTag("kern"), fontrel::MakeTag("curs"), fontrel::MakeTag("dist"), fontrel::MakeTag("rclt"),
    fontrel::MakeTag("abvm"), fontrel::MakeTag("blwm")};

class FaceMeasurer final : public TextMeasurer {
public:
    const fontrel::Face* FindFace(std::string_view family, std::string_view style) override
    {
        const std::string key = std::string(family) + '\n' + std::string(style);
        auto found = m_byName.find(key);
        if (found != m_byName.end())
            return found->second;
        const fontrel::Face* face = Open(std::string(family), std::string(style));
        if (!face && !family.empty())
            face = FindFace("", "");
        m_byName.emplace(key, face);
        return face;
    }

    LineMetrics GetMetrics(const fontrel::Face* face, double pointSize) override
    {
        LineMetrics m;
        if (!face)
            return m;
        const fontrel::FaceMetrics f = face->Metrics();
        const double scale = pointSize / f.unitsPerEm;
        m.ascent = f.ascender * scale;
        m.descent = f.descender * scale;
        m.lineGap = f.lineGap * scale;
        return m;
    }

    void MeasureRun(const fontrel::Face* face, double pointSize, std::u16string_view text, MeasuredRun* out) override
    {
        out->advances.assign(text.size(), 0.0);
        out->glyphs.clear();
        out->glyphX.clear();
        out->glyphUnits.clear();
        out->width = 0;
        const fontrel::LayoutEngine* layout = face ? face->Layout() : nullptr;
        if (!layout)
            return;
        const double scale = pointSize / face->Metrics().unitsPerEm;
        double x = 0;
        for (size_t from = 0; from < text.size();) {
            size_t to = from;
            while (to < text.size() && !IsZeroWidth(text[to]))
                ++to;
            if (to > from) {
                const std::u16string_view stretch = text.substr(from, to - from);
                m_features.Clear();
                for (uint32_t tag : kDefaultFeatures)
                    m_features.AddFeature(tag, 0, static_cast<int32_t>(stretch.size()) - 1, -1);
                layout->Apply(stretch, m_features, false, &m_shaped, &m_flags);
                for (const fontrel::ShapedGlyph& g : m_shaped) {
                    const size_t unit = from + g.cluster;
                    out->glyphs.push_back(g.glyph);
                    out->glyphX.push_back(x + g.xOffset * scale);
                    out->glyphUnits.push_back(static_cast<uint32_t>(unit));
                    out->advances[unit] += g.advance * scale;
                    x += g.advance * scale;
                }
            }
            from = to + 1; // past the character that places nothing
        }
        out->width = x;
    }

private:
    const fontrel::Face* Open(const std::string& family, const std::string& style)
    {
        std::string name = family.empty() ? fontrel::SystemFamilyFor("sans-serif") : family;
        const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(name);
        if (faces.empty())
            return nullptr;
        const fontrel::FontFace* chosen = &faces.front();
        for (const fontrel::FontFace& f : faces)
            if (f.style == style) {
                chosen = &f;
                break;
            }
        auto same = m_byFile.find(chosen->file);
        if (same != m_byFile.end())
            return same->second.get();
        std::unique_ptr<fontrel::Face> face = fontrel::Face::Open(chosen->file, 0, nullptr);
        if (!face)
            return nullptr;
        const fontrel::Face* raw = face.get();
        m_byFile.emplace(chosen->file, std::move(face));
        return raw;
    }

    std::map<std::string, std::unique_ptr<fontrel::Face>> m_byFile;
    std::map<std::string, const fontrel::Face*> m_byName;
    // Scratch kept between runs, so a run allocates nothing once warm.
    fontrel::FeatureList m_features;
    std::vector<fontrel::ShapedGlyph> m_shaped;
    std::vector<uint8_t> m_flags;
};

} // namespace

std::unique_ptr<TextMeasurer> NewFaceMeasurer() { return std::make_unique<FaceMeasurer>(); }

} // namespace host
