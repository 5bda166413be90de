// The runs of styles and attribute overrides that the character and
// paragraph strands keep (IAttributeStrand, its own persistent section on
// the strand). The strand's IStrand tells it of text inserted, deleted and
// put back.
#pragma once

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

class IZelStream;

namespace host {

struct AttributeRun {
    int32_t length = 0;
    UID style = kInvalidUID;
    AttributeBossList overrides;
};
using AttributeRuns = std::vector<AttributeRun>;

class CAttributeRuns final : public CZelImplementation<IAttributeStrand> {
public:
    explicit CAttributeRuns(IZelUnknown* boss) : CZelImplementation(boss) {}
    std::unique_ptr<UndoInfo> ApplyStyle(int32_t start, int32_t length, UID style) override;
    std::unique_ptr<UndoInfo> ApplyOverrides(int32_t start, int32_t length, const AttributeBossList& list) override;
    UID GetStyleUID(int32_t index, int32_t* start, int32_t* length) override;
    const AttributeBossList* GetOverrides(int32_t index) override;

    // What the strand's IStrand passes on.
    void Inserted(int32_t index, int32_t count);
    std::unique_ptr<StrandPiece> Deleted(int32_t index, int32_t count);
    void Restore(int32_t index, int32_t count, const StrandPiece* piece);

    // The runs over [start, end) replaced by these (what the undo records do).
    void Replace(int32_t start, int32_t end, const AttributeRuns& runs);
    void ReadWrite(IZelStream* stream, ImplementationID);

private:
    int32_t StoryLength();
    // Runs covering the story (one when none was applied yet); false when
    // the story is gone.
    bool Cover();
    // A run boundary at index (inside the covered text); the run starting there.
    size_t Split(int32_t index);
    AttributeRuns Slice(size_t first, size_t last) const { return {m_runs.begin() + ptrdiff_t(first), m_runs.begin() + ptrdiff_t(last)}; }
    void MergeEqual();
    template <class Change>
    std::unique_ptr<UndoInfo> Edit(int32_t start, int32_t length, Change change);
    // The run holding index and its start; -1 outside the runs.
    ptrdiff_t RunAt(int32_t index, int32_t* runStart) const;

    AttributeRuns m_runs; // empty: no style and no override anywhere
};

} // namespace host
