// Generated RTF whose body text the RTF reader and unrtf's text output agree
// on: paragraphs with bold and italic words, Windows-1252 escapes, escaped
// braces and backslashes, and the groups that hold no body text (font,
// colour and style tables, information, a starred destination).
#pragma once

#include <string>

namespace orvelle::testing {

inline std::string GeneratedRtf(size_t paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss "
                      "Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
                      "{\\info{\\title A title}{\\author Someone}}{\\*\\generator a generator;}\n";
    for (size_t i = 0; i < paragraphs; ++i) {
        rtf += "\\pard\\plain\\f" + std::to_string(i % 2) + "\\fs" + std::to_string(20 + 2 * (i % 5));
        rtf += " Paragraph " + std::to_string(i) + " with {\\b bold} and {\\i italic\\i0} words, caf\\'e9 "
               "\\{braces\\} and a back\\\\slash.";
        rtf += " {\\*\\bkmkstart mark" + std::to_string(i) + "}More text on the line";
        rtf += "\\par\n";
    }
    return rtf + "}";
}

} // namespace orvelle::testing
