// The publication element (type 91): the document-wide setup a conversion
// reads first. Pass 1 only. Opening a new document takes the page setup
// (right-to-left binding and pages per spread, into the document's
// IPageSetupPrefs), the page size (the conversion's page bounds, which the
// spread mappers make their pages at) and the origin (kept by the driver
// set); placing leaves the document's setup and the page size as they are. In both modes the source platform and encoding are taken over for
// the text the conversion translates.
#pragma once

#include "Plug-ins/Filters/Quennet/ConversionSetup.h"
#include "Plug-ins/Filters/Quennet/Mapper.h"

#include "Platform/Public/IPageSetupPrefs.h"

#include <cstdint>

namespace quennet {

// The page size of a publication: its own width and height (612 x 792
// when either is missing or not a positive finite size), or the size of its
// page-size kind (ISO A and B, JIS B, Letter and the others), turned when
// the publication's own size is landscape. Writes the bounds; answers the
// kind, -1 for a kind of no known size (the own size stays), 0 without one.
int32_t ComputePageBounds(const orvelle::Element* publication, ZelRect& bounds);

// The page setup of the database's document (IPageSetupPrefs 0x515), one
// reference; null when there is none.
IPageSetupPrefs* QueryPageSetup(IDataBase* db);

class PublicationMapper final : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

} // namespace quennet
