// Composed-line objects: what a composer's line output makes of a fitted
// line. A composer creates run objects by class (CreateObject with
// IComposedRun), fills them and adds them to a run container: the host's
// composed line (class 0x7fde0) or a group nested in it. Positions are
// points from the container's start (x along the line, y down from its
// baseline); glyph positions are the engine's 16.16 records.
//
// Run classes: 0x24f a run of glyphs of one font, vertical offset and
// orientation; 0x238 a tab run whose stop has a leader; 0x207 an inline
// (anchored) object; 0x2a9 / 0x2aa / 0x2ab the groups of an outer warichu,
// one warichu line and tate-chu-yoko text, which are run containers too;
// 0x1bf0 a ruby run: glyphs set beside the base characters they annotate
// (above them, or below), drawn like a glyph run but standing for no
// character of the line.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelMatrix.h"

#include <cstdint>

namespace fontrel {
struct GlyphRecord;
}

constexpr ClassID kComposedLineBoss{0x7fde0};
constexpr ClassID kComposedGlyphRunBoss{0x24f};
constexpr ClassID kComposedTabRunBoss{0x238};
constexpr ClassID kComposedInlineRunBoss{0x207};
constexpr ClassID kComposedOuterWarichuBoss{0x2a9};
constexpr ClassID kComposedWarichuLineBoss{0x2aa};
constexpr ClassID kComposedTateChuYokoBoss{0x2ab};
constexpr ClassID kComposedRubyRunBoss{0x1bf0};

// Bits of a run's second flag word (IComposedRun slot 12) the host reads.
// kComposedRunLineHyphen: a glyph run that is the hyphen of a line ending
// at a hyphenation point: the line's last run, drawn after its last
// character and standing for no character of the text (the line's span
// counts only its characters).
constexpr uint32_t kComposedRunLineHyphen = 0x1;
// kComposedRunSpecialText: a glyph run that shows the text of one
// page-number or section-marker character: all its glyphs stand for that
// one character of the text.
constexpr uint32_t kComposedRunSpecialText = 0x2;

// IComposedRun (host-private 0x7fde1) on every run and group class.
class IComposedRun : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fde1};
    virtual ClassID GetRunClass() = 0;                                 // 3: the class it was made as
    virtual void SetOrientation(int16_t code) = 0;                     // 4: 0 across, 1 down
    virtual int16_t GetOrientation() = 0;                              // 5
    virtual void SetPosition(ZelReal x, ZelReal y) = 0;                // 6
    virtual ZelReal GetX() = 0;                                        // 7
    virtual ZelReal GetY() = 0;                                        // 8
    // 9: the font the run is drawn with (the engine's handle, points).
    virtual void SetFont(uint32_t font, ZelReal pointSize) = 0;
    virtual uint32_t GetFont() = 0;                                    // 10
    virtual ZelReal GetPointSize() = 0;                                // 11
    virtual void SetFlags(uint32_t flags) = 0;                         // 12: the second flag word
    virtual uint32_t GetFlags() = 0;                                   // 13
    virtual void SetScale(ZelReal xScale) = 0;                         // 14: 1 none
    virtual ZelReal GetScale() = 0;                                    // 15
    // 16: count glyphs from records (positions from records[0].x; the record
    // after the last gives the end) and, when given, their advances (16.16,
    // count of them), which then give the widths. Copied.
    virtual void SetGlyphs(const fontrel::GlyphRecord* records, int32_t count, const int32_t* advances) = 0;
    virtual int32_t GetGlyphCount() = 0;                               // 17
    virtual int32_t GetGlyph(int32_t n) = 0;                           // 18: -1 none, 0 outside
    virtual ZelReal GetGlyphX(int32_t n) = 0;                          // 19: from the run's x
    virtual int32_t GetGlyphAdvance(int32_t n) = 0;                    // 20: 16.16, 0 outside
    virtual void SetGlyphAdvance(int32_t n, int32_t advance) = 0;      // 21: later glyphs move with it
    // 22: the run's width: its glyphs' advances, or the width it was given
    // (tabs, inline objects; slot 23).
    virtual ZelReal GetWidth() = 0;
    virtual void SetWidth(ZelReal width) = 0;                          // 23
    // 24: a tab run's leader, repeated over the width (16.16); copied.
    virtual void SetLeader(const char16_t* text, int32_t length, int32_t width) = 0;
    virtual int32_t GetLeaderLength() = 0;                             // 25
    // 26: one matrix per glyph, or one for the whole run (count 1).
    virtual void SetGlyphMatrices(const ZelMatrix* matrices, int32_t count) = 0;
    virtual int32_t GetMatrixCount() = 0;                              // 27
    virtual ZelMatrix GetMatrix(int32_t n) = 0;                        // 28: identity outside
    // 29: an inline run's object (one reference kept); 30 it, one reference.
    virtual void SetInlineObject(IZelUnknown* object) = 0;
    virtual IZelUnknown* QueryInlineObject() = 0;                      // 30
    // 31: a group's matrix into its container's space (identity until set).
    virtual void SetTransform(const ZelMatrix& m) = 0;
    virtual ZelMatrix GetTransform() = 0;                              // 32

protected:
    ~IComposedRun() = default;
};

// IComposedRunContainer (0x2a9) on the composed line and on the groups.
class IComposedRunContainer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2a9};
    // 3: the line a group belongs to (null for a line itself, until set).
    virtual IComposedRunContainer* QueryParent() = 0;
    virtual void SetParent(IComposedRunContainer* parent) = 0;          // 4: not kept counted
    virtual void AddRun(IZelUnknown* run) = 0;                          // 5: one reference kept
    virtual int32_t GetRunCount() = 0;                                  // 6
    virtual IZelUnknown* QueryRun(int32_t n) = 0;                       // 7: null outside
    // 8: the room of the line (points) from tab index (-1: the whole
    // line's measure) and 9 the offset of that tab position.
    virtual ZelReal GetMeasure(int32_t tabIndex) = 0;
    virtual ZelReal GetTabOffset(int32_t tabIndex) = 0;
    virtual void SetMeasure(ZelReal width) = 0;                         // 10
    // 11: a tab position's measure and offset (index 0 up).
    virtual void SetTabMeasure(int32_t tabIndex, ZelReal width, ZelReal offset) = 0;
    virtual void SetHoldsSpecialText() = 0;                             // 12: a page-number or section field
    virtual bool16 HoldsSpecialText() = 0;                              // 13
    virtual void Complete() = 0;                                        // 14: every run added
    virtual bool16 IsComplete() = 0;                                    // 15

protected:
    ~IComposedRunContainer() = default;
};
