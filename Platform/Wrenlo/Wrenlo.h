// The interface broker: a process-wide registry of named procedures and the
// broker's standard objects (memory blocks, string atoms, errors, containers).
//
// Providers register procedures under (interface name, method name, procedure
// name); clients fetch them through the bootstrap procedure by the same three
// names. The broker's own procedures sit under the interface "Wrenlo" with the
// method name equal to the procedure name. Everything here is thread-safe.
//
// Objects are opaque pointers; sizes are size_t. Only the entry points below
// are linked directly: everything else is reached through the bootstrap.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef void (*WrenloProc)(void);
typedef WrenloProc (*WrenloBootstrap)(const char* interfaceName, const char* methodName,
                                      const char* procName);

// Receives every error reported to the broker, on the reporting thread.
typedef void (*WrenloLogCallback)(const char* component, int32_t id, const char* message);

typedef struct WrenloStringAtomRec* WrenloAtom;
typedef struct WrenloErrorRec* WrenloError;
typedef struct WrenloContainerRec* WrenloContainer;
typedef struct WrenloSharedBuffRec* WrenloSharedBuffer;

// Every broker instance begins with its primary part; the signature (the
// interface name whose procedures serve it) follows at the offset that the
// container interface's GetOffsetToPrimaryInstance answers, and the method
// table pointer that clients set follows the signature.
struct WrenloInstance {
    WrenloContainer container;
    const char* signature;
    const WrenloProc* methods;
};

// Core procedures (interface "Wrenlo").
typedef int32_t (*WrenloRegisterProcAddressFn)(const char* interfaceName, const char* methodName,
                                               const char* procName, WrenloProc proc);
typedef void (*WrenloReportErrorFn)(WrenloError error);
typedef void (*WrenloUnregisterInterfaceFn)(const char* interfaceName);
typedef uint32_t (*WrenloGetUnregisterCountFn)(void);
typedef int32_t (*WrenloIsMultiThreadedFn)(void);

// "WrenloMemoryInterface": Alloc, Realloc, Free, GetBlockSize.
typedef void* (*WrenloMemAllocFn)(size_t size);
typedef void* (*WrenloMemReallocFn)(void* block, size_t size);
typedef void (*WrenloMemFreeFn)(void* block);
typedef size_t (*WrenloMemGetBlockSizeFn)(const void* block);

// "WrenloSharedBuffInterface": NewBuffer, AddRef, Release, GetBuffer, GetSize.
// A shared buffer is a counted block that several owners hand on without
// copying (an image tile passed from its producer to the graphics manager).
// A new buffer carries one reference and uninitialised bytes; null when
// memory is short. The last release frees the block.
typedef WrenloSharedBuffer (*WrenloSharedBuffNewBufferFn)(size_t size);
typedef WrenloSharedBuffer (*WrenloSharedBuffAddRefFn)(WrenloSharedBuffer buffer);
typedef void (*WrenloSharedBuffReleaseFn)(WrenloSharedBuffer buffer);
typedef void* (*WrenloSharedBuffGetBufferFn)(WrenloSharedBuffer buffer);
typedef size_t (*WrenloSharedBuffGetSizeFn)(WrenloSharedBuffer buffer);

// "WrenloStringInterface": NewStringAtom, DeleteStringAtom, GetCString, AddRef.
// Atoms are interned: equal texts give the same atom, whose text stays put
// while the atom lives.
typedef WrenloAtom (*WrenloNewStringAtomFn)(const char* text);
typedef void (*WrenloDeleteStringAtomFn)(WrenloAtom atom);
typedef const char* (*WrenloGetCStringFn)(WrenloAtom atom);
typedef WrenloAtom (*WrenloAddRefStringAtomFn)(WrenloAtom atom);

// "WrenloErrorInterface": NewError, GetCoreError, AddRef, Release,
// GetErrorMessage, GetComponent, GetID, GetErrorInfo. New errors carry one
// reference; message and component atoms are borrowed from the error.
// Core errors have component "JVR": 0 "unknown Wrenlo error", 1 "bad allocation".
typedef WrenloError (*WrenloNewErrorFn)(const char* message, const char* component, int32_t id,
                                        int32_t info1, int32_t info2);
typedef WrenloError (*WrenloGetCoreErrorFn)(int32_t code);
typedef WrenloError (*WrenloErrorAddRefFn)(WrenloError error);
typedef void (*WrenloErrorReleaseFn)(WrenloError error);
typedef WrenloAtom (*WrenloErrorGetMessageFn)(WrenloError error);
typedef WrenloAtom (*WrenloErrorGetComponentFn)(WrenloError error);
typedef int32_t (*WrenloErrorGetIDFn)(WrenloError error);
typedef void (*WrenloGetErrorInfoFn)(WrenloError error, int32_t* info1, int32_t* info2);

// "WrenloContainerInterface", in table order. A container maps key atoms to
// instances; instances find their procedures by their signature.
typedef void (*WrenloReleaseContainerFn)(WrenloContainer container);
typedef WrenloContainer (*WrenloNewFullContainerFn)(void);
typedef WrenloContainer (*WrenloNewContainerFn)(void);
typedef WrenloContainer (*WrenloCloneContainerFn)(WrenloContainer container);
typedef WrenloContainer (*WrenloAddRefContainerFn)(WrenloContainer container);
typedef void (*WrenloDecrementWithoutDeleteFn)(WrenloContainer container);
typedef int32_t (*WrenloRegisterInterfaceFn)(WrenloContainer container, WrenloAtom interfaceName);
typedef int32_t (*WrenloRegisterInstanceFn)(WrenloContainer container, WrenloAtom key,
                                            WrenloInstance* instance);
typedef WrenloProc (*WrenloGetMethodFn)(const WrenloInstance* instance, WrenloAtom methodName,
                                        WrenloAtom procName, int32_t required);
typedef WrenloProc (*WrenloGetParentMethodFn)(const WrenloInstance* instance, WrenloAtom methodName,
                                              WrenloAtom procName, int32_t required);
typedef WrenloInstance* (*WrenloGetInstanceFn)(WrenloContainer container, WrenloAtom key);
typedef WrenloInstance* (*WrenloNGetInstanceFn)(WrenloContainer container, WrenloAtom key,
                                                WrenloError* error);
typedef WrenloAtom (*WrenloGetSignatureFn)(const WrenloInstance* instance);
typedef int32_t* (*WrenloGetRefCountAddrFn)(WrenloContainer container);
typedef size_t (*WrenloGetOffsetToPrimaryInstFn)(void);

// Start entry: starts the broker (or counts one more start of a running one)
// and answers the bootstrap. The six values and the start count are the
// caller's start options, which this broker does not need; the callback (may
// be null) replaces the one of an earlier start.
WrenloBootstrap WrenloBrokerStart(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth,
                                  uint32_t fifth, uint32_t sixth, WrenloLogCallback callback,
                                  uint32_t startCount);

// Stop entry: undoes one start. The last stop forgets every registration but
// the broker's own; the unregister count keeps growing across restarts.
void WrenloBrokerStop(void);

} // extern "C"
