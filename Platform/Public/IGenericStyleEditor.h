// The generic style editor (service and interface 0xbc01, a plug-in of the
// host): the dialog of a list of named styles (new, edit, rename, delete,
// load and save) over a generic style list (IGenericStyleListMgr). Plug-ins
// ask the service registry for its provider and hand it the IID of the
// style list in the session's workspace to show.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

constexpr ServiceID kGenericStyleEditorService{0xbc01};

class IGenericStyleEditor : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xbc01};
    // 3: shows the editor modally on the style list of that IID in the
    // session's workspace; each change it makes is one undo step.
    virtual void EditStyles(ZelIID styleListIID) = 0;

protected:
    ~IGenericStyleEditor() = default;
};
