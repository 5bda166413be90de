// The answers every table paste helper shares: a paste is the paste from
// the scrap once the controller has the clipboard ready, and nothing is
// pasted inside anything. A helper names its kind and answers
// CanPasteFromScrap and PasteFromScrap.
#pragma once

#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ZelImplementation.h"

namespace gridmere {

class CTablePasteHelper : public CZelImplementation<IScrapSuiteHelper> {
public:
    explicit CTablePasteHelper(IZelUnknown* boss) : CZelImplementation(boss) {}
    void CanPaste(DataExchangeResponse* response, IZelUnknown* target, IDataExchangeController* controller,
                  IZelUnknown* view) override
    {
        CanPasteFromScrap(response, target, controller, view);
    }
    void CanPasteInside(DataExchangeResponse* response, IZelUnknown*, IDataExchangeController*, IZelUnknown*) override
    {
        if (response)
            *response = kInvalidDataExchangeResponse;
    }
    void CanPasteInsideFromScrap(DataExchangeResponse* response, IZelUnknown*, IDataExchangeController*,
                                 IZelUnknown*) override
    {
        if (response)
            *response = kInvalidDataExchangeResponse;
    }
    int32_t Paste(IZelUnknown* target, IDataExchangeController* controller, IZelUnknown* view) override
    {
        if (!controller || !controller->CanUseClipboard())
            return IErrorUtils::kFailure;
        controller->PrepareForPaste();
        return PasteFromScrap(target, controller, view);
    }
    int32_t PasteInside(IZelUnknown*, IDataExchangeController*, IZelUnknown*) override { return 1; }
    int32_t PasteInsideFromScrap(IZelUnknown*, IDataExchangeController*, IZelUnknown*) override { return 1; }
};


} // namespace gridmere
