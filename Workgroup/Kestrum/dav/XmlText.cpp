#include "Workgroup/Kestrum/dav/XmlText.h"

#include <cstdint>

namespace kestrum {

namespace {

void AppendUtf8(uint32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool ReadCharacterReference(std::string_view body, uint32_t& c)
{
    // body is what stands between "&#" and ";".
    const bool hex = !body.empty() && (body[0] == 'x' || body[0] == 'X');
    if (hex)
        body.remove_prefix(1);
    if (body.empty() || body.size() > 8)
        return false;
    uint32_t value = 0;
    for (const char ch : body) {
        uint32_t digit;
        if (ch >= '0' && ch <= '9')
            digit = static_cast<uint32_t>(ch - '0');
        else if (hex && ch >= 'a' && ch <= 'f')
            digit = static_cast<uint32_t>(ch - 'a' + 10);
        else if (hex && ch >= 'A' && ch <= 'F')
            digit = static_cast<uint32_t>(ch - 'A' + 10);
        else
            return false;
        value = value * (hex ? 16 : 10) + digit;
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    c = value;
    return true;
}

} // namespace

bool OwnerElementContent(std::string_view xml, std::string& content)
{
    const size_t open = xml.find('>');
    const size_t close = xml.rfind('<');
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close)
        return false;
    content.assign(xml.substr(open + 1, close - open - 1));
    return true;
}

std::string UnescapeXmlText(std::string_view text)
{
    static constexpr struct {
        std::string_view name;
        char ch;
    } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t semicolon = text[i] == '&' ? text.find(';', i + 1) : std::string_view::npos;
        if (semicolon == std::string_view::npos) {
            out.push_back(text[i++]);
            continue;
        }
        const std::string_view body = text.substr(i + 1, semicolon - i - 1);
        bool done = false;
        uint32_t c = 0;
        if (!body.empty() && body[0] == '#' && ReadCharacterReference(body.substr(1), c)) {
            AppendUtf8(c, out);
            done = true;
        }
        for (const auto& entity : kEntities)
            if (!done && body == entity.name) {
                out.push_back(entity.ch);
                done = true;
            }
        if (done)
            i = semicolon + 1;
        else
            out.push_back(text[i++]);
    }
    return out;
}

} // namespace kestrum
