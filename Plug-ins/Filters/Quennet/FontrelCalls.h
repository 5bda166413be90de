// The font engine's entries that source-text translation calls, one
// operation per ordinal. The conversion reaches the engine through the
// calls installed at the time (ScopedFontrelCalls): the real entries over
// Fontrel (FontrelEngine.h) unless a test installs its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quennet {

// Opaque engine objects.
struct FLFont;
struct FLEncoding;
struct FLTranslator;

// What #66 is asked for: fonts of a script, of any kind (0) or any font (10).
struct FontSearchRequest {
    int32_t script = 0;
    int32_t kind = 0;
};
constexpr int32_t kAnyFontSearch = 10;

// #54's status for a character the translator cannot translate.
constexpr int32_t kUntranslatableCharacter = 9;

class FontrelCalls {
public:
    // #29: the predefined encoding of the ID; null when none.
    virtual FLEncoding* GetPreDefinedEncoding(int32_t encodingID) = 0;
    // FLUnicodeTranslator::EncodingObj: the UTF-16 encoding; null when none.
    virtual FLEncoding* UnicodeEncoding() = 0;
    // #52: a translator from the font's encoding to `target`; null when none.
    virtual FLTranslator* NewTranslator(FLFont* font, FLEncoding* target) = 0;
    // #53.
    virtual void DeleteTranslator(FLTranslator* translator) = 0;
    // #54: translates input into output units; consumed and produced count
    // what it took and gave. Answers a status (kUntranslatableCharacter
    // when it stopped at a character it cannot translate).
    virtual int32_t TranslateEncoding(FLTranslator* translator, const uint8_t* input, int32_t inputLength,
                                      FLEncoding* source, char16_t* output, int32_t outputSpace, int32_t flags,
                                      int32_t& consumed, int32_t& produced) = 0;
    // #66: find or faux a font; an empty name asks for any font of the request.
    virtual FLFont* FindOrFauxFont(const FontSearchRequest& request, std::string_view name) = 0;
    // #72: the system's default font of the encoding; null when none.
    virtual FLFont* GetSystemDefaultFont(int32_t encodingID) = 0;
    // #94: script and encoding of a PostScript font name (-1 when unknown).
    virtual void GetFontScriptAndEncodingFromPSFontName(std::string_view name, int32_t& script,
                                                        int32_t& encoding) = 0;
    // #100: the PostScript name of a menu font name, at most `space`
    // characters; false when none.
    virtual bool GetPSNameFromMenuName(std::string_view menuName, int32_t space, std::string& psName) = 0;
    // #101: up to three forms of a font name; 0 when it gave them.
    virtual int32_t GetFontNameForms(std::string_view name, std::string (&forms)[3]) = 0;

    // What the conversion engine's font service reaches (FontServices.h).
    // The engine's context its context entries pass first; 0 when none.
    virtual intptr_t Context() = 0;
    // A temporary fonts handle for the font service; 0 when none.
    virtual intptr_t NewTempFontsHandle() = 0;
    // Any ordinal by number, its arguments as machine words; an ordinal the
    // engine has not built answers its failure (FontServices.h,
    // FontrelOrdinalFailure), never a success.
    virtual intptr_t CallOrdinal(int32_t ordinal, const intptr_t* args, int32_t count) = 0;

protected:
    ~FontrelCalls() = default;
};

// The calls in force; never null. The real entries (FontrelEngine.h) until
// a scope installs others.
FontrelCalls& CurrentFontrelCalls();

// Installs calls for the scope and puts the previous back after.
class ScopedFontrelCalls {
public:
    explicit ScopedFontrelCalls(FontrelCalls& calls);
    ~ScopedFontrelCalls();
    ScopedFontrelCalls(const ScopedFontrelCalls&) = delete;
    ScopedFontrelCalls& operator=(const ScopedFontrelCalls&) = delete;

private:
    FontrelCalls* m_previous;
};

} // namespace quennet
