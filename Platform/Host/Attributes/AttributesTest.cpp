// Attribute lists over host attribute objects (two flag classes of the
// test's own): one member per class in class order, shared by copies,
// their stream form read back, classes the host cannot make passed over,
// damaged streams refused; the host's text attributes, every class made and
// every kind of value kept through the stream form; the reserved swatches
// and root styles of a new document, and the style-creating commands.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The flags' numbers matter: 0xfe80 sorts before 0xfe81, so kFlagA is member 0 of a list even when
// it is applied after kFlagB. The same numbers also serve as the IIDs under which the flags are
// asked for their value.
constexpr ClassID kFlagA{0xfe80};
constexpr ClassID kNamedBoss{0xfe83};
constexpr ClassID kFlagB{0xfe81};
// SetUp registers no class under this number, so CreateObject has nothing to build for it.
constexpr ClassID kUnknownClass{0xfe8f};
// A flag the test adds to the run style, as a plug-in's add-in would be.
constexpr ZelIID kRunStyleFlag{0xfe82};

// Every test gets a freshly started host with the core parts and a few classes of the test's own.
// SetUp stops at its first failed assertion, and the registration steps report trouble as text, so
// an empty string means success.
class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable points into this test's temporary folder and is set before the host starts;
        // TearDown removes it so that the path does not reach the next test.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterCoreParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            std::string e;
            for (ClassID cls : {kFlagA, kFlagB}) {
                // Each flag class answers IBoolData under an IID equal to its class number rather
                // than under the interface's default IID. Flag and ValueOf rely on this when they
                // build ZelIID(cls.Get()).
                r.InterfaceType(ZelIID(cls.Get()), IBoolData::kDefaultIID);
                e += r.Class(cls, host::kAttributeBaseBoss, {{cls.Get(), host::kAttributeFlagImpl.Get()}});
            }
            // A stored object named through the host's persistent name 0x13c.
            e += r.Class(kNamedBoss, kInvalidClass, {{IStringData::kDefaultIID.Get(), host::kStyleNameImpl.Get()}, {0x130, 0x14f}});
            r.InterfaceType(kRunStyleFlag, IBoolData::kDefaultIID);
            // This adds to a class the core parts have already registered instead of making a new
            // one, and reuses the attribute flag's implementation for a value that is not an
            // attribute.
            r.AddIn(kRunStyleBoss, {{kRunStyleFlag.Get(), host::kAttributeFlagImpl.Get()}});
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
    // Makes an attribute of one of the flag classes, sets it and returns it as a plain object,
    // ready for ApplyAttribute. If the class cannot be made, the result is a null pointer.
    static InterfacePtr<IZelUnknown> Flag(ClassID cls, bool16 value)
    {
        InterfacePtr<IBoolData> flag(static_cast<IBoolData*>(CreateObject(cls, ZelIID(cls.Get()))));
        if (flag)
            flag->Set(value);
        return InterfacePtr<IZelUnknown>(flag, IID_IZELUNKNOWN);
    }
    // A missing member and a member set to false both give kFalse, so a test that expects false
    // must also check that the class is in the list.
    static bool16 ValueOf(const AttributeBossList& list, ClassID cls)
    {
        InterfacePtr<IBoolData> flag(static_cast<IBoolData*>(list.QueryByClassID(cls, ZelIID(cls.Get()))));
        return flag ? flag->Get() : kFalse;
    }
    // ReadWrite serves both directions, and the stream decides which: a MemoryStream built on a
    // vector pointer collects bytes, one built on a span supplies them. That is why the list
    // cannot be const here.
    static std::vector<uint8_t> Bytes(AttributeBossList& list)
    {
        std::vector<uint8_t> bytes;
        host::MemoryStream out(&bytes);
        list.ReadWrite(&out);
        return bytes;
    }

    // The folder is declared ahead of the host because members are destroyed in reverse order: the
    // host goes first, while its files' folder still exists.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(AttributesTest, AListHoldsOneMemberPerClassInOrderAndCopiesShareThem)
{
    AttributeBossList list;
    // B, A and B again: three calls for two classes. The last call replaces B's true with false,
    // and A moves in front, so the list ends as A true, B false.
    list.ApplyAttribute(Flag(kFlagB, kTrue));
    list.ApplyAttribute(Flag(kFlagA, kTrue));
    list.ApplyAttribute(Flag(kFlagB, kFalse));
    ASSERT_EQ(list.CountBosses(), 2);
    EXPECT_EQ(list.GetClassN(0), kFlagA);
    EXPECT_EQ(list.GetClassN(1), kFlagB);
    // Index 2 is one past the last member; asking for it gives the invalid class rather than an
    // error.
    EXPECT_EQ(list.GetClassN(2), kInvalidClass);
    EXPECT_FALSE(ValueOf(list, kFlagB)) << "the later one replaced the first";

    // This object answers no interface at all, so the host's identity query finds nothing behind
    // it. It lives on the stack, hence the empty reference counting.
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
    // Applying to the copy puts a new object in the copy's place for the class; it does not write
    // into the shared member. Otherwise the original's A would turn false as well.
    copy.ApplyAttribute(Flag(kFlagA, kFalse));
    EXPECT_FALSE(copy.IsEqual(list)) << "equal classes, a different value";
    EXPECT_TRUE(ValueOf(list, kFlagA)) << "the original keeps its member";
    // Members are cleared by class and not by value: the copy's A is false while the list's is
    // true, yet A goes as well as B and nothing is left.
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
        // Equal lists alone would not show whether the reader stopped early. The position must be
        // at the very end, since more data may follow a list in a larger stream.
        EXPECT_EQ(in.Tell(), int64_t(bytes.size())) << "the end mark read";
    }

    // An entry of a class this host cannot make, ahead of one it can.
    std::vector<uint8_t> mixed;
    {
        host::MemoryStream out(&mixed);
        AttributeBossIterator writer(nullptr, &out);
        // Entry and section calls nest: sections lie inside an entry, and each Begin is matched by
        // its End before the next one opens. Close comes last.
        writer.BeginEntry(kUnknownClass);
        writer.BeginSection(ImplementationID(0x777));
        // The section's four bytes mean nothing to the host. The reader has to get past them by
        // the entry's own bounds, because no implementation is there to consume them.
        int32_t junk = 0x5a5a5a5a;
        out.XferInt32(junk);
        writer.EndSection();
        writer.EndEntry();
        InterfacePtr<IZelUnknown> b(list.QueryBossN(1, IID_IZELUNKNOWN));
        // WriteBoss adds a whole entry of its own, so it is called between the entries written by
        // hand and never inside one.
        ASSERT_TRUE(AttributeBossUtilities::WriteBoss(writer, b));
        writer.Close();
    }
    AttributeBossList read;
    host::MemoryStream in{std::span<const uint8_t>(mixed)};
    read.ReadWrite(&in);
    // Only flag B comes back. ReadBoss answers null for the unknown class without failing the
    // stream, so reading goes on to the next entry and the state stays good.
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
        // SIZE_MAX is never below the size, so the two cut cases skip the patch. Only the case
        // that keeps all the bytes has byte 10 overwritten.
        if (d.patchAt < bad.size())
            bad[d.patchAt] = 0xff;
        // The target starts as a filled copy. Ending with no members therefore shows that a failed
        // read empties the list and does not leave old or partly read members behind.
        AttributeBossList damaged(list);
        host::MemoryStream badIn{std::span<const uint8_t>(bad)};
        damaged.ReadWrite(&badIn);
        EXPECT_EQ(damaged.CountBosses(), 0);
        EXPECT_EQ(badIn.GetStreamState(), kStreamStateFailed);
    }
}

TEST_F(AttributesTest, EveryTextAttributeClassIsMadeAndEveryKindOfValueStreams)
{
    const auto classes = host::TextAttributeClasses();
    // The count is fixed on purpose: adding or removing a text-attribute class means changing it
    // here, and the sum of levels below as well if the class belongs to paragraphs.
    ASSERT_EQ(classes.size(), 100u);
    int32_t paragraphLevel = 0;
    for (const auto& [cls, iid] : classes) {
        // The object is asked for under its value interface directly, so a class registered with
        // the wrong interface fails here and not later when a value is cast.
        InterfacePtr<IZelUnknown> object(static_cast<IZelUnknown*>(CreateObject(cls, iid)));
        ASSERT_TRUE(object) << std::hex << cls.Get() << " under " << iid.Get();
        InterfacePtr<IAttributeReporter> reporter(object, IAttributeReporter::kDefaultIID);
        ASSERT_TRUE(reporter) << std::hex << cls.Get();
        // With levels of 0 and 1 the sum is simply the number of paragraph classes: 54 of the 100,
        // which leaves 46 character classes at level 0.
        paragraphLevel += reporter->GetLevel();
    }
    EXPECT_EQ(paragraphLevel, 54) << "the paragraph attributes answer level 1";
    struct Level {
        uint32_t cls;
        int32_t level;
    } levels[] = {{0x1b03, 0}, {0x1b05, 1}, {0x1b1b, 0}, {0x1b18, 1}};
    // The sum would stay at 54 if one paragraph and one character class swapped levels, so two of
    // each kind are checked by number.
    for (const Level& l : levels) {
        InterfacePtr<IAttributeReporter> reporter(
            static_cast<IAttributeReporter*>(CreateObject(ClassID(l.cls), IAttributeReporter::kDefaultIID)));
        EXPECT_EQ(reporter->GetLevel(), l.level) << std::hex << l.cls;
    }

    // The first class of each value interface, its value set away from
    // zero; the enumerations are 32-bit numbers.
    TabStopTable tabs;
    // The stops go in with the larger position first, and differ in every field, one with an empty
    // last text. A field dropped or mixed up between stops makes the comparison fail.
    tabs.Insert(TabStop{72, 3, u',', 2, u"._"});
    tabs.Insert(TabStop{36, 0, u'.', 0, u""});
    // One way to set a value and one way to recognise it again. Both take the object as
    // IZelUnknown and cast it without a query, which is valid only because the object was created
    // under that very value interface.
    struct Value {
        std::function<void(IZelUnknown*)> set;
        std::function<bool(IZelUnknown*)> holds;
    };
    // The keys are interface numbers, not class numbers, although the ranges overlap: class 0x1b03
    // holds a real number under interface 0x1b06, while key 0x1b03 here means ITextAttrClassID.
    // The boolean entry stores 7 and expects kTrue back, so any nonzero value must be brought to
    // kTrue.
    const std::map<uint32_t, Value> values = {
        {0x1b01, {[](IZelUnknown* o) { static_cast<ITextAttrUID*>(o)->Set(UID(77)); },
                  [](IZelUnknown* o) { return static_cast<ITextAttrUID*>(o)->Get() == UID(77); }}},
        {0x1b02, {[](IZelUnknown* o) { static_cast<ITextAttrBoolean*>(o)->Set(bool16(7)); },
                  [](IZelUnknown* o) { return static_cast<ITextAttrBoolean*>(o)->Get() == kTrue; }}},
        {0x1b03, {[](IZelUnknown* o) { static_cast<ITextAttrClassID*>(o)->Set(ClassID(0x2a)); },
                  [](IZelUnknown* o) { return static_cast<ITextAttrClassID*>(o)->Get() == ClassID(0x2a); }}},
        {0x1b05, {[&](IZelUnknown* o) { static_cast<ITextAttrTabs*>(o)->Set(tabs); },
                  [&](IZelUnknown* o) { return static_cast<ITextAttrTabs*>(o)->Get() == tabs; }}},
        {0x1b06, {[](IZelUnknown* o) { static_cast<ITextAttrRealNumber*>(o)->Set(11.5); },
                  [](IZelUnknown* o) { return static_cast<ITextAttrRealNumber*>(o)->Get() == 11.5; }}},
        {0x1b07, {[](IZelUnknown* o) { static_cast<ITextAttrInt16*>(o)->Set(int16_t(-2)); },
                  [](IZelUnknown* o) { return static_cast<ITextAttrInt16*>(o)->Get() == -2; }}},
        {0x1b0d, {[](IZelUnknown* o) { static_cast<ITextAttrFont*>(o)->Set(ZelString("Bold"), {0x10000, -0x8000}); },
                  [](IZelUnknown* o) {
                      // The style name, the number of design values and the negative second value
                      // are all checked, so a lost sign or a shortened list shows.
                      auto* f = static_cast<ITextAttrFont*>(o);
                      return f->GetStyleName() == ZelString("Bold") && f->CountDesignValues() == 2 &&
                             f->GetDesignValues()[1] == -0x8000;
                  }}},
        {0x1b12, {[](IZelUnknown* o) { static_cast<ITextAttrPoint*>(o)->Set(1.5, -2); },
                  [](IZelUnknown* o) {
                      auto* p = static_cast<ITextAttrPoint*>(o);
                      return p->GetX() == 1.5 && p->GetY() == -2;
                  }}},
    };
    // Used for every interface that has no entry in the map. The value is negative so that a sign
    // lost on the way through the stream would be noticed.
    const Value enumeration{[](IZelUnknown* o) { static_cast<ITextAttrInt32*>(o)->Set(-3); },
                            [](IZelUnknown* o) { return static_cast<ITextAttrInt32*>(o)->Get() == -3; }};
    struct Kind {
        uint32_t cls, iid;
        const Value* value;
    };
    std::vector<Kind> all;
    std::set<uint32_t> seen;
    for (const auto& [cls, iid] : classes) {
        // insert reports false in second when the interface was met before, so only the first
        // class of each interface is kept.
        if (!seen.insert(iid.Get()).second)
            continue;
        auto v = values.find(iid.Get());
        // The pointers refer to entries of the map and to the enumeration value, both of which
        // live until the test ends; map entries do not move.
        all.push_back({cls.Get(), iid.Get(), v == values.end() ? &enumeration : &v->second});
    }
    EXPECT_EQ(all.size(), 20u) << "every value interface but the wide string has a class";

    AttributeBossList list;
    for (const Kind& k : all) {
        InterfacePtr<IZelUnknown> value(static_cast<IZelUnknown*>(CreateObject(ClassID(k.cls), ZelIID(k.iid))));
        ASSERT_TRUE(value) << std::hex << k.cls;
        // The value is set before the object joins the list, because the list shares its members
        // with copies and does not expect them to change afterwards.
        k.value->set(value);
        list.ApplyAttribute(value);
    }
    const std::vector<uint8_t> bytes = Bytes(list);
    AttributeBossList back;
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    back.ReadWrite(&in);
    ASSERT_EQ(back.CountBosses(), int32_t(all.size()));
    // CompletelyEqual sees only written bytes, so a value that its implementation never wrote
    // could still compare equal. The loop after it therefore asks each object for the value
    // itself.
    EXPECT_TRUE(back.IsEqual(list));
    for (const Kind& k : all) {
        InterfacePtr<IZelUnknown> value(back.QueryByClassID(ClassID(k.cls), ZelIID(k.iid)));
        ASSERT_TRUE(value) << std::hex << k.cls;
        EXPECT_TRUE(k.value->holds(value)) << std::hex << k.cls;
    }

    // A tab stop count far beyond the bytes fails the stream, allocating
    // nothing for it.
    ClassID tabsClass = kInvalidClass;
    // The class is looked up by its interface rather than written as a number, so the damaged
    // stream keeps aiming at the tab implementation if class numbers change.
    for (const auto& [cls, iid] : classes)
        if (iid == ITextAttrTabs::kDefaultIID)
            tabsClass = cls;
    std::vector<uint8_t> bad;
    {
        host::MemoryStream out(&bad);
        AttributeBossIterator writer(nullptr, &out);
        writer.BeginEntry(tabsClass);
        writer.BeginSection(host::kTextAttrTabsImpl);
        // The section holds these four bytes and nothing else, while the count claims more than
        // two thousand million stops. The reader must refuse the count before it reserves room for
        // it.
        uint32_t count = 0x7fffffff;
        out.XferUInt32(count);
        writer.EndSection();
        writer.EndEntry();
        writer.Close();
    }
    AttributeBossList damaged;
    host::MemoryStream badIn{std::span<const uint8_t>(bad)};
    damaged.ReadWrite(&badIn);
    EXPECT_EQ(damaged.CountBosses(), 0);
    EXPECT_EQ(badIn.GetStreamState(), kStreamStateFailed);

    // Here class and value interface happen to share the number 0x1b01.
    InterfacePtr<IZelUnknown> zero(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b01), ZelIID(0x1b01))));
    InterfacePtr<ITextAttrUID> unset(zero, ITextAttrUID::kDefaultIID);
    EXPECT_EQ(unset->Get(), kInvalidUID) << "a value starts at zero";
}

TEST_F(AttributesTest, ANewDocumentHasItsReservedSwatches)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    // New fills in the reference and answers 0 for success; the assertion stops the test before a
    // database that was never made is used.
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(db));
    ASSERT_TRUE(swatches);
    const UID black = swatches->GetBlackSwatchUID(), none = swatches->GetNoneSwatchUID();
    // The same swatch must be reached in two ways, by its name and through the list's own getter.
    EXPECT_EQ(swatches->FindSwatch(ZelString("Black")), black);
    EXPECT_EQ(swatches->FindSwatch(ZelString("None")), none);
    EXPECT_EQ(db->GetClass(none), kNoneSwatchBoss);
    EXPECT_TRUE(lists->IsBlackSwatch(UIDRef(db, black)));
    EXPECT_FALSE(lists->IsBlackSwatch(UIDRef(db, none)));
    Utils<ISwatchUtils> utils;
    // The second argument narrows the question to one kind of reserved swatch and is passed by
    // address; null accepts either kind. Black is reserved as kind 0 but not as kind 1.
    const double blackKind = 0, noneKind = 1;
    EXPECT_TRUE(utils->IsReservedSwatch(UIDRef(db, none), nullptr, nullptr));
    EXPECT_TRUE(utils->IsReservedSwatch(UIDRef(db, black), &blackKind, nullptr));
    EXPECT_FALSE(utils->IsReservedSwatch(UIDRef(db, black), &noneKind, nullptr));

    const int32_t count = swatches->CountSwatches();
    swatches->RemoveSwatch(black);
    EXPECT_EQ(swatches->CountSwatches(), count) << "reserved swatches stay";
    // A new UID is only an object in the database and joins the list through AddSwatch. Adding it
    // twice counts once, and since indexes start at 0, the old count is the index of the new last
    // swatch.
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

// Tints, gradients and Lab colours of a document's list: a tint takes its
// base's colour at its percentage (a tint of a tint the product), is found
// among the base's tints, and every kind keeps through the saved file.
TEST_F(AttributesTest, TintsGradientsAndLabColoursAreSwatchesThatKeep)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(db));
    const UID red = lists->CreateColorSwatch(db, "Red", kProcessColor, kColorSpaceKindCMYK, {0, 1, 1, 0});
    // L and b are out of range on purpose: 150 becomes 100 and -200 becomes -128, while a stays at
    // 30 because it is in range.
    const UID clay = lists->CreateColorSwatch(db, "Clay", kProcessColor, kColorSpaceKindLab, {150, 30, -200});
    ASSERT_NE(red, kInvalidUID);
    ASSERT_NE(clay, kInvalidUID);
    // Refused because Lab needs three components. The empty name is not the reason: the loop below
    // makes Lab swatches without a name.
    EXPECT_EQ(lists->CreateColorSwatch(db, "", kProcessColor, kColorSpaceKindLab, {1, 2}), kInvalidUID);
    InterfacePtr<IColorData> lab(db, clay, IColorData::kDefaultIID);
    EXPECT_EQ(lab->GetComponent(0), 100) << "L clamped to 0-100";
    EXPECT_EQ(lab->GetComponent(2), -128) << "b clamped to -128-127";
    // Drawn through sRGB (D50 white): mid gray, and the sRGB red.
    struct Drawn {
        std::vector<double> lab;
        std::vector<float> rgb;
    } drawn[] = {{{50, 0, 0}, {0.4663f, 0.4663f, 0.4663f}}, {{54.29, 80.80, 69.89}, {1, 0, 0}}};
    for (const Drawn& d : drawn) {
        // The swatch is made and its colour opened in one expression; a refused swatch would give
        // a null pointer here.
        InterfacePtr<IColorData> color(
            db, lists->CreateColorSwatch(db, "", kProcessColor, kColorSpaceKindLab, d.lab), IColorData::kDefaultIID);
        std::vector<float> rgb;
        // The caller owns the colour space that comes back and releases it below. The vector
        // receives the components that belong to that space, which are RGB and not the Lab
        // numbers.
        BlitwellObject space = color->NewColorSpace(&rgb);
        EXPECT_EQ(BlitwellColorSpaceGetFamily(space), kBlitwellFamilyRGB);
        BlitwellObjectRelease(space);
        ASSERT_EQ(rgb.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(rgb[i], d.rgb[i], 2e-3) << d.lab[0] << " component " << i;
        // A spot ink of the colour: its plate's alternate (RGB) takes the
        // drawn tints, never the Lab numbers.
        const std::string name = "Lab spot " + std::to_string(d.lab[0]);
        // The name includes L, so each turn makes a spot colour with a name of its own and does
        // not meet the ink of the turn before.
        InterfacePtr<IColorData> spot(
            db, lists->CreateColorSwatch(db, name.c_str(), kSpotColor, kColorSpaceKindLab, d.lab), IColorData::kDefaultIID);
        ASSERT_TRUE(spot);
        const std::vector<float> tints = spot->GetAlternateTints();
        ASSERT_EQ(tints.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(tints[i], d.rgb[i], 2e-3) << name << " component " << i;
    }
    EXPECT_EQ(InterfacePtr<IColorData>(db, red, IColorData::kDefaultIID)->GetAlternateTints(),
              (std::vector<float>{0, 1, 1, 0}))
        << "other spaces: the components themselves";

    const UID half = lists->CreateTintSwatch(db, red, 50);
    // Half of a half: 50 % of 50 % is 25 % of red. The checks below show that it is kept as a tint
    // of red and not of the first tint: it is listed among red's tints at 25, is named after red,
    // and its second component is 1 times 0.25.
    const UID quarter = lists->CreateTintSwatch(db, half, 50);
    ASSERT_NE(half, kInvalidUID);
    ASSERT_NE(quarter, kInvalidUID);
    EXPECT_EQ(lists->CreateTintSwatch(db, red, 100), kInvalidUID) << "100 % is the base itself";
    EXPECT_EQ(lists->CreateTintSwatch(db, swatches->GetNoneSwatchUID(), 50), kInvalidUID) << "no colour";
    using Tints = std::vector<std::pair<UID, double>>;
    EXPECT_EQ(lists->GetTintSwatches(db, red), (Tints{{half, 50}, {quarter, 25}}));
    EXPECT_EQ(InterfacePtr<ISwatchColor>(db, quarter, ISwatchColor::kDefaultIID)->GetSwatchName(), ZelString("Red 25%"));
    EXPECT_EQ(InterfacePtr<IColorData>(db, quarter, IColorData::kDefaultIID)->GetComponent(1), 0.25);

    // The None swatch has no colour to blend, so it cannot be a stop. A tint can, and is returned
    // as it is without a new swatch.
    EXPECT_EQ(lists->PrepareGradientStop(db, swatches->GetNoneSwatchUID()), kInvalidUID);
    EXPECT_EQ(lists->PrepareGradientStop(db, half), half);
    // Each row breaks one rule and keeps the others. The midpoints are always made as long as the
    // positions, so the unequal row differs only between its two stops and its one position.
    struct Refused {
        const char* why;
        std::vector<UID> stops;
        std::vector<double> positions;
        int32_t type;
    } refused[] = {
        {"one stop", {red}, {0}, kGradientLinear},
        {"unequal lists", {red, half}, {0}, kGradientLinear},
        {"a stop without colour", {red, swatches->GetNoneSwatchUID()}, {0, 100}, kGradientLinear},
        {"an unknown type", {red, half}, {0, 100}, 3},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(lists->CreateGradientSwatch(db, "G", r.type, r.stops, r.positions,
                                              std::vector<double>(r.positions.size(), 50)),
                  kInvalidUID)
            << r.why;
    // The first position is below the range, which does not refuse the gradient: -5 is stored as
    // 0, as the check after the save shows.
    const UID gradient = lists->CreateGradientSwatch(db, "Fade", kGradientRadial, {red, clay}, {-5, 100}, {50, 30});
    ASSERT_NE(gradient, kInvalidUID);
    EXPECT_EQ(db->GetClass(gradient), kGradientSwatchBoss);
    EXPECT_EQ(swatches->FindSwatch("Fade"), gradient);

    Utils<ISwatchUtils> utils;
    // A plain colour counts as 100 %, while -1 means that the question has no answer, be it for
    // None, for a gradient or for no swatch at all.
    const struct {
        const char* name;
        UID swatch;
        double tint;
    } tints[] = {{"a tint", quarter, 25}, {"a plain colour", red, 100}, {"None", swatches->GetNoneSwatchUID(), -1},
                 {"a gradient", gradient, -1}, {"no swatch", kInvalidUID, -1}};
    for (const auto& t : tints)
        EXPECT_EQ(utils->GetSwatchTint(UIDRef(db, t.swatch)), t.tint) << t.name;

    const SysFile file(m_folder.Path() + "/Colours.vdoc");
    ASSERT_EQ(handler->SaveAs(document, &file, IDocFileHandler::kSuppressUI, 0), 0);
    // Revert reads the saved file again and may change the reference, so the database is fetched
    // anew. The UIDs survive the file, which is why red, clay, quarter and gradient can still be
    // used with the new database, unlike the interface pointers opened before.
    ASSERT_EQ(handler->Revert(&document, IDocFileHandler::kSuppressUI), 0);
    db = document.GetDataBase();
    InterfacePtr<IGradientData> fade(db, gradient, IGradientData::kDefaultIID);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->GetFillType(), kGradientRadial);
    EXPECT_EQ(fade->CountStops(), 2);
    EXPECT_EQ(fade->GetStopColor(1), clay);
    EXPECT_EQ(fade->GetStopPosition(0), 0) << "positions clamped to 0-100";
    EXPECT_EQ(fade->GetMidpoint(1), 30);
    EXPECT_EQ(InterfacePtr<ISwatchTint>(db, quarter, ISwatchTint::kDefaultIID)->GetTint(), 25);
    // The reference leads to red itself although the tint was made from the half tint.
    EXPECT_EQ(InterfacePtr<ISwatchReference>(db, quarter, ISwatchReference::kDefaultIID)->GetReferenceUID(), red);
    EXPECT_EQ(InterfacePtr<IColorData>(db, clay, IColorData::kDefaultIID)->GetComponent(1), 30);

    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

TEST_F(AttributesTest, ANewDocumentsTextDefaultsHoldEveryClassAtItsDefault)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    // The document object is the database's root, and it names the workspace that holds both the
    // text defaults and the swatch list used below.
    InterfacePtr<IDocument> doc(db, db->GetRootUID(), IDocument::kDefaultIID);
    const UID workspace = doc->GetDocWorkSpace();
    InterfacePtr<ITextAttributes> defaults(db, workspace, ITextAttributes::kDefaultIID);
    ASSERT_TRUE(defaults);
    const auto classes = host::TextAttributeClasses();
    // Equal counts together with a hit for every class mean that the defaults hold each class once
    // and nothing else.
    EXPECT_EQ(defaults->GetList()->CountBosses(), int32_t(classes.size()));
    for (const auto& [cls, iid] : classes) {
        InterfacePtr<IZelUnknown> attribute(defaults->QueryByClassID(cls, iid));
        EXPECT_TRUE(attribute) << std::hex << cls.Get();
    }

    // The class number picks the attribute and the IID its value interface; both must fit for the
    // cast to be right.
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        defaults->QueryByClassID(ClassID(0x1b03), ITextAttrRealNumber::kDefaultIID)));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->Get(), 12);
    InterfacePtr<ITextAttrBoolean> ligatures(static_cast<ITextAttrBoolean*>(
        defaults->QueryByClassID(ClassID(0x1b08), ITextAttrBoolean::kDefaultIID)));
    EXPECT_TRUE(ligatures->Get());
    InterfacePtr<ISwatchList> swatches(db, workspace, ISwatchList::kDefaultIID);
    InterfacePtr<ITextAttrUID> fill(static_cast<ITextAttrUID*>(
        defaults->QueryByClassID(ClassID(0x1b01), ITextAttrUID::kDefaultIID)));
    InterfacePtr<ITextAttrUID> stroke(static_cast<ITextAttrUID*>(
        defaults->QueryByClassID(ClassID(0x1b12), ITextAttrUID::kDefaultIID)));
    // The expected UIDs come from this workspace's list and not from constants, since they are
    // only meaningful inside this one database.
    EXPECT_EQ(fill->Get(), swatches->GetBlackSwatchUID()) << "the document's own swatches";
    EXPECT_EQ(stroke->Get(), swatches->GetNoneSwatchUID());
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

// The persistent name keeps the text's script and translatable mark through
// a saved document; a name of the default kind reads back as one.
TEST_F(AttributesTest, PersistentNamesKeepTheirScriptAndTranslatableMark)
{
    // The rows vary script and mark separately and then together, so a name that stored only one
    // of them, or tied one to the other, fails in at least one row.
    const struct {
        const char* text;
        int16_t script;
        bool16 translatable;
    } cases[] = {
        {"Body", ZelString::kDefaultScript, kFalse},
        {"\xe8\xa6\x8b\xe5\x87\xba\xe3\x81\x97", ZelString::kJapaneseScript, kFalse},
        {"Key", ZelString::kDefaultScript, kTrue},
        {"", ZelString::kJapaneseScript, kTrue},
    };
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    std::vector<UID> named;
    // All the names are made and set inside one transaction, which is ended before the database is
    // saved.
    db->BeginTransaction("Names");
    for (const auto& c : cases) {
        named.push_back(db->NewUID(kNamedBoss));
        ZelString name(c.text);
        name.SetScript(c.script);
        name.SetTranslatable(c.translatable);
        // The temporary pointer lets go of the object at the end of the statement, so no interface
        // is still held when the document is closed.
        InterfacePtr<IStringData>(db, named.back(), IStringData::kDefaultIID)->Set(name);
    }
    db->EndTransaction();
    const std::string path = m_folder.Path() + "/names.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(path)));
    // Closing and opening again makes the names come from the file and not from objects still in
    // memory. The old database pointer is useless after the close and is replaced below.
    ASSERT_EQ(handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    ASSERT_EQ(handler->Open(SysFile(path), &document), 0);
    db = document.GetDataBase();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The UIDs were collected in the order of the cases, so one index serves both lists, and
        // they name the same objects in the reopened file.
        InterfacePtr<IStringData> name(db, named[i], IStringData::kDefaultIID);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->GetString(), ZelString(cases[i].text));
        EXPECT_EQ(name->GetString().GetScript(), cases[i].script);
        EXPECT_EQ(name->GetString().GetTranslatable(), cases[i].translatable);
    }
}

TEST_F(AttributesTest, StylesAreCreatedByNameInTheirKindsTableAndUndone)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    const UID workspace = doc->GetDocWorkSpace();
    // Both tables sit on the same workspace object and have the same C++ interface; only the IID
    // tells them apart. Using the default IID for character styles would silently reach the
    // paragraph table.
    InterfacePtr<IStyleNameTable> paragraphs(db, workspace, IStyleNameTable::kDefaultIID);
    InterfacePtr<IStyleNameTable> characters(db, workspace, IID_ICHARSTYLENAMETABLE);
    ASSERT_TRUE(paragraphs && characters);
    const UID root = paragraphs->GetRootStyleUID();
    EXPECT_EQ(paragraphs->FindEntryByName("[No paragraph style]"), root);
    EXPECT_EQ(characters->FindEntryByName("[No character style]"), characters->GetRootStyleUID());
    EXPECT_EQ(characters->FindEntryByName("[No paragraph style]"), kInvalidUID) << "each kind its own table";
    InterfacePtr<IStyleInfo> rootInfo(db, root, IStyleInfo::kDefaultIID);
    EXPECT_TRUE(rootInfo->IsParagraphStyle());
    EXPECT_EQ(rootInfo->GetNextStyle(), root);

    // A real-number attribute of class 0x1b03, made under its value interface 0x1b06 and set to
    // 14, is the only formatting the new styles carry.
    InterfacePtr<IZelUnknown> size(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b03), ZelIID(0x1b06))));
    InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(14);
    AttributeBossList attributes;
    attributes.ApplyAttribute(size);

    Utils<ICmdUtils> cmds;
    // The command carries the new style's data on two interfaces of its own, the style information
    // and the attributes, and its item is the workspace whose table receives the style. The answer
    // is taken before the global error is cleared.
    auto create = [&](ClassID kind, const char* name) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kind));
        InterfacePtr<IStyleInfo> data(cmd, IStyleInfo::kDefaultIID);
        data->SetName(name);
        data->SetBasedOn(root);
        data->SetShortcut(0x31, 2);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(attributes);
        cmd->SetItemList(UIDList(db, {workspace}));
        const int32_t answer = cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0); // a failure is the test's to see, not the next command's
        return answer;
    };
    ASSERT_EQ(create(kCreateParaStyleCmdBoss, "Body"), 0);
    const UID body = paragraphs->FindEntryByName("Body");
    ASSERT_NE(body, kInvalidUID);
    InterfacePtr<IStyleInfo> info(db, body, IStyleInfo::kDefaultIID);
    EXPECT_TRUE(info->IsParagraphStyle());
    EXPECT_EQ(info->GetBasedOn(), root);
    int32_t key = 0, modifiers = 0;
    // Key and modifiers come back through pointers; they start at 0, so the expected values can
    // only come from the style.
    info->GetShortcut(&key, &modifiers);
    EXPECT_EQ(key, 0x31);
    EXPECT_EQ(modifiers, 2);
    InterfacePtr<ITextAttributes> bodyAttributes(db, body, ITextAttributes::kDefaultIID);
    // The lists are compared by value: the style must hold attributes equal to those the command
    // was given.
    EXPECT_TRUE(bodyAttributes->GetList()->IsEqual(attributes));
    // Both pointers into the style are dropped here because the undo further down removes the
    // style from the database.
    info = InterfacePtr<IStyleInfo>();
    bodyAttributes = InterfacePtr<ITextAttributes>();

    EXPECT_EQ(create(kCreateParaStyleCmdBoss, "Body"), 1) << "a name the table has already";
    EXPECT_EQ(create(kCreateParaStyleCmdBoss, ""), 1) << "no name";
    // The root style and one Body: neither refused command left an entry behind.
    EXPECT_EQ(paragraphs->GetNumStyles(), 2);
    ASSERT_EQ(create(kCreateCharStyleCmdBoss, "Body"), 0) << "the character table is another";
    EXPECT_NE(characters->FindEntryByName("Body"), kInvalidUID);

    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("New Character Style"));
    // The refused commands are not on the undo stack, so the first undo takes back the character
    // style and the second the paragraph style. Redo then brings the paragraph style back under
    // the same UID.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(characters->FindEntryByName("Body"), kInvalidUID);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(paragraphs->FindEntryByName("Body"), kInvalidUID);
    EXPECT_FALSE(db->IsValidUID(body));
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(paragraphs->FindEntryByName("Body"), body);
    // The interfaces held on the document's objects are released before the document is closed
    // under them.
    paragraphs = InterfacePtr<IStyleNameTable>();
    characters = InterfacePtr<IStyleNameTable>();
    rootInfo = InterfacePtr<IStyleInfo>();
    doc = InterfacePtr<IDocument>();
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

// The defaults command gives a workspace's text defaults attributes; the
// style edit gives a style its data and attributes. Each is one undo step,
// and an item of another kind or a taken name fails with nothing changed.
TEST_F(AttributesTest, DefaultsAndStylesTakeAttributesByCommandAndUndo)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    const UID workspace = InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    Utils<ICmdUtils> cmds;
    // Builds a list with a single size attribute, the one value by which the cases below are told
    // apart.
    auto sized = [](double points) {
        InterfacePtr<IZelUnknown> size(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b03), ZelIID(0x1b06))));
        InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(points);
        AttributeBossList list;
        list.ApplyAttribute(size);
        return list;
    };
    // Works for the workspace and for a style alike, since both answer ITextAttributes. A list
    // without the size gives -1, which matches none of the expected sizes.
    auto sizeIn = [&](UID uid) {
        InterfacePtr<ITextAttributes> attributes(db, uid, ITextAttributes::kDefaultIID);
        InterfacePtr<ITextAttrRealNumber> size(
            static_cast<ITextAttrRealNumber*>(attributes->QueryByClassID(ClassID(0x1b03), ITextAttrRealNumber::kDefaultIID)));
        return size ? size->Get() : -1.0;
    };
    auto nameOf = [&](UID uid) { return InterfacePtr<IStyleInfo>(db, uid, IStyleInfo::kDefaultIID)->GetName().GetPlatformString(); };
    // A null name leaves the command's style data untouched, as the defaults command has no use
    // for it, while an empty name is really passed on. For a style edit the empty name means that
    // the old one stays.
    auto process = [&](ClassID cls, UID item, double points, const char* name) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(cls));
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(sized(points));
        if (name)
            InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        cmd->SetItemList(UIDList(db, {item}));
        const int32_t answer = cmds->ProcessCommand(cmd);
        // Some cases are meant to fail, so the global error is cleared once the answer is saved;
        // otherwise it would carry over to the next command.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return answer;
    };
    InterfacePtr<ICommand> create(cmds->CreateCommand(kCreateParaStyleCmdBoss));
    InterfacePtr<IStyleInfo>(create, IStyleInfo::kDefaultIID)->SetName("Body");
    InterfacePtr<ITextAttributes>(create, ITextAttributes::kDefaultIID)->SetList(sized(9));
    create->SetItemList(UIDList(db, {workspace}));
    ASSERT_EQ(cmds->ProcessCommand(create), 0);
    InterfacePtr<IStyleNameTable> paragraphs(db, workspace, IStyleNameTable::kDefaultIID);
    const UID body = paragraphs->FindEntryByName("Body"), root = paragraphs->GetRootStyleUID();
    // The size is read from the new document, so the expectations do not depend on a fixed
    // default.
    const double defaultSize = sizeIn(workspace);

    // Every row starts from the same state, Body at 9 and the defaults at their own size, and
    // applies a size of 20. A successful row moves exactly one of the two to 20; a refused row
    // moves neither.
    const struct {
        const char* what;
        ClassID cls;
        UID item;
        const char* name; // of the edit's style data; null: none given
        int32_t answer;
        double defaults, body; // sizes after
        const char* bodyName;
    } cases[] = {
        {"the defaults take the size", kTextDefaultsCmdBoss, workspace, nullptr, 0, 20, 9, "Body"},
        {"the defaults' item must be a workspace", kTextDefaultsCmdBoss, body, nullptr, 1, defaultSize, 9, "Body"},
        {"a style edit keeps the name when given none", kEditTextStyleCmdBoss, body, "", 0, defaultSize, 20, "Body"},
        {"a style edit renames", kEditTextStyleCmdBoss, body, "Text", 0, defaultSize, 20, "Text"},
        {"a name another style has", kEditTextStyleCmdBoss, body, "[No paragraph style]", 1, defaultSize, 9, "Body"},
        {"the edit's item must be a style", kEditTextStyleCmdBoss, workspace, "Body", 1, defaultSize, 9, "Body"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken before the command, so a success can be shown to add one step, even
        // where the edit changes both name and size.
        const int32_t steps = cmds->GetUndoCount();
        EXPECT_EQ(process(c.cls, c.item, 20, c.name), c.answer);
        EXPECT_DOUBLE_EQ(sizeIn(workspace), c.defaults);
        EXPECT_DOUBLE_EQ(sizeIn(body), c.body);
        EXPECT_EQ(nameOf(body), c.bodyName);
        // A rename has to reach the name table as well as the style: after the change to Text,
        // looking up that name must lead to the same UID.
        EXPECT_EQ(paragraphs->FindEntryByName(c.bodyName), body);
        EXPECT_EQ(nameOf(root), "[No paragraph style]");
        if (c.answer == 0) {
            ASSERT_EQ(cmds->GetUndoCount(), steps + 1);
            ASSERT_EQ(cmds->Undo(), 0);
        }
        // These checks run for every row. After a success they show that one undo restored
        // everything, after a refusal that nothing was touched, and either way the next row finds
        // its starting state.
        EXPECT_DOUBLE_EQ(sizeIn(workspace), defaultSize) << "undone";
        EXPECT_DOUBLE_EQ(sizeIn(body), 9);
        EXPECT_EQ(nameOf(body), "Body");
    }
    paragraphs = InterfacePtr<IStyleNameTable>();
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

} // namespace

// The run style keeps the database its run lives in and its paragraph's
// alignments, and carries what is added to its class beside them.
TEST_F(AttributesTest, TheRunStyleKeepsItsDatabaseAndAlignmentsAndTakesAddIns)
{
    // A new run style belongs to no database until SetDataBase is called, hence the null before a
    // document is opened.
    InterfacePtr<IRunStyle> style(CreateObjectTyped<IRunStyle>(kRunStyleBoss));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetDataBase(), nullptr);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef doc;
    ASSERT_EQ(handler->New(&doc), 0);
    ASSERT_TRUE(doc.GetDataBase());
    style->SetDataBase(doc.GetDataBase());
    EXPECT_EQ(style->GetDataBase(), doc.GetDataBase());

    // The alignments are reached through a second interface of the same object, so they travel
    // with the run style itself.
    InterfacePtr<ICompositionStyle> paragraph(style, ICompositionStyle::kDefaultIID);
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->GetAlignment(), 0);
    EXPECT_EQ(paragraph->GetLastLineAlignment(), 0);
    // Two different values are used, so storing both alignments in one place or swapping them
    // would be noticed.
    paragraph->SetAlignment(3);
    paragraph->SetLastLineAlignment(1);
    EXPECT_EQ(paragraph->GetAlignment(), 3);
    EXPECT_EQ(paragraph->GetLastLineAlignment(), 1);

    // The flag comes from the add-in that SetUp registered on the run style's class, and is there
    // without any call on this object. It starts as false.
    InterfacePtr<IBoolData> flag(style, kRunStyleFlag);
    ASSERT_TRUE(flag);
    EXPECT_FALSE(flag->Get());
    // Two run styles are two records.
    InterfacePtr<ICompositionStyle> other(CreateObjectTyped<ICompositionStyle>(kRunStyleBoss));
    // The first run style has alignment 3 by now, so 0 here shows that the values belong to the
    // object and are not shared by the class.
    EXPECT_EQ(other->GetAlignment(), 0);
    handler->Close(doc, 0, kFalse, kTrue);
}
