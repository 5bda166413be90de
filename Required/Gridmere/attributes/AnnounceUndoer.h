// The undo record of a notice that brackets an edit: one made before the
// edit announces the inverse when it is undone (after every store is back),
// one made after it announces the edit again when it is redone. The notice
// reaches the table through the UIDRef its announcement holds.
#pragma once

#include "Platform/Public/Undoer.h"

#include <functional>
#include <utility>

namespace gridmere {

class AnnounceUndoer final : public LeafUndoer {
public:
    AnnounceUndoer(std::function<void()> announce, bool onUndo) : m_announce(std::move(announce)), m_onUndo(onUndo) {}
    void Undo() override
    {
        if (m_onUndo)
            m_announce();
    }
    void Redo() override
    {
        if (!m_onUndo)
            m_announce();
    }
    void UndoNotices() override { Undo(); }
    void RedoNotices() override { Redo(); }

private:
    std::function<void()> m_announce;
    bool m_onUndo;
};

} // namespace gridmere
