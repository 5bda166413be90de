// Source text to UTF-16 through the font engine: the engine hands over
// 8-bit text in the encoding of its source font; a translator made for
// (source font, encoding) turns it into host text. Translators are cached
// by font name for the conversion (at most 33 kept; the oldest goes first)
// and emptied with the other conversion maps (ResetConversionMaps).
#pragma once

#include "Plug-ins/Filters/Quennet/FontrelCalls.h"

#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <memory>

namespace quennet {

// The font family every fallback ends with before any font at all.
inline constexpr const char* kFallbackFontName = "VeltraneSansMM";

class SourceTextTranslator {
public:
    // Makes or reuses the translator of the font name (null: no name) for
    // the encoding (-1: the system script). Throws Exception when no font,
    // no UTF-16 encoding or no translator can be had.
    void SetSourceFont(int32_t encodingID, const ZelString* fontName);
    // Throws Exception when the encoding has no predefined form.
    void SetPredefinedEncoding(int32_t encodingID);
    // Appends the text's UTF-16 to out; the number of units appended. A
    // character the translator cannot translate becomes a space, a control
    // byte below 32 is kept as it is. Without a translator nothing is
    // appended.
    int32_t TranslateToUnicode(const uint8_t* text, int32_t length, WideString& out) const;

    FLFont* GetFont() const { return m_font; }
    int32_t GetEncodingID() const { return m_encodingID; }

private:
    FLFont* m_font = nullptr;
    FLEncoding* m_unicode = nullptr;
    FLEncoding* m_predefined = nullptr;
    // Shared with the cache: an entry evicted while this translator still
    // uses it is deleted when the last user lets go.
    std::shared_ptr<FLTranslator> m_translator;
    int32_t m_encodingID = -1;
};

// The script code of a font name (through its PostScript name, then the
// name itself); -1 when unknown. Cached per name.
int32_t GetFontNameScript(const ZelString& fontName);

// Empties the translator and script caches (translators deleted through
// the engine once no translator uses them). Part of ResetConversionMaps.
void ResetSourceTextCaches();

} // namespace quennet
