// The glue's state and its binding: core procedures, cached interface tables,
// errors and the lazy-termination list. State changes are serialised by one
// recursive lock, since a lookup that fails can raise an error that needs the
// error table again.
#include "Workgroup/Shared/WrenloClient.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace {

// WrenloClientInitialize compares this with gGlueVersion and refuses to bind when the two differ.
constexpr int32_t kGlueVersion = 13;
constexpr const char* kCoreInterface = "Wrenlo";

// Stored by static initialisation: an initialisation that runs before the
// glue's own statics are set up sees 0 and fails.
int32_t StoreGlueVersion() { return kGlueVersion; }
int32_t gGlueVersion = StoreGlueVersion();

// The lock is recursive because work done under it comes back for it: WrenloClientInitialize holds
// it while it calls the interface getters, and each getter takes it again in CachedInterface::Get.
std::recursive_mutex& GlueMutex()
{
    return WrenloGlueMutex();
}

// The binding itself. A non-null bootstrap means bound, and once WrenloClientInitialize has
// returned true the four procedures after it are non-null as well, which is why
// CachedInterface::Get calls unregisterCount without testing it.
struct Core {
    WrenloBootstrap bootstrap = nullptr;
    WrenloRegisterProcAddressFn registerProc = nullptr;
    WrenloReportErrorFn reportError = nullptr;
    WrenloUnregisterInterfaceFn unregisterInterface = nullptr;
    WrenloGetUnregisterCountFn unregisterCount = nullptr;
    // Turns on the throw in WrenloLookupProc; until it is set, a missing procedure is answered
    // with null.
    bool initialised = false;
    // Makes the getters answer from the tables as they stand, with no further call to the broker
    // for a count or a lookup.
    bool abandoned = false;
    size_t primaryOffset = 0;
};

Core& State()
{
    static Core core;
    return core;
}

// Built on first use, so a LazyTerminate with static storage in another source file can register
// before this file's statics are set up. Because the list is complete before such an object's
// constructor ends, it is also destroyed after the object, whose destructor still needs it.
std::vector<LazyTerminate*>& LazyList()
{
    static std::vector<LazyTerminate*> list;
    return list;
}

// Resolves every pair, last to first, without raising: the getters' lookup.
bool ResolveQuietly(const WrenloMethodPair* pairs, size_t count, const char* iface, WrenloProc* table)
{
    // Clears first, so that after a failure the entries not reached are null rather than left from
    // an earlier lookup.
    std::fill(table, table + count, nullptr);
    WrenloBootstrap boot = State().bootstrap;
    if (!boot)
        return false;
    // Testing before decrementing lets an unsigned index run down to 0: a count of 4 visits 3, 2,
    // 1, 0, and a count of 0 visits nothing. Slot 0 comes last, so it is non-null only when every
    // pair was found.
    for (size_t i = count; i-- > 0;) {
        table[i] = boot(iface, pairs[i].methodName, pairs[i].procName);
        if (!table[i])
            return false;
    }
    return true;
}

// One interface's method table. The table's size is fixed at construction and later lookups
// overwrite it in place, so a pointer from Get keeps its address but not its contents: after Reset
// the same pointer reads null slots. The pairs are kept by pointer and must outlive the object.
class CachedInterface {
public:
    CachedInterface(const char* name, const WrenloMethodPair* pairs, size_t count)
        : m_name(name), m_pairs(pairs), m_table(count)
    {
    }

    const WrenloProc* Get()
    {
        std::lock_guard lock(GlueMutex());
        Core& core = State();
        // Tested before anything that calls into the broker. An interface that was never resolved
        // answers null here, since it can no longer be looked up.
        if (core.abandoned)
            return m_valid ? m_table.data() : nullptr;
        if (!core.bootstrap)
            return nullptr;
        // The count is read before the lookup, so an unregistration during the lookup is not
        // missed. If 5 is read and the broker moves to 6 meanwhile, 5 is stored, and the next call
        // sees 6 and resolves again.
        uint32_t now = core.unregisterCount();
        if (m_valid && now == m_count)
            return m_table.data();
        // One missing procedure fails the whole interface. m_valid then stays false, so the next
        // call retries even if the count has not moved.
        m_valid = ResolveQuietly(m_pairs, m_table.size(), m_name, m_table.data());
        if (!m_valid) {
            m_table[0] = nullptr;
            return nullptr;
        }
        m_count = now;
        return m_table.data();
    }

    void Reset()
    {
        std::fill(m_table.begin(), m_table.end(), nullptr);
        m_valid = false;
        m_count = 0;
    }

    // Patches a resolved table only; an unresolved one already answers null from Get. The index is
    // not checked, so it must be below the number of pairs.
    void Replace(size_t index, WrenloProc proc)
    {
        if (m_valid)
            m_table[index] = proc;
    }

private:
    const char* m_name;
    const WrenloMethodPair* m_pairs;
    std::vector<WrenloProc> m_table;
    // The broker's count as it stood just before the last successful lookup; it means something
    // only while m_valid is true.
    uint32_t m_count = 0;
    bool m_valid = false;
};

// The order is the contract: an entry's position is the slot number that WrenloContainerInterface
// reads. GetOffsetToPrimaryInstance is entry 14 and is read from slot[14], so inserting a pair
// earlier would make the accessors cast the wrong procedure. MakeReleasesHarmless relies on
// positions too, here on Release being 0.
const WrenloMethodPair kContainerPairs[] = {
    {"Release", "WrenloReleaseContainerProc"},
    {"NewFullContainer", "WrenloNewFullContainerV2Proc"},
    {"NewContainer", "WrenloNewContainerV2Proc"},
    {"CloneContainer", "WrenloCloneContainerProc"},
    {"AddRef", "WrenloAddRefContainerV2Proc"},
    {"DecrementWithoutDelete", "WrenloDecrementWithoutDeleteProc"},
    {"RegisterInterface", "WrenloRegisterInterfaceV2Proc"},
    {"RegisterInstance", "WrenloRegisterInstanceV2Proc"},
    {"GetMethod", "WrenloGetMethodV3Proc"},
    {"GetParentMethod", "WrenloGetParentMethodV2Proc"},
    {"GetInstance", "WrenloGetInstanceProc"},
    {"NGetInstance", "WrenloNGetInstanceProc"},
    {"GetSignature", "WrenloGetSignatureProc"},
    {"DebugGetRefCountAddr", "WrenloGetRefCountAddrProc"},
    {"GetOffsetToPrimaryInstance", "WrenloGetOffsetToPrimaryInstProc"},
};
// Free must stay at index 2, for both the accessor and MakeReleasesHarmless.
const WrenloMethodPair kMemoryPairs[] = {
    {"Alloc", "WrenloMemAllocProc"},
    {"Realloc", "WrenloMemReallocProc"},
    {"Free", "WrenloMemFreeProc"},
    {"GetBlockSize", "WrenloMemGetBlockSizeProc"},
};
// DeleteStringAtom must stay at index 1, where MakeReleasesHarmless replaces it.
const WrenloMethodPair kStringPairs[] = {
    {"NewStringAtom", "WrenloNewStringAtomProc"},
    {"DeleteStringAtom", "WrenloDeleteStringAtomProc"},
    {"GetCString", "WrenloGetCStringProc"},
    {"AddRef", "WrenloAddRefStringAtomProc"},
};
// Release must stay at index 3, where MakeReleasesHarmless replaces it.
const WrenloMethodPair kErrorPairs[] = {
    {"NewError", "WrenloNewErrorProc"},
    {"GetCoreError", "WrenloGetCoreErrorProc"},
    {"AddRef", "WrenloErrorAddRefProc"},
    {"Release", "WrenloErrorReleaseProc"},
    {"GetErrorMessage", "WrenloErrorGetMessageProc"},
    {"GetComponent", "WrenloErrorGetComponentProc"},
    {"GetID", "WrenloErrorGetIDProc"},
    {"GetErrorInfo", "WrenloGetErrorInfoProc"},
};
const WrenloMethodPair kCachePairs[] = {
    {"NewCacheID", "WrenloCacheNewCacheIDProc"},
    {"AddRef", "WrenloCacheAddRefProc"},
    {"Release", "WrenloCacheReleaseProc"},
    {"AttachSB", "WrenloCacheAttachSBProc"},
    {"AttachObj", "WrenloCacheAttachObjProc"},
    {"MarkNoPurgeSB", "WrenloCacheMarkNoPurgeSBProc"},
    {"MarkNoPurgeObj", "WrenloCacheMarkNoPurgeObjProc"},
    {"MarkPurge", "WrenloCacheMarkPurgeProc"},
};
// Release must stay at index 2, where MakeReleasesHarmless replaces it.
const WrenloMethodPair kSharedBuffPairs[] = {
    {"NewBuffer", "WrenloSharedBuffNewBufferProc"},
    {"AddRef", "WrenloSharedBuffAddRefProc"},
    {"Release", "WrenloSharedBuffReleaseProc"},
    {"GetBuffer", "WrenloSharedBuffGetBufferProc"},
    {"GetSize", "WrenloSharedBuffGetSizeProc"},
};
const WrenloMethodPair kStreamFactoryPairs[] = {
    {"NewPositionableMemoryStream", "WrenloNewPositionableMemoryStreamProc"},
    {"NewPositionableBufferStream", "WrenloNewPositionableBufferStreamProc"},
    {"NewPositionableFileStream", "WrenloNewPositionableFileStreamProc"},
    {"NewClientSimpleStream", "WrenloNewClientSimpleStreamProc"},
    {"NewClientRewindableStream", "WrenloNewClientRewindableStreamProc"},
    {"NewClientPositionableStream", "WrenloNewClientPositionableStreamProc"},
};
// All 17 must resolve: a broker without the two JPEG parameter procedures, for example, gives no
// filter interface at all.
const WrenloMethodPair kFilterPairs[] = {
    {"NewNullDataSink", "WrenloFilterNewNullDataSinkV2Proc"},
    {"NewClientDataSink", "WrenloFilterNewClientDataSinkV2Proc"},
    {"NewIdentityFilter", "WrenloFilterNewIdentityFilterV2Proc"},
    {"NewClientFilter", "WrenloFilterNewClientFilterV2Proc"},
    {"NewFilterJPEG", "WrenloFilterNewFilterJPEGV2Proc"},
    {"AddRef", "WrenloFilterAddRefV2Proc"},
    {"Release", "WrenloFilterReleaseProc"},
    {"Write", "WrenloFilterWriteV2Proc"},
    {"IsFilter", "WrenloFilterIsFilterProc"},
    {"Close", "WrenloFilterCloseProc"},
    {"GetPostScriptFilter", "WrenloFilterGetPostScriptFilterProc"},
    {"SetDataSink", "WrenloFilterSetDataSinkV2Proc"},
    {"PeekTarget", "WrenloFilterPeekTargetProc"},
    {"SetImageParameters", "WrenloFilterJPEGSetImageParametersProc"},
    {"SetCompressionParameters", "WrenloFilterJPEGSetCompressionParametersProc"},
    {"GetChainState", "WrenloFilterGetChainStateV2Proc"},
    {"ResetChainState", "WrenloFilterResetChainStateProc"},
};
const WrenloMethodPair kProgressPairs[] = {
    {"NewNullProgress", "WrenloProgressNewNullProgressProc"},
    {"NewClientProgress", "WrenloProgressNewClientProgressProc"},
    {"AddRef", "WrenloProgressAddRefProc"},
    {"Release", "WrenloProgressReleaseProc"},
    {"Update", "WrenloProgressUpdateProc"},
};

// Takes the pair count from the array's type, so a table's size follows its list of pairs without
// a separate number to maintain.
template <size_t N>
CachedInterface MakeCached(const char* name, const WrenloMethodPair (&pairs)[N])
{
    return CachedInterface(name, pairs, N);
}

struct Tables {
    CachedInterface container = MakeCached("WrenloContainerInterface", kContainerPairs);
    CachedInterface memory = MakeCached("WrenloMemoryInterface", kMemoryPairs);
    CachedInterface string = MakeCached("WrenloStringInterface", kStringPairs);
    CachedInterface error = MakeCached("WrenloErrorInterface", kErrorPairs);
    CachedInterface cache = MakeCached("WrenloCacheInterface", kCachePairs);
    CachedInterface sharedBuff = MakeCached("WrenloSharedBuffInterface", kSharedBuffPairs);
    CachedInterface streamFactory = MakeCached("WrenloStreamFactoryInterface", kStreamFactoryPairs);
    CachedInterface filter = MakeCached("WrenloFilterInterface", kFilterPairs);
    CachedInterface progress = MakeCached("WrenloProgressInterface", kProgressPairs);

    // Names each table by hand; a table added to the struct must be added here too, or it would
    // keep the old broker's procedures after Unbind.
    void ResetAll()
    {
        for (CachedInterface* t : {&container, &memory, &string, &error, &cache, &sharedBuff,
                                   &streamFactory, &filter, &progress})
            t->Reset();
    }
};

Tables& CachedTables()
{
    static Tables tables;
    return tables;
}

// Views a table as the interface struct whose only member is an array of the same element type.
// The struct must not declare more slots than there are pairs, and a null table stays null.
template <class T>
const T* As(const WrenloProc* table)
{
    return reinterpret_cast<const T*>(table);
}

// Stand-ins for release procedures once the broker is gone.
void NoReleaseContainer(WrenloContainer) {}
void NoDeleteStringAtom(WrenloAtom) {}
void NoReleaseError(WrenloError) {}
void NoReleaseSharedBuff(void*) {}
void NoMemFree(void*) {}

// Swaps the cached procedures that release containers, string atoms, errors, shared buffers and
// memory for ones that do nothing, so that destructors running later, such as CWrenloError's, do
// not call a broker that is gone. The indexes are positions in the pair lists above; other slots
// are left as they are.
void MakeReleasesHarmless()
{
    Tables& t = CachedTables();
    t.container.Replace(0, reinterpret_cast<WrenloProc>(&NoReleaseContainer));
    t.string.Replace(1, reinterpret_cast<WrenloProc>(&NoDeleteStringAtom));
    t.error.Replace(3, reinterpret_cast<WrenloProc>(&NoReleaseError));
    t.sharedBuff.Replace(2, reinterpret_cast<WrenloProc>(&NoReleaseSharedBuff));
    t.memory.Replace(2, reinterpret_cast<WrenloProc>(&NoMemFree));
}

// Returns to the unbound state. The caller holds the lock. The lazy-termination list is left
// alone, so its objects are told again at the next binding.
void Unbind()
{
    Core& core = State();
    core = Core{};
    CachedTables().ResetAll();
}

// Core procedures are registered under one name that serves as both method and procedure name.
template <class F>
F CoreProc(WrenloBootstrap boot, const char* name)
{
    return reinterpret_cast<F>(boot(kCoreInterface, name, name));
}

} // namespace

std::recursive_mutex& WrenloGlueMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Binds in stages: the core procedures, the version check, the four interfaces the glue itself
// needs, then the lazy-termination objects. A failure at any stage goes through Unbind, so a later
// call can start again.
bool WrenloClientInitialize(WrenloBootstrap bootstrap)
{
    std::lock_guard lock(GlueMutex());
    Core& core = State();
    // An existing binding wins: a different bootstrap passed now is ignored and the answer is
    // still true.
    if (core.bootstrap)
        return true;
    if (!bootstrap)
        return false;

    // Also clears the abandoned flag, which WrenloClientAbandon can set while nothing is bound and
    // which would keep the getters from looking anything up.
    core = Core{};
    core.bootstrap = bootstrap;
    core.registerProc = CoreProc<WrenloRegisterProcAddressFn>(bootstrap, "WrenloRegisterProcAddress");
    core.reportError = CoreProc<WrenloReportErrorFn>(bootstrap, "WrenloReportError");
    core.unregisterInterface = CoreProc<WrenloUnregisterInterfaceFn>(bootstrap, "WrenloUnregisterInterface");
    core.unregisterCount = CoreProc<WrenloGetUnregisterCountFn>(bootstrap, "WrenloGetUnregisterCount");
    if (!core.registerProc || !core.reportError || !core.unregisterInterface || !core.unregisterCount) {
        Unbind();
        return false;
    }

    core.initialised = false;
    if (gGlueVersion != kGlueVersion) {
        Unbind();
        return false;
    }

    // These getters look up quietly, so a missing interface comes back as null and ends in false,
    // not in an exception. The other five interfaces are not required and are looked up when first
    // asked for.
    const WrenloContainerInterface* container = WrenloGetContainerInterface();
    if (!container || !WrenloGetErrorInterface() || !WrenloGetStringInterface() || !WrenloGetMemoryInterface()) {
        Unbind();
        return false;
    }
    // The first pair of parentheses fetches the procedure from its slot, the second calls it.
    core.primaryOffset = container->GetOffsetToPrimaryInstance()();

    // Set before the objects run, so a procedure they miss through WrenloLookupProc throws; the
    // catch below turns that into a failed start.
    core.initialised = true;
    std::vector<LazyTerminate*>& list = LazyList();
    // Goes by index and reads the size each time because an Initialize may construct another
    // LazyTerminate. That grows the list, which could invalidate iterators, and the new object is
    // then reached by this same loop.
    for (size_t i = 0; i < list.size(); ++i) {
        bool ok = false;
        try {
            ok = list[i]->Initialize();
        } catch (...) {
            ok = false;
        }
        // Undoes only what succeeded: if the object at index 2 fails, those at 0 and 1 are
        // terminated and the failing one is not, so an Initialize that fails must clean up after
        // itself. Unbind comes last so that Terminate can still reach the broker.
        if (!ok) {
            for (size_t j = 0; j < i; ++j)
                list[j]->Terminate();
            Unbind();
            return false;
        }
    }
    return true;
}

void WrenloClientTerminate()
{
    std::lock_guard lock(GlueMutex());
    if (!State().bootstrap)
        return;
    // Runs before Unbind, while the getters still work, so objects can release what they hold.
    // They go in construction order, and a Terminate must not construct or destroy a
    // LazyTerminate, since that would change the list during the loop.
    for (LazyTerminate* object : LazyList())
        object->Terminate();
    Unbind();
}

void WrenloClientAbandon()
{
    std::lock_guard lock(GlueMutex());
    for (LazyTerminate* object : LazyList())
        object->Forget();
    MakeReleasesHarmless();
    State().abandoned = true;
}

bool WrenloClientIsBound()
{
    std::lock_guard lock(GlueMutex());
    return State().bootstrap != nullptr;
}

size_t WrenloGetPrimaryInstanceOffset()
{
    std::lock_guard lock(GlueMutex());
    return State().primaryOffset;
}

WrenloProc WrenloLookupProc(const char* interfaceName, const char* methodName, const char* procName)
{
    WrenloBootstrap boot;
    bool initialised;
    {
        // The lock covers only the copying of the two values; the broker is called after it is let
        // go.
        std::lock_guard lock(GlueMutex());
        boot = State().bootstrap;
        initialised = State().initialised;
    }
    if (!boot)
        return nullptr;
    WrenloProc proc = boot(interfaceName, methodName, procName);
    // Building this exception asks for the error table, which is resolved without raising, so a
    // missing error interface cannot lead back here.
    if (!proc && initialised)
        throw CWrenloError("Missing Interface", "Wrenlo", 0, 0, 0);
    return proc;
}

// Unlike ResolveQuietly this goes through WrenloLookupProc, so once initialised a missing
// procedure leaves by exception and false is seen only while unbound or still initialising. The
// table must have room for count entries.
bool WrenloLookupMethods(const WrenloMethodPair* pairs, size_t count, const char* interfaceName, WrenloProc* table)
{
    std::fill(table, table + count, nullptr);
    for (size_t i = count; i-- > 0;) {
        table[i] = WrenloLookupProc(interfaceName, pairs[i].methodName, pairs[i].procName);
        if (!table[i])
            return false;
    }
    return true;
}

bool WrenloRegisterMethods(const WrenloMethodTriple* triples, size_t count, const char* interfaceName)
{
    WrenloRegisterProcAddressFn registerProc = State().registerProc;
    if (!registerProc)
        return false;
    // Nothing is rolled back: if the third triple is refused, the first two stay registered.
    for (size_t i = 0; i < count; ++i)
        if (!registerProc(interfaceName, triples[i].methodName, triples[i].procName, triples[i].proc))
            return false;
    return true;
}

void WrenloUnregisterInterface(const char* interfaceName)
{
    if (WrenloUnregisterInterfaceFn unregister = State().unregisterInterface)
        unregister(interfaceName);
}

uint32_t WrenloGetUnregisterCount()
{
    WrenloGetUnregisterCountFn count = State().unregisterCount;
    return count ? count() : 0;
}

void WrenloReportError(WrenloError error)
{
    if (WrenloReportErrorFn report = State().reportError)
        report(error);
}

void WrenloReportError(const char* message)
{
    WrenloReportErrorFn report = State().reportError;
    // Left null when there is no report procedure, so the single test below covers both cases.
    const WrenloErrorInterface* errors = report ? WrenloGetErrorInterface() : nullptr;
    if (!errors)
        return;
    WrenloError error = errors->NewError()(message ? message : "", "JVR", 0, 0, 0);
    if (!error)
        return;
    report(error);
    // The reference that came with NewError belongs to this function and is given back once the
    // report is made.
    errors->Release()(error);
}

void* WrenloMemAlloc(size_t size)
{
    const WrenloMemoryInterface* memory = WrenloGetMemoryInterface();
    return memory ? memory->Alloc()(size) : nullptr;
}

void WrenloMemFree(void* block)
{
    if (!block)
        return;
    // After WrenloClientAbandon this slot holds NoMemFree, and the block is simply left.
    if (const WrenloMemoryInterface* memory = WrenloGetMemoryInterface())
        memory->Free()(block);
}

void WrenloThrowBadAlloc()
{
    throw WrenloBadAlloc();
}

// Like the getters below, it rechecks the broker's count on each call. Ask again for each use
// instead of keeping the pointer, or an unregistration goes unnoticed.
const WrenloContainerInterface* WrenloGetContainerInterface()
{
    return As<WrenloContainerInterface>(CachedTables().container.Get());
}
const WrenloMemoryInterface* WrenloGetMemoryInterface() { return As<WrenloMemoryInterface>(CachedTables().memory.Get()); }
const WrenloStringInterface* WrenloGetStringInterface() { return As<WrenloStringInterface>(CachedTables().string.Get()); }
const WrenloErrorInterface* WrenloGetErrorInterface() { return As<WrenloErrorInterface>(CachedTables().error.Get()); }
const WrenloCacheInterface* WrenloGetCacheInterface() { return As<WrenloCacheInterface>(CachedTables().cache.Get()); }
const WrenloSharedBuffInterface* WrenloGetSharedBuffInterface()
{
    return As<WrenloSharedBuffInterface>(CachedTables().sharedBuff.Get());
}
const WrenloStreamFactoryInterface* WrenloGetStreamFactoryInterface()
{
    return As<WrenloStreamFactoryInterface>(CachedTables().streamFactory.Get());
}
const WrenloFilterInterface* WrenloGetFilterInterface() { return As<WrenloFilterInterface>(CachedTables().filter.Get()); }
const WrenloProgressInterface* WrenloGetProgressInterface()
{
    return As<WrenloProgressInterface>(CachedTables().progress.Get());
}

// Errors.

CWrenloError::CWrenloError(WrenloError error)
{
    const WrenloErrorInterface* errors = WrenloGetErrorInterface();
    // With a null error or no broker the handle stays null, and what() falls back to its fixed
    // text.
    if (error && errors)
        m_error = errors->AddRef()(error);
    ReadTexts();
}

CWrenloError::CWrenloError(const char* message, const char* component, int32_t id, int32_t info1, int32_t info2)
{
    if (const WrenloErrorInterface* errors = WrenloGetErrorInterface())
        m_error = errors->NewError()(message, component, id, info1, info2);
    ReadTexts();
    // Without a broker to hold it the text still tells what went wrong.
    if (!m_error) {
        m_message = message ? message : "";
        m_component = component ? component : "";
    }
}

CWrenloError::CWrenloError(int32_t coreError)
{
    // The handle is kept without AddRef: the reference that comes with GetCoreError is the one the
    // destructor releases.
    if (const WrenloErrorInterface* errors = WrenloGetErrorInterface())
        m_error = errors->GetCoreError()(coreError);
    ReadTexts();
}

// The texts are copied, not read again from the broker, so a copy made while unbound loses the
// handle but still says what went wrong.
CWrenloError::CWrenloError(const CWrenloError& other)
    : std::exception(other), m_message(other.m_message), m_component(other.m_component)
{
    const WrenloErrorInterface* errors = WrenloGetErrorInterface();
    if (other.m_error && errors)
        m_error = errors->AddRef()(other.m_error);
}

CWrenloError& CWrenloError::operator=(const CWrenloError& other)
{
    if (this != &other) {
        // The copy takes its reference before anything changes here; after the swaps it carries
        // the old handle, which its destructor releases.
        CWrenloError copy(other);
        std::swap(m_error, copy.m_error);
        std::swap(m_message, copy.m_message);
        std::swap(m_component, copy.m_component);
    }
    return *this;
}

CWrenloError::~CWrenloError()
{
    if (!m_error)
        return;
    // Asks for the table at the time of destruction, so an exception that outlives the binding
    // skips the release, and one that outlives an abandoned broker reaches NoReleaseError.
    if (const WrenloErrorInterface* errors = WrenloGetErrorInterface())
        errors->Release()(m_error);
}

void CWrenloError::ReadTexts()
{
    const WrenloErrorInterface* errors = m_error ? WrenloGetErrorInterface() : nullptr;
    const WrenloStringInterface* strings = m_error ? WrenloGetStringInterface() : nullptr;
    if (!errors || !strings)
        return;
    // Copied into the object, so the pointer what() returns does not depend on the broker's
    // string. A null text leaves the member as it was.
    if (const char* text = strings->GetCString()(errors->GetErrorMessage()(m_error)))
        m_message = text;
    if (const char* text = strings->GetCString()(errors->GetComponent()(m_error)))
        m_component = text;
}

const char* CWrenloError::what() const noexcept
{
    // A handle with an empty message gives an empty text; the fixed text appears only when both
    // handle and message are missing.
    return m_error || !m_message.empty() ? m_message.c_str() : "Invalid CWrenloError";
}

std::string CWrenloError::Component() const
{
    return m_component;
}

WrenloError WrenloErrorFromException(const std::exception& e)
{
    const WrenloErrorInterface* errors = WrenloGetErrorInterface();
    if (!errors)
        return nullptr;
    // A CWrenloError made while unbound has no handle; it becomes a new error with its text, but
    // under component "JVR" instead of its own.
    if (auto* own = dynamic_cast<const CWrenloError*>(&e))
        return own->Handle() ? errors->AddRef()(own->Handle()) : errors->NewError()(own->what(), "JVR", 0, 0, 0);
    // Must come before the general case. WrenloBadAlloc derives from std::bad_alloc and takes this
    // path too.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return errors->GetCoreError()(1);
    return errors->NewError()(e.what(), "JVR", 0, 0, 0);
}

void WrenloThrowError(WrenloError error)
{
    const WrenloErrorInterface* errors = WrenloGetErrorInterface();
    const WrenloStringInterface* strings = WrenloGetStringInterface();
    // The ID alone does not decide: ID 1 from another component is thrown as an ordinary
    // CWrenloError. A null error or a missing interface also goes to the last line.
    if (error && errors && strings && errors->GetID()(error) == 1) {
        const char* component = strings->GetCString()(errors->GetComponent()(error));
        if (component && std::string_view(component) == "JVR")
            WrenloThrowBadAlloc();
    }
    throw CWrenloError(error);
}

WrenloInstance* WrenloGetInstance(WrenloContainer container, WrenloAtom key)
{
    const WrenloContainerInterface* containers = WrenloGetContainerInterface();
    if (!containers)
        return nullptr;
    WrenloError error = nullptr;
    WrenloInstance* instance = containers->NGetInstance()(container, key, &error);
    if (error) {
        // WrenloThrowError does not return, so the reference received from NGetInstance is
        // released by a destructor during unwinding. By then the CWrenloError has added its own
        // reference, so the handle it carries stays valid.
        struct Drop {
            WrenloError error;
            ~Drop()
            {
                if (const WrenloErrorInterface* errors = WrenloGetErrorInterface())
                    errors->Release()(error);
            }
        } drop{error};
        WrenloThrowError(error);
    }
    return instance;
}

// Lazy termination.

LazyTerminate::LazyTerminate()
{
    // Only registers. An object constructed when the glue is already bound is not initialised
    // until the next binding, unless it is constructed during the loop in WrenloClientInitialize.
    std::lock_guard lock(GlueMutex());
    LazyList().push_back(this);
}

// Does not call Terminate: the derived part is already destroyed here, so a derived class must
// release its objects in its own destructor.
LazyTerminate::~LazyTerminate()
{
    std::lock_guard lock(GlueMutex());
    auto& list = LazyList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
