// The implementations this layer gives the host's bosses: the command
// utilities and the processor on the utilities boss, the data interfaces,
// the command sequence, the subject, the service registry on the session,
// the signal manager and the responder-service providers of the document
// signals. Registered under plug-in 0 by RegisterCommandsPart.
#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace host {

namespace {

// The model's LastError of the running host behind a session object (the
// null contract's report of a call that threw), or null.
std::string* ModelError(IZelUnknown* sessionObject)
{
    PlugInHost* host = HostOf(sessionObject);
    return host ? host->Model().ErrorSink() : nullptr;
}

// The session workspace's undo-history preference of the running host, or
// null (no session workspace: a host without the documents layer).
IUndoHistoryPrefs* QueryUndoHistoryPrefs(PlugInHost* host)
{
    // With no host the session pointer starts from null and the function answers null, so callers
    // need not test the host themselves.
    InterfacePtr<ISession> session(host ? host->HostObject() : nullptr, ISession::kDefaultIID);
    // The cast is right only because the interface asked for is the one cast to, so change both
    // together. The caller owns the reference that comes back, and both callers hand it to an
    // InterfacePtr, which releases it.
    return session ? static_cast<IUndoHistoryPrefs*>(session->QueryWorkspace(IUndoHistoryPrefs::kDefaultIID)) : nullptr;
}

// The history's bound as the session's preference. Stored as set; a value
// read below 1 (damaged) answers the default, so the processor never takes a
// bound it would refuse.
class CUndoHistoryPrefs : public CZelImplementation<IUndoHistoryPrefs> {
public:
    explicit CUndoHistoryPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The check is made on reading, not on storing: a stored 0 stays 0 in the member and answers
    // 100 here. That lets the start-up code pass both getters to SetLimit, which refuses limits
    // below 1.
    int32_t GetMaxSteps() override { return m_maxSteps >= 1 ? m_maxSteps : CommandProcessor::kDefaultMaxSteps; }
    int64_t GetMaxBytes() override { return m_maxBytes >= 1 ? m_maxBytes : CommandProcessor::kDefaultMaxBytes; }
    void Set(int32_t maxSteps, int64_t maxBytes) override
    {
        // Setting the same pair again must not mark the workspace modified. The comparison uses
        // the stored values, not the getters' answers: with a damaged 0 stored, setting 100
        // differs from it, so the good value is written.
        if (maxSteps == m_maxSteps && maxBytes == m_maxBytes)
            return;
        m_maxSteps = maxSteps;
        m_maxBytes = maxBytes;
        MarkDirty(kInvalidImpl, kFalse); // a preference: saved, never undone
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // One function serves reading and writing, so the order and the widths (32 bits, then 64)
        // are the saved format. Swapping them would misread workspaces already saved. The stored
        // values pass through unclamped.
        s->XferInt32(m_maxSteps);
        s->XferInt64(m_maxBytes);
    }

private:
    int32_t m_maxSteps = CommandProcessor::kDefaultMaxSteps;
    int64_t m_maxBytes = CommandProcessor::kDefaultMaxBytes;
};

// ---- the processor and the utilities --------------------------------------

class CCommandProcessorHolder : public CZelImplementation<ICommandProcessorHolder> {
public:
    // The processor is a plain member, so it lives exactly as long as this implementation. Others
    // keep bare pointers to it.
    explicit CCommandProcessorHolder(IZelUnknown* boss) : CZelImplementation(boss)
    {
        // The processor keeps a pointer to the model's LastError string, not a copy, so its
        // reports land where the model's readers look. On a boss that is not a host::Boss no sink
        // is set.
        if (auto* own = dynamic_cast<host::Boss*>(boss))
            m_processor.SetErrorSink(own->Model().ErrorSink());
    }
    CommandProcessor* Processor() override { return &m_processor; }

private:
    CommandProcessor m_processor;
};

// Finds the processor beside it on the utilities boss, once.
template <class Interface>
class ProcessorUser : public CZelImplementation<Interface> {
public:
    explicit ProcessorUser(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}

protected:
    // The holder is looked up on the first call and the processor's address is kept. The holder's
    // reference is released at the end of the block, so the kept pointer counts on the holder
    // sitting on the same boss as this object.
    CommandProcessor& P()
    {
        if (!m_processor) {
            InterfacePtr<ICommandProcessorHolder> holder(this, ICommandProcessorHolder::kDefaultIID);
            m_processor = holder->Processor(); // the utilities class always carries it
        }
        return *m_processor;
    }

private:
    CommandProcessor* m_processor = nullptr;
};

// The command utilities keep no state of their own. Nearly every call passes straight to the
// processor; the work added here is the null checks on output pointers, the local sequence and the
// saving of the history limit.
class CCmdUtils : public ProcessorUser<ICmdUtils> {
public:
    using ProcessorUser::ProcessorUser;
    // The caller owns the new command's reference.
    ICommand* CreateCommand(ClassID cls) override { return CreateObjectTyped<ICommand>(cls); }
    int32_t ProcessCommand(ICommand* cmd) override { return P().Process(cmd); }
    int32_t ScheduleCommand(ICommand* cmd) override { return P().Schedule(cmd); }
    int32_t ProcessScheduledCommands() override { return P().RunScheduled(); }
    ICommandSequence* BeginCommandSequence() override { return P().BeginSequence(); }
    int32_t EndCommandSequence(ICommandSequence* seq) override { return P().EndSequence(seq); }
    void AbortCommandSequence(ICommandSequence* seq) override { P().AbortSequence(seq); }
    ICommandSequence* EndAndCreateLocalCmdSequence(ICommandSequence* seq) override;
    bool16 CanUndo() override { return P().CanUndo(); }
    bool16 CanRedo() override { return P().CanRedo(); }
    void GetUndoName(ZelString* name) override
    {
        // The name is empty when there is no step to undo. It can be non-empty while CanUndo
        // answers false, because CanUndo also refuses while a command runs or a step is replayed,
        // and the name does not look at that.
        if (name)
            *name = ZelString(P().UndoName());
    }
    void GetRedoName(ZelString* name) override
    {
        if (name)
            *name = ZelString(P().RedoName());
    }
    int32_t Undo() override { return P().Undo(); }
    int32_t Redo() override { return P().Redo(); }
    int32_t GetUndoCount() override { return int32_t(P().UndoCount()); }
    int32_t GetRecordingState(IDataBase* db) override { return P().RecordingState(db); }
    int32_t SetRecordingState(IDataBase* db, int32_t state) override { return P().SetRecordingState(db, state); }
    int32_t SetUndoHistoryLimit(int32_t maxSteps, int64_t maxBytes) override
    {
        // The processor goes first because it is the one that judges the values. A call with 0
        // steps fails here and leaves the saved preference as it was.
        if (!P().SetLimit(maxSteps, maxBytes))
            return IErrorUtils::kFailure;
        // Without a session workspace there is nothing to save to. The limit then still holds for
        // this run, and the call still succeeds.
        InterfacePtr<IUndoHistoryPrefs> prefs(QueryUndoHistoryPrefs(HostOf(this)));
        if (prefs)
            prefs->Set(maxSteps, maxBytes);
        return IErrorUtils::kSuccess;
    }
    void GetUndoHistoryLimit(int32_t* maxSteps, int64_t* maxBytes) override
    {
        // The answer is the bound in force in the processor, not the saved preference. Either
        // pointer may be null when the caller wants only one of the two.
        if (maxSteps)
            *maxSteps = P().MaxSteps();
        if (maxBytes)
            *maxBytes = P().MaxBytes();
    }
};

// Codes and registered keys live in the processor. The two calls that turn a code into text go
// through Processor(), which first connects the error-string services; the others need no text
// source and use P().
class CErrorUtils : public ProcessorUser<IErrorUtils> {
public:
    using ProcessorUser::ProcessorUser;
    void ZelSetGlobalErrorCode(int32_t code, const ZelString* text) override { P().SetError(code, text); }
    int32_t ZelGetGlobalErrorCode() override { return P().Error(); }
    ZelString GetGlobalErrorString() override { return Processor().ErrorString(); }
    void RegisterErrorString(int32_t code, const ZelString& key) override { P().RegisterErrorString(code, key); }
    ZelString GetErrorString(int32_t code) override { return Processor().ErrorStringOf(code); }
    // Looks the code up in an error table of the plug-in whose resource file is current, so the
    // answer depends on which file the caller has made current. The last parameter is not used.
    // The table's text is returned as it stands, without Translate, and a miss at any stage gives
    // an empty string.
    ZelString LoadErrorStringFromRsrc(int32_t code, int32_t resourceName, int32_t) override
    {
        PlugInHost* host = HostOf(this);
        const SysFile* file = WBaseResourceAccess::CurrentResourceFile();
        const LoadedPlugIn* p = host && file ? host->FindByPath(file->GetPath()) : nullptr;
        if (!p)
            return {};
        for (const PlugInResource& r : p->resources) {
            const auto* table = std::get_if<zelres::ErrorStringTable>(&r.content);
            // The content must be an error table, and the resource's type and name must match as
            // well. Names and codes are compared as unsigned 32-bit values, so a resourceName of
            // -1 matches a stored 4294967295. When a matching table lacks the code, the search
            // goes on to the next resource.
            if (!table || r.type != zelres::kErrorStringTable || r.name != uint32_t(resourceName))
                continue;
            for (const auto& e : table->entries)
                if (e.code == uint32_t(code))
                    return ZelString(e.text);
        }
        return {};
    }

private:
    // The processor with the error-string services of the session's
    // registry as the source of texts for codes without a registered key.
    CommandProcessor& Processor()
    {
        // The source is set on the first request for a text, and only once. The lambda holds a
        // bare pointer to this object, which relies on the processor living on the same boss.
        CommandProcessor& p = P();
        if (!m_sourceSet) {
            m_sourceSet = true;
            p.SetErrorStringSource([this](int32_t code) { return FromServices(code); });
        }
        return p;
    }
    // Asks the providers in registry order, which is by class ID, and stops at the first one that
    // both claims the code and gives a non-empty key. If the first claims it but answers an empty
    // key, and the second answers a key, the second's translated text is returned. No value at
    // all, rather than an empty string, tells the processor that nobody had a text.
    std::optional<ZelString> FromServices(int32_t code)
    {
        PlugInHost* host = HostOf(this);
        // With no host the registry pointer is null, the count below is 0 and the loop does not
        // run.
        InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
        const int32_t n = registry ? registry->GetServiceProviderCount(kErrorStringService) : 0;
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kErrorStringService, i));
            InterfacePtr<IErrorStringService> service(provider, IErrorStringService::kDefaultIID);
            if (!service)
                continue;
            IErrorStringService* raw = service;
            std::string* error = ModelError(registry);
            // A service that throws counts as not handling the code. The exception's text goes to
            // the model's LastError, and the next service is asked.
            if (!Guarded(error, "HandlesError", bool16(kFalse), [&] { return raw->HandlesError(code); }))
                continue;
            ZelString key = Guarded(error, "GetErrorString", ZelString(), [&] { return raw->GetErrorString(code); });
            if (key.IsEmpty())
                continue;
            // Services answer a key, not a finished text, so it is translated before it goes out.
            key.Translate();
            return key;
        }
        return std::nullopt;
    }

    bool m_sourceSet = false;
};

class CCommandSequence : public CZelImplementation<ICommandSequence> {
public:
    explicit CCommandSequence(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetName(const ZelString& name) override { m_name = name; }
    void GetName(ZelString* name) override
    {
        if (name)
            *name = m_name;
    }

    int32_t UndoLocal() override { return m_local ? IErrorUtils::kSuccess : IErrorUtils::kFailure; }
    int32_t RedoLocal() override { return m_local ? IErrorUtils::kSuccess : IErrorUtils::kFailure; }
    void MakeLocal() { m_local = true; }

private:
    ZelString m_name;
    bool m_local = false;
};

// Defined after CCommandSequence because it needs that class complete for the cast and for
// MakeLocal. On success the caller owns one reference to the sequence.
ICommandSequence* CCmdUtils::EndAndCreateLocalCmdSequence(ICommandSequence* seq)
{
    // A null pointer, or a sequence of some other implementation, is turned away before anything
    // is ended, so the processor's state is untouched in that case.
    auto* sequence = dynamic_cast<CCommandSequence*>(seq);
    if (!sequence)
        return nullptr;
    // Ending releases the processor's reference; the caller keeps this one.
    seq->AddRef();
    // A sequence that fails to end is not made local. The reference taken above is given back
    // here, as the caller gets null and could not release it.
    if (P().EndSequence(seq) != IErrorUtils::kSuccess) {
        seq->Release();
        return nullptr;
    }
    sequence->MakeLocal();
    return seq;
}

// ---- data interfaces --------------------------------------------------------

class CIntData : public CZelImplementation<IIntData> {
public:
    // The simple data classes from here to CObjectData keep their values in memory only: none has
    // a ReadWrite or calls MarkDirty, so setting one neither modifies a database nor gets saved.
    // An unset integer reads 0, the same as one set to 0.
    explicit CIntData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(int32_t v) override { m_value = v; }
    int32_t Get() override { return m_value; }

private:
    int32_t m_value = 0;
};

// Holds at most one range. After setting 5 to 12 the count is 1, GetStart(0) is 5 and GetLength(0)
// is 7, while index 1 answers 0 for both. Since an unset range also answers 0, use GetRangeCount
// to tell it from an empty range at the start.
class CTextRangeData : public CZelImplementation<ITextRangeData> {
public:
    explicit CTextRangeData(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetStart(int32_t n) override { return n == 0 && m_set ? m_range.start : 0; }
    int32_t GetLength(int32_t n) override { return n == 0 && m_set ? m_range.end - m_range.start : 0; }
    int32_t GetRangeCount() override { return m_set ? 1 : 0; }
    void SetRange(const RangeData& range) override
    {
        m_range = range;
        m_set = true;
    }

private:
    RangeData m_range;
    bool m_set = false;
};

class CBoolData : public CZelImplementation<IBoolData> {
public:
    explicit CBoolData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Any non-zero input is stored as kTrue, so callers may compare the answer with kTrue
    // directly.
    void Set(bool16 v) override { m_value = v ? kTrue : kFalse; }
    bool16 Get() override { return m_value; }

private:
    bool16 m_value = kTrue; // unset answers true
};

class CUIDData : public CZelImplementation<IUIDData> {
public:
    explicit CUIDData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& ref) override { m_ref = ref; }
    // The reference is to the member itself, so a later Set changes what an earlier caller sees.
    // Copy it to keep the old value.
    const UIDRef& GetRef() override { return m_ref; }
    UID GetUID() override { return m_ref.GetUID(); }
    IDataBase* GetItemDataBase() override { return m_ref.GetDataBase(); }

private:
    UIDRef m_ref;
};

class CUIDListData : public CZelImplementation<IUIDListData> {
public:
    explicit CUIDListData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDList& list) override { m_list = list; }
    // This hands out the live list, not a snapshot: a later Set replaces the contents behind the
    // reference.
    const UIDList& GetRef() override { return m_list; }

private:
    UIDList m_list;
};

class CStringData : public CZelImplementation<IStringData> {
public:
    explicit CStringData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelString& v) override { m_value = v; }
    const ZelString& GetString() override { return m_value; }

private:
    ZelString m_value;
};

class CStringListData : public CZelImplementation<IStringListData> {
public:
    explicit CStringListData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const std::vector<ZelString>& list) override { m_list = list; }
    const std::vector<ZelString>& GetList() override { return m_list; }
    // Appending may move the strings in memory. A reference to the list from GetList stays good,
    // but references to its elements or iterators into it do not.
    void Append(const ZelString& value) override { m_list.push_back(value); }

private:
    std::vector<ZelString> m_list;
};

// An ordered list that keeps its commands alive by holding a reference to each. The same command
// may be appended twice and then counts twice.
class CCommandListData : public CZelImplementation<ICommandListData> {
public:
    explicit CCommandListData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Append(ICommand* command) override
    {
        // Null is dropped silently, so Count may be less than the number of Append calls.
        if (command) {
            // InterfacePtr takes over the reference it is given, so one must be added first.
            // Without it the list would release a reference that belongs to the caller.
            command->AddRef();
            m_commands.emplace_back(command);
        }
    }
    int32_t Count() override { return int32_t(m_commands.size()); }
    ICommand* QueryNth(int32_t n) override
    {
        // An index out of range, including a negative one, answers null.
        if (n < 0 || size_t(n) >= m_commands.size())
            return nullptr;
        ICommand* command = m_commands[size_t(n)].get();
        // The added reference belongs to the caller; the list keeps its own.
        command->AddRef();
        return command;
    }

private:
    std::vector<InterfacePtr<ICommand>> m_commands;
};

class CRealData : public CZelImplementation<IRealData> {
public:
    explicit CRealData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(double v) override { m_value = v; }
    double Get() override { return m_value; }

private:
    double m_value = 0.0;
};

class CClassIDData : public CZelImplementation<IClassIDData> {
public:
    explicit CClassIDData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(ClassID v) override { m_value = v; }
    ClassID GetClassID() override { return m_value; }

private:
    // Unlike the numeric data classes, an unset value can be told apart here, because it reads
    // kInvalidClass.
    ClassID m_value = kInvalidClass;
};

class CSysFileData : public CZelImplementation<ISysFileData> {
public:
    explicit CSysFileData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const SysFile& f) override { m_file = f; }
    const SysFile& GetSysFile() override { return m_file; }

private:
    SysFile m_file;
};

class CObjectData : public CZelImplementation<IObjectData> {
public:
    explicit CObjectData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(IZelUnknown* object) override
    {
        // The new reference is taken before the assignment drops the old one. If the same object
        // is set again and this holds its last reference, the other order would destroy it in
        // between. Null clears the holder.
        if (object)
            object->AddRef();
        m_object = InterfacePtr<IZelUnknown>(object);
    }
    IZelUnknown* Query() override
    {
        // The caller must release what it gets. Null comes back when nothing is set.
        if (m_object)
            m_object->AddRef();
        return m_object.get();
    }

private:
    InterfacePtr<IZelUnknown> m_object;
};

// ---- notification ----------------------------------------------------------

class CSubject : public CZelImplementation<ISubject> {
public:
    explicit CSubject(IZelUnknown* boss) : CZelImplementation(boss) {}

    // A subject of a persistent object with observers is held in its
    // database, so that a later instance does not come without them.
    void AttachObserver(IObserver* observer, ZelIID protocol, ZelIID attachedAs) override
    {
        // An attachment is identified by observer, protocol and attachedAs together. Repeating the
        // same three does nothing, so one detach undoes any number of equal attaches, while the
        // same observer under another protocol is an entry of its own.
        if (!observer || IsAttached(observer, protocol, attachedAs))
            return;
        m_entries.push_back({observer, protocol, attachedAs, m_generation});
        // Only the step from none to one holds the boss. DetachObserver unholds on the step back
        // to none, so Hold and Unhold stay paired however many observers come and go.
        if (m_entries.size() == 1)
            if (auto* boss = dynamic_cast<host::Boss*>(Boss()))
                boss->Hold();
    }
    void DetachObserver(IObserver* observer, ZelIID protocol, ZelIID attachedAs) override
    {
        // Remembers whether there was anything to detach. A detach on a subject without entries
        // leaves the list empty too, and must not unhold a boss that was not held.
        const bool had = !m_entries.empty();
        std::erase_if(m_entries, [&](const Entry& e) {
            return e.observer == observer && e.protocol == protocol && e.attachedAs == attachedAs;
        });
        if (had && m_entries.empty())
            if (auto* boss = dynamic_cast<host::Boss*>(Boss()))
                boss->Unhold(); // last: it may destroy this subject
    }
    bool16 IsAttached(IObserver* observer, ZelIID protocol, ZelIID attachedAs) override
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.observer == observer && e.protocol == protocol && e.attachedAs == attachedAs;
        });
    }
    void Change(ClassID theChange, ZelIID protocol, void* changedBy) override
    {
        // Changes made while muted are dropped, not queued, so observers do not hear of them after
        // the unmute.
        if (m_muted > 0)
            return;
        const uint64_t generation = ++m_generation; // attached from now on: the next change
        InterfacePtr<ISubject> keep(this, ISubject::kDefaultIID); // the subject outlives its broadcast
        // An Update may attach or detach observers, which would invalidate iteration over the live
        // list, so the loop walks a copy. An observer attached during the broadcast is not in the
        // copy.
        const std::vector<Entry> snapshot = m_entries;
        for (const Entry& e : snapshot) {
            // The live list is asked again before each call. When the first observer's Update
            // detaches the second, the second may already be gone, and the bare pointer in the
            // copy must not be used.
            if (e.protocol != protocol || e.since >= generation || !IsAttached(e.observer, protocol, e.attachedAs))
                continue;
            IObserver* o = e.observer;
            // The text is caught in a local string, not written straight to LastError, so that
            // Failed can pass it to the processor. Its Report also sets the error code, and inside
            // a command that fails the command.
            std::string thrown;
            if (!GuardedVoid(&thrown, "observer", [&] { o->Update(theChange, this, protocol, changedBy); }))
                Failed(thrown); // the others are still told
        }
    }
    // Mutes nest: after two Mute(kTrue) it takes two Mute(kFalse) before changes are heard again.
    // An unmute too many leaves the count at 0 and does not weaken a later mute.
    void Mute(bool16 mute) override { m_muted += mute ? 1 : (m_muted > 0 ? -1 : 0); }
    // Counts attachments, not distinct observers: one observer attached to the protocol under two
    // attachedAs values counts as 2.
    int32_t CountObservers(ZelIID protocol) override
    {
        return int32_t(std::count_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry& e) { return e.protocol == protocol; }));
    }

private:
    // The processor reports it (the model's LastError and the global error
    // code); without one (a subject before start-up) the model alone hears.
    void Failed(const std::string& text)
    {
        if (CommandProcessor* p = TheCommandProcessor())
            p->Report(text);
        else if (auto* boss = dynamic_cast<host::Boss*>(Boss()))
            *boss->Model().ErrorSink() = text;
    }

    // One attachment. The observer is a bare pointer without a reference, so attaching does not
    // keep it alive, and it must detach before it is destroyed.
    struct Entry {
        IObserver* observer;
        ZelIID protocol;
        ZelIID attachedAs;
        // The value of m_generation at the moment of attaching.
        uint64_t since;
    };
    std::vector<Entry> m_entries;
    uint64_t m_generation = 0;
    int m_muted = 0;
};

// The registry: on first use it makes one boss of every class that has the
// provider interface and asks it for its services.
class CServiceRegistry : public CZelImplementation<IK2ServiceRegistry> {
public:
    explicit CServiceRegistry(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetServiceProviderCount(ServiceID service) override { return int32_t(Providers(service).size()); }
    IK2ServiceProvider* QueryNthServiceProvider(ServiceID service, int32_t n) override
    {
        // Indexes follow the class-ID order made in Build, so the same index gives the same
        // provider for as long as this registry lives.
        const auto& list = Providers(service);
        if (n < 0 || size_t(n) >= list.size())
            return nullptr;
        // The registry keeps its own reference, and the one added here is the caller's to release.
        list[size_t(n)].provider->AddRef();
        return list[size_t(n)].provider;
    }
    IK2ServiceProvider* QueryServiceProviderByClassID(ServiceID service, ClassID cls) override
    {
        for (const auto& p : Providers(service))
            if (p.cls == cls) {
                p.provider->AddRef();
                return p.provider;
            }
        return nullptr;
    }
    ClassID GetNthServiceProviderClass(ServiceID service, int32_t n) override
    {
        // An index out of range answers kInvalidClass. No provider is handed out, so there is
        // nothing to release.
        const auto& list = Providers(service);
        return n < 0 || size_t(n) >= list.size() ? kInvalidClass : list[size_t(n)].cls;
    }
    IK2ServiceProvider* QueryDefaultServiceProvider(ServiceID service) override
    {
        const auto& list = Providers(service);
        if (list.empty())
            return nullptr;
        // The first provider is the fallback when none calls itself the default. With providers of
        // classes 0x10, 0x20 and 0x30, the answer is 0x20 if only that one says so, and 0x10 if
        // none does. If several say so, the lowest class wins.
        IK2ServiceProvider* chosen = list.front().provider;
        PlugInHost* host = HostOf(this);
        for (const auto& p : list) {
            IK2ServiceProvider* raw = p.provider;
            // A provider that throws here counts as not being the default, and the search goes on.
            const bool16 isDefault = host ? Guarded(host->Model().ErrorSink(), "IsDefaultServiceProvider", bool16(kFalse),
                                                    [&] { return raw->IsDefaultServiceProvider(); })
                                          : raw->IsDefaultServiceProvider();
            if (isDefault) {
                chosen = raw;
                break;
            }
        }
        chosen->AddRef();
        return chosen;
    }

private:
    struct Provider {
        ClassID cls;
        InterfacePtr<IK2ServiceProvider> provider;
    };
    const std::vector<Provider>& Providers(ServiceID service)
    {
        if (!m_built)
            Build();
        // Static, because the function returns a reference that must outlive the call. Using find,
        // and not the map's operator[], keeps a question about an unknown service from adding an
        // empty entry.
        static const std::vector<Provider> none;
        auto it = m_byService.find(service);
        return it == m_byService.end() ? none : it->second;
    }
    void Build()
    {
        // Set before the work, so that a provider which asks the registry for something while it
        // is being created does not start Build again. It sees only what has been filed up to
        // then.
        m_built = true;
        PlugInHost* host = HostOf(this);
        if (!host)
            return; // not the running host's session: no providers
        for (ClassID cls : host->Model().ClassesWith(IK2ServiceProvider::kDefaultIID)) {
            // One instance per class is made and filed under each of its services, so its state is
            // shared between them. The lists keep it alive as long as the registry.
            InterfacePtr<IK2ServiceProvider> p(CreateObjectTyped<IK2ServiceProvider>(cls));
            if (!p)
                continue;
            std::vector<ServiceID> ids;
            IK2ServiceProvider* raw = p;
            const bool listed =
                GuardedVoid(host->Model().ErrorSink(), "GetServiceIDs", [&] { raw->GetServiceIDs(ids); });
            // A provider of one service may leave the list as it is (a
            // text composer does): it is filed under GetServiceID. One that
            // failed to answer is passed over.
            if (listed && ids.empty())
                GuardedVoid(host->Model().ErrorSink(), "GetServiceID", [&] {
                    const ServiceID id = raw->GetServiceID();
                    // A default ServiceID means the provider names no service, so it is filed
                    // nowhere.
                    if (id != ServiceID())
                        ids.push_back(id);
                });
            for (ServiceID id : ids)
                m_byService[id].push_back({cls, p});
        }
        // Sorting by class makes the order independent of how ClassesWith lists them. The order of
        // responders, the indexes and the fallback default provider all rest on it.
        for (auto& [id, list] : m_byService)
            std::sort(list.begin(), list.end(), [](const Provider& a, const Provider& b) { return a.cls < b.cls; });
    }

    bool m_built = false;
    std::map<ServiceID, std::vector<Provider>> m_byService;
};

// Carries the signal being sent to the responders. The abort flag is only stored here:
// SignalResponders neither clears it nor stops on it, so the remaining responders are still called
// and the sender reads the flag afterwards.
class CSignalMgr : public CZelImplementation<ISignalMgr> {
public:
    explicit CSignalMgr(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetSignal(ServiceID signal) override { m_signal = signal; }
    void SetAborted(bool16 abort) override { m_aborted = abort ? kTrue : kFalse; }
    ServiceID GetSignal() override { return m_signal; }
    bool16 GetAborted() override { return m_aborted; }

private:
    ServiceID m_signal;
    bool16 m_aborted = kFalse;
};

class CWorkspaceSignalData : public CZelImplementation<IWorkspaceSignalData> {
public:
    explicit CWorkspaceSignalData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& workspace) override { m_workspace = workspace; }
    UIDRef GetWorkspace() override { return m_workspace; }

private:
    UIDRef m_workspace;
};

class CDocumentSignalData : public CZelImplementation<IDocumentSignalData> {
public:
    explicit CDocumentSignalData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const SysFile& file, const UIDRef& document) override
    {
        // The kind is not touched by this. A signal object used again keeps its earlier kind until
        // SetKind is called.
        m_file = file;
        m_document = document;
    }
    const SysFile& GetFile() override { return m_file; }
    UIDRef GetDocument() override { return m_document; }
    void SetKind(int32_t kind) override { m_kind = kind; }
    int32_t GetKind() override { return m_kind; }

private:
    SysFile m_file;
    UIDRef m_document;
    int32_t m_kind = 0;
};

// The service is a template parameter, so each one gives a type of its own that can be built from
// the boss alone, like the other implementations registered below. The value must therefore be a
// compile-time constant.
template <uint32_t service>
class CSignalService : public CServiceProvider {
public:
    explicit CSignalService(IZelUnknown* boss) : CServiceProvider(boss, ServiceID(service)) {}
};

} // namespace

// Answers an empty string on success and otherwise the first error text. The callbacks given to
// WhenStarted run later, once the host has started, not during registration.
std::string RegisterCommandsPart(HostRegistrar& r)
{
    r.Implementation<CCommandProcessorHolder>(kCommandProcessorHolderImpl);
    r.Implementation<CCmdUtils>(kCmdUtilsImpl);
    r.Implementation<CErrorUtils>(kErrorUtilsImpl);
    r.Implementation<CCommandSequence>(kCommandSequenceImpl);
    r.Implementation<CIntData>(kIntDataImpl);
    r.Implementation<CTextRangeData>(kTextRangeDataImpl);
    r.Implementation<CBoolData>(kBoolDataImpl);
    r.Implementation<CUIDData>(kUIDDataImpl);
    r.Implementation<CUIDListData>(kUIDListDataImpl);
    r.Implementation<CStringData>(kStringDataImpl);
    r.Implementation<CSysFileData>(kSysFileDataImpl);
    r.Implementation<CObjectData>(kObjectDataImpl);
    r.Implementation<CStringListData>(kStringListDataImpl);
    r.Implementation<CCommandListData>(kCommandListDataImpl);
    r.Implementation<CRealData>(kRealDataImpl);
    r.Implementation<CClassIDData>(kClassIDDataImpl);
    r.Implementation<CSubject>(kSubjectImpl);
    r.Implementation<CServiceRegistry>(kServiceRegistryImpl);
    r.Implementation<CSignalMgr>(kSignalMgrImpl);
    r.Implementation<CDocumentSignalData>(kDocumentSignalDataImpl);
    r.Implementation<CWorkspaceSignalData>(kWorkspaceSignalDataImpl);
    r.Implementation<CSignalService<0x220c>>(kNewWorkspaceSignalServiceImpl);
    r.Implementation<CSignalService<0xe0a>>(kBeforeOpenSignalServiceImpl);
    r.Implementation<CSignalService<0xe0b>>(kAfterOpenSignalServiceImpl);
    r.Implementation<CSignalService<0xe0d>>(kBeforeRevertSignalServiceImpl);
    r.Implementation<CSignalService<0xe0e>>(kAfterRevertSignalServiceImpl);
    r.Implementation<CSignalService<0xe14>>(kUsedFontsSignalServiceImpl);
    r.Implementation<CSignalService<0xe16>>(kDocumentFilesSignalServiceImpl);
    r.Implementation<CSignalService<kErrorStringService.Get()>>(kErrorStringProviderImpl);
    r.Implementation<CSignalService<kConversionService.Get()>>(kConversionServiceProviderImpl);
    // The start-up service (0x107, the host's provider 0x1a9) has two kinds
    // of member: start-up services, which the plug-in host runs, and
    // responders, which are told here once the host has started.
    r.WhenStarted([](PlugInHost& host) {
        InterfacePtr<IK2ServiceRegistry> registry(host.HostObject(), IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(kSignalMgrBoss));
        // The registry or the manager may be null here; SignalResponders then does nothing.
        SignalResponders(registry, kStartupShutdownService, mgr);
    });
    // The session's bound, once its workspace is open (a start-up service of
    // the documents layer opens it; asking opens it too).
    r.WhenStarted([](PlugInHost& host) {
        InterfacePtr<IUndoHistoryPrefs> prefs(QueryUndoHistoryPrefs(&host));
        CommandProcessor* processor = TheCommandProcessor();
        // The bound goes straight to the processor, not through SetUndoHistoryLimit, so reading
        // the preference at start-up never writes it back. The result can be ignored because both
        // getters answer at least 1.
        if (prefs && processor)
            (void)processor->SetLimit(prefs->GetMaxSteps(), prefs->GetMaxBytes());
    });

    // These three belong on one class: ProcessorUser::P() looks for the holder on its own boss and
    // uses the answer without a null check.
    r.AddIn(ClassID(0x1c9), {{ICmdUtils::kDefaultIID.Get(), kCmdUtilsImpl.Get()},
                             {IErrorUtils::kDefaultIID.Get(), kErrorUtilsImpl.Get()},
                             {ICommandProcessorHolder::kDefaultIID.Get(), kCommandProcessorHolderImpl.Get()}});
    r.AddIn(ClassID(0x101), {{IK2ServiceRegistry::kDefaultIID.Get(), kServiceRegistryImpl.Get()}});
    r.Implementation<CUndoHistoryPrefs>(kUndoHistoryPrefsImpl);
    r.AddIn(kSessionWorkspaceBoss, {{IUndoHistoryPrefs::kDefaultIID.Get(), kUndoHistoryPrefsImpl.Get()}});
    std::string error = r.Class(kCommandSequenceBoss, kInvalidClass,
                                {{ICommandSequence::kDefaultIID.Get(), kCommandSequenceImpl.Get()}});
    // Each later registration runs only while there is no error, so the first failure is the one
    // reported and nothing after it is attempted.
    if (error.empty())
        error = r.Class(kSignalMgrBoss, kInvalidClass,
                        {{ISignalMgr::kDefaultIID.Get(), kSignalMgrImpl.Get()},
                         {IDocumentSignalData::kDefaultIID.Get(), kDocumentSignalDataImpl.Get()},
                         {IWorkspaceSignalData::kDefaultIID.Get(), kWorkspaceSignalDataImpl.Get()}});
    if (error.empty())
        error = RegisterDeleteUIDsCmd(r);
    if (error.empty())
        error = RegisterHostCommands(r);
    return error;
}

// Calls the signal's responders one after another in class-ID order and answers how many were
// called. With three providers, one without IResponder and one that throws, the answer is 2. A
// null registry or manager gives 0.
int32_t SignalResponders(IK2ServiceRegistry* registry, ServiceID signal, ISignalMgr* mgr)
{
    if (!registry || !mgr)
        return 0;
    // Set before the first call, so that a responder serving several signals can ask the manager
    // which one this is.
    mgr->SetSignal(signal);
    int32_t called = 0;
    const int32_t n = registry->GetServiceProviderCount(signal);
    for (int32_t i = 0; i < n; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(signal, i));
        InterfacePtr<IResponder> responder(provider, IResponder::kDefaultIID);
        if (!responder)
            continue;
        IResponder* raw = responder;
        // An exception is caught and its text kept, so one failing responder does not keep the
        // rest from being told. It still counts as called.
        GuardedVoid(ModelError(registry), "responder", [&] { raw->Respond(mgr); });
        ++called;
    }
    return called;
}

} // namespace host
