// The encoding header and the line reader: bytes in, encodings and lines out.
#include "Plug-ins/Filters/TaggedText/TTFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace taggedtext {
namespace {

// The span points into s, so the string must outlive the span's use.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Widens ASCII to 16-bit units by adding a zero byte on the side the byte order asks for. mark
// puts FF FE in front, which suits little-endian text.
std::string Utf16(const std::string& ascii, bool bigEndian, bool mark = false)
{
    std::string out = mark ? std::string("\xFF\xFE") : std::string();
    for (char c : ascii) {
        if (bigEndian)
            out += '\0';
        out += c;
        if (!bigEndian)
            out += '\0';
    }
    return out;
}

TEST(TTFormat, HeaderDetection)
{
    struct Case {
        std::string bytes;
        TTEncoding encoding;
        TTLineEnd lineEnd;
    } cases[] = {
        {"<ASCII-WIN>\r\nx", kTTEncodingASCII, kTTLineEndCRLF},
        {"<ASCII-MAC>\rx", kTTEncodingASCII, kTTLineEndCR},
        {"<ASCII-MAC>\r\nx", kTTEncodingNone, kTTLineEndNone}, // a CR entry followed by LF stops the search
        {"<ANSI-WIN>\r\n", kTTEncodingANSI, kTTLineEndCRLF},
        {"<ANSI-MAC>\r", kTTEncodingANSI, kTTLineEndCR},
        {"<BIG5-WIN>\r\n", kTTEncodingBig5, kTTLineEndCRLF},
        {"<BIG5-MAC>\r", kTTEncodingBig5, kTTLineEndCR},
        {"<SJIS-WIN>\r\n", kTTEncodingShiftJIS, kTTLineEndCRLF},
        {"<SJIS-MAC>\r", kTTEncodingShiftJIS, kTTLineEndCR},
        {"<ASCII-WIN", kTTEncodingASCII, kTTLineEndCRLF}, // a short file compares over its own length
        {"<ASC", kTTEncodingASCII, kTTLineEndCRLF},
        {"Plain text\r\n", kTTEncodingNone, kTTLineEndNone},
        {"", kTTEncodingNone, kTTLineEndNone},
        {Utf16("<UNICODE-WIN>\r\n", false, true), kTTEncodingUnicode, kTTLineEndCRLF},
        {Utf16("<UNICODE-WIN>\r\n", false), kTTEncodingUnicode, kTTLineEndCRLF},
        {Utf16("<UNICODE-MAC>\r", true) + Utf16("x", true), kTTEncodingUnicode, kTTLineEndCR},
        {Utf16("<UNICODE-MAC>\r\n", false), kTTEncodingNone, kTTLineEndNone}, // little-endian only with CR LF
    };
    // An unknown header, an empty file and a refused CR entry look the same here: encoding and
    // line-end kind are both None.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TTHeaderInfo info = DetectHeader(Bytes(c.bytes));
        EXPECT_EQ(info.encoding, c.encoding);
        EXPECT_EQ(info.lineEnd, c.lineEnd);
    }
}

// Reads the bytes to the end as 8-bit lines. numbers, when given, gets the counter after each line
// and once more after the read that fails, so it ends up one longer than the lines.
std::vector<std::string> Lines8(const std::string& bytes, TTLineEnd lineEnd, std::vector<int32_t>* numbers = nullptr)
{
    TTMemorySource source(Bytes(bytes));
    TTLineReader reader(source, lineEnd, false, false);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) {
        lines.push_back(line);
        if (numbers)
            numbers->push_back(reader.LineNumber());
    }
    if (numbers)
        numbers->push_back(reader.LineNumber());
    return lines;
}

TEST(TTFormat, LineEnds)
{
    // The same bytes mean different things by line-end kind: in a CR file a CR LF ends the line at
    // the CR and leaves the LF to open the next line, while in a CR LF file the pair is one end
    // and a CR or LF alone is text.
    struct Case {
        std::string bytes;
        TTLineEnd lineEnd;
        std::vector<std::string> lines;
    } cases[] = {
        {"<ASCII-WIN>\r\na\r\nb\r\n", kTTLineEndCRLF, {"<ASCII-WIN>\r", "a\r", "b\r"}},
        {"h\r\nlast", kTTLineEndCRLF, {"h\r", "last"}},           // no line end: taken unchanged
        {"h\r\nlast\n", kTTLineEndCRLF, {"h\r", "last\r"}},       // a final lone LF becomes CR
        {"h\r\na\nb\rc\r\n", kTTLineEndCRLF, {"h\r", "a\nb\rc\r"}}, // lone LF and CR are ordinary
        {"h\ra\rlast", kTTLineEndCR, {"h\r", "a\r", "last\r"}},   // a CR file's last line gets its CR
        {"h\ra\r\nb\r", kTTLineEndCR, {"h\r", "a\r", "\nb\r"}},
        {"h\r\n", kTTLineEndCRLF, {"h\r"}},
        {"", kTTLineEndCRLF, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Lines8(c.bytes, c.lineEnd), c.lines);
    }
}

TEST(TTFormat, LongLinesAcrossChunksAndTheCounter)
{
    // A CR LF pair split by the reader's chunk, and lines far longer than it.
    std::string big(200000, 'x');
    // The run of 200000 starts at offset 3 and passes the chunk ends at 65536, 131072 and 196608,
    // so Read must go on appending to one line over three refills. The closing z has no line end
    // and comes back unchanged.
    std::string bytes = "h\r\n" + big + "\r\n" + std::string(65536 - 3 - 1, 'y') + "\r\nz";
    std::vector<int32_t> numbers;
    std::vector<std::string> lines = Lines8(bytes, kTTLineEndCRLF, &numbers);
    // Stops the test on a wrong count, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], big + "\r");
    EXPECT_EQ(lines[3], "z");
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4, 0})) << "the counter returns to 0 at the end";
}

TEST(TTFormat, SixteenBitLines)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        // The reader does not check the header's wording, so one that is not in the table will do.
        // The lone CR between a and b stays inside its line, as it does with 8-bit units.
        std::string bytes = Utf16("<UNICODE>\r\n", bigEndian) + Utf16("a\rb\r\n", bigEndian) + Utf16("c", bigEndian);
        // After c one byte is left, less than a unit, so Fill answers false: c is returned as the
        // last line and the next read finds nothing.
        bytes += 'X'; // half a unit at the end is no character
        TTMemorySource source(Bytes(bytes));
        TTLineReader reader(source, kTTLineEndCRLF, true, bigEndian);
        std::u16string line;
        std::vector<std::u16string> lines;
        while (reader.ReadLine(line))
            lines.push_back(line);
        EXPECT_EQ(lines, (std::vector<std::u16string>{u"<UNICODE>\r", u"a\rb\r", u"c"}));
    }
}

} // namespace
} // namespace taggedtext
