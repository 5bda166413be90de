// The table-of-contents style mapper: entries in order with their
// separators, an entry of an unconverted style left out, a style of no
// entries making nothing.
#include "Plug-ins/Filters/Quennet/attributes/ContentsMapper.h"
#include "Plug-ins/Filters/Quennet/attributes/testing/AttributeFixture.h"

#include "Plug-ins/Filters/Quennet/testing/RecordingDriverSet.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/ITextStyles.h"

namespace quennet {
namespace {

using namespace orvelle;
using testing::AttributeFixture;
using testing::Put;
using testing::V;

// Runs the mapper against a real host document: paragraph styles are made with host commands,
// elements are built by hand, and results are read back from the workspace's style list.
class ContentsMapperTest : public AttributeFixture {
protected:
    // Creates the style through the command and then finds its UID by name in the workspace's name
    // table. It records no element ID, so a test must call AddStyleUID itself for the style to
    // count as converted.
    UID ParagraphStyle(const char* name)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(ZelString(name));
        cmd->SetItemList(UIDList(DB(), std::vector<UID>{Workspace()}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        InterfacePtr<IStyleNameTable> table(DB(), Workspace(), IStyleNameTable::kDefaultIID);
        return table->FindEntryByName(ZelString(name));
    }
    // A null separator leaves the property unset, which is different from an empty one: it lets
    // the mapper fall back to the entry's own default.
    static std::unique_ptr<ORVTOCEntry> Entry(uint32_t style, int32_t level, const char* separator = nullptr)
    {
        auto entry = std::make_unique<ORVTOCEntry>();
        Put(*entry, "GetStyleID", V<ValueOVID>(style));
        Put(*entry, "GetLevel", V<ValueInteger32>(level));
        if (separator)
            Put(*entry, "GetSeparator", V<ValueString>(OVString(separator)));
        return entry;
    }
    // Gives the element up to the mapper and runs both passes, so a style made again in pass 2
    // would show up in StyleNames.
    void Map(std::unique_ptr<ORVTOCStyle> element)
    {
        test::RecordingDriverSet driver;
        driver.elementsStayOwned = false;
        TOCMapper mapper(element.release(), -1, driver);
        UIDRef document = m_document;
        mapper.Map(DB(), &document, 1);
        mapper.Map(DB(), &document, 2);
    }
    // The host's own "[Default]" style is part of the result, so a document where nothing was
    // converted gives one name, not none.
    std::vector<std::string> StyleNames()
    {
        std::vector<std::string> out;
        InterfacePtr<ITOCStyleList> list(DB(), Workspace(), ITOCStyleList::kDefaultIID);
        for (int32_t i = 0; i < list->CountStyles(); ++i)
            out.push_back(list->GetNthStyleName(i).GetPlatformString());
        return out;
    }
};

TEST_F(ContentsMapperTest, EntriesInOrderAnUnconvertedStyleLeftOut)
{
    const UID heading = ParagraphStyle("Heading");
    const UID section = ParagraphStyle("Section");
    // These two calls stand for the earlier conversion of the paragraph styles. ID 13 gets no such
    // call, which is what makes its entry drop out below.
    AddStyleUID(heading, 11);
    AddStyleUID(section, 12);
    auto element = std::make_unique<ORVTOCStyle>();
    // The mapper is constructed with -1, yet the style must be recorded under this ID at the end
    // of the test.
    element->SetId(70);
    Put(*element, "GetName", V<ValueString>(OVString("Book contents")));
    Put(*element, "GetTitle", V<ValueString>(OVString("Contents")));
    Put(*element, "GetTOCTitleStyle", V<ValueOVID>(11u));
    auto entries = std::make_unique<ORVTOCEntryList>();
    // The order 12, 13, 11 matches neither the IDs nor the order of creation, so sorted entries
    // would fail the checks.
    entries->AddChild(Entry(12, 2, " . "));
    entries->AddChild(Entry(13, 1)); // never converted
    entries->AddChild(Entry(11, 1));
    element->AddChild(std::move(entries));
    Map(std::move(element));

    ASSERT_EQ(StyleNames(), (std::vector<std::string>{"[Default]", "Book contents"}));
    InterfacePtr<ITOCStyleList> list(DB(), Workspace(), ITOCStyleList::kDefaultIID);
    const UID made = list->FindStyle("Book contents");
    InterfacePtr<ITOCStyle> style(DB(), made, ITOCStyle::kDefaultIID);
    const TOCStyleSettings& s = style->GetSettings();
    EXPECT_EQ(s.title.GetPlatformString(), "Contents");
    EXPECT_EQ(s.titleStyle, heading);
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.entries[0].styleName.GetPlatformString(), "Section");
    EXPECT_EQ(s.entries[0].level, 2);
    EXPECT_EQ(s.entries[0].separator.GetPlatformString(), " . ");
    EXPECT_EQ(s.entries[1].style, heading);
    EXPECT_EQ(s.entries[1].separator.GetPlatformString(), "\t") << "no separator keeps the tab";
    // No format was put on the entry, so the format stays -1 and falls to the last choice, 2.
    EXPECT_EQ(s.entries[1].pageNumberPosition, 2);
    UID recorded = kInvalidUID;
    ASSERT_TRUE(GetStyleUID(70, recorded));
    EXPECT_EQ(recorded, made);
}

TEST_F(ContentsMapperTest, NoConvertedEntriesMakeNothing)
{
    // Covers both ways to end with no entries: an element with no list child, and a list whose
    // only entry refers to the unrecorded style 99.
    for (bool withList : {false, true}) {
        SCOPED_TRACE(withList);
        auto element = std::make_unique<ORVTOCStyle>();
        Put(*element, "GetName", V<ValueString>(OVString("Empty")));
        if (withList) {
            auto entries = std::make_unique<ORVTOCEntryList>();
            entries->AddChild(Entry(99, 1));
            element->AddChild(std::move(entries));
        }
        // Taken before the mapping, so an equal count afterwards shows that no undoable step was
        // left behind, not merely that no style is visible.
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
        Map(std::move(element));
        EXPECT_EQ(StyleNames(), std::vector<std::string>{"[Default]"});
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
    }
}

} // namespace
} // namespace quennet
