// Scripts reading and changing transparency through the host's driver: the
// fourteen page-item properties, the blending space of the preferences, the
// flattener settings of styles and spreads, and the styles collection.
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/ISwatches.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include <cmath>

namespace {

using namespace xptest;

// Drives script reads, writes, lookups and events through a ScriptDriver and then checks the
// model's own interfaces, so that a property which merely echoes its input would not pass. The
// first fixture builds a host with a document, a spread and a frame for each test; the second adds
// access to the flattener styles. Undo serves as a check throughout: its name shows which command
// ran, its count shows that a refused write ran none, and stepping back shows what was grouped.
// Steps within a test often build on earlier ones, so their order matters.
InterfacePtr<IScript> ScriptOf(IDataBase* db, UID uid) { return InterfacePtr<IScript>(db, uid, IScript::kDefaultIID); }

// GoogleTest makes a new fixture object for each test, so every test starts with its own host and
// document and nothing carries over through the members.
class XPScripting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp keeps the test body from running when the host did not load. Each later
        // line needs the one before it: the spread needs the database, and the frame needs the
        // spread.
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        m_doc = m_host.NewDocument();
        m_db = m_doc.GetDataBase();
        m_spread = m_host.NewSpread(m_db);
        m_frame = m_host.NewFrame(m_db, m_spread, {10, 10, 60, 60});
        m_item = ScriptOf(m_db, m_frame);
        ASSERT_TRUE(m_item);
        ASSERT_EQ(m_item->GetObjectType(), FourCC("crec"));
    }
    // Queries the list anew on each call, so a check after a command or an undo does not depend on
    // a pointer obtained earlier.
    InterfacePtr<IGraphicAttributeList> Attributes() { return {m_db, m_frame, IGraphicAttributeList::kDefaultIID}; }
    InterfacePtr<IScript> App()
    {
        Utils<IScriptUtils> utils;
        return InterfacePtr<IScript>(utils->QueryApplicationObject());
    }

    // Members are destroyed in reverse order of declaration. The host is declared first so that it
    // goes last, after m_item has released its interface; it should stay first.
    XPHost m_host;
    host::ScriptDriver m_driver;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread, m_frame;
    InterfacePtr<IScript> m_item;
};

TEST_F(XPScripting, TheFourteenItemPropertiesReadTheirDefaults)
{
    Utils<ISwatchListUtils> swatches;
    const UID black = swatches->GetDefaultSwatch(m_db);
    struct Case {
        ScriptID code;
        ScriptData expected;
    };
    // Thirteen of the properties are in this table. The fourteenth, the shadow colour, returns an
    // object and is compared by its UID after the loop.
    const std::vector<Case> cases = {
        {FourCC("xpBm"), ScriptData::Enum(FourCC("norm"))}, {FourCC("xpBo"), ScriptData::Real(100)},
        {FourCC("xpBk"), ScriptData::Boolean(kFalse)},      {FourCC("xpBi"), ScriptData::Boolean(kFalse)},
        {FourCC("xpSm"), ScriptData::Enum(FourCC("none"))}, {FourCC("xpSb"), ScriptData::Enum(FourCC("xpMb"))},
        {FourCC("xpSx"), ScriptData::Real(7)},              {FourCC("xpSy"), ScriptData::Real(7)},
        {FourCC("xpSr"), ScriptData::Real(5)},              {FourCC("xpSo"), ScriptData::Real(75)},
        {FourCC("xpVm"), ScriptData::Enum(FourCC("none"))}, {FourCC("xpVw"), ScriptData::Real(9)},
        {FourCC("xpVc"), ScriptData::Enum(FourCC("xpCc"))},
    };
    for (const Case& c : cases) {
        ScriptData got;
        ASSERT_EQ(m_driver.Get(m_item, c.code, &got), kScriptNoError) << std::hex << c.code;
        // The type must be settled before the values are read. The extraction results below are
        // ignored, and with the wrong type both variables could keep their zeros and compare
        // equal.
        ASSERT_EQ(got.GetType(), c.expected.GetType()) << std::hex << c.code;
        double r = 0, want = 0;
        ScriptID e = 0, wantEnum = 0;
        bool16 b = kFalse, wantBool = kFalse;
        if (got.GetType() == ScriptData::kReal) {
            got.GetReal(&r), c.expected.GetReal(&want);
            EXPECT_DOUBLE_EQ(r, want) << std::hex << c.code;
        } else if (got.GetType() == ScriptData::kEnum) {
            got.GetEnum(&e), c.expected.GetEnum(&wantEnum);
            EXPECT_EQ(e, wantEnum) << std::hex << c.code;
        } else {
            // This branch takes whatever is neither real nor enum to be a Boolean. A table entry
            // of another type needs a branch of its own.
            got.GetBoolean(&b), c.expected.GetBoolean(&wantBool);
            EXPECT_EQ(b, wantBool) << std::hex << c.code;
        }
    }
    // The shadow colour reads as the document's default swatch.
    ScriptData color;
    ASSERT_EQ(m_driver.Get(m_item, FourCC("xpSc"), &color), kScriptNoError);
    IScript* raw = nullptr;
    ASSERT_EQ(color.GetObject(&raw), kScriptNoError);
    InterfacePtr<IScript> swatch(raw);
    EXPECT_EQ(swatch->GetObjectType(), FourCC("swat"));
    EXPECT_EQ(swatch->GetObjectRef().GetUID(), black);
}

TEST_F(XPScripting, WritesRunTheGroupsCommandUndoably)
{
    struct Case {
        ScriptID code;
        ScriptData value;
        const char* command;
        std::function<void(IGraphicAttributeList*)> check;
    };
    // The checks in the table capture xp by reference, so it has to be declared before them and
    // outlive them.
    auto xp = XPHost::XP();
    // Each entry names the command expected in the undo list, which the properties of a group
    // share. The unknown codes 'what' and 'zzzz' are accepted and stored as 0 and 2; their getters
    // answer kFalse, unlike the kTrue expected once everything is undone, which shows that a value
    // really was written. The blur radius is given as an integer on purpose, to show that a real
    // property takes one.
    const std::vector<Case> cases = {
        {FourCC("xpBm"), ScriptData::Enum(FourCC("RIsa")), "Set Transparency Attributes",
         [&](auto* a) { int32_t m; xp->GetBlendMode(&m, a); EXPECT_EQ(m, 13); }},
        {FourCC("xpBm"), ScriptData::Enum(FourCC("what")), "Set Transparency Attributes",
         [&](auto* a) { int32_t m = -1; EXPECT_EQ(xp->GetBlendMode(&m, a), kFalse); EXPECT_EQ(m, 0); }},
        {FourCC("xpBo"), ScriptData::Real(40), "Set Transparency Attributes",
         [&](auto* a) { double o; xp->GetOpacity(&o, a); EXPECT_DOUBLE_EQ(o, 40); }},
        {FourCC("xpBk"), ScriptData::Boolean(kTrue), "Set Transparency Attributes",
         [&](auto* a) { bool16 k; xp->GetKnockoutGroup(&k, a); EXPECT_TRUE(k); }},
        {FourCC("xpSm"), ScriptData::Enum(FourCC("xpSb")), "Set Drop Shadow Parameters",
         [&](auto* a) { int32_t m; xp->GetDropShadowMode(&m, a); EXPECT_EQ(m, 1); }},
        {FourCC("xpSx"), ScriptData::Real(-3), "Set Drop Shadow Parameters",
         [&](auto* a) { double v; xp->GetDropShadowXOffset(&v, a); EXPECT_DOUBLE_EQ(v, -3); }},
        {FourCC("xpSr"), ScriptData::Int32(2), "Set Drop Shadow Parameters",
         [&](auto* a) { double v; xp->GetDropShadowBlurRadius(&v, a); EXPECT_DOUBLE_EQ(v, 2); }},
        {FourCC("xpVm"), ScriptData::Enum(FourCC("xpFb")), "Set Vignette Parameters",
         [&](auto* a) { int32_t m; xp->GetVignetteMode(&m, a); EXPECT_EQ(m, 3); }},
        {FourCC("xpVc"), ScriptData::Enum(FourCC("xpCa")), "Set Vignette Parameters",
         [&](auto* a) { int32_t c; xp->GetVignetteCorners(&c, a); EXPECT_EQ(c, 0); }},
        {FourCC("xpVc"), ScriptData::Enum(FourCC("zzzz")), "Set Vignette Parameters",
         [&](auto* a) { int32_t c = -1; EXPECT_EQ(xp->GetVignetteCorners(&c, a), kFalse); EXPECT_EQ(c, 2); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_driver.Set(m_item, c.code, c.value), kScriptNoError) << std::hex << c.code;
        // The temporary pointer from Attributes lives until the end of this full expression, so
        // the raw pointer inside the check stays valid during the call, but must not be kept.
        c.check(Attributes());
        ZelString name;
        // Has to be read before the undo below, which takes this command off the top. Undoing
        // after each entry also lets the next one start from an untouched frame.
        XPHost::Cmds()->GetUndoName(&name);
        EXPECT_EQ(name.GetPlatformString(), c.command);
        ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    }
    // Undone, nothing is left of them.
    int32_t mode = -1;
    EXPECT_EQ(xp->GetBlendMode(&mode, Attributes()), kTrue);

    // The feather switch adds the feather; the shadow off re-evaluates the list.
    ASSERT_EQ(m_driver.Set(m_item, FourCC("xpVm"), ScriptData::Enum(FourCC("xpFb"))), kScriptNoError);
    // One enum value has effects beyond the attribute: feathering puts an adornment on the frame
    // and enters the frame in the document's list, where a result of 0 or more from FindItem means
    // it is present. Switching it off takes the frame out again.
    InterfacePtr<IAdornmentList> adornments(m_db, m_frame, IAdornmentList::kDefaultIID);
    EXPECT_TRUE(adornments->HasAdornment(kXPFeatherAdornmentBoss));
    InterfacePtr<IXPDocPrefs> prefs(m_host.QueryDocPrefs(m_db));
    EXPECT_GE(prefs->FindItem(m_frame), 0);
    ASSERT_EQ(m_driver.Set(m_item, FourCC("xpVm"), ScriptData::Enum(FourCC("none"))), kScriptNoError);
    EXPECT_LT(prefs->FindItem(m_frame), 0);

    // A value of the wrong type answers the extraction's error and runs nothing.
    const int32_t undos = XPHost::Cmds()->GetUndoCount();
    // The count taken just before is the baseline for all refused writes below. An unchanged count
    // shows that no command ran, which an unchanged value alone would not.
    EXPECT_EQ(m_driver.Set(m_item, FourCC("xpBo"), ScriptData::String(ZelString("half"))), kScriptTypeMismatch);
    EXPECT_EQ(XPHost::Cmds()->GetUndoCount(), undos);
    // So does a NaN or infinite real, in every real property.
    for (ScriptID code : {FourCC("xpBo"), FourCC("xpSx"), FourCC("xpSy"), FourCC("xpSr"), FourCC("xpSo"), FourCC("xpVw")})
        for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            // Adds the property and the value to any failure message, since the same two
            // expectations run for 18 combinations of six codes and three values.
            SCOPED_TRACE(::testing::Message() << std::hex << code << " " << v);
            EXPECT_EQ(m_driver.Set(m_item, code, ScriptData::Real(v)), kScriptValueOutOfRange);
            EXPECT_EQ(XPHost::Cmds()->GetUndoCount(), undos);
        }
    double opacity = 0;
    // The kTrue answer is the same one seen for an untouched frame, so none of the refused opacity
    // values left an attribute behind.
    EXPECT_EQ(xp->GetOpacity(&opacity, Attributes()), kTrue);
}

TEST_F(XPScripting, TheShadowColourTakesOnlyASwatchOfTheItemsDocument)
{
    // Red is set first so that the check after the foreign swatch can tell a colour left alone
    // from one reset to the default.
    const UID red = m_host.NewSwatch(m_db, "Red", false, kColorSpaceKindRGB, {1, 0, 0});
    ASSERT_EQ(m_driver.Set(m_item, FourCC("xpSc"), ScriptData::Object(ScriptOf(m_db, red))), kScriptNoError);
    UID color = kInvalidUID;
    XPHost::XP()->GetDropShadowColor(&color, Attributes());
    EXPECT_EQ(color, red);

    const UIDRef other = m_host.NewDocument();
    // A UID has meaning just within its own database, so storing this one on the frame would point
    // at some unrelated object or at none. The write still reports success, which is why the
    // colour itself has to be checked.
    const UID foreign = m_host.NewSwatch(other.GetDataBase(), "Green", false, kColorSpaceKindRGB, {0, 1, 0});
    EXPECT_EQ(m_driver.Set(m_item, FourCC("xpSc"), ScriptData::Object(ScriptOf(other.GetDataBase(), foreign))),
              kScriptNoError);
    XPHost::XP()->GetDropShadowColor(&color, Attributes());
    EXPECT_EQ(color, red) << "a swatch of another document is ignored";
}

// The order of the writes sets up the two undos at the end: first the session's space, then the
// document's, then one that changes nothing.
TEST_F(XPScripting, BlendingSpaceOfTheApplicationAndOfADocument)
{
    ScriptData got;
    ASSERT_EQ(m_driver.Get(App(), FourCC("xpPf"), &got), kScriptNoError);
    IScript* raw = nullptr;
    ASSERT_EQ(got.GetObject(&raw), kScriptNoError);
    InterfacePtr<IScript> sessionPrefs(raw);
    ASSERT_EQ(m_driver.Get(sessionPrefs, FourCC("xpPb"), &got), kScriptNoError);
    ScriptID space = 0;
    got.GetEnum(&space);
    EXPECT_EQ(space, FourCC("CMYK"));
    ASSERT_EQ(m_driver.Set(sessionPrefs, FourCC("xpPb"), ScriptData::Enum(FourCC("cRGB"))), kScriptNoError);
    InterfacePtr<IXPPreferences> session(
        static_cast<IXPPreferences*>(QueryPreferences(IID_IXPPREFERENCES, kSessionPreferences, nullptr)));
    // 'cRGB' is stored as 2. The other pairs seen in this test are 'xpBa' as 1 and 'CMYK' as 3,
    // the session's value at the start.
    EXPECT_EQ(session->GetBlendingSpace(), 2);

    // The root UID of the database leads to the document's own script object, whose 'xpPf' gives
    // the document's preferences instead of the session's.
    ASSERT_EQ(m_driver.Get(ScriptOf(m_db, m_db->GetRootUID()), FourCC("xpPf"), &got), kScriptNoError);
    got.GetObject(&raw);
    InterfacePtr<IScript> docPrefs(raw);
    ASSERT_EQ(m_driver.Set(docPrefs, FourCC("xpPb"), ScriptData::Enum(FourCC("xpBa"))), kScriptNoError);
    InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
    InterfacePtr<IXPPreferences> own(
        static_cast<IXPPreferences*>(QueryPreferences(IID_IXPPREFERENCES, kDocumentPreferences, doc)));
    EXPECT_EQ(own->GetBlendingSpace(), 1);
    // The document holds its own copy: its change to 1 leaves the session at 2.
    EXPECT_EQ(session->GetBlendingSpace(), 2);
    // An unknown code reaches the preferences as 0, which they ignore.
    ASSERT_EQ(m_driver.Set(docPrefs, FourCC("xpPb"), ScriptData::Enum(FourCC("what"))), kScriptNoError);
    EXPECT_EQ(own->GetBlendingSpace(), 1);
    // A change that changed nothing is no undo step.
    XPHost::Cmds()->Undo();
    // Had the write of the unknown code made a step, this undo would have used it up and the space
    // would still be 1. The value is 3 and not 2 because SetUp made the document before the
    // session was changed.
    EXPECT_EQ(own->GetBlendingSpace(), 3) << "the document took the session's space when made";
    XPHost::Cmds()->Undo();
    // The second undo reaches the session's write, so changes to the session and to the document
    // share one undo order here.
    EXPECT_EQ(session->GetBlendingSpace(), 3);
}

// ---- the flattener ------------------------------------------------------------------------

class XPFlattenerScripting : public XPScripting {
protected:
    // Goes to the workspace directly and not through a script, which gives the tests a second view
    // of the list to compare with what scripts report.
    InterfacePtr<IGenericStyleListMgr> Styles()
    {
        InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
        return InterfacePtr<IGenericStyleListMgr>(
            static_cast<IGenericStyleListMgr*>(session->QueryWorkspace(IID_IFLATTENERSTYLELISTMGR)));
    }
    InterfacePtr<IScript> Style(int32_t n) { return InterfacePtr<IScript>(Styles()->GetNthStyleRef(n), IScript::kDefaultIID); }
    InterfacePtr<IFlattenerSettings> StyleSettings(int32_t n)
    {
        return InterfacePtr<IFlattenerSettings>(Styles()->GetNthStyleRef(n), IFlattenerSettings::kDefaultIID);
    }
    InterfacePtr<IScript> SpreadSettingsObject()
    {
        ScriptData got;
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and so cannot
        // stand in a function that returns one. After a failure raw can stay null, and the
        // caller's ASSERT_TRUE then stops the test.
        EXPECT_EQ(m_driver.Get(ScriptOf(m_db, m_spread), FourCC("fsFS"), &got), kScriptNoError);
        IScript* raw = nullptr;
        got.GetObject(&raw);
        return InterfacePtr<IScript>(raw);
    }
    // The driver's result is dropped, so an empty vector can mean no match or an error. Tests that
    // care about the difference have to call Lookup themselves.
    std::vector<InterfacePtr<IScript>> Find(int32_t form, const ScriptData& value)
    {
        std::vector<InterfacePtr<IScript>> found;
        m_driver.Lookup(App(), FourCC("flSt"), form, value, found);
        return found;
    }
};

TEST_F(XPFlattenerScripting, SettingsPropertiesOfAStyle)
{
    ASSERT_EQ(Styles()->AddStyle(ZelString("Scripted")), 0);
    InterfacePtr<IScript> style(Style(3));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetObjectType(), FourCC("flSt"));
    // Written straight to the style, without a command. 0x91 is 0x80, 0x10 and 0x01 together, so a
    // later write that lost the other settings or cleared too many bits would show.
    StyleSettings(3)->SetFlattenerFlags(0x91);

    ASSERT_EQ(m_driver.Set(style, FourCC("lvel"), ScriptData::Enum(FourCC("enLw"))), kScriptNoError);
    EXPECT_EQ(StyleSettings(3)->GetFlattenerLevel(), 1);
    ZelString name;
    XPHost::Cmds()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Edit Flattener Style");
    ASSERT_EQ(m_driver.Set(style, FourCC("lvel"), ScriptData::Enum(FourCC("enMd"))), kScriptNoError);
    // A second level write checks that the value follows the code's place in the order, here 3 for
    // the middle one, and that an edit can follow an edit.
    EXPECT_EQ(StyleSettings(3)->GetFlattenerLevel(), 3);
    EXPECT_EQ(StyleSettings(3)->GetFlattenerFlags(), 0x91) << "every other setting unchanged";
    ASSERT_EQ(m_driver.Set(style, FourCC("lvel"), ScriptData::Enum(FourCC("enHi"))), kScriptNoError);
    EXPECT_EQ(StyleSettings(3)->GetFlattenerLevel(), 5);
    EXPECT_EQ(m_driver.Set(style, FourCC("lvel"), ScriptData::Enum(FourCC("huge"))), kScriptValueOutOfRange);

    // Well below the small tolerance under zero, so it is refused, while exactly 0 is accepted a
    // few lines further on.
    EXPECT_EQ(m_driver.Set(style, FourCC("fsFr"), ScriptData::Real(-0.5)), kScriptValueOutOfRange);
    for (double v : {std::nan(""), HUGE_VAL})
        for (ScriptID code : {FourCC("fsFr"), FourCC("fsGr")})
            EXPECT_EQ(m_driver.Set(style, code, ScriptData::Real(v)), kScriptValueOutOfRange) << v;
    // Still the style's initial value, so the refused numbers above did not get through even in
    // part.
    EXPECT_DOUBLE_EQ(StyleSettings(3)->GetGradientResolution(), 150);
    ASSERT_EQ(m_driver.Set(style, FourCC("fsFr"), ScriptData::Real(0)), kScriptNoError);
    EXPECT_DOUBLE_EQ(StyleSettings(3)->GetGradientResolution(), 0);
    ASSERT_EQ(m_driver.Set(style, FourCC("fsGr"), ScriptData::Real(1200)), kScriptNoError);
    EXPECT_DOUBLE_EQ(StyleSettings(3)->GetFlattenerResolution(), 1200);
    // The gradient value is still the 0 set before, which shows that 'fsFr' and 'fsGr' reach
    // different fields.
    EXPECT_DOUBLE_EQ(StyleSettings(3)->GetGradientResolution(), 0);

    ASSERT_EQ(m_driver.Set(style, FourCC("fsTo"), ScriptData::Boolean(kFalse)), kScriptNoError);
    EXPECT_EQ(StyleSettings(3)->GetFlattenerFlags(), 0x90) << "only bit 0x01 cleared";
    ScriptData got;
    ASSERT_EQ(m_driver.Get(style, FourCC("fsCr"), &got), kScriptNoError);
    bool16 on = kFalse;
    got.GetBoolean(&on);
    // The clip switch is still on after the text switch was cleared: each property reads its own
    // bit.
    EXPECT_TRUE(on);
    ASSERT_EQ(m_driver.Get(style, FourCC("lvel"), &got), kScriptNoError);
    ScriptID level = 0;
    got.GetEnum(&level);
    EXPECT_EQ(level, FourCC("enHi"));
    // Set on the interface because the property itself would refuse it. The read must then fail,
    // as there are codes for levels 1 to 5 alone.
    StyleSettings(3)->SetFlattenerLevel(9);
    EXPECT_EQ(m_driver.Get(style, FourCC("lvel"), &got), kScriptFailure) << "a level without a code";
}

TEST_F(XPFlattenerScripting, TheSpreadsSettingsObjectAndFlattening)
{
    InterfacePtr<IScript> settings(SpreadSettingsObject());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetObjectType(), FourCC("flSe"));
    // Reads the spread's stored settings directly, so writes through the 'flSe' object can be seen
    // to arrive on the spread.
    InterfacePtr<IFlattenerSettings> spread(m_db, m_spread, IFlattenerSettings::kDefaultIID);
    ScriptData got;
    ASSERT_EQ(m_driver.Get(ScriptOf(m_db, m_spread), FourCC("fsSo"), &got), kScriptNoError);
    ScriptID how = 0;
    got.GetEnum(&how);
    EXPECT_EQ(how, FourCC("Dflt"));

    // A value on 'flSe' is stored; the mask stays, so the style stays in force.
    ASSERT_EQ(m_driver.Set(settings, FourCC("fsGr"), ScriptData::Real(600)), kScriptNoError);
    EXPECT_DOUBLE_EQ(spread->GetFlattenerResolution(), 600);
    EXPECT_EQ(spread->GetOverrideMask(), 0);

    struct Case {
        ScriptID code;
        int32_t mask;
        int32_t on;
    };
    // The order counts. 'Cstm' leaves the flattening switch at its initial 1, 'none' sets it to 0,
    // and 'Dflt' clears the mask but not the switch, which is why the switch is not checked for
    // it. 'Dflt' comes last so that the undo at the end returns to 'none'.
    for (const Case& c : std::vector<Case>{{FourCC("Cstm"), 0x3e, 1}, {FourCC("none"), 1, 0}, {FourCC("Dflt"), 0, 0}}) {
        ASSERT_EQ(m_driver.Set(ScriptOf(m_db, m_spread), FourCC("fsSo"), ScriptData::Enum(c.code)), kScriptNoError);
        EXPECT_EQ(spread->GetOverrideMask(), c.mask);
        if (c.code != FourCC("Dflt")) {
            EXPECT_EQ(spread->GetFlatteningOn(), c.on);
        }
        ASSERT_EQ(m_driver.Get(ScriptOf(m_db, m_spread), FourCC("fsSo"), &got), kScriptNoError);
        got.GetEnum(&how);
        EXPECT_EQ(how, c.code);
    }
    // This write and the next are refused before a command is made. If either had added an undo
    // step, the undo below would not reach the 'Dflt' write and the mask would still be 0.
    EXPECT_EQ(m_driver.Set(ScriptOf(m_db, m_spread), FourCC("fsSo"), ScriptData::Enum(FourCC("what"))),
              kScriptValueOutOfRange);
    EXPECT_EQ(m_driver.Set(ScriptOf(m_db, m_spread), FourCC("fsFS"), ScriptData::Enum(FourCC("what"))), kScriptReadOnly);
    XPHost::Cmds()->Undo();
    EXPECT_EQ(spread->GetOverrideMask(), 1) << "undone: back to no flattening";
}

TEST_F(XPFlattenerScripting, FindingStylesInTheCollection)
{
    auto names = [&](const std::vector<InterfacePtr<IScript>>& found) {
        std::vector<std::string> out;
        for (const auto& s : found) {
            InterfacePtr<IStringData> name(s, IStringData::kDefaultIID);
            out.push_back(name->GetString().GetPlatformString());
        }
        return out;
    };
    // Three styles to start with.
    EXPECT_EQ(names(Find(kFormByPosition, ScriptData::Enum(FourCC("midd")))), std::vector<std::string>{"[Medium Resolution]"});
    ASSERT_EQ(Styles()->AddStyle(ZelString("Four")), 0);
    EXPECT_EQ(names(Find(kFormByPosition, ScriptData::Enum(FourCC("midd")))), std::vector<std::string>{"[High Resolution]"})
        << "of four, the first of the second half";
    ASSERT_EQ(Styles()->AddStyle(ZelString("Five")), 0);
    EXPECT_EQ(names(Find(kFormByPosition, ScriptData::Enum(FourCC("midd")))), std::vector<std::string>{"[High Resolution]"});
    // With five styles, -1 becomes 5 and then position 4. Below, 0 becomes position -1 and 6
    // becomes position 5, one past the end; both give an empty result.
    EXPECT_EQ(names(Find(kFormByIndex, ScriptData::Int32(-1))), std::vector<std::string>{"Five"});
    EXPECT_EQ(names(Find(kFormByIndex, ScriptData::Int32(1))), std::vector<std::string>{"[Low Resolution]"});
    EXPECT_TRUE(Find(kFormByIndex, ScriptData::Int32(0)).empty());
    EXPECT_TRUE(Find(kFormByIndex, ScriptData::Int32(6)).empty());
    EXPECT_EQ(names(Find(kFormByPosition, ScriptData::Enum(FourCC("firs")))), std::vector<std::string>{"[Low Resolution]"});
    EXPECT_EQ(names(Find(kFormByPosition, ScriptData::Enum(FourCC("last")))), std::vector<std::string>{"Five"});
    // The code ends in a space because these codes are four characters long, and so does 'any '.
    EXPECT_EQ(Find(kFormByPosition, ScriptData::Enum(FourCC("all "))).size(), 5u);
    // Checks just the number found, since 'any ' does not promise a particular style.
    EXPECT_EQ(Find(kFormByPosition, ScriptData::Enum(FourCC("any "))).size(), 1u);
    EXPECT_EQ(names(Find(kFormByName, ScriptData::String(ZelString("Four")))), std::vector<std::string>{"Four"});
    EXPECT_TRUE(Find(kFormByName, ScriptData::String(ZelString("Six"))).empty());
    // Of one style, 'midd' is that style.
    while (Styles()->GetNumStyles() > 1)
        Styles()->ListRemove(Styles()->GetNumStyles() - 1);
    EXPECT_EQ(names(Find(kFormByPosition, ScriptData::Enum(FourCC("midd")))), std::vector<std::string>{"[Low Resolution]"});
}

TEST_F(XPFlattenerScripting, EventsOfTheCollection)
{
    ScriptData reply;
    // The two empty arguments mean that no direct value and no properties are sent. Counting needs
    // neither.
    ASSERT_EQ(m_driver.Event(App(), FourCC("cnte"), {}, {}, &reply), kScriptNoError);
    int32_t n = 0;
    reply.GetInt32(&n);
    EXPECT_EQ(n, 3);

    // 'crel' with a properties record applies it to the new style.
    ASSERT_EQ(m_driver.Event(App(), FourCC("crel"), {}, {{FourCC("lvel"), ScriptData::Enum(FourCC("enLw"))}}, &reply),
              kScriptNoError);
    IScript* raw = nullptr;
    ASSERT_EQ(reply.GetObject(&raw), kScriptNoError);
    InterfacePtr<IScript> made(raw);
    ASSERT_EQ(Styles()->GetNumStyles(), 4);
    EXPECT_EQ(InterfacePtr<IFlattenerSettings>(made, IFlattenerSettings::kDefaultIID)->GetFlattenerLevel(), 1);
    XPHost::Cmds()->Undo();
    // The event added a style and also set its level, yet a single undo removes both, because they
    // ran in one command sequence.
    EXPECT_EQ(Styles()->GetNumStyles(), 3) << "one step for the whole event";
    XPHost::Cmds()->Redo();
    // Fetched again by index, since the undo and redo took the style out of the list and put it
    // back after the first pointer was obtained.
    made = Style(3);

    // 'dupe' of a style: a unique name from the source's, its settings.
    ASSERT_EQ(m_driver.Set(made, FourCC("pnam"), ScriptData::String(ZelString("Mine"))), kScriptNoError);
    EXPECT_EQ(Styles()->GetStyleIndexByName(ZelString("Mine")), 3);
    ASSERT_EQ(m_driver.Event(made, FourCC("dupe"), {}, {}, &reply), kScriptNoError);
    ASSERT_EQ(Styles()->GetNumStyles(), 5);
    const std::string copy = Styles()->GetNthStyleName(4).GetPlatformString();
    // The copy may not take the source's name, since styles are looked up by name, but it must
    // still contain it. The exact form is left open, so a change in how names are made unique does
    // not break this test.
    EXPECT_NE(copy, "Mine");
    EXPECT_NE(copy.find("Mine"), std::string::npos) << copy;
    // Level 1 came from the properties record given to 'crel', so the copy took its settings from
    // the source and not from the defaults.
    EXPECT_EQ(StyleSettings(4)->GetFlattenerLevel(), 1);
    ScriptData name;
    reply.GetObject(&raw);
    InterfacePtr<IScript> copyObject(raw);
    ASSERT_EQ(m_driver.Get(copyObject, FourCC("pnam"), &name), kScriptNoError);
    ZelString text;
    name.GetString(&text);
    EXPECT_EQ(text.GetPlatformString(), copy);

    // Deleting returns a result and no value, so a null reply is passed. The style goes by its
    // name, which leaves the source in place and the count at 4.
    ASSERT_EQ(m_driver.Event(copyObject, FourCC("delo"), {}, {}, nullptr), kScriptNoError);
    EXPECT_EQ(Styles()->GetNumStyles(), 4);

    // Scripts may be kept from changing things.
    Utils<IScriptUtils> utils;
    // This switch belongs to the host's script utilities, not to one object. It is turned back on
    // below, and anything between the two calls that left the test early would leave it off.
    utils->SetChangeAllowed(kFalse);
    EXPECT_EQ(m_driver.Event(App(), FourCC("crel"), {}, {}, &reply), kScriptFailure);
    EXPECT_EQ(m_driver.Event(made, FourCC("delo"), {}, {}, nullptr), kScriptFailure);
    utils->SetChangeAllowed(kTrue);
    // Four as before: the refused creation added nothing and the refused deletion removed nothing.
    EXPECT_EQ(Styles()->GetNumStyles(), 4);
}

} // namespace
