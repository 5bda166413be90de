// Find and change of fonts over a document's stories: the settings set by
// their two commands, runs in a family (and style) changed to another over
// every story as one undo step, a find that asks for the style too, and the
// statuses the replacing caller tells apart.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFindChange.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Sets up two small stories whose words are each in a known family, changes fonts through the
// commands and the engine, and reads the result back as a short string. SetUp makes the text and
// its attributes, Set processes the two settings commands, ChangeAll runs the engine, and Families
// turns the attributes in force into letters to compare. The settings live in the session and not
// in the fixture, so Set has to come before a ChangeAll that is meant to find something. One test
// walks a table of finds and undoes each change; the other covers a missing and a closed document.
class FindChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder / "Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_families = InterfacePtr<IFontFamilyList>(
            m_db, InterfacePtr<IDocument>(m_document, IDocument::kDefaultIID)->GetDocWorkSpace(), IFontFamilyList::kDefaultIID);
        for (const char* text : {"aaa bbb aaa", "bbb aaa"}) {
            const UID story = host::NewStory(m_db);
            InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(0, WideString(std::u16string(text, text + std::strlen(text))));
            m_stories.push_back(story);
        }
        // Each word is set in the family its letter names; the first word of
        // the first story in style "Bold".
        for (UID story : m_stories) {
            InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
            // Words are three letters and a space, so they start at 0, 4 and 8. The bound keeps a
            // whole word inside the text: in "bbb aaa" the starts are 0 and 4.
            for (int32_t at = 0; at + 3 <= model->TotalLength(); at += 4) {
                const char* family = model->Copy(at, 1)->GetText() == WideString(u"a") ? "Alpha" : "Beta";
                AttributeBossList list;
                list.ApplyAttribute(Family(family));
                // One Alpha word in Bold is enough to tell a find by family from a find by family
                // and style.
                if (story == m_stories[0] && at == 0)
                    list.ApplyAttribute(Style("Bold"));
                // Only the three letters get the override, not the space after them, so two words'
                // runs never touch and the engine cannot join them into one.
                InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(
                                                   model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)))
                    ->ApplyOverrides(at, 3, list);
            }
        }
    }
    void TearDown() override
    {
        // Left to the member's destructor, the list would be released only after the host has shut
        // down.
        m_families = InterfacePtr<IFontFamilyList>();
        InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
            ->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // The attribute holds a UID from this document's own family list, so the same name gives a
    // value equal to the one SetUp put on the text.
    InterfacePtr<IZelUnknown> Family(const char* name)
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(m_families->GetFontFamilyUID(name, 1));
        return a;
    }
    // A style is given by name alone and needs no document, unlike a family.
    static InterfacePtr<IZelUnknown> Style(const char* name)
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontStyleBoss, IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrFont>(a, ITextAttrFont::kDefaultIID)->Set(ZelString(name), {});
        return a;
    }
    // The settings through the two commands, as a caller that replaces a font does.
    void Set(const char* findFamily, const char* findStyle, const char* changeFamily)
    {
        InterfacePtr<ICommand> attrs(CmdUtils::CreateCommand(kFindChangeAttributesCmdBoss));
        InterfacePtr<IFindChangeAttributesData> data(attrs, IFindChangeAttributesData::kDefaultIID);
        data->ResetFindAttributes(), data->ResetChangeAttributes(), data->ResetFindStyle(), data->ResetChangeStyle();
        AttributeBossList find, change;
        find.ApplyAttribute(Family(findFamily));
        // With a null style the find list holds the family only, so runs of that family match
        // whatever their style.
        if (findStyle)
            find.ApplyAttribute(Style(findStyle));
        change.ApplyAttribute(Family(changeFamily));
        // Each Prepare call clears its list, so it comes before the setter that fills it.
        data->PrepareFind();
        data->SetDataBase(m_db);
        data->SetFindAttributes(find);
        data->PrepareChange();
        data->SetChangeAttributes(change);
        // A failed assertion in this helper returns from Set only; the test that called it carries
        // on and would then run with older settings.
        ASSERT_EQ(CmdUtils::ProcessCommand(attrs), 0);
        InterfacePtr<ICommand> options(CmdUtils::CreateCommand(kFindChangeOptionsCmdBoss));
        InterfacePtr<IFindChangeOptionsData>(options, IFindChangeOptionsData::kDefaultIID)->Set(FindChangeOptions{});
        ASSERT_EQ(CmdUtils::ProcessCommand(options), 0);
    }
    // Per word of each story, the first letter of its family's name.
    std::string Families()
    {
        // For the text as SetUp leaves it this builds "ABA/BA/": three words of the first story, a
        // slash, two words of the second, a slash.
        std::string out;
        for (UID story : m_stories) {
            InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
            InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
            for (int32_t at = 0; at + 3 <= model->TotalLength(); at += 4) {
                InterfacePtr<ITextAttrUID> uid(
                    static_cast<ITextAttrUID*>(access->QueryAttributeAt(at, at + 3, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
                // A word without a family attribute falls back to kInvalidUID, and one whose
                // family cannot be found shows as "?", so a lost attribute is visible in the
                // string.
                InterfacePtr<IFontFamily> family(m_db, uid ? uid->Get() : kInvalidUID, IFontFamily::kDefaultIID);
                out += family ? family->GetFamilyName().GetPlatformString().substr(0, 1) : "?";
            }
            out += '/';
        }
        return out;
    }
    // A new engine each time is enough, since it keeps nothing between calls and reads the
    // session's settings.
    int32_t ChangeAll(int32_t* count)
    {
        InterfacePtr<IFindChangeEngine> engine(CreateObjectTyped<IFindChangeEngine>(kFindChangeEngineBoss));
        return engine->ChangeAll(count);
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    InterfacePtr<IFontFamilyList> m_families;
    std::vector<UID> m_stories;
};

TEST_F(FindChange, RunsInAFamilyChangeOverEveryStoryAsOneStep)
{
    ASSERT_EQ(Families(), "ABA/BA/");
    struct Case {
        const char* what;
        const char* family;
        const char* style;
        const char* change;
        int32_t status, count;
        const char* after;
    };
    // The count is of runs, not stories: Alpha is on two words of the first story and one of the
    // second, which makes 3. Asking for Bold as well leaves only the first word, so 1. Each case
    // starts from "ABA/BA/", because a change is undone before the next one.
    const Case kCases[] = {
        {"by family", "Alpha", nullptr, "Gamma", IFindChangeEngine::kChanged, 3, "GBG/BG/"},
        {"by family and style", "Alpha", "Bold", "Gamma", IFindChangeEngine::kChanged, 1, "GBA/BA/"},
        {"a style nobody uses", "Beta", "Bold", "Gamma", IFindChangeEngine::kNothingFound, 0, "ABA/BA/"},
        {"a family nobody uses", "Delta", nullptr, "Gamma", IFindChangeEngine::kNothingFound, 0, "ABA/BA/"},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Set(c.family, c.style, c.change);
        // Taken after Set, so that whatever its two commands do to the undo count is not charged
        // to the change.
        const int32_t steps = cmds->GetUndoCount();
        // Starts at -1 so that a count of 0 shows the engine wrote it.
        int32_t count = -1;
        EXPECT_EQ(ChangeAll(&count), c.status);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(Families(), c.after);
        // A find without a match makes no step, so an Undo here would reach back to something
        // older.
        if (c.count > 0) {
            EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "one step";
            ASSERT_EQ(cmds->Undo(), 0);
            EXPECT_EQ(Families(), "ABA/BA/");
        }
    }
}

TEST_F(FindChange, NothingIsSearchedWithoutADocument)
{
    int32_t count = -1;
    // No command has run yet, so the settings hold neither a database nor a find list.
    EXPECT_EQ(ChangeAll(&count), IFindChangeEngine::kNotSearched) << "nothing set yet";
    EXPECT_EQ(count, 0);
    // Has to be processed while the document is open, so that the settings name a real database
    // and a full find list; only the closing is then left to stop the search.
    Set("Alpha", nullptr, "Gamma");
    InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
        ->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    m_families = InterfacePtr<IFontFamilyList>();
    // The settings still hold the closed document's number, but the database table no longer gives
    // a database for it.
    EXPECT_EQ(ChangeAll(&count), IFindChangeEngine::kNotSearched) << "the document closed since";
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(handler->New(&m_document), 0); // for TearDown
}

} // namespace
