// The table lists of a document's workspace and of the application
// workspace, with the module loaded: the defaults made once, in one
// transaction, named exactly; lookups by name; the current entry; and a
// saved document that opens again with its lists and tables.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orientyl::test {
namespace {

// Gives each test a fresh host with the module loaded and a new document, so lists built in one
// test do not reach the next through the fixture.
class TableLists : public ::testing::Test {
protected:
    TableLists()
    {
        // Set before the module loads and the host starts, so start-up code that reads the
        // variable sees a path inside this test's own folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // The checks here are EXPECT ones because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_TRUE(handler && handler->New(&document) == 0);
        m_db = document.GetDataBase();
        InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        // Stays kInvalidUID when the document has no IDocument, which the first test asserts
        // against before it uses the workspace.
        m_workspace = doc ? doc->GetDocWorkSpace() : kInvalidUID;
    }
    // The body runs before the members are destroyed, so the host shuts down while the temporary
    // folder still exists.
    ~TableLists() override
    {
        m_host.ShutDown();
        // The environment belongs to the whole process, so the setting would otherwise outlast
        // this test.
        unsetenv("VELTRANE_WORKSPACE");
    }

    template <class List>
    InterfacePtr<List> ListOf(IDataBase* db, UID workspace)
    {
        return InterfacePtr<List>(db, workspace, List::kDefaultIID);
    }
    // A table without string data reads as "?", which makes a name comparison fail visibly instead
    // of using a null pointer.
    static std::string NameOf(IDataBase* db, UID uid)
    {
        InterfacePtr<IStringData> name(db, uid, IStringData::kDefaultIID);
        return name ? name->GetString().GetPlatformString() : "?";
    }
    // Reads through Count and GetNth, which do not build defaults, so a list nobody has asked for
    // its default gives an empty vector.
    template <class List>
    std::vector<std::string> Names(IDataBase* db, UID workspace)
    {
        std::vector<std::string> names;
        auto list = ListOf<List>(db, workspace);
        for (int32_t i = 0; i < list->Count(); ++i)
            names.push_back(NameOf(db, list->GetNth(i)));
        return names;
    }

    // Declared before the host, so it is destroyed after it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
};

// Written out here apart from the module's own rows, so a changed name or a changed order there
// fails the comparison.
const std::vector<std::string> kMojikumiNames = {
    "行末約物半角", "行末受け約物半角・段落1字下げ(起こし全角)", "行末受け約物半角・段落1字下げ(起こし食い込み)",
    "約物全角・段落1字下げ", "約物全角・段落1字下げ(起こし全角)", "行末約物全角/半角・段落1字下げ",
    "行末受け約物全角/半角・段落1字下げ(起こし全角)", "行末受け約物全角/半角・段落1字下げ(起こし食い込み)",
    "行末約物半角・段落1字下げ", "約物全角", "行末受け約物全角/半角", "行末句点全角・段落1字下げ",
    "行末句点全角・段落1字下げ(起こし全角)", "行末句点全角"};

// Runs the kinsoku list first and the mojikumi list second, comparing tables in the database as
// well as list entries, so a table made twice shows up even if the list looks right.
TEST_F(TableLists, FirstDefaultMakesTheBuiltInsOnce)
{
    ASSERT_NE(m_workspace, kInvalidUID);
    auto kinsoku = ListOf<IKinsokuTableList>(m_db, m_workspace);
    auto mojikumi = ListOf<IMojikumiTableList>(m_db, m_workspace);
    auto tsume = ListOf<ITsumeTableList>(m_db, m_workspace);
    auto sets = ListOf<IMojikumiClassSetList>(m_db, m_workspace);
    ASSERT_TRUE(kinsoku && mojikumi && tsume && sets);
    // Count alone must not build the defaults.
    EXPECT_EQ(kinsoku->Count(), 0);

    // Counted beforehand because the check below is for growth by exactly one table, whatever the
    // database already holds.
    const size_t before = m_db->UIDsOfClass(kHardKinsokuTableBoss).size();
    const UID hard = kinsoku->GetDefault();
    EXPECT_EQ(kinsoku->GetDefault(), hard);
    EXPECT_EQ(kinsoku->Count(), 2);
    EXPECT_EQ(m_db->UIDsOfClass(kHardKinsokuTableBoss).size(), before + 1);
    EXPECT_EQ(m_db->UIDsOfClass(kSoftKinsokuTableBoss).size(), 1u);
    EXPECT_EQ(Names<IKinsokuTableList>(m_db, m_workspace), (std::vector<std::string>{"強い禁則", "弱い禁則"}));
    InterfacePtr<IKinsokuTable> table(m_db, hard, IKinsokuTable::kDefaultIID);
    ASSERT_TRUE(table);
    // MakeDefaults gives a kinsoku table nothing but a name, so these characters come from the
    // table's own class.
    EXPECT_EQ(table->CountNoBeginChars(), 65);

    // The mojikumi defaults link the first tsume table and the class set,
    // which they make on demand.
    const UID first = mojikumi->GetDefault();
    EXPECT_EQ(Names<IMojikumiTableList>(m_db, m_workspace), kMojikumiNames);
    // The test has not called GetDefault on the tsume or class-set list, so their entries can only
    // come from making the mojikumi tables.
    EXPECT_EQ(Names<ITsumeTableList>(m_db, m_workspace), (std::vector<std::string>{"約物半角", "なし"}));
    EXPECT_EQ(Names<IMojikumiClassSetList>(m_db, m_workspace), (std::vector<std::string>{"Default"}));
    InterfacePtr<IMojikumiTable> basic(m_db, first, IMojikumiTable::kDefaultIID);
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->GetTsumeTable(), tsume->GetNth(0));
    EXPECT_EQ(basic->GetClassSet(), sets->GetNth(0));
    // A second round of defaults would leave 28 entries and tables instead of 14.
    EXPECT_EQ(mojikumi->GetDefault(), first);
    EXPECT_EQ(mojikumi->Count(), 14);
    EXPECT_EQ(m_db->UIDsOfClass(kBasicMojikumiTableBoss).size(), 14u);

    // The paragraph start of an opening bracket, by preset: the indent plus
    // mode f's cell, unless the preset adds no indent to it.
    const double paragraphStart[14] = {0, 1.5, 0.5, 1, 1.5, 1, 1.5, 0.5, 1, 0.5, 0, 1, 1.5, 0};
    // In these rows an f of 4 gives 0.5 and an f of 1 gives 0. Table 2 has indent 1 and f 4, so
    // 1.5; table 3 is the same but adds no indent, so 0.5; table 10 has indent 0 and f 4, so 0.5.
    for (int32_t i = 0; i < 14; ++i) {
        // Failures report the table counted from 1, while GetNth counts from 0.
        SCOPED_TRACE(i + 1);
        InterfacePtr<IMojikumiTable> preset(m_db, mojikumi->GetNth(i), IMojikumiTable::kDefaultIID);
        ASSERT_TRUE(preset);
        MojikumiAki cell;
        EXPECT_TRUE(preset->GetAkiBefore(1, 23, cell));
        // All three values must agree: the space at a paragraph start is fixed, with no room to
        // shrink or stretch.
        EXPECT_DOUBLE_EQ(cell.minimum, paragraphStart[i]);
        EXPECT_DOUBLE_EQ(cell.optimum, paragraphStart[i]);
        EXPECT_DOUBLE_EQ(cell.maximum, paragraphStart[i]);
    }

    // The basic table's tsume goes through the linked "約物半角".
    double b = 0, a = 0;
    EXPECT_TRUE(basic->GetTsume(0x3001, b, a, kFalse, -1));
    EXPECT_DOUBLE_EQ(a, -0.5);
}

// The steps build on each other: the edits at the end rely on the current entry and the order left
// by the earlier ones.
TEST_F(TableLists, LookupCurrentAndEdits)
{
    auto kinsoku = ListOf<IKinsokuTableList>(m_db, m_workspace);
    // Has to come before GetNth(1), which does not build the defaults and would return kInvalidUID
    // on the empty list.
    const UID hard = kinsoku->GetDefault();
    const UID soft = kinsoku->GetNth(1);
    EXPECT_EQ(kinsoku->LookupByName("強い禁則"), hard);
    EXPECT_EQ(kinsoku->LookupByName("弱い禁則"), soft);
    EXPECT_EQ(kinsoku->LookupByName("none such"), kInvalidUID);
    ZelString translated("強い禁則");
    translated.SetTranslatable(kTrue);
    EXPECT_EQ(kinsoku->LookupByName(translated), hard) << "a name without a translation stands for itself";

    // Class-set "Default" through the translated mark, in a language that translates it.
    m_host.SetLanguage(3);
    auto sets = ListOf<IMojikumiClassSetList>(m_db, m_workspace);
    const UID set = sets->GetDefault();
    ZelString standard("Standard");
    standard.SetTranslatable(kTrue);
    // The name is translatable and the stored "Default" is not, so the lookup translates the entry
    // to "Standard" before comparing.
    EXPECT_EQ(sets->LookupByName(standard), set);
    EXPECT_EQ(sets->LookupByName("Standard"), kInvalidUID) << "untranslated names compare as they are";
    // Also shows that the translating lookup above left the stored name alone.
    EXPECT_EQ(sets->LookupByName("Default"), set);

    // The current position starts at 0, so the old entry returned is the first one.
    EXPECT_EQ(kinsoku->SetCurrent(soft), hard);
    EXPECT_EQ(kinsoku->GetCurrent(), soft);
    // This UID is not in the list, so the position falls back to 0 and the hard table becomes
    // current again.
    EXPECT_EQ(kinsoku->SetCurrent(UID(999999)), soft);
    EXPECT_EQ(kinsoku->GetCurrent(), hard);
    EXPECT_LT(kinsoku->Remove(UID(999999)), 0);
    EXPECT_EQ(kinsoku->Count(), 2);
    // Returns the old position 0, after which the soft table moves from 1 to 0 and position 1 is
    // out of range.
    EXPECT_EQ(kinsoku->Remove(hard), 0);
    EXPECT_EQ(kinsoku->IndexOf(soft), 0);
    EXPECT_LT(kinsoku->IndexOf(hard), 0);
    EXPECT_EQ(kinsoku->GetNth(1), kInvalidUID);
}

// Saves lists that hold defaults and a user table, opens the file as a second document and checks
// entries, current position, names and table contents there.
TEST_F(TableLists, SavedDocumentKeepsListsAndTables)
{
    auto kinsoku = ListOf<IKinsokuTableList>(m_db, m_workspace);
    auto mojikumi = ListOf<IMojikumiTableList>(m_db, m_workspace);
    // The defaults must exist before Append below: a list that already holds an entry does not
    // make them.
    kinsoku->GetDefault();
    mojikumi->GetDefault();
    // A user table with a pair whose first character is past U+8000.
    const UID user = m_db->NewUID(kKinsokuTableBoss);
    {
        InterfacePtr<IKinsokuTable> table(m_db, user, IKinsokuTable::kDefaultIID);
        // As a signed 16-bit value this is -30208, so the pair checks that a negative first
        // character survives saving and loading.
        const int16_t first = int16_t(0x8A00);
        const uint16_t second = 0x3002;
        table->AddPairs(&first, &second, 1);
        table->AddNoBeginChars({0x3001});
        InterfacePtr<IStringData> name(m_db, user, IStringData::kDefaultIID);
        ZelString mine("Mine");
        // Unlike the built-in names, this one is translatable, so the reopened document must show
        // both kinds of mark.
        mine.SetTranslatable(kTrue);
        name->Set(mine);
    }
    kinsoku->Append(user);
    // The user table sits at position 2, after the two defaults, and that position is what the
    // list writes.
    kinsoku->SetCurrent(user);
    const std::string path = m_folder.Path() + "/cjk.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->Open(SysFile(path), &document), 0);
    // From here on UIDs are looked up in the reopened database, not in m_db.
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc(db, db->GetRootUID(), IDocument::kDefaultIID);
    const UID workspace = doc->GetDocWorkSpace();
    // No GetDefault has been called on the reopened lists, so these entries come from the file and
    // not from a rebuild.
    EXPECT_EQ(Names<IKinsokuTableList>(db, workspace), (std::vector<std::string>{"強い禁則", "弱い禁則", "Mine"}));
    EXPECT_EQ(Names<IMojikumiTableList>(db, workspace), kMojikumiNames);
    EXPECT_EQ(Names<ITsumeTableList>(db, workspace), (std::vector<std::string>{"約物半角", "なし"}));
    auto reopened = ListOf<IKinsokuTableList>(db, workspace);
    EXPECT_EQ(reopened->GetCurrent(), reopened->GetNth(2));
    // Names keep their script and translatable mark.
    auto kindOf = [&](UID uid) {
        // The string is copied into a local because the temporary interface pointer ends with this
        // statement.
        const ZelString name = InterfacePtr<IStringData>(db, uid, IStringData::kDefaultIID)->GetString();
        return std::pair<int16_t, bool>{name.GetScript(), name.GetTranslatable() != kFalse};
    };
    EXPECT_EQ(kindOf(reopened->GetNth(0)), (std::pair<int16_t, bool>{ZelString::kJapaneseScript, false}));
    EXPECT_EQ(kindOf(reopened->GetNth(2)), (std::pair<int16_t, bool>{ZelString::kDefaultScript, true}));
    // The list was read with its entry, so GetDefault returns the saved table instead of making a
    // new one.
    EXPECT_EQ(kindOf(ListOf<IMojikumiClassSetList>(db, workspace)->GetDefault()),
              (std::pair<int16_t, bool>{ZelString::kDefaultScript, false}));
    InterfacePtr<IKinsokuTable> table(db, reopened->GetNth(2), IKinsokuTable::kDefaultIID);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->HasPair(int16_t(0x8A00), 0x3002));
    EXPECT_TRUE(table->IsNoBeginChar(0x3001));
    InterfacePtr<IKinsokuTable> hard(db, reopened->GetNth(0), IKinsokuTable::kDefaultIID);
    EXPECT_EQ(hard->CountNoBeginChars(), 65);
    auto moji = ListOf<IMojikumiTableList>(db, workspace);
    InterfacePtr<IMojikumiTable> second(db, moji->GetNth(1), IMojikumiTable::kDefaultIID);
    MojikumiAki cell;
    EXPECT_TRUE(second->GetAkiBefore(1, 23, cell));
    // Indent 1 plus 0.5 for f, so the preset's effect was saved with the table, not just its name.
    EXPECT_DOUBLE_EQ(cell.optimum, 1.5);
    auto tsume = ListOf<ITsumeTableList>(db, workspace);
    // The link to the tsume table must lead to the entry of the reopened list.
    EXPECT_EQ(second->GetTsumeTable(), tsume->GetNth(0));
}

// The same list code works for a workspace outside any document, since MakeDefaults takes the
// database from the list object itself.
TEST_F(TableLists, ApplicationWorkspaceCarriesTheListsToo)
{
    InterfacePtr<IFrontDocUtils> utils(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
    ASSERT_TRUE(utils);
    InterfacePtr<ITsumeTableList> list(static_cast<ITsumeTableList*>(utils->QuerySessionWorkspace(ITsumeTableList::kDefaultIID)));
    ASSERT_TRUE(list);
    EXPECT_NE(list->GetDefault(), kInvalidUID);
    EXPECT_EQ(list->Count(), 2);
}

} // namespace
} // namespace orientyl::test
