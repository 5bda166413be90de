// The default measurer: real faces opened once and kept, advances cached
// per glyph (FreeType loads a glyph to give its advance, which costs far
// more than a lookup), characters mapped to glyphs one to one.
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Host/Text/TextMeasure.h"

#include <map>
#include <unordered_map>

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
        out->width = 0;
        if (!face)
            return;
        Cache& cache = m_cache[face];
        const double scale = pointSize / face->Metrics().unitsPerEm;
        double x = 0;
        for (size_t i = 0; i < text.size();) {
            char32_t c = text[i];
            size_t units = 1;
            if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] < 0xe000) {
                c = 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00);
                units = 2;
            }
            if (!IsZeroWidth(c)) {
                uint32_t glyph;
                auto g = cache.glyphs.find(c);
                if (g != cache.glyphs.end())
                    glyph = g->second;
                else
                    glyph = cache.glyphs.emplace(c, face->GlyphForChar(c)).first->second;
                double advance;
                auto a = cache.advances.find(glyph);
                if (a != cache.advances.end())
                    advance = a->second;
                else
                    advance = cache.advances.emplace(glyph, face->Advance(glyph)).first->second;
                out->advances[i] = advance * scale;
                out->glyphs.push_back(glyph);
                out->glyphX.push_back(x);
                x += advance * scale;
            }
            i += units;
        }
        out->width = x;
    }

private:
    struct Cache {
        std::unordered_map<char32_t, uint32_t> glyphs;
        std::unordered_map<uint32_t, double> advances;
    };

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
    std::map<const fontrel::Face*, Cache> m_cache;
};

} // namespace

std::unique_ptr<TextMeasurer> NewFaceMeasurer() { return std::make_unique<FaceMeasurer>(); }

} // namespace host
