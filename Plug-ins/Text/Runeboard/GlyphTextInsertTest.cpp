/*
 * Carries out planned glyph insertions on a story in a host document and checks the result from
 * outside: text, attribute value in force, number of undo steps and stored bytes. Each test starts
 * from a new story holding "xyz". The helpers plan an insertion from a glyph ID and read the story
 * back, so a test compares the state before and after a call to InsertGlyphIntoText. The stored
 * bytes catch attribute changes that the text alone would not show.
 */
#include "Plug-ins/Text/Runeboard/GlyphTextInsert.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runeboard {
namespace {

// The glyph order MakeGlyphPanelFonts.py writes.
enum Glyph : int32_t { kA = 2, kSmallACaps = 4, kSSalt2 = 7, kOrn = 16, kOneTosf = 17 };

class GlyphTextInsertTest : public host::fixtures::HostDocumentTest {
protected:
    // Runs once before the suite's tests. The folder has to be added first, because SetUp looks
    // the font up by name.
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(GLYPH_PANEL_FONTS);
        fontrel::FontSetGeneration(true);
    }
    // With "xyz" in place the final paragraph end is character 3, so insertion points 0 to 3 are
    // valid and a range may end at 3 at most.
    void SetUp() override
    {
        m_font = GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), "GlyphPanelTest-Regular"));
        ASSERT_TRUE(m_font.IsValid());
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(u"xyz"));
    }
    void TearDown() override { m_model = InterfacePtr<ITextModel>(); }

    // A failed plan is recorded but does not stop the test; the caller still receives the plan as
    // the planner left it.
    GlyphInsertion Plan(int32_t glyph)
    {
        GlyphInsertion plan;
        EXPECT_TRUE(PlanGlyphInsertion(m_font, &glyph, &glyph, &plan));
        return plan;
    }
    // The story's text without its final paragraph end.
    std::u16string Text()
    {
        std::u16string text;
        for (int32_t i = 0; i + 1 < m_model->TotalLength(); ++i)
            text.push_back(m_model->GetChar(i));
        return text;
    }
    // The class's value in force at the character, -1 when nothing gives it.
    int32_t ValueAt(int32_t index, uint32_t cls, uint32_t iid)
    {
        // The interface decides how the value is read: the boolean one gives 0 or 1, any other is
        // read as an integer. An attribute without the asked interface also answers -1, so -1
        // never passes for a default of 0.
        InterfacePtr<ITextAttributeAccess> access(m_story, ITextAttributeAccess::kDefaultIID);
        InterfacePtr<IZelUnknown> attribute(access->QueryAttributeAt(index, index + 1, ClassID(cls), IID_IZELUNKNOWN));
        if (!attribute)
            return -1;
        if (iid == ITextAttrBoolean::kDefaultIID) {
            InterfacePtr<ITextAttrBoolean> value(attribute, ITextAttrBoolean::kDefaultIID);
            return value ? int32_t(value->Get()) : -1;
        }
        InterfacePtr<ITextAttrInt32> value(attribute, ZelIID(iid));
        return value ? value->Get() : -1;
    }
    // Joins the stored form of the text with the stored runs of the character attributes, so that
    // one comparison covers both. The write-back comes first because the bytes are read from the
    // database, not from the model.
    std::vector<uint8_t> Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::vector<uint8_t> bytes = host::testing::OneStringForm(*db, m_story.GetUID());
        const std::vector<uint8_t> runs = host::testing::OneSectionRuns(*db, ::GetUID(chars.get()));
        bytes.insert(bytes.end(), runs.begin(), runs.end());
        return bytes;
    }

    GlyphFont m_font;
    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
};

TEST_F(GlyphTextInsertTest, EachInsertionIsOneUndoStep)
{
    struct Case {
        const char* what;
        int32_t glyph;
        int32_t start, end;
        std::u16string text;
        uint32_t cls, iid;
        int32_t value; // at the inserted character
    };
    // Every case expects "xyz" as its starting text. The figure goes in at 3, directly before the
    // final paragraph end, the last point allowed. The glyph inserted by ID shows as the
    // placeholder U+FFFD in the text, and its attribute value is the glyph ID itself.
    const Case cases[] = {
        {"its own character at a point", kA, 1, 1, u"xAyz", 0x1b11, 0x1b0c, 0},
        {"small capital over a range", kSmallACaps, 1, 2, u"xaz", 0x1b11, 0x1b0c, 1},
        {"tabular oldstyle figure", kOneTosf, 3, 3, u"xyz1", 0x1b2c, 0x1b16, 3},
        {"stylistic alternate", kSSalt2, 0, 3, u"S", 0x1b11, 0x1b0c, 0},
        {"glyph by ID", kOrn, 0, 0, u"\xfffdxyz", 0x1b5e, 0x1b14, kOrn},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> before = Stored();
        const std::u16string textBefore = Text();
        const int32_t steps = cmds->GetUndoCount();
        ASSERT_EQ(0, InsertGlyphIntoText(m_story, c.start, c.end, Plan(c.glyph), true, false));
        EXPECT_EQ(steps + 1, cmds->GetUndoCount()) << "one step";
        EXPECT_EQ(c.text, Text());
        const int32_t at = c.glyph == kOneTosf ? 3 : c.start;
        EXPECT_EQ(c.value, ValueAt(at, c.cls, c.iid));
        const std::vector<uint8_t> after = Stored();

        // Undo must bring back both text and attributes, and redo must reproduce the same bytes as
        // the first run. The last undo returns the story to "xyz" for the next case.
        ASSERT_EQ(0, cmds->Undo());
        EXPECT_EQ(textBefore, Text());
        EXPECT_EQ(before, Stored()) << "undone to the stored bytes";
        ASSERT_EQ(0, cmds->Redo());
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ(after, Stored());
        ASSERT_EQ(0, cmds->Undo());
    }
}

TEST_F(GlyphTextInsertTest, TheFeaturesOfTheReplacedTextDoNotReachTheGlyph)
{
    // "y" in small capitals; the plain A put over it takes the default.
    ASSERT_EQ(0, InsertGlyphIntoText(m_story, 1, 2, Plan(kSmallACaps), true, false));
    // Confirms that the small capital attribute is really set; otherwise the 0 expected after the
    // second insertion would prove nothing about the reset.
    ASSERT_EQ(1, ValueAt(1, 0x1b11, 0x1b0c));
    ASSERT_EQ(0, InsertGlyphIntoText(m_story, 1, 2, Plan(kA), true, true));
    EXPECT_EQ(u"xAz", Text());
    EXPECT_EQ(0, ValueAt(1, 0x1b11, 0x1b0c));
}

// The story is four characters long with its paragraph end. End 9 lies outside it, 2 to 1 is
// reversed, 0 to 4 would take the paragraph end, and the last call has a plan without text. All
// are refused before a command sequence opens, hence the unchanged undo count.
TEST_F(GlyphTextInsertTest, BadRangesChangeNothing)
{
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    const std::vector<uint8_t> before = Stored();
    EXPECT_NE(0, InsertGlyphIntoText(m_story, 2, 9, Plan(kA), true, false));
    EXPECT_NE(0, InsertGlyphIntoText(m_story, 2, 1, Plan(kA), true, false));
    EXPECT_NE(0, InsertGlyphIntoText(m_story, 0, 4, Plan(kA), true, false)) << "the final paragraph end";
    EXPECT_NE(0, InsertGlyphIntoText(m_story, 0, 0, GlyphInsertion{}, true, false));
    EXPECT_EQ(steps, cmds->GetUndoCount());
    EXPECT_EQ(u"xyz", Text());
    EXPECT_EQ(before, Stored());
}

} // namespace
} // namespace runeboard
