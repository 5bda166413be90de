// Tagged-text fixtures for the tests: one text in each of the eleven
// headers. The 8-bit files are made by iconv, each character the encoding
// lacks written in the special form "<0x%04X>".
#pragma once

#include "Platform/Public/WideString.h"

#include <iconv.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace bracketin {

// For an 8-bit file charset is the name given to iconv; for a UTF-16 one it only decides the byte
// order. cr selects "\r" as line end instead of "\r\n".
struct TTFixtureHeader {
    const char* header;
    const char* charset;
    bool utf16;
    bool cr;
};

// The first two differ only in the byte order mark ahead of the header.
inline constexpr TTFixtureHeader kTTFixtureHeaders[] = {
    {"\xFF\xFE<UNICODE-WIN>", "UTF-16LE", true, false}, {"<UNICODE-WIN>", "UTF-16LE", true, false},
    {"<UNICODE-MAC>", "UTF-16BE", true, true},         {"<ASCII-WIN>", "ASCII", false, false},
    {"<ASCII-MAC>", "ASCII", false, true},              {"<ANSI-WIN>", "WINDOWS-1252", false, false},
    {"<ANSI-MAC>", "MAC", false, true},                 {"<BIG5-WIN>", "CP950", false, false},
    {"<BIG5-MAC>", "CP950", false, true},               {"<SJIS-WIN>", "CP932", false, false},
    {"<SJIS-MAC>", "CP932", false, true},
};

inline std::string Encode(const std::u16string& text, const char* charset, bool utf16)
{
    if (utf16) {
        std::string out;
        // Units are written one by one, so surrogate pairs pass through unchanged. U+00E9 becomes
        // 00 E9 in UTF-16BE and E9 00 otherwise.
        for (char16_t c : text) {
            if (std::string_view(charset) == "UTF-16BE") {
                out += char(c >> 8);
                out += char(c & 0xFF);
            } else {
                out += char(c & 0xFF);
                out += char(c >> 8);
            }
        }
        return out;
    }
    iconv_t cd = iconv_open(charset, "UTF-16LE");
    std::string out;
    // One unit per call, so a failure concerns that unit alone: U+00E9 in ASCII gives "<0x00E9>"
    // and the text goes on after it.
    for (char16_t c : text) {
        char in[2] = {char(c & 0xFF), char(c >> 8)};
        char buf[8];
        char* ip = in;
        char* op = buf;
        size_t il = 2, ol = sizeof buf;
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            char form[16];
            std::snprintf(form, sizeof form, "<0x%04X>", unsigned(c));
            out += form;
            // Puts the converter back into its initial state, so the failed unit cannot affect the
            // next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            out.append(buf, size_t(op - buf));
        }
    }
    iconv_close(cd);
    return out;
}

// The file of the header whose text is body, each "|" a line end of the
// header's kind.
inline std::string TaggedFile(const TTFixtureHeader& h, std::u16string text)
{
    const std::u16string eol = h.cr ? u"\r" : u"\r\n";
    // Ends because neither line end contains a "|".
    for (size_t at; (at = text.find(u'|')) != std::u16string::npos;)
        text.replace(at, 1, eol);
    const std::string header = h.header;
    if (!h.utf16)
        return header + (h.cr ? "\r" : "\r\n") + Encode(text, h.charset, false);
    // The mark's two bytes are not UTF-8 text, so they are cut from the header before its
    // conversion and written raw ahead of it.
    const bool mark = header[0] == '\xFF';
    std::string file = mark ? "\xFF\xFE" : "";
    file += Encode(zeltext::UTF8ToUTF16(mark ? header.substr(2) : header) + eol, h.charset, true);
    return file + Encode(text, h.charset, true);
}

} // namespace bracketin
