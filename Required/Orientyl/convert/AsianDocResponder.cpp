// After a document is opened: data of this plug-in stored before format 4.9
// kept alternate glyphs in the older class 0x4288 beside (or instead of)
// class 0x4282. The workspace's text defaults and every paragraph and
// character style get one alternate-glyph attribute of the current class
// carrying the old one's features and form, and lose the old class.
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <vector>

namespace orientyl {
namespace {

constexpr VersionID kCurrentFormat{kOrientylPlugInID, 4, 10};
constexpr VersionID kAlternateGlyphMerged{kOrientylPlugInID, 4, 9};

// The list with the older class merged into the current one; false when the
// list holds no attribute of the older class.
bool MergeAlternateGlyphs(const AttributeBossList& list, AttributeBossList& merged)
{
    InterfacePtr<IAlternateGlyphAttr> old(
        static_cast<IAlternateGlyphAttr*>(list.QueryByClassID(kLegacyAlternateGlyphAttrBoss, IAlternateGlyphAttr::kDefaultIID)));
    if (!old)
        return false;
    merged = list;
    merged.ClearOverride(kLegacyAlternateGlyphAttrBoss);
    // With or without a current attribute beside it, the old one's features
    // go into a new current one: a list holding only the old class keeps its
    // alternate glyphs.
    InterfacePtr<IAlternateGlyphAttr> now(
        static_cast<IAlternateGlyphAttr*>(CreateObject(kAlternateGlyphAttrBoss, IAlternateGlyphAttr::kDefaultIID)));
    if (!now)
        return true;
    now->CopyFrom(old->GetList());
    now->SetForm(old->GetForm());
    merged.ApplyAttribute(now.get());
    return true;
}

void Merge(IDataBase* db, UID object)
{
    InterfacePtr<ITextAttributes> attributes(db, object, ITextAttributes::kDefaultIID);
    const AttributeBossList* list = attributes ? attributes->GetList() : nullptr;
    AttributeBossList merged;
    if (list && MergeAlternateGlyphs(*list, merged))
        attributes->SetList(merged);
}

void MergeInWorkspace(IDataBase* db, UID workspace)
{
    std::vector<UID> objects{workspace};
    for (ZelIID table : {IStyleNameTable::kDefaultIID, IID_ICHARSTYLENAMETABLE})
        if (InterfacePtr<IStyleNameTable> styles{db, workspace, table})
            for (int32_t n = 0; n < styles->CountStyles(); ++n)
                objects.push_back(styles->GetNthStyle(n));
    // One bracket, no undo step: the repair belongs to the opening.
    Utils<ICmdUtils> cmds;
    const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
    db->BeginTransaction("CJK Conversion");
    for (UID object : objects)
        Merge(db, object);
    db->EndTransaction();
    if (cmds)
        (void)cmds->SetRecordingState(db, recording);
}

class CAsianDocResponder final : public CResponder {
public:
    explicit CAsianDocResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        const UIDRef ref = data ? data->GetDocument() : UIDRef();
        InterfacePtr<IDocument> document(ref, IDocument::kDefaultIID);
        VersionID stored, converted;
        if (!document || !document->GetStoredFormat(kOrientylPlugInID, &stored) ||
            !document->GetConvertedFormat(kOrientylPlugInID, &converted) || converted != kCurrentFormat)
            return;
        if (stored < kAlternateGlyphMerged && document->GetDocWorkSpace() != kInvalidUID)
            MergeInWorkspace(ref.GetDataBase(), document->GetDocWorkSpace());
    }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CAsianDocResponder, kAsianDocResponderImpl)
