// The two line-fitting strategies. The paragraph strategy chooses the
// breaks of a paragraph (up to its next forced line break) together: for
// each candidate the cheapest start over a window of earlier candidates,
// priced by the context's line cost, the chosen chain traced back from the
// last. The single-line strategy composes one line from its start record
// (record 0, or the kept record the line starts at): it
// extends the line candidate by candidate while it fits, and at the first
// that does not, backs off to the best earlier break and ends the run.
#pragma once

#include "Required/Linwright/composer/ComposeDriver.h"

#include <cstdint>
#include <vector>

namespace linwright {

class ComposerContext;

// What both strategies read of the line before the composition's start.
class CarriedStrategy : public LineFittingStrategy {
public:
    void Init(int32_t paragraphStart, int32_t paragraphLength, HeldLines* lines, int32_t targetKey,
              int32_t startIndex, bool atParagraphStart) override;

    double StartOffset() const { return m_startOffset; }
    uint8_t HyphenSeed() const { return m_hyphenSeed; }
    const std::vector<double>& CarriedValues() const { return m_carriedValues; }
    const std::vector<int32_t>& CarriedCounts() const { return m_carriedCounts; }

protected:
    // The carried entries and the start offset handed to the line state of
    // the record the composition starts from.
    void SeedFirstRecord(ComposerContext& context, int32_t at = 0) const;

    std::vector<double> m_carriedValues;
    std::vector<int32_t> m_carriedCounts;
    double m_startOffset = 0;
    // Carried from the line before; the line state keeps none of them yet.
    double m_carriedReals[3] = {0, -1.0, 0};
    int32_t m_carriedInt = 1;
    uint8_t m_hyphenSeed = 0;
    // The line before (when the composition starts inside the paragraph).
    bool m_hadLineBefore = false;
    HeldLine m_lineBefore;
};

class ParagraphStrategy final : public CarriedStrategy {
public:
    bool Start(ComposerContext& context, int32_t index, bool atParagraphStart) override;
    bool NextBreak(int32_t* index, ComposerContext& context) override;
    int32_t WindowStart() const { return m_windowStart; }
    int32_t LastMarker() const { return m_lastMarker; }

private:
    int32_t m_lastMarker = 0;
    int32_t m_windowStart = 0;
};

class SingleLineStrategy final : public CarriedStrategy {
public:
    void Init(int32_t paragraphStart, int32_t paragraphLength, HeldLines* lines, int32_t targetKey,
              int32_t startIndex, bool atParagraphStart) override;
    bool Start(ComposerContext& context, int32_t index, bool atParagraphStart) override;
    bool NextBreak(int32_t* index, ComposerContext& context) override;
    // The hyphen-history seed for n consecutive hyphenated lines before.
    static uint8_t SeedFor(int32_t n);
    const std::vector<int32_t>& MarkerIndices() const { return m_markerIndices; }
    // Over records the store keeps for the next lines (the per-line road),
    // the records past the settled break stay, measured as they are, and
    // only lose their line states; otherwise they go.
    void KeepRecordsPastBreak(bool keep) { m_keepPastBreak = keep; }

private:
    int32_t m_lineStart = 0; // the record before the index Start is given
    bool m_keepPastBreak = false;
    std::vector<int32_t> m_markerIndices;
    std::vector<double> m_markerWidths;
};

// The break to compose again from when an indent marker at b is met: the
// best break that ends the line before the marker's line; 0 when the
// marker is on the paragraph's first lines and nothing is composed again.
int32_t RestartBreak(ComposerContext& context, int32_t b);

} // namespace linwright
