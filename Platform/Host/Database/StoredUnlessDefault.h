// An implementation kept with its object only while it is not in its
// default state: MarkDirty writes its section back when it changed, or
// takes the section out of the object's record when it is back at its
// default, so objects that never left it keep their stored bytes.
#pragma once

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

template <class Interface>
class CStoredUnlessDefault : public CZelImplementation<Interface> {
public:
    using CZelImplementation<Interface>::CZelImplementation;

protected:
    void MarkDirty(ImplementationID impl, bool isDefault)
    {
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        if (isDefault && boss)
            boss->DirtyUnstored(this, impl);
        else
            this->ZelUnknownDirty();
    }
};

} // namespace host
