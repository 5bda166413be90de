// Flattener settings and styles, the set-up of the flattening port, the
// combination of colour profiles, and a spread flattened through the port
// and rendered by Ghostscript.
#include "Required/Transparency/testing/RunTool.h"
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Huelane/Huelane.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Transparency/effects/XPPlatformProcs.h"

#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using namespace xptest;
namespace fs = std::filesystem;

// Reaches the list through the session's workspace, the same way the commands find it by default,
// so the tests look at the list the commands change. The host must have loaded, since the session
// is used without a test for null. The InterfacePtr takes over the queried reference.
InterfacePtr<IGenericStyleListMgr> SessionStyles(XPHost& host)
{
    InterfacePtr<ISession> session(host.Host().HostObject(), ISession::kDefaultIID);
    return InterfacePtr<IGenericStyleListMgr>(
        static_cast<IGenericStyleListMgr*>(session->QueryWorkspace(IID_IFLATTENERSTYLELISTMGR)));
}

// Queried anew at each call, so a check after undo or redo reads the current state. Several tests
// use the result directly and so pass an index that they know to exist.
InterfacePtr<IFlattenerSettings> StyleSettings(IGenericStyleListMgr* list, int32_t n)
{
    return InterfacePtr<IFlattenerSettings>(list->GetNthStyleRef(n), IFlattenerSettings::kDefaultIID);
}

// One expected row; the flattener resolution comes before the gradient resolution, as in the
// responder's table.
struct Predefined {
    const char* name;
    int32_t level;
    double flattener, gradient;
    int32_t flags;
};

// Needs at least three rows, as the loop runs over exactly three. A failed ASSERT leaves this
// helper but not the test that called it.
void ExpectPredefined(XPHost& host, const std::vector<Predefined>& rows)
{
    InterfacePtr<IGenericStyleListMgr> list(SessionStyles(host));
    ASSERT_TRUE(list);
    // Stops here when the count is wrong, before the loop asks for styles that do not exist.
    ASSERT_EQ(list->GetNumStyles(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const Predefined& r = rows[size_t(i)];
        EXPECT_EQ(list->GetNthStyleName(i).GetPlatformString(), r.name);
        // Both answers come from the locks that the add command sets when its user flag is false.
        EXPECT_FALSE(list->IsNthStyleEditable(i)) << r.name;
        EXPECT_FALSE(list->IsNthStyleDeleteable(i)) << r.name;
        InterfacePtr<IFlattenerSettings> s(StyleSettings(list, i));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetFlattenerLevel(), r.level) << r.name;
        EXPECT_DOUBLE_EQ(s->GetFlattenerResolution(), r.flattener) << r.name;
        EXPECT_DOUBLE_EQ(s->GetGradientResolution(), r.gradient) << r.name;
        EXPECT_EQ(s->GetFlattenerFlags(), r.flags) << r.name;
    }
}

// The Roman host lives in a block of its own, so it is gone before the Japanese one starts. Names,
// levels and flags must agree between the two, while the resolutions differ: the high style has
// 1200 in one and 600 in the other.
TEST(XPFlattenerStyles, ThreeLockedPredefinedStylesInEachFeatureSet)
{
    {
        XPHost roman;
        ASSERT_TRUE(roman.Loaded()) << roman.LoadError();
        ExpectPredefined(roman, {{"[Low Resolution]", 4, 288, 144, 0x10},
                                 {"[Medium Resolution]", 4, 300, 150, 0x90},
                                 {"[High Resolution]", 5, 1200, 300, 0x80}});
    }
    XPHost japanese({.featureSet = kJapaneseFeatureSet});
    ASSERT_TRUE(japanese.Loaded()) << japanese.LoadError();
    ExpectPredefined(japanese, {{"[Low Resolution]", 4, 300, 150, 0x10},
                                {"[Medium Resolution]", 4, 400, 200, 0x90},
                                {"[High Resolution]", 5, 600, 300, 0x80}});
}

// Gives each test a host of its own, with the predefined styles at indices 0 to 2 and a document
// of two spreads. A style that a test adds first is therefore found at index 3.
class XPFlattener : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        m_list = SessionStyles(m_host);
        m_doc = m_host.NewDocument();
        m_db = m_doc.GetDataBase();
        // The two areas do not overlap: the first ends at 120 vertically and the second begins at
        // 200.
        m_spread = m_host.NewSpread(m_db, {0, 0, 200, 120});
        m_second = m_host.NewSpread(m_db, {0, 200, 200, 320});
    }
    InterfacePtr<IFlattenerSettings> Spread(UID spread)
    {
        return InterfacePtr<IFlattenerSettings>(m_db, spread, IFlattenerSettings::kDefaultIID);
    }
    // Sets values on the spreads through the command. The callback changes the command's own
    // settings, and the spreads change when the command is processed. Returns the command's error
    // code, 0 for success, or -1 when the settings are missing.
    int32_t SetSpreadSettings(const UIDList& spreads, const std::function<void(IFlattenerSettings*)>& change)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFlatSettingsSetCmdBoss));
        InterfacePtr<IFlattenerSettings> values(cmd, IFlattenerSettings::kDefaultIID);
        if (!values)
            return -1;
        change(values);
        cmd->SetItemList(spreads);
        return CmdUtils::ProcessCommand(cmd);
    }
    // Edits style n through the command, with the same return values as SetSpreadSettings.
    int32_t EditStyle(int32_t n, const std::function<void(IFlattenerSettings*)>& change)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFlatStEditCmdBoss));
        InterfacePtr<IFlattenerSettings> values(cmd, IFlattenerSettings::kDefaultIID);
        InterfacePtr<IIntData> index(cmd, IIntData::kDefaultIID);
        InterfacePtr<IFlattenerSettings> now(StyleSettings(m_list, n));
        if (!values || !index || !now)
            return -1;
        // The edit command copies all eight values, so it starts from the style's present ones.
        // The callback can then name just those it changes, and the others stay as they are.
        values->CopyFrom(now);
        change(values);
        index->Set(n);
        return CmdUtils::ProcessCommand(cmd);
    }

    // Declared first and so destroyed last: the list pointer below is released while the host
    // still exists.
    XPHost m_host;
    InterfacePtr<IGenericStyleListMgr> m_list;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread, m_second;
};

// Takes one style through add, edit, rename, copy and delete, with the history continuing from
// step to step, so the order of the blocks matters.
TEST_F(XPFlattener, StyleCommandsAreUndoneAndRedone)
{
    ASSERT_EQ(m_list->AddStyle(ZelString("Mine")), 0);
    ASSERT_EQ(m_list->GetNumStyles(), 4);
    // A style the user adds is not locked, unlike the predefined ones before it.
    EXPECT_TRUE(m_list->IsNthStyleEditable(3));
    XPHost::Cmds()->Undo();
    EXPECT_EQ(m_list->GetNumStyles(), 3);
    XPHost::Cmds()->Redo();
    ASSERT_EQ(m_list->GetNumStyles(), 4);

    // The comma joins both setters into the lambda's single expression.
    ASSERT_EQ(EditStyle(3, [](IFlattenerSettings* s) { s->SetFlattenerLevel(1), s->SetFlattenerResolution(96); }), 0);
    EXPECT_EQ(StyleSettings(m_list, 3)->GetFlattenerLevel(), 1);
    XPHost::Cmds()->Undo();
    // The level that a new style starts with.
    EXPECT_EQ(StyleSettings(m_list, 3)->GetFlattenerLevel(), 3);
    XPHost::Cmds()->Redo();
    // Level and resolution were one edit, so one redo brings back both.
    EXPECT_DOUBLE_EQ(StyleSettings(m_list, 3)->GetFlattenerResolution(), 96);

    ASSERT_EQ(m_list->SetNthStyleName(3, ZelString("Ours")), 0);
    EXPECT_EQ(m_list->GetStyleIndexByName(ZelString("Ours")), 3);
    XPHost::Cmds()->Undo();
    EXPECT_EQ(m_list->GetNthStyleName(3).GetPlatformString(), "Mine");

    // The copy is appended, so the list holds "Mine" at 3 and its copy at 4.
    ASSERT_EQ(m_list->CopyNthStyle(3, m_list->GetUniqueStyleName(ZelString("Mine"))), 0);
    ASSERT_EQ(m_list->GetNumStyles(), 5);
    EXPECT_NE(m_list->GetNthStyleName(4).GetPlatformString(), "Mine");
    // Level 1 comes from the edit that was redone above, not from the defaults.
    EXPECT_EQ(StyleSettings(m_list, 4)->GetFlattenerLevel(), 1) << "the copy has the source's settings";

    // Deleting index 3 moves the copy from 4 to 3.
    ASSERT_EQ(m_list->DeleteNthStyle(3), 0);
    EXPECT_EQ(m_list->GetNumStyles(), 4);
    XPHost::Cmds()->Undo();
    ASSERT_EQ(m_list->GetNumStyles(), 5);
    // The name tells the two apart: the deleted style is back at its old position and not at the
    // end.
    EXPECT_EQ(m_list->GetNthStyleName(3).GetPlatformString(), "Mine");

    // The description of a style.
    const std::string text = m_list->GetNthStyleDescriptionText(3).GetPlatformString();
    // Level 1 selects the first entry of the level texts. The gradient resolution was not edited
    // and still has the Roman default of 150.
    EXPECT_NE(text.find("Flattener level: Low"), std::string::npos) << text;
    EXPECT_NE(text.find("Gradient resolution: 150"), std::string::npos) << text;
}

// Different starting values are what makes this test meaningful: if the command kept one record
// for all its items, undo would give both spreads the same old values.
TEST_F(XPFlattener, SetFlattenerSettingsOnTwoSpreadsUndoesEachOne)
{
    // The two spreads start apart.
    ASSERT_EQ(SetSpreadSettings(UIDList(m_db, {m_spread}), [](IFlattenerSettings* s) {
                  s->SetOverrideMask(kOverrideLevel), s->SetFlattenerLevel(2);
              }),
              0);
    ASSERT_EQ(SetSpreadSettings(UIDList(m_db, {m_second}), [](IFlattenerSettings* s) {
                  s->SetOverrideMask(kOverrideFlattenerResolution), s->SetFlattenerResolution(600);
              }),
              0);
    // One command over both spreads, giving them the same values.
    ASSERT_EQ(SetSpreadSettings(UIDList(m_db, {m_spread, m_second}), [](IFlattenerSettings* s) {
                  s->SetOverrideMask(0x3e), s->SetFlattenerLevel(5), s->SetFlattenerResolution(1200);
              }),
              0);
    for (UID spread : {m_spread, m_second}) {
        EXPECT_EQ(Spread(spread)->GetOverrideMask(), 0x3e);
        EXPECT_EQ(Spread(spread)->GetFlattenerLevel(), 5);
    }
    ZelString name;
    XPHost::Cmds()->GetUndoName(&name);
    // The translated text of the key in the command's CreateName.
    EXPECT_EQ(name.GetPlatformString(), "Set Flattener Settings");
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    // The first spread returns to level 2 and the second to resolution 600, each with its own
    // mask.
    EXPECT_EQ(Spread(m_spread)->GetOverrideMask(), kOverrideLevel);
    EXPECT_EQ(Spread(m_spread)->GetFlattenerLevel(), 2);
    EXPECT_EQ(Spread(m_second)->GetOverrideMask(), kOverrideFlattenerResolution);
    EXPECT_DOUBLE_EQ(Spread(m_second)->GetFlattenerResolution(), 600);
    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    EXPECT_DOUBLE_EQ(Spread(m_second)->GetFlattenerResolution(), 1200);

    // The command's own undo (without the host's record) restores each too.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFlatSettingsSetCmdBoss));
    InterfacePtr<IFlattenerSettings> values(cmd, IFlattenerSettings::kDefaultIID);
    // The level is not set here, but the command copies it all the same: processing takes both
    // spreads from level 5 to the command's own level.
    values->SetOverrideMask(1);
    values->SetFlatteningOn(0);
    cmd->SetItemList(UIDList(m_db, {m_spread, m_second}));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    // Calls the command directly instead of the command manager, so the values come from the
    // command's own saved records. Level 5 and mask 0x3e are what the redo above had left.
    cmd->UndoCommand();
    EXPECT_EQ(Spread(m_spread)->GetOverrideMask(), 0x3e);
    EXPECT_EQ(Spread(m_second)->GetFlattenerLevel(), 5);
}

// Covers the four resolutions one by one, with NaN and both infinities among the values, against
// the three commands that store settings.
TEST_F(XPFlattener, NonFiniteResolutionsAreRefusedByEveryCommand)
{
    ASSERT_EQ(m_list->AddStyle(ZelString("Mine")), 0);
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInfinity = std::numeric_limits<double>::infinity();
    // The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* what;
        void (*set)(IFlattenerSettings*, double);
        double value;
    } cases[] = {
        {"gradient NaN", [](IFlattenerSettings* s, double v) { s->SetGradientResolution(v); }, kNaN},
        {"flattener +inf", [](IFlattenerSettings* s, double v) { s->SetFlattenerResolution(v); }, kInfinity},
        {"raster 1 -inf", [](IFlattenerSettings* s, double v) { s->SetRasterValue1(v); }, -kInfinity},
        {"raster 2 NaN", [](IFlattenerSettings* s, double v) { s->SetRasterValue2(v); }, kNaN},
    };
    for (const auto& c : cases) {
        // Names the case in the message of a failure within the loop.
        SCOPED_TRACE(c.what);
        // On spreads, on a style, as a new style: refused whole, nothing stored.
        EXPECT_NE(SetSpreadSettings(UIDList(m_db, {m_spread}),
                                    [&](IFlattenerSettings* s) { s->SetOverrideMask(0x3e), s->SetFlattenerLevel(5), c.set(s, c.value); }),
                  0);
        // Level 5 and mask 0x3e were valid in themselves. Finding 3 and 0 shows that the whole set
        // was refused, not just the bad value.
        EXPECT_EQ(Spread(m_spread)->GetFlattenerLevel(), 3);
        EXPECT_EQ(Spread(m_spread)->GetOverrideMask(), 0);
        EXPECT_NE(EditStyle(3, [&](IFlattenerSettings* s) { s->SetFlattenerLevel(1), c.set(s, c.value); }), 0);
        EXPECT_EQ(StyleSettings(m_list, 3)->GetFlattenerLevel(), 3);

        InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kFlatStAddCmdBoss));
        InterfacePtr<IGenericStyleCmdData> data(add, IGenericStyleCmdData::kDefaultIID);
        InterfacePtr<IFlattenerSettings> values(add, IFlattenerSettings::kDefaultIID);
        ASSERT_TRUE(data && values);
        data->SetName(ZelString("Broken"));
        // Selects the command's own values as the source, which is the path on which they are
        // tested.
        data->SetIndex(-1);
        c.set(values, c.value);
        EXPECT_NE(CmdUtils::ProcessCommand(add), 0);
        // The test comes before the style object is created, so the count remains at three
        // predefined styles and "Mine".
        EXPECT_EQ(m_list->GetNumStyles(), 4);
        // A name that is not in the list gives a negative index.
        EXPECT_LT(m_list->GetStyleIndexByName(ZelString("Broken")), 0);
    }
    // No step was recorded: the last one undone is still the style added.
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    // Had a refused command been recorded, this undo would have taken that one back and left four
    // styles.
    EXPECT_EQ(m_list->GetNumStyles(), 3);
}

// The style dialog is the user interface's (its tests edit through it): without
// that plug-in the editor opens nothing and changes nothing.
TEST_F(XPFlattener, WithoutTheUserInterfaceTheStyleEditorChangesNothing)
{
    ASSERT_EQ(m_list->AddStyle(ZelString("Edited")), 0);
    // Counted after the style was added, so a difference below would come from the editor.
    const int32_t undos = XPHost::Cmds()->GetUndoCount();
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host.Host());
    EXPECT_FALSE(m_list->EditNthStyle(3));
    // No transcript means that no dialog was run.
    EXPECT_TRUE(script->Transcripts().empty());
    EXPECT_EQ(m_list->GetNthStyleName(3).GetPlatformString(), "Edited");
    EXPECT_EQ(XPHost::Cmds()->GetUndoCount(), undos);
}

// Exports one edited style and imports it beside the original, then checks that two unreadable
// files leave the list as it is.
TEST_F(XPFlattener, StylesFilesRoundTripAndAForeignFileChangesNothing)
{
    ASSERT_EQ(m_list->AddStyle(ZelString("Exported")), 0);
    ASSERT_EQ(EditStyle(3, [](IFlattenerSettings* s) { s->SetFlattenerLevel(2); }), 0);
    const std::string path = (fs::path(m_host.Folder()) / "styles.flst").string();
    // The list of indices holds just the edited style, so the import brings in one.
    ASSERT_EQ(m_list->ExportStyles(SysFile(path), {3}), 0);
    ASSERT_EQ(m_list->ImportStyles(SysFile(path)), 0);
    ASSERT_EQ(m_list->GetNumStyles(), 5);
    // The level set before the export has come back from the file.
    EXPECT_EQ(StyleSettings(m_list, 4)->GetFlattenerLevel(), 2);
    EXPECT_NE(m_list->GetNthStyleName(4).GetPlatformString(), "Exported") << "a unique name";

    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host.Host());
    const std::string foreign = (fs::path(m_host.Folder()) / "foreign.flst").string();
    const std::string damaged = (fs::path(m_host.Folder()) / "damaged.flst").string();
    {
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before it is imported.
        std::ofstream(foreign, std::ios::binary) << "not a styles file at all";
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Half of a valid file: it begins correctly and then breaks off, so it fails at a later
        // point than a file that is foreign from the start.
        bytes.resize(bytes.size() / 2);
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    for (const std::string& bad : {foreign, damaged}) {
        // Taken for each file, so that exactly one new alert is required for it.
        const size_t alerts = script->Alerts().size();
        EXPECT_NE(m_list->ImportStyles(SysFile(bad)), 0) << bad;
        EXPECT_EQ(m_list->GetNumStyles(), 5) << bad;
        ASSERT_EQ(script->Alerts().size(), alerts + 1) << bad;
        EXPECT_NE(script->Alerts().back().find("Cannot load styles from this file"), std::string::npos);
        // The failed import leaves the global error set; it is reset so that the next file starts
        // without one.
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

// ---- the flattening port ---------------------------------------------------------------

struct PortCase {
    const char* what;
    // Called with the spread's settings first and the style's second, after both have been reset.
    std::function<void(IFlattenerSettings* spread, IFlattenerSettings* style)> setUp;
    // The option bits and the output kind are passed to the set-up unchanged.
    int32_t options;
    int32_t output;
    // False when no port is expected; the remaining columns are then not compared.
    bool port;
    int32_t mode;
    int32_t balance;
    int32_t clip;
    // Whether text options must have been set on the port, which in these rows goes with option
    // 0x4.
    bool textOptions;
    int32_t spotPlates;
    double flattenerResolution;
};

TEST_F(XPFlattener, SetUpFlatteningPortTakesEachValueFromTheSpreadOrTheStyle)
{
    // A style of our own to flatten with, a spot ink on the spread.
    ASSERT_EQ(m_list->AddStyle(ZelString("Test")), 0);
    const UID style = m_list->GetNthStyleRef(3).GetUID();
    const UID spot = m_host.NewSwatch(m_db, "Spot Orange", true, kColorSpaceKindCMYK, {0, 0.6, 1, 0});
    // This frame puts the spot ink on the spread. The port is set up for the other frame, so the
    // expected plate shows that the whole spread's inks are considered.
    m_host.NewFrame(m_db, m_spread, {10, 10, 60, 60}, spot);
    const UID item = m_host.NewFrame(m_db, m_spread, {80, 10, 120, 60});

    // Gives the style a level other than the default 3, so that the result tells whether the
    // spread or the style supplied it.
    auto style4 = [](IFlattenerSettings* s) { s->SetFlattenerLevel(4), s->SetFlattenerResolution(300); };
    // The balance shows which level took effect: 0 for level 1, 250 for 3, 500 for 4 and -1 for 5.
    // Where a port is expected, 0x10 is part of the mode exactly when there is one spot plate.
    const std::vector<PortCase> cases = {
        {"the style alone (level 3)", [](auto*, auto*) {}, 0, 0, true, 0x102 | 0x10, 250, 0, false, 1, 300},
        {"the spread's level 1 over the style's 4", [&](auto* sp, auto* st) {
             style4(st), sp->SetOverrideMask(kOverrideLevel), sp->SetFlattenerLevel(1);
         }, 0, 0, true, 0x40 | 0x10, 0, 0, false, 1, 300},
        {"option 0x1 ignores the spread's overrides and flags", [&](auto* sp, auto* st) {
             style4(st), sp->SetOverrideMask(kOverrideLevel), sp->SetFlattenerLevel(1), sp->SetFlagOverrideMask(0x80),
                 sp->SetFlattenerFlags(0x80);
         }, 0x1, 0, true, 0x102 | 0x10, 500, 0, false, 1, 300},
        // (0x90 and 0x81) or (0x01 and not 0x81): clip complex regions alone.
        {"the spread's flag overrides", [&](auto* sp, auto* st) {
             st->SetFlattenerFlags(0x01), sp->SetFlagOverrideMask(0x81), sp->SetFlattenerFlags(0x90);
         }, 0, 0, true, 0x102 | 0x10, 250, 10000, false, 1, 300},
        {"level 5 and clip complex regions", [&](auto*, auto* st) {
             st->SetFlattenerLevel(5), st->SetFlattenerFlags(0x80);
         }, 0x4, 0, true, 0x182 | 0x10, -1, 10000, true, 1, 300},
        {"output kind 2: no spot plates", [](auto*, auto*) {}, 0, 2, true, 0x102, 250, 0, false, 0, 300},
        {"option 0x2: no spot plates", [](auto*, auto*) {}, 0x2, 1, true, 0x102, 250, 0, false, 0, 300},
        {"flattening off", [](auto* sp, auto*) { sp->SetOverrideMask(kOverrideFlatteningOn), sp->SetFlatteningOn(0); },
         0, 0, false, 0, 0, 0, false, 0, 0},
    };
    Utils<IXPFlatteningUtils> utils;
    ASSERT_TRUE(utils);
    for (const PortCase& c : cases) {
        InterfacePtr<IFlattenerSettings> spread(Spread(m_spread)), mine(StyleSettings(m_list, 3));
        // An object with default values, made outside the document, to reset from.
        InterfacePtr<IFlattenerSettings> fresh(CreateObjectTyped<IFlattenerSettings>(kFlattenerStyleBoss));
        // Both are set back before each case, or overrides of an earlier row would reach the later
        // ones.
        spread->CopyFrom(fresh);
        // CopyFrom leaves this mask alone, so it is cleared by hand. The style needs no such line,
        // as no case sets the mask on it.
        spread->SetFlagOverrideMask(0);
        mine->CopyFrom(fresh);
        c.setUp(spread, mine);
        XPFlatteningParameters out;
        BlitwellObject port = utils->SetUpFlatteningPort(UIDRef(m_db, item), style, c.options, c.output,
                                                          {0, 0, 200, 120}, &out);
        EXPECT_EQ(port != nullptr, c.port) << c.what;
        if (!port) {
            // Without a port the output is empty and holds no blending space, so there is nothing
            // to release before the next case.
            EXPECT_EQ(out.level, 0) << c.what;
            EXPECT_EQ(out.blendingSpace, nullptr) << c.what;
            continue;
        }
        BlitwellFlatteningSettings got{};
        ASSERT_EQ(BlitwellFlatteningPortGetSettings(port, &got), 0);
        EXPECT_EQ(got.mode, c.mode) << c.what;
        EXPECT_EQ(got.balance, c.balance) << c.what;
        EXPECT_EQ(got.clip, c.clip) << c.what;
        EXPECT_EQ(got.textOptionsSet != 0, c.textOptions) << c.what;
        if (c.textOptions) {
            EXPECT_EQ(got.textFirst, 20);
            EXPECT_EQ(got.textSecond, 3);
        }
        EXPECT_EQ(got.spotPlates, c.spotPlates) << c.what;
        if (c.spotPlates) {
            EXPECT_STREQ(BlitwellFlatteningPortGetSpotPlateName(port, 0), "Spot Orange");
        }
        // The port's value is compared in float precision, the output parameter's in double.
        EXPECT_FLOAT_EQ(got.flattenerResolution, float(c.flattenerResolution)) << c.what;
        EXPECT_DOUBLE_EQ(out.flattenerResolution, c.flattenerResolution) << c.what;
        EXPECT_NE(out.blendingSpace, nullptr);
        // The port and the blending space are separate objects, and the caller releases both.
        utils->ReleasePort(port);
        BlitwellObjectRelease(out.blendingSpace);
    }

    // A style that names nothing: the "[Default]" style, else fresh defaults.
    XPFlatteningParameters out;
    // Option 0x1 is needed here: the last case left the spread with flattening overridden to off,
    // and without the option no port would come back.
    BlitwellObject port = utils->SetUpFlatteningPort(UIDRef(m_db, item), kInvalidUID, 0x1, 0, {0, 0, 200, 120}, &out);
    ASSERT_TRUE(port);
    // Level 3 with 300 and 150 are the defaults of fresh settings in the Roman feature set.
    EXPECT_EQ(out.level, 3);
    EXPECT_DOUBLE_EQ(out.flattenerResolution, 300);
    EXPECT_DOUBLE_EQ(out.gradientResolution, 150);
    utils->ReleasePort(port);
    BlitwellObjectRelease(out.blendingSpace);
    ASSERT_EQ(m_list->AddStyle(ZelString("[Default]")), 0);
    // The new style is at index 4, after the three predefined ones and "Test". Level 2 differs
    // from the default 3, so the next check can tell that the style was used.
    ASSERT_EQ(EditStyle(4, [](IFlattenerSettings* s) { s->SetFlattenerLevel(2); }), 0);
    port = utils->SetUpFlatteningPort(UIDRef(m_db, item), kInvalidUID, 0x1, 0, {0, 0, 200, 120}, &out);
    EXPECT_EQ(out.level, 2);
    utils->ReleasePort(port);
    BlitwellObjectRelease(out.blendingSpace);
}

// Draws overlapping frames with transparency and a shadow into the port, writes it as PDF and as
// PostScript, and compares the Ghostscript rendering of each with its own golden image.
TEST_F(XPFlattener, ASpreadFlattenedThroughThePortRendersAsItsGolden)
{
    const UID red = m_host.NewSwatch(m_db, "Red", false, kColorSpaceKindRGB, {1, 0, 0});
    const UID blue = m_host.NewSwatch(m_db, "Blue", false, kColorSpaceKindRGB, {0, 0, 1});
    const UID a = m_host.NewFrame(m_db, m_spread, {20, 20, 110, 90}, red);
    // Overlaps the red frame from 70 to 110 across and from 40 to 90 down; the first sample point,
    // (90, 60), lies in that area.
    const UID b = m_host.NewFrame(m_db, m_spread, {70, 40, 180, 105}, blue);
    CXPTransparencyData t;
    t.opacity = 50;
    t.blendMode = 1;
    // The blue frame gets opacity and blend mode, the attributes named in the list.
    ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {b}), t, {IXPAttributeSuite::kOpacity, IXPAttributeSuite::kBlendMode}), 0);
    CXPDropShadowData d;
    d.mode = 1;
    ASSERT_EQ(m_host.ApplyShadow(UIDList(m_db, {a}), d, {IXPAttributeSuite::kDropShadowMode}), 0);

    Utils<IXPFlatteningUtils> utils;
    XPFlatteningParameters out;
    // Output kind 2 asks for no spot plates, and the invalid style leaves the choice to the
    // default.
    BlitwellObject port = utils->SetUpFlatteningPort(UIDRef(m_db, a), kInvalidUID, 0, 2, {0, 0, 200, 120}, &out);
    ASSERT_TRUE(port);
    {
        // The block ends the drawing objects before the port is written to files. The graphics
        // data points to the graphics port and is declared after it, so it is destroyed first.
        host::GraphicsPort gp(port, 200, 120);
        GraphicsData gd(&gp, ZelMatrix());
        gd.GetViewPortAttributes()->Set(0x10881, 1); // flatten: groups around items with transparency
        gd.GetViewPortAttributes()->Set(0x10802, int32_t(out.flattenerResolution));
        // One pixel per point, the same scale at which Ghostscript renders below.
        gd.GetViewPortAttributes()->SetResolution(72);
        InterfacePtr<IPageItemDrawer> spread(m_db, m_spread, IPageItemDrawer::kDefaultIID);
        spread->DrawItem(&gd, 0x200);
    }
    const fs::path dir = m_host.Folder();
    struct Output {
        int32_t format;
        const char* file;
    };
    for (const Output& o : {Output{kBlitwellWritePDF, "spread.pdf"}, Output{kBlitwellWritePostScript, "spread.ps"}}) {
        // The image's name keeps the format's extension, so the two renderings do not overwrite
        // each other.
        const fs::path file = dir / o.file, png = dir / (std::string(o.file) + ".png");
        ASSERT_EQ(BlitwellFlatteningPortWriteFile(port, o.format, file.c_str()), 0);
        // At 72 dpi a page of 200 by 120 points becomes an image of 200 by 120 pixels.
        ASSERT_EQ(transparency::test::RunTool({"/usr/bin/gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                               "-sDEVICE=png16m", "-r72", "-dDEVICEWIDTHPOINTS=200",
                                               "-dDEVICEHEIGHTPOINTS=120", "-dFIXEDMEDIA",
                                               "-sOutputFile=" + png.string(), file.string()}),
                  0)
            << o.file;
        RGBImage image;
        ASSERT_TRUE(ReadPNG(png.string(), image)) << o.file;
        EXPECT_TRUE(MatchesGolden(image, std::string(TRANSPARENCY_TESTDATA) + "/flattened-" + o.file + ".png", 16, 32.0));
        // Multiply at half over red: (1,0,0) x (0,0,1) = black, half over red.
        EXPECT_NEAR(image.At(90, 60, 0), 128, 8) << o.file;
        // Blue is 0 both in the red frame and in the multiplied colour, so mixing them at half
        // leaves 0.
        EXPECT_NEAR(image.At(90, 60, 2), 0, 8) << o.file;
        // Here just the blue frame covers the white: multiplied it is (0,0,1), and half of it over
        // white is (0.5,0.5,1), so the blue channel stays at 255.
        EXPECT_NEAR(image.At(160, 95, 2), 255, 8) << o.file << ": blue over white keeps its blue";
    }
    utils->ReleasePort(port);
    BlitwellObjectRelease(out.blendingSpace);
}

// ---- combining colour profiles ------------------------------------------------------

fs::path GhostscriptProfile(const char* name)
{
    for (const auto& entry : fs::directory_iterator("/usr/share/ghostscript"))
        if (fs::exists(entry.path() / "iccprofiles" / name))
            return entry.path() / "iccprofiles" / name;
    return {};
}

// One ICC profile opened in both engines from the same bytes, so that their results can be
// compared. The destructor releases both handles, so an object must not be copied; the cases hold
// pointers.
struct Profile {
    std::vector<uint8_t> bytes;
    BlitwellObject blitwell = nullptr;
    cmsHPROFILE lcms = nullptr;
    explicit Profile(const char* name)
    {
        // If the file is not found the bytes stay empty; the assertion at the start of the test is
        // there to catch profiles that did not open.
        std::ifstream in(GhostscriptProfile(name), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        HuelaneProfile h = Huelane_NewProfileFromICC(bytes.data(), uint32_t(bytes.size()));
        blitwell = BlitwellNewColorProfileICCProfile(0, h, nullptr);
        // The local reference is given up once the Blitwell profile is made from it; from here on
        // the profile is used through that object.
        Huelane_UnReferenceProfile(h);
        lcms = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    }
    ~Profile()
    {
        BlitwellObjectRelease(blitwell);
        cmsCloseProfile(lcms);
    }
};

// Compares a combined profile's conversion to XYZ with a chain of lcms2 transforms built by hand
// from the profiles expected to remain.
TEST(XPCombineColorProfiles, ChainsMatchTheEnginesOwnMultiprofileTransform)
{
    XPHost host;
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    Utils<IXPFlatteningUtils> utils;
    // The second sRGB object has the same content under another handle, so the cases test that
    // profiles are recognised as equal by content.
    Profile srgb("srgb.icc"), srgbAgain("srgb.icc"), a98("a98.icc"), cmyk("default_cmyk.icc"), press("ps_cmyk.icc");
    ASSERT_TRUE(srgb.blitwell && a98.blitwell && cmyk.blitwell && press.blitwell && srgb.lcms);
    cmsHPROFILE xyz = cmsCreateXYZProfile();

    struct Case {
        const char* what;
        Profile *p1, *p2, *p3, *p4;
        std::vector<Profile*> chain; // what the engine's own transform goes through, before XYZ
    };
    // The chains begin with p2. When p3 and p4 are given and differ, p4 and then p3 follow and p1
    // is dropped; when they are equal, one of them is used and p1 comes after it.
    const std::vector<Case> cases = {
        {"all four equal: p2", &srgbAgain, &srgb, &srgbAgain, &srgbAgain, {}},
        {"p1 appended after p2", &a98, &srgb, nullptr, nullptr, {&srgb, &a98}},
        {"p4 then p3, p1 dropped", &a98, &srgb, &cmyk, &press, {&srgb, &press, &cmyk}},
        {"p3 equal to p4 keeps p1", &a98, &srgb, &cmyk, &cmyk, {&srgb, &cmyk, &a98}},
        {"a duplicate of p2 is not repeated", &a98, &srgb, nullptr, &srgbAgain, {&srgb, &a98}},
    };
    // Six colours of three components, as each chain begins with an RGB profile: black, white, red
    // and three mixed ones.
    const float samples[] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0.5f, 1, 0.2f, 0.7f, 0.4f, 0.9f, 0.9f, 0.1f};
    const int32_t n = 6;
    for (const Case& c : cases) {
        auto bw = [](Profile* p) { return p ? p->blitwell : nullptr; };
        BlitwellObject combined = utils->CombineColorProfiles(bw(c.p1), bw(c.p2), bw(c.p3), bw(c.p4));
        ASSERT_NE(combined, nullptr) << c.what;
        if (c.chain.empty()) {
            // Nothing remains to be combined, so p2's own object comes back. It is released like a
            // new one.
            EXPECT_EQ(combined, c.p2->blitwell) << c.what;
            utils->ReleaseProfile(combined);
            continue;
        }
        // The engine's own transforms, link by link with float colours
        // between them: each earlier profile to the later one, then the last
        // to XYZ.
        std::vector<float> in(samples, samples + 3 * n), ours(3 * n), theirs(3 * n);
        ASSERT_EQ(BlitwellColorProfileToXYZ(combined, in.data(), ours.data(), n), 0) << c.what;
        // Room for four components per colour, as a link may end in CMYK.
        std::vector<float> now(in), next(4 * n);
        for (size_t i = 0; i < c.chain.size(); ++i) {
            // The last profile of the chain is linked to XYZ. With two profiles there are two
            // links: the first to the second, then the second to XYZ.
            cmsHPROFILE from = c.chain[i]->lcms, to = i + 1 < c.chain.size() ? c.chain[i + 1]->lcms : xyz;
            // The formatters are derived from the profile's colour space as four-byte floats, so
            // the same loop handles RGB and CMYK.
            cmsHTRANSFORM link = cmsCreateTransform(from, cmsFormatterForColorspaceOfProfile(from, 4, TRUE), to,
                                                    to == xyz ? TYPE_XYZ_FLT : cmsFormatterForColorspaceOfProfile(to, 4, TRUE),
                                                    INTENT_PERCEPTUAL, 0);
            ASSERT_TRUE(link) << c.what << " link " << i;
            cmsDoTransform(link, now.data(), next.data(), cmsUInt32Number(n));
            cmsDeleteTransform(link);
            // The result of this link is the input of the next.
            now = next;
        }
        // The buffer is sized for four components; the XYZ result fills the first three times six
        // values.
        std::copy_n(now.begin(), theirs.size(), theirs.begin());
        // Compared on a scale of 0 to 255 with a difference of one allowed: 0.5 rounds to 128 and
        // 0.498 to 127, which still passes.
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_LE(std::abs(std::lround(ours[i] * 255) - std::lround(theirs[i] * 255)), 1) << c.what << " at " << i;
        utils->ReleaseProfile(combined);
    }
    // Shared by the cases as the final target, so it is closed after the loop.
    cmsCloseProfile(xyz);
}

TEST(XPCombineColorProfiles, UnboundTheColourEnginesReleasesAnswerGen)
{
    // The plug-in's own binding is the module's; this binary's copy of the
    // procedures is unbound.
    transparency::XPUnbindPlatform();
    // Unbound procedures must still answer: the releases with an error code, the comparison with
    // 0, and the creation of a profile with null.
    EXPECT_EQ(transparency::huelane::UnReferenceProfile(nullptr), kHuelaneGeneralError);
    EXPECT_EQ(transparency::huelane::UnReferenceTransform(nullptr), kHuelaneGeneralError);
    EXPECT_EQ(transparency::huelane::ProfilesEqual(nullptr, nullptr), 0);
    EXPECT_EQ(transparency::huelane::ProfileFromCode(kHuelaneProfileXYZ), nullptr);
}

} // namespace
