// Mapper bases and the unsupported-element mapper.
#include "Plug-ins/Filters/Quennet/Mapper.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"

#include "Platform/Public/ICmdUtils.h"

#include <memory>

namespace quennet {

// Nothing after the element is taken can throw (the driver's answer is
// noexcept), so a failed construction never leaves the element with two
// owners or none: until the constructor runs, the caller still owns it.
ElementMapper::ElementMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver)
    : m_element(element), m_ownerID(ownerID), m_driver(driver), m_keepsElement(driver.ElementsStayOwned()),
      m_ownsElement(element && !m_keepsElement),
      m_elementID(element ? static_cast<int32_t>(element->GetId()) : -1)
{
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

ElementMapper::~ElementMapper()
{
    if (m_ownsElement)
        delete m_element;
}

orvelle::Element* ElementMapper::ReleaseElementOwnership()
{
    if (!m_ownsElement)
        return nullptr;
    m_ownsElement = false;
    return m_element;
}

void UnsupportedMapper::Map(IDataBase*, UIDRef*, int32_t pass)
{
    // Recorded once: a second pass 1 must not hand the same element to the
    // map twice. A null element has nothing to be found by.
    if (pass != 1 || m_recorded || !GetElement())
        return;
    m_recorded = true;
    const auto id = static_cast<ElementID>(GetElementID());
    if (OwnsElement())
        AddElementByID(id, std::unique_ptr<orvelle::Element>(ReleaseElementOwnership()));
    else
        AddBorrowedElementByID(id, GetElement());
}

} // namespace quennet
