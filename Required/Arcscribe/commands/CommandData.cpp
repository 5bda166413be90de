// The command data of type on a path: plain holders, filled by whoever
// processes the command.
#include "Required/Arcscribe/commands/ICommandData.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/commands/CommandIDs.h"

namespace arcscribe {

namespace {

// The bounds of a page item (IItemBounds).
constexpr ZelIID kItemBoundsIID{0x16c8};

// Keeps one ArcscribeOptions and hands it out field by field, so a setter changes its own field
// and leaves the other four as they were. Before the first setter runs, the getters give what a
// default-constructed ArcscribeOptions holds.
class CZYPOptionsCmdData final : public CZelImplementation<IZYPOptionsCmdData> {
public:
    explicit CZYPOptionsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetEffect(int32_t v) override { m_o.SetEffect(v); }
    int32_t GetEffect() override { return m_o.GetEffect(); }
    void SetAlign(int32_t v) override { m_o.SetAlign(v); }
    int32_t GetAlign() override { return m_o.GetAlign(); }
    void SetToPath(int32_t v) override { m_o.SetToPath(v); }
    int32_t GetToPath() override { return m_o.GetToPath(); }
    void SetSpacing(int16_t v) override { m_o.SetSpacing(v); }
    int16_t GetSpacing() override { return m_o.GetSpacing(); }
    void SetFlip(int16_t v) override { m_o.SetFlip(v); }
    int16_t GetFlip() override { return m_o.GetFlip(); }
    // Takes align, toPath, effect, while the slots above run effect, align, toPath. All three are
    // int32_t, so swapped arguments still compile: Set(4, 3, 1, 0, 0) stores align 4, toPath 3 and
    // effect 1.
    void Set(int32_t align, int32_t toPath, int32_t effect, int16_t spacing, int16_t flip) override
    {
        m_o.SetAlign(align);
        m_o.SetToPath(toPath);
        m_o.SetEffect(effect);
        m_o.SetSpacing(spacing);
        m_o.SetFlip(flip);
    }

private:
    ArcscribeOptions m_o;
};

class CZYPPathTypeCmdData final : public CZelImplementation<IZYPPathTypeCmdData> {
public:
    explicit CZYPPathTypeCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The database and UID are tested first, so the item is queried only through a complete
    // reference. The answer is worked out anew at each call and says nothing about the options or
    // the range.
    bool16 IsValid() override
    {
        if (!m_ref.GetDataBase() || m_ref.GetUID() == kInvalidUID)
            return kFalse;
        // The temporary pointer lives just for this test; an item without the bounds interface
        // counts as invalid.
        return InterfacePtr<IZelUnknown>(m_ref, kItemBoundsIID) ? kTrue : kFalse;
    }
    void SetReference(IDataBase* db, UID uid) override { m_ref = UIDRef(db, uid); }
    UIDRef GetReference() override { return m_ref; }
    void SetOptions(const ArcscribeOptions& o) override { m_options = o; }
    // Points at the member itself, so writes through it change what GetOptions later copies out.
    // The pointer must not outlive this object.
    ArcscribeOptions* GetOptionsPtr() override { return &m_options; }
    void GetOptions(ArcscribeOptions& out) override { out = m_options; }
    void SetRange(const ArcscribeRange& r) override { m_range = r; }
    ArcscribeRange* GetRangePtr() override { return &m_range; }
    void GetRange(ArcscribeRange& out) override { out = m_range; }

private:
    UIDRef m_ref;
    ArcscribeOptions m_options;
    ArcscribeRange m_range;
};

// Unlike CZYPPathTypeCmdData it has no validity check, so whoever reads the reference has to test
// it.
class CZYPRangeCmdData final : public CZelImplementation<IZYPRangeCmdData> {
public:
    explicit CZYPRangeCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetReference(IDataBase* db, UID uid) override { m_ref = UIDRef(db, uid); }
    UIDRef GetReference() override { return m_ref; }
    void SetMerge(int16_t merge) override { m_merge = merge; }
    int16_t GetMerge() override { return m_merge; }
    void SetOptions(const ArcscribeOptions& o) override { m_options = o; }
    ArcscribeOptions* GetOptionsPtr() override { return &m_options; }
    void GetOptions(ArcscribeOptions& out) override { out = m_options; }
    void SetRange(const ArcscribeRange& r) override { m_range = r; }
    ArcscribeRange* GetRangePtr() override { return &m_range; }
    void GetRange(ArcscribeRange& out) override { out = m_range; }

private:
    UIDRef m_ref;
    int16_t m_merge = 0;
    // Starts from Mixed() rather than the default-constructed options of CZYPPathTypeCmdData, so a
    // command whose options were never set can be told from one given ordinary values.
    ArcscribeOptions m_options = ArcscribeOptions::Mixed();
    ArcscribeRange m_range;
};

class CZYPDrawingPathCmdData final : public CZelImplementation<IZYPDrawingPathCmdData> {
public:
    explicit CZYPDrawingPathCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetReference(IDataBase* db, UID uid) override { m_ref = UIDRef(db, uid); }
    // Allows the reference to be changed in place; GetReference returns a copy, and changing that
    // leaves this one alone.
    UIDRef* GetReferencePtr() override { return &m_ref; }
    UIDRef GetReference() override { return m_ref; }
    void SetGeometry(const ArcscribePathGeometry& g) override { m_geometry = g; }
    ArcscribePathGeometry* GetGeometryPtr() override { return &m_geometry; }
    void GetGeometry(ArcscribePathGeometry& out) override { out = m_geometry; }

private:
    UIDRef m_ref;
    ArcscribePathGeometry m_geometry;
};

class CZYPItemRefCmdData final : public CZelImplementation<IZYPItemRefCmdData> {
public:
    explicit CZYPItemRefCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The UID comes before the database here, the reverse of SetReference in the classes above.
    // Nothing is checked, so a null database or kInvalidUID is stored as given.
    void Set(int32_t value, UID uid, IDataBase* db) override
    {
        m_value = value;
        m_uid = uid;
        m_db = db;
    }
    int32_t GetValue() override { return m_value; }
    IDataBase* GetDatabase() override { return m_db; }
    UID GetUID() override { return m_uid; }

private:
    UID m_uid = kInvalidUID;
    int32_t m_value = 0;
    // A plain pointer that is never released here, so the database must outlive its use through
    // GetDatabase.
    IDataBase* m_db = nullptr;
};

class CZYPPointListData final : public CZelImplementation<IPointListData> {
public:
    explicit CZYPPointListData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Replaces the whole list and accepts any number of points. With two per path item, item i
    // owns entries 2i and 2i + 1: the second item (i = 1) has its start at 2 and its end at 3.
    void Set(const std::vector<ZelPoint>& points) override { m_points = points; }
    // Returns the stored list, not a copy: a later Set changes what the caller sees and may
    // invalidate its iterators.
    const std::vector<ZelPoint>& Get() override { return m_points; }

private:
    std::vector<ZelPoint> m_points;
};

} // namespace

} // namespace arcscribe

// The classes are in an unnamed namespace, so they can be named in this source file alone and
// their registration has to stay here. Each ID must stay paired with the class whose interface its
// users query.
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPOptionsCmdData, kZYPOptionsCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPPathTypeCmdData, kZYPPathTypeCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPRangeCmdData, kZYPRangeCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPDrawingPathCmdData, kZYPDrawingPathCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPItemRefCmdData, kZYPItemRefCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPPointListData, kZYPPointListDataImpl)
