// Stories in a started host: a new story through its command, direct edits
// with their undo records (owned items and threads put back where they
// were), styles and overrides in runs that follow the text, threads of a
// dictionary, paragraphs, and the stored form read back or refused.
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"

#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/AttributeRuns.h"
#include "Platform/Host/Text/TextEditCmds.h"
#include "Platform/Host/Text/TextModel.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// These ids name the plug-in classes the tests bring along: an owned item without delete data, one
// with it, its delete data, and a dictionary that carries a thread. The fixture's constructor
// registers them, so NewUID and CreateObjectTyped can make objects of them. A class and its
// implementation share one number, which works because ClassID and ImplementationID are separate
// types.
constexpr ClassID kTestOwnedItem{0xfe90};
constexpr ImplementationID kTestOwnedItemImpl{0xfe90};
constexpr ClassID kTestDictionary{0xfe91};
constexpr ImplementationID kTestDictionaryImpl{0xfe91};
constexpr ImplementationID kTestThreadImpl{0xfe92};

// The item that takes no part in edits: it overrides nothing, so what COwnedItem answers holds.
// The edit and paste tests use it as the counterpart of CTestDeletingItem: its object outlives its
// character, and a paste brings no object for it.
class CTestOwnedItem : public COwnedItem {
public:
    using COwnedItem::COwnedItem;
};

// An owned item with a say in the deletion of its character: its delete
// data logs each call with the story's length at that moment, refuses the
// deletion when the item is named "refuse", and gives the delete command of
// the item's object.
constexpr ClassID kTestDeletingItem{0xfe93};
constexpr ImplementationID kTestDeletingItemImpl{0xfe93};
constexpr ClassID kTestDeleteData{0xfe99};
constexpr ImplementationID kTestDeleteDataImpl{0xfe99};
// The delete data are made inside the host while a command runs, so a test has no pointer to them;
// they report through this log. It belongs to the process, not to the fixture, so a test clears it
// before the command it wants to check.
std::vector<std::string> g_deleteLog;
// The item whose preparation refuses, compared by UID alone. A test that sets it has to put
// kInvalidUID back, or the later edits that ask an item of that UID would fail as well.
UID g_refusingItem = kInvalidUID;

// What an item does while its character is deleted, replaced or copied. The order for an edit is
// prepare, then the text goes, then collect; for a copy it is prepare, transfer, finish. One
// object serves the whole sequence, so m_item and m_story carry over from step to step.
class CTestDeleteData : public CZelImplementation<IOwnedItemDeleteData> {
public:
    explicit CTestDeleteData(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetFrameUID() override { return m_item.GetUID(); }
    // Deletion and replacement share Prepare and differ only in the word logged; an UnreplaceInfo
    // passes as the UndeleteInfo it derives from.
    void PrepareDelete(UndeleteInfo* info) override { Prepare("delete", info); }
    void PrepareReplace(UnreplaceInfo* info) override { Prepare("replace", info); }
    // Runs after the text is gone, so the length logged here is the shortened one. The delete
    // command is only handed over: the edit processes it inside its own step, which is why one
    // Undo brings back both the text and the object.
    void CollectUndoCommands(std::vector<ICommand*>& commands) override
    {
        Log("collect");
        Utils<ICmdUtils> cmds;
        ICommand* cmd = cmds->CreateCommand(kDeleteCmdBoss);
        cmd->SetItemList(UIDList(m_item.GetDataBase(), {m_item.GetUID()}));
        // No InterfacePtr holds the command here, unlike in the tests that process one themselves;
        // the reference from CreateCommand goes out with the pointer in the list.
        commands.push_back(cmd);
    }
    void RestoreTableText() override {}
    // A copy: the item's object is made again in the target, the new one
    // named from then on.
    void PrepareTransfer(const TextCopyInfo& info) override
    {
        // Log measures the story in m_story, so it must be set first. Here that is the source
        // story, which is why the copy entries read "at length 9" for "abcdefgh" and its paragraph
        // end.
        m_story = info.GetStoryRef();
        Log("copy " + std::to_string(info.GetSubrangeDataStart(0)) + "+" + std::to_string(info.GetSubrangeDataLength(0)));
        if (m_item.GetUID() == g_refusingItem)
            ErrorUtils::ZelSetGlobalErrorCode(1);
    }
    // From here on the data belong to the target: the length logged is the target story's, and
    // after the last line m_item names the new object, so "finish" logs the new UID. Log comes
    // before that change and therefore still names the source item.
    void TransferTo(OwnedItemTransferContext& context) override
    {
        m_story = context.GetTargetStory();
        Log("transfer");
        const UID made = context.GetTargetDataBase()->NewUID(kTestDeletingItem);
        // The pair of old and new UID is how the paste learns which object takes the item's place;
        // the test then finds the made object anchored at the pasted character.
        context.Record(m_item.GetUID(), made);
        m_item = UIDRef(context.GetTargetDataBase(), made);
    }
    void FinishTransfer(int32_t) override { Log("finish"); }

    // Public because CreateDeleteData fills it in after making the object: an object made by class
    // id takes no arguments. Everything this class logs, refuses or deletes goes by this
    // reference.
    UIDRef m_item;
    UIDRef m_story;

private:
    // An entry reads like "delete 1+6 of 12 at length 9": the edit's start and length, the item's
    // UID, the story's length at that moment. The range is the whole edit's, not the item's own
    // characters.
    void Prepare(const char* what, UndeleteInfo* info)
    {
        m_story = info->GetStoryRef();
        Log(std::string(what) + " " + std::to_string(info->GetSubrangeDataStart(0)) + "+" +
            std::to_string(info->GetSubrangeDataLength(0)));
        // The method returns nothing, so a refusal travels in the global error code. It is set
        // after the entry is logged, so the refusing item appears in the log as the last one
        // asked.
        if (m_item.GetUID() == g_refusingItem)
            ErrorUtils::ZelSetGlobalErrorCode(1);
    }
    void Log(const std::string& what)
    {
        // The model is queried anew for each entry, so the length tells on which side of the text
        // change the call came: 9 before a deletion of six characters, 3 after it. Without a model
        // the entry says -1.
        InterfacePtr<ITextModel> model(m_story, ITextModel::kDefaultIID);
        g_deleteLog.push_back(what + " of " + std::to_string(m_item.GetUID().Get()) + " at length " +
                              std::to_string(model ? model->TotalLength() : -1));
    }
};

class CTestDeletingItem : public COwnedItem {
public:
    using COwnedItem::COwnedItem;
    // It stands for its character and the one after.
    int32_t GetTextSpan() override { return 2; }
    // Made through its class id, so the fixture's registration decides what comes back; the
    // downcast holds only while kTestDeleteData is registered with CTestDeleteData. The caller
    // gets the reference.
    IOwnedItemDeleteData* CreateDeleteData() override
    {
        auto* data = CreateObjectTyped<IOwnedItemDeleteData>(kTestDeleteData);
        static_cast<CTestDeleteData*>(data)->m_item = ::GetUIDRef(this);
        return data;
    }
};

// A dictionary whose every key's thread is the dictionary itself, but for
// the keys it lists as without one; its key walk gives the keys it is set.
class CTestDictionary : public CZelImplementation<ITextStoryThreadDict> {
public:
    explicit CTestDictionary(IZelUnknown* boss) : CZelImplementation(boss) {}
    // A key in the without list answers null; other keys get a new reference to the thread
    // interface on this same object. The tests can therefore use keys freely without making an
    // object per key.
    IZelUnknown* QueryThread(int32_t key) override
    {
        if (std::find(without.begin(), without.end(), key) != without.end())
            return nullptr;
        return QueryInterface(ITextStoryThread::kDefaultIID);
    }
    // Answers "not found" and an empty range, so the ranges the tests check come from the text
    // model, not from the dictionary.
    RangeData GetTextRange(bool16* found) override
    {
        if (found)
            *found = kFalse;
        return {};
    }
    void GetCellTextRange(RangeData*) override {}
    // Starts the walk over and gives its first key. With walk {8, 9} the calls answer 8, 9 and
    // then -1, and an empty walk answers -1 at once. A paste of bound threads takes its keys from
    // this walk.
    int32_t FirstKey() override
    {
        m_next = 0;
        return NextKey();
    }
    int32_t NextKey() override { return m_next < walk.size() ? walk[m_next++] : -1; }

    // Set by the tests through a cast to this class. A key may be in both lists: with walk {20,
    // 21, 22, 23} and without {21}, two pasted threads get the keys 20 and 22.
    std::vector<int32_t> walk;
    std::vector<int32_t> without;

private:
    // The place of the one walk under way. Two walks over the same dictionary object would share
    // it, and FirstKey puts it back to the start.
    size_t m_next = 0;
};

// Sits on the same object as CTestDictionary, so the UID of this interface is the dictionary's
// own. The key is fixed at 7 whatever key was asked for; a test that compares GetDictKey has to
// insert its thread under key 7.
class CTestThread : public CZelImplementation<ITextStoryThread> {
public:
    explicit CTestThread(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetDictUID() override { return ::GetUID(this); }
    int32_t GetDictKey() override { return 7; }
};

// A host with the test classes added to it. The tests share the helpers below, two of which bring
// text and runs into one fixed form, so that equal content compares as equal bytes however it is
// stored.
class StoryTest : public host::fixtures::HostDocumentTest {
protected:
    StoryTest() : HostDocumentTest({[](host::HostRegistrar& r) {
            r.Implementation<CTestOwnedItem>(kTestOwnedItemImpl);
            r.Implementation<CTestDictionary>(kTestDictionaryImpl);
            r.Implementation<CTestThread>(kTestThreadImpl);
            r.Implementation<CTestDeletingItem>(kTestDeletingItemImpl);
            r.Implementation<CTestDeleteData>(kTestDeleteDataImpl);
            // The texts of the Class calls are joined, so a message from one of them reaches the
            // base fixture whatever the others answer; the registration counts as good when all of
            // them are empty.
            return r.Class(kTestOwnedItem, kInvalidClass, {{IOwnedItem::kDefaultIID.Get(), kTestOwnedItemImpl.Get()}}) +
                   r.Class(kTestDeletingItem, kInvalidClass,
                           {{IOwnedItem::kDefaultIID.Get(), kTestDeletingItemImpl.Get()}}) +
                   r.Class(kTestDeleteData, kInvalidClass,
                           {{IOwnedItemDeleteData::kDefaultIID.Get(), kTestDeleteDataImpl.Get()}}) +
                   r.Class(kTestDictionary, kInvalidClass,
                           {{ITextStoryThreadDict::kDefaultIID.Get(), kTestDictionaryImpl.Get()},
                            {ITextStoryThread::kDefaultIID.Get(), kTestThreadImpl.Get()}});
        }}) {}
    void SetUp() override
    {
    }
    static std::u16string Text(ITextModel* model)
    {
        // TotalLength spans all the story's threads, so the result holds the primary thread with
        // its final paragraph end and then the text of the dictionaries' threads.
        WideString out;
        model->GetText(0, model->TotalLength(), &out);
        return out.Get();
    }
    // The story's text as the one-string form stores it, whatever its form.
    std::vector<uint8_t> StoredText(UID story)
    {
        return host::testing::OneStringForm(*static_cast<host::DataBase*>(m_db), story);
    }
    // A strand's runs as the one-section form stores them, whatever their form.
    std::vector<uint8_t> StoredRuns(UID strand)
    {
        return host::testing::OneSectionRuns(*static_cast<host::DataBase*>(m_db), strand);
    }
    std::vector<uint8_t> Stored(UID uid, ImplementationID impl)
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        // Changed objects may still be only in memory, so they are written back before the stored
        // bytes are read. A section that does not exist leaves the vector empty, which lets
        // callers compare "no section" like any other content.
        db->WriteBackAll();
        std::vector<uint8_t> bytes;
        db->StoredSection(uid, impl, bytes);
        return bytes;
    }

};

TEST_F(StoryTest, TheNewStoryCommandMakesAStoryOfOneParagraphEndWithItsStrandsAndUndoes)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewStoryCmdBoss));
    ASSERT_TRUE(cmd);
    // The command is given no story, only the database to make one in; it answers the new story's
    // UID through its item list.
    cmd->SetTargetDataBase(m_db);
    ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
    ASSERT_EQ(cmd->GetItemList()->Length(), 1);
    const UID story = (*cmd->GetItemList())[0];
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    ASSERT_TRUE(model);
    EXPECT_EQ(Text(model), u"\r");
    EXPECT_EQ(model->CountStrands(), 3);
    for (ClassID strand : {kCharacterStrandBoss, kParagraphStrandBoss, kOwnedItemStrandBoss}) {
        InterfacePtr<IStrand> s(static_cast<IStrand*>(model->QueryStrand(strand, IStrand::kDefaultIID)));
        ASSERT_TRUE(s) << strand.Get();
        EXPECT_EQ(s->GetStory(), story);
    }
    // Undoing the command deletes the story, so the test lets go of its interface to it first.
    model = InterfacePtr<ITextModel>();
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("New Story"));
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_FALSE(m_db->IsValidUID(story));
    // Redo brings the story back under the same UID, which the class check on the old number
    // proves. Anything that had kept the UID would find the story again.
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(m_db->GetClass(story), kTextStoryBoss);

    // A plug-in's strand joins by the add-strand command, once.
    InterfacePtr<ICommand> add(cmds->CreateCommand(kAddStrandCmdBoss));
    InterfacePtr<IUIDData>(add, IUIDData::kDefaultIID)->Set(UIDRef(m_db, story));
    // The story already has an owned-item strand from its making, so this command succeeds and
    // adds nothing: the count stays at three.
    InterfacePtr<IClassIDData>(add, IClassIDData::kDefaultIID)->Set(kOwnedItemStrandBoss);
    EXPECT_EQ(cmds->ProcessCommand(add), 0);
    EXPECT_EQ(InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->CountStrands(), 3);
    InterfacePtr<ICommand> bad(cmds->CreateCommand(kAddStrandCmdBoss));
    InterfacePtr<IUIDData>(bad, IUIDData::kDefaultIID)->Set(UIDRef(m_db, story));
    InterfacePtr<IClassIDData>(bad, IClassIDData::kDefaultIID)->Set(kTextStoryBoss);
    EXPECT_EQ(cmds->ProcessCommand(bad), 1) << "a class without IStrand is no strand";
    // The error code is global and outlives the command that failed; left set, it would be seen by
    // what runs next.
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

// The edit commands ask each owned item in the text that goes for its
// delete data (and the item before it whose span reaches into it):
// prepared, in text order, before the text goes; its commands collected and
// processed after, inside the edit's step; a refusal while preparing fails
// the edit and changes nothing.
TEST_F(StoryTest, EditCommandsLetOwnedItemsInTheRemovedTextFollowItInOneStep)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"abcdefgh"));
    InterfacePtr<IOwnedItemStrand> anchors(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    const UID first = m_db->NewUID(kTestDeletingItem), second = m_db->NewUID(kTestDeletingItem);
    const UID plain = m_db->NewUID(kTestOwnedItem);
    // Anchored in the order 5, 2, 3, while the log is expected in text order: the items are asked
    // by position, not by when they were anchored. With a span of two, the first item stands for
    // the characters 2 and 3, the second for 5 and 6.
    ASSERT_TRUE(anchors->AnchorItem(5, second));
    ASSERT_TRUE(anchors->AnchorItem(2, first));
    ASSERT_TRUE(anchors->AnchorItem(3, plain));
    const std::vector<uint8_t> before = StoredText(story);
    Utils<ICmdUtils> cmds;
    const std::string a = std::to_string(first.Get()), b = std::to_string(second.Get());
    // The four cases share one story, "abcdefgh" and its paragraph end, nine characters. The
    // command is given as a captureless function, made only when its turn comes. The third case is
    // the span's: deleting character 3 asks the item at 2, whose own character stays, yet its
    // object is deleted.
    const struct {
        const char* what;
        ICommand* (*make)(ITextModel*);
        UID refusing;
        std::vector<std::string> log;
        std::u16string text;
        UID gone; // the object the commands deleted
    } cases[] = {
        {"a deletion", [](ITextModel* m) { return m->CreateDeleteCmd(1, 6); }, kInvalidUID,
         {"delete 1+6 of " + a + " at length 9", "delete 1+6 of " + b + " at length 9", "collect of " + a + " at length 3",
          "collect of " + b + " at length 3"},
         u"ah\r", second},
        {"a replacement", [](ITextModel* m) { return m->CreateReplaceCmd(4, 2, WideString(u"XYZ")); }, kInvalidUID,
         {"replace 4+2 of " + b + " at length 9", "collect of " + b + " at length 10"}, u"abcdXYZgh\r", second},
        {"the text an item before stands for", [](ITextModel* m) { return m->CreateDeleteCmd(3, 1); }, kInvalidUID,
         {"delete 3+1 of " + a + " at length 9", "collect of " + a + " at length 8"}, u"abcefgh\r", first},
        {"a refusal", [](ITextModel* m) { return m->CreateDeleteCmd(0, 8); }, second,
         {"delete 0+8 of " + a + " at length 9", "delete 0+8 of " + b + " at length 9"}, u"abcdefgh\r", kInvalidUID},
    };
    // In the replacement, [4, 6) holds the second item at 5 but lies past the first item's
    // characters 2 and 3, so only one is asked; the length then goes from 9 to 10, two characters
    // out and three in. Prepare entries show 9, collect entries the new length.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_deleteLog.clear();
        g_refusingItem = c.refusing;
        const int32_t steps = cmds->GetUndoCount();
        InterfacePtr<ICommand> cmd(c.make(model));
        const int32_t error = cmds->ProcessCommand(cmd);
        // Reset before the checks, since the refusing case leaves the error set; the command's own
        // result was kept in error above.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(g_deleteLog, c.log);
        EXPECT_EQ(Text(model), c.text);
        // The refusing item is the second one asked, so the first had been prepared already. No
        // "collect" entry follows, neither object is gone and there is no step to undo, hence the
        // jump to the next case.
        if (c.refusing != kInvalidUID) {
            EXPECT_EQ(error, 1);
            EXPECT_EQ(cmds->GetUndoCount(), steps) << "no step";
            EXPECT_TRUE(m_db->IsValidUID(first) && m_db->IsValidUID(second));
            EXPECT_EQ(StoredText(story), before);
            continue;
        }
        ASSERT_EQ(error, 0);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "one step";
        EXPECT_EQ(m_db->IsValidUID(c.gone), kFalse) << "its command ran";
        EXPECT_TRUE(m_db->IsValidUID(plain)) << "an item without delete data stays as it was";
        // One Undo has to bring back the text, the deleted objects and the anchors at 2 and 5. The
        // next case relies on it, because it starts from this same story.
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Text(model), u"abcdefgh\r");
        EXPECT_TRUE(m_db->IsValidUID(first) && m_db->IsValidUID(second));
        EXPECT_EQ(anchors->GetItemIndex(first), 2);
        EXPECT_EQ(anchors->GetItemIndex(second), 5);
        EXPECT_EQ(StoredText(story), before);
    }
    g_refusingItem = kInvalidUID;
}

// A stretch pasted into a story of another document: the characters come
// with it, the items whose data bring their objects get new ones anchored at
// their characters (an item before the stretch whose text reaches into it,
// at its first character), an item without data leaves its character alone;
// the source stays as it was, and the target's step undoes it all. An item
// refusing the copy changes nothing.
TEST_F(StoryTest, AStretchPastedIntoAnotherDocumentBringsTheObjectsOfItsOwnedItems)
{
    // The source is "abcdefgh" with items at 2, 4 and 5; the one at 4 has no delete data. The
    // target below is "XY" in another document, so UIDs mean nothing across the two and objects
    // have to be made again there.
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"abcdefgh"));
    InterfacePtr<IOwnedItemStrand> anchors(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    const UID first = m_db->NewUID(kTestDeletingItem), second = m_db->NewUID(kTestDeletingItem);
    const UID plain = m_db->NewUID(kTestOwnedItem);
    ASSERT_TRUE(anchors->AnchorItem(2, first));
    ASSERT_TRUE(anchors->AnchorItem(4, plain));
    ASSERT_TRUE(anchors->AnchorItem(5, second));
    const std::vector<uint8_t> source = StoredText(story);

    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef other;
    ASSERT_EQ(handler->New(&other), 0);
    IDataBase* db = other.GetDataBase();
    const UID target = host::NewStory(db);
    InterfacePtr<ITextModel> into(db, target, ITextModel::kDefaultIID);
    into->Insert(0, WideString(u"XY"));
    InterfacePtr<IOwnedItemStrand> placed(
        static_cast<IOwnedItemStrand*>(into->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    const std::string a = std::to_string(first.Get()), b = std::to_string(second.Get());
    Utils<ICmdUtils> cmds;
    // Pastes source characters at index 1 of the target, between X and Y, and clears the global
    // error so that a refused paste does not disturb the next one.
    const auto paste = [&](int32_t start, int32_t count) {
        InterfacePtr<ICommand> cmd(host::NewCopyTextCmd(UIDRef(m_db, story), start, count, UIDRef(db, target), 1));
        const int32_t error = cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return error;
    };
    // Lists the target's anchored items as "index made" for an object of the deleting item's class
    // and "index other" for one of a different class; an empty string means no anchors at all.
    const auto items = [&] {
        std::string out;
        for (int32_t i = 0; i < into->TotalLength(); ++i)
            if (const UID u = placed->GetItemAt(i); u != kInvalidUID)
                out += std::to_string(i) + (db->GetClass(u) == kTestDeletingItem ? " made " : " other ");
        return out;
    };

    // Refused: nothing changes, no step.
    g_deleteLog.clear();
    g_refusingItem = second;
    const int32_t steps = cmds->GetUndoCount();
    // [1, 7) holds all three items, and the refusing one is the last of them in the text. The
    // first had already been asked, so this also shows that a late refusal leaves no trace in the
    // target.
    EXPECT_EQ(paste(1, 6), 1);
    g_refusingItem = kInvalidUID;
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    EXPECT_EQ(Text(into), u"XY\r");
    EXPECT_EQ(items(), "");

    // [3, 7): first stands before it for two characters, second inside it.
    g_deleteLog.clear();
    // "defg" goes in at 1. The second item moves from 5 to 5 - 3 + 1 = 3. The first stands at 2,
    // before the stretch, but reaches character 3, so its copy lands on the first pasted
    // character, 1. The item at 4 would land at 2, and nothing is anchored there.
    ASSERT_EQ(paste(3, 4), 0);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(Text(into), u"XdefgY\r");
    EXPECT_EQ(items(), "1 made 3 made ") << "the plain item's character came alone";
    // Two items with three calls apiece: both copies, then both transfers, then both finishes. No
    // object is made in the target before the last item has agreed.
    ASSERT_EQ(g_deleteLog.size(), 6u);
    EXPECT_EQ(g_deleteLog[0], "copy 3+4 of " + a + " at length 9");
    EXPECT_EQ(g_deleteLog[1], "copy 3+4 of " + b + " at length 9");
    // From here only the first word is compared: the rest of the entry holds the target's length
    // at that moment and, for "finish", the UID of an object just made.
    EXPECT_EQ(g_deleteLog[2].substr(0, 9), "transfer ");
    EXPECT_EQ(g_deleteLog[4].substr(0, 7), "finish ");
    EXPECT_EQ(StoredText(story), source) << "the source as it was";
    EXPECT_EQ(anchors->GetItemIndex(first), 2);
    EXPECT_EQ(anchors->GetItemIndex(plain), 4);

    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Text(into), u"XY\r");
    EXPECT_EQ(items(), "");
    // Undo removes the objects made in the target too, not only their anchors; otherwise they
    // would stay in that document with nothing pointing at them.
    EXPECT_EQ(static_cast<host::DataBase*>(db)->UIDsOfClass(kTestDeletingItem).size(), 0u);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Text(into), u"XdefgY\r");
    EXPECT_EQ(items(), "1 made 3 made ");
}

TEST_F(StoryTest, DirectEditsMoveOwnedItemsAndTheirRecordsPutEverythingBack)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    Compound_Undo undo;
    // The record goes into the compound, which undoes its records as one. The bytes taken on the
    // next line are those of "abcdef" and are compared again at the test's end.
    undo.AddUndoInfo(model->Insert(0, WideString(u"abcdef")));
    const std::vector<uint8_t> before = StoredText(story);

    const UID item = m_db->NewUID(kTestOwnedItem);
    InterfacePtr<IOwnedItemStrand> anchors(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    ASSERT_TRUE(anchors->AnchorItem(3, item));
    InterfacePtr<IOwnedItem> owned(m_db, item, IOwnedItem::kDefaultIID);
    EXPECT_EQ(owned->GetTextIndex(), 3);
    EXPECT_EQ(InterfacePtr<ITextModel>(owned->QueryTextModel())->GetStoryUID(), story);
    EXPECT_FALSE(anchors->AnchorItem(3, m_db->NewUID(kTestOwnedItem))) << "one item per character";
    EXPECT_FALSE(anchors->AnchorItem(99, item)) << "outside the story";

    // Two characters inserted at 1, before the item at 3, move it to 5; the text is now "aXYbcdef"
    // and its paragraph end.
    undo.AddUndoInfo(model->Insert(1, WideString(u"XY")));
    EXPECT_EQ(owned->GetTextIndex(), 5);
    // This record stays out of the compound. It cuts "cde", with the item on "d" at 5, and must be
    // left undone before the compound is undone, since that one expects the text as its own edits
    // left it.
    std::unique_ptr<UndoInfo> cut = model->Delete(4, 3);
    ASSERT_TRUE(cut);
    EXPECT_EQ(Text(model), u"aXYbf\r");
    EXPECT_EQ(owned->GetTextIndex(), -1) << "its character went";
    cut->Undo();
    EXPECT_EQ(Text(model), u"aXYbcdef\r");
    EXPECT_EQ(owned->GetTextIndex(), 5);
    cut->Redo();
    EXPECT_EQ(owned->GetTextIndex(), -1);
    cut->Undo();
    // The second Undo in a row must find nothing to do; were it applied again, "cde" would be in
    // the text twice.
    cut->Undo();
    EXPECT_EQ(Text(model), u"aXYbcdef\r") << "an undone record undoes no more";

    // Refused edits change nothing and answer no record.
    EXPECT_FALSE(model->Insert(-1, WideString(u"x")));
    // One past the length is outside; the length itself is a valid place to insert. Below,
    // Delete(8, 2) fails for the same kind of reason: the story has nine characters, and 8 + 2 is
    // 10.
    EXPECT_FALSE(model->Insert(model->TotalLength() + 1, WideString(u"x")));
    EXPECT_FALSE(model->Insert(0, WideString()));
    EXPECT_FALSE(model->Delete(0, model->TotalLength())) << "the last paragraph end stays";
    EXPECT_FALSE(model->Delete(8, 2));
    EXPECT_FALSE(model->Delete(2, 0));

    anchors->ReleaseItem(item);
    undo.Undo();
    EXPECT_EQ(Text(model), u"\r");
    undo.Redo();
    EXPECT_EQ(Text(model), u"aXYbcdef\r");
    undo.Undo();
    undo.Redo();
    // Taking "XY" out again leaves "abcdef", reached by inserts, undos, redos and a deletion. The
    // bytes must equal those of the first insert: the stored text depends on what the story holds,
    // not on how it came to hold it.
    model->Delete(1, 2);
    EXPECT_EQ(StoredText(story), before) << "the same stored bytes as the same text";
}

TEST_F(StoryTest, StylesAndOverridesLieInRunsThatFollowTheTextAndUndo)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"abc\rdef"));
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> paras(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    ASSERT_TRUE(chars && paras);

    // The runs as text: per run its length, style and the size override.
    auto runs = [&](IAttributeStrand* strand) {
        std::string out;
        for (int32_t i = 0; i < model->TotalLength();) {
            int32_t start = 0, length = 0;
            const UID style = strand->GetStyleUID(i, &start, &length);
            InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
                strand->GetOverrides(i)->QueryByClassID(ClassID(0x1b03), ITextAttrRealNumber::kDefaultIID)));
            out += std::to_string(start + length - i) + ":" + std::to_string(style.Get()) +
                   (size ? "/" + std::to_string(int(size->Get())) : "") + " ";
            i = start + length;
        }
        return out;
    };
    EXPECT_EQ(runs(chars), "8:0 ") << "one run, nothing applied";
    AttributeBossList size;
    InterfacePtr<IZelUnknown> value(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b03), ZelIID(0x1b06))));
    InterfacePtr<ITextAttrRealNumber>(value, ITextAttrRealNumber::kDefaultIID)->Set(14);
    size.ApplyAttribute(value);

    Compound_Undo undo;
    // The style covers [1, 4) and the size [2, 6), so they overlap in [2, 4). That cuts the eight
    // characters at 1, 2, 4 and 6 into five runs: nothing, style, both, size alone, nothing.
    undo.AddUndoInfo(chars->ApplyStyle(1, 3, UID(40)));
    undo.AddUndoInfo(chars->ApplyOverrides(2, 4, size));
    undo.AddUndoInfo(paras->ApplyStyle(4, 4, UID(41)));
    EXPECT_EQ(runs(chars), "1:0 1:40 2:40/14 2:0/14 2:0 ");
    EXPECT_EQ(runs(paras), "4:0 4:41 ") << "each strand its own runs";
    const std::string applied = runs(chars);
    const std::vector<uint8_t> stored = StoredRuns(::GetUID(chars.get()));

    // The story has eight characters: a negative start, an empty range, 7 + 2 = 9 past the end,
    // and a start on the end itself. A null record means refused, and the runs must stay as they
    // were.
    struct Refused {
        int32_t start, length;
    } refused[] = {{-1, 2}, {0, 0}, {7, 2}, {8, 1}};
    for (const Refused& r : refused)
        EXPECT_FALSE(chars->ApplyStyle(r.start, r.length, UID(40))) << r.start << "+" << r.length;
    EXPECT_EQ(chars->GetStyleUID(8, nullptr, nullptr), kInvalidUID);
    EXPECT_EQ(chars->GetOverrides(-1), nullptr);

    // Text typed at a run's end takes that run; deleted text takes its runs
    // along and brings them back with it.
    std::unique_ptr<UndoInfo> typed = model->Insert(4, WideString(u"XY"));
    EXPECT_EQ(runs(chars), "1:0 1:40 4:40/14 2:0/14 2:0 ") << "the run before the insertion grew";
    typed->Undo();
    EXPECT_EQ(runs(chars), applied);
    // Characters 1 to 4 go, and with them the style 40 run, the run with both, and half of the run
    // with the size alone. The record must hold those runs, since nothing left in the text could
    // rebuild them.
    std::unique_ptr<UndoInfo> cut = model->Delete(1, 4);
    EXPECT_EQ(runs(chars), "1:0 1:0/14 2:0 ");
    cut->Undo();
    EXPECT_EQ(runs(chars), applied);

    undo.Undo();
    EXPECT_EQ(runs(chars), "8:0 ");
    EXPECT_EQ(runs(paras), "8:0 ");
    undo.Redo();
    EXPECT_EQ(runs(chars), applied);
    EXPECT_EQ(StoredRuns(::GetUID(chars.get())), stored) << "the same runs, the same bytes";

    // The stored form read into another story's strand gives the same runs.
    const UID other = host::NewStory(m_db);
    InterfacePtr<ITextModel> otherModel(m_db, other, ITextModel::kDefaultIID);
    // The runs are stored as lengths over the text, so the other story is given eight characters
    // too; otherwise the runs read below would not fit it.
    otherModel->Insert(0, WideString(u"ghi\rjkl"));
    InterfacePtr<IAttributeStrand> otherChars(
        static_cast<IAttributeStrand*>(otherModel->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    host::MemoryStream in{std::span<const uint8_t>(stored)};
    static_cast<host::CAttributeRuns*>(otherChars.get())->ReadWrite(&in, host::kAttributeRunsImpl);
    // The runs lambda measures with model, so the two pointers trade places and the walk goes over
    // the story whose strand was just read.
    std::swap(model, otherModel);
    EXPECT_EQ(runs(otherChars), applied);
}

// A list of one real-number attribute (the size 0x1b03, the left indent 0x1b16).
AttributeBossList RealAttribute(ClassID cls, double value)
{
    AttributeBossList list;
    InterfacePtr<IZelUnknown> a(CreateObject(cls, IID_IZELUNKNOWN));
    InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(value);
    list.ApplyAttribute(a);
    return list;
}

// Reads the strand's own override only, not what a style or the defaults would give. It answers -1
// both for an index outside the story and for an attribute that is not set, so the tests use only
// values that cannot be mistaken for it.
double RealAt(IAttributeStrand* strand, int32_t index, ClassID cls)
{
    const AttributeBossList* overrides = strand->GetOverrides(index);
    InterfacePtr<ITextAttrRealNumber> v(
        overrides ? static_cast<ITextAttrRealNumber*>(overrides->QueryByClassID(cls, ITextAttrRealNumber::kDefaultIID))
                  : nullptr);
    return v ? v->Get() : -1;
}

TEST_F(StoryTest, ParagraphAttributesAndStylesCoverWholeParagraphs)
{
    constexpr ClassID kLeftIndent{0x1b16};
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"ab\rcd\ref\rgh")); // paragraphs [0,3) [3,6) [6,9) [9,12)
    InterfacePtr<IAttributeStrand> paras(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    ASSERT_TRUE(paras->ApplyStyle(0, 12, kInvalidUID)); // one run over the story, as undone edits leave it
    const std::vector<uint8_t> plain = StoredRuns(::GetUID(paras.get()));

    struct Case {
        const char* what;
        int32_t start, length;
        // The range the strand must widen the edit to. "1, 3" takes characters 1 to 3, the tail of
        // [0, 3) and the head of [3, 6), so both paragraphs are covered whole: 0 to 6.
        int32_t from, to; // the paragraphs the edit covers
    } cases[] = {
        {"one character inside a paragraph", 4, 1, 3, 6},
        {"a paragraph end alone", 5, 1, 3, 6},
        {"a paragraph's first character", 6, 1, 6, 9},
        {"the tail of one paragraph and the head of the next", 1, 3, 0, 6},
        {"a whole paragraph", 3, 3, 3, 6},
        {"the story's last character", 11, 1, 9, 12},
        {"the whole story", 0, 12, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compound_Undo undo;
        // A paragraph that already has an indent over part of it gets the
        // new one over all of it: one paragraph, one left indent.
        undo.AddUndoInfo(paras->ApplyOverrides(7, 1, RealAttribute(kLeftIndent, 5)));
        // In the cases that reach the third paragraph this replaces the indent of 5 just given
        // there; in the others that paragraph keeps its 5. One expression below therefore expects
        // 20 inside the edit, 5 in the rest of [6, 9) and nothing elsewhere.
        undo.AddUndoInfo(paras->ApplyOverrides(c.start, c.length, RealAttribute(kLeftIndent, 20)));
        undo.AddUndoInfo(paras->ApplyStyle(c.start, c.length, UID(41)));
        for (int32_t i = 0; i < model->TotalLength(); ++i) {
            const bool inside = i >= c.from && i < c.to;
            const double indent = inside ? 20 : i >= 6 && i < 9 ? 5 : -1;
            EXPECT_EQ(RealAt(paras, i, kLeftIndent), indent) << "at " << i;
            EXPECT_EQ(paras->GetStyleUID(i, nullptr, nullptr), inside ? UID(41) : kInvalidUID) << "at " << i;
        }
        int32_t start = -1, length = -1;
        // Asks for the run, not just the value: the covered paragraphs must form a single run from
        // c.from to c.to. Two paragraphs that end up with the same style and overrides may not
        // stay split.
        paras->GetStyleUID(c.from, &start, &length);
        EXPECT_EQ(start, c.from);
        EXPECT_EQ(start + length, c.to);
        undo.Undo();
        EXPECT_EQ(StoredRuns(::GetUID(paras.get())), plain) << "undone: the runs as before";
        undo.Redo();
        EXPECT_EQ(RealAt(paras, c.from, kLeftIndent), 20) << "redone";
        // Left undone, so the next case starts from the same plain story.
        undo.Undo();
    }

    // Text typed at a paragraph's start takes that paragraph; a deletion
    // that joins two paragraphs gives the join the first one's attributes,
    // and its undo gives the second its own back.
    std::unique_ptr<UndoInfo> indent = paras->ApplyOverrides(3, 3, RealAttribute(kLeftIndent, 20));
    auto indents = [&] {
        std::string out;
        for (int32_t i = 0; i < model->TotalLength(); ++i)
            out += RealAt(paras, i, kLeftIndent) < 0 ? '-' : '2';
        return out;
    };
    EXPECT_EQ(indents(), "---222------");
    // Index 3 is the border between two paragraphs. A character strand would let the text join the
    // run before it; here it joins the paragraph that starts there, so the indented stretch grows
    // from three to five.
    std::unique_ptr<UndoInfo> typed = model->Insert(3, WideString(u"xy"));
    EXPECT_EQ(indents(), "---22222------");
    typed->Undo();
    // The deletion takes the first paragraph's end and "c". The rest of the second, "d" with its
    // paragraph end, becomes part of "ab", which has no indent, so the indent has to go from
    // characters the edit did not delete. Undo must restore it on those as well.
    std::unique_ptr<UndoInfo> joined = model->Delete(2, 2); // "ab\rcd" -> "abd"
    EXPECT_EQ(Text(model), u"abd\ref\rgh\r");
    EXPECT_EQ(indents(), "----------");
    joined->Undo();
    EXPECT_EQ(indents(), "---222------");
    joined->Redo();
    EXPECT_EQ(indents(), "----------");
    joined->Undo();

    // The character strand keeps the range it is given.
    std::unique_ptr<UndoInfo> size = chars->ApplyOverrides(4, 1, RealAttribute(ClassID(0x1b03), 9));
    int32_t start = -1, length = -1;
    chars->GetStyleUID(4, &start, &length);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 1);
}

TEST_F(StoryTest, TheRunsOneEditGivesShareOneListOfOverrides)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"abcdefgh"));
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    Compound_Undo undo;
    undo.AddUndoInfo(chars->ApplyStyle(2, 2, UID(40)));
    undo.AddUndoInfo(chars->ApplyStyle(6, 1, UID(40)));
    // The two styles cut the range [1, 8) into five runs that differ only in style. All five get
    // the same new override list.
    undo.AddUndoInfo(chars->ApplyOverrides(1, 7, RealAttribute(ClassID(0x1b03), 9)));
    // Runs [1,2) [2,4) [4,6) [6,7) [7,8): five runs of one new list.
    const AttributeBossList* shared = chars->GetOverrides(1);
    // One index from each of the other four runs. Pointers are compared, not values: equal lists
    // in separate copies would fail here, though they would read the same.
    for (int32_t i : {2, 4, 6, 7})
        EXPECT_EQ(chars->GetOverrides(i), shared) << "at " << i;
    EXPECT_NE(chars->GetOverrides(0), shared);
    EXPECT_EQ(RealAt(chars, 5, ClassID(0x1b03)), 9);
}

// Random edits of both strands and of the text, each checked against a
// plain model of the story (per character: its text, character style,
// size override, paragraph style and left indent), then all undone and
// redone: the runs stay merged, found where the model has them, and come
// back to the same stored bytes.
TEST_F(StoryTest, RandomEditsKeepRunsAndParagraphsAsAPlainModelHasThemAndUndoToTheSameBytes)
{
    constexpr ClassID kSize{0x1b03}, kLeftIndent{0x1b16};
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> paras(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IStrand> paragraphs(
        static_cast<IStrand*>(model->QueryStrand(kParagraphStrandBoss, IStrand::kDefaultIID)));
    // What is expected of one character. Style 0 stands for no style and -1 for no override, the
    // answers GetStyleUID and RealAt give for them.
    struct Char {
        char16_t c;
        uint32_t style;
        double size;
        uint32_t paraStyle;
        double indent;
        bool operator==(const Char&) const = default;
    };
    std::vector<Char> plain{{u'\r', 0, -1, 0, -1}};
    Compound_Undo undo;
    uint32_t seed = 12345;
    // A fixed seed makes the run the same each time, so a failing step can be reproduced. The low
    // bits of such a generator repeat after short periods, so they are shifted away before the
    // remainder is taken. n must not be 0.
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(model->TotalLength(), int32_t(plain.size()));
        for (int32_t i = 0; i < int32_t(plain.size()); ++i) {
            const Char& c = plain[size_t(i)];
            ASSERT_EQ(model->GetChar(i), c.c) << i;
            ASSERT_EQ(chars->GetStyleUID(i, nullptr, nullptr).Get(), c.style) << i;
            ASSERT_EQ(RealAt(chars, i, kSize), c.size) << i;
            ASSERT_EQ(paras->GetStyleUID(i, nullptr, nullptr).Get(), c.paraStyle) << i;
            ASSERT_EQ(RealAt(paras, i, kLeftIndent), c.indent) << i;
            // The run holding i ends where the plain model's characters
            // change (runs merged), and the paragraph at its paragraph end.
            int32_t start = 0, length = 0;
            chars->GetStyleUID(i, &start, &length);
            const int32_t end = start + length;
            auto sameChar = [&](size_t a, size_t b) {
                return plain[a].style == plain[b].style && plain[a].size == plain[b].size;
            };
            // A run may end only at the story's end or where the next character differs; otherwise
            // two equal runs lie side by side unmerged. The line after it checks the same for the
            // run's start.
            ASSERT_TRUE(end == int32_t(plain.size()) || !sameChar(size_t(end - 1), size_t(end))) << i;
            ASSERT_TRUE(start == 0 || !sameChar(size_t(start - 1), size_t(start))) << i;
            ASSERT_EQ(paragraphs->FindRun(i, &start, &length), 1);
            // The paragraph is found by looking at the characters alone: back to just after the
            // previous paragraph end, forward to and including the next one. In "ab|cd|" index 4
            // gives the range 3 to 5, thus start 3 and length 3.
            int32_t first = i, last = i;
            while (first > 0 && plain[size_t(first - 1)].c != kParagraphEnd)
                --first;
            while (last < int32_t(plain.size()) - 1 && plain[size_t(last)].c != kParagraphEnd)
                ++last;
            ASSERT_EQ(start, first) << i;
            ASSERT_EQ(length, last + 1 - first) << i;
            paras->GetStyleUID(i, &start, &length);
            ASSERT_TRUE(start <= first && start + length > last) << i << ": a paragraph in one run";
        }
    };
    const std::vector<uint8_t> emptyText = StoredText(story);
    for (int step = 0; step < 400; ++step) {
        const int32_t total = int32_t(plain.size());
        // The position is in the story and the length is 1 to 12, cut to what is left after it, so
        // the edits below stay in range. Total is at least 1 because no step deletes the last
        // character.
        const int32_t at = int32_t(next(uint32_t(total)));
        const int32_t length = 1 + int32_t(next(uint32_t(std::min(total - at, 12))));
        switch (next(6)) {
        case 0:
        case 1: { // text, with a paragraph end now and then
            std::u16string text;
            for (uint32_t n = 1 + next(8); n > 0; --n)
                text += next(5) == 0 ? kParagraphEnd : char16_t(u'a' + next(26));
            // Characters take the run before them, paragraphs the
            // paragraph the text is typed into.
            const int32_t where = int32_t(next(uint32_t(total + 1)));
            // At the border of two runs both neighbours matter: the character before gives style
            // and size, the character at the place gives the paragraph's attributes. At index 0
            // the first character serves for both, and at the story's end the last one does.
            const Char like = plain[size_t(std::max(where - 1, 0))];
            const Char para = plain[size_t(std::min(where, total - 1))];
            for (size_t k = 0; k < text.size(); ++k)
                plain.insert(plain.begin() + where + ptrdiff_t(k),
                             Char{text[k], like.style, like.size, para.paraStyle, para.indent});
            undo.AddUndoInfo(model->Insert(where, WideString(text)));
            break;
        }
        case 2:
            // Deleting the whole story is refused by the model, so the step is skipped. The
            // continue leaves the switch and goes on with the loop, passing over the check as
            // well.
            if (length >= total)
                continue;
            plain.erase(plain.begin() + at, plain.begin() + at + length);
            // A paragraph joined to the one the deletion started in takes its attributes.
            if (at > 0 && at < int32_t(plain.size()) && plain[size_t(at - 1)].c != kParagraphEnd)
                for (int32_t i = at; i < int32_t(plain.size()); ++i) {
                    plain[size_t(i)].paraStyle = plain[size_t(at - 1)].paraStyle;
                    plain[size_t(i)].indent = plain[size_t(at - 1)].indent;
                    if (plain[size_t(i)].c == kParagraphEnd)
                        break;
                }
            undo.AddUndoInfo(model->Delete(at, length));
            break;
        case 3: {
            const uint32_t style = 40 + next(3);
            for (int32_t i = at; i < at + length; ++i)
                plain[size_t(i)].style = style;
            undo.AddUndoInfo(chars->ApplyStyle(at, length, UID(style)));
            break;
        }
        case 4: {
            const double size = 8 + next(3);
            for (int32_t i = at; i < at + length; ++i)
                plain[size_t(i)].size = size;
            undo.AddUndoInfo(chars->ApplyOverrides(at, length, RealAttribute(kSize, size)));
            break;
        }
        case 5: { // on whole paragraphs
            // The plain model widens the range to whole paragraphs itself, while the strand below
            // is given the unwidened at and length: the widening is what is being compared.
            int32_t first = at, last = at + length - 1;
            while (first > 0 && plain[size_t(first - 1)].c != kParagraphEnd)
                --first;
            while (last < total - 1 && plain[size_t(last)].c != kParagraphEnd)
                ++last;
            const bool style = next(2) == 0;
            const uint32_t value = 50 + next(3);
            for (int32_t i = first; i <= last; ++i) {
                if (style)
                    plain[size_t(i)].paraStyle = value;
                else
                    plain[size_t(i)].indent = value;
            }
            undo.AddUndoInfo(style ? paras->ApplyStyle(at, length, UID(value))
                                   : paras->ApplyOverrides(at, length, RealAttribute(kLeftIndent, value)));
            break;
        }
        }
        check(step);
        // An ASSERT inside the lambda leaves only the lambda. Without this test the loop would go
        // on comparing a story that no longer matches, and bury the first failure.
        if (HasFatalFailure())
            return;
    }
    const std::vector<uint8_t> editedChars = StoredRuns(::GetUID(chars.get()));
    const std::vector<uint8_t> editedText = StoredText(story);
    const std::vector<Char> edited = plain;
    // One Undo takes back up to 400 edits, and the plain model starts again from its single
    // paragraph end. The steps -1 and -2 passed to check only mark these two passes in a failure
    // message.
    undo.Undo();
    plain = {{u'\r', 0, -1, 0, -1}};
    check(-1);
    EXPECT_EQ(StoredText(story), emptyText);
    undo.Redo();
    plain = edited;
    check(-2);
    EXPECT_EQ(StoredRuns(::GetUID(chars.get())), editedChars) << "redone: the same runs";
    EXPECT_EQ(StoredText(story), editedText);
}

TEST_F(StoryTest, TheAttributeInForceComesFromOverridesThenStylesAndWhatTheyAreBasedOnThenTheDefaults)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"ab\rcd\ref\rgh")); // paragraphs at 0, 3, 6 and 9
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> paras(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    constexpr ClassID kSize{0x1b03};
    // Puts a paragraph alignment into a list of its own; size below does the same for a character
    // attribute. The two kinds are looked up along different paths, so the test needs both.
    auto alignment = [](int32_t v) {
        AttributeBossList list;
        InterfacePtr<IZelUnknown> a(CreateObject(kTextAttrAlignBodyBoss, IID_IZELUNKNOWN));
        InterfacePtr<ITextAttrInt32>(a, kTextAttrAlignmentIID)->Set(v);
        list.ApplyAttribute(a);
        return list;
    };
    auto size = [&](double v) {
        AttributeBossList list;
        InterfacePtr<IZelUnknown> a(CreateObject(kSize, IID_IZELUNKNOWN));
        InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(v);
        list.ApplyAttribute(a);
        return list;
    };
    // Makes a style object in the document: which style it is based on and the attributes it sets
    // itself. With kInvalidUID it is based on none.
    auto style = [&](UID basedOn, const AttributeBossList& list) {
        const UID uid = m_db->NewUID(host::kStyleBoss);
        InterfacePtr<IStyleInfo>(m_db, uid, IStyleInfo::kDefaultIID)->SetBasedOn(basedOn);
        InterfacePtr<ITextAttributes>(m_db, uid, ITextAttributes::kDefaultIID)->SetList(list);
        return uid;
    };
    // base sets alignment 1 and size 20; body, based on it, sets only alignment 2. Text styled
    // with body therefore has alignment 2 from body and size 20 from base.
    AttributeBossList baseList = alignment(1);
    const AttributeBossList baseSize = size(20);
    baseList.ApplyAttributes(&baseSize);
    const UID base = style(kInvalidUID, baseList);
    const UID body = style(base, alignment(2));
    const UID loopA = style(kInvalidUID, {});
    const UID loopB = style(loopA, {});
    // The ring has to be closed afterwards: loopA is made before loopB exists, then told that it
    // is based on it. A lookup that followed the chain without noticing the repeat would not
    // return.
    InterfacePtr<IStyleInfo>(m_db, loopA, IStyleInfo::kDefaultIID)->SetBasedOn(loopB);

    Compound_Undo edits;
    // The story's four paragraphs: [0, 3) has nothing of its own, [3, 6) has body, [6, 9) has body
    // with alignment 3 over it, and [9, 12) has the ring. Only character 4 carries a size of its
    // own, 9.
    edits.AddUndoInfo(paras->ApplyStyle(3, 6, body));
    edits.AddUndoInfo(paras->ApplyOverrides(6, 3, alignment(3)));
    edits.AddUndoInfo(paras->ApplyStyle(9, 3, loopA));
    edits.AddUndoInfo(chars->ApplyOverrides(4, 1, size(9)));
    // Alignment is a paragraph attribute, so one lying in the character strand must not count: the
    // first case reads index 0, which has this override, and still expects 0 from the defaults.
    edits.AddUndoInfo(chars->ApplyOverrides(0, 2, alignment(2))); // not a character's: passed over

    InterfacePtr<ITextAttributeAccess> access(m_db, story, ITextAttributeAccess::kDefaultIID);
    ASSERT_TRUE(access);
    // Reads a size as a real number and an alignment as an integer, through the interface that
    // fits the class. The answer -1 means the access gave null, as it must for an empty range or
    // one outside the story.
    auto read = [&](int32_t start, int32_t end, ClassID cls) -> double {
        if (cls == kSize) {
            InterfacePtr<ITextAttrRealNumber> v(static_cast<ITextAttrRealNumber*>(
                access->QueryAttributeAt(start, end, cls, ITextAttrRealNumber::kDefaultIID)));
            return v ? v->Get() : -1;
        }
        InterfacePtr<ITextAttrInt32> v(
            static_cast<ITextAttrInt32*>(access->QueryAttributeAt(start, end, cls, kTextAttrAlignmentIID)));
        return v ? v->Get() : -1;
    };
    // The cases follow the order of the lookup. Index 4 has an override of 9 although its
    // paragraph's style gives 20; the range [5, 8) spans several runs and is answered for
    // character 5, whose size comes from base; the ring sets no alignment and ends at the
    // defaults.
    struct Case {
        const char* where;
        int32_t start, end;
        ClassID cls;
        double value; // -1: none
    } cases[] = {
        {"the defaults", 0, 1, kTextAttrAlignBodyBoss, 0},
        {"the defaults' size", 1, 2, kSize, 12},
        {"the paragraph's style", 3, 4, kTextAttrAlignBodyBoss, 2},
        {"the style it is based on", 3, 4, kSize, 20},
        {"the character's override over the paragraph's style", 4, 5, kSize, 9},
        {"the paragraph's override over its style", 6, 7, kTextAttrAlignBodyBoss, 3},
        {"a range of several runs: its first character", 5, 8, kSize, 20},
        {"styles based on each other in a ring, then the defaults", 10, 11, kTextAttrAlignBodyBoss, 0},
        {"at the story's last character", 11, 12, kSize, 12},
        {"past the story", 12, 13, kSize, -1},
        {"an empty range", 2, 2, kSize, -1},
        {"before the story", -1, 1, kSize, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.start, c.end, c.cls), c.value) << c.where;

    edits.Undo();
    EXPECT_EQ(read(6, 7, kTextAttrAlignBodyBoss), 0) << "the edits undone";
}

// The first style or override given to a story's text, undone, leaves
// the strand as a story that never had one: no stored section.
TEST_F(StoryTest, TheFirstAttributeEditUndoneLeavesTheStrandUnstoredAgain)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"abcdef"));
    const struct {
        const char* name;
        ClassID strand;
        bool style;
    } cases[] = {{"character overrides", kCharacterStrandBoss, false},
                 {"a character style", kCharacterStrandBoss, true},
                 {"paragraph overrides", kParagraphStrandBoss, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(model->QueryStrand(c.strand, IAttributeStrand::kDefaultIID)));
        ASSERT_TRUE(runs);
        const UID uid = ::GetUID(runs.get());
        // The first two cases use the same strand, so for the second this also checks that the
        // first left nothing behind.
        ASSERT_TRUE(StoredRuns(uid).empty()) << "no runs stored yet";
        std::unique_ptr<UndoInfo> undo =
            c.style ? runs->ApplyStyle(1, 2, UID(7)) : runs->ApplyOverrides(1, 2, RealAttribute(ClassID(0x1b03), 20));
        ASSERT_TRUE(undo);
        const std::vector<uint8_t> applied = StoredRuns(uid);
        EXPECT_FALSE(applied.empty());
        undo->Undo();
        EXPECT_TRUE(StoredRuns(uid).empty()) << "undone to no section";
        // The same pointer for a character inside the edit and one before it: after the undo both
        // lie in one run again, or in none.
        EXPECT_EQ(runs->GetOverrides(1), runs->GetOverrides(0));
        undo->Redo();
        EXPECT_EQ(StoredRuns(uid), applied) << "redone to the same bytes";
        undo->Undo();
        EXPECT_TRUE(StoredRuns(uid).empty());
    }
}

// Scaling a range's text (the text utility's slot 11): each stretch of one
// size gets its size, its leading when one is set and, scaled unevenly, its
// horizontal scale as overrides; undone and redone to the same bytes.
TEST_F(StoryTest, ScalingTextScalesEachStretchsSizeAndSetLeadingAndUndoesToTheSameBytes)
{
    constexpr ClassID kSize{0x1b03}, kLeading{0x1b1b}, kXScale{0x1b06};
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"abcdefgh\rij")); // a final paragraph end follows
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    ASSERT_TRUE(chars);
    // [0, 4): the defaults' 12 points, automatic leading; [4, 8): 20 on 24,
    // three quarters wide.
    AttributeBossList set = RealAttribute(kSize, 20);
    const AttributeBossList leading = RealAttribute(kLeading, 24), narrow = RealAttribute(kXScale, 0.75);
    set.ApplyAttributes(&leading);
    set.ApplyAttributes(&narrow);
    // Characters 4 to 7 get a size, a leading and a horizontal scale, while 0 to 3 have no
    // overrides and take their 12 points from the defaults. The scaling has to read the size in
    // force, not just the overrides.
    chars->ApplyOverrides(4, 4, set);
    Utils<ITextNormalizer> text;
    ASSERT_TRUE(text);

    // What RealAt must answer for one character after the scaling. A -1 is a real expectation: a
    // character without a leading of its own must not be given one.
    struct Probe {
        int32_t index;
        double size, leading, xScale; // the character's overrides, -1: none
    };
    // With x = 1 and y = 2 the sizes double, 12 to 24 and 20 to 40, the leading goes from 24 to
    // 48, and the horizontal scale is multiplied by x / y = 0.5: 1 becomes 0.5 and 0.75 becomes
    // 0.375. At 200 times, the size stops at 1296 while the leading reaches 24 * 200 = 4800.
    // Result 1 marks a refusal.
    struct Case {
        const char* name;
        int32_t start, length;
        double x, y;
        int32_t result;
        std::vector<Probe> probes;
    } cases[] = {
        {"twice", 0, 8, 2, 2, 0, {{0, 24, -1, -1}, {3, 24, -1, -1}, {4, 40, 48, 0.75}, {7, 40, 48, 0.75}, {8, -1, -1, -1}}},
        {"half", 0, 8, 0.5, 0.5, 0, {{0, 6, -1, -1}, {4, 10, 12, 0.75}, {8, -1, -1, -1}}},
        {"across the two sizes, part of each", 2, 4, 1, 2, 0,
         {{1, -1, -1, -1}, {2, 24, -1, 0.5}, {4, 40, 48, 0.375}, {5, 40, 48, 0.375}, {6, 20, 24, 0.75}}},
        {"held to the largest size", 0, 8, 200, 200, 0, {{0, 1296, -1, -1}, {4, 1296, 4800, 0.75}}},
        {"a zero factor", 0, 8, 0, 1, 1, {{0, -1, -1, -1}, {4, 20, 24, 0.75}}},
        {"a factor not a number", 0, 8, 1, NAN, 1, {{4, 20, 24, 0.75}}},
        {"past the story", 8, 10, 2, 2, 1, {{8, -1, -1, -1}}},
        {"empty", 2, 0, 2, 2, 1, {{2, -1, -1, -1}}},
    };
    // Taken once, before the loop. Since the last line of each round undoes the scaling, all the
    // cases compare with the same bytes.
    const std::vector<uint8_t> before = StoredRuns(::GetUID(chars.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Compound_Undo undo;
        EXPECT_EQ(text->ScaleText(model, c.start, c.length, c.x, c.y, 0, &undo), c.result);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(p.index);
            EXPECT_DOUBLE_EQ(RealAt(chars, p.index, kSize), p.size);
            EXPECT_DOUBLE_EQ(RealAt(chars, p.index, kLeading), p.leading);
            EXPECT_DOUBLE_EQ(RealAt(chars, p.index, kXScale), p.xScale);
        }
        const std::vector<uint8_t> scaled = StoredRuns(::GetUID(chars.get()));
        // Checks both ways at once: a scaling that reports success has to change the stored runs,
        // and a refused one must leave them byte for byte.
        EXPECT_EQ(scaled != before, c.result == 0) << "refused: nothing changed";
        undo.Undo();
        EXPECT_EQ(StoredRuns(::GetUID(chars.get())), before) << "undone";
        undo.Redo();
        EXPECT_EQ(StoredRuns(::GetUID(chars.get())), scaled) << "redone";
        undo.Undo();
    }
    EXPECT_EQ(text->ScaleText(nullptr, 0, 1, 2, 2, 0, nullptr), 1) << "no story";
}

TEST_F(StoryTest, ThreadsOfADictionaryFollowTheStoryAndComeBackWithTheirText)
{
    const UID story = host::NewStory(m_db);
    const UID dict = m_db->NewUID(kTestDictionary);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"ab"));
    // The text is "ab" and its paragraph end, so the primary thread is [0, 3). Index 1 would split
    // it; index 3, its end, is the first place where another thread can go.
    EXPECT_FALSE(model->InsertStoryThread(dict, 7, 1, WideString(u"x"))) << "inside the primary thread";
    std::unique_ptr<UndoInfo> thread = model->InsertStoryThread(dict, 7, 3, WideString(u"cell\r"));
    ASSERT_TRUE(thread);
    // Index 8 is a valid boundary, the story's end, so only the key already in use can be the
    // reason for the refusal.
    EXPECT_FALSE(model->InsertStoryThread(dict, 7, 8, WideString(u"y"))) << "the thread exists";
    EXPECT_EQ(model->GetPrimaryStoryThreadSpan(), 3);
    EXPECT_EQ(model->TotalLength(), 8);

    RangeData range;
    ASSERT_TRUE(model->GetThreadRange(dict, 7, &range));
    EXPECT_EQ(range, (RangeData{3, 8, 0}));
    EXPECT_TRUE(model->GetThreadRange(story, 0, &range));
    EXPECT_EQ(range, (RangeData{0, 3, 0}));
    EXPECT_FALSE(model->GetThreadRange(dict, 8, &range));

    struct Case {
        int32_t index;
        UID dict;
        int32_t key, start, length;
    } cases[] = {{0, story, 0, 0, 3}, {2, story, 0, 0, 3}, {3, dict, 7, 3, 5}, {8, dict, 7, 3, 5}};
    // An index on a border belongs to the thread that starts there: 2 is still the primary thread,
    // 3 is already the dictionary's. The story's end, 8, has no thread starting at it and is given
    // to the last one, while 9 is outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int32_t start = -1, length = -1;
        InterfacePtr<ITextStoryThread> object(
            static_cast<ITextStoryThread*>(model->QueryTextObject(c.index, &start, &length)));
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetDictUID(), c.dict);
        EXPECT_EQ(object->GetDictKey(), c.key);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.length);
    }
    EXPECT_FALSE(model->QueryTextObject(9, nullptr, nullptr));

    // A deletion over the boundary is put back into both threads.
    std::unique_ptr<UndoInfo> cut = model->Delete(1, 4);
    EXPECT_EQ(model->GetPrimaryStoryThreadSpan(), 1);
    cut->Undo();
    EXPECT_EQ(model->GetPrimaryStoryThreadSpan(), 3);
    ASSERT_TRUE(model->GetThreadRange(dict, 7, &range));
    EXPECT_EQ(range, (RangeData{3, 8, 0}));

    std::unique_ptr<UndoInfo> gone = model->RemoveStoryThread(dict, 7);
    ASSERT_TRUE(gone);
    EXPECT_EQ(Text(model), u"ab\r");
    EXPECT_FALSE(model->RemoveStoryThread(story, 0)) << "the primary thread stays";
    gone->Undo();
    EXPECT_EQ(Text(model), u"ab\rcell\r");
    // The records are undone in the reverse of their order: the removal first, then the insertion
    // of the thread. The insertion's record expects the thread to be in the story again.
    thread->Undo();
    EXPECT_EQ(Text(model), u"ab\r");
}

// Random edits of the text and of its threads in a story with owned items
// anchored all over it, each checked against a plain model (the characters,
// each thread's dictionary, key and length, each item's index), then all
// undone and redone: the text model and the owned-item strand come back to
// the same stored bytes.
TEST_F(StoryTest, RandomEditsKeepTextThreadsAndOwnedItemsAsAPlainModelHasThemAndUndoToTheSameBytes)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IOwnedItemStrand> anchors(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    InterfacePtr<IStrand> itemStrand(
        static_cast<IStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IStrand::kDefaultIID)));
    const UID dicts[] = {m_db->NewUID(kTestDictionary), m_db->NewUID(kTestDictionary)};
    // The threads are kept in text order with lengths only; a thread's start is the sum of the
    // lengths before it. The lengths together equal the text's size, and entry 0 is the primary
    // thread.
    struct Thread {
        UID dict;
        int32_t key, length;
    };
    std::u16string text = u"\r";
    std::vector<Thread> threads{{story, 0, 1}};
    std::vector<std::pair<UID, int32_t>> items; // each item and its index (-1: deleted)
    uint32_t seed = 777;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // One to 600 characters, about one in seven a paragraph end, so that inserted text is at times
    // longer than the pieces the model keeps its text in.
    auto randomText = [&] {
        std::u16string t;
        for (uint32_t n = 1 + next(600); n > 0; --n) // past a chunk now and then
            t += next(7) == 0 ? kParagraphEnd : char16_t(u'a' + next(26));
        return t;
    };
    // The plain model's edits.
    auto inserted = [&](int32_t index, int32_t count) {
        for (auto& [item, at] : items)
            if (at >= index)
                at += count;
    };
    // Each thread loses its overlap with the cut. With threads of 3 and 5 and four characters cut
    // at 1, the first loses min(3, 5) - max(0, 1) = 2 and the second min(8, 5) - max(3, 1) = 2.
    // The end is computed before the length shrinks, so the next thread's start is still the old
    // one.
    auto deleted = [&](int32_t index, int32_t count) {
        text.erase(size_t(index), size_t(count));
        int32_t start = 0;
        for (Thread& t : threads) {
            const int32_t end = start + t.length;
            t.length -= std::max(0, std::min(end, index + count) - std::max(start, index));
            start = end;
        }
        for (auto& [item, at] : items)
            at = at < index ? at : at < index + count ? -1 : at - count;
    };
    auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(model->TotalLength(), int32_t(text.size()));
        ASSERT_EQ(Text(model), text);
        const int32_t from = int32_t(next(uint32_t(text.size())));
        WideString part;
        // The stretch may run past the story's end; GetText must then give what there is, as
        // substr does.
        model->GetText(from, 300, &part);
        ASSERT_EQ(part.Get(), text.substr(size_t(from), 300));
        ASSERT_EQ(model->GetChar(from), text[size_t(from)]);
        ASSERT_EQ(model->GetPrimaryStoryThreadSpan(), threads[0].length);
        int32_t start = 0;
        for (const Thread& t : threads) {
            RangeData range;
            ASSERT_TRUE(model->GetThreadRange(t.dict, t.key, &range)) << t.key;
            ASSERT_EQ(range, (RangeData{start, start + t.length, 0})) << t.key;
            start += t.length;
        }
        for (int k = 0; k < 8; ++k) { // the thread holding an index: the first ending after it
            const int32_t index = int32_t(next(uint32_t(text.size() + 1)));
            int32_t first = 0, at = 0;
            size_t i = 0;
            // Moves past threads that end at or before the index, thus past empty ones too. The
            // last thread is not passed, so an index equal to the text's size is answered with it.
            while (i + 1 < threads.size() && index >= at + threads[i].length)
                at += threads[i++].length;
            first = at;
            int32_t threadStart = -1, threadLength = -1;
            InterfacePtr<IZelUnknown> object(model->QueryTextObject(index, &threadStart, &threadLength));
            ASSERT_TRUE(object) << index;
            ASSERT_EQ(threadStart, first) << index;
            ASSERT_EQ(threadLength, threads[i].length) << index;
        }
        std::vector<UID> expected;
        const int32_t rangeFrom = int32_t(next(uint32_t(text.size()))), rangeLength = 1 + int32_t(next(200));
        std::vector<std::pair<int32_t, UID>> anchored;
        for (const auto& [item, at] : items) {
            ASSERT_EQ(anchors->GetItemIndex(item), at);
            if (at >= 0) {
                ASSERT_EQ(anchors->GetItemAt(at), item) << at;
                anchored.emplace_back(at, item);
            }
        }
        // The items are listed in the order they were made, whereas CollectItems must answer in
        // text order; the sort by index gives the order to compare with.
        std::sort(anchored.begin(), anchored.end());
        for (const auto& [at, item] : anchored)
            if (at >= rangeFrom && at < rangeFrom + rangeLength)
                expected.push_back(item);
        UIDList found;
        ASSERT_EQ(itemStrand->CollectItems(rangeFrom, rangeLength, &found), int32_t(expected.size()));
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(found[int32_t(k)], expected[k]) << "in text order";
        const int32_t free = int32_t(next(uint32_t(text.size())));
        ASSERT_EQ(anchors->GetItemAt(free) != kInvalidUID,
                  std::any_of(anchored.begin(), anchored.end(), [&](const auto& a) { return a.first == free; }));
    };

    // The story before the recorded edits: text, then items anchored in a
    // random order, a few of them moved.
    const std::u16string start = randomText() + randomText() + randomText();
    model->Insert(0, WideString(start));
    text.insert(0, start);
    threads[0].length += int32_t(start.size());
    for (int i = 0; i < 60; ++i) {
        const int32_t at = int32_t(next(uint32_t(text.size())));
        // One item per character: a place already taken is skipped, so fewer than 60 items may
        // result.
        if (anchors->GetItemAt(at) != kInvalidUID)
            continue;
        if (i % 10 == 9) { // moves
            auto& [item, where] = items[next(uint32_t(items.size()))];
            // Anchoring an item that already has a place moves it. The old place must then be
            // free, which the check after the loop sees through GetItemAt.
            ASSERT_TRUE(anchors->AnchorItem(at, item));
            where = at;
            continue;
        }
        items.emplace_back(m_db->NewUID(kTestOwnedItem), at);
        ASSERT_TRUE(anchors->AnchorItem(at, items.back().first));
    }
    check(-1);
    if (HasFatalFailure())
        return;
    // The bytes are taken after the items are anchored, because AnchorItem gives no undo record:
    // the compound below can lead back to this point only, not to the empty story.
    const std::vector<uint8_t> textBefore = StoredText(story);
    const std::vector<uint8_t> itemsBefore = Stored(::GetUID(itemStrand.get()), host::kOwnedItemStrandImpl);
    const std::u16string textAtStart = text;
    const auto threadsAtStart = threads;
    const auto itemsAtStart = items;

    Compound_Undo undo;
    // Counted up for each thread inserted, so a key is not used again even after its thread is
    // removed, and GetThreadRange can be asked for it without mistaking another thread for it.
    int32_t nextKey = 1;
    for (int step = 0; step < 300; ++step) {
        const int32_t total = int32_t(text.size());
        switch (next(5)) {
        case 0:
        case 1: { // typing, or a longer text
            const std::u16string added = next(3) == 0 ? randomText() : std::u16string(1, char16_t(u'a' + next(26)));
            const int32_t where = int32_t(next(uint32_t(total + 1)));
            size_t t = 0;
            // Finds the thread the typed text joins: at a border, the one that starts there and
            // not the one that ends there. At the story's end it is the last thread.
            for (int32_t at = 0; t + 1 < threads.size() && where >= at + threads[t].length; ++t)
                at += threads[t].length;
            threads[t].length += int32_t(added.size());
            inserted(where, int32_t(added.size()));
            text.insert(size_t(where), added);
            undo.AddUndoInfo(model->Insert(where, WideString(added)));
            break;
        }
        case 2: { // a deletion, across threads and items now and then
            const int32_t at = int32_t(next(uint32_t(total)));
            // Most cuts are up to three characters; about one in four may reach 400 and so run
            // over several threads and items. Either way the length is cut to what follows at.
            const int32_t count = 1 + int32_t(next(uint32_t(std::min(total - at, next(4) == 0 ? 400 : 3))));
            if (count >= total)
                continue;
            deleted(at, count);
            undo.AddUndoInfo(model->Delete(at, count));
            break;
        }
        case 3: { // a cell's thread, at a boundary past the primary thread
            std::vector<std::pair<int32_t, size_t>> boundaries; // index, the thread it goes before
            int32_t at = threads[0].length;
            // Collects the places where a new thread may go, with one entry per index. With
            // lengths 3, 0, 5 these are index 3 before thread 1 and index 8 after the last; thread
            // 2 also starts at 3 and is passed over, so the new thread is expected before the
            // empty one.
            for (size_t i = 1; i <= threads.size(); ++i) {
                if (boundaries.empty() || boundaries.back().first != at)
                    boundaries.emplace_back(at, i);
                if (i < threads.size())
                    at += threads[i].length;
            }
            const auto [index, before] = boundaries[next(uint32_t(boundaries.size()))];
            // An empty cell is allowed as well: such a thread has a range of length 0 and must
            // still be found by its key and come back with undo.
            const std::u16string cell = next(4) == 0 ? std::u16string() : u"cell\r";
            const UID dict = dicts[next(2)];
            std::unique_ptr<UndoInfo> record = model->InsertStoryThread(dict, nextKey, index, WideString(cell));
            ASSERT_TRUE(record) << index;
            undo.AddUndoInfo(std::move(record));
            threads.insert(threads.begin() + ptrdiff_t(before), Thread{dict, nextKey++, int32_t(cell.size())});
            inserted(index, int32_t(cell.size()));
            text.insert(size_t(index), cell);
            break;
        }
        case 4: { // a cell's thread removed
            if (threads.size() < 2)
                continue;
            // Starts at 1, so the primary thread, which cannot be removed, is not drawn.
            const size_t t = 1 + next(uint32_t(threads.size() - 1));
            int32_t at = 0;
            for (size_t i = 0; i < t; ++i)
                at += threads[i].length;
            const Thread gone = threads[t];
            undo.AddUndoInfo(model->RemoveStoryThread(gone.dict, gone.key));
            // The plain model first cuts the thread's characters, which also marks its items as
            // gone, and then drops the entry, by then of length 0. In the other order the lengths
            // would no longer fit the text.
            deleted(at, gone.length);
            threads.erase(threads.begin() + ptrdiff_t(t));
            RangeData range;
            ASSERT_FALSE(model->GetThreadRange(gone.dict, gone.key, &range));
            break;
        }
        }
        check(step);
        if (HasFatalFailure())
            return;
    }
    const std::vector<uint8_t> textEdited = StoredText(story);
    const std::vector<uint8_t> itemsEdited = Stored(::GetUID(itemStrand.get()), host::kOwnedItemStrandImpl);
    const auto editedText = text;
    const auto editedThreads = threads;
    const auto editedItems = items;
    undo.Undo();
    // Undo must lead back to the state after the anchoring, so the plain model takes back its
    // copies from then; items lost in cut text must stand at their old indexes again.
    text = textAtStart;
    threads = threadsAtStart;
    items = itemsAtStart;
    check(-2);
    EXPECT_EQ(StoredText(story), textBefore);
    EXPECT_EQ(Stored(::GetUID(itemStrand.get()), host::kOwnedItemStrandImpl), itemsBefore);
    undo.Redo();
    text = editedText;
    threads = editedThreads;
    items = editedItems;
    check(-3);
    EXPECT_EQ(StoredText(story), textEdited);
    EXPECT_EQ(Stored(::GetUID(itemStrand.get()), host::kOwnedItemStrandImpl), itemsEdited);
}

TEST_F(StoryTest, ParagraphsAndRangesAreFoundInTheText)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"one\rtwo\r"));
    InterfacePtr<IStrand> paragraphs(
        static_cast<IStrand*>(model->QueryStrand(kParagraphStrandBoss, IStrand::kDefaultIID)));
    struct Case {
        // "one|two||" has nine characters: [0, 4), [4, 8) and the final paragraph end alone at 8.
        // An index outside answers 0 and leaves both results as they were, here at -1.
        int32_t index, found, start, length;
    } cases[] = {{0, 1, 0, 4}, {3, 1, 0, 4}, {4, 1, 4, 4}, {8, 1, 8, 1}, {9, 0, -1, -1}, {-1, 0, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int32_t start = -1, length = -1;
        EXPECT_EQ(paragraphs->FindRun(c.index, &start, &length), c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.length);
    }
    // ClipTo holds a range to [0, 9) for this story. The next one, 5 to 2, has no model to limit
    // it, and its end is raised to its start. The last passes 1 and so stops one character short
    // of the end, at 8, before the final paragraph end.
    RangeData r{-3, 40, 0};
    r.ClipTo(model);
    EXPECT_EQ(r, (RangeData{0, 9, 0}));
    r = {5, 2, 0};
    r.ClipTo(nullptr);
    EXPECT_EQ(r, (RangeData{5, 5, 0}));
    r = {0, 40, 0};
    r.ClipTo(model, 1);
    EXPECT_EQ(r, (RangeData{0, 8, 0}));
}

TEST_F(StoryTest, TheStoredFormReadsBackAndADamagedOneIsRefused)
{
    const UID story = host::NewStory(m_db);
    const UID dict = m_db->NewUID(kTestDictionary);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"text"));
    model->InsertStoryThread(dict, 7, 5, WideString(u"c\r"));
    const std::vector<uint8_t> bytes = StoredText(story);

    // The model is filled from the stream alone and sits on no object. It must come out with the
    // text of both threads and the three strands the bytes name.
    host::TextModel copy(nullptr);
    host::MemoryStream in(bytes);
    in.SetDataBase(m_db);
    copy.ReadWrite(&in, host::kTextModelImpl);
    EXPECT_EQ(in.GetStreamState(), kStreamStateGood);
    EXPECT_EQ(Text(&copy), u"text\rc\r");
    EXPECT_EQ(copy.CountStrands(), 3);

    // The text with one character less than the threads claim.
    std::vector<uint8_t> damaged = bytes;
    // The stored text begins with its length in four bytes, the lowest first. The count goes from
    // 7 to 6 and the first character's two bytes are taken out, so the text is whole in itself,
    // but the threads still claim 5 + 2 = 7.
    damaged[0] = uint8_t(damaged[0] - 1);
    damaged.erase(damaged.begin() + 4, damaged.begin() + 6);
    host::TextModel refused(nullptr);
    host::MemoryStream bad(damaged);
    refused.ReadWrite(&bad, host::kTextModelImpl);
    EXPECT_EQ(bad.GetStreamState(), kStreamStateFailed);
    // A refused form leaves a usable model behind: a single paragraph end and no strands, not half
    // of what was read.
    EXPECT_EQ(Text(&refused), u"\r");
    EXPECT_EQ(refused.CountStrands(), 0);

    // A thread named twice: the second cell's key made the first's. Text
    // (its length, then UTF-16), the counts of threads and strands, then
    // per thread its dictionary, key and length.
    model->InsertStoryThread(dict, 8, 7, WideString(u"d\r"));
    std::vector<uint8_t> twice = StoredText(story);
    // The story now has nine characters, so the thread entries start at 4 + 18 + 8 = 30, after the
    // length, the text and the two counts. An entry is 12 bytes with the key at offset 4: the
    // first cell's key is at 46, the second's at 58, and the next line copies one over the other.
    const size_t threads = 4 + 2 * size_t(model->TotalLength()) + 8;
    std::copy_n(twice.begin() + ptrdiff_t(threads + 12 + 4), 4, twice.begin() + ptrdiff_t(threads + 24 + 4));
    host::TextModel named(nullptr);
    host::MemoryStream doubled(twice);
    doubled.SetDataBase(m_db);
    named.ReadWrite(&doubled, host::kTextModelImpl);
    EXPECT_EQ(doubled.GetStreamState(), kStreamStateFailed);
    EXPECT_EQ(Text(&named), u"\r");
}

} // namespace

// A stretch cut with an undelete record goes back elsewhere with its
// threads, owned items and runs; thread keys handed on from an index split
// one thread into several and join back; replace and the edit commands.
TEST_F(StoryTest, UndeleteHandOnAndReplaceKeepThreadsAndOwnedItems)
{
    const UID story = host::NewStory(m_db);
    const UID dict = m_db->NewUID(kTestDictionary);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IOwnedItemStrand> items(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    const UID item = m_db->NewUID(kTestOwnedItem);
    model->Insert(0, WideString(u"ab"));
    // Three returns as one thread, the last two handed on as threads 2, 3.
    ASSERT_TRUE(model->InsertStoryThread(dict, 1, 3, WideString(u"\r\r\r")));
    const auto dump = [&] {
        std::string out;
        for (int32_t key : {1, 2, 3}) {
            RangeData r;
            if (model->GetThreadRange(dict, key, &r))
                out += std::to_string(key) + ":" + std::to_string(r.start) + "+" + std::to_string(r.Length()) + " ";
        }
        return out + std::to_string(model->TotalLength());
    };
    // From index 4 the thread has two characters left, while the lengths ask for 1 + 2 = 3. In the
    // next refusal the index lies in the primary thread, which is no thread of this dictionary.
    EXPECT_FALSE(model->HandOnThreadKeys(dict, 4, {2, 3}, {1, 2})) << "more than the thread holds";
    EXPECT_FALSE(model->HandOnThreadKeys(dict, 1, {2}, {1})) << "the primary thread";
    // Thread 1 keeps what lies before index 4, and keys 2 and 3 take one character each after it.
    // The total of 6 at the end of the dump shows that no text moved; undo joins the three again.
    std::unique_ptr<UndoInfo> handed = model->HandOnThreadKeys(dict, 4, {2, 3}, {1, 1});
    ASSERT_TRUE(handed);
    EXPECT_EQ(dump(), "1:3+1 2:4+1 3:5+1 6");
    handed->Undo();
    EXPECT_EQ(dump(), "1:3+3 6");
    handed->Redo();
    EXPECT_EQ(dump(), "1:3+1 2:4+1 3:5+1 6");

    // Text in cell 2 with an owned item, then cells 2 and 3 cut whole.
    model->Insert(4, WideString(u"xy"));
    ASSERT_TRUE(items->AnchorItem(5, item));
    std::unique_ptr<UndeleteInfo> cut;
    // With a place for an undelete record, Delete hands the record back there and returns no undo
    // record. The cut, "xy" with its return and the return of cell 3, holds two whole threads, so
    // their keys leave the story with it.
    EXPECT_FALSE(model->Delete(4, 4, &cut));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Length(), 4);
    EXPECT_EQ(dump(), "1:3+1 4");
    EXPECT_EQ(items->GetItemIndex(item), -1);
    EXPECT_FALSE(model->Undelete(2, cut.get(), 4)) << "threads come back only at a boundary";
    // Put back at 3 instead of 4, the cells 2 and 3 now stand before cell 1, which moves to 7. The
    // item was the second character of the stretch and so goes to 4.
    std::unique_ptr<UndoInfo> back = model->Undelete(3, cut.get(), 4);
    ASSERT_TRUE(back) << "before cell 1 this time";
    EXPECT_EQ(dump(), "1:7+1 2:3+3 3:6+1 8");
    EXPECT_EQ(Text(model), u"ab\rxy\r\r\r");
    EXPECT_EQ(items->GetItemIndex(item), 4);
    back->Undo();
    EXPECT_EQ(dump(), "1:3+1 4");
    back->Redo();
    EXPECT_EQ(dump(), "1:7+1 2:3+3 3:6+1 8");

    // Replace keeps the thread's final return and its place; a command does
    // the same and its step undoes it.
    std::unique_ptr<UndoInfo> replaced = model->Replace(3, 2, WideString(u"cell"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(Text(model), u"ab\rcell\r\r\r");
    EXPECT_EQ(dump(), "1:9+1 2:3+5 3:8+1 10");
    replaced->Undo();
    EXPECT_EQ(Text(model), u"ab\rxy\r\r\r");
    EXPECT_FALSE(model->Replace(7, 5, WideString(u"z"))) << "past the story";

    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> typing(model->CreateReplaceCmd(3, 2, WideString(u"q")));
    ASSERT_TRUE(typing);
    EXPECT_EQ(cmds->ProcessCommand(typing), 0);
    EXPECT_EQ(Text(model), u"ab\rq\r\r\r");
    InterfacePtr<ICommand> bad(model->CreateDeleteCmd(0, 40));
    EXPECT_NE(cmds->ProcessCommand(bad), 0) << "a deletion the story cannot make fails";
    ErrorUtils::ZelSetGlobalErrorCode(0);
    // Undoes the typing, not the failed deletion: a command that fails leaves no step, so the last
    // one is still the replacement.
    EXPECT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Text(model), u"ab\rxy\r\r\r");
    EXPECT_EQ(dump(), "1:7+1 2:3+3 3:6+1 8");

    // The two ranges, [4, 6) and [1, 2), are kept as the one range that spans them, 1 to 6.
    // Reading it with kTrue also clears it, so the next read has no damage to tell and answers -1.
    model->Damage(4, 2);
    model->Damage(1, 1);
    EXPECT_EQ(model->GetDamage(kTrue), (RangeData{1, 6, 0}));
    EXPECT_EQ(model->GetDamage(kFalse).start, -1);
}

// Foci follow the text: a cursor moves past text typed at it, a selection
// widens with text inside it and shrinks with a deletion; the text utility
// lists a range's owned items in text order with their classes.
TEST_F(StoryTest, FociFollowEditsAndTheTextUtilityListsARangesOwnedItems)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"abcdef"));
    InterfacePtr<ITextFocusManager> foci(model, ITextFocusManager::kDefaultIID);
    ASSERT_TRUE(foci);
    InterfacePtr<ITextFocus> cursor(foci->NewFocus({2, 2, 0}));
    InterfacePtr<ITextFocus> selection(foci->NewFocus({1, 4, 0}));
    InterfacePtr<ITextFocus> clipped(foci->NewFocus({5, 90, 0}));
    EXPECT_EQ(clipped->GetEnd(), 7) << "clipped to the story";
    // Text typed exactly at the cursor pushes it on, 2 to 4, as typing does. For the selection [1,
    // 4) the same text lies inside, so its start stays and its end moves to 6.
    model->Insert(2, WideString(u"XY"));
    EXPECT_EQ(cursor->GetRange(), (RangeData{4, 4, 0}));
    EXPECT_EQ(selection->GetRange(), (RangeData{1, 6, 0}));
    // The cut [0, 3) takes the selection's first two characters: its start falls to 0 and its end
    // from 6 to 3. The cursor behind the cut simply moves back by three.
    model->Delete(0, 3);
    EXPECT_EQ(cursor->GetRange(), (RangeData{1, 1, 0}));
    EXPECT_EQ(selection->GetRange(), (RangeData{0, 3, 0}));
    EXPECT_EQ(foci->CountFoci(), 3);
    // Foci are numbered from 0 in the order they were made, so this moves the cursor; the pointer
    // held by the test sees the new range.
    foci->SetFocusRange(0, {0, 0, 0}, kTrue);
    EXPECT_EQ(cursor->GetStart(nullptr), 0);
    foci->RemoveFocus(clipped);
    EXPECT_EQ(foci->CountFoci(), 2);

    InterfacePtr<IOwnedItemStrand> items(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    const UID a = m_db->NewUID(kTestOwnedItem), b = m_db->NewUID(kTestOwnedItem);
    // The later place is anchored first, so that the listing below can show text order, a at 1
    // before b at 3, rather than the order of anchoring.
    ASSERT_TRUE(items->AnchorItem(3, b));
    ASSERT_TRUE(items->AnchorItem(1, a));
    UIDList found(m_db);
    EXPECT_EQ(items->CollectItemsOfClass(0, 4, kTestOwnedItem, &found), 2);
    EXPECT_EQ(items->CollectItemsOfClass(0, 4, kTestDictionary, nullptr), 0) << "another class";
    EXPECT_EQ(items->CollectItemsOfClass(2, 1, kInvalidClass, nullptr), 0) << "between them";
    Utils<ITextNormalizer> text;
    std::vector<OwnedItemData> listed;
    EXPECT_EQ(text->CollectOwnedItems(model, 0, 5, &listed), 2);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].uid, a);
    EXPECT_EQ(listed[0].textIndex, 1);
    EXPECT_EQ(listed[1].textIndex, 3);
    EXPECT_EQ(listed[1].cls, kTestOwnedItem);
}

namespace {

// Copies of stretches pasted into another story of the document and into
// their own: the characters keep their character styles; a paragraph the
// paste ends takes the copied paragraph's style from its start in the
// target, and text after the copy's last paragraph end keeps the target
// paragraph's. Each paste's record takes it back out and puts it in again.
TEST_F(StoryTest, ACopiedStretchPastesWithItsStylesAndUndoes)
{
    const UID source = host::NewStory(m_db);
    InterfacePtr<ITextModel> from(m_db, source, ITextModel::kDefaultIID);
    from->Insert(0, WideString(u"one\rtwo\rthree")); // paragraphs [0,4) [4,8) [8,14)
    auto strand = [](ITextModel* model, ClassID kind) {
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(kind, IAttributeStrand::kDefaultIID)));
    };
    ASSERT_TRUE(strand(from.get(), kParagraphStrandBoss)->ApplyStyle(0, 4, UID(0x51)));
    ASSERT_TRUE(strand(from.get(), kParagraphStrandBoss)->ApplyStyle(4, 4, UID(0x52)));
    ASSERT_TRUE(strand(from.get(), kCharacterStrandBoss)->ApplyStyle(5, 2, UID(0x61))); // "wo"
    // Per character: the character, then its paragraph and character style
    // (their low digit, "." for none).
    auto dump = [&](ITextModel* model) {
        // A character is written as itself and two digits: "w21" has paragraph style 0x52 and
        // character style 0x61, each shown by its value modulo 16. A paragraph end is shown as a
        // bar.
        std::string out;
        for (int32_t i = 0; i < model->TotalLength(); ++i) {
            const char16_t ch = model->GetChar(i);
            out += ch == kParagraphEnd ? '|' : char(ch);
            for (ClassID kind : {kParagraphStrandBoss, kCharacterStrandBoss}) {
                const UID style = strand(model, kind)->GetStyleUID(i, nullptr, nullptr);
                out += style == kInvalidUID ? '.' : char('0' + style.Get() % 16);
            }
            out += ' ';
        }
        return out;
    };
    struct Case {
        const char* name;
        int32_t start, count; // copied out of "one|two|three|"
        int32_t at;           // pasted into "xy|" there
        const char* expected;
    };
    // The second case pastes "ne|tw" between x and y. The pasted end closes the paragraph that
    // begins with x, so x takes the copied style too although it was in the target before. What
    // follows, "tw" and the old y, stays in the target's paragraph, and only w keeps its character
    // style.
    const Case cases[] = {
        {"a whole paragraph at the start", 4, 4, 0, "t2. w21 o21 |2. x.. y.. |.. "},
        {"two paragraph ends, pasted inside a paragraph", 1, 5, 1, "x1. n1. e1. |1. t.. w.1 y.. |.. "},
        {"no paragraph end: the characters' styles alone", 5, 2, 2, "x.. y.. w.1 o.1 |.. "},
        {"at the story's end, after its last paragraph end", 0, 4, 3, "x.. y.. |.. o1. n1. e1. |1. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID target = host::NewStory(m_db);
        InterfacePtr<ITextModel> to(m_db, target, ITextModel::kDefaultIID);
        to->Insert(0, WideString(u"xy"));
        // Runs over the story, as undone edits leave them.
        ASSERT_TRUE(strand(to.get(), kParagraphStrandBoss)->ApplyStyle(0, 3, kInvalidUID));
        ASSERT_TRUE(strand(to.get(), kCharacterStrandBoss)->ApplyStyle(0, 3, kInvalidUID));
        const std::string sourceBefore = dump(from.get());
        std::unique_ptr<CopiedText> copy = from->Copy(c.start, c.count);
        ASSERT_TRUE(copy);
        EXPECT_EQ(dump(from.get()), sourceBefore) << "a copy leaves its story alone";
        const std::string before = dump(to.get());
        // The stored runs of both strands together; undo and redo must restore these bytes and not
        // merely what the dump can show.
        auto stored = [&] {
            return std::make_pair(StoredRuns(::GetUID(strand(to.get(), kParagraphStrandBoss).get())),
                                  StoredRuns(::GetUID(strand(to.get(), kCharacterStrandBoss).get())));
        };
        const auto storedBefore = stored();
        std::unique_ptr<UndoInfo> undo = to->Paste(c.at, *copy);
        ASSERT_TRUE(undo);
        const std::string after = dump(to.get());
        EXPECT_EQ(after, c.expected);
        const auto storedAfter = stored();
        undo->Undo();
        EXPECT_EQ(dump(to.get()), before);
        EXPECT_TRUE(stored() == storedBefore) << "the same runs stored";
        undo->Redo();
        EXPECT_EQ(dump(to.get()), after);
        EXPECT_TRUE(stored() == storedAfter) << "redone to the same runs";
        // The copy is used a second time, now at another place, so the first paste must not have
        // used it up or changed it.
        std::unique_ptr<UndoInfo> again = to->Paste(0, *copy);
        ASSERT_TRUE(again) << "a copy pastes any number of times";
        again->Undo();
        EXPECT_EQ(dump(to.get()), after);
    }

    // Into another document: its styles are this document's, so only the
    // characters go.
    UIDRef other;
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(handler->New(&other), 0);
    InterfacePtr<ITextModel> elsewhere(other.GetDataBase(), host::NewStory(other.GetDataBase()), ITextModel::kDefaultIID);
    ASSERT_TRUE(elsewhere->Paste(0, *from->Copy(4, 4)));
    EXPECT_EQ(dump(elsewhere.get()), "t.. w.. o.. |.. |.. ");

    // Into its own story, and refusals.
    std::unique_ptr<CopiedText> two = from->Copy(4, 4);
    ASSERT_TRUE(two);
    ASSERT_TRUE(from->Paste(0, *two));
    // A character takes four places in the dump, so the first 16 are the four pasted ones. The
    // copy was taken before the paste and is not disturbed by going into the story it came from.
    EXPECT_EQ(dump(from.get()).substr(0, 16), "t2. w21 o21 |2. ");
    EXPECT_FALSE(from->Copy(3, 0));
    EXPECT_FALSE(from->Copy(10, 99));
    EXPECT_FALSE(from->Copy(-1, 2));
    const std::string kept = dump(from.get());
    EXPECT_FALSE(from->Paste(from->TotalLength() + 1, *two));
    EXPECT_EQ(dump(from.get()), kept);
}

// A copy that holds threads of a dictionary, bound to another dictionary,
// pastes them as that one's threads under the keys its walk gives (a key
// without a thread skipped), each with its text and styles; its record
// takes them out and puts them back to the same bytes. Unbound, the copy
// joins the thread at the paste point. Every refusal leaves the story as
// it was.
TEST_F(StoryTest, ACopyBoundToADictionaryPastesItsThreadsUnderTheKeysOfItsWalk)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"ab")); // "ab\r", then the source's threads 1 "x\r" and 2 "yz\r"
    const UID source = m_db->NewUID(kTestDictionary), target = m_db->NewUID(kTestDictionary);
    const UID second = m_db->NewUID(kTestDictionary);
    ASSERT_TRUE(model->InsertStoryThread(source, 1, 3, WideString(u"x\r")));
    ASSERT_TRUE(model->InsertStoryThread(source, 2, 5, WideString(u"yz\r")));
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    ASSERT_TRUE(paragraphs->ApplyStyle(5, 3, UID(0x52)));
    auto dictionary = [&](UID uid) {
        InterfacePtr<ITextStoryThreadDict> d(m_db, uid, ITextStoryThreadDict::kDefaultIID);
        return static_cast<CTestDictionary*>(d.get());
    };
    // Four keys offered, one of them without a thread: the two threads pasted below are to get 20
    // and 22, and 23 must stay unused.
    dictionary(target)->walk = {20, 21, 22, 23};
    dictionary(target)->without = {21};
    // Each thread as dictionary.key:start+length, then the text with the
    // paragraph style's low digit after each paragraph end.
    const std::vector<std::pair<UID, int32_t>> threads = {{source, 1}, {source, 2}, {target, 20},
                                                          {target, 22}, {target, 23}, {second, 5}};
    // The threads are listed in the fixed order of the table, not as they lie in the text, so
    // their places have to be read from the starts. Threads not in the story are left out, which
    // is how an unexpected one would show.
    auto dump = [&] {
        std::string out;
        for (const auto& [dict, key] : threads) {
            RangeData r;
            if (model->GetThreadRange(dict, key, &r))
                out += (dict == source ? "s" : dict == target ? "t" : "o") + std::to_string(key) + ":" +
                       std::to_string(r.start) + "+" + std::to_string(r.Length()) + " ";
        }
        for (int32_t i = 0; i < model->TotalLength(); ++i) {
            const char16_t ch = model->GetChar(i);
            out += ch == kParagraphEnd ? '|' : char(ch);
            if (ch == kParagraphEnd) {
                const UID style = paragraphs->GetStyleUID(i, nullptr, nullptr);
                out += style == kInvalidUID ? '.' : char('0' + style.Get() % 16);
            }
        }
        return out;
    };
    auto stored = [&] {
        return std::make_pair(StoredText(story),
                              StoredRuns(::GetUID(paragraphs.get())));
    };
    const std::string start = dump();
    ASSERT_EQ(start, "s1:3+2 s2:5+3 ab|.x|.yz|2");

    std::unique_ptr<CopiedText> both = model->Copy(3, 5);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->CountThreads(), 2);
    // [4, 7) holds the return of one thread and "yz" of the other without its return. Neither is
    // whole, so the copy counts no threads and can only be pasted as text.
    EXPECT_EQ(model->Copy(4, 3)->CountThreads(), 0) << "no thread lies wholly inside";
    {
        // Index 3 is where source thread 1 begins, so the five characters join it and it grows
        // from 2 to 7; thread 2 moves from 5 to 10 and no new thread appears.
        std::unique_ptr<UndoInfo> unbound = model->Paste(3, *both);
        ASSERT_TRUE(unbound);
        EXPECT_EQ(dump(), "s1:3+7 s2:10+3 ab|.x|.yz|2x|.yz|2") << "unbound: into the thread at the paste point";
        unbound->Undo();
        EXPECT_EQ(dump(), start);
    }

    both->BindThreads(target);
    EXPECT_EQ(both->GetBoundDictionary(), target);
    const auto storedBefore = stored();
    // The same copy at the same place, now bound: the threads go in before source thread 1, which
    // keeps its two characters and moves from 3 to 8. The second thread's paragraph style comes
    // along, shown by the 2 after "yz|".
    std::unique_ptr<UndoInfo> pasted = model->Paste(3, *both);
    ASSERT_TRUE(pasted);
    const std::string after = dump();
    EXPECT_EQ(after, "s1:8+2 s2:10+3 t20:3+2 t22:5+3 ab|.x|.yz|2x|.yz|2");
    const auto storedAfter = stored();
    pasted->Undo();
    EXPECT_EQ(dump(), start);
    EXPECT_TRUE(stored() == storedBefore) << "undone to the same bytes";
    pasted->Redo();
    EXPECT_EQ(dump(), after);
    EXPECT_TRUE(stored() == storedAfter) << "redone to the same bytes";

    // Refusals, each leaving the story as it was.
    std::unique_ptr<CopiedText> tail = model->Copy(4, 4); // the return of s1 and all of s2
    tail->BindThreads(second);
    // The story is the pasted one by now, thirteen characters, and these ten from 3 to the end
    // hold the threads of two dictionaries. The binding can give one dictionary's threads a new
    // home, not two at once.
    std::unique_ptr<CopiedText> mixed = model->Copy(3, 10); // t20, t22, s1, s2
    mixed->BindThreads(second);
    dictionary(second)->walk = {5, 6, 7, 8};
    std::unique_ptr<CopiedText> few = model->Copy(3, 5);
    few->BindThreads(second);
    struct Refusal {
        const char* name;
        const CopiedText* copy;
        int32_t at;
        // Run just before the paste to change a dictionary's walk, and null where nothing has to
        // change. What it sets stays for the cases after it: from the second one on the target
        // offers 30 and 31, unused keys, so only the place can be the reason for those refusals.
        std::function<void()> before;
    };
    const Refusal refusals[] = {
        {"the keys' threads are in the story already", both.get(), 13, nullptr},
        {"inside the primary thread", both.get(), 1, [&] { dictionary(target)->walk = {30, 31}; }},
        {"inside a thread", both.get(), 4, nullptr},
        {"past the story", both.get(), 99, nullptr},
        {"a copy that does not begin with its thread", tail.get(), 13, nullptr},
        {"threads of two dictionaries", mixed.get(), 13, nullptr},
        {"fewer keys than threads", few.get(), 13, [&] { dictionary(second)->walk = {5}; }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        if (r.before)
            r.before();
        EXPECT_FALSE(model->Paste(r.at, *r.copy));
        EXPECT_EQ(dump(), after);
    }

    // At the story's end, into a dictionary of another document: the
    // threads come, the styles are that document's and stay behind.
    UIDRef other;
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(handler->New(&other), 0);
    IDataBase* db = other.GetDataBase();
    InterfacePtr<ITextModel> elsewhere(db, host::NewStory(db), ITextModel::kDefaultIID);
    const UID there = db->NewUID(kTestDictionary);
    InterfacePtr<ITextStoryThreadDict> walk(db, there, ITextStoryThreadDict::kDefaultIID);
    static_cast<CTestDictionary*>(walk.get())->walk = {8, 9};
    std::unique_ptr<CopiedText> copy = model->Copy(3, 5);
    copy->BindThreads(there);
    // Index 1 is the end of a new story that holds only its paragraph end. The walk gives 8 to
    // "x|" and 9 to "yz|", hence [3, 6) for key 9. The UID of a style would name something else in
    // this document, so the pasted paragraphs have none.
    ASSERT_TRUE(elsewhere->Paste(1, *copy));
    RangeData r;
    ASSERT_TRUE(elsewhere->GetThreadRange(there, 9, &r));
    EXPECT_EQ(r, (RangeData{3, 6, 0}));
    WideString text;
    elsewhere->GetText(0, elsewhere->TotalLength(), &text);
    EXPECT_EQ(text.Get(), u"\rx\ryz\r");
    InterfacePtr<IAttributeStrand> theirs(
        static_cast<IAttributeStrand*>(elsewhere->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    EXPECT_EQ(theirs->GetStyleUID(5, nullptr, nullptr), kInvalidUID);
}

} // namespace

// The story's writing direction: horizontal with no stored section, set by
// its command with undo; back at horizontal the story's record is the bytes
// it was before the direction was ever set.
TEST_F(StoryTest, TheStoryDirectionIsHorizontalUnsetAndItsCommandSetsAndUndoesIt)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> make(cmds->CreateCommand(kNewStoryCmdBoss));
    make->SetTargetDataBase(m_db);
    ASSERT_EQ(cmds->ProcessCommand(make), 0);
    const UID story = (*make->GetItemList())[0];
    auto* db = static_cast<host::DataBase*>(m_db);
    // Gathers all the stored sections of the story's object, with implementation and bytes, after
    // writing changes back. Comparing the whole list finds a section that is there but should not
    // be, which comparing one section's content would miss.
    const auto record = [&] {
        db->WriteBackAll();
        std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> sections;
        db->ForEachStoredSection([&](UID uid, ClassID, ImplementationID impl, const VersionID&) {
            if (uid != story)
                return;
            sections.emplace_back(impl, std::vector<uint8_t>());
            db->StoredSection(uid, impl, sections.back().second);
        });
        return sections;
    };
    const auto untouched = record();
    // Queries the options anew at each call, so the answer reflects the command, undo or redo that
    // ran last. A story without the interface throws, so that it cannot pass for a horizontal one.
    const auto vertical = [&] {
        InterfacePtr<IStoryOptions> options(m_db, story, IStoryOptions::kDefaultIID);
        return options ? options->IsVertical() != kFalse : throw std::runtime_error("no options");
    };
    const auto set = [&](bool16 value) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kSetStoryDirectionCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, story));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(value);
        return cmds->ProcessCommand(cmd);
    };
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(vertical());
    // Asked of the database directly: the story answers "horizontal" although nothing is stored
    // for it.
    EXPECT_FALSE(db->StoredSection(story, host::kStoryOptionsImpl, bytes));

    ASSERT_EQ(set(kTrue), 0);
    EXPECT_TRUE(vertical());
    EXPECT_FALSE(Stored(story, host::kStoryOptionsImpl).empty());
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_FALSE(vertical());
    // Undo has to take the section away again, not leave one that says horizontal; with such a
    // section the list would be longer by one.
    EXPECT_EQ(record(), untouched);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_TRUE(vertical());

    // Sets horizontal by a command of its own, not by undo. The record must again equal the
    // untouched one, so the default is stored as no section; the undo after it then has to bring
    // the vertical section back.
    ASSERT_EQ(set(kFalse), 0);
    EXPECT_FALSE(vertical());
    EXPECT_EQ(record(), untouched) << "horizontal again stores what an untouched story stores";
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(vertical());

    InterfacePtr<ICommand> none(cmds->CreateCommand(kSetStoryDirectionCmdBoss));
    // The reference has a database but no object. The command must report an error for it rather
    // than pass as done.
    InterfacePtr<IUIDData>(none, IUIDData::kDefaultIID)->Set(UIDRef(m_db, kInvalidUID));
    EXPECT_NE(cmds->ProcessCommand(none), 0) << "no story";
}
