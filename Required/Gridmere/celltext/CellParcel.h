// A parcel of a text cell (class 0xb667): made new for each question of
// the text engine (IParcelList::QueryParcel of the cell's content), bound
// to the content's layout data and an index, released after the answer.
#pragma once

#include "Platform/Public/IZelUnknown.h"

namespace gridmere {

class ITextCellLayoutData;

// ICellParcelBinding (IID 0xb633): what a cell parcel is of.
class ICellParcelBinding : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb633};
    virtual ITextCellLayoutData* GetLayoutData() = 0;              // 3: not counted
    virtual int32_t GetIndex() = 0;                                // 4
    virtual void Bind(ITextCellLayoutData* data, int32_t index) = 0; // 5: keeps a reference

protected:
    ~ICellParcelBinding() = default;
};

} // namespace gridmere
