// ITableUtils (IID 0xb624): the table plug-in's stateless services, on the
// host's utilities boss and on the host object. Only the defaults lookup is
// built; the reserved slots keep the other operations' places.
#pragma once

#include "Platform/Public/IDataBase.h"

namespace gridmere {

class ITableUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb624};
    virtual void Reserved3() {} // convert text to a table
    virtual void Reserved4() {} // insert a table
    virtual void Reserved5() {} // the table at a text position
    // 6: the UID of the table defaults of the database's document (its
    // workspace's defaults object); kInvalidUID when the database is no
    // document's or its workspace has no defaults.
    virtual UID GetDefaultsUID(IDataBase* db) = 0;
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}

protected:
    ~ITableUtils() = default;
};

} // namespace gridmere
