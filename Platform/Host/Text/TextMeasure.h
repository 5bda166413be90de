// The one seam through which composition measures text: a face for a font
// (family and style), its vertical metrics at a size, and the advances of a
// run of characters set in it. The default measurer reads real faces
// (Platform/Fontrel) and shapes each run with the face's layout engine, the
// same engine the composers shape through: ligatures and kerning happen
// here. It answers per cluster: the first UTF-16 unit of a cluster carries
// its advance and glyphs, the units after it (a ligature's later
// components) 0 and none; a glyph of no advance (a mark) stands at its own
// unit.
#pragma once

#include "Platform/Fontrel/Face.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct LineMetrics {
    double ascent = 0;   // points above the baseline
    double descent = 0;  // points below it, positive
    double lineGap = 0;
};

struct MeasuredRun {
    // One advance (points) per UTF-16 unit of the run.
    std::vector<double> advances;
    // The glyphs and their x (points from the run's start, offsets
    // included), in visual order, and the unit each stands at.
    std::vector<uint32_t> glyphs;
    std::vector<double> glyphX;
    std::vector<uint32_t> glyphUnits;
    double width = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The face for the family and style (the family's regular face when the
    // style is not installed, the measurer's default face when the family is
    // not); null only when no face at all can be opened. The measurer owns
    // it for its own lifetime.
    virtual const fontrel::Face* FindFace(std::string_view family, std::string_view style) = 0;
    virtual LineMetrics GetMetrics(const fontrel::Face* face, double pointSize) = 0;
    virtual void MeasureRun(const fontrel::Face* face, double pointSize, std::u16string_view text,
                            MeasuredRun* out) = 0;
};

// The default measurer over the installed faces (fontconfig lists them,
// FreeType opens them); its default face is the system's sans-serif
// family's regular face.
std::unique_ptr<TextMeasurer> NewFaceMeasurer();

} // namespace host
