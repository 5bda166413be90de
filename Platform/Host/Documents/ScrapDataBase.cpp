// The scrap database (IScrapDataBase 0x7514 on the host object): where the
// clipboard's handlers keep what was copied. One database for the session,
// made on first use, tracked by the command processor so that commands may
// work in it, but recording no undo steps: undoing the step that copied
// leaves the clipboard as it is. Never saved; it goes with the session.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IDocument.h"

#include <memory>

namespace host {
namespace {

class CScrapDataBase : public CZelImplementation<IScrapDataBase> {
public:
    explicit CScrapDataBase(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CScrapDataBase() override
    {
        if (!m_db)
            return;
        if (CommandProcessor* p = TheCommandProcessor())
            p->Untrack(m_db.get());
        m_db.reset();
    }

    IDataBase* GetDataBase() override
    {
        if (m_db || m_tried)
            return m_db.get();
        m_tried = true;
        PlugInHost* host = HostOf(this);
        if (!host)
            return nullptr;
        auto db = std::make_unique<DataBase>(host->Model(), kScrapRootBoss);
        if (!db->IsValidUID(db->GetRootUID()))
            return nullptr;
        m_db = std::move(db);
        if (CommandProcessor* p = TheCommandProcessor()) {
            p->Track(m_db.get());
            p->SetRecordingState(m_db.get(), 0);
        }
        return m_db.get();
    }

private:
    std::unique_ptr<DataBase> m_db;
    bool m_tried = false;
};

} // namespace

std::string RegisterScrapDataBase(HostRegistrar& r)
{
    r.Implementation<CScrapDataBase>(kScrapDataBaseImpl);
    r.AddIn(kSessionBoss, {{IScrapDataBase::kDefaultIID.Get(), kScrapDataBaseImpl.Get()}});
    return r.Class(kScrapRootBoss, kInvalidClass, {});
}

} // namespace host
