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
//     ZEL_DECLARE_INTERFACE_TYPE(IIntData, IID_ILOGONCOUNT)   // another IID of the IIntData type
// Each implementation record carries the default IID of its class's C++
// interface, which the host checks against every class pair that uses it.
// veltrane_plugin links every source of the plug-in whole, so no record is
// dropped by the linker.
#pragma once

#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/ImplementationGlue.h"

template <class IDT>
struct IDRecord {
    explicit IDRecord(IDT id) : fID(id) {}
    IDT GetID() const { return fID; }
    IDT fID;
};

struct ImplementationRecord : IDRecord<ImplementationID> {
    ImplementationRecord(ImplementationID id, ImplementationCreator create, ImplementationDestroyer destroy,
                         ImplementationReadWriter readWrite, ZelIID type);

    ImplementationCreator fCreate;
    ImplementationDestroyer fDestroy;
    ImplementationReadWriter fReadWrite; // null for classes that are not persistent
    ZelIID fType;                        // the default IID of the class's C++ interface type
    ImplementationRecord* fNext;
};

// An IID that reuses the C++ type of another interface (whose default IID is
// fType): declared once, by the plug-in that owns the IID.
struct InterfaceTypeRecord : IDRecord<ZelIID> {
    InterfaceTypeRecord(ZelIID iid, ZelIID type);

    ZelIID fType;
    InterfaceTypeRecord* fNext;
};

struct BossCreatorRecord : IDRecord<ClassID> {
    BossCreatorRecord(ClassID id, BossCreator create);

    BossCreator fCreate; // a null creator is not registered
    BossCreatorRecord* fNext;
};

extern ImplementationRecord* gImplementationRecords;
extern BossCreatorRecord* gBossCreatorRecords;
extern InterfaceTypeRecord* gInterfaceTypeRecords;

#define ZEL_RECORD_CAT2(a, b) a##b
#define ZEL_RECORD_CAT(a, b) ZEL_RECORD_CAT2(a, b)

#define ZEL_REGISTER_IMPLEMENTATION(Class, implID)                                                          \
    namespace {                                                                                             \
    ImplementationRecord ZEL_RECORD_CAT(gImplementationRecord_, __LINE__)(                                  \
        (implID), &ImplementationGlue<Class>::Create, &ImplementationGlue<Class>::Destroy, nullptr,         \
        ImplementationGlue<Class>::Type());                                                                 \
    }

#define ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(Class, implID)                                               \
    namespace {                                                                                             \
    ImplementationRecord ZEL_RECORD_CAT(gImplementationRecord_, __LINE__)(                                  \
        (implID), &ImplementationGlue<Class>::Create, &ImplementationGlue<Class>::Destroy,                  \
        &ImplementationGlue<Class>::ReadWrite, ImplementationGlue<Class>::Type());                          \
    }

#define ZEL_DECLARE_INTERFACE_TYPE(Interface, iid)                                                          \
    namespace {                                                                                             \
    InterfaceTypeRecord ZEL_RECORD_CAT(gInterfaceTypeRecord_, __LINE__)((iid), Interface::kDefaultIID);      \
    }

#define ZEL_REGISTER_BOSS_CREATOR(classID, create)                                                          \
    namespace {                                                                                             \
    BossCreatorRecord ZEL_RECORD_CAT(gBossCreatorRecord_, __LINE__)((classID), (create));                   \
    }

// An implementation a class of the plug-in names but nobody provides: the
// class is made, and its interface under that implementation answers nil.
#define ZEL_NAME_ABSENT_IMPLEMENTATION(implID)                                                              \
    namespace {                                                                                             \
    ImplementationRecord ZEL_RECORD_CAT(gImplementationRecord_, __LINE__)((implID), nullptr, nullptr,       \
                                                                           nullptr, ZelIID{});               \
    }
