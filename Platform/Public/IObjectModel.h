// IObjectModel (IID 0x104 of the host object): takes the boss creators and
// implementation classes of a plug-in at registration.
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

class IObjectModel : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x104};

    virtual void RegisterBossCreator(PluginID plugin, ClassID cls, BossCreator create) = 0; // slot 3
    virtual void RegisterImplementation(PluginID plugin, ImplementationID impl, ImplementationCreator create,
                                        ImplementationDestroyer destroy,
                                        ImplementationReadWriter readWrite) = 0; // slot 4

protected:
    ~IObjectModel() = default;
};

constexpr ZelIID IID_IOBJECTMODEL = IObjectModel::kDefaultIID;
