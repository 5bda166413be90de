// ITableStrokeTypeList (IID 0xb601, on the session 0x101): the table stroke
// types for the host's user interface.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

namespace gridmere {

class ITableStrokeTypeList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb601};
    virtual int32_t GetCount() = 0; // 3: 8
    // 4: type = n; for n 0..7 a name given is set to the type's name
    // (untranslated); other n leave it as it is.
    virtual void GetNthType(int32_t n, int32_t& type, ZelString* name) = 0;

protected:
    ~ITableStrokeTypeList() = default;
};

} // namespace gridmere
