// The polygon settings of the session and of each document, "Polygon
// Settings" that changes them with undo, the copy a new document takes of
// the session's, and the remembered rectangle and ellipse sizes.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"
#include "Plug-ins/Graphics/Handworks/IHandworksPrefs.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"

namespace handworks {

namespace {

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// One behaviour under two implementation IDs: the session workspace's
// (the application default) and each document workspace's.
template <int Workspace>
class CPolygonPrefs final : public CZelImplementation<IPolygonPrefs> {
public:
    explicit CPolygonPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetNumSides(const int32_t& sides) override
    {
        if (sides == m_sides || !InRange(sides, kMinPolygonSides, kMaxPolygonSides))
            return;
        m_sides = sides;
        MarkDirty();
    }
    const int32_t& GetNumSides() override { return m_sides; }
    void SetStarInset(const int32_t& inset) override
    {
        if (inset == m_inset || !InRange(inset, kMinStarInset, kMaxStarInset))
            return;
        m_inset = inset;
        MarkDirty();
    }
    const int32_t& GetStarInset() override { return m_inset; }
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        int32_t sides = m_sides, inset = m_inset;
        s->XferInt32(sides);
        s->XferInt32(inset);
        if (!s->IsReading())
            return;
        // A record cut short or out of range (a damaged or foreign file)
        // keeps the defaults rather than storing what the tools cannot draw.
        const bool good = s->GetStreamState() == kStreamStateGood;
        m_sides = good && InRange(sides, kMinPolygonSides, kMaxPolygonSides) ? sides : kDefaultPolygonSides;
        m_inset = good && InRange(inset, kMinStarInset, kMaxStarInset) ? inset : kDefaultStarInset;
    }

private:
    int32_t m_sides = kDefaultPolygonSides;
    int32_t m_inset = kDefaultStarInset;
};

using CPolygonPrefsSessionData = CPolygonPrefs<0>;
using CPolygonPrefsWorkspaceData = CPolygonPrefs<1>;

// The settings a reference names: the document's workspace's, or the
// session workspace's for the empty reference. One reference, or null.
IPolygonPrefs* QueryPolygonPrefs(const UIDRef& target)
{
    if (target.GetDataBase() == nullptr || target.GetUID() == kInvalidUID) {
        Utils<IFrontDocUtils> utils;
        return utils ? static_cast<IPolygonPrefs*>(utils->QuerySessionWorkspace(IID_IPOLYGONPREFS)) : nullptr;
    }
    InterfacePtr<IDocument> doc(target, IDocument::kDefaultIID);
    if (!doc)
        return nullptr;
    InterfacePtr<IPolygonPrefs> prefs(target.GetDataBase(), doc->GetDocWorkSpace(), IID_IPOLYGONPREFS);
    return prefs.forget();
}

class CPolygonPrefsCmdData final : public CZelImplementation<IPolygonPrefsCmdData> {
public:
    explicit CPolygonPrefsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetValues(const UIDRef& target, const int32_t& sides, const int32_t& inset) override
    {
        m_target = target;
        m_sides = sides;
        m_inset = inset;
    }
    const UIDRef& GetTargetRef() override { return m_target; }
    const int32_t& GetNumSides() override { return m_sides; }
    const int32_t& GetStarInset() override { return m_inset; }

private:
    UIDRef m_target;
    int32_t m_sides = kDefaultPolygonSides;
    int32_t m_inset = kDefaultStarInset;
};

// The settings object marks itself changed, so undo and redo are the
// host's (the workspace object is stored with the step).
class CPolygonPrefsCmd final : public Command {
public:
    explicit CPolygonPrefsCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kRegularUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IPolygonPrefs> prefs(QueryPolygonPrefs(Target()));
        InterfacePtr<IPolygonPrefsCmdData> data(this, IID_IPOLYGONPREFSCMDDATA);
        if (!prefs || !data)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        prefs->SetNumSides(data->GetNumSides());
        prefs->SetStarInset(data->GetStarInset());
    }
    void DoNotify() override
    {
        InterfacePtr<IPolygonPrefs> prefs(QueryPolygonPrefs(Target()));
        InterfacePtr<ISubject> subject(prefs ? static_cast<ISubject*>(prefs->QueryInterface(ISubject::kDefaultIID)) : nullptr);
        if (subject)
            subject->Change(kPolygonPrefsCmdBoss, IID_IPOLYGONPREFS, this);
    }
    // The session's settings live in the session workspace's database, a
    // document's in the document's.
    void SetUpTarget() override
    {
        InterfacePtr<IPolygonPrefs> prefs(QueryPolygonPrefs(Target()));
        if (IDataBase* db = prefs ? ::GetDataBase(prefs.get()) : nullptr)
            SetTargetDataBase(db);
    }
    ZelString* CreateName() override { return new ZelString("Polygon Settings"); }

private:
    UIDRef Target()
    {
        InterfacePtr<IPolygonPrefsCmdData> data(this, IID_IPOLYGONPREFSCMDDATA);
        return data ? data->GetTargetRef() : UIDRef();
    }
};

// A new document's workspace starts with the session's settings.
class CPolygonPrefsNewDocResponder final : public CResponder {
public:
    explicit CPolygonPrefsNewDocResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        IDataBase* db = workspace.GetDataBase();
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        if (!document || document->GetDocWorkSpace() != workspace.GetUID())
            return;
        InterfacePtr<IPolygonPrefs> own(db, workspace.GetUID(), IID_IPOLYGONPREFS);
        InterfacePtr<IPolygonPrefs> session(QueryPolygonPrefs(UIDRef()));
        if (!own || !session || own.get() == session.get())
            return;
        own->SetNumSides(session->GetNumSides());
        own->SetStarInset(session->GetStarInset());
    }
};

// One behaviour, one object per tool pair: the session holds the
// rectangles' and the ellipses' sizes apart (an implementation is one
// object on its boss, so each pair needs its own ID).
template <bool Oval>
class CShapeSizePrefs final : public CZelImplementation<IShapeSizePrefs> {
public:
    explicit CShapeSizePrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetWidth(double width) override { m_width = width; }
    ZelReal GetWidth() override { return m_width; }
    void SetHeight(double height) override { m_height = height; }
    ZelReal GetHeight() override { return m_height; }

private:
    double m_width = 100.0, m_height = 100.0;
};

using CRectangleSizePrefs = CShapeSizePrefs<false>;
using COvalSizePrefs = CShapeSizePrefs<true>;

} // namespace

} // namespace handworks

ZEL_DECLARE_INTERFACE_TYPE(IShapeSizePrefs, IID_IOVALSIZEPREFS)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(handworks::CPolygonPrefsSessionData, kPolygonPrefsSessionDataImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(handworks::CPolygonPrefsWorkspaceData, kPolygonPrefsWorkspaceDataImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonPrefsCmdData, kPolygonPrefsCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonPrefsCmd, kPolygonPrefsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonPrefsNewDocResponder, kPolygonPrefsNewDocResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CRectangleSizePrefs, kShapeSizePrefsImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::COvalSizePrefs, kOvalSizePrefsImpl)
