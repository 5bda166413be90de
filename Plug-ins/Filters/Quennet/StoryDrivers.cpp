// The parent story and story drivers.
#include "Plug-ins/Filters/Quennet/StoryDrivers.h"

#include "Plug-ins/Filters/Quennet/ChangeBracket.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"

#include <algorithm>

namespace quennet {

namespace {

constexpr int32_t kPlainTextReaderID = 9;

template <int32_t Type>
bool Is(int32_t type)
{
    return type == Type;
}

} // namespace

void ParentStoryDriver::Process()
{
    if (!GetReportsResult())
        StepProgress(ZelString("Processing stories..."), 1);
    PushElement();
    MapCurrentElement();
    if (GetKind() == kParentStoryDriver)
        ReportResult();
    DriveChildren();
}

StoryDriver::StoryDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent, int32_t kind)
    : BasicDriverSet(engine, element, parent, kind)
{
    if (const auto* story = dynamic_cast<const ParentStoryDriver*>(parent)) {
        m_story = story->GetStory();
        m_insertion = story->GetInsertionPosition();
    }
    m_storyStart = m_insertion;
}

void StoryDriver::Process()
{
    PushElement();
    MapCurrentElement();
    DriveChildren();
}

void StoryDriver::ShowProgress(const char* text)
{
    if (GetKind() != kTableStoryDriver)
        StepProgress(ZelString(text), GetReportsResult() ? 1 : 0);
}

void StoryDriver::Finish()
{
    // What the story's runs change in the host story is one change: the
    // database writes it back once, not once per run.
    {
        const ChangeBracket bracket(m_story.GetDataBase(), "Story");
        const bool plainText = GetReaderID() == kPlainTextReaderID;
        ShowProgress(plainText ? "Processing text..." : "Processing paragraph attributes...");
        RunPass(2, Is<84>);
        if (!plainText)
            ShowProgress("Processing character attributes...");
        const bool hadCharacterRun = std::find(MappedTypes().begin(), MappedTypes().end(), 10) != MappedTypes().end();
        RunPass(2, Is<10>);
        // The paragraph and character runs' text goes in here once their
        // mappers insert it.
        if (!m_failed) {
            RunPass(2, Is<129>);
            if (!hadCharacterRun)
                RunPass(2, Is<105>);
            RunPass(2, Is<65>);
            RunPass(2, Is<99>);
            RunPass(2, Is<156>);
            ShowProgress(plainText ? "Processing text..." : "Processing character attributes...");
            RunPass(2, Is<162>);
            RunPass(2, Is<174>);
            RunPass(2, Is<172>);
            RunPass(2, Is<169>);
            RunPass(2, Is<61>);
        }
    }
    DestroyMappers();
    // The parent is still open: the stack closes a story before its parent.
    if (auto* story = dynamic_cast<ParentStoryDriver*>(GetParent()))
        story->SetInsertionPosition(m_insertion + story->GetOffset());
}

void StoryDriver::AppendSource(std::string_view bytes, int32_t encoding)
{
    if (bytes.empty())
        return;
    const auto start = static_cast<int32_t>(m_source.size());
    m_source.append(bytes);
    m_runs.push_back({start, static_cast<int32_t>(m_source.size()) - 1, encoding});
}

EncodingRun StoryDriver::FindEncodingRun(int32_t position) const
{
    // The runs follow each other, so their ends ascend.
    const auto run = std::lower_bound(m_runs.begin(), m_runs.end(), position,
                                      [](const SourceEncodingRun& r, int32_t p) { return r.end < p; });
    if (run == m_runs.end())
        return {};
    return {run->encoding, run->end - position + 1};
}

StoryCursor& StoryDriver::GetCursor()
{
    m_cursor.bytes = m_source;
    return m_cursor;
}

} // namespace quennet
