// The line builder's output into the host's composed line: a run per
// stretch of one output style and vertical offset, tabs and line ends in
// their places; and which styles give the same output (font, features and
// character settings).
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/linebuilder/testing/FixedAdvances.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/output/LineOutput.h"
#include "Required/Linwright/output/testing/FixedOutputFont.h"
#include "Required/Linwright/text/TextSource.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace linwright::test {
namespace {

// Two run styles over one paragraph: a before split, b from it.
class TwoStyles final : public TextSource {
public:
    TwoStyles(std::u16string t, int32_t split, IZelUnknown* a, IZelUnknown* b)
        : text(std::move(t)), m_split(split), m_a(a), m_b(b)
    {
    }
    // A chunk ends at the split, so it carries one style: with split 4 in six characters, index 0
    // gives 4 characters of a and index 4 gives 2 of b.
    const char16_t* ChunkAt(int32_t index, IZelUnknown** out, int32_t* length) override
    {
        *out = nullptr;
        if (index < 0 || index >= int32_t(text.size())) {
            *length = 0;
            return nullptr;
        }
        IZelUnknown* style = index < m_split ? m_a : m_b;
        // The pointer goes out with a reference of its own. The source itself holds a and b
        // uncounted, so their owners must outlive it.
        style->AddRef();
        *out = style;
        *length = (index < m_split ? m_split : int32_t(text.size())) - index;
        return text.data() + index;
    }
    ITextModel* Model() override { return nullptr; }
    std::u16string text;

private:
    int32_t m_split;
    IZelUnknown* m_a;
    IZelUnknown* m_b;
};

// Fixed advances; characters 'd' raised by 3 points when asked.
class RaisedD final : public RunMeasure {
public:
    bool raise = false;
    void Measure(ShapedRun& run, const std::vector<StyleRun>& styles) override
    {
        // The fixed advances come first, because the loop then changes the offset in records that
        // must already be there. A negative y is upwards.
        m_advances.Measure(run, styles);
        for (size_t i = 0; i < run.text.size(); ++i)
            if (raise && run.text[i] == u'd')
                run.records[i].y = ToFixed(-3);
    }
    double HyphenWidth(IZelUnknown* style) override { return m_advances.HyphenWidth(style); }

private:
    testing::FixedAdvances m_advances{5};
};

using PlainFont = testing::FixedOutputFont;

// Gives both styles the same font, so a split in the expected runs comes from comparing the styles
// and not from a different font pointer.
class OneFont final : public OutputStyles {
public:
    const OutputFont* FontOf(IZelUnknown*) override { return &font; }
    PlainFont font;
};

// Run styles and composed lines are objects made through the host, so each test gets a started
// host of its own, with its workspace in a temporary folder.
class LineBuilderOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the host is made, so that the path is in place by the time it starts.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host = std::make_unique<host::PlugInHost>();
        ASSERT_EQ(host::RegisterHostParts(*m_host), "");
        ASSERT_EQ(m_host->StartUp(), "");
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp; the host is made before the
        // first assertion there, so m_host is set here in that case too.
        m_host->ShutDown();
        m_host.reset();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // Makes a new object per call, so two calls with one size give styles equal in value but not
    // in address, which takes the comparison past its shortcut for identical pointers.
    static InterfacePtr<IZelUnknown> Style(double size)
    {
        InterfacePtr<IZelUnknown> style(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID));
        InterfacePtr<IRunFontStyle>(style, IRunFontStyle::kDefaultIID)->SetPointSize(size);
        return style;
    }
    win32::TempFolder m_folder;
    std::unique_ptr<host::PlugInHost> m_host;
};

TEST_F(LineBuilderOutput, OneRunPerStretchOfOneOutputStyleAndOffset)
{
    struct Case {
        const char* what;
        double sizeB;  // 0: b is a itself
        bool raise;
        std::vector<int32_t> glyphCounts; // per run; 0 for the tab run
    };
    // The text is ab, tab, cd, return, and style b starts at d. One style gives ab, the tab, then
    // cd with the return: 2, 1, 3. At 24 points d leaves c behind and takes the return along: 2,
    // 1, 1, 2. Raised, d differs from both neighbours, so the return stands alone as well: 2, 1,
    // 1, 1, 1.
    const Case kCases[] = {
        {"one style", 0, false, {2, 1, 3}},
        {"another style of the same output", 12, false, {2, 1, 3}},
        {"another size splits at the style's start", 24, false, {2, 1, 1, 2}},
        {"a raised glyph is a run of its own", 0, true, {2, 1, 1, 1, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IZelUnknown> a = Style(12);
        InterfacePtr<IZelUnknown> b = c.sizeB > 0 ? Style(c.sizeB) : a;
        TwoStyles source(u"ab\tcd\r", 4, a, b);
        InterfacePtr<IComposedRunContainer> line(
            static_cast<IComposedRunContainer*>(CreateObject(kComposedLineBoss, IComposedRunContainer::kDefaultIID)));
        line->SetMeasure(100);
        {
            ParagraphTextAccess access;
            access.SetUp(&source, 0, 0, int32_t(source.text.size()), TextAccessSettings{});
            RaisedD measure;
            measure.raise = c.raise;
            LineBuilder builder(&access, &measure, 0);
            ASSERT_EQ(builder.Fill(0, -1), 6);
            // The output works on records it may change, while Run() is const, so it gets a copy;
            // the return's glyph is checked in that copy once the line has ended.
            std::vector<OutputGlyph> glyphs = builder.Run().records;
            ComposerContext context;
            LineOutputBuilder out(context);
            OneFont fonts;
            out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
            out.AttachLine(line);
            EXPECT_DOUBLE_EQ(builder.Output(out, fonts), 30);
            out.EndLine();
            EXPECT_EQ(glyphs[5].glyph, -1) << "the return";
        }
        std::vector<int32_t> counts;
        for (int32_t n = 0; n < line->GetRunCount(); ++n) {
            InterfacePtr<IZelUnknown> run(line->QueryRun(n));
            counts.push_back(InterfacePtr<IComposedRun>(run, IComposedRun::kDefaultIID)->GetGlyphCount());
        }
        EXPECT_EQ(counts, c.glyphCounts);
    }
}

TEST_F(LineBuilderOutput, SameOutputStyle)
{
    InterfacePtr<IZelUnknown> a = Style(12), same = Style(12), larger = Style(14);
    EXPECT_TRUE(SameOutputStyle(a, a, false));
    EXPECT_TRUE(SameOutputStyle(a, same, false));
    EXPECT_FALSE(SameOutputStyle(a, larger, false));
    // Changes the object that compared equal above, so this has to follow those checks.
    InterfacePtr<IRunStyleFeatures>(same, IRunStyleFeatures::kDefaultIID)->SetFeature(0x736d6370, 1); // smcp
    EXPECT_FALSE(SameOutputStyle(a, same, false)) << "features differ";

    // A shifted, kerned, capitalised or aligned run is drawn as a run of its own.
    using R = IRunCharacterStyle;
    const std::vector<std::pair<const char*, std::function<void(R*)>>> changes = {
        {"baseline shift", [](R* r) { r->SetBaselineShift(2); }},
        {"kerning", [](R* r) { r->SetKerning(0.02); }},
        {"kerning method", [](R* r) { r->SetKerningMethod(ClassID(0x13803)); }},
        {"capitals", [](R* r) { r->SetCapitalization(1); }},
        {"character alignment", [](R* r) { r->SetCharacterAlignment(3); }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh style per change keeps the changes from adding up, and the check for equality
        // beforehand shows that the change alone makes the styles differ.
        InterfacePtr<IZelUnknown> other = Style(12);
        EXPECT_TRUE(SameOutputStyle(a, other, false)) << name;
        change(InterfacePtr<R>(other, R::kDefaultIID).get());
        EXPECT_FALSE(SameOutputStyle(a, other, false)) << name;
    }
}

} // namespace
} // namespace linwright::test
