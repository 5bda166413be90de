// The numbering of the transparency attributes: type, class and value
// interface of each.
#include "Required/Transparency/interfaces/IXPAttributeSuite.h"

#include <algorithm>
#include <array>

namespace transparency {

namespace {

struct Row {
    int32_t type;
    ClassID cls;
    ZelIID value;
};

constexpr std::array<Row, 16> kRows = {{
    {0, kXPOpacityAttrBoss, IID_IGRAPHICATTR_REAL},
    {1, kXPBlendModeAttrBoss, IID_IGRAPHICATTR_INT32},
    {2, kXPKnockoutGroupAttrBoss, IID_IGRAPHICATTR_BOOLEAN},
    {3, kXPIsolationGroupAttrBoss, IID_IGRAPHICATTR_BOOLEAN},
    {4, kXPDropShadowModeAttrBoss, IID_IGRAPHICATTR_INT32},
    {5, kXPDropShadowXOffsetAttrBoss, IID_IGRAPHICATTR_REAL},
    {6, kXPDropShadowYOffsetAttrBoss, IID_IGRAPHICATTR_REAL},
    {8, kXPDropShadowOpacityAttrBoss, IID_IGRAPHICATTR_REAL},
    {9, kXPDropShadowBlendModeAttrBoss, IID_IGRAPHICATTR_INT32},
    {10, kXPDropShadowBlurRadiusAttrBoss, IID_IGRAPHICATTR_REAL},
    {11, kXPVignetteModeAttrBoss, IID_IGRAPHICATTR_INT32},
    {12, kXPVignetteWidthAttrBoss, IID_IGRAPHICATTR_REAL},
    {13, kXPVignetteInnerOpacityAttrBoss, IID_IGRAPHICATTR_REAL},
    {14, kXPVignetteOuterOpacityAttrBoss, IID_IGRAPHICATTR_REAL},
    {15, kXPVignetteCornersAttrBoss, IID_IGRAPHICATTR_INT32},
    {16, kXPDropShadowColorAttrBoss, IID_IGRAPHICATTR_SWATCH},
}};

const Row* ByType(int32_t type)
{
    for (const Row& r : kRows)
        if (r.type == type)
            return &r;
    return nullptr;
}

} // namespace

ClassID ClassOfType(int32_t type)
{
    const Row* r = ByType(type);
    return r ? r->cls : kInvalidClass;
}

int32_t TypeOfClass(ClassID cls)
{
    for (const Row& r : kRows)
        if (r.cls == cls)
            return r.type;
    return -1;
}

ZelIID ValueIIDOfType(int32_t type)
{
    const Row* r = ByType(type);
    return r ? r->value : kInvalidInterfaceID;
}

const std::vector<ClassID>& TransparencyClasses()
{
    static const std::vector<ClassID> classes = [] {
        std::vector<ClassID> c;
        for (const Row& r : kRows)
            c.push_back(r.cls);
        std::sort(c.begin(), c.end());
        return c;
    }();
    return classes;
}

} // namespace transparency
