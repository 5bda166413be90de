// The text panels' shared look-ups: items of a widget's list by number and
// by text, the panel and subject above a widget, whether the selection takes
// attributes, and the database a target falls back to.
#include "Shared/Quillet/TextPanelUtils.h"
#include "Shared/Quillet/TextTargets.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillet {
namespace {

// A panel with a subject, as the text panels' palettes are: the host's
// view, panel and subject implementations.
constexpr ClassID kSubjectPanelBoss{0x7f0a5};

// SetUp hands this to RegisterHostPart and expects an empty string back, the sign of success. The
// class gets no base (kInvalidClass), so the three interfaces listed are all it is given here.
std::string RegisterSubjectPanel(host::HostRegistrar& r)
{
    return r.Class(kSubjectPanelBoss, kInvalidClass,
                   {{IControlView::kDefaultIID.Get(), 0xfe5d}, {IPanelControlData::kDefaultIID.Get(), 0xfe5b},
                    {ISubject::kDefaultIID.Get(), 0x12d}});
}

// Each test gets a host of its own, started in SetUp and shut down in TearDown, so widgets,
// selections and documents of one test can't show up in another.
class TextPanelUtilsTest : public ::testing::Test {
protected:
    // The workspace path is set before the host starts, so a session file it makes lands in the
    // temp folder. The parts, the test's own panel among them, are registered before StartUp. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart(RegisterSubjectPanel), "");
        ASSERT_EQ(m_host.StartUp(), "");
    }
    // The host shuts down while the workspace variable is still set and the folder still exists;
    // the members are destroyed after this.
    void TearDown() override
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    static InterfacePtr<IControlView> Widget(ClassID cls, uint32_t id)
    {
        return InterfacePtr<IControlView>(vistrel::CreateWidget(cls, WidgetID(id), 10, 10));
    }
    // The panel has to carry IPanelControlData, as kSubjectPanelBoss and the plain panel widget
    // do: the queried pointer is used untested.
    static void Add(IControlView* panel, IControlView* widget)
    {
        InterfacePtr<IPanelControlData>(panel, IPanelControlData::kDefaultIID)->AddWidget(widget);
    }

    // Declared before m_host, so it is destroyed after it: members go in reverse order.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(TextPanelUtilsTest, ListItemsAreFoundByTruncatedNumberAndExactText)
{
    InterfacePtr<IControlView> list(Widget(kDropDownListWidgetBoss, 0x10));
    InterfacePtr<IDropDownListController> items(list, IDropDownListController::kDefaultIID);
    // The expected indexes below count from 0 in this order: "6" is 0, "12.9" is 1 and
    // "4294967295" is 5.
    for (const char* item : {"6", "12.9", "12", "Auto", "auto ", "4294967295"})
        items->AddItem(item);
    // 12.9 is cut to 12 and so finds "12" at 2, not the item "12.9" at 1; 6.99 finds "6". -1 finds
    // 4294967295, which is 2^32 - 1, the unsigned 32-bit reading of -1. Not-a-number, infinity and
    // 1e12, which no 32-bit integer can hold, find nothing.
    const struct {
        double value;
        int32_t index;
    } numbers[] = {
        {12.9, 2}, {12, 2}, {-12.9, -1}, {6.99, 0}, {-1, 5}, {7, -1}, {NAN, -1}, {INFINITY, -1}, {1e12, -1},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TextPanelUtils::FindNumberItem(list, c.value), c.index);
    }
    // Case and trailing blanks count: "auto" matches neither "Auto" nor "auto ".
    const struct {
        const char* text;
        int32_t index;
    } texts[] = {{"Auto", 3}, {"auto", -1}, {"auto ", 4}, {"12.9", 1}, {"", -1}};
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextPanelUtils::FindStringItem(list, c.text), c.index);
    }
    InterfacePtr<IControlView> box(Widget(kEditBoxWidgetBoss, 0x11));
    EXPECT_EQ(TextPanelUtils::FindStringItem(box, "6"), -1) << "a widget without a list";
    EXPECT_EQ(TextPanelUtils::FindNumberItem(nullptr, 6), -1);
}

TEST_F(TextPanelUtilsTest, APanelAndItsSubjectAreFoundAboveAWidget)
{
    // outer (with a subject) > inner (a plain panel) > list; a sibling box.
    InterfacePtr<IControlView> outer(Widget(kSubjectPanelBoss, 0x1));
    InterfacePtr<IControlView> inner(Widget(vistrel::kPanelWidgetBoss, 0x2));
    InterfacePtr<IControlView> list(Widget(kDropDownListWidgetBoss, 0x3));
    InterfacePtr<IControlView> box(Widget(kEditBoxWidgetBoss, 0x4));
    Add(outer, inner);
    Add(inner, list);
    Add(outer, box);

    InterfacePtr<ISubject> outerSubject(outer, ISubject::kDefaultIID);
    // The search for a panel ends at the nearest one, inner, although outer further up does have a
    // subject.
    InterfacePtr<ISubject> panelSubject(TextPanelUtils::QueryPanelSubject(list));
    EXPECT_EQ(panelSubject.get(), nullptr) << "the nearest panel has no subject";
    InterfacePtr<ISubject> fromBox(TextPanelUtils::QueryPanelSubject(box));
    EXPECT_EQ(fromBox.get(), outerSubject.get());
    // Asked for ISubject itself, the walk passes inner, which doesn't carry it, and reaches outer.
    InterfacePtr<ISubject> bySubject(TextPanelUtils::QueryParentForSubject(list, ISubject::kDefaultIID));
    EXPECT_EQ(bySubject.get(), outerSubject.get()) << "the first parent with a subject";
    InterfacePtr<ISubject> ruler(TextPanelUtils::QueryTextRulerSubject(list));
    EXPECT_EQ(ruler.get(), nullptr);

    // From the box the nearest panel is outer; the search then goes down through inner to the
    // list. From the list it starts at inner and doesn't climb, so the box stays out of reach.
    InterfacePtr<IControlView> found(TextPanelUtils::QueryParentPanelForWidget(box, WidgetID(0x3)));
    EXPECT_EQ(found.get(), list.get()) << "searched through the panels inside";
    InterfacePtr<IControlView> notInInner(TextPanelUtils::QueryParentPanelForWidget(list, WidgetID(0x4)));
    EXPECT_EQ(notInInner.get(), nullptr) << "the box is outside the list's own panel";

    // With no parent there is no panel to start from, so even the widget's own ID, 0x5, isn't
    // found.
    InterfacePtr<IControlView> alone(Widget(kDropDownListWidgetBoss, 0x5));
    EXPECT_EQ(InterfacePtr<ISubject>(TextPanelUtils::QueryPanelSubject(alone)).get(), nullptr);
    EXPECT_EQ(InterfacePtr<IControlView>(TextPanelUtils::QueryParentPanelForWidget(alone, WidgetID(0x5))).get(), nullptr);
    EXPECT_EQ(InterfacePtr<ISubject>(TextPanelUtils::QueryParentForSubject(nullptr, ISubject::kDefaultIID)).get(),
              nullptr);
}

TEST_F(TextPanelUtilsTest, AttributesApplyToSelectedTextOnlyAndTargetsFallBackToTheSession)
{
    EXPECT_EQ(TextPanelUtils::CanApplyTextAttributes(), kFalse) << "nothing selected";
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(files->New(&document), 0);
    const UIDRef story(document.GetDataBase(), host::NewStory(document.GetDataBase()));
    InterfacePtr<ITextModel>(story, ITextModel::kDefaultIID)->Insert(0, WideString(u"abc"));
    // Two characters of "abc" take attributes, a bare cursor at 1 doesn't. The cursor comes
    // second, so the answer must also go back to false after it was true.
    const struct {
        int32_t start, end;
        bool16 can;
    } cases[] = {{0, 2, kTrue}, {1, 1, kFalse}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        RangeData range;
        range.start = c.start;
        range.end = c.end;
        InterfacePtr<ICommand> select(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(range, story));
        ASSERT_EQ(CmdUtils::ProcessCommand(select), 0);
        EXPECT_EQ(TextPanelUtils::CanApplyTextAttributes(), c.can);
    }

    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> session(front->QuerySessionWorkspace(IID_IZELUNKNOWN));
    // No target at all and a target made from no selection must both end at the session
    // workspace's database.
    EXPECT_EQ(TextPanelUtils::GetTargetDataBase(nullptr), ::GetDataBase(session.get()));
    TextSelectionTarget empty(nullptr);
    EXPECT_EQ(TextPanelUtils::GetTargetDataBase(&empty), ::GetDataBase(session.get()))
        << "a target without a database";
    // The document is closed here, while the host still runs; TearDown shuts the host down
    // afterwards.
    files->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

} // namespace
} // namespace quillet
