// The host's objects by ID (its pointer tool, in use until another tool is
// chosen, and the default tool a tool change brings forward) and the
// selection utilities, which answer the table plug-in's table selection.
#include "Platform/Host/Selection/SelectionPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IToolChangeCmd.h"

#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

namespace {

class CPointerTool final : public CZelImplementation<ITool> {
public:
    explicit CPointerTool(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsInUse() override { return m_inUse; }

    // Public because SetPointerToolInUse writes it directly; ITool is used here only to read it.
    bool16 m_inUse = kTrue;
};

class CUtilityServices final : public CZelImplementation<IUtilityServices> {
public:
    explicit CUtilityServices(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Answers two IDs and returns null for any other. A non-null result carries a reference that
    // the caller must release.
    IZelUnknown* QueryService(ZelIID id) override
    {
        if (id == kDefaultToolServiceID) {
            if (!m_defaultTool) {
                // Created through IIntData so the value can be set before the object is cached. If
                // creation fails the member stays null, and the next request tries again.
                InterfacePtr<IIntData> value(CreateObjectTyped<IIntData>(kDefaultToolBoss));
                if (value)
                    value->Set(static_cast<int32_t>(kPointerToolBoss.Get()));
                m_defaultTool = InterfacePtr<IZelUnknown>(value ? value->QueryInterface(IID_IZELUNKNOWN) : nullptr);
            }
            return Held(m_defaultTool);
        }
        if (id != ITool::kDefaultIID)
            return nullptr;
        // The object is asked for under ITool's ID although it is kept as an IZelUnknown, because
        // SetPointerToolInUse casts the returned pointer straight back to ITool.
        if (!m_pointerTool)
            m_pointerTool = InterfacePtr<IZelUnknown>(CreateObject(kPointerToolBoss, ITool::kDefaultIID));
        return Held(m_pointerTool);
    }

private:
    // The member keeps its own reference, so the caller gets an added one; a null member is
    // returned as null.
    static IZelUnknown* Held(const InterfacePtr<IZelUnknown>& object)
    {
        if (object)
            object->AddRef();
        return object.get();
    }
    // Made on first request, kept for the session.
    InterfacePtr<IZelUnknown> m_pointerTool, m_defaultTool;
};

class CSelectionUtils final : public CZelImplementation<ISelectionUtils> {
public:
    explicit CSelectionUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The host:: qualifier is needed: without it the name would find this method and call itself
    // without end.
    IZelUnknown* QueryActiveSelection() override { return host::QueryActiveSelection(); }
    IZelUnknown* QueryTableSelectionHelper() override { return QueryTableSelection(); }
};

// A hook a view holds: after the view drew, the selections' highlights.
class ViewHook final : public IViewDrawHook {
public:
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid != IViewDrawHook::kDefaultIID && iid != IID_IZELUNKNOWN)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        // The hook belongs to no boss and counts its own references, so the last Release deletes
        // it.
        if (--m_count == 0)
            delete this;
    }
    void ViewDrawn(IZelUnknown*, GraphicsData* gd) override { DrawSelectionHighlights(gd); }

private:
    // Private, so a hook can't live on the stack or be deleted from outside; it ends through
    // Release.
    ~ViewHook() = default;
    // Starts at one, the reference that QueryViewHook hands to its caller.
    int32_t m_count = 1;
};

class CViewHookUtils final : public CZelImplementation<IViewHookUtils> {
public:
    explicit CViewHookUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Makes a new hook on each call, so two calls for one view add two hooks. A view without
    // ILayoutView gives null, and nothing is created.
    IZelUnknown* QueryViewHook(IZelUnknown* view) override
    {
        InterfacePtr<ILayoutView> v(view, ILayoutView::kDefaultIID);
        if (!v)
            return nullptr;
        auto* hook = new ViewHook;
        v->AddDrawHook(hook);
        return hook;
    }
    void ReleaseViewHook(IZelUnknown* hook, IZelUnknown* view) override
    {
        InterfacePtr<ILayoutView> v(view, ILayoutView::kDefaultIID);
        // This query takes a reference of its own and gives it back on return; the one the caller
        // got from QueryViewHook isn't released by it.
        InterfacePtr<IViewDrawHook> h(hook, IViewDrawHook::kDefaultIID);
        if (v && h)
            v->RemoveDrawHook(h);
    }
};

} // namespace

// QueryService creates the tool if nobody has asked for it yet, and caches it, so a state set
// early is the one later callers read.
void SetPointerToolInUse(bool inUse)
{
    Utils<IUtilityServices> services;
    InterfacePtr<ITool> tool(services ? static_cast<ITool*>(services->QueryService(ITool::kDefaultIID)) : nullptr);
    // The cast holds only while kPointerToolBoss is registered with CPointerTool as its ITool, as
    // RegisterSelectionUtilsPart does.
    if (tool)
        static_cast<CPointerTool*>(tool.get())->m_inUse = inUse ? kTrue : kFalse;
}

std::string RegisterSelectionUtilsPart(HostRegistrar& r)
{
    r.Implementation<CPointerTool>(kPointerToolImpl);
    r.Implementation<CUtilityServices>(kUtilityServicesImpl);
    r.Implementation<CSelectionUtils>(kSelectionUtilsImpl);
    r.Implementation<CViewHookUtils>(kViewHookUtilsImpl);
    // The services go on the utilities boss, where the Utils<IUtilityServices> lookup in
    // SetPointerToolInUse finds them.
    r.AddIn(kUtilsBoss, {{IUtilityServices::kDefaultIID.Get(), kUtilityServicesImpl.Get()},
                         {ISelectionUtils::kDefaultIID.Get(), kSelectionUtilsImpl.Get()},
                         {IViewHookUtils::kDefaultIID.Get(), kViewHookUtilsImpl.Get()}});
    std::string e = r.Class(kPointerToolBoss, kInvalidClass, {{ITool::kDefaultIID.Get(), kPointerToolImpl.Get()}});
    // QueryService needs IIntData on this class to store the tool's class ID. The second class is
    // registered even if the first reports an error, and the texts are joined, so the result is
    // empty only when both are.
    e += r.Class(kDefaultToolBoss, kInvalidClass, {{IIntData::kDefaultIID.Get(), kIntDataImpl.Get()}});
    return e;
}

} // namespace host
