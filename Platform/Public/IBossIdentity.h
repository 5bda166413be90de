// IBossIdentity (host-private IID 0xfe01): what every boss the host builds
// answers about itself, so that an implementation reaches its identity
// through its own boss pointer and nothing maps implementation objects to
// bosses. Bosses that plug-ins build by hand do not answer it; the helpers
// below then answer null, kInvalidUID, or do nothing.
#pragma once

#include "Platform/Public/IZelUnknown.h"

class IDataBase;
class IZelStream;

class IBossIdentity : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe01};

    virtual ClassID GetClass() = 0;        // slot 3
    virtual IDataBase* GetDataBase() = 0;  // slot 4: null for an object that is not persistent
    virtual UID GetUID() = 0;              // slot 5: kInvalidUID likewise
    // slot 6: marks the implementation's data changed. impl kInvalidImpl
    // names the implementation object `object` of this boss; undoRelevant
    // kFalse keeps the change out of the undo step (it is still saved).
    virtual void Dirty(IZelUnknown* object, ImplementationID impl, bool16 undoRelevant) = 0;
    // slot 7: whether the implementation is marked changed and not yet
    // written back.
    virtual bool16 IsDirty(ImplementationID impl) = 0;
    // slot 8: the implementation ID of one of this boss's objects; 0 when
    // the object is not one of them.
    virtual ImplementationID ImplementationOf(IZelUnknown* object) = 0;
    // slot 9: runs the ReadWrite of the boss's implementation (built first)
    // on the stream; kFalse when the class has no such persistent
    // implementation, it cannot be built or its ReadWrite threw.
    virtual bool16 TransferImplementation(ImplementationID impl, IZelStream* stream) = 0;
    // slot 10: whether the implementation's data is in the object's stored
    // record (kFalse for one never written back, or not persistent).
    virtual bool16 HasStoredData(ImplementationID) { return kFalse; }
    // slot 11: marks the implementation changed back to the state that no
    // stored data gives (its constructor's): at its write-back its section
    // leaves the stored record instead of being written, so an undo record
    // can take away a section its edit added. A later Dirty before the
    // write-back writes the section as usual. Undoable like Dirty.
    virtual void DirtyUnstored(IZelUnknown* object, ImplementationID impl) { Dirty(object, impl, kTrue); }

protected:
    ~IBossIdentity() = default;
};

constexpr ZelIID IID_IBOSSIDENTITY = IBossIdentity::kDefaultIID;
