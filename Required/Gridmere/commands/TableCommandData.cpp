// The table commands' data: plain values with a setter and a getter.
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"

namespace gridmere {

namespace {

// Carries the parameters of table commands from the code that fills a command to the code that
// carries it out. Each class is attached to a boss and reached through its own interface; a setter
// overwrites the earlier value and a getter returns a copy of it. No value is checked here, so
// ranges and areas arrive as the caller gave them. The classes share no state, and the
// registrations at the end tie each one to the implementation ID by which a boss names it.
class CTableRangeCmdData : public CZelImplementation<ITableRangeCmdData> {
public:
    explicit CTableRangeCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(int32_t start, int32_t count) override
    {
        m_start = start;
        m_count = count;
    }
    int32_t GetStart() override { return m_start; }
    int32_t GetCount() override { return m_count; }

private:
    // Until Set is called the range starts at 0 with a count of 0, so it names no line.
    int32_t m_start = 0, m_count = 0;
};

class CCellAreaCmdData : public CZelImplementation<ICellAreaCmdData> {
public:
    explicit CCellAreaCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetArea(const GridArea& area) override { m_area = area; }
    GridArea GetArea() override { return m_area; }

private:
    // Bottom and right are exclusive, so the initial area holds no cell, while {1, 1, 2, 2} is the
    // single cell 1,1.
    GridArea m_area{0, 0, 0, 0};
};

class CCellAddressCmdData : public CZelImplementation<ICellAddressCmdData> {
public:
    explicit CCellAddressCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetAddress(const GridAddress& at) override { m_at = at; }
    GridAddress GetAddress() override { return m_at; }

private:
    // Row 0, column 0 is a real cell, so -1 marks an address that has not been set.
    GridAddress m_at{-1, -1};
};

class CSplitCellCmdData : public CZelImplementation<ISplitCellCmdData> {
public:
    explicit CSplitCellCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetSplitKind(int32_t kind) override { m_kind = kind; }
    int32_t GetSplitKind() override { return m_kind; }

private:
    int32_t m_kind = 0;
};

class CCellStrokeCmdData : public CZelImplementation<ICellStrokeCmdData> {
public:
    explicit CCellStrokeCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    CellStrokeInfo GetStrokeInfo() override { return m_info; }
    void SetStrokeInfo(const CellStrokeInfo& info) override { m_info = info; }

private:
    CellStrokeInfo m_info;
};

class CTableAreaUtilCmdData : public CZelImplementation<ITableAreaUtilCmdData> {
public:
    explicit CTableAreaUtilCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The database and the UID arrive apart but are kept as one reference, so a later call
    // replaces both together.
    void SetTable(IDataBase* db, UID table) override { m_table = UIDRef(db, table); }
    UIDRef GetTable() override { return m_table; }
    void SetArea(const GridArea& area) override { m_area = area; }
    GridArea GetArea() override { return m_area; }
    void SetFirstFlag(int16_t flag) override { m_first = flag; }
    int16_t GetFirstFlag() override { return m_first; }
    void SetSecondFlag(int16_t flag) override { m_second = flag; }
    int16_t GetSecondFlag() override { return m_second; }
    void SetOption(int32_t option) override { m_option = option; }
    int32_t GetOption() override { return m_option; }

private:
    UIDRef m_table;
    GridArea m_area{0, 0, 0, 0};
    // Both flags start at 1, unlike the other numbers here, so a command given only a table and an
    // area runs with flags 1 and 1 and option 0.
    int16_t m_first = 1, m_second = 1;
    int32_t m_option = 0;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableRangeCmdData, kTableRangeCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellAreaCmdData, kCellAreaCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellAddressCmdData, kCellAddressCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CSplitCellCmdData, kSplitCellCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellStrokeCmdData, kCellStrokeCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableAreaUtilCmdData, kTableAreaUtilCmdDataImpl)
// The cell address also serves as the table's stored cell address.
ZEL_DECLARE_INTERFACE_TYPE(ICellAddressCmdData, IID_ISTOREDCELLADDRESS)

} // namespace gridmere
