// Value kinds made by name, for readers that build values from their input.
#include "Platform/Orvelle/Values.h"

namespace orvelle {

namespace {
// Makes an empty value from the name of its kind. The table pairs names with instances of Make,
// and MakeValueOfKind searches it from the top. Scalar rows come from the same ValueKinds.def that
// declares those classes, so a new scalar kind gets its row there, while any other new kind needs
// a row by hand or its name answers null.
template <class Kind>
std::unique_ptr<Value> Make()
{
    return std::make_unique<Kind>();
}

struct KindEntry {
    std::string_view name;
    std::unique_ptr<Value> (*make)();
};

const KindEntry kKinds[] = {
#define ORV_SCALAR_KIND(Name, Type) {#Name, &Make<Name>},
#include "Platform/Orvelle/ValueKinds.def"
#undef ORV_SCALAR_KIND
    {"ValueAngle", &Make<ValueAngle>},
    {"ValueLength", &Make<ValueLength>},
    {"ValuePercent", &Make<ValuePercent>},
    {"ValuePoint", &Make<ValuePoint>},
    {"ValueRectangle", &Make<ValueRectangle>},
    {"ValueMatrix", &Make<ValueMatrix>},
    {"ValueString", &Make<ValueString>},
    {"ValueSysFile", &Make<ValueSysFile>},
    {"ValueFileSpec", &Make<ValueFileSpec>},
    {"ValueDateTime", &Make<ValueDateTime>},
    {"ValueGradientStopList", &Make<ValueGradientStopList>},
    {"ValueVertexList", &Make<ValueVertexList>},
    {"ValuePathPointList", &Make<ValuePathPointList>},
    {"ValueIdRefList", &Make<ValueIdRefList>},
    {"ValueStringList", &Make<ValueStringList>},
    {"ValueRangeList", &Make<ValueRangeList>},
};
} // namespace

std::unique_ptr<Value> MakeValueOfKind(std::string_view kindName)
{
    // Names match exactly. The value made is not yet marked as set; Assign does that.
    for (const KindEntry& kind : kKinds)
        if (kind.name == kindName)
            return kind.make();
    return nullptr;
}

} // namespace orvelle
