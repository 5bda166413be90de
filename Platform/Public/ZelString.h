// ZelString: the host's 8-bit string, in the code page of the current
// language. Translate replaces a key by its translation from the plug-in
// string tables of the current language; a key without an entry is kept.
// Format strings mark substitutions with ^1 to ^9 (ReplaceStringParameters).
#pragma once

#include "Platform/Public/IDType.h"

#include <string>
#include <string_view>

class ZelString {
public:
    ZelString() = default;
    ZelString(const char* text) : m_text(text ? text : "") {}
    ZelString(std::string text) : m_text(std::move(text)) {}

    // translatable 0: the text is shown as it stands (paths, numbers).
    void SetCString(const char* text, int16_t translatable = 0);
    const char* GrabCString() const { return m_text.c_str(); }
    const std::string& GetPlatformString() const { return m_text; }
    size_t CharCount() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    void Clear() { m_text.clear(); }
    void Append(std::string_view text) { m_text.append(text); }

    bool16 GetTranslatable() const { return m_translatable; }
    void SetTranslatable(bool16 translatable) { m_translatable = translatable; }

    // The script the text is written in, as fonts and languages name
    // scripts: 0 the default (Roman), 1 Japanese. Kept beside the text and
    // the translatable mark; equality compares the text alone.
    enum : int16_t { kDefaultScript = 0, kJapaneseScript = 1 };
    int16_t GetScript() const { return m_script; }
    void SetScript(int16_t script) { m_script = script; }

    // Looks the text up as a key; on a hit the text becomes its translation
    // and the string is no longer translatable.
    void Translate();

    bool operator==(const ZelString& other) const { return m_text == other.m_text; }

    // Numbers. The whole text, blanks around it allowed, must be the number;
    // otherwise *error is set to 1 and the answer is the number that its
    // leading part gives (0 when it gives none). GetAsNumber reads a decimal
    // 32-bit integer with an optional sign.
    double GetAsDouble(int32_t* error = nullptr) const;
    int32_t GetAsNumber(int32_t* error = nullptr) const;
    // Precision -1 writes the shortest text that reads back as the same
    // double ("12", "0.05", "-1"); the two flags (thousands separators, a
    // forced sign) are not offered by this host and must be off.
    static ZelString AsNumber(double value, int32_t precision = -1, bool16 thousands = kFalse, bool16 sign = kFalse);
    static ZelString AsNumber(int32_t value);
    void AppendNumber(double value, int32_t precision = -1, bool16 thousands = kFalse, bool16 sign = kFalse);

    // White space (tab, line feed, vertical tab, form feed, carriage return,
    // blank) removed: mode 0 leading, 1 trailing, 2 both ends.
    void StripWhiteSpace(int32_t mode = 2);

private:
    std::string m_text;
    bool16 m_translatable = kFalse;
    int16_t m_script = kDefaultScript;
};

// Replaces each ^n (n = 1..9) with the text of parameter n; a null parameter
// leaves its marker. Parameter texts are not scanned again.
void ReplaceStringParameters(ZelString* s, const ZelString* p1, const ZelString* p2 = nullptr,
                             const ZelString* p3 = nullptr, const ZelString* p4 = nullptr,
                             const ZelString* p5 = nullptr, const ZelString* p6 = nullptr,
                             const ZelString* p7 = nullptr, const ZelString* p8 = nullptr,
                             const ZelString* p9 = nullptr);
