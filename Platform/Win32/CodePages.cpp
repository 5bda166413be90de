/*
 * Converts between byte text in a Windows code page and UTF-16 by way of iconv. The public calls
 * first resolve CP_ACP to a real code page, then run Decode or Encode, which take a cached
 * converter, feed it the text and step over what it refuses. These two report an error code, which
 * the public calls pass to SetLastError. The ANSI code page is one process-wide value, found from
 * the locale on first use, while converters belong to a thread.
 */
#include "Platform/Win32/CodePages.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>
#include <vector>

namespace win32 {

namespace {

// 0 means not yet determined: GetACP then asks the locale and stores the answer, which stays until
// SetACP changes it.
std::atomic<uint32_t> gAcp{0};

// The byte order is named so that iconv's output can be used directly as char16_t and carries no
// byte order mark, which plain "UTF-16" could add.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The iconv name of a Windows code page; null when unknown.
const char* CharsetOf(uint32_t codePage)
{
    switch (codePage) {
    case CP_UTF8: return "UTF-8";
    case 1250: return "WINDOWS-1250";
    case 1251: return "WINDOWS-1251";
    case 1252: return "WINDOWS-1252";
    case 1253: return "WINDOWS-1253";
    case 1254: return "WINDOWS-1254";
    case 1255: return "WINDOWS-1255";
    case 1256: return "WINDOWS-1256";
    case 1257: return "WINDOWS-1257";
    case 1258: return "WINDOWS-1258";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 20932: return "EUC-JP";
    case 437: return "CP437";
    case 850: return "CP850";
    case 10000: return "MAC"; // Mac Roman
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28605: return "ISO-8859-15";
    default: return nullptr;
    }
}

uint32_t CodePageOfLocale()
{
    // Reads the character set from the environment without changing the program's own locale.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    const char* set = loc ? nl_langinfo_l(CODESET, loc) : "UTF-8";
    // Stays in force for a character set not in the table below, for UTF-8 itself and when no
    // locale could be made.
    uint32_t cp = CP_UTF8;
    struct Known {
        const char* name;
        uint32_t cp;
    };
    static const Known known[] = {{"ISO-8859-1", 28591}, {"ISO-8859-2", 28592}, {"ISO-8859-15", 28605},
                                  {"CP1252", 1252},      {"CP1251", 1251},      {"EUC-JP", 20932},
                                  {"SHIFT_JIS", 932},    {"GBK", 936},          {"BIG5", 950}};
    for (const Known& k : known)
        if (set && strcasecmp(set, k.name) == 0)
            cp = k.cp;
    // Freed only now because set may point into the locale object.
    if (loc)
        freelocale(loc);
    return cp;
}

uint32_t Resolve(uint32_t codePage)
{
    if (codePage != CP_ACP)
        return codePage;
    return GetACP();
}

// One converter per direction and code page, per thread.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    // A copy would close the same iconv descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get()
    {
        // A descriptor is reused across texts and may have stopped in the middle of one, so each
        // use starts from the initial state.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

Converter* ConverterFor(uint32_t codePage, bool toWide)
{
    // An iconv descriptor carries conversion state and must not be used by two threads at once,
    // hence a cache per thread. Entries are never removed, so the returned pointer holds until the
    // thread ends.
    thread_local std::map<std::pair<uint32_t, bool>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{codePage, toWide}];
    if (!slot) {
        const char* set = CharsetOf(codePage);
        if (!set)
            return nullptr;
        slot = toWide ? std::make_unique<Converter>(kUtf16, set) : std::make_unique<Converter>(set, kUtf16);
    }
    // A converter that iconv could not open stays in the cache, so later calls on this thread fail
    // at once without trying again.
    return slot->Ok() ? slot.get() : nullptr;
}

// Whether the byte may follow a lead byte in the double-byte code page.
bool IsTrailByte(uint32_t codePage, uint8_t byte)
{
    // No range reaches below 0x40, so a control character such as a line end is never taken as the
    // second half of a pair.
    switch (codePage) {
    case 932: return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
    case 936: return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
    case 949: return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) || (byte >= 0x81 && byte <= 0xFE);
    case 950: return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
    default: return false;
    }
}

// Decodes bytes to UTF-16; false with an error code when the flags forbid
// replacing a bad sequence. Otherwise each bad sequence becomes one U+FFFD,
// counted in *replaced: a lead byte with a byte that can trail it is one
// sequence (an unassigned pair), a lead byte before anything else (a line
// end, the end of the text) only itself, so that what follows is read.
bool Decode(uint32_t codePage, uint32_t flags, const char* src, size_t len, std::u16string& out, uint32_t& error,
            size_t* replaced = nullptr)
{
    // Under MB_ERR_INVALID_CHARS a failure leaves in out whatever was converted before the bad
    // sequence.
    out.clear();
    Converter* conv = ConverterFor(codePage, true);
    if (!conv) {
        error = ERROR_INVALID_PARAMETER;
        return false;
    }
    iconv_t cd = conv->Get();
    char* in = const_cast<char*>(src);
    size_t inLeft = len;
    std::vector<char16_t> buffer(256);
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = buffer.size() * sizeof(char16_t);
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Appended before the result is looked at, because iconv may have converted good text
        // before it stopped. outLeft counts bytes: with 506 of the 512 left, 3 units were written.
        out.append(buffer.data(), (buffer.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t));
        if (rc != static_cast<size_t>(-1))
            continue;
        // Only the buffer was full. iconv has moved in past what it consumed, so the next round
        // goes on from there.
        if (errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence the end cuts short: one bad byte.
        if (flags & MB_ERR_INVALID_CHARS) {
            error = ERROR_NO_UNICODE_TRANSLATION;
            return false;
        }
        unsigned char bad = static_cast<unsigned char>(*in);
        // These gaps pass through as the control character of the same value and are not counted
        // as replaced. The strict flag has been checked before this, so it refuses them too.
        bool cp1252Gap = codePage == 1252 && (bad == 0x81 || bad == 0x8D || bad == 0x8F || bad == 0x90 || bad == 0x9D);
        out += cp1252Gap ? static_cast<char16_t>(bad) : u'\uFFFD';
        size_t skip = 1;
        // The length check keeps in[1] inside the text. In 932, 0x85 0x40 is skipped as a pair,
        // while 0x81 before a carriage return is skipped alone and the return is read next.
        if (IsDBCSLeadByteEx(codePage, bad) && inLeft >= 2 && IsTrailByte(codePage, static_cast<unsigned char>(in[1])))
            skip = 2;
        if (!cp1252Gap && replaced)
            ++*replaced;
        in += skip;
        inLeft -= skip;
        cd = conv->Get();
    }
    return true;
}

// Encodes UTF-16 in the same stop, replace and resume manner as Decode, but never fails on a
// character. usedDefault tells of replacements except in UTF-8, where U+FFFD is written and the
// flag stays false.
bool Encode(uint32_t codePage, const char16_t* src, size_t len, const char* defaultChar, std::string& out, bool& usedDefault,
            uint32_t& error)
{
    out.clear();
    usedDefault = false;
    Converter* conv = ConverterFor(codePage, false);
    if (!conv) {
        error = ERROR_INVALID_PARAMETER;
        return false;
    }
    iconv_t cd = conv->Get();
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(src));
    size_t inLeft = len * sizeof(char16_t);
    std::vector<char> buffer(512);
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A character the code page lacks, or an unpaired surrogate.
        char16_t unit;
        // Copied out because in is a byte pointer into the UTF-16 text.
        std::memcpy(&unit, in, sizeof unit);
        size_t units = 1;
        // A whole surrogate pair is one character and gets one replacement: U+1F600 (D83D DE00)
        // becomes a single "?" in 1252. The 4 is in bytes, so next lies inside the text.
        if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) {
            char16_t next;
            std::memcpy(&next, in + 2, sizeof next);
            if (next >= 0xDC00 && next <= 0xDFFF)
                units = 2;
        }
        if (codePage == CP_UTF8)
            out += "\xEF\xBF\xBD";
        else {
            out += defaultChar ? *defaultChar : '?';
            usedDefault = true;
        }
        in += units * sizeof(char16_t);
        inLeft -= units * sizeof(char16_t);
        cd = conv->Get();
    }
    return true;
}

// A negative length means the text is terminated, and the terminator is converted as well: "ab"
// with -1 gives 3.
size_t LengthOf(const char* s, int length) { return length < 0 ? std::strlen(s) + 1 : static_cast<size_t>(length); }

size_t LengthOf(const char16_t* s, int length)
{
    if (length >= 0)
        return static_cast<size_t>(length);
    size_t n = 0;
    while (s[n])
        ++n;
    return n + 1;
}

} // namespace

uint32_t GetACP()
{
    uint32_t cp = gAcp.load();
    if (cp == 0) {
        cp = CodePageOfLocale();
        gAcp.store(cp);
    }
    return cp;
}

void SetACP(uint32_t codePage) { gAcp.store(codePage); }

int MultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* source, int sourceLength, char16_t* target,
                        int targetSize)
{
    if (!source || sourceLength == 0 || targetSize < 0 || (targetSize > 0 && !target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string wide;
    uint32_t error = 0;
    if (!Decode(Resolve(codePage), flags, source, LengthOf(source, sourceLength), wide, error)) {
        SetLastError(error);
        return 0;
    }
    // Even a size query converts the whole text, so the answer is exact. It counts UTF-16 units,
    // so a character beyond U+FFFF counts as two.
    if (targetSize == 0)
        return static_cast<int>(wide.size());
    if (wide.size() > static_cast<size_t>(targetSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, wide.data(), wide.size() * sizeof(char16_t));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* source, int sourceLength, char* target,
                        int targetSize, const char* defaultChar, bool* usedDefault)
{
    // Resolved before the checks, so that the rule against default characters also holds when
    // CP_ACP stands for UTF-8.
    uint32_t cp = Resolve(codePage);
    if (!source || sourceLength == 0 || targetSize < 0 || (targetSize > 0 && !target) ||
        (cp == CP_UTF8 && (defaultChar || usedDefault))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string bytes;
    bool used = false;
    uint32_t error = 0;
    if (!Encode(cp, source, LengthOf(source, sourceLength), defaultChar, bytes, used, error)) {
        SetLastError(error);
        return 0;
    }
    // Written before the size checks, so a size query or a target that is too small still reports
    // it.
    if (usedDefault)
        *usedDefault = used;
    if (targetSize == 0)
        return static_cast<int>(bytes.size());
    if (bytes.size() > static_cast<size_t>(targetSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

bool FromCodePage(uint32_t codePage, std::string_view text, std::u16string& out)
{
    uint32_t error = 0;
    if (!Decode(Resolve(codePage), MB_ERR_INVALID_CHARS, text.data(), text.size(), out, error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

bool FromCodePageReplacing(uint32_t codePage, std::string_view text, std::u16string& out, size_t* replaced)
{
    uint32_t error = 0;
    size_t count = 0;
    const bool ok = Decode(Resolve(codePage), 0, text.data(), text.size(), out, error, &count);
    // Written on failure too, where the count is 0.
    if (replaced)
        *replaced = count;
    if (!ok)
        SetLastError(error);
    return ok;
}

bool ToCodePage(uint32_t codePage, std::u16string_view text, std::string& out)
{
    uint32_t cp = Resolve(codePage);
    bool used = false;
    uint32_t error = 0;
    if (!Encode(cp, text.data(), text.size(), nullptr, out, used, error)) {
        SetLastError(error);
        return false;
    }
    // Encode does not set used for UTF-8, so a replacement shows there as a U+FFFD in the output
    // that the input did not contain. out keeps the replaced text even when false is returned.
    if (used || (cp == CP_UTF8 && out.find("\xEF\xBF\xBD") != std::string::npos &&
                 std::u16string_view(text).find(u'\uFFFD') == std::u16string_view::npos)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    return true;
}

bool IsDBCSLeadByteEx(uint32_t codePage, uint8_t byte)
{
    if (codePage == CP_ACP)
        codePage = GetACP();
    switch (codePage) {
    case 932:
        // The gap from 0xA0 to 0xDF holds the halfwidth katakana, which are single bytes in this
        // code page.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

bool IsDBCSLeadByte(uint8_t byte) { return IsDBCSLeadByteEx(CP_ACP, byte); }

} // namespace win32
