// What shaping, run measuring and placement read of a run's style: its
// font in the font engine and the composition and font-style values
// (capitals, kerning, tracking, ligatures, features, special widths, the
// Japanese OpenType settings, baseline shift and CJK alignment). A reader
// answers them per style: the module's reads the host's run style
// (measure/HostRunValues.h), tests script one. Values a reader gives stay
// valid while the reader lives.
#pragma once

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Fontrel/Layout.h"
#include "Platform/Public/IZelUnknown.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace linwright {

// The automatic kern value: the font's or the method's own kerning.
constexpr double kAutomaticKern = 1e8;
// The kerning method of the font's own kerning (metrics kerning).
constexpr uint32_t kFontKerningMethod = 0x3e64;
// The kerning method that keeps full-width CJK fonts proportional.
constexpr uint32_t kProportionalKerningMethod = 0x13803;

// A run's font: the engine's handle and, for a font of one face, that face
// (its layout engine applies features; composite fonts have none here).
struct EngineFont {
    fontrel::FontHandle handle = 0;
    const fontrel::Face* face = nullptr;
    // The font's kind: its writing script (0 Roman, 1 Japanese, 2 and 25
    // Chinese, 3 Korean) for CJK widths.
    int32_t kind = 0;
    int32_t missingGlyph = 0;

    const fontrel::LayoutEngine* Layout() const;
    int32_t LayoutFeatureCount() const;
    bool HasFeature(uint32_t tag) const;
    // The font's glyph of a character (the missing glyph when none).
    int32_t GlyphOf(char32_t c) const;
};

// A kerning-method object (a run's method under the kerning method IID):
// kerns a run's records itself and tells the kern between two glyphs.
class KerningMethod {
public:
    virtual ~KerningMethod() = default;
    // Moves the records of the run (count + 1, the last its end) by the
    // kerning between neighbours, accumulating.
    virtual void KernRecords(const EngineFont& font, double pointSize, bool vertical, std::u16string_view text,
                             fontrel::GlyphRecord* records, int32_t count) = 0;
    // The kern (16.16) between the last glyph of one run and the first of
    // the next, both of the font.
    virtual fontrel::Fixed KernBetween(const EngineFont& font, double pointSize, bool vertical, char16_t before,
                                       char16_t after) = 0;
};

struct RunValues {
    EngineFont font;
    double pointSize = 12;
    // Em size for the run's direction, en width, the font style's word
    // space width, all in points.
    double em = 12;
    double en = 6;
    double wordSpace = 3;
    // The run's horizontal scale: its glyphs set and drawn this much wider
    // across the line (1 none).
    double horizontalScale = 1;
    // The font style's tracking value, points after each glyph.
    double tracking = 0;
    // 0 none, 1 small capitals, 2 all capitals, 3 all small capitals.
    int32_t capitalisation = 0;
    // Em fraction; kAutomaticKern for the automatic value.
    double kern = kAutomaticKern;
    uint32_t kerningMethod = kFontKerningMethod;
    KerningMethod* kerning = nullptr; // the method's object, null when it has none
    bool ligatures = true;            // the style's ligature attribute
    bool ligatureTestPasses = true;   // the font style's ligature test for the direction
    int32_t alternateIndex = 0;
    // The style's own features, in the order set: tag and value.
    std::vector<std::pair<uint32_t, int32_t>> features;
    int32_t replacementGlyph = 0;
    // The Japanese OpenType settings (IAsianComposeSettings).
    bool otfHVKana = false;
    bool otfRomanItalics = false;
    bool otfProportional = false;
    double rotation = 0;
    bool rotateRoman = false;
    // Aki before and after an element (em fractions; -1 automatic).
    double akiBefore = -1;
    double akiAfter = -1;
    // Points the run is raised above the baseline (negative lowers it).
    double baselineShift = 0;
    // The CJK character alignment (RunFont::AlignmentKind's kinds, 0-5).
    int32_t alignmentKind = 0;

    bool ExplicitKern() const;
};

class RunValuesReader {
public:
    virtual ~RunValuesReader() = default;
    // The values of a run's style; never null for a style the text gave.
    virtual const RunValues* ValuesOf(IZelUnknown* style) = 0;
    // Whether text of style b shapes together with text of style a before it.
    virtual bool ShapesWith(IZelUnknown* a, IZelUnknown* b) = 0;
};

} // namespace linwright
