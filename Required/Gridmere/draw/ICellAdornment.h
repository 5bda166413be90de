// Cell adornments: what is drawn over or under a cell besides its text and
// its table strokes. An adornment is an attribute class whose boolean value
// switches it on per cell and which answers ICellAdornment; the table lists
// the classes to consider (ITableAdornmentList), and the frame drawer asks
// each for its passes and calls Draw once per pass with all the cells
// whose switch is on. Slot order is fixed: other plug-ins call by place.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDType.h"
#include "Platform/Public/IImages.h"

#include <vector>

namespace gridmere {

class ITableLayout;

class ICellAdornment : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb64d};
    // Passes go in increasing order: -1 the fills and strokes (under the
    // text), 0 the cells' text, 1 after the text.
    using DrawPass = int32_t;
    virtual void Draw(IGraphicsPort* port, int32_t drawFlags, DrawPass pass, ITableLayout* layout,
                      const std::vector<GridAddress>& cells) = 0;          // 3
    virtual void Reserved4(void*, void*, void*) {}                          // 4
    virtual void GetDrawPasses(std::vector<DrawPass>& passes) = 0;          // 5: appends
    virtual void Reserved6(void*, void*, void*, void*, void*) {}            // 6

protected:
    ~ICellAdornment() = default;
};

// ITableAdornmentList (IID 0xb64e, on the table): the adornment classes the
// frame drawer considers, in order; a new table object starts with the
// diagonal lines alone. Not stored.
class ITableAdornmentList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb64e};
    virtual int32_t GetCount() = 0;                  // 3
    virtual ClassID GetNthAdornment(int32_t n) = 0;  // 4: 0 <= n < count
    virtual void AddAdornment(ClassID cls) = 0;      // 5: appended, even when listed
    virtual bool16 HasAdornment(ClassID cls) = 0;    // 6
    virtual void RemoveAdornment(ClassID cls) = 0;   // 7: the first equal entry

protected:
    ~ITableAdornmentList() = default;
};

} // namespace gridmere
