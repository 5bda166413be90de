/*
 * Finds the first line of a file that holds a marker and takes a version from it, as text and as a
 * number. ReadMarker pulls chunks from NextChunk, lowers them and cuts out the value by the given
 * rule. Compare reads two files this way and orders them by number, and CopyText hands the text to
 * a C caller.
 */
#include "Installer/VersionMarkers/VersionMarker.h"

#include "Platform/Win32/Paths.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

namespace versionmarker {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Line also stands for a chunk that is full without a line feed; the next chunk then goes on in
// the same line.
enum class Chunk { Line, Unterminated, End, Error };

// One chunk: up to 111 characters, CR LF read as LF, ending after a line
// feed when one comes first.
Chunk NextChunk(std::FILE* f, std::string& chunk)
{
    chunk.clear();
    while (chunk.size() < kChunkLimit) {
        int c = std::getc(f);
        if (c == EOF)
            break;
        if (c == '\r') {
            // CR LF takes up one character of the limit. A CR followed by anything else stays, and
            // the character after it is put back.
            int next = std::getc(f);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, f);
        }
        chunk += static_cast<char>(c);
        if (c == '\n')
            return Chunk::Line;
    }
    // getc answers EOF for an error as well as for the end, so the error is ruled out first.
    if (std::ferror(f))
        return Chunk::Error;
    if (chunk.size() == kChunkLimit)
        return Chunk::Line;
    return chunk.empty() ? Chunk::End : Chunk::Unterminated;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string UpToBlank(const std::string& s)
{
    return s.substr(0, s.find(' '));
}

} // namespace

// Reads the number at the start and ignores what follows: "1.2.3" gives 1.2 and "v1" gives 0.
float LeadingNumber(const std::string& text)
{
    size_t i = 0, n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < n && text[i] == '.')
        for (++i; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < n && (text[e] == '+' || text[e] == '-'))
            ++e;
        // An exponent counts only with a digit in it, so "1.5e" stays 1.5.
        if (e < n && std::isdigit(static_cast<unsigned char>(text[e]))) {
            while (e < n && std::isdigit(static_cast<unsigned char>(text[e])))
                ++e;
            i = e;
        }
    }
    std::string number = text.substr(start, i - start);
    // from_chars accepts a leading minus but no plus.
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number outside the range of double also answers 0.
    if (result.ec != std::errc())
        return 0;
    return static_cast<float>(value);
}

// Writes to out on success alone. Only the line is lowered, so the marker must be in lower case,
// and the text comes out in lower case too.
int32_t ReadMarker(const std::string& path, const std::string& marker, ValueRule rule, Reading* out)
{
    if (path.empty() || path.size() > kPathLimit)
        return kCannotOpen;
    File f(std::fopen(win32::ToNativePath(path).c_str(), "rb"));
    if (!f)
        return kCannotOpen;
    std::string chunk;
    while (true) {
        Chunk kind = NextChunk(f.get(), chunk);
        if (kind == Chunk::Error)
            return kReadError;
        // A last line without a line feed is not searched, unless it fills the chunk exactly.
        if (kind != Chunk::Line)
            return kNoMarker;
        std::string line = Lower(chunk);
        size_t at = marker.empty() ? std::string::npos : line.find(marker);
        if (at == std::string::npos)
            continue;
        Reading r;
        if (rule == ValueRule::FromColumn14) {
            // The value starts at index 13 wherever the marker stands: "/cmapversion" takes 12
            // characters and a separator one.
            std::string valueText = line.size() > 13 ? UpToBlank(line.substr(13)) : std::string();
            r.text = valueText.substr(0, kTextLimit);
            r.value = LeadingNumber(r.text);
        } else {
            // Skips the marker and one more character: "version= 1.25 beta" gives the number 1.25
            // and the text "1.25".
            size_t from = at + marker.size() + 1;
            std::string valueText = from < line.size() ? line.substr(from) : std::string();
            r.value = LeadingNumber(valueText);
            r.text = UpToBlank(valueText).substr(0, kTextLimit);
        }
        *out = r;
        return kDelivered;
    }
}

int32_t Compare(const std::string& first, const std::string& second, const std::string& firstMarker,
                const std::string& secondMarker, ValueRule rule)
{
    Reading a, b;
    // Any nonzero code ends the comparison, so a failure in the first file leaves the second
    // unread.
    if (int32_t rc = ReadMarker(first, firstMarker, rule, &a))
        return rc;
    if (int32_t rc = ReadMarker(second, secondMarker, rule, &b))
        return rc;
    // Versions compare as numbers, not part by part: 1.10 is lower than 1.9 and equal to 1.1.
    if (a.value < b.value)
        return kLower;
    if (a.value > b.value)
        return kHigher;
    return kEqual;
}

void CopyText(const Reading& reading, char* buffer)
{
    if (!buffer)
        return;
    // The buffer needs room for kTextLimit characters and the terminator.
    size_t n = std::min(reading.text.size(), kTextLimit);
    std::memcpy(buffer, reading.text.data(), n);
    buffer[n] = '\0';
}

} // namespace versionmarker
