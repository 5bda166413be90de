// Broker client glue: binds a program or library to the interface broker,
// fetches and registers procedures by (interface, method, procedure) name,
// keeps cached method tables current, and turns exceptions into broker errors
// and back. One glue state per program or library: a library that compiles
// this in keeps its own, bound to the broker its caller hands it.
//
// Cached tables follow one rule: looked up on first use and again whenever the
// broker's unregister count has moved since the last successful lookup; a
// failed lookup answers null and is retried on the next call.
#pragma once

#include "Platform/Wrenlo/Wrenlo.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <string>

struct WrenloMethodPair {
    const char* methodName;
    const char* procName;
};

struct WrenloMethodTriple {
    const char* methodName;
    const char* procName;
    WrenloProc proc;
};

// Starting and stopping. WrenloStart and WrenloStartEx start the broker and
// bind to it; they answer the bootstrap, or null (the start is then undone).
// WrenloStop unbinds and undoes one start.
WrenloBootstrap WrenloStart(uint32_t first, uint32_t second, WrenloLogCallback callback);
WrenloBootstrap WrenloStartEx(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth,
                              uint32_t fifth, uint32_t sixth, WrenloLogCallback callback);
void WrenloStop();

// Adopts a broker that someone else runs. True when bound (also when already
// bound); false on any failure or a null bootstrap, leaving the glue unbound.
bool WrenloClientInitialize(WrenloBootstrap bootstrap);
// Tells the lazy-termination objects to terminate and forgets the bootstrap.
void WrenloClientTerminate();
// For a broker that is already gone: lazy-termination objects forget their
// objects unreleased, and cached release procedures stop calling the broker.
void WrenloClientAbandon();
bool WrenloClientIsBound();
// Where an instance's signature sits: the container's offset to the primary
// instance, read at initialisation (0 while unbound).
size_t WrenloGetPrimaryInstanceOffset();

// Serialises the glue's state changes; the glue's own caches take it too, so
// that binding, termination and lookups never interleave.
std::recursive_mutex& WrenloGlueMutex();

// Null when unbound. Once initialised, a procedure the broker lacks throws
// CWrenloError "Missing Interface".
WrenloProc WrenloLookupProc(const char* interfaceName, const char* methodName, const char* procName);
// Clears the table, then fills it from the last pair to the first; false at the
// first missing procedure (entries not reached stay null). Throws as
// WrenloLookupProc once initialised.
bool WrenloLookupMethods(const WrenloMethodPair* pairs, size_t count, const char* interfaceName,
                         WrenloProc* table);
// Registers in array order; false at the first refusal (or when unbound).
bool WrenloRegisterMethods(const WrenloMethodTriple* triples, size_t count, const char* interfaceName);
void WrenloUnregisterInterface(const char* interfaceName);
// 0 while unbound.
uint32_t WrenloGetUnregisterCount();
// Both do nothing while unbound. The text form reports an error of component
// "JVR" with that message.
void WrenloReportError(WrenloError error);
void WrenloReportError(const char* message);

// Broker memory: null when unbound or exhausted; freeing null or while unbound
// does nothing.
void* WrenloMemAlloc(size_t size);
void WrenloMemFree(void* block);

// The standard allocation exception, with the text "bad allocation".
class WrenloBadAlloc : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};
[[noreturn]] void WrenloThrowBadAlloc();

// Standard interfaces, each a table of procedures in the broker's order;
// null when unbound or when the broker lacks the interface.
struct WrenloMemoryInterface {
    WrenloProc slot[4];
    WrenloMemAllocFn Alloc() const { return reinterpret_cast<WrenloMemAllocFn>(slot[0]); }
    WrenloMemReallocFn Realloc() const { return reinterpret_cast<WrenloMemReallocFn>(slot[1]); }
    WrenloMemFreeFn Free() const { return reinterpret_cast<WrenloMemFreeFn>(slot[2]); }
    WrenloMemGetBlockSizeFn GetBlockSize() const { return reinterpret_cast<WrenloMemGetBlockSizeFn>(slot[3]); }
};
struct WrenloStringInterface {
    WrenloProc slot[4];
    WrenloNewStringAtomFn NewStringAtom() const { return reinterpret_cast<WrenloNewStringAtomFn>(slot[0]); }
    WrenloDeleteStringAtomFn DeleteStringAtom() const { return reinterpret_cast<WrenloDeleteStringAtomFn>(slot[1]); }
    WrenloGetCStringFn GetCString() const { return reinterpret_cast<WrenloGetCStringFn>(slot[2]); }
    WrenloAddRefStringAtomFn AddRef() const { return reinterpret_cast<WrenloAddRefStringAtomFn>(slot[3]); }
};
struct WrenloErrorInterface {
    WrenloProc slot[8];
    WrenloNewErrorFn NewError() const { return reinterpret_cast<WrenloNewErrorFn>(slot[0]); }
    WrenloGetCoreErrorFn GetCoreError() const { return reinterpret_cast<WrenloGetCoreErrorFn>(slot[1]); }
    WrenloErrorAddRefFn AddRef() const { return reinterpret_cast<WrenloErrorAddRefFn>(slot[2]); }
    WrenloErrorReleaseFn Release() const { return reinterpret_cast<WrenloErrorReleaseFn>(slot[3]); }
    WrenloErrorGetMessageFn GetErrorMessage() const { return reinterpret_cast<WrenloErrorGetMessageFn>(slot[4]); }
    WrenloErrorGetComponentFn GetComponent() const { return reinterpret_cast<WrenloErrorGetComponentFn>(slot[5]); }
    WrenloErrorGetIDFn GetID() const { return reinterpret_cast<WrenloErrorGetIDFn>(slot[6]); }
    WrenloGetErrorInfoFn GetErrorInfo() const { return reinterpret_cast<WrenloGetErrorInfoFn>(slot[7]); }
};
struct WrenloContainerInterface {
    WrenloProc slot[15];
    WrenloReleaseContainerFn Release() const { return reinterpret_cast<WrenloReleaseContainerFn>(slot[0]); }
    WrenloNewContainerFn NewContainer() const { return reinterpret_cast<WrenloNewContainerFn>(slot[2]); }
    WrenloRegisterInstanceFn RegisterInstance() const { return reinterpret_cast<WrenloRegisterInstanceFn>(slot[7]); }
    WrenloGetMethodFn GetMethod() const { return reinterpret_cast<WrenloGetMethodFn>(slot[8]); }
    WrenloNGetInstanceFn NGetInstance() const { return reinterpret_cast<WrenloNGetInstanceFn>(slot[11]); }
    WrenloGetOffsetToPrimaryInstFn GetOffsetToPrimaryInstance() const
    {
        return reinterpret_cast<WrenloGetOffsetToPrimaryInstFn>(slot[14]);
    }
};
// Interfaces this system does not call yet, as raw tables.
struct WrenloCacheInterface { WrenloProc slot[8]; };
struct WrenloSharedBuffInterface { WrenloProc slot[5]; };
struct WrenloStreamFactoryInterface { WrenloProc slot[6]; };
struct WrenloFilterInterface { WrenloProc slot[17]; };
struct WrenloProgressInterface { WrenloProc slot[5]; };

const WrenloContainerInterface* WrenloGetContainerInterface();
const WrenloMemoryInterface* WrenloGetMemoryInterface();
const WrenloStringInterface* WrenloGetStringInterface();
const WrenloErrorInterface* WrenloGetErrorInterface();
const WrenloCacheInterface* WrenloGetCacheInterface();
const WrenloSharedBuffInterface* WrenloGetSharedBuffInterface();
const WrenloStreamFactoryInterface* WrenloGetStreamFactoryInterface();
const WrenloFilterInterface* WrenloGetFilterInterface();
const WrenloProgressInterface* WrenloGetProgressInterface();

// A broker error as an exception; holds one reference on the handle.
class CWrenloError : public std::exception {
public:
    explicit CWrenloError(WrenloError error); // adds a reference
    CWrenloError(const char* message, const char* component, int32_t id, int32_t info1, int32_t info2);
    explicit CWrenloError(int32_t coreError);
    CWrenloError(const CWrenloError& other);
    CWrenloError& operator=(const CWrenloError& other);
    ~CWrenloError() override;

    // The error's message, or "Invalid CWrenloError" without a handle.
    const char* what() const noexcept override;
    std::string Component() const;
    WrenloError Handle() const { return m_error; }

private:
    void ReadTexts();

    WrenloError m_error = nullptr;
    std::string m_message;
    std::string m_component;
};

// The glue's own failures, with fixed texts.
class JVRException : public std::exception {
public:
    explicit JVRException(const char* message) : m_message(message) {}
    const char* what() const noexcept override { return m_message; }

private:
    const char* m_message;
};

// An error handle with one reference for the exception: its own for a
// CWrenloError, core error 1 for std::bad_alloc, otherwise a new error of
// component "JVR" with the exception's text. Null while unbound.
WrenloError WrenloErrorFromException(const std::exception& e);
// Throws WrenloBadAlloc for the error of component "JVR" with ID 1, else a
// CWrenloError holding the handle.
[[noreturn]] void WrenloThrowError(WrenloError error);

// The container's instance under the key; a broker error (such as a missing
// instance) is thrown as WrenloThrowError does. Null while unbound.
WrenloInstance* WrenloGetInstance(WrenloContainer container, WrenloAtom key);

// Objects told when the glue initialises and terminates. Constructing one puts
// it on the list (in construction order); destroying it takes it off.
class LazyTerminate {
public:
    LazyTerminate();
    virtual ~LazyTerminate();
    LazyTerminate(const LazyTerminate&) = delete;
    LazyTerminate& operator=(const LazyTerminate&) = delete;

    virtual bool Initialize() = 0;
    virtual void Terminate() = 0;
    // Drops cached objects without releasing them.
    virtual void Forget() = 0;
};
