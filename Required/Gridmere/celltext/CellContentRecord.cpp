// A text cell's content and the cell-list record that holds it: the record
// attaches the content when it takes it in (also after reading it) and
// detaches it when it lets it go or goes itself; the content's changes mark
// the record changed through it.
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/celltext/CellTextIDs.h"
#include "Required/Gridmere/celltext/ICellContentRecord.h"

namespace gridmere {

namespace {

class CCellContentRecord final : public CZelImplementation<ICellContentRecord> {
public:
    explicit CCellContentRecord(IZelUnknown* boss) : CZelImplementation(boss) {}
    VOS_Object* GetRecord() override { return m_record; }
    void SetRecord(VOS_Object* record) override { m_record = record; }
    void RecordChanged() override
    {
        // A record outside a page (a copy, saved data) has nobody to tell.
        if (m_record)
            m_record->Dirty();
    }

private:
    VOS_Object* m_record = nullptr; // not owned: the record owns the content
};

// The host's side of a record-kept object. Writing detaches and attaches
// again around the record's write; either way the record stays the same.
class CCellContentOwned final : public CZelImplementation<IVOSOwnedObject> {
public:
    explicit CCellContentOwned(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AttachToOwner(VOS_Object* owner) override { Set(owner); }
    void AttachForWrite(VOS_Object* owner) override { Set(owner); }
    void OwnerMoved() override {}

private:
    void Set(VOS_Object* owner)
    {
        if (InterfacePtr<ICellContentRecord> record{this, ICellContentRecord::kDefaultIID})
            record->SetRecord(owner);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CCellContentRecord, kCellContentRecordImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellContentOwned, kCellContentOwnedImpl)

} // namespace gridmere
