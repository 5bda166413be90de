// Drop caps through the host's recomposer with the module in force: a
// paragraph whose attributes set a drop cap of n characters over m lines
// shows them on its first line at the size that spans the m lines, their
// baseline on the m-th line's; the text of the first line goes on after
// the block, the next m - 1 lines start beside it, and the lines after them
// at the column's edge again. Read from the wax lines the host keeps, so
// edits and their undo are followed as the host composes them.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

const char16_t kText[] =
    u"When the manuscript arrived at the printing house it was set by hand, letter by letter, and the "
    u"first word of every chapter stood large beside the lines that followed it, as the old books did. "
    u"The compositor counted the lines it had to span and chose the size from that.\r"
    u"A second paragraph follows with no drop cap of its own.\r";

constexpr uint32_t kDropCapCharacters = 0x1b0d, kDropCapLines = 0x1b0e, kHyphenation = 0x1b1f, kLeftIndent = 0x1b16;
constexpr double kBodySize = 12;

// A glyph as the host draws it: from the line's left, its advance, its
// size and how far below the baseline it stands.
struct Drawn {
    double x = 0, width = 0, size = 0, y = 0;
};

struct Line {
    int32_t start = 0, span = 0;
    double left = 0, baseline = 0;
    std::map<int32_t, Drawn> glyphs; // by text index
    // The first glyph at the body's size: where the line's own text starts.
    double TextStart() const
    {
        for (const auto& [index, g] : glyphs)
            if (std::fabs(g.size - kBodySize) < 1e-6)
                return left + g.x;
        return -1;
    }
};

class DropCapLines : public host::fixtures::HostDocumentTest {
protected:
    DropCapLines() : HostDocumentTest(host::fixtures::HostSetUp{{}, {LINWRIGHT_MODULE}, nullptr, kRomanFeatureSet}) {}

    // The text in a column, its paragraph at start with a drop cap of the
    // characters over the lines, composed.
    void Compose(const std::u16string& text, int16_t characters, int16_t lines, double column = 240,
                 int32_t start = 0, double leftIndent = 0)
    {
        m_story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(text));
        const int32_t end = int32_t(text.find(u'\r', size_t(start))) + 1;
        Utils<ITextAttrUtils> attrs;
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(m_model.get(), start, end - start, 0, 0));
        AttributeBossList* list = InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList();
        InterfacePtr<IZelUnknown> hyphenation(static_cast<IZelUnknown*>(CreateObject(ClassID(kHyphenation), IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrInt32>(hyphenation, kTextAttrHyphenationIID)->Set(0);
        list->ApplyAttribute(hyphenation);
        if (leftIndent != 0) {
            InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(ClassID(kLeftIndent), IID_IZELUNKNOWN)));
            InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(leftIndent);
            list->ApplyAttribute(a);
        }
        for (const auto& [cls, value] : {std::pair{kDropCapCharacters, characters}, std::pair{kDropCapLines, lines}}) {
            InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(ClassID(cls), IID_IZELUNKNOWN)));
            ASSERT_TRUE(a);
            InterfacePtr<ITextAttrInt16>(a, ITextAttrInt16::kDefaultIID)->Set(value);
            list->ApplyAttribute(a);
        }
        Utils<ICmdUtils> cmds;
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        EXPECT_NE(host::NewTextFrame(m_db, m_story, ZelRect{0, 0, column, 3000}, 1, 12), kInvalidUID);
        Recompose();
    }
    void Recompose()
    {
        InterfacePtr<IFrameList> frames(m_db, m_story, IFrameList::kDefaultIID);
        frames->Recompose();
        EXPECT_EQ(m_host.Model().LastError(), "");
    }
    std::vector<Line> Lines()
    {
        InterfacePtr<IWaxStrand> wax(m_db, m_story, IWaxStrand::kDefaultIID);
        std::vector<Line> lines;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> wl(wax->QueryNthLine(n));
            Line& line = lines.emplace_back();
            line.start = wl->GetTextStart();
            line.span = wl->GetTextSpan();
            line.left = double(wl->GetLeft());
            line.baseline = double(wl->GetBaseline());
            for (int32_t r = 0; r < wl->GetRunCount(); ++r) {
                InterfacePtr<IWaxRun> run(wl->QueryRun(r));
                for (int32_t g = 0; g < run->GetGlyphCount(); ++g) {
                    ZelMatrix m;
                    run->GetGlyphMatrix(g, &m);
                    line.glyphs[run->GetGlyphTextIndex(g)] = Drawn{double(run->GetGlyphX(g)),
                                                                   double(run->GetGlyphWidth(g)),
                                                                   double(run->GetPointSize()), double(m.ty)};
                }
            }
        }
        return lines;
    }

    UID m_story = kInvalidUID;
    InterfacePtr<ITextModel> m_model;
};

// The block over 2 and 3 lines, of one and of two characters (and in a
// story's second paragraph): its glyphs
// larger the more lines they span, their baseline on the last spanned
// line's, the first line's text after the block and the lines beside it
// starting where that text does; the lines after the block, and the next
// paragraph, at the column's edge. Typing into a line beside the block and
// undoing it keeps all of that.
TEST_F(DropCapLines, TheNextLinesStartBesideTheBlock)
{
    struct Case {
        int16_t characters, lines;
        const char16_t* before; // a paragraph before the drop cap's
        double leftIndent = 0;
    };
    const Case cases[] = {{1, 2, u""}, {1, 3, u""}, {2, 3, u""}, {1, 2, u"A plain paragraph first.\r"},
                          {1, 3, u"", 18}};
    double sizeBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.characters << " over " << c.lines);
        const std::u16string before(c.before);
        Compose(before + kText, c.characters, c.lines, 240, int32_t(before.size()), c.leftIndent);
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            std::vector<Line> lines = Lines();
            // From the drop cap's paragraph on.
            while (!lines.empty() && lines.front().start < int32_t(before.size()))
                lines.erase(lines.begin());
            ASSERT_GT(lines.size(), size_t(c.lines + 1));
            const Line& first = lines[0];
            double blockRight = 0;
            for (int32_t i = first.start; i < first.start + c.characters; ++i) {
                const Drawn& g = first.glyphs.at(i);
                EXPECT_GT(g.size, kBodySize * 1.5);
                EXPECT_NEAR(first.baseline + g.y, lines[size_t(c.lines - 1)].baseline, 1e-3)
                    << "the drop cap's baseline is its last line's";
                blockRight = std::max(blockRight, first.left + g.x + g.width);
            }
            const double size = first.glyphs.at(first.start).size;
            if (c.characters == 1 && c.lines == 3 && sizeBefore > 0) {
                EXPECT_GT(size, sizeBefore + 10) << "three lines set it larger than two";
            }
            if (c.characters == 1 && c.lines == 2 && before.empty())
                sizeBefore = size;
            EXPECT_NEAR(first.TextStart(), blockRight, 1e-3) << "the first line goes on after the block";
            for (int32_t n = 1; n < c.lines; ++n)
                EXPECT_NEAR(lines[size_t(n)].TextStart(), blockRight, 1e-3) << "line " << n + 1 << " beside it";
            EXPECT_NEAR(first.left + first.glyphs.at(first.start).x, c.leftIndent, 0.5) << "the block at the indent";
            const size_t ownEnd = size_t(std::find_if(lines.begin(), lines.end(),
                                                      [&](const Line& l) { return l.start >= int32_t(before.size() + std::u16string(kText).find(u'\r')); }) -
                                         lines.begin());
            for (size_t n = size_t(c.lines); n < lines.size(); ++n) {
                if (lines[n].glyphs.empty())
                    continue; // the story's last, empty line
                const double edge = n < ownEnd ? c.leftIndent : 0.0;
                EXPECT_NEAR(lines[n].TextStart(), lines[n].left + edge, 1e-3) << "line " << n + 1 << " at the edge";
            }
        };
        check("composed");
        // A word typed into the second line, then taken out by undo.
        const int32_t at = Lines()[size_t(before.empty() ? 1 : 2)].start + 3;
        InterfacePtr<ICommand> typed(m_model->CreateInsertCmd(at, WideString(u"wide ")));
        ASSERT_EQ(CmdUtils::ProcessCommand(typed.get()), 0);
        Recompose();
        check("typed");
        Utils<ICmdUtils> cmds;
        ASSERT_EQ(cmds->Undo(), 0);
        Recompose();
        check("undone");
    }
}

// What the drop cap takes: its counted characters with the spaces among
// them (kept together) and after them, never past a return; a setting of
// one line sets no drop cap.
TEST_F(DropCapLines, TheCharactersTheBlockTakes)
{
    struct Case {
        const char16_t* text;
        int16_t characters, lines;
        int32_t large; // characters drawn at the block's size
    };
    const Case cases[] = {
        {u"A B then the rest of a paragraph long enough to reach a few lines in the narrow column.\r", 3, 2, 4},
        {u"AB\rThe next paragraph is plain, long enough to reach a few lines in the narrow column.\r", 3, 2, 2},
        {u"One line never makes a drop cap however many characters it asks for in this column.\r", 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(std::u16string_view(c.text).begin(), std::u16string_view(c.text).begin() + 8));
        Compose(c.text, c.characters, c.lines, 160);
        const std::vector<Line> lines = Lines();
        ASSERT_FALSE(lines.empty());
        int32_t large = 0;
        for (const auto& [index, g] : lines[0].glyphs)
            if (g.size > kBodySize + 1e-6) {
                EXPECT_EQ(index, large) << "the large characters lead the paragraph";
                ++large;
            }
        EXPECT_EQ(large, c.large);
    }
}

} // namespace
} // namespace linwright::test
