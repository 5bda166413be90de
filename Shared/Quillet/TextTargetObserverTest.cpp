// A check box bound to the ligatures attribute in a headless text panel:
// what it shows for one, mixed, missing and read-only values, a click that
// becomes one undo step over the selected text, and the states in which it
// stays disabled.
#include "Shared/Quillet/TextTargetObserver.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/TextTargets.h"
#include "Shared/Quillet/TypedObservers.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

constexpr ClassID kLigatures{0x1b08}; // a character attribute, a Boolean
constexpr ClassID kCharStrand{0x235};
constexpr ClassID kServedPanelBoss{0x7f0ac};
constexpr ImplementationID kPanelServerImpl{0x7f0ac};
constexpr ClassID kLigaturesBoxBoss{0x7f0ad};
constexpr ImplementationID kLigaturesObserverImpl{0x7f0ad};
constexpr ClassID kUnboundBoxBoss{0x7f0ae};
constexpr ImplementationID kUnboundObserverImpl{0x7f0ae};
constexpr ClassID kDropCapLines{0x1b0e}; // a paragraph attribute, a 16-bit integer
constexpr ClassID kLeftIndent{0x1b16};   // a paragraph attribute, a real
constexpr ClassID kParaStrand{0x236};
constexpr ClassID kLinesEditBoss{0x7f0af};
constexpr ImplementationID kLinesObserverImpl{0x7f0af};
// Each fixture starts a host of its own, so these two numbers of the tests'
// block serve here and in the style and utility fixtures without meeting.
constexpr ClassID kIndentEditBoss{0x7f0a2};
constexpr ImplementationID kIndentObserverImpl{0x7f0a5};

class CPanelServer final : public CTextTargetServer {
public:
    explicit CPanelServer(IZelUnknown* boss) : CTextTargetServer(boss, IID_ITEXTTARGETSERVER) {}
};

// Shows the Boolean as the box's state (mixed: unknown).
class CLigaturesObserver : public TextTargetObserver {
public:
    explicit CLigaturesObserver(IZelUnknown* boss, ClassID cls = kLigatures) : TextTargetObserver(boss)
    {
        TextAttrBindingRecord record;
        record.widgetDataIID = ITriStateControlData::kDefaultIID;
        record.attributeClass = cls;
        record.attributeIID = ITextAttrBoolean::kDefaultIID;
        record.strand = kCharStrand;
        InterfacePtr<ITextAttrBindingData>(this, ITextAttrBindingData::kDefaultIID)->SetRecord(record);
    }
    bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) override
    {
        InterfacePtr<ITextAttrBoolean> value(attr, ITextAttrBoolean::kDefaultIID);
        InterfacePtr<ITriStateControlData> box(this, ITriStateControlData::kDefaultIID);
        if (!value || !box)
            return kFalse;
        box->SetState(mixed ? ITriStateControlData::kUnknown
                            : value->Get() ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                      kTrue);
        return kTrue;
    }
    bool16 SetAttribute(IZelUnknown* attr) const override
    {
        InterfacePtr<ITriStateControlData> box(const_cast<CLigaturesObserver*>(this), ITriStateControlData::kDefaultIID);
        InterfacePtr<ITextAttrBoolean> value(attr, ITextAttrBoolean::kDefaultIID);
        if (!box || !value || box->GetState() == ITriStateControlData::kUnknown)
            return kFalse;
        value->Set(box->IsSelected());
        return kTrue;
    }
};

class CLinesObserver final : public TAInt16Observer {
public:
    explicit CLinesObserver(IZelUnknown* boss) : TAInt16Observer(boss)
    {
        SetAttributeClass(kDropCapLines);
        SetStrand(this, kParaStrand);
    }
    static void SetStrand(TextTargetObserver* observer, ClassID strand)
    {
        InterfacePtr<ITextAttrBindingData> binding(observer, ITextAttrBindingData::kDefaultIID);
        TextAttrBindingRecord record = binding->GetRecord();
        record.strand = strand;
        binding->SetRecord(record);
    }
};

class CIndentObserver final : public TARealNumberObserver {
public:
    explicit CIndentObserver(IZelUnknown* boss) : TARealNumberObserver(boss)
    {
        SetAttributeClass(kLeftIndent);
        CLinesObserver::SetStrand(this, kParaStrand);
    }
};

class CUnboundObserver final : public CLigaturesObserver {
public:
    explicit CUnboundObserver(IZelUnknown* boss) : CLigaturesObserver(boss, kInvalidClass) {}
};

std::string RegisterPanel(host::HostRegistrar& r)
{
    r.Implementation<CPanelServer>(kPanelServerImpl);
    r.Implementation<CLigaturesObserver>(kLigaturesObserverImpl);
    r.Implementation<CUnboundObserver>(kUnboundObserverImpl);
    r.Implementation<CTextAttrBindingData>(kTextAttrBindingDataImpl);
    r.Implementation<CLinesObserver>(kLinesObserverImpl);
    r.Implementation<CIndentObserver>(kIndentObserverImpl);
    r.InterfaceType(IID_ITEXTTARGETSERVER, IObserver::kDefaultIID);
    r.InterfaceType(IID_ITEXTTARGETOBSERVER, IObserver::kDefaultIID);
    const uint32_t view = IControlView::kDefaultIID.Get(), subject = ISubject::kDefaultIID.Get();
    std::string e = r.Class(kServedPanelBoss, kInvalidClass,
                            {{view, 0xfe5d}, {IPanelControlData::kDefaultIID.Get(), 0xfe5b}, {subject, 0x12d},
                             {IID_ITEXTTARGETSERVER.Get(), kPanelServerImpl.Get()}});
    for (auto [cls, observer] : {std::pair{kLigaturesBoxBoss, kLigaturesObserverImpl}, {kUnboundBoxBoss, kUnboundObserverImpl}})
        e += r.Class(cls, kInvalidClass,
                     {{view, 0xfe5d}, {ITriStateControlData::kDefaultIID.Get(), 0xfeec}, {subject, 0x12d},
                      {ITextAttrBindingData::kDefaultIID.Get(), kTextAttrBindingDataImpl.Get()},
                      {IID_ITEXTTARGETOBSERVER.Get(), observer.Get()}});
    for (auto [cls, observer] : {std::pair{kLinesEditBoss, kLinesObserverImpl}, {kIndentEditBoss, kIndentObserverImpl}})
        e += r.Class(cls, kInvalidClass,
                     {{view, 0xfe5d}, {ITextControlData::kDefaultIID.Get(), 0xfe5c}, {subject, 0x12d},
                      {ITextAttrBindingData::kDefaultIID.Get(), kTextAttrBindingDataImpl.Get()},
                      {IID_ITEXTTARGETOBSERVER.Get(), observer.Get()}});
    return e;
}

class TextTargetObserverTest : public host::fixtures::HostDocumentTest {
protected:
    TextTargetObserverTest() : HostDocumentTest({RegisterPanel}) {}
    void SetUp() override
    {
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(u"abcdef"));
        SetLigatures(0, 2, kFalse);
        SetLigatures(2, 4, kTrue);
    }
    void TearDown() override
    {
        for (auto& observer : m_observers)
            observer->AutoDetach();
        m_observers.clear();
        if (m_server)
            m_server->AutoDetach();
        m_server = InterfacePtr<IObserver>();
        m_boxes.clear();
        m_panel = InterfacePtr<IControlView>();
        m_model = InterfacePtr<ITextModel>();
    }
    void SetLigatures(int32_t start, int32_t end, bool16 on)
    {
        InterfacePtr<ICommand> cmd(Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(m_model, start, end - start, 0, 0));
        InterfacePtr<ITextAttrBoolean> value(
            static_cast<ITextAttrBoolean*>(CreateObject(kLigatures, ITextAttrBoolean::kDefaultIID)));
        value->Set(on);
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(value);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    void Select(int32_t start, int32_t end)
    {
        RangeData range;
        range.start = start;
        range.end = end;
        InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(range, m_story));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // Shows the panel with a box of each class; the box's observer.
    void Open()
    {
        m_panel = InterfacePtr<IControlView>(static_cast<IControlView*>(CreateObject(kServedPanelBoss, IControlView::kDefaultIID)));
        m_server = InterfacePtr<IObserver>(m_panel, IID_ITEXTTARGETSERVER);
        m_server->AutoAttach();
        for (ClassID cls : {kLigaturesBoxBoss, kUnboundBoxBoss, kLinesEditBoss, kIndentEditBoss}) {
            m_boxes.emplace_back(static_cast<IControlView*>(CreateObject(cls, IControlView::kDefaultIID)));
            InterfacePtr<IPanelControlData>(m_panel, IPanelControlData::kDefaultIID)->AddWidget(m_boxes.back());
            m_observers.emplace_back(m_boxes.back(), IID_ITEXTTARGETOBSERVER);
            m_observers.back()->AutoAttach();
        }
    }
    // The ligature box as "state/enabled".
    std::string Box(size_t n = 0)
    {
        static const char* const kStates[] = {"off", "mixed", "on"};
        InterfacePtr<ITriStateControlData> box(m_boxes[n], ITriStateControlData::kDefaultIID);
        return std::string(kStates[box->GetState()]) + (m_boxes[n]->IsEnabled() ? "/enabled" : "/disabled");
    }
    std::string Ligatures()
    {
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::string out;
        for (int32_t i = 0; i < 4; ++i) {
            InterfacePtr<ITextAttrBoolean> on(static_cast<ITextAttrBoolean*>(
                chars->GetOverrides(i)->QueryByClassID(kLigatures, ITextAttrBoolean::kDefaultIID)));
            out += on ? (on->Get() ? "1" : "0") : "-";
        }
        return out;
    }

    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<IControlView> m_panel;
    InterfacePtr<IObserver> m_server;
    std::vector<InterfacePtr<IControlView>> m_boxes;
    std::vector<InterfacePtr<IObserver>> m_observers;
};

TEST_F(TextTargetObserverTest, ABoxShowsTheSelectionAndAClickIsOneUndoStep)
{
    Select(0, 4);
    Open();
    EXPECT_EQ(Box(), "mixed/enabled") << "off and on selected";
    EXPECT_EQ(Box(1), "off/disabled") << "a box bound to no class stays disabled and shows nothing";

    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    InterfacePtr<ITriStateControlData>(m_boxes[0], ITriStateControlData::kDefaultIID)->SetState(ITriStateControlData::kSelected, kTrue);
    EXPECT_EQ(Ligatures(), "1111");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(Box(), "on/enabled");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Ligatures(), "0011");

    const struct {
        int32_t start, end;
        const char* box;
    } cases[] = {{0, 2, "off/enabled"}, {2, 4, "on/enabled"}, {1, 3, "mixed/enabled"}, {3, 3, "mixed/disabled"},
                 {0, 2, "off/enabled"}}; // text again after a cursor
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Select(c.start, c.end);
        EXPECT_EQ(Box(), c.box);
        EXPECT_EQ(Box(1).substr(Box(1).find('/')), "/disabled");
    }
    EXPECT_EQ(cmds->GetUndoCount(), steps) << "showing edits nothing";
}

// A target holding several values of the ligatures class, in order; it
// counts how many the observer asked for.
class CValuesTarget final : public BaseTextTarget {
public:
    explicit CValuesTarget(std::vector<bool16> values)
    {
        for (bool16 on : values) {
            InterfacePtr<ITextAttrBoolean> value(
                static_cast<ITextAttrBoolean*>(CreateObject(kLigatures, ITextAttrBoolean::kDefaultIID)));
            value->Set(on);
            m_values.emplace_back(value.get(), IID_IZELUNKNOWN);
        }
    }
    IZelUnknown* QueryTarget(const ZelIID&) override { return nullptr; }
    bool16 ApplyToTarget() override { return kFalse; }
    bool16 ApplyToList(AttributeBossList*) const override { return kFalse; }
    mutable int32_t asked = 0;

protected:
    int32_t DoCountAttributes(const ClassID& cls) const override { return cls == kLigatures ? int32_t(m_values.size()) : 0; }
    const IZelUnknown* DoQueryAttributeN(int32_t n, const ClassID&, const ZelIID& iid) const override
    {
        ++asked;
        return n < int32_t(m_values.size()) ? QueryInterfaceOrNil(m_values[size_t(n)].get(), iid) : nullptr;
    }

private:
    std::vector<InterfacePtr<IZelUnknown>> m_values;
};

TEST_F(TextTargetObserverTest, ValuesAreComparedWithTheFirstUntilOneDiffers)
{
    Select(0, 2);
    Open();
    const struct {
        std::vector<bool16> values;
        const char* box;
        int32_t asked;
    } cases[] = {
        {{kTrue}, "on/enabled", 1},
        {{kTrue, kTrue}, "on/enabled", 2},
        {{kTrue, kTrue, kFalse}, "mixed/enabled", 3},
        {{kTrue, kFalse, kTrue}, "mixed/enabled", 2},
        {{kFalse, kFalse, kFalse}, "off/enabled", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.size());
        CValuesTarget target(c.values);
        m_observers[0]->Update(kTargetToWidgetChange, nullptr, IID_ITEXTTARGETOBSERVERPROTOCOL, &target);
        EXPECT_EQ(Box(), c.box);
        EXPECT_EQ(target.asked, c.asked);
    }
}

TEST_F(TextTargetObserverTest, MissingAndReadOnlyValuesAndNoTarget)
{
    Select(0, 2);
    Open();
    auto show = [&](ITextTargetAttributes* target) {
        m_observers[0]->Update(kTargetToWidgetChange, nullptr, IID_ITEXTTARGETOBSERVERPROTOCOL, target);
        return Box();
    };
    InterfacePtr<ICommand> holder(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
    InterfacePtr<ITextAttributes> set(holder, ITextAttributes::kDefaultIID);
    TextAttributesTarget none(set);
    EXPECT_EQ(show(&none), "mixed/enabled") << "no value: unknown, still enabled";

    AttributeBossList on;
    InterfacePtr<ITextAttrBoolean> value(static_cast<ITextAttrBoolean*>(CreateObject(kLigatures, ITextAttrBoolean::kDefaultIID)));
    value->Set(kTrue);
    on.ApplyAttribute(value);
    set->SetList(on);
    TextAttributesTarget readOnly(set);
    readOnly.SetReadOnly(kTrue);
    EXPECT_EQ(show(&readOnly), "on/disabled") << "shown, but not to be changed";
    EXPECT_EQ(show(&none), "on/enabled") << "the next (writable) target is shown and may be changed";
    EXPECT_EQ(show(nullptr), "mixed/disabled") << "no target";
    EXPECT_EQ(show(&none), "on/enabled") << "a target after none is shown again";
}

TEST_F(TextTargetObserverTest, NumbersTypedIntoEditsAreStoredWithinTheirRangeOnly)
{
    Select(0, 2);
    Open();
    InterfacePtr<ITextControlData> lines(m_boxes[2], ITextControlData::kDefaultIID);
    InterfacePtr<ITextControlData> indent(m_boxes[3], ITextControlData::kDefaultIID);
    const std::string shownLines = lines->GetString().GetPlatformString();
    EXPECT_FALSE(shownLines.empty()) << "the default is shown at attach";

    auto type = [&](IControlView* edit, const char* text) {
        InterfacePtr<ITextControlData>(edit, ITextControlData::kDefaultIID)->SetString(text);
        InterfacePtr<ISubject>(edit, ISubject::kDefaultIID)->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    };
    auto paragraphValue = [&](ClassID cls) -> std::string {
        InterfacePtr<IAttributeStrand> paras(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        const AttributeBossList* overrides = paras->GetOverrides(0);
        if (cls == kDropCapLines) {
            InterfacePtr<ITextAttrInt16> v(overrides ? static_cast<ITextAttrInt16*>(
                                                           overrides->QueryByClassID(cls, ITextAttrInt16::kDefaultIID))
                                                     : nullptr);
            return v ? std::to_string(v->Get()) : "-";
        }
        InterfacePtr<ITextAttrRealNumber> v(overrides ? static_cast<ITextAttrRealNumber*>(
                                                            overrides->QueryByClassID(cls, ITextAttrRealNumber::kDefaultIID))
                                                      : nullptr);
        return v ? std::to_string(v->Get()).substr(0, 5) : "-";
    };

    Utils<ICmdUtils> cmds;
    const struct {
        const char* what;
        size_t edit;
        const char* typed;
        const char* stored; // the paragraph's override after
        bool step;
    } cases[] = {
        {"a count", 2, "3", "3", true},
        {"truncated toward zero", 2, "4.9", "4", true},
        {"negative, with its sign", 2, "-2", "-2", true},
        {"beyond 16 bits: refused, not narrowed to 10", 2, "65546", "-2", false},
        {"no number", 2, "three", "-2", false},
        {"a real", 3, "12.5", "12.50", true},
        {"beyond the real's range", 3, "1e12", "12.50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t steps = cmds->GetUndoCount();
        type(m_boxes[c.edit], c.typed);
        EXPECT_EQ(paragraphValue(c.edit == 2 ? kDropCapLines : kLeftIndent), c.stored);
        EXPECT_EQ(cmds->GetUndoCount(), steps + (c.step ? 1 : 0));
    }
    EXPECT_EQ(lines->GetString().GetPlatformString(), "-2") << "the server showed what was stored";
    EXPECT_EQ(indent->GetString().GetPlatformString(), "12.5");
}

} // namespace
} // namespace quillet
