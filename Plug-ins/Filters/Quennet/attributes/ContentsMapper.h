// The table-of-contents style mapper: an ORVTOCStyle element becomes a
// table-of-contents style of the target document (through the host's new
// style command), its entries those of its paragraph styles that were
// converted, in order. A style without such an entry makes nothing.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"

namespace quennet {

class TOCMapper : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    // Pass 1 only. Every conversion exception ends it quietly.
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

} // namespace quennet
