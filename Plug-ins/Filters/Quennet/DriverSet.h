// What a mapper may ask of the driver set that created it. The driver set of
// one conversion (and each driver that is also one) answers these; the
// drivers (DriverStack.h, SpreadDrivers.h) implement it.
#pragma once

#include "Plug-ins/Filters/Quennet/ConversionSetup.h"
#include "Platform/Orvelle/Streams.h"
#include "Platform/Public/ZelGeometry.h"

#include <cstdint>

namespace quennet {

class DriverSet {
public:
    DriverSet() = default;
    DriverSet(const DriverSet&) = delete;
    DriverSet& operator=(const DriverSet&) = delete;

    // True when the file is placed into an open document (import method 1),
    // false when it opens as a new document (0).
    virtual bool IsPlacing() const = 0;
    // The source program's reader ID (5 and 6 QuarkXPress, 7 RTF, 8 Word,
    // 9 Text, 10 Excel, 4 the format no reader here reads).
    virtual int32_t GetReaderID() const = 0;
    // The code page source text falls back to.
    virtual int32_t GetDefaultEncoding() const = 0;
    // True while a whole element tree is walked: the tree owns every element
    // and a mapper frees none. False in chunk mode, where a mapper owns its
    // element. A mapper's constructor relies on this not throwing: the answer
    // decides who frees the element it has just taken.
    virtual bool ElementsStayOwned() const noexcept = 0;
    // The host's user-interface level for the import (2: dialogs may show).
    virtual int32_t GetUILevel() const = 0;
    // Whether a broken link still alerts (true when the conversion starts).
    virtual bool GetBrokenLinkAlert() const = 0;
    virtual void SetBrokenLinkAlert(bool alert) = 0;
    // The stream the engine reads; borrowed, null when none is open.
    virtual orvelle::COVStreamRead* GetStream() const = 0;
    // The publication origin, kept for the drivers.
    virtual void StorePoint(const ZelPoint& point) = 0;
    // The setup of the conversion under way (the publication mapper writes
    // it; the spread mappers and the text translator read it).
    virtual ConversionSetup& GetConversionSetup() = 0;

protected:
    ~DriverSet() = default;
};

} // namespace quennet
