// Source-text translation, the font engine's calls in force and the caches
// by font name.
#include "Plug-ins/Filters/Quennet/SourceTextTranslator.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/FontrelEngine.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quennet {
namespace {

// Turns 8-bit source text into UTF-16 through whichever engine calls are installed, and finds the
// script of a font name. SetSourceFont walks a chain of font fallbacks and takes the translator
// from a cache or makes one, SetPredefinedEncoding adds the encoding handed along with each call,
// and TranslateToUnicode then feeds the bytes to the engine in a loop. The caches and the
// installed calls are statics shared by all SourceTextTranslator objects, and the caches stay
// filled until ResetSourceTextCaches. Without a translator from SetSourceFont, TranslateToUnicode
// returns 0.
FontrelCalls*& Installed()
{
    static FontrelCalls* calls = &FontrelEngineCalls();
    return calls;
}

// The host has no per-locale script query; its system script is Roman.
constexpr int32_t kSystemScript = 0;
// More entries than this and the oldest goes before the next is added.
constexpr size_t kTranslatorCacheLimit = 32;
// #100's output space, in characters.
constexpr int32_t kPSNameSpace = 1000;
// #101's forms are cut at this many characters.
constexpr size_t kNameFormLimit = 255;
// #54's flag value.
constexpr int32_t kTranslateFlags = 34;
// A cached script of this value counts as no entry, so the name is looked up again. An unknown
// script is -1, which is cached and returned like a known one.
constexpr int32_t kAbsentScript = -2;

struct Caches {
    // Oldest first; names compared exactly, the first match answering.
    std::deque<std::pair<std::string, std::shared_ptr<FLTranslator>>> translators;
    // Evicting the front entry does not renumber the rest, because dropped is subtracted at
    // look-up. After 34 names dropped is 1, and the second name's position 1 gives slot 1 - 1 = 0.
    std::unordered_map<std::string, size_t> translatorIndex; // name -> position from the front + dropped
    size_t dropped = 0;
    std::unordered_map<std::string, int32_t> scripts;
};

Caches& C()
{
    static Caches caches;
    return caches;
}

std::shared_ptr<FLTranslator> FindTranslator(const std::string& name)
{
    Caches& c = C();
    auto it = c.translatorIndex.find(name);
    if (it == c.translatorIndex.end())
        return nullptr;
    return c.translators[it->second - c.dropped].second;
}

void AddTranslator(const std::string& name, std::shared_ptr<FLTranslator> translator)
{
    Caches& c = C();
    // The size is tested before the new entry goes in, so 33 entries can stand together and the
    // 34th name pushes out the first.
    if (c.translators.size() > kTranslatorCacheLimit) {
        auto& oldest = c.translators.front();
        auto it = c.translatorIndex.find(oldest.first);
        // An index entry with a later position belongs to a newer translator of the same name and
        // has to stay when the old one leaves the front.
        if (it != c.translatorIndex.end() && it->second == c.dropped)
            c.translatorIndex.erase(it);
        c.translators.pop_front();
        ++c.dropped;
    }
    // With 33 entries and the oldest just dropped, 32 + 1 gives position 33, and the look-up finds
    // it in slot 33 - 1 = 32, the last.
    c.translatorIndex.emplace(name, c.translators.size() + c.dropped); // keeps an earlier entry of the name
    c.translators.emplace_back(name, std::move(translator));
}

// Asks by the first name form the engine gives, or by the name itself when its script is known. A
// null result sends SetSourceFont on to ask for the plain name, so a name of known script that is
// not found is asked for twice.
FLFont* FindByName(FontrelCalls& fontrel, const FontSearchRequest& request, const std::string& name)
{
    std::string forms[3];
    if (fontrel.GetFontNameForms(name, forms) == 0) {
        std::string first = forms[0].substr(0, kNameFormLimit);
        return fontrel.FindOrFauxFont(request, first);
    }
    int32_t script = -1;
    int32_t encoding = -1;
    fontrel.GetFontScriptAndEncodingFromPSFontName(name, script, encoding);
    return script != -1 ? fontrel.FindOrFauxFont(request, name) : nullptr;
}

} // namespace

FontrelCalls& CurrentFontrelCalls() { return *Installed(); }

// Scopes nest: each one keeps the calls it replaced and puts them back, so they must end in the
// reverse order of their making, and the calls given must outlive the scope.
ScopedFontrelCalls::ScopedFontrelCalls(FontrelCalls& calls) : m_previous(Installed()) { Installed() = &calls; }
ScopedFontrelCalls::~ScopedFontrelCalls() { Installed() = m_previous; }

void SourceTextTranslator::SetSourceFont(int32_t encodingID, const ZelString* fontName)
{
    m_encodingID = encodingID;
    const std::string name = fontName ? fontName->GetPlatformString() : std::string();
    if (auto cached = FindTranslator(name)) {
        m_translator = std::move(cached);
        return;
    }
    FontrelCalls& fontrel = CurrentFontrelCalls();
    FontSearchRequest request;
    // The font search takes Roman for -1, while GetSystemDefaultFont below still receives the -1
    // itself.
    request.script = encodingID == -1 ? kSystemScript : encodingID;

    FLFont* font = nullptr;
    if (fontName)
        font = FindByName(fontrel, request, name);
    if (!font)
        font = fontName ? fontrel.FindOrFauxFont(request, name) : fontrel.GetSystemDefaultFont(encodingID);
    if (!font)
        font = fontrel.GetSystemDefaultFont(encodingID);
    if (!font)
        font = fontrel.FindOrFauxFont(request, kFallbackFontName);
    if (!font) {
        FontSearchRequest any = request;
        any.kind = kAnyFontSearch;
        font = fontrel.FindOrFauxFont(any, std::string_view());
    }
    ThrowIfNil(font, "no font for the source text");
    m_font = font;

    m_unicode = fontrel.UnicodeEncoding();
    ThrowIfNil(m_unicode, "no UTF-16 encoding");
    FLTranslator* made = fontrel.NewTranslator(m_font, m_unicode);
    ThrowIfNil(made, "no translator for the source font");
    FontrelCalls* owner = &fontrel;
    // The deleter remembers the engine that made the translator, so the deletion reaches that
    // engine even if another is installed by then. That engine must outlive the cache entry and
    // each holder.
    m_translator = std::shared_ptr<FLTranslator>(made, [owner](FLTranslator* t) { owner->DeleteTranslator(t); });
    AddTranslator(name, m_translator);
}

void SourceTextTranslator::SetPredefinedEncoding(int32_t encodingID)
{
    m_predefined = CurrentFontrelCalls().GetPreDefinedEncoding(encodingID);
    ThrowIfNil(m_predefined, "no predefined encoding");
}

int32_t SourceTextTranslator::TranslateToUnicode(const uint8_t* text, int32_t length, WideString& out) const
{
    if (!m_translator || !text || length <= 0)
        return 0;
    FontrelCalls& fontrel = CurrentFontrelCalls();
    // One unit per byte and one spare: what an 8-bit encoding can fill.
    std::vector<char16_t> buffer(static_cast<size_t>(length) + 1, 0);
    const int32_t space = static_cast<int32_t>(buffer.size());
    int32_t in = 0;
    int32_t produced = 0;
    // A pass either moves in forward or breaks, so the loop ends. The spare unit keeps a
    // translation of one unit a byte from filling the buffer before the last byte is taken.
    while (in < length && produced < space) {
        int32_t consumed = 0;
        int32_t made = 0;
        const int32_t status = fontrel.TranslateEncoding(m_translator.get(), text + in, length - in, m_predefined,
                                                         buffer.data() + produced, space - produced,
                                                         kTranslateFlags, consumed, made);
        // The engine's counts are trusted only within what it was given.
        consumed = std::clamp(consumed, 0, length - in);
        made = std::clamp(made, 0, space - produced);
        in += consumed;
        produced += made;
        if (status == kUntranslatableCharacter && in < length && produced < space) {
            // After the engine's count is added, in stands at the byte it refused. One byte is
            // replaced and the engine resumes at the next: a refused 'x' gives a space, a refused
            // tab (9) stays 9.
            const uint8_t byte = text[in];
            buffer[static_cast<size_t>(produced)] = byte >= 32 ? u' ' : static_cast<char16_t>(byte);
            ++produced;
            ++in;
        } else if (consumed == 0) {
            break; // nothing taken: stop rather than spin
        }
    }
    out.Append(std::u16string_view(buffer.data(), static_cast<size_t>(produced)));
    return produced;
}

int32_t GetFontNameScript(const ZelString& fontName)
{
    const std::string name = fontName.GetPlatformString();
    Caches& c = C();
    auto it = c.scripts.find(name);
    if (it != c.scripts.end() && it->second != kAbsentScript)
        return it->second;
    FontrelCalls& fontrel = CurrentFontrelCalls();
    int32_t script = -1;
    int32_t encoding = -1;
    std::string psName;
    if (fontrel.GetPSNameFromMenuName(name, kPSNameSpace, psName))
        fontrel.GetFontScriptAndEncodingFromPSFontName(psName, script, encoding);
    // Reached both when there is no PostScript name and when that name's script is unknown.
    if (script == -1)
        fontrel.GetFontScriptAndEncodingFromPSFontName(name, script, encoding);
    if (!name.empty())
        c.scripts.emplace(name, script);
    return script;
}

void ResetSourceTextCaches()
{
    Caches& c = C();
    // The list and its index have to be emptied together, since a leftover index entry would point
    // into an empty list.
    c.translators.clear();
    c.translatorIndex.clear();
    c.dropped = 0;
    c.scripts.clear();
}

} // namespace quennet
