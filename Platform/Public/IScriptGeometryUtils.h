// IScriptGeometryUtils (0x2c37, on the utilities boss): where the page
// coordinates a script reads and writes are measured from.
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/IScripting.h"

class IScriptGeometryUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c37};
    // 3: the origin (pasteboard coordinates) of the object's script
    // coordinates: the top-left of the first page of the spread that holds
    // it (of the spread itself when it has no page); a text frame's is that
    // of the page item showing it (IContentOwner); the pasteboard's own
    // origin for an object on no spread. 1 for a null object or one of no
    // document.
    virtual int32_t GetOrigin(IScript* object, ZelPoint* origin) = 0;

protected:
    ~IScriptGeometryUtils() = default;
};
