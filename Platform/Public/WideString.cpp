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

std::u16string UTF8ToUTF16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = uint8_t(text[i]);
        uint32_t cp = 0xFFFD;
        size_t need = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
        if (need == 0) {
            cp = b;
            ++i;
        } else if (need == 9 || i + need >= text.size()) {
            ++i; // a stray or cut sequence: one replacement per byte
        } else {
            uint32_t v = b & (0x3F >> need);
            bool ok = true;
            for (size_t k = 1; k <= need; ++k) {
                const auto c = uint8_t(text[i + k]);
                if ((c & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                v = (v << 6) | (c & 0x3F);
            }
            const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
            if (ok && v >= minimum[need] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                i += need + 1;
            } else {
                ++i;
            }
        }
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
