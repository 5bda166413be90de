// URL and text helpers at the border between the host's 8-bit texts (the
// system's ANSI code page) and server URLs (UTF-8, percent-escaped segment by
// segment): splitting, escaping and unescaping, the UTF-8/UTF-16 conversions
// behind them (RFC 3629), and the rendition URL rule. Compiled into both
// workgroup plug-ins. Status values are the client library's: 0, -6666
// illegal URL, -6659 memory, -6653 bad parameter, -1 other.
#pragma once

#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <string>

class IKestrumSession;

namespace workflow {

constexpr int32_t kStatusOK = 0;
constexpr int32_t kStatusIllegalURL = -6666;
constexpr int32_t kStatusMemory = -6659;
constexpr int32_t kStatusBadParameter = -6653;
constexpr int32_t kStatusOther = -1;

bool SplitURLString(const std::string& url, std::string& scheme, std::string& host, std::string& path,
                    std::string& query);
bool16 SplitURLText(const ZelString& url, ZelString& scheme, ZelString& host, ZelString& folderPath,
                    ZelString& fileName);

// Each segment converted; "//" inside the path fails with -6666; a query is
// kept as it is.
int32_t URLTranscodePath(const std::string& url, std::string& result, bool unescape, bool forceWindows1252,
                         bool percentEncode);
// The same both ways without losing the server's bytes: a segment whose
// decoded text would not give its bytes back (not UTF-8, not in the code
// page), would hold a control character, or would read as such a segment,
// stays in its escaped form in the host's text, and that form goes out as it
// is. Every other segment is decoded and escaped as above. What the session
// plug-in hands to the client library and takes from it; a URL read from the
// server therefore reaches the same member on every request. Shown texts
// decode with URLTranscodePath.
int32_t UnescapeURLKeepingBytes(const std::string& url, std::string& result);
int32_t EscapeURLKeepingBytes(const std::string& url, std::string& result);
// A segment of a host URL that is such a kept escaped form.
bool IsKeptEscapedSegment(const std::string& segment);
int32_t DecodeURLSegment(const std::string& segment, std::string& text, bool forceWindows1252);
int32_t EncodeURLSegment(const std::string& text, std::string& segment, bool percentEncode);

std::string PercentDecode(const std::string& text);
std::string PercentEncode(const std::string& bytes);
uint8_t HexDigitValue(char c); // 0-15, 255 for another character

bool CheckUTF8Form(const char* text, int32_t length);
int32_t DecodeUTF8Sequence(const char* bytes, uint32_t& codePoint); // bytes used
std::u16string UTF8ToUTF16(const std::string& text);
int32_t EncodeUTF8(uint32_t codePoint, char* out); // bytes written (out holds 6)
// A lone surrogate becomes a three-byte sequence of its own value, as the
// helpers have always converted; PubInfo writes U+FFFD instead (see there).
std::string UTF16ToUTF8(const std::u16string& text);

int32_t WindowsErrorToKestrumStatus();

// The one-entry cache of BuildRenditionURL: the document URL it was read for
// and the pattern. One per caller (an operation, a plug-in object).
struct RenditionPatternCache {
    ZelString documentURL;
    std::string pattern;
    bool valid = false;
};

// The rendition rule: scheme://host/ + the pattern expanded (%p folder path,
// %P the same dashed, %n file name, %r rendition name, %% "%"); false when the
// URL does not split, has no file name, the option cannot be read, the
// pattern is "**suppress**" (neither option set) or holds another "%" form.
bool16 BuildRenditionURL(IKestrumSession* session, RenditionPatternCache& cache, const ZelString& documentURL,
                         const ZelString& renditionName, std::string& url);
// The same with the option read by readOption (name, value out) -> status.
using WorkflowOptionReader = int32_t (*)(void* context, const ZelString& name, ZelString& value);
bool16 BuildRenditionURL(WorkflowOptionReader readOption, void* context, RenditionPatternCache& cache,
                         const ZelString& documentURL, const ZelString& renditionName, std::string& url);

// The path with every "/" replaced by "-".
ZelString DashedPath(const ZelString& path);

} // namespace workflow
