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
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

// Runs hyperlink and destination commands against a small two-page document and compares the data
// base's stored records before and after. The fixture fills one model that the tests share as a
// starting point: a linked source, a spare source, a URL destination and a page destination.
// Commands mostly go through Run, which returns the command's result and clears the global error;
// Stored gives the image to compare. The tests cover refused requests, the read faces, undo and
// redo of single steps, and a random run that checks the model's destination index against a plain
// walk.
class HyperlinkFaceTest : public host::fixtures::HostDocumentTest {
protected:
    void SetUp() override
    {
        // Two spreads, so that the page list has an index 0 and an index 1 to point page
        // destinations at.
        NewPageSpread();
        NewPageSpread();
        InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
        m_page0 = pages->GetNthPageUID(0);
        m_page1 = pages->GetNthPageUID(1);
        m_workspace = InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace();
        InterfacePtr<IDocHyperlinks> model(m_db, m_workspace, IDocHyperlinks::kDefaultIID);
        // The model is filled by direct calls here, not through commands, so the transaction is
        // opened and closed by hand.
        m_db->BeginTransaction("Hyperlink");
        const UID story = host::NewStory(m_db);
        InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(0, WideString(u"some linked text"));
        m_destination = model->NewURLDestination(WideString(u"site"), ZelString("https://example.test/"));
        // The ranges count characters of "some linked text" with the end left out: 5 to 11 is
        // "linked", 12 to 16 below is "text".
        m_source = model->NewTextSource(WideString(u"src"), story, 5, 11);
        m_spare = model->NewTextSource(WideString(u"spare"), story, 12, 16);
        m_link = model->NewHyperlink(WideString(u"link"), m_source, m_destination, {});
        m_pageDest = model->NewPageDestination(WideString(u"first"), {m_page0, 1, 0.0});
        m_db->EndTransaction();
    }
    // Processes one command on the given items; fill sets its other data and may be left out. Zero
    // is success, and the tests take anything else as a refusal.
    int32_t Run(ClassID cls, std::vector<UID> items, const std::function<void(ICommand*)>& fill = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(cls));
        cmd->SetItemList(UIDList(m_db, std::move(items)));
        if (fill)
            fill(cmd);
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        // A refused command may leave a global error behind. It is cleared after the result is
        // taken, so that it can't spoil the next command.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    // The stored records, compared as a whole: a record added, lost, given another class or
    // changed by one byte makes two images differ. Pending changes are written back first, since
    // otherwise the image could miss what is so far only in memory.
    std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>> Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }

    // A page destination command's data: name, page, zoom kind and factor.
    std::function<void(ICommand*)> PageData(const char* name, UID page, int32_t kind, double factor)
    {
        // The returned function runs after PageData has ended, so it captures by copy. Of the name
        // only the pointer is copied, so callers must pass text that lives on, as string literals
        // do.
        return [=, this](ICommand* c) {
            InterfacePtr<IHyperlinkNameData>(c, IHyperlinkNameData::kDefaultIID)->Set(ZelString(name));
            InterfacePtr<IUIDData>(c, IUIDData::kDefaultIID)->Set(UIDRef(m_db, page));
            InterfacePtr<IIntData>(c, IIntData::kDefaultIID)->Set(kind);
            InterfacePtr<IRealData>(c, IRealData::kDefaultIID)->Set(factor);
        };
    }
    std::function<void(ICommand*)> NameAndURL(const char* name, const char* url)
    {
        return [=](ICommand* c) {
            InterfacePtr<IHyperlinkNameData>(c, IHyperlinkNameData::kDefaultIID)->Set(ZelString(name));
            // The string data is asked for and skipped when absent, so one filler serves commands
            // with a URL and commands that take a name alone.
            if (InterfacePtr<IStringData> data{c, IStringData::kDefaultIID})
                data->Set(ZelString(url));
        };
    }
    // Puts a destination into one line so that a test can compare it with a single string: class
    // number, name, then page and zoom or the URL. The fixture's page destination gives the page
    // class number followed by " first page 0 zoom 1 0.000000".
    std::string Described(UID dest)
    {
        InterfacePtr<IHyperlinkDestObject> face(m_db, dest, IHyperlinkDestObject::kDefaultIID);
        InterfacePtr<IHyperlinkPageDestData> page(m_db, dest, IHyperlinkPageDestData::kDefaultIID);
        // A deleted destination no longer yields its face; "gone" is the text the delete case
        // expects.
        if (!face)
            return "gone";
        ZelString name, url;
        face->GetName(&name);
        face->GetDescription(&url);
        std::string text = std::to_string(face->GetDestinationClass().Get()) + " " + name.GetPlatformString();
        // The page data is read for a page destination alone, as other destinations need not have
        // that interface. A page that is neither of the fixture's two shows as -1, and
        // std::to_string writes six decimals, so 1.5 becomes 1.500000.
        if (face->GetDestinationClass() == kPageDestinationClass)
            text += " page " + std::to_string(page->GetPageUID() == m_page0 ? 0 : page->GetPageUID() == m_page1 ? 1 : -1) +
                    " zoom " + std::to_string(page->GetZoomKind()) + " " + std::to_string(page->GetZoomFactor());
        else
            text += " " + url.GetPlatformString();
        return text;
    }

    UID m_page0 = kInvalidUID, m_page1 = kInvalidUID, m_pageDest = kInvalidUID;
    // m_source is in use by m_link, while m_spare starts with no hyperlink, which lets the tests
    // tell a used source from a free one.
    UID m_workspace = kInvalidUID, m_destination = kInvalidUID, m_source = kInvalidUID, m_spare = kInvalidUID,
        m_link = kInvalidUID;
};

TEST_F(HyperlinkFaceTest, BadRequestsFailAndChangeNothing)
{
    const struct {
        const char* what;
        ClassID cls;
        // The command's item list. In the first case the spare source could be deleted by itself,
        // but m_source is still used by m_link, so the whole list must be refused and the spare
        // must stay too.
        std::vector<UID> items;
        std::function<void(ICommand*)> fill;
    } kCases[] = {
        {"a source still used by a hyperlink", kDeleteSourcesCmdBoss, {m_spare, m_source}, {}},
        {"a hyperlink over a destination", kNewHyperlinkCmdBoss, {m_destination},
         [&](ICommand* c) {
             // The destination given is a good one; what is wrong is the item list, which names a
             // destination where the hyperlink's source belongs.
             InterfacePtr<IHyperlinkCmdData>(c, IHyperlinkCmdData::kDefaultIID)->SetDestinationAndName(UIDRef(m_db, m_destination), WideString(u"x"));
         }},
        {"a hyperlink to a source as its destination", kNewHyperlinkCmdBoss, {m_spare},
         [&](ICommand* c) {
             // The other way round: the spare source is a good item, but the destination given is
             // itself a source.
             InterfacePtr<IHyperlinkCmdData>(c, IHyperlinkCmdData::kDefaultIID)->SetDestinationAndName(UIDRef(m_db, m_source), WideString(u"x"));
         }},
        {"deleting a destination as a hyperlink", kDeleteHyperlinksCmdBoss, {m_destination}, {}},
        {"moving a hyperlink to a destination as its source", kChangeHyperlinksCmdBoss, {m_link},
         [&](ICommand* c) { InterfacePtr<IUIDData>(c, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_destination)); }},
        {"a URL destination without a URL", kNewURLDestinationCmdBoss, {m_workspace}, {}},
        {"nothing to delete", kDeleteHyperlinksCmdBoss, {}, {}},
        {"a page destination on a story", kNewPageDestinationCmdBoss, {m_workspace},
         PageData("p", m_source, 0, 1.0)},
        {"a page destination without a page", kNewPageDestinationCmdBoss, {m_workspace},
         PageData("p", kInvalidUID, 0, 1.0)},
        {"a page destination changed to a story", kChangePageDestinationCmdBoss, {m_pageDest},
         PageData("", m_source, 0, 1.0)},
        {"a URL destination changed as a page", kChangePageDestinationCmdBoss, {m_destination},
         PageData("", m_page1, 0, 1.0)},
        {"a page destination given a URL", kChangeURLDestinationCmdBoss, {m_pageDest},
         NameAndURL("", "https://x.test/")},
        {"a destination renamed to nothing", kRenameDestinationCmdBoss, {m_destination}, NameAndURL("", "")},
        {"a hyperlink deleted as a destination", kDeleteDestinationsCmdBoss, {m_link}, {}},
    };
    for (const auto& c : kCases) {
        // Taken afresh for each case, so that a change is reported under the case that made it.
        const auto before = Stored();
        EXPECT_NE(Run(c.cls, c.items, c.fill), 0) << c.what;
        EXPECT_TRUE(Stored() == before) << c.what;
    }
}

// Reads the fixture's hyperlink through the list and object faces, then changes the model by
// commands and expects the same face, without asking for it again, to show the change.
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
    // The URL icon is expected because the link's destination is the fixture's URL destination.
    EXPECT_EQ(icon, IHyperlinkObject::kURLIcon);
    WideString unique(u"link");
    // The string is both input and answer: "link" is taken by the fixture's hyperlink, so it comes
    // back as "link 1".
    list->GetUniqueHyperlinkName(&unique, 0);
    EXPECT_EQ(unique.GetUTF8(), "link 1");
    unique = WideString(u"src");
    // Source names are checked against the sources, where "src" is taken, so the answer is "src
    // 1".
    list->GetUniqueSourceName(&unique, 0);
    EXPECT_EQ(unique.GetUTF8(), "src 1");

    // Delete the hyperlink and then its source: one step each, undone to
    // the same bytes.
    const auto before = Stored();
    // The hyperlink has to go first: a source still used by a hyperlink is refused, as the first
    // bad request above shows.
    ASSERT_EQ(Run(kDeleteHyperlinksCmdBoss, {m_link}), 0);
    ASSERT_EQ(Run(kDeleteSourcesCmdBoss, {m_source}), 0);
    EXPECT_EQ(list->GetHyperlinkCount(), 0);
    // One of the two sources is deleted, so the spare one is left.
    EXPECT_EQ(InterfacePtr<IDocHyperlinks>(m_db, m_workspace, IDocHyperlinks::kDefaultIID)->CountSources(), 1);
    // Two commands take two undos, in reverse: the source comes back first, then the hyperlink
    // that refers to it.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(Stored() == before);
}

// Each destination command is one step: undone to the bytes before it,
// redone to those after; a deleted destination's hyperlinks keep their
// source and lose their destination in the same step.
TEST_F(HyperlinkFaceTest, DestinationCommandsAreOneStepEach)
{
    const std::string kURL = std::to_string(kURLDestinationClass.Get());
    const std::string kPage = std::to_string(kPageDestinationClass.Get());
    EXPECT_EQ(Described(m_pageDest), kPage + " first page 0 zoom 1 0.000000");
    // Set in the loop once the new destination exists. The table's function reads it by reference,
    // because its UID isn't known when the table is built.
    UID made = kInvalidUID;
    const struct {
        const char* what;
        ClassID cls;
        // Functions rather than values, so that the loop gets the UIDs when a case runs.
        std::function<std::vector<UID>()> items;
        std::function<void(ICommand*)> fill;
        std::function<UID()> shown;
        // The text Described must give after the command. An unnamed new destination has two
        // spaces after the class number, because the empty name stands between them. In a change,
        // an empty name keeps the old one: "first" stays when page and zoom change, while "again"
        // replaces it.
        std::string after;
    } kCases[] = {
        {"new page destination", kNewPageDestinationCmdBoss, [&] { return std::vector<UID>{m_workspace}; },
         PageData("", m_page1, 0, 0.0), [&] { return made; }, kPage + "  page 1 zoom 0 0.000000"},
        {"page and zoom changed", kChangePageDestinationCmdBoss, [&] { return std::vector<UID>{m_pageDest}; },
         PageData("", m_page1, 0, 1.5), [&] { return m_pageDest; }, kPage + " first page 1 zoom 0 1.500000"},
        {"page destination renamed with its change", kChangePageDestinationCmdBoss,
         [&] { return std::vector<UID>{m_pageDest}; }, PageData("again", m_page0, 4, 1.0), [&] { return m_pageDest; },
         kPage + " again page 0 zoom 4 1.000000"},
        {"URL changed", kChangeURLDestinationCmdBoss, [&] { return std::vector<UID>{m_destination}; },
         NameAndURL("", "https://other.test/"), [&] { return m_destination; }, kURL + " site https://other.test/"},
        {"renamed", kRenameDestinationCmdBoss, [&] { return std::vector<UID>{m_pageDest}; }, NameAndURL("Top", ""),
         [&] { return m_pageDest; }, kPage + " Top page 0 zoom 1 0.000000"},
        {"deleted", kDeleteDestinationsCmdBoss, [&] { return std::vector<UID>{m_destination}; }, {},
         [&] { return m_destination; }, "gone"},
    };
    InterfacePtr<IHyperlinkObject> link(m_db, m_link, IHyperlinkObject::kDefaultIID);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto before = Stored();
        // The command is driven here and not by Run, because its item list is read after it was
        // processed.
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(c.cls));
        cmd->SetItemList(UIDList(m_db, c.items()));
        if (c.fill)
            c.fill(cmd);
        ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
        // After processing, the item list holds the destination that was made in place of the
        // workspace it was given.
        if (c.cls == kNewPageDestinationCmdBoss)
            made = (*cmd->GetItemList())[0];
        EXPECT_EQ(Described(c.shown()), c.after);
        // The hyperlink outlives its destination: it keeps its source and points at nothing, all
        // within the one command.
        if (c.cls == kDeleteDestinationsCmdBoss) {
            EXPECT_EQ(link->GetDestinationUID(), kInvalidUID);
            EXPECT_EQ(link->GetSourceUID(), m_source);
        }
        // The image after the command is taken before the undo, so that the redo has something to
        // be compared with.
        const auto after = Stored();
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_TRUE(Stored() == before);
        ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
        EXPECT_TRUE(Stored() == after);
        // Leaves the document as the fixture made it, so cases don't build on each other: the
        // rename case still expects page 0 and zoom 1, although earlier cases changed both.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
    // The delete was the last case, and its undo must have given the hyperlink its destination
    // back.
    EXPECT_EQ(link->GetDestinationUID(), m_destination);
}

// The model's index of each destination's hyperlinks answers what a walk
// of every hyperlink finds, through random creates, retargets and deletes
// of hyperlinks and destinations, their undo and redo, and sequences
// aborted half way; with hyperlinks kept read, and with each one read
// again from its record whenever it is asked for.
TEST_F(HyperlinkFaceTest, TheDestinationIndexFollowsEveryChange)
{
    // The second pass goes on with the document as the first one left it, now with no bosses kept.
    for (const size_t kept : {host::DataBase::kKeptBosses, size_t(0)}) {
        SCOPED_TRACE("kept bosses " + std::to_string(kept));
        auto* db = static_cast<host::DataBase*>(m_db);
        db->SetKeptBosses(kept);
        InterfacePtr<IDocHyperlinks> model(m_db, m_workspace, IDocHyperlinks::kDefaultIID);
        std::vector<UID> destinations{m_destination, m_pageDest}; // deleted ones stay to be asked about
        // Fixed seeds make each pass repeat the same choices, so a failing step number can be
        // reached again.
        std::mt19937 random(kept == 0 ? 7 : 64);
        // The list must not be empty, as the remainder by zero is undefined. Lists of hyperlinks
        // are therefore tested before a pick, and liveDestinations holds at least the invalid UID.
        auto pick = [&](const std::vector<UID>& from) { return from[random() % from.size()]; };
        auto hyperlinks = [&] {
            std::vector<UID> links;
            for (int32_t i = 0; i < model->CountHyperlinks(); ++i)
                links.push_back(model->GetHyperlink(i));
            return links;
        };
        auto liveDestinations = [&] {
            // The invalid UID is among the choices, so hyperlinks are also made without a
            // destination or asked to lose the one they have.
            std::vector<UID> live{kInvalidUID};
            for (int32_t i = 0; i < model->CountDestinations(); ++i)
                live.push_back(model->GetDestination(i));
            return live;
        };
        auto retarget = [&](std::vector<UID> links, UID to) {
            return Run(kChangeHyperlinksCmdBoss, std::move(links), [&](ICommand* c) {
                InterfacePtr<IHyperlinkCmdData>(c, IHyperlinkCmdData::kDefaultIID)->SetDestination(UIDRef(m_db, to));
            });
        };
        for (int step = 0; step < 400; ++step) {
            const std::vector<UID> links = hyperlinks();
            // Nine equal chances: creating a hyperlink has two of them, each other action one,
            // with redo as the default.
            switch (random() % 9) {
            case 0:
                // The new destination is taken from the end of the model's list, so this relies on
                // new ones being appended.
                if (Run(kNewURLDestinationCmdBoss, {m_workspace}, NameAndURL("", "https://example.test/more")) == 0)
                    destinations.push_back(model->GetDestination(model->CountDestinations() - 1));
                break;
            case 1:
            case 2:
                (void)Run(kNewHyperlinkCmdBoss, {random() % 2 ? m_source : m_spare}, [&](ICommand* c) {
                    InterfacePtr<IHyperlinkCmdData>(c, IHyperlinkCmdData::kDefaultIID)
                        ->SetDestinationAndName(UIDRef(m_db, pick(liveDestinations())), WideString(u"made"));
                });
                break;
            case 3:
                // Both picks may give the same hyperlink, so a list that names one twice is tried
                // as well.
                if (!links.empty())
                    (void)retarget({pick(links), pick(links)}, pick(liveDestinations()));
                break;
            case 4:
                if (!links.empty())
                    (void)Run(kDeleteHyperlinksCmdBoss, {pick(links)});
                break;
            case 5:
                // The invalid UID may be picked here too; then there is nothing to delete and the
                // step does nothing.
                if (const UID gone = pick(liveDestinations()); gone != kInvalidUID)
                    (void)Run(kDeleteDestinationsCmdBoss, {gone});
                break;
            case 6: {
                // Changes put back by an aborted sequence.
                CmdUtils::SequenceContext sequence(ZelString("Aborted"));
                // The new target may be the very destination deleted next, so the abort may have
                // to put back both changes to one hyperlink.
                if (!links.empty())
                    (void)retarget({pick(links)}, pick(liveDestinations()));
                if (const UID gone = pick(liveDestinations()); gone != kInvalidUID)
                    (void)Run(kDeleteDestinationsCmdBoss, {gone});
                sequence.Abort();
                break;
            }
            // The result is ignored, as there may be nothing to undo at this step; the same goes
            // for redo.
            case 7:
                (void)Utils<ICmdUtils>()->Undo();
                break;
            default:
                (void)Utils<ICmdUtils>()->Redo();
                break;
            }
            // Undo, redo and the aborted sequence don't go through Run, so an error they leave is
            // cleared here.
            ErrorUtils::ZelSetGlobalErrorCode(0);
            // Asked about only now and then, so that several changes wait
            // for one question.
            if (random() % 3 != 0)
                continue;
            // Walked again, since links was read before this step's change.
            const std::vector<UID> walked = hyperlinks();
            for (UID d : destinations) {
                std::vector<UID> users;
                for (UID link : walked)
                    if (InterfacePtr<IHyperlink>(m_db, link, IHyperlink::kDefaultIID)->GetDestination() == d)
                        users.push_back(link);
                // The index is expected to answer in ascending UID order, while the walk follows
                // the model's order.
                std::sort(users.begin(), users.end());
                ASSERT_EQ(model->HyperlinksTo(d), users) << "step " << step << ", destination " << d.Get();
            }
        }
        // Puts the usual number back so that the setting doesn't outlast its pass.
        db->SetKeptBosses(host::DataBase::kKeptBosses);
    }
}

} // namespace
