// Font family and font style boxes in a headless text panel over the
// system's DejaVu families and a family the document names but the system
// lacks: the menus, what each box shows for one, mixed and missing values,
// and typed or chosen names that become one undo step over the selection.
#include "Shared/Quillet/FontObservers.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/TextTargets.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/PlugIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Each fixture starts a host of its own, so the tests' numbers serve here
// as in the other fixtures.
constexpr ClassID kServedPanelBoss{0x7f0ac};
// Class ids and implementation ids are separate types, so one number can serve both a boss and the
// implementation that sits on it.
constexpr ImplementationID kPanelServerImpl{0x7f0ac};
constexpr ClassID kFamilyBoxBoss{0x7f0ad};
constexpr ImplementationID kFamilyObserverImpl{0x7f0ad};
constexpr ClassID kStyleBoxBoss{0x7f0ae};
constexpr ImplementationID kStyleObserverImpl{0x7f0ae};
// The tests need a name the system does not have. If a family of this name were installed, it
// would be shown without brackets and the style box would not be disabled for it.
const char* const kMissing = "Quillet Absent Sans";

// Fixes the interface id the base class takes, so the constructor needs a boss alone, like those
// of the two observers registered beside it.
class CPanelServer final : public CTextTargetServer {
public:
    explicit CPanelServer(IZelUnknown* boss) : CTextTargetServer(boss, IID_ITEXTTARGETSERVER) {}
};

// Registers implementations first, then the panel class and the two box classes that refer to
// them. The strings returned by the Class calls are joined, so a text from any of them reaches the
// caller.
std::string RegisterPanel(host::HostRegistrar& r)
{
    r.Implementation<CPanelServer>(kPanelServerImpl);
    r.Implementation<CFontFamilyObserver>(kFamilyObserverImpl);
    r.Implementation<CFontStyleObserver>(kStyleObserverImpl);
    r.Implementation<CTextAttrBindingData>(kTextAttrBindingDataImpl);
    // Open queries the server and the box observers under these two ids but holds them as
    // IObserver, so both ids are declared to be of that interface type.
    r.InterfaceType(IID_ITEXTTARGETSERVER, IObserver::kDefaultIID);
    r.InterfaceType(IID_ITEXTTARGETOBSERVER, IObserver::kDefaultIID);
    const uint32_t view = IControlView::kDefaultIID.Get(), subject = ISubject::kDefaultIID.Get();
    std::string e = r.Class(kServedPanelBoss, kInvalidClass,
                            {{view, 0xfe5d}, {IPanelControlData::kDefaultIID.Get(), 0xfe5b}, {subject, 0x12d},
                             {IID_ITEXTTARGETSERVER.Get(), kPanelServerImpl.Get()}});
    // Both boxes get the same set of interfaces and differ just in class id and observer. Each
    // carries the edit, the drop-down list and a subject, which Type, Menu and the observers work
    // through.
    for (auto [cls, observer] : {std::pair{kFamilyBoxBoss, kFamilyObserverImpl}, {kStyleBoxBoss, kStyleObserverImpl}})
        e += r.Class(cls, kInvalidClass,
                     {{view, 0xfe5d}, {ITextControlData::kDefaultIID.Get(), 0xfe5c},
                      {IDropDownListController::kDefaultIID.Get(), 0xfeed}, {subject, 0x12d},
                      {ITextAttrBindingData::kDefaultIID.Get(), kTextAttrBindingDataImpl.Get()},
                      {IID_ITEXTTARGETOBSERVER.Get(), observer.Get()}});
    return e;
}

// Holds a document with eight characters in four differently set runs, and the panel with its two
// boxes. SetUp makes the text alone; a test calls Open itself, so it can choose whether the
// selection exists before the panel or comes after it.
class FontObserversTest : public host::fixtures::HostDocumentTest {
protected:
    FontObserversTest() : HostDocumentTest({RegisterPanel}) {}
    void SetUp() override
    {
        gPlugInHost = m_host.HostObject(); // the library runs in this binary, not in a loaded plug-in
        InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
        // Must be set before the SetFont calls below, because Family looks up the family ids
        // through it.
        m_families = InterfacePtr<IFontFamilyList>(m_db, document->GetDocWorkSpace(), IFontFamilyList::kDefaultIID);
        ASSERT_TRUE(m_families);
        InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
        // The menus and remapped styles the tests expect come from these two families, so without
        // them SetUp stops here instead of letting each test fail on its own.
        ASSERT_TRUE(fonts->FamilyExists("DejaVu Sans", -1) && fonts->FamilyExists("DejaVu Serif", -1))
            << "fonts-dejavu-core";
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(u"abcdefgh"));
        // Ranges are half-open, so these four calls cover characters 0 to 7 without overlap. A
        // selection of 1..3 therefore takes one character of Sans Book and one of Serif Bold, the
        // mixed case.
        SetFont(0, 2, "DejaVu Sans", "Book");
        SetFont(2, 4, "DejaVu Serif", "Bold");
        SetFont(4, 6, kMissing, "Regular");
        SetFont(6, 8, "DejaVu Sans", "Bold");
    }
    // Takes the panel down in the reverse of the order Open builds it: box observers detach while
    // the boxes, the panel and the server still exist, then the server detaches, and the widgets
    // are released last.
    void TearDown() override
    {
        for (auto& observer : m_observers)
            observer->AutoDetach();
        m_observers.clear();
        // The server is null when SetUp stopped at a failed assertion, since TearDown still runs
        // then and Open was not reached.
        if (m_server)
            m_server->AutoDetach();
        m_server = InterfacePtr<IObserver>();
        m_boxes.clear();
        m_panel = InterfacePtr<IControlView>();
        m_model = InterfacePtr<ITextModel>();
        m_families = InterfacePtr<IFontFamilyList>();
        // Cleared after the interface pointers above are released, so the library still has its
        // host while those objects go away.
        gPlugInHost = nullptr;
    }
    // Also used for kMissing, so it has to give an id for a family that is not installed; SetFont
    // stores that id in the text like any other.
    UID Family(const char* name) { return m_families->GetFontFamilyUID(name, 1); }
    // Puts family and style on the characters from start up to but not including end, in one
    // command. The command takes a length, so SetFont(2, 4, ...) passes 2 characters from position
    // 2. Axes are 16.16 fixed-point design values. A failed assertion leaves this helper but does
    // not end the calling test.
    void SetFont(int32_t start, int32_t end, const char* family, const char* style, std::vector<int32_t> axes = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(m_model, start, end - start, 0, 0));
        InterfacePtr<ITextAttrUID> uid(static_cast<ITextAttrUID*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        uid->Set(Family(family));
        InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        face->Set(style, axes);
        // The list belongs to the command, so cmd has to stay alive while the two attributes are
        // put into it, and both must be in before the command is processed.
        AttributeBossList* list = InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList();
        list->ApplyAttribute(uid);
        list->ApplyAttribute(face);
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
    // The panel follows the selection: selecting again shows text changed
    // under it.
    void Reselect(int32_t start, int32_t end)
    {
        // Selecting the whole text first makes the second call a real change even when start..end
        // is already selected. This does not help for 0..8 itself, where both calls name the same
        // range.
        Select(0, 8);
        Select(start, end);
    }
    // The order matters: the server is attached before a box exists, and each box joins the panel
    // before its own observer attaches, so an observer finds its widget already inside a served
    // panel.
    void Open()
    {
        m_panel = InterfacePtr<IControlView>(static_cast<IControlView*>(CreateObject(kServedPanelBoss, IControlView::kDefaultIID)));
        m_server = InterfacePtr<IObserver>(m_panel, IID_ITEXTTARGETSERVER);
        m_server->AutoAttach();
        // The order of this list fixes the positions in m_boxes and m_observers: the family box is
        // 0 and the style box 1, as kFamilyBox and kStyleBox expect.
        for (ClassID cls : {kFamilyBoxBoss, kStyleBoxBoss}) {
            m_boxes.emplace_back(static_cast<IControlView*>(CreateObject(cls, IControlView::kDefaultIID)));
            InterfacePtr<IPanelControlData>(m_panel, IPanelControlData::kDefaultIID)->AddWidget(m_boxes.back());
            m_observers.emplace_back(m_boxes.back(), IID_ITEXTTARGETOBSERVER);
            m_observers.back()->AutoAttach();
        }
    }
    std::string Edit(size_t box)
    {
        return InterfacePtr<ITextControlData>(m_boxes[box], ITextControlData::kDefaultIID)->GetString().GetPlatformString();
    }
    std::vector<std::string> Menu(size_t box)
    {
        InterfacePtr<IDropDownListController> list(m_boxes[box], IDropDownListController::kDefaultIID);
        std::vector<std::string> items;
        for (int32_t n = 0; n < list->Count(); ++n)
            items.push_back(list->GetItem(n).GetPlatformString());
        return items;
    }
    // Acts like a user's commit: the text goes into the edit first and the change is announced
    // after it, because the observer reads the edit when it is told.
    void Type(size_t box, const char* text)
    {
        InterfacePtr<ITextControlData>(m_boxes[box], ITextControlData::kDefaultIID)->SetString(text);
        InterfacePtr<ISubject>(m_boxes[box], ISubject::kDefaultIID)->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    }
    // The family and style at a character, "family/style".
    std::string FontAt(int32_t i)
    {
        // Reads the character's own overrides, which is where SetFont and the boxes put their
        // values. After SetUp, FontAt(0) gives "DejaVu Sans/Book"; a part with no override is
        // given as "-".
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        const AttributeBossList* overrides = chars->GetOverrides(i);
        InterfacePtr<ITextAttrUID> uid(static_cast<ITextAttrUID*>(overrides->QueryByClassID(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(overrides->QueryByClassID(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        // The attribute holds just an id, which has meaning within m_db; the family object found
        // there supplies the name, also for a family that is not installed.
        InterfacePtr<IFontFamily> family(uid ? InterfacePtr<IFontFamily>(m_db, uid->Get(), IFontFamily::kDefaultIID)
                                             : InterfacePtr<IFontFamily>());
        return (family ? family->GetFamilyName().GetPlatformString() : "-") + "/" +
               (face ? face->GetStyleName().GetPlatformString() : "-");
    }

    InterfacePtr<IFontFamilyList> m_families;
    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<IControlView> m_panel;
    InterfacePtr<IObserver> m_server;
    std::vector<InterfacePtr<IControlView>> m_boxes;
    // Runs parallel to m_boxes: entry n is the observer on box n. The pointers are kept so that
    // TearDown can detach them.
    std::vector<InterfacePtr<IObserver>> m_observers;
};

constexpr size_t kFamilyBox = 0, kStyleBox = 1;

TEST_F(FontObserversTest, TheFamilyMenuListsInstalledFamiliesThenTheDocumentsMissingOnes)
{
    Select(0, 2);
    Open();
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    std::vector<std::string> expected;
    // Takes the names in the font manager's own order, without sorting, so the test also checks
    // that the menu keeps that order.
    for (const ZelString& name : fonts->GetFamilyNames())
        expected.push_back(name.GetPlatformString());
    expected.push_back(std::string("[") + kMissing + "]");
    EXPECT_EQ(Menu(kFamilyBox), expected);
    InterfacePtr<CFontFamilyObserver> family(m_boxes[kFamilyBox], IID_ITEXTTARGETOBSERVER);
    // The document has one missing family, at the end of the menu, so the index of the first
    // missing entry equals the number of installed families.
    EXPECT_EQ(family->GetFirstMissingFontEntry(), int32_t(expected.size()) - 1);

    // Installed fonts unchanged: only the missing entries are listed again,
    // and listing them again changes nothing.
    EXPECT_EQ(family->Init(kFalse, m_db), CFontFamilyObserver::kUnchanged);
    // With no document the bracketed entry is taken out, which leaves the installed families; the
    // forced build below has to bring it back.
    EXPECT_EQ(family->Init(kFalse, nullptr), CFontFamilyObserver::kMissingEntriesChanged) << "no document, no missing";
    EXPECT_EQ(Menu(kFamilyBox).size(), expected.size() - 1);
    EXPECT_EQ(family->Init(kTrue, m_db), CFontFamilyObserver::kRebuilt);
    EXPECT_EQ(Menu(kFamilyBox), expected);
}

TEST_F(FontObserversTest, EachBoxShowsTheSelectionsFamilyAndStyle)
{
    Select(0, 2);
    Open();
    const std::string missing = std::string("[") + kMissing + "]";
    const struct {
        int32_t start, end;
        std::string family, style;
        bool styleEnabled;
    } cases[] = {
        {0, 2, "DejaVu Sans", "Book", true},
        {2, 4, "DejaVu Serif", "Bold", true},
        {4, 6, missing, "-", false},                  // a missing family: no styles to choose
        {1, 3, "", "", true},                         // two families, Book and Bold: mixed
        {4, 8, "", "-", false},                       // the first of them missing
        {6, 8, "DejaVu Sans", "Bold", true},
    };
    // All cases run in one open panel, so the changes between them are checked too: 4..6 disables
    // the style box and the mixed 1..3 right after it has to enable it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        Select(c.start, c.end);
        EXPECT_EQ(Edit(kFamilyBox), c.family);
        EXPECT_EQ(Edit(kStyleBox), c.style);
        EXPECT_EQ(bool(m_boxes[kStyleBox]->IsEnabled()), c.styleEnabled);
    }
}

// A target holding several font values, in order (the selection reports
// only its first run's), in the document.
class CFontsTarget final : public BaseTextTarget {
public:
    // Entry n of both vectors comes from pair n. Equal pairs are kept as separate values, so the
    // same family given twice counts as 2; that is how the separator rule is tested with a
    // repeated family.
    CFontsTarget(IDataBase* db, const std::vector<std::pair<UID, const char*>>& fonts)
    {
        (void)SetTargetDataBase(db);
        for (const auto& [uid, style] : fonts) {
            InterfacePtr<ITextAttrUID> family(static_cast<ITextAttrUID*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
            family->Set(uid);
            // Queries the attribute again as IZelUnknown, so the vector holds a reference of its
            // own after the local pointer is gone.
            m_families.emplace_back(family.get(), IID_IZELUNKNOWN);
            InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
            face->Set(style, {});
            m_styles.emplace_back(face.get(), IID_IZELUNKNOWN);
        }
    }
    // There is no edited object behind this target: it answers reads of its font values, and the
    // apply calls report that nothing was done.
    IZelUnknown* QueryTarget(const ZelIID&) override { return nullptr; }
    bool16 ApplyToTarget() override { return kFalse; }
    bool16 ApplyToList(AttributeBossList*) const override { return kFalse; }

protected:
    // Picks the values for an attribute class. Any class other than the two font classes gives
    // null, which the callers turn into a count of 0 and a null attribute.
    const std::vector<InterfacePtr<IZelUnknown>>* Of(const ClassID& cls) const
    {
        return cls == kTextAttrFontUIDBoss ? &m_families : cls == kTextAttrFontStyleBoss ? &m_styles : nullptr;
    }
    int32_t DoCountAttributes(const ClassID& cls) const override { return Of(cls) ? int32_t(Of(cls)->size()) : 0; }
    const IZelUnknown* DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const override
    {
        return Of(cls) && n < int32_t(Of(cls)->size()) ? QueryInterfaceOrNil((*Of(cls))[size_t(n)].get(), iid) : nullptr;
    }

private:
    std::vector<InterfacePtr<IZelUnknown>> m_families, m_styles;
};

TEST_F(FontObserversTest, TheStyleMenuListsEachFamilysStylesWithOneSeparatorBetween)
{
    Select(0, 2);
    Open();
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    // Gives the order the menu is expected to have within one family: sorted by name, with
    // repeated style names listed once. Sorting has to come first, since std::unique drops just
    // neighbouring duplicates.
    auto sorted = [&](const char* family) {
        std::vector<std::string> styles;
        for (const ZelString& s : fonts->GetStyleNames(family))
            styles.push_back(s.GetPlatformString());
        std::sort(styles.begin(), styles.end());
        styles.erase(std::unique(styles.begin(), styles.end()), styles.end());
        return styles;
    };
    std::vector<std::string> expected = sorted("DejaVu Sans");
    expected.push_back("-");
    for (const std::string& s : sorted("DejaVu Serif"))
        expected.push_back(s);
    const UID sans = Family("DejaVu Sans"), serif = Family("DejaVu Serif");

    // The shown style depends on the style class, not the exact name: Book and Regular are both
    // regular, so they are not mixed and the first, Book, is shown. One missing family is enough
    // to reduce the whole menu to "-", even though the other is installed.
    const struct {
        const char* what;
        std::vector<std::pair<UID, const char*>> fonts;
        std::vector<std::string> menu;
        const char* shown;
    } cases[] = {
        {"one family", {{sans, "Bold"}}, sorted("DejaVu Sans"), "Bold"},
        {"the same family twice", {{sans, "Bold"}, {sans, "Bold"}}, sorted("DejaVu Sans"), "Bold"},
        {"two families, mixed styles", {{sans, "Book"}, {serif, "Bold Italic"}}, expected, ""},
        {"two regular styles are one face", {{sans, "Book"}, {serif, "Regular"}}, expected, "Book"},
        {"two bold ones too", {{sans, "Bold"}, {serif, "Bold"}}, expected, "Bold"},
        {"one family missing", {{sans, "Bold"}, {Family(kMissing), "Bold"}}, {"-"}, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFontsTarget target(m_db, c.fonts);
        // Hands the target straight to the observer as the changedBy argument, in place of the
        // panel's server, so the values shown come from the target and not from the selection.
        m_observers[kStyleBox]->Update(kTargetToWidgetChange, nullptr, IID_ITEXTTARGETOBSERVERPROTOCOL, &target);
        EXPECT_EQ(Menu(kStyleBox), c.menu);
        EXPECT_EQ(Edit(kStyleBox), c.shown);
        // The menu of a missing family is the single item "-", so a size of 1 stands for the
        // disabled box; the installed families here give more items.
        EXPECT_EQ(bool(m_boxes[kStyleBox]->IsEnabled()), c.menu.size() > 1);
    }
}

TEST_F(FontObserversTest, AStyleTheMenuLacksIsShownByItsVariantOrInBracketsAndAnInstanceByItsAxes)
{
    Select(0, 2);
    Open();
    // The last case has an empty style name, so the text must come from the axes. Its third value
    // is -196609, just below -3.0 in 16.16: dividing by 65536 toward zero gives -3, while a right
    // shift would round down to -4.
    const struct {
        const char* style;
        std::vector<int32_t> axes;
        const char* shown;
    } cases[] = {
        {"Regular", {}, "Book"},                                 // the family's face of the same class
        {"Bold Italic", {}, "Bold Oblique"},
        {"Heavy", {}, "[Heavy]"},                                // no face of its class
        {"", {400 << 16, 100 << 16, -(3 << 16) - 1}, "400 100 -3"}, // 16.16, truncated toward zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        SetFont(0, 2, "DejaVu Sans", c.style, c.axes);
        Reselect(0, 2);
        EXPECT_EQ(Edit(kStyleBox), c.shown);
    }
}

TEST_F(FontObserversTest, ATypedOrChosenFamilyKeepsOrRemapsTheStyleAsOneUndoStep)
{
    Open();
    Utils<ICmdUtils> cmds;
    const std::string missing = std::string("[") + kMissing + "]";
    // The cases run in order on the same text. "Regular" on 4..6 becomes "Book" because that is
    // the regular face DejaVu Sans has. Typing the bracketed missing name on 0..2 stores it
    // without brackets and keeps Book, as that family has no installed faces to remap to; the two
    // rejected names after it must leave that result alone.
    const struct {
        const char* what;
        int32_t start, end;
        std::string typed;
        std::string font; // at the selection's start, after
        bool step;
    } cases[] = {
        {"the new family has the style", 6, 8, "DejaVu Serif", "DejaVu Serif/Bold", true},
        {"regular remapped to the family's regular", 4, 6, "DejaVu Sans", "DejaVu Sans/Book", true},
        {"italic remapped to oblique", 2, 4, "DejaVu Sans", "DejaVu Sans/Bold", true},
        {"a missing family typed as shown", 0, 2, missing, std::string(kMissing) + "/Book", true},
        {"an unknown name", 0, 2, "No Such Family", "", false},
        {"one bracket is no pair", 0, 2, "[", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.start, c.end);
        const std::string before = FontAt(c.start);
        // Read after Select, so the difference measured below belongs to the typed name alone.
        const int32_t steps = cmds->GetUndoCount();
        Type(kFamilyBox, c.typed.c_str());
        EXPECT_EQ(FontAt(c.start), c.step ? c.font : before);
        // The range is half-open, so end - 1 is the last selected character; comparing it with the
        // first shows that the edit went beyond the start of the selection.
        EXPECT_EQ(FontAt(c.end - 1), FontAt(c.start)) << "the whole selection";
        EXPECT_EQ(cmds->GetUndoCount(), steps + (c.step ? 1 : 0));
    }

    // Replaces the missing family that the cases above left on 0..2. Reselect is needed because
    // the selection itself has not moved and the boxes would not be known to show the new font.
    SetFont(0, 2, "DejaVu Sans", "Oblique");
    Reselect(0, 2);
    const std::vector<std::string> menu = Menu(kFamilyBox);
    const auto serif = std::find(menu.begin(), menu.end(), "DejaVu Serif");
    // Has to stop the test when the name is not found, because the iterator is turned into the
    // menu index below.
    ASSERT_NE(serif, menu.end());
    const int32_t steps = cmds->GetUndoCount();
    InterfacePtr<IDropDownListController>(m_boxes[kFamilyBox], IDropDownListController::kDefaultIID)
        ->Select(int32_t(serif - menu.begin()), kTrue);
    EXPECT_EQ(FontAt(0), "DejaVu Serif/Italic") << "chosen from the menu; oblique becomes the italic";
    EXPECT_EQ(Edit(kFamilyBox), "DejaVu Serif");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    // Family and style were changed together in one step, so a single undo must bring back both.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(FontAt(0), "DejaVu Sans/Oblique");
}

TEST_F(FontObserversTest, ATypedStyleLosesOnePairOfBrackets)
{
    Open();
    Select(0, 2);
    Utils<ICmdUtils> cmds;
    // Each case starts from the font the one before left. "[[Book]]" loses one pair and is stored
    // as the style name "[Book]", though the family has no such face. "[]" leaves an empty name
    // after stripping, so nothing is applied and "[Book]" stays with no undo step.
    const struct {
        const char* typed;
        const char* font;
        bool step;
    } cases[] = {
        {"Bold", "DejaVu Sans/Bold", true},
        {"[Oblique]", "DejaVu Sans/Oblique", true},
        {"[[Book]]", "DejaVu Sans/[Book]", true},
        {"[]", "DejaVu Sans/[Book]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int32_t steps = cmds->GetUndoCount();
        Type(kStyleBox, c.typed);
        EXPECT_EQ(FontAt(0), c.font);
        EXPECT_EQ(cmds->GetUndoCount(), steps + (c.step ? 1 : 0));
    }
}

} // namespace
} // namespace quillet
