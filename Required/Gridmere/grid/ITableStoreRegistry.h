// ITableStoreRegistry (IID 0xb644): the list of a table's stores. Attribute
// stores 0 and 1 are the table's own row and column lists; then the listed
// stores (the cell list, the GridID allocator ...), in the order they were
// added. Content stores (one per content class) are a second list. Every
// query answers one reference.
#pragma once

#include "Required/Gridmere/grid/ITableStoryThread.h"
#include "Required/Gridmere/grid/ITableSubStore.h"

namespace gridmere {

class ITableStoreRegistry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb644};

    virtual void AddAttributeStore(UID store) = 0;                          // 3
    virtual void RemoveAttributeStore(UID store) = 0;                       // 4
    virtual int32_t GetAttributeStoreCount() = 0;                           // 5: the listed ones + 2
    virtual ITableSubStore* QueryAttributeStore(int32_t index) = 0;         // 6
    virtual ITableSubStore* QueryAttributeStoreByClass(ClassID cls) = 0;    // 7
    virtual ITableSubStore* QueryBuiltInStore(int32_t index) = 0;           // 8: 0 rows, 1 columns, 2 cells
    virtual int32_t GetListenerCount() = 0;                                 // 9: always 2
    virtual IZelUnknown* QueryListener(int32_t index) = 0;                  // 10
    virtual void AddContentStore(ClassID contentType, UID store) = 0;       // 11
    virtual void RemoveContentStore(ClassID contentType, UID store) = 0;    // 12
    virtual int32_t GetContentStoreCount() = 0;                             // 13
    virtual ITableStoryThread* QueryContentStore(int32_t index) = 0;        // 14
    virtual ITableStoryThread* QueryContentStoreByClass(ClassID cls) = 0;   // 15

protected:
    ~ITableStoreRegistry() = default;
};

} // namespace gridmere
