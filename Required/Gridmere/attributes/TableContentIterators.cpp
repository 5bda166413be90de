// The table's register of generic content (class 0xb66b): which of the
// plug-in's classes and implementations the host may read and write without
// it, and their iterators. Content objects (class 0xb621 and those derived
// from it) are runs of the attribute-boss stream; cell records and the
// listed implementations are read and written by the plug-in's schemas.
#include "Platform/Public/ContentIterators.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"

#include <array>

namespace gridmere {

namespace {

constexpr std::array<ClassID, 2> kContentClasses{kCellContentBaseBoss, kCellRowRecordBoss};
constexpr std::array<ImplementationID, 6> kContentImplementations{
    kRowAttributeListImpl, kColumnAttributeListImpl, kTableStoreRegistryImpl,
    kTableAttrListImpl,    ImplementationID(0xb654), kTableAttributesImpl};

class CTableContentIteratorRegister : public CContentIteratorRegister {
public:
    explicit CTableContentIteratorRegister(IZelUnknown* boss) : CContentIteratorRegister(boss) {}

    int32_t CountClasses() override { return int32_t(kContentClasses.size()); }
    ClassID GetNthClass(int32_t n) override { return InRange(n, kContentClasses.size()) ? kContentClasses[size_t(n)] : kInvalidClass; }
    int32_t CountImplementations() override { return int32_t(kContentImplementations.size()); }
    ImplementationID GetNthImplementation(int32_t n) override
    {
        return InRange(n, kContentImplementations.size()) ? kContentImplementations[size_t(n)] : kInvalidImpl;
    }
    ContentIterator* NewClassReadIterator(int32_t n, const VersionID& version, IZelStream* stream) override
    {
        if (!stream || !InRange(n, kContentClasses.size()))
            return nullptr;
        if (n == 0)
            return new AttributeContentIterator(stream);
        return NewSchemaReadIterator(1, kContentClasses[size_t(n)].Get(), version, stream);
    }
    ContentIterator* NewClassWriteIterator(int32_t n, IZelStream* stream) override
    {
        if (!stream || !InRange(n, kContentClasses.size()))
            return nullptr;
        if (n == 0)
            return new AttributeContentIterator(stream);
        return NewSchemaWriteIterator(stream);
    }
    ContentIterator* NewImplementationReadIterator(int32_t n, const VersionID& version, IZelStream* stream) override
    {
        if (!stream || !InRange(n, kContentImplementations.size()))
            return nullptr;
        return NewSchemaReadIterator(0, kContentImplementations[size_t(n)].Get(), version, stream);
    }
    ContentIterator* NewImplementationWriteIterator(IZelStream* stream) override
    {
        return stream ? NewSchemaWriteIterator(stream) : nullptr;
    }

private:
    static bool InRange(int32_t n, size_t size) { return n >= 0 && size_t(n) < size; }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableContentIteratorRegister, kContentIteratorRegisterImpl)

} // namespace gridmere
