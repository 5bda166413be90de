// The structure layer in a started host: placing a file into a frame and
// relinking it, as link observers hear it (state before and done), undo and
// redo, saving and reopening; a command whose command manager does not
// record; and the story-service stand-in's design-update round trip with
// the files it refuses; a document's index and hyperlinks.
#include "Platform/Host/Structure/testing/StoryServicePart.h"
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IContentOwner.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IWindow.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace {

namespace fs = std::filesystem;

// Records every change heard on a document's subject: (protocol, change, state).
std::vector<std::tuple<uint32_t, uint32_t, int32_t>> gHeard;

// One instance is attached under both protocols, so the entries of link and page-item commands
// land in one list in the order they were heard, and a test can check how they nest.
class CRecordingObserver : public CObserver {
public:
    explicit CRecordingObserver(IZelUnknown* boss) : CObserver(boss, ZelIID(0xfe70)) {}
    // The state is read while the notification runs, so one command leaves an entry for before and
    // another for done. The cast is unchecked: this observer may only be attached to protocols
    // whose sender passes an ICommand as changedBy.
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        gHeard.emplace_back(protocol.Get(), change.Get(), static_cast<ICommand*>(changedBy)->GetCommandState());
    }
};

// The number 0xfe70 serves as class, implementation, interface and attachment id at once. The
// registration in SetUp and the attach and detach calls must keep using the same one.
constexpr ClassID kRecorderBoss{0xfe70};

// Gives a test its own started host and a new document with one spread and one empty frame of {10,
// 10, 110, 60}. Several tests compare against these bounds, so changing them here means changing
// the expected values there.
class StructureHost : public ::testing::Test {
protected:
    // The order matters: the workspace path first, then the registrations, then StartUp, and only
    // then objects made by class id. A failed ASSERT here ends the set-up and gtest skips the test
    // body.
    void SetUp() override
    {
        // The environment belongs to the whole process, so the last argument, 1, is needed to
        // replace the path that the previous test left behind. The path lies in this test's own
        // temporary folder.
        setenv("VELTRANE_WORKSPACE", (Dir() / "workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart(host::RegisterStoryServicePart), "");
        // The recorder is registered like a plug-in's class: an implementation, an interface id
        // for it, and a class without a parent that joins the two. The lambda passes on the text
        // of the last call, which is empty on success.
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CRecordingObserver>(0xfe70);
            r.InterfaceType(ZelIID(0xfe70), IObserver::kDefaultIID);
            return r.Class(kRecorderBoss, kInvalidClass, {{0xfe70, 0xfe70}});
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(files->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
        // The layout is made directly in a transaction, before the observer is attached, so none
        // of it reaches gHeard.
        m_db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(m_db, {0, 0, 612, 792}, 1);
        m_frame = host::NewFrame(m_db, spread, {10, 10, 110, 60});
        m_db->EndTransaction();
        m_observer = InterfacePtr<IObserver>(CreateObjectTyped<IObserver>(kRecorderBoss, ZelIID(0xfe70)));
        InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
        // TearDown detaches the same pairs from whatever document m_doc names by then. A test that
        // closes and reopens the document therefore has to attach the observer again before it
        // ends.
        for (ZelIID protocol : {IID_ILINKPROTOCOL, IID_IPAGEITEMPROTOCOL})
            subject->AttachObserver(m_observer, protocol, ZelIID(0xfe70));
        // The list is global and outlives the fixture, so what an earlier test heard has to go
        // before this one starts.
        gHeard.clear();
    }
    void TearDown() override
    {
        // The subject is looked up anew rather than kept from SetUp, because a test may have put a
        // reopened document into m_doc.
        InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
        for (ZelIID protocol : {IID_ILINKPROTOCOL, IID_IPAGEITEMPROTOCOL})
            subject->DetachObserver(m_observer, protocol, ZelIID(0xfe70));
        // A refused command leaves the global error code set, and that code is not part of the
        // fixture. Without the reset one test's expected failure would carry over into the next.
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }

    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the path is returned and a command can read it at once.
    fs::path File(const std::string& name, const std::string& text)
    {
        const fs::path p = Dir() / name;
        std::ofstream(p) << text;
        return p;
    }
    // Runs the place command on the fixture's frame and returns its result, 0 on success. A caller
    // that expects a failure also has to reset the global error code afterwards, as the
    // missing-file test does.
    int32_t Place(const fs::path& file)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPlaceFileCmdBoss));
        InterfacePtr<IPlaceFileCmdData>(cmd, IPlaceFileCmdData::kDefaultIID)->Set(UIDRef(m_db, m_frame), SysFile(file.string()));
        return CmdUtils::ProcessCommand(cmd);
    }
    // Gives a link only when exactly one is found: none and two both come back as kInvalidUID. The
    // test with the looped frame relies on this to notice a link that was collected twice.
    UID LinkOfFrame()
    {
        InterfacePtr<ILinkManager> links(CreateObjectTyped<ILinkManager>(kLinkManagerBoss));
        UIDList found;
        links->CollectItemLinks(UIDRef(m_db, m_frame), &found);
        return found.Length() == 1 ? found[0] : kInvalidUID;
    }
    // Goes from the link object to its data link and from there to the file. If a step gives
    // nothing the result is an empty path, so a comparison with a real path fails instead of a
    // null pointer being used.
    std::string LinkedPath(UID link)
    {
        InterfacePtr<ILinkObject> l(m_db, link, ILinkObject::kDefaultIID);
        InterfacePtr<IDataLink> d(m_db, l ? l->GetDataLinkUID() : kInvalidUID, IDataLink::kDefaultIID);
        SysFile file;
        return d && d->GetFileInfo(&file, nullptr, nullptr) ? file.GetPath() : std::string();
    }

    fs::path Dir() const { return fs::path(m_dir.Path()); }

    // Members are destroyed in the reverse of this order: the observer is released while the host
    // still exists, and the host goes before the folder that holds its files. Keep new interface
    // pointers below m_host.
    win32::TempFolder m_dir;
    host::PlugInHost m_host;
    UIDRef m_doc;
    // Belongs to the document in m_doc. Whoever closes and reopens the document must fetch it
    // again, because the helpers and the tests' lambdas read it from here.
    IDataBase* m_db = nullptr;
    UID m_frame;
    InterfacePtr<IObserver> m_observer;
};

TEST_F(StructureHost, PlacingAndRelinkingAreHeardBeforeAndDoneAndUndoPutsTheFileBack)
{
    const fs::path a = File("a.txt", "a"), b = File("b.txt", "bb");
    ASSERT_EQ(Place(a), 0);
    const UID link = LinkOfFrame();
    ASSERT_NE(link, kInvalidUID);
    EXPECT_EQ(LinkedPath(link), a.string());
    InterfacePtr<IGraphicFrameData> frame(m_db, m_frame, IGraphicFrameData::kDefaultIID);
    EXPECT_TRUE(frame->HasContent());

    // The workgroup values live with the data link and survive a relink.
    InterfacePtr<ILinkObject> l(m_db, link, ILinkObject::kDefaultIID);
    // Kept as a plain UID because it outlasts the link object: the relink replaces the link, while
    // the values are read under this same UID after the relink and again after the document is
    // reopened.
    const UID dataLink = l->GetDataLinkUID();
    m_db->BeginTransaction("Values");
    InterfacePtr<IWorkgroupLinkData>(m_db, dataLink, IWorkgroupLinkData::kDefaultIID)->SetLinkURL(ZelString("http://srv/a.txt"));
    m_db->EndTransaction();
    // The relink deletes this link object, so the pointer to it is released first.
    l = InterfacePtr<ILinkObject>();
    // The place command was heard as well; clearing here leaves just the relink's notifications
    // for the comparison below.
    gHeard.clear();

    InterfacePtr<ICommand> relink(CmdUtils::CreateCommand(kRelinkCmdBoss));
    InterfacePtr<IRelinkCmdData>(relink, IRelinkCmdData::kDefaultIID)
        ->Set(UIDRef(m_db, link), SysFile(b.string()), ZelString("b.txt"), 0, 0, kFalse, 0, 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(relink), 0);
    // The command leaves the new link in its item list. The length is tested first so that an
    // empty list gives kInvalidUID instead of an access past its end.
    const UID relinked = relink->GetItemList()->Length() == 1 ? (*relink->GetItemList())[0] : kInvalidUID;
    EXPECT_NE(relinked, link);
    EXPECT_FALSE(m_db->IsValidUID(link)) << "a data link never has two links";
    EXPECT_EQ(LinkedPath(relinked), b.string());
    EXPECT_EQ(InterfacePtr<IWorkgroupLinkData>(m_db, dataLink, IWorkgroupLinkData::kDefaultIID)->GetLinkURL().GetPlatformString(),
              "http://srv/a.txt");
    using Heard = std::tuple<uint32_t, uint32_t, int32_t>;
    // The entries nest: 0x8c0c is heard first and last, and 0x8c14 starts and finishes inside it.
    // The vectors are compared in order, so an inner command that finished after the outer one
    // would fail here.
    EXPECT_EQ(gHeard, (std::vector<Heard>{{0x8c08, 0x8c0c, 0}, {0x8c08, 0x8c14, 0}, {0x8c08, 0x8c14, 2}, {0x8c08, 0x8c0c, 2}}));

    Utils<ICmdUtils> cmds;
    // A single Undo takes back the relink together with the command nested in it. The link is
    // looked up through the frame each time, since the undo and the redo change which link object
    // exists.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(LinkedPath(LinkOfFrame()), a.string());
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(LinkedPath(LinkOfFrame()), b.string());

    // Saved and read again: the same link and values.
    const SysFile saved((Dir() / "placed.doc").string());
    ASSERT_TRUE(m_db->SaveAs(saved));
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    // Pointers into the document are released before it is closed; the UIDs stay usable and find
    // the same objects in the reopened file.
    frame = InterfacePtr<IGraphicFrameData>();
    ASSERT_EQ(files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(files->Open(saved, &m_doc), 0);
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(LinkedPath(LinkOfFrame()), b.string());
    EXPECT_EQ(InterfacePtr<IWorkgroupLinkData>(m_db, dataLink, IWorkgroupLinkData::kDefaultIID)->GetLinkURL().GetPlatformString(),
              "http://srv/a.txt");
    InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
    // The reopened document has a new subject without observers. Attaching here gives TearDown's
    // detach something to find.
    for (ZelIID protocol : {IID_ILINKPROTOCOL, IID_IPAGEITEMPROTOCOL})
        subject->AttachObserver(m_observer, protocol, ZelIID(0xfe70));
}

TEST_F(StructureHost, DeletingAnItemTakesItsDataLinkAndAFileThatIsNotThereIsNotPlaced)
{
    EXPECT_NE(Place(Dir() / "missing.txt"), 0);
    // The refused place left its error code set; it is reset so that it is not taken for the
    // result of the commands that follow.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    ASSERT_EQ(Place(File("c.txt", "c")), 0);
    InterfacePtr<IGraphicFrameData> frame(m_db, m_frame, IGraphicFrameData::kDefaultIID);
    const UID content = frame->GetContentUID();
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeletePageItemsCmdBoss));
    // The content is deleted, not the frame around it. The frame therefore survives, and the
    // pointer to its data can be asked before and after the delete and again after the undo.
    del->SetItemList(UIDList(m_db, {content}));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), 0);
    EXPECT_FALSE(frame->HasContent());
    EXPECT_TRUE(m_db->UIDsOfClass(kDataLinkBoss).empty());
    EXPECT_TRUE(m_db->UIDsOfClass(kLinkBoss).empty());
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    // The undo brings the content back under its old UID, so references to it by UID hold again.
    EXPECT_EQ(frame->GetContentUID(), content);
    EXPECT_EQ(m_db->UIDsOfClass(kDataLinkBoss).size(), 1u);
}

TEST_F(StructureHost, AFrameItsOwnChildIsWalkedOnceForItsLinksAndItsDeletion)
{
    ASSERT_EQ(Place(File("d.txt", "d")), 0);
    m_db->BeginTransaction("Damage");
    {
        InterfacePtr<IHierarchy> tree(m_db, m_frame, IHierarchy::kDefaultIID);
        const UID parent = tree->GetParentUID();
        // The frame becomes its own child twice, and its parent is then put back so that it still
        // hangs in the spread. A walk that did not remember visited items would never end, and one
        // that went through both entries would report the link twice.
        tree->AddChild(m_frame);
        tree->AddChild(m_frame);
        tree->SetParentUID(parent);
    }
    m_db->EndTransaction();
    EXPECT_NE(LinkOfFrame(), kInvalidUID) << "its one link, found once";
    m_db->BeginTransaction("Delete");
    // DeleteItemTree opens no command of its own, so the test supplies the transaction around it.
    // It has to end although the tree loops, and must take the link and the data link along with
    // the frame.
    host::DeleteItemTree(m_db, m_frame);
    m_db->EndTransaction();
    EXPECT_FALSE(m_db->IsValidUID(m_frame));
    EXPECT_TRUE(m_db->UIDsOfClass(kDataLinkBoss).empty());
    EXPECT_TRUE(m_db->UIDsOfClass(kLinkBoss).empty());
}

TEST_F(StructureHost, ACommandWhoseManagerDoesNotRecordIsSavedButNotUndone)
{
    Utils<ICmdUtils> cmds;
    // The count is compared with its earlier value rather than with zero, because the document
    // already had changes made to it in SetUp.
    const int32_t before = cmds->GetUndoCount();
    {
        // The scope switches recording off for this database and restores it when the block ends:
        // the state reads 0 inside and 1 after the closing brace. The command still has to succeed
        // inside it.
        NonRecordingScope quiet(m_db);
        EXPECT_EQ(cmds->GetRecordingState(m_db), 0);
        InterfacePtr<ICommand> info(CmdUtils::CreateCommand(kDocumentInfoCmdBoss));
        InterfacePtr<IStringData>(info, IStringData::kDefaultIID)->Set(ZelString("http://srv/doc.mrbd"));
        info->SetItemList(UIDList(m_db, {m_db->GetRootUID()}));
        ASSERT_EQ(CmdUtils::ProcessCommand(info), 0);
    }
    EXPECT_EQ(cmds->GetRecordingState(m_db), 1);
    // The undo count has not moved, although the next check shows that the text did arrive in the
    // document. Such a change cannot be taken back with Undo.
    EXPECT_EQ(cmds->GetUndoCount(), before);
    EXPECT_EQ(InterfacePtr<IDocumentInfo>(m_doc, IDocumentInfo::kDefaultIID)->GetWorkgroupText().GetPlatformString(),
              "http://srv/doc.mrbd");
}

TEST_F(StructureHost, TheStoryStandInRoundTripsADesignUpdateAndRefusesBrokenOnes)
{
    InterfacePtr<IStoryService> story(m_host.HostObject(), IStoryService::kDefaultIID);
    ASSERT_TRUE(story);
    const fs::path dud = Dir() / "design.skwd";
    // The exported file holds the frame's bounds of that moment. Moving the frame to {0, 0, 5, 5}
    // and importing shows that the bounds really come back from the file, since otherwise the
    // frame would stay where it was moved.
    ASSERT_EQ(story->ExportDesignUpdate(m_doc, SysFile(dud.string()), 2), 0);
    InterfacePtr<IGeometry> g(m_db, m_frame, IGeometry::kDefaultIID);
    m_db->BeginTransaction("Move");
    g->SetBounds({0, 0, 5, 5});
    m_db->EndTransaction();
    ASSERT_EQ(story->ImportDesignUpdate(m_doc, SysFile(dud.string()), 2), 0);
    EXPECT_EQ(g->GetBounds(), (ZelRect{10, 10, 110, 60}));

    // Each text breaks one thing: an empty file, another number in the header, too few values, a
    // word for the UID, a UID that does not exist, a surplus word, a coordinate of 1e300. The
    // unknown UID has its own result code, because that text is well formed.
    struct Case {
        const char* text;
        int32_t result;
    } cases[] = {
        {"", IStoryService::kBadStory},
        {"DesignUpdate 2\n", IStoryService::kBadStory},
        {"DesignUpdate 1\nframe 1 2 3\n", IStoryService::kBadStory},
        {"DesignUpdate 1\nframe x 0 0 1 1\n", IStoryService::kBadStory},
        {"DesignUpdate 1\nframe 9999 0 0 1 1\n", IStoryService::kMissingStory},
        {"DesignUpdate 1\nframe 1 0 0 1 1 extra\n", IStoryService::kBadStory},
        {"DesignUpdate 1\nframe 1 0 0 1e300 1\n", IStoryService::kBadStory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The file is truncated and written anew for each case, and the temporary stream has
        // closed before the import opens it.
        std::ofstream(dud, std::ios::trunc) << c.text;
        EXPECT_EQ(story->ImportDesignUpdate(m_doc, SysFile(dud.string()), 2), c.result);
        EXPECT_EQ(g->GetBounds(), (ZelRect{10, 10, 110, 60})) << "nothing changes";
    }
    // These calls count the other way from the import and export above: 1 means that the lock was
    // set, and 0 that the UID names nothing.
    EXPECT_EQ(story->SetFrameLock(UIDRef(m_db, m_frame), kTrue), 1);
    EXPECT_EQ(story->GetFrameLock(UIDRef(m_db, m_frame)), 1);
    EXPECT_EQ(story->SetFrameLock(UIDRef(m_db, UID(99999)), kTrue), 0);
}

} // namespace

// The index and hyperlinks of a document: topics found by their levels,
// page references and text anchors that move with their character, a
// source's range kept in step with its story's edits and their undo, names
// made unique, and all of it saved and read again.
TEST_F(StructureHost, IndexAndHyperlinksFollowTheirStoryAndAreSaved)
{
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    // Index and hyperlinks hang on the workspace object, not on the document's root. Its UID is
    // kept because it finds both of them again after the document has been reopened.
    const UID workspace = document->GetDocWorkSpace();
    m_db->BeginTransaction("Links");
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    // The positions used below refer to this text of 13 characters: "two" fills 4 to 7, the end
    // not included, and "three" begins at 8.
    model->Insert(0, WideString(std::u16string(u"one two three")));
    InterfacePtr<IDocIndex> index(m_db, workspace, IDocIndex::kDefaultIID);
    InterfacePtr<IDocHyperlinks> links(m_db, workspace, IDocHyperlinks::kDefaultIID);
    ASSERT_TRUE(index && links);
    const IndexTopic fruit{{{WideString(u"Fruit"), WideString(u"F")}}};
    const IndexTopic apples{{{WideString(u"Fruit"), WideString(u"F")}, {WideString(u"Apples"), {}}}};
    // A topic is its full path of levels. Adding Fruit/Apples does not add Fruit, which is why the
    // search for Fruit alone still gives -1 until it is added separately.
    const int32_t a = index->AddTopic(apples);
    EXPECT_EQ(index->AddTopic(apples), a) << "one topic per set of levels";
    EXPECT_EQ(index->FindTopic(fruit), -1);
    EXPECT_EQ(index->AddTopic(IndexTopic()), -1) << "a topic has a level";
    const int32_t f = index->AddTopic(fruit);
    // The last value is the index of the topic referred to. With two topics in the index a valid
    // one is accepted, while 7 names no topic and is refused.
    EXPECT_TRUE(index->AddCrossReference({f, 2, {}, a}));
    EXPECT_FALSE(index->AddCrossReference({f, 2, {}, 7}));
    // Position 4 is the "t" of "two". A second reference on that character is refused, and so is
    // one at 99, past the end of the story.
    const UID reference = index->NewPageReference(story, 4, a, 1, kInvalidUID, kInvalidUID, 0);
    ASSERT_NE(reference, kInvalidUID);
    EXPECT_EQ(index->NewPageReference(story, 4, a, 1, kInvalidUID, kInvalidUID, 0), kInvalidUID)
        << "one object per character";
    EXPECT_EQ(index->NewPageReference(story, 99, a, 1, kInvalidUID, kInvalidUID, 0), kInvalidUID);

    const UID url = links->NewURLDestination(WideString(u"Home"), ZelString("https://example.org/"));
    const UID anchor = links->NewTextDestination(WideString(u"There"), story, 8);
    ASSERT_NE(anchor, kInvalidUID);
    EXPECT_EQ(links->UniqueName(WideString(u"Home")), WideString(u"Home 1"));
    EXPECT_EQ(links->UniqueName(WideString(u"Away")), WideString(u"Away"));
    // The range runs from 4 up to but not including 7, three characters. A range from 4 to 4
    // covers nothing and is refused.
    const UID source = links->NewTextSource(WideString(u"Link"), story, 4, 7); // "two"
    ASSERT_NE(source, kInvalidUID);
    EXPECT_EQ(links->NewTextSource(WideString(u"Empty"), story, 4, 4), kInvalidUID);
    EXPECT_EQ(links->UniqueName(WideString(u"Link")), WideString(u"Link 1")) << "sources' names count too";
    // The hyperlink may carry the name of its own source. Uniqueness is what UniqueName offers a
    // caller; NewHyperlink does not demand it here.
    const UID link = links->NewHyperlink(WideString(u"Link"), source, url, {kFalse, kTrue, 2, 1, 1, {0.0, 0.5, 1.0}});
    ASSERT_NE(link, kInvalidUID);
    m_db->EndTransaction();

    // Makes its interface pointer afresh on each call and reads m_db through the fixture, so the
    // same lambda still works after the document has been reopened. The -1 values match what the
    // last edit expects of a range without text.
    auto range = [&] {
        RangeData r{-1, -1, 0};
        InterfacePtr<IHyperlinkSource>(m_db, source, IHyperlinkSource::kDefaultIID)->GetRange(&r);
        return std::pair(r.start, r.end);
    };
    // Gives the character an item is attached to, or -1 once that character has been deleted.
    auto at = [&](UID item) { return InterfacePtr<IOwnedItem>(m_db, item, IOwnedItem::kDefaultIID)->GetTextIndex(); };
    // The source starts at {4, 7}. Two characters inserted at 0 shift it to {6, 9}; one inserted
    // at 5 widens it to {4, 8}; one inserted at 7, its end, stays outside. Delete(2, 4) removes
    // positions 2 to 5, so only the "o" of "two" is left, now at {2, 3}, and the reference on the
    // "t" is gone.
    struct Edit {
        const char* what;
        std::function<std::unique_ptr<UndoInfo>()> edit;
        std::pair<int32_t, int32_t> source;
        int32_t reference;
    } edits[] = {
        {"insert before", [&] { return model->Insert(0, WideString(std::u16string(u">>"))); }, {6, 9}, 6},
        {"insert inside", [&] { return model->Insert(5, WideString(std::u16string(u"-"))); }, {4, 8}, 4},
        {"insert at its end", [&] { return model->Insert(7, WideString(std::u16string(u"s"))); }, {4, 7}, 4},
        {"delete a part", [&] { return model->Delete(2, 4); }, {2, 3}, -1},
        {"delete it whole", [&] { return model->Delete(4, 3); }, {-1, -1}, -1},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // The model is edited directly, so the edit is undone through the object it returned and
        // not through the command history. Each case starts from the same text only because the
        // previous one was undone.
        std::unique_ptr<UndoInfo> undo = e.edit();
        ASSERT_TRUE(undo);
        EXPECT_EQ(range(), e.source);
        EXPECT_EQ(at(reference), e.reference);
        undo->Undo();
        EXPECT_EQ(range(), std::pair(4, 7)) << "the undo puts it back";
        EXPECT_EQ(at(reference), 4);
    }
    EXPECT_EQ(at(anchor), 8);

    const SysFile saved((Dir() / "links.doc").string());
    ASSERT_TRUE(m_db->SaveAs(saved));
    // Pointers into the old database are dropped before the document closes and made again from
    // the new one. The UIDs and the topic number a are carried over unchanged.
    index = InterfacePtr<IDocIndex>();
    links = InterfacePtr<IDocHyperlinks>();
    model = InterfacePtr<ITextModel>();
    document = InterfacePtr<IDocument>();
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(files->Open(saved, &m_doc), 0);
    m_db = m_doc.GetDataBase();
    index = InterfacePtr<IDocIndex>(m_db, workspace, IDocIndex::kDefaultIID);
    links = InterfacePtr<IDocHyperlinks>(m_db, workspace, IDocHyperlinks::kDefaultIID);
    ASSERT_EQ(index->CountTopics(), 2);
    EXPECT_EQ(index->GetTopic(a), apples);
    ASSERT_EQ(index->CountCrossReferences(), 1);
    EXPECT_EQ(index->GetCrossReference(0).referenced, a);
    ASSERT_EQ(index->CountPageReferences(), 1);
    EXPECT_EQ(InterfacePtr<IIndexPageReference>(m_db, reference, IIndexPageReference::kDefaultIID)->GetRangeType(), 1);
    EXPECT_EQ(at(reference), 4);
    EXPECT_EQ(range(), std::pair(4, 7));
    ASSERT_EQ(links->CountHyperlinks(), 1);
    InterfacePtr<IHyperlink> read(m_db, links->GetHyperlink(0), IHyperlink::kDefaultIID);
    EXPECT_EQ(read->GetDestination(), url);
    EXPECT_EQ(read->GetAppearance().borderColor, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(InterfacePtr<IHyperlinkDestination>(m_db, url, IHyperlinkDestination::kDefaultIID)->GetURL(),
              ZelString("https://example.org/"));
}

namespace {

// Writes a copy of the document and returns its bytes. Comparing two such texts catches an object
// left behind, a changed value or a different UID without naming each of them, provided that equal
// documents are stored alike.
std::string StoredBytes(IDataBase* db, const fs::path& file)
{
    EXPECT_TRUE(db->SaveACopy(SysFile(file.string())));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// New page item (0x264) is the create command filled through its other
// face: the item spans the points, under the parent, announced and undone
// alike; bad data makes nothing.
TEST_F(StructureHost, ANewPageItemIsTheCreateCommandThroughItsOtherFace)
{
    // The parent: a second layer's part on the spread.
    InterfacePtr<ICommand> layer(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IUIDData>(layer, IUIDData::kDefaultIID)->Set(m_doc);
    ASSERT_EQ(CmdUtils::ProcessCommand(layer), 0);
    InterfacePtr<ILayerList> layers(m_doc, ILayerList::kDefaultIID);
    const UID spread = InterfacePtr<IHierarchy>(m_db, m_frame, IHierarchy::kDefaultIID)->GetSpreadUID();
    // The new layer's own part of this spread. The cases use it and the spread itself as parents,
    // so both kinds of layer are covered.
    const UID part = layers->GetSpreadLayer(spread, (*layer->GetItemList())[0]);
    ASSERT_NE(part, kInvalidUID);
    const double inf = std::numeric_limits<double>::infinity();

    // The bounds are compared only where made is true; a refused case is judged by the document's
    // bytes instead.
    struct Case {
        const char* what;
        ClassID cls;
        int32_t options;
        UID parent;
        std::vector<ZelPoint> points;
        bool made;
        ZelRect bounds;
    };
    // The points may come in either order: {250, 350} and {100, 200} give {100, 200, 250, 350}
    // just as the other way round. No points, an option other than 0, an infinite coordinate and a
    // parent that does not exist are each refused.
    const Case cases[] = {
        {"a path frame", kSplineItemBoss, 0, part, {{100, 200}, {250, 350}}, true, {100, 200, 250, 350}},
        {"corners either way", kGraphicFrameBoss, 0, part, {{250, 350}, {100, 200}}, true, {100, 200, 250, 350}},
        {"on the first layer", kSplineItemBoss, 0, spread, {{0, 0}, {150, 150}}, true, {0, 0, 150, 150}},
        {"no points", kSplineItemBoss, 0, part, {}, false, {}},
        {"an option it has not", kSplineItemBoss, 1, part, {{0, 0}, {1, 1}}, false, {}},
        {"a point off the page", kSplineItemBoss, 0, part, {{0, 0}, {inf, 1}}, false, {}},
        {"no parent", kSplineItemBoss, 0, UID(99999), {{0, 0}, {1, 1}}, false, {}},
    };
    // Taken once, after the layer was made, and used for all the cases. Each case therefore has to
    // leave the document exactly as it found it.
    const std::string before = StoredBytes(m_db, Dir() / "before.doc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gHeard.clear();
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd, INewPageItemCmdData::kDefaultIID)->Set(m_db, c.cls, c.options, c.parent, c.points);
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        if (!c.made) {
            EXPECT_NE(result, 0);
            ErrorUtils::ZelSetGlobalErrorCode(0);
            EXPECT_EQ(StoredBytes(m_db, Dir() / "refused.doc"), before);
            continue;
        }
        ASSERT_EQ(result, 0);
        ASSERT_EQ(cmd->GetItemList()->Length(), 1);
        const UID item = (*cmd->GetItemList())[0];
        // The class asked for is not the class made: a request for kSplineItemBoss also yields a
        // kGraphicFrameBoss.
        EXPECT_EQ(m_db->GetClass(item), kGraphicFrameBoss) << "the host's one frame class";
        EXPECT_EQ(InterfacePtr<IHierarchy>(m_db, item, IHierarchy::kDefaultIID)->GetParentUID(), c.parent);
        EXPECT_EQ(InterfacePtr<IHierarchy>(m_db, item, IHierarchy::kDefaultIID)->GetSpreadUID(), spread);
        EXPECT_EQ(InterfacePtr<IGeometry>(m_db, item, IGeometry::kDefaultIID)->GetBounds(), c.bounds);
        // Even when the parent is a layer's part, the item must be reachable from the spread,
        // since its descendants include those of the layer parts.
        EXPECT_EQ(InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID)->GetDescendantItems().Location(item) >= 0,
                  true);
        // Exactly two entries are expected, under the new-item command's class. A second command
        // heard under either protocol while this one runs would make the comparison fail.
        EXPECT_EQ(gHeard, (std::vector<std::tuple<uint32_t, uint32_t, int32_t>>{
                              {IID_IPAGEITEMPROTOCOL.Get(), kNewPageItemCmdBoss.Get(), ICommand::kNotDone},
                              {IID_IPAGEITEMPROTOCOL.Get(), kNewPageItemCmdBoss.Get(), ICommand::kDone}}));
        // Taken before the undo, so that the redo can be held against it: it must bring back the
        // same item with the same UID and not merely a similar one.
        const std::string made = StoredBytes(m_db, Dir() / "made.doc");
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_FALSE(m_db->IsValidUID(item));
        EXPECT_EQ(StoredBytes(m_db, Dir() / "undone.doc"), before);
        ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
        EXPECT_EQ(StoredBytes(m_db, Dir() / "redone.doc"), made);
        // This last undo returns the document to the state in before, which the next case starts
        // from.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
}

// Asked with text content, the new item holds a text frame of its bounds
// as its content: of a new story, or at the end of the story named.
TEST_F(StructureHost, ANewPageItemWithTextHoldsATextFrameOfItsBounds)
{
    const UID spread = InterfacePtr<IHierarchy>(m_db, m_frame, IHierarchy::kDefaultIID)->GetSpreadUID();
    m_db->BeginTransaction("Story");
    const UID story = host::NewStory(m_db);
    m_db->EndTransaction();
    // The second document stays open for the rest of the test, because one of the cases passes its
    // database to the command.
    IDataBase* other = nullptr;
    {
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef doc;
        ASSERT_EQ(files->New(&doc), 0);
        other = doc.GetDataBase();
    }
    // The database in the story reference counts even when the UID is invalid: the document's own
    // database with kInvalidUID asks for a new story, while another document's is refused.
    struct Case {
        const char* what;
        UIDRef story;
        int32_t kind;
        bool made;
    };
    const Case cases[] = {
        {"a new story", UIDRef(m_db, kInvalidUID), IPageItemContentData::kTextContent, true},
        {"the story named", UIDRef(m_db, story), IPageItemContentData::kTextContent, true},
        {"a story of another document", UIDRef(other, kInvalidUID), IPageItemContentData::kTextContent, false},
        {"not a story", UIDRef(m_db, m_frame), IPageItemContentData::kTextContent, false},
        {"a kind there is not", UIDRef(), 2, false},
    };
    const std::string before = StoredBytes(m_db, Dir() / "before.doc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd, INewPageItemCmdData::kDefaultIID)
            ->Set(m_db, kSplineItemBoss, 0, spread, {{200, 100}, {350, 250}});
        InterfacePtr<IPageItemContentData>(cmd, IPageItemContentData::kDefaultIID)->Set(c.story, c.kind);
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        if (!c.made) {
            EXPECT_NE(result, 0);
            ErrorUtils::ZelSetGlobalErrorCode(0);
            EXPECT_EQ(StoredBytes(m_db, Dir() / "refused.doc"), before);
            continue;
        }
        ASSERT_EQ(result, 0);
        const UID item = (*cmd->GetItemList())[0];
        InterfacePtr<IGraphicFrameData> frame(m_db, item, IGraphicFrameData::kDefaultIID);
        InterfacePtr<ITextFrame> text(m_db, frame->GetContentUID(), ITextFrame::kDefaultIID);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetBounds(), (ZelRect{200, 100, 350, 250}));
        if (c.story.GetUID() != kInvalidUID) {
            EXPECT_EQ(text->GetStoryUID(), story);
        }
        // The UIDs are noted here and the pointer to the text frame is released below, because the
        // delete that follows removes that frame.
        const UID textFrame = frame->GetContentUID(), textStory = text->GetStoryUID();
        EXPECT_EQ(m_db->GetClass(textStory), kTextStoryBoss);
        // This pointer may stay in use across the delete: the text frame goes, but its story and
        // the story's chain remain, also when the story was made by the command itself.
        InterfacePtr<IFrameList> chain(m_db, textStory, IFrameList::kDefaultIID);
        EXPECT_GE(chain->FindFrameIndex(textFrame), 0);
        text = InterfacePtr<ITextFrame>();

        // Deleted, the frame takes its text frame out of the story's chain.
        const std::string made = StoredBytes(m_db, Dir() / "made.doc");
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageItemsCmdBoss));
        remove->SetItemList(UIDList(m_db, {item}));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), 0);
        EXPECT_FALSE(m_db->IsValidUID(textFrame));
        EXPECT_EQ(chain->FindFrameIndex(textFrame), -1);
        EXPECT_TRUE(m_db->IsValidUID(textStory));
        // The first undo takes back the delete and must give the bytes in made. The second takes
        // back the creation, so a story made along with the item has to disappear too for the
        // bytes to equal before.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(StoredBytes(m_db, Dir() / "kept.doc"), made);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(StoredBytes(m_db, Dir() / "undone.doc"), before);
    }
}

TEST_F(StructureHost, ATextFrameContentTakesTheFrameClassItIsGiven)
{
    const UID spread = InterfacePtr<IHierarchy>(m_db, m_frame, IHierarchy::kDefaultIID)->GetSpreadUID();
    // The second class is the one expected for the content; kInvalidClass in its place means that
    // the command must fail.
    struct Case {
        const char* what;
        ClassID frameClass;
        ClassID made; // kInvalidClass: refused
    };
    const Case cases[] = {
        {"unset", kInvalidClass, kTextFrameBoss},
        {"the host's text frame column", kTextColumnBoss, kTextColumnBoss},
        {"a class that makes no text frame", kSplineItemBoss, kInvalidClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(create, INewPageItemCmdData::kDefaultIID)
            ->Set(m_db, kSplineItemBoss, 0, spread, {{10, 10}, {110, 60}});
        ASSERT_EQ(CmdUtils::ProcessCommand(create), 0);
        const UID item = (*create->GetItemList())[0];
        // Taken anew in each round, after the item is made and before it gets content. The items
        // are not undone here, so the document grows from round to round and one common copy would
        // not match.
        const std::string before = StoredBytes(m_db, Dir() / "before.doc");
        InterfacePtr<ICommand> content(CmdUtils::CreateCommand(kTextFrameContentCmdBoss));
        // For kInvalidClass the data is left untouched, so that case tests the command's own
        // default and not a class that was set.
        if (c.frameClass != kInvalidClass)
            InterfacePtr<IClassIDData>(content, IClassIDData::kDefaultIID)->Set(c.frameClass);
        content->SetItemList(UIDList(m_db, {item}));
        const int32_t result = CmdUtils::ProcessCommand(content);
        InterfacePtr<IGraphicFrameData> frame(m_db, item, IGraphicFrameData::kDefaultIID);
        if (c.made == kInvalidClass) {
            EXPECT_NE(result, 0);
            ErrorUtils::ZelSetGlobalErrorCode(0);
            EXPECT_FALSE(frame->HasContent());
            EXPECT_EQ(StoredBytes(m_db, Dir() / "refused.doc"), before) << "nothing left behind";
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(m_db->GetClass(frame->GetContentUID()), c.made);
        InterfacePtr<ITextFrame> text(m_db, frame->GetContentUID(), ITextFrame::kDefaultIID);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetBounds(), (ZelRect{10, 10, 110, 60}));
    }
}

// A frame's content knows the frame that shows it: a text frame made by
// the new-item command and a file placed into a frame, through deletes,
// undo and redo, in the document saved and read again, where nothing of
// it is stored, and in a copy into another document.
TEST_F(StructureHost, AFrameContentKnowsTheFrameShowingIt)
{
    const UID spread = InterfacePtr<IHierarchy>(m_db, m_frame, IHierarchy::kDefaultIID)->GetSpreadUID();
    // Asks the owner interface on the document's root. Without that interface it answers 0xffffff
    // and not kInvalidUID, so a missing interface cannot pass for content without an owner.
    const auto owner = [&](UID content) {
        InterfacePtr<IContentOwner> owners(m_db, m_db->GetRootUID(), IContentOwner::kDefaultIID);
        return owners ? owners->GetOwnerOfContent(content) : UID(0xffffff);
    };
    // Asking this early matters: whatever the answer is based on exists from here on and has to
    // follow each later change, instead of being worked out for the first time at the end.
    EXPECT_EQ(owner(m_frame), kInvalidUID) << "asked before any content";
    Utils<ICmdUtils> cmds;
    // The steps fill these in through the lambdas' references. As long as placed is invalid, the
    // loop leaves out its check.
    UID item = kInvalidUID, text = kInvalidUID, placed = kInvalidUID;
    // An ASSERT inside a lambda only leaves the lambda, not the test. The loop below therefore
    // looks for a fatal failure after each step.
    const auto remove = [&](UID which) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeletePageItemsCmdBoss));
        cmd->SetItemList(UIDList(m_db, {which}));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    };
    // The steps are one sequence and cannot be reordered: each undo or redo acts on the history
    // that the steps before it left. Once the delete has been undone for the second time, for
    // example, the next Undo reaches the place command.
    struct Step {
        const char* what;
        std::function<void()> run;
        bool textShown, placedShown; // by item and by m_frame
    };
    const Step steps[] = {
        {"a new item with text",
         [&] {
             InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
             InterfacePtr<INewPageItemCmdData>(cmd, INewPageItemCmdData::kDefaultIID)
                 ->Set(m_db, kSplineItemBoss, 0, spread, {{200, 100}, {350, 250}});
             InterfacePtr<IPageItemContentData>(cmd, IPageItemContentData::kDefaultIID)
                 ->Set(UIDRef(m_db, kInvalidUID), IPageItemContentData::kTextContent);
             ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
             item = (*cmd->GetItemList())[0];
             text = InterfacePtr<IGraphicFrameData>(m_db, item, IGraphicFrameData::kDefaultIID)->GetContentUID();
         },
         true, false},
        {"a file placed", [&] {
             ASSERT_EQ(Place(File("shown.txt", "shown")), 0);
             placed = InterfacePtr<IGraphicFrameData>(m_db, m_frame, IGraphicFrameData::kDefaultIID)->GetContentUID();
         }, true, true},
        {"the text's item deleted", [&] { remove(item); }, false, true},
        {"its delete undone", [&] { ASSERT_EQ(cmds->Undo(), 0); }, true, true},
        {"and redone", [&] { ASSERT_EQ(cmds->Redo(), 0); }, false, true},
        {"and undone again", [&] { ASSERT_EQ(cmds->Undo(), 0); }, true, true},
        {"the place undone", [&] { ASSERT_EQ(cmds->Undo(), 0); }, true, false},
        {"and redone", [&] { ASSERT_EQ(cmds->Redo(), 0); }, true, true},
        {"the placed file's frame deleted", [&] { remove(m_frame); }, true, false},
        {"its delete undone, the frame back with its content", [&] { ASSERT_EQ(cmds->Undo(), 0); }, true, true},
        {"the content cleared", [&] {
             // The content is cleared directly in a transaction, without a command, so the owner's
             // answer has to follow the frame data itself. The transaction is an undo step of its
             // own, which the next entry takes back.
             m_db->BeginTransaction("Clear");
             InterfacePtr<IGraphicFrameData>(m_db, m_frame, IGraphicFrameData::kDefaultIID)->SetContentUID(kInvalidUID);
             m_db->EndTransaction();
         }, true, false},
        {"the clear undone", [&] { ASSERT_EQ(cmds->Undo(), 0); }, true, true},
        {"saved and read again", [&] {
             const SysFile saved((Dir() / "shown.doc").string());
             ASSERT_TRUE(m_db->SaveAs(saved));
             InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
             ASSERT_EQ(files->Close(m_doc, 0, kFalse, kTrue), 0);
             ASSERT_EQ(files->Open(saved, &m_doc), 0);
             // The lambdas read m_db through the fixture, so from here on they work on the
             // reopened document, where item, text and placed still name the same objects.
             m_db = m_doc.GetDataBase();
         }, true, true},
        {"read again, the text's item deleted", [&] { remove(item); }, false, true},
        {"and that undone", [&] { ASSERT_EQ(cmds->Undo(), 0); }, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(owner(text), step.textShown ? item : kInvalidUID);
        if (placed != kInvalidUID) {
            EXPECT_EQ(owner(placed), step.placedShown ? m_frame : kInvalidUID);
        }
        // The frame holds content but is not itself the content of another frame, so asking for
        // its owner must give kInvalidUID throughout.
        EXPECT_EQ(owner(item), kInvalidUID) << "a frame is no content";
    }
    // Copied into another document that has asked before, the item's copy
    // shows its text frame's copy.
    {
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef doc;
        ASSERT_EQ(files->New(&doc), 0);
        IDataBase* other = doc.GetDataBase();
        InterfacePtr<IContentOwner> owners(other, other->GetRootUID(), IContentOwner::kDefaultIID);
        ASSERT_TRUE(owners);
        // The target document is asked before the copy is made, so its answer afterwards has to
        // take in content that arrived by copying and not through a command on a frame.
        EXPECT_EQ(owners->GetOwnerOfContent(other->GetRootUID()), kInvalidUID);
        UID copy = kInvalidUID;
        ASSERT_TRUE(Utils<IObjectCopyUtils>()->CopyObject(&copy, UIDRef(m_db, item), other, 0));
        const UID copied = InterfacePtr<IGraphicFrameData>(other, copy, IGraphicFrameData::kDefaultIID)->GetContentUID();
        EXPECT_NE(copied, text);
        EXPECT_EQ(other->GetClass(copied), kTextFrameBoss);
        EXPECT_EQ(owners->GetOwnerOfContent(copied), copy);
    }
    // Observers of the first document went with it.
    InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
    for (ZelIID protocol : {IID_ILINKPROTOCOL, IID_IPAGEITEMPROTOCOL})
        subject->AttachObserver(m_observer, protocol, ZelIID(0xfe70));
}

} // namespace

namespace {

// A view leaves out the items of a hidden layer, the first layer's (the
// spread's own) and another's (its part of the spread) alike.
TEST_F(StructureHost, AViewDrawsNoItemOfAHiddenLayer)
{
    const UID spread = InterfacePtr<IHierarchy>(m_db, m_frame, IHierarchy::kDefaultIID)->GetSpreadUID();
    InterfacePtr<ICommand> layer(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IUIDData>(layer, IUIDData::kDefaultIID)->Set(m_doc);
    ASSERT_EQ(CmdUtils::ProcessCommand(layer), 0);
    const UID second = (*layer->GetItemList())[0];
    const UID part = InterfacePtr<ILayerList>(m_doc, ILayerList::kDefaultIID)->GetSpreadLayer(spread, second);
    // At a zoom of 0.5 a window of 306 by 396 pixels shows 612 by 792 points, the whole sheet, so
    // both layers' frames lie inside the picture.
    InterfacePtr<IZelUnknown> window(host::OpenLayoutWindow(m_db, spread, 0.5, 306, 396));
    InterfacePtr<ILayoutView> view(InterfacePtr<IWindow>(window, IWindow::kDefaultIID)->QueryView());
    ASSERT_TRUE(view);
    // Draws and returns a copy of the pixels. The copy is needed because the address points into
    // the view's image, which a later draw may overwrite.
    const auto draw = [&] {
        view->Draw();
        BlitwellObject image = view->GetImage();
        const auto* base = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image));
        return std::vector<uint8_t>(base, base + size_t(BlitwellImageGetRowBytes(image)) * size_t(view->GetHeight()));
    };
    // The first layer is named by the document's root UID and another layer by its own UID; the
    // same command serves both.
    const auto flag = [&](UID which, bool16 shown) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kShowLayerCmdBoss));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(shown);
        cmd->SetItemList(UIDList(m_db, {which}));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    };
    // The page alone can be pictured by hiding just the first layer, because the second has no
    // frame yet. Its frame is added only after this picture is taken.
    flag(m_db->GetRootUID(), kFalse);
    const std::vector<uint8_t> bare = draw(); // the page only
    flag(m_db->GetRootUID(), kTrue);
    m_db->BeginTransaction("Layout");
    host::NewFrame(m_db, part, {200, 300, 400, 500});
    m_db->EndTransaction();
    const std::vector<uint8_t> both = draw();
    flag(second, kFalse);
    const std::vector<uint8_t> first = draw();
    flag(m_db->GetRootUID(), kFalse);
    EXPECT_EQ(draw(), bare) << "both layers hidden";
    flag(second, kTrue);
    const std::vector<uint8_t> other = draw();
    // Each picture has to differ from the others: equal ones would mean that a hidden layer's
    // frame was drawn or a visible one's was left out.
    EXPECT_NE(first, bare);
    EXPECT_NE(other, bare);
    EXPECT_NE(first, both);
    EXPECT_NE(other, both);
    EXPECT_NE(first, other);
    host::CloseLayoutWindow(window);
}

// A view scrolls by moving its origin: the picture moves by whole pixels
// with it, what the view shows and how far a point lies outside follow,
// and a scroll that changes nothing draws nothing.
TEST_F(StructureHost, AScrolledViewShowsThePasteboardFromItsNewCentre)
{
    const UID spread = InterfacePtr<IHierarchy>(m_db, m_frame, IHierarchy::kDefaultIID)->GetSpreadUID();
    m_db->BeginTransaction("Layout");
    host::NewFrame(m_db, spread, {100, 150, 300, 350});
    m_db->EndTransaction();
    InterfacePtr<IZelUnknown> window(host::OpenLayoutWindow(m_db, spread, 0.5, 306, 396));
    InterfacePtr<ILayoutView> view(InterfacePtr<IWindow>(window, IWindow::kDefaultIID)->QueryView());
    InterfacePtr<ILayoutViewScroll> scroll(view, ILayoutViewScroll::kDefaultIID);
    ASSERT_TRUE(scroll);
    InterfacePtr<IGeometry> bounds(m_db, spread, IGeometry::kDefaultIID);
    // Expected positions are given relative to the sheet's left and top edge, so the checks do not
    // depend on where the spread lies.
    const ZelRect sheet = bounds->GetBounds();
    const ZelPoint start = scroll->GetCentre();
    // The view shows 612 by 792 points at this zoom, so its centre lies half of that, 306 and 396,
    // from the sheet's corner when it opens.
    EXPECT_EQ(double(start.x), double(sheet.left) + 306);
    EXPECT_EQ(double(start.y), double(sheet.top) + 396);
    // Copies the image without drawing it first, so that the checks see exactly what a scroll with
    // or without a draw has left there.
    const auto pixels = [&] {
        BlitwellObject image = view->GetImage();
        const auto* base = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image));
        return std::vector<uint8_t>(base, base + size_t(BlitwellImageGetRowBytes(image)) * size_t(view->GetHeight()));
    };
    const size_t rowBytes = size_t(BlitwellImageGetRowBytes(view->GetImage()));
    view->Draw();
    const std::vector<uint8_t> before = pixels();

    struct Case {
        const char* what;
        ZelPoint point;
        double dx, dy;
    };
    // The view covers 0 to 612 across and 0 to 792 down, measured from the sheet's corner. A point
    // at 620, 800 lies 620 - 612 = 8 and 800 - 792 = 8 outside; left of or above the view the
    // distance is negative, and inside it is 0.
    for (const Case& c : {Case{"inside", {double(sheet.left) + 10, double(sheet.top) + 700}, 0, 0},
                          Case{"left and above", {double(sheet.left) - 5, double(sheet.top) - 8}, -5, -8},
                          Case{"right and below", {double(sheet.left) + 620, double(sheet.top) + 800}, 8, 8}}) {
        const ZelPoint d = scroll->GetDistanceToShow(c.point);
        EXPECT_EQ(double(d.x), c.dx) << c.what;
        EXPECT_EQ(double(d.y), c.dy) << c.what;
    }

    // 40 by 60 points right and down: 20 by 30 pixels at this zoom.
    const int32_t draws = view->CountDraws();
    scroll->ScrollTo({double(start.x) + 40, double(start.y) + 60}, 1);
    EXPECT_EQ(view->CountDraws(), draws + 1);
    // The view's left edge has moved 40 points to the right, so the point 40 from the sheet's edge
    // now falls on device column 0.
    EXPECT_EQ(view->GetPasteboardToDevice().Transform({double(sheet.left) + 40, double(sheet.top) + 60}).x, 0.0);
    const std::vector<uint8_t> after = pixels();
    int moved = 0;
    // The pixel at (x, y) must equal the earlier one at (x + 20, y + 30), compared as four bytes.
    // The last 30 rows and 20 columns are left out, because what they show was outside the earlier
    // picture.
    for (size_t y = 0; y + 30 < size_t(view->GetHeight()); ++y)
        for (size_t x = 0; x + 20 < size_t(view->GetWidth()); ++x)
            moved += std::equal(after.begin() + long(y * rowBytes + x * 4), after.begin() + long(y * rowBytes + x * 4 + 4),
                                before.begin() + long((y + 30) * rowBytes + (x + 20) * 4))
                         ? 0
                         : 1;
    EXPECT_EQ(moved, 0) << "the picture moved by the scroll and nothing else";
    EXPECT_NE(after, before);
    // The left edge now stands at 40, so a point at 10 is 10 - 40 = -30 away. The same point lay
    // inside the view before the scroll.
    const ZelPoint d = scroll->GetDistanceToShow({double(sheet.left) + 10, double(sheet.top) + 700});
    EXPECT_EQ(double(d.x), -30.0) << "the view no longer shows its old left edge";

    scroll->ScrollTo(scroll->GetCentre(), 1);
    EXPECT_EQ(view->CountDraws(), draws + 1) << "the centre already there";
    // NaN compares unequal to everything, so a test for the centre already being there does not
    // stop it. It has to be recognised as no point at all.
    scroll->ScrollTo({std::numeric_limits<double>::quiet_NaN(), 0}, 1);
    EXPECT_EQ(view->CountDraws(), draws + 1) << "not a point";
    const int32_t invalidations = view->CountInvalidations();
    // With 0 as the second argument the scroll only invalidates the view: the invalidation count
    // rises by one while the draw count stays, and the picture changes with the explicit Draw that
    // follows.
    scroll->ScrollTo(start, 0);
    EXPECT_EQ(view->CountDraws(), draws + 1) << "marked, not drawn";
    EXPECT_EQ(view->CountInvalidations(), invalidations + 1);
    view->Draw();
    // After scrolling there and back the pixels are identical, so the two moves leave no rounding
    // remainder behind.
    EXPECT_EQ(pixels(), before) << "scrolled back";
    host::CloseLayoutWindow(window);
}

} // namespace

// A document saved before destinations had pages (a URL destination, a
// text anchor, a hyperlink to each) reads as it was saved, and takes a page
// destination that is saved and read again with its page and zoom.
TEST_F(StructureHost, HyperlinksSavedBeforePageDestinationsStillRead)
{
    const fs::path copy = Dir() / "before-pages.doc";
    // The test saves into the document it opens, so it works on a copy in its own folder and
    // leaves the fixture unchanged. This form of copy_file throws when the source is missing.
    fs::copy_file(fs::path(STRUCTURE_FIXTURES) / "hyperlinks-before-pages.doc", copy);
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    // Opened beside the fixture's document and not put into m_doc, so TearDown still detaches from
    // the document the observer was attached to.
    UIDRef old;
    ASSERT_EQ(files->Open(SysFile(copy.string()), &old), 0);
    IDataBase* db = old.GetDataBase();
    const UID workspace = InterfacePtr<IDocument>(old, IDocument::kDefaultIID)->GetDocWorkSpace();
    InterfacePtr<IDocHyperlinks> links(db, workspace, IDocHyperlinks::kDefaultIID);
    ASSERT_TRUE(links);
    ASSERT_EQ(links->CountDestinations(), 2);
    ASSERT_EQ(links->CountHyperlinks(), 2);
    InterfacePtr<IHyperlinkDestination> url(db, links->GetDestination(0), IHyperlinkDestination::kDefaultIID);
    InterfacePtr<IHyperlinkDestination> anchor(db, links->GetDestination(1), IHyperlinkDestination::kDefaultIID);
    ASSERT_TRUE(url && anchor);
    EXPECT_EQ(url->GetKind(), IHyperlinkDestination::kURL);
    EXPECT_EQ(url->GetName(), WideString(u"Home"));
    EXPECT_EQ(url->GetURL(), ZelString("https://example.org/"));
    EXPECT_EQ(anchor->GetKind(), IHyperlinkDestination::kTextAnchor);
    EXPECT_EQ(anchor->GetName(), WideString(u"There"));
    EXPECT_EQ(InterfacePtr<IOwnedItem>(anchor, IOwnedItem::kDefaultIID)->GetTextIndex(), 8);
    // A text anchor has no page view, so one read from the old file must give the default value
    // and not leftovers of other data.
    EXPECT_EQ(anchor->GetPageView(), HyperlinkPageView());
    InterfacePtr<IHyperlink> first(db, links->GetHyperlink(0), IHyperlink::kDefaultIID);
    InterfacePtr<IHyperlink> second(db, links->GetHyperlink(1), IHyperlink::kDefaultIID);
    EXPECT_EQ(first->GetDestination(), links->GetDestination(0));
    EXPECT_EQ(first->GetAppearance().borderColor, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(second->GetDestination(), links->GetDestination(1));

    db->BeginTransaction("Page destination");
    const UID spread = host::NewSpread(db, {0, 0, 612, 792}, 1);
    ASSERT_NE(spread, kInvalidUID);
    InterfacePtr<IPageList> pages(db, db->GetRootUID(), IPageList::kDefaultIID);
    // The spread just added brings the last page in the list, so the final index, the count less
    // one, is used. An index without the -1 would lie past the end.
    const UID page = pages->GetNthPageUID(pages->GetPageCount() - 1);
    // The workspace is an existing object but not a page. The refusal thus shows that the kind of
    // object is checked and not merely whether the UID is valid.
    EXPECT_EQ(links->NewPageDestination(WideString(u"Bad"), {workspace, 0, 1.0}), kInvalidUID) << "not a page";
    const UID made = links->NewPageDestination(WideString(u"Page 1"), {page, 0, 1.25});
    db->EndTransaction();
    ASSERT_NE(made, kInvalidUID);
    // The pointers into this database are released before the document is closed. The UIDs in
    // workspace, page and made are what carries over to the reopened one.
    links = InterfacePtr<IDocHyperlinks>();
    url = anchor = InterfacePtr<IHyperlinkDestination>();
    first = second = InterfacePtr<IHyperlink>();
    pages = InterfacePtr<IPageList>();
    // Saves into the opened file itself, which is why the same path is opened again below.
    ASSERT_TRUE(db->Save());
    ASSERT_EQ(files->Close(old, 0, kFalse, kTrue), 0);
    ASSERT_EQ(files->Open(SysFile(copy.string()), &old), 0);
    db = old.GetDataBase();
    links = InterfacePtr<IDocHyperlinks>(db, workspace, IDocHyperlinks::kDefaultIID);
    ASSERT_EQ(links->CountDestinations(), 3);
    InterfacePtr<IHyperlinkDestination> read(db, made, IHyperlinkDestination::kDefaultIID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKind(), IHyperlinkDestination::kPage);
    EXPECT_EQ(read->GetPageView(), (HyperlinkPageView{page, 0, 1.25}));
    // Adding the page destination must not disturb the older ones: the URL destination is still
    // the first in the list, with its address.
    EXPECT_EQ(InterfacePtr<IHyperlinkDestination>(db, links->GetDestination(0), IHyperlinkDestination::kDefaultIID)->GetURL(),
              ZelString("https://example.org/"));
    // The last pointers into the second document are released so that it can be closed here, ahead
    // of the fixture's own document.
    read = InterfacePtr<IHyperlinkDestination>();
    links = InterfacePtr<IDocHyperlinks>();
    EXPECT_EQ(files->Close(old, 0, kFalse, kTrue), 0);
}
