// The warichu run mapper: a warichu run (174) of a child story sets warichu
// over its text. Pass 1 reads the run's source positions; pass 2, once the
// story's text is in (the story driver runs it), turns them into host
// characters from the story's cursor on and applies the run's warichu
// attributes (its first child) over them as overrides of the story's
// characters. Outside a story driver, or for a range the story does not
// hold, it applies nothing; a conversion exception ends it quietly.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"

#include <cstdint>

namespace quennet {

class StoryDriver;

class WarichuRunMapper : public ElementMapper {
public:
    WarichuRunMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver);
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;

private:
    StoryDriver* m_story; // the driver that made it, when a story driver
    int32_t m_start = 0;
    int32_t m_end = 0;
    int32_t m_length = 0;
};

} // namespace quennet
