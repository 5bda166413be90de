// The command that deletes the objects of its item list (class 0x13f), last
// first; its undo step gives them back with their data.
#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Public/ICmdUtils.h"

namespace host {

namespace {

class CDeleteUIDsCmd : public Command {
public:
    explicit CDeleteUIDsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        IDataBase* db = items ? items->GetDataBase() : nullptr;
        if (!db)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        for (int32_t i = items->Length(); i-- > 0;)
            db->DeleteUID((*items)[i]);
    }
    ZelString* CreateName() override { return new ZelString("Delete"); }
};

} // namespace

std::string RegisterDeleteUIDsCmd(HostRegistrar& r)
{
    r.Implementation<CDeleteUIDsCmd>(kDeleteUIDsCmdImpl);
    return r.Class(kDeleteUIDsCmdBoss, kInvalidClass, {{ICommand::kDefaultIID.Get(), kDeleteUIDsCmdImpl.Get()}});
}

} // namespace host
