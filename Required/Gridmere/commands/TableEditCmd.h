// The base of the table commands that hand the model an undo request and
// keep the undoer it fills. The host undoes and redoes a command's step by
// putting back the stored data it changed, then calls Undo or Redo: so the
// held undoer only replays what it tells others (notices, dropped caches,
// invalidated layout), never its edits, which would run twice.
#pragma once

#include "Platform/Public/ICommand.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Undoer.h"

#include <memory>

namespace gridmere {

// A new command name: `key` through the plug-in's string table.
ZelString* TableCommandName(const char* key);

// A table command that works on the items of its list (a table, a frame, a
// story) in their database, its step the host's: Run answers 0 or the error
// the command fails with, which leaves an error an inner command set first.
class CItemListTableCmd : public Command {
public:
    explicit CItemListTableCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override;
    void Do() override;
    virtual int32_t Run() = 0;
};

class CTableEditCmd : public Command {
public:
    explicit CTableEditCmd(IZelUnknown* boss) : Command(boss) {}
    // The change class told on the table's subject: the command's own class.
    virtual ClassID GetChangeClass();

protected:
    void Undo() override;
    void Redo() override;
    // One change on the table's subject (protocol IGridmere), by this command.
    void DoNotify() override;

    // The first item of the item list (the table).
    UIDRef Table();
    template <class I>
    InterfacePtr<I> TableInterface(ZelIID iid = I::kDefaultIID)
    {
        return InterfacePtr<I>(Table(), iid);
    }
    template <class I>
    InterfacePtr<I> Data(ZelIID iid = I::kDefaultIID)
    {
        return InterfacePtr<I>(this, iid);
    }
    // Replaces the held undoer.
    void Hold(std::unique_ptr<Undoer> undoer) { m_held = std::move(undoer); }
    // Do's refusal: the global error code 1, nothing changed, nothing held.
    static void Refuse();
    static ZelString* NameOf(const char* key) { return TableCommandName(key); }

private:
    void DropCaches();

    std::unique_ptr<Undoer> m_held;
};

} // namespace gridmere
