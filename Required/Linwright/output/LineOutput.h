// Line output: a fitted line's glyphs become the host's composed-line
// objects. The line emission drives a LineOutputBuilder character by
// character; the builder decides where runs end (a new font, orientation,
// rotation or vertical offset flushes the run first), creates the host's
// run objects (glyph runs, tab runs with or without leaders, inline-object
// runs, and the groups of the two CJK nestings), places them on the line
// and accumulates the pen position. After EndLine the host owns the line.
//
// Calling order: BeginLine, AttachLine, SetFont, then per character one of
// the Add calls (8 AddRightIndentTab, 9 AddTab, 10 / 13 AddLineEnd, 24 / 25
// AddSpecialText, U+FFFC AddInlineObject, anything else AddGlyph); a new
// font, orientation or rotation, or a vertical offset that changes between
// neighbouring glyphs, calls FlushRun(false) and SetFont before the glyph;
// FlushRun(true) at the end; EndLine when the line is handed over.
//
// Positions in the glyph records are 16.16 from the line's start; the pen
// and widths are points. Traps: the glyph records and advances are read and
// written in place (trailing spaces may be squeezed, line ends get glyph
// -1), so they must outlive the line; pending tabs always drain before any
// other run starts.
#pragma once

#include "Required/Linwright/glyphs/RunFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IZelUnknown;

namespace linwright {

class ComposerContext;
class TabStops;

// One glyph of a line (x along it, y its vertical offset, the glyph; -1
// for no glyph: line and paragraph ends). The line builder's records.
using OutputGlyph = GlyphRecord;

// What line output asks of a run's font beyond what placement reads.
class OutputFont : public RunFont {
public:
    // Points the run sits below (positive) or above the baseline.
    virtual double BaselineOffset() const = 0;
    // 2: a font whose runs carry the second flag word 0x10000.
    virtual int32_t Kind() const { return 0; }
    // The font attaches what the host draws the run with (its face and
    // size) to a run object.
    virtual void AttachTo(IZelUnknown* run) const = 0;
    // The per-glyph transform values of the run's CJK settings (rotation,
    // slant); both 0 let one matrix stand for the whole run.
    virtual void GlyphTransform(double* rotation, double* slant) const
    {
        *rotation = 0;
        *slant = 0;
    }
    // The warichu line gap (points) of the font's settings; 0 without.
    virtual double WarichuLineGap() const { return 0; }
};

// Told of every run the builder adds (the composer's record of the line,
// and observers registered with AddRunObserver, in reverse order).
class OutputRunObserver {
public:
    virtual ~OutputRunObserver() = default;
    // run: the host's run object (IComposedRun), borrowed for the call;
    // x and width in points.
    virtual void RunAdded(IZelUnknown* run, double x, double width) = 0;
};

// Kinds of nesting (BeginGroup / EndGroup).
enum : int16_t { kOuterWarichuGroup = 1, kWarichuLineGroup = 2, kTateChuYokoGroup = 3 };

class LineOutputBuilder {
public:
    // tabs: the paragraph's tab stops (borrowed; null: default stops only).
    explicit LineOutputBuilder(ComposerContext& context, const TabStops* tabs = nullptr);
    ~LineOutputBuilder();
    LineOutputBuilder(const LineOutputBuilder&) = delete;
    LineOutputBuilder& operator=(const LineOutputBuilder&) = delete;

    // The line's reference ascent and descent (vertical placement).
    void SetReferenceMetrics(double ascent, double descent);

    // sink: told of every run (may be null); x the pen's start; glyphs the
    // line's records (one per character position and the end record);
    // advances 16.16 per glyph, or null.
    void BeginLine(OutputRunObserver* sink, double x, OutputGlyph* glyphs, int32_t* advances);
    // The host's line object (its run container); when the container has no
    // parent line yet it is given this one.
    void AttachLine(IZelUnknown* line);
    void SetFont(const OutputFont* font, bool vertical, bool rotated);
    void SetScale(int32_t tabIndex, double scale, double x);
    void ClearTabIndex() { m_tabIndex = -1; }

    // True when pending tabs were flushed first.
    bool AddGlyph();
    void AddTab();
    void AddLineEnd();
    void AddRightIndentTab();
    // A page-number or section marker expanding to n glyphs.
    void AddSpecialText(int32_t n);
    // A page-number or section marker of one character that shows n glyphs
    // of its own (their records and the end, x from the marker's record): a
    // glyph run of them alone, at the marker's place and as wide as its
    // advance, flagged for the host as standing for the one character
    // (kComposedRunSpecialText).
    void AddSpecialText(const OutputGlyph* shown, int32_t n);
    // An anchored object (the host's page item) width points wide.
    void AddInlineObject(IZelUnknown* object, double width);
    // Closes the current run; the pen position.
    double FlushRun(bool final);
    // The hyphen of a line that ends at a hyphenation point: a glyph run of
    // its own after FlushRun(true), the line's last, in font (one glyph,
    // width points), flagged for the host as standing for no character
    // (kComposedRunLineHyphen). The pen after it.
    double AddLineHyphen(const OutputFont* font, uint32_t glyph, double width);

    void BeginGroup(int16_t kind, double offset, double a, double b);
    void EndGroup(int16_t kind);
    // Closes every open group, tells the line it is complete, forgets it.
    void EndLine();

    void AddRunObserver(OutputRunObserver* observer) { m_observers.push_back(observer); }
    double Pen() const { return m_pen; }

private:
    struct NestedGroup;
    void FlushTabs();
    // Places a finished run: observers and the sink are told, the run goes
    // to the innermost group or the line.
    void EmitRun(IZelUnknown* run, double x, double width);
    IZelUnknown* NewGroup(int16_t kind, double x);
    void CloseTateChuYoko();
    void CloseWarichuLine();
    void CloseOuterWarichu();
    NestedGroup* Innermost() const { return m_groups.empty() ? nullptr : m_groups.back().get(); }

    ComposerContext& m_context;
    const TabStops* m_tabs;
    double m_refAscent = 0;
    double m_refDescent = 0;
    double m_scale = 1;
    double m_pen = 0;
    OutputRunObserver* m_sink = nullptr;
    const OutputFont* m_font = nullptr;
    const OutputFont* m_tabFont = nullptr;
    OutputGlyph* m_glyph = nullptr;
    int32_t* m_advance = nullptr;
    IZelUnknown* m_line = nullptr;      // one reference while attached
    IZelUnknown* m_container = nullptr; // the line's run container, one reference
    int32_t m_runCount = 0;
    int32_t m_tabCount = 0;
    int32_t m_tabIndex = -1;
    double m_scaleX = 0;
    int16_t m_orientation = 0;
    bool m_compressAllowed = false;
    bool m_vertical = false;
    bool m_tcyOpen = false;
    bool m_warichuOpen = false;
    bool m_specialRun = false; // the run being flushed shows a marker's text
    std::vector<OutputRunObserver*> m_observers;
    std::vector<std::unique_ptr<NestedGroup>> m_groups; // innermost last
    NestedGroup* m_outerWarichu = nullptr;
    std::vector<bool> m_rightIndentTab; // per pending tab
};

} // namespace linwright
