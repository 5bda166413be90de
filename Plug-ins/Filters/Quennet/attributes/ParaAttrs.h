// The running attribute values of text being converted: one ParaAttrs per
// story (and one per converted paragraph style), owning its character,
// hyphenation and justification records. Every field starts at an "unset"
// marker no converted value can equal, so the first value of each attribute
// always counts as a change. Reals start as NaN, which equals nothing: -1.0
// is itself a value (a full-colour tint, automatic leading, an indent or a
// shift of -1 pt) and as a marker would make such a first value no change.
// Integers start at -1 (no converted choice or count is negative), UIDs
// invalid.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace quennet {

inline constexpr double kUnsetReal = std::numeric_limits<double>::quiet_NaN();
// Converted UIDs are never this (a converter without one throws), so it
// serves as the UIDs' unset marker.
inline constexpr UID kUnsetUID = kInvalidUID;

// Character values.
struct CharAttrs {
    double kerning = kUnsetReal;
    double baselineShift = kUnsetReal;
    double pointSize = kUnsetReal;
    double leading = kUnsetReal;
    double tracking = kUnsetReal;
    double horizontalScale = kUnsetReal;
    double verticalScale = kUnsetReal;
    double tintFraction = kUnsetReal; // the colour step's fill tint
    double fillTint = kUnsetReal;     // the tint step's
    double tsume = kUnsetReal;
    int32_t characterCase = -1;
    int32_t position = -1;
    int32_t characterAlignment = -1;
    UID fillColor = kUnsetUID;
    UID strokeColor = kUnsetUID;
    UID fontFamily = kUnsetUID;
    int32_t language = -1; // the engine's language value
    std::optional<ZelString> fontStyle; // empty: unset
    int16_t outline = -1;
    int16_t figureStyle = -1;
    int16_t strikethrough = -1;
    int16_t underline = -1;
    int16_t ligatures = -1;
    int16_t noBreak = -1;
};

struct HyphAttrs {
    int32_t mode = -1;
    int32_t capitals = -1;
    int32_t minimumBefore = -1;
    int32_t minimumAfter = -1;
    int32_t shortestWord = -1;
    int32_t ladderLimit = -1;
    double zone = kUnsetReal;
};

// The nine justification values, host fractions as the source gives them.
struct JustAttrs {
    double desiredGlyph = kUnsetReal;
    double desiredLetter = kUnsetReal;
    double desiredWord = kUnsetReal;
    double maximumGlyph = kUnsetReal;
    double maximumLetter = kUnsetReal;
    double maximumWord = kUnsetReal;
    double minimumGlyph = kUnsetReal;
    double minimumLetter = kUnsetReal;
    double minimumWord = kUnsetReal;
};

// A paragraph rule, above or below.
struct RuleAttrs {
    int32_t mode = -1;
    double leftIndent = kUnsetReal;
    double rightIndent = kUnsetReal;
    double offset = kUnsetReal;
    double stroke = kUnsetReal;
    double tint = kUnsetReal;
    UID color = kUnsetUID;
    int16_t overprint = -1;
};

// The paragraph state record. Attribute conversion reads and writes its
// fields and never creates or deletes one.
class ParaAttrs {
public:
    ParaAttrs() = default;
    ParaAttrs(const ParaAttrs&) = default;
    ParaAttrs& operator=(const ParaAttrs&) = default;
    virtual ~ParaAttrs() = default;

    CharAttrs& Char() { return m_char; }
    HyphAttrs& Hyph() { return m_hyph; }
    JustAttrs& Just() { return m_just; }

    double firstIndent = kUnsetReal;
    double leftIndent = kUnsetReal;
    double rightIndent = kUnsetReal;
    double spaceBefore = kUnsetReal;
    double spaceAfter = kUnsetReal;
    double autoLeading = kUnsetReal;
    double leading = kUnsetReal;
    int32_t breakBefore = -1;
    int32_t keepOption = -1;
    int32_t bodyAlignment = -1;
    int32_t lastLineAlignment = -1;
    int32_t gridAlignment = -1;
    int32_t kinsokuHang = -1;
    int32_t characterAlignment = -1;
    int32_t hjStyle = -1; // the engine ID of the hyphenation style
    int32_t language = -1; // the engine's language value
    int16_t ruleAboveOn = 0;
    int16_t ruleBelowOn = 0;
    int16_t dropCapCharacters = -1;
    int16_t dropCapLines = -1;
    int16_t keepLastLines = -1;
    int16_t keepFirstLines = -1;
    int16_t keepWithNextLines = -1;
    RuleAttrs ruleAbove;
    RuleAttrs ruleBelow;

private:
    CharAttrs m_char;
    HyphAttrs m_hyph;
    JustAttrs m_just;
};

} // namespace quennet
