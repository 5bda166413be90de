#include "Workgroup/Shared/UrlText.h"

#include "Platform/Win32/CodePages.h"
#include "Workgroup/Shared/UnicodeText.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kEscaped[] = " \"#$%&/:;<=>?@[\\]^_`{|}~";

std::mutex gSuffixMutex;
std::string gSuffix;

} // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string EscapeURLSegment(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E || std::memchr(kEscaped, c, sizeof kEscaped - 1)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else
            out += ch;
    }
    return out;
}

std::string UnescapeURL(std::string_view text, bool keepSlash)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexDigitValue(text[i + 1]), lo = HexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                if (keepSlash && hi == 2 && (text[i + 2] == 'F' || text[i + 2] == 'f')) {
                    out.append(text.substr(i, 3));
                } else
                    out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string AnsiToEscapedUTF8(std::string_view text)
{
    if (text.empty())
        return {};
    int n = win32::MultiByteToWideChar(win32::CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0)
        win32::MultiByteToWideChar(win32::CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return EscapeURLSegment(UTF16ToUTF8(wide));
}

std::string Cp1252ToAnsi(std::string_view url)
{
    std::string bytes = UnescapeURL(url, false);
    // Letters, digits and the usual name punctuation are the same bytes in
    // every code page the local side may use: most names, and no
    // conversion each.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_' || c == '.' || c == ' ';
        }))
        return bytes;
    std::u16string wide;
    if (IsValidUTF8(bytes))
        wide = UTF8ToUTF16(bytes);
    else if (!bytes.empty()) {
        int n = win32::MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        wide.assign(static_cast<size_t>(n > 0 ? n : 0), u'\0');
        if (n > 0)
            win32::MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    }
    std::string local;
    if (!win32::ToCodePage(win32::CP_ACP, wide, local))
        return {};
    return local;
}

namespace {

bool HasControl(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Only bytes EscapeURLSegment leaves alone and "%" with two digits.
bool IsEscapedForm(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || HexDigitValue(text[i + 1]) < 0 || HexDigitValue(text[i + 2]) < 0)
                return false;
            i += 2;
        } else if (EscapeURLSegment(text.substr(i, 1)).size() != 1) {
            return false;
        }
    }
    return true;
}

// A segment whose local name would not give its bytes back (not UTF-8,
// not in the code page), would hold a control character, or would read as
// such a segment: its replica is named by the escaped bytes instead.
bool KeepsEscapedName(std::string_view segment)
{
    const std::string bytes = UnescapeURL(segment, false);
    const std::string name = Cp1252ToAnsi(segment);
    if (name.empty() || HasControl(name) || UnescapeURL(AnsiToEscapedUTF8(name), false) != bytes)
        return true;
    // name is shorter than segment whenever it differs from it, so this ends.
    return name != segment && IsEscapedForm(name) && KeepsEscapedName(name);
}

} // namespace

std::string ReplicaLocalName(std::string_view segment)
{
    if (KeepsEscapedName(segment))
        return EscapeURLSegment(UnescapeURL(segment, false));
    return Cp1252ToAnsi(segment);
}

std::string LocalPathToURLPath(std::string_view path)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('\\', start);
        std::string_view component = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!component.empty())
            out += IsEscapedForm(component) && KeepsEscapedName(component) ? std::string(component)
                                                                           : AnsiToEscapedUTF8(component);
        if (slash == std::string_view::npos)
            break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

void GetURLHost(std::string_view url, std::string& host)
{
    std::string_view rest = url;
    if (size_t scheme = rest.find("://"); scheme != std::string_view::npos)
        rest = rest.substr(scheme + 3);
    // A backslash ends it too: browsers read it as a slash.
    rest = rest.substr(0, rest.find_first_of("/?#\\"));
    if (size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    if (!rest.empty() && rest[0] == '[') {
        size_t close = rest.find(']');
        rest = rest.substr(0, close == std::string_view::npos ? std::string_view::npos : close + 1);
    } else
        rest = rest.substr(0, rest.find(':'));
    host.assign(rest);
}

bool HostHasDomainSuffix(std::string_view url)
{
    std::string suffix = GetTrustedDomainSuffix();
    if (suffix.empty())
        return false;
    // Browsers end the host at a backslash, the transport does not:
    // "http://a.example.org\\@elsewhere/" would reach "elsewhere". An
    // authority holding one is trusted by neither reading.
    std::string_view authority = url;
    if (size_t scheme = authority.find("://"); scheme != std::string_view::npos)
        authority.remove_prefix(scheme + 3);
    if (authority.substr(0, authority.find_first_of("/?#")).find('\\') != std::string_view::npos)
        return false;
    std::string host;
    GetURLHost(url, host);
    // A name under the domain: at least one character before the suffix.
    size_t pos = host.rfind(suffix);
    return pos != std::string::npos && pos > 0 && pos + suffix.size() == host.size();
}

void SetTrustedDomainSuffix(std::string suffix)
{
    std::lock_guard lock(gSuffixMutex);
    gSuffix = std::move(suffix);
}

std::string GetTrustedDomainSuffix()
{
    std::lock_guard lock(gSuffixMutex);
    return gSuffix;
}
