// Registration records: one static record per implementation class and per
// boss class the plug-in builds itself. Constructing a record pushes it on
// the head of its list, so a list runs in the reverse order of construction.
// Register hands every record to the host's IObjectModel, boss creators
// first.
//
// A class registers in its own source file:
//     ZEL_REGISTER_IMPLEMENTATION(CGreeter, kGreeterImpl)
//     ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CSettings, kSettingsImpl)   // has ReadWrite(IZelStream*, ImplementationID)
//     ZEL_REGISTER_BOSS_CREATOR(kCellRecordBoss, CreateCellRecord)
// veltrane_plugin links every source of the plug-in whole, so no record is
// dropped by the linker.
#pragma once

#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/Zelcore.h"

#include <cstddef>
#include <new>

template <class IDT>
struct IDRecord {
    explicit IDRecord(IDT id) : fID(id) {}
    IDT GetID() const { return fID; }
    IDT fID;
};

struct ImplementationRecord : IDRecord<ImplementationID> {
    ImplementationRecord(ImplementationID id, ImplementationCreator create, ImplementationDestroyer destroy,
                         ImplementationReadWriter readWrite);

    ImplementationCreator fCreate;
    ImplementationDestroyer fDestroy;
    ImplementationReadWriter fReadWrite; // null for classes that are not persistent
    ImplementationRecord* fNext;
};

struct BossCreatorRecord : IDRecord<ClassID> {
    BossCreatorRecord(ClassID id, BossCreator create);

    BossCreator fCreate; // a null creator is not registered
    BossCreatorRecord* fNext;
};

extern ImplementationRecord* gImplementationRecords;
extern BossCreatorRecord* gBossCreatorRecords;

// The fixed create, destroy and read/write functions of an implementation
// class T (constructed from its boss). The object lives in the host's memory
// runtime; allocation failure answers null.
template <class T>
struct ImplementationGlue {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the memory runtime aligns like malloc");

    static IZelUnknown* Create(IZelUnknown* boss)
    {
        void* memory = ZelcoreAllocate(sizeof(T));
        return memory ? static_cast<IZelUnknown*>(::new (memory) T(boss)) : nullptr;
    }
    static void Destroy(IZelUnknown* object)
    {
        if (T* p = static_cast<T*>(object)) {
            p->~T();
            ZelcoreFree(p);
        }
    }
    static void ReadWrite(IZelUnknown* object, IZelStream* stream, ImplementationID impl)
    {
        static_cast<T*>(object)->ReadWrite(stream, impl);
    }
};

#define ZEL_RECORD_CAT2(a, b) a##b
#define ZEL_RECORD_CAT(a, b) ZEL_RECORD_CAT2(a, b)

#define ZEL_REGISTER_IMPLEMENTATION(Class, implID)                                                          \
    namespace {                                                                                             \
    ImplementationRecord ZEL_RECORD_CAT(gImplementationRecord_, __LINE__)(                                  \
        (implID), &ImplementationGlue<Class>::Create, &ImplementationGlue<Class>::Destroy, nullptr);        \
    }

#define ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(Class, implID)                                               \
    namespace {                                                                                             \
    ImplementationRecord ZEL_RECORD_CAT(gImplementationRecord_, __LINE__)(                                  \
        (implID), &ImplementationGlue<Class>::Create, &ImplementationGlue<Class>::Destroy,                  \
        &ImplementationGlue<Class>::ReadWrite);                                                             \
    }

#define ZEL_REGISTER_BOSS_CREATOR(classID, create)                                                          \
    namespace {                                                                                             \
    BossCreatorRecord ZEL_RECORD_CAT(gBossCreatorRecord_, __LINE__)((classID), (create));                   \
    }
