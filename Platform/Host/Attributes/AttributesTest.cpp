// Attribute lists over host attribute objects (two flag classes of the
// test's own): one member per class in class order, shared by copies,
// their stream form read back, classes the host cannot make passed over,
// damaged streams refused; and the reserved swatches of a new document.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr ClassID kFlagA{0xfe80};
constexpr ClassID kFlagB{0xfe81};
constexpr ClassID kUnknownClass{0xfe8f};

class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterCoreParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            std::string e;
            for (ClassID cls : {kFlagA, kFlagB}) {
                r.InterfaceType(ZelIID(cls.Get()), IBoolData::kDefaultIID);
                e += r.Class(cls, host::kAttributeBaseBoss, {{cls.Get(), host::kAttributeFlagImpl.Get()}});
            }
            return e;
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
    }
    void TearDown() override
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    static InterfacePtr<IZelUnknown> Flag(ClassID cls, bool16 value)
    {
        InterfacePtr<IBoolData> flag(static_cast<IBoolData*>(CreateObject(cls, ZelIID(cls.Get()))));
        if (flag)
            flag->Set(value);
        return InterfacePtr<IZelUnknown>(flag, IID_IZELUNKNOWN);
    }
    static bool16 ValueOf(const AttributeBossList& list, ClassID cls)
    {
        InterfacePtr<IBoolData> flag(static_cast<IBoolData*>(list.QueryByClassID(cls, ZelIID(cls.Get()))));
        return flag ? flag->Get() : kFalse;
    }
    static std::vector<uint8_t> Bytes(AttributeBossList& list)
    {
        std::vector<uint8_t> bytes;
        host::MemoryStream out(&bytes);
        list.ReadWrite(&out);
        return bytes;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(AttributesTest, AListHoldsOneMemberPerClassInOrderAndCopiesShareThem)
{
    AttributeBossList list;
    list.ApplyAttribute(Flag(kFlagB, kTrue));
    list.ApplyAttribute(Flag(kFlagA, kTrue));
    list.ApplyAttribute(Flag(kFlagB, kFalse));
    ASSERT_EQ(list.CountBosses(), 2);
    EXPECT_EQ(list.GetClassN(0), kFlagA);
    EXPECT_EQ(list.GetClassN(1), kFlagB);
    EXPECT_EQ(list.GetClassN(2), kInvalidClass);
    EXPECT_FALSE(ValueOf(list, kFlagB)) << "the later one replaced the first";

    struct Stranger final : IZelUnknown {
        IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
        void AddRef() override {}
        void Release() override {}
    } stranger;
    list.ApplyAttribute(&stranger);
    EXPECT_EQ(list.CountBosses(), 2) << "an object the host did not build has no class";

    AttributeBossList copy(list);
    EXPECT_TRUE(copy.IsEqual(list));
    InterfacePtr<IZelUnknown> a(list.QueryBossN(0, IID_IZELUNKNOWN)), b(copy.QueryBossN(0, IID_IZELUNKNOWN));
    EXPECT_EQ(a.get(), b.get()) << "members are shared";
    copy.ApplyAttribute(Flag(kFlagA, kFalse));
    EXPECT_FALSE(copy.IsEqual(list)) << "equal classes, a different value";
    EXPECT_TRUE(ValueOf(list, kFlagA)) << "the original keeps its member";
    copy.ClearOverrides(&list);
    EXPECT_EQ(copy.CountBosses(), 0);
}

TEST_F(AttributesTest, TheStreamFormReadsBackPassesOverUnknownClassesAndRefusesDamage)
{
    AttributeBossList list;
    list.ApplyAttribute(Flag(kFlagA, kTrue));
    list.ApplyAttribute(Flag(kFlagB, kFalse));
    const std::vector<uint8_t> bytes = Bytes(list);
    {
        AttributeBossList back;
        host::MemoryStream in{std::span<const uint8_t>(bytes)};
        back.ReadWrite(&in);
        EXPECT_TRUE(back.IsEqual(list));
        EXPECT_EQ(in.Tell(), int64_t(bytes.size())) << "the end mark read";
    }

    // An entry of a class this host cannot make, ahead of one it can.
    std::vector<uint8_t> mixed;
    {
        host::MemoryStream out(&mixed);
        AttributeBossIterator writer(nullptr, &out);
        writer.BeginEntry(kUnknownClass);
        writer.BeginSection(ImplementationID(0x777));
        int32_t junk = 0x5a5a5a5a;
        out.XferInt32(junk);
        writer.EndSection();
        writer.EndEntry();
        InterfacePtr<IZelUnknown> b(list.QueryBossN(1, IID_IZELUNKNOWN));
        ASSERT_TRUE(AttributeBossUtilities::WriteBoss(writer, b));
        writer.Close();
    }
    AttributeBossList read;
    host::MemoryStream in{std::span<const uint8_t>(mixed)};
    read.ReadWrite(&in);
    ASSERT_EQ(read.CountBosses(), 1);
    EXPECT_EQ(read.GetClassN(0), kFlagB);
    EXPECT_EQ(in.GetStreamState(), kStreamStateGood);

    struct Damage {
        const char* what;
        size_t keep;      // bytes kept
        size_t patchAt;   // a byte set to 0xff (past the end: none)
    } damages[] = {
        {"cut before the end mark", bytes.size() - 2, SIZE_MAX},
        {"a section longer than the stream", bytes.size(), 10},
        {"cut in the middle of an entry", 7, SIZE_MAX},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + ptrdiff_t(d.keep));
        if (d.patchAt < bad.size())
            bad[d.patchAt] = 0xff;
        AttributeBossList damaged(list);
        host::MemoryStream badIn{std::span<const uint8_t>(bad)};
        damaged.ReadWrite(&badIn);
        EXPECT_EQ(damaged.CountBosses(), 0);
        EXPECT_EQ(badIn.GetStreamState(), kStreamStateFailed);
    }
}

TEST_F(AttributesTest, ANewDocumentHasItsReservedSwatches)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(db));
    ASSERT_TRUE(swatches);
    const UID black = swatches->GetBlackSwatchUID(), none = swatches->GetNoneSwatchUID();
    EXPECT_EQ(swatches->FindSwatch(ZelString("Black")), black);
    EXPECT_EQ(swatches->FindSwatch(ZelString("None")), none);
    EXPECT_EQ(db->GetClass(none), kNoneSwatchBoss);
    EXPECT_TRUE(lists->IsBlackSwatch(UIDRef(db, black)));
    EXPECT_FALSE(lists->IsBlackSwatch(UIDRef(db, none)));
    Utils<ISwatchUtils> utils;
    const double blackKind = 0, noneKind = 1;
    EXPECT_TRUE(utils->IsReservedSwatch(UIDRef(db, none), nullptr, nullptr));
    EXPECT_TRUE(utils->IsReservedSwatch(UIDRef(db, black), &blackKind, nullptr));
    EXPECT_FALSE(utils->IsReservedSwatch(UIDRef(db, black), &noneKind, nullptr));

    const int32_t count = swatches->CountSwatches();
    swatches->RemoveSwatch(black);
    EXPECT_EQ(swatches->CountSwatches(), count) << "reserved swatches stay";
    const UID red = db->NewUID(kColorSwatchBoss);
    swatches->AddSwatch(red);
    swatches->AddSwatch(red);
    EXPECT_EQ(swatches->CountSwatches(), count + 1);
    EXPECT_EQ(swatches->GetNthSwatchUID(count), red);
    EXPECT_FALSE(utils->IsReservedSwatch(UIDRef(db, red), nullptr, nullptr));

    InterfacePtr<ISwatchList> session(lists->QuerySwatchList(nullptr));
    EXPECT_FALSE(session) << "no database, no list";
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

} // namespace
