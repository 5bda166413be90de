// The attribute pick-up plug-in loaded into a host: its attribute groups,
// the command that changes them, and the tool driven by scripted presses
// and releases on a layout view.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"
#include "Plug-ins/Layout/Colorsip/IColorsip.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IWindow.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/testing/UnownedObserver.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/TreeViews.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Transparency/testing/TransparencyHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace colorsip {
namespace {

// The fixture loads the plug-in, keeps a document with one empty spread, and offers short ways to
// the tool's parts. Groups, transfer engine and pick-up sample are all reached from the tool boss,
// so separate calls see the same state and a test may fetch them anew each time.
class ColorsipTest : public host::fixtures::HostDocumentTest {
protected:
    // With the transparency plug-in too, whose attributes the tool carries
    // (its graphics run over the test binary's broker).
    explicit ColorsipTest(bool transparency = false)
        : HostDocumentTest(transparency ? host::fixtures::HostSetUp{{}, {COLORSIP_MODULE, TRANSPARENCY_MODULE},
                                                                    reinterpret_cast<void*>(xptest::Broker())}
                                        : host::fixtures::HostSetUp{{}, {COLORSIP_MODULE}, nullptr})
    {
        m_spread = NewPageSpread();
        m_tools = InterfacePtr<IToolManager>(CTool::ApplicationManager());
    }
    ~ColorsipTest() override
    {
        // The view goes first, since a test may have left it open on the second document, and that
        // document is closed below. The clean-up stands here so that it also runs after a failed
        // ASSERT.
        CloseLayout();
        m_tools = {};
        if (m_other.GetDataBase())
            m_files->Close(m_other, 0, kFalse, kTrue);
    }
    InterfacePtr<ITool> Tool() { return InterfacePtr<ITool>(m_tools->QueryTool(kColorsipToolBoss)); }
    // Each group of attributes is an interface of its own on the tool, told apart by its IID. An
    // edit made through one call is seen by the next, and by the tool when it applies.
    InterfacePtr<IColorsipGroupPrefs> Group(ZelIID iid) { return InterfacePtr<IColorsipGroupPrefs>(Tool(), iid); }
    InterfacePtr<IColorsipTransfer> Engine() { return InterfacePtr<IColorsipTransfer>(Tool(), IID_ICOLORSIPTRANSFER); }
    InterfacePtr<IColorsipSampleKind> Pickup()
    {
        // Without an engine this answers a null pointer, which PickedKind turns into -1 and
        // PickedItem into an empty reference, so a missing engine shows up as a failed comparison.
        InterfacePtr<IColorsipTransfer> engine = Engine();
        return InterfacePtr<IColorsipSampleKind>(engine ? engine->QueryPickupSample() : nullptr);
    }
    static std::vector<uint32_t> Classes(IColorsipGroupPrefs* g)
    {
        // The ids come in list order with duplicates kept, because both order and repeats are part
        // of what the tests check.
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < g->CountClasses(); ++i)
            out.push_back(g->GetClassAt(i).Get());
        return out;
    }
    int32_t RunPrefs(ZelIID group, const std::vector<uint32_t>& classes, bool16 enabled, bool16 style)
    {
        // The answer is -1 when the command or its data interface cannot be had, otherwise the
        // command's own result, where 0 is success. The group and its flags are set first, then
        // the classes are added one by one in the order given.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetColorsipPrefsCmdBoss));
        InterfacePtr<IColorsipPrefsData> data(cmd, IID_ICOLORSIPPREFSDATA);
        if (!cmd || !data)
            return -1;
        data->SetGroup(group, enabled);
        data->SetStyleFlag(style);
        for (uint32_t c : classes)
            data->AddClass(ClassID(c));
        return CmdUtils::ProcessCommand(cmd);
    }

    // ---- page items, swatches and the view ----
    UID Swatch(IDataBase* db, const char* name, std::vector<double> rgb)
    {
        Utils<ISwatchListUtils> lists;
        return lists->CreateColorSwatch(db, ZelString(name), kProcessColor, kColorSpaceKindRGB, rgb);
    }
    template <class Value, class T>
    static void Add(AttributeBossList& list, ClassID cls, T value)
    {
        // Value is the interface that the attribute's value is set through, and its default IID is
        // used to make the object. When the object cannot be made, the ASSERT leaves this helper
        // only, and the list simply lacks that attribute.
        InterfacePtr<Value> attr(static_cast<Value*>(CreateObject(cls, Value::kDefaultIID)));
        ASSERT_TRUE(attr);
        attr->Set(value);
        list.ApplyAttribute(attr);
    }
    static void AddSwatch(AttributeBossList& list, ClassID cls, UID swatch)
    {
        InterfacePtr<ISwatchReference> attr(static_cast<ISwatchReference*>(CreateObject(cls, ISwatchReference::kDefaultIID)));
        ASSERT_TRUE(attr);
        attr->SetReferenceUID(swatch);
        list.ApplyAttribute(attr);
    }
    // A frame with a fill and stroke swatch, fill tint, stroke weight and
    // tint, made outside any undo step.
    UID Frame(IDataBase* db, UID spread, const ZelRect& bounds, UID fill, UID stroke, double fillTint, double weight,
              double strokeTint)
    {
        // The bounds are left, top, right, bottom. The attributes are written straight to the
        // item's list without a command, so building a frame does not disturb the undo counts a
        // test compares.
        const UID frame = host::NewFrame(db, spread, bounds);
        AttributeBossList list;
        AddSwatch(list, kFillColorAttrBoss, fill);
        AddSwatch(list, kStrokeColorAttrBoss, stroke);
        Add<IGraphicAttrRealNumber>(list, kFillTintAttrBoss, fillTint);
        Add<IGraphicAttrRealNumber>(list, kStrokeWeightAttrBoss, weight);
        Add<IGraphicAttrRealNumber>(list, kStrokeTintAttrBoss, strokeTint);
        InterfacePtr<IGraphicAttributeList> attrs(db, frame, IGraphicAttributeList::kDefaultIID);
        attrs->ApplyAttributes(list);
        return frame;
    }
    static UID SwatchOf(IDataBase* db, UID item, ClassID cls)
    {
        // The answer is kInvalidUID both when the item has no attribute list and when the list
        // lacks the attribute. The shadow test relies on the second case to see that an undo took
        // the attribute away.
        InterfacePtr<IGraphicAttributeList> attrs(db, item, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<ISwatchReference> ref(
            attrs ? static_cast<ISwatchReference*>(attrs->QueryAttribute(cls, ISwatchReference::kDefaultIID)) : nullptr);
        return ref ? ref->GetReferenceUID() : kInvalidUID;
    }
    static double RealOf(IDataBase* db, UID item, ClassID cls)
    {
        // A missing attribute gives -999, a value no test sets, so it cannot be mistaken for a
        // real 0.
        InterfacePtr<IGraphicAttributeList> attrs(db, item, IGraphicAttributeList::kDefaultIID);
        InterfacePtr<IGraphicAttrRealNumber> value(
            attrs ? static_cast<IGraphicAttrRealNumber*>(attrs->QueryAttribute(cls, IGraphicAttrRealNumber::kDefaultIID))
                  : nullptr);
        return value ? value->Get() : -999;
    }
    // The tests name points on the pasteboard, where the frames' bounds are given, while the
    // scripted mouse works in device coordinates. Every point has to pass through the view's
    // transform, so a layout must be open.
    ZelPoint Window(const ZelPoint& pasteboard) { return m_view->GetPasteboardToDevice().Transform(pasteboard); }
    // A click of the tool at a pasteboard point, with the modifiers held.
    void Click(const ZelPoint& p, uint32_t modifiers = 0) { Drag({p}, modifiers); }
    void Drag(const std::vector<ZelPoint>& points, uint32_t modifiers = 0)
    {
        // Choosing the tool before every drag is harmless: choosing the tool already in use does
        // not tell it so, and it stays loaded. If another tool was active, this call empties it.
        ASSERT_TRUE(m_tools->SetActiveTool(kColorsipToolBoss));
        std::vector<ZelPoint> window;
        for (const ZelPoint& p : points)
            window.push_back(Window(p));
        // A drag needs a press and a release, so a single point is doubled and becomes a click.
        if (window.size() == 1)
            window.push_back(window[0]);
        // The modifiers are held from before the press until after the release, so a pick-up and
        // an apply see them alike. They are let go at the end because the script belongs to the
        // host and would pass them on to the next drag.
        vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
        script.HoldShift((modifiers & kShiftModifier) != 0);
        script.HoldAlt((modifiers & kAltModifier) != 0);
        EXPECT_TRUE(vistrel::DragAlong(m_view, window));
        script.HoldShift(false);
        script.HoldAlt(false);
    }
    int32_t PickedKind()
    {
        InterfacePtr<IColorsipSampleKind> pickup = Pickup();
        return pickup ? pickup->GetKind() : -1;
    }
    UIDRef PickedItem()
    {
        InterfacePtr<IColorsipSampleKind> pickup = Pickup();
        InterfacePtr<IColorsipSampleItem> item(pickup, IID_ICOLORSIPSAMPLEITEM);
        return item ? item->GetItem() : UIDRef();
    }
    static std::string UndoName()
    {
        Utils<ICmdUtils> cmds;
        ZelString name;
        cmds->GetUndoName(&name);
        return name.GetPlatformString();
    }

    UIDRef m_other;
    UID m_spread = kInvalidUID;
    InterfacePtr<IToolManager> m_tools;
};

// ---- attribute groups ----------------------------------------------------------

TEST_F(ColorsipTest, EachGroupStartsEnabledWithItsDefaultClasses)
{
    // For each group the table gives the number of classes and the first and last one. As the
    // lists are ordered, a class moved to the front or back, or one added or dropped, shows up
    // here.
    struct Case {
        ZelIID iid;
        size_t count;
        uint32_t first, last;
    };
    const Case cases[] = {
        {IID_ICOLORSIPSTROKEGROUP, 14, 0x6e64, 0x6e70},
        {IID_ICOLORSIPFILLGROUP, 3, 0x6e68, 0x6e6a},
        {IID_ICOLORSIPCHARACTERGROUP, 39, 0x1b2b, 0x1b2c},
        {IID_ICOLORSIPPARAGRAPHGROUP, 54, 0x1b4c, 0x1b0c},
        {IID_ICOLORSIPTRANSPARENCYGROUP, 16, 0x1081a, 0x10819},
        {IID_ICOLORSIPJAPANESECHARACTERGROUP, 70, 0x421d, 0x4295},
        {IID_ICOLORSIPJAPANESEPARAGRAPHGROUP, 21, 0x4221, 0x4297},
        {IID_ICOLORSIPTABLEGROUP, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.iid.Get());
        InterfacePtr<IColorsipGroupPrefs> g = Group(c.iid);
        ASSERT_TRUE(g);
        const std::vector<uint32_t> classes = Classes(g);
        // The size is asserted before front and back are read, because reading them from an empty
        // vector is undefined. The table group has no classes and skips those checks for the same
        // reason.
        ASSERT_EQ(classes.size(), c.count);
        EXPECT_TRUE(g->IsEnabled());
        EXPECT_TRUE(g->GetStyleFlag());
        if (c.count) {
            EXPECT_EQ(classes.front(), c.first);
            EXPECT_EQ(classes.back(), c.last);
            EXPECT_TRUE(g->AreAllRowsOn());
        } else {
            EXPECT_FALSE(g->AreAllRowsOn()) << "the table group has no rows";
        }
    }
    // The paragraph group runs 0x1b4c to 0x1b5d first, then the keeps.
    InterfacePtr<IColorsipGroupPrefs> para = Group(IID_ICOLORSIPPARAGRAPHGROUP);
    // The run 0x1b4c to 0x1b5d holds 18 classes, so its last one is at index 17 and the next block
    // starts at 18.
    EXPECT_EQ(para->GetClassAt(17).Get(), 0x1b5du);
    EXPECT_EQ(para->GetClassAt(18).Get(), 0x1b37u);
    // 0x4228 belongs to no row of the Japanese character group.
    EXPECT_EQ(Group(IID_ICOLORSIPJAPANESECHARACTERGROUP)->GetClassAt(1).Get(), 0x4228u);
}

TEST_F(ColorsipTest, RowsAddAndRemoveTheirClassesAndAnswerByTheirRepresentative)
{
    // The classes of a row are kept as plain entries in the group's list, and the row's state is
    // read back from that list. Turning on a row that is already on takes the list from 70 to 89
    // entries, and it takes two calls to turn it off again.
    InterfacePtr<IColorsipGroupPrefs> jc = Group(IID_ICOLORSIPJAPANESECHARACTERGROUP);
    // Kenten set twice: its 19 classes are appended again; turning it off
    // takes one copy of each away, so the row is still on.
    jc->SetRowOn(WidgetID(0xbaba), kTrue);
    EXPECT_EQ(jc->CountClasses(), 70 + 19);
    jc->SetRowOn(WidgetID(0xbaba), kFalse);
    EXPECT_EQ(jc->CountClasses(), 70);
    EXPECT_TRUE(jc->IsRowOn(WidgetID(0xbaba)));
    jc->SetRowOn(WidgetID(0xbaba), kFalse);
    EXPECT_FALSE(jc->IsRowOn(WidgetID(0xbaba)));
    EXPECT_EQ(jc->IndexOfClass(ClassID(0x4253)), -1);
    EXPECT_FALSE(jc->AreAllRowsOn());

    // Disabled groups: the Japanese ones still answer their rows, the others
    // do not.
    struct Case {
        // The last member is what IsRowOn has to answer while the group is disabled.
        ZelIID iid;
        uint32_t row;
        bool on;
    };
    const Case disabled[] = {
        {IID_ICOLORSIPJAPANESECHARACTERGROUP, 0xbab9, true}, // holds 0x4260
        {IID_ICOLORSIPJAPANESEPARAGRAPHGROUP, 0xbad0, true},
        {IID_ICOLORSIPSTROKEGROUP, 0xbaa2, false},           // holds 0x6e64
        {IID_ICOLORSIPCHARACTERGROUP, 0xba08, false},        // the style row
        {IID_ICOLORSIPTRANSPARENCYGROUP, 0xbb61, false},
    };
    for (const Case& c : disabled) {
        SCOPED_TRACE(testing::Message() << std::hex << c.row);
        InterfacePtr<IColorsipGroupPrefs> g = Group(c.iid);
        g->SetEnabled(kFalse);
        EXPECT_EQ(bool(g->IsRowOn(WidgetID(c.row))), c.on);
        g->SetEnabled(kTrue);
        // Enabling the group again brings its rows back at once, though nothing was added.
        // Disabling leaves the list as it is and only changes what the group answers.
        EXPECT_TRUE(g->IsRowOn(WidgetID(c.row)));
    }

    // The style row is the style flag, and AreAllRowsOn does not read it.
    InterfacePtr<IColorsipGroupPrefs> chars = Group(IID_ICOLORSIPCHARACTERGROUP);
    chars->SetRowOn(WidgetID(0xba08), kFalse);
    EXPECT_FALSE(chars->GetStyleFlag());
    EXPECT_FALSE(chars->IsRowOn(WidgetID(0xba08)));
    EXPECT_TRUE(chars->AreAllRowsOn());
    EXPECT_EQ(chars->CountClasses(), 39) << "the style row holds no classes";

    // A row the group does not know, and every row of the table group.
    InterfacePtr<IColorsipGroupPrefs> table = Group(IID_ICOLORSIPTABLEGROUP);
    // 0xbaa2 is a row of the stroke group. Neither the character nor the table group knows it, so
    // setting it must leave both lists alone and it must still read as off.
    for (IColorsipGroupPrefs* g : {chars.get(), table.get()}) {
        g->SetRowOn(WidgetID(0xbaa2), kTrue);
        EXPECT_FALSE(g->IsRowOn(WidgetID(0xbaa2)));
    }
    EXPECT_EQ(chars->CountClasses(), 39);
    EXPECT_EQ(table->CountClasses(), 0);

    // A row of several classes is on by its representative only.
    InterfacePtr<IColorsipGroupPrefs> stroke = Group(IID_ICOLORSIPSTROKEGROUP);
    // The Type row has more than one class. Taking 0x6e6e out leaves the row on, while taking out
    // 0xb002 turns it off, so code that edits single classes can change what a row shows without
    // touching the rest of it.
    stroke->RemoveClassAt(stroke->IndexOfClass(ClassID(0x6e6e)));
    EXPECT_TRUE(stroke->IsRowOn(WidgetID(0xbaa8))) << "0xb002 stands for the Type row";
    stroke->RemoveClassAt(stroke->IndexOfClass(ClassID(0xb002)));
    EXPECT_FALSE(stroke->IsRowOn(WidgetID(0xbaa8)));
    EXPECT_FALSE(stroke->IsClassOn(ClassID(0xb002)));
    EXPECT_TRUE(stroke->IsClassOn(ClassID(0x6e64)));
    stroke->SetEnabled(kFalse);
    EXPECT_FALSE(stroke->IsClassOn(ClassID(0x6e64))) << "a disabled group takes no part";
}

TEST_F(ColorsipTest, ClassListEditsKeepTheirPositionsAndBounds)
{
    // The position passed to AddClass is not a free index. Two values are understood, the front
    // and the end, and 5 is neither, so the first call leaves the list as it was. The four calls
    // take it from three entries to six.
    InterfacePtr<IColorsipGroupPrefs> fill = Group(IID_ICOLORSIPFILLGROUP);
    fill->AddClass(ClassID(0x7001), 5); // neither the front nor the end: nothing
    fill->AddClass(ClassID(0x7002), kColorsipFront);
    fill->AddClass(ClassID(0x7003), kColorsipAppend);
    fill->AddClass(ClassID(0x7003), kColorsipAppend); // duplicates are kept
    EXPECT_EQ(Classes(fill), (std::vector<uint32_t>{0x7002, 0x6e68, 0x6e69, 0x6e6a, 0x7003, 0x7003}));
    // Indexes outside the list are ignored when removing or setting and give kInvalidClass when
    // reading. Index 6 is tried because it is the first one past the end of a list of six.
    fill->RemoveClassAt(-1);
    fill->RemoveClassAt(99);
    fill->SetClassAt(99, ClassID(0x7004));
    EXPECT_EQ(fill->CountClasses(), 6);
    EXPECT_EQ(fill->GetClassAt(-1), kInvalidClass);
    EXPECT_EQ(fill->GetClassAt(6), kInvalidClass);
    fill->SetClassAt(0, ClassID(0x7004));
    EXPECT_EQ(fill->GetClassAt(0).Get(), 0x7004u);

    // CopyFrom takes list and flags; AppendFrom only the classes.
    InterfacePtr<IColorsipGroupPrefs> stroke = Group(IID_ICOLORSIPSTROKEGROUP);
    // Both flags are turned off first so that the copy can be told from the stroke group's own
    // state. Here CopyFrom answers false, with the source disabled, and the list is taken over
    // with its duplicates.
    fill->SetEnabled(kFalse);
    fill->SetStyleFlag(kFalse);
    EXPECT_FALSE(stroke->CopyFrom(fill));
    EXPECT_EQ(Classes(stroke), Classes(fill));
    EXPECT_FALSE(stroke->GetStyleFlag());
    // The stroke group starts again from its 14 classes and is enabled by hand, since the copy
    // above had turned it off. Appending six more gives 20, and the enabled flag must survive
    // although the source is disabled.
    stroke->SetDefaults();
    stroke->SetEnabled(kTrue);
    stroke->AppendFrom(fill);
    EXPECT_EQ(stroke->CountClasses(), 14 + 6);
    EXPECT_TRUE(stroke->IsEnabled());
    // The group is its own source here. The number of classes to append has to be fixed before the
    // first one is added, as a loop that followed the growing list would not end. So 20 becomes
    // 40.
    stroke->AppendFrom(stroke);
    EXPECT_EQ(stroke->CountClasses(), 40) << "appending itself doubles the list once";
}

TEST_F(ColorsipTest, AStoredGroupReadsBackReversedAndDamageKeepsTheDefaults)
{
    // Three made-up ids in a known order make the stored order easy to read from the bytes.
    InterfacePtr<IColorsipGroupPrefs> g = Group(IID_ICOLORSIPFILLGROUP);
    g->ClearClasses();
    for (uint32_t c : {0xa1u, 0xb2u, 0xc3u})
        g->AddClass(ClassID(c), kColorsipAppend);
    g->SetStyleFlag(kFalse);
    std::vector<uint8_t> bytes;
    {
        host::MemoryStream out(&bytes);
        g->ReadWrite(&out, kColorsipFillGroupImpl);
    }
    // The first byte is the enabled flag and the second the style flag. Four bytes of count
    // follow, lowest byte first, then four for each class. Reading appends them as they come, so a
    // list written as a1, b2, c3 comes back as c3, b2, a1.
    const std::vector<uint8_t> expected{1, 0, 3, 0, 0, 0, 0xc3, 0, 0, 0, 0xb2, 0, 0, 0, 0xa1, 0, 0, 0};
    EXPECT_EQ(bytes, expected) << "enabled, style, count, the classes from the last";

    // The helper lets the count disagree with the classes that follow, which is how the damaged
    // records below are made. Two flag bytes and a four-byte count make the six bytes reserved at
    // the start.
    auto Record = [](uint8_t enabled, uint8_t style, int32_t count, std::vector<uint32_t> classes) {
        std::vector<uint8_t> b{enabled, style};
        b.resize(6);
        std::memcpy(b.data() + 2, &count, 4);
        for (uint32_t c : classes) {
            b.resize(b.size() + 4);
            std::memcpy(b.data() + b.size() - 4, &c, 4);
        }
        return b;
    };
    const std::vector<uint32_t> defaults{0x6e68, 0x6e69, 0x6e6a};
    struct Case {
        const char* what;
        std::vector<uint8_t> stored;
        bool enabled, style;
        std::vector<uint32_t> classes;
    };
    // What is kept depends on where the damage lies. With a whole header the flags are taken even
    // if the list is not: a count of -1 still gives style off. With {0, 0, 1} the record ends
    // inside the count and both flags stay on. A count of 0x7fffffff would stand for about 8 GB of
    // classes, so it cannot be used to set memory aside.
    const Case cases[] = {
        {"the record written", expected, true, false, {0xc3, 0xb2, 0xa1}},
        {"an empty list", Record(0, 1, 0, {}), false, true, {}},
        {"a count past the stream", Record(1, 1, 4, {1, 2, 3}), true, true, defaults},
        {"a count far past the stream", Record(1, 1, 0x7fffffff, {1}), true, true, defaults},
        {"a negative count", Record(1, 0, -1, {1}), true, false, defaults},
        {"flags out of range", Record(7, 2, 1, {0x55}), true, true, {0x55}},
        {"cut short in the count", {0, 0, 1}, true, true, defaults},
        {"nothing", {}, true, true, defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults with both flags on. When a record is refused, that
        // state is what must remain, so the expected values of the damaged cases are these.
        g->SetDefaults();
        g->SetEnabled(kTrue);
        g->SetStyleFlag(kTrue);
        host::MemoryStream in{std::span<const uint8_t>(c.stored)};
        g->ReadWrite(&in, kColorsipFillGroupImpl);
        EXPECT_EQ(bool(g->IsEnabled()), c.enabled);
        EXPECT_EQ(bool(g->GetStyleFlag()), c.style);
        EXPECT_EQ(Classes(g), c.classes);
    }
}

// ---- the preferences command ---------------------------------------------------

// Hears what the session is told under one protocol.
class ProtocolListener final : public testing_observer::UnownedObserver {
public:
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changer) override
    {
        // Of the changer only its presence is kept. It points at an object of the running command,
        // which the test has no claim on once the call has returned.
        heard.push_back({change, protocol, changer != nullptr});
    }
    struct Heard {
        ClassID change;
        ZelIID protocol;
        bool changer;
    };
    std::vector<Heard> heard;
};

TEST_F(ColorsipTest, SetColorsipPreferencesReplacesOneGroupWithUndo)
{
    Utils<IFrontDocUtils> utils;
    InterfacePtr<ISubject> session(static_cast<ISubject*>(utils->QuerySessionWorkspace(ISubject::kDefaultIID)));
    ASSERT_TRUE(session);
    ProtocolListener listener;
    // The listener is attached under two real groups and under 0x7777, for which the tool has no
    // group. Hearing exactly one message per command then shows that the change is told under the
    // protocol of the group it names and not under the others.
    for (ZelIID p : {IID_ICOLORSIPCHARACTERGROUP, IID_ICOLORSIPSTROKEGROUP, ZelIID(0x7777)})
        session->AttachObserver(&listener, p, ZelIID(0x7f7f));

    InterfacePtr<IColorsipGroupPrefs> chars = Group(IID_ICOLORSIPCHARACTERGROUP);
    // Both flags are sent as off, the opposite of the defaults, so the checks below can see that
    // the command replaces the flags together with the list.
    ASSERT_EQ(RunPrefs(IID_ICOLORSIPCHARACTERGROUP, {0x1b03, 0x1b2b}, kFalse, kFalse), 0);
    EXPECT_EQ(Classes(chars), (std::vector<uint32_t>{0x1b03, 0x1b2b}));
    EXPECT_FALSE(chars->IsEnabled());
    EXPECT_FALSE(chars->GetStyleFlag());
    EXPECT_EQ(UndoName(), "Set Colorsip Options");
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].change, kSetColorsipPrefsCmdBoss);
    EXPECT_EQ(listener.heard[0].protocol, IID_ICOLORSIPCHARACTERGROUP);
    EXPECT_TRUE(listener.heard[0].changer);

    Utils<ICmdUtils> cmds;
    // The command must remember the whole earlier group, 39 classes and both flags, and not just
    // the difference, because the new list shares only some entries with the old one.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(chars->CountClasses(), 39) << "undo gives the group back its list and flags";
    EXPECT_TRUE(chars->IsEnabled());
    EXPECT_TRUE(chars->GetStyleFlag());
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Classes(chars), (std::vector<uint32_t>{0x1b03, 0x1b2b}));
    EXPECT_FALSE(chars->IsEnabled());

    // A stroke command whose style flag is left as made clears it.
    ASSERT_EQ(RunPrefs(IID_ICOLORSIPSTROKEGROUP, {0x6e64}, kTrue, kFalse), 0);
    EXPECT_FALSE(Group(IID_ICOLORSIPSTROKEGROUP)->GetStyleFlag());

    // A group the tool lacks changes nothing and is still told.
    listener.heard.clear();
    // The command succeeds although there is nothing to change, and whoever listens under that id
    // still hears of it. The character group must keep the two classes the redo gave it.
    ASSERT_EQ(RunPrefs(ZelIID(0x7777), {0x1}, kTrue, kTrue), 0);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].protocol, ZelIID(0x7777));
    EXPECT_EQ(Classes(chars), (std::vector<uint32_t>{0x1b03, 0x1b2b}));

    // The listener lives on this test's stack, so the session must be made to forget it before the
    // function returns.
    for (ZelIID p : {IID_ICOLORSIPCHARACTERGROUP, IID_ICOLORSIPSTROKEGROUP, ZelIID(0x7777)})
        session->DetachObserver(&listener, p, ZelIID(0x7f7f));
}


// ---- the tool -----------------------------------------------------------------

// Two frames side by side: A (100..200) and B (300..400), each with its own
// fill and stroke swatch, tints and weight.
class ColorsipToolTest : public ColorsipTest {
protected:
    // A and B differ in each of the five values, so every attribute that crosses, or wrongly stays
    // behind, is visible. The view is opened last, when both frames are on the spread.
    explicit ColorsipToolTest(bool transparency = false) : ColorsipTest(transparency)
    {
        m_red = Swatch(m_db, "Red", {1, 0, 0});
        m_blue = Swatch(m_db, "Blue", {0, 0, 1});
        m_a = Frame(m_db, m_spread, ZelRect{100, 100, 200, 200}, m_red, m_blue, 50, 5, 30);
        m_b = Frame(m_db, m_spread, ZelRect{300, 100, 400, 200}, m_blue, m_red, 80, 2, 60);
        OpenLayout(m_db, m_spread);
    }
    struct Look {
        UID fill, stroke;
        double fillTint, weight, strokeTint;
        // The five values are compared exactly. A missing attribute reads as kInvalidUID or -999,
        // so losing one also makes two looks unequal.
        bool operator==(const Look&) const = default;
    };
    Look LookOf(IDataBase* db, UID item)
    {
        return {SwatchOf(db, item, kFillColorAttrBoss), SwatchOf(db, item, kStrokeColorAttrBoss),
                RealOf(db, item, kFillTintAttrBoss), RealOf(db, item, kStrokeWeightAttrBoss),
                RealOf(db, item, kStrokeTintAttrBoss)};
    }
    int32_t Cursor(const ZelPoint& pasteboard, uint32_t modifiers)
    {
        // The modifiers are handed to the cursor provider directly, with no key held in the dialog
        // script. The plug-in id is checked each time because a cursor number means something only
        // together with the plug-in whose resource it is.
        InterfacePtr<ICursorProvider> cursors(Tool(), ICursorProvider::kDefaultIID);
        PluginID plugin;
        const int32_t cursor = cursors->GetCursor(Window(pasteboard), modifiers, &plugin);
        EXPECT_EQ(plugin, kColorsipPluginID);
        return cursor;
    }

    UID m_red = kInvalidUID, m_blue = kInvalidUID, m_a = kInvalidUID, m_b = kInvalidUID;
};

TEST_F(ColorsipToolTest, APickUpThenAClickAppliesAsOneStepByWhereAndWithShift)
{
    // The tool's drags are run by a tracker that the host finds through this registry. If the
    // entry were missing, the clicks below would reach no code of the plug-in.
    InterfacePtr<ITrackerRegistry> registry(m_host.ApplicationObject(), ITrackerRegistry::kDefaultIID);
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetTrackerClass(kColorsipToolBoss, kToolTrackerKind), kColorsipTrackerBoss);

    Utils<ICmdUtils> cmds;
    const Look a = LookOf(m_db, m_a), b = LookOf(m_db, m_b);
    struct Case {
        const char* what;
        ZelPoint pick; // on A
        int32_t pickedKind;
        uint32_t applyModifiers;
        ZelPoint apply; // on B
        Look expected;
    };
    // Without shift all five values cross, whichever part was picked or hit. With shift the place
    // of the release decides and not the place of the pick-up: picked from A's inside and released
    // on B's outline, only the stroke colour and its tint cross.
    const Case cases[] = {
        {"inside to inside", {150, 150}, kColorsipItemInside, 0, {350, 150}, a},
        {"outline to outline", {101, 150}, kColorsipItemOutline, 0, {398.5, 150}, a},
        {"shift onto the outline: the stroke and its tint", {150, 150}, kColorsipItemInside, kShiftModifier,
         {350, 101.5}, {b.fill, a.stroke, b.fillTint, b.weight, a.strokeTint}},
        {"shift onto the inside: the fill and its tint", {101, 150}, kColorsipItemOutline, kShiftModifier,
         {350, 150}, {a.fill, b.stroke, a.fillTint, b.weight, b.strokeTint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IColorsipTransfer> engine = Engine();
        // Applying leaves the tool loaded, so without this the first click of the next case would
        // apply to A instead of picking it up.
        engine->Clear(Pickup());
        const int32_t steps = cmds->GetUndoCount();
        Click(c.pick);
        EXPECT_EQ(PickedKind(), c.pickedKind);
        EXPECT_EQ(PickedItem().GetUID(), m_a);
        EXPECT_EQ(cmds->GetUndoCount(), steps) << "a pick-up changes no document";

        Click(c.apply, c.applyModifiers);
        EXPECT_TRUE(LookOf(m_db, m_b) == c.expected);
        EXPECT_TRUE(LookOf(m_db, m_a) == a) << "the source keeps its own";
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), "Apply Attributes");
        EXPECT_EQ(PickedKind(), c.pickedKind) << "applying leaves the tool loaded";
        EXPECT_EQ(engine->GetShiftFlag(), 0) << "the release's shift holds only for its own apply";

        // Undo, redo and undo again: the last one returns B to its first look, so the next case
        // starts from the same frame.
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_TRUE(LookOf(m_db, m_b) == b);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_TRUE(LookOf(m_db, m_b) == c.expected);
        ASSERT_EQ(cmds->Undo(), 0);
    }
}

TEST_F(ColorsipToolTest, APickUpWithPageItemsSelectedAppliesToThemInItsOwnStep)
{
    const Look a = LookOf(m_db, m_a), b = LookOf(m_db, m_b);
    // The third frame has the same values as B, so the one look b serves as the earlier state of
    // both.
    const UID c = Frame(m_db, m_spread, ZelRect{300, 300, 400, 400}, m_blue, m_red, 80, 2, 60);
    InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    Utils<ICmdUtils> cmds;
    struct Case {
        const char* what;
        uint32_t modifiers;
        Look expected;
    };
    const Case cases[] = {
        {"every group's classes", 0, a},
        {"shift: the inside's fill and tint", kShiftModifier, {a.fill, b.stroke, a.fillTint, b.weight, b.strokeTint}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Engine()->Clear(Pickup());
        selection->SelectItems(UIDList(m_db, {m_b, c}));
        const int32_t steps = cmds->GetUndoCount();
        // A single click does both jobs here. The tool is empty, so it picks up from A, and
        // because B and C are selected, what it picked goes onto them in the same step. With shift
        // the part under the mouse decides: A's inside gives the fill and its tint.
        Click({150, 150}, k.modifiers);
        EXPECT_TRUE(LookOf(m_db, m_b) == k.expected);
        EXPECT_TRUE(LookOf(m_db, c) == k.expected);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), "Pickup Attributes");
        InterfacePtr<IColorsipApplyScope> scope(Pickup(), IID_ICOLORSIPAPPLYSCOPE);
        EXPECT_EQ(scope->GetScope(), kColorsipSelectedItemsToo);
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_TRUE(LookOf(m_db, c) == b);
    }
    // Nothing selected: only the tool is loaded.
    selection->DeselectAll();
    Engine()->Clear(Pickup());
    // The count is read again here because the undo steps of the loop have changed it. With no
    // selection the click may only load the tool, so the number must stay the same.
    const int32_t steps = cmds->GetUndoCount();
    Click({150, 150});
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    EXPECT_EQ(InterfacePtr<IColorsipApplyScope>(Pickup(), IID_ICOLORSIPAPPLYSCOPE)->GetScope(), kColorsipCurrentOnly);
}

TEST_F(ColorsipToolTest, TheGroupsSayWhichAttributesGoAcross)
{
    const Look a = LookOf(m_db, m_a), b = LookOf(m_db, m_b);
    // The pick-up comes before the groups are changed. So it is the groups' state at the apply
    // that decides for page items: what is turned off afterwards still does not cross. Stroke
    // colour and tint go over, while weight and fill stay B's own.
    Click({150, 150});
    InterfacePtr<IColorsipGroupPrefs> stroke = Group(IID_ICOLORSIPSTROKEGROUP);
    stroke->SetRowOn(WidgetID(0xbaa4), kFalse); // Weight
    Group(IID_ICOLORSIPFILLGROUP)->SetEnabled(kFalse);
    Click({350, 150});
    EXPECT_TRUE(LookOf(m_db, m_b) == (Look{b.fill, a.stroke, b.fillTint, b.weight, a.strokeTint}));
}

TEST_F(ColorsipToolTest, APickUpDragTakesWhatLiesUnderTheRelease)
{
    // The press is on A and the release on B, with a stop between them over empty pasteboard. An
    // empty tool takes B, so the press does not settle what is picked up.
    Drag({{150, 150}, {250, 150}, {350, 150}});
    EXPECT_EQ(PickedItem().GetUID(), m_b);
    EXPECT_EQ(PickedKind(), kColorsipItemInside);
    // A drag that ends over nothing keeps the last object passed over.
    Engine()->Clear(Pickup());
    // The release at (250, 150) lies between the frames, A ending at 200 and B starting at 300.
    // The last object passed over was A, and it is kept.
    Drag({{150, 150}, {250, 150}});
    EXPECT_EQ(PickedItem().GetUID(), m_a);

    // A loaded tool released over nothing is emptied and changes nothing.
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    Click({250, 300});
    EXPECT_EQ(PickedKind(), kColorsipNothing);
    EXPECT_EQ(cmds->GetUndoCount(), steps);

    // Alt with a loaded tool picks up anew.
    Click({150, 150});
    // Alt turns the click on B into a pick-up although the tool already holds A. The unchanged
    // undo count shows that nothing was applied on the way.
    Click({350, 150}, kAltModifier);
    EXPECT_EQ(PickedItem().GetUID(), m_b);
    EXPECT_EQ(cmds->GetUndoCount(), steps);
}

TEST_F(ColorsipToolTest, ChoosingTheToolEmptiesIt)
{
    Click({150, 150});
    ASSERT_EQ(PickedKind(), kColorsipItemInside);
    // The tool is emptied when it becomes the active one, not when it is left. Choosing it again
    // while active is no change, which is also why the Drag helper can choose it before every
    // click.
    ASSERT_TRUE(m_tools->SetActiveTool(kColorsipToolBoss));
    EXPECT_EQ(PickedKind(), kColorsipItemInside) << "the tool in use chosen again is not told";
    ASSERT_TRUE(m_tools->SetActiveTool(m_tools->GetNthTool(0)->toolClass));
    EXPECT_EQ(PickedKind(), kColorsipItemInside) << "another tool leaves it loaded";
    ASSERT_TRUE(m_tools->SetActiveTool(kColorsipToolBoss));
    EXPECT_EQ(PickedKind(), kColorsipNothing);
    // Also while page items are selected.
    Click({150, 150});
    InterfacePtr<ISelectionManager>(m_host.ApplicationObject(), ISelectionManager::kDefaultIID)
        ->SelectItems(UIDList(m_db, {m_b}));
    ASSERT_TRUE(m_tools->SetActiveTool(m_tools->GetNthTool(0)->toolClass));
    ASSERT_TRUE(m_tools->SetActiveTool(kColorsipToolBoss));
    EXPECT_EQ(PickedKind(), kColorsipNothing);
}

TEST_F(ColorsipToolTest, TheCursorSaysWhetherAClickPicksUpOrApplies)
{
    // The numbers follow a pattern: 128 for picking up, 129 for applying, and 4 more with shift,
    // so 132 and 133. Alt makes a loaded tool show the pick-up cursor, since that is what a click
    // would do.
    struct Case {
        const char* what;
        bool loaded;
        ZelPoint at;
        uint32_t modifiers;
        int32_t cursor;
    };
    const Case cases[] = {
        {"empty", false, {350, 150}, 0, 128},
        {"empty, shift", false, {350, 150}, kShiftModifier, 132},
        {"loaded", true, {350, 150}, 0, 129},
        {"loaded, over nothing", true, {250, 300}, 0, 129},
        {"loaded, shift", true, {350, 150}, kShiftModifier, 133},
        {"loaded, alt", true, {350, 150}, kAltModifier, 128},
        {"loaded, alt and shift", true, {350, 150}, kAltModifier | kShiftModifier, 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine()->Clear(Pickup());
        if (c.loaded)
            Click({150, 150});
        EXPECT_EQ(Cursor(c.at, c.modifiers), c.cursor);
    }
    // A pick-up made with shift keeps the plus sign while the tool is loaded.
    Engine()->Clear(Pickup());
    // The shift of the pick-up is remembered, so the loaded cursor is 133 without any key held.
    // With alt the next click would pick up anew, where the old shift no longer counts, hence 128
    // and not 132.
    Click({150, 150}, kShiftModifier);
    EXPECT_EQ(Cursor({350, 150}, 0), 133);
    EXPECT_EQ(Cursor({350, 150}, kAltModifier), 128);
}

// Fails every attribute change it hears of.
class FailingObserver final : public testing_observer::UnownedObserver {
public:
    void Update(ClassID, ISubject*, ZelIID, void*) override { throw std::runtime_error("refused"); }
};

TEST_F(ColorsipToolTest, AFailedStepPutsTheWholeApplyBack)
{
    const Look b = LookOf(m_db, m_b);
    Click({150, 150});
    InterfacePtr<ISubject> document(m_db, m_db->GetRootUID(), ISubject::kDefaultIID);
    ASSERT_TRUE(document);
    FailingObserver failing;
    // The observer is attached to the document, under the protocol that page item attribute
    // changes are told on. Its exception is therefore raised in the middle of the apply, when the
    // step has already begun to change B.
    document->AttachObserver(&failing, IID_IPAGEITEMATTRPROTOCOL, ZelIID(0x7f7e));
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    Click({350, 150});
    // It is detached before the checks, so the click at the end can go through, and because the
    // observer lives on this stack.
    document->DetachObserver(&failing, IID_IPAGEITEMATTRPROTOCOL, ZelIID(0x7f7e));
    EXPECT_TRUE(LookOf(m_db, m_b) == b);
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0) << "the drag is put back and the next one may run";
    // A global error left standing would stop the next apply as well. This click shows that the
    // tool is still loaded with A and works again.
    Click({350, 150});
    EXPECT_EQ(LookOf(m_db, m_b).fill, m_red);
}

TEST_F(ColorsipToolTest, IntoAnotherDocumentTheSwatchesAreCopiedWithUndo)
{
    ASSERT_EQ(m_files->New(&m_other), 0);
    IDataBase* other = m_other.GetDataBase();
    const UID spread = host::NewSpread(other, ZelRect{0, 0, 612, 792}, 1);
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> list(lists->QuerySwatchList(other));
    // The target has a "Blue" of its own, which the copy takes; "Red" it
    // has not.
    const UID blue = Swatch(other, "Blue", {0, 0, 0.5});
    const UID c = Frame(other, spread, ZelRect{100, 100, 200, 200}, list->GetBlackSwatchUID(), list->GetNoneSwatchUID(),
                        100, 1, 100);
    const Look before = LookOf(other, c);
    Click({150, 150}); // A, in the first document
    OpenLayout(other, spread);
    // The count is taken after the target's own "Blue" was made, so only the copied "Red" may add
    // to it.
    const int32_t swatches = list->CountSwatches();
    // The same point now means another frame, as the view shows the second document. The tool has
    // stayed loaded while the layout was changed.
    Click({150, 150});

    const Look after = LookOf(other, c);
    ASSERT_NE(after.fill, kInvalidUID);
    const UID red = list->FindSwatch(ZelString("Red"));
    EXPECT_EQ(after.fill, red) << "the red fill is a listed copy in the target";
    EXPECT_EQ(after.stroke, blue) << "a swatch of the same name is the target's own";
    EXPECT_EQ(list->CountSwatches(), swatches + 1);
    EXPECT_EQ(after.weight, 5);
    InterfacePtr<ISwatchColor> copy(other, red, ISwatchColor::kDefaultIID);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetSwatchName().GetPlatformString(), "Red");

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(LookOf(other, c) == before);
    EXPECT_EQ(list->FindSwatch(ZelString("Red")), kInvalidUID) << "undo takes the copy away";
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(list->FindSwatch(ZelString("Red")), red) << "redo brings the same swatch back";
    EXPECT_TRUE(LookOf(other, c) == after);

    // The reserved swatches stand for each other.
    Engine()->Clear(Pickup());
    OpenLayout(m_db, m_spread);
    const UID black = InterfacePtr<ISwatchList>(lists->QuerySwatchList(m_db))->GetBlackSwatchUID();
    // Black is a reserved swatch and each document has its own. The fill must become the target's
    // black, not the source's UID, which belongs to a different database.
    const UID d = Frame(m_db, m_spread, ZelRect{100, 300, 200, 400}, black, black, 100, 1, 100);
    Click({150, 350});
    EXPECT_EQ(PickedItem().GetUID(), d);
    OpenLayout(other, spread);
    Click({150, 150});
    EXPECT_EQ(LookOf(other, c).fill, list->GetBlackSwatchUID());
}

// The drop shadow's colour is a swatch too: into another document it is
// copied like the fill's.
class ColorsipShadowTest : public ColorsipToolTest {
protected:
    // True loads the transparency plug-in with the host. The other tests run without it, while
    // this one needs its attribute class to be known.
    ColorsipShadowTest() : ColorsipToolTest(true) {}
};

TEST_F(ColorsipShadowTest, ADropShadowsColourGoesIntoAnotherDocumentWithUndo)
{
    constexpr ClassID kShadowColour{0x10837};
    {
        AttributeBossList list;
        AddSwatch(list, kShadowColour, m_blue);
        InterfacePtr<IGraphicAttributeList>(m_db, m_a, IGraphicAttributeList::kDefaultIID)->ApplyAttributes(list);
    }
    // The swatch is read back before the tool is used, so a failure further down cannot come from
    // the set-up.
    ASSERT_EQ(SwatchOf(m_db, m_a, kShadowColour), m_blue);
    ASSERT_EQ(m_files->New(&m_other), 0);
    IDataBase* other = m_other.GetDataBase();
    const UID spread = host::NewSpread(other, ZelRect{0, 0, 612, 792}, 1);
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> list(lists->QuerySwatchList(other));
    // This frame has no shadow colour of its own. After the undo the attribute must be missing
    // altogether, which SwatchOf reports as kInvalidUID.
    const UID c = host::NewFrame(other, spread, ZelRect{100, 100, 200, 200});
    Click({150, 150});
    OpenLayout(other, spread);
    Click({150, 150});
    const UID blue = list->FindSwatch(ZelString("Blue"));
    ASSERT_NE(blue, kInvalidUID) << "the shadow's colour is copied into the target";
    EXPECT_EQ(SwatchOf(other, c, kShadowColour), blue);
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(SwatchOf(other, c, kShadowColour), kInvalidUID);
    EXPECT_EQ(list->FindSwatch(ZelString("Blue")), kInvalidUID);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(SwatchOf(other, c, kShadowColour), blue) << "redo restores the same UID";
}

TEST_F(ColorsipToolTest, ClosingTheSourceDocumentEmptiesTheTool)
{
    ASSERT_EQ(m_files->New(&m_other), 0);
    Click({150, 150});
    ASSERT_EQ(PickedKind(), kColorsipItemInside);
    // Another document's close leaves the tool loaded.
    ASSERT_EQ(m_files->Close(m_other, 0, kFalse, kTrue), 0);
    // The reference is dropped once the document is closed, or the destructor would try to close
    // it a second time.
    m_other = UIDRef();
    EXPECT_EQ(PickedKind(), kColorsipItemInside);
    // The layout view is closed before the document it shows. Closing the document then has to
    // empty the tool, because its sample names an item by database and UID, and that database goes
    // away. The last check makes sure no pointer to it is kept.
    CloseLayout();
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    m_doc = UIDRef();
    EXPECT_EQ(PickedKind(), kColorsipNothing);
    EXPECT_EQ(PickedItem().GetDataBase(), nullptr);
}

// ---- text ------------------------------------------------------------------------

// Two frames showing text: the source's first word set at 20 points in a
// centred paragraph, the target's text as the defaults give it.
class ColorsipTextTest : public ColorsipTest {
protected:
    ColorsipTextTest()
    {
        m_source = TextFrame(ZelRect{100, 100, 400, 200}, u"alpha beta gamma delta\rsecond paragraph\r");
        m_target = TextFrame(ZelRect{100, 300, 400, 400}, u"one two three four five\rsix seven\r");
        InterfacePtr<ITextModel> model(Story(m_source), ITextModel::kDefaultIID);
        // Overrides are kept in two strands, one for characters and one for paragraphs. Point size
        // goes into the first and alignment into the second, which lets the tests follow the two
        // kinds of attribute separately.
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        InterfacePtr<IAttributeStrand> paras(
            static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        AttributeBossList size, align;
        // The attribute is made as a plain object and then asked for the interface its value is
        // set through. The list takes the object itself, so the value has to be set before it is
        // added.
        InterfacePtr<IZelUnknown> s(CreateObject(kTextAttrPointSizeBoss, IID_IZELUNKNOWN));
        InterfacePtr<ITextAttrRealNumber>(s, ITextAttrRealNumber::kDefaultIID)->Set(20);
        size.ApplyAttribute(s);
        InterfacePtr<IZelUnknown> a(CreateObject(kTextAttrAlignBodyBoss, IID_IZELUNKNOWN));
        InterfacePtr<ITextAttrInt32>(a, kTextAttrAlignmentIID)->Set(1);
        align.ApplyAttribute(a);
        // "alpha" is characters 0 to 4. The first paragraph is 22 characters and its paragraph
        // end, so 0 to 23 covers it whole and the second paragraph keeps the default alignment.
        chars->ApplyOverrides(0, 5, size);
        paras->ApplyOverrides(0, 23, align);
        // Both stories are composed before the view opens, because finding the character under a
        // point needs composed lines.
        for (UID frame : {m_source, m_target})
            InterfacePtr<IFrameList>(Story(frame), IFrameList::kDefaultIID)->Recompose();
        OpenLayout(m_db, m_spread);
    }
    UID TextFrame(const ZelRect& bounds, const char16_t* text) { return TextFrame(m_db, m_spread, bounds, text); }
    UID TextFrame(IDataBase* db, UID spread, const ZelRect& bounds, const char16_t* text)
    {
        const UID frame = host::NewFrame(db, spread, bounds);
        // The command gives the frame its text content, and the story used below exists only after
        // it. The text goes in front of the paragraph end the new story already has, so the model
        // is one character longer than the string.
        InterfacePtr<ICommand> content(CmdUtils::CreateCommand(kTextFrameContentCmdBoss));
        content->SetItemList(UIDList(db, {frame}));
        EXPECT_EQ(CmdUtils::ProcessCommand(content), 0);
        InterfacePtr<ITextModel> model(Story(db, frame), ITextModel::kDefaultIID);
        EXPECT_TRUE(model);
        if (model)
            model->Insert(0, WideString(text));
        return frame;
    }
    UIDRef Story(UID frame) { return Story(m_db, frame); }
    static UIDRef Story(IDataBase* db, UID frame)
    {
        // The way leads from the frame to its content, from there to the text frame, and on to the
        // story. A step that fails gives a reference with kInvalidUID instead of a crash.
        InterfacePtr<IGraphicFrameData> content(db, frame, IGraphicFrameData::kDefaultIID);
        InterfacePtr<ITextFrame> text(db, content ? content->GetContentUID() : kInvalidUID, ITextFrame::kDefaultIID);
        return UIDRef(db, text ? text->GetStoryUID() : kInvalidUID);
    }
    // The UID the attribute of the class names at the character.
    static UID NamedAt(const UIDRef& story, int32_t i, ClassID cls)
    {
        // The range from i to i + 1 asks for the value in force at one character, whether it comes
        // from an override, a style or the defaults.
        InterfacePtr<ITextAttributeAccess> access(story, ITextAttributeAccess::kDefaultIID);
        InterfacePtr<ITextAttrUID> value(
            static_cast<ITextAttrUID*>(access->QueryAttributeAt(i, i + 1, cls, ITextAttrUID::kDefaultIID)));
        return value ? value->Get() : kInvalidUID;
    }
    // The point size and paragraph alignment in force at each character.
    std::vector<std::pair<double, int32_t>> Looks(UID frame)
    {
        const UIDRef story = Story(frame);
        InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
        InterfacePtr<ITextAttributeAccess> access(story, ITextAttributeAccess::kDefaultIID);
        std::vector<std::pair<double, int32_t>> out;
        // The loop runs over the whole length, paragraph ends included, so two results can be
        // compared to show that a story is back as it was. A value that cannot be read becomes -1.
        for (int32_t i = 0, n = model->TotalLength(); i < n; ++i) {
            InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
                access->QueryAttributeAt(i, i + 1, kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
            InterfacePtr<ITextAttrInt32> align(static_cast<ITextAttrInt32*>(
                access->QueryAttributeAt(i, i + 1, kTextAttrAlignBodyBoss, kTextAttrAlignmentIID)));
            out.emplace_back(size ? size->Get() : -1, align ? align->Get() : -1);
        }
        return out;
    }
    // A point on the first line of the frame, at that part of its width.
    ZelPoint OnFirstLine(const ZelRect& bounds, double across)
    {
        // Six units below the frame's top falls on the first line. Across, 0.02 of the 300 wide
        // frame is 6 units in, which hits the first character, and 0.1 and 0.3 give x 130 and 190.
        return ZelPoint{bounds.left + across * (bounds.right - bounds.left), bounds.top + 6};
    }

    UID m_source = kInvalidUID, m_target = kInvalidUID;
    // These repeat the rectangles the constructor gives its two frames. The click points are
    // worked out from them, so both places have to change together.
    const ZelRect m_sourceBounds{100, 100, 400, 200}, m_targetBounds{100, 300, 400, 400};
};

TEST_F(ColorsipTextTest, APickUpFromTextGoesOverTheDraggedRangeInOneStep)
{
    Utils<ICmdUtils> cmds;
    const auto source = Looks(m_source), target = Looks(m_target);
    // The test means something only if the two texts differ to begin with: the source's first word
    // is at 20 points and centred, the target's is not at 20.
    ASSERT_EQ(source[0], std::make_pair(20.0, 1));
    ASSERT_NE(target[0].first, 20.0);

    struct Case {
        const char* what;
        uint32_t pickModifiers, applyModifiers;
        bool characters, paragraphs;
    };
    // Shift at either end keeps the character attributes back. At the pick-up they are not taken
    // at all, at the release they are held but not applied, and the target ends up the same in
    // both cases.
    const Case cases[] = {
        {"character and paragraph attributes", 0, 0, true, true},
        {"shift at the release: the paragraph part only", 0, kShiftModifier, false, true},
        {"shift at the pick-up: paragraphs only are picked", kShiftModifier, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IColorsipTransfer> engine = Engine();
        engine->Clear(Pickup());
        Click(OnFirstLine(m_sourceBounds, 0.02), c.pickModifiers);
        ASSERT_EQ(PickedKind(), kColorsipText);
        InterfacePtr<IColorsipTextSample> picked(Pickup(), IID_ICOLORSIPTEXTSAMPLE);
        EXPECT_EQ(picked->GetRange(), (RangeData{0, 1, 0})) << "the character under the mouse";

        const ZelPoint from = OnFirstLine(m_targetBounds, 0.1), to = OnFirstLine(m_targetBounds, 0.3);
        // The test asks the engine for the indexes at the two points instead of fixing them, so it
        // does not depend on the widths of a font. The checks below make sure the range starts
        // after the first character and is longer than one.
        const int32_t i = engine->TextIndexAt(UIDRef(m_db, m_target), from);
        const int32_t j = engine->TextIndexAt(UIDRef(m_db, m_target), to);
        ASSERT_GT(i, 0);
        ASSERT_GT(j, i + 1);
        const int32_t steps = cmds->GetUndoCount();
        Drag({from, to}, c.applyModifiers);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), "Apply Attributes");
        const auto after = Looks(m_target);
        for (int32_t k = 0; k < int32_t(after.size()); ++k) {
            SCOPED_TRACE(k);
            // The range is half open: the character at j is not part of it. Paragraph attributes
            // go over the whole paragraph the range touches, which is characters 0 to 23, the 23
            // of "one two three four five" and the paragraph end.
            const bool inRange = k >= i && k < j, firstParagraph = k <= 23;
            EXPECT_EQ(after[k].first, c.characters && inRange ? 20.0 : target[k].first);
            EXPECT_EQ(after[k].second, c.paragraphs && firstParagraph ? 1 : target[k].second);
        }
        EXPECT_EQ(Looks(m_source), source) << "the source keeps its own";
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Looks(m_target), target);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Looks(m_target), after);
        ASSERT_EQ(cmds->Undo(), 0);
    }
}

TEST_F(ColorsipTextTest, APickUpWithTextSelectedAppliesToThatTextInItsOwnStep)
{
    Utils<ICmdUtils> cmds;
    const auto target = Looks(m_target);
    Utils<ISelectionCmdUtils> select;
    // Characters 4 to 6 are the word "two". The undo count is read after this command, so only
    // what the click does is counted.
    InterfacePtr<ICommand> cmd(select->MakeSelectTextCmd(RangeData{4, 7, 0}, Story(m_target)));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    const int32_t steps = cmds->GetUndoCount();
    // The click lands on the source, not on the selected text. As with page items, picking up
    // while there is a selection also applies to it, and the step has the pick-up's name.
    Click(OnFirstLine(m_sourceBounds, 0.02));
    ASSERT_EQ(PickedKind(), kColorsipText);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Pickup Attributes");
    const auto after = Looks(m_target);
    for (int32_t k = 0; k < int32_t(after.size()); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(after[k].first, k >= 4 && k < 7 ? 20.0 : target[k].first) << "the selected word";
        EXPECT_EQ(after[k].second, k <= 23 ? 1 : target[k].second) << "its paragraph";
    }
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Looks(m_target), target);
}

TEST_F(ColorsipTextTest, IntoAnotherDocumentTextTakesCopiedSwatchesAndNoForeignObjects)
{
    // The source's first word names a swatch as its colour and an object
    // only its own document has as its language.
    const UID red = Swatch(m_db, "Red", {1, 0, 0});
    {
        AttributeBossList list;
        // The language attribute is given the UID of a frame, an object that is certain to be in
        // this document and not a language of the other one. Copying that number across would
        // point at whatever has the same UID there.
        for (auto [cls, uid] : {std::pair{ClassID(0x1b01), red}, std::pair{ClassID(0x1b1d), m_source}}) {
            InterfacePtr<ITextAttrUID> named(static_cast<ITextAttrUID*>(CreateObject(cls, ITextAttrUID::kDefaultIID)));
            ASSERT_TRUE(named);
            named->Set(uid);
            list.ApplyAttribute(named);
        }
        InterfacePtr<ITextModel> model(Story(m_source), ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)))
            ->ApplyOverrides(0, 5, list);
    }
    ASSERT_EQ(m_files->New(&m_other), 0);
    IDataBase* other = m_other.GetDataBase();
    const UID spread = host::NewSpread(other, ZelRect{0, 0, 612, 792}, 1);
    const UID target = TextFrame(other, spread, m_targetBounds, u"one two three four five\r");
    InterfacePtr<IFrameList>(Story(other, target), IFrameList::kDefaultIID)->Recompose();
    // The target's own language is noted before the drag. The foreign one cannot be carried over,
    // so this value must still stand afterwards while the colour beside it changes.
    const UID language = NamedAt(Story(other, target), 0, ClassID(0x1b1d));
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(other));

    Click(OnFirstLine(m_sourceBounds, 0.02));
    OpenLayout(other, spread);
    // Starting at the left edge puts character 1 inside the dragged range, and it is the one
    // checked below.
    Drag({OnFirstLine(m_targetBounds, 0.0), OnFirstLine(m_targetBounds, 0.3)});
    const UID copied = swatches->FindSwatch(ZelString("Red"));
    ASSERT_NE(copied, kInvalidUID) << "the colour's swatch was copied";
    EXPECT_EQ(NamedAt(Story(other, target), 1, ClassID(0x1b01)), copied);
    EXPECT_EQ(NamedAt(Story(other, target), 1, ClassID(0x1b1d)), language) << "the foreign language is left out";

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(swatches->FindSwatch(ZelString("Red")), kInvalidUID);
    EXPECT_NE(NamedAt(Story(other, target), 1, ClassID(0x1b01)), copied);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(swatches->FindSwatch(ZelString("Red")), copied) << "redo brings the same swatch back";
    EXPECT_EQ(NamedAt(Story(other, target), 1, ClassID(0x1b01)), copied);
}

TEST_F(ColorsipTextTest, AFramesColoursGoOntoTheDraggedText)
{
    const UID red = Swatch(m_db, "Red", {1, 0, 0}), blue = Swatch(m_db, "Blue", {0, 0, 1});
    const UID frame = Frame(m_db, m_spread, ZelRect{450, 100, 550, 200}, red, blue, 100, 1, 100);
    // The layout is opened again now that the frame has been added, so the clicks below work on a
    // view that was made with the frame on the spread.
    OpenLayout(m_db, m_spread);
    struct Case {
        const char* what;
        ZelPoint pick;
        uint32_t modifiers;
        UID fill, stroke; // kInvalidUID: the text's own
    };
    // The part that was picked up decides which colours there are to give: the outline offers the
    // stroke only, the inside both. Shift at the release cuts the inside down to its fill.
    const Case cases[] = {
        {"the inside gives both colours", {500, 150}, 0, red, blue},
        {"the outline gives the stroke", {450.5, 150}, 0, kInvalidUID, blue},
        {"the inside with shift gives the fill", {500, 150}, kShiftModifier, red, kInvalidUID},
    };
    const UIDRef story = Story(m_target);
    // The text's own two colours are read first. A case with kInvalidUID expects these to be still
    // in force after the drag.
    const UID fill = NamedAt(story, 1, ClassID(0x1b01)), stroke = NamedAt(story, 1, ClassID(0x1b12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine()->Clear(Pickup());
        Click(c.pick);
        ASSERT_EQ(PickedItem().GetUID(), frame);
        Drag({OnFirstLine(m_targetBounds, 0.0), OnFirstLine(m_targetBounds, 0.3)}, c.modifiers);
        EXPECT_EQ(NamedAt(story, 1, ClassID(0x1b01)), c.fill == kInvalidUID ? fill : c.fill);
        EXPECT_EQ(NamedAt(story, 1, ClassID(0x1b12)), c.stroke == kInvalidUID ? stroke : c.stroke);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
}

// Text styles: the source's first word has the character style "Note", its
// first paragraph the paragraph style "Body" (based on "Base", whose
// colour names the swatch "Red"; its next style itself).
class ColorsipStyleTest : public ColorsipTextTest {
protected:
    ColorsipStyleTest()
    {
        const UID red = Swatch(m_db, "Red", {1, 0, 0});
        AttributeBossList colour;
        InterfacePtr<ITextAttrUID> named(static_cast<ITextAttrUID*>(CreateObject(ClassID(0x1b01), ITextAttrUID::kDefaultIID)));
        named->Set(red);
        colour.ApplyAttribute(named);
        // "Base" has to exist before "Body", which needs its UID to be based on it. The colour is
        // on "Base" alone, so it reaches another document only if the based-on style is followed
        // as well.
        const UID base = NewStyle(m_db, true, "Base", kInvalidUID, colour);
        m_body = NewStyle(m_db, true, "Body", base, AttributeBossList());
        m_note = NewStyle(m_db, false, "Note", kInvalidUID, AttributeBossList());
        // A style can name itself as its next style only once it has a UID, so this is set after
        // the command has made it.
        InterfacePtr<IStyleInfo>(m_db, m_body, IStyleInfo::kDefaultIID)->SetNextStyle(m_body);
        InterfacePtr<ITextModel> model(Story(m_source), ITextModel::kDefaultIID);
        StrandOf(model, false)->ApplyStyle(0, 5, m_note);
        StrandOf(model, true)->ApplyStyle(0, 23, m_body);
    }
    static UID Workspace(IDataBase* db)
    {
        return InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    static InterfacePtr<IStyleNameTable> Table(IDataBase* db, bool paragraph)
    {
        // Paragraph and character styles have separate name tables on the same workspace. The
        // paragraph table has the default IID and the character table an IID of its own, so the
        // same name can be used in both.
        return InterfacePtr<IStyleNameTable>(db, Workspace(db),
                                             paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE);
    }
    static UID NewStyle(IDataBase* db, bool paragraph, const char* name, UID basedOn, const AttributeBossList& list)
    {
        // The command is given the style's name, its base if there is one, and its attributes,
        // with the workspace as the item to work on. The new UID is then found by name, so each
        // name may be used once per table and document.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(paragraph ? kCreateParaStyleCmdBoss : kCreateCharStyleCmdBoss));
        InterfacePtr<IStyleInfo> info(cmd, IStyleInfo::kDefaultIID);
        info->SetName(ZelString(name));
        if (basedOn != kInvalidUID)
            info->SetBasedOn(basedOn);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(list);
        cmd->SetItemList(UIDList(db, {Workspace(db)}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return Table(db, paragraph)->FindEntryByName(ZelString(name));
    }
    static InterfacePtr<IAttributeStrand> StrandOf(ITextModel* model, bool paragraph)
    {
        return InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
            paragraph ? kParagraphStrandBoss : kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    }
    // Per character: 'n' where the character style is `note`, '-' else; per
    // paragraph (after its end) "|b" where its style is `body`, "|" else.
    static std::string Styles(const UIDRef& story, UID note, UID body)
    {
        // The result is a picture of the story that can be compared as a string. A paragraph end
        // is a character too: it adds its own mark first and then the bar, so a line of 23 letters
        // gives 24 marks.
        InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand> chars = StrandOf(model, false), paras = StrandOf(model, true);
        std::string out;
        for (int32_t i = 0; i < model->TotalLength(); ++i) {
            // The test against kInvalidUID keeps text without a style from counting as a match
            // when the style looked for does not exist.
            out += chars->GetStyleUID(i, nullptr, nullptr) == note && note != kInvalidUID ? "n" : "-";
            if (model->GetChar(i) == u'\r')
                out += paras->GetStyleUID(i, nullptr, nullptr) == body && body != kInvalidUID ? "|b " : "| ";
        }
        return out;
    }

    UID m_body = kInvalidUID, m_note = kInvalidUID;
};

// In its own document a pick-up's styles go over the dragged range (the
// character style) and its paragraphs (the paragraph style) in the drag's
// one step; Shift takes the paragraph part only, and a group's style flag
// off keeps its style back.
TEST_F(ColorsipStyleTest, PickedStylesGoOverTheDraggedTextInOneStep)
{
    Utils<ICmdUtils> cmds;
    const UIDRef target = Story(m_target);
    const std::string bare = Styles(target, m_note, m_body);
    // The bare target is asserted first, so the edits made to this string below start from known
    // positions. The short last paragraph is the end the story had before the text was inserted.
    ASSERT_EQ(bare, "------------------------| ----------| -| ");
    ASSERT_EQ(Styles(Story(m_source), m_note, m_body), "nnnnn------------------|b -----------------| -| ");
    struct Case {
        const char* what;
        uint32_t applyModifiers;
        bool characterFlag, paragraphFlag;
        bool characterStyle, paragraphStyle; // what reaches the target
    };
    const Case cases[] = {
        {"both styles", 0, true, true, true, true},
        {"shift: the paragraph style alone", kShiftModifier, true, true, false, true},
        {"no character style flag", 0, false, true, false, true},
        {"no paragraph style flag", 0, true, false, true, false},
    };
    const ZelPoint from = OnFirstLine(m_targetBounds, 0.1), to = OnFirstLine(m_targetBounds, 0.3);
    const int32_t i = Engine()->TextIndexAt(UIDRef(m_db, m_target), from);
    const int32_t j = Engine()->TextIndexAt(UIDRef(m_db, m_target), to);
    ASSERT_GT(i, 0);
    ASSERT_GT(j, i + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = bare;
        // The marks of the first paragraph stand at the same positions as its characters, so i and
        // j can be used on the string directly. The 24 marks fill 0 to 23 and the bar is at 24,
        // which puts the "b" for the paragraph style at 25.
        if (c.characterStyle)
            expected.replace(size_t(i), size_t(j - i), size_t(j - i), 'n');
        if (c.paragraphStyle)
            expected.insert(25, "b");
        // The flags are set before the click because they already count at the pick-up: with a
        // flag off the sample holds kInvalidUID for that style. Both are set in every case, so
        // nothing is left over from the one before.
        Group(IID_ICOLORSIPCHARACTERGROUP)->SetStyleFlag(c.characterFlag);
        Group(IID_ICOLORSIPPARAGRAPHGROUP)->SetStyleFlag(c.paragraphFlag);
        Engine()->Clear(Pickup());
        Click(OnFirstLine(m_sourceBounds, 0.02));
        InterfacePtr<IColorsipTextSample> picked(Pickup(), IID_ICOLORSIPTEXTSAMPLE);
        EXPECT_EQ(picked->GetCharacterStyle(), c.characterFlag ? m_note : kInvalidUID);
        EXPECT_EQ(picked->GetParagraphStyle(), c.paragraphFlag ? m_body : kInvalidUID);
        const int32_t steps = cmds->GetUndoCount();
        Drag({from, to}, c.applyModifiers);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), "Apply Attributes");
        EXPECT_EQ(Styles(target, m_note, m_body), expected);
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Styles(target, m_note, m_body), bare);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Styles(target, m_note, m_body), expected);
        ASSERT_EQ(cmds->Undo(), 0);
    }
}

// Into another document the styles are the target's of their names, made
// there when it has none (a based-on style first, a colour the style names
// as the target's copy of its swatch), in the drag's one step: undo takes
// the made styles and swatch out again, redo brings back the same UIDs. A
// style the target has already is used as it is.
TEST_F(ColorsipStyleTest, IntoAnotherDocumentStylesAreTheTargetsOfTheirNames)
{
    ASSERT_EQ(m_files->New(&m_other), 0);
    IDataBase* other = m_other.GetDataBase();
    const UID spread = host::NewSpread(other, ZelRect{0, 0, 612, 792}, 1);
    const UID frame = TextFrame(other, spread, m_targetBounds, u"one two three four five\rsix\r");
    const UIDRef target = Story(other, frame);
    InterfacePtr<IFrameList>(target, IFrameList::kDefaultIID)->Recompose();
    // The target has a "Note" but no "Body" or "Base", so one drag shows both ways: a style found
    // by name and styles that have to be made.
    const UID ownNote = NewStyle(other, false, "Note", kInvalidUID, AttributeBossList());
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(other));
    InterfacePtr<IStyleNameTable> paragraphs = Table(other, true), characters = Table(other, false);
    // The counts are taken after the target's "Note" was made. The drag may add two paragraph
    // styles, "Body" and the "Base" it is based on, and no character style.
    const int32_t paragraphCount = paragraphs->GetNumStyles(), characterCount = characters->GetNumStyles();
    ASSERT_EQ(paragraphs->FindEntryByName(ZelString("Body")), kInvalidUID);

    Click(OnFirstLine(m_sourceBounds, 0.02));
    OpenLayout(other, spread);
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    const ZelPoint from = OnFirstLine(m_targetBounds, 0.1), to = OnFirstLine(m_targetBounds, 0.3);
    const int32_t i = Engine()->TextIndexAt(UIDRef(other, frame), from), j = Engine()->TextIndexAt(UIDRef(other, frame), to);
    ASSERT_GT(i, 0);
    ASSERT_GT(j, i);
    Drag({from, to});
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    const UID body = paragraphs->FindEntryByName(ZelString("Body"));
    const UID base = paragraphs->FindEntryByName(ZelString("Base"));
    ASSERT_NE(body, kInvalidUID);
    ASSERT_NE(base, kInvalidUID);
    EXPECT_EQ(paragraphs->GetNumStyles(), paragraphCount + 2);
    EXPECT_EQ(characters->GetNumStyles(), characterCount) << "the target's own Note serves";
    EXPECT_EQ(InterfacePtr<IStyleInfo>(other, body, IStyleInfo::kDefaultIID)->GetBasedOn(), base);
    // The source's "Body" is its own next style. The copy must name itself by its new UID, since
    // the old one means nothing in this document.
    EXPECT_EQ(InterfacePtr<IStyleInfo>(other, body, IStyleInfo::kDefaultIID)->GetNextStyle(), body) << "itself";
    EXPECT_EQ(InterfacePtr<IStyleInfo>(other, base, IStyleInfo::kDefaultIID)->GetBasedOn(), paragraphs->GetRootStyleUID());
    const UID red = swatches->FindSwatch(ZelString("Red"));
    ASSERT_NE(red, kInvalidUID) << "the based-on style's colour came along";
    // The made "Base" is read directly to see that its colour is the target's copy of "Red" and
    // not the UID it had in the source.
    InterfacePtr<ITextAttributes> looks(other, base, ITextAttributes::kDefaultIID);
    InterfacePtr<ITextAttrUID> colour(static_cast<ITextAttrUID*>(looks->QueryByClassID(ClassID(0x1b01), ITextAttrUID::kDefaultIID)));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->Get(), red);
    const std::string bare = "------------------------| ----| -| ";
    std::string after = bare;
    after.replace(size_t(i), size_t(j - i), size_t(j - i), 'n');
    after.insert(25, "b");
    EXPECT_EQ(Styles(target, ownNote, body), after);

    // One undo takes out the styles, the swatch and the marks on the text together. The old body
    // UID is still used for the picture here; no paragraph has it any more.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(paragraphs->FindEntryByName(ZelString("Body")), kInvalidUID);
    EXPECT_EQ(paragraphs->GetNumStyles(), paragraphCount);
    EXPECT_EQ(swatches->FindSwatch(ZelString("Red")), kInvalidUID);
    EXPECT_EQ(Styles(target, ownNote, body), bare);
    // The text refers to the styles by UID, so the redo has to make them under the same ones.
    // Otherwise this last picture, drawn with the old UIDs, would show no "b".
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(paragraphs->FindEntryByName(ZelString("Body")), body) << "redo brings the same style back";
    EXPECT_EQ(paragraphs->FindEntryByName(ZelString("Base")), base);
    EXPECT_EQ(Styles(target, ownNote, body), after);
    EXPECT_EQ(Styles(Story(m_source), m_note, m_body), "nnnnn------------------|b -----------------| -| ")
        << "the source keeps its own";
}

TEST_F(ColorsipTextTest, AClickBesideTheTextPicksTheFirstOrLastCharacterOfTheLine)
{
    InterfacePtr<IColorsipTransfer> engine = Engine();
    const UIDRef item(m_db, m_source);
    // The point at the frame's left edge gives the first character. Near the right edge it gives
    // 22, the paragraph end after 22 letters and spaces. Points inside the frame but below the
    // last line, and points outside the frame, give -1, which is not a valid index.
    EXPECT_EQ(engine->TextIndexAt(item, OnFirstLine(m_sourceBounds, 0.0)), 0);
    const int32_t end = engine->TextIndexAt(item, OnFirstLine(m_sourceBounds, 0.99));
    EXPECT_EQ(end, 22) << "past the line's end: its last character, the paragraph end";
    EXPECT_EQ(engine->TextIndexAt(item, ZelPoint{250, 195}), -1) << "below the last line";
    EXPECT_EQ(engine->TextIndexAt(item, ZelPoint{250, 50}), -1) << "outside the frame";
}

TEST_F(ColorsipTest, ATextRangeFollowsEditsAndADeletionClampsAtZero)
{
    // A range is its start, its end, which is not included, and a third value that edits leave
    // alone. Start and end are moved separately, each by where it lies in relation to the edit.
    struct Case {
        const char* what;
        RangeData before;
        bool insert;
        int32_t position, count;
        RangeData after;
    };
    // Inserting 3 at 6 leaves a start of 5 and moves the end from 8 to 11. Deleting 2 at 4 takes
    // characters 4 and 5, so the start falls back to 4 and the end goes from 8 to 6. Deleting 4 at
    // -3 would move 1 and 2 below zero, and both become 0.
    const Case cases[] = {
        {"insert before", {5, 8, 0}, true, 2, 3, {8, 11, 0}},
        {"insert inside", {5, 8, 0}, true, 6, 3, {5, 11, 0}},
        {"insert at the start grows both", {5, 5, 1}, true, 5, 2, {7, 7, 1}},
        {"insert after", {5, 8, 0}, true, 9, 3, {5, 8, 0}},
        {"delete before", {5, 8, 0}, false, 1, 2, {3, 6, 0}},
        {"delete over the start", {5, 8, 0}, false, 4, 2, {4, 6, 0}},
        {"delete the whole range", {5, 8, 0}, false, 5, 3, {5, 5, 0}},
        {"delete after", {5, 8, 0}, false, 9, 3, {5, 8, 0}},
        {"past the start of the text: clamped at 0", {1, 2, 0}, false, -3, 4, {0, 0, 0}},
        {"nothing deleted", {5, 8, 0}, false, 0, 0, {5, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IColorsipTextSample> text(
            static_cast<IColorsipTextSample*>(CreateObject(kColorsipSampleBoss, IID_ICOLORSIPTEXTSAMPLE)));
        ASSERT_TRUE(text);
        // A new sample has no text, shown by -1 for both ends. No story is involved here: the
        // edits are reported by hand, so only the arithmetic is tested.
        EXPECT_EQ(text->GetRange(), (RangeData{-1, -1, 0}));
        text->SetRange(c.before);
        if (c.insert)
            text->TextInserted(c.position, c.count);
        else
            text->TextDeleted(c.position, c.count);
        EXPECT_EQ(text->GetRange(), c.after);
    }
}

// ---- the options dialog ----------------------------------------------------------

constexpr WidgetID kNodeBox{0xbb2f};

// The boxes of the tree as the dialog showed them when it opened, or when
// its button was pressed.
std::vector<std::string> Boxes(const vistrel::DialogTranscript& t, bool final = false)
{
    // Every node's box has the same widget id, so the boxes come out in the order of the tree and
    // are known by their position. Each string has the state first: x for on, a blank for off, a
    // dash for mixed.
    std::vector<std::string> out;
    for (const auto& [widget, text] : final ? t.final : t.shown)
        if (widget == kNodeBox)
            out.push_back(text);
    return out;
}

TEST_F(ColorsipTest, TheOptionsDialogShowsTheGroupsAndSendsThemInOneStep)
{
    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    Utils<ICmdUtils> cmds;
    // The row is turned off in the tool before the dialog opens, to show that the dialog starts
    // from the tool's groups and not from the defaults.
    Group(IID_ICOLORSIPFILLGROUP)->SetRowOn(WidgetID(0xba6d), kFalse); // Tint Fill

    // OK with the first box (the stroke group) unchecked: every group is
    // sent, in one step.
    vistrel::DialogAnswer answer;
    answer.title = "Colorsip Options";
    answer.check = {{kNodeBox, int32_t(ITriStateControlData::kUnselected)}};
    // The dialog runs inside DisplayOptions, so the answer has to be waiting in the script before
    // the call. The tree's boxes share one id, and the single entry in check goes to the first of
    // them.
    script.Expect(answer);
    int32_t steps = cmds->GetUndoCount();
    Tool()->DisplayOptions();
    EXPECT_EQ(script.Unexpected(), 0);
    const std::vector<std::string> boxes = Boxes(script.Transcripts().back());
    // That makes 50 nodes. The stroke group is 0 with rows 1 to 11, the fill group 12 with rows 13
    // to 15, the character group 16, and the transparency group comes last with three rows.
    ASSERT_EQ(boxes.size(), 5u + 11 + 3 + 16 + 12 + 3) << "five groups and their rows on a Roman interface";
    EXPECT_EQ(boxes[0], "[x] &Stroke Settings");
    const std::vector<std::string> pressed = Boxes(script.Transcripts().back(), true);
    ASSERT_EQ(pressed.size(), boxes.size());
    EXPECT_EQ(pressed[0], "[ ] &Stroke Settings");
    EXPECT_EQ(pressed[1], "[ ] Color") << "unchecking the group shows its rows off";
    EXPECT_EQ(boxes[12], "[-] &Fill Settings") << "a row off shows the group mixed";
    EXPECT_EQ(boxes[13], "[x] Color");
    EXPECT_EQ(boxes[14], "[ ] Tint");
    EXPECT_EQ(boxes[16], "[x] &Character Settings");
    EXPECT_EQ(boxes[17], "[x] Character Style");
    EXPECT_EQ(boxes.back(), "[x] Transparency");
    InterfacePtr<IColorsipGroupPrefs> stroke = Group(IID_ICOLORSIPSTROKEGROUP);
    // Unchecking a group sends it both disabled and empty, so its old rows are not remembered by
    // the tool. Only the undo below brings the 14 classes back.
    EXPECT_FALSE(stroke->IsEnabled());
    EXPECT_EQ(stroke->CountClasses(), 0);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Set Colorsip Options");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(stroke->IsEnabled());
    EXPECT_EQ(stroke->CountClasses(), 14);
    // Two and not three: the tint row was turned off before the dialog was opened, outside this
    // step, and the undo goes back to that state.
    EXPECT_EQ(Group(IID_ICOLORSIPFILLGROUP)->CountClasses(), 2) << "undo gives every group back what it had";

    // OK without a change is still one step; Cancel sends nothing.
    answer.check.clear();
    script.Expect(answer);
    steps = cmds->GetUndoCount();
    Tool()->DisplayOptions();
    // OK sends all the groups without comparing them with what the tool has, so a step is made
    // even when every value is the same.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    answer.check = {{kNodeBox, int32_t(ITriStateControlData::kUnselected)}};
    answer.press = kCancelButtonWidgetID;
    script.Expect(answer);
    steps = cmds->GetUndoCount();
    Tool()->DisplayOptions();
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    EXPECT_TRUE(stroke->IsEnabled());

    // A Japanese interface shows the two Japanese groups too.
    m_host.SetFeatureSet(kJapaneseFeatureSet);
    answer.press = kCancelButtonWidgetID;
    answer.check.clear();
    script.Expect(answer);
    Tool()->DisplayOptions();
    // The interface is set back before the checks, so a failing one cannot leave the host
    // Japanese. The two added groups bring 2 nodes and 20 rows, which makes 72, and they come
    // after the 50 already known.
    m_host.SetFeatureSet(kRomanFeatureSet);
    const std::vector<std::string> japanese = Boxes(script.Transcripts().back());
    ASSERT_EQ(japanese.size(), boxes.size() + 2 + 11 + 9);
    EXPECT_EQ(japanese[boxes.size()], "[x] &Japanese Character Settings");
    EXPECT_EQ(japanese.back(), "[x] Use Centered Leading") << "a key without a translation is shown as it is";
}

// The dialog made but not run: its tree built and its boxes' observers
// attached as an open dialog has them, the boxes clicked one by one.
class ColorsipDialogTest : public ColorsipTest {
protected:
    // The order matters: the fields are filled in first and the observers attached afterwards, so
    // filling the boxes is not taken for clicks by the user. The tree is looked up last, on the
    // dialog's panel.
    ColorsipDialogTest()
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        m_dialog = InterfacePtr<IDialog>(dialogs->CreateNewDialog(RsrcSpec{0, kColorsipPluginID, 501, 3006}, IDialogMgr::kModal));
        m_controller = InterfacePtr<IDialogController>(m_dialog, IDialogController::kDefaultIID);
        m_controller->InitializeFields();
        InterfacePtr<IControlView> view(m_dialog, IControlView::kDefaultIID);
        vistrel::AttachWidgetObservers(view, true);
        m_tree = InterfacePtr<vistrel::ITreeViewMgr>(m_dialog->GetDialogPanel()->FindWidget(WidgetID(0xbb2c)),
                                                     vistrel::ITreeViewMgr::kDefaultIID);
    }
    ~ColorsipDialogTest() override
    {
        // The observers are detached while the dialog is still held. The members are released only
        // after this body has run.
        InterfacePtr<IControlView> view(m_dialog, IControlView::kDefaultIID);
        vistrel::AttachWidgetObservers(view, false);
    }
    // The check box of the n-th node shown.
    InterfacePtr<ITriStateControlData> Box(int32_t n)
    {
        // Looking up the box's id on the whole tree would not say which node is meant, as all
        // nodes use the same one. So the n-th node is taken first and the box is then looked up
        // inside it.
        InterfacePtr<IPanelControlData> nodes(m_tree, IPanelControlData::kDefaultIID);
        InterfacePtr<IPanelControlData> node(nodes->GetWidget(n), IPanelControlData::kDefaultIID);
        return InterfacePtr<ITriStateControlData>(node ? node->FindWidget(kNodeBox) : nullptr,
                                                  ITriStateControlData::kDefaultIID);
    }
    void Click(int32_t n, bool on)
    {
        // The last argument makes the change be announced, which is what runs the box's observer
        // as a real click would. A silent change would alter the box and leave the group copy as
        // it was.
        Box(n)->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue);
    }
    ITriStateControlData::State StateOf(int32_t n) { return Box(n)->GetState(); }
    // The dialog has the same group interfaces as the tool, under the same IIDs. They are separate
    // objects, so these copies can be compared with the tool's groups from Group.
    InterfacePtr<IColorsipGroupPrefs> Copy(ZelIID iid) { return InterfacePtr<IColorsipGroupPrefs>(m_dialog, iid); }

    InterfacePtr<IDialog> m_dialog;
    InterfacePtr<IDialogController> m_controller;
    InterfacePtr<vistrel::ITreeViewMgr> m_tree;
};

// Nodes as shown: 0 stroke (rows 1-11), 12 fill (13-15), 16 character
// (17 the style row, 18 Font, 19 Size, ...).
TEST_F(ColorsipDialogTest, BoxesEditTheDialogsCopiesAndTheToolKeepsItsOwnUntilOK)
{
    ASSERT_TRUE(m_tree);
    EXPECT_EQ(m_tree->CountNodes(), 50);
    InterfacePtr<IColorsipGroupPrefs> chars = Copy(IID_ICOLORSIPCHARACTERGROUP);
    // A row turned off, then the group off and on again: the defaults come
    // back, that row among them.
    Click(19, false);
    EXPECT_FALSE(chars->IsRowOn(WidgetID(0xba03)));
    EXPECT_EQ(StateOf(16), ITriStateControlData::kUnknown);
    Click(16, false);
    EXPECT_EQ(chars->CountClasses(), 0);
    EXPECT_FALSE(chars->IsEnabled());
    EXPECT_FALSE(chars->GetStyleFlag());
    EXPECT_EQ(StateOf(18), ITriStateControlData::kUnselected) << "the rows are shown again";
    Click(16, true);
    EXPECT_EQ(chars->CountClasses(), 39);
    EXPECT_TRUE(chars->GetStyleFlag());
    EXPECT_EQ(StateOf(19), ITriStateControlData::kSelected);
    EXPECT_EQ(StateOf(16), ITriStateControlData::kSelected);

    // A row of a disabled group enables it; the group is mixed until all
    // its rows are on.
    InterfacePtr<IColorsipGroupPrefs> stroke = Copy(IID_ICOLORSIPSTROKEGROUP);
    // Turning the group off leaves it with no classes, so the Weight row is the only one in it
    // afterwards. Its one class, 0x6e65, is what the tool is found to have after OK.
    Click(0, false);
    Click(4, true); // Weight
    EXPECT_TRUE(stroke->IsEnabled());
    EXPECT_EQ(stroke->CountClasses(), 1);
    EXPECT_EQ(StateOf(0), ITriStateControlData::kUnknown);
    EXPECT_EQ(StateOf(4), ITriStateControlData::kSelected);

    // Every row of a group off: still enabled, empty, shown unchecked.
    InterfacePtr<IColorsipGroupPrefs> fill = Copy(IID_ICOLORSIPFILLGROUP);
    // Switching off the rows one by one is not the same as unchecking the group: both leave it
    // empty, but here it stays enabled. The box shows unchecked and not mixed, since no row is on.
    for (int32_t n : {13, 14, 15})
        Click(n, false);
    EXPECT_TRUE(fill->IsEnabled());
    EXPECT_EQ(fill->CountClasses(), 0);
    EXPECT_EQ(StateOf(12), ITriStateControlData::kUnselected);

    // The tool's groups are untouched until OK.
    EXPECT_EQ(Group(IID_ICOLORSIPFILLGROUP)->CountClasses(), 3);
    m_controller->ApplyFields(kOKButtonWidgetID);
    EXPECT_EQ(Group(IID_ICOLORSIPFILLGROUP)->CountClasses(), 0);
    EXPECT_TRUE(Group(IID_ICOLORSIPFILLGROUP)->IsEnabled());
    EXPECT_EQ(Classes(Group(IID_ICOLORSIPSTROKEGROUP)), (std::vector<uint32_t>{0x6e65}));
    EXPECT_FALSE(Group(IID_ICOLORSIPSTROKEGROUP)->GetStyleFlag()) << "stroke and fill are sent without a style flag";
    // After OK there are no nodes left, so Box, Click and StateOf can no longer be used. Any check
    // on the boxes has to come before ApplyFields.
    EXPECT_EQ(m_tree->CountNodes(), 0) << "the tree drops its nodes";
}

} // namespace
} // namespace colorsip
