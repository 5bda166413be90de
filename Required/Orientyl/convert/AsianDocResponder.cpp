// After a document is opened: data of this plug-in stored before format 4.9
// kept alternate glyphs in the older class 0x4288 beside (or instead of)
// class 0x4282. The workspace's text defaults and every paragraph and
// character style get one alternate-glyph attribute of the current class
// carrying the old one's features and form, and lose the old class.
// Data stored at 2.110 or before marked group ruby as per-character ruby
// whose text has no separator: each such ruby group longer than one
// character becomes group ruby again.
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <vector>

namespace orientyl {
namespace {

constexpr VersionID kCurrentFormat{kOrientylPlugInID, 4, 10};
constexpr VersionID kAlternateGlyphMerged{kOrientylPlugInID, 4, 9};
constexpr VersionID kLastPerCharacterGroups{kOrientylPlugInID, 2, 110};

bool IsSeparator(char16_t c) { return c == u' ' || c == u'\u3000' || UnicodeClass::IsOfClass(c, 0x300); }

// Whether the ruby in force at the run's first character is per-character
// ruby whose text (non-empty) has no separator: group ruby an older format
// wrote that way.
bool WasGroupRuby(ITextAttributeAccess* access, int32_t start)
{
    InterfacePtr<ITextAttrBoolean> type(
        static_cast<ITextAttrBoolean*>(access->QueryAttributeAt(start, start + 1, kRubyTypeAttrBoss, ITextAttrBoolean::kDefaultIID)));
    if (!type || !type->Get())
        return false;
    InterfacePtr<ITextAttrWideString> text(static_cast<ITextAttrWideString*>(
        access->QueryAttributeAt(start, start + 1, kRubyStringAttrBoss, ITextAttrWideString::kDefaultIID)));
    if (!text || text->Get().IsEmpty())
        return false;
    for (char16_t c : text->Get().Get())
        if (IsSeparator(c))
            return false;
    return true;
}

void RepairRubyInStory(ITextModel* model)
{
    InterfacePtr<IAsianRunData> runs(
        static_cast<IAsianRunData*>(model->QueryStrand(kAsianStrandBoss, IAsianRunData::kDefaultIID)));
    InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    if (!runs || !access || !characters)
        return;
    InterfacePtr<ITextAttrBoolean> group(
        static_cast<ITextAttrBoolean*>(CreateObject(kRubyTypeAttrBoss, ITextAttrBoolean::kDefaultIID)));
    if (!group)
        return;
    group->Set(kFalse);
    AttributeBossList list;
    list.ApplyAttribute(group.get());
    const int32_t total = model->TotalLength();
    for (int32_t at = 0; at < total;) {
        int32_t length = 0, start = 0;
        runs->GetRunAt(at, &length, &start);
        if (length <= 0)
            break;
        if (length > 1 && WasGroupRuby(access, start))
            (void)characters->ApplyOverrides(start, length, list);
        at = start + length;
    }
}

void RepairRuby(IDataBase* db)
{
    std::vector<UID> stories = db->UIDsOfClass(kTextStoryBoss);
    Utils<ICmdUtils> cmds;
    const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
    db->BeginTransaction("CJK Conversion");
    for (auto it = stories.rbegin(); it != stories.rend(); ++it)
        if (InterfacePtr<ITextModel> model{db, *it, ITextModel::kDefaultIID})
            RepairRubyInStory(model);
    db->EndTransaction();
    if (cmds)
        (void)cmds->SetRecordingState(db, recording);
}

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
            for (int32_t n = 0; n < styles->GetNumStyles(); ++n)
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
        if (!(kLastPerCharacterGroups < stored))
            RepairRuby(ref.GetDataBase());
        if (stored < kAlternateGlyphMerged && document->GetDocWorkSpace() != kInvalidUID)
            MergeInWorkspace(ref.GetDataBase(), document->GetDocWorkSpace());
    }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CAsianDocResponder, kAsianDocResponderImpl)
