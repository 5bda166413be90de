// A kerning method (IID 0x3e64), on the method's class: the composer asks
// the class of a run's kerning method for it and lets it kern the run's
// glyph records. The host's own is the font's kerning, class 0x3e64: the
// kerning the font itself gives (its "kern" feature or kerning table)
// through the font engine. Fonts are the engine's handles; records are the
// engine's glyph records (16.16 positions along the line, one per UTF-16
// unit of the text and one more, the end).
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

#include <cstdint>

namespace fontrel {
struct GlyphRecord;
}

constexpr ClassID kFontKerningMethodBoss{0x3e64};

class IKerningMethod : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3e64};
    // 3: moves records[1..count] by the kerning before each glyph,
    // accumulating; nothing for a font it cannot kern or records that are
    // not the text's glyphs one to one.
    virtual void KernGlyphs(uint32_t font, double pointSize, bool16 vertical, const char16_t* text, int32_t length,
                            fontrel::GlyphRecord* records, int32_t count) = 0;
    // 4: the kern (16.16) between the glyphs of two characters; 0 for none.
    virtual int32_t KernBetween(uint32_t font, double pointSize, bool16 vertical, char16_t before,
                                char16_t after) = 0;

protected:
    ~IKerningMethod() = default;
};
