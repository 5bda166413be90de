// The table commands with the module loaded: create, delete (with the text,
// styles and defaults that used the table), replace and the load of another
// document's tables. Every step is undone to the document's saved bytes.
#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStyleSyncService.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace orientyl::test {
namespace {

// Starts a plug-in host with the Orientyl module and one fresh document for each test, then drives
// the module through its commands, copy service and sync services. Results are read back from the
// document's workspace: table lists by interface ID, names, character sets and the table UIDs that
// attributes hold. Most tests follow one path: take the saved bytes, run one step, check the lists
// and references, undo, then compare the bytes again. That path needs the built-in tables to exist
// before the first bytes are taken and the undo count to grow by one for a real change and by none
// for an idle one. The helpers here build commands, wrap direct edits in transactions and turn
// tables into strings that are easy to compare.
class TableCommands : public ::testing::Test {
protected:
    // Failures are recorded with EXPECT because GoogleTest's ASSERT macros return from the
    // function, which a constructor does not allow. Setup therefore runs on after a failed load,
    // and the first recorded failure is the one to look at.
    TableCommands()
    {
        // Set before the host is registered and started, so that whatever reads the variable
        // during start-up gets a path inside this test's own folder and sessions do not mix
        // between tests.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_doc = NewDocument();
    }
    ~TableCommands() override
    {
        // The host is shut down in the destructor's body, while the document reference and the
        // temporary folder still exist; members are destroyed after the body has finished.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Asking each list for its default is what makes the built-ins appear. Were that left to the
    // first command, the built-ins would fall between the "before" bytes and the undone bytes, and
    // the comparisons would no longer measure the command alone.
    UIDRef NewDocument()
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_EQ(handler->New(&document), 0);
        // The lists make their built-ins once, before any step under test.
        for (ZelIID list : {IKinsokuTableList::kDefaultIID, IMojikumiTableList::kDefaultIID, ITsumeTableList::kDefaultIID})
            InterfacePtr<ICJKTableList>(document.GetDataBase(), Workspace(document), list)->GetDefault();
        return document;
    }
    // The workspace object carries the table lists, the default text attributes and the style name
    // table, so nearly every lookup in these tests starts from this UID.
    static UID Workspace(const UIDRef& document)
    {
        return InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    IDataBase* DB() { return m_doc.GetDataBase(); }
    // The interface ID picks which list is opened, while the template argument sets just the C++
    // type it is read through. Kinsoku, mojikumi, tsume and class-set lists are all read here
    // through the common ICJKTableList.
    template <class List = ICJKTableList>
    InterfacePtr<List> ListOf(const UIDRef& document, ZelIID iid)
    {
        return InterfacePtr<List>(document.GetDataBase(), Workspace(document), iid);
    }
    static std::string NameOf(IDataBase* db, UID uid)
    {
        InterfacePtr<IStringData> name(db, uid, IStringData::kDefaultIID);
        // An object without string data gives "?", so a wrong UID shows up as a readable mismatch
        // in the test output and not as a null dereference.
        return name ? name->GetString().GetPlatformString() : "?";
    }
    std::vector<std::string> Names(const UIDRef& document, ZelIID iid)
    {
        // Names come back in list order, so comparing the vector checks positions as well as
        // membership: new tables are expected after the tables already there.
        std::vector<std::string> names;
        auto list = ListOf(document, iid);
        for (int32_t i = 0; i < list->Count(); ++i)
            names.push_back(NameOf(document.GetDataBase(), list->GetNth(i)));
        return names;
    }
    // The document's saved form, for comparing before a step and after its undo.
    std::string Bytes(const UIDRef& document)
    {
        // The counter gives each call its own file: the first writes copy0.vdoc, the next
        // copy1.vdoc. A save that failed could therefore not be hidden by reading an earlier copy.
        const std::string path = m_folder.Path() + "/copy" + std::to_string(m_copies++) + ".vdoc";
        const SysFile file(path);
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(handler->SaveACopy(document, &file, IDocFileHandler::kSuppressUI, 0), 0);
        std::ifstream in(path, std::ios::binary);
        // The empty braces build a default istreambuf_iterator, which marks the end of the stream,
        // so the whole file is read byte for byte.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs one command on the document's workspace and returns its answer. The meaning of source
    // depends on the command: the table to copy for a create, the table to remove for a delete. A
    // null name leaves the command's string data untouched, which makes a create choose its own
    // "Duplicate ..." name.
    int32_t Process(ClassID cls, const UIDRef& document, UIDRef source, const char* name = nullptr)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(source);
        if (name)
            InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(name));
        cmd->SetItemList(UIDList(document.GetDataBase(), {Workspace(document)}));
        const int32_t answer = CmdUtils::ProcessCommand(cmd);
        // The answer is already held, so the global error code can be reset; otherwise an error
        // from this command would still be set when the next one runs.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return answer;
    }
    // Process returns no UID, so the new table is found again by name. The name must be free in
    // the list beforehand: a create with a taken name also answers 0 and changes nothing, and the
    // lookup would then return the older table.
    UID Create(ClassID cls, const UIDRef& document, const char* name, UID source = kInvalidUID)
    {
        EXPECT_EQ(Process(cls, document, UIDRef(document.GetDataBase(), source), name), 0);
        // Any class other than the kinsoku and mojikumi create commands is taken as tsume, so a
        // further create command needs its own branch here and in the name choice below.
        ZelIID list = cls == kKinsokuTableCreateCmdBoss    ? IKinsokuTableList::kDefaultIID
                      : cls == kMojikumiTableCreateCmdBoss ? IMojikumiTableList::kDefaultIID
                                                           : ITsumeTableList::kDefaultIID;
        // With no name given, the lookup uses the name the command is expected to invent: a
        // mojikumi create with a null name is looked up as "Duplicate Mojikumi".
        const char* looked = name                                ? name
                             : cls == kKinsokuTableCreateCmdBoss  ? "Duplicate Kinsoku"
                             : cls == kMojikumiTableCreateCmdBoss ? "Duplicate Mojikumi"
                                                                  : "Duplicate Tsume";
        return ListOf(document, list)->LookupByName(ZelString(looked));
    }
    // Joins the four character sets in the order no-begin, no-end, hanging, inseparable, with a
    // bar between them. A table whose no-begin set is "ab" and whose other sets are empty reads
    // "ab|||". Character pairs are not part of the string.
    static std::u16string Sets(IDataBase* db, UID table)
    {
        InterfacePtr<IKinsokuTable> kinsoku(db, table, IKinsokuTable::kDefaultIID);
        WideString sets[4];
        kinsoku->GetNoBeginChars(sets[0]);
        kinsoku->GetNoEndChars(sets[1]);
        kinsoku->GetHangingChars(sets[2]);
        kinsoku->GetInseparableChars(sets[3]);
        return sets[0].Get() + u"|" + sets[1].Get() + u"|" + sets[2].Get() + u"|" + sets[3].Get();
    }
    // Clears all sets before filling one, because a created table starts with the default's sets.
    // After SetSets with "q" the table reads "q|||". The transaction makes the edit an undo step
    // of its own, so take "before" bytes after this call.
    static void SetSets(IDataBase* db, UID table, const char16_t* noBegin)
    {
        db->BeginTransaction("Sets");
        InterfacePtr<IKinsokuTable> kinsoku(db, table, IKinsokuTable::kDefaultIID);
        kinsoku->ClearAll();
        kinsoku->SetNotBeginCharacters(WideString(noBegin));
        db->EndTransaction();
    }
    // Builds a loose attribute object that names a table by UID. The UID means something just in
    // the database it came from, so apply the attribute to objects of that same document.
    static InterfacePtr<IZelUnknown> TableAttribute(ClassID cls, UID table)
    {
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(cls, ITextAttrUID::kDefaultIID)));
        InterfacePtr<ITextAttrUID>(attribute, ITextAttrUID::kDefaultIID)->Set(table);
        return attribute;
    }
    // A null list and a list without the attribute both give kInvalidUID, so callers can ask about
    // text that has no overrides at all.
    static UID AttributeIn(const AttributeBossList* list, ClassID cls)
    {
        InterfacePtr<ITextAttrUID> value(list ? static_cast<ITextAttrUID*>(list->QueryByClassID(cls, ITextAttrUID::kDefaultIID)) : nullptr);
        return value ? value->Get() : kInvalidUID;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the host and
    // the document whose files it holds. Keep it first.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_doc;
    int m_copies = 0;
};

TEST_F(TableCommands, CreateCopiesItsSourceOrTheDefaultUnderAFreeName)
{
    IDataBase* db = DB();
    auto kinsoku = ListOf(m_doc, IKinsokuTableList::kDefaultIID);
    // The default table is the expected source of a create that names none; its sets are compared
    // with the duplicate's below.
    const UID hard = kinsoku->GetDefault();
    const std::string before = Bytes(m_doc);

    const UID duplicate = Create(kKinsokuTableCreateCmdBoss, m_doc, nullptr);
    ASSERT_NE(duplicate, kInvalidUID);
    EXPECT_EQ(Names(m_doc, IKinsokuTableList::kDefaultIID), (std::vector<std::string>{"強い禁則", "弱い禁則", "Duplicate Kinsoku"}));
    EXPECT_EQ(Sets(db, duplicate), Sets(db, hard)) << "the default's sets";
    EXPECT_TRUE(InterfacePtr<IKinsokuTable>(db, duplicate, IKinsokuTable::kDefaultIID)->IsUserDefined());
    EXPECT_FALSE(InterfacePtr<IStringData>(db, duplicate, IStringData::kDefaultIID)->GetString().GetTranslatable());
    // A 0 answer does not prove that a table was made, so the repeated create is judged by the
    // list's count and by the undo count staying where it was.
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    EXPECT_EQ(Process(kKinsokuTableCreateCmdBoss, m_doc, UIDRef(db, kInvalidUID), "Duplicate Kinsoku"), 0);
    EXPECT_EQ(kinsoku->Count(), 3) << "a name the list has: nothing";
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);

    // The repeated create recorded no step, so the newest undo step is still the first create; its
    // name is read here and the Undo below takes that table away.
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("Create Kinsoku table"));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(kinsoku->Count(), 2);
    EXPECT_FALSE(db->IsValidUID(duplicate));
    EXPECT_EQ(Bytes(m_doc), before) << "undone to the same bytes";
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    // Redo must bring the table back under the same UID, since anything else that named it by UID
    // would otherwise point at nothing.
    EXPECT_EQ(kinsoku->GetNth(2), duplicate);
    EXPECT_EQ(Sets(db, duplicate), Sets(db, hard));

    // Mojikumi without a source starts empty; with one, it copies.
    const UID empty = Create(kMojikumiTableCreateCmdBoss, m_doc, nullptr);
    InterfacePtr<IMojikumiTable> mojikumi(db, empty, IMojikumiTable::kDefaultIID);
    ASSERT_TRUE(mojikumi);
    EXPECT_EQ(NameOf(db, empty), "Duplicate Mojikumi");
    // An empty mojikumi table still has its 19 base entries; they hold default spacing. Entry 3 is
    // read as a sample and compared with a default-constructed MojikumiAki, and the absence of
    // overrides completes the check.
    EXPECT_EQ(mojikumi->CountBaseEntries(), 19);
    EXPECT_EQ(mojikumi->CountOverrides(), 0);
    int16_t index = 0;
    MojikumiAki pair[2];
    ASSERT_TRUE(mojikumi->GetBaseEntry(3, index, pair));
    EXPECT_EQ(pair[0], MojikumiAki());
    const UID basic = ListOf(m_doc, IMojikumiTableList::kDefaultIID)->GetDefault();
    // The copy is compared with its source by the number of overrides, not by their contents.
    const UID copied = Create(kMojikumiTableCreateCmdBoss, m_doc, "M", basic);
    EXPECT_EQ(InterfacePtr<IMojikumiTable>(db, copied, IMojikumiTable::kDefaultIID)->CountOverrides(),
              InterfacePtr<IMojikumiTable>(db, basic, IMojikumiTable::kDefaultIID)->CountOverrides());

    // Tsume copies its source's entries.
    const UID user = Create(kTsumeTableCreateCmdBoss, m_doc, "T1");
    ASSERT_NE(user, kInvalidUID);
    db->BeginTransaction("Tsume");
    InterfacePtr<ITsumeTable>(db, user, ITsumeTable::kDefaultIID)->AddTsume(0x3001, 0.0, -0.25);
    db->EndTransaction();
    const UID second = Create(kTsumeTableCreateCmdBoss, m_doc, "T2", user);
    // Both values start at 1, so the -0.25 expected below must have been written by GetTsume. That
    // number is exact in binary, which allows the plain equality check.
    double b = 1, a = 1;
    EXPECT_TRUE(InterfacePtr<ITsumeTable>(db, second, ITsumeTable::kDefaultIID)->GetTsume(0x3001, b, a, kFalse));
    EXPECT_EQ(a, -0.25);
}

TEST_F(TableCommands, DeleteGivesTextStylesAndDefaultsTheReplacement)
{
    IDataBase* db = DB();
    const UID workspace = Workspace(m_doc);
    auto kinsoku = ListOf(m_doc, IKinsokuTableList::kDefaultIID);
    // The two built-ins sit at indexes 0 and 1, so K is appended at index 2, the position that
    // undoing a delete must restore.
    const UID hard = kinsoku->GetNth(0), soft = kinsoku->GetNth(1);
    const UID k = Create(kKinsokuTableCreateCmdBoss, m_doc, "K");

    // A paragraph style, the defaults and the middle of a story use K.
    InterfacePtr<ICommand> style(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
    InterfacePtr<IStyleInfo>(style, IStyleInfo::kDefaultIID)->SetName("Body");
    // One attribute list naming K is used in three places: the paragraph style, the workspace
    // defaults and the paragraph overrides. A delete has to replace the reference in each of them.
    AttributeBossList uses;
    uses.ApplyAttribute(TableAttribute(kKinsokuAttrBoss, k).get());
    InterfacePtr<ITextAttributes>(style, ITextAttributes::kDefaultIID)->SetList(uses);
    style->SetItemList(UIDList(db, {workspace}));
    ASSERT_EQ(CmdUtils::ProcessCommand(style), 0);
    InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewStoryCmdBoss));
    // A new story has no existing object to work on, so the command is told its database directly;
    // the UID of the story it makes is then read from its item list.
    story->SetTargetDataBase(db);
    ASSERT_EQ(CmdUtils::ProcessCommand(story), 0);
    const UID storyUID = (*story->GetItemList())[0];
    InterfacePtr<ITextModel> model(db, storyUID, ITextModel::kDefaultIID);
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    db->BeginTransaction("Text");
    // "one\r" takes positions 0 to 3 and "two\r" positions 4 to 7. The override goes on the second
    // paragraph, so position 5 reads K while position 0 shows text that never named it.
    model->Insert(0, WideString(u"one\rtwo\rthree\r"));
    paragraphs->ApplyOverrides(4, 4, uses);
    InterfacePtr<ITextAttributes>(db, workspace, ITextAttributes::kDefaultIID)->ApplyAttributes(uses);
    db->EndTransaction();
    const UID body = InterfacePtr<IStyleNameTable>(db, workspace, IStyleNameTable::kDefaultIID)->FindEntryByName("Body");
    // The lambdas fetch the attribute lists anew on each call, so the same checks serve after a
    // delete, an undo and a redo.
    auto styleUses = [&] { return AttributeIn(InterfacePtr<ITextAttributes>(db, body, ITextAttributes::kDefaultIID)->GetList(), kKinsokuAttrBoss); };
    auto defaultUses = [&] { return AttributeIn(InterfacePtr<ITextAttributes>(db, workspace, ITextAttributes::kDefaultIID)->GetList(), kKinsokuAttrBoss); };
    auto textUses = [&](int32_t at) { return AttributeIn(paragraphs->GetOverrides(at), kKinsokuAttrBoss); };
    // These confirm the setup: if K were not in use in all three places, the checks on its
    // replacement would say nothing about the delete.
    ASSERT_EQ(styleUses(), k);
    ASSERT_EQ(textUses(5), k);
    ASSERT_EQ(defaultUses(), k);

    // The rule in two rows: with the soft table current, K's users get soft; with K itself
    // current, the current table cannot stand in, so they get hard, the entry at index 0, which
    // also becomes current.
    const struct {
        const char* what;
        UID current;
        UID replacement;
    } cases[] = {
        {"the current table replaces it", soft, soft},
        {"it is current: the first other entry", k, hard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Choosing the current table is a transaction of its own and comes before the bytes are
        // taken, so the undo below has to reverse just the delete.
        db->BeginTransaction("Current");
        kinsoku->SetCurrent(c.current);
        db->EndTransaction();
        const std::string before = Bytes(m_doc);
        ASSERT_EQ(Process(kKinsokuTableDeleteCmdBoss, m_doc, UIDRef(db, k)), 0);
        EXPECT_FALSE(db->IsValidUID(k));
        EXPECT_EQ(kinsoku->IndexOf(k), -1);
        EXPECT_EQ(kinsoku->GetCurrent(), c.replacement);
        EXPECT_EQ(styleUses(), c.replacement);
        EXPECT_EQ(InterfacePtr<IStyleNameTable>(db, workspace, IStyleNameTable::kDefaultIID)->FindEntryByName("Body"), body)
            << "the style keeps its name";
        EXPECT_EQ(defaultUses(), c.replacement);
        EXPECT_EQ(textUses(5), c.replacement);
        EXPECT_EQ(textUses(0), kInvalidUID) << "runs that never named it keep their overrides";
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_TRUE(db->IsValidUID(k));
        EXPECT_EQ(kinsoku->IndexOf(k), 2);
        EXPECT_EQ(styleUses(), k);
        EXPECT_EQ(textUses(5), k);
        EXPECT_EQ(defaultUses(), k);
        EXPECT_EQ(Bytes(m_doc), before) << "undone to the same bytes";
        ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
        EXPECT_EQ(textUses(5), c.replacement);
        // The last undo puts K and its references back, so that the next case can delete the same
        // table.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    EXPECT_EQ(Process(kKinsokuTableDeleteCmdBoss, m_doc, UIDRef(db, kInvalidUID)), 0);
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps) << "no table: nothing";
}

// A style moving to another document brings the tables its attributes
// name through the copy service: each lands in its list once, and a name
// the target has already (a built-in, a user table) takes the target's own.
TEST_F(TableCommands, CopiedReferencesToTablesFindOrCopyThemByName)
{
    IDataBase* db = DB();
    const UIDRef other = NewDocument();
    IDataBase* to = other.GetDataBase();
    const UID x = Create(kKinsokuTableCreateCmdBoss, m_doc, "X");
    const UID y = Create(kKinsokuTableCreateCmdBoss, m_doc, "Y");
    const UID m = Create(kMojikumiTableCreateCmdBoss, m_doc, "M");
    // The target has its own "Y" with a UID from another database. A reference to the source's Y
    // must end up at this one, found by name and not by number.
    const UID theirY = Create(kKinsokuTableCreateCmdBoss, other, "Y");
    const UID hard = ListOf(m_doc, IKinsokuTableList::kDefaultIID)->GetNth(0);
    const UID theirHard = ListOf(other, IKinsokuTableList::kDefaultIID)->GetNth(0);
    // Styles of the source naming one table each (the mojikumi one too).
    auto styleUsing = [&](UID kinsoku) {
        // Each call makes a new style, so each copy starts from an object that has not been copied
        // before. Each style also names M, which lets one copy test two kinds of table.
        const UID style = db->NewUID(ClassID(0x7f00d)); // the host's style class
        AttributeBossList list;
        list.ApplyAttribute(TableAttribute(kKinsokuAttrBoss, kinsoku).get());
        list.ApplyAttribute(TableAttribute(kMojikumiAttrBoss, m).get());
        db->BeginTransaction("Style");
        InterfacePtr<ITextAttributes>(db, style, ITextAttributes::kDefaultIID)->SetList(list);
        db->EndTransaction();
        return style;
    };
    auto copyOf = [&](UID style) {
        UID copy = kInvalidUID;
        // The copy writes to the target, so the transaction is opened there and not on the source.
        // The two UIDs returned belong to the target's database.
        to->BeginTransaction("Copy");
        EXPECT_TRUE(Utils<IObjectCopyUtils>()->CopyObject(&copy, UIDRef(db, style), to, 0));
        to->EndTransaction();
        const AttributeBossList* list = InterfacePtr<ITextAttributes>(to, copy, ITextAttributes::kDefaultIID)->GetList();
        return std::pair(AttributeIn(list, kKinsokuAttrBoss), AttributeIn(list, kMojikumiAttrBoss));
    };
    const std::vector<std::string> kinsokuBefore = Names(other, IKinsokuTableList::kDefaultIID);
    const std::vector<std::string> mojikumiBefore = Names(other, IMojikumiTableList::kDefaultIID);

    // The cases share one target, so "added" is a running total: the first case brings X and makes
    // it 1, and the later ones find their table and leave it at 1. The built-in has no name to
    // check here; its UID is compared after the loop.
    const struct {
        const char* what;
        UID source;
        const char* name; // of the table the copy names
        size_t added;     // kinsoku tables the target gained
    } cases[] = {
        {"a new name is copied into the list", x, "X", 1},
        {"copied once: a second copy finds it", x, "X", 1},
        {"the target's own same-named user table", y, "Y", 1},
        {"the target's own built-in", hard, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [kinsoku, mojikumi] = copyOf(styleUsing(c.source));
        EXPECT_EQ(Names(other, IKinsokuTableList::kDefaultIID).size(), kinsokuBefore.size() + c.added);
        // An index of 0 or more shows that the reference names a listed table; a table that had
        // been copied but left out of the list would give -1.
        EXPECT_GE(ListOf(other, IKinsokuTableList::kDefaultIID)->IndexOf(kinsoku), 0) << "a table of the target's list";
        if (c.name) {
            EXPECT_EQ(NameOf(to, kinsoku), c.name);
        }
        EXPECT_EQ(NameOf(to, mojikumi), "M");
        EXPECT_EQ(Names(other, IMojikumiTableList::kDefaultIID).size(), mojikumiBefore.size() + 1) << "M copied once";
    }
    // Names alone cannot tell the target's Y from a copy of the source's, so these two checks
    // compare UIDs.
    EXPECT_EQ(copyOf(styleUsing(y)).first, theirY);
    EXPECT_EQ(copyOf(styleUsing(hard)).first, theirHard);

    // The service's own answers.
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kObjectCopyService, ClassID(0x4210)));
    InterfacePtr<IObjectCopyService> service(provider, IObjectCopyService::kDefaultIID);
    ASSERT_TRUE(service);
    for (ClassID table : {kKinsokuTableBoss, kMojikumiTableBoss, kTsumeTableBoss, ClassID(0x4217), ClassID(0x4209)})
        EXPECT_TRUE(service->HandlesClass(table)) << table.Get();
    EXPECT_FALSE(service->HandlesClass(ClassID(0x7f00d)));
    EXPECT_FALSE(service->Reserved5());
    // Starts from an arbitrary UID, so the check fails if CopyObject leaves its result unwritten.
    UID found = UID(7);
    service->CopyObject(&found, db, x, db, 0);
    EXPECT_EQ(found, x) << "within one database: the table itself";
    // "Fresh" exists in the source document alone. Finding must therefore answer kInvalidUID and
    // leave the target's list as long as it was, where copying would have added it.
    const UID fresh = Create(kKinsokuTableCreateCmdBoss, m_doc, "Fresh");
    const size_t count = Names(other, IKinsokuTableList::kDefaultIID).size();
    service->FindObject(&found, db, fresh, to, 0);
    EXPECT_EQ(found, kInvalidUID) << "finding makes nothing";
    EXPECT_EQ(Names(other, IKinsokuTableList::kDefaultIID).size(), count);
    service->FindObject(&found, db, styleUsing(x), to, 0);
    EXPECT_EQ(found, kInvalidUID) << "an object without a name";
}

TEST_F(TableCommands, LoadAddsNewNamesOverwritesUserTablesAndRollsBackOnCancel)
{
    // The source: the built-ins, a user kinsoku table "X", and a tsume table
    // "T" without U+3001.
    UIDRef source = NewDocument();
    IDataBase* sdb = source.GetDataBase();
    const UID x = Create(kKinsokuTableCreateCmdBoss, source, "X");
    SetSets(sdb, x, u"ab");
    Create(kTsumeTableCreateCmdBoss, source, "T");
    const std::string path = m_folder.Path() + "/Source.vdoc";
    const SysFile file(path);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    // The load command reads from a file, so the source has to be on disk first. The document
    // itself stays open until the cancel part closes it.
    ASSERT_EQ(handler->SaveAs(source, &file, IDocFileHandler::kSuppressUI, 0), 0);

    IDataBase* db = DB();
    // Fills the command by hand because it needs a file and an integer that Process does not set.
    // The target workspace goes in twice, as the command's UID data and as its item list.
    auto load = [&](int32_t choice) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLoadCJKTablesCmdBoss));
        InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(file);
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(choice);
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(db, Workspace(m_doc)));
        cmd->SetItemList(UIDList(db, {Workspace(m_doc)}));
        const int32_t answer = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return answer;
    };

    // New names are copied in; the built-ins of the same names are left.
    const std::string before = Bytes(m_doc);
    ASSERT_EQ(load(6), 0);
    EXPECT_EQ(Names(m_doc, IKinsokuTableList::kDefaultIID), (std::vector<std::string>{"強い禁則", "弱い禁則", "X"}));
    const UID copied = ListOf(m_doc, IKinsokuTableList::kDefaultIID)->LookupByName("X");
    EXPECT_EQ(Sets(db, copied), u"ab|||");
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("Load Style"));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Bytes(m_doc), before) << "undone to the same bytes";

    // A user table of the same name is overwritten by the source's contents.
    const UID own = Create(kKinsokuTableCreateCmdBoss, m_doc, "X");
    SetSets(db, own, u"q");
    const UID ownTsume = Create(kTsumeTableCreateCmdBoss, m_doc, "T");
    db->BeginTransaction("Tsume");
    InterfacePtr<ITsumeTable>(db, ownTsume, ITsumeTable::kDefaultIID)->AddTsume(0x3001, 0.0, -0.25); // not the punctuation rule's -0.5
    db->EndTransaction();
    const std::string own_before = Bytes(m_doc);
    ASSERT_EQ(load(6), 0);
    ASSERT_EQ(load(5), 0);
    EXPECT_EQ(Names(m_doc, IKinsokuTableList::kDefaultIID), (std::vector<std::string>{"強い禁則", "弱い禁則", "X"}));
    EXPECT_EQ(Sets(db, own), u"ab|||");
    double b = 0, a = 0;
    // The loaded T has no entry of its own for U+3001, so two results are accepted: no answer at
    // all, or an answer other than -0.25, such as the rule's -0.5.
    EXPECT_FALSE(InterfacePtr<ITsumeTable>(db, ownTsume, ITsumeTable::kDefaultIID)->GetTsume(0x3001, b, a, kFalse) &&
                 a == -0.25)
        << "U+3001 went with the source's entries (the rule answers again)";
    // Each load is its own undo step, so two undos are needed to get both tables back.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Sets(db, own), u"q|||");
    EXPECT_TRUE(InterfacePtr<ITsumeTable>(db, ownTsume, ITsumeTable::kDefaultIID)->GetTsume(0x3001, b, a, kFalse));
    EXPECT_EQ(a, -0.25);
    EXPECT_EQ(Bytes(m_doc), own_before);

    // A cancel after the first table rolls every change back.
    ASSERT_EQ(handler->Close(source, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    // With the user table renamed to "Y", the source's "X" is a new name again. A load that was
    // not rolled back would add it to the list as a fourth entry; under the old name the list
    // would look the same either way.
    db->BeginTransaction("Rename");
    InterfacePtr<IStringData>(db, own, IStringData::kDefaultIID)->Set(ZelString("Y"));
    db->EndTransaction();
    Utils<host::IProgressScript> progress;
    progress->Script()->Clear();
    progress->Script()->CancelAt("Loading styles...", 3);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    // A cancelled load answers with an error, leaves the names as they were and records no undo
    // step.
    EXPECT_NE(load(6), 0);
    EXPECT_EQ(Names(m_doc, IKinsokuTableList::kDefaultIID), (std::vector<std::string>{"強い禁則", "弱い禁則", "Y"}));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
}

// A mojikumi table loaded from another document links the target's tsume
// table of the same name (else the target's default), and no copy of the
// source's tsume table or class set joins the target unlisted.
TEST_F(TableCommands, ALoadedMojikumiTableLinksTheTargetsTablesByName)
{
    UIDRef source = NewDocument();
    IDataBase* sdb = source.GetDataBase();
    const UID sourceT = Create(kTsumeTableCreateCmdBoss, source, "T");
    const UID m = Create(kMojikumiTableCreateCmdBoss, source, "M",
                         ListOf(source, IMojikumiTableList::kDefaultIID)->GetDefault());
    // N gets no link to a tsume table by name, unlike M, so it covers the fallback to the target's
    // default.
    const UID n = Create(kMojikumiTableCreateCmdBoss, source, "N");
    sdb->BeginTransaction("Links");
    InterfacePtr<IMojikumiTable>(sdb, m, IMojikumiTable::kDefaultIID)->SetTsumeTable(sourceT);
    sdb->EndTransaction();
    ASSERT_NE(n, kInvalidUID);
    const SysFile file(m_folder.Path() + "/Mojikumi.vdoc");
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(handler->SaveAs(source, &file, IDocFileHandler::kSuppressUI, 0), 0);

    IDataBase* db = DB();
    // The target's own T is made before the objects are counted, so that the counts include it and
    // must stay equal through the load.
    const UID ownT = Create(kTsumeTableCreateCmdBoss, m_doc, "T");
    // Objects are counted by class across the database, because a stray copy outside the lists
    // would not change a list's count.
    const size_t tsumeObjects = db->UIDsOfClass(kTsumeTableBoss).size();
    const size_t classSets = db->UIDsOfClass(kMojikumiClassSetBoss).size() + db->UIDsOfClass(kDefaultMojikumiClassSetBoss).size();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLoadCJKTablesCmdBoss));
    InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(file);
    InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(4);
    InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(db, Workspace(m_doc)));
    cmd->SetItemList(UIDList(db, {Workspace(m_doc)}));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);

    auto mojikumi = ListOf(m_doc, IMojikumiTableList::kDefaultIID);
    EXPECT_EQ(mojikumi->Count(), 16) << "the 14 built-ins, then M and N";
    InterfacePtr<IMojikumiTable> copiedM(db, mojikumi->LookupByName("M"), IMojikumiTable::kDefaultIID);
    InterfacePtr<IMojikumiTable> copiedN(db, mojikumi->LookupByName("N"), IMojikumiTable::kDefaultIID);
    ASSERT_TRUE(copiedM && copiedN);
    // Compared by UID: M named the source's T, and after the load it must name the T that the
    // target already had.
    EXPECT_EQ(copiedM->GetTsumeTable(), ownT) << "the target's table of the same name";
    EXPECT_EQ(copiedN->GetTsumeTable(), ListOf(m_doc, ITsumeTableList::kDefaultIID)->GetDefault());
    EXPECT_EQ(copiedM->GetClassSet(), ListOf(m_doc, IMojikumiClassSetList::kDefaultIID)->GetDefault());
    // The source document is still open here, so its M can be read and compared directly.
    EXPECT_EQ(copiedM->CountOverrides(), InterfacePtr<IMojikumiTable>(sdb, m, IMojikumiTable::kDefaultIID)->CountOverrides());
    EXPECT_EQ(db->UIDsOfClass(kTsumeTableBoss).size(), tsumeObjects);
    EXPECT_EQ(db->UIDsOfClass(kMojikumiClassSetBoss).size() + db->UIDsOfClass(kDefaultMojikumiClassSetBoss).size(), classSets);
}

// Each edit of a user table is stored: its step undoes it and the saved
// document keeps it. (Clearing sets or pairs, adding tsume entries, emptying
// a mojikumi table and editing a class set used to change only the live
// object: saved and undone documents lost the edit.)
TEST_F(TableCommands, EditsOfUserTablesAreStoredAndUndone)
{
    IDataBase* db = DB();
    const UID kinsoku = Create(kKinsokuTableCreateCmdBoss, m_doc, "K");
    const UID tsume = Create(kTsumeTableCreateCmdBoss, m_doc, "T");
    const UID mojikumi = Create(kMojikumiTableCreateCmdBoss, m_doc, "M",
                                ListOf(m_doc, IMojikumiTableList::kDefaultIID)->GetDefault());
    // This class set is made straight in the database and put in no list; the saved bytes still
    // have to show its edits.
    const UID classSet = db->NewUID(kMojikumiClassSetBoss);
    // Gives each object something to lose, since clearing an empty table would leave the bytes
    // unchanged: a tsume entry for U+300C, one kinsoku pair and one class-set entry, which
    // SetNameOf(0) also needs.
    db->BeginTransaction("Fill");
    InterfacePtr<ITsumeTable>(db, tsume, ITsumeTable::kDefaultIID)->AddTsume(0x300c, 0.0, -0.25);
    // 0x8a00 is 35328, above the int16_t maximum of 32767, so the explicit cast is needed inside
    // the braces. The stored value is -30208, with the same 16 bits.
    const int16_t firsts[] = {int16_t(0x8a00)};
    const uint16_t seconds[] = {0x3001};
    InterfacePtr<IKinsokuTable>(db, kinsoku, IKinsokuTable::kDefaultIID)->AddPairs(firsts, seconds, 1);
    InterfacePtr<IMojikumiClassSet>(db, classSet, IMojikumiClassSet::kDefaultIID)->AddEntry(new MojikumiClassEntry);
    db->EndTransaction();

    // Each edit opens its interface when it runs and starts from the filled state, because the
    // previous case was undone. "tsume cleared" therefore finds the U+300C entry whatever the
    // order of the rows.
    const struct {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        {"tsume entry added", [&] { InterfacePtr<ITsumeTable>(db, tsume, ITsumeTable::kDefaultIID)->AddTsume(0x3002, 0.0, -0.125); }},
        {"tsume cleared", [&] { InterfacePtr<ITsumeTable>(db, tsume, ITsumeTable::kDefaultIID)->Clear(); }},
        {"kinsoku cleared", [&] { InterfacePtr<IKinsokuTable>(db, kinsoku, IKinsokuTable::kDefaultIID)->Clear(); }},
        {"kinsoku pairs cleared", [&] { InterfacePtr<IKinsokuTable>(db, kinsoku, IKinsokuTable::kDefaultIID)->ClearPairs(); }},
        {"kinsoku set cleared", [&] { InterfacePtr<IKinsokuTable>(db, kinsoku, IKinsokuTable::kDefaultIID)->ClearNoBeginChars(); }},
        {"mojikumi emptied", [&] { InterfacePtr<IMojikumiTable>(db, mojikumi, IMojikumiTable::kDefaultIID)->InitFrom(nullptr); }},
        {"class set entry renamed", [&] { InterfacePtr<IMojikumiClassSet>(db, classSet, IMojikumiClassSet::kDefaultIID)->SetNameOf(0, "x"); }},
        {"class set emptied", [&] { InterfacePtr<IMojikumiClassSet>(db, classSet, IMojikumiClassSet::kDefaultIID)->ClearEntries(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Bytes(m_doc);
        // The transaction makes the edit a single undo step, which the one Undo below takes back.
        db->BeginTransaction(c.what);
        c.edit();
        db->EndTransaction();
        EXPECT_NE(Bytes(m_doc), before) << "the saved document keeps the edit";
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Bytes(m_doc), before) << "and its undo takes it back";
    }
}

// The book style-sync services, reached the way a book reaches them: through
// the host's style-sync service in the service registry.
InterfacePtr<IStyleSyncService> SyncService(host::PlugInHost& plugins, ClassID cls)
{
    InterfacePtr<IK2ServiceRegistry> registry(plugins.HostObject(), IK2ServiceRegistry::kDefaultIID);
    // A null registry gives a null provider and is not dereferenced; callers assert the returned
    // service before they use it.
    InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryServiceProviderByClassID(kStyleSyncService, cls)
                                                       : nullptr);
    return InterfacePtr<IStyleSyncService>(provider, IStyleSyncService::kDefaultIID);
}

TEST_F(TableCommands, TheFourSyncServicesAreListedWithTheirListsAndNames)
{
    // The list IDs are written as numbers, so the test fails if the value that a service reports
    // changes, even when a named constant changed along with it.
    static const struct {
        ClassID cls;
        uint32_t list;
        const char* name;
    } kCases[] = {
        {kCompositeFontSyncBoss, 0xcb04, "Composite Fonts"},
        {kKinsokuSyncBoss, 0x4207, "Kinsoku"},
        {kMojikumiSyncBoss, 0x4204, "Mojikumi"},
        {kTsumeSyncBoss, 0x4209, "Tsume"},
    };
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    ASSERT_TRUE(registry);
    // The exact count catches a fifth service as well as a missing one, which the loop over the
    // four known classes would not notice.
    EXPECT_EQ(registry->GetServiceProviderCount(kStyleSyncService), 4);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto sync = SyncService(m_host, c.cls);
        ASSERT_TRUE(sync);
        EXPECT_EQ(sync->GetListIID(), ZelIID(c.list));
        EXPECT_EQ(sync->GetSyncName(), ZelString(c.name));
        EXPECT_EQ(sync->GetSyncGroup(), ZelString("kCJKSyncStyles"));
        EXPECT_TRUE(sync->IsSyncDefault());
    }
}

// Each case: a fresh target document, set up, synchronised from one saved
// source document (built-ins, user kinsoku "X" with "ab", tsume "T",
// mojikumi "M"), then undone to the bytes it had.
TEST_F(TableCommands, SyncCopiesNewTablesOverwritesUserTablesAndNeverBuiltIns)
{
    UIDRef source = NewDocument();
    SetSets(source.GetDataBase(), Create(kKinsokuTableCreateCmdBoss, source, "X"), u"ab");
    Create(kTsumeTableCreateCmdBoss, source, "T");
    Create(kMojikumiTableCreateCmdBoss, source, "M");
    const SysFile file(m_folder.Path() + "/Style Source.vdoc");
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(handler->SaveAs(source, &file, IDocFileHandler::kSuppressUI, 0), 0);
    // The services are given a file and not an open document, so the source can be closed once it
    // is saved.
    ASSERT_EQ(handler->Close(source, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);

    // What the target holds before the sync: nothing extra, a user table "X" reading "q|||", or
    // the second built-in renamed to "X".
    enum Setup { kNothing, kOwnX, kBuiltInNamedX };
    static const struct {
        const char* what;
        ClassID service;
        Setup setup;
        ZelIID list;
        // The order matters. In the renamed case the target holds 強い禁則 and X; the source's X is
        // passed over because the target's X is a built-in, and its 弱い禁則 is now a new name, so it
        // is appended last. The mojikumi row is left empty because its names are worked out in the
        // loop.
        std::vector<std::string> names;
        const char16_t* xSets; // the target's "X" afterwards; null: unchanged
    } kCases[] = {
        {"a new name is copied", kKinsokuSyncBoss, kNothing, IKinsokuTableList::kDefaultIID,
         {"強い禁則", "弱い禁則", "X"}, u"ab|||"},
        {"a same-named user table is overwritten", kKinsokuSyncBoss, kOwnX, IKinsokuTableList::kDefaultIID,
         {"強い禁則", "弱い禁則", "X"}, u"ab|||"},
        {"a same-named built-in is never overwritten", kKinsokuSyncBoss, kBuiltInNamedX, IKinsokuTableList::kDefaultIID,
         {"強い禁則", "X", "弱い禁則"}, nullptr}, // the source's built-in has a name new here
        {"tsume", kTsumeSyncBoss, kNothing, ITsumeTableList::kDefaultIID, {"約物半角", "なし", "T"}, nullptr},
        {"mojikumi", kMojikumiSyncBoss, kNothing, IMojikumiTableList::kDefaultIID, {}, nullptr},
        {"no composite-font lists (that plug-in not loaded): nothing", kCompositeFontSyncBoss, kNothing, IKinsokuTableList::kDefaultIID,
         {"強い禁則", "弱い禁則"}, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new target for each case keeps tables and renames from one row out of the next.
        UIDRef target = NewDocument();
        IDataBase* db = target.GetDataBase();
        UID x = kInvalidUID;
        if (c.setup == kOwnX) {
            x = Create(kKinsokuTableCreateCmdBoss, target, "X");
            SetSets(db, x, u"q");
        } else if (c.setup == kBuiltInNamedX) {
            x = ListOf(target, IKinsokuTableList::kDefaultIID)->GetNth(1);
            db->BeginTransaction("Rename");
            InterfacePtr<IStringData>(db, x, IStringData::kDefaultIID)->Set(ZelString("X"));
            db->EndTransaction();
        }
        // Taken after the setup, so a case with no expected "X" contents can check that the
        // table's sets did not change.
        const std::u16string xBefore = x != kInvalidUID ? Sets(db, x) : u"";
        const std::vector<std::string> namesBefore = Names(target, c.list);
        const std::string before = Bytes(target);
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();

        auto sync = SyncService(m_host, c.service);
        ASSERT_TRUE(sync);
        // The outcome is read from the document afterwards, not from the call. The temporary
        // InterfacePtr lives until the end of the full expression, so the raw pointer stays valid
        // while Synchronise runs.
        sync->Synchronise(file, InterfacePtr<IDocument>(target, IDocument::kDefaultIID).get());
        ErrorUtils::ZelSetGlobalErrorCode(0);

        std::vector<std::string> expected = c.names;
        // For mojikumi the expected list is whatever the target held before, followed by "M",
        // which saves spelling out the built-in names.
        if (c.list == IMojikumiTableList::kDefaultIID) {
            expected = namesBefore;
            expected.push_back("M");
        }
        EXPECT_EQ(Names(target, c.list), expected);
        const UID xAfter = ListOf(target, IKinsokuTableList::kDefaultIID)->LookupByName("X");
        // Contents are checked by name when a result is given. Otherwise a table set up beforehand
        // is checked by its UID, and a case with neither has no sets to compare.
        if (c.xSets) {
            EXPECT_EQ(Sets(db, xAfter), c.xSets);
        } else if (x != kInvalidUID) {
            EXPECT_EQ(Sets(db, x), xBefore);
        }
        if (c.service == kCompositeFontSyncBoss) {
            EXPECT_EQ(Bytes(target), before);
            EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps) << "nothing changed: no step";
            // Leaves before the Undo below: no step was recorded for this sync, so an undo would
            // reach for something other than the sync.
            continue;
        }
        EXPECT_NE(Bytes(target), before);
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1) << "one undo step";
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Bytes(target), before) << "undone to the same bytes";
    }
}

} // namespace
} // namespace orientyl::test
