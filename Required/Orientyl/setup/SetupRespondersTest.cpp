// The workspace set-up responders with the module loaded, under the Japanese
// and the Roman feature sets: the session workspace's defaults, a new
// document's tables and defaults, and a document opened again.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orientyl::test {
namespace {

// Runs the loaded module in a real host and reads back what the responders left in the session
// workspace and in documents. The fixture starts one host per test, with its own session file in a
// temporary folder and the feature set taken from the test parameter, so nearly every expectation
// has a Japanese and a Roman side. The static helpers turn a document or session into a workspace
// reference and its tables into names, because UIDs from two databases cannot be compared. Feature
// set, module load and start-up must come in that order before a test body runs.
struct Attribute {
    ClassID cls;
    // The name expected under the Japanese feature set. The Roman runs expect "none" instead and
    // use this string as a trace label.
    const char* japaneseDefault;
};
// The same names serve for the session and for documents: the session's defaults come from each
// list's GetDefault, and a document looks those names up in its own lists.
const Attribute kAttributes[] = {
    {kKinsokuAttrBoss, "強い禁則"},
    {kTsumeTableAttrBoss, "約物半角"},
    {kMojikumiAttrBoss, "行末約物半角"},
};

// Answers "?" when the object has no string data, so a UID that leads nowhere shows up as a
// mismatch instead of an empty name.
std::string NameOf(IDataBase* db, UID uid)
{
    InterfacePtr<IStringData> name(db, uid, IStringData::kDefaultIID);
    return name ? name->GetString().GetPlatformString() : "?";
}

// The table the attribute names in the object's list: its name, "none"
// for the invalid UID, "missing" without the attribute.
std::string Named(IDataBase* db, UID holder, ClassID cls)
{
    InterfacePtr<ITextAttributes> attributes(db, holder, ITextAttributes::kDefaultIID);
    InterfacePtr<ITextAttrUID> held(
        attributes ? static_cast<ITextAttrUID*>(attributes->QueryByClassID(cls, ITextAttrUID::kDefaultIID)) : nullptr);
    if (!held)
        return "missing";
    // "none" is what ApplyDefaults leaves when it is given kInvalidUID: the attribute is there and
    // names no table. "missing" would mean that the attribute was not applied to this holder, so
    // the Roman tests also prove that the defaults were set.
    return held->Get() == kInvalidUID ? "none" : NameOf(db, held->Get());
}

class SetupResponders : public ::testing::TestWithParam<bool> {
protected:
    SetupResponders()
    {
        // Set before StartUp, in a fresh folder, so the host finds no earlier session there and
        // makes the workspace anew. That making is what signals the application defaults
        // responder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // Must precede StartUp, since the responder reads the feature set at the moment the
        // session workspace is made.
        m_host.SetFeatureSet(Japanese() ? kJapaneseFeatureSet : kRomanFeatureSet);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        // The checks here are EXPECT, not ASSERT, because the fatal macros return from the
        // function and cannot be used in a constructor. A failed load is therefore reported, but
        // the test body still runs.
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~SetupResponders() override
    {
        // For the test that starts further hosts this is a second call, as it has already shut
        // this host down itself.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    static bool Japanese() { return GetParam(); }

    // Answers an empty reference when there is no session workspace, so tests check GetDataBase()
    // before they use it.
    static UIDRef SessionWorkspace()
    {
        InterfacePtr<IFrontDocUtils> utils(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
        InterfacePtr<IZelUnknown> root(
            utils ? static_cast<IZelUnknown*>(utils->QuerySessionWorkspace(ITextAttributes::kDefaultIID)) : nullptr);
        return root ? ::GetUIDRef(root.get()) : UIDRef();
    }
    static UIDRef WorkspaceOf(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        return UIDRef(document.GetDataBase(), doc ? doc->GetDocWorkSpace() : kInvalidUID);
    }
    static UID RootStyle(const UIDRef& workspace)
    {
        InterfacePtr<IStyleNameTable> styles(workspace, IStyleNameTable::kDefaultIID);
        return styles ? styles->GetRootStyleUID() : kInvalidUID;
    }
    // Reads with Count and GetNth and does not call GetDefault, which would make the built-ins and
    // so change the list being examined. The names come in list order, so comparing the vectors
    // also catches duplicates and reordering.
    static std::vector<std::string> Names(const UIDRef& workspace, ZelIID iid)
    {
        std::vector<std::string> names;
        InterfacePtr<ICJKTableList> list(workspace, iid);
        for (int32_t i = 0; list && i < list->Count(); ++i)
            names.push_back(NameOf(workspace.GetDataBase(), list->GetNth(i)));
        return names;
    }
    // Returns void because ASSERT_EQ needs it. A failed command ends this helper but not the
    // calling test. The workspace travels as the command's item list and the name as its string
    // data.
    static void CreateKinsoku(const UIDRef& workspace, const char* name)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kKinsokuTableCreateCmdBoss));
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(name));
        cmd->SetItemList(UIDList(workspace.GetDataBase(), {workspace.GetUID()}));
        ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
    }
    // The new-workspace signal is answered inside New, so the tables and defaults are in place
    // once this returns.
    UIDRef NewDocument()
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_EQ(handler->New(&document), 0);
        return document;
    }

    // Declared before the host so that it is destroyed after it: members go in reverse order, and
    // the host's session file lies in this folder.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_P(SetupResponders, TheSessionWorkspaceGetsItsDefaultsOnceMade)
{
    const UIDRef session = SessionWorkspace();
    ASSERT_TRUE(session.GetDataBase());
    for (const Attribute& a : kAttributes) {
        SCOPED_TRACE(a.japaneseDefault);
        // Under the Roman feature set the responder still runs, but passes three invalid UIDs to
        // ApplyDefaults, hence "none" and not "missing".
        const std::string expected = Japanese() ? a.japaneseDefault : "none";
        EXPECT_EQ(Named(session.GetDataBase(), session.GetUID(), a.cls), expected) << "text defaults";
        EXPECT_EQ(Named(session.GetDataBase(), RootStyle(session), a.cls), expected) << "root style";
    }
    if (!Japanese())
        return;
    // Every mojikumi table links the session's default tsume table and class set.
    InterfacePtr<ICJKTableList> mojikumi(session, IMojikumiTableList::kDefaultIID);
    InterfacePtr<ICJKTableList> tsume(session, ITsumeTableList::kDefaultIID);
    InterfacePtr<ICJKTableList> sets(session, IMojikumiClassSetList::kDefaultIID);
    ASSERT_TRUE(mojikumi && tsume && sets);
    // Fatal, so that the loop below cannot pass by visiting an empty or short list.
    ASSERT_EQ(mojikumi->Count(), 14);
    for (int32_t i = 0; i < mojikumi->Count(); ++i) {
        InterfacePtr<IMojikumiTable> table(session.GetDataBase(), mojikumi->GetNth(i), IMojikumiTable::kDefaultIID);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->GetTsumeTable(), tsume->GetDefault());
        EXPECT_EQ(table->GetClassSet(), sets->GetDefault());
    }
}

TEST_P(SetupResponders, ANewDocumentGetsTheSessionsTablesOnceAndItsOwnDefaults)
{
    const UIDRef session = SessionWorkspace();
    ASSERT_TRUE(session.GetDataBase());
    // Made before the document, because the session's tables are copied once, while the document
    // is being set up.
    CreateKinsoku(session, "X"); // a user table of the session's, copied into Japanese documents

    Utils<ICmdUtils> cmds;
    // Counted after the table command, so a step left by that command is not taken for one left by
    // New.
    const int32_t steps = cmds->GetUndoCount();
    const UIDRef document = NewDocument();
    EXPECT_EQ(cmds->GetUndoCount(), steps) << "the copies are the document's making, no step to undo";
    const UIDRef workspace = WorkspaceOf(document);
    IDataBase* db = document.GetDataBase();
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->IsModified()) << "what a new document holds is no change of the user's";

    struct ListCase {
        ZelIID iid;
        size_t japaneseCount;
    };
    // The session holds 14 mojikumi, 2 kinsoku, 2 tsume and 1 class set built-ins, plus "X". The
    // document makes the same built-ins itself, the copy loop finds their names already there, and
    // just "X" is copied: kinsoku 2 + 1 = 3, the others unchanged. Copies made beside the
    // built-ins would give 28 mojikumi tables.
    static const ListCase kLists[] = {
        {IMojikumiTableList::kDefaultIID, 14},
        {IKinsokuTableList::kDefaultIID, 3},
        {ITsumeTableList::kDefaultIID, 2},
        {IMojikumiClassSetList::kDefaultIID, 1},
    };
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.iid.Get());
        InterfacePtr<ICJKTableList> list(workspace, c.iid);
        ASSERT_TRUE(list);
        // Counted before anything asks for a default: a Roman document's lists stay empty.
        EXPECT_EQ(size_t(list->Count()), Japanese() ? c.japaneseCount : 0u);
    }
    if (Japanese()) {
        const std::vector<std::string> kinsoku = Names(workspace, IKinsokuTableList::kDefaultIID);
        EXPECT_EQ(kinsoku, (std::vector<std::string>{"強い禁則", "弱い禁則", "X"})) << "built-ins once, then the copy";
    }
    for (const Attribute& a : kAttributes) {
        SCOPED_TRACE(a.japaneseDefault);
        const std::string expected = Japanese() ? a.japaneseDefault : "none";
        EXPECT_EQ(Named(db, workspace.GetUID(), a.cls), expected) << "text defaults";
        EXPECT_EQ(Named(db, RootStyle(workspace), a.cls), expected) << "root style";
        // The UID is the document's own table, not the session's.
        InterfacePtr<ITextAttributes> defaults(workspace, ITextAttributes::kDefaultIID);
        InterfacePtr<ITextAttrUID> held(static_cast<ITextAttrUID*>(defaults->QueryByClassID(a.cls, ITextAttrUID::kDefaultIID)));
        ASSERT_TRUE(held);
        if (Japanese()) {
            // The UID has to resolve to an object in the document's database. Named has read its
            // name from that same database above, so together they tie the default to a table of
            // the document.
            EXPECT_NE(db->GetClass(held->Get()), kInvalidClass);
        }
    }
}

// A document whose lists hold the tables keeps its own when opened again,
// however the session's lists changed in between.
TEST_P(SetupResponders, AnOpenedDocumentWithItsTablesKeepsItsOwn)
{
    const UIDRef session = SessionWorkspace();
    UIDRef document = NewDocument();
    // Under the Roman feature set the new document's lists are empty, and this call makes their
    // built-ins. Under either feature set the document is thus saved with at least two mojikumi
    // tables, which is what makes the repair responder leave it alone.
    InterfacePtr<ICJKTableList>(WorkspaceOf(document), IMojikumiTableList::kDefaultIID)->GetDefault();
    InterfacePtr<ICJKTableList>(WorkspaceOf(document), IKinsokuTableList::kDefaultIID)->GetDefault();
    const std::vector<std::string> before = Names(WorkspaceOf(document), IKinsokuTableList::kDefaultIID);
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    const SysFile file(m_folder.Path() + "/Own.doc");
    ASSERT_EQ(files->SaveAs(document, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(files->Close(document, 0, kFalse, kTrue), 0);
    // Added while the document is closed: if opening copied the session's tables again, "Later"
    // would turn up in the document's kinsoku list.
    CreateKinsoku(session, "Later");
    ASSERT_EQ(files->Open(file, &document), 0);
    EXPECT_EQ(Names(WorkspaceOf(document), IKinsokuTableList::kDefaultIID), before);
    EXPECT_FALSE(document.GetDataBase()->IsModified());
    ASSERT_EQ(files->Close(document, 0, kFalse, kTrue), 0);
}

// A document made under the Roman feature set holds no tables; opened under
// the Japanese one it gets them and its defaults (fewer than two mojikumi
// tables), opened under the Roman one it stays as it is.
TEST_P(SetupResponders, ADocumentWithoutTablesIsRepairedOnlyUnderJapanese)
{
    if (Japanese())
        GTEST_SKIP() << "the document is made under the Roman feature set";
    UIDRef document = NewDocument();
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    const SysFile file(m_folder.Path() + "/Roman.doc");
    ASSERT_EQ(files->SaveAs(document, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(files->Close(document, 0, kFalse, kTrue), 0);
    // The handler is an object of the running host, so it is let go before that host shuts down.
    // The inner block in the loop below does the same for each further host.
    files = InterfacePtr<IDocFileHandler>();
    m_host.ShutDown();

    struct Case {
        const char* name;
        uint16_t featureSet;
        size_t mojikumi;
        const char* kinsoku;
    };
    // Both cases open the same file, the Japanese one first. It never saves, so the 0 tables
    // expected by the Roman case also show that the repair stayed in memory. Under Japanese the
    // saved count of 0 is below 2, so the lists are filled to 14.
    static const Case kCases[] = {
        {"opened under Japanese", kJapaneseFeatureSet, 14, "強い禁則"},
        {"opened under Roman", kRomanFeatureSet, 0, "none"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A session file for each case, so that each host makes its session workspace under its
        // own feature set and does not read the other's defaults.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/" + c.name + ".vws").c_str(), 1);
        host::PlugInHost next;
        next.SetFeatureSet(c.featureSet);
        ASSERT_EQ(host::RegisterHostParts(next), "");
        ASSERT_TRUE(next.LoadPlugIn(ORIENTYL_MODULE).ok);
        ASSERT_EQ(next.StartUp(), "");
        {
            InterfacePtr<IDocFileHandler> opener(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
            UIDRef opened;
            ASSERT_EQ(opener->Open(file, &opened), 0);
            const UIDRef workspace = WorkspaceOf(opened);
            InterfacePtr<ICJKTableList> mojikumi(workspace, IMojikumiTableList::kDefaultIID);
            ASSERT_TRUE(mojikumi);
            EXPECT_EQ(size_t(mojikumi->Count()), c.mojikumi);
            EXPECT_EQ(Named(opened.GetDataBase(), workspace.GetUID(), kKinsokuAttrBoss), c.kinsoku);
            EXPECT_EQ(Named(opened.GetDataBase(), RootStyle(workspace), kKinsokuAttrBoss), c.kinsoku);
            EXPECT_FALSE(opened.GetDataBase()->IsModified()) << "opening changes nothing of the user's";
            EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), 0) << "nor leaves a step to undo";
            ASSERT_EQ(opener->Close(opened, 0, kFalse, kTrue), 0);
        }
        next.ShutDown();
    }
}

// The linguistic provider of Japanese among the host's providers: what its
// language list answers under each feature set.
// What a document's subject hears, by protocol.
class Hearing final : public CObserver {
public:
    // Has no boss, as the test keeps it on the stack. The ID is the one passed when attaching and
    // detaching.
    Hearing() : CObserver(nullptr, ZelIID(0xfe87)) {}
    // Keeps every protocol in order of arrival, so a change passed on twice fails the comparison
    // just as a missing one does.
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override { heard.push_back(protocol.Get()); }
    std::vector<uint32_t> heard;
};

// Under Japanese a document's observer passes on the table-list changes of
// the front document's workspace (the session's without one) to what
// listens to the document, and a change of the workspace it watches; it
// lets go when its document closes, also after the one it watched closed.
TEST_P(SetupResponders, TheTableListObserverRelaysTheFrontWorkspacesListChanges)
{
    InterfacePtr<ISubject> sessionSubject(SessionWorkspace(), ISubject::kDefaultIID);
    // The count before any document exists, the base for both later comparisons.
    const int32_t frontObservers = sessionSubject->CountObservers(IID_IFRONTDOCUMENTPROTOCOL);
    const UIDRef a = NewDocument();
    Hearing hearing;
    InterfacePtr<ISubject> aSubject(a, ISubject::kDefaultIID);
    for (uint32_t protocol : {0x4204u, 0x4207u, 0x4219u, 0x4209u})
        aSubject->AttachObserver(&hearing, ZelIID(protocol), ZelIID(0xfe87));
    const UIDRef b = NewDocument(); // the front now
    // The steps depend on each other and must stay in this order. While b is in front, a's
    // observer watches b's workspace, so a table made in a is not heard; after the front changes
    // to a, the two swap roles.
    const struct {
        const char* what;
        std::function<void()> step;
        std::vector<uint32_t> japanese; // what a's listeners hear
    } steps[] = {
        {"a kinsoku table made in the front document", [&] { CreateKinsoku(WorkspaceOf(b), "K"); }, {0x4207}},
        {"nor in a document not in front", [&] { CreateKinsoku(WorkspaceOf(a), "K"); }, {}},
        {"the front changes: the workspace watched", [&] {
             InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
             InterfacePtr<IApplication> app(session->QueryApplication());
             app->SetFrontDocument(InterfacePtr<IDocument>(a, IDocument::kDefaultIID).get());
         }, {0x4219}},
        {"a's own now", [&] { CreateKinsoku(WorkspaceOf(a), "K2"); }, {0x4207}},
        {"b's no longer", [&] { CreateKinsoku(WorkspaceOf(b), "K2"); }, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        hearing.heard.clear();
        step.step();
        // Under the Roman feature set the set-up responder attaches no observer to a new document,
        // so nothing is passed on.
        EXPECT_EQ(hearing.heard, Japanese() ? step.japanese : std::vector<uint32_t>{});
    }
    // One observer for each of the two open documents under Japanese, none under Roman.
    EXPECT_EQ(sessionSubject->CountObservers(IID_IFRONTDOCUMENTPROTOCOL), frontObservers + (Japanese() ? 2 : 0));

    // b in front and watched by a, then closed: a goes back to its own
    // workspace without touching b's, and lets go when it closes itself.
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication>(session->QueryApplication())
        ->SetFrontDocument(InterfacePtr<IDocument>(b, IDocument::kDefaultIID).get());
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(files->Close(b, 0, kFalse, kTrue), 0);
    // Cleared after b has closed, so that whatever the closing itself sent does not count and just
    // the "K3" change is compared.
    hearing.heard.clear();
    CreateKinsoku(WorkspaceOf(a), "K3");
    EXPECT_EQ(hearing.heard, Japanese() ? std::vector<uint32_t>{0x4207} : std::vector<uint32_t>{});
    // The listener lives on the stack and the subject belongs to document a, so the listener is
    // detached and the subject pointer released before a closes.
    for (uint32_t protocol : {0x4204u, 0x4207u, 0x4219u, 0x4209u})
        aSubject->DetachObserver(&hearing, ZelIID(protocol), ZelIID(0xfe87));
    aSubject = InterfacePtr<ISubject>();
    ASSERT_EQ(files->Close(a, 0, kFalse, kTrue), 0);
    EXPECT_EQ(sessionSubject->CountObservers(IID_IFRONTDOCUMENTPROTOCOL), frontObservers);
}

TEST_P(SetupResponders, TheLanguageProviderOffersJapaneseOnlyUnderJapanese)
{
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    ASSERT_TRUE(registry);
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kLinguisticService, ClassID(0x4275)));
    ASSERT_TRUE(provider);
    // Starts as "x" so that an empty result proves GetName wrote to it. The variant below is
    // filled beforehand for the same reason.
    ZelString name("x");
    provider->GetName(&name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(provider->GetServiceID(), kLinguisticService);
    InterfacePtr<ILinguisticProviderData> data(provider, ILinguisticProviderData::kDefaultIID);
    EXPECT_TRUE(data) << "the host's provider data";
    InterfacePtr<ILanguageList> list(provider, IID_ISPELLINGLANGUAGELIST);
    ASSERT_TRUE(list);
    list->Build(ZelString("ignored"));
    // Build clears the list before it adds the language, so the second call leaves one entry and
    // not two.
    list->Build(ZelString()); // again: still one language

    EXPECT_EQ(list->CountLanguages(), Japanese() ? 1 : 0);
    // GetLanguageData adds a reference for the caller, and the InterfacePtr takes it over. Unlike
    // CountLanguages it does not look at the feature set, just at the index and whether the list
    // is filled.
    InterfacePtr<ILanguageData> first(list->GetLanguageData(0));
    ASSERT_TRUE(first) << "index 0 answers the language under either feature set";
    EXPECT_EQ(first->GetLanguageID(), 0x011a);
    ZelString display, base, variant("x");
    first->GetDisplayName(display);
    first->GetName(base);
    first->GetVariant(variant);
    EXPECT_EQ(display.GetPlatformString(), "Japanese");
    EXPECT_EQ(base.GetPlatformString(), "Japanese");
    EXPECT_TRUE(variant.IsEmpty());
    EXPECT_FALSE(InterfacePtr<ILanguageData>(list->GetLanguageData(1)));
    // Any index other than 0 is turned away before the vector is touched, so a negative one is no
    // out-of-range access.
    EXPECT_FALSE(InterfacePtr<ILanguageData>(list->GetLanguageData(-1)));

    struct Case {
        int16_t id;
        const char* displayName;
        bool handled;
    };
    // The ID alone does not decide: 0x011a with another display name is refused, while an empty
    // display name leaves the ID to settle it.
    static const Case kCases[] = {
        {0x011a, "Japanese", true},
        {0x011a, "", true}, // known by its ID only
        {0x011a, "English: USA", false},
        {0x0109, "English: USA", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.displayName);
        InterfacePtr<ILanguageData> asked(CreateObjectTyped<ILanguageData>(ClassID(0xfec2)));
        ASSERT_TRUE(asked);
        asked->SetLanguageID(c.id);
        asked->SetDisplayName(ZelString(c.displayName));
        // The same answer is expected in both runs, as SupportsLanguage compares with the held
        // language and does not ask for the feature set.
        EXPECT_EQ(list->SupportsLanguage(asked) != kFalse, c.handled);
        EXPECT_FALSE(InterfacePtr<IZelUnknown>(list->LookupLanguage(asked)));
    }
    // With one language held, the null pointer does reach its IsEqual, which has to answer false.
    EXPECT_FALSE(list->SupportsLanguage(nullptr));
}

// Each test runs twice, and the generated suffix names the feature set, as in
// FeatureSets/SetupResponders.TheSessionWorkspaceGetsItsDefaultsOnceMade/Roman.
INSTANTIATE_TEST_SUITE_P(FeatureSets, SetupResponders, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Japanese" : "Roman"; });

} // namespace
} // namespace orientyl::test
