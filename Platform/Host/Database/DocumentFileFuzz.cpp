// Reads any bytes as a document file, then instantiates and rewrites every
// object of it: a damaged file must be refused or read whole, never crash.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/TestItems.h"
#include "Platform/Public/InterfacePtr.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static host::ObjectModel* model = [] {
        auto* m = new host::ObjectModel;
        hosttest::RegisterItems(*m);
        return m;
    }();
    std::vector<uint8_t> bytes(data, data + size);
    auto db = host::DataBase::FromBytes(*model, bytes, nullptr, nullptr);
    if (!db)
        return 0;
    for (int32_t i = 1; i <= db->CountUIDs() && i < 4096; ++i) {
        InterfacePtr<hosttest::IItem> item(db.get(), UID(uint32_t(i)), hosttest::IItem::kDefaultIID);
        if (item)
            item->SetValue(item->Value() + 1);
    }
    db->WriteBackAll();
    return 0;
}
