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

namespace {

// An object that owns one item and watches another: the watched one is a
// weak reference, which a deep copy does not follow.
class IWatcher : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe7a};
    virtual UID Owned() = 0;
    virtual UID Watched() = 0;
    virtual void Set(UID owned, UID watched) = 0;
};

constexpr ClassID kWatcherBoss{0xfe7a};
constexpr ImplementationID kWatcherImpl{0xfe7a};

class CWatcher final : public CZelImplementation<IWatcher> {
public:
    explicit CWatcher(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID Owned() override { return m_owned; }
    UID Watched() override { return m_watched; }
    void Set(UID owned, UID watched) override
    {
        m_owned = owned, m_watched = watched;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReference(m_owned);
        s->XferWeakReference(m_watched);
    }

private:
    UID m_owned = kInvalidUID;
    UID m_watched = kInvalidUID;
};

class WeakReferenceTest : public ObjectCopyTest {
protected:
    void SetUp() override
    {
        ObjectCopyTest::SetUp();
        m_model.RegisterImplementation(PluginID(0xfe00), kWatcherImpl, &ImplementationGlue<CWatcher>::Create,
                                       &ImplementationGlue<CWatcher>::Destroy,
                                       ImplementationGlue<CWatcher>::ReadWriter());
        ASSERT_EQ(m_model.DefineClass(PluginID(0xfe00), {kWatcherBoss.Get(), 0, {{0xfe7a, 0xfe7a}}}), "");
    }
    UID NewWatcher(UID owned, UID watched)
    {
        const UID uid = m_source.NewUID(kWatcherBoss);
        InterfacePtr<IWatcher>(&m_source, uid, IWatcher::kDefaultIID)->Set(owned, watched);
        return uid;
    }
    InterfacePtr<IWatcher> Copied(UID uid) { return InterfacePtr<IWatcher>(&m_target, uid, IWatcher::kDefaultIID); }
};

// Items 4 -> 3 -> 2 -> 1 by their links (m_items[3] is 4).
TEST_F(WeakReferenceTest, ACopyLeavesAWeakReferenceOutUnlessItCopiesItsObjectToo)
{
    struct Case {
        const char* name;
        int owned, watched;   // items by value, 0 for none
        int copiedBefore;     // an item copied earlier in the same bracket, 0: no bracket
        int made;             // objects the watcher's copy made
        int watchedCopy;      // the value of what the copy watches, 0 for kInvalidUID
    };
    const Case cases[] = {
        {"the watched item alone stays behind", 1, 4, 0, 2, 0},
        {"the watched item copied as owned by what it owns", 4, 1, 0, 5, 1},
        {"the watched item copied earlier in the bracket", 1, 2, 2, 1, 2}, // item 1 came with item 2
        {"a copy in the bracket after it comes too late", 1, 4, 0, 2, 0},
        {"nothing watched", 3, 0, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = [&](int value) { return value ? m_items[size_t(value - 1)] : kInvalidUID; };
        const UID watcher = NewWatcher(item(c.owned), item(c.watched));
        const bool bracket = c.copiedBefore != 0 || std::string(c.name).find("after") != std::string::npos;
        if (bracket) {
            ASSERT_TRUE(host::BeginCopyBracket(&m_source, &m_target));
        }
        if (c.copiedBefore) {
            ASSERT_NE(host::CopyObjectInto(&m_target, UIDRef(&m_source, item(c.copiedBefore))), kInvalidUID);
        }
        const int32_t before = m_target.CountUIDs();
        const UID copy = host::CopyObjectInto(&m_target, UIDRef(&m_source, watcher));
        ASSERT_NE(copy, kInvalidUID);
        EXPECT_EQ(m_target.CountUIDs(), before + c.made) << "a weak reference copies nothing";
        EXPECT_EQ(Chain(Copied(copy)->Owned()).front(), c.owned) << "the owned item follows";
        const UID watched = Copied(copy)->Watched();
        if (c.watchedCopy == 0) {
            EXPECT_EQ(watched, kInvalidUID);
        } else {
            ASSERT_EQ(m_target.GetClass(watched), kItemBoss) << "names the copy in the target";
            EXPECT_EQ(Item(watched)->Value(), c.watchedCopy);
        }
        if (std::string(c.name).find("after") != std::string::npos) {
            host::CopyObjectInto(&m_target, UIDRef(&m_source, item(c.watched)));
            EXPECT_EQ(Copied(copy)->Watched(), kInvalidUID) << "a later copy does not reach back";
        }
        if (bracket)
            host::EndCopyBracket();
    }
}

// Outside a copy a weak reference is a reference: saved and read back as it
// is; a copy's undo and redo give back the bytes the copy wrote, the weak
// reference put in after its object was copied included; a copy within one
// database names what it leaves out as it is.
TEST_F(WeakReferenceTest, AWeakReferenceIsStoredAsItIsAndACopyUndoesToTheSameBytes)
{
    const UID watcher = NewWatcher(m_items[3], m_items[0]);
    m_source.WriteBackAll();
    std::vector<uint8_t> section;
    ASSERT_TRUE(m_source.StoredSection(watcher, kWatcherImpl, section));
    ASSERT_EQ(section.size(), 8u);
    EXPECT_EQ(section[4], uint8_t(m_items[0].Get())) << "stored as the UID it names";

    const auto empty = m_target.StoredImage();
    m_target.BeginChanges("copy");
    const UID copy = host::CopyObjectInto(&m_target, UIDRef(&m_source, watcher));
    const host::ChangeSet changes = m_target.EndChanges();
    ASSERT_NE(copy, kInvalidUID);
    m_target.WriteBackAll();
    const auto copied = m_target.StoredImage();
    const UID watched = Copied(copy)->Watched();
    ASSERT_NE(watched, kInvalidUID);
    EXPECT_EQ(Item(watched)->Value(), 1);
    m_target.Apply(changes, true);
    EXPECT_TRUE(m_target.StoredImage() == empty);
    m_target.Apply(changes, false);
    EXPECT_TRUE(m_target.StoredImage() == copied) << "the redone copy names the watched item's copy";
    EXPECT_EQ(Copied(copy)->Watched(), watched);

    // Within one database what is not copied goes on being named as it is.
    const int32_t objects = m_source.CountUIDs();
    const UID inPlace = host::CopyObjectInto(&m_source, UIDRef(&m_source, NewWatcher(m_items[0], m_items[3])));
    InterfacePtr<IWatcher> duplicate(&m_source, inPlace, IWatcher::kDefaultIID);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->Watched(), m_items[3]);
    EXPECT_NE(duplicate->Owned(), m_items[0]) << "what it owns is copied";
    EXPECT_EQ(m_source.CountUIDs(), objects + 3) << "the watcher, its copy and the owned item's copy";
}

} // namespace
