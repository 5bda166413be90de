// The conversion's engine driver: the main loop makes one per file and hands
// it the root and then each chunk element; it keeps what the drivers share
// (the driver stack, the nesting counter) and resets the conversion ID maps
// when made and when destroyed. Two must not exist at once.
#pragma once

#include "Plug-ins/Filters/Quennet/DriverStack.h"

#include "Platform/Orvelle/Driver.h"
#include "Platform/Orvelle/Streams.h"
#include "Platform/Public/ZelGeometry.h"

#include <memory>
#include <vector>

namespace quennet {

class OrvelleDriver : public orvelle::OVDriver {
public:
    OrvelleDriver();
    ~OrvelleDriver() override;

    void Reset() override;
    // The root stays the caller's.
    void DriveRoot(orvelle::Element* root) override;
    // The chunk stays the caller's; prefer the owning form below.
    void DriveChunk(orvelle::Element* chunk) override;
    // Takes the chunk: its mapper, or else this driver, frees it once.
    void DriveOwnedChunk(std::unique_ptr<orvelle::Element> chunk);
    // The end of reading: closes every driver (their later passes run).
    void FinishDriving();

    void SetTarget(IDataBase* db, UIDRef* result);
    DriverStack& GetDriverStack() { return *m_stack; }
    NestingCounter& GetNestingCounter() { return *m_counter; }
    IDataBase* GetTargetDataBase() const { return m_db; }
    UIDRef* GetResult() const { return m_result; }
    // Copies the reference into the result; 0, or -1 without a result.
    int32_t SetResult(const UIDRef& ref);

    void SetReaderID(int32_t id) { m_readerID = id; }
    int32_t GetReaderID() const { return m_readerID; }
    void SetStream(orvelle::COVStreamRead* stream) { m_stream = stream; }
    orvelle::COVStreamRead* GetStream() const { return m_stream; }
    void SetUIFlags(int32_t flags) { m_uiFlags = flags; }
    int32_t GetUIFlags() const { return m_uiFlags; }
    // True while a broken link still alerts.
    void SetEngineFlag(bool flag) { m_engineFlag = flag; }
    bool GetEngineFlag() const { return m_engineFlag; }
    void SetEnginePoint(const ZelPoint& point) { m_point = point; }
    const ZelPoint& GetEnginePoint() const { return m_point; }
    // This file's page size, platform and encoding (the publication's).
    ConversionSetup& GetConversionSetup() { return m_setup; }
    bool DrivingRoot() const { return m_drivingRoot; }

    // The chunk being driven while this driver still owns it; a driver's
    // Process hands it to the mapper it makes for it.
    bool HoldsPendingChunk(const orvelle::Element* element) const
    {
        return element && m_pending.get() == element;
    }
    void PendingChunkTaken() { (void)m_pending.release(); }
    int32_t HeldElementCount() const { return static_cast<int32_t>(m_held.size()); }

private:
    void RunElement(orvelle::Element* element, int32_t driveValue);

    int32_t m_value = -1;
    bool m_drivingRoot = false;
    IDataBase* m_db = nullptr;
    UIDRef* m_result = nullptr;
    orvelle::COVStreamRead* m_stream = nullptr;
    int32_t m_uiFlags = 0;
    std::unique_ptr<NestingCounter> m_counter;
    std::unique_ptr<DriverStack> m_stack;
    int32_t m_lastDepth = 0;
    int32_t m_readerID = 0;
    bool m_engineFlag = true;
    ZelPoint m_point;
    ConversionSetup m_setup;
    std::unique_ptr<orvelle::Element> m_pending;
    std::vector<std::unique_ptr<orvelle::Element>> m_held;
};

} // namespace quennet
