// The colour side of tagged text over a database of the host: the swatches
// of its workspace's list, colours made there through the swatch list
// utilities, and the file's colour spaces as the host's.
#pragma once

#include "Plug-ins/Filters/TaggedText/TTColorTable.h"

#include "Platform/Public/IDataBase.h"

#include <span>

namespace taggedtext {

// Tagged text writes colour components in the host's own units, so they
// cross unscaled: RGB and CMYK from 0 to 1 (the format's black is
// COLOR:CMYK:Process:0,0,0,1), Lab as L* 0 to 100 with a* and b*.
struct TTSpaceScale {
    int32_t tagged;
    int32_t host;
};
std::span<const TTSpaceScale> HostColorSpaces();

// Colours, tints and gradients through the swatch list utilities. A
// virtual base of the targets that share it.
class TTHostColors : public virtual TTColorHost {
public:
    explicit TTHostColors(IDataBase* db) : m_db(db) {}
    UID FindSwatch(const std::string& name) override;
    UID DefaultSwatch(ClassID attributeClass) override;
    UID CreateColor(const std::string& name, int32_t space, int32_t ink, const std::vector<double>& components) override;
    std::vector<std::pair<UID, double>> TintsOf(UID base) override;
    UID CreateTint(UID base, double tint) override;
    UID PrepareStopColor(UID color) override;
    UID CreateGradient(const std::string& name, int32_t fillType, const std::vector<UID>& stops,
                       const std::vector<double>& positions, const std::vector<double>& midpoints) override;
    void DeleteColors(const std::vector<UID>& colors) override;

protected:
    IDataBase* m_db;
};

} // namespace taggedtext
