// Page-number and section-marker text over a document's pages and
// sections: no item, the placeholder of an item on no page (in English and
// German), the current and neighbour frames' pages (named by the page item
// or by the text frame it shows), a section's marker,
// one space for an empty text, and the classification of a text.
#include "Required/Linwright/text/SpecialTextSource.h"
#include "Required/Linwright/text/testing/ModuleDocument.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linwright::test {
namespace {

std::string Text(const WideString& w) { return w.GetUTF8(); }

class SpecialText : public ::testing::TestWithParam<uint16_t> {
protected:
    void SetUp() override
    {
        m_module.Start(GetParam());
        if (HasFatalFailure())
            return;
        m_db = m_module.DataBase();
        m_db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(m_db, {0, 0, 600, 400}, 2);
        // Three frames of one story threaded across the two pages, and one
        // off the spread (a stand-in for the clipboard's).
        for (const ZelRect& r : {ZelRect{10, 10, 100, 100}, ZelRect{310, 10, 400, 100}, ZelRect{320, 200, 400, 300}})
            m_frames.push_back(host::NewFrame(m_db, spread, r));
        m_loose = host::NewFrame(m_db, m_db->GetRootUID(), {0, 0, 10, 10});
        m_story = host::NewStory(m_db);
        InterfacePtr<IFrameList> frames(m_db, m_story, IFrameList::kDefaultIID);
        for (size_t i = 0; i < m_frames.size(); ++i) {
            const UID text = m_db->NewUID(kTextFrameBoss);
            InterfacePtr<IGraphicFrameData>(m_db, m_frames[i], IGraphicFrameData::kDefaultIID)->SetContentUID(text);
            ASSERT_TRUE(frames->InsertFrame(int32_t(i), text));
        }
        m_db->EndTransaction();
    }
    void TearDown() override { m_module.Stop(); }

    fixtures::ModuleDocument m_module;
    IDataBase* m_db = nullptr;
    std::vector<UID> m_frames;
    UID m_loose = kInvalidUID, m_story = kInvalidUID;
};

TEST_P(SpecialText, PagesNumbersSectionsAndPlaceholders)
{
    const bool german = GetParam() == 3;
    SpecialTextSource source;
    WideString text(u"kept");
    EXPECT_EQ(source.PageNumberText(kCurrentPageNumber, &text), kSpecialTextLetters) << "no item";
    EXPECT_EQ(source.SectionText(&text), kSpecialTextLetters);
    EXPECT_EQ(Text(text), "kept");

    source.SetItem(m_db, m_loose);
    EXPECT_EQ(source.PageNumberText(kCurrentPageNumber, &text), kSpecialTextLetters);
    EXPECT_EQ(Text(text), german ? "SN" : "PN") << "on no page: the placeholder";
    EXPECT_EQ(source.SectionText(&text), kSpecialTextLetters);
    EXPECT_EQ(Text(text), german ? "Abschnitt" : "Section");

    struct Case {
        size_t frame;
        int32_t kind;
        const char* number;
    };
    const Case kCases[] = {
        {0, kCurrentPageNumber, "1"},  {1, kCurrentPageNumber, "2"},   {0, kNextFramePageNumber, "2"},
        {2, kPreviousFramePageNumber, "2"}, {1, kPreviousFramePageNumber, "1"},
        {0, kPreviousFramePageNumber, "1"}, // no previous frame: its own page
        {2, kNextFramePageNumber, "2"},  {2, 7, "2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.frame) + " kind " + std::to_string(c.kind));
        source.SetItem(m_db, m_frames[c.frame]);
        EXPECT_EQ(source.PageNumberText(c.kind, &text), kSpecialTextDigits);
        EXPECT_EQ(Text(text), c.number);
    }
    EXPECT_EQ(source.PageNumberText(kCurrentPageNumber, nullptr), kSpecialTextDigits) << "no out text";
    // The text frame a composer composes into numbers as the page item
    // that shows it, its neighbours too.
    for (const Case& c : kCases) {
        SCOPED_TRACE("text frame " + std::to_string(c.frame) + " kind " + std::to_string(c.kind));
        source.SetItem(m_db, InterfacePtr<IGraphicFrameData>(m_db, m_frames[c.frame], IGraphicFrameData::kDefaultIID)
                                 ->GetContentUID());
        EXPECT_EQ(source.PageNumberText(c.kind, &text), kSpecialTextDigits);
        EXPECT_EQ(Text(text), c.number);
    }

    // The first section's empty marker is one space; a section's prefix and
    // marker show.
    source.SetItem(m_db, m_frames[1]);
    EXPECT_EQ(source.SectionText(&text), 0);
    EXPECT_EQ(Text(text), " ");
    InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
    m_db->BeginTransaction("Section");
    const UID section = m_db->NewUID(kSectionBoss);
    InterfacePtr<ISection> s(m_db, section, ISection::kDefaultIID);
    s->SetStartPage(pages->GetNthPageUID(1));
    s->SetStartNumber(4);
    s->SetPrefix(ZelString("A"));
    s->SetStyle(kPageNumberingStyleBoss, 2);
    s->SetMarker(ZelString("Index"));
    InterfacePtr<ISectionList>(m_db, m_db->GetRootUID(), ISectionList::kDefaultIID)->AddSection(section);
    m_db->EndTransaction();
    EXPECT_EQ(source.PageNumberText(kCurrentPageNumber, &text), kSpecialTextLetters);
    EXPECT_EQ(Text(text), "Aiv");
    EXPECT_EQ(source.SectionText(&text), kSpecialTextLetters);
    EXPECT_EQ(Text(text), "Index");
    source.SetItem(m_db, m_frames[0]);
    EXPECT_EQ(source.SectionText(&text), 0);
    EXPECT_EQ(Text(text), " ") << "the first page is still the first section's";
}

INSTANTIATE_TEST_SUITE_P(Languages, SpecialText, ::testing::Values(uint16_t(1), uint16_t(3)));

TEST(SpecialTextClasses, TheWalkStopsAtTheFirstCharacterNeitherDigitNorLetter)
{
    const std::pair<const char16_t*, int16_t> kCases[] = {
        {u"", 0},       {u"12", 1},     {u"iv", 2},      {u"A12", 3},    {u"12 a", 5},
        {u"1-2", 5},    {u"(3)", 3},    {u"3\u00e9", 3}, {u"\u4e00", 4}, {u"\uff11", 1},
    };
    for (const auto& [text, flags] : kCases) {
        SCOPED_TRACE(WideString(text).GetUTF8());
        EXPECT_EQ(SpecialTextSource::Classify(WideString(text)), flags);
    }
}

} // namespace
} // namespace linwright::test
