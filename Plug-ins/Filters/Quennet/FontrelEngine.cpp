// Translation entries over Fontrel and the code pages.
//
// A predefined encoding decodes through tables built once per code page
// from the Win32 layer (iconv): one entry per single byte, and for a
// double-byte code page one row per lead byte. A byte or pair the code
// page does not define stops #54 with the untranslatable status, so the
// caller decides what stands in for it; a lead byte at the end of the
// input stops it the same way.
#include "Plug-ins/Filters/Quennet/FontrelEngine.h"

#include "Plug-ins/Filters/Quennet/FontServices.h"

#include "Platform/Fontrel/CMaps.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Win32/CodePages.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>


namespace quennet {

// Engine objects: encodings and translators are ours; a font is Fontrel's
// handle carried in the pointer.
struct FLEncoding {
    int32_t id = -1;
    uint32_t codePage = 0; // 0: UTF-16
    bool doubleByte = false;
    // Units per byte; kUnmapped where the code page has none, kLead where
    // the byte starts a two-byte character.
    std::array<char16_t, 256> single{};
    // Per lead byte, units per trailing byte (empty rows for non-leads).
    std::array<std::vector<char16_t>, 256> rows;
};

struct FLTranslator {
    fontrel::FontHandle font = 0;
};

namespace {

constexpr char16_t kUnmapped = 0xFFFF; // a noncharacter: no code page maps to it
constexpr char16_t kLead = 0xFFFE;     // likewise
constexpr intptr_t kEngineVersion = 1;

struct EncodingRow {
    int32_t id;
    uint32_t codePage;
};
// By script code, and by the code page's own number (the driver set's
// default encoding is one).
constexpr EncodingRow kEncodings[] = {{0, 1252},    {1, 932},    {2, 950},    {3, 949},    {25, 936},
                                      {1252, 1252}, {932, 932}, {950, 950}, {949, 949}, {936, 936}};

bool DecodeOne(uint32_t codePage, const char* bytes, int length, char16_t& unit)
{
    char16_t out[2] = {};
    const int n = win32::MultiByteToWideChar(codePage, win32::MB_ERR_INVALID_CHARS, bytes, length, out, 2);
    if (n != 1 || out[0] == 0xFFFD || out[0] == kUnmapped || out[0] == kLead)
        return false;
    unit = out[0];
    return true;
}

std::unique_ptr<FLEncoding> BuildEncoding(int32_t id, uint32_t codePage)
{
    auto e = std::make_unique<FLEncoding>();
    e->id = id;
    e->codePage = codePage;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        if (win32::IsDBCSLeadByteEx(codePage, static_cast<uint8_t>(b))) {
            e->doubleByte = true;
            e->single[b] = kLead;
            auto& row = e->rows[b];
            row.assign(256, kUnmapped);
            for (int t = 1; t < 256; ++t) {
                const char pair[2] = {byte, static_cast<char>(t)};
                char16_t unit = 0;
                if (DecodeOne(codePage, pair, 2, unit))
                    row[t] = unit;
            }
            continue;
        }
        char16_t unit = 0;
        e->single[b] = DecodeOne(codePage, &byte, 1, unit) ? unit : kUnmapped;
    }
    return e;
}

FLEncoding* Predefined(int32_t id)
{
    static std::mutex mutex;
    static std::array<std::unique_ptr<FLEncoding>, std::size(kEncodings)> built;
    for (size_t i = 0; i < std::size(kEncodings); ++i) {
        if (kEncodings[i].id != id)
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        if (!built[i])
            built[i] = BuildEncoding(id, kEncodings[i].codePage);
        return built[i].get();
    }
    return nullptr;
}

FLEncoding* Unicode()
{
    static FLEncoding unicode;
    return &unicode;
}

FLFont* AsFont(fontrel::FontHandle handle)
{
    return reinterpret_cast<FLFont*>(static_cast<uintptr_t>(handle));
}
fontrel::FontHandle HandleOf(FLFont* font)
{
    return static_cast<fontrel::FontHandle>(reinterpret_cast<uintptr_t>(font));
}

// A PostScript name, else a family's first face.
fontrel::FontHandle FindNamed(std::string_view name)
{
    if (name.empty())
        return 0;
    const auto db = fontrel::GetFontDatabase();
    if (auto font = fontrel::FindFont(db, name))
        return font;
    for (const auto& face : fontrel::FacesOf(std::string(name))) {
        if (face.postScriptName.empty())
            continue;
        if (auto font = fontrel::FindFont(db, face.postScriptName))
            return font;
    }
    return 0;
}

fontrel::FontHandle SystemFont()
{
    if (auto font = FindNamed(fontrel::SystemFamilyFor("sans-serif")))
        return font;
    for (const auto& family : fontrel::InstalledFamilies())
        if (auto font = FindNamed(family))
            return font;
    return 0;
}

class EngineCalls final : public FontrelCalls {
public:
    FLEncoding* GetPreDefinedEncoding(int32_t encodingID) override { return Predefined(encodingID); }
    FLEncoding* UnicodeEncoding() override { return Unicode(); }

    FLTranslator* NewTranslator(FLFont* font, FLEncoding* target) override
    {
        if (!font || target != Unicode())
            return nullptr;
        return new FLTranslator{HandleOf(font)};
    }
    void DeleteTranslator(FLTranslator* translator) override { delete translator; }

    int32_t TranslateEncoding(FLTranslator* translator, const uint8_t* input, int32_t inputLength,
                              FLEncoding* source, char16_t* output, int32_t outputSpace, int32_t,
                              int32_t& consumed, int32_t& produced) override
    {
        consumed = produced = 0;
        if (!translator || !source || source == Unicode() || !input || !output || inputLength < 0 ||
            outputSpace < 0)
            return kBadArgument;
        while (consumed < inputLength && produced < outputSpace) {
            const uint8_t byte = input[consumed];
            char16_t unit = source->single[byte];
            int32_t width = 1;
            if (unit == kLead) {
                if (consumed + 1 >= inputLength)
                    return kUntranslatableCharacter; // a lead byte with nothing after it
                unit = source->rows[byte][input[consumed + 1]];
                width = 2;
            }
            if (unit == kUnmapped)
                return kUntranslatableCharacter;
            output[produced++] = unit;
            consumed += width;
        }
        return 0;
    }

    FLFont* FindOrFauxFont(const FontSearchRequest& request, std::string_view name) override
    {
        if (name.empty())
            return request.kind == kAnyFontSearch ? AsFont(SystemFont()) : nullptr;
        return AsFont(FindNamed(name));
    }

    FLFont* GetSystemDefaultFont(int32_t encodingID) override
    {
        return Predefined(encodingID) ? AsFont(SystemFont()) : nullptr;
    }

    void GetFontScriptAndEncodingFromPSFontName(std::string_view name, int32_t& script, int32_t& encoding) override
    {
        script = encoding = -1;
        const auto font = name.empty() ? 0 : fontrel::FindFont(fontrel::GetFontDatabase(), name);
        if (!font)
            return;
        script = fontrel::DictInt(fontrel::FontDictionary(font), "writingscript", -1);
        encoding = Predefined(script) ? script : -1;
    }

    bool GetPSNameFromMenuName(std::string_view menuName, int32_t space, std::string& psName) override
    {
        psName.clear();
        if (menuName.empty() || space <= 0)
            return false;
        for (const auto& face : fontrel::FacesOf(std::string(menuName))) {
            if (face.postScriptName.empty())
                continue;
            psName = face.postScriptName.substr(0, static_cast<size_t>(space));
            return true;
        }
        return false;
    }

    // The forms: the PostScript name, the family and the style.
    int32_t GetFontNameForms(std::string_view name, std::string (&forms)[3]) override
    {
        for (auto& form : forms)
            form.clear();
        const auto font = FindNamed(name);
        if (!font)
            return -1;
        const auto dict = fontrel::FontDictionary(font);
        forms[0] = fontrel::DictText(dict, "FontName");
        forms[1] = fontrel::DictText(dict, "FamilyName");
        forms[2] = fontrel::DictText(dict, "StyleName");
        return forms[0].empty() ? -1 : 0;
    }

    intptr_t Context() override { return static_cast<intptr_t>(fontrel::GetFontDatabase()); }
    intptr_t NewTempFontsHandle() override { return ++m_fontsHandles; }
    intptr_t CallOrdinal(int32_t ordinal, const intptr_t* args, int32_t count) override;

private:
    static constexpr int32_t kBadArgument = 1;
    intptr_t m_fontsHandles = 0;
};

template <class T>
T* Ptr(intptr_t word)
{
    return reinterpret_cast<T*>(word);
}
std::string_view Text(intptr_t word)
{
    return word ? std::string_view(Ptr<const char>(word)) : std::string_view();
}

intptr_t EngineCalls::CallOrdinal(int32_t ordinal, const intptr_t* args, int32_t count)
{
    const auto has = [&](int32_t n) { return count >= n && (n == 0 || args); };
    switch (ordinal) {
    case 2: // Version
        return kEngineVersion;
    case 3: // the font server
        return static_cast<intptr_t>(fontrel::GetFontDatabase());
    case 4: // (context, 0, fonts handle): the font server
        return has(3) && args[2] ? static_cast<intptr_t>(fontrel::GetFontDatabase()) : 0;
    case 85: // (fonts handle)
        return has(1) && args[0] ? 0 : -1;
    case 16: // (dictionary, key)
        return has(2) && args[1] ? fontrel::DictValueLength(static_cast<fontrel::DictHandle>(args[0]), Text(args[1]))
                                 : -1;
    case 17: // (dictionary, key, buffer, size)
        return has(4) && args[1] ? fontrel::DictValue(static_cast<fontrel::DictHandle>(args[0]), Text(args[1]),
                                                      Ptr<void>(args[2]), static_cast<int32_t>(args[3]))
                                 : -1;
    case 15: // (dictionary, key): 1 when the key has a value
        return has(2) && args[1] &&
                       fontrel::DictValueLength(static_cast<fontrel::DictHandle>(args[0]), Text(args[1])) > 0
                   ? 1
                   : 0;
    case 34: // (font, characters, byte length, encoding, vertical, records, &count)
        if (!has(7) || !args[6])
            return 1;
        return fontrel::CharsToGlyphs(static_cast<fontrel::FontHandle>(args[0]), Ptr<const void>(args[1]),
                                      static_cast<int32_t>(args[2]), Ptr<const fontrel::Encoding>(args[3]),
                                      args[4] != 0, Ptr<fontrel::GlyphRecord>(args[5]), Ptr<int32_t>(args[6]));
    case 38: // (font, matrix, ...): a strike
        return has(2) && args[1] ? static_cast<intptr_t>(fontrel::NewMetricsStrike(
                                       static_cast<fontrel::FontHandle>(args[0]),
                                       *Ptr<const fontrel::FixedMatrix>(args[1])))
                                 : 0;
    case 39: // (strike)
        if (!has(1))
            return -1;
        fontrel::ReleaseMetricsStrike(static_cast<fontrel::MetricsStrike>(args[0]));
        return 0;
    case 40: // (font, character): its glyph, 0 when none
        return has(2) ? static_cast<intptr_t>(fontrel::GlyphForChar(static_cast<fontrel::FontHandle>(args[0]),
                                                                     static_cast<char32_t>(args[1])))
                      : -1;
    case 41: // (strike, glyph, metrics)
        return has(3) && args[2] ? fontrel::StrikeGlyphMetrics(static_cast<fontrel::MetricsStrike>(args[0]),
                                                               static_cast<uint32_t>(args[1]),
                                                               Ptr<fontrel::GlyphMetrics>(args[2]))
                                 : 1;
    case 60: { // (context, CMap name): 1 when the set holds it
        static const fontrel::CMapSetHandle set = fontrel::OpenCMapSet();
        return has(2) && args[1] && fontrel::CMapExists(set, Text(args[1])) ? 1 : 0;
    }
    case 25: // (context, PostScript name)
        return has(2) ? static_cast<intptr_t>(fontrel::FindFont(fontrel::GetFontDatabase(), Text(args[1]))) : 0;
    case 29: // (encoding ID)
        return has(1) ? reinterpret_cast<intptr_t>(GetPreDefinedEncoding(static_cast<int32_t>(args[0]))) : 0;
    case 52: // (font, encoding)
        return has(2) ? reinterpret_cast<intptr_t>(NewTranslator(Ptr<FLFont>(args[0]), Ptr<FLEncoding>(args[1]))) : 0;
    case 53: // (translator)
        if (!has(1))
            return -1;
        DeleteTranslator(Ptr<FLTranslator>(args[0]));
        return 0;
    case 54: { // (translator, input, length, source, output, space, flags, &consumed, &produced)
        if (!has(9) || !args[7] || !args[8])
            return kBadArgument;
        return TranslateEncoding(Ptr<FLTranslator>(args[0]), Ptr<const uint8_t>(args[1]),
                                 static_cast<int32_t>(args[2]), Ptr<FLEncoding>(args[3]), Ptr<char16_t>(args[4]),
                                 static_cast<int32_t>(args[5]), static_cast<int32_t>(args[6]),
                                 *Ptr<int32_t>(args[7]), *Ptr<int32_t>(args[8]));
    }
    case 66: { // (context, name, nil, request or nil, ...)
        if (!has(2))
            return 0;
        FontSearchRequest request;
        if (count >= 4 && args[3])
            request = *Ptr<const FontSearchRequest>(args[3]);
        return reinterpret_cast<intptr_t>(FindOrFauxFont(request, Text(args[1])));
    }
    case 72: // (encoding ID)
        return has(1) ? reinterpret_cast<intptr_t>(GetSystemDefaultFont(static_cast<int32_t>(args[0]))) : 0;
    case 94: { // (context, PostScript name, &script, &encoding)
        if (!has(4) || !args[2] || !args[3])
            return -1;
        GetFontScriptAndEncodingFromPSFontName(Text(args[1]), *Ptr<int32_t>(args[2]), *Ptr<int32_t>(args[3]));
        return *Ptr<int32_t>(args[2]) == -1 ? -1 : 0;
    }
    case 100: { // (context, menu name, buffer, space, ...): the name with its terminator
        if (!has(4) || !args[2] || args[3] <= 0)
            return -1;
        std::string ps;
        if (!GetPSNameFromMenuName(Text(args[1]), static_cast<int32_t>(args[3]) - 1, ps))
            return -1;
        ps.copy(Ptr<char>(args[2]), ps.size());
        Ptr<char>(args[2])[ps.size()] = 0;
        return 0;
    }
    default:
        return FontrelOrdinalFailure(ordinal);
    }
}

} // namespace

FontrelCalls& FontrelEngineCalls()
{
    static EngineCalls calls;
    return calls;
}

} // namespace quennet
