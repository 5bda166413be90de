// IOnlineService (IID 0x8d01): the online service, on the application's
// session, the menu action component, the start-up service and the
// services button. It keeps no data of its own: every boss's service
// forwards to the plug-in's one web component client.
#pragma once

#include "Platform/Public/ZelImplementation.h"

namespace netherby {
class CWebComponentClient;
}

// The functions of RunFunction.
enum OnlineFunction : int32_t {
    kOpenServicesHome = 0,
    kGeneralEntry = 1,
    kOpenOnlineSettings = 2,
    kOpenTopIssues = 3,
    kOpenDownloadables = 4,
    kOpenCorporateNews = 6,
    kDoPendingWork = 7,
};

class IOnlineService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8d01};
    // 3: runs the function on the component; 0, or the code reported.
    virtual int32_t RunFunction(int32_t function, int32_t argument) = 0;
    virtual bool16 HasNewDownloadables() = 0;                  // 4
    virtual bool16 QueryLinkState(int32_t a, int32_t b) = 0;   // 5
    virtual void UpdateLinks(int32_t a, int32_t b) = 0;        // 6
    virtual int32_t OpenLink(int32_t index, bool16 secondMenu) = 0; // 7
    virtual netherby::CWebComponentClient* GetClient() = 0;    // 8: none before StartUp
    virtual void StartUp() = 0;                                // 9
    virtual void ShutDown() = 0;                               // 10

protected:
    ~IOnlineService() = default;
};
