// Text targets: the pending edits merged over what the edited thing holds
// (an attribute set, an apply command's list, the selected text), the
// factory's choice, and commits: a selection's edit is one undo step that
// undoes to the story's stored bytes.
#include "Shared/Quillet/TextTargets.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillet {
namespace {

constexpr ClassID kSize{0x1b03};       // a character attribute
constexpr ClassID kLeftIndent{0x1b16}; // a paragraph attribute
constexpr ClassID kLeading{0x1b1b};    // one the fixtures lack
// Passed as the strand of nearly all edits below, the paragraph attribute kLeftIndent included.
// The results expected there do not depend on the strand matching the attribute; the target just
// hands it back through GetNthStrandID.
constexpr ClassID kCharStrand{0x235};

// A before-apply responder that records what each apply command says of
// plug-ins keeping their values (0x2d19).
constexpr ClassID kKeepValuesResponderBoss{0x7f0a4};
constexpr ImplementationID kKeepValuesResponderImpl{0x7f0a4};
// Global because the host makes the responder itself and the test has no pointer to it. It
// outlives a single test, so SetUp clears it, and a test clears it again right before the commit
// it wants to observe.
std::vector<bool> gKeepValues;

class CKeepValuesResponder final : public CResponder {
public:
    using CResponder::CResponder;
    // Adds one entry per signal, so the vector's length counts the apply commands and each entry
    // holds that command's flag. A command that lacks the interface is recorded as false; it is
    // not skipped.
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IBoolData> keep(mgr, IID_IKEEPTEXTVALUES);
        gKeepValues.push_back(keep && keep->Get());
    }
};

std::string RegisterKeepValuesResponder(host::HostRegistrar& r)
{
    r.Implementation<CKeepValuesResponder>(kKeepValuesResponderImpl);
    return r.Class(kKeepValuesResponderBoss, kInvalidClass,
                   {{0x124, 0xca36}, {IResponder::kDefaultIID.Get(), kKeepValuesResponderImpl.Get()}});
}

// The caller owns the one reference CreateObject returned. The temporary pointer on the next line
// queries a reference of its own and drops it at the end of the statement. Its result is used
// unchecked, so cls must be a class that carries a real number.
IZelUnknown* NewReal(ClassID cls, double value)
{
    auto* attribute = static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN));
    InterfacePtr<ITextAttrRealNumber>(attribute, ITextAttrRealNumber::kDefaultIID)->Set(value);
    return attribute;
}

AttributeBossList ListOf(std::vector<std::pair<ClassID, double>> values)
{
    AttributeBossList list;
    for (auto [cls, value] : values) {
        // The local pointer adopts NewReal's reference and releases it at the end of each pass, so
        // what remains in the list rests on the list's own hold.
        InterfacePtr<IZelUnknown> attribute(NewReal(cls, value));
        list.ApplyAttribute(attribute);
    }
    return list;
}

// The real value of an attribute handed over with its reference (which this
// releases); -1 for none.
double ValueOf(const IZelUnknown* value)
{
    // Adopts the reference without adding one, which is why a caller must hand over a reference it
    // owns. A null stays null through both pointers and ends as -1, and so does an attribute with
    // no real value. Expectations of -1 below therefore mean that nothing was found.
    InterfacePtr<IZelUnknown> held(const_cast<IZelUnknown*>(value));
    InterfacePtr<ITextAttrRealNumber> real(held.get(), ITextAttrRealNumber::kDefaultIID);
    return real ? real->Get() : -1;
}

// "class=value ..." of a list; "null" for none.
std::string Show(const AttributeBossList* list)
{
    // A missing list and an empty one read differently: "null" against "". The cases that expect
    // "null" thus require the target to return no list at all when nothing is pending.
    if (!list)
        return "null";
    std::string out;
    for (int32_t i = 0; i < list->CountBosses(); ++i) {
        // Eight hex digits and the terminator are the most a 32-bit id needs, so 16 bytes suffice.
        char cls[16];
        snprintf(cls, sizeof cls, "%x", unsigned(list->GetClassN(i).Get()));
        // The cast drops any fraction (12.5 would show as 12), so the fixtures use whole numbers.
        // Entries come in the list's own order; the expected strings name at most one class and do
        // not depend on it.
        out += std::string(out.empty() ? "" : " ") + cls + "=" +
               std::to_string(int(ValueOf(list->QueryBossN(i, IID_IZELUNKNOWN))));
    }
    return out;
}

// Starts each test with a fresh story of ten inserted characters. Its total length is eleven, as
// the story has one more character of its own, and so the strings expected from Sizes have eleven
// entries.
class TextTargetsTest : public host::fixtures::HostDocumentTest {
protected:
    TextTargetsTest() : HostDocumentTest({RegisterKeepValuesResponder}) {}
    void SetUp() override
    {
        gKeepValues.clear();
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(u"abcdef\rghi"));
    }
    void TearDown() override
    {
        // m_focus is set only by tests that call Focus. It is taken off the manager's list while
        // the pointer still holds it, and only then released.
        if (m_focus)
            InterfacePtr<ITextFocusManager>(m_story, ITextFocusManager::kDefaultIID)->RemoveFocus(m_focus);
        m_focus = InterfacePtr<ITextFocus>();
        m_model = InterfacePtr<ITextModel>();
    }
    // A free attribute set holding the list: a style command's, which no
    // one processes.
    InterfacePtr<ITextAttributes> AttributeSet(const AttributeBossList& list)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
        // The command is never processed and its local pointer goes at the return. The returned
        // interface pointer holds a reference on the same object and keeps it alive for the
        // caller.
        InterfacePtr<ITextAttributes> set(cmd, ITextAttributes::kDefaultIID);
        set->SetList(list);
        return set;
    }
    // Answers 0 for success and -1 when no command could be made. Equal start and end give a text
    // cursor in place of a range.
    int32_t Select(int32_t start, int32_t end)
    {
        RangeData range;
        range.start = start;
        range.end = end;
        InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(range, m_story));
        return cmd ? CmdUtils::ProcessCommand(cmd) : -1;
    }
    InterfacePtr<IZelUnknown> Concrete()
    {
        InterfacePtr<ISelectionManager> manager(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
        // QueryConcreteSelection hands over a reference, which the returned pointer adopts.
        // Callers pass this as a temporary, so a target made from it has to take a reference of
        // its own before the statement ends.
        return InterfacePtr<IZelUnknown>(manager->QueryConcreteSelection());
    }
    // Applies sizes over ranges of the story, outside any panel.
    void SetSize(int32_t start, int32_t end, double size)
    {
        Utils<ITextAttrUtils> utils;
        // The command takes a start and a length, not an end: SetSize(2, 4, 20) becomes start 2,
        // length 2 and covers characters 2 and 3.
        InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(m_model, start, end - start, 0, 0));
        InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
        const AttributeBossList list = ListOf({{kSize, size}});
        data->GetAttributeList()->ApplyAttributes(&list);
        // A failed assertion here leaves this helper only; the test that called it goes on.
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // Per character its size override, '-' for none.
    std::string Sizes()
    {
        // QueryStrand returns an untyped pointer with a reference. The cast is valid because the
        // interface asked for is the one cast to, and the smart pointer then releases it.
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::string out;
        for (int32_t i = 0; i < m_model->TotalLength(); ++i) {
            InterfacePtr<IZelUnknown> size(chars->GetOverrides(i)->QueryByClassID(kSize, IID_IZELUNKNOWN));
            // ValueOf releases what it is given, so forget() gives up the local hold first;
            // passing the plain pointer would release the attribute twice. Each entry ends in a
            // space, the last one too, and the expected strings do the same.
            out += size ? std::to_string(int(ValueOf(size.forget()))) + " " : "- ";
        }
        return out;
    }
    std::vector<uint8_t> StoredStrand()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        // Changes may still be in memory only. They are written back first so that the bytes read
        // below show the strand as it is now.
        db->WriteBackAll();
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        return host::testing::OneSectionRuns(*db, ::GetUID(chars.get()));
    }

    // A focus of the story over the range, listed until the test ends.
    ITextFocus* Focus(int32_t start, int32_t end)
    {
        // Returns a borrowed pointer: m_focus holds the reference and gives it up at the next
        // call. A target built from the result stays valid past that because it holds its own.
        RangeData range;
        range.start = start;
        range.end = end;
        m_focus = InterfacePtr<ITextFocus>(
            InterfacePtr<ITextFocusManager>(m_story, ITextFocusManager::kDefaultIID)->NewFocus(range));
        return m_focus;
    }

    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<ITextFocus> m_focus;
};

// Each case: edits on a set holding size 12 and indent 5, then what the
// target shows and holds pending.
TEST_F(TextTargetsTest, PendingEditsMergeOverTheObjectAndNeverSitInBothLists)
{
    enum Op { kApply, kRemove, kReset, kResetTo, kReadOnly };
    // One edit and the answer it must give. The value is unused by removals, by plain resets and
    // by the read-only step.
    struct Step {
        Op op;
        ClassID cls;
        double value;
        bool16 answer;
    };
    // What must hold after the last step: both pending lists, then the count and value that the
    // target reports for size. A count of 0 goes with a size of -1, which is what ValueOf gives
    // for a null attribute.
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* applied;
        const char* removed;
        int32_t sizeCount;
        double size;
    } cases[] = {
        {"a value equal to the only current one is no edit", {{kApply, kSize, 12, kFalse}}, "null", "null", 1, 12},
        {"a new value waits in applied and shows", {{kApply, kSize, 14, kTrue}}, "1b03=14", "null", 1, 14},
        {"applying again replaces the pending value", {{kApply, kSize, 14, kTrue}, {kApply, kSize, 16, kTrue}},
         "1b03=16", "null", 1, 16},
        {"back to the object's value is still an edit (the pending one is current)",
         {{kApply, kSize, 14, kTrue}, {kApply, kSize, 12, kTrue}}, "1b03=12", "null", 1, 12},
        {"a removal records the value removed and hides it", {{kRemove, kSize, 0, kTrue}}, "null", "1b03=12", 0, -1},
        {"remove then apply leaves the class only in applied",
         {{kRemove, kSize, 0, kTrue}, {kApply, kSize, 12, kTrue}}, "1b03=12", "null", 1, 12},
        {"apply then remove leaves it only in removed", {{kApply, kSize, 14, kTrue}, {kRemove, kSize, 0, kTrue}},
         "null", "1b03=14", 0, -1},
        {"removing what the object lacks is refused", {{kRemove, ClassID(0x1b2b), 0, kFalse}}, "null", "null", 1, 12},
        {"a reset drops the edits of every class",
         {{kApply, kLeftIndent, 9, kTrue}, {kApply, kSize, 14, kTrue}, {kReset, kSize, 0, kTrue}}, "null",
         "1b03=14", 0, -1},
        {"a reset to a reference value applies it",
         {{kApply, kLeftIndent, 9, kTrue}, {kResetTo, kSize, 20, kTrue}}, "1b03=20", "null", 1, 20},
        {"a read-only target records nothing",
         {{kReadOnly, kSize, 0, kTrue}, {kApply, kSize, 14, kFalse}, {kRemove, kSize, 0, kFalse},
          {kReset, kSize, 0, kFalse}},
         "null", "null", 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set and target for each case, so no edit carries over. The set is a temporary and
        // lives on through the target's reference.
        TextAttributesTarget target(AttributeSet(ListOf({{kSize, 12}, {kLeftIndent, 5}})));
        for (const Step& s : c.steps) {
            // Stays true for the read-only step, which calls a method whose result is not looked
            // at; that step's expected answer is therefore true.
            bool16 answer = kTrue;
            switch (s.op) {
            case kApply: {
                // Released at the end of this block, before the pending list is examined, so the
                // target cannot rely on the caller's hold.
                InterfacePtr<IZelUnknown> value(NewReal(s.cls, s.value));
                answer = target.ApplyAttribute(value, kCharStrand);
                break;
            }
            case kRemove: answer = target.RemoveAttribute(s.cls); break;
            // With no reference list a reset acts as a removal after dropping all edits. With
            // indent 9 and size 14 pending, it leaves applied empty and 14 in removed: the value
            // shown at that moment, not the 12 stored in the set.
            case kReset: answer = target.ResetAttribute(s.cls, nullptr); break;
            case kResetTo: {
                // The reference needs to live only for the call. In its case the pending indent 9
                // is dropped and size 20 becomes the only applied value.
                AttributeBossList reference = ListOf({{s.cls, s.value}});
                answer = target.ResetAttribute(s.cls, &reference);
                break;
            }
            case kReadOnly: target.SetReadOnly(kTrue); break;
            }
            EXPECT_EQ(answer, s.answer);
        }
        EXPECT_EQ(Show(target.GetAppliedAttributes()), c.applied);
        EXPECT_EQ(Show(target.GetRemovedAttributes()), c.removed);
        EXPECT_EQ(target.CountAttributes(kSize), c.sizeCount);
        EXPECT_EQ(ValueOf(target.QueryAttributeN(0, kSize, IID_IZELUNKNOWN)), c.size);
    }
}

TEST_F(TextTargetsTest, ListsAndStrandsEdges)
{
    TextAttributesTarget target(AttributeSet(ListOf({{kSize, 12}})));
    // The refused call names strand 0x7, so the next check would reveal a strand stored before the
    // list was tested.
    EXPECT_EQ(target.ApplyAttributes(nullptr, ClassID(0x7)), kFalse);
    EXPECT_EQ(target.GetNthStrandID(0), kInvalidClass) << "a refused list leaves the strand";
    EXPECT_EQ(target.RemoveAttributes(nullptr), kFalse);

    // Size 12 is already the set's value and is no edit; indent 3 is new. So only 1b16=3 becomes
    // pending, although the call as a whole answers true.
    const AttributeBossList both = ListOf({{kSize, 12}, {kLeftIndent, 3}});
    EXPECT_EQ(target.ApplyAttributes(&both, kCharStrand), kTrue) << "true even when one value was no edit";
    EXPECT_EQ(Show(target.GetAppliedAttributes()), "1b16=3");
    // The index makes no difference: the target remembers one strand and gives it for 5 as for 0.
    EXPECT_EQ(target.GetNthStrandID(5), target.GetNthStrandID(0));
    EXPECT_EQ(target.GetNthStrandID(0), kCharStrand);

    // ApplyToList: the set's values with the edits over them.
    EXPECT_EQ(target.RemoveAttribute(kSize), kTrue);
    // Starts with a class the set lacks, so a merge that only added to the list would show 1b1b=1
    // as well. Size 12 comes from the set but is pending removal, which leaves the applied indent
    // alone.
    AttributeBossList merged = ListOf({{kLeading, 1}});
    EXPECT_EQ(target.ApplyToList(&merged), kTrue);
    EXPECT_EQ(Show(&merged), "1b16=3") << "emptied first, the removed class out";
    EXPECT_EQ(target.ApplyToList(nullptr), kFalse);
    EXPECT_EQ(target.Reset(), kTrue);
    EXPECT_EQ(target.Reset(), kFalse) << "nothing pending any more";

    TextAttributesTarget empty(AttributeSet(AttributeBossList()));
    AttributeBossList none;
    EXPECT_EQ(empty.ApplyToList(&none), kFalse) << "an empty set and no edits leave an empty list";

    // IsEqual: every valid value of b has a completely equal one in a.
    const AttributeBossList a = ListOf({{kSize, 12}, {kLeftIndent, 3}});
    // The comparison is one-sided. List a has two values and still equals the one-value b; with
    // the two swapped, the indent would have no partner and the answer would be false. A null a
    // answers true before b is examined.
    const struct {
        const char* what;
        const AttributeBossList* a;
        AttributeBossList b;
        bool16 equal;
    } cases[] = {
        {"null a", nullptr, ListOf({{kSize, 1}}), kTrue},
        {"empty b", &a, AttributeBossList(), kTrue},
        {"a subset", &a, ListOf({{kSize, 12}}), kTrue},
        {"a differing value", &a, ListOf({{kSize, 13}}), kFalse},
        {"a class a lacks", &a, ListOf({{kLeading, 1}}), kFalse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(target.IsEqual(c.a, &c.b), c.equal);
    }
}

TEST_F(TextTargetsTest, CopiesOfATargetEachHoldTheirObject)
{
    InterfacePtr<ITextAttributes> set(AttributeSet(ListOf({{kSize, 12}})));
    InterfacePtr<ITextAttributes> other(AttributeSet(ListOf({{kSize, 30}})));
    auto original = std::make_unique<TextAttributesTarget>(set);
    {
        // Holds on the set at this point: the test's pointer, the original and this copy.
        // Assigning to the second target must add one more and let go of the other set.
        TextAttributesTarget copy(*original);
        TextAttributesTarget assigned(other);
        assigned = copy;
        const TextAttributesTarget& same = assigned;
        // Self-assignment must not release the set for good or count it twice. An error in the
        // count need not show here; the check after the block, with one holder left, is the one
        // that depends on it.
        assigned = same; // itself
        EXPECT_EQ(ValueOf(assigned.QueryAttributeN(0, kSize, IID_IZELUNKNOWN)), 12);
    }
    set = InterfacePtr<ITextAttributes>();
    other = InterfacePtr<ITextAttributes>();
    // The copies are gone and so is the test's own hold: the original's
    // reference alone keeps the set.
    EXPECT_EQ(ValueOf(original->QueryAttributeN(0, kSize, IID_IZELUNKNOWN)), 12);
    // Drops the last reference inside the test, so a surplus release elsewhere would surface here.
    original.reset();
}

TEST_F(TextTargetsTest, AttributeSetAndApplyDataCommitTheirPendingLists)
{
    InterfacePtr<ITextAttributes> set(AttributeSet(ListOf({{kSize, 12}, {kLeftIndent, 5}})));
    {
        // The factory chooses by the interfaces the object offers: an attribute set gives this
        // target, an apply command the other kind further down.
        std::unique_ptr<ITextTargetAttributes> target(ITextTargetAttributes::CreateTargetAttributes(set));
        ASSERT_TRUE(dynamic_cast<TextAttributesTarget*>(target.get()));
        EXPECT_EQ(target->ApplyToTarget(), kFalse) << "nothing pending";
        InterfacePtr<IZelUnknown> fourteen(NewReal(kSize, 14));
        target->ApplyAttribute(fourteen, kCharStrand);
        target->RemoveAttribute(kLeftIndent);
        // Size 14 replaces 12 in the set, then the indent is taken out, which leaves 1b03=14 as
        // the whole list.
        EXPECT_EQ(target->ApplyToTarget(), kTrue);
    }
    EXPECT_EQ(Show(set->GetList()), "1b03=14");

    Utils<ITextAttrUtils> utils;
    InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(m_model, 0, 3, 0, 0));
    std::unique_ptr<ITextTargetAttributes> target(ITextTargetAttributes::CreateTargetAttributes(cmd));
    ASSERT_TRUE(dynamic_cast<ApplyStyleDataTarget*>(target.get()));
    EXPECT_EQ(target->CountAttributes(kSize), 0);
    InterfacePtr<IZelUnknown> eighteen(NewReal(kSize, 18));
    EXPECT_EQ(target->ApplyAttribute(eighteen, kCharStrand), kTrue);
    // This commit fills the command's list and leaves the story alone. The text changes when the
    // command is processed below, over start 0 and length 3.
    EXPECT_EQ(target->ApplyToTarget(), kTrue);
    // The temporary pointer lasts to the end of the full expression, so the list it lends is still
    // valid while Show reads it.
    EXPECT_EQ(Show(InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()),
              "1b03=18");
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    EXPECT_EQ(Sizes(), "18 18 18 - - - - - - - - ");

    EXPECT_EQ(ITextTargetAttributes::CreateTargetAttributes(nullptr), nullptr);
    InterfacePtr<IZelUnknown> bare(NewReal(kSize, 1));
    EXPECT_EQ(ITextTargetAttributes::CreateTargetAttributes(bare), nullptr) << "an attribute is no target";
}

TEST_F(TextTargetsTest, ASelectionShowsMixedValuesAndCommitsOneUndoStep)
{
    SetSize(0, 2, 10);
    SetSize(2, 4, 20);
    const std::string sizes = Sizes();
    // Taken before any edit, for comparison after the undo. Equal sizes alone would not show that
    // the runs are stored the same way as before.
    const std::vector<uint8_t> stored = StoredStrand();

    ASSERT_EQ(Select(3, 3), 0);
    EXPECT_EQ(ITextTargetAttributes::CreateTargetAttributes(Concrete()), nullptr)
        << "a text cursor takes no attributes";

    // Covers character 1 with size 10 and character 2 with size 20, one from each run.
    ASSERT_EQ(Select(1, 3), 0);
    std::unique_ptr<ITextTargetAttributes> target(ITextTargetAttributes::CreateTargetAttributes(Concrete()));
    ASSERT_TRUE(dynamic_cast<TextSelectionTarget*>(target.get()));
    EXPECT_EQ(target->GetTargetDataBase(), m_db);
    // A count of 2 means that the values differ; it is not the number of values that can be
    // fetched. Index 1 yields null below, so code must not loop up to the count.
    EXPECT_EQ(target->CountAttributes(kSize), 2) << "10 and 20 selected";
    EXPECT_EQ(ValueOf(target->QueryAttributeN(0, kSize, IID_IZELUNKNOWN)), 10) << "the first run's";
    EXPECT_EQ(target->QueryAttributeN(1, kSize, IID_IZELUNKNOWN), nullptr);

    // Two values shown: even value 0 is an edit (it makes the selection one).
    InterfacePtr<IZelUnknown> ten(NewReal(kSize, 10));
    EXPECT_EQ(target->ApplyAttribute(ten, kCharStrand), kTrue);
    // Once a value is pending it answers for the whole selection, so the count falls from 2 to 1
    // while the text still has both sizes.
    EXPECT_EQ(target->CountAttributes(kSize), 1);
    EXPECT_EQ(Sizes(), sizes) << "nothing changes before the commit";

    AttributeBossList merged;
    EXPECT_EQ(target->ApplyToList(&merged), kTrue);
    EXPECT_EQ(ValueOf(merged.QueryByClassID(kSize, IID_IZELUNKNOWN)), 10);

    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    EXPECT_EQ(target->ApplyToTarget(), kFalse) << "a selection's commit answers false though it applied";
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    // Only characters 1 and 2 were selected. Character 0 had size 10 already and character 3 keeps
    // its 20.
    EXPECT_EQ(Sizes(), "10 10 10 20 - - - - - - - ");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Sizes(), sizes);
    EXPECT_EQ(StoredStrand(), stored) << "undone to the stored bytes";
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Sizes(), "10 10 10 20 - - - - - - - ");
}

TEST_F(TextTargetsTest, AFocusCommitIsOneStepAndCtrlAltKeepsPlugInsFromKeepingValues)
{
    SetSize(0, 2, 10);
    SetSize(2, 4, 20);
    const std::string sizes = Sizes();
    const std::vector<uint8_t> stored = StoredStrand();
    // SetSize runs apply commands too, and the responder may have recorded them.
    gKeepValues.clear();

    // A cursor shows the character it stands at.
    {
        // Position 2 is the border between the runs. The answer 20 is the character after the
        // cursor; the one before it has 10.
        TextFocusTarget cursor(Focus(2, 2));
        EXPECT_EQ(cursor.CountAttributes(kSize), 1);
        EXPECT_EQ(ValueOf(cursor.QueryAttributeN(0, kSize, IID_IZELUNKNOWN)), 20);
        EXPECT_EQ(cursor.GetTargetDataBase(), m_db);
    }

    // Stands in for the keyboard: the keys it holds are the ones the commit sees.
    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    Utils<ICmdUtils> cmds;
    // The column named command stands for Ctrl. The keep flag turns false in the last row only,
    // where both keys are down.
    const struct {
        const char* what;
        bool alt, command;
        bool keep;
    } cases[] = {
        {"no keys", false, false, true},
        {"Alt alone", true, false, true},
        {"Ctrl alone", false, true, true},
        {"Ctrl and Alt", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextFocusTarget target(Focus(1, 3));
        EXPECT_EQ(target.CountAttributes(kSize), 2);
        EXPECT_EQ(target.ApplyToTarget(), kFalse) << "nothing pending";
        InterfacePtr<IZelUnknown> sixteen(NewReal(kSize, 16));
        ASSERT_EQ(target.ApplyAttribute(sixteen, kCharStrand), kTrue);

        gKeepValues.clear();
        script.HoldAlt(c.alt);
        script.HoldCommand(c.command);
        const int32_t steps = cmds->GetUndoCount();
        EXPECT_EQ(target.ApplyToTarget(), kTrue);
        // Both keys go up before anything is checked, so a failed assertion cannot leave them held
        // for later work.
        script.HoldAlt(false);
        script.HoldCommand(false);
        // Comparing the whole vector checks two things: exactly one apply command was announced,
        // and it carried the expected flag.
        EXPECT_EQ(gKeepValues, std::vector<bool>{c.keep});
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(Sizes(), "10 16 16 20 - - - - - - - ");
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Sizes(), sizes);
        EXPECT_EQ(StoredStrand(), stored);
    }

    // Applied and removed together: one step over the focus's range.
    TextFocusTarget target(Focus(0, 4));
    InterfacePtr<IZelUnknown> indent(NewReal(kLeftIndent, 7));
    // The indent goes in as an apply command and the size as a removal, yet the undo count may
    // rise by one only. Sizes looks at size overrides alone, so the indent does not appear in the
    // expected string.
    ASSERT_EQ(target.ApplyAttribute(indent, ClassID(0x236)), kTrue);
    ASSERT_EQ(target.RemoveAttribute(kSize), kTrue);
    const int32_t steps = cmds->GetUndoCount();
    EXPECT_EQ(target.ApplyToTarget(), kTrue);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(Sizes(), "- - - - - - - - - - - ");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Sizes(), sizes);

    // A target over no focus is allowed and answers as empty.
    TextFocusTarget none(nullptr);
    EXPECT_EQ(none.CountAttributes(kSize), 0);
    EXPECT_EQ(none.GetTargetDataBase(), nullptr);
}

TEST_F(TextTargetsTest, PreferencesAndDatabaseComeFromTheEditedObjectsDocument)
{
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    // Asked for by the same interface id as the preferences below, so that comparing plain
    // pointers tells whether both are the same object.
    InterfacePtr<IZelUnknown> docWorkspace(m_db, document->GetDocWorkSpace(), IID_IZELUNKNOWN);
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> session(front->QuerySessionWorkspace(IID_IZELUNKNOWN));

    // A style stored in the document: its document's workspace governs it.
    InterfacePtr<IStyleNameTable> styles(m_db, document->GetDocWorkSpace(), IStyleNameTable::kDefaultIID);
    // The root style's set is stored in the document, in contrast to the scratch set further down,
    // and that is how the target finds the document's workspace.
    InterfacePtr<ITextAttributes> stored(m_db, styles->GetRootStyleUID(), ITextAttributes::kDefaultIID);
    ASSERT_TRUE(stored);
    TextAttributesTarget inDocument(stored);
    InterfacePtr<IZelUnknown> prefs(inDocument.QueryPreferences(IID_IZELUNKNOWN));
    EXPECT_EQ(prefs.get(), docWorkspace.get());
    EXPECT_EQ(inDocument.GetTargetDataBase(), m_db);

    // A scratch set lives in no database: the session's preferences.
    TextAttributesTarget scratch(AttributeSet(AttributeBossList()));
    InterfacePtr<IZelUnknown> sessionPrefs(scratch.QueryPreferences(IID_IZELUNKNOWN));
    EXPECT_EQ(sessionPrefs.get(), session.get());
    EXPECT_EQ(scratch.GetTargetDataBase(), ::GetDataBase(session.get()));
    // Answers whether the database changed: true the first time, false when the same one is set
    // again.
    EXPECT_EQ(scratch.SetTargetDataBase(m_db), kTrue);
    EXPECT_EQ(scratch.SetTargetDataBase(m_db), kFalse);
    EXPECT_EQ(scratch.GetTargetDataBase(), m_db);

    ASSERT_EQ(Select(0, 2), 0);
    std::unique_ptr<ITextTargetAttributes> selection(ITextTargetAttributes::CreateTargetAttributes(Concrete()));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->SetTargetDataBase(nullptr), kFalse) << "a selection's database is its text's";
    InterfacePtr<IZelUnknown> selectionPrefs(selection->QueryPreferences(IID_IZELUNKNOWN));
    EXPECT_EQ(selectionPrefs.get(), docWorkspace.get());
}

} // namespace
} // namespace quillet
