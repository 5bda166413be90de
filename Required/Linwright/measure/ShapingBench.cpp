// Glyphs per second shaping and measuring a paragraph of Latin (DejaVu
// Sans: ligatures, then kerning by features) and of Japanese (Noto Sans CJK
// JP: proportional metrics) through the shaper and run measurer, beside
// HarfBuzz alone on the same text with the same features. Sizes 10^4 to
// 10^6 characters: the rate per glyph should hold as the paragraph grows.
#include "Required/Linwright/measure/RunMeasurer.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"

#include <benchmark/benchmark.h>
#include <hb.h>

#include <cstdlib>
#include <map>

namespace linwright {
namespace {

// Answers with the same values for whatever style is asked, so the runs below need no style set.
struct Reader final : RunValuesReader {
    RunValues values;
    const RunValues* ValuesOf(IZelUnknown*) override { return &values; }
    bool ShapesWith(IZelUnknown*, IZelUnknown*) override { return true; }
};

struct Setting {
    std::string family;
    std::u16string words;
    bool japanese;
    std::string hbFeatures; // the same features as the shaper's two passes
};

// The settings are built at the first call and live to the end of the program, so the reference
// can be kept. Japanese lists palt alone because Ours turns the font's kerning method off for it.
const Setting& SettingOf(bool japanese)
{
    static const Setting latin{"DejaVu Sans", u"office affluent Tofu AVAWAY waves of text ", false, "liga,palt,kern"};
    static const Setting cjk{"Noto Sans CJK JP", u"「日本語の組版」、かなとカタカナ。漢字も", true, "palt"};
    return japanese ? cjk : latin;
}

struct Font {
    bool ready = false;
    fontrel::FontHandle handle = 0;
    hb_font_t* hb = nullptr;
};

// Looks a family up once and keeps it; a std::map does not move its entries, so references stay
// valid as families are added. DejaVu Sans names its plain style Book, others Regular, hence the
// two names.
Font& FontOf(const std::string& family)
{
    static std::map<std::string, Font> fonts;
    Font& f = fonts[family];
    if (f.ready)
        return f;
    for (const fontrel::FontFace& face : fontrel::FacesOf(family))
        if (face.style == "Book" || face.style == "Regular") {
            f.handle = fontrel::FindFont(fontrel::GetFontDatabase(), face.postScriptName);
            f.ready = true;
            hb_blob_t* blob = hb_blob_create_from_file(face.file.c_str());
            hb_face_t* hbFace = hb_face_create(blob, unsigned(face.index));
            f.hb = hb_font_create(hbFace);
            // The HarfBuzz font holds the face and the face holds the blob, so the references
            // taken here are let go while f.hb stays usable.
            hb_face_destroy(hbFace);
            hb_blob_destroy(blob);
            break;
        }
    return f;
}

// Repeats the words until they reach the size, then cuts to it exactly. The characters used take
// one UTF-16 unit each, so the cut cannot split a surrogate pair.
std::u16string Text(const Setting& s, int64_t size)
{
    std::u16string text;
    while (int64_t(text.size()) < size)
        text += s.words;
    text.resize(size_t(size));
    return text;
}

int64_t Size(benchmark::State& state)
{
    // With the variable set, to whatever value, sizes are held at 10000: 1000000 becomes 10000,
    // and the three sizes run alike.
    return std::getenv("VELTRANE_BENCH_SMOKE") ? std::min<int64_t>(state.range(0), 10000) : state.range(0);
}

void Ours(benchmark::State& state, bool japanese)
{
    const Setting& s = SettingOf(japanese);
    Font& font = FontOf(s.family);
    Reader reader;
    uint32_t g = 0;
    reader.values.font.handle = font.handle;
    reader.values.font.face = fontrel::FaceOfGlyph(font.handle, 0, &g);
    reader.values.pointSize = reader.values.em = 10;
    reader.values.wordSpace = reader.values.font.face->Layout()->Advance(uint32_t(reader.values.font.GlyphOf(U' ')), false) * 10.0 /
                              reader.values.font.face->Metrics().unitsPerEm;
    reader.values.otfProportional = japanese;
    if (japanese)
        reader.values.kerningMethod = 0; // proportional metrics alone
    const std::u16string text = Text(s, Size(state));
    // Made outside the timed loop: from the second iteration on, the shaper's scratch already has
    // its room.
    GlyphShaper shaper;
    RunMeasurer measurer(japanese);
    ShapeSettings settings;
    settings.japanese = japanese;
    for (auto _ : state) {
        std::vector<StyleRun> runs(1);
        runs[0].glyphCount = runs[0].textCount = int32_t(text.size());
        shaper.Shape(measurer, reader, text, runs, 0, settings);
        benchmark::DoNotOptimize(shaper.Glyphs().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}

void HarfBuzzAlone(benchmark::State& state, bool japanese)
{
    const Setting& s = SettingOf(japanese);
    Font& font = FontOf(s.family);
    const std::u16string text = Text(s, Size(state)) + u" ";
    std::vector<hb_feature_t> features;
    // HarfBuzz applies features such as liga and kern by default, so they are switched off first.
    // A later entry wins over an earlier one of the same tag, so the setting's own features have
    // to be appended after these.
    for (const char* f : {"-liga", "-kern", "-calt", "-clig", "-ccmp", "-locl", "-mark", "-mkmk", "-rlig"})
        features.emplace_back(), hb_feature_from_string(f, -1, &features.back());
    size_t from = 0;
    // Splits at commas: "liga,palt,kern" is read at 0 to 4, 5 to 9 and 10 to 14, and from = 15
    // ends the loop.
    while (from < s.hbFeatures.size()) {
        size_t to = s.hbFeatures.find(',', from);
        to = to == std::string::npos ? s.hbFeatures.size() : to;
        features.emplace_back();
        hb_feature_from_string(s.hbFeatures.c_str() + from, int(to - from), &features.back());
        from = to + 1;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        // A reset also puts the cluster level back to its default, and shaping has turned the text
        // into glyphs, so both are set again in each round.
        hb_buffer_reset(buffer);
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                            int(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font.hb, buffer, features.data(), unsigned(features.size()));
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
    hb_buffer_destroy(buffer);
    // The space added to the text is left out, so both benchmarks count the same number of
    // characters.
    state.SetItemsProcessed(state.iterations() * int64_t(text.size() - 1));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Ours, Latin_ours, false)->Name("BM_Shape/Latin/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(HarfBuzzAlone, Latin_harfbuzz, false)->Name("BM_Shape/Latin/harfbuzz")->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, Japanese_ours, true)->Name("BM_Shape/Japanese/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(HarfBuzzAlone, Japanese_harfbuzz, true)->Name("BM_Shape/Japanese/harfbuzz")->Apply(Sizes);

} // namespace
} // namespace linwright
