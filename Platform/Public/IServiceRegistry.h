// The service registry (0x120, on the session): the providers of each
// service ID. A provider is a class with IK2ServiceProvider (0x124); the host
// makes one boss of each provider class at start-up and asks it which
// services it provides. Image formats are found this way (service 0x1701
// readers, 0x1702 writers, IImageFormats.h).
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

#include <vector>

class IK2ServiceProvider : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x124};
    virtual void GetName(ZelString* name) = 0;                          // 3: sets it
    virtual ServiceID GetServiceID() = 0;                               // 4: the first
    // 5: whether this provider stands for its service when one is asked for.
    virtual bool16 IsDefaultServiceProvider() = 0;
    // 6: whether one provider object serves the whole session.
    virtual bool16 IsSessionServiceProvider() = 0;
    virtual bool16 HasMultipleIDs() = 0;                                // 7
    virtual void GetServiceIDs(std::vector<ServiceID>& serviceIDs) = 0; // 8

protected:
    ~IK2ServiceProvider() = default;
};

class IK2ServiceRegistry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x120};
    virtual int32_t GetServiceProviderCount(ServiceID service) = 0;                           // 3
    // 4: the nth provider's boss under its IK2ServiceProvider, with one
    // reference; null past the end.
    virtual IK2ServiceProvider* QueryNthServiceProvider(ServiceID service, int32_t n) = 0;
    // 5: the provider of the service whose class is cls, or null.
    virtual IK2ServiceProvider* QueryServiceProviderByClassID(ServiceID service, ClassID cls) = 0;
    virtual ClassID GetNthServiceProviderClass(ServiceID service, int32_t n) = 0;             // 6
    // 7: the service's default provider, with one reference: the first (in
    // class order) whose IsDefaultServiceProvider answers kTrue, else the
    // first; null when the service has none.
    virtual IK2ServiceProvider* QueryDefaultServiceProvider(ServiceID service) = 0;

protected:
    ~IK2ServiceRegistry() = default;
};

// The provider base: a provider of one service; subclasses give a name and
// the two answers when theirs differ.
class CServiceProvider : public CZelImplementation<IK2ServiceProvider> {
public:
    CServiceProvider(IZelUnknown* boss, ServiceID service) : CZelImplementation(boss), m_service(service) {}
    void GetName(ZelString* name) override
    {
        if (name)
            *name = ZelString();
    }
    ServiceID GetServiceID() override { return m_service; }
    bool16 IsDefaultServiceProvider() override { return kTrue; }
    bool16 IsSessionServiceProvider() override { return kTrue; }
    bool16 HasMultipleIDs() override
    {
        std::vector<ServiceID> ids;
        GetServiceIDs(ids);
        return ids.size() > 1 ? kTrue : kFalse;
    }
    void GetServiceIDs(std::vector<ServiceID>& ids) override { ids.push_back(m_service); }

private:
    ServiceID m_service;
};
