// Page-number and section-marker characters in stories the host composes
// with Linwright in force: a marker shows the number of the page its frame
// lies on, or its section's marker, drawn as that text's glyphs and
// standing for its one character; inserting a page before the frame, its
// undo, and a section's new numbering compose the line again to the new
// text; a frame on no page shows the placeholder.
#include "Required/Linwright/text/testing/ModuleDocument.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

// The line's text: a page number, a section marker, and after them the
// characters whose glyphs the markers' texts must show.
const std::u16string kText = u"Page \x18 in \x19: 0123456789 Back PN";
constexpr int32_t kPageMarker = 5, kSectionMarker = 10;

class MarkerText : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module.Start(1);
        if (HasFatalFailure())
            return;
        m_db = m_module.DataBase();
        m_db->BeginTransaction("Layout");
        // Two pages side by side; the story's frame on the second, another
        // story's frame on no spread (as on the clipboard).
        const UID spread = host::NewSpread(m_db, {0, 0, 600, 400}, 2);
        m_story = StoryInFrame(host::NewFrame(m_db, spread, {310, 10, 590, 100}), {310, 10, 590, 100});
        m_loose = StoryInFrame(host::NewFrame(m_db, m_db->GetRootUID(), {0, 0, 280, 90}), {0, 0, 280, 90});
        m_db->EndTransaction();
        for (UID story : {m_story, m_loose})
            InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(0, WideString(kText));
    }
    void TearDown() override { m_module.Stop(); }
    UID StoryInFrame(UID frame, const ZelRect& bounds)
    {
        const UID story = host::NewStory(m_db);
        const UID text = host::NewTextFrame(m_db, story, bounds, 1, 0);
        InterfacePtr<IGraphicFrameData>(m_db, frame, IGraphicFrameData::kDefaultIID)->SetContentUID(text);
        return story;
    }
    // Composes the story's damage; the glyphs drawn for each text index of
    // its one line.
    std::vector<std::vector<uint32_t>> Composed(UID story)
    {
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        frames->Recompose();
        EXPECT_EQ(m_module.Host().Model().LastError(), "");
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        std::vector<std::vector<uint32_t>> glyphs(kText.size());
        EXPECT_EQ(wax->GetLineCount(), 1);
        if (wax->GetLineCount() < 1)
            return glyphs;
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
        EXPECT_EQ(line->GetTextSpan(), int32_t(kText.size()) + 1) << "each marker stands for its one character (and the end)";
        for (int32_t r = 0; r < line->GetRunCount(); ++r) {
            InterfacePtr<IWaxRun> run(line->QueryRun(r));
            for (int32_t g = 0; g < run->GetGlyphCount(); ++g) {
                const int32_t at = run->GetGlyphTextIndex(g);
                if (at >= 0 && at < int32_t(glyphs.size()))
                    glyphs[size_t(at)].push_back(run->GetGlyphID(g));
            }
        }
        return glyphs;
    }
    // The glyphs of text as the line's own characters show them.
    static std::vector<uint32_t> GlyphsOf(const std::vector<std::vector<uint32_t>>& line, const std::u16string& text)
    {
        std::vector<uint32_t> out;
        for (char16_t c : text) {
            const size_t at = kText.find(c, size_t(kSectionMarker) + 1);
            out.push_back(at == std::u16string::npos || line[at].empty() ? 0u : line[at].front());
        }
        return out;
    }
    int32_t NewSpreadFirst()
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData>(cmd, INewSpreadCmdData::kDefaultIID)
            ->Set(m_module.Document(), 1, 0, ZelRect{0, 0, 300, 400}, 1, kFalse);
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    int32_t NumberFrom(int32_t number, const char* marker)
    {
        InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kChangeSectionCmdBoss));
        InterfacePtr<ISectionCmdData>(cmd, ISectionCmdData::kDefaultIID)
            ->Set(UIDRef(m_db, m_db->GetRootUID()), pages->GetNthPageUID(0), number, ZelString(""), ZelString(marker),
                  kPageNumberingStyleBoss, 0, kFalse, 0);
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    bool Damaged(UID story)
    {
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        return frames->GetFirstDamagedIndex() >= 0;
    }

    fixtures::ModuleDocument m_module;
    IDataBase* m_db = nullptr;
    UID m_story = kInvalidUID, m_loose = kInvalidUID;
};

TEST_F(MarkerText, AMarkerShowsItsPagesNumberAndFollowsThePagesAndSections)
{
    auto line = Composed(m_story);
    EXPECT_EQ(line[kPageMarker], GlyphsOf(line, u"2")) << "the frame lies on the second page";
    EXPECT_EQ(line[kSectionMarker], GlyphsOf(line, u" ")) << "the first section has no marker: one space";

    // A page before the frame: the line shows the frame's new number; the
    // undo gives the old one back. Each change is damage the story reports.
    struct Step {
        const char* name;
        std::function<int32_t()> act;
        std::u16string page, section;
    };
    Utils<ICmdUtils> cmds;
    const Step steps[] = {
        {"a page inserted before", [this] { return NewSpreadFirst(); }, u"3", u" "},
        {"its undo", [&cmds] { return cmds->Undo(); }, u"2", u" "},
        {"its redo", [&cmds] { return cmds->Redo(); }, u"3", u" "},
        {"numbered from 9 with a marker", [this] { return NumberFrom(9, "Back"); }, u"11", u"Back"},
        {"that undone", [&cmds] { return cmds->Undo(); }, u"3", u" "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.act(), 0);
        EXPECT_TRUE(Damaged(m_story)) << "the line showing the number is composed again";
        line = Composed(m_story);
        EXPECT_EQ(line[kPageMarker], GlyphsOf(line, s.page));
        EXPECT_EQ(line[kSectionMarker], GlyphsOf(line, s.section));
        EXPECT_FALSE(Damaged(m_story));
    }

    // A story without markers is not composed again for a new page.
    InterfacePtr<ITextModel> model(m_db, m_story, ITextModel::kDefaultIID);
    model->Delete(kPageMarker, 1);
    model->Delete(kSectionMarker - 1, 1);
    InterfacePtr<IFrameList>(m_db, m_story, IFrameList::kDefaultIID)->Recompose();
    ASSERT_EQ(NewSpreadFirst(), 0);
    EXPECT_FALSE(Damaged(m_story));
}

TEST_F(MarkerText, AFrameOnNoPageShowsThePlaceholder)
{
    const auto line = Composed(m_loose);
    EXPECT_EQ(line[kPageMarker], GlyphsOf(line, u"PN"));
    EXPECT_EQ(line[kSectionMarker].size(), 7u) << "\"Section\"";
}

} // namespace
} // namespace linwright::test
