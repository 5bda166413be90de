// Text frames and composed lines. A story flows through a chain of text
// frames (ITextFrame 0x201 on each, columns side by side inside it); its
// frame list (IFrameList 0x247 on the story) holds the chain, takes damage
// reports and composes what is damaged. Composition leaves wax lines
// (IWaxLine 0x24d, with their metrics 0x24c, glyph runs 0x24e and inline
// runs 0x207), kept per story in its wax strand (IWaxStrand, host-private
// 0x7f900 on the story), one line per composed line of text or per inline
// frame (a table frame) that the composer placed. Wax lines are derived:
// they are not stored and are composed again after a document opens.
//
// An inline object that takes part in composition (a table frame anchored
// at a character of the story) answers IInlineFrame (0x27b): the composer
// hands it the parcel model and a place, and it answers how much of itself
// it placed there.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelMatrix.h"
#include "Platform/Public/ZelString.h"

#include <vector>

class ITextModel;
class IWaxStrand;
class IWaxLine;

// The host's text frame class (host-private; Platform/Host/Text/TextFrames.h
// makes one).
constexpr ClassID kTextFrameBoss{0x7f901};
// The host's text frame column (0x227): a text frame class that a plug-in's
// frame class derives from (as the type-on-path ghost spline does); it adds
// nothing of its own to the text frame.
constexpr ClassID kTextColumnBoss{0x227};
// Gives a graphic frame a text frame of its bounds as its content (host-
// private): item list the graphic frame; IUIDData 0x1004 the story the text
// frame joins (at the end of its chain), none for a new story; IClassIDData
// 0x16c the text frame's class (unset: kTextFrameBoss), which must make a
// text frame, else the command fails. The new page item command runs it for
// an item asked with text content.
constexpr ClassID kTextFrameContentCmdBoss{0x7f9ca};

// ITextFrame (0x201) on a text frame: its rectangle (inner coordinates are
// the pasteboard's), its columns and the story it shows.
class ITextFrame : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x201};
    virtual ZelRect GetBounds() = 0;                          // 3
    // 4: a new rectangle; the story's text from this frame on is damaged.
    virtual void SetBounds(const ZelRect& bounds) = 0;
    virtual int32_t GetColumnCount() = 0;                     // 5: at least 1
    virtual ZelReal GetGutter() = 0;                          // 6
    // 7: count columns (at least 1) of equal width with gutter between
    // them; a count or gutter that leaves no width is refused (kFalse).
    virtual bool16 SetColumns(int32_t count, ZelReal gutter) = 0;
    virtual UID GetStoryUID() = 0;                            // 8: kInvalidUID when in no chain
    virtual ZelRect GetColumnBounds(int32_t column) = 0;      // 9: empty outside
    virtual void SetStoryUID(UID story) = 0;                  // 10: set by the frame list

protected:
    ~ITextFrame() = default;
};

// Kinds of IFrameList::Damage.
enum TextDamageKind : int32_t {
    kDamageInsert = 0,  // text was inserted (length the count)
    kDamageChange = 1,  // the range must be composed again
    kDamageDelete = 2,  // text was deleted at start (length the count)
};

// IFrameList (0x247) on the story: the chain of its text frames, the
// damage of its composition and composing it.
class IFrameList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x247};
    virtual int32_t GetFrameCount() = 0;                      // 3
    virtual UID GetNthFrameUID(int32_t n) = 0;                // 4: kInvalidUID outside
    virtual int32_t FindFrameIndex(UID frame) = 0;            // 5: -1 when not in the chain
    // 6: the lines that hold [start, start + length) are to be composed
    // again (TextDamageKind). The story's edits report themselves; cells and
    // inline objects report through here. A start of -1: the whole story
    // was replaced (read again) and is composed again from its start.
    virtual void Damage(int32_t start, int32_t length, int32_t kind) = 0;
    virtual int32_t GetFirstDamagedIndex() = 0;               // 7: -1 when all is composed
    // 8: composes every damaged line (and the lines it pushes on, until the
    // lines meet their old places again); the number of lines composed.
    virtual int32_t Recompose() = 0;
    // 9: as 8, far enough that the text up to index is composed.
    virtual int32_t RecomposeThruIndex(int32_t index) = 0;
    virtual int32_t GetFrameTextStart(int32_t n) = 0;         // 10: -1 when it holds no text
    virtual int32_t GetFrameTextSpan(int32_t n) = 0;          // 11
    virtual IParcelList* QueryParcelList() = 0;               // 12: the story's
    virtual ITextModel* QueryTextModel() = 0;                 // 13
    virtual IWaxStrand* QueryWaxStrand() = 0;                 // 14
    // 15: the frame joins the chain before position at (-1 or the count: at
    // the end); kFalse when it is in a chain already or not a text frame.
    virtual bool16 InsertFrame(int32_t at, UID frame) = 0;
    // 16: the frame at n leaves the chain; its text flows on into the next.
    virtual bool16 RemoveFrame(int32_t n) = 0;
    // 17: what the last composing did: the first line composed and how many
    // (0 when nothing was damaged).
    virtual void GetLastComposed(int32_t* firstLine, int32_t* lineCount) = 0;
    // 18: the first character that no frame holds (overset), -1 when none.
    virtual int32_t GetFirstOversetIndex() = 0;
    // 19: the lines the last composing only moved on into another parcel
    // (their text unchanged, their new place as wide: their breaks kept).
    // Lines pushed down or up within their parcel are not counted: they keep
    // their records and their places follow from the lines before them.
    virtual int32_t GetLastMoved() = 0;

protected:
    ~IFrameList() = default;
};

// IWaxLineMetrics (0x24c) on a wax line.
class IWaxLineMetrics : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x24c};
    virtual ZelReal GetAscent() = 0;      // 3: above the baseline
    virtual ZelReal GetDescent() = 0;     // 4: below it, positive
    virtual ZelReal GetLeading() = 0;     // 5: the line's height less ascent and descent
    virtual ZelReal GetLineHeight() = 0;  // 6
    virtual ZelReal GetWidth() = 0;       // 7: the advance of what the line holds

protected:
    ~IWaxLineMetrics() = default;
};

// IWaxRun (0x24e): one glyph run of a line: glyphs of one face at one size.
class IWaxRun : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x24e};
    virtual int32_t GetTextStart() = 0;                 // 3
    virtual int32_t GetTextSpan() = 0;                  // 4
    virtual ZelString GetFontPostScriptName() = 0;      // 5
    virtual ZelReal GetPointSize() = 0;                 // 6
    virtual int32_t GetGlyphCount() = 0;                // 7
    virtual uint32_t GetGlyphID(int32_t n) = 0;         // 8: 0 outside
    virtual ZelReal GetGlyphX(int32_t n) = 0;           // 9: from the line's left
    virtual ZelReal GetX() = 0;                         // 10: the run's left, from the line's left
    virtual ZelReal GetWidth() = 0;                     // 11
    // 12: glyph n's matrix: glyph space (points, x right, y down, from the
    // glyph's origin) into the line's (from its left and baseline). A glyph
    // set straight answers the translation to (GetGlyphX(n), the run's
    // offset below the baseline: 0 but for a composer's run set off it). kFalse
    // (and the identity) outside.
    virtual bool16 GetGlyphMatrix(int32_t n, ZelMatrix* m) = 0;
    // 13: gives glyph n a matrix of its own (the other glyphs keep theirs).
    // Only a run of a line handed to a frame's IArcscribeGlyphDrawer while it
    // is composed keeps it; runs handed out otherwise are copies and answer
    // kFalse.
    virtual bool16 SetGlyphMatrix(int32_t n, const ZelMatrix& m) = 0;
    // 14: the story's text index glyph n stands at (a ligature at its first
    // character, a mark at its own); -1 outside.
    virtual int32_t GetGlyphTextIndex(int32_t n) = 0;
    // 15: glyph n's advance (points): its characters' up to the next
    // glyph's, so a ligature has its whole advance and a glyph that shares
    // its character with a later one 0; 0 outside.
    virtual ZelReal GetGlyphWidth(int32_t n) = 0;

protected:
    ~IWaxRun() = default;
};

// IWaxInlineRun (0x207): an inline object placed in a line (a table frame).
class IWaxInlineRun : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x207};
    virtual int32_t GetTextIndex() = 0;                 // 3: its anchor character
    virtual UID GetItemUID() = 0;                       // 4
    virtual ZelRect GetBounds() = 0;                    // 5: in the parcel's coordinates

protected:
    ~IWaxInlineRun() = default;
};

// IWaxLine (0x24d): one composed line.
class IWaxLine : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x24d};
    virtual int32_t GetTextStart() = 0;                 // 3
    virtual int32_t GetTextSpan() = 0;                  // 4
    virtual UID GetFrameUID() = 0;                      // 5
    virtual int32_t GetFrameIndex() = 0;                // 6: in the chain
    virtual int32_t GetParcelIndex() = 0;               // 7: in the story's parcel list
    virtual ZelReal GetBaseline() = 0;                  // 8: y, parcel coordinates
    virtual ZelReal GetTop() = 0;                       // 9
    virtual ZelReal GetBottom() = 0;                    // 10
    virtual ZelReal GetLeft() = 0;                      // 11
    virtual ZelReal GetWidth() = 0;                     // 12: the room the line was given
    virtual int32_t GetRunCount() = 0;                  // 13
    virtual IWaxRun* QueryRun(int32_t n) = 0;           // 14
    virtual int32_t GetInlineCount() = 0;               // 15
    virtual IWaxInlineRun* QueryInline(int32_t n) = 0;  // 16
    virtual IWaxLineMetrics* QueryMetrics() = 0;        // 17
    virtual int32_t GetLineIndex() = 0;                 // 18: in the story's wax strand
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual void Reserved29() {}
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    virtual void Reserved35() {}
    virtual void Reserved36() {}
    virtual void Reserved37() {}
    virtual void Reserved38() {}
    virtual void Reserved39() {}
    virtual void Reserved40() {}
    virtual void Reserved41() {}
    virtual void Reserved42() {}
    virtual void Reserved43() {}
    virtual void Reserved44() {}
    virtual void Reserved45() {}
    virtual void Reserved46() {}
    virtual void Reserved47() {}
    virtual void Reserved48() {}
    virtual void Reserved49() {}
    virtual void Reserved50() {}
    virtual void Reserved51() {}
    virtual void Reserved52() {}
    virtual void Reserved53() {}
    virtual void Reserved54() {}
    virtual void Reserved55() {}
    virtual void Reserved56() {}
    virtual void Reserved57() {}
    virtual void Reserved58() {}
    virtual void Reserved59() {}
    virtual void Reserved60() {}
    virtual void Reserved61() {}
    virtual void Reserved62() {}
    virtual void Reserved63() {}
    virtual void Reserved64() {}
    virtual void Reserved65() {}
    virtual void Reserved66() {}
    virtual void Reserved67() {}
    virtual void Reserved68() {}
    virtual void Reserved69() {}
    virtual void Reserved70() {}
    virtual void Reserved71() {}
    virtual void Reserved72() {}
    virtual void Reserved73() {}
    virtual void Reserved74() {}
    virtual void Reserved75() {}
    virtual void Reserved76() {}
    virtual void Reserved77() {}
    virtual void Reserved78() {}
    virtual void Reserved79() {}
    virtual void Reserved80() {}
    virtual void Reserved81() {}
    virtual bool16 IsDamaged() = 0;                     // 82: its text changed since it was composed
    virtual void Reserved83() {}
    virtual void Reserved84() {}
    // 85: its place (parcel, top) still stands although it is damaged (only
    // its content changed, nothing before it moved).
    virtual bool16 IsPlaceValid() = 0;

protected:
    ~IWaxLine() = default;
};

// IArcscribeGlyphDrawer (0xb308), on a text frame's class (the type-on-path
// plug-in's ghost spline): after each line composed into one of the frame's
// parcels, and before the line is kept, the story asks IsOnPath and, when it
// answers kTrue, hands the line to ApplyPathTransforms, which may give its
// runs' glyphs matrices of their own (IWaxRun slot 13). The line handed over
// stands where it was composed; its runs' matrices are relative to its left
// and baseline, and drawing the parcel honours them.
class IArcscribeGlyphDrawer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb308};
    virtual bool16 IsOnPath() = 0;                        // 3
    virtual void ApplyPathTransforms(IWaxLine* line) = 0; // 4
    // 5: where a point of a line of the frame is drawn: p from the line's
    // left and baseline (y down), as a glyph of no width standing there
    // would be placed, in the line's coordinates again (the space of the
    // glyph matrices). A null line stands for a line of the default size.
    // kFalse, and *out left alone, when the frame is not on a path.
    virtual bool16 MapLinePoint(IWaxLine* line, const ZelPoint& p, ZelPoint* out) = 0;
    // 6: whether p (the frame's coordinates) lies within 10 points of the
    // text band: then *position is the offset along the text under p.
    // Otherwise *side tells which side of the path p lies on: -1 for the
    // text's left as the path runs, INT32_MAX for its right.
    virtual bool16 HitTest(const ZelPoint& p, ZelReal* position, int32_t* side) = 0;
    // 7: the point of the path under a point of a line (from its left and
    // baseline): the path's point at the offset x, moved across by y and
    // the align shift, in the frame's coordinates; no effect is applied.
    // kFalse when the frame is not on a path.
    virtual bool16 GetPointOnPath(IWaxLine* line, const ZelPoint& p, ZelPoint* out) = 0;

protected:
    ~IArcscribeGlyphDrawer() = default;
};

// IArcscribeSplineData (0xb302), on the type-on-path plug-in's ghost
// spline (a text frame's class): the link of a path's text to its path
// item. Declared here once, as the plug-in implements it, because another
// plug-in (the table plug-in, choosing what a tool change selects) asks a
// frame for it too.
class IArcscribeSplineData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb302};
    // 3: the path item whose text this ghost spline holds; kInvalidUID:
    // not on a path.
    virtual UID GetPathItemUID() = 0;
    // 4: the type-on-path item whose content this ghost spline is (the
    // host's text frames have no parent in the tree, so the ghost spline
    // keeps it); stored with the document.
    virtual void SetItemUID(UID item) = 0;
    virtual UID GetItemUID() = 0;                                     // 5
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0; // 6: UID, then reference transfer

protected:
    ~IArcscribeSplineData() = default;
};

// IWaxStrand (host-private 0x7f900) on the story: its wax lines in text
// order.
class IWaxStrand : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f900};
    // 3: the line that holds the text index (an index at the end of the
    // composed text answers the last line), one reference; its index in
    // *lineIndex when asked. Null when the index is not composed.
    virtual IWaxLine* QueryWaxLine(int32_t textIndex, int32_t* lineIndex) = 0;
    virtual int32_t GetLineCount() = 0;                         // 4
    virtual IWaxLine* QueryNthLine(int32_t n) = 0;              // 5: null outside
    virtual int32_t FindLine(int32_t textIndex) = 0;            // 6: -1 when not composed
    virtual int32_t GetFirstLineOfParcel(int32_t parcel) = 0;   // 7: -1 when it holds none
    virtual int32_t GetLineCountOfParcel(int32_t parcel) = 0;   // 8

protected:
    ~IWaxStrand() = default;
};

namespace Text {

// One drawing pass an inline object asks for.
struct DrawPassInfo {
    int32_t pass = 0;
    ClassID drawer = kInvalidClass;
    bool operator==(const DrawPassInfo&) const = default;
};

} // namespace Text

// IInlineFrame (0x27b) on an inline object the composer places (a table
// frame): composed at a place of the story's parcel model, moved, drawn.
class IInlineFrame : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x27b};
    // 3: composes the object at (position, y) of the parcel model. textIndex
    // is where the composer stands (the first character of the object's
    // line), rowCharIndex the object's own anchor character. Outputs: the
    // parcel it went into (-1 none), its bounds there, the rows (characters)
    // it stands for, whether the model placed it, whether it is composed,
    // the next damaged character (-1 none), its last character, whether its
    // old rows stayed.
    virtual void Compose(int32_t textIndex, int32_t rowCharIndex, IParcelModel* parcelList, int32_t position,
                         ZelReal y, bool16 keepFirstRow, int32_t* parcelIndexOut, ZelRect* frameBounds,
                         int32_t* rowsOut, bool16* placedFlag, bool16* composedOut, int32_t* nextDamagedOut,
                         int32_t* lastRowOut, bool16* oldRowsFlag) = 0;
    // 4: the composed object moves by dy and is bound to the parcel; a, b
    // and c are the host's and may be 0.
    virtual void MoveFrame(int32_t a, IParcelModel* parcelList, int32_t parcelIndex, int32_t b, int32_t c,
                           ZelReal dy) = 0;
    virtual void GetBounds(ZelRect* out) = 0;                                  // 5
    virtual double* GetSpaceAfter(double* out) = 0;                            // 6
    virtual void GetDrawnBounds(ZelRect* out) = 0;                             // 7
    virtual void AddDrawPasses(std::vector<Text::DrawPassInfo>& passes) = 0;   // 8
    virtual int32_t GetRowsShown() = 0;                                        // 9
    virtual IParcel* QueryParcel() = 0;                                        // 10
    virtual int32_t Walk(void* argument, IZelUnknown* visitor, int32_t flags) = 0; // 11
    virtual void Draw(GraphicsData* gd, int32_t drawFlags, int32_t skip, int32_t d, int32_t e,
                      const ZelRect* clip) = 0;                                // 12

protected:
    ~IInlineFrame() = default;
};
