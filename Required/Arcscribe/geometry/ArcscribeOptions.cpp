/*
 * Moves a set of options through a stream, forces it into range and lays one set over another;
 * ReadWrite and MergedWith pass odd values through, so a result is only known to be usable after
 * MakeValid.
 */
#include "Required/Arcscribe/geometry/ArcscribeOptions.h"

#include <algorithm>

namespace arcscribe {

void ArcscribeOptions::ReadWrite(IZelStream* s)
{
    // The three enums are 32-bit fields stored as 16 bits, so they travel in locals and are copied
    // back only on a read.
    int16_t effect = int16_t(m_effect), align = int16_t(m_align), toPath = int16_t(m_toPath);
    s->XferInt16(effect);
    s->XferInt16(align);
    s->XferInt16(toPath);
    s->XferInt16(m_spacing);
    s->XferInt16(m_flip);
    if (s->IsReading()) {
        m_effect = effect;
        m_align = align;
        m_toPath = toPath;
    }
}

ArcscribeOptions ArcscribeOptions::MakeValid() const
{
    ArcscribeOptions o(*this);
    if (o.m_effect < kEffectRainbow || o.m_effect > kEffectGravity)
        o.m_effect = kEffectRainbow;
    if (o.m_align < kAlignAscender || o.m_align > kAlignICFBoxBottom)
        o.m_align = kAlignBaseline;
    if (o.m_toPath < kToPathTop || o.m_toPath > kToPathCenter)
        o.m_toPath = kToPathCenter;
    o.m_spacing = std::clamp<int16_t>(o.m_spacing, -kMaxSpacing, kMaxSpacing);
    o.m_flip = o.m_flip == 1 ? 1 : 0;
    return o;
}

ArcscribeOptions ArcscribeOptions::MergedWith(const ArcscribeOptions& u) const
{
    ArcscribeOptions o(*this);
    if (u.m_effect != kMixedEnum)
        o.m_effect = u.m_effect;
    if (u.m_align != kMixedEnum)
        o.m_align = u.m_align;
    if (u.m_toPath != kMixedEnum)
        o.m_toPath = u.m_toPath;
    // Spacing 0 and flip 0 are real updates, since their markers are 9999 and 2.
    if (u.m_spacing != kMixedSpacing)
        o.m_spacing = u.m_spacing;
    if (u.m_flip != kMixedFlip)
        o.m_flip = u.m_flip;
    return o;
}

} // namespace arcscribe
