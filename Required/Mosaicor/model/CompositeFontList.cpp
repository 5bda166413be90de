// The composite fonts of a workspace: the SDK's name table over composite-
// font objects of the workspace's database, with the root entry "[No
// composite font]" (made on first use) standing for no composite font and
// serving as the template of new ones.
#include "Platform/Public/CStyleNameTable.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Mosaicor/MosaicorIDs.h"

namespace mosaicor {
namespace {

constexpr const char* kRootName = "[No composite font]";

class CCompositeFontList final : public CStyleNameTable<ICompositeFontList> {
public:
    explicit CCompositeFontList(IZelUnknown* boss) : CStyleNameTable(boss) {}

    UID FindEntryByName(const ZelString& name) override
    {
        IDataBase* db = ::GetDataBase(this);
        if (!db)
            return kInvalidUID;
        for (UID uid : Entries().UIDs())
            if (InterfacePtr<ICompositeFontData> font{db, uid, ICompositeFontData::kDefaultIID};
                font && font->GetName() == name)
                return uid;
        const UID root = GetRootStyleUID();
        InterfacePtr<ICompositeFontData> font(db, root, ICompositeFontData::kDefaultIID);
        if (!font)
            return kInvalidUID;
        ZelString rootName = font->GetName();
        if (name.GetTranslatable())
            rootName.Translate();
        return rootName == name || font->GetName() == name ? root : kInvalidUID;
    }
    UID GetRootStyleUID() override
    {
        if (StoredRoot() != kInvalidUID)
            return StoredRoot();
        IDataBase* db = ::GetDataBase(this);
        if (!db)
            return kInvalidUID;
        db->BeginTransaction("Composite-font root entry");
        const UID root = db->NewUID(kCompositeFontBoss);
        if (InterfacePtr<ICompositeFontData> font{db, root, ICompositeFontData::kDefaultIID}) {
            font->SetBasedOnUID(kInvalidUID);
            font->SetName(ZelString(kRootName));
            SetRootStyleUID(root);
        }
        db->EndTransaction();
        return StoredRoot();
    }

protected:
    UID BasedOnOf(UID font) override
    {
        InterfacePtr<ICompositeFontData> data(::GetDataBase(this), font, ICompositeFontData::kDefaultIID);
        return data ? data->GetBasedOnUID() : kInvalidUID;
    }
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(mosaicor::CCompositeFontList, kCompositeFontListImpl)
