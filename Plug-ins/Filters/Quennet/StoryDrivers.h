// The drivers of stories. A parent story (106) gets a ParentStoryDriver,
// whose mapper makes the host story; each of its child stories (105) gets a
// StoryDriver, which keeps the story's source text while its runs stream
// past and, once the child story is complete, runs the run mappers' later
// passes in a fixed order: paragraph runs, character runs, then (unless the
// text could not go in) tabs, the child story's own mapper when it had no
// character run, inline objects, ruby, tate-chu-yoko, kenten and warichu
// runs, hyperlink sources and anchors and index entries.
#pragma once

#include "Plug-ins/Filters/Quennet/DriverStack.h"
#include "Plug-ins/Filters/Quennet/attributes/WarichuRange.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quennet {

class ParentStoryDriver final : public BasicDriverSet {
public:
    ParentStoryDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent, int32_t kind)
        : BasicDriverSet(engine, element, parent, kind)
    {}

    // "Processing stories..." unless it reports its result, the story's
    // mapper, the result reported outside a table, then the child stories.
    void Process() override;

    // The host story the parent story's mapper made; the child stories put
    // their text into it. Unset: nothing is applied to text.
    void SetStory(const UIDRef& story) { m_story = story; }
    const UIDRef& GetStory() const { return m_story; }
    // Where the next child story's text goes, and what is added to the
    // position a child story hands back.
    int32_t GetInsertionPosition() const { return m_insertion; }
    void SetInsertionPosition(int32_t position) { m_insertion = position; }
    int32_t GetOffset() const { return m_offset; }
    void SetOffset(int32_t offset) { m_offset = offset; }

private:
    UIDRef m_story;
    int32_t m_insertion = 0;
    int32_t m_offset = 0;
};

// One stretch of the source text in one encoding: units [start, end], end
// included.
struct SourceEncodingRun {
    int32_t start = 0;
    int32_t end = 0;
    int32_t encoding = -1;
};

class StoryDriver final : public BasicDriverSet {
public:
    // Takes the story and the insertion position of its parent story
    // driver (none: no story, position 0).
    StoryDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent, int32_t kind);
    void Process() override;
    // The later passes in the story's order, then destroys the mappers and
    // hands the insertion position, past what this story inserted, back to
    // the parent story driver.
    void Finish() override;

    // The run mappers append the story's source bytes, each piece with its
    // encoding (-2: two-byte units; else a script code).
    void AppendSource(std::string_view bytes, int32_t encoding);
    // The first encoding run whose end is not before the position: its
    // encoding and the units left in it from there; encoding -1 when none.
    EncodingRun FindEncodingRun(int32_t position) const;
    // How far source positions have been turned into host characters (the
    // warichu runs go on from there), over the source appended so far.
    StoryCursor& GetCursor();

    const UIDRef& GetStory() const { return m_story; }
    // Host positions: where the story's text starts, and what is added to
    // a run's position within it.
    int32_t GetStoryStart() const { return m_storyStart; }
    int32_t GetOffset() const { return m_offset; }
    // Characters the story inserted; the insertion position moves past them.
    void CountInserted(int32_t count) { m_insertion += count; }
    int32_t GetInsertionPosition() const { return m_insertion; }
    // Set when the text could not be inserted as the runs claim: the passes
    // after the insertion are skipped.
    void SetFailed() { m_failed = true; }
    bool Failed() const { return m_failed; }

private:
    void ShowProgress(const char* text);

    UIDRef m_story;
    int32_t m_insertion = 0;
    int32_t m_storyStart = 0;
    int32_t m_offset = 0;
    std::string m_source;
    std::vector<SourceEncodingRun> m_runs;
    StoryCursor m_cursor;
    bool m_failed = false;
};

} // namespace quennet
