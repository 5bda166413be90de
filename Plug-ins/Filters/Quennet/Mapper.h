// The mapper bases: a mapper turns exactly one kind of engine element into
// host objects. Its creator (a driver, or a mapper mapping a sub-element)
// owns it and runs its passes; see MapperFactory.h for how one is made.
//
// Passes: 1 records or reports (before the element's children are driven),
// 2 creates host objects, 3 completes them once their neighbours exist. A
// mapper ignores the passes it has nothing to do in.
#pragma once

#include "Plug-ins/Filters/Quennet/DriverSet.h"

#include "Platform/Orvelle/Element.h"
#include "Platform/Public/IDataBase.h"

#include <cstdint>

namespace quennet {

class Mapper {
public:
    Mapper() = default;
    Mapper(const Mapper&) = delete;
    Mapper& operator=(const Mapper&) = delete;
    virtual ~Mapper() = default;
};

class ElementMapper : public Mapper {
public:
    // Takes the element: the mapper frees it unless the driver answers that
    // elements stay owned by the tree being walked. Clears the host's
    // global error code. A null element is allowed; its ID reads -1.
    ElementMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver);
    ~ElementMapper() override;

    // Converts the element. `document` is the driver's reference of the
    // document being built; a mapper that creates the document sets it.
    // Failures go to the host's global error code or throw the
    // conversion's exceptions.
    virtual void Map(IDataBase* db, UIDRef* document, int32_t pass) = 0;

    // Borrowed; null for a null element.
    orvelle::Element* GetElement() const { return m_element; }
    // The element on whose behalf this mapper was made; -1 for a top-level one.
    int32_t GetOwnerID() const { return m_ownerID; }
    DriverSet& GetDriver() const { return m_driver; }
    bool KeepsElement() const { return m_keepsElement; }
    // The element's ID taken at construction; -1 for a null element.
    int32_t GetElementID() const { return m_elementID; }

protected:
    // Hands the element to a new owner (the element map): the mapper no
    // longer frees it but may still read it. Null when it owned nothing.
    orvelle::Element* ReleaseElementOwnership();
    bool OwnsElement() const { return m_ownsElement; }

private:
    orvelle::Element* m_element;
    int32_t m_ownerID;
    DriverSet& m_driver;
    bool m_keepsElement;
    bool m_ownsElement;
    int32_t m_elementID;
};

// Every element kind without a mapper of its own: pass 1 enters the element
// into the conversion's element map under its ID, so that other mappers
// find it; later passes do nothing. In chunk mode the map takes the element
// over; while a tree is walked the map refers to the tree's element.
class UnsupportedMapper : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;

private:
    bool m_recorded = false;
};

} // namespace quennet
