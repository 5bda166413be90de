// Undo records of editing operations. An editing operation takes an
// UndoerRequest: it asks the request whether undo is wanted (op 1) and, if
// so, hands it one record per step in the order of the steps (op 2) before
// it changes anything. UndoerRequest::kNotRequired wants nothing. A record
// never holds a pointer to a live object: it keeps the object's UIDRef and
// instantiates it when it runs.
//
// A record that must undo a complex operation runs the inverse operation
// once with a fresh SingleUndoerRequest and keeps what that produced
// (OrphanUndoer); the kept record's Redo and Undo then serve.
#pragma once

#include "Platform/Public/IDType.h"

#include <memory>
#include <vector>

class Undoer {
public:
    virtual ~Undoer() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // What the record tells others when the host has already put the stored
    // data back (a command's step undone or redone): notices, dropped caches,
    // invalidated layout; it changes no stored data. Nothing by default.
    virtual void UndoNotices() {}
    virtual void RedoNotices() {}
};

// The base of the records of one step.
class LeafUndoer : public Undoer {};

// The record of an edit that had nothing to do.
class NullUndoer final : public LeafUndoer {
public:
    void Undo() override {}
    void Redo() override {}
};

// Records of several steps: undone last first, redone first first.
class CompositeUndoer final : public Undoer {
public:
    void Append(std::unique_ptr<Undoer> undoer)
    {
        if (undoer)
            m_undoers.push_back(std::move(undoer));
    }
    size_t Count() const { return m_undoers.size(); }
    void Undo() override;
    void Redo() override;
    void UndoNotices() override;
    void RedoNotices() override;

private:
    std::vector<std::unique_ptr<Undoer>> m_undoers;
};

class UndoerRequest {
public:
    virtual ~UndoerRequest() = default;
    // op 1: whether the edit should hand over records.
    virtual bool16 IsUndoWanted() const = 0;
    // op 2: takes a record; a request that wants none deletes it.
    virtual void TakeUndoer(std::unique_ptr<Undoer> undoer) = 0;

    // The request that wants no undo.
    static UndoerRequest& kNotRequired;
};

// Collects the records of one edit (of any number of steps).
class SingleUndoerRequest : public UndoerRequest {
public:
    bool16 IsUndoWanted() const override { return kTrue; }
    void TakeUndoer(std::unique_ptr<Undoer> undoer) override
    {
        if (undoer)
            m_undoers.push_back(std::move(undoer));
    }
    // Hands the collected records over: a NullUndoer when there were none,
    // the record itself when there was one, else a CompositeUndoer of them.
    // The request is empty afterwards.
    std::unique_ptr<Undoer> OrphanUndoer();
    size_t Count() const { return m_undoers.size(); }

private:
    std::vector<std::unique_ptr<Undoer>> m_undoers;
};

// The same for an edit made of several sub-edits, each handing in its own.
class CompositeUndoerRequest final : public SingleUndoerRequest {};
