// The Glyphs panel's lists: the whole-font walk of a Japanese CID-keyed face
// (Shift-JIS order, one conversion and one mapping call per lead byte) and
// of a single-byte face, each beside a bare FreeType walk of the face's
// character map; the glyph list's growth beside std::vector's at 10^4 to
// 10^6 entries; the alternates marks of a full grid at 16 points (61 x 60
// cells), asked once per glyph and then read from the cache.
#include "Plug-ins/Text/Runeboard/GlyphGrid.h"

#include "Platform/Fontrel/FontDatabase.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace {

using namespace runeboard;

GlyphFont FontNamed(const char* name)
{
    return GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), name));
}

std::string PathOf(const GlyphFont& font)
{
    const fontrel::DictHandle dict = fontrel::FontDictionary(font.handle);
    std::string path(size_t(std::max(0, fontrel::DictValueLength(dict, "fullpath"))), '\0');
    fontrel::DictValue(dict, "fullpath", path.data(), int32_t(path.size()));
    return path;
}

void Ours(benchmark::State& state, const char* name)
{
    const GlyphFont font = FontNamed(name);
    if (!font.IsValid()) {
        state.SkipWithError("font not installed");
        return;
    }
    GlyphIDList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(FontGlyphs(font, list));
    state.counters["glyphs"] = list.Count();
}

// The reference: every character of the face's map and its glyph, kept.
void FreeTypeWalk(benchmark::State& state, const char* name, int faceIndex)
{
    const GlyphFont font = FontNamed(name);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (!font.IsValid() || FT_Init_FreeType(&library) ||
        FT_New_Face(library, PathOf(font).c_str(), faceIndex, &face)) {
        state.SkipWithError("font not installed");
        return;
    }
    std::vector<int32_t> glyphs;
    for (auto _ : state) {
        glyphs.clear();
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
            glyphs.push_back(int32_t(glyph));
        benchmark::DoNotOptimize(glyphs.data());
    }
    state.counters["glyphs"] = double(glyphs.size());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

int FaceIndexOf(const char* name)
{
    // Noto Sans CJK JP is the first face of its collection file.
    return std::string(name) == "NotoSansCJKjp-Regular" ? 0 : 0;
}

void ListAppend(benchmark::State& state, int32_t n)
{
    for (auto _ : state) {
        GlyphIDList list;
        for (int32_t i = 0; i < n; ++i)
            list.Append(i);
        benchmark::DoNotOptimize(list.Data());
    }
}

void VectorAppend(benchmark::State& state, int32_t n)
{
    for (auto _ : state) {
        std::vector<int32_t> list;
        for (int32_t i = 0; i < n; ++i)
            list.push_back(i);
        benchmark::DoNotOptimize(list.data());
    }
}

void GridMarks(benchmark::State& state, bool cached)
{
    const GlyphFont font = FontNamed("NotoSansCJKjp-Regular");
    if (!font.IsValid()) {
        state.SkipWithError("font not installed");
        return;
    }
    GlyphSet set;
    set.FillFontGlyphs(font);
    const int32_t cells = 61 * 60;
    int32_t marks = 0;
    for (int32_t i = 0; i < cells; ++i)
        set.CachedHasAlternates(i);
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            set.FillFontGlyphs(font);
            state.ResumeTiming();
        }
        marks = 0;
        for (int32_t i = 0; i < cells; ++i)
            marks += set.CachedHasAlternates(i);
    }
    state.counters["marks"] = marks;
}

} // namespace

BENCHMARK_CAPTURE(Ours, "FontGlyphs/NotoSansCJKjp/ours", "NotoSansCJKjp-Regular")
    ->Name("FontGlyphs/NotoSansCJKjp/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeWalk, "", "NotoSansCJKjp-Regular", FaceIndexOf("NotoSansCJKjp-Regular"))
    ->Name("FontGlyphs/NotoSansCJKjp/freetype")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, "", "DejaVuSans")->Name("FontGlyphs/DejaVuSans/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FreeTypeWalk, "", "DejaVuSans", 0)
    ->Name("FontGlyphs/DejaVuSans/freetype")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ListAppend, "", 10000)->Name("ListAppend/10000/ours");
BENCHMARK_CAPTURE(VectorAppend, "", 10000)->Name("ListAppend/10000/vector");
BENCHMARK_CAPTURE(ListAppend, "", 100000)->Name("ListAppend/100000/ours");
BENCHMARK_CAPTURE(VectorAppend, "", 100000)->Name("ListAppend/100000/vector");
BENCHMARK_CAPTURE(ListAppend, "", 1000000)->Name("ListAppend/1000000/ours");
BENCHMARK_CAPTURE(VectorAppend, "", 1000000)->Name("ListAppend/1000000/vector");
BENCHMARK_CAPTURE(GridMarks, "", false)->Name("GridMarks16/first/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GridMarks, "", true)->Name("GridMarks16/cached/ours")->Unit(benchmark::kMicrosecond);
