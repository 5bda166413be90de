// Document-wide settings of a publication (pass 1, when opening only;
// placing leaves the target's as they are): `BLGridSettingsMapper` (type 3)
// gives the document's baseline grid the publication's step, start and view
// limit through the host's baseline grid command; `ViewSettingsMapper`
// (type 137) shows or hides the baseline grid and shows the layer of the
// publication's non-printing items when the publication displays them;
// `LayoutPrefsMapper` (type 0) gives the document the publication's layout
// adjustment, its snap zone at most 12 points.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"

namespace quennet {

// The name of the layer the conversion gives the non-printing items.
constexpr const char* kNonPrintingLayerName = "Non-printing Items";

class BLGridSettingsMapper final : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

class LayoutPrefsMapper final : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

class ViewSettingsMapper final : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

} // namespace quennet
