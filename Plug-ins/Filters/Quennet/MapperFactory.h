// The mapper factory: which mapper converts an element, by its type code.
// Each code up to 179 has a row: a mapper class, no mapper (the element is
// skipped), or the unsupported mapper (the element is only entered into the
// element map). Codes above 179, codes of no row and a null element (read as
// code 139) get the unsupported mapper.
//
// A row names its class even before that class is built; until then the
// row answers the unsupported mapper, which keeps the element findable by
// ID and converts nothing. Tests put their own mapper into a row through
// ScopedMapperRow.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace quennet {

// Makes a mapper over the element; null leaves the element with the caller.
using MapperMaker = std::function<std::unique_ptr<ElementMapper>(orvelle::Element*, int32_t, DriverSet&)>;

// The mapper of the element, made with (element, ownerID, driver); the caller
// owns it. Null for a code of the no-mapper list or when the mapper cannot be
// allocated: the caller then still owns the element. Otherwise the mapper has
// taken the element (see ElementMapper).
std::unique_ptr<ElementMapper> CreateMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver);

// The mapper class of the code's row ("BezierMapper", "UnsupportedMapper");
// null for a code of the no-mapper list.
const char* MapperClassName(int32_t typeCode);

// Puts a maker into the row of a code from 0 to 179 for the seam's lifetime
// and puts the row's maker back after; seams nest. A code outside the rows
// throws std::out_of_range (those codes always get the unsupported mapper).
class ScopedMapperRow {
public:
    ScopedMapperRow(int32_t typeCode, MapperMaker maker);
    ~ScopedMapperRow();
    ScopedMapperRow(const ScopedMapperRow&) = delete;
    ScopedMapperRow& operator=(const ScopedMapperRow&) = delete;

private:
    int32_t m_typeCode;
    MapperMaker m_previous;
};

} // namespace quennet
