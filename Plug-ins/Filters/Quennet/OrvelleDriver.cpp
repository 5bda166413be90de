// The engine driver of one conversion.
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ElementFilters.h"

namespace quennet {

OrvelleDriver::OrvelleDriver()
    : m_counter(std::make_unique<NestingCounter>()), m_stack(std::make_unique<DriverStack>(*m_counter))
{
    ResetConversionMaps();
}

OrvelleDriver::~OrvelleDriver()
{
    m_value = -1;
    m_drivingRoot = false;
    // The drivers (and the mappers that refer to held elements) go before
    // the held elements do.
    m_stack.reset();
    m_counter.reset();
    ResetConversionMaps();
    m_pending.reset();
    m_held.clear();
}

void OrvelleDriver::Reset()
{
    OVDriver::Reset();
    m_value = -1;
    m_drivingRoot = false;
    m_db = nullptr;
    m_result = nullptr;
}

void OrvelleDriver::SetTarget(IDataBase* db, UIDRef* result)
{
    m_drivingRoot = false;
    m_value = -1;
    m_db = db;
    m_result = result;
}

int32_t OrvelleDriver::SetResult(const UIDRef& ref)
{
    if (!m_result)
        return -1;
    *m_result = ref;
    return 0;
}

void OrvelleDriver::RunElement(orvelle::Element* element, int32_t driveValue)
{
    // The element driver is a local: an exception on the way out (a cancel,
    // a broken link) destroys it and passes on.
    ElementDriver(*this, element, nullptr, driveValue).Drive();
}

void OrvelleDriver::DriveRoot(orvelle::Element* root)
{
    m_stack->Begin(*this);
    m_drivingRoot = true;
    if (!root)
        return;
    m_counter->Start();
    RunElement(root, 1);
}

void OrvelleDriver::DriveChunk(orvelle::Element* chunk)
{
    if (!chunk)
        return;
    DriveOwnedChunk(chunk->Clone());
}

void OrvelleDriver::DriveOwnedChunk(std::unique_ptr<orvelle::Element> chunk)
{
    if (!chunk)
        return;
    orvelle::Element* element = chunk.get();
    // A font or font list with fonts is named after its chunk: this driver
    // keeps it, and its mapper only refers to it.
    const bool heldFonts = !IsNonFontElement(element) && element->GetChildCount() > 0;
    if (heldFonts)
        m_held.push_back(std::move(chunk));
    else
        m_pending = std::move(chunk);

    const int32_t depth = orvelle::ElementUtil::GetChunkStatus();
    if (depth > m_lastDepth)
        m_counter->Start();
    const bool opening = GetImportMethod() == 0;
    if (opening)
        for (int32_t d = depth; d < m_lastDepth; ++d)
            m_counter->Finish();
    try {
        RunElement(element, 0);
    } catch (...) {
        if (m_pending)
            m_held.push_back(std::move(m_pending));
        throw;
    }
    // No mapper took it: a driver's element stack may still name it.
    if (m_pending)
        m_held.push_back(std::move(m_pending));
    if (!opening)
        for (int32_t d = depth; d < m_lastDepth; ++d)
            m_counter->Finish();
    m_lastDepth = depth;
}

void OrvelleDriver::FinishDriving()
{
    m_stack->CloseAll();
}

} // namespace quennet
