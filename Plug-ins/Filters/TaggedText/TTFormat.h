// The tagged-text file format's outer layer: the encoding header that a file
// must begin with, and the line reader that cuts the rest into lines, each
// ending in exactly one carriage return (the last line of a CR LF file that
// has no line end excepted: it stays as it is). The trap is the header test:
// a CR entry is refused, and the search stops, when a line feed follows it,
// so "<ASCII-MAC>" CR LF is no tagged text at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace taggedtext {

// The encodings the Parts of the reader pass between them.
enum TTEncoding : int32_t {
    kTTEncodingNone = 0,
    kTTEncodingASCII = 1,
    kTTEncodingShiftJIS = 2,
    kTTEncodingBig5 = 3,
    kTTEncodingUnicode = 4,
    kTTEncodingANSI = 5,
};

enum TTLineEnd : int32_t {
    kTTLineEndNone = 0,
    kTTLineEndCR = 1,
    kTTLineEndCRLF = 2,
};

constexpr size_t kTTLongestHeader = 32;

struct TTHeaderEntry {
    uint8_t bytes[kTTLongestHeader];
    size_t length;
    TTEncoding encoding;
    TTLineEnd lineEnd;
    bool bigEndian; // 16-bit units, most significant byte first
};

// The eleven headers in the order they are tested.
std::span<const TTHeaderEntry> HeaderTable();

struct TTHeaderInfo {
    const TTHeaderEntry* entry = nullptr; // null: no header matched
    TTEncoding encoding = kTTEncodingNone;
    TTLineEnd lineEnd = kTTLineEndNone;
    bool Recognised() const { return encoding != kTTEncodingNone; }
};

// Compares the first bytes of a file (up to kTTLongestHeader of them) with
// the table; a file shorter than an entry is compared over its own length.
TTHeaderInfo DetectHeader(std::span<const uint8_t> firstBytes);

// Where the line reader takes its bytes from: Read answers how many bytes it
// gave, 0 at the end.
class TTByteSource {
public:
    virtual ~TTByteSource() = default;
    virtual size_t Read(void* buffer, size_t size) = 0;
};

class TTMemorySource final : public TTByteSource {
public:
    explicit TTMemorySource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    size_t Read(void* buffer, size_t size) override;
    size_t Position() const { return m_position; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};

// Cuts a source into lines of 8-bit or 16-bit units by the header's line-end
// kind. The line counter counts the lines read (the header line is line 1)
// and returns to 0 when the end is reached.
class TTLineReader {
public:
    TTLineReader(TTByteSource& source, TTLineEnd lineEnd, bool sixteenBit, bool bigEndian);

    // False at the end of the source, with nothing read.
    bool ReadLine(std::string& line);
    bool ReadLine(std::u16string& line);
    int32_t LineNumber() const { return m_lineNumber; }
    // Bytes of the lines read so far (for progress): what was taken from
    // the source less what waits in the chunk.
    uint64_t BytesConsumed() const { return m_consumed - (m_end - m_begin); }

private:
    template <class Unit>
    bool Read(std::basic_string<Unit>& line);
    bool Fill();

    TTByteSource& m_source;
    TTLineEnd m_lineEnd;
    bool m_sixteenBit;
    bool m_bigEndian;
    std::vector<uint8_t> m_chunk;
    size_t m_begin = 0, m_end = 0;
    bool m_atEnd = false;
    int32_t m_lineNumber = 0;
    uint64_t m_consumed = 0;
};

} // namespace taggedtext
