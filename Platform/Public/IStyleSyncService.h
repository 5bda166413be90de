// IStyleSyncService (IID 0x199): one kind of named list that a book copies
// from its style source document into each of its documents. A plug-in's
// service class pairs its 0x199 with the host's provider implementation
// 0x10726 (IK2ServiceProvider 0x124) of the style-sync service, so the
// service registry lists it; `StyleSyncService` is the SDK base (the
// IZelUnknown part is the base's, the five answers the subclass's).
#pragma once

#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

class IDocument;

// The service of style-sync providers (a host-made service ID).
constexpr ServiceID kStyleSyncService{0x7f503};

class IStyleSyncService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x199};

    virtual ZelIID GetListIID() = 0;        // 3: the workspace list it copies
    virtual ZelString GetSyncGroup() = 0;   // 4: the group it is shown under
    virtual ZelString GetSyncName() = 0;    // 5: the list's name
    virtual bool16 IsSyncDefault() = 0;     // 6: chosen unless the user says otherwise
    // 7: copies the list from the document saved in `source` into `target`.
    virtual void Synchronise(const SysFile& source, IDocument* target) = 0;

protected:
    ~IStyleSyncService() = default;
};

class StyleSyncService : public CZelImplementation<IStyleSyncService> {
public:
    explicit StyleSyncService(IZelUnknown* boss) : CZelImplementation(boss) {}
};
