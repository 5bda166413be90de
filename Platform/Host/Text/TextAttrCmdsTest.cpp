// Text attributes applied, removed and reported over ranges of a story:
// the attribute command utility 0x28d and the focus suite's base over the
// ranges a selection names.
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextAttrCmds.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr ClassID kSize{0x1b03};       // a character attribute
constexpr ClassID kLeftIndent{0x1b16}; // a paragraph attribute
// The selection class and the suite implementation carry the same number; they don't clash because
// one is a ClassID and the other an ImplementationID.
constexpr ClassID kTestSelection{0xfe9a};
constexpr ImplementationID kTestSuiteImpl{0xfe9a};

// The ranges the test's selection covers.
std::vector<std::pair<int32_t, int32_t>> g_ranges;
// The suite is made by CreateObject, which is given no test state, so the story and the ranges
// reach it through these globals. SetUp fills this one and TearDown empties it.
UIDRef g_story;

// The real suite code runs here; just the database and the selected ranges come from the test.
class CTestTextSuite final : public CTextAttributeFocusSuite {
public:
    using CTextAttributeFocusSuite::CTextAttributeFocusSuite;
    IDataBase* GetTableDataBase() override { return g_story.GetDataBase(); }
    // Reads g_ranges at the time of the call, so a test can move the selection by assigning
    // g_ranges and keep using the same suite. Each call returns a new heap list to which this
    // class keeps no pointer.
    Marrowby::TextRangeList* QueryTextRanges() override
    {
        auto* out = new Marrowby::TextRangeList;
        InterfacePtr<ITextModel> model(g_story, ITextModel::kDefaultIID);
        // Pairs are start and end with the end left out: {1, 3} covers characters 1 and 2.
        for (auto [start, end] : g_ranges)
            out->emplace_back(model.get(), start, end);
        return out;
    }
};

// Returns the raw pointer from CreateObject with its reference. The caller must take it over, as
// the callers here do by wrapping it in an InterfacePtr; the pointer used to set the value lasts
// for that statement alone.
IZelUnknown* NewReal(ClassID cls, double value)
{
    auto* attribute = static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN));
    InterfacePtr<ITextAttrRealNumber>(attribute, ITextAttrRealNumber::kDefaultIID)->Set(value);
    return attribute;
}

// Builds one list that may mix character and paragraph attributes. Each local pointer ends with
// its turn of the loop, after the list has been given the attribute.
AttributeBossList ListOf(std::vector<std::pair<ClassID, double>> values)
{
    AttributeBossList list;
    for (auto [cls, value] : values) {
        InterfacePtr<IZelUnknown> attribute(NewReal(cls, value));
        list.ApplyAttribute(attribute);
    }
    return list;
}

// The real value of the class in the list, or -1 when it lacks it.
double ValueIn(const AttributeBossList& list, ClassID cls)
{
    InterfacePtr<ITextAttrRealNumber> value(
        static_cast<ITextAttrRealNumber*>(list.QueryByClassID(cls, ITextAttrRealNumber::kDefaultIID)));
    // Absence has to be negative because 0 is a genuine value: the report test expects an indent
    // of 0. Tests using this helper must therefore keep to values of 0 and above.
    return value ? value->Get() : -1;
}

class TextAttrCmdsTest : public host::fixtures::HostDocumentTest {
protected:
    // Registers the suite implementation and then a class that offers it under the
    // ITextAttributeSuite interface, which is what lets SetUp create the suite by class ID. The
    // lambda hands back the answer of the class registration.
    TextAttrCmdsTest() : HostDocumentTest({[](host::HostRegistrar& r) {
            r.Implementation<CTestTextSuite>(kTestSuiteImpl);
            return r.Class(kTestSelection, kInvalidClass,
                           {{ITextAttributeSuite::kDefaultIID.Get(), kTestSuiteImpl.Get()}});
        }}) {}
    void SetUp() override
    {
        const UID story = host::NewStory(m_db);
        g_story = UIDRef(m_db, story);
        m_model = InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID);
        // The 11 characters and the final paragraph end make 12, in three paragraphs: 0-3, 4-7 and
        // 8-11. The positions 3 and 7 used by the helpers below, and the ranges in the tests,
        // depend on this exact text.
        m_model->Insert(0, WideString(u"abc\rdef\rghi")); // and the story's own last paragraph end
        m_suite = InterfacePtr<ITextAttributeSuite>(
            static_cast<ITextAttributeSuite*>(CreateObject(kTestSelection, ITextAttributeSuite::kDefaultIID)));
        ASSERT_TRUE(m_suite);
    }
    // The globals outlive the fixture object, so without this the next test would start with old
    // ranges and a reference into this test's database.
    void TearDown() override
    {
        m_suite = InterfacePtr<ITextAttributeSuite>();
        m_model = InterfacePtr<ITextModel>();
        g_story = UIDRef();
        g_ranges.clear();
    }
    // Passes on the reference that QueryStrand gives, so the result must go straight into an
    // InterfacePtr, as the helpers do.
    IAttributeStrand* Strand(ClassID cls)
    {
        return static_cast<IAttributeStrand*>(m_model->QueryStrand(cls, IAttributeStrand::kDefaultIID));
    }
    // Both strands' stored bytes.
    std::vector<uint8_t> Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        // Pending changes are written back first, since the comparison is of stored bytes and not
        // of the state in memory.
        db->WriteBackAll();
        std::vector<uint8_t> all;
        for (ClassID cls : {kCharacterStrandBoss, kParagraphStrandBoss}) {
            InterfacePtr<IAttributeStrand> strand(Strand(cls));
            const std::vector<uint8_t> bytes = host::testing::OneSectionRuns(*db, ::GetUID(strand.get()));
            // The size byte marks where one strand's bytes stop. Without it, a byte that moved
            // from the end of the character strand to the start of the paragraph strand would give
            // the same result.
            all.push_back(uint8_t(bytes.size()));
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        return all;
    }
    // Per character of the story its size override (or '-') and, per
    // paragraph, its indent override.
    std::string Overrides()
    {
        std::string out;
        InterfacePtr<IAttributeStrand> chars(Strand(kCharacterStrandBoss)), paras(Strand(kParagraphStrandBoss));
        for (int32_t i = 0; i < m_model->TotalLength(); ++i) {
            // Reads overrides alone, so a size that comes from a style or a default shows as '-'.
            const double size = ValueIn(*chars->GetOverrides(i), kSize);
            out += size < 0 ? "-" : std::to_string(int(size));
            // Positions 3 and 7 and the last character are the paragraph ends of the SetUp text.
            // The indent is read there and closes the paragraph's group: "-1414-|20 " is no size,
            // 14, 14, no size, then an indent of 20.
            if (i + 1 == m_model->TotalLength() || i == 3 || i == 7) {
                const double indent = ValueIn(*paras->GetOverrides(i), kLeftIndent);
                out += indent < 0 ? "| " : "|" + std::to_string(int(indent)) + " ";
            }
        }
        return out;
    }

    InterfacePtr<ITextModel> m_model;
    InterfacePtr<ITextAttributeSuite> m_suite;
};

TEST_F(TextAttrCmdsTest, AttributesAppliedAndRemovedOverRangesAreOneStepUndoneToTheSameBytes)
{
    Utils<ICmdUtils> cmds;
    // Taken before the first change, as the state that undo must restore byte for byte.
    const std::vector<uint8_t> bare = Stored();
    const int32_t steps = cmds->GetUndoCount();

    // Two ranges: characters 1-2 and 5-8 (into the third paragraph).
    g_ranges = {{1, 3}, {5, 9}};
    const AttributeBossList apply = ListOf({{kSize, 14}, {kLeftIndent, 20}});
    ASSERT_EQ(m_suite->ApplyAttributes(&apply, nullptr, 0), 0);
    // The first range gives 14 to characters 1 and 2, the second to 5, 6, 7 and 8. Character 8 is
    // the only one covered in the third paragraph, yet that whole paragraph gets the indent.
    EXPECT_EQ(Overrides(), "-1414-|20 -141414|20 14---|20 ") << "sizes on the ranges, indents on their paragraphs";
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "one step for both ranges";
    const std::vector<uint8_t> applied = Stored();

    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Overrides(), "----| ----| ----| ");
    // Stricter than the string above, which shows values per character and not how the strands
    // store them.
    EXPECT_EQ(Stored(), bare) << "the strands as never given an override";
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Stored(), applied);

    // Removing the size over a range that holds it in part keeps the rest.
    g_ranges = {{2, 7}};
    // Removal goes by attribute class: the 0 here matches no stored value, and the sizes of 14 are
    // still removed.
    const AttributeBossList remove = ListOf({{kSize, 0}});
    ASSERT_EQ(m_suite->ApplyAttributes(nullptr, &remove, 0), 0);
    // The range takes in characters 2 to 6, so 1, 7 and 8 keep their 14. The indents stay because
    // the list names the size alone.
    EXPECT_EQ(Overrides(), "-14--|20 ---14|20 14---|20 ");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Stored(), applied);

    // Both lists null: the empty sequence leaves no step.
    EXPECT_EQ(m_suite->ApplyAttributes(nullptr, nullptr, 0), 0);
    // The removal was undone and so no longer counts; the one step left is the first apply.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
}

TEST_F(TextAttrCmdsTest, ARangeOutsideTheStoryFailsTheStepAndChangesNothing)
{
    Utils<ICmdUtils> cmds;
    const std::vector<uint8_t> bare = Stored();
    const int32_t steps = cmds->GetUndoCount();
    // The story has 12 characters, so the first range is valid and the second runs past the end.
    // The order matters: a good range ahead of the bad one gives the failure something to put
    // back.
    g_ranges = {{0, 2}, {10, 40}};
    const AttributeBossList apply = ListOf({{kSize, 14}});
    EXPECT_NE(m_suite->ApplyAttributes(&apply, nullptr, 0), 0);
    EXPECT_EQ(Stored(), bare) << "the first range's change was put back too";
    EXPECT_EQ(cmds->GetUndoCount(), steps);

    Utils<ITextAttrUtils> attrs;
    // The factory refuses by returning null, here for an invalid attribute class and below for a
    // missing model, so callers have to check before using the command.
    EXPECT_EQ(attrs->MakeRemoveAttributeCmd(m_model.get(), 0, 2, kInvalidClass, 0), nullptr);
    EXPECT_EQ(attrs->MakeApplyAttributesCmd(nullptr, 0, 2, 0, 0), nullptr);
}

// A style the apply command carries goes to the strand of its kind over
// the range (a paragraph style to whole paragraphs), with the list's
// overrides, in one step the undo takes back to the same bytes; a UID that
// names no style fails the command and changes nothing.
TEST_F(TextAttrCmdsTest, AStyleTheApplyCommandCarriesGoesToTheStrandOfItsKind)
{
    const UID workspace = InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace();
    // Creates a style on the document workspace by command, then looks its UID up by name in the
    // table given. The command class and the table must be of the same kind, character or
    // paragraph, or the lookup searches the wrong table.
    auto style = [&](ClassID cmdClass, const char* name, ZelIID table) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        cmd->SetItemList(UIDList(m_db, {workspace}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return InterfacePtr<IStyleNameTable>(m_db, workspace, table)->FindEntryByName(name);
    };
    const UID note = style(kCreateCharStyleCmdBoss, "Note", IID_ICHARSTYLENAMETABLE);
    const UID body = style(kCreateParaStyleCmdBoss, "Body", IStyleNameTable::kDefaultIID);
    ASSERT_NE(note, kInvalidUID);
    ASSERT_NE(body, kInvalidUID);
    // Per character its character style ('n' Note, '-' none) and, per
    // paragraph, 'b' for Body.
    auto styles = [&] {
        // Uses the same grouping as Overrides(), with the paragraph style read at each paragraph
        // end.
        std::string out;
        InterfacePtr<IAttributeStrand> chars(Strand(kCharacterStrandBoss)), paras(Strand(kParagraphStrandBoss));
        for (int32_t i = 0; i < m_model->TotalLength(); ++i) {
            out += chars->GetStyleUID(i, nullptr, nullptr) == note ? "n" : "-";
            if (i + 1 == m_model->TotalLength() || i == 3 || i == 7)
                out += paras->GetStyleUID(i, nullptr, nullptr) == body ? "|b " : "| ";
        }
        return out;
    };
    Utils<ICmdUtils> cmds;
    Utils<ITextAttrUtils> attrs;
    // Takes a start and a length, unlike the suite's start and end pairs. The style and the
    // overrides are put on the command's data before it is processed.
    auto apply = [&](int32_t start, int32_t length, UID uid, const AttributeBossList& list) {
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(m_model.get(), start, length, 0, 0));
        InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
        EXPECT_EQ(data->GetStyle(), kInvalidUID) << "none as made";
        data->SetStyle(uid);
        data->GetAttributeList()->ApplyAttributes(&list);
        const int32_t answer = CmdUtils::ProcessCommand(cmd);
        // A failed command can leave the global error code set, and that would disturb the
        // commands after it. The answer is saved first, so clearing the code loses nothing.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return answer;
    };
    const std::vector<uint8_t> bare = Stored();
    // Read after both styles exist, because creating them runs commands too; the counts below then
    // cover the applies alone.
    const int32_t steps = cmds->GetUndoCount();
    ASSERT_EQ(apply(1, 5, note, ListOf({{kSize, 14}})), 0);
    // Start 1 and length 5 cover characters 1 to 5: three in the first paragraph and two in the
    // second. The character style stops there, while the paragraph style applied next at character
    // 5 marks its whole paragraph.
    EXPECT_EQ(styles(), "-nnn| nn--| ----| ");
    EXPECT_EQ(Overrides(), "-141414| 1414--| ----| ");
    ASSERT_EQ(apply(5, 1, body, AttributeBossList()), 0) << "a style alone";
    EXPECT_EQ(styles(), "-nnn| nn--|b ----| ");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 2);
    const std::vector<uint8_t> styled = Stored();
    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Stored(), bare);
    ASSERT_EQ(cmds->Redo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Stored(), styled);

    // This UID exists but is of the wrong kind, and the next one does not exist. The size of 9
    // sent along must not reach the story either, which the byte comparison below checks.
    EXPECT_NE(apply(0, 2, m_model->GetStoryUID(), ListOf({{kSize, 9}})), 0) << "the story is no style";
    EXPECT_NE(apply(0, 2, UID(99999), AttributeBossList()), 0) << "nor is a UID of nothing";
    EXPECT_EQ(Stored(), styled);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 2);
}

// The report over ranges whose runs agree or not: the common value, or the
// first run's value among the mixed ones.
TEST_F(TextAttrCmdsTest, TheReportListsCommonValuesAndTheFirstValueOfMixedOnes)
{
    Utils<ICmdUtils> cmds;
    // Ends at 11, so the story's last paragraph end keeps no size of its own; the cases below stay
    // clear of it.
    g_ranges = {{0, 11}};
    const AttributeBossList fourteen = ListOf({{kSize, 14}}), sixteen = ListOf({{kSize, 16}});
    ASSERT_EQ(m_suite->ApplyAttributes(&fourteen, nullptr, 0), 0);
    g_ranges = {{5, 6}};
    ASSERT_EQ(m_suite->ApplyAttributes(&sixteen, nullptr, 0), 0);
    g_ranges = {{9, 11}};
    const AttributeBossList indent = ListOf({{kLeftIndent, 30}});
    ASSERT_EQ(m_suite->ApplyAttributes(&indent, nullptr, 0), 0);
    // Sizes now 14 14 14 14 14 16 14 ...; the third paragraph indented.

    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> ranges;
        // A -1 means the attribute is missing from that list. For {4, 7} the sizes are 14, 16, 14:
        // three runs, nothing in common, and 14 as the first mixed value. The indent is reported
        // as 0 although no override sets it, so the report gives values in effect and not just
        // overrides.
        double commonSize, mixedSize, commonIndent, mixedIndent;
        // Runs are counted per range: {0, 5} and {6, 8} make two though their values agree. The
        // paragraph end at 3 splits nothing, as both sides have the same attributes, but {6, 10}
        // is split at 8 where the indent changes.
        int32_t runs;
    } cases[] = {
        {"one run", {{0, 3}}, 14, -1, 0, -1, 1},
        {"over the 16", {{4, 7}}, -1, 14, 0, -1, 3},
        {"starting at the 16", {{5, 7}}, -1, 16, 0, -1, 2},
        {"two ranges beside the 16", {{0, 5}, {6, 8}}, 14, -1, 0, -1, 2},
        {"into the indented paragraph", {{6, 10}}, 14, -1, -1, 0, 2},
        {"the indented paragraph alone", {{8, 11}}, 14, -1, 30, -1, 1},
        {"nothing selected", {}, -1, -1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ranges = c.ranges;
        // New lists for each case, so that no value from an earlier selection is left in them.
        AttributeBossList common, mixed;
        m_suite->CopyToAttributeLists(&common, &mixed);
        EXPECT_EQ(ValueIn(common, kSize), c.commonSize);
        EXPECT_EQ(ValueIn(mixed, kSize), c.mixedSize);
        EXPECT_EQ(ValueIn(common, kLeftIndent), c.commonIndent);
        EXPECT_EQ(ValueIn(mixed, kLeftIndent), c.mixedIndent);
        EXPECT_EQ(m_suite->CountSelectedRuns(), c.runs);
        EXPECT_EQ(m_suite->CountAttributes(), common.CountBosses());
        EXPECT_EQ(m_suite->CanApplyAttributes(), c.ranges.empty() ? kFalse : kTrue);
        for (int32_t i = 0; i < common.CountBosses(); ++i) {
            InterfacePtr<IZelUnknown> got(m_suite->QueryAttributeN(i, IID_IZELUNKNOWN));
            InterfacePtr<IZelUnknown> want(common.QueryBossN(i, IID_IZELUNKNOWN));
            // Compares pointers, not values: the suite must hand out the very objects in the
            // common list, in the same order.
            EXPECT_EQ(got.get(), want.get());
        }
    }

    // The suite marks itself once in a selection's outgoing list.
    SelectionMessageList outgoing;
    // The outgoing list is the second argument here and the first in the next call. Both calls get
    // the same list, and the second must not add another entry.
    m_suite->SelectionChanged(nullptr, &outgoing);
    m_suite->SelectionAttributesChanged(&outgoing, nullptr);
    ASSERT_EQ(outgoing.Entries().size(), 1u);
    EXPECT_EQ(outgoing.Entries()[0].first, ITextAttributeSuite::kDefaultIID);
}

// What the before-apply responders heard, and what the recorder gives
// back: nothing, a size of 20 over the inserted range, or a command that
// fails (a range past the story's end).
struct Heard {
    // Serves both as the record of a signal and as the expected record in the case table.
    bool attributes;     // the attribute data of an apply
    std::u16string text; // the inserted characters (insertion signal)
    int32_t start, length;
    UID story;
    // Taken from the signal's IID_IKEEPTEXTVALUES flag; every expected record below has it true.
    bool keep;
};
// Global because the host creates the recorder, leaving the test no object to ask. It grows with
// each signal until it is cleared.
std::vector<Heard> g_heard;
enum class GiveBack { kNothing, kSize, kFailing } g_giveBack = GiveBack::kNothing;

constexpr ClassID kRecorderBoss{0x7fe5e};
constexpr ImplementationID kRecorderImpl{0x7fe5f};

// Records each before-apply signal and, when g_giveBack says so, answers an insertion with a
// command for the signal's sender to run.
class CRecorder final : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<ITextRangeData> range(mgr, ITextRangeData::kDefaultIID);
        InterfacePtr<IUIDListData> items(mgr, IUIDListData::kDefaultIID);
        // An interface the signal does not carry comes back null, and that is how the two kinds
        // are told apart: attributes for an apply, inserted text for an insertion.
        InterfacePtr<IAttributeListData> attributes(mgr, IAttributeListData::kDefaultIID);
        InterfacePtr<IInsertedTextData> inserted(mgr, IInsertedTextData::kDefaultIID);
        InterfacePtr<IBoolData> keep(mgr, IID_IKEEPTEXTVALUES);
        InterfacePtr<ICommandListData> commands(mgr, ICommandListData::kDefaultIID);
        // A failed assertion returns from Respond at once, so a malformed signal is not recorded
        // and also shows up as a missing entry in g_heard.
        ASSERT_TRUE(range && items && keep && commands && range->GetRangeCount() == 1);
        ASSERT_TRUE(bool(attributes) != bool(inserted)) << "one kind of signal at a time";
        const UIDRef story = items->GetRef().GetRef(0);
        g_heard.push_back({bool(attributes), inserted ? inserted->GetText().Get() : std::u16string(),
                           range->GetStart(0), range->GetLength(0), story.GetUID(), bool(keep->Get())});
        if (inserted) {
            EXPECT_EQ(inserted->GetCount(), range->GetLength(0));
        }
        // An apply signal is recorded but never answered, whatever g_giveBack says.
        if (!inserted || g_giveBack == GiveBack::kNothing)
            return;
        InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
        // The text is already in the story when the signal comes. With "XYZ" put into "abcdef" the
        // total is 10 with the last paragraph end, so the failing command starts at 15, outside
        // the story.
        const int32_t start = g_giveBack == GiveBack::kSize ? range->GetStart(0) : model->TotalLength() + 5;
        InterfacePtr<ICommand> cmd(Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(model, start, range->GetLength(0), 0, 0));
        InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
        InterfacePtr<IZelUnknown> size(NewReal(kSize, 20));
        data->GetAttributeList()->ApplyAttribute(size);
        commands->Append(cmd);
    }
};

class TextInsertSignalTest : public host::fixtures::HostDocumentTest {
protected:
    // The class pairs a provider implementation, which offers it as a before-apply responder, with
    // the recorder that answers as that responder.
    TextInsertSignalTest() : HostDocumentTest({[](host::HostRegistrar& r) {
            r.Implementation<CRecorder>(kRecorderImpl);
            return r.Class(kRecorderBoss, kInvalidClass,
                           {{IK2ServiceProvider::kDefaultIID.Get(), host::kBeforeApplyTextAttrProviderImpl.Get()},
                            {IResponder::kDefaultIID.Get(), kRecorderImpl.Get()}});
        }}) {}
    void SetUp() override
    {
        m_story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(u"abcdef"));
    }
    // Resets the answer mode as well as the records; otherwise the next test's insertions would
    // get commands back.
    void TearDown() override
    {
        m_model = InterfacePtr<ITextModel>();
        g_heard.clear();
        g_giveBack = GiveBack::kNothing;
    }
    // Takes over the caller's reference, so the command must not be used afterwards. The global
    // error code is cleared once the answer is saved, which lets a test go on after an expected
    // failure.
    int32_t Process(ICommand* cmd)
    {
        InterfacePtr<ICommand> held(cmd);
        const int32_t answer = Utils<ICmdUtils>()->ProcessCommand(held);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return answer;
    }
    std::u16string Text()
    {
        WideString text;
        // Leaves out the story's final paragraph end, so results compare directly with the text
        // the test put in.
        m_model->GetText(0, m_model->TotalLength() - 1, &text);
        return text.Get();
    }
    // Per character its size override, or '-'.
    std::string Sizes()
    {
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::string out;
        // Any size shows as 'S', so this tells where an override stands but not its value.
        for (int32_t i = 0; i < m_model->TotalLength() - 1; ++i)
            out += ValueIn(*chars->GetOverrides(i), kSize) < 0 ? '-' : 'S';
        return out;
    }

    UID m_story;
    InterfacePtr<ITextModel> m_model;
};

// The insert, replace and edit commands tell of the characters they put
// in (and a deletion of none); the apply command tells of its attributes;
// direct edits of the story tell nothing.
TEST_F(TextInsertSignalTest, TheEditCommandsTellWhatTheyPutInAndDirectEditsTellNothing)
{
    EXPECT_TRUE(g_heard.empty()) << "the direct insertion of the set-up";
    struct Case {
        const char* what;
        // The command is made when its case comes up, on a story that the case before has returned
        // to "abcdef".
        std::function<ICommand*()> make;
        const char16_t* text; // after the command
        std::vector<Heard> heard;
    };
    // The record describes what went in, not what came out: replacing three characters at 1 with
    // "Q" gives "aQef" and a length of 1. A deletion puts nothing in and so expects no record.
    const Case cases[] = {
        {"insert", [&] { return m_model->CreateInsertCmd(2, WideString(u"XY")); }, u"abXYcdef",
         {{false, u"XY", 2, 2, m_story, true}}},
        {"replace", [&] { return m_model->CreateReplaceCmd(1, 3, WideString(u"Q")); }, u"aQef",
         {{false, u"Q", 1, 1, m_story, true}}},
        {"delete", [&] { return m_model->CreateDeleteCmd(1, 2); }, u"adef", {}},
        {"apply", [&] {
             ICommand* cmd = Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(m_model, 0, 2, 0, 0);
             InterfacePtr<IZelUnknown> size(NewReal(kSize, 12));
             InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(size);
             return cmd;
         }, u"abcdef", {{true, u"", 0, 2, m_story, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_heard.clear();
        ASSERT_EQ(Process(c.make()), 0);
        EXPECT_EQ(Text(), c.text);
        // Must stop the test on a mismatch, because the loop below indexes g_heard by the expected
        // count.
        ASSERT_EQ(g_heard.size(), c.heard.size());
        for (size_t i = 0; i < c.heard.size(); ++i) {
            EXPECT_EQ(g_heard[i].attributes, c.heard[i].attributes);
            EXPECT_EQ(g_heard[i].text, c.heard[i].text);
            EXPECT_EQ(g_heard[i].start, c.heard[i].start);
            EXPECT_EQ(g_heard[i].length, c.heard[i].length);
            EXPECT_EQ(g_heard[i].story, c.heard[i].story);
            EXPECT_EQ(g_heard[i].keep, c.heard[i].keep);
        }
        // Cleared so that the emptiness check below speaks for undo and redo alone. The second
        // undo leaves "abcdef" for the next case.
        g_heard.clear();
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Text(), u"abcdef");
        EXPECT_TRUE(g_heard.empty()) << "undo and redo tell nothing";
    }
    // These edits call the model directly inside a transaction opened here, with no command
    // involved, and it is the commands that send the signal.
    m_db->BeginTransaction("Direct");
    m_model->Insert(3, WideString(u"Z"));
    m_model->Replace(0, 1, WideString(u"W"));
    m_db->EndTransaction();
    EXPECT_TRUE(g_heard.empty());
}

// What a responder gives back runs inside the insertion's step, is not
// told in turn, and goes with its undo; a command of it that fails fails the
// insertion and leaves the story as it was.
TEST_F(TextInsertSignalTest, WhatTheRespondersGiveBackRunsInTheInsertionsStepAndAFailureFailsIt)
{
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    g_giveBack = GiveBack::kSize;
    ASSERT_EQ(Process(m_model->CreateInsertCmd(2, WideString(u"XYZ"))), 0);
    // The recorder answers with a size over start 2 and length 3, exactly the inserted "XYZ" in
    // "abXYZcdef".
    EXPECT_EQ(Sizes(), "--SSS----");
    // The command given back is itself an apply, which would normally signal; a second record
    // would mean the responders were called for their own answer.
    EXPECT_EQ(g_heard.size(), 1u) << "the size applied is not told again";
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Text(), u"abcdef");
    EXPECT_EQ(Sizes(), "------");
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Text(), u"abXYZcdef");
    EXPECT_EQ(Sizes(), "--SSS----");
    // Returns the story and the step count to their starting values, which the failing half
    // compares against.
    ASSERT_EQ(cmds->Undo(), 0);

    g_giveBack = GiveBack::kFailing;
    // The insertion has already taken place when the command given back fails, so this checks that
    // finished work is rolled back, not merely that a bad edit is refused.
    EXPECT_NE(Process(m_model->CreateInsertCmd(2, WideString(u"XYZ"))), 0);
    EXPECT_EQ(Text(), u"abcdef") << "the insertion was put back";
    EXPECT_EQ(cmds->GetUndoCount(), steps) << "no step";
}

} // namespace
