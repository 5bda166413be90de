// The template of a new workspace's composite fonts: on the new-workspace
// signal (0x220c, the session's and each new document's) the root entry of
// the workspace's list, "[No composite font]", gets six components, one per
// predefined class, each on a default font with its class's ranges. New
// composite fonts start from it.
//
// Seam: the default fonts are the CJK face "Ryumin-Light" and the
// workspace's default family for the roman classes; once the host font
// manager names its default fonts (and the composite-font folder's manager
// answers them) they come from there. A CJK face that is not installed
// leaves the workspace's default family.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/CodeRanges.h"
#include "Required/Mosaicor/model/FontNames.h"

#include <algorithm>

namespace mosaicor {
namespace {

constexpr const char* kDefaultCJKFont = "Ryumin-Light";

// The family's regular face: "Regular" when it has one, else its first
// style, "Plain" for a family without styles.
ZelString RegularStyle(IDataBase* db, UID family)
{
    InterfacePtr<IFontFamily> f(db, family, IFontFamily::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!f || !fonts)
        return ZelString("Plain");
    const std::vector<ZelString> styles = fonts->GetStyleNames(f->GetFamilyName());
    for (const char* regular : {"Regular", "Book", "Roman", "Plain"})
        if (std::find(styles.begin(), styles.end(), ZelString(regular)) != styles.end())
            return ZelString(regular);
    return styles.empty() ? ZelString("Plain") : styles.front();
}

void BuildTemplate(IDataBase* db, UID workspace)
{
    InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
    InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
    if (!list || !families)
        return;
    InterfacePtr<ICompositeFontData> root(db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    if (!root || root->CountComponents() > 0)
        return;
    const UID roman = families->GetDefaultFamilyUID();
    UID cjk = roman;
    ZelString cjkStyle = RegularStyle(db, roman);
    InstalledFace face;
    if (FindFaceByPostScriptName(kDefaultCJKFont, &face))
        if (const UID found = families->GetFontFamilyUID(face.family, 1); found != kInvalidUID) {
            cjk = found;
            cjkStyle = face.style;
        }
    const ZelString romanStyle = RegularStyle(db, roman);

    root->SetFlagA(1);
    for (int32_t i = 0; i < 6; ++i) {
        const UID uid = db->NewUID(kCompositeFontComponentBoss);
        if (uid == kInvalidUID)
            return;
        root->AppendComponentUID(uid);
    }
    const auto classes = PredefinedClasses();
    for (int32_t i = 0; i < 6; ++i) {
        InterfacePtr<ICompositeFontComponent> c(root->QueryComponent(i));
        if (!c)
            continue;
        const PredefinedClass& cls = classes[size_t(i)];
        const bool isCJK = cls.flag == 1;
        c->SetName(ZelString(cls.name), kTrue);
        c->SetFontUID(isCJK ? cjk : roman);
        c->SetStyleName(isCJK ? cjkStyle : romanStyle);
        c->SetSwitches(isCJK ? 1 : 0);
        c->ClearRanges();
        for (const CompositeFontRange& r : cls.ranges)
            c->AddIdentityRange(r.first, r.last, cls.flag);
    }
    root->Commit();
}

class CCompositeFontWorkspaceResponder final : public CResponder {
public:
    explicit CCompositeFontWorkspaceResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        IDataBase* db = workspace.GetDataBase();
        if (!db)
            return;
        // What the template adds to a workspace just made is no change of
        // the user's, and no step of the undo.
        Utils<ICmdUtils> cmds;
        const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
        const bool modified = db->IsModified() != kFalse;
        db->BeginTransaction("Composite-font template");
        BuildTemplate(db, workspace.GetUID());
        db->EndTransaction();
        if (!modified)
            db->SetModified(kFalse);
        if (cmds)
            (void)cmds->SetRecordingState(db, recording);
    }
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontWorkspaceResponder, kCompositeFontWorkspaceResponderImpl)
