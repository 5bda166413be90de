// IObjectModel (IID 0x104 of the host object): takes the boss creators,
// implementation classes and interface types of a plug-in at registration,
// and answers the class information the model resolved.
#pragma once

#include "Platform/Public/IZelUnknown.h"

class IZelStream;

// Answers the new implementation object bound to the boss, or null when
// memory runs out.
using ImplementationCreator = IZelUnknown* (*)(IZelUnknown* boss);
// Runs the object's virtual destructor and frees it; ignores null.
using ImplementationDestroyer = void (*)(IZelUnknown* object);
// Calls the object's ReadWrite; the stream says whether it reads or writes.
using ImplementationReadWriter = void (*)(IZelUnknown* object, IZelStream* stream, ImplementationID impl);
// Answers a new boss holding one reference for the caller, or null.
using BossCreator = IZelUnknown* (*)();

// The classes that provide an interface (IObjectModel slot 6), in ascending
// class ID; Next answers kInvalidClass after the last. The caller owns the
// one reference it is handed.
class IClassIterator : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe07};
    virtual ClassID Next() = 0; // slot 3

protected:
    ~IClassIterator() = default;
};

// What the model knows of one class once every plug-in is registered. The
// object belongs to the model and lives as long as the class's definition;
// AddRef and Release do nothing.
class IClassInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe02};

    virtual ClassID GetClass() = 0;                                // slot 3
    virtual ClassID GetParent() = 0;                               // slot 4: kInvalidClass for none
    virtual PluginID GetPlugIn() = 0;                              // slot 5: 0 for a host class
    virtual int32_t CountInterfaces() = 0;                         // slot 6: resolved, add-ins included
    virtual ZelIID GetNthInterface(int32_t n) = 0;                 // slot 7: in ascending IID order
    virtual ImplementationID GetImplementation(ZelIID iid) = 0;    // slot 8: alias resolved; 0 for none
    virtual bool16 IsPersistent(ImplementationID impl) = 0;        // slot 9: registered with a ReadWrite

protected:
    ~IClassInfo() = default;
};

class IObjectModel : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x104};

    virtual void RegisterBossCreator(PluginID plugin, ClassID cls, BossCreator create) = 0; // slot 3
    virtual void RegisterImplementation(PluginID plugin, ImplementationID impl, ImplementationCreator create,
                                        ImplementationDestroyer destroy, // all three null: named only
                                        ImplementationReadWriter readWrite) = 0; // slot 4
    // slot 5: the class's information, or null when the class is not defined
    // or cannot be resolved (LastError says why).
    virtual IClassInfo* QueryClassInfo(ClassID cls) = 0;
    // slot 6: a new iterator over the classes whose resolved interfaces
    // include iid (parents' and add-ins' included); null when memory runs out.
    virtual IClassIterator* NewClassIterator(ZelIID iid) = 0;
    // slot 7: the implementation's C++ interface type, named by that type's
    // default IID. Checked against every class pair that uses it.
    virtual void DeclareImplementationType(PluginID plugin, ImplementationID impl, ZelIID typeIID) = 0;
    // slot 8: the IID is an interface of the type named by typeIID (an IID
    // that reuses another interface's C++ type, as data interfaces do).
    virtual void DeclareInterfaceType(PluginID plugin, ZelIID iid, ZelIID typeIID) = 0;

protected:
    ~IObjectModel() = default;
};

constexpr ZelIID IID_IOBJECTMODEL = IObjectModel::kDefaultIID;
constexpr ZelIID IID_ICLASSINFO = IClassInfo::kDefaultIID;
