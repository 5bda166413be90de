// The compose operation between the host's call and the hand-over of lines:
// the composition mode a paragraph takes, the protocol both line-fitting
// strategies speak, and the driver that asks the break-record store for one
// candidate after another, lets the strategy decide each, traces the chosen
// breaks back and hands the lines to the line container.
#pragma once

#include "Required/Linwright/breaks/BreakRecordStore.h"

#include <cstdint>
#include <vector>

namespace linwright {

class ComposerContext;

// Composition modes.
enum : int32_t {
    kModeParagraphFromStart = 0,
    kModeParagraphInside = 1,
    kModeSingleShort = 2, // a paragraph of at most 2 characters
    kModeNothing = 3,
    kModeSingleFromStart = 4, // long paragraph, or warichu in the Japanese composer
    kModeSingleInside = 5,
};

// Paragraphs longer than this are fitted line by line.
constexpr int32_t kLongParagraph = 8000;

// What the mode rule reads of the story and the line container.
class ModeFacts {
public:
    virtual ~ModeFacts() = default;
    // The paragraph that holds index (start and length).
    virtual void ParagraphAt(int32_t index, int32_t* start, int32_t* length) = 0;
    virtual int32_t StoryEnd() = 0; // one past the story's last character
    virtual char16_t CharacterAt(int32_t index) = 0;
    // A warichu run (its attribute answering true) between from and to.
    virtual bool HasWarichu(int32_t from, int32_t to) = 0;
    // The line that holds index answers its continuation query true.
    virtual bool LineContinues(int32_t index) = 0;
    // The container restarts at index (it may rewrite the target key and
    // the start offset).
    virtual void RestartAt(int32_t index, int32_t paragraphStart, int32_t* targetKey, double* startOffset) = 0;
};

// The paragraph composer's mode for a call at *startIndex, which it may move
// back (to the start of the line the container restarts).
int32_t ChooseCompositionMode(ModeFacts& facts, bool japanese, int32_t* startIndex, int32_t* targetKey,
                              double* startOffset);

// What a strategy reads of a line the container already holds.
struct HeldLine {
    int32_t start = 0; // text index of its first character
    int32_t ownerKey = 0;
    double carriedReals[3] = {0, -1.0, 0};
    int32_t carriedInt = 1;
    std::vector<double> carriedValues; // entries handed on to the next line
    std::vector<int32_t> carriedCounts;
    double offset = 0; // its start offset
    bool endsWithHyphen = false;
};

// The line container's lines, as the strategies ask them.
class HeldLines {
public:
    virtual ~HeldLines() = default;
    // The line that holds index; false when there is none.
    virtual bool LineContaining(int32_t index, HeldLine* out) = 0;
};

// The protocol of both line-fitting strategies.
class LineFittingStrategy {
public:
    virtual ~LineFittingStrategy() = default;
    // Reads the paragraph range and the carry-over values of the line
    // before startIndex (lines may be null: there is none).
    virtual void Init(int32_t paragraphStart, int32_t paragraphLength, HeldLines* lines, int32_t targetKey,
                      int32_t startIndex, bool atParagraphStart) = 0;
    // Seeds break record 0.
    virtual bool Start(ComposerContext& context, int32_t index, bool atParagraphStart) = 0;
    // Decides for the candidate at index (it may move the index back);
    // false ends the composition there.
    virtual bool NextBreak(int32_t* index, ComposerContext& context) = 0;
    int32_t ParagraphStartIndex() const { return m_paragraphStart; }
    int32_t ParagraphEndIndex() const { return m_paragraphEnd; }

protected:
    int32_t m_paragraphStart = 0;
    int32_t m_paragraphEnd = 0;
};

// One driver run's arguments.
struct DriverRun {
    StoryIdentity story;
    BreakSource* source = nullptr; // the paragraph's root element
    LineSink* sink = nullptr;      // null: the lines stay in the store
    int32_t startIndex = 0;
    bool atParagraphStart = true;
    double startOffset = 0;
    int32_t heightMetric = 0;
    // Where the line before the first one ends: the first line is placed
    // after it (column 0 at y 0: the frame's top).
    int32_t column = 0;
    double y = 0;
    int32_t japanese = 0;
    int16_t vertical = 0;
    // The per-line road over the records the store keeps: the text index
    // of the paragraph's start (the store's PrepareLine). -1: the store is
    // prepared for a composition from startIndex (Prepare).
    int32_t paragraphIndex = -1;
};

// The driver: one strategy over the store from the start index; the last
// record the run reached (the chosen chain ends there), 0 when none. Over
// kept records (paragraphIndex set) the run starts at the record the line
// starts at and the records stay as they are: nothing is traced back.
// The paragraph's attributes and the cost settings are the caller's
// (BeginParagraph, then LoadCostSettings).
int32_t RunDriver(ComposerContext& context, LineFittingStrategy& strategy, const DriverRun& run);

} // namespace linwright
