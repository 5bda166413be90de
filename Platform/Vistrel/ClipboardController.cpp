// The clipboard's controller on the host object (IClipboardController,
// IDataExchangeController): one handler object per flavour in the scrap
// database, which of them holds the clipboard now, the bracket of a copy and
// the host's Cut. Headless there is no system clipboard behind the scrap:
// what a copy leaves in a handler is the clipboard until the next copy.
#include "Platform/Vistrel/ActionsPart.h"

#include "Platform/Host/Model/HostLink.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <map>

namespace vistrel {
namespace {

constexpr ImplementationID kClipboardControllerImpl{0x7fc82};

class CClipboardController : public CZelImplementation<IClipboardController> {
public:
    explicit CClipboardController(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 CanUseClipboard() override { return m_usable; }
    void SetClipboardUsable(bool16 usable) override { m_usable = usable ? kTrue : kFalse; }

    IDataExchangeHandler* QueryHandler(ExternalFormat flavor) override
    {
        IDataBase* db = GetScrapDataBase();
        if (!db || flavor == 0)
            return nullptr;
        auto found = m_handlers.find(flavor);
        if (found != m_handlers.end())
            return static_cast<IDataExchangeHandler*>(
                InstantiateOrNil(db, found->second, IDataExchangeHandler::kDefaultIID));
        const ClassID cls = HandlerClass(flavor);
        if (cls == kInvalidClass)
            return nullptr;
        const UID uid = db->NewUID(cls);
        if (uid == kInvalidUID)
            return nullptr;
        m_handlers.emplace(flavor, uid);
        return static_cast<IDataExchangeHandler*>(InstantiateOrNil(db, uid, IDataExchangeHandler::kDefaultIID));
    }

    void EmptyScrap(IDataExchangeHandler* handler) override
    {
        if (!handler)
            return;
        if (handler->IsEmpty())
            handler->CreateScrapContent();
        else
            handler->Clear();
        m_current = handler->GetDefaultFormat();
    }

    IDataBase* GetScrapDataBase() override
    {
        InterfacePtr<IScrapDataBase> scrap(this, IScrapDataBase::kDefaultIID);
        return scrap ? scrap->GetDataBase() : nullptr;
    }

    IDataExchangeHandler* QueryHandlerAndResponse(ExternalFormat flavor, DataExchangeResponse* response) override
    {
        IDataExchangeHandler* handler = QueryHandler(flavor);
        if (response) {
            *response = kInvalidDataExchangeResponse;
            if (handler && m_current == flavor && !handler->IsEmpty())
                *response = DataExchangeResponse{1, flavor, 0, 0};
        }
        return handler;
    }

    IDataExchangeHandler* QueryCurrentHandler() override { return m_current ? QueryHandler(m_current) : nullptr; }
    void PrepareForPaste() override {}

    void BeginCopy() override { ++m_open; }
    void EndCopy() override
    {
        if (m_open > 0) {
            --m_open;
            ++m_copies;
        }
    }
    int32_t CountCopies() override { return m_copies; }

    // The host's Cut: the suite's Cut as one step named "Cut"; a failed Cut
    // puts back what it changed (a copy stays copied: the scrap records no
    // steps).
    int32_t CutSelection(IScrapSuite* suite) override
    {
        Utils<ICmdUtils> cmds;
        if (!suite || !cmds)
            return IErrorUtils::kFailure;
        ICommandSequence* seq = cmds->BeginCommandSequence();
        if (!seq)
            return IErrorUtils::kFailure;
        seq->SetName(ZelString("Cut"));
        const int32_t result = suite->Cut(this);
        if (result != 0 || ErrorUtils::ZelGetGlobalErrorCode() != 0) {
            cmds->AbortCommandSequence(seq);
            return result != 0 ? result : int32_t(IErrorUtils::kFailure);
        }
        return cmds->EndCommandSequence(seq);
    }

private:
    // The first class with a handler whose flavour it is.
    ClassID HandlerClass(ExternalFormat flavor)
    {
        host::PlugInHost* host = host::HostOf(this);
        if (!host)
            return kInvalidClass;
        for (ClassID cls : host->Model().ClassesWith(IDataExchangeHandler::kDefaultIID)) {
            InterfacePtr<IDataExchangeHandler> probe(CreateObjectTyped<IDataExchangeHandler>(cls));
            if (probe && probe->GetDefaultFormat() == flavor)
                return cls;
        }
        return kInvalidClass;
    }

    bool16 m_usable = kTrue;
    ExternalFormat m_current = 0;
    int32_t m_open = 0;
    int32_t m_copies = 0;
    std::map<ExternalFormat, UID> m_handlers;
};

} // namespace

std::string RegisterClipboardPart(host::HostRegistrar& r)
{
    r.Implementation<CClipboardController>(kClipboardControllerImpl);
    r.InterfaceType(IDataExchangeController::kDefaultIID, IClipboardController::kDefaultIID);
    r.AddIn(kSessionBoss, {{IClipboardController::kDefaultIID.Get(), kClipboardControllerImpl.Get()},
                           {IDataExchangeController::kDefaultIID.Get(), kClipboardControllerImpl.Get()}});
    return {};
}

} // namespace vistrel
