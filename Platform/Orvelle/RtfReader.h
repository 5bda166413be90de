// The RTF reader (reader 7), our own: the body text of an RTF file with its
// fonts, character formatting (font, size, bold, italic, underline) and
// paragraph formatting (alignment, indents, spacing, breaks before).
//
// The parse is iterative: groups are a stack of states held to kMaxNesting
// levels, control words to 32 letters and numbers to 10 digits, \bin
// lengths to the bytes left; past any of these the file is damaged (engine
// error 5). Text bytes decode through the code page of their font's
// character set (\fcharset, \cpg), else the document's (\ansicpg, \mac,
// \pc, \pca); \uN gives its character and skips the \ucN fallback. Groups
// that carry no body text (font, colour and style tables, information,
// pictures, objects, headers and footers, field instructions, any \*
// destination we do not read) are skipped; a field's result is text.
//
// Options, by list position: 0 a group of five booleans (0.0 table of
// contents text, 0.1 index text, 0.2 hyperlink formatting, 0.3 table
// contents, 0.4 footnotes and endnotes), 1 a group of two enumerations
// (1.0 "Tracking" or "Horizontal Scaling", 1.1 "Page Breaks", "Column
// Break" or "No Break"), 2 a boolean (double-byte names). Read here: 0.0
// (\tc entries), 0.1 (\xe entries), 0.3 (the text of table cells), 0.4
// (\footnote groups), 1.1 (what \page and \column become: a break before
// the next paragraph, or none).
#pragma once

#include "Platform/Orvelle/StoryElements.h"

namespace orvelle {

class RtfReader final : public BufferedReader {
public:
    static constexpr int32_t kMaxNesting = 512;

    RtfReader();

    // RTF: the stream opens with "{\rtf".
    bool16 CanReadStream(COVStreamRead& stream) override;
    void FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream) override;
    bool16 Read(COVStreamRead& stream, const OVPreferenceList& prefs) override;
};

} // namespace orvelle
