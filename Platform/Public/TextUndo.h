// Ranges of story text and the undo records of direct story edits.
//
// A direct edit of a story (ITextModel's Insert, Delete and the strand edits)
// answers an UndoInfo: a record that undoes and redoes that one edit on the
// story it names by UIDRef. A Compound_Undo collects the records of many
// edits (an import) and undoes them last first. Inside a command the step's
// snapshot already puts the story back: a command keeps its UndoInfo only
// for edits that must be replayed outside the history.
#pragma once

#include "Platform/Public/Undoer.h"

#include <cstdint>
#include <memory>
#include <vector>

class ITextModel;

// Characters [start, end) of a story; lean 0 ties an empty range to the
// character after it, 1 to the one before.
struct RangeData {
    int32_t start = 0;
    int32_t end = 0;
    int32_t lean = 0;

    int32_t Start() const { return start; }
    int32_t End() const { return end; }
    int32_t Length() const { return end - start; }
    bool operator==(const RangeData&) const = default;

    // Brings the range inside [0, length - margin] of the model's story (only
    // non-negative and ordered when model is null); end never before start.
    void ClipTo(ITextModel* model, int32_t margin = 0);
};

class UndoInfo final : public Undoer {
public:
    explicit UndoInfo(std::unique_ptr<Undoer> record) : m_record(std::move(record)) {}
    void Undo() override
    {
        if (m_record)
            m_record->Undo();
    }
    void Redo() override
    {
        if (m_record)
            m_record->Redo();
    }

private:
    std::unique_ptr<Undoer> m_record;
};

// The records of a run of story edits, as one undo record.
class Compound_Undo final : public Undoer {
public:
    void AddUndoInfo(std::unique_ptr<UndoInfo> info)
    {
        if (info)
            m_infos.push_back(std::move(info));
    }
    size_t Count() const { return m_infos.size(); }
    void Undo() override
    {
        for (auto it = m_infos.rbegin(); it != m_infos.rend(); ++it)
            (*it)->Undo();
    }
    void Redo() override
    {
        for (auto& info : m_infos)
            info->Redo();
    }

private:
    std::vector<std::unique_ptr<UndoInfo>> m_infos;
};
