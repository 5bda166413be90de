// A font engine for source-text tests: answers from its tables and logs
// each call with its arguments ("#66 script 0 kind 0 name Caslon"). Its
// translator maps a byte through `codePage` (identity where the table is
// silent), stops with the untranslatable status at a byte of
// `untranslatable`, and takes at most `chunk` bytes a call. Any ordinal
// called by number is logged with its arguments.
#pragma once

#include "Plug-ins/Filters/Quennet/FontrelCalls.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quennet::test {

// Stands in for the engine by looking each question up in public tables that a test fills
// beforehand. The logged calls write their line before they answer, so refused ones show too;
// UnicodeEncoding and Context leave no trace. Fonts, encodings and translators are all addresses
// in one pool of named slots: Handle finds or adds the slot for a name, and NameOf turns the
// address back into that name for the log.
class RecordingFontrel final : public FontrelCalls {
public:
    // Handles are addresses of these slots, never read through.
    FLFont* Font(const std::string& name) { return Handle<FLFont>("font " + name); }

    FLEncoding* GetPreDefinedEncoding(int32_t encodingID) override
    {
        log.push_back("#29 " + std::to_string(encodingID));
        return predefined.count(encodingID) ? Handle<FLEncoding>("encoding " + std::to_string(encodingID)) : nullptr;
    }
    FLEncoding* UnicodeEncoding() override { return hasUnicode ? Handle<FLEncoding>("unicode") : nullptr; }
    FLTranslator* NewTranslator(FLFont* font, FLEncoding*) override
    {
        log.push_back("#52 " + NameOf(font));
        if (!makesTranslators)
            return nullptr;
        // Paired with the decrement in DeleteTranslator, so a test can check for 0 once its
        // subject is done; a refused request is not counted.
        ++liveTranslators;
        // The pool's size makes the name new each time, since the translator's own slot enlarges
        // the pool: with two slots taken this is "translator 2", and the next is at least
        // "translator 3".
        return Handle<FLTranslator>("translator " + std::to_string(m_slots.size()));
    }
    void DeleteTranslator(FLTranslator* translator) override
    {
        log.push_back("#53 " + NameOf(translator));
        --liveTranslators;
    }
    int32_t TranslateEncoding(FLTranslator*, const uint8_t* input, int32_t inputLength, FLEncoding*,
                              char16_t* output, int32_t outputSpace, int32_t flags, int32_t& consumed,
                              int32_t& produced) override
    {
        log.push_back("#54 " + std::to_string(inputLength) + " flags " + std::to_string(flags));
        consumed = produced = 0;
        // Success with nothing consumed or produced, which lets a test see whether a caller's loop
        // ends when no progress is made.
        if (stalls)
            return 0;
        // One byte gives one char16_t, so both counts rise together. Ten bytes with a chunk of 4
        // and room enough take three calls, of 4, 4 and 2.
        while (consumed < inputLength && consumed < chunk && produced < outputSpace) {
            // The check comes before anything is counted, so consumed stops at the bad byte
            // itself: for "ab?c" with '?' untranslatable, the call returns the status with
            // consumed and produced both 2.
            const uint8_t byte = input[consumed];
            if (untranslatable.count(byte))
                return kUntranslatableCharacter;
            auto it = codePage.find(byte);
            output[produced++] = it != codePage.end() ? it->second : char16_t(byte);
            ++consumed;
        }
        return 0;
    }
    FLFont* FindOrFauxFont(const FontSearchRequest& request, std::string_view name) override
    {
        log.push_back("#66 script " + std::to_string(request.script) + " kind " + std::to_string(request.kind) +
                      " name " + std::string(name));
        // A nameless request succeeds only as an any-font search. With a name, script and kind are
        // logged but do not affect the answer.
        if (name.empty())
            return request.kind == kAnyFontSearch && hasAnyFont ? Font("any") : nullptr;
        return fonts.count(std::string(name)) ? Font(std::string(name)) : nullptr;
    }
    FLFont* GetSystemDefaultFont(int32_t encodingID) override
    {
        log.push_back("#72 " + std::to_string(encodingID));
        return systemDefaults.count(encodingID) ? Font("default " + std::to_string(encodingID)) : nullptr;
    }
    void GetFontScriptAndEncodingFromPSFontName(std::string_view name, int32_t& script, int32_t& encoding) override
    {
        log.push_back("#94 " + std::string(name));
        auto it = scripts.find(std::string(name));
        // A name missing from the table gives script -1; the encoding is -1 either way.
        script = it != scripts.end() ? it->second : -1;
        encoding = -1;
    }
    bool GetPSNameFromMenuName(std::string_view menuName, int32_t space, std::string& psName) override
    {
        log.push_back("#100 " + std::string(menuName) + " space " + std::to_string(space));
        auto it = psNames.find(std::string(menuName));
        if (it == psNames.end())
            return false;
        // Cut to the caller's space: "Caslon-Bold" with space 6 comes back as "Caslon". An unknown
        // name leaves psName untouched.
        psName = it->second.substr(0, static_cast<size_t>(space));
        return true;
    }
    int32_t GetFontNameForms(std::string_view name, std::string (&out)[3]) override
    {
        log.push_back("#101 " + std::string(name));
        auto it = forms.find(std::string(name));
        if (it == forms.end())
            return -1;
        // A row with fewer than three forms leaves the remaining entries of out as the caller had
        // them.
        for (size_t i = 0; i < 3 && i < it->second.size(); ++i)
            out[i] = it->second[i];
        return 0;
    }

    intptr_t Context() override { return kContext; }
    intptr_t NewTempFontsHandle() override
    {
        log.push_back("fonts handle");
        return kFontsHandle;
    }
    // Logs "#N a b c" (arguments in decimal) and answers ordinalAnswer.
    intptr_t CallOrdinal(int32_t ordinal, const intptr_t* args, int32_t count) override
    {
        std::string line = "#" + std::to_string(ordinal);
        for (int32_t i = 0; i < count; ++i)
            line += " " + std::to_string(args[i]);
        log.push_back(line);
        return ordinalAnswer;
    }
    // Fixed so that they can be recognised among the logged arguments, which are decimal: 0xc0
    // appears as 192 and 0xf0 as 240.
    static constexpr intptr_t kContext = 0xc0;
    static constexpr intptr_t kFontsHandle = 0xf0;
    intptr_t ordinalAnswer = 0;

    // The tables.
    std::set<std::string> fonts;
    std::map<std::string, std::vector<std::string>> forms;
    std::map<std::string, int32_t> scripts;
    std::map<std::string, std::string> psNames;
    std::set<int32_t> systemDefaults;
    std::set<int32_t> predefined;
    bool hasAnyFont = false;
    bool hasUnicode = true;
    bool makesTranslators = true;
    std::map<uint8_t, char16_t> codePage;
    std::set<uint8_t> untranslatable;
    int32_t chunk = 1 << 30;
    bool stalls = false;

    std::vector<std::string> log;
    int liveTranslators = 0;

private:
    template <class T>
    T* Handle(const std::string& name)
    {
        // Equal names must give equal pointers, so that a test can compare Font("Caslon") with
        // what the code under test received.
        for (auto& slot : m_slots)
            if (slot == name)
                return reinterpret_cast<T*>(&slot);
        m_slots.push_back(name);
        return reinterpret_cast<T*>(&m_slots.back());
    }
    template <class T>
    static std::string NameOf(T* handle)
    {
        // Valid only for pointers that Handle made, because the slot behind them really is a
        // std::string.
        return handle ? *reinterpret_cast<std::string*>(handle) : "null";
    }

    // Slots are never removed, and push_back on a deque leaves existing elements in place; a
    // vector would move them as it grew and break the handles already given out.
    std::deque<std::string> m_slots; // stable addresses
};

} // namespace quennet::test
