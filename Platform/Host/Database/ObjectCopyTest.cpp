// Deep copies between databases, alone and inside a copy bracket: what an
// object refers to comes along once, and inside a bracket copies share
// what was copied before.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/ObjectCopy.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Database/TestItems.h"
#include "Platform/Host/Database/TestPagedList.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/VOS.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

namespace {

using namespace hosttest;
using host::DataBase;

class ObjectCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterItems(m_model);
        // Items 1..4, each linked to the one before.
        UID previous = kInvalidUID;
        for (int k = 1; k <= 4; ++k) {
            const UID uid = m_source.NewUID(kItemBoss);
            InterfacePtr<IItem> item(&m_source, uid, IItem::kDefaultIID);
            item->SetValue(k);
            item->SetLink(previous);
            previous = uid;
            m_items.push_back(uid);
        }
    }
    void TearDown() override { host::EndCopyBracket(); }
    InterfacePtr<IItem> Item(UID uid) { return InterfacePtr<IItem>(&m_target, uid, IItem::kDefaultIID); }
    // The values down the chain of links from uid.
    std::vector<int32_t> Chain(UID uid)
    {
        std::vector<int32_t> values;
        for (; uid != kInvalidUID && values.size() < 10; uid = Item(uid)->Link())
            values.push_back(Item(uid)->Value());
        return values;
    }

    host::ObjectModel m_model;
    DataBase m_source{m_model, ClassID(0xfe72)};
    DataBase m_target{m_model, ClassID(0xfe72)};
    std::vector<UID> m_items;
};

TEST_F(ObjectCopyTest, ACopyBringsWhatItRefersToAndABracketSharesIt)
{
    const int32_t before = m_target.CountUIDs();
    const UID four = host::CopyObjectInto(&m_target, UIDRef(&m_source, m_items[3]));
    ASSERT_NE(four, kInvalidUID);
    EXPECT_EQ(Chain(four), (std::vector<int32_t>{4, 3, 2, 1})) << "the links follow the copies";
    EXPECT_EQ(m_target.CountUIDs(), before + 4);
    const UID again = host::CopyObjectInto(&m_target, UIDRef(&m_source, m_items[2]));
    EXPECT_EQ(m_target.CountUIDs(), before + 7) << "outside a bracket each copy is a new one";
    EXPECT_NE(again, Item(four)->Link());

    ASSERT_TRUE(host::BeginCopyBracket(&m_source, &m_target));
    ASSERT_TRUE(host::BeginCopyBracket(&m_source, &m_target)) << "the same pair nests";
    EXPECT_FALSE(host::BeginCopyBracket(&m_target, &m_source)) << "another pair waits";
    const UID top = host::CopyObjectInto(&m_target, UIDRef(&m_source, m_items[3]));
    const UID three = host::CopyObjectInto(&m_target, UIDRef(&m_source, m_items[2]));
    EXPECT_EQ(three, Item(top)->Link()) << "copied once inside the bracket";
    EXPECT_EQ(m_target.CountUIDs(), before + 11);
    host::EndCopyBracket();
    host::EndCopyBracket();
    host::EndCopyBracket(); // none open: nothing
    EXPECT_NE(host::CopyObjectInto(&m_target, UIDRef(&m_source, m_items[2])), three) << "the bracket is closed";
    EXPECT_TRUE(host::BeginCopyBracket(&m_target, &m_source));
}

TEST_F(ObjectCopyTest, WhatCannotBeCopiedGivesNoUIDAndMakesNothing)
{
    const int32_t before = m_target.CountUIDs();
    EXPECT_EQ(host::CopyObjectInto(&m_target, UIDRef(&m_source, UID(99))), kInvalidUID);
    EXPECT_EQ(host::CopyObjectInto(&m_target, UIDRef(&m_source, kInvalidUID)), kInvalidUID);
    EXPECT_EQ(host::CopyObjectInto(nullptr, UIDRef(&m_source, m_items[0])), kInvalidUID);
    EXPECT_EQ(host::CopyObjectInto(&m_target, UIDRef(nullptr, UID(2))), kInvalidUID);
    EXPECT_FALSE(host::BeginCopyBracket(nullptr, &m_target));
    EXPECT_EQ(m_target.CountUIDs(), before);
}

// A record of a paged list that refers to another object.
class RefRecord final : public VOS_Object {
public:
    explicit RefRecord(UID ref = kInvalidUID) : m_ref(ref) {}
    int32_t GetLength() const override { return 1; }
    VOS_Object* Copy() const override { return new RefRecord(m_ref); }
    bool16 TryMerge(VOS_Object*) override { return kFalse; }
    void ReadWrite(IZelStream* s, ImplementationID) override { s->XferReference(m_ref); }
    UID Ref() const { return m_ref; }

private:
    UID m_ref;
};

IZelUnknown* CreateRefRecord() { return new RefRecord; }

// The references inside a paged list's records are references like any
// other: a deep copy of the list's owner copies what they name and the
// copied records name the copies.
TEST(ObjectCopyRecords, ReferencesInsideRecordsFollowTheCopy)
{
    host::PlugInHost h;
    RegisterItems(h.Model());
    ASSERT_EQ(h.RegisterHostPart(host::RegisterDatabasePart), "");
    ASSERT_EQ(h.RegisterHostPart([](host::HostRegistrar& r) { return RegisterListOwnerOf(r, &CreateRefRecord); }), "");
    ASSERT_EQ(h.StartUp(), "");
    DataBase source(h.Model(), ClassID(0xfe72)), target(h.Model(), ClassID(0xfe72));
    const UID owner = source.NewUID(kOwnerBoss);
    std::vector<UID> items;
    {
        InterfacePtr<IVOSList> list(&source, owner, IVOSList::kDefaultIID);
        for (int k = 0; k < 40; ++k) { // more than one page
            items.push_back(source.NewUID(kItemBoss));
            InterfacePtr<IItem>(&source, items.back(), IItem::kDefaultIID)->SetValue(100 + k);
            VOS_Cursor cursor(list.get());
            cursor.Position(list->GetLength());
            cursor.InsertBefore(new RefRecord(items.back()));
        }
    }
    const UID copy = host::CopyObjectInto(&target, UIDRef(&source, owner));
    ASSERT_NE(copy, kInvalidUID);
    InterfacePtr<IVOSList> copied(&target, copy, IVOSList::kDefaultIID);
    ASSERT_EQ(copied->GetLength(), 40);
    VOS_SimpleCursor cursor(copied.get());
    cursor.Position(0);
    for (int k = 0; k < 40; ++k, cursor.Next()) {
        SCOPED_TRACE(k);
        const UID ref = static_cast<RefRecord*>(cursor.GetObject())->Ref();
        ASSERT_EQ(target.GetClass(ref), kItemBoss) << "names a copy in the target";
        EXPECT_EQ(InterfacePtr<IItem>(&target, ref, IItem::kDefaultIID)->Value(), 100 + k);
    }
    h.ShutDown();
}

} // namespace
