// The shaper's style values read from the host's run style: the font its
// character attributes name (family and face style, found among the
// installed faces the way the host's own looks find them: the system's
// sans-serif family when none is named or the named one is missing; its
// kind the font's writing script), its
// size, tracking and ligature setting (IRunFontStyle), its capitals,
// kerning value and method, baseline shift and CJK character alignment
// (IRunCharacterStyle), the run style's own OpenType features, and the CJK
// settings' Japanese OpenType values, rotation and aki where the CJK
// plug-in put them on the style. Values are read once per run style and
// kept, with a reference on the style, for the reader's life: one reader
// per composition.
#pragma once

#include "Required/Linwright/linebuilder/RunMeasure.h"
#include "Required/Linwright/measure/RunMeasurer.h"
#include "Required/Linwright/measure/ShapedRunMeasure.h"
#include "Required/Linwright/output/LineOutput.h"
#include "Required/Linwright/shaping/RunValues.h"

#include "Platform/Public/IKerningMethod.h"
#include "Platform/Public/InterfacePtr.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace linwright {

// The fonts found for family and face-style names, kept by a caller across
// readers (a composer across its lines): looking a family up (the system's
// sans-serif family above all) asks the font configuration each time, and
// every line has a reader of its own. It holds font handles only, no run
// style and no face: a reader takes a kept handle's face afresh, and looks
// the names up again when the handle has gone stale.
using HostFontTable = std::map<std::pair<std::string, std::string>, fontrel::FontHandle>;

class HostRunValuesReader final : public RunValuesReader {
public:
    // fonts: the caller's table (borrowed, outlives the reader), or none.
    explicit HostRunValuesReader(HostFontTable* fonts = nullptr) : m_keptFonts(fonts) {}
    ~HostRunValuesReader() override;
    HostRunValuesReader(const HostRunValuesReader&) = delete;
    HostRunValuesReader& operator=(const HostRunValuesReader&) = delete;

    // Never null: a style without the host's font values reads as the
    // default font at 12 points.
    const RunValues* ValuesOf(IZelUnknown* style) override;
    // The same style, or styles that read as the same font, size, tracking,
    // ligature setting and features.
    bool ShapesWith(IZelUnknown* a, IZelUnknown* b) override;

private:
    EngineFont FontOf(const std::string& family, const std::string& style);
    // The object of a kerning method: the font's own kerning for 0x3e64,
    // else the method class's object, made once; null when the class
    // makes none.
    KerningMethod* KerningOf(uint32_t method);

    struct MethodObject {
        InterfacePtr<IKerningMethod> object;
        std::unique_ptr<HostKerningMethod> method;
    };

    std::unordered_map<IZelUnknown*, std::unique_ptr<RunValues>> m_values; // keys hold a reference
    std::map<std::pair<std::string, std::string>, EngineFont> m_fonts;
    FontKerning m_kerning;
    std::map<uint32_t, MethodObject> m_methods;
    HostFontTable* m_keptFonts;
};

// The line builder's run measure in the module: the glyph shaper over the
// host's run styles.
class HostRunMeasure final : public RunMeasure {
public:
    // fonts and shaper: the caller's, kept across measures (borrowed; null:
    // none kept, the measure's own shaper).
    explicit HostRunMeasure(bool japanese = false, HostFontTable* fonts = nullptr, GlyphShaper* shaper = nullptr)
        : m_reader(fonts), m_measure(m_reader, japanese, shaper)
    {
    }
    void Measure(ShapedRun& run, const std::vector<StyleRun>& styles) override { m_measure.Measure(run, styles); }
    double HyphenWidth(IZelUnknown* style) override { return m_measure.HyphenWidth(style); }
    double TrailingTracking(IZelUnknown* style) override { return m_measure.TrailingTracking(style); }
    HostRunValuesReader& Reader() { return m_reader; }
    // Page numbers and section markers measured as the source's text.
    void SetSpecialText(const SpecialTextSource* source) { m_measure.SetSpecialText(source); }
    // Object characters as wide as the objects anchored there.
    void SetInlineObjects(InlineObjects* objects) { m_measure.SetInlineObjects(objects); }

private:
    HostRunValuesReader m_reader; // before the measure that reads through it
    ShapedRunMeasure m_measure;
};

// A run's font for placement and line output over the values the reader
// gave (borrowed: the reader keeps them): the engine's font at the run's
// size, its em box the ideographic one of the face's baseline table, else
// the face's ascender over descender (as tall as the size), its CJK
// alignment kind, the ideographic face's values from the face's baseline
// table, and the run's baseline shift as its offset from the baseline.
class HostRunFont final : public OutputFont {
public:
    explicit HostRunFont(const RunValues& values) : m_values(values) {}
    uint32_t SpaceGlyph() const override { return uint32_t(m_values.font.GlyphOf(U' ')); }
    uint32_t MarkerGlyph() const override { return uint32_t(m_values.font.missingGlyph); }
    double EmSize(bool) const override { return m_values.pointSize; }
    int32_t FontSize() const override { return ToFixed(m_values.pointSize); }
    ZelMatrix Matrix() const override { return ZelMatrix::Scaling(m_values.pointSize, m_values.pointSize); }
    int32_t WritingScript() const override { return m_values.font.kind; }
    int32_t Technology() const override;
    int32_t AlignmentKind() const override { return m_values.alignmentKind; }
    void EmBox(bool vertical, double* top, double* bottom) const override;
    // How far the ideographic face's bottom stands above the em box's
    // bottom, and its top below the em box's top, in points (across; the
    // face's values down are for the vertical direction's sides).
    double LowerAlignment() const override { return Inset(false); }
    double UpperAlignment() const override { return Inset(true); }
    int32_t GlyphVerticalAdjustment(uint32_t) const override { return 0; }
    fontrel::FontHandle Font() const override { return m_values.font.handle; }
    // A run raised by its baseline shift stands that far above the line.
    double BaselineOffset() const override { return -m_values.baselineShift; }
    // The run is drawn with the engine's font at the size, at the style's
    // horizontal scale.
    void AttachTo(IZelUnknown* run) const override;

private:
    double Inset(bool top) const;

    const RunValues& m_values;
};

} // namespace linwright
