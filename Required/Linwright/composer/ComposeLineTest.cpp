// The composer's line composition through the host's recomposer: a composer
// in force that hands every line to ComposeLineInStory over a context with
// a run measure in the host's own face. The lines the host sets are the
// single-line strategy's, each as wide as its text and no wider than its
// column, and without a run measure the context composes nothing.
#include "Required/Linwright/composer/ComposeLine.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/measure/HostRunValues.h"
#include "Required/Linwright/strand/testing/StrandClasses.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Host/Text/TextMeasure.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

constexpr ClassID kLineComposerClass{0x7fdd0};
constexpr ImplementationID kLineComposerProviderImpl{0x7fdd0};
constexpr ImplementationID kLineComposerImpl{0x7fdd1};

struct LineComposerState {
    ComposerContext* context = nullptr;
    int32_t composed = 0, declined = 0;
    int32_t measured = 0; // candidates the store asked the elements for
    std::vector<int32_t> spans;
};
LineComposerState gLines;

class LineComposerProvider : public CServiceProvider {
public:
    explicit LineComposerProvider(IZelUnknown* boss) : CServiceProvider(boss, kTextComposerService) {}
};

// Hands each line to the context's line composition.
class LineComposer : public CZelImplementation<ITextComposer> {
public:
    explicit LineComposer(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 ComposeParagraph(IZelUnknown*, int32_t, IZelUnknown*, int32_t*, ZelReal*, IZelUnknown*) override
    {
        return kFalse;
    }
    bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t start, IZelUnknown* textBoss, IZelUnknown* frame) override
    {
        if (!gLines.context || !ComposeLineInStory(*gLines.context, lineTarget, start, textBoss, frame, 0, 0)) {
            ++gLines.declined;
            return kFalse;
        }
        ++gLines.composed;
        gLines.measured += gLines.context->Store().Measured();
        return kTrue;
    }
};

// A line of the wax strand: start, span, parcel, width.
struct WaxShape {
    int32_t start, span, parcel;
    double width;
};

class LineComposition : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        if (m_withStrand) {
            ASSERT_EQ(m_host.RegisterHostPart(RegisterStrandClasses), "");
        }
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<LineComposerProvider>(kLineComposerProviderImpl);
            r.Implementation<LineComposer>(kLineComposerImpl);
            return r.Class(kLineComposerClass, kInvalidClass,
                           {{IK2ServiceProvider::kDefaultIID.Get(), kLineComposerProviderImpl.Get()},
                            {ITextComposer::kDefaultIID.Get(), kLineComposerImpl.Get()}});
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        ASSERT_EQ(handler->New(&document), 0);
        m_db = document.GetDataBase();
        m_measurer = host::NewFaceMeasurer();
        // The host's looks of a plain story: its default face at 12 points.
        m_face = m_measurer->FindFace("", "");
        ASSERT_NE(m_face, nullptr);
        m_measure = std::make_unique<HostRunMeasure>();
        gLines = LineComposerState{};
        // The strands tell the composers' one context of their stories'
        // edits: with them the lines are composed in it.
        if (m_withStrand)
            m_shared = AcquireComposerContext();
        gLines.context = m_shared ? m_shared : &m_context;
    }
    void TearDown() override
    {
        if (m_shared)
            m_shared->SetLineRunMeasure(nullptr);
        gLines = LineComposerState{};
        m_host.ShutDown();
        if (m_shared)
            ReleaseComposerContext();
        unsetenv("VELTRANE_WORKSPACE");
    }
    ComposerContext& Context() { return *gLines.context; }
    std::vector<WaxShape> Compose(const std::u16string& text, double width)
    {
        const UID story = NewComposed(text, width);
        return Lines(story);
    }
    // A new story of the text in a frame of the width, composed.
    UID NewComposed(const std::u16string& text, double width)
    {
        const UID story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(text));
        EXPECT_NE(host::NewTextFrame(m_db, story, ZelRect{0, 0, width, 600}, 1, 12), kInvalidUID);
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        EXPECT_GT(frames->Recompose(), 0);
        return story;
    }
    std::vector<WaxShape> Lines(UID story)
    {
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        std::vector<WaxShape> lines;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            lines.push_back(WaxShape{line->GetTextStart(), line->GetTextSpan(), line->GetParcelIndex(),
                                     line->GetWidth()});
        }
        EXPECT_EQ(m_host.Model().LastError(), "");
        return lines;
    }
    double Width(const std::u16string& text)
    {
        host::MeasuredRun run;
        m_measurer->MeasureRun(m_face, 12, text, &run);
        return run.width;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    IDataBase* m_db = nullptr;
    std::unique_ptr<host::TextMeasurer> m_measurer;
    const fontrel::Face* m_face = nullptr;
    std::unique_ptr<HostRunMeasure> m_measure;
    ComposerContext m_context;
    bool m_withStrand = false;
    ComposerContext* m_shared = nullptr;
    InterfacePtr<ITextModel> m_model;
};

const char16_t kStory[] =
    u"Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
    u"associated documentation files, to deal in the software without restriction, including without "
    u"limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and sell copies of "
    u"the software, and to permit persons to whom the software is furnished to do so, subject to the "
    u"following conditions.\r"
    u"The above copyright notice and this permission notice shall be included in all copies or substantial "
    u"portions of the software.\rShort.\r";

// Ragged lines in the host's face: every line ends after a blank or at a
// paragraph's end, fits its column, and would not take the next word.
TEST_F(LineComposition, RaggedLinesOfTheSingleLineStrategyFitTheirColumn)
{
    m_context.SetLineRunMeasure(m_measure.get());
    const std::u16string text(kStory);
    for (const double column : {150.0, 230.0, 320.0, 900.0}) {
        SCOPED_TRACE(column);
        gLines.composed = gLines.declined = 0;
        const std::vector<WaxShape> lines = Compose(text, column);
        ASSERT_GT(lines.size(), 3u);
        EXPECT_EQ(gLines.declined, 0) << "every line composed by the strategy";
        EXPECT_GE(gLines.composed, int32_t(lines.size()));
        int32_t at = 0;
        for (const WaxShape& l : lines) {
            SCOPED_TRACE(l.start);
            ASSERT_EQ(l.start, at);
            if (size_t(l.start) >= text.size())
                break; // the story's own end, a line of its own after the last return
            at += l.span;
            const std::u16string line = text.substr(size_t(l.start), size_t(l.span));
            ASSERT_FALSE(line.empty());
            const char16_t last = line.back();
            EXPECT_TRUE(last == u' ' || last == u'\r') << "a line ends after a blank or a paragraph";
            std::u16string visible = line;
            while (!visible.empty() && (visible.back() == u' ' || visible.back() == u'\r'))
                visible.pop_back();
            EXPECT_LE(Width(visible), column + 1e-6);
            if (last == u' ' && size_t(at) < text.size()) {
                // The next word (without its blank) would not have fitted.
                size_t next = size_t(at);
                while (next < text.size() && text[next] != u' ' && text[next] != u'\r')
                    ++next;
                EXPECT_GT(Width(visible + u" " + text.substr(size_t(at), next - size_t(at))), column - 1e-6);
            }
        }
        EXPECT_GE(at, int32_t(text.size()));
    }
}

// Without a run measure nothing is composed: the target is untouched and
// the host's own breaks set every line.
TEST_F(LineComposition, WithoutARunMeasureTheHostSetsTheLines)
{
    const std::vector<WaxShape> lines = Compose(kStory, 230);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(gLines.composed, 0);
    EXPECT_GT(gLines.declined, 0);
}

// With the composer strand on its stories (its classes from this binary,
// so that it tells this binary's context) the lines are composed over the
// break records the store keeps of the paragraph: a line starts at the
// record kept at its start and reads the records after it.
class KeptLineRecords : public LineComposition {
protected:
    KeptLineRecords() { m_withStrand = true; }
    void SetUp() override
    {
        LineComposition::SetUp();
        Context().SetLineRunMeasure(m_measure.get());
    }
    static bool SameLines(const std::vector<WaxShape>& a, const std::vector<WaxShape>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t n = 0; n < a.size(); ++n)
            if (a[n].start != b[n].start || a[n].span != b[n].span || a[n].parcel != b[n].parcel ||
                std::fabs(a[n].width - b[n].width) > 1e-6)
                return false;
        return true;
    }
};

// Letters, words and a return typed and deleted one edit after another:
// after each, the story's lines equal those of a story of the same text
// composed afresh, and once the store keeps the edited paragraph a typed
// letter measures only the records next to it (composed afresh, each line
// measures every word it holds and the one after).
TEST_F(KeptLineRecords, EditsReflowToTheLinesOfAFreshCompositionMeasuringWhatTheyTouch)
{
    struct Edit {
        const char* what;
        int32_t at;
        const char16_t* typed; // null: deleted
        int32_t deleted;
        bool kept; // the store keeps the edited paragraph from the edit before
    };
    const Edit kEdits[] = {
        {"a letter", 230, u"x", 0, false},
        {"a letter after it", 231, u"y", 0, true},
        {"a third", 232, u"z", 0, true},
        {"a word", 233, u" inserted", 0, true},
        {"the letters again", 230, nullptr, 12, true},
        {"a clause earlier", 60, u"as an example, ", 0, true},
        {"a long stretch", 20, nullptr, 120, true},
        {"a return", 150, u"\r", 0, false}, // a new paragraph after it
        {"into the next paragraph", 420, u"also ", 0, false},
    };
    for (const double column : {150.0, 320.0}) {
        SCOPED_TRACE(column);
        std::u16string text(kStory);
        const UID story = NewComposed(text, column);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        struct Step {
            std::u16string text;
            std::vector<WaxShape> lines;
        };
        std::vector<Step> steps;
        for (const Edit& e : kEdits) {
            SCOPED_TRACE(e.what);
            if (e.typed) {
                model->Insert(e.at, WideString(e.typed));
                text.insert(size_t(e.at), e.typed);
            } else {
                model->Delete(e.at, e.deleted);
                text.erase(size_t(e.at), size_t(e.deleted));
            }
            gLines.composed = gLines.measured = 0;
            frames->Recompose();
            ASSERT_GT(gLines.composed, 0);
            if (e.kept && e.typed && e.typed[1] == 0) {
                EXPECT_LE(gLines.measured, 4) << gLines.composed << " lines composed";
            }
            steps.push_back(Step{text, Lines(story)});
        }
        // Each step beside a story of its text composed afresh (which the
        // store then keeps in place of the edited one).
        for (const Step& step : steps)
            EXPECT_TRUE(SameLines(step.lines, Compose(step.text, column))) << std::string(step.text.begin(), step.text.end());
        EXPECT_EQ(m_host.Model().LastError(), "");
    }
}

// Records the story's edits did not reach (here changed behind the
// store's back) are not believed: the line measures its own text, finds
// them other than its candidates, and is composed afresh.
TEST_F(KeptLineRecords, RecordsOtherThanTheTextMeasuresAreMeasuredAfresh)
{
    const std::u16string story16(kStory);
    const std::u16string text = story16.substr(0, story16.find(u'\r')); // one paragraph, the story's last
    const UID story = NewComposed(text, 150);
    const std::vector<WaxShape> before = Lines(story);
    ASSERT_GT(before.size(), 6u);
    BreakRecordStore& store = Context().Store();
    ASSERT_EQ(store.ParagraphStart(), 0) << "the store keeps the paragraph from its first line";
    ASSERT_GT(store.Records().size(), 40u);
    // Every record past the paragraph's third line claims half its width:
    // believed, the lines from there would take more words.
    auto& records = store.MutableRecords();
    size_t k = 1;
    while (k < records.size() && records[k].position < before[2].start)
        ++k;
    ASSERT_LT(k + 5, records.size());
    const double w0 = records[k].width;
    for (size_t j = k + 1; j < records.size(); ++j)
        records[j].width = w0 + (records[j].width - w0) / 2;
    // A letter typed into the third line's first word: the host composes
    // the line before it and the lines from it on, over those records.
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    const int32_t at = before[2].start + 2;
    model->Insert(at, WideString(u"q"));
    std::u16string edited = text;
    edited.insert(size_t(at), u"q");
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    EXPECT_TRUE(SameLines(Lines(story), Compose(edited, 150)));
}

} // namespace
} // namespace linwright::test
