/*
 * Runs groups of undo records and hands over the records a request has collected. Undo and its
 * notices go through a group backwards, redo and its notices forwards, so each step meets the
 * state it left behind. A request that wants no undo is one shared, stateless object.
 */
#include "Platform/Public/Undoer.h"

namespace {

class NotRequiredRequest final : public UndoerRequest {
public:
    bool16 IsUndoWanted() const override { return kFalse; }
    // The record is owned by the parameter, so it is deleted here.
    void TakeUndoer(std::unique_ptr<Undoer>) override {}
};

NotRequiredRequest gNotRequired;

} // namespace

UndoerRequest& UndoerRequest::kNotRequired = gNotRequired;

void CompositeUndoer::Undo()
{
    for (auto it = m_undoers.rbegin(); it != m_undoers.rend(); ++it)
        (*it)->Undo();
}

void CompositeUndoer::Redo()
{
    for (auto& undoer : m_undoers)
        undoer->Redo();
}

void CompositeUndoer::UndoNotices()
{
    for (auto it = m_undoers.rbegin(); it != m_undoers.rend(); ++it)
        (*it)->UndoNotices();
}

void CompositeUndoer::RedoNotices()
{
    for (auto& undoer : m_undoers)
        undoer->RedoNotices();
}

std::unique_ptr<Undoer> SingleUndoerRequest::OrphanUndoer()
{
    std::vector<std::unique_ptr<Undoer>> collected;
    // Empties the request first, so it can collect again and no record is owned twice.
    collected.swap(m_undoers);
    if (collected.empty())
        return std::make_unique<NullUndoer>();
    if (collected.size() == 1)
        return std::move(collected.front());
    auto composite = std::make_unique<CompositeUndoer>();
    for (auto& u : collected)
        composite->Append(std::move(u));
    return composite;
}
