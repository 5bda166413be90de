// ICmdUtils (utility 0xfe10, Utils<ICmdUtils>): the command processor as
// plug-ins reach it. Results are the global error code after the command
// (0 success, 1 failure, 2 cancelled; IErrorUtils). Undo and redo cover every
// database the host has open; the history is one for the session.
#pragma once

#include "Platform/Public/ICommand.h"

class ICommandSequence : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1017};
    virtual void SetName(const ZelString& name) = 0; // 3: the step's name (else the first command's)
    virtual void GetName(ZelString* name) = 0;       // 4
    // 5, 6, of a local sequence (ICmdUtils slot 21): what its commands
    // changed in the databases the enclosing step's snapshot puts back and
    // forward, so these run only what they keep outside them (their own
    // Undo and Redo) and answer 0; 1 for a sequence that is not local.
    virtual int32_t UndoLocal() = 0;
    virtual int32_t RedoLocal() = 0;

protected:
    ~ICommandSequence() = default;
};

class ICmdUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe10};

    // 3: a new command of the class with one reference; null when the class
    // has no ICommand.
    virtual ICommand* CreateCommand(ClassID cls) = 0;
    // 4: runs the command now: Do, the model-change notice (ICommand.h), then
    // DoNotify; on failure (a code set, or an exception in any of them) its
    // changes are put back. Inside another command or a sequence its changes
    // are part of that step. A global error code already set answers at once,
    // unrun.
    virtual int32_t ProcessCommand(ICommand* cmd) = 0;
    // 5: queues the command (one reference taken) to run after the running
    // command, or at the next ProcessScheduledCommands; answers 0, or 1 for null.
    virtual int32_t ScheduleCommand(ICommand* cmd) = 0;
    // 6: runs the queue; the last command's result (0 when empty).
    virtual int32_t ProcessScheduledCommands() = 0;
    // 7: a sequence: commands until EndCommandSequence form one step. Null
    // when one cannot be made.
    virtual ICommandSequence* BeginCommandSequence() = 0;
    // 8: closes it (and releases it); the step is kept when anything changed.
    virtual int32_t EndCommandSequence(ICommandSequence* seq) = 0;
    // 9: puts back what the sequence changed so far and closes it.
    virtual void AbortCommandSequence(ICommandSequence* seq) = 0;
    virtual bool16 CanUndo() = 0;                       // 10
    virtual bool16 CanRedo() = 0;                       // 11
    virtual void GetUndoName(ZelString* name) = 0;      // 12: empty when there is nothing to undo
    virtual void GetRedoName(ZelString* name) = 0;      // 13
    // 14: puts the last step back; 0, or 1 when there is nothing to undo or
    // it failed (a command's own Undo or an observer threw, or set the global
    // error code, which then says why). A failed undo still puts the step's
    // stored changes back and makes it the step to redo: only what the
    // failing command keeps outside the databases may be amiss.
    virtual int32_t Undo() = 0;
    virtual int32_t Redo() = 0;                         // 15: the same the other way
    virtual int32_t GetUndoCount() = 0;                 // 16
    // 17, 18: the database's command manager records undo steps (1) or not
    // (0). What commands change while it does not record is saved like any
    // change but belongs to no undo step. Set answers the state before.
    virtual int32_t GetRecordingState(IDataBase* db) = 0;
    virtual int32_t SetRecordingState(IDataBase* db, int32_t state) = 0;
    // 19: bounds the history: at most maxSteps undo steps, and at most
    // maxBytes held by the undo and redo steps together (their before and
    // after images and the records of their changes). Past either the
    // oldest undo steps are dropped and can no longer be undone; the newest
    // step is always kept. Answers 0, or 1 (and changes nothing) for a
    // limit below 1. By default 100 steps and 256 MB.
    virtual int32_t SetUndoHistoryLimit(int32_t maxSteps, int64_t maxBytes) = 0;
    virtual void GetUndoHistoryLimit(int32_t* maxSteps, int64_t* maxBytes) = 0; // 20
    // 21: ends the sequence as a local one: inside a running command (or an
    // outer sequence) its commands stay part of that step, and the caller
    // gets the sequence (one reference) to undo and redo with its own
    // undoer; outside any, it ends as EndCommandSequence does and the step
    // joins the history. Null, the sequence closed as EndCommandSequence
    // closes it, when it failed or is not open.
    virtual ICommandSequence* EndAndCreateLocalCmdSequence(ICommandSequence* seq) = 0;

protected:
    ~ICmdUtils() = default;
};

// IErrorUtils (utility 0xfe11): the host's global error code and the texts of
// the codes. The code stays set until someone clears it; ProcessCommand
// answers it.
class IErrorUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe11};
    enum : int32_t { kSuccess = 0, kFailure = 1, kCancel = 2 };

    // 3: sets the code; the optional text explains it (GetGlobalErrorString).
    virtual void ZelSetGlobalErrorCode(int32_t code, const ZelString* text = nullptr) = 0;
    virtual int32_t ZelGetGlobalErrorCode() = 0;                   // 4
    // 5: the text given with the code, else the code's registered key
    // translated, else "Error <code>"; empty for success.
    virtual ZelString GetGlobalErrorString() = 0;
    // 6: the string key shown for a code (plug-ins register theirs at Load).
    virtual void RegisterErrorString(int32_t code, const ZelString& key) = 0;
    // 7: the key registered for the code, else the message an error-string
    // service (IErrorStringService) gives for it, translated; else "Error
    // <code>".
    virtual ZelString GetErrorString(int32_t code) = 0;
    // 8: the text of the code in the ErrorStringTable resource of that name
    // of the current resource file (WBaseResourceAccess); empty when there is
    // none.
    virtual ZelString LoadErrorStringFromRsrc(int32_t code, int32_t resourceName, int32_t flags) = 0;

protected:
    ~IErrorUtils() = default;
};

// Restores the global error code it found when it goes.
class GlobalErrorStatePreserver {
public:
    GlobalErrorStatePreserver();
    ~GlobalErrorStatePreserver();
    GlobalErrorStatePreserver(const GlobalErrorStatePreserver&) = delete;
    GlobalErrorStatePreserver& operator=(const GlobalErrorStatePreserver&) = delete;

private:
    int32_t m_code;
};

// An error-string service (IID 0x14b on a provider of kErrorStringService):
// the message keys of one block of codes, usually from the plug-in's
// ErrorStringTable.
constexpr ServiceID kErrorStringService{0x14b};
class IErrorStringService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x14b};
    virtual bool16 HandlesError(int32_t code) = 0;                 // 3
    virtual int32_t Reserved4() = 0;                               // 4
    virtual ZelString GetErrorString(int32_t code) = 0;           // 5: the key (translated by the host)
    virtual ZelString Reserved6(int32_t code) = 0;                // 6

protected:
    ~IErrorStringService() = default;
};

namespace ErrorUtils {
void ZelSetGlobalErrorCode(int32_t code, const ZelString* text = nullptr);
int32_t ZelGetGlobalErrorCode();
// The text of the code as the host shows it (IErrorUtils::GetErrorString).
ZelString ZelGetErrorString(int32_t code);
ZelString ZelGetGlobalErrorString();
ZelString ZelLoadErrorStringFromRsrc(int32_t code, int32_t resourceName, int32_t flags);
} // namespace ErrorUtils

namespace CmdUtils {
ICommand* CreateCommand(ClassID cls);
int32_t ProcessCommand(ICommand* cmd);
int32_t ScheduleCommand(ICommand* cmd);

// One named command sequence for the life of a scope: the commands processed
// meanwhile form one undo step under the name (given as it is to be shown;
// translate a key first), which closes when the context goes, after the
// last command. Several commands of one user action run inside one. A
// context that could not open a sequence (no processor) leaves commands
// their own steps; IsOpen says which. End closes it early and answers
// EndCommandSequence's code; Abort puts back what the commands changed
// so far and closes it. Either leaves nothing for the destructor to do.
class SequenceContext {
public:
    explicit SequenceContext(const ZelString& name);
    ~SequenceContext();
    SequenceContext(const SequenceContext&) = delete;
    SequenceContext& operator=(const SequenceContext&) = delete;

    bool IsOpen() const { return m_sequence != nullptr; }
    ICommandSequence* Get() const { return m_sequence; }
    int32_t End();
    void Abort();

private:
    ICommandSequence* m_sequence = nullptr;
};
} // namespace CmdUtils

// Puts the database's command manager into the non-recording state while it
// lives and restores the state it found.
class NonRecordingScope {
public:
    explicit NonRecordingScope(IDataBase* db);
    ~NonRecordingScope();
    NonRecordingScope(const NonRecordingScope&) = delete;
    NonRecordingScope& operator=(const NonRecordingScope&) = delete;

private:
    IDataBase* m_db;
    int32_t m_before = 1;
};
