// A driver set for mapper tests: answers what its fields say and records
// the points stored.
#pragma once

#include "Plug-ins/Filters/Quennet/DriverSet.h"

#include <vector>

namespace quennet::test {

// Lets a mapper run without a real driver: a test sets the public fields, hands the set over and
// afterwards reads what the mapper left in them. The broken link alert is written to the field its
// getter answers from, and the conversion setup is handed out by reference, so changes to either
// show in later calls.
class RecordingDriverSet final : public DriverSet {
public:
    bool IsPlacing() const override { return placing; }
    int32_t GetReaderID() const override { return readerID; }
    int32_t GetDefaultEncoding() const override { return defaultEncoding; }
    bool ElementsStayOwned() const noexcept override { return elementsStayOwned; }
    int32_t GetUILevel() const override { return uiLevel; }
    bool GetBrokenLinkAlert() const override { return brokenLinkAlert; }
    void SetBrokenLinkAlert(bool alert) override { brokenLinkAlert = alert; }
    orvelle::COVStreamRead* GetStream() const override { return stream; }
    void StorePoint(const ZelPoint& point) override { points.push_back(point); }
    ConversionSetup& GetConversionSetup() override { return setup; }

    bool placing = false;
    int32_t readerID = 9;
    int32_t defaultEncoding = 1252;
    // Set to false where the mapper is to own its element, as RunSpreadFixture does.
    bool elementsStayOwned = true;
    int32_t uiLevel = 2;
    bool brokenLinkAlert = true;
    orvelle::COVStreamRead* stream = nullptr;
    std::vector<ZelPoint> points;
    ConversionSetup setup;
};

} // namespace quennet::test
