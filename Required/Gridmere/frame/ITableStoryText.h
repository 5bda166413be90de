// ITableStoryText (IID 0xb650) on the table: whether the table's text is in
// its story and where its cells' text lies. Declared in its slot order for
// the story link and the layout notices; the implementation comes with the
// table's text.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"

namespace gridmere {

class TableTextDeleteRecord;

class ITableStoryText : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb650};
    virtual UIDRef GetStoryRef() = 0;                                          // 3
    virtual IZelUnknown* QueryStory() = 0;                                     // 4
    // 5: the first stretch of the cells' text (start -1 when none).
    virtual void ForAllCells(int32_t& start, int32_t* length) = 0;
    virtual int32_t NextTextRun(GridArea& area, int32_t& start) = 0;           // 6
    virtual bool16 IsTextPresent() = 0;                                        // 7
    virtual void SetTextPresent(bool16 present) = 0;                           // 8
    virtual TableTextDeleteRecord* DeleteText() = 0;                           // 9
    virtual void UndeleteText(TableTextDeleteRecord* record) = 0;              // 10
    virtual TableTextDeleteRecord* CopyText() = 0;                             // 11
    virtual void PasteText(TableTextDeleteRecord* record, int32_t a) = 0;      // 12

protected:
    ~ITableStoryText() = default;
};

} // namespace gridmere
