// The template of a new workspace's composite fonts: on the new-workspace
// signal (0x220c, the session's and each new document's) the root entry of
// the workspace's list, "[No composite font]", gets six components, one per
// predefined class, each on a default font with its class's ranges. New
// composite fonts start from it.
//
// The default fonts are the workspace's composite-font manager's (the CJK
// one, when it finds none, the host's default font); a font the host does
// not know leaves the workspace's default family.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/CodeRanges.h"

namespace mosaicor {
namespace {

// Whether a family is set in that style by default: a regular style's name,
// or the style of the family's regular face (its font group's first).
bool IsRegularStyle(IFontMgr& fonts, const ZelString& family, const ZelString& style)
{
    for (const char* regular : {"Regular", "Book", "Roman", "Plain", "Normal"})
        if (style == ZelString(regular))
            return true;
    InterfacePtr<IZelFont> first(fonts.QueryFontGroupFace(family, 0));
    return first && !style.IsEmpty() && first->GetStyleName() == style;
}

// The style the template sets a family of the workspace's database in:
// "Plain" without a family, empty for a family the database does not have;
// else the first face of its font group with no style name ("Plain") or a
// regular one, "Plain" when none is.
ZelString ChooseRegularStyle(IDataBase* db, UID family)
{
    if (family == kInvalidUID)
        return ZelString("Plain");
    InterfacePtr<IFontFamily> f(db, family, IFontFamily::kDefaultIID);
    if (!f)
        return {};
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    const ZelString name = f->GetFamilyName();
    const int32_t faces = fonts ? fonts->CountFontGroupFaces(name) : 0;
    for (int32_t i = 0; i < faces; ++i) {
        InterfacePtr<IZelFont> face(fonts->QueryFontGroupFace(name, i));
        if (!face)
            continue;
        const ZelString style = face->GetStyleName();
        if (style.IsEmpty())
            return ZelString("Plain");
        if (IsRegularStyle(*fonts, name, style))
            return style;
    }
    return ZelString("Plain");
}

struct DefaultFont {
    UID family = kInvalidUID;
    ZelString style;
};

// The family (of the workspace's list, added when missing) and style of the
// installed font of that PostScript name; the list's default family for a
// name the host does not know, and a regular style where the font's is not.
DefaultFont ChooseDefaultFont(IDataBase* db, IFontFamilyList& families, const ZelString& postScriptName)
{
    DefaultFont chosen;
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> font(fonts && !postScriptName.IsEmpty() ? fonts->QueryFont(postScriptName) : nullptr);
    if (font && font->GetFontTechnology() != IZelFont::kTechnologyComposite) {
        chosen.style = font->GetStyleName();
        if (const ZelString family = font->GetFamilyName(); !family.IsEmpty())
            chosen.family = families.GetFontFamilyUID(family, 1);
    }
    if (chosen.family == kInvalidUID) {
        chosen.family = families.GetDefaultFamilyUID();
        chosen.style = ZelString();
    }
    InterfacePtr<IFontFamily> family(db, chosen.family, IFontFamily::kDefaultIID);
    if (chosen.style.IsEmpty() || !fonts || !family || !IsRegularStyle(*fonts, family->GetFamilyName(), chosen.style))
        chosen.style = ChooseRegularStyle(db, chosen.family);
    return chosen;
}

void BuildTemplate(IDataBase* db, UID workspace)
{
    InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
    InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
    InterfacePtr<ICompositeFontManager> manager(db, workspace, ICompositeFontManager::kDefaultIID);
    if (!list || !families || !manager)
        return;
    InterfacePtr<ICompositeFontData> root(db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    if (!root || root->CountComponents() > 0)
        return;
    const ZelString romanName = manager->GetDefaultRomanFontName();
    ZelString cjkName = manager->GetDefaultCJKFontName();
    if (cjkName.IsEmpty())
        if (InterfacePtr<IFontMgr> fonts{gPlugInHost, IFontMgr::kDefaultIID})
            if (InterfacePtr<IZelFont> host{fonts->QueryDefaultFont()})
                cjkName = host->GetPostScriptName();
    const DefaultFont roman = ChooseDefaultFont(db, *families, romanName);
    const DefaultFont cjk = ChooseDefaultFont(db, *families, cjkName);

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
        const DefaultFont& font = cls.flag == 1 ? cjk : roman;
        c->SetName(ZelString(cls.name), kTrue);
        c->SetFontUID(font.family);
        c->SetStyleName(font.style);
        c->SetSwitches(cls.flag == 1 ? 1 : 0);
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
