#include "Platform/Host/Commands/CommandProcessor.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"

#include <algorithm>

namespace host {

CommandProcessor::~CommandProcessor()
{
    for (DataBase* db : m_tracked)
        db->SetChangeSink(nullptr);
}

CommandProcessor* TheCommandProcessor()
{
    InterfacePtr<ICommandProcessorHolder> holder(
        static_cast<ICommandProcessorHolder*>(UtilsBoss::QueryUtils(ICommandProcessorHolder::kDefaultIID)));
    return holder ? holder->Processor() : nullptr;
}

void CommandProcessor::Track(DataBase* db)
{
    if (!db || std::find(m_tracked.begin(), m_tracked.end(), db) != m_tracked.end())
        return;
    m_tracked.push_back(db);
    db->SetChangeSink(this);
    if (m_depth > 0)
        db->BeginChanges(std::string()); // opened inside a command: its changes join the step
}

void CommandProcessor::Untrack(DataBase* db)
{
    auto it = std::find(m_tracked.begin(), m_tracked.end(), db);
    if (it == m_tracked.end())
        return;
    m_tracked.erase(it);
    std::erase(m_notRecording, db);
    db->SetChangeSink(nullptr);
    if (db->Recording())
        (void)db->EndChanges();
    auto drop = [db](std::deque<Step>& steps) {
        for (Step& s : steps)
            std::erase_if(s.sets, [db](const auto& p) { return p.first == db; });
        std::erase_if(steps, [](const Step& s) { return s.sets.empty(); });
    };
    drop(m_undo);
    drop(m_redo);
    RecountHistory();
    std::erase_if(m_open.sets, [db](const auto& p) { return p.first == db; });
    if (auto it = FindBracket(db); it != m_brackets.end())
        m_brackets.erase(it);
    for (auto& [bracketDb, held] : m_brackets)
        std::erase_if(held.sets, [db](const auto& p) { return p.first == db; });
}

bool CommandProcessor::Records(const DataBase* db) const
{
    return std::find(m_notRecording.begin(), m_notRecording.end(), db) == m_notRecording.end();
}

int32_t CommandProcessor::RecordingState(const IDataBase* db) const
{
    for (const DataBase* d : m_notRecording)
        if (static_cast<const IDataBase*>(d) == db)
            return 0;
    return 1;
}

int32_t CommandProcessor::SetRecordingState(IDataBase* idb, int32_t state)
{
    auto it = std::find_if(m_tracked.begin(), m_tracked.end(), [idb](DataBase* d) { return d == idb; });
    if (it == m_tracked.end())
        return 1;
    DataBase* db = *it;
    const bool was = Records(db);
    const bool now = state != 0;
    if (was != now && m_depth > 0 && db->Recording()) {
        // Inside a command: what changed so far stays in (or out of) the
        // step; from here on the other rule holds.
        ChangeSet set = db->EndChanges();
        if (was && !set.Empty())
            m_open.sets.emplace_back(db, std::move(set));
        db->BeginChanges(std::string());
    }
    if (now)
        std::erase(m_notRecording, db);
    else if (was)
        m_notRecording.push_back(db);
    return was ? 1 : 0;
}

void CommandProcessor::Announce(ICommand* cmd)
{
    InterfacePtr<ICommandAnnouncer> announcer(cmd, ICommandAnnouncer::kDefaultIID);
    if (!announcer)
        return;
    ICommandAnnouncer* raw = announcer;
    std::string thrown;
    if (!GuardedVoid(&thrown, "announcement", [&] { raw->Announce(cmd); }))
        Report(thrown);
}

void CommandProcessor::TellModelChange(ICommand* cmd)
{
    IDataBase* target = cmd->GetTargetDataBase();
    if (const UIDList* items = cmd->GetItemList(); !target && items)
        target = items->GetDataBase();
    // Only a database still open: a step may outlive what its command named.
    auto it = std::find_if(m_tracked.begin(), m_tracked.end(),
                           [target](DataBase* d) { return static_cast<IDataBase*>(d) == target; });
    if (!target || it == m_tracked.end() || (*it)->GetRootUID() == kInvalidUID)
        return;
    InterfacePtr<ISubject> subject(*it, (*it)->GetRootUID(), ISubject::kDefaultIID);
    if (!subject)
        return;
    InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
    subject->Change(identity ? identity->GetClass() : kInvalidClass, IID_IMODELCHANGEPROTOCOL, cmd);
}

void CommandProcessor::Tell(const std::vector<InterfacePtr<ICommand>>& commands, bool reverse)
{
    // The list may change under the observers (one that runs a command
    // clears the redo side): tell a copy.
    std::vector<InterfacePtr<ICommand>> told = commands;
    if (reverse)
        std::reverse(told.begin(), told.end());
    // Each command as after its Do: the model change, then its own
    // protocol's announcement, now in the state undo, redo or the put-back
    // left it in.
    for (const auto& cmd : told) {
        TellModelChange(cmd);
        Announce(cmd);
    }
}

void CommandProcessor::Report(const std::string& text)
{
    if (m_lastError)
        *m_lastError = text;
    if (m_error == 0) {
        ZelString message(text);
        SetError(IErrorUtils::kFailure, &message);
    }
}

void CommandProcessor::SetError(int32_t code, const ZelString* text)
{
    m_error = code;
    m_errorText = text ? *text : ZelString();
}

ZelString CommandProcessor::ErrorStringOf(int32_t code)
{
    if (code == 0)
        return {};
    auto it = m_errorKeys.find(code);
    if (it != m_errorKeys.end()) {
        ZelString text = it->second;
        text.Translate();
        return text;
    }
    if (m_errorSource)
        if (auto text = m_errorSource(code))
            return *text;
    return ZelString("Error " + std::to_string(code));
}

ZelString CommandProcessor::ErrorString()
{
    if (m_error != 0 && !m_errorText.IsEmpty())
        return m_errorText;
    return ErrorStringOf(m_error);
}

void CommandProcessor::Begin()
{
    m_open = Step{};
    m_openHasRegular = false;
    for (DataBase* db : m_tracked) {
        if (db->BracketOwnsChanges() && db->Recording()) {
            // The bracket's changes so far are held for its step.
            auto it = FindBracket(db);
            ChangeSet set = db->EndChanges();
            if (it == m_brackets.end()) {
                m_brackets.emplace_back(db, Step{});
                it = std::prev(m_brackets.end());
                it->second.name = set.name;
            }
            if (!set.Empty())
                it->second.sets.emplace_back(db, std::move(set));
        }
        db->BeginChanges(std::string());
    }
}

CommandProcessor::Step CommandProcessor::End()
{
    Step step = std::move(m_open);
    m_open = Step{};
    for (DataBase* db : m_tracked) {
        if (!db->Recording())
            continue;
        ChangeSet set = db->EndChanges();
        if (!set.Empty())
            step.sets.emplace_back(db, std::move(set));
        if (db->BracketOwnsChanges())
            db->BeginChanges(std::string()); // the bracket goes on recording
    }
    return step;
}

std::vector<std::pair<DataBase*, CommandProcessor::Step>>::iterator CommandProcessor::FindBracket(const DataBase* db)
{
    return std::find_if(m_brackets.begin(), m_brackets.end(), [db](const auto& p) { return p.first == db; });
}

CommandProcessor::Step* CommandProcessor::HeldForBracket()
{
    for (auto& [db, held] : m_brackets)
        if (db->BracketOwnsChanges())
            return &held;
    return nullptr;
}

void CommandProcessor::PutBack(const Step& step)
{
    for (auto it = step.sets.rbegin(); it != step.sets.rend(); ++it)
        it->first->Apply(it->second, true);
}

void CommandProcessor::Revert(Step&& step, ICommand::CommandState state)
{
    PutBack(step);
    for (auto& cmd : step.commands)
        cmd->SetCommandState(state);
    Tell(step.commands, true); // their observers heard them done
}

void CommandProcessor::Keep(Step&& step, ICommand::Undoability undoability)
{
    // A database whose command manager does not record keeps its changes
    // out of every step.
    std::erase_if(step.sets, [this](const auto& p) { return !Records(p.first); });
    if (Step* held = HeldForBracket()) {
        // Inside an open change bracket: the command is part of its step.
        for (auto& set : step.sets)
            held->sets.push_back(std::move(set));
        for (auto& cmd : step.commands)
            held->commands.push_back(std::move(cmd));
        return;
    }
    // A command that carries an undoable step is a step even when it changed
    // no database: its step's own Undo and Redo are what it has.
    const bool ownSteps = std::any_of(step.commands.begin(), step.commands.end(), [](const auto& cmd) {
        InterfacePtr<IUndoableStepData> data(cmd.get(), IUndoableStepData::kDefaultIID);
        return data && data->GetStep();
    });
    if (step.sets.empty() && !ownSteps)
        return; // nothing changed that undo could put back
    if (undoability == ICommand::kAutoUndo) {
        if (!m_undo.empty()) {
            Step& last = m_undo.back();
            for (auto& set : step.sets) {
                const size_t cost = Cost(set.second);
                last.bytes += cost;
                m_historyBytes += cost;
                last.sets.push_back(std::move(set));
            }
            for (auto& cmd : step.commands)
                last.commands.push_back(std::move(cmd));
            Bound();
        }
        return;
    }
    for (const Step& gone : m_redo)
        m_historyBytes -= gone.bytes;
    m_redo.clear();
    step.bytes = 0;
    for (const auto& set : step.sets)
        step.bytes += Cost(set.second);
    m_historyBytes += step.bytes;
    m_undo.push_back(std::move(step));
    Bound();
}

size_t CommandProcessor::Cost(const ChangeSet& set)
{
    return set.Bytes() + set.changes.size() * sizeof(StoredChange);
}

// Only when a database goes: every step is counted again.
void CommandProcessor::RecountHistory()
{
    m_historyBytes = 0;
    for (std::deque<Step>* steps : {&m_undo, &m_redo})
        for (Step& s : *steps) {
            s.bytes = 0;
            for (const auto& set : s.sets)
                s.bytes += Cost(set.second);
            m_historyBytes += s.bytes;
        }
}

void CommandProcessor::Bound()
{
    // The newest undo step stays whatever it holds: the last change can
    // always be undone.
    size_t drop = 0;
    size_t bytes = m_historyBytes;
    while (m_undo.size() - drop > 1 &&
           (m_undo.size() - drop > size_t(m_maxSteps) || bytes > uint64_t(m_maxBytes))) {
        bytes -= m_undo[drop].bytes;
        ++drop;
    }
    if (drop == 0)
        return;
    m_undo.erase(m_undo.begin(), m_undo.begin() + std::ptrdiff_t(drop));
    m_historyBytes = bytes;
}

bool CommandProcessor::SetLimit(int32_t maxSteps, int64_t maxBytes)
{
    if (maxSteps < 1 || maxBytes < 1)
        return false;
    m_maxSteps = maxSteps;
    m_maxBytes = maxBytes;
    Bound();
    return true;
}

void CommandProcessor::ChangesEnded(DataBase& db, ChangeSet&& changes)
{
    if (m_depth > 0)
        return; // cannot happen: a running command records every database
    Step step;
    step.name = changes.name;
    if (auto it = FindBracket(&db); it != m_brackets.end()) {
        step = std::move(it->second);
        m_brackets.erase(it);
    }
    if (!Records(&db))
        return;
    if (!changes.Empty())
        step.sets.emplace_back(&db, std::move(changes));
    Keep(std::move(step), ICommand::kRegularUndo);
}

int32_t CommandProcessor::Process(ICommand* cmd)
{
    if (!cmd) {
        SetError(IErrorUtils::kFailure, nullptr);
        return m_error;
    }
    if (m_error != 0)
        return m_error;
    if (cmd->GetCommandState() != ICommand::kNotDone) {
        SetError(IErrorUtils::kFailure, nullptr);
        return m_error;
    }
    const bool outer = m_depth == 0;
    if (outer)
        Begin();
    ++m_depth;
    if (!cmd->GetTargetDataBase() && m_resolver && cmd->GetTarget() != ICommand::kItemListTarget)
        cmd->SetTargetDataBase(m_resolver(cmd->GetTarget()));
    Announce(cmd); // before: the state is still kNotDone
    cmd->SetCommandState(ICommand::kDoing);
    std::string thrown;
    if (!GuardedVoid(&thrown, "command", [&] { cmd->Execute(); }))
        Report(thrown);
    bool told = false, announced = false;
    if (m_error == 0) {
        // Inside the step: what its observers do in answer joins it.
        cmd->SetCommandState(ICommand::kDone);
        TellModelChange(cmd);
        told = true;
    }
    --m_depth;
    if (m_error == 0) {
        if (!GuardedVoid(&thrown, "DoNotify", [&] { cmd->ProcessNotification(); }))
            Report(thrown);
        Announce(cmd);
        announced = true;
    }

    // A failure anywhere before the command is done fails it: a code that
    // Do, DoNotify or an observer set, or an exception of any of them.
    if (m_error != 0) {
        cmd->SetCommandState(ICommand::kDoFailed);
        if (told)
            TellModelChange(cmd);
        if (announced)
            Announce(cmd); // its protocol heard it done
        if (outer)
            Revert(End(), ICommand::kDoFailed);
        return m_error;
    }
    cmd->AddRef();
    m_open.commands.emplace_back(cmd);
    // The step is named after its first command of its own, not after one
    // that command ran inside it.
    if (cmd->GetUndoability() == ICommand::kRegularUndo && !m_openHasRegular &&
        size_t(m_depth) == m_sequences.size()) {
        ZelString name;
        cmd->GetName(&name);
        m_open.name = name.GetPlatformString();
        m_openHasRegular = true;
    }
    if (outer) {
        Step step = End();
        Keep(std::move(step), cmd->GetUndoability());
        RunScheduled();
    }
    return m_error;
}

int32_t CommandProcessor::Schedule(ICommand* cmd)
{
    if (!cmd)
        return IErrorUtils::kFailure;
    cmd->AddRef();
    m_scheduled.emplace_back(cmd);
    return 0;
}

int32_t CommandProcessor::RunScheduled()
{
    if (m_runningScheduled || m_depth > 0)
        return 0;
    m_runningScheduled = true;
    int32_t result = 0;
    while (!m_scheduled.empty()) {
        InterfacePtr<ICommand> cmd = std::move(m_scheduled.front());
        m_scheduled.pop_front();
        result = Process(cmd);
    }
    m_runningScheduled = false;
    return result;
}

ICommandSequence* CommandProcessor::BeginSequence()
{
    auto* seq = CreateObjectTyped<ICommandSequence>(ClassID(0x1017));
    if (!seq)
        return nullptr;
    if (m_depth++ == 0)
        Begin();
    m_sequences.push_back(seq);
    return seq;
}

int32_t CommandProcessor::EndSequence(ICommandSequence* seq)
{
    auto it = std::find(m_sequences.begin(), m_sequences.end(), seq);
    if (!seq || it == m_sequences.end())
        return IErrorUtils::kFailure;
    m_sequences.erase(it);
    ZelString name;
    seq->GetName(&name);
    seq->Release();
    if (--m_depth == 0) {
        Step step = End();
        if (!name.IsEmpty())
            step.name = name.GetPlatformString();
        else if (step.name.empty() && !step.commands.empty()) {
            ZelString first;
            step.commands.front()->GetName(&first);
            step.name = first.GetPlatformString();
        }
        if (m_error != 0)
            Revert(std::move(step), ICommand::kDoFailed);
        else
            Keep(std::move(step), ICommand::kRegularUndo);
        RunScheduled();
    }
    return m_error;
}

void CommandProcessor::AbortSequence(ICommandSequence* seq)
{
    auto it = std::find(m_sequences.begin(), m_sequences.end(), seq);
    if (!seq || it == m_sequences.end())
        return;
    m_sequences.erase(it);
    seq->Release();
    if (--m_depth == 0) {
        Revert(End(), ICommand::kAborted);
    } else if (m_error == 0) {
        SetError(IErrorUtils::kCancel, nullptr); // the outer one puts everything back
    }
}

// A command's own Undo or Redo that fails leaves the step's stored images
// put back all the same (they are exact; the rest of the commands still run
// theirs) and the step moves across, so the history matches the data. Only
// what that command keeps outside the databases may be amiss; the call
// answers failure and the failure is reported.
int32_t CommandProcessor::Undo()
{
    if (!CanUndo())
        return IErrorUtils::kFailure;
    const bool clean = m_error == 0;
    std::string failure;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    PutBack(step);
    for (auto it = step.commands.rbegin(); it != step.commands.rend(); ++it) {
        ICommand* cmd = *it;
        std::string thrown;
        if (!GuardedVoid(&thrown, "Undo", [&] { cmd->UndoCommand(); }) && failure.empty())
            failure = thrown;
        cmd->SetCommandState(ICommand::kUndone);
    }
    const std::vector<InterfacePtr<ICommand>> commands = step.commands;
    m_redo.push_back(std::move(step));
    if (!failure.empty())
        Report(failure);
    Replay(commands, true);
    // Failed: a command's own call threw, or something set the code meanwhile.
    return !failure.empty() || (clean && m_error != 0) ? IErrorUtils::kFailure : 0;
}

int32_t CommandProcessor::Redo()
{
    if (!CanRedo())
        return IErrorUtils::kFailure;
    const bool clean = m_error == 0;
    std::string failure;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    for (auto& [db, set] : step.sets)
        db->Apply(set, false);
    for (auto& cmd : step.commands) {
        ICommand* c = cmd;
        std::string thrown;
        if (!GuardedVoid(&thrown, "Redo", [&] { c->RedoCommand(); }) && failure.empty())
            failure = thrown;
        c->SetCommandState(ICommand::kRedone);
    }
    const std::vector<InterfacePtr<ICommand>> commands = step.commands;
    m_undo.push_back(std::move(step));
    Bound(); // a bound lowered while the step waited on the redo side
    if (!failure.empty())
        Report(failure);
    Replay(commands, false);
    // Failed: a command's own call threw, or something set the code meanwhile.
    return !failure.empty() || (clean && m_error != 0) ? IErrorUtils::kFailure : 0;
}

void CommandProcessor::Replay(const std::vector<InterfacePtr<ICommand>>& commands, bool reverse)
{
    // No undo or redo from inside: the step is still being told.
    const bool was = m_replaying;
    m_replaying = true;
    Tell(commands, reverse);
    m_replaying = was;
}

size_t CommandProcessor::LastStepBytes() const
{
    size_t n = 0;
    if (!m_undo.empty())
        for (const auto& [db, set] : m_undo.back().sets)
            n += set.Bytes();
    return n;
}

} // namespace host
