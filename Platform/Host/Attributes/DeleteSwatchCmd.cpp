// Deleting swatches of a document: every object that refers to swatches
// (ISwatchReferenceData) lets go of them first, each use taking the
// replacement swatch when the command names one, else the colour the
// deleted swatch gives for the use's tint; then the swatches leave the
// workspace's list and the document.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>

namespace host {

namespace {

class CDeleteSwatchCmd final : public Command {
public:
    explicit CDeleteSwatchCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        // An absent item list, one without a database and an empty one end in the same failure as
        // a missing swatch list.
        const UIDList* items = GetItemList();
        IDataBase* db = items ? items->GetDataBase() : nullptr;
        Utils<ISwatchListUtils> utils;
        InterfacePtr<ISwatchList> list(utils && db ? utils->QuerySwatchList(db) : nullptr);
        if (!list || items->Length() == 0)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // Sorting serves the binary_search below, and dropping repeats keeps a UID from being
        // deleted twice: {9, 4, 9} becomes {4, 9}.
        std::vector<UID> deleted = items->UIDs();
        std::sort(deleted.begin(), deleted.end());
        deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
        // Only listed swatches go, and never the reserved ones.
        for (UID swatch : deleted)
            if (!utils->IsSwatchOf(db, swatch) || swatch == list->GetBlackSwatchUID() ||
                swatch == list->GetNoneSwatchUID())
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The replacement is optional: no IUIDData, or one holding kInvalidUID, means none was
        // named. A named one must be a listed swatch that is not itself being deleted, otherwise
        // the uses would point at a swatch about to vanish.
        InterfacePtr<IUIDData> replacementData(this, IUIDData::kDefaultIID);
        const UID replacement = replacementData ? replacementData->GetUID() : kInvalidUID;
        if (replacement != kInvalidUID &&
            (!utils->IsSwatchOf(db, replacement) || std::binary_search(deleted.begin(), deleted.end(), replacement)))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);

        // The checks above come before the first change, so a refused command leaves the document
        // as it was. The uses are found by class: the model names the classes that carry
        // ISwatchReferenceData, and the database gives the objects of each.
        PlugInHost* host = HostOf(Utils<ICmdUtils>());
        if (host)
            for (ClassID cls : host->Model().ClassesWith(ISwatchReferenceData::kDefaultIID))
                for (UID uid : db->UIDsOfClass(cls)) {
                    InterfacePtr<ISwatchReferenceData> references(db, uid, ISwatchReferenceData::kDefaultIID);
                    if (!references)
                        continue;
                    if (replacement != kInvalidUID)
                        references->ReplaceSwatches(deleted, replacement);
                    else
                        references->ReplaceDeletedSwatches(deleted);
                    // An error from one object ends the command here, before the loop below, so no
                    // swatch is removed while later uses still refer to it.
                    if (ErrorUtils::ZelGetGlobalErrorCode() != 0)
                        return;
                }
        // The list lets go of a swatch before its UID is deleted, so it does not name an object
        // that is gone.
        for (UID swatch : deleted) {
            list->RemoveSwatch(swatch);
            db->DeleteUID(swatch);
        }
    }
    ZelString* CreateName() override { return new ZelString("Delete Swatch"); }
};

} // namespace

std::string RegisterDeleteSwatchCmd(HostRegistrar& r)
{
    r.Implementation<CDeleteSwatchCmd>(kDeleteSwatchCmdImpl);
    return r.Class(kDeleteSwatchCmdBoss, kInvalidClass,
                   {{ICommand::kDefaultIID.Get(), kDeleteSwatchCmdImpl.Get()},
                    {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()}});
}

} // namespace host
