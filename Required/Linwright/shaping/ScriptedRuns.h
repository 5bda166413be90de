// Test support: style runs whose values a test scripts, over fonts of the
// font engine (installed faces by family, or the shaping test fonts written
// at build time into a folder the engine is given).
#pragma once

#include "Required/Linwright/shaping/GlyphShaper.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"

#include <deque>
#include <map>
#include <string>

namespace linwright::testing {

// A style object that is only an identity: the reader keys values by it.
class StyleKey final : public IZelUnknown {
public:
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override { ++m_refs; }
    void Release() override { --m_refs; }

private:
    int m_refs = 1;
};

// The engine's font of a PostScript name, as a run's font; handle 0 when
// the engine has none.
inline EngineFont FontNamed(const std::string& postScriptName, int32_t kind = 0)
{
    EngineFont font;
    font.handle = fontrel::FindFont(fontrel::GetFontDatabase(), postScriptName);
    uint32_t g = 0;
    font.face = font.handle ? fontrel::FaceOfGlyph(font.handle, 0, &g) : nullptr;
    font.kind = kind;
    return font;
}

// The regular face of an installed family.
inline EngineFont InstalledFont(const std::string& family, int32_t kind = 0)
{
    for (const fontrel::FontFace& f : fontrel::FacesOf(family))
        if (f.style == "Book" || f.style == "Regular")
            return FontNamed(f.postScriptName, kind);
    return {};
}

// Values at a size: em the size, en half of it, word space the font's space.
inline RunValues ValuesAt(const EngineFont& font, double size)
{
    RunValues v;
    v.font = font;
    v.pointSize = v.em = size;
    v.en = size / 2;
    if (font.face && font.face->Layout())
        v.wordSpace = font.face->Layout()->Advance(uint32_t(font.GlyphOf(U' ')), false) * size /
                      font.face->Metrics().unitsPerEm;
    return v;
}

class ScriptedReader final : public RunValuesReader {
public:
    // A run of count characters with these values (a style of its own).
    StyleRun Run(const RunValues& values, int32_t count, int16_t flags = 0)
    {
        m_keys.emplace_back();
        StyleKey* key = &m_keys.back();
        m_values[key] = values;
        StyleRun run;
        run.SetStyle(key);
        run.glyphCount = run.textCount = count;
        run.flags = flags;
        return run;
    }
    const RunValues* ValuesOf(IZelUnknown* style) override
    {
        auto it = m_values.find(style);
        return it == m_values.end() ? &m_default : &it->second;
    }
    // Runs of one font and size shape together.
    bool ShapesWith(IZelUnknown* a, IZelUnknown* b) override
    {
        const RunValues *va = ValuesOf(a), *vb = ValuesOf(b);
        return va->font.handle == vb->font.handle && va->pointSize == vb->pointSize;
    }

private:
    std::deque<StyleKey> m_keys;
    std::map<IZelUnknown*, RunValues> m_values;
    RunValues m_default;
};

// 16.16 of font units at a size, as the engine rounds each advance.
inline fontrel::Fixed UnitsAt(int32_t units, double size, double unitsPerEm)
{
    return fontrel::ToFixed(units * size / unitsPerEm);
}

} // namespace linwright::testing
