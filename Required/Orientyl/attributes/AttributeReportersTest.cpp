// The table attributes with the module loaded: the run style of a position
// takes the table each names from wherever it is in force (a paragraph's
// override, its style, the text defaults), and mojikumi and kinsoku
// describe themselves by the table's name.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orientyl::test {
namespace {

// Gives each test its own started host with the module loaded and one new document, whose database
// and workspace the helpers use. Members are destroyed in reverse order, so m_host goes before the
// folder that holds the session file.
class TableAttributes : public ::testing::Test {
protected:
    TableAttributes()
    {
        // The path is set before the host parts are registered and the host starts, and points
        // into the temporary folder, so each fixture names its own file. The final 1 replaces a
        // value already in the environment.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        // EXPECT is used throughout because gtest's ASSERT macros return from the function, which
        // a constructor does not allow. A failure is recorded and the following lines still run.
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_EQ(handler->New(&document), 0);
        m_db = document.GetDataBase();
        m_workspace = InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    ~TableAttributes() override
    {
        // Shut down first, while the variable still holds the path the host was started with.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // Runs the create command on the workspace, then gets the new table's UID by looking its name
    // up. The list must be the one for the kind of table cls creates.
    UID Create(ClassID cls, const char* name, ZelIID list)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(name));
        cmd->SetItemList(UIDList(m_db, {m_workspace}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return InterfacePtr<ICJKTableList>(m_db, m_workspace, list)->LookupByName(ZelString(name));
    }
    // Builds a list of one attribute that names the table. The UID goes in unchecked, so a test
    // can pass kInvalidUID or a table of another kind.
    static AttributeBossList Naming(ClassID cls, UID table)
    {
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(cls, ITextAttrUID::kDefaultIID)));
        InterfacePtr<ITextAttrUID>(attribute, ITextAttrUID::kDefaultIID)->Set(table);
        AttributeBossList list;
        list.ApplyAttribute(attribute.get());
        return list;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    IDataBase* m_db = nullptr;
    UID m_workspace;
};

TEST_F(TableAttributes, ARunStyleTakesEachTableFromWhereItIsInForce)
{
    const UID k = Create(kKinsokuTableCreateCmdBoss, "K", IKinsokuTableList::kDefaultIID);
    const UID m = Create(kMojikumiTableCreateCmdBoss, "M", IMojikumiTableList::kDefaultIID);
    const UID t = Create(kTsumeTableCreateCmdBoss, "T", ITsumeTableList::kDefaultIID);

    // A paragraph style names M; the defaults name T; the second
    // paragraph's override names K and it has the style.
    InterfacePtr<ICommand> style(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
    InterfacePtr<IStyleInfo>(style, IStyleInfo::kDefaultIID)->SetName("Body");
    InterfacePtr<ITextAttributes>(style, ITextAttributes::kDefaultIID)->SetList(Naming(kMojikumiAttrBoss, m));
    style->SetItemList(UIDList(m_db, {m_workspace}));
    ASSERT_EQ(CmdUtils::ProcessCommand(style), 0);
    // The style is found by its name, as the tables are in Create.
    const UID body = InterfacePtr<IStyleNameTable>(m_db, m_workspace, IStyleNameTable::kDefaultIID)->FindEntryByName("Body");
    InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewStoryCmdBoss));
    story->SetTargetDataBase(m_db);
    ASSERT_EQ(CmdUtils::ProcessCommand(story), 0);
    const UID storyUID = (*story->GetItemList())[0];
    InterfacePtr<ITextModel> model(m_db, storyUID, ITextModel::kDefaultIID);
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    // The text goes in first, since the style and the override below address positions that exist
    // only after the insert.
    m_db->BeginTransaction("Text");
    model->Insert(0, WideString(u"one\rtwo\r"));
    // "one\r" takes positions 0 to 3 and "two\r" 4 to 7, so start 4 with length 4 covers exactly
    // the second paragraph with its return.
    paragraphs->ApplyStyle(4, 4, body);
    paragraphs->ApplyOverrides(4, 4, Naming(kKinsokuAttrBoss, k));
    // The defaults sit on the workspace, not on the story, so T is expected in both paragraphs.
    InterfacePtr<ITextAttributes>(m_db, m_workspace, ITextAttributes::kDefaultIID)->ApplyAttributes(Naming(kTsumeTableAttrBoss, t));
    m_db->EndTransaction();

    InterfacePtr<ITextAttributeAccess> access(m_db, storyUID, ITextAttributeAccess::kDefaultIID);
    // Position 5 is the "w" of "two", where override, style and defaults all count. Position 0 has
    // neither style nor override, so only T from the defaults is left.
    const struct {
        int32_t at;
        UID kinsoku, mojikumi, tsume;
    } cases[] = {
        {5, k, m, t},
        {0, kInvalidUID, kInvalidUID, t},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // The cast must name the same interface as the ID passed to the query, as the result comes
        // back untyped.
        InterfacePtr<IAsianComposeSettings> settings(
            static_cast<IAsianComposeSettings*>(access->QueryRunStyleAt(c.at, IAsianComposeSettings::kDefaultIID)));
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->GetKinsokuTable(), c.kinsoku);
        EXPECT_EQ(settings->GetMojikumiTable(), c.mojikumi);
        EXPECT_EQ(settings->GetTsumeTable(), c.tsume);
        InterfacePtr<IRunStyle> run(settings, IRunStyle::kDefaultIID);
        EXPECT_EQ(run->GetDataBase(), m_db);
    }
    // The total length is the first position past the end and -1 the last before the start, so
    // both edges must give no run style.
    for (int32_t outside : {model->TotalLength(), -1}) {
        InterfacePtr<IZelUnknown> none(access->QueryRunStyleAt(outside, IRunStyle::kDefaultIID));
        EXPECT_FALSE(none) << "outside the story: " << outside;
    }
}

TEST_F(TableAttributes, MojikumiAndKinsokuDescribeThemselvesByTheTablesName)
{
    const UID k = Create(kKinsokuTableCreateCmdBoss, "K", IKinsokuTableList::kDefaultIID);
    const UID m = Create(kMojikumiTableCreateCmdBoss, "M", IMojikumiTableList::kDefaultIID);
    // The label stays even when no name is found: the text then ends after its two spaces. The
    // tsume row expects no text at all, although k is a real UID.
    const struct {
        ClassID cls;
        UID table;
        const char* text;
    } cases[] = {
        {kKinsokuAttrBoss, k, " + Kinsoku:  K"},
        {kMojikumiAttrBoss, m, " + Mojikumi:  M"},
        {kKinsokuAttrBoss, m, " + Kinsoku:  "}, // a UID naming no kinsoku table
        {kKinsokuAttrBoss, kInvalidUID, " + Kinsoku:  "},
        {kTsumeTableAttrBoss, k, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AttributeBossList list = Naming(c.cls, c.table);
        InterfacePtr<IAttributeReporter> reporter(static_cast<IAttributeReporter*>(list.QueryByClassID(c.cls, IAttributeReporter::kDefaultIID)));
        ASSERT_TRUE(reporter);
        ZelString text;
        reporter->AppendDescription(&text, m_db, &list);
        EXPECT_EQ(text.GetPlatformString(), c.text);
        // Tsume, which adds no text, reports level 0; the two that describe themselves report 1.
        EXPECT_EQ(reporter->GetLevel(), c.cls == kTsumeTableAttrBoss ? 0 : 1);
    }
}

} // namespace
} // namespace orientyl::test
