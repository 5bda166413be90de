// A paragraph's drop cap on the host's lines. Its first line holds the
// block (the drop cap element, its characters at the block's size, their
// baseline the drop depth below the line's); each later line the block
// reaches starts beside it: the line before it carries the block's width
// as an intrusion, one line less each line, which the line's placement
// takes from its room. The line before is the host's wax line (the host
// puts each line it composes before it asks for the next), so a line knows
// its number in the paragraph without the paragraph being composed again.
#pragma once

#include "Required/Linwright/composer/ComposeDriver.h"
#include "Required/Linwright/elements/DropCapElement.h"
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/output/LineOutput.h"
#include "Required/Linwright/shaping/RunValues.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class ITextModel;

namespace linwright {

// The drop cap's fonts from the run values of its styles: the size, the
// capitals' height (the top of "H") or the em box at size 1, the automatic
// leading (the face's ascent, descent and gap) and the explicit kern value
// after the last character times its em (the tracking after it is in its
// glyph records, scaled with them).
class RunValuesDropCapFonts final : public DropCapFonts {
public:
    explicit RunValuesDropCapFonts(RunValuesReader& reader) : m_reader(reader) {}
    double PointSize(IZelUnknown* style) override;
    double UnitHeight(IZelUnknown* style, bool roman) override;
    double Leading(IZelUnknown* style) override;
    double SpaceAfter(IZelUnknown* style) override;

private:
    RunValuesReader& m_reader;
};

// The fonts of a drop cap's characters on the line: each style's font at
// the block's scale, set the drop depth below the baseline.
class DropCapOutputStyles final : public OutputStyles {
public:
    DropCapOutputStyles(OutputStyles& styles, double scale, double dropDepth)
        : m_styles(styles), m_scale(scale), m_dropDepth(dropDepth)
    {
    }
    ~DropCapOutputStyles() override;
    const OutputFont* FontOf(IZelUnknown* style) override;
    bool Japanese() const override { return m_styles.Japanese(); }
    int32_t MarkerLength(int32_t textIndex) override { return m_styles.MarkerLength(textIndex); }
    IZelUnknown* InlineObjectAt(int32_t textIndex, double* width) override
    {
        return m_styles.InlineObjectAt(textIndex, width);
    }

private:
    OutputStyles& m_styles;
    double m_scale, m_dropDepth;
    std::unordered_map<const OutputFont*, std::unique_ptr<OutputFont>> m_fonts;
};

// The line before startIndex as the strategy reads it when the paragraph's
// drop cap reaches the line at startIndex: it carries the block's right
// edge (from the frame's edge) for the lines the block has left.
class DropCapHeldLines final : public HeldLines {
public:
    DropCapHeldLines(double intrusion, int32_t count) : m_intrusion(intrusion), m_count(count) {}
    bool LineContaining(int32_t index, HeldLine* out) override;

private:
    double m_intrusion;
    int32_t m_count;
};

// The number in its paragraph of the host's line that ends right before
// startIndex, when the paragraph's first line is the host's and both stand
// in parcel (0: not so).
int32_t HostLineNumberBefore(ITextModel* model, int32_t paragraphStart, int32_t startIndex, int32_t parcel);

} // namespace linwright
