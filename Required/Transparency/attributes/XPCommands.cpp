// The three attribute commands, the bracketing command that keeps the
// document's list of items with transparency current around them, and the
// warning command the drawing side schedules.
//
// Undo and redo of the attribute commands do nothing of their own: what
// they change, their sub-commands change, and the host puts that back.
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"
#include "Required/Transparency/interfaces/IXPCommandData.h"
#include "Required/Transparency/interfaces/IXPDocPrefs.h"
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>

namespace transparency {

// ---- data -------------------------------------------------------------------------

class CXPAttrCmdData : public CZelImplementation<IXPAttrCmdData> {
public:
    explicit CXPAttrCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
};
class CXPDropShadowCmdData : public CZelImplementation<IXPDropShadowCmdData> {
public:
    explicit CXPDropShadowCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
};
class CXPVignetteCmdData : public CZelImplementation<IXPVignetteCmdData> {
public:
    explicit CXPVignetteCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
};

class CXPPrePostCmdData : public CZelImplementation<IXPPrePostCmdData> {
public:
    explicit CXPPrePostCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetDoPhase(int32_t notify, int32_t operation) override
    {
        m_doNotify = notify;
        m_doOperation = operation;
    }
    void SetUndoPhase(int32_t notify, int32_t operation) override
    {
        m_undoNotify = notify;
        m_undoOperation = operation;
    }
    int32_t GetDoNotify() override { return m_doNotify; }
    int32_t GetUndoNotify() override { return m_undoNotify; }
    int32_t GetDoOperation() override { return m_doOperation; }
    int32_t GetUndoOperation() override { return m_undoOperation; }

private:
    int32_t m_doNotify = 0, m_undoNotify = 0, m_doOperation = kXPListNone, m_undoOperation = kXPListNone;
};

ZEL_REGISTER_IMPLEMENTATION(CXPAttrCmdData, kXPAttrCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPDropShadowCmdData, kXPDropShadowCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPVignetteCmdData, kXPVignetteCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPPrePostCmdData, kXPPrePostCmdDataImpl)

// ---- the bracket ------------------------------------------------------------------

IXPDocPrefs* QueryDocPrefsOf(IDataBase* db)
{
    Utils<IXPFlatteningUtils> utils;
    return utils ? utils->QueryDocPrefsOfDatabase(db) : nullptr;
}

class CXPItemXPPrePostCmd : public Command {
public:
    explicit CXPItemXPPrePostCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override { Phase(true); }
    void Undo() override { Phase(false); }
    ZelString* CreateName() override { return new ZelString("XPItemXPPrePostCmd"); }

private:
    void Phase(bool doing)
    {
        InterfacePtr<IXPPrePostCmdData> data(this, IXPPrePostCmdData::kDefaultIID);
        if (!data)
            return;
        const UIDList& items = *GetItemList();
        if (doing ? data->GetDoNotify() : data->GetUndoNotify())
            for (int32_t i = 0; i < items.Length(); ++i)
                if (InterfacePtr<ISubject> subject{items.GetRef(i), ISubject::kDefaultIID})
                    subject->Change(AttributeBossUtilities::ClassOf(Boss()), ZelIID(kProtocolPageItemAttributes),
                                    static_cast<ICommand*>(this));
        const int32_t operation = doing ? data->GetDoOperation() : data->GetUndoOperation();
        if (operation == kXPListNone)
            return;
        InterfacePtr<IXPDocPrefs> prefs(QueryDocPrefsOf(items.GetDataBase()));
        if (prefs)
            prefs->UpdateItems(items, operation);
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPItemXPPrePostCmd, kXPItemXPPrePostCmdImpl)

// Runs one bracket command over the items; false when it was made and failed.
bool RunBracket(const UIDList& items, std::pair<int32_t, int32_t> doPhase, std::pair<int32_t, int32_t> undoPhase,
                bool setDo, bool setUndo)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kXPItemXPPrePostCmdBoss));
    InterfacePtr<IXPPrePostCmdData> data(cmd, IXPPrePostCmdData::kDefaultIID);
    if (!cmd || !data)
        return true;
    if (setDo)
        data->SetDoPhase(doPhase.first, doPhase.second);
    if (setUndo)
        data->SetUndoPhase(undoPhase.first, undoPhase.second);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd) == 0;
}

// ---- the attribute commands --------------------------------------------------------

// The common steps of the three: bracket, apply through the host, bracket,
// adornments. A subclass gives the effect test, the Adds of its fields, its
// notify flag for the brackets, and what it tells the effect cache.
class CXPAttributeCommand : public Command {
public:
    explicit CXPAttributeCommand(IZelUnknown* boss) : Command(boss) {}

protected:
    virtual bool HasEffect() = 0;
    // Adds the flagged fields; the result of the last Add (0 when none).
    virtual int32_t AddFields(IXPAttributeUtils* utils, ObjAttributeBossList* list) = 0;
    virtual int32_t NotifyFlag() const = 0;
    virtual ClassID AdornmentClass() const = 0;
    virtual int32_t CacheValue() const = 0; // 0: the cache is not told
    // False when a real the command would set is NaN or infinite.
    virtual bool SetValuesAreFinite() = 0;

    void Do() override
    {
        const UIDList& items = *GetItemList();
        // Refused whole, before anything is touched: a non-finite opacity,
        // offset, blur or width would be stored as set and draw the item
        // invisible.
        if (!SetValuesAreFinite()) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        m_hasEffect = HasEffect() ? 1 : 0;
        const int32_t n = NotifyFlag();
        // Undo of an effect given: keep only if still transparent; of one taken away: add.
        if (!RunBracket(items, {n, kXPListNone}, {n, m_hasEffect ? kXPListReevaluate : kXPListAdd}, n != 0, true))
            return;
        const int32_t result = Apply();
        ErrorUtils::ZelSetGlobalErrorCode(result);
        if (result != 0)
            return;
        if (!RunBracket(items, {n, m_hasEffect ? kXPListAdd : kXPListReevaluate}, {n, kXPListNone}, true, n != 0))
            return;
        InterfacePtr<IImageCache> cache(QueryImageCache());
        for (int32_t i = 0; i < items.Length(); ++i) {
            if (cache && CacheValue())
                cache->ItemChanged(items.GetRef(i), CacheValue());
            if (InterfacePtr<IAdornmentList> adornments{items.GetRef(i), IAdornmentList::kDefaultIID})
                adornments->AddAdornment(AdornmentClass(), 1);
        }
    }
    void DoNotify() override
    {
        Utils<IItemNotificationUtils> notify;
        if (notify)
            notify->NotifyItemsChanged(*GetItemList(), AttributeBossUtilities::ClassOf(Boss()),
                                       ZelIID(kProtocolPageItemAttributes), static_cast<ICommand*>(this));
    }

    static IImageCache* QueryImageCache()
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        return session ? static_cast<IImageCache*>(session->QueryWorkspace(IImageCache::kDefaultIID)) : nullptr;
    }

private:
    int32_t Apply()
    {
        Utils<IXPAttributeUtils> utils;
        if (!utils)
            return IErrorUtils::kFailure;
        ObjAttributeBossList list(4);
        const int32_t last = AddFields(utils, &list);
        if (list.CountAttributes() == 0)
            return last;
        InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyGraphicAttrCmdBoss));
        InterfacePtr<IApplyGraphicAttrCmdData> data(apply, IApplyGraphicAttrCmdData::kDefaultIID);
        if (!data)
            return IErrorUtils::kFailure;
        data->SetApplyToItems();
        data->SetKeepOtherAttributes();
        data->SetNotifyTargets();
        data->SetRunTransferHooks();
        data->SetAttributeList(&list);
        apply->SetItemList(*GetItemList());
        return CmdUtils::ProcessCommand(apply);
    }

    int32_t m_hasEffect = 0;
};

class CSetXPAttributesCmd : public CXPAttributeCommand {
public:
    explicit CSetXPAttributesCmd(IZelUnknown* boss) : CXPAttributeCommand(boss) {}

protected:
    bool HasEffect() override
    {
        InterfacePtr<IXPAttrCmdData> d(this, IXPAttrCmdData::kDefaultIID);
        return d && ((d->blendModeSet && d->data.blendMode != 0) ||
                     (d->opacitySet && !XPRealsEqual(d->data.opacity, XPDefaults::kOpacity)) ||
                     (d->knockoutSet && d->data.knockoutGroup) || (d->isolationSet && d->data.isolationGroup));
    }
    int32_t AddFields(IXPAttributeUtils* u, ObjAttributeBossList* list) override
    {
        InterfacePtr<IXPAttrCmdData> d(this, IXPAttrCmdData::kDefaultIID);
        int32_t last = 0;
        if (d->blendModeSet)
            last = u->AddBlendModeAttr(d->data.blendMode, list);
        if (d->opacitySet)
            last = u->AddOpacityAttr(d->data.opacity, list);
        if (d->knockoutSet)
            last = u->AddKnockoutGroupAttr(d->data.knockoutGroup, list);
        if (d->isolationSet)
            last = u->AddIsolationGroupAttr(d->data.isolationGroup, list);
        return last;
    }
    bool SetValuesAreFinite() override
    {
        InterfacePtr<IXPAttrCmdData> d(this, IXPAttrCmdData::kDefaultIID);
        return d && (!d->opacitySet || std::isfinite(d->data.opacity));
    }
    int32_t NotifyFlag() const override { return 0; }
    ClassID AdornmentClass() const override { return kXPGroupAdornmentBoss; }
    int32_t CacheValue() const override { return 0; }
    ZelString* CreateName() override
    {
        auto* name = new ZelString("Set Transparency Attributes");
        name->Translate();
        return name;
    }
};

class CSetDropShadowCmd : public CXPAttributeCommand {
public:
    explicit CSetDropShadowCmd(IZelUnknown* boss) : CXPAttributeCommand(boss) {}

protected:
    bool HasEffect() override
    {
        InterfacePtr<IXPDropShadowCmdData> d(this, IXPDropShadowCmdData::kDefaultIID);
        return d && d->modeSet && d->data.mode != 0;
    }
    int32_t AddFields(IXPAttributeUtils* u, ObjAttributeBossList* list) override
    {
        InterfacePtr<IXPDropShadowCmdData> d(this, IXPDropShadowCmdData::kDefaultIID);
        int32_t last = 0;
        if (d->modeSet)
            last = u->AddDropShadowModeAttr(d->data.mode, list);
        if (d->blendModeSet)
            last = u->AddDropShadowBlendModeAttr(d->data.blendMode, list);
        if (d->colorSet)
            last = u->AddDropShadowColorAttr(UIDRef(GetItemList()->GetDataBase(), d->data.color), list);
        if (d->opacitySet)
            last = u->AddDropShadowOpacityAttr(d->data.opacity, list);
        if (d->blurRadiusSet)
            last = u->AddDropShadowBlurRadiusAttr(d->data.blurRadius, list);
        if (d->xOffsetSet)
            last = u->AddDropShadowXOffsetAttr(d->data.xOffset, list);
        if (d->yOffsetSet)
            last = u->AddDropShadowYOffsetAttr(d->data.yOffset, list);
        return last;
    }
    bool SetValuesAreFinite() override
    {
        InterfacePtr<IXPDropShadowCmdData> d(this, IXPDropShadowCmdData::kDefaultIID);
        return d && (!d->opacitySet || std::isfinite(d->data.opacity)) &&
               (!d->blurRadiusSet || std::isfinite(d->data.blurRadius)) &&
               (!d->xOffsetSet || std::isfinite(d->data.xOffset)) && (!d->yOffsetSet || std::isfinite(d->data.yOffset));
    }
    int32_t NotifyFlag() const override { return 1; }
    ClassID AdornmentClass() const override { return kXPDropShadowAdornmentBoss; }
    int32_t CacheValue() const override { return 3; }
    ZelString* CreateName() override
    {
        auto* name = new ZelString("Set Drop Shadow Parameters");
        name->Translate();
        return name;
    }
};

class CSetVignetteCmd : public CXPAttributeCommand {
public:
    explicit CSetVignetteCmd(IZelUnknown* boss) : CXPAttributeCommand(boss) {}

protected:
    bool HasEffect() override
    {
        InterfacePtr<IXPVignetteCmdData> d(this, IXPVignetteCmdData::kDefaultIID);
        return d && d->modeSet && d->data.mode != 0;
    }
    int32_t AddFields(IXPAttributeUtils* u, ObjAttributeBossList* list) override
    {
        InterfacePtr<IXPVignetteCmdData> d(this, IXPVignetteCmdData::kDefaultIID);
        int32_t last = 0;
        if (d->modeSet)
            last = u->AddVignetteModeAttr(d->data.mode, list);
        if (d->widthSet)
            last = u->AddVignetteWidthAttr(d->data.width, list);
        if (d->outerOpacitySet)
            last = u->AddVignetteOuterOpacityAttr(d->data.outerOpacity, list);
        if (d->innerOpacitySet)
            last = u->AddVignetteInnerOpacityAttr(d->data.innerOpacity, list);
        if (d->cornersSet)
            last = u->AddVignetteCornersAttr(d->data.corners, list);
        return last;
    }
    bool SetValuesAreFinite() override
    {
        InterfacePtr<IXPVignetteCmdData> d(this, IXPVignetteCmdData::kDefaultIID);
        return d && (!d->widthSet || std::isfinite(d->data.width)) &&
               (!d->outerOpacitySet || std::isfinite(d->data.outerOpacity)) &&
               (!d->innerOpacitySet || std::isfinite(d->data.innerOpacity));
    }
    int32_t NotifyFlag() const override { return 0; }
    ClassID AdornmentClass() const override { return kXPFeatherAdornmentBoss; }
    int32_t CacheValue() const override { return 4; }
    ZelString* CreateName() override
    {
        auto* name = new ZelString("Set Vignette Parameters");
        name->Translate();
        return name;
    }
};

ZEL_REGISTER_IMPLEMENTATION(CSetXPAttributesCmd, kSetXPAttributesCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSetDropShadowCmd, kSetDropShadowCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSetVignetteCmd, kSetVignetteCmdImpl)

// ---- the warning --------------------------------------------------------------------

class CXPWarningCmd : public Command {
public:
    explicit CXPWarningCmd(IZelUnknown* boss) : Command(boss)
    {
        SetTarget(kSessionTarget);
        SetUndoability(kAutoUndo);
    }

protected:
    void Do() override
    {
        InterfacePtr<IStringData> text(this, IStringData::kDefaultIID);
        PlugInResourceAccess access;
        vistrel::CAlert::WarningAlertWithDontShowAgain(text ? text->GetString() : ZelString(), 0x10852, 0, 2,
                                                       ZelString());
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPWarningCmd, kXPWarningCmdImpl)

} // namespace transparency
