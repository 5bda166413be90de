#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"

#include "Plug-ins/Workflow/Shared/IKestrumSession.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Errors.h"

#include <algorithm>
#include <array>

namespace workflow {

namespace {

constexpr uint32_t kWindows1252 = 1252;

// The escaped set for the bytes 0x20 to 0x7f: blank, 0x22-0x26, "/",
// 0x3a-0x40, 0x5b-0x60, 0x7b-0x7f; controls and bytes from 0x80 up as well.
constexpr std::array<bool, 96> MakeEscapedTable()
{
    std::array<bool, 96> t{};
    auto mark = [&](int from, int to) {
        for (int c = from; c <= to; ++c)
            t[size_t(c - 0x20)] = true;
    };
    mark(0x20, 0x20);
    mark(0x22, 0x26);
    mark(0x2f, 0x2f);
    mark(0x3a, 0x40);
    mark(0x5b, 0x60);
    mark(0x7b, 0x7f);
    return t;
}
constexpr std::array<bool, 96> kEscaped = MakeEscapedTable();

bool Escaped(uint8_t b) { return b < 0x20 || b >= 0x80 || kEscaped[b - 0x20]; }

} // namespace

uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    if (c >= 'A' && c <= 'F')
        return uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return uint8_t(c - 'a' + 10);
    return 255;
}

std::string PercentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const uint8_t hi = HexDigitValue(text[i + 1]);
            const uint8_t lo = HexDigitValue(text[i + 2]);
            if (hi != 255 && lo != 255) {
                out += char(hi << 4 | lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string PercentEncode(const std::string& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = uint8_t(c);
        if (Escaped(b)) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

bool SplitURLString(const std::string& url, std::string& scheme, std::string& host, std::string& path,
                    std::string& query)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos)
        return false;
    scheme = url.substr(0, sep);
    const size_t hostStart = sep + 3;
    const size_t slash = url.find('/', hostStart);
    host = url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    if (host.empty())
        return false;
    path.clear();
    query.clear();
    if (slash == std::string::npos || slash + 1 == url.size())
        return true;
    const std::string rest = url.substr(slash + 1);
    const size_t q = rest.find('?');
    path = rest.substr(0, q);
    if (q != std::string::npos)
        query = rest.substr(q + 1);
    return true;
}

bool16 SplitURLText(const ZelString& url, ZelString& scheme, ZelString& host, ZelString& folderPath,
                    ZelString& fileName)
{
    const std::string& u = url.GetPlatformString();
    const size_t sep = u.find("://");
    if (sep == std::string::npos || sep == 0)
        return kFalse;
    scheme = ZelString(u.substr(0, sep));
    const size_t hostStart = sep + 3;
    const size_t slash = u.find('/', hostStart);
    const std::string h = u.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    if (h.empty())
        return kFalse;
    host = ZelString(h);
    const std::string rest = slash == std::string::npos || slash + 1 == u.size() ? std::string() : u.substr(slash + 1);
    folderPath = ZelString();
    fileName = ZelString();
    if (rest.empty())
        return kTrue;
    const size_t k = rest.rfind('/');
    if (k == std::string::npos) {
        fileName = ZelString(rest);
        return kTrue;
    }
    if (k == 0)
        return kFalse;
    if (k + 1 == rest.size()) {
        folderPath = ZelString(rest.substr(0, k));
        return kTrue;
    }
    folderPath = ZelString(rest.substr(0, k));
    fileName = ZelString(rest.substr(k + 1));
    return kTrue;
}

int32_t WindowsErrorToKestrumStatus()
{
    switch (win32::GetLastError()) {
    case win32::ERROR_INVALID_PARAMETER:
    case win32::ERROR_INVALID_FLAGS:
        return kStatusBadParameter;
    case win32::ERROR_INSUFFICIENT_BUFFER:
        return kStatusMemory;
    case win32::ERROR_NO_UNICODE_TRANSLATION:
        return kStatusIllegalURL;
    default:
        return kStatusOther;
    }
}

int32_t DecodeURLSegment(const std::string& segment, std::string& text, bool forceWindows1252)
{
    const std::string bytes = PercentDecode(segment);
    std::u16string wide;
    try {
        if (!forceWindows1252 && CheckUTF8Form(bytes.c_str(), int32_t(bytes.size())))
            wide = UTF8ToUTF16(bytes);
        else if (!win32::FromCodePage(kWindows1252, bytes, wide))
            return WindowsErrorToKestrumStatus();
        std::string out;
        if (!win32::ToCodePage(win32::CP_ACP, wide, out)) {
            win32::SetLastError(win32::ERROR_NO_UNICODE_TRANSLATION);
            return WindowsErrorToKestrumStatus();
        }
        text = std::move(out);
    } catch (const std::bad_alloc&) {
        return kStatusMemory;
    }
    return kStatusOK;
}

int32_t EncodeURLSegment(const std::string& text, std::string& segment, bool percentEncode)
{
    try {
        std::u16string wide;
        if (!win32::FromCodePage(win32::CP_ACP, text, wide))
            return WindowsErrorToKestrumStatus();
        std::string utf8 = UTF16ToUTF8(wide);
        segment = percentEncode ? PercentEncode(utf8) : std::move(utf8);
    } catch (const std::bad_alloc&) {
        return kStatusMemory;
    }
    return kStatusOK;
}

namespace {

bool IsControl(char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7f; }

// Only bytes the escaping leaves alone and "%" with two hexadecimal digits:
// a text that may be a segment kept in its escaped form.
bool IsEscapedForm(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || HexDigitValue(text[i + 1]) == 255 || HexDigitValue(text[i + 2]) == 255)
                return false;
            i += 2;
        } else if (Escaped(uint8_t(text[i]))) {
            return false;
        }
    }
    return true;
}

// Whether a server segment stays escaped in the host's form: when its
// decoded text would not give the server's bytes back on the way out (bytes
// that are not UTF-8, characters the code page lacks), would hold a control
// character, or would read as another segment that stays escaped.
bool KeepsEscapedForm(const std::string& segment)
{
    const std::string bytes = PercentDecode(segment);
    std::string text;
    if (DecodeURLSegment(segment, text, false) != kStatusOK)
        return true;
    for (char c : text)
        if (IsControl(c))
            return true;
    std::string again;
    if (EncodeURLSegment(text, again, false) != kStatusOK || again != bytes)
        return true;
    // text is shorter than segment whenever it differs from it, so this ends.
    return text != segment && IsEscapedForm(text) && KeepsEscapedForm(text);
}

// Only bytes the escaping leaves alone (letters, digits and a few marks,
// spelt alike in every code page here): such a segment is its own text both
// ways, with nothing to decode or convert.
bool IsPlainSegment(const std::string& segment)
{
    return std::none_of(segment.begin(), segment.end(), [](char c) { return Escaped(uint8_t(c)); });
}

int32_t DecodeKeepingBytes(const std::string& segment, std::string& text)
{
    try {
        if (IsPlainSegment(segment)) {
            text = segment;
            return kStatusOK;
        }
        if (KeepsEscapedForm(segment)) {
            text = PercentEncode(PercentDecode(segment));
            return kStatusOK;
        }
    } catch (const std::bad_alloc&) {
        return kStatusMemory;
    }
    return DecodeURLSegment(segment, text, false);
}

int32_t EncodeKeepingBytes(const std::string& text, std::string& segment)
{
    try {
        if (IsPlainSegment(text)) {
            segment = text;
            return kStatusOK;
        }
        if (IsEscapedForm(text) && KeepsEscapedForm(text)) {
            segment = text;
            return kStatusOK;
        }
    } catch (const std::bad_alloc&) {
        return kStatusMemory;
    }
    return EncodeURLSegment(text, segment, true);
}

} // namespace

bool IsKeptEscapedSegment(const std::string& segment)
{
    try {
        return IsEscapedForm(segment) && KeepsEscapedForm(segment);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

template <class Convert>
int32_t TranscodePath(const std::string& url, std::string& result, Convert&& convert)
{
    result.clear();
    std::string scheme, host, rest, query;
    if (SplitURLString(url, scheme, host, rest, query)) {
        result = scheme + "://" + host + "/";
    } else {
        rest = url;
        query.clear();
        size_t lead = 0;
        while (lead < rest.size() && rest[lead] == '/')
            ++lead;
        result = rest.substr(0, lead);
        rest.erase(0, lead);
    }
    size_t slash;
    while ((slash = rest.find('/')) != std::string::npos) {
        const std::string segment = rest.substr(0, slash);
        if (segment.empty())
            return kStatusIllegalURL;
        std::string converted;
        if (int32_t status = convert(segment, converted); status != kStatusOK)
            return status;
        result += converted + "/";
        rest.erase(0, slash + 1);
    }
    if (!rest.empty()) {
        std::string converted;
        if (int32_t status = convert(rest, converted); status != kStatusOK)
            return status;
        result += converted;
    }
    if (!query.empty())
        result += "?" + query;
    return kStatusOK;
}

} // namespace

int32_t URLTranscodePath(const std::string& url, std::string& result, bool unescape, bool forceWindows1252,
                         bool percentEncode)
{
    return TranscodePath(url, result, [&](const std::string& segment, std::string& out) {
        return unescape ? DecodeURLSegment(segment, out, forceWindows1252)
                        : EncodeURLSegment(segment, out, percentEncode);
    });
}

namespace {

// A URL with a host and a path none of whose segments is empty or holds a
// byte a segment escapes (no "%", no query): what TranscodePath makes of it
// is the URL itself.
bool HasPlainPath(const std::string& url)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos)
        return false;
    const size_t slash = url.find('/', sep + 3);
    if (slash == std::string::npos || slash == sep + 3)
        return false;
    for (size_t i = slash + 1; i < url.size(); ++i) {
        if (url[i] == '/') {
            if (url[i - 1] == '/')
                return false;
        } else if (Escaped(uint8_t(url[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t UnescapeURLKeepingBytes(const std::string& url, std::string& result)
{
    // The most of a listing's members: given back without being taken
    // apart and put together again.
    if (HasPlainPath(url)) {
        try {
            result = url;
        } catch (const std::bad_alloc&) {
            return kStatusMemory;
        }
        return kStatusOK;
    }
    return TranscodePath(url, result, DecodeKeepingBytes);
}

int32_t EscapeURLKeepingBytes(const std::string& url, std::string& result)
{
    return TranscodePath(url, result, EncodeKeepingBytes);
}

bool CheckUTF8Form(const char* text, int32_t length)
{
    if (!text)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    const size_t n = length < 0 ? std::char_traits<char>::length(text) : size_t(length);
    for (size_t i = 0; i < n;) {
        const uint8_t b = p[i];
        size_t need = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 99;
        if (need == 99 || i + need >= n)
            return false;
        for (size_t k = 1; k <= need; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += need + 1;
    }
    return true;
}

int32_t DecodeUTF8Sequence(const char* bytes, uint32_t& codePoint)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t b = p[0];
    int32_t length = 1;
    uint32_t value = b;
    if ((b & 0xE0) == 0xC0)
        length = 2, value = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        length = 3, value = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        length = 4, value = b & 0x07;
    else if ((b & 0xFC) == 0xF8)
        length = 5, value = b & 0x03;
    else if ((b & 0xFE) == 0xFC)
        length = 6, value = b & 0x01;
    for (int32_t k = 1; k < length; ++k) {
        if (p[k] == 0) { // a sequence cut by the end: what was read
            length = k;
            break;
        }
        value = value << 6 | (p[k] & 0x3F);
    }
    codePoint = value;
    return length;
}

std::u16string UTF8ToUTF16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        i += size_t(DecodeUTF8Sequence(text.c_str() + i, cp));
        if (cp < 0xFFFF) {
            out += char16_t(cp);
        } else if (cp <= 0x10FFFF) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(0xFFFD); // beyond Unicode: one replacement
        }
    }
    return out;
}

int32_t EncodeUTF8(uint32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | cp >> 6);
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | cp >> 12);
        out[1] = char(0x80 | (cp >> 6 & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp <= 0x1FFFFF) {
        out[0] = char(0xF0 | cp >> 18);
        out[1] = char(0x80 | (cp >> 12 & 0x3F));
        out[2] = char(0x80 | (cp >> 6 & 0x3F));
        out[3] = char(0x80 | (cp & 0x3F));
        return 4;
    }
    out[0] = char(0xF8 | (cp >> 24 & 0x03));
    out[1] = char(0x80 | (cp >> 18 & 0x3F));
    out[2] = char(0x80 | (cp >> 12 & 0x3F));
    out[3] = char(0x80 | (cp >> 6 & 0x3F));
    out[4] = char(0x80 | (cp & 0x3F));
    return 5;
}

std::string UTF16ToUTF8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    char buffer[6];
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + (cp - 0xD800) * 0x400 + (text[i + 1] - 0xDC00);
            ++i;
        }
        out.append(buffer, size_t(EncodeUTF8(cp, buffer)));
    }
    return out;
}

ZelString DashedPath(const ZelString& path)
{
    std::string s = path.GetPlatformString();
    for (char& c : s)
        if (c == '/')
            c = '-';
    return ZelString(std::move(s));
}

bool16 BuildRenditionURL(IKestrumSession* session, RenditionPatternCache& cache, const ZelString& documentURL,
                         const ZelString& renditionName, std::string& url)
{
    auto read = [](void* context, const ZelString& name, ZelString& value) -> int32_t {
        auto* s = static_cast<IKestrumSession*>(context);
        return s ? s->GetWorkflowOption(name, value) : kStatusOther;
    };
    return BuildRenditionURL(read, session, cache, documentURL, renditionName, url);
}

bool16 BuildRenditionURL(WorkflowOptionReader readOption, void* context, RenditionPatternCache& cache,
                         const ZelString& documentURL, const ZelString& renditionName, std::string& url)
{
    ZelString scheme, host, folder, file;
    if (!SplitURLText(documentURL, scheme, host, folder, file) || file.IsEmpty())
        return kFalse;
    std::string hostKey = host.GetPlatformString();
    if (const size_t colon = hostKey.find(':'); colon != std::string::npos)
        hostKey.erase(colon, 1);
    if (!cache.valid || !(cache.documentURL == documentURL)) {
        cache = RenditionPatternCache{};
        ZelString value;
        if (readOption(context, ZelString("Rendition-Pattern-" + hostKey), value) != 0)
            return kFalse;
        if (value.IsEmpty() && readOption(context, ZelString("Rendition-Pattern"), value) != 0)
            return kFalse;
        cache.documentURL = documentURL;
        cache.pattern = value.IsEmpty() ? "**suppress**" : value.GetPlatformString();
        cache.valid = true;
    }
    if (cache.pattern == "**suppress**")
        return kFalse;
    std::string out = scheme.GetPlatformString() + "://" + host.GetPlatformString() + "/";
    const std::string& p = cache.pattern;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') {
            out += p[i];
            continue;
        }
        if (++i == p.size())
            return kFalse;
        switch (p[i]) {
        case 'p': out += folder.GetPlatformString(); break;
        case 'P': out += DashedPath(folder).GetPlatformString(); break;
        case 'n': out += file.GetPlatformString(); break;
        case 'r': out += renditionName.GetPlatformString(); break;
        case '%': out += '%'; break;
        default: return kFalse;
        }
    }
    url = std::move(out);
    return kTrue;
}

} // namespace workflow
