// The base of scrap suites whose pastes are done by helpers (header-only,
// for plug-ins): the paste operations ask the providers of the suite's
// helper service (GetHelperServiceID), in the registry's order, for their
// IScrapSuiteHelper (0x7515) and let the first that can paste do it. The
// target handed to a helper is the suite's own boss.
#pragma once

#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace vistrel {

class CScrapSuite_Extensible : public CZelImplementation<IScrapSuite> {
public:
    explicit CScrapSuite_Extensible(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 CanPaste(IClipboardController* controller = nullptr) override
    {
        return InterfacePtr<IScrapSuiteHelper>(Find(controller, &IScrapSuiteHelper::CanPaste)) ? kTrue : kFalse;
    }
    bool16 CanPasteInside(IClipboardController* controller = nullptr) override
    {
        return InterfacePtr<IScrapSuiteHelper>(Find(controller, &IScrapSuiteHelper::CanPasteInside)) ? kTrue : kFalse;
    }
    int32_t Paste(IClipboardController* controller = nullptr, IZelUnknown* view = nullptr) override
    {
        InterfacePtr<IScrapSuiteHelper> helper(Find(controller, &IScrapSuiteHelper::CanPaste, view));
        return helper ? helper->Paste(this, controller, view) : 1;
    }
    int32_t PasteInside(IClipboardController* controller, IZelUnknown* view) override
    {
        InterfacePtr<IScrapSuiteHelper> helper(Find(controller, &IScrapSuiteHelper::CanPasteInside, view));
        return helper ? helper->PasteInside(this, controller, view) : 1;
    }
    int32_t PasteFromScrap(IDataExchangeController* controller, IZelUnknown* view) override
    {
        InterfacePtr<IScrapSuiteHelper> helper(Find(controller, &IScrapSuiteHelper::CanPasteFromScrap, view));
        return helper ? helper->PasteFromScrap(this, controller, view) : 1;
    }
    int32_t PasteInsideFromScrap(IDataExchangeController* controller, IZelUnknown* view) override
    {
        InterfacePtr<IScrapSuiteHelper> helper(Find(controller, &IScrapSuiteHelper::CanPasteInsideFromScrap, view));
        return helper ? helper->PasteInsideFromScrap(this, controller, view) : 1;
    }

protected:
    using Question = void (IScrapSuiteHelper::*)(DataExchangeResponse*, IZelUnknown*, IDataExchangeController*,
                                                 IZelUnknown*);
    // The first helper whose answer to the question is valid, one
    // reference; null when none (or no controller: the registry is the
    // controller's host object's).
    IScrapSuiteHelper* Find(IDataExchangeController* controller, Question question, IZelUnknown* view = nullptr)
    {
        InterfacePtr<IK2ServiceRegistry> registry(controller, IK2ServiceRegistry::kDefaultIID);
        const ServiceID service = GetHelperServiceID();
        if (!registry || service == ServiceID(0))
            return nullptr;
        const int32_t count = registry->GetServiceProviderCount(service);
        for (int32_t n = 0; n < count; ++n) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(service, n));
            InterfacePtr<IScrapSuiteHelper> helper(provider, IScrapSuiteHelper::kDefaultIID);
            if (!helper)
                continue;
            DataExchangeResponse response;
            ((*helper).*question)(&response, this, controller, view);
            if (response.valid != 0)
                return helper.forget();
        }
        return nullptr;
    }
};

} // namespace vistrel
