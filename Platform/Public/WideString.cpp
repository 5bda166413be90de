#include "Platform/Public/WideString.h"

namespace zeltext {

namespace {
void PutUTF8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
} // namespace

// Ill-formed input becomes one U+FFFD per maximal subpart: the longest
// start of a well-formed sequence found before the byte that breaks it (or
// the end), else a single byte. So a cut "E2 82" is one U+FFFD, and the byte
// that broke it starts anew. The second byte's range depends on the lead
// (it is what rules out overlong forms, surrogates and values past
// U+10FFFF); every later byte is 80..BF.
std::u16string UTF8ToUTF16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = uint8_t(text[i]);
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        size_t need = 0;       // continuation bytes after the lead
        uint8_t lo = 0x80, hi = 0xBF; // the second byte's range
        if (b >= 0xC2 && b <= 0xDF)
            need = 1;
        else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        }
        uint32_t cp = b & (0x3F >> need);
        size_t k = 1;
        for (; need != 0 && k <= need && i + k < text.size(); ++k) {
            const auto c = uint8_t(text[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (need == 0 || k <= need) {
            out += char16_t(0xFFFD); // a stray byte, or the subpart bytes i .. i+k-1
            i += k;
            continue;
        }
        i += k;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string UTF16ToUTF8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        PutUTF8(out, u);
    }
    return out;
}

} // namespace zeltext

WideString::WideString(const ZelString& text) : m_text(zeltext::UTF8ToUTF16(text.GetPlatformString())) {}

std::string WideString::GetUTF8() const { return zeltext::UTF16ToUTF8(m_text); }

ZelString WideString::ToZelString() const { return ZelString(GetUTF8()); }

namespace zeltext {

std::u16string_view StripWhiteSpaceView(std::u16string_view text, int32_t mode)
{
    auto space = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    size_t begin = 0, end = text.size();
    if (mode == 0 || mode == 2)
        while (begin < end && space(text[begin]))
            ++begin;
    if (mode == 1 || mode == 2)
        while (end > begin && space(text[end - 1]))
            --end;
    return text.substr(begin, end - begin);
}

} // namespace zeltext
