// The shaper's style values read from run styles a story builds: the font,
// size and tracking its character attributes give, the default family
// where none is named, capitals, kerning, baseline shift and the CJK
// character alignment, and measuring through them.
#include "Required/Linwright/measure/HostRunValues.h"
#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace linwright::test {
namespace {

// Checks, against a running host, that character attributes put on a story's text come out as the
// values the shaper measures with. For its own test the fixture starts a host with a new document;
// a test then inserts text, applies attributes to ranges through commands, and asks the story for
// the run style at a position inside a range. That style goes to a reader for its values, or to a
// run measure for glyph positions, and one test carries the result on into a composed line. Styles
// are fetched after the attributes are applied, and readers and measures are locals, gone before
// the host shuts down.
class HostRunValues : public ::testing::Test {
protected:
    // Parts are registered before start-up, and the document is made last because its handler is
    // itself a host object. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // Set before the host exists, so that start-up already sees a workspace path inside the
        // temporary folder; the final 1 replaces a value inherited from the environment.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host = std::make_unique<host::PlugInHost>();
        ASSERT_EQ(host::RegisterHostParts(*m_host), "");
        ASSERT_EQ(m_host->StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
    }
    void TearDown() override
    {
        // The test body's interface pointers are out of scope by now, so the style references a
        // reader holds are released while the host is still up.
        m_host->ShutDown();
        m_host.reset();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // The attribute goes into the command's own list before the command is processed, as the
    // command carries it to the range. A failed assertion in here leaves only this helper; the
    // calling test runs on.
    void Apply(ITextModel* model, int32_t start, int32_t length, IZelUnknown* attribute)
    {
        Utils<ICmdUtils> cmds;
        Utils<ITextAttrUtils> attrs;
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model, start, length, 0, 0));
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(attribute);
        ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
    }
    void ApplyReal(ITextModel* model, int32_t start, int32_t length, ClassID cls, double v)
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(cls, ITextAttrRealNumber::kDefaultIID)));
        InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(v);
        Apply(model, start, length, a);
    }

    // The interface is a parameter because whole-number attributes do not share one: capitals and
    // character alignment each answer under their own ID, whereas the real-number helper can rely
    // on the default one.
    void ApplyNumber(ITextModel* model, int32_t start, int32_t length, ClassID cls, ZelIID iid, int32_t v)
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(cls, iid)));
        InterfacePtr<ITextAttrInt32>(a, iid)->Set(v);
        Apply(model, start, length, a);
    }
    // The word measured alone in the style.
    static ShapedRun Measured(HostRunMeasure& measure, IZelUnknown* style, std::u16string text)
    {
        ShapedRun run;
        run.text = std::move(text);
        StyleRun s;
        s.SetStyle(style);
        // Counted from the run's text, since the parameter has been moved from. One style run
        // covers the whole text, starting with a glyph for each UTF-16 unit.
        s.glyphCount = s.textCount = int32_t(run.text.size());
        std::vector<StyleRun> styles;
        styles.push_back(std::move(s));
        measure.Measure(run, styles);
        return run;
    }

    // Declared before the host so that it is destroyed after it: the workspace's folder outlasts
    // the host that uses it.
    win32::TempFolder m_folder;
    std::unique_ptr<host::PlugInHost> m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
};

TEST_F(HostRunValues, TheStorysCharacterAttributesGiveTheFontSizeAndTracking)
{
    // The text falls into three ranges of five characters: 0-4 tracked bold serif, 5-9 the same
    // without tracking, 10-14 with no attributes applied. The positions 0, 6 and 12 used below
    // each land in a different one.
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"Wavy Wavy plain"));
    InterfacePtr<IFontFamilyList> families(m_db, GetWorkspaceUID(m_db), IFontFamilyList::kDefaultIID);
    ASSERT_TRUE(families);
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        // The family is named by a UID from the workspace's family list and the face style by a
        // string, so it takes two attributes to name one face.
        InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(families->GetFontFamilyUID(ZelString("DejaVu Serif"), 1));
        Apply(model, 0, 10, a);
        InterfacePtr<IZelUnknown> bold(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        InterfacePtr<ITextAttrFont>(bold, ITextAttrFont::kDefaultIID)->Set(ZelString("Bold"), {});
        Apply(model, 0, 10, bold);
    }
    ApplyReal(model, 0, 10, kTextAttrPointSizeBoss, 10);
    ApplyReal(model, 0, 5, kTextAttrTrackingBoss, 100);

    InterfacePtr<ITextAttributeAccess> access(m_db, story, ITextAttributeAccess::kDefaultIID);
    InterfacePtr<IZelUnknown> tracked(access->QueryRunStyleAt(0, IID_IZELUNKNOWN));
    InterfacePtr<IZelUnknown> untracked(access->QueryRunStyleAt(6, IID_IZELUNKNOWN));
    InterfacePtr<IZelUnknown> plain(access->QueryRunStyleAt(12, IID_IZELUNKNOWN));
    ASSERT_TRUE(tracked && untracked && plain);

    HostRunMeasure measure;
    HostRunValuesReader& reader = measure.Reader();
    const RunValues* a = reader.ValuesOf(tracked);
    ASSERT_TRUE(a->font.face);
    EXPECT_EQ(a->font.face->PostScriptName(), "DejaVuSerif-Bold");
    EXPECT_DOUBLE_EQ(a->pointSize, 10);
    EXPECT_DOUBLE_EQ(a->tracking, 1) << "100 thousandths of a 10 pt em";
    EXPECT_EQ(reader.ValuesOf(tracked), a) << "read once per style";
    // The first pointer is still used after this read. That holds because the reader keeps each
    // style's values in an allocation of their own, so a growing map does not move them.
    const RunValues* b = reader.ValuesOf(untracked);
    EXPECT_EQ(b->font.handle, a->font.handle);
    EXPECT_DOUBLE_EQ(b->tracking, 0);
    // Font and size agree here; the tracking alone must keep the two styles from being shaped as
    // one.
    EXPECT_FALSE(reader.ShapesWith(tracked, untracked));
    const RunValues* c = reader.ValuesOf(plain);
    ASSERT_TRUE(c->font.face);
    // The expected face is worked out from the system's own sans-serif family instead of a fixed
    // name, so the check follows whatever the machine has installed.
    const std::vector<fontrel::FontFace> sans = fontrel::FacesOf(fontrel::SystemFamilyFor("sans-serif"));
    ASSERT_FALSE(sans.empty());
    EXPECT_EQ(c->font.face->PostScriptName(), sans.front().postScriptName) << "no family named: the default";
    EXPECT_DOUBLE_EQ(c->pointSize, 12);

    // The same word measured in both styles: tracking adds its points after each glyph.
    auto width = [&](IZelUnknown* style) {
        ShapedRun run;
        run.text = u"Wavy";
        StyleRun s;
        s.SetStyle(style);
        s.glyphCount = s.textCount = 4;
        std::vector<StyleRun> styles;
        styles.push_back(std::move(s));
        measure.Measure(run, styles);
        return run.Width();
    };
    const double loose = width(tracked), tight = width(untracked);
    // Needed beside the difference below: if the advances were all zero, tracking alone would
    // still make the two widths differ by 4.
    EXPECT_GT(tight, 10);
    // Four glyphs with 1 point after each, the last included, make 4 points; the pair kerning is
    // the same in both widths and cancels out.
    EXPECT_NEAR(loose - tight, 4, 1e-3);
    EXPECT_GT(measure.HyphenWidth(tracked), 0);
}

// Readers of successive lines share their caller's font table: the next
// reader takes the first one's font from it, and a handle gone stale is
// looked up again and replaced, never handed on.
TEST_F(HostRunValues, AKeptFontTableServesTheNextReaderAndAStaleHandleIsFoundAgain)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"plain words"));
    InterfacePtr<ITextAttributeAccess> access(m_db, story, ITextAttributeAccess::kDefaultIID);
    InterfacePtr<IZelUnknown> style(access->QueryRunStyleAt(0, IID_IZELUNKNOWN));
    ASSERT_TRUE(style);

    HostFontTable fonts;
    fontrel::FontHandle found = 0;
    {
        // Scoped so that this reader is gone before the table is looked at: what is left in the
        // table is all the next reader gets.
        HostRunValuesReader reader(&fonts);
        const RunValues* v = reader.ValuesOf(style);
        ASSERT_TRUE(v->font.handle && v->font.face);
        found = v->font.handle;
    }
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts.begin()->second, found);
    // The first pass leaves the good handle in place; the second plants a number taken to be no
    // live font, and expects both the values and the table entry to come back to the handle found
    // first.
    for (const fontrel::FontHandle kept : {found, fontrel::FontHandle(0x7ffffff1)}) {
        SCOPED_TRACE(kept);
        fonts.begin()->second = kept;
        // A new reader for each pass, because one that had already read this style would answer
        // from its kept values without going to the table.
        HostRunValuesReader reader(&fonts);
        const RunValues* v = reader.ValuesOf(style);
        EXPECT_EQ(v->font.handle, found);
        EXPECT_TRUE(v->font.face);
        EXPECT_EQ(fonts.begin()->second, found);
    }
}

// A word measured in a story's style and handed to line output through the
// run's font: one run of the shaper's glyphs, as wide as measured, drawn
// with the style's font at its size.
TEST_F(HostRunValues, AMeasuredWordReachesTheHostsLineInItsFont)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"office"));
    ApplyReal(model, 0, 6, kTextAttrPointSizeBoss, 20);
    InterfacePtr<ITextAttributeAccess> access(m_db, story, ITextAttributeAccess::kDefaultIID);
    InterfacePtr<IZelUnknown> style(access->QueryRunStyleAt(0, IID_IZELUNKNOWN));
    HostRunMeasure measure;
    ShapedRun run;
    run.text = u"office";
    StyleRun s;
    s.SetStyle(style);
    s.glyphCount = s.textCount = 6;
    std::vector<StyleRun> styles;
    styles.push_back(std::move(s));
    measure.Measure(run, styles);
    ASSERT_TRUE(run.Measured());
    // The font only refers to the reader's values, so the measure that owns the reader has to
    // outlive it; being declared earlier, it is destroyed later.
    const HostRunFont font(*measure.Reader().ValuesOf(style));
    double top = 0, bottom = 0;
    font.EmBox(false, &top, &bottom);
    EXPECT_NEAR(bottom - top, 20, 1e-9) << "the em box is the size";

    InterfacePtr<IComposedRunContainer> line(
        static_cast<IComposedRunContainer*>(CreateObject(kComposedLineBoss, IComposedRunContainer::kDefaultIID)));
    line->SetMeasure(500);
    ComposerContext context;
    LineOutputBuilder out(context);
    // The order matters: the line is begun over the measured records, the host's line attached and
    // the font set before glyphs are added. Adding a glyph takes no argument, so one call is made
    // for each record, and the flush then closes them into a run and returns its width.
    out.BeginLine(nullptr, 0, run.records.data(), nullptr);
    out.AttachLine(line);
    out.SetFont(&font, false, false);
    for (int32_t i = 0; i < run.Count(); ++i)
        out.AddGlyph();
    // Allowed to differ by one unit of 16.16, the precision the records are kept in.
    EXPECT_NEAR(out.FlushRun(true), run.Width(), 1.0 / 65536);
    out.EndLine();
    ASSERT_EQ(line->GetRunCount(), 1);
    InterfacePtr<IZelUnknown> first(line->QueryRun(0));
    InterfacePtr<IComposedRun> composed(first, IComposedRun::kDefaultIID);
    EXPECT_EQ(composed->GetFont(), font.Font());
    EXPECT_DOUBLE_EQ(composed->GetPointSize(), 20);
    ASSERT_EQ(composed->GetGlyphCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(composed->GetGlyph(i), run.records[size_t(i)].glyph) << i;
        EXPECT_NEAR(composed->GetGlyphX(i), FromFixed(run.records[size_t(i)].x), 1.0 / 65536) << i;
    }
}

// The character attributes beyond the font reach the shaper and the run's
// font: all capitals shape capital glyphs, a manual kern replaces the
// font's pair kerning and adds floor(size x kern x 65536 + 0.5) per glyph,
// accumulating, a kerning method that makes no object kerns nothing, and
// the baseline shift and character alignment are the run font's.
TEST_F(HostRunValues, CapitalsKerningBaselineShiftAndAlignmentComeFromTheAttributes)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    // Runs of five: plain, all capitals, kern 0, kern 0.01, method 0x13803,
    // shifted and centred.
    model->Insert(0, WideString(u"Wavy Wavy Wavy Wavy Wavy Wavy "));
    // Six words of five characters, space included, fill 0-29, so the style of word i is found at
    // 5 x i.
    ApplyReal(model, 0, 30, kTextAttrPointSizeBoss, 10);
    ApplyNumber(model, 5, 5, ClassID(0x1b11), kTextAttrCaseIID, 2);
    // A manual kern of 0 is not the same as none: it turns automatic kerning off and adds nothing,
    // which gives the unkerned widths the others are compared with.
    ApplyReal(model, 10, 5, ClassID(0x1b13), 0);
    ApplyReal(model, 15, 5, ClassID(0x1b13), 0.01);
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b07), ITextAttrClassID::kDefaultIID)));
        InterfacePtr<ITextAttrClassID>(a, ITextAttrClassID::kDefaultIID)->Set(ClassID(0x13803));
        Apply(model, 20, 5, a);
    }
    ApplyReal(model, 25, 5, ClassID(0x1b10), 3);
    // Put on the same five characters as the baseline shift, so one style carries both.
    ApplyNumber(model, 25, 5, ClassID(0x1b3e), kTextAttrCharAlignIID, 1);

    InterfacePtr<ITextAttributeAccess> access(m_db, story, ITextAttributeAccess::kDefaultIID);
    std::vector<InterfacePtr<IZelUnknown>> styles;
    for (int32_t i = 0; i < 6; ++i) {
        styles.emplace_back(access->QueryRunStyleAt(5 * i, IID_IZELUNKNOWN));
        ASSERT_TRUE(styles.back());
    }
    HostRunMeasure measure;
    HostRunValuesReader& reader = measure.Reader();
    const RunValues* plain = reader.ValuesOf(styles[0]);
    ASSERT_TRUE(plain->font.face);
    EXPECT_EQ(plain->capitalisation, 0);
    EXPECT_FALSE(plain->ExplicitKern()) << "the text defaults kern automatically";
    EXPECT_EQ(plain->kerningMethod, kFontKerningMethod);
    EXPECT_TRUE(plain->kerning);
    EXPECT_EQ(reader.ValuesOf(styles[1])->capitalisation, 2);
    EXPECT_DOUBLE_EQ(reader.ValuesOf(styles[3])->kern, 0.01);
    EXPECT_EQ(reader.ValuesOf(styles[4])->kerningMethod, 0x13803u);
    EXPECT_FALSE(reader.ValuesOf(styles[4])->kerning) << "no object of that class";
    // The sixth style is left out: it differs from the first only in baseline shift and alignment,
    // which this loop makes no claim about.
    for (int32_t i = 1; i < 5; ++i)
        EXPECT_FALSE(reader.ShapesWith(styles[0], styles[size_t(i)])) << i;

    const ShapedRun capitals = Measured(measure, styles[1], u"Wavy");
    const char32_t upper[] = {U'W', U'A', U'V', U'Y'};
    // The plain style's font serves for the comparison because the capitals attribute changes the
    // case and leaves the font alone.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(capitals.records[size_t(i)].glyph, plain->font.GlyphOf(upper[i])) << i;

    // The same word at the same size four times over, so differences in position come from kerning
    // alone.
    const ShapedRun automatic = Measured(measure, styles[0], u"Wavy");
    const ShapedRun none = Measured(measure, styles[2], u"Wavy");
    const ShapedRun kerned = Measured(measure, styles[3], u"Wavy");
    const ShapedRun noMethod = Measured(measure, styles[4], u"Wavy");
    EXPECT_LT(automatic.Width(), none.Width() - 0.1) << "the font's own pairs kern W a v";
    // The last record's x has the kerning of the glyphs before it summed into it, so comparing
    // this one value covers the word.
    EXPECT_EQ(noMethod.records.back().x, none.records.back().x) << "a method without an object kerns nothing";
    // 10 points x 0.01 x 65536 is 6553.6, rounded to 6554 once and then multiplied: offsets 0,
    // 6554, 13108, 19662. Rounding each sum by itself would give 19661 for the last.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(kerned.records[i].x - none.records[i].x, int32_t(i) * 6554) << i;

    const HostRunFont shifted(*reader.ValuesOf(styles[5]));
    // Offsets grow downwards, so a raised run has a negative one.
    EXPECT_DOUBLE_EQ(shifted.BaselineOffset(), -3) << "raised 3 points";
    EXPECT_EQ(shifted.AlignmentKind(), 1);
    EXPECT_DOUBLE_EQ(HostRunFont(*plain).BaselineOffset(), 0);
    EXPECT_EQ(HostRunFont(*plain).AlignmentKind(), 0);
}

} // namespace
} // namespace linwright::test
