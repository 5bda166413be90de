// Deep copies between databases, alone and inside a copy bracket: what an
// object refers to comes along once, and inside a bracket copies share
// what was copied before.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/ObjectCopy.h"
#include "Platform/Host/Database/TestItems.h"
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

} // namespace
