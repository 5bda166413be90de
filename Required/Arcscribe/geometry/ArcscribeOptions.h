// The five options of text on a path (effect, align, to path, spacing,
// flip), their stream form and the mixed markers of a value that merges
// several paths' options.
//
// Valid values: effect 1-5, align 1-8, toPath 1-3, spacing -800..800, flip
// 0 or 1. MakeValid brings any value into them (effect 1, align 4, toPath 3
// for what lies outside; spacing held to its bounds; a flip other than 1 is
// 0), and every place that stores options or lays text out calls it, so
// placement always gets an effect whatever a stream or a merge held.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <cstdint>

namespace arcscribe {

enum ArcscribeEffectKind : int32_t {
    kEffectRainbow = 1,
    kEffectSkew = 2,
    kEffect3DRibbon = 3,
    kEffectStairStep = 4,
    kEffectGravity = 5,
};

enum ArcscribeAlign : int32_t {
    kAlignAscender = 1,
    kAlignDescender = 2,
    kAlignCenter = 3,
    kAlignBaseline = 4,
    kAlignEmBoxTop = 5,
    kAlignEmBoxBottom = 6,
    kAlignICFBoxTop = 7,
    kAlignICFBoxBottom = 8,
};

enum ArcscribeToPath : int32_t { kToPathTop = 1, kToPathBottom = 2, kToPathCenter = 3 };

// Markers of a value not set, or not the same on every path.
constexpr int32_t kMixedEnum = 0;
constexpr int16_t kMixedSpacing = 9999;
constexpr int16_t kMixedFlip = 2;
constexpr int16_t kMaxSpacing = 800;

class ArcscribeOptions {
public:
    ArcscribeOptions() = default;
    // Five 16-bit values in the stream's order.
    ArcscribeOptions(int16_t effect, int16_t align, int16_t toPath, int16_t spacing, int16_t flip)
        : m_align(align), m_toPath(toPath), m_effect(effect), m_spacing(spacing), m_flip(flip)
    {
    }
    // From any object with the same getters.
    template <class Source>
    static ArcscribeOptions From(Source& s)
    {
        ArcscribeOptions o;
        o.SetAlign(s.GetAlign());
        o.SetToPath(s.GetToPath());
        o.SetEffect(s.GetEffect());
        o.SetSpacing(int16_t(s.GetSpacing()));
        o.SetFlip(int16_t(s.GetFlip()));
        return o;
    }
    virtual ~ArcscribeOptions() = default;
    ArcscribeOptions(const ArcscribeOptions&) = default;
    ArcscribeOptions& operator=(const ArcscribeOptions&) = default;

    virtual void SetAlign(int32_t v) { m_align = v; }
    virtual int32_t GetAlign() const { return m_align; }
    virtual void SetToPath(int32_t v) { m_toPath = v; }
    virtual int32_t GetToPath() const { return m_toPath; }
    virtual void SetEffect(int32_t v) { m_effect = v; }
    virtual int32_t GetEffect() const { return m_effect; }
    virtual void SetSpacing(int16_t v) { m_spacing = v; }
    virtual int16_t GetSpacing() const { return m_spacing; }
    virtual void SetFlip(int16_t v) { m_flip = v; }
    virtual int16_t GetFlip() const { return m_flip; }

    bool operator==(const ArcscribeOptions& o) const
    {
        return m_align == o.m_align && m_toPath == o.m_toPath && m_effect == o.m_effect && m_spacing == o.m_spacing &&
               m_flip == o.m_flip;
    }
    bool operator!=(const ArcscribeOptions& o) const { return !(*this == o); }

    // Five int16 transfers: effect, align, toPath, spacing, flip. Reading
    // widens each into its field and takes the values as they are; callers
    // that store or lay out make them valid.
    void ReadWrite(IZelStream* s);

    // The value with every field inside its valid values (above).
    ArcscribeOptions MakeValid() const;
    bool IsValid() const { return *this == MakeValid(); }
    // The mixed marker: every field unset.
    static ArcscribeOptions Mixed() { return ArcscribeOptions(kMixedEnum, kMixedEnum, kMixedEnum, kMixedSpacing, kMixedFlip); }
    // Each field of update that is not its mixed marker replaces this one's.
    ArcscribeOptions MergedWith(const ArcscribeOptions& update) const;

private:
    int32_t m_align = kAlignBaseline;
    int32_t m_toPath = kToPathCenter;
    int32_t m_effect = kEffectRainbow;
    int16_t m_spacing = 0;
    int16_t m_flip = 0;
};

} // namespace arcscribe
