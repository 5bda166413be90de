#include "Plug-ins/Filters/TaggedText/TTFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace taggedtext {

namespace {

constexpr size_t kChunkSize = 64 * 1024;

// Spells a header out as file bytes at compile time. With 16-bit units each character gets a zero
// byte, before it when big-endian and after it otherwise; the mark is written as FF FE, the
// little-endian order.
constexpr TTHeaderEntry MakeEntry(std::string_view text, TTEncoding encoding, TTLineEnd lineEnd, int unitBytes,
                                  bool bigEndian, bool byteOrderMark)
{
    TTHeaderEntry e{};
    size_t n = 0;
    if (byteOrderMark) {
        e.bytes[n++] = 0xFF;
        e.bytes[n++] = 0xFE;
    }
    for (char c : text) {
        if (unitBytes == 2 && bigEndian)
            e.bytes[n++] = 0;
        e.bytes[n++] = uint8_t(c);
        if (unitBytes == 2 && !bigEndian)
            e.bytes[n++] = 0;
    }
    e.length = n;
    e.encoding = encoding;
    e.lineEnd = lineEnd;
    e.bigEndian = bigEndian;
    return e;
}

// The order decides for a file shorter than its header, since the first entry that agrees over the
// file's length wins: a lone "<" fits the second entry and counts as Unicode, while "<ASC" fails
// the three Unicode entries and becomes ASCII with CR LF.
constexpr std::array<TTHeaderEntry, 11> kHeaders = {
    MakeEntry("<UNICODE-WIN>\r\n", kTTEncodingUnicode, kTTLineEndCRLF, 2, false, true),
    MakeEntry("<UNICODE-WIN>\r\n", kTTEncodingUnicode, kTTLineEndCRLF, 2, false, false),
    MakeEntry("<UNICODE-MAC>\r", kTTEncodingUnicode, kTTLineEndCR, 2, true, false),
    MakeEntry("<ASCII-WIN>\r\n", kTTEncodingASCII, kTTLineEndCRLF, 1, false, false),
    MakeEntry("<ASCII-MAC>\r", kTTEncodingASCII, kTTLineEndCR, 1, false, false),
    MakeEntry("<ANSI-WIN>\r\n", kTTEncodingANSI, kTTLineEndCRLF, 1, false, false),
    MakeEntry("<ANSI-MAC>\r", kTTEncodingANSI, kTTLineEndCR, 1, false, false),
    MakeEntry("<BIG5-WIN>\r\n", kTTEncodingBig5, kTTLineEndCRLF, 1, false, false),
    MakeEntry("<BIG5-MAC>\r", kTTEncodingBig5, kTTLineEndCR, 1, false, false),
    MakeEntry("<SJIS-WIN>\r\n", kTTEncodingShiftJIS, kTTLineEndCRLF, 1, false, false),
    MakeEntry("<SJIS-MAC>\r", kTTEncodingShiftJIS, kTTLineEndCR, 1, false, false),
};

// 15 characters of two bytes make 30, and the mark adds 2: 32, the size of the bytes array.
static_assert(kHeaders[0].length == 32 && kHeaders[1].length == 30 && kHeaders[2].length == 28);
static_assert(kHeaders[3].length == 13 && kHeaders[4].length == 12 && kHeaders[10].length == 11);

} // namespace

std::span<const TTHeaderEntry> HeaderTable() { return kHeaders; }

TTHeaderInfo DetectHeader(std::span<const uint8_t> firstBytes)
{
    TTHeaderInfo info;
    size_t have = std::min(firstBytes.size(), kTTLongestHeader);
    if (have == 0)
        return info;
    for (const TTHeaderEntry& e : kHeaders) {
        size_t n = std::min(have, e.length);
        if (std::memcmp(firstBytes.data(), e.bytes, n) != 0)
            continue;
        if (e.lineEnd == kTTLineEndCR && have > e.length && firstBytes[e.length] == 0x0A)
            return info; // "<...-MAC>" CR LF: the search stops here
        info.entry = &e;
        info.encoding = e.encoding;
        info.lineEnd = e.lineEnd;
        return info;
    }
    return info;
}

size_t TTMemorySource::Read(void* buffer, size_t size)
{
    size_t n = std::min(size, m_bytes.size() - m_position);
    if (n)
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

TTLineReader::TTLineReader(TTByteSource& source, TTLineEnd lineEnd, bool sixteenBit, bool bigEndian)
    : m_source(source), m_lineEnd(lineEnd), m_sixteenBit(sixteenBit), m_bigEndian(bigEndian), m_chunk(kChunkSize)
{
}

// Called when less than one unit is left. Moves that remainder to the front, then reads until the
// chunk is at least half full or the source gives 0, so short reads are gathered here. Half a
// 16-bit unit at the very end answers false and is dropped.
bool TTLineReader::Fill()
{
    if (m_atEnd)
        return false;
    size_t left = m_end - m_begin;
    if (left && m_begin)
        std::memmove(m_chunk.data(), m_chunk.data() + m_begin, left);
    m_begin = 0;
    m_end = left;
    size_t unit = m_sixteenBit ? 2 : 1;
    while (m_end < unit || m_end < m_chunk.size() / 2) {
        size_t got = m_source.Read(m_chunk.data() + m_end, m_chunk.size() - m_end);
        if (got == 0) {
            m_atEnd = true;
            break;
        }
        m_end += got;
        m_consumed += got;
    }
    return m_end - m_begin >= unit;
}

// Copies units up to the next CR, keeps the CR and drops the LF after it. In a CR LF file a CR
// without LF is an ordinary character and the loop goes on past it: a, CR, b, CR, LF is one line,
// a, CR, b, CR.
template <class Unit>
bool TTLineReader::Read(std::basic_string<Unit>& line)
{
    line.clear();
    constexpr size_t unitBytes = sizeof(Unit);
    bool readAny = false;
    bool ended = false;
    bool pendingCR = false; // a CR LF file's CR that ended the last chunk
    auto unitAt = [&](size_t byte) -> Unit {
        if constexpr (unitBytes == 1) {
            return Unit(m_chunk[byte]);
        } else {
            return m_bigEndian ? Unit((m_chunk[byte] << 8) | m_chunk[byte + 1])
                               : Unit(m_chunk[byte] | (m_chunk[byte + 1] << 8));
        }
    };
    while (!ended) {
        if (m_end - m_begin < unitBytes && !Fill())
            break;
        readAny = true;
        // The CR is already in the line, and its LF, if there is one, is the first unit of the new
        // chunk. Any other unit shows that the CR was ordinary, and is left for the scan below.
        if (pendingCR) {
            pendingCR = false;
            if (unitAt(m_begin) == Unit('\n')) {
                m_begin += unitBytes; // CR LF becomes CR
                ended = true;
                break;
            }
        }
        size_t available = (m_end - m_begin) / unitBytes;
        size_t i = 0;
        if constexpr (unitBytes == 1) {
            const void* cr = std::memchr(m_chunk.data() + m_begin, '\r', available);
            i = cr ? size_t(static_cast<const uint8_t*>(cr) - (m_chunk.data() + m_begin)) : available;
            line.append(reinterpret_cast<const Unit*>(m_chunk.data() + m_begin), i);
        } else {
            size_t start = line.size();
            line.resize(start + available);
            for (; i < available; ++i) {
                Unit u = unitAt(m_begin + i * unitBytes);
                if (u == Unit('\r'))
                    break;
                line[start + i] = u;
            }
            line.resize(start + i);
        }
        m_begin += i * unitBytes;
        if (i == available)
            continue; // no CR in this chunk
        line.push_back(Unit('\r'));
        m_begin += unitBytes;
        if (m_lineEnd == kTTLineEndCR) {
            ended = true;
        } else if (m_end - m_begin >= unitBytes) {
            if (unitAt(m_begin) == Unit('\n')) {
                m_begin += unitBytes;
                ended = true;
            }
        } else {
            pendingCR = true;
        }
    }
    if (!readAny && line.empty()) {
        m_lineNumber = 0;
        return false;
    }
    // A CR file's last line gets the CR it lacks. In a CR LF file a closing lone LF is turned into
    // CR, and a line ending in anything else stays as it is.
    if (!ended) {
        // The last line of the source, without its line end.
        if (m_lineEnd == kTTLineEndCR)
            line.push_back(Unit('\r'));
        else if (!line.empty() && line.back() == Unit('\n'))
            line.back() = Unit('\r');
    }
    ++m_lineNumber;
    return true;
}

// Call the overload that matches the sixteenBit given to the constructor: Read takes its unit size
// from the string type, Fill from m_sixteenBit.
bool TTLineReader::ReadLine(std::string& line) { return Read(line); }
bool TTLineReader::ReadLine(std::u16string& line) { return Read(line); }

} // namespace taggedtext
