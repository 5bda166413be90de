// The stroke types listed for the host: no state.
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/draw/ITableStrokeTypeList.h"
#include "Required/Gridmere/draw/StrokeGeometry.h"

namespace gridmere {

namespace {

// Lists the stroke types by index for a caller that asks for the count and then for each entry;
// the names come from StrokeTypeName.
class CTableStrokeTypeList : public CZelImplementation<ITableStrokeTypeList> {
public:
    explicit CTableStrokeTypeList(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetCount() override { return kStrokeTypeCount; }

    void GetNthType(int32_t n, int32_t& type, ZelString* name) override
    {
        // The index is itself the type number, so no table is needed.
        type = n;
        // A null name is allowed, and without a text the caller's string stays unchanged.
        if (const char* text = StrokeTypeName(n); text && name)
            name->SetCString(text, 0);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableStrokeTypeList, kTableStrokeTypeListImpl)

} // namespace gridmere
