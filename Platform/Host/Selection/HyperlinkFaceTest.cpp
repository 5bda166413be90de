// The hyperlink commands refuse what would lose or corrupt data: each bad
// request fails and leaves the document's stored bytes as they were; the
// faces read the one model.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHyperlinkModel.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class HyperlinkFaceTest : public host::fixtures::HostDocumentTest {
protected:
    void SetUp() override
    {
        m_workspace = InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace();
        InterfacePtr<IDocHyperlinks> model(m_db, m_workspace, IDocHyperlinks::kDefaultIID);
        m_db->BeginTransaction("Hyperlink");
        const UID story = host::NewStory(m_db);
        InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(0, WideString(u"some linked text"));
        m_destination = model->NewURLDestination(WideString(u"site"), ZelString("https://example.test/"));
        m_source = model->NewTextSource(WideString(u"src"), story, 5, 11);
        m_spare = model->NewTextSource(WideString(u"spare"), story, 12, 16);
        m_link = model->NewHyperlink(WideString(u"link"), m_source, m_destination, {});
        m_db->EndTransaction();
    }
    int32_t Run(ClassID cls, std::vector<UID> items, const std::function<void(ICommand*)>& fill = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(cls));
        cmd->SetItemList(UIDList(m_db, std::move(items)));
        if (fill)
            fill(cmd);
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>> Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }

    UID m_workspace = kInvalidUID, m_destination = kInvalidUID, m_source = kInvalidUID, m_spare = kInvalidUID,
        m_link = kInvalidUID;
};

TEST_F(HyperlinkFaceTest, BadRequestsFailAndChangeNothing)
{
    const struct {
        const char* what;
        ClassID cls;
        std::vector<UID> items;
        std::function<void(ICommand*)> fill;
    } kCases[] = {
        {"a source still used by a hyperlink", kDeleteSourcesCmdBoss, {m_spare, m_source}, {}},
        {"a hyperlink over a destination", kNewHyperlinkCmdBoss, {m_destination},
         [&](ICommand* c) {
             InterfacePtr<IHyperlinkCmdData>(c, IHyperlinkCmdData::kDefaultIID)->SetDestinationAndName(UIDRef(m_db, m_destination), WideString(u"x"));
         }},
        {"a hyperlink to a source as its destination", kNewHyperlinkCmdBoss, {m_spare},
         [&](ICommand* c) {
             InterfacePtr<IHyperlinkCmdData>(c, IHyperlinkCmdData::kDefaultIID)->SetDestinationAndName(UIDRef(m_db, m_source), WideString(u"x"));
         }},
        {"deleting a destination as a hyperlink", kDeleteHyperlinksCmdBoss, {m_destination}, {}},
        {"moving a hyperlink to a destination as its source", kChangeHyperlinksCmdBoss, {m_link},
         [&](ICommand* c) { InterfacePtr<IUIDData>(c, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_destination)); }},
        {"a URL destination without a URL", kNewURLDestinationCmdBoss, {m_workspace}, {}},
        {"nothing to delete", kDeleteHyperlinksCmdBoss, {}, {}},
    };
    for (const auto& c : kCases) {
        const auto before = Stored();
        EXPECT_NE(Run(c.cls, c.items, c.fill), 0) << c.what;
        EXPECT_TRUE(Stored() == before) << c.what;
    }
}

TEST_F(HyperlinkFaceTest, TheFacesReadTheOneModelAndCommandsChangeIt)
{
    InterfacePtr<IDocHyperlinkList> list(m_db, m_workspace, IDocHyperlinkList::kDefaultIID);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetHyperlinkCount(), 1);
    UID uid;
    list->GetNthHyperlink(&uid, 0);
    EXPECT_EQ(uid, m_link);
    InterfacePtr<IHyperlinkObject> link(m_db, m_link, IHyperlinkObject::kDefaultIID);
    ZelString name;
    link->GetName(&name);
    EXPECT_EQ(name.GetPlatformString(), "link");
    int32_t icon = 0, plugin = 0;
    link->GetIcon(&icon, &plugin);
    EXPECT_EQ(icon, IHyperlinkObject::kURLIcon);
    WideString unique(u"link");
    list->GetUniqueHyperlinkName(&unique, 0);
    EXPECT_EQ(unique.GetUTF8(), "link 1");
    unique = WideString(u"src");
    list->GetUniqueSourceName(&unique, 0);
    EXPECT_EQ(unique.GetUTF8(), "src 1");

    // Delete the hyperlink and then its source: one step each, undone to
    // the same bytes.
    const auto before = Stored();
    ASSERT_EQ(Run(kDeleteHyperlinksCmdBoss, {m_link}), 0);
    ASSERT_EQ(Run(kDeleteSourcesCmdBoss, {m_source}), 0);
    EXPECT_EQ(list->GetHyperlinkCount(), 0);
    EXPECT_EQ(InterfacePtr<IDocHyperlinks>(m_db, m_workspace, IDocHyperlinks::kDefaultIID)->CountSources(), 1);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(Stored() == before);
}

} // namespace
