// The data of the clipboard's table commands and the paste of scrap cells
// into a table, which every table paste shares.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IDataExchange.h"
#include "Required/Gridmere/clipboard/ClipboardIDs.h"

class ICommand;

namespace gridmere {

class IGridmere;

// ITableAreaCmdData (0xb635): what Copy Cells to Scrap copies, and the
// handler of the scrap it copies into (held until ReleaseHandler).
class ITableAreaCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ITABLEAREACMDDATA;
    virtual void Set(const UIDRef& table, const GridArea& area, IZelUnknown* handler) = 0; // 3
    virtual UIDRef GetTableRef() = 0;                                                      // 4
    virtual GridArea GetArea() = 0;                                                        // 5
    virtual void ReleaseHandler() = 0;                                                     // 6
    virtual IZelUnknown* GetHandler() = 0;                                                 // 7: no added reference

protected:
    ~ITableAreaCmdData() = default;
};

// IPasteCellsCmdData (0xb655): "Paste Cells" pastes the whole source table
// into the target at the address in the mode.
class IPasteCellsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IPASTECELLSCMDDATA;
    virtual void Set(UIDRef source, const UIDRef& target, const GridAddress& at, int32_t mode) = 0; // 3
    virtual UIDRef GetSourceRef() = 0;                                                              // 4
    virtual UIDRef GetTargetRef() = 0;                                                              // 5
    virtual GridAddress GetAddress() = 0;                                                           // 6
    virtual int32_t GetMode() = 0;                                                                  // 7

protected:
    ~IPasteCellsCmdData() = default;
};

// The scrap table the handler's scrap data names (in the handler's
// database), or a null reference.
UIDRef ScrapTableOf(IZelUnknown* handler);

// The handler of the table flavour and the controller's response for it;
// the response is invalid unless the handler is of the table flavour.
IDataExchangeHandler* QueryTableHandler(IDataExchangeController* controller, DataExchangeResponse* response);

// Whether span tiles the area: at least the span both ways, exact
// multiples, and not covered by one span both ways at once.
bool IsTiledBy(const GridSpan& span, const GridArea& area);

// The fit test of a paste of span into the area of the target table.
bool PasteFits(const GridSpan& span, IGridmere* target, const GridArea& area);

// In one step named "Paste Cells": the source table pasted over the area of
// the target (tiled when the area is a multiple of the source's size, else
// once at its top-left) through "Paste Cells" commands in mode 56. 0, or
// the first failing command's error (the step put back).
int32_t PasteCellsInto(const UIDRef& source, const UIDRef& target, const GridArea& area);

// A paste helper's option: the source's boolean (false without one) into
// the command's, when it has one.
void TransferPasteBool(IZelUnknown* source, ICommand* command);

} // namespace gridmere
