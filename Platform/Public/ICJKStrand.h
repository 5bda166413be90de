// The CJK story strand: which ranges of a story's text form ruby groups,
// and the ruby attributes each group was given. Orientyl carries it
// (class 0x420c); a story has it once ruby was applied or pasted into it,
// and from then on its runs cover the whole story. Importers and the
// conversion of older documents apply ruby ranges through IAsianRunData on
// the strand (ITextModel::QueryStrand(kAsianStrandBoss, ...)).
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/TextUndo.h"

#include <memory>

constexpr ClassID kAsianStrandBoss{0x420c};

// IAsianRunData (0x420b) on the strand.
class IAsianRunData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x420b};
    // 3: sets [*start, *start + *length) (clipped to the story) to a run of
    // its own: a ruby group when the list turns ruby on (kRubyAttrBoss
    // 0x422d true, or without it a non-empty ruby text 0x422e), keeping a
    // copy of the list, else a plain run without a list; a run the range
    // begins or ends inside keeps only its part outside the range, as a
    // plain run. Null, nothing changed, for an empty range, or when the list
    // holds neither ruby attribute and force is false; else the record that
    // puts the runs back (null too when recordUndo is false).
    virtual std::unique_ptr<UndoInfo> ApplyRuby(int32_t* start, int32_t* length, const AttributeBossList* attributes,
                                                bool16 force, bool16 recordUndo) = 0;
    // 4: the ruby flag of the run holding position (non-zero: a group), the
    // length from position to the run's end and the run's start; outside
    // the runs 0 with length 0 (a negative position: start = position).
    virtual int16_t GetRunAt(int32_t position, int32_t* length, int32_t* start) = 0;
    // 5: the ruby attributes of the group holding position; null for a
    // plain run or outside the runs. Borrowed: valid until the next edit.
    virtual const AttributeBossList* GetRunAttributes(int32_t position) = 0;
    // 6: the number of runs.
    virtual int32_t CountRuns() = 0;

protected:
    ~IAsianRunData() = default;
};
