// The plain-text reader (reader 9): a text file in one of the character
// sets of the text import options, decoded over ICU into one story.
//
// Options, by list position: 0 the character set ("ANSI", "ASCII",
// "Unicode", "ShiftJIS", "GB2312", "ChineseBig5", "MacintoshCE",
// "MacintoshCyrillic", "MacintoshGreek", "MacintoshTurkish",
// "WindowsCyrillic", "WindowsEE", "WindowsGreek", "WindowsTurkish"), 1 the
// platform ("Macintosh" or "PC": "ANSI" is Mac Roman or Windows-1252),
// 2 kept for the list's layout (no record reads it), 3 the group of the
// returns to remove (3.0 a lone line end becomes a space, 3.1 a run of
// line ends becomes one paragraph end), 4 the group of spaces (4.0 on:
// 4.1 or more spaces in a row become one tab, 3 to 79), 5 the dictionary
// language (a host language ID, handed on to no attribute here).
//
// A byte-order mark decides over the character set (UTF-8, UTF-16 in
// either order); "Unicode" without one is UTF-16 little-endian. Every
// line end (CR LF, CR, LF) and a form feed end a paragraph; other control
// characters (C0 but the tab, DEL, C1) are not text and are left out, and
// with them a Windows code page's undefined bytes (ICU's C1 controls);
// other undefined bytes become U+FFFD. The decoding is iconv's but for
// four bytes of ICU's tables: Mac Roman 0xC6 is U+2206 and 0xF0 U+F8FF
// (iconv U+0394, U+E01E) and Mac Cyrillic 0xFF the euro sign (iconv
// U+00A4), as in the later Apple tables; Windows-1253's undefined 0xAA is
// U+00AA (iconv refuses it). A set or count outside these is engine error
// 8111.
#pragma once

#include "Platform/Orvelle/StoryElements.h"

namespace orvelle {

class TextReader final : public BufferedReader {
public:
    TextReader();

    // Text: no NUL byte in the first 4096 bytes, or a UTF-16 mark.
    bool16 CanReadStream(COVStreamRead& stream) override;
    void FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream) override;
    bool16 Read(COVStreamRead& stream, const OVPreferenceList& prefs) override;

    // The ICU charset of a character set text and platform; null for a text
    // not in the list.
    static const char* CharsetOf(std::string_view characterSet, bool pc);
};

} // namespace orvelle
