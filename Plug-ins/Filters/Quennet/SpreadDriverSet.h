// What the mappers of page items ask of the spread driver that holds them
// while a spread is read. A driver set that is one answers it beside
// DriverSet; mappers find it with AsSpreadDriver. The spread drivers are in
// SpreadDrivers.h; mapper tests give their own (testing/TestSpreadDriver.h).
#pragma once

#include "Plug-ins/Filters/Quennet/DriverSet.h"

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"

#include <cstdint>
#include <vector>

namespace quennet {

class SpreadDriverSet {
public:
    // The current page's origin on the pasteboard, added to the element's
    // coordinates; (0, 0) without a current page.
    virtual ZelPoint GetSpreadOrigin() const = 0;
    // The host spread the items go to.
    virtual UID GetSpreadUID() const = 0;
    // The item a mapper made last on this spread.
    virtual void SetLastItemUID(UID uid) = 0;
    virtual UID GetLastItemUID() const = 0;
    // A masking item and the element IDs it covers.
    virtual void AddMask(UID mask, const std::vector<int32_t>& maskedIDs) = 0;
    // An element the source marks as non-printing; the driver moves its
    // item when the spread ends.
    virtual void AddNonPrintingItem(int32_t elementID) = 0;

protected:
    ~SpreadDriverSet() = default;
};

// The driver as a spread driver; null when it is none.
inline SpreadDriverSet* AsSpreadDriver(DriverSet& driver) { return dynamic_cast<SpreadDriverSet*>(&driver); }

} // namespace quennet
