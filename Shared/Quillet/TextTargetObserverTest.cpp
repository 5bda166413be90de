// A check box bound to the ligatures attribute in a headless text panel:
// what it shows for one, mixed, missing and read-only values, a click that
// becomes one undo step over the selected text, and the states in which it
// stays disabled.
#include "Shared/Quillet/TextTargetObserver.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/TextTargets.h"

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
#include "Platform/Win32/TempFolder.h"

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
    return e;
}

class TextTargetObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart(RegisterPanel), "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(files->New(&m_document), 0);
        m_db = m_document.GetDataBase();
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
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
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
        for (ClassID cls : {kLigaturesBoxBoss, kUnboundBoxBoss}) {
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

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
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
    } cases[] = {{0, 2, "off/enabled"}, {2, 4, "on/enabled"}, {1, 3, "mixed/enabled"}, {3, 3, "mixed/disabled"}};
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
}

} // namespace
} // namespace quillet
