/*
 * Turns the text description of a plug-in's resources into encoded binary entries. Tokenize first
 * cuts the whole text into tokens with line numbers, closed by an end token; CompileDescription
 * then takes one resource at a time. Between the braces a TextReader is handed to TransferContent,
 * which asks it for the fields in layout order, and reader and loop share one position in the
 * token list. The filled content goes through Encode, and the resulting bytes through Decode as a
 * check, before the entry is kept. Errors travel as text, with empty text meaning success.
 */
#include "PluginFrame/ResourceTool/Description.h"

#include "Platform/Public/PlugInResources.h"

#include <iconv.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

namespace zelres {

namespace {

// For a string, `text` holds the content without quotes and with escapes resolved. A quoted "{"
// and a real brace therefore have the same text, and only `kind` tells them apart.
struct Token {
    enum Kind { kNumber, kString, kWord, kPunct, kEnd } kind;
    std::string text;
    int line;
};

// Appends the tokens of `s` to `out` and returns empty text, or "line: what" at the first error;
// the caller puts the file name in front.
std::string Tokenize(const std::string& s, std::vector<Token>& out)
{
    int line = 1;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            // Stops at the line break without consuming it, so the branch above still counts the
            // line.
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '{' || c == '}' || c == '[' || c == ']') {
            out.push_back({Token::kPunct, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                // A string must close on the line where it opens; an escaped quote does not close
                // it.
                if (i >= s.size() || s[i] == '\n')
                    return std::to_string(line) + ": string not closed";
                char d = s[i++];
                if (d == '"')
                    break;
                if (d == '\\') {
                    if (i >= s.size())
                        return std::to_string(line) + ": string not closed";
                    char e = s[i++];
                    if (e == 'n')
                        d = '\n';
                    else if (e == 't')
                        d = '\t';
                    else if (e == '"' || e == '\\')
                        d = e;
                    else
                        return std::to_string(line) + ": unknown escape \\" + std::string(1, e);
                }
                text += d;
            }
            out.push_back({Token::kString, std::move(text), line});
        } else {
            // The branches above have dealt with blanks and delimiters, so the word holds at least
            // one character and word[0] exists. A delimiter ends it without a blank: `0x7e01}`
            // gives a number and a brace.
            size_t start = i;
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) &&
                   std::string_view("{}[]\"#").find(s[i]) == std::string_view::npos)
                ++i;
            std::string word = s.substr(start, i - start);
            // Decided by the first character alone, so `12ab` and `-x` pass as numbers here and
            // are turned down when their value is read. A lone sign is a word.
            const bool number = std::isdigit(static_cast<unsigned char>(word[0])) ||
                                ((word[0] == '-' || word[0] == '+') && word.size() > 1);
            out.push_back({number ? Token::kNumber : Token::kWord, std::move(word), line});
        }
    }
    // Readers rely on this last token: it can always be looked at, and Next never steps past it.
    out.push_back({Token::kEnd, "end of file", line});
    return {};
}

// UTF-8 to a Windows code page; a character the code page lacks is an error.
bool ToCodePage(const std::string& utf8, int codePage, std::string& out)
{
    bool ascii = true;
    for (unsigned char c : utf8)
        ascii = ascii && c < 0x80;
    // Pure ASCII is copied as it is and needs no converter.
    if (ascii) {
        out = utf8;
        return true;
    }
    // 932 selects the Japanese page; every other number is converted as 1252.
    iconv_t cd = iconv_open(codePage == 932 ? "CP932" : "WINDOWS-1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv takes a pointer to non-const input, hence the copy.
    std::string in = utf8;
    // Generous room: a character takes at most two bytes in either page, and at least one in
    // UTF-8.
    out.assign(in.size() * 2 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return false;
    // dstLeft is the unused room, so this cuts the buffer to the bytes written. "é" takes two
    // bytes in UTF-8 and ends as one in 1252.
    out.resize(out.size() - dstLeft);
    return true;
}

// Reads a description in the field order of a kind's Transfer.
class TextReader {
public:
    // Tokens, position and base directory are held by reference and must outlive the reader.
    // Moving `pos` is how the caller learns where the resource ended.
    TextReader(const std::vector<Token>& tokens, size_t& pos, const std::string& baseDir)
        : m_tokens(tokens), m_pos(pos), m_baseDir(baseDir)
    {
    }

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Keeps only the first error, marked with the line of the token at the current position. Reads
    // after a failure yield zero or empty values and consume nothing, so field code can run on
    // without checking each step.
    void Fail(const std::string& why)
    {
        if (Ok())
            m_error = std::to_string(Peek().line) + ": " + why;
    }

    void U8(uint8_t& v) { v = static_cast<uint8_t>(Unsigned(0xff)); }
    void U16(uint16_t& v) { v = static_cast<uint16_t>(Unsigned(0xffff)); }
    void U32(uint32_t& v) { v = static_cast<uint32_t>(Unsigned(0xffffffff)); }
    void I32(int32_t& v) { v = static_cast<int32_t>(Integer(INT32_MIN, INT32_MAX)); }
    void F64(double& v) { v = Real(); }
    // Applies to the strings read after it, so a layout has to set it before its first string.
    void CodePage(int cp) { m_codePage = cp; }

    // Reads one value whose type is known only at run time and stores it as raw bits.
    void SchemaValue(uint16_t type, uint64_t& bits)
    {
        if (type == kSchemaReal) {
            bits = std::bit_cast<uint64_t>(Real());
            return;
        }
        const unsigned width = SchemaScalarWidth(type);
        const int64_t max = (int64_t(1) << (8 * width)) - 1;
        // Accepts both the signed and the unsigned range of the width. For one byte max is 255, so
        // -128 to 255 pass, and -1 is masked to 0xff below.
        const int64_t v = Integer(-(max / 2) - 1, max);
        bits = static_cast<uint64_t>(v) & static_cast<uint64_t>(max);
    }

    void Str(std::string& s) { String(s, 0xffff); }
    void Str8(std::string& s) { String(s, 0xff); }

    template <class Count, class T, class F>
    void List(std::vector<T>& v, F&& element)
    {
        v.clear();
        if (!Expect("["))
            return;
        while (Ok() && !IsPunct("]")) {
            // The end token is caught here so that the message speaks of the list, not of a
            // missing field.
            if (Peek().kind == Token::kEnd)
                return Fail("list not closed");
            element(v.emplace_back());
        }
        // The count is written in type Count, so a list counted by uint8_t may hold 255 entries
        // but not 256.
        if (Ok() && v.size() > std::numeric_limits<Count>::max())
            return Fail("list has more entries than its count can hold");
        Expect("]");
    }

    template <class T, class F>
    void Fixed(std::vector<T>& v, unsigned n, F&& element)
    {
        // The number of elements is fixed by the layout, so the text has no brackets around them.
        v.assign(n, T{});
        for (auto& e : v)
            element(e);
    }

    template <class F>
    void Record(F&& body)
    {
        if (!Expect("{"))
            return;
        body();
        Expect("}");
    }

    // Typed items up to the closing brace of the resource.
    void Rest(std::vector<uint8_t>& bytes)
    {
        // Writes the low `width` bytes, lowest first: 0x3333 as u16 gives 33 33, and 1 as u32
        // gives 01 00 00 00.
        auto put = [&](uint64_t v, unsigned width) {
            for (unsigned i = 0; i < width; ++i)
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // Leaves the closing brace in place, because Record expects to consume it.
        while (Ok() && !IsPunct("}")) {
            const Token& t = Next();
            if (t.kind != Token::kWord)
                return Fail("expected u8, u16, u32, i32, f64, str, str8 or file, not '" + t.text + "'");
            if (t.text == "u8")
                put(Unsigned(0xff), 1);
            else if (t.text == "u16")
                put(Unsigned(0xffff), 2);
            else if (t.text == "u32")
                put(Unsigned(0xffffffff), 4);
            else if (t.text == "i32")
                put(static_cast<uint32_t>(static_cast<int32_t>(Integer(INT32_MIN, INT32_MAX))), 4);
            else if (t.text == "f64")
                put(std::bit_cast<uint64_t>(Real()), 8);
            else if (t.text == "str" || t.text == "str8") {
                std::string s;
                const bool wide = t.text == "str";
                String(s, wide ? 0xffff : 0xff);
                if (wide) {
                    // A str has a four-byte 1 and a two-byte length in front of its text: "Hi"
                    // becomes 01 00 00 00 02 00 48 69. As str8 it is 02 48 69.
                    put(1, 4);
                    put(s.size(), 2);
                } else {
                    put(s.size(), 1);
                }
                bytes.insert(bytes.end(), s.begin(), s.end());
            } else if (t.text == "file") {
                std::string name;
                if (Peek().kind != Token::kString)
                    return Fail("file needs a quoted path");
                name = Next().text;
                // A path with a leading slash is used as given; others are looked up under the
                // base directory.
                const std::string path = !name.empty() && name[0] == '/' ? name : m_baseDir + "/" + name;
                std::ifstream in(path, std::ios::binary);
                if (!in)
                    return Fail("cannot read " + path);
                bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            } else {
                return Fail("unknown item '" + t.text + "'");
            }
        }
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }
    const Token& Next()
    {
        // The reference stays valid after the position moves, since the token list does not change
        // while it is read.
        const Token& t = m_tokens[m_pos];
        if (t.kind != Token::kEnd)
            ++m_pos;
        return t;
    }
    bool IsPunct(const char* p) const { return Peek().kind == Token::kPunct && Peek().text == p; }
    bool Expect(const char* p)
    {
        if (!Ok())
            return false;
        if (!IsPunct(p)) {
            Fail(std::string("expected '") + p + "', found '" + Peek().text + "'");
            return false;
        }
        Next();
        return true;
    }

    // Parses sign, optional 0x and digits, then checks the range. `-0x10` gives -16, while `1.5`
    // fails because a character is left over.
    int64_t Integer(int64_t min, int64_t max)
    {
        if (!Ok())
            return 0;
        if (Peek().kind != Token::kNumber) {
            Fail("expected a number, found '" + Peek().text + "'");
            return 0;
        }
        std::string text = Next().text;
        bool negative = false;
        size_t at = 0;
        if (text[0] == '-' || text[0] == '+') {
            negative = text[0] == '-';
            at = 1;
        }
        int base = 10;
        if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
            base = 16;
            at += 2;
        }
        uint64_t magnitude = 0;
        auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), magnitude, base);
        if (ec != std::errc() || end != text.data() + text.size() || at == text.size() ||
            magnitude > uint64_t(INT64_MAX)) {
            Fail("'" + text + "' is not an integer");
            return 0;
        }
        const int64_t v = negative ? -int64_t(magnitude) : int64_t(magnitude);
        if (v < min || v > max) {
            Fail(text + " is out of range");
            return 0;
        }
        return v;
    }
    uint64_t Unsigned(uint64_t max) { return static_cast<uint64_t>(Integer(0, static_cast<int64_t>(max))); }
    double Real()
    {
        if (!Ok())
            return 0;
        if (Peek().kind != Token::kNumber) {
            Fail("expected a number, found '" + Peek().text + "'");
            return 0;
        }
        const std::string text = Next().text;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The whole token must be used up, and values that overflow, such as 1e999, are rejected
        // as not finite.
        if (end != text.c_str() + text.size() || !std::isfinite(v)) {
            Fail("'" + text + "' is not a number");
            return 0;
        }
        return v;
    }
    void String(std::string& s, size_t maxBytes)
    {
        s.clear();
        if (!Ok())
            return;
        if (Peek().kind != Token::kString)
            return Fail("expected a quoted string, found '" + Peek().text + "'");
        const std::string utf8 = Next().text;
        if (!ToCodePage(utf8, m_codePage, s))
            return Fail("\"" + utf8 + "\" has characters outside code page " + std::to_string(m_codePage));
        // Measured after conversion, since the length field counts bytes of the code page, not of
        // UTF-8.
        if (s.size() > maxBytes)
            Fail("string of " + std::to_string(s.size()) + " bytes is too long");
    }

    const std::vector<Token>& m_tokens;
    size_t& m_pos;
    const std::string& m_baseDir;
    std::string m_error;
    int m_codePage = 1252;
};

} // namespace

std::string CompileDescription(const std::string& text, const std::string& fileName, const std::string& baseDir,
                               std::vector<win32::ResourceEntry>& out)
{
    out.clear();
    std::vector<Token> tokens;
    std::string error = Tokenize(text, tokens);
    if (!error.empty())
        return fileName + ":" + error;
    // Keyed by type number and name, so a kind given by word collides with the same type given by
    // number, while one name may serve under several types.
    std::set<std::pair<uint32_t, uint32_t>> seen;
    size_t pos = 0;
    auto fail = [&](int line, const std::string& why) {
        out.clear();
        return fileName + ":" + std::to_string(line) + ": " + why;
    };
    while (tokens[pos].kind != Token::kEnd) {
        // The loop condition ruled out the end token, so at least one more token follows and can
        // be looked at as the name.
        const Token& kindToken = tokens[pos++];
        uint32_t type = 0;
        if (kindToken.kind == Token::kWord) {
            auto known = KindByName(kindToken.text);
            if (!known)
                return fail(kindToken.line, "unknown resource kind '" + kindToken.text + "'");
            type = *known;
        } else if (kindToken.kind == Token::kNumber) {
            uint64_t n = 0;
            // Types and names in the heading are read as plain decimal; 0x and signs are accepted
            // only inside the braces.
            auto [end, ec] = std::from_chars(kindToken.text.data(), kindToken.text.data() + kindToken.text.size(), n);
            if (ec != std::errc() || end != kindToken.text.data() + kindToken.text.size() || n > 0xffff)
                return fail(kindToken.line, "'" + kindToken.text + "' is not a resource type");
            type = static_cast<uint32_t>(n);
        } else {
            return fail(kindToken.line, "expected a resource kind, found '" + kindToken.text + "'");
        }
        const Token& nameToken = tokens[pos];
        uint32_t name = 0;
        auto [end, ec] = std::from_chars(nameToken.text.data(), nameToken.text.data() + nameToken.text.size(), name);
        if (nameToken.kind != Token::kNumber || ec != std::errc() || end != nameToken.text.data() + nameToken.text.size() ||
            name == 0 || name > 0xffff)
            return fail(nameToken.line, "expected a resource name from 1 to 65535, found '" + nameToken.text + "'");
        // Passed only once the name has proved to be a number, so the position cannot run beyond
        // the end token.
        ++pos;
        if (!seen.insert({type, name}).second)
            return fail(nameToken.line, "resource " + std::to_string(type) + "/" + std::to_string(name) + " given twice");

        // The type decides which layout the content has, and with it which fields TransferContent
        // will ask the reader for.
        Content content = MakeContent(type);
        TextReader reader(tokens, pos, baseDir);
        reader.Record([&] { TransferContent(reader, content); });
        if (!reader.Ok())
            return fileName + ":" + reader.Error();

        win32::ResourceEntry entry;
        entry.type = type;
        entry.name = name;
        error = Encode(content, entry.data);
        // The reader is already past the closing brace, so errors from encoding and decoding are
        // reported at the line of the resource's name.
        if (!error.empty())
            return fail(nameToken.line, error);
        // Every resource must read back as it was written.
        Decoded check = Decode(type, entry.data);
        if (!check.ok)
            return fail(nameToken.line, check.error);
        out.push_back(std::move(entry));
    }
    return {};
}

} // namespace zelres
