// The host's objects by ID (its one tool, the pointer tool, which is in use
// in a host without a toolbox) and the selection utilities' table
// selection, which keeps the table and area selected last.
#include "Platform/Host/Selection/SelectionPart.h"

#include "Platform/Public/IHierarchy.h"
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

    bool16 m_inUse = kTrue;
};

class CUtilityServices final : public CZelImplementation<IUtilityServices> {
public:
    explicit CUtilityServices(IZelUnknown* boss) : CZelImplementation(boss) {}
    IZelUnknown* QueryService(ZelIID id) override
    {
        if (id != ITool::kDefaultIID)
            return nullptr;
        if (!m_pointerTool)
            m_pointerTool = InterfacePtr<IZelUnknown>(CreateObject(kPointerToolBoss, ITool::kDefaultIID));
        if (m_pointerTool)
            m_pointerTool->AddRef();
        return m_pointerTool.get();
    }

private:
    InterfacePtr<IZelUnknown> m_pointerTool; // made on first request, kept for the session
};

class CTableSelectionHelper final : public CZelImplementation<ITableSelectionHelper> {
public:
    explicit CTableSelectionHelper(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectArea(IZelUnknown* table, const GridArea& area, int32_t, int16_t, int16_t) override
    {
        const UIDRef ref = ::GetUIDRef(table);
        m_database = ref.GetDataBase() ? ref.GetDataBase()->GetValue32() : 0;
        m_table = ref.GetUID();
        m_area = m_database ? area : GridArea();
    }
    // The selection goes with its document: a closed database answers no more.
    UIDRef GetTable() override
    {
        Utils<IDataBaseTable> databases;
        IDataBase* db = databases && m_database ? databases->FromValue32(m_database) : nullptr;
        return db ? UIDRef(db, m_table) : UIDRef();
    }
    GridArea GetArea() override { return GetTable().GetDataBase() ? m_area : GridArea(); }

private:
    int32_t m_database = 0; // the database's value in the host's table
    UID m_table = kInvalidUID;
    GridArea m_area;
};

class CSelectionUtils final : public CZelImplementation<ISelectionUtils> {
public:
    explicit CSelectionUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    ITableSelectionHelper* QueryTableSelectionHelper() override
    {
        if (!m_tables)
            m_tables = InterfacePtr<ITableSelectionHelper>(CreateObjectTyped<ITableSelectionHelper>(kTableSelectionBoss));
        if (m_tables)
            m_tables->AddRef();
        return m_tables.get();
    }

private:
    InterfacePtr<ITableSelectionHelper> m_tables;
};

} // namespace

void SetPointerToolInUse(bool inUse)
{
    Utils<IUtilityServices> services;
    InterfacePtr<ITool> tool(services ? static_cast<ITool*>(services->QueryService(ITool::kDefaultIID)) : nullptr);
    if (tool)
        static_cast<CPointerTool*>(tool.get())->m_inUse = inUse ? kTrue : kFalse;
}

std::string RegisterSelectionUtilsPart(HostRegistrar& r)
{
    r.Implementation<CPointerTool>(kPointerToolImpl);
    r.Implementation<CUtilityServices>(kUtilityServicesImpl);
    r.Implementation<CTableSelectionHelper>(kTableSelectionHelperImpl);
    r.Implementation<CSelectionUtils>(kSelectionUtilsImpl);
    r.AddIn(kUtilsBoss, {{IUtilityServices::kDefaultIID.Get(), kUtilityServicesImpl.Get()},
                         {ISelectionUtils::kDefaultIID.Get(), kSelectionUtilsImpl.Get()}});
    return r.Class(kPointerToolBoss, kInvalidClass, {{ITool::kDefaultIID.Get(), kPointerToolImpl.Get()}}) +
           r.Class(kTableSelectionBoss, kInvalidClass,
                   {{ITableSelectionHelper::kDefaultIID.Get(), kTableSelectionHelperImpl.Get()}});
}

} // namespace host
