// Stories composed into chained text frames with columns: greedy lines at
// break opportunities measured in DejaVu Sans, in chain order, overset text,
// edits that compose again only the lines they touch and give what a fresh
// composition gives, frames changed and removed, inline objects placed by
// the composer, and lines drawn as glyph outlines.
#include "Platform/Host/Text/TextFrames.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextMeasure.h"
#include "Platform/Host/Text/testing/ComposedLineComposer.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextFrameColumns.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <tuple>

namespace {

constexpr ClassID kTestInline{0xfe94};
constexpr ImplementationID kTestInlineItemImpl{0xfe94};
constexpr ImplementationID kTestInlineFrameImpl{0xfe95};

class CTestInlineItem : public COwnedItem {
public:
    using COwnedItem::COwnedItem;
};

// An inline object 100 wide and 50 high that stands for three characters;
// it records the place it was given.
class CTestInlineFrame : public CZelImplementation<IInlineFrame> {
public:
    explicit CTestInlineFrame(IZelUnknown* boss) : CZelImplementation(boss) {}
    static inline int32_t gPosition = -2;
    static inline double gY = 0;
    void Compose(int32_t, int32_t, IParcelModel* model, int32_t position, ZelReal y, bool16, int32_t* parcelOut,
                 ZelRect* bounds, int32_t* rows, bool16* placed, bool16* composed, int32_t* nextDamaged,
                 int32_t* lastRow, bool16* oldRows) override
    {
        gPosition = position;
        gY = y;
        ParcelRoom room;
        while (!model->FindRoom(&position, &y, 50, &room)) {
        }
        *parcelOut = room.parcelIndex;
        *bounds = ZelRect{room.parcelBounds.left, room.top, double(room.parcelBounds.left) + 100, room.bottom};
        *rows = 3;
        *placed = kTrue;
        *composed = kTrue;
        *nextDamaged = -1;
        *lastRow = -1;
        *oldRows = kFalse;
    }
    void MoveFrame(int32_t, IParcelModel*, int32_t, int32_t, int32_t, ZelReal) override {}
    void GetBounds(ZelRect*) override {}
    double* GetSpaceAfter(double* out) override
    {
        *out = 4;
        return out;
    }
    void GetDrawnBounds(ZelRect*) override {}
    void AddDrawPasses(std::vector<Text::DrawPassInfo>&) override {}
    int32_t GetRowsShown() override { return 3; }
    IParcel* QueryParcel() override { return nullptr; }
    int32_t Walk(void*, IZelUnknown*, int32_t) override { return 0; }
    void Draw(GraphicsData*, int32_t, int32_t, int32_t, int32_t, const ZelRect*) override {}
};

// A text frame class whose lines lie on a path (as the type-on-path
// plug-in's ghost spline does): its drawer is told each line composed into
// it and gives every glyph of its runs the matrix the test chooses.
constexpr ClassID kTestPathFrame{0x7fdb0};
constexpr ImplementationID kTestGlyphDrawerImpl{0x7fdb1};

struct TestDrawerState {
    bool onPath = true;
    int32_t told = 0;          // lines handed over
    bool throws = false;       // after giving glyph 0 its matrix
    std::function<ZelMatrix(int32_t glyph, double glyphX)> matrix;
};
TestDrawerState gDrawer;

class CTestGlyphDrawer : public CZelImplementation<IArcscribeGlyphDrawer> {
public:
    explicit CTestGlyphDrawer(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsOnPath() override { return gDrawer.onPath ? kTrue : kFalse; }
    void ApplyPathTransforms(IWaxLine* line) override
    {
        ++gDrawer.told;
        for (int32_t r = 0; r < line->GetRunCount(); ++r) {
            InterfacePtr<IWaxRun> run(line->QueryRun(r));
            for (int32_t g = 0; gDrawer.matrix && g < run->GetGlyphCount(); ++g) {
                run->SetGlyphMatrix(g, gDrawer.matrix(g, double(run->GetGlyphX(g))));
                if (gDrawer.throws)
                    throw std::runtime_error("the path is gone");
            }
        }
    }
    // Carets and hits on a path are the type-on-path module's tests'.
    bool16 MapLinePoint(IWaxLine*, const ZelPoint&, ZelPoint*) override { return kFalse; }
    bool16 HitTest(const ZelPoint&, ZelReal*, int32_t*) override { return kFalse; }
    bool16 GetPointOnPath(IWaxLine*, const ZelPoint&, ZelPoint*) override { return kFalse; }
};

// A text container of the test's: one parcel of settable bounds, and a
// stretch of a story as its thread; the host's engine composes it.
constexpr ClassID kTestCell{0xfe96};
constexpr ImplementationID kTestCellListImpl{0xfe96};
constexpr ImplementationID kTestCellThreadImpl{0xfe97};

struct TestCellState {
    ZelRect bounds;
    int32_t start = -1, span = 0;
    UIDRef story;
};
TestCellState gCell;

class CTestCellList : public CZelImplementation<IParcelList> {
public:
    explicit CTestCellList(IZelUnknown* boss) : CZelImplementation(boss) {}
    UIDRef GetStoryRef() override { return gCell.story; }
    int32_t GetParcelCount() override { return 1; }
    IParcel* QueryParcel(int32_t) override { return nullptr; }
    int32_t ToFrameIndex(int32_t i) override { return i; }
    int32_t FromFrameIndex(int32_t i) override { return i; }
    int32_t ToChainIndex(int32_t i) override { return i; }
    int32_t FromChainIndex(int32_t i) override { return i; }
    ZelRect GetParcelBounds(int32_t i) override { return i == 0 ? gCell.bounds : ZelRect{}; }
    bool16 IsRotated() override { return kFalse; }
    ZelRect GetParcelBoundsInFrame(int32_t i) override { return GetParcelBounds(i); }
    ZelMatrix GetContentMatrix(int32_t) override { return ZelMatrix(); }
    UID GetFrameUID(int32_t) override { return kInvalidUID; }
    IZelUnknown* QueryFrame(int32_t) override { return nullptr; }
    ZelMatrix GetParcelMatrix(int32_t) override { return ZelMatrix(); }
    bool16 GetAcceptingInvals(int32_t) override { return kTrue; }
    bool16 NeedsComposing(int32_t) override { return kTrue; }
    int32_t FirstParcelNeedingComposing() override { return 0; }
    void UpdateOverset(int32_t) override {}
    bool16 HasContentOutside(int32_t) override { return kFalse; }
    ZelRect GetComposedBounds(int32_t) override { return ZelRect{}; }
};

class CTestCellThread : public CZelImplementation<ITextStoryThread> {
public:
    explicit CTestCellThread(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetDictUID() override { return kInvalidUID; }
    int32_t GetDictKey() override { return 1; }
    int32_t GetTextStart(int32_t* span) override
    {
        if (span)
            *span = gCell.span;
        return gCell.start;
    }
    ITextModel* QueryTextModel() override
    {
        InterfacePtr<ITextModel> model(gCell.story, ITextModel::kDefaultIID);
        return model.forget();
    }
};

// A composer of the test's, registered under the composer service by the
// fixture that wants it: it ends every line after its first blank (or
// return), or misbehaves as its mode says; it records what it was asked.
constexpr ClassID kTestComposer{0xfe9b};
constexpr ImplementationID kTestComposerProviderImpl{0xfe9b};
constexpr ImplementationID kTestComposerImpl{0xfe9c};

enum class ComposerMode { kWordPerLine, kDecline, kThrow, kPastTheEnd };
// Paragraphs: none asked for (kFalse), or composed from their start (a
// start inside one restarts there): the first line holds one word when the
// paragraph's count of words is odd, two when it is even, every other line
// two, so a word added anywhere moves every break of its paragraph. Each
// line is handed back as composed in the parcel's width, or in a room
// wider than any the host has (kWrongRoom).
enum class ParagraphMode { kNone, kTwoWords, kWrongRoom };
struct TestComposerState {
    ComposerMode mode = ComposerMode::kWordPerLine;
    ParagraphMode paragraphs = ParagraphMode::kNone;
    int32_t asked = 0;
    std::vector<std::tuple<int32_t, int32_t, double>> places; // start, parcel, y
    std::vector<int32_t> paragraphsAsked;                      // their start indices
    std::vector<int32_t> continued; // starts whose line the host said keeps the breaks before it
};
TestComposerState gComposer;

class CTestComposerProvider : public CServiceProvider {
public:
    explicit CTestComposerProvider(IZelUnknown* boss) : CServiceProvider(boss, kTextComposerService) {}
};

class CTestComposer : public CZelImplementation<ITextComposer> {
public:
    explicit CTestComposer(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 ComposeParagraph(IZelUnknown* textBoss, int32_t start, IZelUnknown*, int32_t* key, ZelReal* offset,
                            IZelUnknown* container) override
    {
        InterfacePtr<IComposerLineContainer> lines(container, IComposerLineContainer::kDefaultIID);
        InterfacePtr<ITextModel> model(textBoss, ITextModel::kDefaultIID);
        if (gComposer.paragraphs == ParagraphMode::kNone || !lines || !model)
            return kFalse;
        gComposer.paragraphsAsked.push_back(start);
        const int32_t end = lines->GetTextEnd();
        WideString all;
        model->GetText(0, end, &all);
        const std::u16string text = all.Get();
        int32_t from = start;
        while (from > 0 && text[size_t(from) - 1] != u'\r')
            --from;
        if (from != start) {
            if (lines->LineContinues(start))
                gComposer.continued.push_back(start);
            else
                lines->RestartAt(from, from, key, offset);
        }
        int32_t to = from;
        while (to < end && text[size_t(to)] != u'\r')
            ++to;
        to = std::min(end, to + 1);
        // The paragraph's words (each with the blank or return after it).
        std::vector<int32_t> words{from};
        for (int32_t i = from; i < to; ++i)
            if ((text[size_t(i)] == u' ' || text[size_t(i)] == u'\r') && i + 1 < to)
                words.push_back(i + 1);
        words.push_back(to);
        const int32_t count = int32_t(words.size()) - 1;
        std::vector<int32_t> spans;
        for (int32_t w = 0; w < count;) {
            const int32_t take = std::min(count - w, w == 0 && count % 2 == 1 ? 1 : 2);
            spans.push_back(words[size_t(w + take)] - words[size_t(w)]);
            w += take;
        }
        const double room = gComposer.paragraphs == ParagraphMode::kWrongRoom ? 1000.0 : 300.0;
        const std::vector<ZelReal> rooms(spans.size(), ZelReal(room));
        const std::vector<IZelUnknown*> none(spans.size(), nullptr);
        lines->AddLines(from, int32_t(spans.size()), none.data(), spans.data(), rooms.data());
        return kTrue;
    }
    bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t start, IZelUnknown* textBoss, IZelUnknown* frame) override
    {
        ++gComposer.asked;
        InterfacePtr<IComposerLineTarget> target(lineTarget, IComposerLineTarget::kDefaultIID);
        InterfacePtr<ITextModel> model(textBoss, ITextModel::kDefaultIID);
        InterfacePtr<IParcelModel> parcels(frame, IParcelModel::kDefaultIID);
        if (!target || !model || !parcels)
            return kFalse;
        target->Prepare();
        int32_t parcel = -1;
        ZelReal y = 0;
        target->GetPlace(&parcel, &y);
        gComposer.places.emplace_back(start, parcel, double(y));
        const int32_t end = target->GetTextEnd();
        switch (gComposer.mode) {
        case ComposerMode::kDecline:
            target->SetLineSpan(1);
            return kFalse;
        case ComposerMode::kThrow:
            throw std::runtime_error("the test composer gives up");
        case ComposerMode::kPastTheEnd:
            target->SetLineSpan(end - start + 1);
            return kTrue;
        case ComposerMode::kWordPerLine:
            break;
        }
        WideString text;
        model->GetText(start, end - start, &text);
        const std::u16string chars = text.Get();
        int32_t span = 0;
        while (span < int32_t(chars.size())) {
            const char16_t c = chars[size_t(span++)];
            if (c == u' ' || c == u'\r')
                break;
        }
        target->SetLineSpan(span);
        return kTrue;
    }
};

// A line as the tests compare them.
using LineShape = std::tuple<int32_t, int32_t, int32_t, double>; // start, span, parcel, top

class FramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart([this](host::HostRegistrar& r) {
            r.Implementation<CTestInlineItem>(kTestInlineItemImpl);
            r.Implementation<CTestInlineFrame>(kTestInlineFrameImpl);
            r.Implementation<CTestCellList>(kTestCellListImpl);
            r.Implementation<CTestCellThread>(kTestCellThreadImpl);
            r.Implementation<CTestGlyphDrawer>(kTestGlyphDrawerImpl);
            std::string composer;
            if (m_withComposer) {
                r.Implementation<CTestComposerProvider>(kTestComposerProviderImpl);
                r.Implementation<CTestComposer>(kTestComposerImpl);
                composer = r.Class(kTestComposer, kInvalidClass,
                                   {{IK2ServiceProvider::kDefaultIID.Get(), kTestComposerProviderImpl.Get()},
                                    {ITextComposer::kDefaultIID.Get(), kTestComposerImpl.Get()}});
            }
            if (m_withComposedLines)
                composer += host::testing::RegisterComposedLineComposer(r);
            return composer + r.Class(kTestInline, kInvalidClass,
                           {{IOwnedItem::kDefaultIID.Get(), kTestInlineItemImpl.Get()},
                            {IInlineFrame::kDefaultIID.Get(), kTestInlineFrameImpl.Get()}}) +
                   r.Class(kTestPathFrame, kTextColumnBoss,
                           {{IArcscribeGlyphDrawer::kDefaultIID.Get(), kTestGlyphDrawerImpl.Get()}}) +
                   r.Class(kTestCell, kInvalidClass,
                           {{IParcelList::kDefaultIID.Get(), kTestCellListImpl.Get()},
                            {ITextStoryThread::kDefaultIID.Get(), kTestCellThreadImpl.Get()},
                            {IParcelModel::kDefaultIID.Get(), kCellParcelEngineImpl.Get()},
                            {IParcelInvalidation::kDefaultIID.Get(), kCellParcelInvalidationImpl.Get()}});
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_measurer = host::GetTextMeasurer();
        m_face = m_measurer->FindFace("", "");
        ASSERT_TRUE(m_face);
        ASSERT_EQ(m_face->FamilyName(), "DejaVu Sans") << "the tests' lines are measured in DejaVu Sans";
    }
    void TearDown() override
    {
        host::testing::gComposedLineComposer = host::testing::ComposedLineComposerState{};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // A story of the text with frames of the given columns, stacked.
    UID Story(const std::u16string& text, std::initializer_list<int32_t> columns, double height = 200)
    {
        const UID story = host::NewStory(m_db);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(text));
        double top = 0;
        for (int32_t c : columns) {
            EXPECT_NE(host::NewTextFrame(m_db, story, ZelRect{0, top, 300, top + height}, c, 12), kInvalidUID)
                << m_host.Model().LastError();
            top += height + 50;
        }
        return story;
    }
    std::vector<LineShape> Lines(UID story)
    {
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        std::vector<LineShape> lines;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            lines.emplace_back(line->GetTextStart(), line->GetTextSpan(), line->GetParcelIndex(), line->GetTop());
        }
        return lines;
    }
    double Width(const std::u16string& text)
    {
        host::MeasuredRun run;
        m_measurer->MeasureRun(m_face, 12, text, &run);
        return run.width;
    }
    static std::u16string Words(int32_t count)
    {
        static const char16_t* kWords[] = {u"table", u"cell", u"text", u"composed", u"in", u"frames", u"and",
                                           u"columns", u"of", u"a", u"story", u"lines"};
        std::u16string text;
        for (int32_t i = 0; i < count; ++i) {
            text += kWords[i % 12];
            text += (i % 40 == 39) ? u'\r' : u' ';
        }
        return text;
    }

    bool m_withComposer = false;
    bool m_withComposedLines = false;
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    host::TextMeasurer* m_measurer = nullptr;
    const fontrel::Face* m_face = nullptr;
};

TEST_F(FramesTest, GreedyLinesFillTheColumnsOfTheChainInOrder)
{
    const UID story = Story(Words(160), {2, 1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    ASSERT_EQ(frames->GetFrameCount(), 2);
    EXPECT_GT(frames->Recompose(), 0);
    InterfacePtr<IParcelList> parcels(m_db, story, IParcelList::kDefaultIID);
    ASSERT_EQ(parcels->GetParcelCount(), 3) << "two columns, then one";
    const ZelRect first = parcels->GetParcelBounds(0), second = parcels->GetParcelBounds(1);
    EXPECT_DOUBLE_EQ(first.Width(), 144) << "(300 - 12) / 2";
    EXPECT_DOUBLE_EQ(double(second.left), 156);

    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    const int32_t end = model->GetPrimaryStoryThreadSpan();
    WideString all;
    model->GetText(0, end, &all);
    const std::u16string text = all.Get(); // with the story's own last return
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    int32_t expected = 0, lastParcel = 0;
    double lastBottom = -1;
    for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
        SCOPED_TRACE(n);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
        ASSERT_EQ(line->GetTextStart(), expected) << "lines follow one another";
        const int32_t start = line->GetTextStart(), span = line->GetTextSpan();
        const int32_t parcel = line->GetParcelIndex();
        ASSERT_GE(parcel, lastParcel) << "in chain order";
        if (parcel != lastParcel)
            lastBottom = -1;
        const ZelRect p = parcels->GetParcelBounds(parcel);
        EXPECT_GE(double(line->GetTop()), double(p.top));
        EXPECT_LE(double(line->GetBottom()), double(p.bottom) + 1e-6);
        EXPECT_GE(double(line->GetTop()), lastBottom - 1e-9) << "below the line before";
        // Greedy: the line's words fit, and the next word would not.
        const std::u16string own = text.substr(size_t(start), size_t(span));
        std::u16string trimmed = own;
        while (!trimmed.empty() && (trimmed.back() == u' ' || trimmed.back() == u'\r'))
            trimmed.pop_back();
        EXPECT_LE(Width(trimmed), p.Width() + 1e-6);
        const char16_t last = own.back();
        EXPECT_TRUE(last == u' ' || last == u'\r') << "ends at a break opportunity";
        if (last == u' ' && start + span < end) {
            const size_t next = text.find_first_of(u" \r", size_t(start + span));
            EXPECT_GT(Width(text.substr(size_t(start), next - size_t(start))), p.Width()) << "the next word fits not";
        }
        InterfacePtr<IWaxLineMetrics> metrics(line, IWaxLineMetrics::kDefaultIID);
        ASSERT_TRUE(metrics);
        EXPECT_NEAR(double(metrics->GetAscent()), 12.0 * 1901 / 2048, 1e-9);
        EXPECT_NEAR(double(metrics->GetDescent()), 12.0 * 483 / 2048, 1e-9);
        InterfacePtr<IWaxRun> run(line->QueryRun(0));
        ASSERT_TRUE(run);
        EXPECT_EQ(run->GetFontPostScriptName(), ZelString("DejaVuSans"));
        EXPECT_EQ(run->GetGlyphCount(), span - (last == u'\r' ? 1 : 0)) << "a glyph a character, none for the return";
        expected += span;
        lastParcel = parcel;
        lastBottom = line->GetBottom();
    }
    EXPECT_EQ(expected, end) << "everything composed";
    EXPECT_EQ(lastParcel, 2) << "the text reached the second frame";
    EXPECT_EQ(frames->GetFirstOversetIndex(), -1);
    EXPECT_EQ(frames->GetFrameTextStart(1), wax->GetFirstLineOfParcel(2) >= 0
                                                ? InterfacePtr<IWaxLine>(wax->QueryNthLine(wax->GetFirstLineOfParcel(2)))
                                                      ->GetTextStart()
                                                : -1);
    EXPECT_EQ(frames->GetFrameTextStart(0) + frames->GetFrameTextSpan(0), frames->GetFrameTextStart(1));

    // The frame of a line's parcel, and the line of a text index.
    int32_t at = -1;
    InterfacePtr<IWaxLine> line(wax->QueryWaxLine(end - 1, &at));
    ASSERT_TRUE(line);
    EXPECT_EQ(at, wax->GetLineCount() - 1);
    EXPECT_EQ(line->GetFrameUID(), frames->GetNthFrameUID(1));
    EXPECT_EQ(line->GetFrameIndex(), 1);
    InterfacePtr<IParcelModel> model276(m_db, story, IParcelModel::kDefaultIID);
    EXPECT_EQ(model276->FindParcelOfTextIndex(end - 1), 2);
    EXPECT_EQ(model276->FindParcelOfTextIndex(end + 5), -1);
}

TEST_F(FramesTest, ALineCarriesTheShapedGlyphsOfItsText)
{
    // A ligature stands for three characters and a combining mark advances
    // nothing: the line's run holds the measurer's glyphs where it put them.
    const std::u16string text = u"office q\u0301t";
    const UID story = Story(text, {1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    ASSERT_EQ(wax->GetLineCount(), 1);
    InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
    InterfacePtr<IWaxRun> run(line->QueryRun(0));
    ASSERT_TRUE(run);
    host::MeasuredRun measured;
    m_measurer->MeasureRun(m_face, 12, text, &measured);
    ASSERT_EQ(measured.glyphs.size(), text.size() - 2) << "ffi is one glyph";
    ASSERT_EQ(run->GetGlyphCount(), int32_t(measured.glyphs.size()));
    for (size_t g = 0; g < measured.glyphs.size(); ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(run->GetGlyphID(int32_t(g)), measured.glyphs[g]);
        EXPECT_NEAR(double(run->GetGlyphX(int32_t(g))), double(run->GetX()) + measured.glyphX[g], 1e-9);
        EXPECT_EQ(run->GetGlyphTextIndex(int32_t(g)), int32_t(measured.glyphUnits[g])) << "the character it stands at";
        // Its advance: its characters' up to the next glyph's.
        const size_t to = g + 1 < measured.glyphs.size() ? measured.glyphUnits[g + 1] : text.size();
        double width = 0;
        for (size_t u = measured.glyphUnits[g]; u < to; ++u)
            width += measured.advances[u];
        EXPECT_NEAR(double(run->GetGlyphWidth(int32_t(g))), width, 1e-9);
    }
    EXPECT_EQ(run->GetGlyphTextIndex(2), 4) << "c after the three characters of ffi";
    double sum = 0;
    for (int32_t g = 0; g < run->GetGlyphCount(); ++g)
        sum += double(run->GetGlyphWidth(g));
    EXPECT_NEAR(sum, double(run->GetWidth()), 1e-9) << "the widths add up to the run's";
    EXPECT_EQ(run->GetGlyphTextIndex(int32_t(measured.glyphs.size())), -1);
    EXPECT_DOUBLE_EQ(double(run->GetGlyphWidth(-1)), 0.0);
}

TEST_F(FramesTest, TextThatNoFrameHoldsIsOverset)
{
    const UID story = Story(Words(400), {1}, 60);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    const std::vector<LineShape> lines = Lines(story);
    ASSERT_EQ(lines.size(), 4u) << "60 points hold four lines of 13.97";
    const int32_t overset = frames->GetFirstOversetIndex();
    EXPECT_EQ(overset, std::get<0>(lines.back()) + std::get<1>(lines.back()));
    InterfacePtr<IParcelModel> model(m_db, story, IParcelModel::kDefaultIID);
    int32_t expected = 0;
    EXPECT_EQ(model->GetFirstUncomposed(&expected), overset);
    InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
    EXPECT_EQ(expected, text->GetPrimaryStoryThreadSpan());
    // Typing in the overset text composes nothing.
    text->Insert(overset + 10, WideString(u"x"));
    EXPECT_EQ(frames->Recompose(), 0);
}

// Each edit, composed again, gives what composing the edited text afresh
// gives, and composes only the lines near the edit; the lines it pushes on
// keep their breaks and move.
TEST_F(FramesTest, AnEditComposesTheLinesItTouchesAndGivesAFreshComposition)
{
    struct Case {
        const char* what;
        int32_t at;
        int32_t remove;
        std::u16string insert;
        int32_t maxLines; // lines composed again at most
    };
    const Case cases[] = {
        {"a character typed inside a word", 300, 0, u"x", 8},
        {"a character deleted", 300, 1, u"", 8},
        {"a word typed at a line's start", 0, 0, u"w ", 8},
        {"a space typed: a word splits", 305, 0, u" ", 8},
        {"a range across lines deleted", 200, 120, u"", 8},
        {"a paragraph break typed", 301, 0, u"\r", 8},
        {"a long word that fits no line: broken where it must", 400, 0, std::u16string(80, u'm'), 16},
    };
    // Frames of one width, and a wide frame after a frame of two columns:
    // lines pushed on into it are broken again for its width.
    for (const bool wideLast : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(wideLast ? "a wide frame last" : "frames of one width");
        std::u16string text = Words(600);
        const UID story = wideLast ? Story(text, {2, 1}, 800) : Story(text, {2, 2}, 800);
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        frames->Recompose();
        const std::vector<LineShape> before = Lines(story);
        ASSERT_GT(before.size(), 60u);
        if (c.remove)
            model->Delete(c.at, c.remove);
        if (!c.insert.empty())
            model->Insert(c.at, WideString(c.insert));
        EXPECT_GE(frames->GetFirstDamagedIndex(), 0);
        const int32_t composed = frames->Recompose();
        // Composed again: the lines that changed, and at most the line
        // before them and the one that shows nothing changed after them.
        const int32_t delta = int32_t(c.insert.size()) - c.remove;
        const std::vector<LineShape> after = Lines(story);
        int32_t changed = 0;
        for (const LineShape& line : after) {
            LineShape old = line;
            if (std::get<0>(old) > c.at)
                std::get<0>(old) -= delta;
            changed += std::find(before.begin(), before.end(), old) == before.end();
        }
        EXPECT_LE(composed, changed + 2);
        // A line pushed on into the wide frame is broken again there, and so
        // are the lines of its paragraph after it (a paragraph there is
        // about ten lines).
        EXPECT_LE(composed, c.maxLines + (wideLast ? 10 : 0));
        int32_t first = -1, count = -1;
        frames->GetLastComposed(&first, &count);
        EXPECT_EQ(count, composed);
        // Lines after the edit whose text did not change are moved, not
        // composed; when the edit changes the count of lines, they are.
        if (Lines(story).size() != before.size()) {
            EXPECT_GT(frames->GetLastMoved(), 0);
        }
        EXPECT_EQ(frames->GetFirstDamagedIndex(), -1);

        text.erase(size_t(c.at), size_t(c.remove));
        text.insert(size_t(c.at), c.insert);
        const UID fresh = wideLast ? Story(text, {2, 1}, 800) : Story(text, {2, 2}, 800);
        InterfacePtr<IFrameList>(m_db, fresh, IFrameList::kDefaultIID)->Recompose();
        EXPECT_EQ(Lines(story), Lines(fresh));
    }
}

// A paragraph that gains lines pushes the lines after it down its parcel
// and on into the next ones, yet their records stay as they were: each keeps
// its place relative to the line before it, and the places they are drawn
// at follow from the lines before them. Only the paragraph is composed.
TEST_F(FramesTest, AParagraphThatGrowsLeavesTheRecordsOfTheLinesAfterItAsTheyWere)
{
    std::u16string text = Words(450); // a return after every 40 words
    const UID story = Story(text, {1, 1, 1}, 300);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    frames->Recompose();
    ASSERT_EQ(frames->GetFirstOversetIndex(), -1);
    const int32_t paragraphEnd = int32_t(text.find(u'\r')) + 1;
    const std::vector<LineShape> before = Lines(story);
    ASSERT_GT(before.size(), 50u);
    ASSERT_EQ(std::get<2>(before.back()), 2) << "the text reaches the third frame";
    std::vector<host::WaxLineRecord> records(before.size());
    for (size_t n = 0; n < before.size(); ++n)
        ASSERT_TRUE(host::GetWaxLineRecord(m_db, story, int32_t(n), &records[n]));

    // Words typed into the first paragraph until it holds one more line.
    const std::u16string typed = u"grown ";
    int32_t inserted = 0;
    int32_t composed = 0;
    while (wax->GetLineCount() == int32_t(before.size())) {
        model->Insert(10, WideString(typed));
        inserted += int32_t(typed.size());
        composed = frames->Recompose();
        ASSERT_LT(inserted, 200);
    }
    const std::vector<LineShape> after = Lines(story);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_LE(composed, 8) << "the paragraph, not the lines after it";
    int32_t later = 0, otherParcel = 0;
    for (size_t n = 0; n < before.size(); ++n) {
        if (std::get<0>(before[n]) < paragraphEnd)
            continue;
        SCOPED_TRACE(n);
        ++later;
        // The same line, one further on, with the same record...
        const LineShape& now = after[n + 1];
        EXPECT_EQ(std::get<0>(now), std::get<0>(before[n]) + inserted);
        EXPECT_EQ(std::get<1>(now), std::get<1>(before[n]));
        host::WaxLineRecord record;
        ASSERT_TRUE(host::GetWaxLineRecord(m_db, story, int32_t(n + 1), &record));
        EXPECT_EQ(record.id, records[n].id) << "not composed again";
        EXPECT_EQ(record.lead, records[n].lead);
        EXPECT_EQ(record.height, records[n].height);
        // ...standing where the line one further on stood.
        if (n + 1 < before.size()) {
            EXPECT_EQ(std::get<2>(now), std::get<2>(before[n + 1]));
            EXPECT_NEAR(std::get<3>(now), std::get<3>(before[n + 1]), 1e-9);
        }
        otherParcel += std::get<2>(now) != std::get<2>(before[n]);
    }
    EXPECT_GT(later, 30);
    EXPECT_EQ(otherParcel, 2) << "the last line of each of the first two parcels went on to the next";
    EXPECT_EQ(frames->GetLastMoved(), 2);

    // Hit tests and ink read the places the lines are drawn at.
    InterfacePtr<IParcelModel> parcels(m_db, story, IParcelModel::kDefaultIID);
    const int32_t firstOfSecond = wax->GetFirstLineOfParcel(1);
    InterfacePtr<IWaxLine> line(wax->QueryNthLine(firstOfSecond));
    EXPECT_EQ(parcels->FindParcelOfTextIndex(line->GetTextStart()), 1);
    EXPECT_EQ(parcels->FindParcelOfTextIndex(line->GetTextStart() - 1), 0);
    ZelRect ink;
    parcels->GetInkBounds(2, &ink, nullptr);
    InterfacePtr<IWaxLine> last(wax->QueryNthLine(wax->GetLineCount() - 1));
    EXPECT_NEAR(double(ink.bottom), double(last->GetBottom()), 1e-9);
    EXPECT_NEAR(double(last->GetTop()), std::get<3>(before.back()) + double(last->GetBottom() - last->GetTop()), 1e-9);

    // And it is all what composing the edited text afresh gives.
    WideString all;
    model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1, &all);
    const UID fresh = Story(all.Get(), {1, 1, 1}, 300);
    InterfacePtr<IFrameList>(m_db, fresh, IFrameList::kDefaultIID)->Recompose();
    EXPECT_EQ(Lines(story), Lines(fresh));
}

TEST_F(FramesTest, FramesChangedRemovedAndRefusedReflowTheText)
{
    const std::u16string text = Words(300);
    const UID story = Story(text, {1, 1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    InterfacePtr<ITextFrame> first(m_db, frames->GetNthFrameUID(0), ITextFrame::kDefaultIID);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetStoryUID(), story);

    struct Refused {
        int32_t columns;
        double gutter;
    };
    for (const Refused& r : {Refused{0, 12}, Refused{-1, 0}, Refused{2, 300}, Refused{2, -1}, Refused{3, 1e308}}) {
        SCOPED_TRACE(r.columns);
        EXPECT_FALSE(first->SetColumns(r.columns, r.gutter));
        EXPECT_EQ(first->GetColumnCount(), 1) << "a refused change changes nothing";
    }
    EXPECT_EQ(host::NewTextFrame(m_db, story, ZelRect{0, 0, 0, 100}, 1, 0), kInvalidUID) << "no width";
    EXPECT_EQ(host::NewTextFrame(m_db, kInvalidUID, ZelRect{0, 0, 100, 100}, 1, 0), kInvalidUID);
    EXPECT_FALSE(frames->InsertFrame(0, frames->GetNthFrameUID(1))) << "already in a chain";
    EXPECT_FALSE(frames->RemoveFrame(5));

    // Two columns in the first frame: the story flows as a fresh one would.
    ASSERT_TRUE(first->SetColumns(2, 12));
    EXPECT_GE(frames->GetFirstDamagedIndex(), 0);
    frames->Recompose();
    const UID twoColumns = Story(text, {2, 1});
    InterfacePtr<IFrameList>(m_db, twoColumns, IFrameList::kDefaultIID)->Recompose();
    EXPECT_EQ(Lines(story), Lines(twoColumns));

    // The first frame leaves the chain: its text flows into the second.
    const UID gone = frames->GetNthFrameUID(0);
    ASSERT_TRUE(frames->RemoveFrame(0));
    EXPECT_EQ(InterfacePtr<ITextFrame>(m_db, gone, ITextFrame::kDefaultIID)->GetStoryUID(), kInvalidUID);
    frames->Recompose();
    const std::vector<LineShape> lines = Lines(story);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::get<0>(lines.front()), 0);
    EXPECT_EQ(std::get<2>(lines.front()), 0);
    EXPECT_DOUBLE_EQ(std::get<3>(lines.front()), 250) << "at the top of the frame that is left";
    EXPECT_TRUE(frames->InsertFrame(0, gone)) << "a frame out of the chain may join again";
}

// A frame's insets move its columns in: the text flows as it would in a
// frame the size of what the insets leave; insets, columns or bounds that
// would leave the columns no room are refused; undo and redo lay the text
// out as they found it.
TEST_F(FramesTest, InsetsMoveTheColumnsInAndTheTextReflowsInsideThem)
{
    const std::u16string text = Words(300);
    const UID story = Story(text, {2});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    const std::vector<LineShape> before = Lines(story);
    const UID frameUID = frames->GetNthFrameUID(0);
    InterfacePtr<ITextFrame> frame(m_db, frameUID, ITextFrame::kDefaultIID);
    InterfacePtr<ITextInset> inset(m_db, frameUID, ITextInset::kDefaultIID);
    ASSERT_TRUE(frame && inset);

    struct Refused {
        double l, t, r, b;
    };
    for (const Refused& v : {Refused{150, 0, 150, 0}, Refused{0, 0, 289, 0}, Refused{0, 150, 0, 51}}) {
        SCOPED_TRACE(v.l + v.r);
        EXPECT_FALSE(inset->SetInsets(v.l, v.t, v.r, v.b)) << "no room left for two columns";
    }
    ZelReal l = -1, t = -1, r = -1, b = -1;
    inset->GetInsets(&l, &t, &r, &b);
    EXPECT_EQ(double(l) + double(t) + double(r) + double(b), 0) << "a refused inset changes nothing";

    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTextInsetCmdBoss));
    ASSERT_TRUE(cmd);
    InterfacePtr<ITextInset>(cmd, ITextInset::kDefaultIID)->SetInsets(10, 20, 30, 40);
    InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(0);
    cmd->SetItemList(UIDList(m_db, std::vector<UID>{frameUID}));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    EXPECT_GE(frames->GetFirstDamagedIndex(), 0) << "the story is told";
    frames->Recompose();

    InterfacePtr<IParcelList> parcels(m_db, story, IParcelList::kDefaultIID);
    const ZelRect first = parcels->GetParcelBounds(0), second = parcels->GetParcelBounds(1);
    EXPECT_EQ(first, (ZelRect{10, 20, 134, 160})) << "(300 - 10 - 30 - 12) / 2 wide, 20 down, 40 up";
    EXPECT_DOUBLE_EQ(double(second.left), 146);
    const UID same = host::NewStory(m_db);
    InterfacePtr<ITextModel>(m_db, same, ITextModel::kDefaultIID)->Insert(0, WideString(text));
    ASSERT_NE(host::NewTextFrame(m_db, same, ZelRect{10, 20, 270, 160}, 2, 12), kInvalidUID);
    InterfacePtr<IFrameList>(m_db, same, IFrameList::kDefaultIID)->Recompose();
    EXPECT_EQ(Lines(story), Lines(same)) << "as in a frame of what the insets leave";
    EXPECT_FALSE(frame->SetColumns(2, 261)) << "columns that fit the frame but not inside its insets";
    frame->SetBounds(ZelRect{0, 0, 50, 200});
    EXPECT_EQ(frame->GetBounds(), (ZelRect{0, 0, 300, 200})) << "bounds too narrow for the insets are refused";

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    frames->Recompose();
    EXPECT_EQ(parcels->GetParcelBounds(0), (ZelRect{0, 0, 144, 200}));
    EXPECT_EQ(Lines(story), before) << "undo lays the text out as before";
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    frames->Recompose();
    EXPECT_EQ(Lines(story), Lines(same)) << "and redo inside the insets again";
}

TEST_F(FramesTest, AnInlineObjectIsPlacedWhereTheComposerStandsAndTheTextGoesOnBelowIt)
{
    std::u16string text = Words(30);
    text.replace(100, 3, u"\xfffc\xfffc\xfffc");
    const UID story = Story(text, {1});
    const UID item = m_db->NewUID(kTestInline);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    ASSERT_TRUE(owned->AnchorItem(100, item));
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();

    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    int32_t n = -1;
    InterfacePtr<IWaxLine> line(wax->QueryWaxLine(100, &n));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetTextStart(), 100) << "the line before ends before the object";
    EXPECT_EQ(line->GetTextSpan(), 3) << "the object stands for its characters";
    ASSERT_EQ(line->GetInlineCount(), 1);
    InterfacePtr<IWaxInlineRun> run(line->QueryInline(0));
    EXPECT_EQ(run->GetItemUID(), item);
    EXPECT_EQ(run->GetTextIndex(), 100);
    InterfacePtr<IWaxLine> before(wax->QueryNthLine(n - 1));
    EXPECT_EQ(CTestInlineFrame::gPosition, 0);
    EXPECT_DOUBLE_EQ(CTestInlineFrame::gY, double(before->GetBottom())) << "placed below the line before";
    EXPECT_DOUBLE_EQ(double(line->GetBottom()) - double(line->GetTop()), 50);
    InterfacePtr<IWaxLine> after(wax->QueryNthLine(n + 1));
    EXPECT_EQ(after->GetTextStart(), 103);
    EXPECT_DOUBLE_EQ(double(after->GetTop()), double(line->GetBottom()) + 4) << "with the object's space after";
}

TEST_F(FramesTest, LinesAreDrawnAsGlyphOutlinesInsideTheirLines)
{
    const UID story = Story(Words(20), {1}, 100);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    std::vector<uint8_t> pixels(300 * 100, 255);
    InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
    ASSERT_TRUE(offscreen->Create(pixels.data(), 300, 100, 300, 1));
    InterfacePtr<IParcelList> parcels(m_db, story, IParcelList::kDefaultIID);
    InterfacePtr<IParcel> parcel(parcels->QueryParcel(0));
    InterfacePtr<IParcelInk> ink(parcel, IParcelInk::kDefaultIID);
    ASSERT_TRUE(ink);
    ink->Draw(offscreen->GetGraphicsData(), 0);
    offscreen->Finish();
    ZelRect inked;
    ink->GetInkBounds(&inked);
    int32_t dark = 0, outside = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 300; ++x)
            if (pixels[size_t(y * 300 + x)] < 128) {
                ++dark;
                if (x + 1 < double(inked.left) || x > double(inked.right) + 1 || y + 1 < double(inked.top) ||
                    y > double(inked.bottom) + 1)
                    ++outside;
            }
    EXPECT_GT(dark, 500) << "the glyphs were filled";
    EXPECT_EQ(outside, 0) << "nothing outside the lines' ink";
    EXPECT_FALSE(parcels->QueryParcel(1)) << "one parcel";
}

// A frame whose class carries a glyph drawer on a path is told each line
// composed into it; the matrices its drawer gives the glyphs are kept in the
// line (relative to its left and baseline) and drawing follows them: each
// outline point is the straight one's, taken from its glyph origin and put
// through the glyph's matrix. A line handed out afterwards is a copy that
// answers the matrices and keeps none given to it.
TEST_F(FramesTest, AFramesGlyphDrawerGivesTheGlyphsMatricesThatDrawingFollows)
{
    struct Case {
        const char* name;
        ZelMatrix m; // glyph 0's; the others keep their straight places
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"turned by 90 and moved", ZelMatrix{0, 1, -1, 0, 30, -5}},
        {"turned by 45, scaled across", ZelMatrix{s * 2, s * 2, -s, s, 12.5, 3}},
        {"mirrored", ZelMatrix{-1, 0, 0, 1, 40, 0}},
    };
    const auto draw = [&](ClassID cls, const std::u16string& text, std::vector<BlitwellRecordedCall>* calls,
                          double* left, double* baseline) {
        const UID story = host::NewStory(m_db);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(text));
        EXPECT_NE(host::NewTextFrame(m_db, story, ZelRect{20, 10, 320, 210}, 1, 12, cls), kInvalidUID)
            << m_host.Model().LastError();
        BlitwellObject recording = BlitwellNewRecordingPort(400, 300);
        {
            host::GraphicsPort port(recording, 400, 300);
            InterfacePtr<IParcelModel> parcels(m_db, story, IParcelModel::kDefaultIID);
            parcels->DrawParcel(0, &port);
        }
        *calls = blitwell_testing::Calls(recording);
        BlitwellObjectRelease(recording);
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        *left = double(line->GetLeft());
        *baseline = double(line->GetBaseline());
        return story;
    };
    std::vector<BlitwellRecordedCall> straight;
    double left = 0, baseline = 0;
    gDrawer = TestDrawerState{};
    draw(kTextColumnBoss, u"H", &straight, &left, &baseline);
    EXPECT_EQ(gDrawer.told, 0) << "a plain column has no drawer";
    ASSERT_GT(straight.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDrawer = TestDrawerState{};
        gDrawer.matrix = [&](int32_t g, double x) { return g == 0 ? c.m : ZelMatrix::Translation(x, 0); };
        std::vector<BlitwellRecordedCall> onPath;
        double l = 0, b = 0;
        const UID story = draw(kTestPathFrame, u"H", &onPath, &l, &b);
        EXPECT_EQ(gDrawer.told, 1) << "told the one line";
        EXPECT_DOUBLE_EQ(l, left);
        EXPECT_DOUBLE_EQ(b, baseline);
        ASSERT_EQ(onPath.size(), straight.size()) << "one route: the same outline calls";
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        InterfacePtr<IWaxRun> run(line->QueryRun(0));
        ZelMatrix kept;
        ASSERT_TRUE(run->GetGlyphMatrix(0, &kept));
        EXPECT_EQ(kept, c.m) << "the line keeps the drawer's matrix";
        EXPECT_FALSE(run->SetGlyphMatrix(0, ZelMatrix{})) << "a copy handed out keeps nothing";
        const double gx = double(run->GetGlyphX(0));
        for (size_t i = 0; i < straight.size(); ++i) {
            ASSERT_STREQ(onPath[i].name, straight[i].name);
            const std::string name = straight[i].name;
            if (name != "MoveTo" && name != "LineTo" && name != "CurveTo")
                continue;
            for (int32_t k = 0; k + 1 < straight[i].count; k += 2) {
                const ZelPoint glyph{double(straight[i].args[k]) - left - gx, double(straight[i].args[k + 1]) - baseline};
                const ZelPoint want = c.m.Transform(glyph);
                EXPECT_NEAR(double(onPath[i].args[k]), left + double(want.x), 1e-3) << name << " " << i;
                EXPECT_NEAR(double(onPath[i].args[k + 1]), baseline + double(want.y), 1e-3) << name << " " << i;
            }
        }
    }
    // Glyphs the drawer leaves alone answer their straight places; a frame
    // whose drawer answers it is not on a path is not handed its lines.
    gDrawer = TestDrawerState{};
    gDrawer.onPath = false;
    gDrawer.matrix = [](int32_t, double) { return ZelMatrix{0, 1, -1, 0, 0, 0}; };
    std::vector<BlitwellRecordedCall> off;
    double l = 0, b = 0;
    const UID story = draw(kTestPathFrame, u"HI", &off, &l, &b);
    EXPECT_EQ(gDrawer.told, 0);
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
    InterfacePtr<IWaxRun> run(line->QueryRun(0));
    ASSERT_EQ(run->GetGlyphCount(), 2);
    for (int32_t g = 0; g < 2; ++g) {
        ZelMatrix m;
        ASSERT_TRUE(run->GetGlyphMatrix(g, &m));
        EXPECT_EQ(m, ZelMatrix::Translation(double(run->GetGlyphX(g)), 0)) << g;
    }
    ZelMatrix none{2, 0, 0, 2, 1, 1};
    EXPECT_FALSE(run->GetGlyphMatrix(2, &none));
    EXPECT_EQ(none, ZelMatrix{});

    // A drawer that throws halfway leaves the line straight, not half laid,
    // and its text in the model's last error.
    gDrawer = TestDrawerState{};
    gDrawer.throws = true;
    gDrawer.matrix = [](int32_t, double) { return ZelMatrix{0, 1, -1, 0, 0, 0}; };
    std::vector<BlitwellRecordedCall> thrown;
    const UID broken = draw(kTestPathFrame, u"H", &thrown, &l, &b);
    EXPECT_EQ(gDrawer.told, 1);
    EXPECT_NE(m_host.Model().LastError().find("the path is gone"), std::string::npos) << m_host.Model().LastError();
    InterfacePtr<IWaxStrand> brokenWax(m_db, broken, IWaxStrand::kDefaultIID);
    InterfacePtr<IWaxLine> brokenLine(brokenWax->QueryNthLine(0));
    InterfacePtr<IWaxRun> brokenRun(brokenLine->QueryRun(0));
    ZelMatrix m;
    ASSERT_TRUE(brokenRun->GetGlyphMatrix(0, &m));
    EXPECT_EQ(m, ZelMatrix::Translation(double(brokenRun->GetGlyphX(0)), 0));
    ASSERT_EQ(thrown.size(), straight.size());
    for (size_t i = 0; i < straight.size(); ++i)
        for (int32_t k = 0; k < straight[i].count; ++k)
            EXPECT_FLOAT_EQ(thrown[i].args[k], straight[i].args[k]) << i;
}

// The attributes in force choose each run's face and size: the composer
// sets a line in as many runs as it crosses looks, breaks where the text
// breaks (a look changing inside a word keeps the word whole), and makes the
// line as high as its highest look. Each case is applied to a composed
// story, composed again, then undone and composed back to one plain run.
// A line laid off the straight line inks, and invalidates, where its glyphs
// are drawn: every outline point lies in its ink bounds and in the area
// invalidated when it is composed again; a straight line keeps its rectangle.
TEST_F(FramesTest, ALineOffTheStraightLineInksAndInvalidatesWhereItsGlyphsAreDrawn)
{
    struct Case {
        const char* name;
        ClassID cls;
        bool onPath;
        std::function<ZelMatrix(int32_t, double)> matrix; // none: left straight
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"a plain column", kTextColumnBoss, true, nullptr},
        {"a drawer not on a path", kTestPathFrame, false, [](int32_t, double) { return ZelMatrix{0, 1, -1, 0, 0, 0}; }},
        {"glyph 0 turned by 90 and moved", kTestPathFrame, true,
         [](int32_t g, double x) { return g == 0 ? ZelMatrix{0, 1, -1, 0, 30, -5} : ZelMatrix::Translation(x, 0); }},
        {"every glyph turned by 45 and scaled", kTestPathFrame, true,
         [s](int32_t, double x) { return ZelMatrix{s * 2, s * 2, -s, s, x + 12.5, 3}; }},
        {"lifted above the line and mirrored", kTestPathFrame, true,
         [](int32_t, double x) { return ZelMatrix{-1, 0, 0, 1, x + 60, -40}; }},
    };
    const auto inside = [](const ZelRect& r, double x, double y) {
        return x >= double(r.left) - 1e-3 && x <= double(r.right) + 1e-3 && y >= double(r.top) - 1e-3 &&
               y <= double(r.bottom) + 1e-3; // the port records floats
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDrawer = TestDrawerState{};
        gDrawer.onPath = c.onPath;
        gDrawer.matrix = c.matrix;
        const UID story = host::NewStory(m_db);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(u"HI"));
        ASSERT_NE(host::NewTextFrame(m_db, story, ZelRect{20, 10, 320, 210}, 1, 12, c.cls), kInvalidUID)
            << m_host.Model().LastError();
        InterfacePtr<IParcelModel> parcels(m_db, story, IParcelModel::kDefaultIID);
        InterfacePtr<IParcelInvalidation> invalidation(m_db, story, IParcelInvalidation::kDefaultIID);
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        ASSERT_TRUE(parcels && invalidation && wax);
        ASSERT_EQ(wax->GetLineCount(), 1);
        invalidation->TakeInvalid(); // the new frame's whole parcel
        // Composed again: what the line covers now is what is redrawn.
        model->Insert(2, WideString(u"H"));
        BlitwellObject recording = BlitwellNewRecordingPort(400, 300);
        {
            host::GraphicsPort port(recording, 400, 300);
            parcels->DrawParcel(0, &port);
        }
        const std::vector<BlitwellRecordedCall> calls = blitwell_testing::Calls(recording);
        BlitwellObjectRelease(recording);
        const ZelRect invalid = invalidation->TakeInvalid();
        ZelRect ink;
        parcels->GetInkBounds(0, &ink, nullptr);
        int32_t points = 0;
        for (const BlitwellRecordedCall& call : calls) {
            const std::string name = call.name;
            if (name != "MoveTo" && name != "LineTo" && name != "CurveTo")
                continue;
            for (int32_t k = 0; k + 1 < call.count; k += 2, ++points) {
                const double x = double(call.args[k]), y = double(call.args[k + 1]);
                EXPECT_TRUE(inside(ink, x, y)) << name << " " << x << "," << y;
                EXPECT_TRUE(inside(invalid, x, y)) << name << " " << x << "," << y;
            }
        }
        EXPECT_GT(points, 12);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        InterfacePtr<IWaxLineMetrics> metrics(line->QueryMetrics());
        const ZelRect straight{line->GetLeft(), line->GetTop(),
                               double(line->GetLeft()) + double(metrics->GetWidth()), line->GetBottom()};
        if (!c.matrix || !c.onPath) {
            EXPECT_EQ(gDrawer.told, 0);
            EXPECT_EQ(ink, straight) << "a straight line keeps its rectangle";
            EXPECT_EQ(invalid, straight);
        } else {
            EXPECT_GT(gDrawer.told, 0);
            EXPECT_FALSE(ink == straight);
        }
    }
}

TEST_F(FramesTest, TheAttributesInForceChooseEachRunsFaceSizeAndSpacing)
{
    const std::u16string text = u"small wide composed text"; // and the story's own return: 25
    const UID story = Story(text, {1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    ASSERT_GT(frames->Recompose(), 0);
    auto real = [](ClassID cls, double v) {
        AttributeBossList list;
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(cls, ITextAttrRealNumber::kDefaultIID)));
        InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(v);
        list.ApplyAttribute(a);
        return list;
    };
    AttributeBossList bold;
    {
        InterfacePtr<IZelUnknown> a(
            static_cast<IZelUnknown*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        InterfacePtr<ITextAttrFont>(a, ITextAttrFont::kDefaultIID)->Set(ZelString("Bold"), {});
        bold.ApplyAttribute(a);
    }
    AttributeBossList serif;
    {
        InterfacePtr<IFontFamilyList> families(m_db, GetWorkspaceUID(m_db), IFontFamilyList::kDefaultIID);
        ASSERT_TRUE(families);
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(families->GetFontFamilyUID(ZelString("DejaVu Serif"), 1));
        serif.ApplyAttribute(a);
    }
    auto width = [&](const char* family, const char* style, double size, const std::u16string& t) {
        host::MeasuredRun run;
        m_measurer->MeasureRun(m_measurer->FindFace(family, style), size, t, &run);
        return run.width;
    };
    const host::LineMetrics at12 = m_measurer->GetMetrics(m_face, 12), at24 = m_measurer->GetMetrics(m_face, 24);
    struct Run {
        int32_t start, span;
        const char* face;
        double size;
        double width; // < 0: not checked
    };
    struct Case {
        const char* what;
        bool paragraph; // on the paragraph strand, else the character strand
        int32_t start, length;
        AttributeBossList list;
        std::vector<Run> runs;
        double height, ascent;
    };
    const double plain = at12.ascent + at12.descent + at12.lineGap;
    const Case cases[] = {
        {"two sizes in one line: the larger gives its height", false, 6, 4, real(kTextAttrPointSizeBoss, 24),
         {{0, 6, "DejaVuSans", 12, width("", "", 12, u"small ")},
          {6, 4, "DejaVuSans", 24, width("", "", 24, u"wide")},
          {10, 15, "DejaVuSans", 12, -1}},
         at24.ascent + at24.descent + at24.lineGap, at24.ascent},
        {"a face change inside a word keeps the word whole", false, 14, 5, bold,
         {{0, 14, "DejaVuSans", 12, width("", "", 12, u"small wide com")},
          {14, 5, "DejaVuSans-Bold", 12, width("", "Bold", 12, u"posed")},
          {19, 6, "DejaVuSans", 12, -1}},
         plain, at12.ascent},
        {"a family of the workspace's list", false, 0, 5, serif,
         {{0, 5, "DejaVuSerif", 12, width("DejaVu Serif", "", 12, u"small")}, {5, 20, "DejaVuSans", 12, -1}},
         plain, at12.ascent},
        {"a leading set on the paragraph", true, 3, 1, real(kTextAttrLeadingBoss, 30),
         {{0, 25, "DejaVuSans", 12, -1}}, 30, at12.ascent},
        {"tracking adds thousandths of an em to each character", false, 0, 5, real(kTextAttrTrackingBoss, 100),
         {{0, 5, "DejaVuSans", 12, width("", "", 12, u"small") + 5 * 1.2}, {5, 20, "DejaVuSans", 12, -1}},
         plain, at12.ascent},
        {"a horizontal scale narrows the characters", false, 0, 5, real(kTextAttrXScaleBoss, 0.5),
         {{0, 5, "DejaVuSans", 12, width("", "", 12, u"small") / 2}, {5, 20, "DejaVuSans", 12, -1}},
         plain, at12.ascent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(model->QueryStrand(
            c.paragraph ? kParagraphStrandBoss : kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::unique_ptr<UndoInfo> undo = strand->ApplyOverrides(c.start, c.length, c.list);
        ASSERT_TRUE(undo);
        EXPECT_GT(frames->Recompose(), 0) << "applying attributes damages the text";
        ASSERT_EQ(wax->GetLineCount(), 1);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        EXPECT_EQ(line->GetTextSpan(), 25);
        ASSERT_EQ(line->GetRunCount(), int32_t(c.runs.size()));
        double x = 0;
        for (int32_t n = 0; n < line->GetRunCount(); ++n) {
            SCOPED_TRACE(n);
            InterfacePtr<IWaxRun> run(line->QueryRun(n));
            const Run& e = c.runs[size_t(n)];
            EXPECT_EQ(run->GetTextStart(), e.start);
            EXPECT_EQ(run->GetTextSpan(), e.span);
            EXPECT_EQ(run->GetFontPostScriptName(), ZelString(e.face));
            EXPECT_DOUBLE_EQ(double(run->GetPointSize()), e.size);
            EXPECT_NEAR(double(run->GetX()), x, 1e-9) << "runs follow one another";
            if (e.width >= 0) {
                EXPECT_NEAR(double(run->GetWidth()), e.width, 1e-9);
            }
            x += double(run->GetWidth());
        }
        InterfacePtr<IWaxLineMetrics> metrics(line, IWaxLineMetrics::kDefaultIID);
        EXPECT_NEAR(double(metrics->GetLineHeight()), c.height, 1e-9);
        EXPECT_NEAR(double(metrics->GetAscent()), c.ascent, 1e-9);
        EXPECT_NEAR(double(line->GetBaseline()) - double(line->GetTop()), c.ascent, 1e-9);

        undo->Undo();
        EXPECT_GT(frames->Recompose(), 0) << "undoing it damages the text too";
        InterfacePtr<IWaxLine> back(wax->QueryNthLine(0));
        EXPECT_EQ(back->GetRunCount(), 1);
        EXPECT_NEAR(double(back->GetBottom()) - double(back->GetTop()), plain, 1e-9);
    }
}

// Editing a style composes again the text set in it and in the styles
// based on it, on the edit, its undo and its redo; a style no text is set
// in composes nothing.
TEST_F(FramesTest, EditingAStyleComposesTheTextSetInItOrInAStyleBasedOnIt)
{
    const UID story = Story(u"one\rtwo\rthree", {1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    Utils<ICmdUtils> cmds;
    const UID workspace = GetWorkspaceUID(m_db);
    auto sized = [](double points) {
        AttributeBossList list;
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
        InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(points);
        list.ApplyAttribute(a);
        return list;
    };
    auto newStyle = [&](const char* name, UID basedOn) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo> info(cmd, IStyleInfo::kDefaultIID);
        info->SetName(name);
        info->SetBasedOn(basedOn);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(sized(12));
        cmd->SetItemList(UIDList(m_db, {workspace}));
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        return InterfacePtr<IStyleNameTable>(m_db, workspace, IStyleNameTable::kDefaultIID)->FindEntryByName(name);
    };
    const UID body = newStyle("Body", kInvalidUID), sub = newStyle("Sub", kInvalidUID), other = newStyle("Other", kInvalidUID);
    const UID unused = newStyle("Unused", kInvalidUID);
    ASSERT_NE(unused, kInvalidUID);
    {
        // Sub is based on Body and has no size of its own.
        InterfacePtr<IStyleInfo>(m_db, sub, IStyleInfo::kDefaultIID)->SetBasedOn(body);
        InterfacePtr<ITextAttributes>(m_db, sub, ITextAttributes::kDefaultIID)->SetList(AttributeBossList());
    }
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    ASSERT_TRUE(paragraphs->ApplyStyle(0, 4, body));
    ASSERT_TRUE(paragraphs->ApplyStyle(4, 4, sub));
    ASSERT_TRUE(paragraphs->ApplyStyle(8, 6, other));
    frames->Recompose();
    ASSERT_EQ(frames->Recompose(), 0) << "all composed";
    auto heights = [&] {
        std::vector<double> out;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLineMetrics> metrics(InterfacePtr<IWaxLine>(wax->QueryNthLine(n)), IWaxLineMetrics::kDefaultIID);
            out.push_back(double(metrics->GetLineHeight()));
        }
        return out;
    };
    const host::LineMetrics at12 = m_measurer->GetMetrics(m_face, 12), at30 = m_measurer->GetMetrics(m_face, 30);
    const double plain = at12.ascent + at12.descent + at12.lineGap, large = at30.ascent + at30.descent + at30.lineGap;
    ASSERT_EQ(heights(), (std::vector<double>{plain, plain, plain}));
    auto edit = [&](UID style, double points) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kEditTextStyleCmdBoss));
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(sized(points));
        cmd->SetItemList(UIDList(m_db, {style}));
        return cmds->ProcessCommand(cmd);
    };

    ASSERT_EQ(edit(unused, 30), 0);
    EXPECT_EQ(frames->Recompose(), 0) << "no text is set in it";
    ASSERT_EQ(edit(body, 30), 0);
    EXPECT_EQ(frames->Recompose(), 2) << "the paragraphs set in Body and in Sub";
    EXPECT_EQ(heights(), (std::vector<double>{large, large, plain}));
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(frames->Recompose(), 2) << "undone";
    EXPECT_EQ(heights(), (std::vector<double>{plain, plain, plain}));
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(frames->Recompose(), 2) << "redone";
    EXPECT_EQ(heights(), (std::vector<double>{large, large, plain}));

    // The workspace's text defaults are behind every style: all the text.
    InterfacePtr<ICommand> defaults(cmds->CreateCommand(kTextDefaultsCmdBoss));
    InterfacePtr<ITextAttributes>(defaults, ITextAttributes::kDefaultIID)->SetList(sized(20));
    defaults->SetItemList(UIDList(m_db, {workspace}));
    ASSERT_EQ(cmds->ProcessCommand(defaults), 0);
    EXPECT_EQ(frames->Recompose(), 3);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(frames->Recompose(), 3) << "undone";
}

// A cell's text set by the host's engine in the cell's one parcel: lines of
// the parcel's width, the text that does not fit overset but measured, and
// a wider parcel composing fewer lines.
TEST_F(FramesTest, TheEngineOfACellSetsItsTextInItsParcelAndMeasuresWhatOversets)
{
    const std::u16string words = Words(40);
    const UID story = Story(words, {1});
    gCell = TestCellState{ZelRect{10, 20, 110, 48}, 5, 120, UIDRef(m_db, story)};
    InterfacePtr<IParcelModel> engine(CreateObjectTyped<IParcelModel>(kTestCell));
    ASSERT_TRUE(engine);
    engine->ComposeParcel(0);
    const double line = 12.0 * (1901 + 483) / 2048 + 0; // DejaVu Sans has no line gap
    const ZelRect composed = engine->GetComposedBounds(0);
    const int32_t lines = int32_t(std::lround(composed.Height() / line));
    EXPECT_GT(lines, 2) << "100 points hold a few words a line";
    EXPECT_NEAR(composed.Height(), lines * line, 1e-6) << "every line counts, those below the parcel too";
    EXPECT_DOUBLE_EQ(double(composed.top), 20);
    EXPECT_LE(composed.Width(), 100 + 1e-6);
    int32_t expected = -1;
    const int32_t overset = engine->GetFirstUncomposed(&expected);
    EXPECT_EQ(expected, 125);
    EXPECT_GT(overset, 5) << "two lines fit in 28 points";
    EXPECT_LT(overset, 125);
    EXPECT_EQ(engine->GetParcelTextStart(0), 5);
    EXPECT_EQ(engine->GetParcelTextSpan(0), 120);
    EXPECT_EQ(engine->FindParcelOfTextIndex(50), 0);
    EXPECT_EQ(engine->FindParcelOfTextIndex(200), -1);
    InterfacePtr<ITextModel> model(engine->QueryStory());
    EXPECT_EQ(::GetUID(model.get()), story);

    // Wider, and tall enough: fewer lines, nothing overset; the engine sees
    // its parcel change without being told.
    gCell.bounds = ZelRect{10, 20, 410, 400};
    EXPECT_LT(engine->GetComposedBounds(0).Height(), composed.Height());
    EXPECT_EQ(engine->GetFirstUncomposed(nullptr), -1);
    InterfacePtr<IParcelInvalidation> inval(engine, IParcelInvalidation::kDefaultIID);
    ASSERT_TRUE(inval);
    EXPECT_EQ(inval->GetParcelRect(0), gCell.bounds);

    // A word of the cell set larger makes its line higher: the engine sets
    // the cell's text in the looks its attributes give.
    const double plain = engine->GetComposedBounds(0).Height();
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    AttributeBossList big;
    InterfacePtr<IZelUnknown> size(
        static_cast<IZelUnknown*>(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
    InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(24);
    big.ApplyAttribute(size);
    std::unique_ptr<UndoInfo> undo = chars->ApplyOverrides(6, 4, big);
    engine->ComposeParcel(0);
    const host::LineMetrics at24 = m_measurer->GetMetrics(m_face, 24);
    EXPECT_GE(engine->GetComposedBounds(0).Height(), plain - line + at24.ascent + at24.descent - 1e-6);
    undo->Undo();
    engine->ComposeParcel(0);
    EXPECT_NEAR(engine->GetComposedBounds(0).Height(), plain, 1e-9);
    gCell = TestCellState{};
}

// In a parcel lower than a line, a cell's text oversets from its first
// line, except when all that is left is the cell's closing return (an empty
// cell): that holds no text, yet its line is measured.
TEST_F(FramesTest, ACellsClosingReturnAloneBelowItsParcelIsNotOverset)
{
    const UID story = Story(u"0123456789ab\rx\r", {1});
    const struct {
        const char* what;
        int32_t start, span, overset;
    } cases[] = {
        {"the closing return alone", 14, 1, -1},
        {"a character and its closing return", 13, 2, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCell = TestCellState{ZelRect{10, 20, 110, 28}, c.start, c.span, UIDRef(m_db, story)};
        InterfacePtr<IParcelModel> engine(CreateObjectTyped<IParcelModel>(kTestCell));
        ASSERT_TRUE(engine);
        engine->ComposeParcel(0);
        EXPECT_EQ(engine->GetFirstUncomposed(nullptr), c.overset);
        EXPECT_GT(engine->GetComposedBounds(0).Height(), 8.0) << "the line is measured below the parcel";
    }
    gCell = TestCellState{};
}

// Composition is derived: an edit undone, and the document read again from
// its file, compose the lines they had.
// A click into a frame and the caret at an index answer each other: over
// two columns and a second frame, the caret of every index of the story
// stands at its glyph's left (the line's end after its last glyph, before a
// closing return), from the ascent above the baseline to the descent
// below, and a click at its middle gives that index back in the frame of
// its line. Points off the text take the nearest place: the column under
// the point (or the nearest one), the line under it (or the nearest);
// outside the frame nothing. A ligature and a base letter with its mark
// are one place each.
TEST_F(FramesTest, AClickInAFrameGivesTheIndexWhoseCaretStandsThere)
{
    const UID story = Story(Words(160), {2, 1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    Utils<ITextHitTest> hits;
    ASSERT_TRUE(hits);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    const double ascent = 12.0 * 1901 / 2048, descent = 12.0 * 483 / 2048;
    const int32_t end = model->GetPrimaryStoryThreadSpan();
    for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
        InterfacePtr<IWaxRun> run(line->QueryRun(0));
        const int32_t start = line->GetTextStart(), span = line->GetTextSpan();
        for (int32_t i = start; i < start + span; ++i) {
            SCOPED_TRACE(testing::Message() << "line " << n << ", index " << i);
            ZelPoint top, bottom;
            ASSERT_TRUE(hits->GetCaretLine(m_db, story, i, &top, &bottom));
            const int32_t g = i - start;
            const double x = g < run->GetGlyphCount() ? double(run->GetGlyphX(g))
                                                      : double(run->GetGlyphX(g - 1)) + double(run->GetGlyphWidth(g - 1));
            EXPECT_NEAR(double(top.x), double(line->GetLeft()) + x, 1e-9);
            EXPECT_NEAR(double(bottom.x), double(top.x), 1e-9);
            EXPECT_NEAR(double(top.y), double(line->GetBaseline()) - ascent, 1e-9);
            EXPECT_NEAR(double(bottom.y), double(line->GetBaseline()) + descent, 1e-9);
            int32_t hit = -1;
            const ZelPoint middle{double(top.x), (double(top.y) + double(bottom.y)) / 2};
            ASSERT_TRUE(hits->HitTestFrame(m_db, line->GetFrameUID(), middle, &hit));
            EXPECT_EQ(hit, i);
        }
    }
    ZelPoint top, bottom{-1, -1};
    EXPECT_FALSE(hits->GetCaretLine(m_db, story, end + 1, &top, &bottom)) << "past the story";
    EXPECT_TRUE(ZelPointsNearlyEqual(bottom, ZelPoint{-1, -1}));

    // Off the text: the first frame is 300 wide with columns of 144 and a
    // gutter from 144 to 156; the second frame starts at 250.
    const UID first = frames->GetNthFrameUID(0), second = frames->GetNthFrameUID(1);
    const auto nth = [&](int32_t n) { return InterfacePtr<IWaxLine>(wax->QueryNthLine(n)); };
    // A line's first and last places (its last before a closing return).
    const auto firstPlace = [&](int32_t n) { return nth(n)->GetTextStart(); };
    const auto lastPlace = [&](int32_t n) {
        const int32_t e = nth(n)->GetTextStart() + nth(n)->GetTextSpan();
        return model->GetChar(e - 1) == u'\r' ? e - 1 : e;
    };
    const int32_t column1 = wax->GetFirstLineOfParcel(1), lastOfColumn1 = wax->GetFirstLineOfParcel(2) - 1;
    const double middle1 = (double(nth(1)->GetTop()) + double(nth(1)->GetBottom())) / 2;
    const struct {
        const char* what;
        UID frame;
        ZelPoint p;
        int32_t expected; // -1: a miss
    } cases[] = {
        {"at the frame's top left", first, {0, 0}, 0},
        {"left of the second line", first, {0, middle1}, firstPlace(1)},
        {"in the gutter, nearer the first column", first, {146, 5}, lastPlace(0)},
        {"in the gutter, nearer the second", first, {155, 5}, firstPlace(column1)},
        {"below the second column's last line, right of it", first, {299, 200}, lastPlace(lastOfColumn1)},
        {"outside the frame", first, {301, 5}, -1},
        {"above the second frame", second, {10, 240}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t hit = -7;
        EXPECT_EQ(bool(hits->HitTestFrame(m_db, c.frame, c.p, &hit)), c.expected != -1);
        EXPECT_EQ(hit, c.expected == -1 ? -7 : c.expected) << "a miss leaves it alone";
    }

    // One place for a ligature, one for a letter and its mark.
    const UID shaped = Story(u"office q\u0301t\r", {1});
    InterfacePtr<IFrameList>(m_db, shaped, IFrameList::kDefaultIID)->Recompose();
    InterfacePtr<IWaxLine> line(InterfacePtr<IWaxStrand>(m_db, shaped, IWaxStrand::kDefaultIID)->QueryNthLine(0));
    InterfacePtr<IWaxRun> run(line->QueryRun(0));
    const UID frame = line->GetFrameUID();
    std::vector<int32_t> seen;
    const double right = double(run->GetGlyphX(run->GetGlyphCount() - 1)) + double(run->GetGlyphWidth(run->GetGlyphCount() - 1));
    for (double x = 0; x < right + 20; x += 0.25) {
        int32_t hit = -1;
        ASSERT_TRUE(hits->HitTestFrame(m_db, frame, ZelPoint{double(line->GetLeft()) + x, double(line->GetBaseline())}, &hit));
        if (seen.empty() || seen.back() != hit)
            seen.push_back(hit);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 4, 5, 6, 7, 9, 10})) << "never inside ffi, between q and its mark or after the return";
}

// The highlight of a range in frames is one band per line it touches, in
// text order: from the caret at the range's start (or the line's first
// place) to the caret at its end (or the line's end, before a closing
// return), as high as the carets; within a line, over a line's end, over a
// column's and over a frame's. An empty range, or one past the story, has
// none.
TEST_F(FramesTest, ARangesHighlightIsABandPerLineBetweenItsCarets)
{
    const UID story = Story(Words(160), {2, 1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    Utils<ITextHitTest> hits;
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    const auto nth = [&](int32_t n) { return InterfacePtr<IWaxLine>(wax->QueryNthLine(n)); };
    const auto lineStart = [&](int32_t n) { return nth(n)->GetTextStart(); };
    const auto lastPlace = [&](int32_t n) {
        const int32_t e = nth(n)->GetTextStart() + nth(n)->GetTextSpan();
        return model->GetChar(e - 1) == u'\r' ? e - 1 : e;
    };
    const int32_t column1 = wax->GetFirstLineOfParcel(1), frame1 = wax->GetFirstLineOfParcel(2);
    ASSERT_GT(frame1, column1 + 1);
    const int32_t storyEnd = model->GetPrimaryStoryThreadSpan();
    const struct {
        const char* what;
        int32_t start, end;
    } cases[] = {
        {"inside the first line", 2, 7},
        {"a whole line and its end", lineStart(1), lineStart(2)},
        {"over a line's end", lastPlace(0) - 3, lineStart(1) + 2},
        {"over a column's end", lastPlace(column1 - 1) - 1, lineStart(column1) + 3},
        {"over the first frame's end, three lines", lineStart(frame1 - 1) + 1, lineStart(frame1 + 1) + 1},
        {"empty", 5, 5},
        {"past the story", storyEnd + 1, storyEnd + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ZelPoint> expected;
        const int32_t first = wax->FindLine(c.start);
        for (int32_t n = first; c.end > c.start && n >= 0 && n < wax->GetLineCount() && lineStart(n) < c.end; ++n) {
            ZelPoint t0, b0;
            ASSERT_TRUE(hits->GetCaretLine(m_db, story, std::max(c.start, lineStart(n)), &t0, &b0));
            // The line's end, after its last glyph before a return, or the
            // caret at the range's end on the line.
            InterfacePtr<IWaxRun> run(nth(n)->QueryRun(0));
            const int32_t g = lastPlace(n) - lineStart(n) - 1;
            double right = double(nth(n)->GetLeft()) + double(run->GetGlyphX(g)) + double(run->GetGlyphWidth(g));
            if (c.end < lastPlace(n)) {
                ZelPoint t1, b1;
                ASSERT_TRUE(hits->GetCaretLine(m_db, story, c.end, &t1, &b1));
                right = t1.x;
            }
            expected.insert(expected.end(), {t0, ZelPoint{right, t0.y}, ZelPoint{right, b0.y}, b0});
        }
        std::vector<ZelPoint> quads{ZelPoint{-1, -1}};
        EXPECT_EQ(bool(hits->GetRangeHighlight(m_db, story, c.start, c.end, &quads)), !expected.empty());
        ASSERT_EQ(quads.size(), expected.size() + 1) << "appended after what was there";
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(ZelPointsNearlyEqual(quads[i + 1], expected[i])) << "corner " << i;
        if (expected.size() >= 8) { // the first band has a width
            EXPECT_GT(double(quads[2].x), double(quads[1].x));
        }
    }
}

TEST_F(FramesTest, UndoneEditsAndAStoryReadAgainComposeAsBefore)
{
    const UID story = Story(Words(500), {2, 1}, 600);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    const std::vector<LineShape> before = Lines(story);
    {
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        std::unique_ptr<UndoInfo> typed = model->Insert(300, WideString(u"many more words\r"));
        frames->Recompose();
        EXPECT_NE(Lines(story), before);
        typed->Undo();
        frames->Recompose();
        EXPECT_EQ(Lines(story), before) << "undone";
    }
    frames = InterfacePtr<IFrameList>();

    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    const SysFile file(m_folder.Path() + "/Frames.vdoc");
    ASSERT_EQ(handler->SaveAs(m_document, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(handler->Revert(&m_document, IDocFileHandler::kSuppressUI), 0);
    m_db = m_document.GetDataBase();
    InterfacePtr<IFrameList> reread(m_db, story, IFrameList::kDefaultIID);
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->GetFrameCount(), 2);
    InterfacePtr<ITextFrame> first(m_db, reread->GetNthFrameUID(0), ITextFrame::kDefaultIID);
    EXPECT_EQ(first->GetColumnCount(), 2);
    EXPECT_EQ(first->GetStoryUID(), story);
    EXPECT_EQ(reread->GetFirstDamagedIndex(), 0) << "composed again after reading";
    reread->Recompose();
    EXPECT_EQ(Lines(story), before);
}

} // namespace

namespace {

// A frame turned by its own transform: the story's parcels in it answer the
// turn as their matrix, the frame keeps a stored section only while it is
// turned (untouched and straightened frames store what they stored before),
// and a matrix that cannot be inverted is refused.
TEST_F(FramesTest, AFramesOwnTransformIsItsParcelsMatrixAndIsStoredOnlyWhileTurned)
{
    const UID story = Story(u"turned text", {1});
    InterfacePtr<IParcelList> parcels(m_db, story, IParcelList::kDefaultIID);
    const UID frame = parcels->GetFrameUID(0);
    auto* db = static_cast<host::DataBase*>(m_db);
    const auto stored = [&] {
        db->WriteBackAll();
        std::vector<uint8_t> bytes;
        return db->StoredSection(frame, host::kTextFrameTransformImpl, bytes);
    };
    EXPECT_FALSE(stored());
    const double s = std::sqrt(0.5);
    const ZelMatrix turn{s, s, -s, s, 40, 10};
    ASSERT_TRUE(host::SetTextFrameMatrix(m_db, frame, turn));
    EXPECT_EQ(parcels->GetParcelMatrix(0), turn);
    InterfacePtr<IParcel> parcel(parcels->QueryParcel(0));
    ASSERT_TRUE(parcel);
    EXPECT_EQ(parcel->GetParcelMatrix(), turn);
    EXPECT_TRUE(stored());
    EXPECT_FALSE(host::SetTextFrameMatrix(m_db, frame, ZelMatrix{1, 2, 2, 4, 0, 0})) << "singular";
    EXPECT_EQ(parcels->GetParcelMatrix(0), turn);
    ASSERT_TRUE(host::SetTextFrameMatrix(m_db, frame, ZelMatrix()));
    EXPECT_EQ(parcels->GetParcelMatrix(0), ZelMatrix());
    EXPECT_FALSE(stored()) << "straight again, the frame stores no transform";
}

// The recomposer with a composer registered: the composer in force (the
// service's default provider) chooses each line's end at the place the host
// gives it, and the host sets the line; a composer that declines, throws or
// answers a span past the text leaves the line to the greedy breaks.
class FramesComposerTest : public FramesTest {
protected:
    FramesComposerTest()
    {
        m_withComposer = true;
        gComposer = TestComposerState{};
    }
};

TEST_F(FramesComposerTest, TheComposerInForceEndsEachLineAndTheHostSetsIt)
{
    const UID story = Story(u"alpha beta gamma", {1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    EXPECT_EQ(frames->Recompose(), 3);
    const std::vector<LineShape> lines = Lines(story);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::get<0>(lines[1]), 6);
    EXPECT_EQ(std::get<1>(lines[1]), 5) << "beta and its blank";
    ASSERT_EQ(gComposer.places.size(), 3u);
    for (size_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(std::get<0>(gComposer.places[n]), std::get<0>(lines[n])) << "asked at the line's start";
        EXPECT_EQ(std::get<1>(gComposer.places[n]), 0);
        EXPECT_DOUBLE_EQ(std::get<2>(gComposer.places[n]), std::get<3>(lines[n])) << "and at its top";
    }
}

TEST_F(FramesComposerTest, AComposerThatSetsNoLineLeavesItToTheGreedyBreaks)
{
    const std::u16string text = Words(60);
    const UID reference = Story(text, {2});
    gComposer.mode = ComposerMode::kDecline;
    InterfacePtr<IFrameList> referenceFrames(m_db, reference, IFrameList::kDefaultIID);
    referenceFrames->Recompose();
    const std::vector<LineShape> greedy = Lines(reference);
    ASSERT_GT(greedy.size(), 3u);
    const ComposerMode kModes[] = {ComposerMode::kThrow, ComposerMode::kPastTheEnd};
    for (ComposerMode mode : kModes) {
        SCOPED_TRACE(int(mode));
        gComposer.mode = mode;
        const UID story = Story(text, {2});
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        frames->Recompose();
        EXPECT_EQ(Lines(story), greedy);
    }
    EXPECT_NE(m_host.Model().LastError().find("ComposeLineAt"), std::string::npos) << m_host.Model().LastError();
}

// A composer that composes paragraphs: the host takes the paragraph's lines
// one after another and asks for no line alone; after an edit inside a
// paragraph whose breaks all move, the lines from its start are composed
// again and equal those of a new story of the same text; a line composed
// for a room of another width is asked for alone (the word-per-line breaks).
TEST_F(FramesComposerTest, AComposersParagraphsAreTakenLineByLineWhereTheirRoomIsTheHosts)
{
    auto words = [](int32_t count) {
        std::u16string text;
        for (int32_t i = 0; i < count; ++i)
            text += i + 1 == count ? u"end\r" : u"word ";
        return text;
    };
    const std::u16string text = words(9) + words(6);
    gComposer.paragraphs = ParagraphMode::kTwoWords;
    const UID story = Story(text, {1});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    // The story's closing return is a paragraph of its own.
    const std::vector<int32_t> expectedSpans{5, 10, 10, 10, 9, 10, 10, 9, 1};
    std::vector<LineShape> lines = Lines(story);
    ASSERT_EQ(lines.size(), expectedSpans.size());
    for (size_t n = 0; n < lines.size(); ++n)
        EXPECT_EQ(std::get<1>(lines[n]), expectedSpans[n]) << "line " << n;
    EXPECT_EQ(gComposer.asked, 0) << "no line asked for alone";
    EXPECT_EQ(gComposer.paragraphsAsked, (std::vector<int32_t>{0, 44, 73}));

    // A word typed into the first paragraph's third line: its count of words
    // turns even, so its first line takes two words and every break moves.
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(20, WideString(u"more "));
    frames->Recompose();
    const std::u16string edited = text.substr(0, 20) + u"more " + text.substr(20);
    const UID fresh = Story(edited, {1});
    InterfacePtr<IFrameList> freshFrames(m_db, fresh, IFrameList::kDefaultIID);
    freshFrames->Recompose();
    lines = Lines(story);
    EXPECT_EQ(lines, Lines(fresh));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::get<1>(lines[0]), 10) << "the first line was composed again";
    EXPECT_EQ(gComposer.asked, 0);
    EXPECT_TRUE(gComposer.continued.empty());

    // A word typed into the second paragraph's first line: the first
    // paragraph's last line, damaged as the line before the edit, keeps the
    // breaks before it (its paragraph's text is as it was).
    const int32_t second = int32_t(edited.find(u'\r')) + 1;
    model->Insert(second + 2, WideString(u"x"));
    frames->Recompose();
    const std::u16string twice = edited.substr(0, size_t(second) + 2) + u"x" + edited.substr(size_t(second) + 2);
    const UID freshAgain = Story(twice, {1});
    InterfacePtr<IFrameList> freshAgainFrames(m_db, freshAgain, IFrameList::kDefaultIID);
    freshAgainFrames->Recompose();
    EXPECT_EQ(Lines(story), Lines(freshAgain));
    ASSERT_EQ(gComposer.continued.size(), 1u);
    EXPECT_EQ(gComposer.continued[0], std::get<0>(lines[lines.size() - 5])) << "the first paragraph's last line";

    gComposer.paragraphs = ParagraphMode::kWrongRoom;
    const UID wrong = Story(text, {1});
    InterfacePtr<IFrameList> wrongFrames(m_db, wrong, IFrameList::kDefaultIID);
    wrongFrames->Recompose();
    gComposer.paragraphs = ParagraphMode::kNone;
    const UID alone = Story(text, {1});
    InterfacePtr<IFrameList> aloneFrames(m_db, alone, IFrameList::kDefaultIID);
    aloneFrames->Recompose();
    EXPECT_EQ(Lines(wrong), Lines(alone)) << "every line set as the composer sets it alone";
    EXPECT_EQ(m_host.Model().LastError(), "");
}

// A composer that hands back composed lines: the wax lines are made of
// them (runs, glyphs, positions, measure), not set again by the host.
class FramesComposedLineTest : public FramesTest {
protected:
    FramesComposedLineTest() { m_withComposedLines = true; }

    // A glyph as both sides give it: run size, glyph, x from the line's
    // left, y below its baseline and advance (in millionths of a point),
    // text index.
    using Glyph = std::tuple<double, int64_t, int64_t, int64_t, int64_t, int32_t>;
    static int64_t Micro(double v) { return std::llround(v * 1e6); }

    static std::vector<Glyph> ComposedGlyphs(IComposedRunContainer* line, int32_t start)
    {
        std::vector<Glyph> glyphs;
        int32_t index = start;
        for (int32_t r = 0; r < line->GetRunCount(); ++r) {
            InterfacePtr<IZelUnknown> object(line->QueryRun(r));
            InterfacePtr<IComposedRun> run(object, IComposedRun::kDefaultIID);
            for (int32_t g = 0; g < run->GetGlyphCount(); ++g, ++index)
                if (run->GetGlyph(g) >= 0)
                    glyphs.emplace_back(double(run->GetPointSize()), run->GetGlyph(g),
                                        Micro(double(run->GetX()) + double(run->GetGlyphX(g))),
                                        Micro(double(run->GetY())), Micro(run->GetGlyphAdvance(g) / 65536.0), index);
        }
        return glyphs;
    }
    static std::vector<Glyph> WaxGlyphs(IWaxLine* line)
    {
        std::vector<Glyph> glyphs;
        for (int32_t r = 0; r < line->GetRunCount(); ++r) {
            InterfacePtr<IWaxRun> run(line->QueryRun(r));
            for (int32_t g = 0; g < run->GetGlyphCount(); ++g) {
                ZelMatrix m;
                run->GetGlyphMatrix(g, &m);
                EXPECT_DOUBLE_EQ(double(m.tx), double(run->GetGlyphX(g))) << "set straight";
                glyphs.emplace_back(double(run->GetPointSize()), run->GetGlyphID(g), Micro(double(run->GetGlyphX(g))),
                                    Micro(double(m.ty)), Micro(double(run->GetGlyphWidth(g))),
                                    run->GetGlyphTextIndex(g));
            }
        }
        return glyphs;
    }
    // Every line's shape, width and glyphs.
    std::vector<std::tuple<LineShape, int64_t, std::vector<Glyph>>> Wax(UID story)
    {
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        std::vector<std::tuple<LineShape, int64_t, std::vector<Glyph>>> lines;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            lines.emplace_back(LineShape{line->GetTextStart(), line->GetTextSpan(), line->GetParcelIndex(),
                                         line->GetTop()},
                               Micro(double(line->GetWidth())), WaxGlyphs(line.get()));
        }
        return lines;
    }
    host::testing::ComposedLineComposerState& Composer() { return host::testing::gComposedLineComposer; }
};

TEST_F(FramesComposedLineTest, TheWaxLinesAreTheComposersComposedLines)
{
    Composer().keep = true;
    const UID story = Story(Words(120), {2});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
    ASSERT_GT(wax->GetLineCount(), 10);
    ASSERT_EQ(size_t(wax->GetLineCount()), Composer().lines.size()) << "one composed line asked for each";
    for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
        SCOPED_TRACE(n);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
        const auto& [start, composed] = Composer().lines[size_t(n)];
        EXPECT_EQ(line->GetTextStart(), start);
        EXPECT_DOUBLE_EQ(line->GetWidth(), composed->GetMeasure(-1)) << "its measure";
        const std::vector<Glyph> glyphs = WaxGlyphs(line.get());
        EXPECT_EQ(glyphs, ComposedGlyphs(composed.get(), start));
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(std::get<0>(glyphs.front()), 18) << "the first character's run of its own";
        EXPECT_EQ(std::get<3>(glyphs.front()), -4000000) << "raised off the baseline";
    }
    // Drawn in the face of the composer's font, at its own spacing (a
    // letter space of a point on the face's advance).
    InterfacePtr<IWaxLine> first(wax->QueryNthLine(0));
    InterfacePtr<IWaxRun> run(first->QueryRun(1));
    ASSERT_TRUE(run);
    EXPECT_EQ(std::string(run->GetFontPostScriptName().GrabCString()), "DejaVuSans");
    EXPECT_NEAR(double(run->GetGlyphWidth(0)), Width(u"a") + 1, 1e-4) << "the a of table";
}

TEST_F(FramesComposedLineTest, AComposedLineThatDoesNotStandForItsSpanIsSetByTheHost)
{
    const std::u16string text = Words(60);
    const UID reference = Story(text, {2});
    InterfacePtr<IFrameList> referenceFrames(m_db, reference, IFrameList::kDefaultIID);
    referenceFrames->Recompose();
    const std::vector<LineShape> composed = Lines(reference);
    using Mode = host::testing::ComposedLineComposerState::Mode;
    const Mode kModes[] = {Mode::kIncomplete, Mode::kMiscounted};
    for (Mode mode : kModes) {
        SCOPED_TRACE(int(mode));
        Composer().mode = mode;
        const UID story = Story(text, {2});
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        frames->Recompose();
        EXPECT_EQ(Lines(story), composed) << "the composer's spans still end the lines";
        for (const auto& [shape, width, glyphs] : Wax(story)) {
            ASSERT_FALSE(glyphs.empty());
            EXPECT_EQ(std::get<0>(glyphs.front()), 12) << "set in the looks of the text, not the composer's runs";
        }
    }
}

// A line ending at a hyphenation point hands its hyphen over as the line's
// last run, flagged as standing for no character: the host draws it after
// the line's characters, at the last one's index, and the line's span
// counts only its characters. A hyphen run anywhere else is not this
// line's form: the host sets the line in its own looks.
TEST_F(FramesComposedLineTest, TheLinesHyphenIsDrawnAfterItsCharactersAndCountsNone)
{
    const std::u16string text = Words(60);
    const UID reference = Story(text, {2});
    InterfacePtr<IFrameList> referenceFrames(m_db, reference, IFrameList::kDefaultIID);
    referenceFrames->Recompose();
    const auto plain = Wax(reference);
    ASSERT_GT(plain.size(), 5u);

    using Mode = host::testing::ComposedLineComposerState::Mode;
    Composer().mode = Mode::kLineHyphen;
    const UID story = Story(text, {2});
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    const auto hyphenated = Wax(story);
    ASSERT_EQ(hyphenated.size(), plain.size());
    int32_t withHyphen = 0;
    for (size_t n = 0; n < plain.size(); ++n) {
        SCOPED_TRACE(n);
        const auto& [shape, width, glyphs] = hyphenated[n];
        const auto& [plainShape, plainWidth, plainGlyphs] = plain[n];
        EXPECT_EQ(shape, plainShape) << "the span counts only the line's characters";
        EXPECT_EQ(width, plainWidth);
        const int32_t start = std::get<0>(shape), span = std::get<1>(shape);
        if (span <= 0 || text[size_t(start + span - 1)] != u' ') {
            EXPECT_EQ(glyphs, plainGlyphs);
            continue;
        }
        ++withHyphen;
        ASSERT_EQ(glyphs.size(), plainGlyphs.size() + 1);
        EXPECT_EQ(std::vector<Glyph>(glyphs.begin(), glyphs.end() - 1), plainGlyphs) << "the characters as they were";
        const Glyph& hyphen = glyphs.back();
        const Glyph& last = plainGlyphs.back();
        EXPECT_EQ(std::get<0>(hyphen), 12);
        EXPECT_EQ(std::get<5>(hyphen), start + span - 1) << "at the character it follows";
        EXPECT_NEAR(double(std::get<2>(hyphen)), double(std::get<2>(last) + std::get<4>(last)), 2)
            << "drawn after the line's last character";
        EXPECT_NEAR(double(std::get<4>(hyphen)), Width(u"-") * 1e6, 2e3) << "the hyphen's own advance";
        // Its run stands for no character.
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(int32_t(n)));
        InterfacePtr<IWaxRun> run(line->QueryRun(line->GetRunCount() - 1));
        EXPECT_EQ(run->GetTextSpan(), 0);
        EXPECT_EQ(run->GetTextStart(), start + span);
    }
    EXPECT_GT(withHyphen, 3);

    Composer().mode = Mode::kHyphenInside;
    const UID inside = Story(text, {2});
    InterfacePtr<IFrameList> insideFrames(m_db, inside, IFrameList::kDefaultIID);
    insideFrames->Recompose();
    const auto refused = Wax(inside);
    ASSERT_EQ(refused.size(), plain.size());
    for (size_t n = 0; n < plain.size(); ++n) {
        SCOPED_TRACE(n);
        const auto& [shape, width, glyphs] = refused[n];
        EXPECT_EQ(shape, std::get<0>(plain[n])) << "the composer's span still ends the line";
        const int32_t start = std::get<0>(shape), span = std::get<1>(shape);
        ASSERT_FALSE(glyphs.empty());
        if (span > 0 && text[size_t(start + span - 1)] == u' ')
            EXPECT_EQ(std::get<0>(glyphs.front()), 12) << "set in the looks of the text";
        else
            EXPECT_EQ(glyphs, std::get<2>(plain[n])) << "no hyphen: the composer's line";
    }
}

TEST_F(FramesComposedLineTest, AnEditAndItsUndoReflowToTheSameLinesAndBytes)
{
    const UID story = Story(Words(400), {2, 2}, 400);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    const auto before = Wax(story);
    const std::vector<uint8_t> stored = host::testing::OneStringForm(*static_cast<host::DataBase*>(m_db), story);
    ASSERT_GT(before.size(), 40u);

    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<ICommand> typed(model->CreateInsertCmd(900, WideString(u"widely ")));
    ASSERT_EQ(CmdUtils::ProcessCommand(typed.get()), 0);
    Composer().asked = 0;
    frames->Recompose();
    const auto edited = Wax(story);
    EXPECT_NE(edited, before);
    int32_t firstComposed = 0, composedLines = 0;
    frames->GetLastComposed(&firstComposed, &composedLines);
    EXPECT_EQ(Composer().asked, composedLines) << "asked once for each line composed";
    EXPECT_LT(size_t(composedLines) * 4, before.size()) << "the lines the edit reflows, not the story";
    int32_t firstChanged = 0;
    while (std::get<0>(edited[size_t(firstChanged)]) == std::get<0>(before[size_t(firstChanged)]))
        ++firstChanged;
    EXPECT_GT(firstChanged, 5) << "the lines before the edit stand";

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    frames->Recompose();
    EXPECT_EQ(Wax(story), before) << "undone";
    EXPECT_EQ(host::testing::OneStringForm(*static_cast<host::DataBase*>(m_db), story), stored);
    ASSERT_EQ(cmds->Redo(), 0);
    frames->Recompose();
    EXPECT_EQ(Wax(story), edited) << "redone";
}

} // namespace
