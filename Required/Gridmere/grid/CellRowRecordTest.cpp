// A cell-list record's split and join as its cells' contents see them: a
// content's change marks the record that holds its row now, and the rows
// that change records carry their contents along without telling each
// content again (a record of a wide table holds thousands).
#include "Required/Gridmere/grid/CellRowRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gridmere {
namespace {

// A record-kept element that counts how often it is attached and marks
// whatever it is attached to when it changes.
class KeptElement final : public IVOSOwnedObject {
public:
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid != IVOSOwnedObject::kDefaultIID && iid != IID_IZELUNKNOWN)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            delete this;
    }
    void AttachToOwner(VOS_Object* owner) override
    {
        ++attaches;
        m_owner = owner;
    }
    void AttachForWrite(VOS_Object* owner) override
    {
        ++attaches;
        m_owner = owner;
    }
    void OwnerMoved() override {}
    void Change()
    {
        if (m_owner)
            m_owner->Dirty();
    }
    bool Attached() const { return m_owner != nullptr; }

    int attaches = 0;

private:
    ~KeptElement() = default;
    VOS_Object* m_owner = nullptr;
    uint32_t m_count = 1;
};

// A page that notes which records it was told changed.
class NotingPage final : public VOS_DiskPage {
public:
    void ObjectChanged(VOS_Object* object) override { changed.push_back(object); }
    void ObjectLengthChanged(VOS_Object*) override {}
    IZelUnknown* GetPageBoss() override { return nullptr; }
    std::vector<VOS_Object*> changed;
};

constexpr int32_t kRows = 64, kColumns = 100;

struct Filled {
    InterfacePtr<CellRowRecord> record;
    std::vector<std::vector<KeptElement*>> cells; // borrowed: the record holds them
};

Filled FilledRecord()
{
    Filled f;
    f.record = InterfacePtr<CellRowRecord>(new CellRowRecord(kRows, nullptr));
    f.record->EnsureRuns(kColumns);
    f.cells.assign(kRows, std::vector<KeptElement*>(kColumns));
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            auto* e = new KeptElement();
            f.cells[size_t(r)][size_t(c)] = e;
            f.record->Contents().SetElement(r, c, e, f.record.get());
        }
    return f;
}

int TotalAttaches(const Filled& f)
{
    int n = 0;
    for (const auto& row : f.cells)
        for (const KeptElement* e : row)
            n += e->attaches;
    return n;
}

void ResetAttaches(Filled& f)
{
    for (auto& row : f.cells)
        for (KeptElement* e : row)
            e->attaches = 0;
}

// Which of the pages was told of a change to the cell's content.
int PageMarkedBy(KeptElement* e, NotingPage& a, NotingPage& b)
{
    a.changed.clear();
    b.changed.clear();
    e->Change();
    if (!a.changed.empty() && b.changed.empty())
        return 0;
    if (a.changed.empty() && !b.changed.empty())
        return 1;
    return -1;
}

// Splits near either end (the far side moved, or the near one) and joins
// of a small record with a large one in both orders.
TEST(CellRowRecordTest, SplitsAndJoinsKeepEachContentMarkingItsRecordWithoutAttachingItAgain)
{
    struct Case {
        const char* name;
        int32_t splitAt;
    };
    static const Case kCases[] = {
        {"near the start: the larger side moves", 1},
        {"near the end: the smaller side moves", kRows - 1},
        {"in the middle", kRows / 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Filled f = FilledRecord();
        NotingPage first, second;
        f.record->SetDiskPage(&first);
        ResetAttaches(f);

        InterfacePtr<CellRowRecord> tail(f.record->SplitOff(c.splitAt));
        ASSERT_TRUE(tail);
        tail->SetDiskPage(&second);
        EXPECT_EQ(f.record->Rows(), c.splitAt);
        EXPECT_EQ(tail->Rows(), kRows - c.splitAt);
        EXPECT_EQ(TotalAttaches(f), 0) << "the split told contents of rows it only moved";
        for (int32_t r : {0, c.splitAt - 1, c.splitAt, kRows - 1}) {
            SCOPED_TRACE(r);
            for (int32_t col : {0, kColumns - 1}) {
                KeptElement* e = f.cells[size_t(r)][size_t(col)];
                EXPECT_EQ(PageMarkedBy(e, first, second), r < c.splitAt ? 0 : 1);
                // The record answers the same content at the row's new place.
                const CellRowRecord& holder = r < c.splitAt ? *f.record : *tail;
                InterfacePtr<IZelUnknown> held(const_cast<CellRowRecord&>(holder).Contents().GetElement(
                    r < c.splitAt ? r : r - c.splitAt, col));
                EXPECT_EQ(held.get(), static_cast<IZelUnknown*>(e));
            }
        }

        ResetAttaches(f);
        ASSERT_TRUE(f.record->TryMerge(tail.get()));
        tail->SetDiskPage(nullptr);
        EXPECT_EQ(f.record->Rows(), kRows);
        EXPECT_EQ(tail->Rows(), 0);
        EXPECT_EQ(TotalAttaches(f), 0) << "the join told contents of rows it only moved";
        for (int32_t r : {0, c.splitAt, kRows - 1})
            EXPECT_EQ(PageMarkedBy(f.cells[size_t(r)][3], first, second), 0) << "row " << r;
        f.record->SetDiskPage(nullptr);
    }
}

// Contents that leave the record (rows deleted, the record gone) mark
// nothing afterwards, even while someone else still holds them.
TEST(CellRowRecordTest, ContentsLeavingTheRecordNoLongerMarkIt)
{
    Filled f = FilledRecord();
    NotingPage page, none;
    f.record->SetDiskPage(&page);
    InterfacePtr<IZelUnknown> kept(f.record->Contents().GetElement(2, 5));
    InterfacePtr<IZelUnknown> keptToo(f.record->Contents().GetElement(40, 7));
    KeptElement* deleted = f.cells[2][5];
    KeptElement* last = f.cells[40][7];
    f.record->DeleteRows(2, 1);
    EXPECT_FALSE(deleted->Attached());
    EXPECT_EQ(PageMarkedBy(deleted, page, none), -1);
    EXPECT_EQ(PageMarkedBy(last, page, none), 0);
    f.record->SetDiskPage(nullptr);
    f.record = InterfacePtr<CellRowRecord>();
    EXPECT_FALSE(last->Attached());
}

} // namespace
} // namespace gridmere
