// Tab stops of a paragraph: the stop a tab at a position goes to (the
// host's tab-settings value 0x1b05, with the left indent as a stop of its
// own), the tab's width for the text the stop aligns, the advance of a tab
// in a candidate line of the paragraph strategy (reals, from break
// records) and the shift of glyph positions after each tab of a set line
// (16.16 fixed point). Trap: a tab's width is never negative; a right or
// centred stop whose text is wider than the room before it gives 0.
#pragma once

#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Public/TabStop.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace linwright {

enum : int32_t { kTabLeft = 0, kTabCentre = 1, kTabRight = 2, kTabOnCharacter = 3 };
constexpr char16_t kTabChar = 9;
constexpr char16_t kRightIndentTab = 8;
// Past the paragraph's own stops, stops stand every this many points.
constexpr double kDefaultTabInterval = 36;
// A right-indent tab on a line that ends in a tab goes this far past the edge.
constexpr double kRightIndentOverrun = 500;

struct FoundStop {
    TabStop stop;      // position relative to the offset asked with
    bool real = false; // one of the paragraph's stops (not a default one)
};

class TabStops {
public:
    // stops: the paragraph's (borrowed, may be null: default stops only).
    TabStops(const TabStopTable* stops, double leftIndent) : m_stops(stops), m_leftIndent(leftIndent) {}
    // The stop after x + offset; the left indent stops a tab before it
    // unless a real stop comes first.
    FoundStop StopAt(double x, double offset) const;
    double LeftIndent() const { return m_leftIndent; }

private:
    const TabStopTable* m_stops;
    double m_leftIndent;
};

// e = p - x, less the aligned text (half of it centred); never negative.
double TabWidth(double x, double stopPosition, int32_t alignment, double alignedWidth);

// Over a set line's characters (and their glyph positions, 16.16, one more
// than the characters: the line's end).
int32_t NextTab(std::u16string_view chars, int32_t from);
int32_t FindCharacter(std::u16string_view chars, int32_t from, int32_t to, char16_t c);
int32_t LastDigitEnd(std::u16string_view chars, int32_t from, int32_t to);
// From the glyph after the tab to end, trailing blanks, line ends and
// ignorable characters left out; nestedWidth (a nested run after the text)
// counts when end is the text's end.
double AlignedWidth(std::u16string_view chars, const std::vector<int32_t>& positions, int32_t tab, int32_t end,
                    double nestedWidth = 0);
double DigitAlignedWidth(std::u16string_view chars, const std::vector<int32_t>& positions, int32_t tab,
                         int32_t end, double nestedWidth = 0);

// A set line as the line output holds it.
struct TabLine {
    std::u16string_view chars;
    std::vector<int32_t> positions; // 16.16, chars.size() + 1 entries
    double rightEdge = 0;
};
// Shifts the glyph positions after every tab of the line. The widths given
// to each tab (points), in order.
std::vector<double> ApplyTabs(TabLine& line, const TabStops& stops);

// The characters of the paragraph being composed, by position from its start.
class TabCharacters {
public:
    virtual ~TabCharacters() = default;
    virtual char16_t CharAt(int32_t position) = 0;
};

// The tab advance of the paragraph strategy's candidate lines: the records
// of the context's store, the paragraph's stops and indents.
class ParagraphTabAdvance final : public TabAdvanceSource {
public:
    ParagraphTabAdvance(BreakRecordStore& store, const TabStops& stops, double firstLineIndent,
                        TabCharacters* chars)
        : m_store(store), m_stops(stops), m_firstLineIndent(firstLineIndent), m_chars(chars)
    {
    }
    double TabAdvance(double x, int32_t tabBreak, int32_t nextBreak, const LineState* state, int32_t tile) override;

private:
    // The width of the records' text from the break after the tab up to
    // text position `to` (interpolated inside the record that holds it).
    double WidthTo(int32_t tabBreak, int32_t nextBreak, int32_t to) const;

    BreakRecordStore& m_store;
    TabStops m_stops;
    double m_firstLineIndent;
    TabCharacters* m_chars;
};

} // namespace linwright
