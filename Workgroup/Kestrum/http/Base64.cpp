#include "Workgroup/Kestrum/http/Base64.h"

namespace kestrum {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Alphabet characters give their value; the rest of 0x30-0x7A gives 0.
int DecodeValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

bool CountsAsData(unsigned char c)
{
    return c != '=' && ((c >= 0x30 && c <= 0x7A) || c == '+' || c == '/');
}

} // namespace

std::string Base64Encode(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = bytes[i] << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> Base64Decode(std::string_view text)
{
    std::vector<uint8_t> out;
    const size_t positions = (text.size() + 2) & ~size_t{3};
    out.reserve(positions / 4 * 3);
    uint32_t group = 0;
    int padding = 0; // over the whole text, never reset
    for (size_t i = 0; i < positions; ++i) {
        group <<= 6;
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : '=';
        if (CountsAsData(c))
            group += DecodeValue(c);
        else
            ++padding;
        if (i % 4 == 3) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            if (padding < 2)
                out.push_back(static_cast<uint8_t>(group >> 8));
            if (padding == 0)
                out.push_back(static_cast<uint8_t>(group));
            group = 0;
        }
    }
    return out;
}

} // namespace kestrum
