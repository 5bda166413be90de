// WideString: the host's UTF-16 string, the text model's string, beside the
// 8-bit ZelString. The conversions read and write a ZelString's bytes as
// UTF-8, the code page of this system (CodePages.h: CP_ACP is UTF-8 unless
// a program sets another); a lone surrogate becomes U+FFFD in UTF-8, and
// bytes that are not UTF-8 become U+FFFD in UTF-16, one per maximal
// ill-formed subpart (a cut sequence is one, a stray byte is one), as the
// Unicode standard recommends.
#pragma once

#include "Platform/Public/ZelString.h"

#include <string>
#include <string_view>

namespace zeltext {
std::u16string_view StripWhiteSpaceView(std::u16string_view text, int32_t mode);
inline std::u16string StripWhiteSpace(std::u16string_view text, int32_t mode)
{
    return std::u16string(StripWhiteSpaceView(text, mode));
}
} // namespace zeltext

class WideString {
public:
    WideString() = default;
    explicit WideString(std::u16string text) : m_text(std::move(text)) {}
    explicit WideString(const ZelString& text);

    const std::u16string& Get() const { return m_text; }
    int32_t Length() const { return int32_t(m_text.size()); } // UTF-16 units
    bool IsEmpty() const { return m_text.empty(); }
    char16_t operator[](int32_t i) const { return m_text[size_t(i)]; }
    void Append(std::u16string_view text) { m_text.append(text); }
    void Append(char16_t unit) { m_text.push_back(unit); }
    void Clear() { m_text.clear(); }
    // ZelString::StripWhiteSpace's rule on UTF-16 (mode 0 leading, 1
    // trailing, 2 both ends).
    void StripWhiteSpace(int32_t mode = 2) { m_text = zeltext::StripWhiteSpace(m_text, mode); }

    // The UTF-8 text.
    std::string GetUTF8() const;
    ZelString ToZelString() const;

    bool operator==(const WideString&) const = default;

private:
    std::u16string m_text;
};

namespace zeltext {
// Whole-text conversions behind WideString.
std::u16string UTF8ToUTF16(std::string_view text);
std::string UTF16ToUTF8(std::u16string_view text);
} // namespace zeltext
