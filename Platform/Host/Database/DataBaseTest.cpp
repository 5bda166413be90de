// The database: lazy bosses and implementations, write-back, the document
// file (round trip, temporary and rename, damaged files), change sets and
// the stream.
#include "Platform/Host/Database/DataBase.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Database/TestItems.h"
#include "Platform/Public/ImplementationGlue.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace hosttest;
using host::DataBase;

// Reads raw bytes through stream buffer iterators, and binary mode keeps Windows from translating
// line ends, so files can be compared byte for byte. A file that cannot be opened gives an empty
// vector, not an error, so the tests assert that a save succeeded before they read its file.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a model and a temporary folder of its own. A test's databases are locals of its
// body, so they go before the model they refer to.
class DataBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterItems(m_model);
        // The counters are globals of the test items, so what an earlier test built and read would
        // otherwise be counted here.
        gItemsBuilt = gItemsRead = 0;
    }
    // The names are relative to the test's own folder, so tests may reuse "a.doc" or "bad.doc"
    // without meeting each other's files.
    std::string Path(const char* name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }

    // A database of n items, item k holding k and "item k", each linked to the previous one.
    std::unique_ptr<DataBase> Make(int n)
    {
        // The root takes UID 1, so item k lies at UID k + 1: UID 3 holds 2 and "item 2". The tests
        // below count on this shift by one.
        auto db = std::make_unique<DataBase>(m_model, ClassID(0xfe72));
        UID previous = kInvalidUID;
        for (int k = 1; k <= n; ++k) {
            const UID uid = db->NewUID(kItemBoss);
            // The pointer lets go at the end of each turn, but the setters have left the object
            // dirty, so its boss stays alive until a write-back. A database fresh from here
            // therefore has n unwritten objects.
            InterfacePtr<IItem> item(db.get(), uid, IItem::kDefaultIID);
            item->SetValue(k);
            item->SetText(WideString(ZelString("item " + std::to_string(k))));
            // Item 1 gets kInvalidUID as its link; item k gets UID k, where item k - 1 lies.
            item->SetLink(previous);
            previous = uid;
        }
        return db;
    }

    host::ObjectModel m_model;
    win32::TempFolder m_folder;
};

// Follows a boss through its states: dirty and kept for its changes, clean and kept read,
// destroyed, then made again from its record. The root counts as a UID (3 items + 1 = 4) but not
// as a live boss, since nothing here has instantiated it.
TEST_F(DataBaseTest, BossesAndImplementationsAreMadeOnDemandAndKeptOnceRead)
{
    auto db = Make(3);
    EXPECT_EQ(db->LiveBosses(), 3u) << "dirty bosses are kept until written back";
    db->WriteBackAll();
    EXPECT_EQ(db->KeptBosses(), 3u) << "clean and unreferenced: kept read";
    // A limit of 0 destroys the released bosses at once, so the queries below must build from the
    // records. The default limit is put back before them so that the boss they make can be kept.
    db->SetKeptBosses(0);
    EXPECT_EQ(db->LiveBosses(), 0u) << "with no room to keep them: dropped, the data stay in the record";
    db->SetKeptBosses(DataBase::kKeptBosses);
    EXPECT_EQ(db->CountUIDs(), 4); // the root too

    gItemsBuilt = gItemsRead = 0;
    {
        InterfacePtr<INoteOnly> note(db.get(), UID(3), INoteOnly::kDefaultIID);
        ASSERT_TRUE(note);
        EXPECT_EQ(gItemsBuilt, 0) << "asking one interface builds one implementation";
        // Asked through the note, not the database: the second interface comes from the same boss,
        // and only now is the item implementation built and its section read, once each.
        InterfacePtr<IItem> item(note, IItem::kDefaultIID);
        EXPECT_EQ(gItemsBuilt, 1);
        EXPECT_EQ(gItemsRead, 1);
        EXPECT_EQ(item->Value(), 2);
        EXPECT_EQ(item->Text().GetUTF8(), "item 2");
        EXPECT_EQ(GetUIDRef(item), UIDRef(db.get(), UID(3)));
        EXPECT_EQ(db->LiveBosses(), 1u);
    }
    EXPECT_EQ(db->LiveBosses(), 1u) << "let go, it stays read";
    EXPECT_EQ(db->KeptBosses(), 1u);
    EXPECT_FALSE(InterfacePtr<IItem>(db.get(), UID(99), IItem::kDefaultIID));
    EXPECT_EQ(db->NewUID(ClassID(0x1234)), kInvalidUID) << "an unknown class makes no object";
}

TEST_F(DataBaseTest, SavedDocumentReopensWithTheSameRecordsAndBytes)
{
    auto db = Make(50);
    // UID 10 is item 9. The text mixes accented letters with a character outside the 16-bit range,
    // which takes a surrogate pair in UTF-16, so the round trip covers both.
    InterfacePtr<IItem>(db.get(), UID(10), IItem::kDefaultIID)->SetText(WideString(u"\u00e9t\u00e9 \U0001F600"));
    ASSERT_TRUE(db->SaveAs(SysFile(Path("a.doc"))));
    EXPECT_FALSE(db->IsModified());
    // One entry in the folder means that the save left nothing beside the document itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1)
        << "the temporary is renamed";
    const auto bytes = ReadAll(Path("a.doc"));
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(std::string(bytes.begin() + 92, bytes.begin() + 100), "DOCUMENT");

    std::string error;
    auto again = DataBase::Open(m_model, SysFile(Path("a.doc")), nullptr, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->CountUIDs(), 51);
    InterfacePtr<IItem> item(again.get(), UID(10), IItem::kDefaultIID);
    EXPECT_EQ(item->Value(), 9);
    EXPECT_EQ(item->Text().Get(), u"\u00e9t\u00e9 \U0001F600");
    EXPECT_EQ(item->Link(), UID(9));
    // Only UID 10 was instantiated after opening, and only read. The equal bytes show that neither
    // reading an object nor leaving it unread changes what is saved.
    ASSERT_TRUE(again->SaveAs(SysFile(Path("b.doc"))));
    EXPECT_EQ(ReadAll(Path("b.doc")), bytes) << "what was read is written back unchanged";

    // Replacing a private file keeps it private; a link in the target's place
    // is replaced, never written through.
    namespace fs = std::filesystem;
    // The file gets owner-only permissions before it is overwritten. A save that puts a new file
    // in its place must carry these over, or a private document would become readable to others.
    fs::permissions(Path("b.doc"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(db->SaveACopy(SysFile(Path("b.doc"))));
    EXPECT_EQ(fs::status(Path("b.doc")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(Path("a.doc"), Path("link.doc"));
    const auto original = ReadAll(Path("a.doc"));
    // A database of 3 items is saved over the link to the 50-item document. Writing through the
    // link would change a.doc; the three checks below tell that case from a replaced link.
    ASSERT_TRUE(Make(3)->SaveACopy(SysFile(Path("link.doc"))));
    EXPECT_FALSE(fs::is_symlink(Path("link.doc")));
    EXPECT_EQ(ReadAll(Path("a.doc")), original);
    EXPECT_NE(ReadAll(Path("link.doc")), original);
}

TEST_F(DataBaseTest, AReopenedObjectIsReadOnceAndTheKeptOnesAreBounded)
{
    ASSERT_TRUE(Make(10)->SaveAs(SysFile(Path("a.doc"))));
    std::string error;
    auto db = DataBase::Open(m_model, SysFile(Path("a.doc")), nullptr, &error);
    ASSERT_TRUE(db) << error;
    // Each call instantiates the object and lets it go again within the return statement, so every
    // call is one release and moves that UID to the newest place among the kept bosses.
    auto value = [&](uint32_t uid) { return InterfacePtr<IItem>(db.get(), UID(uid), IItem::kDefaultIID)->Value(); };
    gItemsRead = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (uint32_t uid = 2; uid <= 11; ++uid)
            ASSERT_EQ(value(uid), int(uid) - 1);
    // Three passes over ten objects are 30 queries. Without kept bosses each would read its
    // section again, and the count would be 30.
    EXPECT_EQ(gItemsRead, 10) << "each object read once, however often it is asked for";

    // The last pass released UIDs 2 to 11 in order, so lowering the limit to 4 leaves 8, 9, 10 and
    // 11. UID 11 then costs no read, while UID 2 must be read again and pushes out the oldest, 8.
    db->SetKeptBosses(4);
    EXPECT_EQ(db->LiveBosses(), 4u) << "the most recently released stay";
    gItemsRead = 0;
    EXPECT_EQ(value(11), 10);
    EXPECT_EQ(gItemsRead, 0);
    EXPECT_EQ(value(2), 1);
    EXPECT_EQ(gItemsRead, 1) << "one let go is read again from its record";
    EXPECT_EQ(db->LiveBosses(), 4u);
    {
        // A referenced boss is not among the released ones and does not count against their limit.
        // Eight other objects pass through the four places while UID 3 is held, and it must
        // survive them.
        InterfacePtr<IItem> held(db.get(), UID(3), IItem::kDefaultIID);
        for (uint32_t uid = 4; uid <= 11; ++uid)
            value(uid);
        EXPECT_EQ(held->Value(), 2) << "one in use is never dropped";
    }
    // The model counts the bosses of all its databases. The one that wrote the file was a
    // temporary and is gone, so after this reset the count must be zero.
    db.reset();
    EXPECT_EQ(m_model.LiveBosses(), 0u) << "closing the database destroys the kept ones";
}

TEST_F(DataBaseTest, AKeptObjectTakesWhatUndoAndRedoPutBack)
{
    auto db = Make(3);
    // Without this write-back the objects would still carry the changes made in Make, from before
    // the change set, and would not be clean and kept when it begins.
    db->WriteBackAll();
    auto value = [&](uint32_t uid) { return InterfacePtr<IItem>(db.get(), UID(uid), IItem::kDefaultIID)->Value(); };
    ASSERT_EQ(value(3), 2);
    db->BeginChanges("Set");
    InterfacePtr<IItem>(db.get(), UID(3), IItem::kDefaultIID)->SetValue(20);
    const host::ChangeSet set = db->EndChanges();
    ASSERT_EQ(db->KeptBosses(), 3u) << "nothing holds it: it is kept read";
    // Apply reads the new image into the live boss itself. Two Apply calls make two reads, and the
    // two value() calls add none. A stale boss would instead show 20 after the undo.
    gItemsRead = 0;
    db->Apply(set, true);
    EXPECT_EQ(value(3), 2);
    db->Apply(set, false);
    EXPECT_EQ(value(3), 20);
    EXPECT_EQ(gItemsRead, 2) << "re-read as each image was put back, not on each query";

    db->BeginChanges("Delete");
    ASSERT_TRUE(db->DeleteUID(UID(3)));
    // The redo above left the value at 20, and the deletion keeps the record as it was then.
    // Undoing it must therefore give 20, not the 2 the object began with.
    const host::ChangeSet deletion = db->EndChanges();
    EXPECT_FALSE(InterfacePtr<IItem>(db.get(), UID(3), IItem::kDefaultIID));
    db->Apply(deletion, true);
    EXPECT_EQ(value(3), 20) << "restored from its record";
    db.reset();
    EXPECT_EQ(m_model.LiveBosses(), 0u);
}

// An implementation whose constructor gives it something other than zeros.
class IScale : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe73};
    virtual double Scale() = 0;
    virtual void SetScale(double v) = 0;
};
constexpr ClassID kScaleBoss{0xfe73};
constexpr ImplementationID kScaleImpl{0xfe73};

class CScale : public CZelImplementation<IScale> {
public:
    explicit CScale(IZelUnknown* boss) : CZelImplementation(boss) {}
    double Scale() override { return m_scale; }
    // The dirty call may follow the assignment: the before image of a change set is the section's
    // stored bytes, not the live member, so the new value cannot slip into it.
    void SetScale(double v) override
    {
        m_scale = v;
        ZelUnknownDirty();
    }
    // One function serves both directions: the transfer takes the member by reference and either
    // writes it or fills it. The section is thus a single double, which a later test checks by its
    // size.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReal(m_scale); }

private:
    // A nonzero default is what makes this class useful here: a member filled with zeros because
    // no section was there to read can be told from one left as constructed.
    double m_scale = 1.0;
};

// Undo has no earlier bytes to read back here, because the section did not exist before the step.
// The object must return to what its constructor made (1.0), and the record must have no section
// again, or the live object and a saved copy would disagree.
TEST_F(DataBaseTest, UndoingTheFirstChangeOfANeverStoredObjectGivesItsConstructorState)
{
    m_model.RegisterImplementation(PluginID(0xfe00), kScaleImpl, &ImplementationGlue<CScale>::Create,
                                   &ImplementationGlue<CScale>::Destroy, ImplementationGlue<CScale>::ReadWriter());
    ASSERT_TRUE(m_model.DefineClass(PluginID(0xfe00), {kScaleBoss.Get(), 0, {{0xfe73, 0xfe73}}}).empty());
    // The two turns differ in whether a pointer lives across the undo. Held, the caller's pointer
    // must stay good and show 1.0; not held, the boss is merely kept read and must not show the
    // old 2.5.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held across the undo" : "released and kept read");
        auto db = Make(0);
        const UID uid = db->NewUID(kScaleBoss);
        // Nothing has set the scale, so this stores no section for it. It only leaves the database
        // with no pending changes before the step begins.
        db->WriteBackAll();
        auto scale = [&] { return InterfacePtr<IScale>(db.get(), uid, IScale::kDefaultIID); };
        InterfacePtr<IScale> holder = held ? scale() : InterfacePtr<IScale>();
        ASSERT_EQ(scale()->Scale(), 1.0);
        db->BeginChanges("Scale");
        scale()->SetScale(2.5);
        const host::ChangeSet set = db->EndChanges();
        db->Apply(set, true);
        EXPECT_EQ(scale()->Scale(), 1.0) << "as constructed, never zeros";
        std::vector<uint8_t> stored;
        EXPECT_FALSE(db->StoredSection(uid, kScaleImpl, stored)) << "and still never stored";
        db->Apply(set, false);
        EXPECT_EQ(scale()->Scale(), 2.5);
        // Undone a second time before saving, so the file is written while the section is absent.
        // Reopened, the object then has only its constructor to give it a value.
        db->Apply(set, true);
        ASSERT_TRUE(db->SaveAs(SysFile(Path("scale.doc"))));
        std::string error;
        auto again = DataBase::Open(m_model, SysFile(Path("scale.doc")), nullptr, &error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(InterfacePtr<IScale>(again.get(), uid, IScale::kDefaultIID)->Scale(), scale()->Scale())
            << "the live object and the saved one agree";
    }
}

// DirtyUnstored asks the write-back to remove the section instead of writing it. The change set
// must treat that as a change with bytes before and none after, so undo restores the section and
// redo removes it.
TEST_F(DataBaseTest, ASectionMarkedUnstoredLeavesTheRecordAndItsStepPutsItBack)
{
    m_model.RegisterImplementation(PluginID(0xfe00), kScaleImpl, &ImplementationGlue<CScale>::Create,
                                   &ImplementationGlue<CScale>::Destroy, ImplementationGlue<CScale>::ReadWriter());
    ASSERT_TRUE(m_model.DefineClass(PluginID(0xfe00), {kScaleBoss.Get(), 0, {{0xfe73, 0xfe73}}}).empty());
    auto db = Make(0);
    const UID uid = db->NewUID(kScaleBoss);
    auto scale = [&] { return InterfacePtr<IScale>(db.get(), uid, IScale::kDefaultIID); };
    auto identity = [&] { return InterfacePtr<IBossIdentity>(db.get(), uid, IID_IBOSSIDENTITY); };
    std::vector<uint8_t> stored;
    // Queries the implementation so that it is built but not dirtied: being alive does not give it
    // stored data.
    scale()->Scale();
    EXPECT_FALSE(identity()->HasStoredData(kScaleImpl)) << "never written back";
    scale()->SetScale(2.5);
    db->WriteBackAll();
    EXPECT_TRUE(identity()->HasStoredData(kScaleImpl));

    db->BeginChanges("Back to none");
    // The value goes back to the constructor's 1.0 before the section is given up. With any other
    // value the live object would differ from one made later from the record. The order matters
    // too: SetScale marks the implementation for ordinary writing, and the later call overrides
    // that.
    scale()->SetScale(1.0);
    identity()->DirtyUnstored(nullptr, kScaleImpl);
    const host::ChangeSet set = db->EndChanges();
    EXPECT_FALSE(db->StoredSection(uid, kScaleImpl, stored)) << "the section left the record";
    EXPECT_FALSE(identity()->HasStoredData(kScaleImpl));
    db->Apply(set, true);
    ASSERT_TRUE(db->StoredSection(uid, kScaleImpl, stored)) << "undo puts it back";
    EXPECT_EQ(scale()->Scale(), 2.5);
    db->Apply(set, false);
    EXPECT_FALSE(db->StoredSection(uid, kScaleImpl, stored)) << "redo takes it away";
    EXPECT_EQ(scale()->Scale(), 1.0);

    // Changed again before its write-back, the implementation is written.
    identity()->DirtyUnstored(nullptr, kScaleImpl);
    // The reverse order: an ordinary change after the request to store nothing cancels it. If it
    // did not, the 4.0 would be lost at the write-back.
    scale()->SetScale(4.0);
    db->WriteBackAll();
    EXPECT_TRUE(db->StoredSection(uid, kScaleImpl, stored));
    EXPECT_EQ(stored.size(), sizeof(double));
}

TEST_F(DataBaseTest, AKeptObjectIsMadeAgainWhenItsClassGainedAnInterface)
{
    auto db = Make(1);
    db->WriteBackAll();
    ASSERT_TRUE(InterfacePtr<IItem>(db.get(), UID(2), IItem::kDefaultIID));
    ASSERT_EQ(db->KeptBosses(), 1u);
    // The failed query still goes through the kept boss, made with the class as it was. That boss
    // must not answer for the class once the interface is added below.
    EXPECT_FALSE(InterfacePtr<IScale>(db.get(), UID(2), IScale::kDefaultIID));
    // A plug-in loaded later adds an interface to the class.
    m_model.RegisterImplementation(PluginID(0xfe01), kScaleImpl, &ImplementationGlue<CScale>::Create,
                                   &ImplementationGlue<CScale>::Destroy, ImplementationGlue<CScale>::ReadWriter());
    // From here the kept boss has an outdated layout. The next query must make a new one, which
    // takes the item's value from the record and, having no section for the scale, leaves it as
    // constructed.
    m_model.AddIn(PluginID(0xfe01), {kItemBoss.Get(), 0, {{0xfe73, 0xfe73}}});
    InterfacePtr<IScale> scale(db.get(), UID(2), IScale::kDefaultIID);
    ASSERT_TRUE(scale) << "not the boss kept from before";
    EXPECT_EQ(scale->Scale(), 1.0);
    EXPECT_EQ(InterfacePtr<IItem>(scale, IItem::kDefaultIID)->Value(), 1) << "read again from its record";
}

// The plug-in's data format as its resources would give it.
class Schemas final : public host::SchemaSource {
public:
    explicit Schemas(int16_t major, PluginID plugin = PluginID(0xfe00)) : m_major(major), m_plugin(plugin) {}
    VersionID CurrentVersion(ImplementationID) const override { return {m_plugin, m_major, 0}; }

private:
    int16_t m_major;
    PluginID m_plugin;
};

TEST_F(DataBaseTest, ReadWriteSeesTheFormatItsDataWereWrittenIn)
{
    const Schemas old(3), now(4);
    {
        // The database lives in a scope of its own, so everything read later comes from the file
        // and not from objects still in memory.
        host::DataBase db(m_model, ClassID(0xfe72), &old);
        const UID uid = db.NewUID(kItemBoss);
        InterfacePtr<IItem>(&db, uid, IItem::kDefaultIID)->SetValue(1);
        ASSERT_TRUE(db.SaveAs(SysFile(Path("old.doc"))));
    }
    std::string error;
    auto db = DataBase::Open(m_model, SysFile(Path("old.doc")), &now, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(InterfacePtr<IItem>(db.get(), UID(2), IItem::kDefaultIID));
    // ReadWrite is told the version the bytes were written in, 3, though the schemas now say 4.
    // Given 4, it would take old data for the new layout.
    EXPECT_EQ(gLastReadVersion, (VersionID{PluginID(0xfe00), 3, 0})) << "as written, not as now";
    // Only a change makes the object dirty and so has its section written again in format 4.
    // Saving without it would keep the label 3.
    InterfacePtr<IItem>(db.get(), UID(2), IItem::kDefaultIID)->SetValue(2);
    ASSERT_TRUE(db->SaveAs(SysFile(Path("new.doc"))));
    auto again = DataBase::Open(m_model, SysFile(Path("new.doc")), &now, &error);
    ASSERT_TRUE(InterfacePtr<IItem>(again.get(), UID(2), IItem::kDefaultIID));
    EXPECT_EQ(gLastReadVersion.major, 4) << "saved again: the current format";
}

// Versions belong to sections, not to the document. The test opens one old file under three kinds
// of schemas, then rewrites a single section, and checks the labels in memory, in the file and
// after undo.
TEST_F(DataBaseTest, ASectionKeepsTheVersionItWasReadInUntilItIsWrittenAgain)
{
    const Schemas old(3), now(4), missing(1, kInvalidPlugin); // missing: the plug-in is not loaded
    {
        DataBase db(m_model, ClassID(0xfe72), &old);
        for (int k = 0; k < 3; ++k)
            InterfacePtr<IItem>(&db, db.NewUID(kItemBoss), IItem::kDefaultIID)->SetValue(k);
        ASSERT_TRUE(db.SaveAs(SysFile(Path("old.doc"))));
    }
    const auto original = ReadAll(Path("old.doc"));
    ASSERT_EQ(original[8], DataBase::kFormatVersion);
    auto open = [&](const char* name, const host::SchemaSource* schemas) {
        std::string error;
        auto db = DataBase::Open(m_model, SysFile(Path(name)), schemas, &error);
        EXPECT_TRUE(db) << error;
        return db;
    };
    // Instantiating the object makes it read its section, which sets the global. An object already
    // read would leave the global as it was, so each UID is asked for once in each opened
    // database.
    auto readVersion = [&](DataBase& db, uint32_t uid) {
        EXPECT_TRUE(InterfacePtr<IItem>(&db, UID(uid), IItem::kDefaultIID));
        return gLastReadVersion;
    };
    const struct {
        const char* name;
        const host::SchemaSource* schemas;
    } openers[] = {{"a newer format", &now}, {"without the plug-in", &missing}, {"no schemas", nullptr}};
    for (const auto& o : openers) {
        SCOPED_TRACE(o.name);
        auto db = open("old.doc", o.schemas);
        ASSERT_TRUE(db);
        for (uint32_t uid = 2; uid <= 4; ++uid)
            EXPECT_EQ(readVersion(*db, uid), (VersionID{PluginID(0xfe00), 3, 0}));
        // Objects that were read but not changed keep their bytes and their labels, whatever the
        // schemas say. Relabelling them would claim a layout the bytes do not have.
        ASSERT_TRUE(db->SaveAs(SysFile(Path("untouched.doc"))));
        EXPECT_EQ(ReadAll(Path("untouched.doc")), original) << "saved untouched: labelled as they are";
    }

    // One section written again: it alone is in the writer's version.
    auto db = open("old.doc", &now);
    db->BeginChanges("Set");
    InterfacePtr<IItem>(db.get(), UID(3), IItem::kDefaultIID)->SetValue(30);
    const host::ChangeSet set = db->EndChanges();
    // UID 3 is now in version 4 while UIDs 2 and 4 stay in 3. One version for the implementation
    // no longer describes all its sections, so the file needs format 2 and its extra table.
    EXPECT_EQ(db->SectionVersion(UID(3), kItemImpl).major, 4);
    EXPECT_EQ(db->SectionVersion(UID(2), kItemImpl).major, 3);
    ASSERT_TRUE(db->SaveAs(SysFile(Path("mixed.doc"))));
    const auto mixed = ReadAll(Path("mixed.doc"));
    EXPECT_EQ(mixed[8], DataBase::kMixedVersionsFormat);
    {
        auto again = open("mixed.doc", &now);
        ASSERT_TRUE(again);
        // The expected versions run 3, 4, 3, so a value left in the global by the previous read
        // would fail the next check.
        EXPECT_EQ(readVersion(*again, 2).major, 3);
        EXPECT_EQ(readVersion(*again, 3).major, 4);
        EXPECT_EQ(readVersion(*again, 4).major, 3);
        ASSERT_TRUE(again->SaveAs(SysFile(Path("mixed2.doc"))));
        EXPECT_EQ(ReadAll(Path("mixed2.doc")), mixed);
    }
    // Undone, the section's bytes are the old ones again, and so is their version.
    db->Apply(set, true);
    EXPECT_EQ(db->SectionVersion(UID(3), kItemImpl).major, 3);
    ASSERT_TRUE(db->SaveAs(SysFile(Path("undone.doc"))));
    EXPECT_EQ(ReadAll(Path("undone.doc")), original);

    // A list of section versions that names no schema entry of its implementation is refused.
    for (const size_t from_end : {size_t(4), size_t(8)}) {
        auto bad = mixed;
        // Overwrites one byte, 4 or 8 from the end of the file. The error must name the section
        // versions, which shows that the rest of the file was still accepted.
        bad[bad.size() - from_end] = 0x55;
        std::ofstream(Path("bad.doc"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
        std::string error;
        EXPECT_FALSE(DataBase::Open(m_model, SysFile(Path("bad.doc")), &now, &error));
        EXPECT_NE(error.find("section versions"), std::string::npos) << error;
    }
}

// Each case damages one thing in a good file and expects a refusal with its own reason. Opening
// must return null with a message and not fail while reading out of range.
TEST_F(DataBaseTest, DamagedFilesAreRefusedWithTheirReason)
{
    auto db = Make(4);
    ASSERT_TRUE(db->SaveAs(SysFile(Path("good.doc"))));
    const auto good = ReadAll(Path("good.doc"));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    // The header takes 128 bytes, so cuts at 0 and 100 leave no whole header, even though at 100
    // the signature (bytes 92 to 99) is complete. From 128 on the header is good and the records
    // are what is missing.
    for (size_t cut : {size_t(0), size_t(100), size_t(128), good.size() / 2, good.size() - 1})
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)),
                         cut < 128 ? "not a document file" : "cut or damaged"});
    auto bad = good;
    bad[92] = 'X';
    cases.push_back({"signature", bad, "not a document file"});
    bad = good;
    // Claims far more records than the five objects stored, so the reader has to notice that the
    // data run out.
    bad[12] = 0xff; // the record count
    cases.push_back({"count", bad, "cut or damaged"});
    bad = good;
    // The first record starts right after the 128-byte header, with its block length four bytes
    // in. The false length reaches past the end of the file.
    bad[128 + 4] = 0xff; // the root's block length
    cases.push_back({"block length", bad, "cut or damaged"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.bytes.size()));
        std::ofstream(Path("bad.doc"), std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        std::string error;
        EXPECT_FALSE(DataBase::Open(m_model, SysFile(Path("bad.doc")), nullptr, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A folder in the document's place is no document (and no size to read).
    std::filesystem::create_directory(Path("folder.doc"));
    std::string error;
    EXPECT_FALSE(DataBase::Open(m_model, SysFile(Path("folder.doc")), nullptr, &error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    // A save that cannot be written leaves the old file as it was.
    EXPECT_FALSE(db->SaveAs(SysFile(Path("no/such/folder/x.doc"))));
    EXPECT_EQ(ReadAll(Path("good.doc")), good);
}

// UID 500 is item 499 and UID 501 is item 500. The step holds one change of each kind, plus an
// object dirtied with the value it already had.
TEST_F(DataBaseTest, AChangeSetHoldsWhatChangedAndPutsEitherSideBack)
{
    auto db = Make(1000);
    // Writes everything back first, so the stored bytes are current when the step starts, and
    // gives the file that the undone database is compared with.
    ASSERT_TRUE(db->SaveAs(SysFile(Path("before.doc"))));
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(db->StoredSection(UID(500), kItemImpl, before));

    db->BeginChanges("Change one");
    InterfacePtr<IItem>(db.get(), UID(500), IItem::kDefaultIID)->SetValue(-1);
    const UID created = db->NewUID(kItemBoss);
    InterfacePtr<IItem>(db.get(), created, IItem::kDefaultIID)->SetValue(77);
    ASSERT_TRUE(db->DeleteUID(UID(7)));
    InterfacePtr<IItem>(db.get(), UID(501), IItem::kDefaultIID)->SetValue(500); // written back unchanged
    // The four changes expected are the section of UID 500, the created record, that new object's
    // section and the deleted record. UID 501 was set to its own value 500; its images are equal,
    // so it drops out.
    host::ChangeSet set = db->EndChanges();
    EXPECT_EQ(set.name, "Change one");
    // One section changed, one object made (and its section), one deleted; the
    // unchanged one is dropped.
    ASSERT_EQ(set.changes.size(), 4u);
    EXPECT_LT(set.Bytes(), 200u) << "the step costs what it changed, not the document";
    ASSERT_TRUE(db->StoredSection(UID(500), kItemImpl, after));

    InterfacePtr<IItem> held(db.get(), UID(500), IItem::kDefaultIID); // a holder across undo keeps its pointer
    db->Apply(set, true);
    EXPECT_EQ(held->Value(), 499);
    std::vector<uint8_t> now;
    ASSERT_TRUE(db->StoredSection(UID(500), kItemImpl, now));
    EXPECT_EQ(now, before);
    EXPECT_FALSE(db->IsValidUID(created));
    ASSERT_TRUE(db->IsValidUID(UID(7)));
    EXPECT_EQ(InterfacePtr<IItem>(db.get(), UID(7), IItem::kDefaultIID)->Value(), 6);
    ASSERT_TRUE(db->SaveAs(SysFile(Path("undone.doc"))));
    // Equal files show that undo leaves no trace of the created object, puts the deleted record
    // back in its place and restores the section's bytes.
    EXPECT_EQ(ReadAll(Path("undone.doc")), ReadAll(Path("before.doc"))) << "undone, the file is byte for byte the same";

    db->Apply(set, false);
    EXPECT_EQ(held->Value(), -1);
    ASSERT_TRUE(db->StoredSection(UID(500), kItemImpl, now));
    EXPECT_EQ(now, after);
    EXPECT_EQ(InterfacePtr<IItem>(db.get(), created, IItem::kDefaultIID)->Value(), 77);
    EXPECT_FALSE(db->IsValidUID(UID(7)));
}

TEST_F(DataBaseTest, CopiedObjectsKeepTheirReferencesToEachOther)
{
    auto source = Make(5); // item k links to item k-1 (UIDs 2..6)
    auto target = Make(3); // UIDs 2-4 taken already: no copy has its source's UID
    target->BeginChanges("Paste");
    // The source UIDs 4, 5 and 6 are items 3, 4 and 5. Item 5 links to UID 5, which is copied, so
    // its copy must name copies[1]. Item 3 links to UID 3, which is not copied, so the number
    // stays, though in the target UID 3 is another object.
    const std::vector<UID> copies = target->CopyObjects(*source, {UID(4), UID(5), UID(6)});
    host::ChangeSet set = target->EndChanges();
    ASSERT_EQ(copies.size(), 3u);
    auto item = [&](UID uid) { return InterfacePtr<IItem>(target.get(), uid, IItem::kDefaultIID); };
    EXPECT_EQ(item(copies[2])->Value(), 5);
    EXPECT_EQ(item(copies[2])->Text().GetUTF8(), "item 5");
    EXPECT_EQ(item(copies[2])->Link(), copies[1]) << "a reference among the copied objects follows them";
    EXPECT_EQ(item(copies[1])->Link(), copies[0]);
    EXPECT_EQ(item(copies[0])->Link(), UID(3)) << "one to an object not copied stays as it was";
    EXPECT_EQ(InterfacePtr<IItem>(source.get(), UID(6), IItem::kDefaultIID)->Link(), UID(5)) << "the source is unchanged";

    target->Apply(set, true);
    EXPECT_FALSE(target->IsValidUID(copies[0]));
    // The redo brings back the objects under the UIDs they had, so the links stored in their
    // sections still lead to each other.
    target->Apply(set, false);
    EXPECT_EQ(item(copies[2])->Link(), copies[1]) << "redone whole";
    EXPECT_TRUE(target->CopyObjects(*source, {UID(99)}).empty());
}

TEST_F(DataBaseTest, TheValue32NamesTheDatabaseWhileItIsOpen)
{
    auto a = Make(0);
    auto b = Make(0);
    EXPECT_NE(a->GetValue32(), 0);
    EXPECT_NE(a->GetValue32(), b->GetValue32());
    EXPECT_EQ(DataBase::FromValue32(a->GetValue32()), a.get());
    // Taken before the reset, since the database cannot be asked afterwards. A lookup by this
    // number must give null, not a dangling pointer.
    const int32_t gone = b->GetValue32();
    b.reset();
    EXPECT_EQ(DataBase::FromValue32(gone), nullptr);
}

// The writes and reads must run in the same order, since each transfer simply takes the next
// bytes.
TEST(MemoryStream, EveryTransferReadsBackAndDamageFailsTheStream)
{
    std::vector<uint8_t> bytes;
    // Two UIDs with the same value 5 are written, one plain and one as a reference, so that only
    // the kind of transfer decides whether this table changes them.
    UIDFixUpTable map{{UID(5), UID(50)}};
    {
        host::MemoryStream out(&bytes);
        int16_t a = -2;
        int32_t b = 0x12345678;
        int64_t c = -1234567890123;
        double d = 0.1;
        bool16 e = kTrue;
        ZelString f("Käse");
        WideString g(u"\U0001F600x");
        UID h(5), i(5);
        out.XferInt16(a);
        out.XferInt32(b);
        out.XferInt64(c);
        out.XferReal(d);
        out.XferBool16(e);
        out.XferString(f);
        out.XferWideString(g);
        out.XferUID(h);
        out.XferReference(i);
    }
    // The braces matter: with parentheses the line would declare a function. The span only views
    // the vector, which must not grow while the stream is in use.
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    // The table is set on the reading side only, so the stored bytes still hold 5 and the mapping
    // to 50 happens as the reference is read.
    in.SetUIDFixUp(&map);
    int16_t a = 0;
    int32_t b = 0;
    int64_t c = 0;
    double d = 0;
    bool16 e = kFalse;
    ZelString f;
    WideString g;
    UID h, i;
    in.XferInt16(a);
    in.XferInt32(b);
    in.XferInt64(c);
    in.XferReal(d);
    in.XferBool16(e);
    in.XferString(f);
    in.XferWideString(g);
    in.XferUID(h);
    in.XferReference(i);
    EXPECT_EQ(in.GetStreamState(), kStreamStateGood);
    EXPECT_EQ(std::tuple(a, b, c, d, e), std::tuple(int16_t(-2), 0x12345678, int64_t(-1234567890123), 0.1, kTrue));
    EXPECT_EQ(f.GetPlatformString(), "Käse");
    EXPECT_EQ(g.Get(), u"\U0001F600x");
    EXPECT_EQ(h, UID(5)) << "a plain UID is not mapped";
    EXPECT_EQ(i, UID(50)) << "a reference is";

    // A text count beyond the bytes there are fails the stream; later reads give zeros.
    std::vector<uint8_t> lying = {0xff, 0xff, 0, 0, 'a', 'b', 7, 0, 0, 0};
    // The count says 65535, but only six bytes follow. Both targets start with other values, so
    // the checks prove that they were cleared. An integer of 7 would mean that the stream had
    // skipped the two letters and gone on after the failure.
    host::MemoryStream bad{std::span<const uint8_t>(lying)};
    ZelString text("old");
    int32_t after = 9;
    bad.XferString(text);
    bad.XferInt32(after);
    EXPECT_EQ(bad.GetStreamState(), kStreamStateFailed);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(after, 0);
}

} // namespace

namespace {

// A database takes the signature in force when it is made or opened: it
// writes it at byte 92 on every save, and opening refuses a file of the
// other kind, in either direction.
TEST_F(DataBaseTest, ADatabaseKeepsTheSignatureItWasMadeWithAndOpensOnlyFilesOfIt)
{
    // The next signature is process-wide. The destructor puts it back even when a failed ASSERT
    // leaves the test early; otherwise later tests would make and open files of the wrong kind.
    struct SignatureGuard {
        ~SignatureGuard() { DataBase::SetNextSignature("DOCUMENT"); }
    } guard;
    DataBase::SetNextSignature("MRLIBDOC");
    auto library = Make(3);
    DataBase::SetNextSignature("DOCUMENT");
    auto plain = Make(3);
    ASSERT_TRUE(library->SaveAs(SysFile(Path("library.doc"))));
    ASSERT_TRUE(plain->SaveAs(SysFile(Path("plain.doc"))));
    // The signature in force is DOCUMENT by now. The save must use the one this database was made
    // with, or a library file would turn into a plain document on its second save.
    ASSERT_TRUE(library->Save()) << "saved again after the signature went back";
    const auto bytes = ReadAll(Path("library.doc"));
    EXPECT_EQ(std::string(bytes.begin() + 92, bytes.begin() + 100), "MRLIBDOC");
    const auto plainBytes = ReadAll(Path("plain.doc"));
    EXPECT_EQ(std::string(plainBytes.begin() + 92, plainBytes.begin() + 100), "DOCUMENT");

    struct OpenCase {
        const char* signature;
        const char* file;
        bool opens;
    };
    const OpenCase kCases[] = {
        {"DOCUMENT", "library.doc", false},
        {"DOCUMENT", "plain.doc", true},
        {"MRLIBDOC", "library.doc", true},
        {"MRLIBDOC", "plain.doc", false},
    };
    for (const OpenCase& c : kCases) {
        SCOPED_TRACE(std::string(c.signature) + " " + c.file);
        DataBase::SetNextSignature(c.signature);
        std::string error;
        auto opened = DataBase::Open(m_model, SysFile(Path(c.file)), nullptr, &error);
        EXPECT_EQ(opened != nullptr, c.opens) << error;
        if (opened) {
            // An opened database takes on the signature it was opened under, so saving it
            // elsewhere keeps the kind of the file.
            ASSERT_TRUE(opened->SaveAs(SysFile(Path("again.doc"))));
            const auto again = ReadAll(Path("again.doc"));
            EXPECT_EQ(std::string(again.begin() + 92, again.begin() + 100), c.signature);
        }
    }
}

} // namespace
