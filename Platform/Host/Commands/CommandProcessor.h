// The command processor: runs commands, makes their changes undo steps, and
// keeps the session's undo and redo history; and the global error code.
//
// While the outermost command (or sequence) runs, every tracked database
// records a change set (DataBase::BeginChanges); at its end the non-empty
// sets, the commands that ran and the name form one step. A failed command
// puts its sets back. Undo puts the step's sets back in reverse, then calls
// the commands' own Undo (for what no database holds); redo the other way.
// A change bracket outside any command (IDataBase::BeginTransaction) reaches
// the processor as a step of its own (ChangeSink); a command run while it is
// open joins that step (what the bracket changed before the command is held
// aside, the command's own changes are its own set, so a failure puts back
// only those, and the bracket records again after it).
//
// Observers learn of every change through the model-change protocol (0x110):
// after each command's Do, after a step's undo and redo, and when a step that
// failed is put back, the processor tells the subject of the root object of
// the command's database, with the command's class as the change and the
// command (its state says which) as the changer. Commands need not broadcast
// anything for it; DoNotify runs once, after Do. A command's announcer (its
// own protocol's observers, ICommandAnnouncer) is told at the same moments,
// after the model change, so those observers hear undo and redo too.
//
// A failure inside a call into plug-in code (an exception in Do, DoNotify,
// Undo, Redo or an observer's Update) is reported: the model's LastError and
// the global error code with the text (Report). Inside a command it fails
// the command like a code Do sets. An undo or redo that fails still puts the
// step's stored images back (every command's own Undo or Redo is called) and
// moves the step across as usual, so the history matches the data; it
// answers failure.
//
// The history is bounded (SetLimit): at most so many undo steps and so many
// bytes held by undo and redo steps together; the oldest undo steps go first,
// the newest is always kept.
//
// The processor lives in the utilities boss (ICommandProcessorHolder), so it
// is made once at start-up and gone at shut-down.
#pragma once

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

class CommandProcessor final : private ChangeSink {
public:
    using TargetResolver = std::function<IDataBase*(ICommand::Target)>;

    CommandProcessor() = default;
    ~CommandProcessor();
    CommandProcessor(const CommandProcessor&) = delete;
    CommandProcessor& operator=(const CommandProcessor&) = delete;

    void Track(DataBase* db);
    // Drops the database's changes from the history (it closes).
    void Untrack(DataBase* db);
    // The database's command manager: 1 records undo steps, 0 does not (its
    // changes are kept and saved, but no step can put them back). Unknown
    // databases answer 1 and ignore the setting.
    int32_t RecordingState(const IDataBase* db) const;
    int32_t SetRecordingState(IDataBase* db, int32_t state);
    void SetTargetResolver(TargetResolver resolver) { m_resolver = std::move(resolver); }

    int32_t Process(ICommand* cmd);
    int32_t Schedule(ICommand* cmd);
    int32_t RunScheduled();
    ICommandSequence* BeginSequence();
    int32_t EndSequence(ICommandSequence* seq);
    void AbortSequence(ICommandSequence* seq);

    bool CanUndo() const { return !m_undo.empty() && m_depth == 0 && !m_replaying; }
    bool CanRedo() const { return !m_redo.empty() && m_depth == 0 && !m_replaying; }
    std::string UndoName() const { return m_undo.empty() ? std::string() : m_undo.back().name; }
    std::string RedoName() const { return m_redo.empty() ? std::string() : m_redo.back().name; }
    int32_t Undo();
    int32_t Redo();
    size_t UndoCount() const { return m_undo.size(); }
    // Bytes the last undo step's images hold.
    size_t LastStepBytes() const;

    // The history's bound (ICmdUtils slots 19, 20). Limits below 1 are
    // refused (false); a lower bound drops old steps at once.
    static constexpr int32_t kDefaultMaxSteps = 100;
    static constexpr int64_t kDefaultMaxBytes = int64_t(256) << 20;
    bool SetLimit(int32_t maxSteps, int64_t maxBytes);
    int32_t MaxSteps() const { return m_maxSteps; }
    int64_t MaxBytes() const { return m_maxBytes; }
    // What the undo and redo steps hold: their images and the records of
    // their changes.
    size_t HistoryBytes() const { return m_historyBytes; }

    // A failure inside a guarded call into plug-in code: the text goes to
    // the model's LastError and, unless a code is already set (the first
    // failure explains), the global error code is kFailure with the text.
    void Report(const std::string& text);
    // Where the model's LastError lives (the object model of the host).
    void SetErrorSink(std::string* sink) { m_lastError = sink; }

    void SetError(int32_t code, const ZelString* text);
    int32_t Error() const { return m_error; }
    ZelString ErrorString();
    void RegisterErrorString(int32_t code, const ZelString& key) { m_errorKeys[code] = key; }
    // The text of a code: its registered key translated, else what the
    // source gives, else "Error <code>"; empty for 0.
    ZelString ErrorStringOf(int32_t code);
    using ErrorStringSource = std::function<std::optional<ZelString>(int32_t code)>;
    void SetErrorStringSource(ErrorStringSource source) { m_errorSource = std::move(source); }

private:
    struct Step {
        std::string name;
        std::vector<std::pair<DataBase*, ChangeSet>> sets;
        std::vector<InterfacePtr<ICommand>> commands;
        size_t bytes = 0; // what its sets hold (Cost), once it is in the history
        bool Empty() const { return sets.empty() && commands.empty(); }
    };

    void ChangesEnded(DataBase& db, ChangeSet&& changes) override;
    void DataBaseGone(DataBase& db) override { Untrack(&db); }
    void Begin();
    Step End();
    void PutBack(const Step& step);
    // Puts a failed step back and tells its commands' observers so.
    void Revert(Step&& step, ICommand::CommandState state);
    void Replay(const std::vector<InterfacePtr<ICommand>>& commands, bool reverse);
    void Keep(Step&& step, ICommand::Undoability undoability);

    bool Records(const DataBase* db) const;
    // The step a database's open change bracket is gathering, or null.
    Step* HeldForBracket();
    std::vector<std::pair<DataBase*, Step>>::iterator FindBracket(const DataBase* db);
    void Announce(ICommand* cmd);
    // Tells the model-change observers of the command's database (when it is
    // tracked) that the command changed the model; false when one failed.
    void TellModelChange(ICommand* cmd);
    // Each command of a step put back or replayed, in order: its model
    // change and its announcement.
    void Tell(const std::vector<InterfacePtr<ICommand>>& commands, bool reverse);
    static size_t Cost(const ChangeSet& set);
    // Drops the oldest undo steps until the history is within its bound.
    void Bound();
    void RecountHistory();

    std::vector<DataBase*> m_tracked;
    std::vector<const DataBase*> m_notRecording;
    TargetResolver m_resolver;
    int m_depth = 0;
    Step m_open;
    // Per database with an open change bracket that a command ran inside:
    // the bracket's changes and commands so far.
    std::vector<std::pair<DataBase*, Step>> m_brackets;
    bool m_openHasRegular = false;
    std::vector<ICommandSequence*> m_sequences;
    std::deque<Step> m_undo; // oldest first: the bound drops from the front
    std::deque<Step> m_redo;
    size_t m_historyBytes = 0;
    int32_t m_maxSteps = kDefaultMaxSteps;
    int64_t m_maxBytes = kDefaultMaxBytes;
    bool m_replaying = false; // observers hear an undo or redo
    std::string* m_lastError = nullptr;
    std::deque<InterfacePtr<ICommand>> m_scheduled;
    bool m_runningScheduled = false;
    int32_t m_error = 0;
    ZelString m_errorText;
    std::unordered_map<int32_t, ZelString> m_errorKeys;
    ErrorStringSource m_errorSource;
};

// Host-private (0xfe14, on a command's boss): tells the observers of the
// command's protocol of its state: before it runs (state kNotDone), when it
// is done (kDone), after each undo and redo of its step (kUndone, kRedone,
// once the step's data are back), and when a step it was done in is put
// back (kDoFailed, kAborted). The change is the command's class, changedBy
// the command. An announcer that tells only of changes made skips kNotDone.
class ICommandAnnouncer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe14};
    virtual void Announce(ICommand* cmd) = 0;

protected:
    ~ICommandAnnouncer() = default;
};

// Host-private (0xfe12, on the utilities boss): the processor itself, for
// the host's own layers.
class ICommandProcessorHolder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe12};
    virtual CommandProcessor* Processor() = 0;

protected:
    ~ICommandProcessorHolder() = default;
};

// Host-private (0x7f400, on the session workspace): the history's bound as a
// preference, saved with the workspace. The processor takes it when the
// session starts; ICmdUtils::SetUndoHistoryLimit sets it. A stored limit
// below 1 (a damaged workspace) reads as the default, as does a workspace
// saved before it had one.
class IUndoHistoryPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f400};
    virtual int32_t GetMaxSteps() = 0;
    virtual int64_t GetMaxBytes() = 0;
    // Not undoable: the change joins no undo step, but the workspace is
    // modified and saves it.
    virtual void Set(int32_t maxSteps, int64_t maxBytes) = 0;

protected:
    ~IUndoHistoryPrefs() = default;
};

// The processor of the running host (through the utilities boss), or null
// before start-up.
CommandProcessor* TheCommandProcessor();

} // namespace host
