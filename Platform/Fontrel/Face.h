// One font face opened from its file over FreeType: its names, its metrics,
// the glyph of a character through the face's character map, advances and
// outlines by glyph. Values are in font units (y up), as the file holds
// them; a caller scales by size / UnitsPerEm(). A face is used from one
// thread at a time (FreeType's rule for one face); faces on other threads
// are independent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fontrel {

class LayoutEngine;

struct FaceMetrics {
    double unitsPerEm = 1000;
    double ascender = 0;   // above the baseline, positive
    double descender = 0;  // below it, positive
    double lineGap = 0;    // the face's extra space between lines
};

// A glyph's box and advances, in font units (y up). The box is the
// outline's extent from the horizontal origin; vertical text advances down
// by verticalAdvance (FreeType's synthesised one for faces without vertical
// metrics). The vertical origin is the layout engine's alone
// (LayoutEngine::VerticalOrigin, and the metrics strikes of GlyphRuns.h).
struct GlyphBox {
    double advance = 0;
    double verticalAdvance = 0;
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Receives a glyph's outline: closed contours of lines and cubic curves
// (quadratic segments of TrueType outlines are raised to cubics).
class OutlineSink {
public:
    virtual ~OutlineSink() = default;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void Close() = 0;
};

class Face {
public:
    // The face at index of the file; null, with the reason in *error, when
    // the file cannot be read or holds no face there.
    static std::unique_ptr<Face> Open(const std::string& path, int index, std::string* error);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    const std::string& Path() const;
    // Empty when the face has none.
    std::string PostScriptName() const;
    std::string FamilyName() const;
    std::string StyleName() const;
    FaceMetrics Metrics() const;
    int32_t GlyphCount() const;
    // 0 PostScript outlines (Type 1, CFF), 1 TrueType, 3 CID-keyed (the
    // values of FontDatabase.h).
    int32_t Technology() const;
    // 0 (the missing glyph) when the character map has none.
    uint32_t GlyphForChar(char32_t c) const;
    // 0 for a glyph outside the face.
    double Advance(uint32_t glyph) const;
    // kFalse for a glyph outside the face; a glyph without contours (a
    // space) gives nothing and true.
    bool Outline(uint32_t glyph, OutlineSink& sink) const;
    // false, and *out untouched, for a glyph outside the face.
    bool Box(uint32_t glyph, GlyphBox* out) const;
    // The glyph's name in the face ("f_i", "uni3042"); empty when the face
    // keeps no names or the glyph lies outside.
    std::string GlyphName(uint32_t glyph) const;
    // 0 when no glyph has the name.
    uint32_t GlyphByName(std::string_view name) const;
    // The face's layout engine (Layout.h), made at the first call and kept
    // for the face's life; null only when its file cannot be read again.
    const LayoutEngine* Layout() const;

private:
    struct Impl;
    explicit Face(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace fontrel
