// Any bytes as source text: the first byte chooses the encoding (Roman,
// Japanese, traditional Chinese, Korean, simplified Chinese), the rest is
// translated through the font engine's real translator. The translation
// never gives more units than bytes, a single-byte encoding gives exactly
// one unit a byte, no unit is one of the translator's own markers
// (U+FFFE, U+FFFF), and the same bytes translate the same way twice.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/SourceTextTranslator.h"
#include "Platform/Public/WideString.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int32_t kEncodings[] = {0, 1, 2, 3, 25};
    if (size == 0 || size > (1u << 20))
        return 0;
    const int32_t encoding = kEncodings[data[0] % 5];
    const uint8_t* text = data + 1;
    const auto length = static_cast<int32_t>(size - 1);

    quennet::SourceTextTranslator translator;
    translator.SetSourceFont(encoding, nullptr);
    translator.SetPredefinedEncoding(encoding);
    WideString first;
    WideString again;
    const int32_t units = translator.TranslateToUnicode(text, length, first);
    if (units != translator.TranslateToUnicode(text, length, again) || first.Get() != again.Get())
        std::abort();
    if (units < 0 || units > length || static_cast<size_t>(units) != first.Get().size())
        std::abort();
    if (encoding == 0 && units != length)
        std::abort();
    for (char16_t unit : first.Get())
        if (unit == 0xFFFE || unit == 0xFFFF)
            std::abort();
    quennet::ResetConversionMaps();
    return 0;
}
