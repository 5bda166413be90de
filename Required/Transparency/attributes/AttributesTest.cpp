// Transparency attributes on page items in a started host: the three
// commands with their bracket and adornments, undo and redo, the effect
// test, the utilities' only-changed applies, the selection's suite over
// mixed selections and the defaults, and the preferences.
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISwatches.h"
#include "Required/Transparency/interfaces/IXPAttributeSuite.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace xptest;
using T = IXPAttributeSuite;

// The bytes the list of items with transparency stores.
std::vector<uint8_t> ListBytes(IXPDocPrefs* prefs)
{
    std::vector<uint8_t> out;
    // ReadWrite serves both directions. A MemoryStream built on a pointer to a vector collects
    // what is written; one built on the vector itself, as in the preferences test, is read from.
    host::MemoryStream s(&out);
    prefs->ReadWrite(&s, kXPDocPrefsImpl);
    return out;
}

// Gives each test its own host with one document, one spread, a red swatch and two frames filled
// with it. Tests may therefore change attributes, the undo history and preferences without
// cleaning up for the next one.
class XPAttributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use m_db without
        // checking it again.
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        m_doc = m_host.NewDocument();
        m_db = m_doc.GetDataBase();
        ASSERT_NE(m_db, nullptr);
        m_spread = m_host.NewSpread(m_db);
        m_red = m_host.NewSwatch(m_db, "Red", false, kColorSpaceKindRGB, {1, 0, 0});
        m_a = m_host.NewFrame(m_db, m_spread, {20, 20, 120, 100}, m_red);
        m_b = m_host.NewFrame(m_db, m_spread, {150, 40, 260, 160}, m_red);
    }
    UIDList Both() const { return UIDList(m_db, {m_a, m_b}); }
    InterfacePtr<IGraphicAttributeList> Attributes(UID item)
    {
        return InterfacePtr<IGraphicAttributeList>(m_db, item, IGraphicAttributeList::kDefaultIID);
    }
    // An item without an adornment list counts as having no adornment, so a missing interface
    // gives false instead of a null call.
    bool HasAdornment(UID item, ClassID cls)
    {
        InterfacePtr<IAdornmentList> list(m_db, item, IAdornmentList::kDefaultIID);
        return list && list->HasAdornment(cls);
    }
    InterfacePtr<IXPDocPrefs> Prefs() { return InterfacePtr<IXPDocPrefs>(m_host.QueryDocPrefs(m_db)); }
    // FindItem answers a position, and a negative one for an item that is not listed; position 0
    // is a hit.
    int32_t Listed(UID item) { return Prefs()->FindItem(item) >= 0; }

    XPHost m_host;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread, m_red, m_a, m_b;
};

// Takes the stored list as bytes before and after the command, then compares undo with the first
// copy and redo with the second. Comparing bytes also catches a changed order or a leftover entry,
// which looking up the two items would miss.
TEST_F(XPAttributes, DropShadowOnTwoItemsIsUndoneAndRedoneWithItsListAndBytes)
{
    InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IImageCache> cache(static_cast<IImageCache*>(session->QueryWorkspace(IImageCache::kDefaultIID)));
    ASSERT_TRUE(cache);
    const std::vector<uint8_t> before = ListBytes(Prefs());

    CXPDropShadowData d;
    d.mode = 1;
    d.opacity = 60;
    // The braces name the fields to apply; the remaining members of d are only carried along.
    ASSERT_EQ(m_host.ApplyShadow(Both(), d, {T::kDropShadowMode, T::kDropShadowOpacity}), 0);
    for (UID item : {m_a, m_b}) {
        int32_t mode = 0;
        double opacity = 0;
        // The getters answer kTrue when the attribute is absent and kFalse when it is stored, so
        // kFalse here means the command really wrote it.
        EXPECT_EQ(XPHost::XP()->GetDropShadowMode(&mode, Attributes(item)), kFalse);
        EXPECT_EQ(mode, 1);
        XPHost::XP()->GetDropShadowOpacity(&opacity, Attributes(item));
        EXPECT_DOUBLE_EQ(opacity, 60);
        EXPECT_TRUE(HasAdornment(item, kXPDropShadowAdornmentBoss));
        // Told by the command, and again when the observer hears of the change.
        EXPECT_EQ(cache->CountChanges(UIDRef(m_db, item), 3), 2);
        EXPECT_EQ(cache->CountChanges(UIDRef(m_db, item), 4), 1);
        EXPECT_TRUE(Listed(item)) << "the post command adds (operation 0)";
    }
    const std::vector<uint8_t> after = ListBytes(Prefs());
    // Without this difference the comparison after undo would pass even if the command had never
    // touched the list.
    EXPECT_NE(after, before);
    ZelString name;
    XPHost::Cmds()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Drop Shadow Parameters");

    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    for (UID item : {m_a, m_b}) {
        // Starts at -1 so that the 0 expected below must have been written by the getter, which
        // supplies the default for an absent attribute.
        int32_t mode = -1;
        EXPECT_EQ(XPHost::XP()->GetDropShadowMode(&mode, Attributes(item)), kTrue) << "absent again";
        EXPECT_EQ(mode, 0);
        EXPECT_FALSE(HasAdornment(item, kXPDropShadowAdornmentBoss));
        EXPECT_FALSE(Listed(item));
    }
    EXPECT_EQ(ListBytes(Prefs()), before);

    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    for (UID item : {m_a, m_b}) {
        int32_t mode = 0;
        XPHost::XP()->GetDropShadowMode(&mode, Attributes(item));
        EXPECT_EQ(mode, 1);
        EXPECT_TRUE(HasAdornment(item, kXPDropShadowAdornmentBoss));
        EXPECT_TRUE(Listed(item));
    }
    EXPECT_EQ(ListBytes(Prefs()), after);
}

// Separates two decisions. The group adornment follows from the opacity attribute being applied,
// whatever its value, while the list holds only items whose transparency has an effect.
TEST_F(XPAttributes, OpacityOfOneHundredHasNoEffectButStillAddsTheGroupAdornment)
{
    CXPTransparencyData d;
    ASSERT_EQ(m_host.ApplyTransparency(Both(), d, {T::kOpacity}), 0);
    EXPECT_TRUE(HasAdornment(m_a, kXPGroupAdornmentBoss));
    EXPECT_FALSE(Listed(m_a)) << "the post command re-evaluates (operation 1)";

    d.opacity = 40;
    // Only m_a gets 40. m_b still carries its stored 100 and must stay off the list.
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {m_a}), d, {T::kOpacity}), 0);
    EXPECT_TRUE(Listed(m_a));
    EXPECT_FALSE(Listed(m_b));
    // Back to opaque: the item has no transparency left and leaves the list.
    d.opacity = 100;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {m_a}), d, {T::kOpacity}), 0);
    EXPECT_FALSE(Listed(m_a));
    // Takes back only the last command, so the opacity of m_a returns from 100 to 40 and the item
    // has an effect again.
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_TRUE(Listed(m_a)) << "undoing the removal adds it again";
}

TEST_F(XPAttributes, VignetteCommandTellsTheCacheAndAddsTheFeather)
{
    InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IImageCache> cache(static_cast<IImageCache*>(session->QueryWorkspace(IImageCache::kDefaultIID)));
    CXPVignetteData d;
    d.mode = 3;
    d.width = 12;
    ASSERT_EQ(m_host.ApplyVignette(UIDList(m_db, {m_b}), d, {T::kVignetteMode, T::kVignetteWidth}), 0);
    // The counts are the reverse of the drop shadow's: here kind 4 is told twice and kind 3 once.
    EXPECT_EQ(cache->CountChanges(UIDRef(m_db, m_b), 4), 2);
    EXPECT_EQ(cache->CountChanges(UIDRef(m_db, m_b), 3), 1);
    EXPECT_TRUE(HasAdornment(m_b, kXPFeatherAdornmentBoss));
    EXPECT_TRUE(Listed(m_b));
    ZelString name;
    XPHost::Cmds()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Vignette Parameters");
}

// NaN and infinite reals in every real field of the three commands, the
// utilities and the defaults: each refused, nothing stored, no undo step.
TEST_F(XPAttributes, NonFiniteRealsAreRefusedEverywhere)
{
    auto xp = XPHost::XP();
    using Getter = bool16 (IXPAttributeUtils::*)(double*, IGraphicAttributeList*);
    // One real field under test: apply sends the value through the matching command, and get reads
    // the same attribute back to show that nothing was stored.
    struct Field {
        const char* what;
        int type;
        Getter get;
        std::function<int32_t(XPHost&, const UIDList&, double)> apply;
    };
    // The shadow opacity, shadow blur and feather width rows also switch the effect on with a
    // valid mode. If a command stored its good fields before refusing the bad one, the adornment
    // check below would notice.
    const Field fields[] = {
        {"opacity", T::kOpacity, &IXPAttributeUtils::GetOpacity,
         [](XPHost& h, const UIDList& l, double v) { CXPTransparencyData d; d.opacity = v; return h.ApplyTransparency(l, d, {T::kOpacity}); }},
        {"shadow opacity", T::kDropShadowOpacity, &IXPAttributeUtils::GetDropShadowOpacity,
         [](XPHost& h, const UIDList& l, double v) { CXPDropShadowData d; d.mode = 1; d.opacity = v;
             return h.ApplyShadow(l, d, {T::kDropShadowMode, T::kDropShadowOpacity}); }},
        {"shadow blur", T::kDropShadowBlurRadius, &IXPAttributeUtils::GetDropShadowBlurRadius,
         [](XPHost& h, const UIDList& l, double v) { CXPDropShadowData d; d.mode = 1; d.blurRadius = v;
             return h.ApplyShadow(l, d, {T::kDropShadowMode, T::kDropShadowBlurRadius}); }},
        {"shadow x offset", T::kDropShadowXOffset, &IXPAttributeUtils::GetDropShadowXOffset,
         [](XPHost& h, const UIDList& l, double v) { CXPDropShadowData d; d.xOffset = v; return h.ApplyShadow(l, d, {T::kDropShadowXOffset}); }},
        {"shadow y offset", T::kDropShadowYOffset, &IXPAttributeUtils::GetDropShadowYOffset,
         [](XPHost& h, const UIDList& l, double v) { CXPDropShadowData d; d.yOffset = v; return h.ApplyShadow(l, d, {T::kDropShadowYOffset}); }},
        {"feather width", T::kVignetteWidth, &IXPAttributeUtils::GetVignetteWidth,
         [](XPHost& h, const UIDList& l, double v) { CXPVignetteData d; d.mode = 3; d.width = v;
             return h.ApplyVignette(l, d, {T::kVignetteMode, T::kVignetteWidth}); }},
        {"feather inner opacity", T::kVignetteInnerOpacity, &IXPAttributeUtils::GetVignetteInnerOpacity,
         [](XPHost& h, const UIDList& l, double v) { CXPVignetteData d; d.innerOpacity = v; return h.ApplyVignette(l, d, {T::kVignetteInnerOpacity}); }},
        {"feather outer opacity", T::kVignetteOuterOpacity, &IXPAttributeUtils::GetVignetteOuterOpacity,
         [](XPHost& h, const UIDList& l, double v) { CXPVignetteData d; d.outerOpacity = v; return h.ApplyVignette(l, d, {T::kVignetteOuterOpacity}); }},
    };
    // Three values for eight fields make 24 refused commands, all on m_a. The frame has to stay
    // untouched throughout, since a value stored by one round would show up in the later ones.
    const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (const Field& f : fields) {
        for (double v : values) {
            SCOPED_TRACE(::testing::Message() << f.what << " " << v);
            // Read anew in each round, so a refused command that still left an undo step is
            // reported for its own field and value.
            const int32_t undos = XPHost::Cmds()->GetUndoCount();
            EXPECT_NE(f.apply(m_host, UIDList(m_db, {m_a}), v), 0);
            EXPECT_EQ(XPHost::Cmds()->GetUndoCount(), undos);
            double stored = 0;
            // Calls the getter through the member pointer of the row. kTrue means absent; the
            // number in the message is then the default, not a stored value.
            EXPECT_EQ((xp->*f.get)(&stored, Attributes(m_a)), kTrue) << "absent: " << stored;
            EXPECT_FALSE(Listed(m_a));
            EXPECT_FALSE(HasAdornment(m_a, kXPDropShadowAdornmentBoss) || HasAdornment(m_a, kXPFeatherAdornmentBoss));
        }
    }
    // The utilities make no such attribute, and an apply of one fails.
    for (double v : values) {
        SCOPED_TRACE(v);
        // The InterfacePtr takes over the returned object, so one made by mistake is released when
        // the comparison ends.
        EXPECT_EQ(InterfacePtr<IZelUnknown>(xp->CreateOpacityAttr(v)), nullptr);
        EXPECT_EQ(InterfacePtr<IZelUnknown>(xp->CreateVignetteWidthAttr(v)), nullptr);
        ObjAttributeBossList list(1);
        EXPECT_NE(xp->AddDropShadowBlurRadiusAttr(v, &list), 0);
        // A refused add must leave the caller's list as it was, here empty, or a later apply of
        // that list would carry the bad value.
        EXPECT_EQ(list.CountAttributes(), 0);
        EXPECT_NE(xp->ApplyDropShadowOpacityAttr(v, UIDList(m_db, {m_a}), 0, 0), 0);
        double stored = 0;
        EXPECT_EQ(xp->GetDropShadowOpacity(&stored, Attributes(m_a)), kTrue);
    }
    // A finite value next to a refused one is not stored either: the command is refused whole.
    CXPDropShadowData d;
    d.mode = 1;
    d.opacity = 50;
    d.blurRadius = std::nan("");
    EXPECT_NE(m_host.ApplyShadow(UIDList(m_db, {m_a}), d, {T::kDropShadowMode, T::kDropShadowOpacity, T::kDropShadowBlurRadius}), 0);
    // Mode is a valid field of the refused command. Finding it absent shows that the values are
    // checked before the first of them is stored.
    int32_t mode = -1;
    EXPECT_EQ(xp->GetDropShadowMode(&mode, Attributes(m_a)), kTrue);
}

// The effect test of each adornment class against what an item carries.
TEST_F(XPAttributes, EffectTestOfEachAdornment)
{
    // give puts attributes on a new frame, and active is what the effect test of the adornment
    // class must then answer for that frame.
    struct Case {
        const char* what;
        ClassID adornment;
        std::function<void(XPHost&, const UIDList&)> give;
        bool active;
    };
    auto transparency = [](CXPTransparencyData d, std::vector<int> f) {
        // Captures by value because d and f are parameters of the outer lambda and are gone by the
        // time the row is run. The inner lambda returns void, as ASSERT_EQ requires.
        return [=](XPHost& h, const UIDList& items) { ASSERT_EQ(h.ApplyTransparency(items, d, f), 0); };
    };
    auto shadow = [](int32_t mode) {
        return [=](XPHost& h, const UIDList& items) {
            CXPDropShadowData d;
            d.mode = mode;
            ASSERT_EQ(h.ApplyShadow(items, d, {T::kDropShadowMode}), 0);
        };
    };
    auto vignette = [](int32_t mode) {
        return [=](XPHost& h, const UIDList& items) {
            CXPVignetteData d;
            d.mode = mode;
            ASSERT_EQ(h.ApplyVignette(items, d, {T::kVignetteMode}), 0);
        };
    };
    // The braces hold blend mode, opacity, knockout and isolation in that order. For the group,
    // any one value off its default is enough: 99.99 is active while 100 is not. Each adornment
    // looks only at its own attributes, so an opacity of 50 leaves the shadow test inactive.
    const std::vector<Case> cases = {
        {"nothing", kXPGroupAdornmentBoss, [](XPHost&, const UIDList&) {}, false},
        {"opacity 100", kXPGroupAdornmentBoss, transparency({0, 100.0, 0, 0}, {T::kOpacity}), false},
        {"opacity 99.99", kXPGroupAdornmentBoss, transparency({0, 99.99, 0, 0}, {T::kOpacity}), true},
        {"multiply", kXPGroupAdornmentBoss, transparency({1, 100.0, 0, 0}, {T::kBlendMode}), true},
        {"knockout", kXPGroupAdornmentBoss, transparency({0, 100.0, kTrue, 0}, {T::kKnockoutGroup}), true},
        {"isolation", kXPGroupAdornmentBoss, transparency({0, 100.0, 0, kTrue}, {T::kIsolationGroup}), true},
        {"opacity 50 asks the shadow", kXPDropShadowAdornmentBoss, transparency({0, 50.0, 0, 0}, {T::kOpacity}), false},
        {"shadow off", kXPDropShadowAdornmentBoss, shadow(0), false},
        {"shadow on", kXPDropShadowAdornmentBoss, shadow(1), true},
        {"feather off", kXPFeatherAdornmentBoss, vignette(0), false},
        {"feather 3", kXPFeatherAdornmentBoss, vignette(3), true},
        {"feather 1 (any but 0)", kXPFeatherAdornmentBoss, vignette(1), true},
    };
    for (const Case& c : cases) {
        // A new frame per row keeps the attributes of earlier rows out of the answer.
        const UID item = m_host.NewFrame(m_db, m_spread, {0, 0, 10, 10});
        c.give(m_host, UIDList(m_db, {item}));
        // The test object is made from the adornment class alone and is handed the item to judge,
        // so the item need not carry that adornment.
        InterfacePtr<IXPEffectTest> test(CreateObjectTyped<IXPEffectTest>(c.adornment));
        ASSERT_TRUE(test) << c.what;
        InterfacePtr<IZelUnknown> boss(m_db, item, IID_IZELUNKNOWN);
        EXPECT_EQ(test->IsEffectActive(boss) != 0, c.active) << c.what;
    }
}

// The group applies of the utilities, with and without only-changed.
TEST_F(XPAttributes, UtilitiesApplyOnlyChangedValues)
{
    // fill builds the attribute list and group picks the utility that applies it. commandRuns is
    // judged by the undo count, and check is null where there is no stored value to look at.
    struct Case {
        const char* what;
        std::function<void(ObjAttributeBossList&)> fill;
        int group; // 0 transparency, 1 shadow, 2 vignette
        bool16 onlyChanged;
        bool commandRuns;
        std::function<void(IGraphicAttributeList*)> check;
    };
    auto xp = XPHost::XP();
    // The rows rest on the defaults: opacity 100, blend mode 0 and both group flags off, but
    // shadow blend mode 1, corners 2 and feather width 9. That is why a shadow blend mode of 0
    // counts as a change and 1 does not.
    const std::vector<Case> cases = {
        {"defaults, only changed", [&](auto& l) {
             xp->AddOpacityAttr(100, &l), xp->AddBlendModeAttr(0, &l), xp->AddKnockoutGroupAttr(kFalse, &l),
                 xp->AddIsolationGroupAttr(kFalse, &l);
         }, 0, kTrue, false, nullptr},
        {"defaults, every value", [&](auto& l) {
             xp->AddOpacityAttr(100, &l), xp->AddBlendModeAttr(0, &l), xp->AddKnockoutGroupAttr(kFalse, &l),
                 xp->AddIsolationGroupAttr(kFalse, &l);
         }, 0, kFalse, true, [&](IGraphicAttributeList* a) {
             // The number itself would be 100 either way. Only the kFalse answer shows that the
             // attribute is stored rather than defaulted.
             double o = 0;
             EXPECT_EQ(xp->GetOpacity(&o, a), kFalse) << "stored although it is the default";
         }},
        {"shadow blend 1 only changed stays unset", [&](auto& l) { xp->AddDropShadowBlendModeAttr(1, &l); }, 1, kTrue,
         false, nullptr},
        {"shadow blend 0 is a change", [&](auto& l) { xp->AddDropShadowBlendModeAttr(0, &l); }, 1, kTrue, true,
         [&](IGraphicAttributeList* a) {
             int32_t m = -1;
             EXPECT_EQ(xp->GetDropShadowBlendMode(&m, a), kFalse);
             EXPECT_EQ(m, 0);
         }},
        {"corners 2 only changed", [&](auto& l) { xp->AddVignetteCornersAttr(2, &l); }, 2, kTrue, false, nullptr},
        {"width 9 is the default, 12 a change", [&](auto& l) {
             // One changed and one unchanged value in the same list: the filter works per
             // attribute, so the width is stored and the corners are dropped.
             xp->AddVignetteWidthAttr(12, &l), xp->AddVignetteCornersAttr(2, &l);
         }, 2, kTrue, true, [&](IGraphicAttributeList* a) {
             double w = 0;
             int32_t c = -1;
             xp->GetVignetteWidth(&w, a);
             EXPECT_DOUBLE_EQ(w, 12);
             EXPECT_EQ(xp->GetVignetteCorners(&c, a), kTrue) << "the default corners stay unset";
         }},
    };
    for (const Case& c : cases) {
        // The frame has none of these attributes yet, so only-changed compares the list with the
        // defaults.
        const UID item = m_host.NewFrame(m_db, m_spread, {0, 0, 10, 10});
        ObjAttributeBossList list;
        c.fill(list);
        const int32_t undos = XPHost::Cmds()->GetUndoCount();
        const UIDList items(m_db, {item});
        const int32_t r = c.group == 0   ? xp->ApplyTransparencyAttrs(&list, items, c.onlyChanged)
                          : c.group == 1 ? xp->ApplyDropShadowAttrs(&list, items, c.onlyChanged)
                                         : xp->ApplyVignetteAttrs(&list, items, c.onlyChanged);
        // An apply with nothing left to do is a success: it answers 0 even in the rows where no
        // command runs.
        EXPECT_EQ(r, 0) << c.what;
        EXPECT_EQ(XPHost::Cmds()->GetUndoCount() > undos, c.commandRuns) << c.what;
        if (c.check)
            c.check(Attributes(item));
    }
    // A missing list is treated like one with nothing to apply, not as an error.
    EXPECT_EQ(xp->ApplyTransparencyAttrs(nullptr, Both(), kFalse), 0);
    // A colour that is not a swatch is not made.
    ObjAttributeBossList list;
    // m_a is a frame, so the add answers 1; the red swatch in the next line is accepted with 0.
    EXPECT_EQ(xp->AddDropShadowColorAttr(UIDRef(m_db, m_a), &list), 1);
    EXPECT_EQ(xp->AddDropShadowColorAttr(UIDRef(m_db, m_red), &list), 0);
    // The result is owned by the caller, hence the unique_ptr. Classes without a transparency
    // class among them give an empty vector, while an empty input gives null, so callers must tell
    // the two apart.
    std::unique_ptr<std::vector<ClassID>> none(xp->FilterTransparencyClasses({kFillColorAttrBoss}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(std::unique_ptr<std::vector<ClassID>>(xp->FilterTransparencyClasses({})), nullptr);
}

// ---- the suite -----------------------------------------------------------------------

class XPSuite : public XPAttributes {
protected:
    void SetUp() override
    {
        // The base has to run first, because the third frame needs its database, spread and
        // swatch.
        XPAttributes::SetUp();
        m_c = m_host.NewFrame(m_db, m_spread, {30, 120, 90, 180}, m_red);
    }
    // Selects the items in the application's selection manager, or nothing for an empty list, and
    // answers the suite of the resulting abstract selection. Each call replaces the selection, so
    // a suite obtained earlier should not be expected to describe the old one.
    InterfacePtr<IXPAttributeSuite> Select(const UIDList& items)
    {
        InterfacePtr<ISelectionManager> sel(m_host.Host().ApplicationObject(), ISelectionManager::kDefaultIID);
        EXPECT_TRUE(sel);
        if (items.IsEmpty())
            sel->DeselectAll();
        else
            sel->SelectItems(items);
        InterfacePtr<IZelUnknown> abstract(sel->QueryAbstractSelection());
        return InterfacePtr<IXPAttributeSuite>(abstract, IXPAttributeSuite::kDefaultIID);
    }
    // Replaces the item's whole class list, so an empty vector clears what an earlier call set.
    void Refuse(UID item, std::vector<ClassID> classes)
    {
        InterfacePtr<IGraphicAttrClassList> list(m_db, item, IGraphicAttrClassList::kDefaultIID);
        ASSERT_TRUE(list);
        list->SetClasses(classes);
    }
    UID m_c;
};

TEST_F(XPSuite, MixedSelectionsCountValuesAndEnableByClassLists)
{
    CXPTransparencyData half;
    half.opacity = 50;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {m_a, m_b}), half, {T::kOpacity}), 0);
    InterfacePtr<IXPAttributeSuite> suite(Select(UIDList(m_db, {m_a, m_b, m_c})));
    ASSERT_TRUE(suite);
    // Two items hold 50 and the third holds none. Equal values are counted once and absent ones
    // not at all, which gives 1.
    EXPECT_EQ(suite->GetValueCount(T::kOpacity), 1) << "the item without opacity adds no value";
    EXPECT_TRUE(suite->IsValueUnique(T::kOpacity));
    EXPECT_DOUBLE_EQ(suite->GetRealValue(0, T::kOpacity), 50);
    EXPECT_DOUBLE_EQ(suite->GetRealValue(5, T::kOpacity), 100) << "beyond the values: the default";
    // None of the three items has a shadow or feather attribute, so these answers are the
    // defaults: blend mode 1, corners 2 and no colour.
    EXPECT_EQ(suite->GetEnumValue(0, T::kDropShadowBlendMode), 1);
    EXPECT_EQ(suite->GetEnumValue(0, T::kVignetteCorners), 2);
    EXPECT_EQ(suite->GetUIDValue(0, T::kDropShadowColor), kInvalidUID);
    EXPECT_EQ(suite->GetValueCount(AttributeType(7)), 0);

    struct Case {
        const char* what;
        std::vector<UID> refusing; // items whose class lists name the opacity class
        bool enabled;
    };
    // Pins the rule for several items: the attribute is enabled when the class lists agree,
    // whether none or all name the class, and disabled when only some do. The single item further
    // down follows its own list instead.
    const std::vector<Case> cases = {
        {"none name it", {}, true}, {"two of three", {m_a, m_b}, false}, {"all three", {m_a, m_b, m_c}, true}};
    for (const Case& c : cases) {
        // The same three frames serve every row, so the lists are cleared before the row's own
        // refusals are set.
        for (UID item : {m_a, m_b, m_c})
            Refuse(item, {});
        for (UID item : c.refusing)
            Refuse(item, {kXPOpacityAttrBoss});
        // Selects again after the lists have changed, so the answer comes from a suite obtained
        // with the new lists in place.
        InterfacePtr<IXPAttributeSuite> s(Select(UIDList(m_db, {m_a, m_b, m_c})));
        EXPECT_EQ(s->IsAttributeEnabled(T::kOpacity) != 0, c.enabled) << c.what;
    }
    for (UID item : {m_a, m_b, m_c})
        Refuse(item, {});

    // One item: enabled only when its list does not name the class.
    Refuse(m_a, {kXPOpacityAttrBoss});
    InterfacePtr<IXPAttributeSuite> one(Select(UIDList(m_db, {m_a})));
    EXPECT_FALSE(one->IsAttributeEnabled(T::kOpacity));
    // The list names only the opacity class, so the other attributes of the same item stay
    // enabled.
    EXPECT_TRUE(one->IsAttributeEnabled(T::kBlendMode));
}

TEST_F(XPSuite, TwoDifferentValuesAreMixed)
{
    CXPTransparencyData d;
    d.opacity = 50;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {m_a}), d, {T::kOpacity}), 0);
    d.opacity = 30;
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {m_b}), d, {T::kOpacity}), 0);
    InterfacePtr<IXPAttributeSuite> suite(Select(UIDList(m_db, {m_a, m_b})));
    // The values 50 and 30 differ, so both count; two equal values would give 1, as in the test
    // above.
    EXPECT_EQ(suite->GetValueCount(T::kOpacity), 2);
    EXPECT_FALSE(suite->IsValueUnique(T::kOpacity));
    // The query answers an untyped pointer, so the cast must name the same interface as the IID
    // passed. With two values, index 1 is the last that finds an attribute and index 2 gives null.
    InterfacePtr<IGraphicAttrRealNumber> second(
        static_cast<IGraphicAttrRealNumber*>(suite->QueryNthAttribute(1, kXPOpacityAttrBoss, IGraphicAttrRealNumber::kDefaultIID)));
    ASSERT_TRUE(second);
    EXPECT_EQ(suite->QueryNthAttribute(2, kXPOpacityAttrBoss, IGraphicAttrRealNumber::kDefaultIID), nullptr);
}

TEST_F(XPSuite, ApplyThroughTheSuiteRunsOneCommandPerGroup)
{
    InterfacePtr<IXPAttributeSuite> suite(Select(UIDList(m_db, {m_a, m_b})));
    CXPDropShadowData d;
    // Both colour and mode are filled in, but only the colour is named below. The mode must stay
    // absent, or the suite would be applying the whole structure.
    d.color = m_red;
    d.mode = 1;
    ASSERT_EQ(suite->ApplyDropShadow(d, {T::kDropShadowColor}), 0);
    UID color = kInvalidUID;
    int32_t mode = -1;
    XPHost::XP()->GetDropShadowColor(&color, Attributes(m_a));
    EXPECT_EQ(color, m_red);
    EXPECT_EQ(XPHost::XP()->GetDropShadowMode(&mode, Attributes(m_a)), kTrue) << "only the colour was asked for";
    // With no field named there is nothing to do: the apply answers 0 and leaves no undo step.
    const int32_t undos = XPHost::Cmds()->GetUndoCount();
    EXPECT_EQ(suite->ApplyDropShadow(d, {}), 0);
    EXPECT_EQ(XPHost::Cmds()->GetUndoCount(), undos);
}

TEST(XPSuiteDefaults, NothingSelectedAndNoDocumentAppliesToTheSessionDefaults)
{
    // Uses a host of its own instead of the fixture, whose SetUp opens a document; the defaults of
    // the session are the target only when there is none.
    XPHost host;
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    InterfacePtr<ISelectionManager> sel(host.Host().ApplicationObject(), ISelectionManager::kDefaultIID);
    sel->DeselectAll();
    InterfacePtr<IZelUnknown> abstract(sel->QueryAbstractSelection());
    InterfacePtr<IXPAttributeSuite> suite(abstract, IXPAttributeSuite::kDefaultIID);
    ASSERT_TRUE(suite);
    // No default has been set yet, so there is no value to count. After the apply below the suite
    // reads the new default back as one value.
    EXPECT_EQ(suite->GetValueCount(T::kOpacity), 0);
    CXPTransparencyData d;
    d.opacity = 25;
    d.blendMode = 2;
    // Both attributes belong to the transparency group and go through in one apply.
    ASSERT_EQ(suite->ApplyTransparency(d, {T::kOpacity, T::kBlendMode}), 0);
    EXPECT_EQ(suite->GetValueCount(T::kOpacity), 1);
    EXPECT_DOUBLE_EQ(suite->GetRealValue(0, T::kOpacity), 25);
    EXPECT_EQ(suite->GetEnumValue(0, T::kBlendMode), 2);
    EXPECT_TRUE(suite->IsValueUnique(T::kBlendMode));
    EXPECT_DOUBLE_EQ(suite->GetRealValue(0, AttributeType(7)), -1.0);
    ZelString name;
    XPHost::Cmds()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Transparency Attributes");
    // A non-finite default is refused and the one set stays.
    d.opacity = std::nan("");
    // The refusal must come before the old default is replaced, so the next line still reads 25.
    EXPECT_NE(suite->ApplyTransparency(d, {T::kOpacity}), 0);
    EXPECT_DOUBLE_EQ(suite->GetRealValue(0, T::kOpacity), 25);
    CXPVignetteData feather;
    feather.width = HUGE_VAL;
    EXPECT_NE(suite->ApplyVignette(feather, {T::kVignetteWidth}), 0);
}

// ---- preferences ---------------------------------------------------------------------

TEST_F(XPAttributes, PreferencesSettersIgnoreWhatIsOutOfRangeOrUnchanged)
{
    InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
    InterfacePtr<IXPPreferences> prefs(
        static_cast<IXPPreferences*>(QueryPreferences(IID_IXPPREFERENCES, kDocumentPreferences, doc)));
    ASSERT_TRUE(prefs);
    // These starting values matter to the rows below: the ones marked as set again repeat 3 and
    // 22, and the real is compared with 72.
    EXPECT_EQ(prefs->GetBlendingSpace(), 3);
    EXPECT_DOUBLE_EQ(prefs->GetXPReal(), 72.0);
    EXPECT_EQ(prefs->GetXPInteger(), 22);

    struct Case {
        const char* what;
        std::function<void()> set;
        bool changes;
    };
    // Spaces 0 and 4 are refused, while 2 and 3 are valid. The real must be finite and not
    // negative, with 0 allowed, and a difference as small as 0.000000005 counts as no change. The
    // three rows that do change something come last, since they would spoil the comparisons with
    // the starting values.
    const std::vector<Case> cases = {
        {"space 0", [&] { prefs->SetBlendingSpace(0); }, false},
        {"space 4", [&] { prefs->SetBlendingSpace(4); }, false},
        {"space 3 again", [&] { prefs->SetBlendingSpace(3); }, false},
        {"real 72.000000005", [&] { prefs->SetXPReal(72.000000005); }, false},
        {"real -0.5", [&] { prefs->SetXPReal(-0.5); }, false},
        {"real NaN", [&] { prefs->SetXPReal(std::numeric_limits<double>::quiet_NaN()); }, false},
        {"real +inf", [&] { prefs->SetXPReal(std::numeric_limits<double>::infinity()); }, false},
        {"integer 22 again", [&] { prefs->SetXPInteger(22); }, false},
        {"space 2", [&] { prefs->SetBlendingSpace(2); }, true},
        {"real 0", [&] { prefs->SetXPReal(0); }, true},
        {"integer 7", [&] { prefs->SetXPInteger(7); }, true},
    };
    for (const Case& c : cases) {
        // Cleared before each setter, so the flag afterwards tells whether this one call changed
        // anything.
        m_db->SetModified(kFalse);
        c.set();
        EXPECT_EQ(m_db->IsModified() != 0, c.changes) << c.what;
    }

    // The three values round-trip through their bytes.
    std::vector<uint8_t> bytes;
    {
        // The inner scope ends the writing stream before its bytes are counted and read.
        host::MemoryStream out(&bytes);
        prefs->ReadWrite(&out, kXPDocumentPrefsImpl);
    }
    // Four bytes, eight bytes and four bytes, with no padding between them.
    EXPECT_EQ(bytes.size(), 16u) << "int32, real, int32";
    // Reads into the session's preferences, a different object, so the values checked below can
    // only have come from the bytes. The document and session versions share one layout, although
    // each is named by its own implementation ID.
    InterfacePtr<IXPPreferences> other(
        static_cast<IXPPreferences*>(QueryPreferences(IID_IXPPREFERENCES, kSessionPreferences, nullptr)));
    host::MemoryStream in(bytes);
    other->ReadWrite(&in, kXPSessionPrefsImpl);
    EXPECT_EQ(other->GetBlendingSpace(), 2);
    EXPECT_DOUBLE_EQ(other->GetXPReal(), 0);
    EXPECT_EQ(other->GetXPInteger(), 7);
}

TEST_F(XPAttributes, UndoneBlendingSpaceComesBackOnEveryTarget)
{
    InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
    InterfacePtr<IXPPreferences> prefs(
        static_cast<IXPPreferences*>(QueryPreferences(IID_IXPPREFERENCES, kDocumentPreferences, doc)));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetXPPrefsCmdBoss));
    InterfacePtr<IXPPrefsCmdData> data(cmd, IXPPrefsCmdData::kDefaultIID);
    InterfacePtr<IUIDData> docRef(cmd, IUIDData::kDefaultIID);
    ASSERT_TRUE(data && docRef);
    // Names the document whose preferences the command changes; prefs above belongs to the same
    // document and shows the result.
    docRef->Set(m_doc);
    data->SetBlendingSpace(2);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    // The same prefs pointer is read after the command, the undo and the redo, so the value has to
    // change in place: 3, 2, 3 and 2 again.
    EXPECT_EQ(prefs->GetBlendingSpace(), 2);
    ZelString name;
    XPHost::Cmds()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Transparency Blending Space");
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_EQ(prefs->GetBlendingSpace(), 3);
    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    EXPECT_EQ(prefs->GetBlendingSpace(), 2);

    // This command is never processed; only its name is asked for. With the real set beside the
    // blending space it takes the general name instead of the one for the blending space alone.
    InterfacePtr<ICommand> both(CmdUtils::CreateCommand(kSetXPPrefsCmdBoss));
    InterfacePtr<IXPPrefsCmdData> bothData(both, IXPPrefsCmdData::kDefaultIID);
    bothData->SetBlendingSpace(3);
    bothData->SetXPReal(10);
    both->GetName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Transparency Preferences");
}

TEST_F(XPAttributes, OverprintPreviewSwitchNormalisesAndRedrawsOnce)
{
    InterfacePtr<IZelUnknown> window;
    {
        IZelUnknown* w = nullptr;
        // The last argument makes the render hand its window out, and the InterfacePtr keeps it
        // for the rest of the test.
        RenderSpread(m_db, m_spread, 1, 300, 200, 2, &w);
        window = InterfacePtr<IZelUnknown>(w);
    }
    InterfacePtr<IXPOverprintPreview> preview(window, IXPOverprintPreview::kDefaultIID);
    InterfacePtr<IWindow> layout(window, IWindow::kDefaultIID);
    InterfacePtr<ILayoutView> view(layout->QueryView());
    ASSERT_TRUE(preview && view);
    EXPECT_EQ(preview->IsOn(), 0);
    // Rendering may already have drawn the view, so the checks below compare with this count and
    // not with zero.
    const int32_t draws = view->CountDraws();
    // Any value other than 0 is stored as 1. The change from off to on draws the view once;
    // setting 1 afterwards is no change and must not draw again.
    preview->SetOn(5);
    EXPECT_EQ(preview->IsOn(), 1);
    EXPECT_EQ(view->CountDraws(), draws + 1);
    preview->SetOn(1);
    EXPECT_EQ(view->CountDraws(), draws + 1);
    // The window was handed out still open, so the test closes it itself before the host goes
    // away.
    host::CloseLayoutWindow(window);
}

} // namespace
