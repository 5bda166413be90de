// The host's kerning method, the font's own kerning (class 0x3e64): the
// font engine's kerning of a font (Platform/Fontrel/GlyphRuns.h), the same
// route the composers' features take, so a method and a "kern" feature
// kern alike.
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Host/Text/FontsPart.h"
#include "Platform/Public/IKerningMethod.h"
#include "Platform/Public/ZelImplementation.h"

#include <string_view>

namespace host {
namespace {

class CFontKerningMethod : public CZelImplementation<IKerningMethod> {
public:
    explicit CFontKerningMethod(IZelUnknown* boss) : CZelImplementation(boss) {}
    void KernGlyphs(uint32_t font, double pointSize, bool16 vertical, const char16_t* text, int32_t length,
                    fontrel::GlyphRecord* records, int32_t count) override
    {
        if (!text || length <= 0)
            return;
        fontrel::KernGlyphRecords(font, pointSize, vertical != kFalse,
                                  std::u16string_view(text, static_cast<size_t>(length)), records, count);
    }
    int32_t KernBetween(uint32_t font, double pointSize, bool16 vertical, char16_t before, char16_t after) override
    {
        return fontrel::KernBetween(font, pointSize, vertical != kFalse, before, after);
    }
};

} // namespace

std::string RegisterKerningMethodPart(HostRegistrar& r)
{
    r.Implementation<CFontKerningMethod>(kFontKerningMethodImpl);
    return r.Class(kFontKerningMethodBoss, kInvalidClass,
                   {{IKerningMethod::kDefaultIID.Get(), kFontKerningMethodImpl.Get()}});
}

} // namespace host
