// Stand-ins for the story mappers in driver tests and benchmarks: a parent
// story mapper that hands its driver a host story made beforehand, and a
// character run mapper that appends its piece of source text and counts its
// characters as inserted when the story's text goes in. Installed into the
// factory's rows (106 and 10) by StoryRows.
#pragma once

#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/StoryDrivers.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace quennet::test {

// A piece of a story's source: its bytes, their encoding and the host
// characters they stand for.
struct SourcePiece {
    std::string bytes;
    int32_t encoding = 0;
    int32_t characters = 0;
};

class StoryMapper final : public ElementMapper {
public:
    StoryMapper(orvelle::Element* element, int32_t owner, DriverSet& driver, UIDRef story)
        : ElementMapper(element, owner, driver), m_story(story)
    {}
    void Map(IDataBase*, UIDRef*, int32_t pass) override
    {
        if (auto* parent = dynamic_cast<ParentStoryDriver*>(&GetDriver()); parent && pass == 1)
            parent->SetStory(m_story);
    }

private:
    UIDRef m_story;
};

class SourceRunMapper final : public ElementMapper {
public:
    SourceRunMapper(orvelle::Element* element, int32_t owner, DriverSet& driver, SourcePiece piece)
        : ElementMapper(element, owner, driver), m_piece(std::move(piece))
    {}
    void Map(IDataBase*, UIDRef*, int32_t pass) override
    {
        auto* story = dynamic_cast<StoryDriver*>(&GetDriver());
        if (!story)
            return;
        if (pass == 1)
            story->AppendSource(m_piece.bytes, m_piece.encoding);
        else if (pass == 2)
            story->CountInserted(m_piece.characters);
    }

private:
    SourcePiece m_piece;
};

// Rows 106 and 10 for the seams' lifetime: every parent story gets the
// story, each character run the next piece (the pieces must outlive the
// rows and hold one per run).
class StoryRows {
public:
    StoryRows(const UIDRef& story, std::deque<SourcePiece>& pieces)
        : m_story(106,
                  [story](orvelle::Element* e, int32_t owner, DriverSet& driver) {
                      return std::unique_ptr<ElementMapper>(std::make_unique<StoryMapper>(e, owner, driver, story));
                  }),
          m_runs(10, [&pieces](orvelle::Element* e, int32_t owner, DriverSet& driver) {
              SourcePiece piece = std::move(pieces.front());
              pieces.pop_front();
              return std::unique_ptr<ElementMapper>(std::make_unique<SourceRunMapper>(e, owner, driver, piece));
          })
    {}

private:
    ScopedMapperRow m_story;
    ScopedMapperRow m_runs;
};

} // namespace quennet::test
