// The reader of the older page-layout documents ("qxd" documents and "qxt"
// templates, reader 5), over libqxp's drawing interface. It runs in the
// reader helper only (its kind is marked out-of-process): the parser is
// code we did not write, handed files from anywhere.
//
// What it hands out is the text of the document: the root, the font list
// when the document names fonts (depth 1), then one parent story (depth 1)
// for each text object, in the order the document draws them, with their
// paragraph and character runs as the other readers make them (font, size,
// bold, italic, underline; alignment, indents, spacing). Pages, frames,
// pictures, shapes, colours and tables are not handed out. A document the
// parser refuses is engine error 5, as is one with more than kMaxStories
// text objects or kMaxUnits units of text.
#pragma once

#include "Platform/Orvelle/StoryElements.h"

#include <functional>

namespace librevenge {
class RVNGDrawingInterface;
} // namespace librevenge

namespace orvelle {

class QxpReader final : public BufferedReader {
public:
    static constexpr size_t kMaxStories = 100000;
    static constexpr size_t kMaxUnits = size_t(256) << 20;

    QxpReader();

    // What the parser recognises as a document or a template.
    bool16 CanReadStream(COVStreamRead& stream) override;
    // No options; a stream that cannot be read is error 5.
    void FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream) override;
    bool16 Read(COVStreamRead& stream, const OVPreferenceList& prefs) override;

    // Reads what a parse draws: its drawing calls become the stories. The
    // parse answers false for a document it refuses. Read's road, and the
    // tests' (no sample document exists here).
    bool16 ReadDrawing(const std::function<bool(librevenge::RVNGDrawingInterface&)>& parse);
};

} // namespace orvelle
