// The mojikumi walk over the CJK plug-in's real tables (the workspace's
// basic table, and user tables filled for a case) and a real face (Noto
// Sans CJK JP at 10 points, the run font the module reads from a host run
// style): which cells each character gets, fixed
// amounts, equal inseparable characters, numbers, transparent characters,
// the line-start state, the space values of the context, and the three
// visitors end to end (collected capacities distributed and applied fill
// the measure).
#include "Required/Linwright/spacing/AkiCursor.h"
#include "Required/Linwright/spacing/SpacingWalks.h"
#include "Required/Linwright/testing/CjkDocumentTest.h"

#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/measure/testing/StyleRunFont.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

constexpr double kSize = 10.0;

// What the walk handed over for one character.
struct Seen {
    bool before = false, after = false;
    MojikumiAki beforeCell, afterCell;
    bool beforeFixed = false, afterFixed = false;
    double space = 0;
    int calls = 0; // NextCharacter
};

struct Recorder final : AkiVisitor {
    std::vector<Seen> seen;
    explicit Recorder(size_t n) : seen(n) {}
    void AfterCell(const AkiCursor& c, const MojikumiAki& cell) override
    {
        Seen& s = seen[size_t(c.Index())];
        s.after = true;
        s.afterCell = cell;
        s.afterFixed = c.AfterFixed();
    }
    void BeforeCell(const AkiCursor& c, const MojikumiAki& cell) override
    {
        Seen& s = seen[size_t(c.Index())];
        s.before = true;
        s.beforeCell = cell;
        s.beforeFixed = c.BeforeFixed();
    }
    void SpaceAmount(const AkiCursor& c, double em) override { seen[size_t(c.Index())].space += em; }
    void NextCharacter(const AkiCursor& c) override { ++seen[size_t(c.Index())].calls; }
};

// The optimums a walk hands over, "before/after" per character ("-" where
// no cell was handed over), in points.
std::string Optimums(const Recorder& r)
{
    std::ostringstream out;
    for (const Seen& s : r.seen) {
        if (&s != &r.seen.front())
            out << ' ';
        if (s.before)
            out << s.beforeCell.optimum;
        else
            out << '-';
        out << '/';
        if (s.after)
            out << s.afterCell.optimum;
        else
            out << '-';
    }
    return out.str();
}

class AkiWalk : public linwright::fixtures::CjkDocumentTest {
protected:
    void SetUp() override
    {
        CjkDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        m_workspace = doc->GetDocWorkSpace();
        InterfacePtr<IMojikumiTableList> mojikumi(m_db, m_workspace, IMojikumiTableList::kDefaultIID);
        InterfacePtr<IKinsokuTableList> kinsoku(m_db, m_workspace, IKinsokuTableList::kDefaultIID);
        ASSERT_TRUE(mojikumi && kinsoku);
        m_basic = mojikumi->GetDefault();
        m_kinsoku = kinsoku->GetDefault();
        m_font.Make(m_db, "Noto Sans CJK JP", kSize);
        ASSERT_TRUE(m_font.Ok()) << "the build installs Noto Sans CJK JP";
        m_style = Style(m_basic);
    }
    void TearDown() override
    {
        m_styles.clear();
        m_style = nullptr;
        m_font.Reset();
        CjkDocumentTest::TearDown();
    }
    // A run style naming the mojikumi table and the default kinsoku table.
    IZelUnknown* Style(UID mojikumi)
    {
        InterfacePtr<IZelUnknown> style(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID));
        InterfacePtr<IRunStyle> run(style, IRunStyle::kDefaultIID);
        run->SetDataBase(m_db);
        InterfacePtr<IAsianComposeSettings> cjk(style, IAsianComposeSettings::kDefaultIID);
        cjk->SetMojikumiTable(mojikumi);
        cjk->SetKinsokuTable(m_kinsoku);
        m_styles.push_back(std::move(style));
        return m_styles.back().get();
    }
    InterfacePtr<IAsianComposeSettings> Settings(IZelUnknown* style)
    {
        return InterfacePtr<IAsianComposeSettings>(style, IAsianComposeSettings::kDefaultIID);
    }
    // A user table of the document: a copy of the basic one, kept by the
    // database (the run style finds it by UID).
    InterfacePtr<IMojikumiTable> UserTable(UID* uid)
    {
        InterfacePtr<IMojikumiTable> basic(m_db, m_basic, IMojikumiTable::kDefaultIID);
        *uid = m_db->NewUID(kMojikumiTableBoss);
        InterfacePtr<IMojikumiTable> table(m_db, *uid, IMojikumiTable::kDefaultIID);
        if (table)
            table->InitFrom(basic.get());
        return table;
    }
    std::vector<GlyphRecord> Records(const std::u16string& text) const
    {
        std::vector<GlyphRecord> r(text.size() + 1);
        int32_t x = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            r[i].x = x;
            r[i].glyph = m_font.Glyph(text[i]);
            x += ToFixed(m_font.Face().Advance(r[i].glyph) / m_font.Face().Metrics().unitsPerEm * kSize);
        }
        r.back().x = x;
        return r;
    }
    // Walks text set in one run of the style, the line between a line start
    // and a line end (records: the text's own unless given).
    Recorder Walk(const std::u16string& text, IZelUnknown* style, int32_t flags = 0,
                  const std::vector<GlyphRecord>* given = nullptr, bool* lineStartEnded = nullptr)
    {
        ComposerContext context;
        context.SetCallFlags(1, 0);
        context.SetCjkSpaceValues(m_spaceValues[0], m_spaceValues[1], m_spaceValues[2], m_spaceValues[3]);
        context.BeginParagraph(style, nullptr, nullptr, 0, 0);
        const std::vector<GlyphRecord> records = given ? *given : Records(text);
        const SpacingRun run{int32_t(text.size()), flags, m_font.Get(), style};
        AkiCursor cursor(context, &run, 1);
        cursor.Init(0, 0, records.data(), text.data(), int32_t(text.size()), 22, 22);
        Recorder r(text.size());
        cursor.Walk(r, int32_t(text.size()));
        if (lineStartEnded)
            *lineStartEnded = cursor.LineStartStateEnded();
        context.EndParagraph();
        return r;
    }

    UID m_workspace = kInvalidUID, m_basic = kInvalidUID, m_kinsoku = kInvalidUID;
    StyleRunFont m_font;
    std::vector<InterfacePtr<IZelUnknown>> m_styles;
    IZelUnknown* m_style = nullptr;
    std::array<double, 4> m_spaceValues{};
};


// The basic table's cells by the classes around each character: half an
// em before an opening bracket after an ideograph and after a closing
// bracket or a stop before one, a quarter em between Latin and CJK text.
// Ignorable characters and characters shown as the space glyph take no
// cells and are transparent to their neighbours.
TEST_F(AkiWalk, CellsComeFromTheTableByTheClassesAround)
{
    struct Case {
        std::u16string text;
        std::string optimums;
    };
    const Case cases[] = {
        {u"\u6f22\u300c\u5b57\u300d\u3002", "0/0 5/0 0/0 0/0 0/0"},
        {u"\u300d\u5b57\u3002\u5b57", "0/5 0/0 0/5 0/0"},
        {u"a\u5b57 \u5b57", "0/0 2.5/0 0/0 0/0"},
        {u"\u300d\u200b\u5b57", "0/5 -/- 0/0"},      // the zero-width space between is not there
        {u"a\u200b\u200b\u5b57", "0/0 -/- -/- 2.5/0"},
        {u"\u5b57\u3002\n", "0/0 0/0 -/-"},         // a line end takes none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const Recorder r = Walk(c.text, m_style);
        EXPECT_EQ(Optimums(r), c.optimums);
        for (const Seen& s : r.seen)
            EXPECT_EQ(s.calls, 1) << "every character moves on once";
    }

    // A character the shaper shows as the space glyph without being a space
    // is passed over like an ignorable one: 'a' stands next to the ideograph.
    const std::u16string text = u"a\u5b57\u5b57";
    std::vector<GlyphRecord> records = Records(text);
    records[1].glyph = m_font->SpaceGlyph();
    EXPECT_EQ(Optimums(Walk(text, m_style, 0, &records)), "0/0 -/- 2.5/0");
}

// A fixed space before (or after) set on the character is exactly that
// many ems, whatever the neighbours, inside numbers too; a fixed after
// gives no letter gap.
TEST_F(AkiWalk, AFixedSpaceIsThatManyEmsWhateverTheNeighbours)
{
    InterfacePtr<IAsianComposeSettings> settings = Settings(m_style);
    settings->SetAkiBefore(0.5);
    Recorder r = Walk(u"\u6f22\u300c\u5b57a", m_style);
    EXPECT_EQ(Optimums(r), "5/0 5/0 5/2.5 5/0") << "the table still gives the quarter em before the letter";
    for (const Seen& s : r.seen) {
        EXPECT_TRUE(s.beforeFixed);
        EXPECT_FALSE(s.afterFixed);
        EXPECT_EQ(s.beforeCell, (MojikumiAki{5, 5, 5, 0, 0}));
    }
    EXPECT_EQ(Optimums(Walk(u"3.14", m_style)), "5/- 5/- 5/- 5/0") << "fixed cells reach into a number";

    settings->SetAkiBefore(-1);
    settings->SetAkiAfter(0.25);
    r = Walk(u"\u6f22\u300c\u5b57", m_style);
    EXPECT_EQ(Optimums(r), "0/2.5 5/2.5 0/2.5");
    for (const Seen& s : r.seen)
        EXPECT_EQ(s.space, 0) << "no letter gap after a fixed space";
    settings->SetAkiAfter(0);
    EXPECT_EQ(Optimums(Walk(u"\u300d\u5b57", m_style)), "0/0 0/0") << "a fixed 0 is fixed too";
}

// Two equal inseparable characters (two em dashes) take no spacing between
// them while the rule against separating them holds; the jidori setting
// (the run's keep-together switch) lets the first one's after cell through.
TEST_F(AkiWalk, EqualInseparableCharactersTakeNoSpacingBetweenThem)
{
    UID uid = kInvalidUID;
    InterfacePtr<IMojikumiTable> table = UserTable(&uid);
    ASSERT_TRUE(table);
    MojikumiAki cell;
    cell.Set(0.1, 0.2, 0.3, 5, 0);
    table->SetAkiBefore(7, 7, cell);
    table->SetAkiAfter(7, 7, cell);
    IZelUnknown* style = Style(uid);
    const std::u16string text = u"\u5b57\u2014\u2014\u5b57";
    EXPECT_EQ(Optimums(Walk(text, style)), "0/0 0/2 2/0 0/0") << "the rule off: the table's cells";
    Settings(style)->SetBunriKinshi(kTrue);
    EXPECT_EQ(Optimums(Walk(text, style)), "0/0 0/- -/0 0/0");
    EXPECT_EQ(Optimums(Walk(u"\u5b57\u6f22\u6f22\u5b57", style)), "0/0 0/0 0/0 0/0") << "equal, not inseparable";
    InterfacePtr<IAsianGridSettings> grid(style, IAsianGridSettings::kDefaultIID);
    grid->SetJidori(2);
    EXPECT_EQ(Optimums(Walk(text, style)), "0/0 0/2 -/0 0/0");
}

// Under the numbers rule digits inside a number take no table spacing
// between them, across a decimal separator too; without it they do.
TEST_F(AkiWalk, DigitsInsideANumberTakeNoSpacingFromTheTable)
{
    UID uid = kInvalidUID;
    InterfacePtr<IMojikumiTable> table = UserTable(&uid);
    ASSERT_TRUE(table);
    MojikumiAki cell;
    cell.Set(0, 0.1, 0.2, 4, 0);
    table->SetAkiBefore(25, 25, cell);
    table->SetAkiAfter(25, 25, cell);
    IZelUnknown* style = Style(uid);
    ASSERT_TRUE(Settings(style)->GetRensuuji()) << "on by default";
    struct Case {
        std::u16string text;
        bool rule;
        std::string optimums;
    };
    const Case cases[] = {
        {u"12", true, "0/- -/0"},
        {u"12", false, "0/1 1/0"},
        {u"3.14", true, "0/- -/- -/- -/0"},
        {u"3.14", false, "0/0 0/0 0/1 1/0"},
        {u"1a2", true, "0/0 0/0 0/0"}, // a letter between: no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        Settings(style)->SetRensuuji(c.rule ? kTrue : kFalse);
        EXPECT_EQ(Optimums(Walk(c.text, style)), c.optimums);
    }
}

// Only CJK text since the line start: spaces pass; the first character
// without the East Asian bit, or any character after a space, ends it.
TEST_F(AkiWalk, TheOnlyCjkStateEndsAtTheFirstOtherCharacterOrAfterASpace)
{
    struct Case {
        std::u16string text;
        bool ended;
    };
    const Case cases[] = {
        {u"\u6f22\u5b57\u3002", false},
        {u"\u6f22a", true},
        {u"\u6f22 ", false},
        {u"\u6f22 \u5b57", true},
        {u"\u6f22\u3000\u5b57", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        bool ended = false;
        Walk(c.text, m_style, 0, nullptr, &ended);
        EXPECT_EQ(ended, c.ended);
    }
}

// A flat cell that is not fixed takes the context's space values times the
// font size: a space next to CJK text the first two, a Latin letter before
// a space or a letter the other two.
TEST_F(AkiWalk, FlatCellsNextToSpacesTakeTheContextsSpaceValues)
{
    m_spaceValues = {0.1, 0.2, 0.05, 0.15};
    const Recorder r = Walk(u"ab \u5b57", m_style);
    EXPECT_EQ(r.seen[0].afterCell, (MojikumiAki{-0.5, 0, 1.5, r.seen[0].afterCell.priority, 0})) << "a letter before a letter";
    EXPECT_EQ(r.seen[1].afterCell, (MojikumiAki{-0.5, 0, 1.5, r.seen[1].afterCell.priority, 0})) << "before a space";
    EXPECT_EQ(r.seen[2].afterCell, (MojikumiAki{-1, 0, 2, r.seen[2].afterCell.priority, 0})) << "a space before CJK";
    EXPECT_EQ(r.seen[3].afterCell, MojikumiAki{}) << "CJK at the line end: flat, no space beside";

    m_spaceValues = {0, 0, 0, 0};
    EXPECT_EQ(Walk(u"ab \u5b57", m_style).seen[2].afterCell, MojikumiAki{}) << "zeros keep the cells flat";
}

// The three visitors over one line: the natural spacing moves every later
// glyph by the optimums; the capacities collected and distributed for a
// stretch or a shrink, applied on top, move the end by that amount.
TEST_F(AkiWalk, CollectedCapacitiesDistributedAndAppliedFillTheMeasure)
{
    const std::u16string text = u"\u6f22\u300c\u5b57\u300d\u3001\u5b57\u3002";
    ComposerContext context;
    context.SetCallFlags(1, 0);
    context.BeginParagraph(m_style, nullptr, nullptr, 0, 0);
    const SpacingRun run{int32_t(text.size()), 0, m_font.Get(), m_style};
    const int32_t n = int32_t(text.size());

    std::vector<GlyphRecord> natural = Records(text);
    const std::vector<GlyphRecord> plain = natural;
    std::vector<int32_t> offsets(text.size(), 0);
    AkiCursor cursor(context, &run, 1);
    cursor.Init(0, 0, natural.data(), text.data(), n, 22, 22);
    AkiNaturalWidths widths(natural.data(), offsets.data());
    cursor.Walk(widths, n);
    EXPECT_EQ(widths.Finish(cursor), ToFixed(5) + ToFixed(5));
    EXPECT_EQ(natural[1].x, plain[1].x) << "the bracket's own space is inside its advance";
    EXPECT_EQ(offsets[1], ToFixed(5)) << "and is its glyph's offset";
    EXPECT_EQ(natural[2].x, plain[2].x + ToFixed(5));
    EXPECT_EQ(natural[4].x, plain[4].x + ToFixed(5));
    EXPECT_EQ(natural[5].x, plain[5].x + ToFixed(10)) << "after the comma's half em";
    EXPECT_EQ(natural[n].x, plain[n].x + ToFixed(10));

    for (double x : {3.0, 17.0, -2.0, -6.5}) {
        SCOPED_TRACE(testing::Message() << "by " << x);
        PriorityAdjustmentLists lists;
        AkiCollector collect(lists);
        cursor.Init(0, 0, natural.data(), text.data(), n, 22, 22);
        cursor.Walk(collect, n);
        EXPECT_GT(lists.Count(kStretchList), 0u);
        EXPECT_EQ(lists.Get(kStretchList, 12), 10 * (n - 1)) << "a letter gap of one em after all but the last";
        ASSERT_EQ(lists.Distribute(x), kDistributedInPriorities);
        std::vector<GlyphRecord> justified = natural;
        AkiApplier apply(justified.data(), nullptr, lists, x > 0);
        cursor.Init(0, 0, justified.data(), text.data(), n, 22, 22);
        cursor.Walk(apply, n);
        apply.Finish(cursor);
        EXPECT_NEAR(FromFixed(justified[n].x - natural[n].x), x, n * 1.0 / 65536);
        for (int32_t i = 1; i <= n; ++i)
            EXPECT_GE(justified[i].x - justified[i - 1].x, 0) << "no glyph moves back past another";
    }
    context.EndParagraph();
}

// The walks over a stretch of a line: what a stretch collects is what the
// whole line collects less what the characters before it do (its first
// character still sees the class before it); the line's last character
// is left out by an end offset or a width of its own; the justified
// spacing from a character on moves nothing before it and the end by the
// amount distributed; the natural spacing of the whole line moves the end
// by the optimums and keeps the before parts as glyph offsets.
TEST_F(AkiWalk, TheWalksOverAStretchOfTheLine)
{
    const std::u16string text = u"\u6f22\u300c\u5b57\u300d\u3001\u5b57\u3002\u6f22";
    const int32_t n = int32_t(text.size());
    ComposerContext context;
    context.SetCallFlags(1, 0);
    context.BeginParagraph(m_style, nullptr, nullptr, 0, 0);
    const SpacingRun run{n, 0, m_font.Get(), m_style};
    std::vector<GlyphRecord> records = Records(text);
    SpacingLine line;
    line.runs = &run;
    line.runCount = 1;
    line.glyphs = records.data();
    line.chars = text.data();
    line.count = n;
    auto collected = [&](int32_t start, int32_t endOffset, double lastWidth) {
        PriorityAdjustmentLists lists;
        MeasureSpacing(context, line, lists, start, endOffset, lastWidth);
        return lists;
    };
    auto same = [](const PriorityAdjustmentLists& a, const PriorityAdjustmentLists& b) {
        for (PriorityList l : {kStretchList, kShrinkListA, kShrinkListB})
            for (int16_t key = 1; key <= 40; ++key)
                if (std::fabs(a.Get(l, key) - b.Get(l, key)) > 1e-9)
                    return false;
        return true;
    };
    for (int32_t k = 1; k < n; ++k) {
        SCOPED_TRACE(k);
        PriorityAdjustmentLists split = collected(0, n - k, 0);
        split.Merge(collected(k, 0, 0));
        EXPECT_TRUE(same(split, collected(0, 0, 0)));
    }
    EXPECT_TRUE(same(collected(0, 1, 0), collected(0, 0, 2.0))) << "the last character left out either way";
    EXPECT_FALSE(same(collected(0, 1, 0), collected(0, 0, 0)));

    // Justified from the third character: a stretch and a shrink of that
    // stretch's own room.
    for (double x : {4.0, -3.0}) {
        SCOPED_TRACE(testing::Message() << "by " << x);
        const int32_t k = 2;
        PriorityAdjustmentLists lists = collected(k, 0, 0);
        ASSERT_EQ(lists.Distribute(x), kDistributedInPriorities);
        std::vector<GlyphRecord> justified = Records(text);
        SpacingLine moved = line;
        moved.glyphs = justified.data();
        const int32_t total = ApplySpacingFrom(context, moved, lists, x > 0, k, 0, 0);
        EXPECT_NEAR(FromFixed(total), x, n * 1.0 / 65536);
        EXPECT_EQ(justified[size_t(n)].x - records[size_t(n)].x, total) << "the end by the total";
        for (int32_t i = 0; i <= k; ++i)
            EXPECT_EQ(justified[size_t(i)].x, records[size_t(i)].x) << "nothing before the stretch moves: " << i;
    }

    std::vector<GlyphRecord> natural = Records(text);
    std::vector<int32_t> offsets(text.size(), 0);
    SpacingLine all = line;
    all.glyphs = natural.data();
    all.perGlyph = offsets.data();
    EXPECT_EQ(ApplySpacingAll(context, all), ToFixed(10) + ToFixed(5)) << "two half-em brackets, a comma, a stop";
    EXPECT_EQ(natural[size_t(n)].x, records[size_t(n)].x + ToFixed(15));
    EXPECT_EQ(offsets[1], ToFixed(5)) << "the opening bracket's space before it";
    context.EndParagraph();
}

// A line that starts inside its first run, and runs of other sizes: each
// run's em scales its cells; vertical runs move the glyphs down.
TEST_F(AkiWalk, RunsSetTheirOwnEmAndDirection)
{
    const StyleRunFont big(m_db, "Noto Sans CJK JP", 2 * kSize);
    ASSERT_TRUE(big.Ok());
    const std::u16string text = u"x\u6f22\u300c\u5b57\u300d\u5b57"; // 'x' lies before the line
    const SpacingRun runs[] = {{3, 0, m_font.Get(), m_style}, {0, 0, big.Get(), m_style}, {3, 0, big.Get(), m_style}};
    ComposerContext context;
    context.SetCallFlags(1, 0);
    context.BeginParagraph(m_style, nullptr, nullptr, 0, 0);
    const std::u16string line = text.substr(1);
    std::vector<GlyphRecord> records = Records(line);
    AkiCursor cursor(context, runs, 3);
    cursor.Init(0, 1, records.data(), line.data(), int32_t(line.size()), 22, 22);
    Recorder r(line.size());
    cursor.Walk(r, int32_t(line.size()));
    EXPECT_EQ(Optimums(r), "0/0 5/0 0/0 0/10 0/0") << "the bracket at 10 points, the closing one at 20";
    EXPECT_DOUBLE_EQ(r.seen[3].space, 20);

    // Vertical: the same line down a column moves y, never x.
    const SpacingRun down[] = {{3, 0x8, m_font.Get(), m_style}, {0, 0x8, big.Get(), m_style}, {3, 0x8, big.Get(), m_style}};
    for (GlyphRecord& g : records)
        g.y = g.x, g.x = 0;
    const std::vector<GlyphRecord> before = records;
    AkiCursor column(context, down, 3);
    column.Init(0, 1, records.data(), line.data(), int32_t(line.size()), 22, 22);
    AkiNaturalWidths widths(records.data(), nullptr);
    column.Walk(widths, int32_t(line.size()));
    widths.Finish(column);
    EXPECT_EQ(records[2].y, before[2].y + ToFixed(5));
    EXPECT_EQ(records.back().y, before.back().y + ToFixed(15));
    for (const GlyphRecord& g : records)
        EXPECT_EQ(g.x, 0);
    context.EndParagraph();
}

} // namespace
} // namespace linwright::test
