// The composer strand over a real story. With the strand's classes
// registered from this library (the cache they tell is this binary's own
// composer context): typing, deleting, replacing and restyling through the
// host's commands, each undone and redone, leave the break records so that
// the next composition of the paragraph equals a fresh one; a story whose
// document goes is forgotten. With the module loaded: every new story gets
// one composer strand, and a document stored without them gets one on each
// story when it is opened, and nothing more on the next open.
#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/breaks/ScriptedParagraph.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/strand/ComposerStrand.h"
#include "Required/Linwright/strand/testing/StrandClasses.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IStorySignalData.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace linwright::test {
namespace {

using Shape = std::vector<std::tuple<int, double, double, int>>; // position, W, P, class
Shape Of(const BreakRecordStore& store)
{
    Shape shape;
    for (const BreakRecord& r : store.Records())
        shape.emplace_back(r.position, r.width, r.spaceWidth, r.cls);
    return shape;
}

// A host (its parts, then either the strand's classes from this library or
// the built module) with one new document.
enum class With { kHostAlone, kStrandClasses, kModule };
class Ground {
public:
    explicit Ground(With with)
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        if (with == With::kModule) {
            const host::LoadResult r = m_host.LoadPlugIn(LINWRIGHT_MODULE);
            EXPECT_TRUE(r.ok) << r.error;
        } else if (with == With::kStrandClasses) {
            EXPECT_EQ(m_host.RegisterHostPart(RegisterStrandClasses), "");
        }
        EXPECT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_files->New(&m_doc), 0);
    }
    ~Ground()
    {
        Close();
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    void Close()
    {
        if (m_doc.GetDataBase())
            m_files->Close(m_doc, 0, kFalse, kTrue);
        m_doc = UIDRef();
    }
    IDataBase* DB() { return m_doc.GetDataBase(); }
    // Closes the document and opens the file in its place.
    void Open(const std::string& path)
    {
        Close();
        ASSERT_EQ(m_files->Open(SysFile(path), &m_doc), 0);
    }
    // A story made by the host's new-story command.
    UID NewStory()
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        if (!cmd)
            return kInvalidUID;
        cmd->SetTargetDataBase(DB());
        if (CmdUtils::ProcessCommand(cmd) != 0 || !cmd->GetItemList() || cmd->GetItemList()->Length() != 1)
            return kInvalidUID;
        return (*cmd->GetItemList())[0];
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
};

int32_t Process(ICommand* made)
{
    InterfacePtr<ICommand> cmd(made);
    return cmd ? CmdUtils::ProcessCommand(cmd) : 1;
}

std::u16string TextOf(ITextModel* model)
{
    WideString text;
    model->GetText(0, model->TotalLength(), &text);
    return text.Get();
}

// The cache's view of one story: its paragraph (the whole story, scripted
// from the story's text), the composer context's store and a composition
// (every record made or measured again) compared with a fresh one.
class StrandCache : public ::testing::Test {
protected:
    StrandCache() : m_context(AcquireComposerContext()) {}
    ~StrandCache() override
    {
        m_model = {};
        m_ground.Close();
        ReleaseComposerContext();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_context);
        m_story = m_ground.NewStory();
        m_model = InterfacePtr<ITextModel>(m_ground.DB(), m_story, ITextModel::kDefaultIID);
        ASSERT_TRUE(m_model);
        std::u16string words;
        for (int i = 0; i < 30; ++i)
            words += i % 3 == 0 ? u"paragraph " : i % 3 == 1 ? u"of " : u"records ";
        ASSERT_EQ(Process(m_model->CreateInsertCmd(0, WideString(words))), 0);
    }
    BreakRecordStore& Store() { return m_context->Store(); }
    StoryIdentity Identity() const { return ComposerStoryIdentity(m_ground.DB(), m_story); }
    // Composes the paragraph with the cache as it stands; whether it equals
    // a fresh composition of the story's text now.
    ::testing::AssertionResult ComposesFresh()
    {
        m_paragraph.text = TextOf(m_model);
        Store().Prepare(Identity(), &m_paragraph, 0, true, 0, 0);
        EnsureAll(Store());
        Store().FinishParagraph();
        ScriptedParagraph again;
        again.text = m_paragraph.text;
        BreakRecordStore fresh;
        fresh.Prepare(Identity(), &again, 0, true, 0, 0);
        EnsureAll(fresh);
        if (Of(Store()) == Of(fresh))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the cached records differ from a fresh composition";
    }
    bool Forgotten() { return Store().Records().size() <= 1; }

    ComposerContext* m_context;
    mutable Ground m_ground{With::kStrandClasses};
    UID m_story = kInvalidUID;
    InterfacePtr<ITextModel> m_model;
    ScriptedParagraph m_paragraph;
};

TEST_F(StrandCache, EveryEditUndoneAndRedoneComposesAsAFreshParagraph)
{
    struct Case {
        const char* what;
        int32_t at, count;
        const char16_t* text; // null: a new point size over the range
    };
    const Case kCases[] = {
        {"typing a letter inside a word", 12, 0, u"x"},
        {"typing a word at the start", 0, 0, u"new "},
        {"deleting across a break", 8, 6, u""},
        {"replacing a word", 20, 3, u"many"},
        {"restyling a stretch", 30, 12, nullptr},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ComposesFresh());
        ASSERT_FALSE(Forgotten());
        if (c.text) {
            ASSERT_EQ(Process(c.count == 0 ? m_model->CreateInsertCmd(c.at, WideString(c.text))
                                           : m_model->CreateReplaceCmd(c.at, c.count, WideString(c.text))),
                      0);
        } else {
            InterfacePtr<ITextAttrRealNumber> size(
                static_cast<ITextAttrRealNumber*>(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
            ASSERT_TRUE(size);
            size->Set(17);
            Utils<ITextAttrUtils> attrs;
            InterfacePtr<ICommand> apply(attrs->MakeApplyAttributesCmd(m_model, c.at, c.count, 0, 0));
            InterfacePtr<IAttributeListData> list(apply, IAttributeListData::kDefaultIID);
            ASSERT_TRUE(list);
            list->GetAttributeList()->ApplyAttribute(size);
            ASSERT_EQ(CmdUtils::ProcessCommand(apply), 0);
            bool dirty = false;
            for (const BreakRecord& r : Store().Records())
                dirty = dirty || r.Dirty();
            EXPECT_TRUE(dirty) << "the records over the restyled stretch are measured again";
        }
        EXPECT_TRUE(ComposesFresh()) << "after the edit";
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_TRUE(Forgotten()) << "the undo was heard";
        EXPECT_TRUE(ComposesFresh()) << "after its undo";
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_TRUE(ComposesFresh()) << "after its redo";
    }
}

TEST_F(StrandCache, EditsOfAnotherStoryKeepTheRecordsAndAStoryWhoseDocumentGoesIsForgotten)
{
    ASSERT_TRUE(ComposesFresh());
    const UID other = m_ground.NewStory();
    InterfacePtr<ITextModel> second(m_ground.DB(), other, ITextModel::kDefaultIID);
    ASSERT_TRUE(second);
    ASSERT_EQ(Process(second->CreateInsertCmd(0, WideString(u"elsewhere "))), 0);
    EXPECT_TRUE(ComposesFresh());
    EXPECT_EQ(Store().Measured(), 0) << "nothing was measured again";
    second = {};
    m_model = {};
    m_ground.Close();
    EXPECT_TRUE(Forgotten());
}

// The module's responders on a real host.
TEST(ComposerStrands, EveryNewStoryGetsOneComposerStrand)
{
    Ground ground(With::kModule);
    for (int i = 0; i < 2; ++i) {
        const UID story = ground.NewStory();
        InterfacePtr<ITextModel> model(ground.DB(), story, ITextModel::kDefaultIID);
        ASSERT_TRUE(model);
        InterfacePtr<IZelUnknown> strand(model->QueryStrand(kComposerStrandBoss, IStrand::kDefaultIID));
        EXPECT_TRUE(strand);
        EXPECT_EQ(model->CountStrands(), 4) << "the host's three and the composer's";
    }
}

// A document stored without composer strands (here: by a host without the
// plug-in) gets one on each story when it is opened, also on stories with
// text; stored again with them, the next open adds nothing.
TEST(ComposerStrands, AnOpenedDocumentWithoutThemGetsOneOnEveryStoryOnce)
{
    win32::TempFolder folder;
    const std::string first = folder.Path() + "/without.doc", second = folder.Path() + "/with.doc";
    std::vector<UID> stories;
    {
        Ground ground(With::kHostAlone);
        for (const char16_t* text : {u"", u"text in a story\r"}) {
            stories.push_back(ground.NewStory());
            InterfacePtr<ITextModel> model(ground.DB(), stories.back(), ITextModel::kDefaultIID);
            ASSERT_TRUE(model);
            if (*text) {
                ASSERT_EQ(Process(model->CreateInsertCmd(0, WideString(text))), 0);
            }
            EXPECT_EQ(model->CountStrands(), 3);
        }
        ASSERT_TRUE(ground.DB()->SaveAs(SysFile(first)));
    }
    Ground ground(With::kModule);
    auto strandsOf = [&](UID story) {
        InterfacePtr<ITextModel> model(ground.DB(), story, ITextModel::kDefaultIID);
        InterfacePtr<IZelUnknown> strand(model ? model->QueryStrand(kComposerStrandBoss, IStrand::kDefaultIID) : nullptr);
        return std::make_pair(strand != nullptr, model ? model->CountStrands() : -1);
    };
    ground.Open(first);
    for (UID story : stories)
        EXPECT_EQ(strandsOf(story), std::make_pair(true, 4));
    Utils<ICmdUtils> cmds;
    EXPECT_EQ(cmds->GetUndoCount(), 0) << "the strands belong to the opening, not to an undo step";
    ASSERT_TRUE(ground.DB()->SaveAs(SysFile(second)));
    ground.Open(second);
    for (UID story : stories)
        EXPECT_EQ(strandsOf(story), std::make_pair(true, 4));
}

} // namespace
} // namespace linwright::test
