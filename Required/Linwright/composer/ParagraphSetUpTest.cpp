// The composer context's paragraph set-up over run styles the CJK plug-in
// fills: what the Roman and the Japanese composers read, set-ups that nest,
// the paragraph's CJK tables kept until the outermost end, the hyphenation
// modes, the alignment of a line's tiles and the per-class caches.
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/testing/CjkDocumentTest.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace linwright::test {
namespace {

// Makes run styles, by hand or through a story and its commands, hands them to
// ComposerContext::BeginParagraph and reads back through the context's getters what it took from
// them. ParagraphStyle builds the hand-made style for the Roman/Japanese test and the nesting
// test; the host test fills a story and asks it for the style. Checks of a set-up stand between
// BeginParagraph and EndParagraph, because the outermost end lets the tables and the justification
// object go, which later checks confirm. The tests of hyphenation modes, tile alignment and
// per-class objects begin no paragraph at all.
class ParagraphSetUp : public linwright::fixtures::CjkDocumentTest {
protected:
    // A run style of the paragraph: justified with a centred last line, CJK
    // values set, the workspace's default mojikumi and kinsoku tables.
    InterfacePtr<IZelUnknown> ParagraphStyle()
    {
        // The composition, CJK, grid and tatechuyoko interfaces below are all queried from this
        // one object, so the single pointer returned carries every value set here.
        InterfacePtr<IZelUnknown> style(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID));
        InterfacePtr<IRunStyle> run(style, IRunStyle::kDefaultIID);
        // No story builds this style, so it has to be given its database by hand.
        run->SetDataBase(m_db);
        InterfacePtr<ICompositionStyle> paragraph(style, ICompositionStyle::kDefaultIID);
        // The three alignments differ from each other and from 0, so a getter that returned the
        // wrong one, or one never read, would show.
        paragraph->SetAlignment(3);
        paragraph->SetLastLineAlignment(1);
        paragraph->SetSingleWordAlignment(2);
        // The default tables come from the lists on the document's workspace, not from the style.
        // The nesting test needs both to be set, or it would have no tables to watch.
        InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        InterfacePtr<IMojikumiTableList> mojikumi(m_db, doc->GetDocWorkSpace(), IMojikumiTableList::kDefaultIID);
        InterfacePtr<IKinsokuTableList> kinsoku(m_db, doc->GetDocWorkSpace(), IKinsokuTableList::kDefaultIID);
        InterfacePtr<IAsianComposeSettings> cjk(style, IAsianComposeSettings::kDefaultIID);
        cjk->SetMojikumiTable(mojikumi->GetDefault());
        cjk->SetKinsokuTable(kinsoku->GetDefault());
        // The CJK numbers from here on are nonzero because the Roman pass expects 0 from the same
        // getters; a 0 stored here could not tell a value left unread from one that was read.
        cjk->SetLeadingModel(3);
        cjk->SetHangType(1);
        InterfacePtr<IAsianGridSettings> grid(style, IAsianGridSettings::kDefaultIID);
        grid->SetGridGyoudori(2);
        grid->SetGridAlignment(5);
        grid->SetGridAlignFirstLine(1);
        InterfacePtr<ITatechuyokoSettings> tcy(style, ITatechuyokoSettings::kDefaultIID);
        tcy->SetKumiNumber(2);
        tcy->SetKumiNumberWithRoman(1);
        return style;
    }
};

TEST_F(ParagraphSetUp, TheRomanComposerReadsAlignmentsAndTheJapaneseTheCJKValuesToo)
{
    InterfacePtr<IZelUnknown> style(ParagraphStyle());
    // Both passes use the same style but a new context each, so a difference in the results comes
    // from the call flag and not from values kept from the pass before.
    for (int32_t japanese : {0, 1}) {
        SCOPED_TRACE(japanese);
        ComposerContext context;
        // The flag is set before BeginParagraph, since the set-up uses it to decide whether the
        // CJK values are read at all.
        context.SetCallFlags(japanese, 0);
        double measure = 300;
        // The size is half of the 1e-8 limit, so CJKSize has to give exactly 0.0 and not the tiny
        // number passed in. The context hands back the address of the measure, so the variable
        // must outlive the paragraph.
        context.BeginParagraph(style, nullptr, &measure, 0.5e-8, 17);
        EXPECT_EQ(context.ParagraphStart(), 17);
        EXPECT_EQ(context.LineMeasure(), &measure);
        EXPECT_EQ(context.Alignment(), 3);
        EXPECT_EQ(context.LastLineAlignment(), 1);
        EXPECT_EQ(context.SingleWordAlignment(), 2);
        EXPECT_EQ(context.CJKActive(), japanese);
        EXPECT_EQ(context.LeadingModel(), japanese ? 3 : 0);
        EXPECT_EQ(context.HangType(), japanese ? 1 : 0);
        EXPECT_EQ(context.GridGyoudori(), japanese ? 2 : 0);
        EXPECT_EQ(context.GridAlignment(), japanese ? 5 : 0);
        EXPECT_EQ(context.GridAlignFirstLine(), japanese ? 1 : 0);
        EXPECT_EQ(context.KumiNumber(), japanese ? 2 : 0);
        EXPECT_EQ(context.KumiNumberWithRoman(), japanese ? 1 : 0);
        EXPECT_EQ(context.CJKSize(), 0.0) << "a size below 1e-8 is none";
        // Nothing has given this style a margin adjustment, so the "none" class is expected, and
        // the join preference reads 1 without being set here.
        EXPECT_EQ(context.MarginAdjustmentClass(), kNoMarginAdjustmentClass);
        EXPECT_EQ(context.JoinShortLines(), 1);
        context.EndParagraph();
    }
}

// A story's paragraph given its settings through the attribute command,
// the story its margin adjustment through the margin command: the set-up
// reads them from the run style the story builds at the paragraph's start.
TEST_F(ParagraphSetUp, IndentsJustificationHyphenationAndTheStorysMarginComeFromTheHost)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    // The text has to be there before the settings, which are applied to its first three
    // characters.
    model->Insert(0, WideString(u"paragraph"));
    struct Setting {
        uint32_t cls;
        double value;
    };
    // These are the values as the attributes store them. The context turns some into another form,
    // so the checks below do not all expect the same numbers: the spacings become distances from
    // the desired value, and mode 2 becomes 7.
    const Setting kSettings[] = {
        {0x1b16, 12},  {0x1b18, -4}, {0x1b17, 6},    // left, first-line and right indents
        {0x1b2f, 0.9}, {0x1b2d, 1.1}, {0x1b2e, 1.5}, // word spacing (minimum, desired, maximum)
        {0x1b32, -0.02}, {0x1b31, 0.05},             // letter spacing around its desired 0
        {0x1b35, 0.98},                              // glyph scaling down to 98 %
        {0x1b1f, 2}, {0x1b25, 20}, {0x1b14, 2}, {0x1b23, 6}, {0x1b20, 3}, {0x1b21, 4}, {0x1b83, 7},
    };
    Utils<ICmdUtils> cmds;
    Utils<ITextAttrUtils> attrs;
    for (const Setting& s : kSettings) {
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(ClassID(s.cls), IID_IZELUNKNOWN)));
        // The table holds plain doubles, and the interface an attribute offers decides how its
        // value is stored: real first, then int16, then int32. The last branch does not test its
        // interface, so each class in the table has to offer one of the three. The integer casts
        // drop fractions, so integer settings must be whole numbers.
        if (InterfacePtr<ITextAttrRealNumber> r{attribute, ITextAttrRealNumber::kDefaultIID})
            r->Set(s.value);
        else if (InterfacePtr<ITextAttrInt16> n{attribute, ITextAttrInt16::kDefaultIID})
            n->Set(int16_t(s.value));
        else
            InterfacePtr<ITextAttrInt32>(attribute, kTextAttrHyphenationIID)->Set(int32_t(s.value));
        // Each setting gets its own command, so a failed assertion can name the class that was
        // refused. The range starts at 0, the position the style is queried at later.
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model.get(), 0, 3, 0, 0));
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(attribute);
        ASSERT_EQ(cmds->ProcessCommand(cmd), 0) << std::hex << s.cls;
    }
    // The command takes its target story, class, size and flag through four separate data
    // interfaces, and all are filled before it is processed.
    InterfacePtr<ICommand> margin(cmds->CreateCommand(kSetStoryMarginAdjustmentCmdBoss));
    InterfacePtr<IUIDData>(margin, IUIDData::kDefaultIID)->Set(UIDRef(m_db, story));
    InterfacePtr<IClassIDData>(margin, IClassIDData::kDefaultIID)->Set(ClassID(0x13804));
    InterfacePtr<IRealData>(margin, IRealData::kDefaultIID)->Set(11);
    InterfacePtr<IIntData>(margin, IIntData::kDefaultIID)->Set(1);
    ASSERT_EQ(cmds->ProcessCommand(margin), 0);

    InterfacePtr<ITextAttributeAccess> access(m_db, story, ITextAttributeAccess::kDefaultIID);
    // The style is queried after the last command, so it reflects both the attributes and the
    // margin adjustment.
    InterfacePtr<IZelUnknown> style(access->QueryRunStyleAt(0, IID_IZELUNKNOWN));
    ComposerContext context;
    context.BeginParagraph(style, nullptr, nullptr, 0, 0);
    EXPECT_EQ(context.LeftIndent(), 12);
    EXPECT_EQ(context.FirstLineIndent(), -4);
    EXPECT_EQ(context.RightIndent(), 6);
    // Word spacing is 0.9 / 1.1 / 1.5, so stretch is 1.5 - 1.1 = 0.4 and shrink 1.1 - 0.9 = 0.2.
    // Letter spacing is -0.02 and 0.05 around 0, giving 0.05 and 0.02. Glyph scaling has only a
    // minimum set, 0.98, so stretch stays 0 and shrink is 1 - 0.98 = 0.02.
    const double kWant[6] = {0.4, 0.2, 0.05, 0.02, 0.0, 0.02}; // word, letter, glyph: stretch, shrink
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(context.Justification()[i], kWant[i], 1e-12) << "entry " << i;
    EXPECT_TRUE(context.JustificationObject());
    EXPECT_EQ(context.HyphenationMode(), 7) << "the attribute's mode 2";
    EXPECT_EQ(context.HyphenationZone(), 20);
    EXPECT_EQ(context.ConsecutiveHyphenLimit(), 2);
    EXPECT_EQ(context.MinimumWordLength(), 6);
    EXPECT_EQ(context.AfterFirst(), 3);
    EXPECT_EQ(context.BeforeLast(), 4);
    // With 3 characters after the first and 4 before the last, the distance comes out as 4, the
    // larger of the two.
    EXPECT_EQ(context.HyphenDistance(), 4);
    EXPECT_EQ(context.HyphenationWeight(), 7);
    EXPECT_EQ(context.MarginAdjustmentClass(), ClassID(0x13804));
    EXPECT_EQ(context.MarginAdjustmentSize(), 11);
    EXPECT_EQ(context.MarginAdjustmentFlag(), 1);
    EXPECT_FALSE(context.MarginAdjustmentSuspended());
    context.EndParagraph();
    EXPECT_EQ(context.JustificationObject(), nullptr) << "the outermost end lets the paragraph's objects go";

    // The text defaults of a story nobody set: 0.8 / 1 / 1.33 word spacing,
    // mode 1, no margin adjustment.
    const UID plain = host::NewStory(m_db);
    InterfacePtr<ITextAttributeAccess> plainAccess(m_db, plain, ITextAttributeAccess::kDefaultIID);
    InterfacePtr<IZelUnknown> plainStyle(plainAccess->QueryRunStyleAt(0, IID_IZELUNKNOWN));
    // The same context is used again, so this also checks that the first story's indent of 12,
    // mode 7 and margin class are replaced and do not linger.
    context.BeginParagraph(plainStyle, nullptr, nullptr, 0, 0);
    // 1.33 - 1 = 0.33 of stretch, and below it 1 - 0.8 = 0.2 of shrink.
    EXPECT_NEAR(context.Justification()[0], 0.33, 1e-12);
    EXPECT_NEAR(context.Justification()[1], 0.2, 1e-12);
    EXPECT_EQ(context.HyphenationMode(), 1);
    EXPECT_EQ(context.LeftIndent(), 0);
    EXPECT_EQ(context.MarginAdjustmentClass(), kNoMarginAdjustmentClass);
    context.EndParagraph();
}

TEST_F(ParagraphSetUp, NestedSetUpsKeepTheParagraphsTablesUntilTheOutermostEnd)
{
    InterfacePtr<IZelUnknown> style(ParagraphStyle());
    ComposerContext context;
    context.SetCallFlags(1, 0);
    context.BeginParagraph(style, nullptr, nullptr, 0, 0);
    IMojikumiTable* spacing = context.SpacingTable();
    // Asserted and not just expected: without tables here, the null check after the last end would
    // pass without proving anything.
    ASSERT_TRUE(spacing);
    ASSERT_TRUE(context.KinsokuTable());
    // The nesting count goes 1, 2, 1, 0 through this test, and the tables are let go on the step
    // to 0, not on the step from 2 to 1.
    context.BeginParagraph(style, nullptr, nullptr, 0, 0);
    EXPECT_EQ(context.Nesting(), 2);
    context.EndParagraph();
    EXPECT_EQ(context.Nesting(), 1);
    EXPECT_TRUE(context.SpacingTable()) << "an inner end keeps the caches";
    context.EndParagraph();
    EXPECT_EQ(context.Nesting(), 0);
    EXPECT_EQ(context.SpacingTable(), nullptr) << "the outermost end lets them go";
    context.EndParagraph(); // one end too many does nothing
    // The count has to stop at 0: at -1, the next BeginParagraph would only bring it back to 0 and
    // the set-up after it would look unopened.
    EXPECT_EQ(context.Nesting(), 0);

    // A paragraph without CJK settings, or composed by a Roman composer, has
    // no tables.
    context.BeginParagraph(nullptr, nullptr, nullptr, 0, 0);
    // The Japanese flag is still set on this context, so the missing table is due to the null
    // style and not to a Roman composer.
    EXPECT_EQ(context.SpacingTable(), nullptr);
    EXPECT_EQ(context.Alignment(), 0);
    context.EndParagraph();
}

TEST(HyphenationModes, TheAttributesModeMapsToTheComposersAndFiveActsAsThree)
{
    // Each pair is the attribute's mode and the composer's. The pair 2, 7 is the one the story
    // test meets through a real attribute; 3, 5 and the out-of-range -1 all give 15.
    const int32_t kCases[][2] = {{0, 0}, {1, 1}, {2, 7}, {3, 15}, {5, 15}, {-1, 15}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(ComposerContext::HyphenationModeFor(c[0]), c[1]);
    }
}

TEST(EffectiveAlignment, TilesOfALineAlignByKindIndexAndTheJoinPreference)
{
    struct Case {
        int16_t join;
        int32_t count, index, kind, expected;
    };
    // The expected values use the same numbering as the kind: 0 left, 1 centre, 2 right, 3
    // justified. In a centred line of three tiles with joining on, the first tile goes right (2),
    // the middle one is justified (3) and the last goes left (0), so the text closes up towards
    // the middle. With joining off the middle tile stays centred (1).
    const Case kCases[] = {
        {1, 1, 0, 1, 1}, {0, 1, 0, 2, 2},                                   // one tile keeps the kind
        {1, 3, 0, 0, 3}, {1, 3, 2, 0, 0},                                   // left: justified but the last
        {1, 3, 0, 1, 2}, {1, 3, 1, 1, 3}, {1, 3, 2, 1, 0},                  // centre
        {1, 3, 0, 2, 2}, {1, 3, 1, 2, 3},                                   // right
        {1, 3, 1, 3, 3}, {1, 2, 0, 4, 4},                                   // others unchanged
        {0, 3, 0, 1, 2}, {0, 3, 1, 1, 1}, {0, 3, 2, 1, 0}, {0, 3, 1, 0, 0}, // no join: centre only
    };
    ComposerContext context;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.join << " " << c.count << " " << c.index << " " << c.kind);
        // One context serves all rows, so the preference is set again for each; otherwise a row
        // would be judged by the setting of the row before.
        context.SetJoinShortLines(c.join);
        EXPECT_EQ(context.EffectiveAlignment(c.count, c.index, c.kind), c.expected);
    }
}

TEST_F(ParagraphSetUp, PerClassObjectsAreAskedForOnce)
{
    ComposerContext context;
    // The invalid class and a class nobody registered both give null, so callers must be ready for
    // a null object.
    EXPECT_EQ(context.KerningMethod(kInvalidClass), nullptr);
    EXPECT_EQ(context.KerningMethod(ClassID(0x7ffe0)), nullptr) << "no such class";
    EXPECT_EQ(context.CompositionObject(ClassID(0x7ffe0)), nullptr) << "no provider of the service";
    EXPECT_EQ(context.MarginObject(ClassID(0x7ffe0)), nullptr);
    // The error text is copied after the first failed requests, so the comparison below sees only
    // what the repeated request for the same class might change.
    const std::string error = m_host.Model().LastError();
    EXPECT_EQ(context.KerningMethod(ClassID(0x7ffe0)), nullptr);
    EXPECT_EQ(m_host.Model().LastError(), error) << "a class that makes none is not asked again";
}

} // namespace
} // namespace linwright::test
