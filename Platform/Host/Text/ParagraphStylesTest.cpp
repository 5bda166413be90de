// What the composer reads of a paragraph: the run style a story builds at a
// position carries the alignments, indents, justification and hyphenation
// settings and the run's character settings in force there (from the text defaults, a paragraph's override
// through the attribute command, its undo and redo); and the story's margin
// adjustment, stored only while it is not the default and undone by step.
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/IStoryOptionsSuite.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Tests what a story's run style reports and how its margin adjustment is stored, changed and
// undone. The fixture makes one story of two paragraphs; the first test applies a table of
// settings to the second paragraph only, through commands, and compares freshly queried run styles
// before, after, undone and redone. The other two tests leave the text alone and work on the
// story's options, one checking the stored bytes and one running commands over a list of stories.
// The table drives both the applying and the checking, so a row added there is covered by both.
class ParagraphStylesTest : public host::fixtures::HostDocumentTest {
protected:
    void SetUp() override
    {
        // The base SetUp isn't called here, so m_db has to be ready before this runs.
        m_story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, m_story, ITextModel::kDefaultIID);
        // The positions used below come from this text: 0 to 2 are "abc", 3 is the first
        // paragraph's return, 4 to 6 are "def" and 7 is the story's own final return.
        m_model->Insert(0, WideString(u"abc\rdef")); // and the story's own last paragraph end
    }
    void TearDown() override
    {
        // Lets go of the model here rather than when the members are destroyed, which happens
        // later.
        m_model = InterfacePtr<ITextModel>();
    }
    // Asks the story again on each call. A test that changed an attribute has to call this anew to
    // see the run style now in force, not keep an earlier pointer.
    InterfacePtr<IZelUnknown> RunStyleAt(int32_t index)
    {
        InterfacePtr<ITextAttributeAccess> access(m_db, m_story, ITextAttributeAccess::kDefaultIID);
        return InterfacePtr<IZelUnknown>(access->QueryRunStyleAt(index, IID_IZELUNKNOWN));
    }
    // Applies one attribute of the class over the range, its value set
    // through whichever value interface the class has.
    int32_t Apply(ClassID cls, double value, int32_t start, int32_t length)
    {
        // The value interfaces are tried in turn and the first one found takes the value, so a
        // class that has two of them is set through the earlier. Enumerated settings have no
        // common interface: the last branch tries each of the four IIDs.
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
        if (InterfacePtr<ITextAttrRealNumber> v{attribute, ITextAttrRealNumber::kDefaultIID})
            v->Set(value);
        else if (InterfacePtr<ITextAttrInt16> s{attribute, ITextAttrInt16::kDefaultIID})
            s->Set(int16_t(value));
        else if (InterfacePtr<ITextAttrBoolean> b{attribute, ITextAttrBoolean::kDefaultIID})
            b->Set(value != 0 ? kTrue : kFalse);
        else if (InterfacePtr<ITextAttrClassID> k{attribute, ITextAttrClassID::kDefaultIID})
            k->Set(ClassID(uint32_t(value)));
        else
            for (ZelIID iid : {kTextAttrAlignmentIID, kTextAttrHyphenationIID, kTextAttrCaseIID, kTextAttrCharAlignIID})
                if (InterfacePtr<ITextAttrInt32> e{attribute, iid})
                    e->Set(int32_t(value));
        // The command is made for the range first and then given the attribute through its own
        // list, which must be filled before ProcessCommand runs. The result is 0 on success.
        Utils<ITextAttrUtils> attrs;
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(m_model.get(), start, length, 0, 0));
        InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
        data->GetAttributeList()->ApplyAttribute(attribute);
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }

    // Set in SetUp; the tests use it to reach the story's other interfaces through m_db.
    UID m_story = kInvalidUID;
    InterfacePtr<ITextModel> m_model;
};

using Reader = std::function<double(IZelUnknown*)>;

// Reads one of the nine justification amounts. The getters return three at once, so the call fills
// the whole array and `which` picks the entry; that relies on minimum, desired and maximum being
// numbered 0, 1 and 2.
double Triple(IZelUnknown* style, int32_t means, int32_t which)
{
    InterfacePtr<IJustificationStyle> j(style, IJustificationStyle::kDefaultIID);
    // Starts at -1 and not 0, since 0 is a default in the table: a getter that wrote nothing would
    // otherwise pass for a correct letter spacing. No justification row expects -1, nor the -99
    // that stands for a missing interface.
    double t[3] = {-1, -1, -1};
    if (!j)
        return -99;
    if (means == IJustificationStyle::kWordSpacing)
        j->GetWordSpacing(&t[0], &t[1], &t[2]);
    else if (means == IJustificationStyle::kLetterSpacing)
        j->GetLetterSpacing(&t[0], &t[1], &t[2]);
    else
        j->GetGlyphScaling(&t[0], &t[1], &t[2]);
    return t[which];
}

template <class I, class F>
Reader Read(F get)
{
    // Wraps a typed getter as a Reader that finds its own interface on whatever object of the run
    // style it is given. Flags, enums and IDs are all widened to double so that one table can hold
    // them; a class ID such as 0x13803 is exact in a double.
    return [get](IZelUnknown* style) -> double {
        InterfacePtr<I> i(style, I::kDefaultIID);
        return i ? double(get(i.get())) : -99;
    };
}

Reader Justification(int32_t means, int32_t which)
{
    return [=](IZelUnknown* style) { return Triple(style, means, which); };
}

// Each paragraph setting: the class that gives it, what the text defaults
// give, a value set on the second paragraph, and how the run style reads it.
struct SettingCase {
    // Names the row in failure messages, as the shared loops would not tell which setting failed.
    const char* name;
    uint32_t cls;
    // Compared with the first paragraph and with the state after undo, so a change to the text
    // defaults has to be made here too.
    double byDefault;
    // Must differ from byDefault, or the row would pass even if the command did nothing. It must
    // also be a value the run style accepts: capitals take 0 to 3, so 2 is kept, while a 4 would
    // be refused.
    double set;
    Reader read;
};

using C = ICompositionStyle;
using H = IHyphenationStyle;
using J = IJustificationStyle;
using R = IRunCharacterStyle;

// Built once on first use and shared by reference, so the loops that apply, check and redo go over
// the same rows in the same order.
const std::vector<SettingCase>& Cases()
{
    static const std::vector<SettingCase> cases = {
        {"alignment", 0x1b05, 0, 3, Read<C>([](C* c) { return c->GetAlignment(); })},
        {"last-line alignment", 0x1b04, 0, 1, Read<C>([](C* c) { return c->GetLastLineAlignment(); })},
        {"left indent", 0x1b16, 0, 18, Read<C>([](C* c) { return c->GetLeftIndent(); })},
        {"first-line indent", 0x1b18, 0, -6, Read<C>([](C* c) { return c->GetFirstLineIndent(); })},
        {"right indent", 0x1b17, 0, 9, Read<C>([](C* c) { return c->GetRightIndent(); })},
        {"no break", 0x1b24, 0, 1, Read<C>([](C* c) { return c->GetNoBreak(); })},
        {"minimum word spacing", 0x1b2f, 0.8, 0.7, Justification(J::kWordSpacing, J::kMinimum)},
        {"desired word spacing", 0x1b2d, 1, 1.1, Justification(J::kWordSpacing, J::kDesired)},
        {"maximum word spacing", 0x1b2e, 1.33, 2, Justification(J::kWordSpacing, J::kMaximum)},
        {"minimum letter spacing", 0x1b32, 0, -0.05, Justification(J::kLetterSpacing, J::kMinimum)},
        {"desired letter spacing", 0x1b30, 0, 0.01, Justification(J::kLetterSpacing, J::kDesired)},
        {"maximum letter spacing", 0x1b31, 0, 0.1, Justification(J::kLetterSpacing, J::kMaximum)},
        {"minimum glyph scaling", 0x1b35, 1, 0.97, Justification(J::kGlyphScaling, J::kMinimum)},
        {"desired glyph scaling", 0x1b33, 1, 0.99, Justification(J::kGlyphScaling, J::kDesired)},
        {"maximum glyph scaling", 0x1b34, 1, 1.03, Justification(J::kGlyphScaling, J::kMaximum)},
        {"hyphenation mode", 0x1b1f, 1, 3, Read<H>([](H* h) { return h->GetHyphenationMode(); })},
        {"hyphenation zone", 0x1b25, 36, 18, Read<H>([](H* h) { return h->GetHyphenationZone(); })},
        {"hyphens in a row", 0x1b14, 3, 2, Read<H>([](H* h) { return h->GetConsecutiveLimit(); })},
        {"shortest word", 0x1b23, 5, 7, Read<H>([](H* h) { return h->GetMinimumWordLength(); })},
        {"after first", 0x1b20, 2, 3, Read<H>([](H* h) { return h->GetAfterFirst(); })},
        {"before last", 0x1b21, 2, 4, Read<H>([](H* h) { return h->GetBeforeLast(); })},
        {"hyphenation weight", 0x1b83, 5, 8, Read<H>([](H* h) { return h->GetHyphenationWeight(); })},
        {"hyphenate capitals", 0x1b22, 1, 0, Read<H>([](H* h) { return h->GetHyphenateCapitals(); })},
        {"capitals", 0x1b11, 0, 2, Read<R>([](R* r) { return r->GetCapitalization(); })},
        {"kerning", 0x1b13, R::kAutomaticKerning, -0.05, Read<R>([](R* r) { return r->GetKerning(); })},
        {"kerning method", 0x1b07, 0, 0x13803, Read<R>([](R* r) { return r->GetKerningMethod().Get(); })},
        {"baseline shift", 0x1b10, 0, 3.5, Read<R>([](R* r) { return r->GetBaselineShift(); })},
        {"character alignment", 0x1b3e, 0, 1, Read<R>([](R* r) { return r->GetCharacterAlignment(); })},
    };
    return cases;
}

void ExpectSettings(IZelUnknown* style, bool set, const char* where)
{
    SCOPED_TRACE(where);
    // Expectations and not assertions, so one wrong setting doesn't hide the rows after it. The
    // tolerance is tight enough to catch a value that went through a float: 0.7 would come back
    // about 1e-8 off.
    for (const SettingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.read(style), set ? c.set : c.byDefault, 1e-12);
    }
}

TEST_F(ParagraphStylesTest, TheRunStyleCarriesTheParagraphSettingsInForceThroughUndoAndRedo)
{
    InterfacePtr<IZelUnknown> first(RunStyleAt(0));
    ASSERT_TRUE(first);
    ExpectSettings(first, false, "the text defaults");
    InterfacePtr<IRunStyle> run(first, IRunStyle::kDefaultIID);
    // The run style also has to know where it came from, both the story and its database.
    EXPECT_EQ(run->GetStory(), m_story);
    EXPECT_EQ(run->GetDataBase(), m_db);

    Utils<ICmdUtils> cmds;
    // Taken after SetUp's insertion, so the undo loop below stops before it would take the text
    // itself away.
    const int32_t steps = cmds->GetUndoCount();
    // Start 4 and length 4 cover positions 4 to 7, "def" and the final return. The checks at 4, 7
    // and 3 are then the two ends of the range and the position just before it, where a range off
    // by one would show.
    for (const SettingCase& c : Cases())
        ASSERT_EQ(Apply(ClassID(c.cls), c.set, 4, 4), 0) << c.name; // the second paragraph
    ExpectSettings(InterfacePtr<IZelUnknown>(RunStyleAt(4)), true, "the second paragraph's start");
    ExpectSettings(InterfacePtr<IZelUnknown>(RunStyleAt(7)), true, "its end");
    ExpectSettings(InterfacePtr<IZelUnknown>(RunStyleAt(3)), false, "the first paragraph's return");

    // Undoes by count back to the mark. The redo loop runs once per row instead, so it depends on
    // each Apply having made exactly one undo step.
    while (cmds->GetUndoCount() > steps)
        ASSERT_EQ(cmds->Undo(), 0);
    ExpectSettings(InterfacePtr<IZelUnknown>(RunStyleAt(5)), false, "all undone");
    for (size_t i = 0; i < Cases().size(); ++i)
        ASSERT_EQ(cmds->Redo(), 0);
    ExpectSettings(InterfacePtr<IZelUnknown>(RunStyleAt(5)), true, "all redone");

    // The justification object prices nothing of its own.
    InterfacePtr<IJustificationStyle> j(RunStyleAt(5), IJustificationStyle::kDefaultIID);
    // Nonzero arguments, so a result of 0 can't come from multiplying by nothing.
    EXPECT_EQ(j->RaggedLinePrice(100, 200), 0);
    EXPECT_EQ(j->FitClassChangePrice(1, 4, 12), 0);
    j->SetJustificationValue(3, J::kMinimum, 5); // no such means
    j->SetJustificationValue(J::kWordSpacing, -1, 5);
    // Any interface of the run style will do as the starting point, since each reader asks it for
    // the one it needs. Here it is the justification object just written to, so a stray write
    // would be seen.
    ExpectSettings(j, true, "values outside the enums change nothing");

    // Character settings out of their ranges are refused.
    InterfacePtr<IRunCharacterStyle> r(RunStyleAt(5), IRunCharacterStyle::kDefaultIID);
    // These values lie just past the limits on either side: capitals end at 3, kerning runs from
    // -1 to 10, the shift ends at 5000 points and character alignment at 5. NaN and infinity are
    // tried as well, as they need a finiteness test of their own.
    r->SetCapitalization(4);
    r->SetCapitalization(-1);
    r->SetKerning(10.5);
    r->SetKerning(-1.5);
    r->SetKerning(std::nan(""));
    r->SetBaselineShift(5001);
    r->SetBaselineShift(std::numeric_limits<double>::infinity());
    r->SetCharacterAlignment(6);
    ExpectSettings(r, true, "character values out of range change nothing");
    // The automatic value is let through by an exact comparison, apart from the range check, so it
    // must come back unchanged after a number was in force.
    r->SetKerning(R::kAutomaticKerning);
    EXPECT_EQ(r->GetKerning(), R::kAutomaticKerning);
}

TEST_F(ParagraphStylesTest, TheMarginAdjustmentIsStoredOnlyWhileSetAndItsCommandUndoes)
{
    auto* db = static_cast<host::DataBase*>(m_db);
    // Reads the bytes stored for the story's options. Changes are written back first, or the
    // database would still hold the earlier form. A missing section comes back as the single byte
    // 0xee, a marker that can be compared like real contents.
    const auto section = [&] {
        db->WriteBackAll();
        std::vector<uint8_t> bytes;
        return db->StoredSection(m_story, host::kStoryOptionsImpl, bytes) ? bytes : std::vector<uint8_t>{0xee};
    };
    InterfacePtr<IStoryOptions> options(m_db, m_story, IStoryOptions::kDefaultIID);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->GetMarginAdjustmentClass(), kNoMarginAdjustmentBoss);
    EXPECT_EQ(options->GetMarginAdjustmentSize(), 0);
    EXPECT_EQ(options->GetMarginAdjustmentFlag(), 0);
    EXPECT_EQ(section(), std::vector<uint8_t>{0xee}) << "no section while everything is the default";

    Utils<ICmdUtils> cmds;
    // Fills in the whole margin adjustment at once: the story, the class, the size and the flag
    // each go through their own data interface on the command. The commands of the next test take
    // their stories from the item list instead.
    const auto set = [&](ClassID cls, double size, int32_t flag) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kSetStoryMarginAdjustmentCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_story));
        InterfacePtr<IClassIDData>(cmd, IClassIDData::kDefaultIID)->Set(cls);
        InterfacePtr<IRealData>(cmd, IRealData::kDefaultIID)->Set(size);
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(flag);
        return cmds->ProcessCommand(cmd);
    };
    const auto direction = [&](bool16 vertical) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kSetStoryDirectionCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_story));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(vertical);
        return cmds->ProcessCommand(cmd);
    };

    // Direction and margin share one section, so the vertical direction is set first, alone, to
    // have its bytes to compare with once the margin has been undone.
    ASSERT_EQ(direction(kTrue), 0);
    const std::vector<uint8_t> verticalOnly = section();
    EXPECT_EQ(verticalOnly, std::vector<uint8_t>{1}) << "the direction's own form, as stories stored it before";

    ASSERT_EQ(set(ClassID(0x13804), 12.5, 1), 0);
    EXPECT_EQ(options->GetMarginAdjustmentClass(), ClassID(0x13804));
    EXPECT_EQ(options->GetMarginAdjustmentSize(), 12.5);
    EXPECT_EQ(options->GetMarginAdjustmentFlag(), 1);
    EXPECT_TRUE(options->IsVertical());
    const std::vector<uint8_t> both = section();
    EXPECT_GT(both.size(), 1u);

    // 0x81 is the direction's 1 with the bit 0x80 added, so the first byte tells a reader whether
    // a margin follows.
    EXPECT_EQ(both[0], 0x81) << "the direction with the margin's mark, then the margin";

    // Undo and redo read the sections back into the story's object.
    ASSERT_EQ(cmds->Undo(), 0);
    // The options pointer is the one queried at the start. It has to show the undone values
    // without being asked for again, and the direction, set a step earlier, must survive.
    EXPECT_EQ(options->GetMarginAdjustmentClass(), kNoMarginAdjustmentBoss);
    EXPECT_EQ(options->GetMarginAdjustmentSize(), 0);
    EXPECT_TRUE(options->IsVertical());
    EXPECT_EQ(section(), verticalOnly);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(options->GetMarginAdjustmentClass(), ClassID(0x13804));
    EXPECT_EQ(options->GetMarginAdjustmentSize(), 12.5);
    EXPECT_EQ(options->GetMarginAdjustmentFlag(), 1);
    EXPECT_TRUE(options->IsVertical());
    EXPECT_EQ(section(), both);

    // Both parts have to go back to their defaults before the section disappears; with the
    // direction alone cleared, the margin would still need storing.
    ASSERT_EQ(direction(kFalse), 0);
    ASSERT_EQ(set(kNoMarginAdjustmentBoss, 0, 0), 0);
    EXPECT_EQ(section(), std::vector<uint8_t>{0xee}) << "back at the defaults the section goes";

    InterfacePtr<ICommand> none(cmds->CreateCommand(kSetStoryMarginAdjustmentCmdBoss));
    // Only the story is filled in, with an invalid UID, since the command is expected to fail on
    // that.
    InterfacePtr<IUIDData>(none, IUIDData::kDefaultIID)->Set(UIDRef(m_db, kInvalidUID));
    EXPECT_NE(cmds->ProcessCommand(none), 0) << "no story";
}

// On or off and the size, each for every story of the item list and alone
// (the rest of the margin adjustment stays), one step undone for all; a
// list without stories, or with an item that is none, changes nothing.
TEST_F(ParagraphStylesTest, MarginAdjustmentOnAndSizeChangeEveryListedStoryAlone)
{
    const UID other = host::NewStory(m_db);
    Utils<ICmdUtils> cmds;
    const auto run = [&](ClassID cls, const UIDList& stories, double value) {
        // One helper for both commands: the value goes into whichever data interface the command
        // has, a flag for on or off and a real number for the size.
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(cls));
        if (InterfacePtr<IBoolData> on{cmd, IBoolData::kDefaultIID})
            on->Set(value != 0 ? kTrue : kFalse);
        if (InterfacePtr<IRealData> size{cmd, IRealData::kDefaultIID})
            size->Set(value);
        cmd->SetItemList(stories);
        // Kept before the global code is cleared on the next line, so the caller still sees the
        // refusal.
        const int32_t error = cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0); // a refusal is the test's to see, not the next command's
        return error;
    };
    InterfacePtr<IStoryOptions> first(m_db, m_story, IStoryOptions::kDefaultIID);
    InterfacePtr<IStoryOptions> second(m_db, other, IStoryOptions::kDefaultIID);
    // Set directly and not by a command, so the undo steps counted below are only those of the
    // commands. The first story now differs from the second in size and flag, which shows whether
    // a command touches more than its own part.
    first->SetMarginAdjustmentSize(4);
    first->SetMarginAdjustmentFlag(1);
    const UIDList both(m_db, {m_story, other});
    // A copy of the three values, class, size and flag, compared one by one so that a failure
    // tells which of them is wrong.
    struct State {
        ClassID cls;
        double size;
        int16_t flag;
    };
    const auto state = [](IStoryOptions* o) {
        return State{o->GetMarginAdjustmentClass(), o->GetMarginAdjustmentSize(), o->GetMarginAdjustmentFlag()};
    };
    const auto expect = [&](const char* what, State a, State b) {
        for (auto [o, want] : {std::pair{first.get(), a}, std::pair{second.get(), b}}) {
            const State is = state(o);
            EXPECT_EQ(is.cls, want.cls) << what;
            EXPECT_EQ(is.size, want.size) << what;
            EXPECT_EQ(is.flag, want.flag) << what;
        }
    };
    ASSERT_EQ(run(kSetMarginAdjustmentOnCmdBoss, both, 1), 0);
    // Turning it on changes only the class: the first story keeps size 4 and flag 1, the second
    // its zeros.
    expect("on", {kOpticalMarginAdjustmentBoss, 4, 1}, {kOpticalMarginAdjustmentBoss, 0, 0});
    ASSERT_EQ(run(kSetMarginAdjustmentSizeCmdBoss, both, 7.5), 0);
    expect("sized", {kOpticalMarginAdjustmentBoss, 7.5, 1}, {kOpticalMarginAdjustmentBoss, 7.5, 0});
    // Only the second story is listed. Its class goes back to none but its size stays 7.5, so
    // turning it on again would find the same size.
    ASSERT_EQ(run(kSetMarginAdjustmentOnCmdBoss, UIDList(m_db, {other}), 0), 0);
    expect("the second off", {kOpticalMarginAdjustmentBoss, 7.5, 1}, {kNoMarginAdjustmentBoss, 7.5, 0});
    // The first undo brings back the second story's class, the second one takes both sizes back
    // together, to 4 and 0. Both stories stay on, as that was the step before.
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(cmds->Undo(), 0);
    expect("two steps undone", {kOpticalMarginAdjustmentBoss, 4, 1}, {kOpticalMarginAdjustmentBoss, 0, 0});
    ASSERT_EQ(cmds->Redo(), 0);
    expect("one redone", {kOpticalMarginAdjustmentBoss, 7.5, 1}, {kOpticalMarginAdjustmentBoss, 7.5, 0});

    EXPECT_NE(run(kSetMarginAdjustmentSizeCmdBoss, UIDList(m_db), 2), 0) << "no story";
    const UID notAStory = m_db->GetRootUID();
    // The real story comes first in the list and is on at this point. A command that wrote as it
    // went along would have turned it off before reaching the root object, and the last check
    // would show it.
    EXPECT_NE(run(kSetMarginAdjustmentOnCmdBoss, UIDList(m_db, {other, notAStory}), 0), 0) << "an item that is no story";
    expect("unchanged by the refused", {kOpticalMarginAdjustmentBoss, 7.5, 1}, {kOpticalMarginAdjustmentBoss, 7.5, 0});
}

} // namespace
