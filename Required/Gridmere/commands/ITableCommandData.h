// The data that table commands carry, one small interface each, on the
// command's boss beside the host's integer, boolean, UID and real data.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"

namespace gridmere {

// A range of rows or columns (first, count).
class ITableRangeCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb607};
    virtual void Set(int32_t start, int32_t count) = 0; // 3
    virtual int32_t GetStart() = 0;                     // 4
    virtual int32_t GetCount() = 0;                     // 5

protected:
    ~ITableRangeCmdData() = default;
};

class ICellAreaCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb616};
    virtual void SetArea(const GridArea& area) = 0; // 3
    virtual GridArea GetArea() = 0;                 // 4

protected:
    ~ICellAreaCmdData() = default;
};

// Unset: (-1, -1).
class ICellAddressCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb629};
    virtual void SetAddress(const GridAddress& at) = 0; // 3
    virtual GridAddress GetAddress() = 0;               // 4

protected:
    ~ICellAddressCmdData() = default;
};

// Non-zero: a horizontal split.
class ISplitCellCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb62f};
    virtual void SetSplitKind(int32_t kind) = 0; // 3
    virtual int32_t GetSplitKind() = 0;          // 4

protected:
    ~ISplitCellCmdData() = default;
};

class ICellStrokeCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb63d};
    virtual CellStrokeInfo GetStrokeInfo() = 0;                 // 3
    virtual void SetStrokeInfo(const CellStrokeInfo& info) = 0; // 4

protected:
    ~ICellStrokeCmdData() = default;
};

// The table and area the table-area utility command selects, and how: the
// two flags (1 unless set) and the option (0) it passes on.
class ITableAreaUtilCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb657};
    virtual void SetTable(IDataBase* db, UID table) = 0; // 3
    virtual UIDRef GetTable() = 0;                       // 4
    virtual void SetArea(const GridArea& area) = 0;      // 5
    virtual GridArea GetArea() = 0;                      // 6
    virtual void SetFirstFlag(int16_t flag) = 0;         // 7
    virtual int16_t GetFirstFlag() = 0;                  // 8
    virtual void SetSecondFlag(int16_t flag) = 0;        // 9
    virtual int16_t GetSecondFlag() = 0;                 // 10
    virtual void SetOption(int32_t option) = 0;          // 11
    virtual int32_t GetOption() = 0;                     // 12

protected:
    ~ITableAreaUtilCmdData() = default;
};

// INewTableCmdData (0xb613) on New Table: where the table goes and its size.
class INewTableCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb613};
    // 3: story kInvalidUID or index -1: the table is not anchored.
    virtual void Set(IDataBase* db, UID story, int32_t index, int32_t rows, int32_t columns, const ZelReal& rowHeight,
                     const ZelReal& columnWidth, ClassID cellType) = 0;
    virtual void Get(int32_t* rows, int32_t* columns, ZelReal* rowHeight, ZelReal* columnWidth,
                     ClassID* cellType) = 0;                      // 4
    virtual IDataBase* GetDataBase() = 0;                         // 5
    virtual void GetStoryUID(UID* story) = 0;                     // 6
    virtual int32_t GetTextIndex() = 0;                           // 7

protected:
    ~INewTableCmdData() = default;
};

} // namespace gridmere
