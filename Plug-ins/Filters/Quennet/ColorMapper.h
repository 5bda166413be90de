// The colours of a converted publication as swatches of the target
// document: a colour that stands for "None", "Paper", "Black" or
// "Registration" maps onto the document's own swatch of that kind; any
// other becomes a colour swatch of its name, space and values (a spot
// colour when its type is 1), reused by name when placing. Either way the
// element map then answers the swatch for the colour's element ID.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quennet {

// A name or short text of the source in UTF-8: through its script's code
// page (scripts 1, 2, 3 and 25), else its bytes as they are.
std::string DecodeSourceText(const orvelle::OVString& text);

class ColorMapper final : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;

    // The host colour-space kind and components of the element's value
    // children, as the element's model picks them.
    static void ColourValue(const orvelle::Element* colour, int32_t& space, std::vector<double>& components);
};

} // namespace quennet
