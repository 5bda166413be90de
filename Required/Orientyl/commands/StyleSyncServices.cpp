// The book's style synchronisation of the CJK tables and composite fonts:
// four services of the host's style-sync service, each handing one load
// command the style source document and its choice. The load command does
// the copying (new names copied, same-named user tables overwritten,
// built-ins never), so a sync is exactly a load the user could have made.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IStyleSyncService.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

namespace orientyl {
namespace {

template <uint32_t kList, uint32_t kCommand, int32_t kChoice>
class CTableSync : public StyleSyncService {
public:
    explicit CTableSync(IZelUnknown* boss) : StyleSyncService(boss) {}

    ZelIID GetListIID() override { return ZelIID(kList); }
    ZelString GetSyncGroup() override { return ZelString("kCJKSyncStyles"); }
    bool16 IsSyncDefault() override { return kTrue; }

    void Synchronise(const SysFile& source, IDocument* target) override
    {
        IDataBase* db = target ? target->GetDocDataBase() : nullptr;
        if (!db)
            return;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> load(cmds ? cmds->CreateCommand(ClassID(kCommand)) : nullptr);
        InterfacePtr<ISysFileData> file(load, ISysFileData::kDefaultIID);
        InterfacePtr<IIntData> choice(load, IIntData::kDefaultIID);
        if (!load || !file || !choice)
            return; // no such load command here (composite fonts until they land)
        file->Set(source);
        choice->Set(kChoice);
        const UID workspace = target->GetDocWorkSpace();
        // The load commands find their destination through 0x1004 when they
        // carry it; the item list names the same workspace.
        if (InterfacePtr<IUIDData> destination{load, IUIDData::kDefaultIID})
            destination->Set(UIDRef(db, workspace));
        load->SetItemList(UIDList(db, {workspace}));
        db->BeginTransaction(GetSyncName().GetPlatformString().c_str());
        cmds->ProcessCommand(load);
        db->EndTransaction();
    }
};

class CCompositeFontSync final : public CTableSync<0xcb04, 0xc90a, 7> {
public:
    using CTableSync::CTableSync;
    ZelString GetSyncName() override { return ZelString("Composite Fonts"); }
};
class CKinsokuSync final : public CTableSync<0x4207, 0x4299, 6> {
public:
    using CTableSync::CTableSync;
    ZelString GetSyncName() override { return ZelString("Kinsoku"); }
};
class CMojikumiSync final : public CTableSync<0x4204, 0x4299, 4> {
public:
    using CTableSync::CTableSync;
    ZelString GetSyncName() override { return ZelString("Mojikumi"); }
};
class CTsumeSync final : public CTableSync<0x4209, 0x4299, 5> {
public:
    using CTableSync::CTableSync;
    ZelString GetSyncName() override { return ZelString("Tsume"); }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CCompositeFontSync, kCompositeFontSyncImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CKinsokuSync, kKinsokuSyncImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CMojikumiSync, kMojikumiSyncImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CTsumeSync, kTsumeSyncImpl)
