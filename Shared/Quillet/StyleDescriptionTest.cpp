// Style comparison, copy and description. The host's attributes describe
// nothing yet, so two attribute classes of the test's own describe
// themselves ("A1; " for class A at 1) and the texts show which settings a
// description tells, in which order.
#include "Shared/Quillet/TextPanelUtils.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

// Runs the style helpers on a host document, with two registered attribute classes whose texts and
// values are easy to read back. Styles come in two forms: AddStyle stores one in the document and
// gives its UID, while Draft leaves the command unprocessed and uses it directly as a style.
// Describe and Attributes turn a style into a short string, so the case tables can compare whole
// results. Each test builds its stored parents first, because the drafts refer to them by UID.
constexpr ClassID kDescribedA{0x7f0a1};
constexpr ClassID kDescribedB{0x7f0a2};
constexpr ImplementationID kDescribingReporterImpl{0x7f0a3};
// The lists built here never hold this class, so it shows what happens to a class the style lacks.
constexpr ClassID kSize{0x1b03};

// One implementation serves both attribute classes: it tells them apart by the class of the boss
// it sits on. The level, trait and Apply methods only complete the interface.
class CDescribingReporter final : public CZelImplementation<IAttributeReporter> {
public:
    explicit CDescribingReporter(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetLevel() override { return 1; }
    int32_t GetTrait1() override { return 0; }
    int32_t GetTrait2() override { return 0; }
    int32_t GetTrait3() override { return 0; }
    int32_t GetTrait4() override { return 0; }
    int32_t GetTrait5() override { return 0; }
    int32_t GetTrait6() override { return 0; }
    void Apply(IZelUnknown*, IZelUnknown*) override {}
    void AppendDescription(ZelString* out, IDataBase*, const AttributeBossList*) override
    {
        // The number lives in another interface of the same boss, reached through this one.
        InterfacePtr<ITextAttrRealNumber> value(this, ITextAttrRealNumber::kDefaultIID);
        const ClassID cls = AttributeBossUtilities::ClassOf(this);
        // The value is cut to an integer, so 1.0 prints as "A1; " on class A. Every other class
        // prints as B, which is enough for the two registered here.
        out->Append((cls == kDescribedA ? "A" : "B") + std::to_string(int(value->Get())) + "; ");
    }
};

// Gives each class a number to hold and the reporter that reads it, both added to the host's
// attribute base. What the Class calls return is joined, so the caller gets the answers for both
// classes.
std::string RegisterDescribingAttributes(host::HostRegistrar& r)
{
    r.Implementation<CDescribingReporter>(kDescribingReporterImpl);
    std::string e;
    for (ClassID cls : {kDescribedA, kDescribedB})
        e += r.Class(cls, host::kAttributeBaseBoss,
                     {{ITextAttrRealNumber::kDefaultIID.Get(), host::kTextAttrRealNumberImpl.Get()},
                      {IAttributeReporter::kDefaultIID.Get(), kDescribingReporterImpl.Get()}});
    return e;
}

// Builds a list from class and value pairs. The order of the pairs is not necessarily the order in
// which the list gives its classes back.
AttributeBossList ListOf(std::vector<std::pair<ClassID, double>> values)
{
    AttributeBossList list;
    for (auto [cls, value] : values) {
        // CreateObject hands over a reference, which the smart pointer takes and releases at the
        // end of each turn.
        InterfacePtr<ITextAttrRealNumber> attribute(
            static_cast<ITextAttrRealNumber*>(CreateObject(cls, ITextAttrRealNumber::kDefaultIID)));
        attribute->Set(value);
        list.ApplyAttribute(attribute);
    }
    return list;
}

class StyleDescriptionTest : public host::fixtures::HostDocumentTest {
protected:
    // The registration function goes to the base fixture, because ListOf can only create the two
    // classes once the host knows them.
    StyleDescriptionTest() : HostDocumentTest({RegisterDescribingAttributes}) {}
    void SetUp() override
    {
        // The workspace must be known before Table() is called, since both style tables are looked
        // up on it.
        m_workspace = InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace();
        m_paraRoot = Table(kTrue)->GetRootStyleUID();
        m_charRoot = Table(kFalse)->GetRootStyleUID();
    }
    // Paragraph and character tables are two interfaces on the one workspace object, so only the
    // interface ID differs.
    InterfacePtr<IStyleNameTable> Table(bool16 paragraph)
    {
        return InterfacePtr<IStyleNameTable>(m_db, m_workspace,
                                             paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE);
    }
    // A style command, unprocessed: a style being made, or a scratch copy.
    InterfacePtr<IZelUnknown> Draft(bool16 paragraph, const char* name, UID basedOn, UID next,
                                    const AttributeBossList& attributes)
    {
        // The create command carries the same style info and attribute interfaces as a stored
        // style, which is why the helpers accept it in place of one.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(paragraph ? kCreateParaStyleCmdBoss : kCreateCharStyleCmdBoss));
        InterfacePtr<IStyleInfo> info(cmd, IStyleInfo::kDefaultIID);
        info->SetName(name);
        info->SetIsParagraphStyle(paragraph);
        info->SetBasedOn(basedOn);
        info->SetNextStyle(next);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(attributes);
        return InterfacePtr<IZelUnknown>(cmd, IID_IZELUNKNOWN);
    }
    // Processes a draft against the workspace and then finds the new style by name, so a name
    // should be used once per kind in a test. A failed command is recorded but does not stop here;
    // the caller sees it in the UID.
    UID AddStyle(bool16 paragraph, const char* name, UID basedOn, const AttributeBossList& attributes)
    {
        InterfacePtr<IZelUnknown> draft(Draft(paragraph, name, basedOn, kInvalidUID, attributes));
        InterfacePtr<ICommand> cmd(draft, ICommand::kDefaultIID);
        cmd->SetItemList(UIDList(m_db, {m_workspace}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return Table(paragraph)->FindEntryByName(name);
    }
    InterfacePtr<IZelUnknown> Stored(UID style) { return InterfacePtr<IZelUnknown>(m_db, style, IID_IZELUNKNOWN); }
    std::string Describe(IZelUnknown* style)
    {
        // A new scratch for each description, since settings gathered for an earlier style would
        // otherwise count as this parent's. A paragraph draft serves character styles too, as the
        // copy sets the kind.
        InterfacePtr<IZelUnknown> scratch(Draft(kTrue, "", kInvalidUID, kInvalidUID, AttributeBossList()));
        ZelString out;
        TextPanelUtils::QueryStyleSettingsDescription(m_db, InterfacePtr<IStyleInfo>(style, IStyleInfo::kDefaultIID),
                                                      InterfacePtr<ITextAttributes>(style, ITextAttributes::kDefaultIID),
                                                      scratch, out);
        return out.GetPlatformString();
    }
    // Prints both classes in a fixed order with "-" for one that is not set, so a style with only
    // B at 5 gives "A-B5".
    static std::string Attributes(IZelUnknown* style)
    {
        InterfacePtr<ITextAttributes> attrs(style, ITextAttributes::kDefaultIID);
        std::string out;
        for (ClassID cls : {kDescribedA, kDescribedB}) {
            InterfacePtr<ITextAttrRealNumber> value(
                static_cast<ITextAttrRealNumber*>(attrs->QueryByClassID(cls, ITextAttrRealNumber::kDefaultIID)));
            out += std::string(cls == kDescribedA ? "A" : "B") + (value ? std::to_string(int(value->Get())) : "-");
        }
        return out;
    }

    UID m_workspace, m_paraRoot, m_charRoot;
};

// Neither test class is in the preferred order, so both are told by the second pass, in the list's
// own order. The first case shows this: it is built with B before A and expects "A1; B2; ". For
// Head on Body, A is 1 in both and is dropped, while B is 5 against 2 and is told.
TEST_F(StyleDescriptionTest, ADescriptionNamesParentAndNextAndTellsWhatDiffers)
{
    const UID body = AddStyle(kTrue, "Body", m_paraRoot, ListOf({{kDescribedA, 1}, {kDescribedB, 2}}));
    const UID emphasis = AddStyle(kFalse, "Emphasis", m_charRoot, ListOf({{kDescribedA, 1}}));
    // Without valid parents the cases below would read as based on nothing and fail for the wrong
    // reason.
    ASSERT_NE(body, kInvalidUID);
    ASSERT_NE(emphasis, kInvalidUID);

    const struct {
        const char* what;
        bool16 paragraph;
        const char* name;
        UID basedOn, next;
        AttributeBossList attributes;
        const char* description;
    } cases[] = {
        {"based on nothing, its own next", kTrue, "Solo", kInvalidUID, kInvalidUID,
         ListOf({{kDescribedB, 2}, {kDescribedA, 1}}), "[No paragraph style] + next: [Same Style]A1; B2; "},
        {"a next style of the same name is the style itself", kTrue, "Body", m_paraRoot, body,
         ListOf({{kDescribedA, 1}}), "[No paragraph style] + next: [Same Style]A1; "},
        {"what equals the parent's is not told", kTrue, "Head", body, body,
         ListOf({{kDescribedA, 1}, {kDescribedB, 5}}), "Body + next: BodyB5; "},
        {"nothing differs: the names alone", kTrue, "Head", body, body, ListOf({{kDescribedA, 1}, {kDescribedB, 2}}),
         "Body + next: Body"},
        {"a character style tells every setting and no next style", kFalse, "Strong", emphasis, emphasis,
         ListOf({{kDescribedA, 1}, {kDescribedB, 3}}), "EmphasisA1; B3; "},
        {"a character style based on nothing", kFalse, "Strong", kInvalidUID, kInvalidUID,
         ListOf({{kDescribedA, 4}}), "[No character style]A4; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IZelUnknown> style(Draft(c.paragraph, c.name, c.basedOn, c.next, c.attributes));
        EXPECT_EQ(Describe(style), c.description);
    }
}

// Style and parent agree on A (1) and differ on B (2 against 9). In the compared case A is not
// told, yet it leaves the remaining list as B does. In the last case A stays because it was not
// asked for, and the size class because the style has none.
TEST_F(StyleDescriptionTest, DifferencesFollowTheGivenOrderAndStrikeWhatTheyTell)
{
    const AttributeBossList style = ListOf({{kDescribedA, 1}, {kDescribedB, 2}});
    const AttributeBossList parent = ListOf({{kDescribedA, 1}, {kDescribedB, 9}});
    const struct {
        const char* what;
        std::vector<ClassID> classes;
        bool16 compare;
        const char* out;
        std::vector<ClassID> remaining;
    } cases[] = {
        {"in the order given", {kDescribedB, kDescribedA}, kFalse, "B2; A1; ", {kSize}},
        {"compared with the parent", {kDescribedB, kDescribedA}, kTrue, "B2; ", {kSize}},
        {"classes the style lacks stay", {kSize, kDescribedB}, kFalse, "B2; ", {kDescribedA, kSize}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled anew for each case, as the call erases from it.
        std::vector<ClassID> remaining{kDescribedA, kDescribedB, kSize};
        ZelString out;
        TextPanelUtils::FindAndReportStyleDifferences(m_db, c.classes, &parent, &style, &remaining, c.compare, out);
        EXPECT_EQ(out.GetPlatformString(), c.out);
        EXPECT_EQ(remaining, c.remaining);
    }
    const std::vector<ClassID> order = TextPanelUtils::GetPreferredAttrOrder();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], ClassID(0x1b2b)) << "the font family first";
    EXPECT_EQ(order[1], ClassID(0x1b02)) << "then the font style";
}

// Each variant differs from the first draft in one respect, so a failing case points to the
// comparison that missed it.
TEST_F(StyleDescriptionTest, CopiesAndComparisonsOfStyles)
{
    InterfacePtr<IZelUnknown> a(Draft(kTrue, "Body", m_paraRoot, kInvalidUID, ListOf({{kDescribedA, 1}})));
    InterfacePtr<IZelUnknown> same(Draft(kTrue, "Body", m_paraRoot, kInvalidUID, ListOf({{kDescribedA, 1}})));
    InterfacePtr<IZelUnknown> other(Draft(kTrue, "Body", m_paraRoot, kInvalidUID, ListOf({{kDescribedA, 2}})));
    InterfacePtr<IZelUnknown> renamed(Draft(kTrue, "Text", m_paraRoot, kInvalidUID, ListOf({{kDescribedA, 1}})));
    // Keeps the paragraph root as its parent, so that the kind alone differs.
    InterfacePtr<IZelUnknown> character(Draft(kFalse, "Body", m_paraRoot, kInvalidUID, ListOf({{kDescribedA, 1}})));
    InterfacePtr<IZelUnknown> rebased(Draft(kTrue, "Body", kInvalidUID, kInvalidUID, ListOf({{kDescribedA, 1}})));
    // An attribute object has no style info, so it stands for something that is no style.
    InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(kDescribedA, IID_IZELUNKNOWN)));
    const struct {
        const char* what;
        // A plain pointer: the smart pointers above hold the drafts while the table is used.
        IZelUnknown* b;
        bool16 equal;
    } cases[] = {
        {"itself", a, kTrue},
        {"the same settings", same, kTrue},
        {"another value", other, kFalse},
        {"another name", renamed, kFalse},
        {"another kind", character, kFalse},
        {"another parent", rebased, kFalse},
        {"no style", attribute, kFalse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextPanelUtils::IsEqualStyles(a, c.b), c.equal);
    }

    EXPECT_EQ(TextPanelUtils::CopyStyle(a, same), kFalse) << "equal styles: nothing to copy";
    EXPECT_EQ(TextPanelUtils::CopyStyle(a, attribute), kFalse);
    // Comes after the table because it changes a draft the table compares: other goes from "Body"
    // with A 2 to "Text" with A 1.
    EXPECT_EQ(TextPanelUtils::CopyStyle(renamed, other), kTrue);
    EXPECT_EQ(TextPanelUtils::IsEqualStyles(renamed, other), kTrue);
    EXPECT_EQ(InterfacePtr<IStyleInfo>(other, IStyleInfo::kDefaultIID)->GetName(), ZelString("Text"));
}

// With follow on, Body gives A 1 and B 2 and Head then overwrites B with 5. With follow off only
// Head is copied and A stays unset. The intact chain is checked before Body is pointed back at
// Head.
TEST_F(StyleDescriptionTest, InheritedSettingsAreGatheredRootFirstAndACycleEnds)
{
    const UID body = AddStyle(kTrue, "Body", m_paraRoot, ListOf({{kDescribedA, 1}, {kDescribedB, 2}}));
    const UID head = AddStyle(kTrue, "Head", body, ListOf({{kDescribedB, 5}}));
    const struct {
        const char* what;
        bool16 follow;
        const char* attributes;
    } cases[] = {
        {"the chain, root first", kTrue, "A1B5"},
        {"the style alone", kFalse, "A-B5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IZelUnknown> target(Draft(kTrue, "", kInvalidUID, kInvalidUID, AttributeBossList()));
        EXPECT_EQ(TextPanelUtils::CopyInheritedStyles(Stored(head), target, c.follow), kTrue);
        EXPECT_EQ(Attributes(target), c.attributes);
        // The name is Head's in both cases, since the style itself is copied last.
        EXPECT_EQ(InterfacePtr<IStyleInfo>(target, IStyleInfo::kDefaultIID)->GetName(), ZelString("Head"));
    }

    // A damaged document: Body based on Head, Head on Body.
    InterfacePtr<IStyleInfo>(m_db, body, IStyleInfo::kDefaultIID)->SetBasedOn(head);
    // A fresh target, so that A and B can only come from this walk. It meets Head, then Body, then
    // Head again and stops; Body is copied first and Head over it.
    InterfacePtr<IZelUnknown> target(Draft(kTrue, "", kInvalidUID, kInvalidUID, AttributeBossList()));
    EXPECT_EQ(TextPanelUtils::CopyInheritedStyles(Stored(head), target, kTrue), kTrue);
    EXPECT_EQ(Attributes(target), "A1B5") << "each style of the loop once, the style itself last";
    ZelString description;
    InterfacePtr<IZelUnknown> scratch(Draft(kTrue, "", kInvalidUID, kInvalidUID, AttributeBossList()));
    // The parent is gathered from Body this time: the walk goes Body, Head, and Body is copied
    // last, which leaves A 1, B 2. Head's own B 5 differs from that and is told; A is not, because
    // Head does not set it. Head was stored without a next style, hence "[Same Style]".
    TextPanelUtils::QueryStyleSettingsDescription(m_db, InterfacePtr<IStyleInfo>(m_db, head, IStyleInfo::kDefaultIID),
                                                  InterfacePtr<ITextAttributes>(m_db, head, ITextAttributes::kDefaultIID),
                                                  scratch, description);
    EXPECT_EQ(description.GetPlatformString(), "Body + next: [Same Style]B5; ");
}

} // namespace
} // namespace quillet
