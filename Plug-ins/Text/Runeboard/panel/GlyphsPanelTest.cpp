// The Glyphs panel loaded into a host with a story set in the panel's test
// font (feaLib-built: small capitals, two stylistic alternates of S, figure
// styles, a ligature): opened from the Type menu, driven by pointer events
// at window points, read back as the story's text, the grid's list and the
// pixels drawn through an offscreen port.
#include "Plug-ins/Text/Runeboard/panel/GlyphsPanel.h"

#include "Plug-ins/Text/Runeboard/GlyphInfo.h"
#include "Plug-ins/Text/Runeboard/GlyphsPanelModel.h"

#include "Platform/Blitwell/testing/Goldens.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Md/Clock.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/PlugInResources.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/ScrollBars.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace runeboard {
namespace {

// The glyph order the test fonts are written in.
enum Glyph : int32_t { kA = 2, kSmallA = 3, kSmallACaps = 4, kS = 5, kSSalt1 = 6, kSSalt2 = 7, kOne = 8, kOrn = 16 };
// Cell positions in this file are window points, so this is added to a grid row's offset to reach
// the window and taken off again where a call wants a point relative to the grid.
constexpr int32_t kGridTop = kFontRowHeight + kShowRowHeight; // the grid's top in the window

// Each test gets its own temporary folder, clock, host and document, with the story "aS1" set in
// the test font. m_panel stays empty until Open() is called, so the helpers that reach a widget or
// the panel's data need Open() first.
class GlyphsPanelTest : public ::testing::Test {
protected:
    // googletest runs this once for each suite, not for each test. AlternateFormsTest inherits it,
    // so it runs again when that suite starts in the same process.
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(GLYPH_PANEL_FONTS);
        fontrel::FontSetGeneration(true);
    }
    // The CJK attributes' plug-in is loaded first when asked for.
    explicit GlyphsPanelTest(const char* before = nullptr)
    {
        // The path is set before the host starts and replaces any inherited value. It lies in this
        // test's own folder, so tests don't share a workspace file.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // Time stands still from here until a test calls m_clock.Advance, which makes the 499 and
        // 500 ms holds exact instead of dependent on the machine's speed.
        md::SetClock(&m_clock);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        if (before) {
            // Both plug-ins are loaded before StartUp, and this one ahead of Runeboard. The order
            // matters to AlternateFormsTest, which checks the menu names with the other plug-in's
            // strings looked in first.
            const host::LoadResult first = m_host.LoadPlugIn(before);
            EXPECT_TRUE(first.ok) << first.error;
        }
        const host::LoadResult r = m_host.LoadPlugIn(RUNEBOARD_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        // The story is made straight on the database inside a transaction, not through a command.
        // Tests therefore compare undo counts with a count they took themselves rather than with
        // zero.
        m_db->BeginTransaction("Story");
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        // Three characters go in, but the model's total length is one more than its text, which is
        // why the reading loops below stop at i + 1 < TotalLength().
        m_model->Insert(0, WideString(u"aS1"));
        m_db->EndTransaction();
        // Needs m_db, m_document and m_model, so it follows the story. A fatal assertion inside it
        // returns from SetFont alone, and the constructor carries on.
        SetFont(0, 3, "Glyph Panel Test");
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        m_actions = InterfacePtr<IActionManager>(app, IActionManager::kDefaultIID);
    }
    ~GlyphsPanelTest() override
    {
        // The teardown runs from the outside in: the panel is hidden while the host is still up,
        // the interface pointers are dropped before the document closes, and the host shuts down
        // last.
        if (m_panel)
            Utils<IPaletteUtils>()->HidePalette(m_panel);
        m_panel = {};
        m_actions = {};
        m_model = {};
        // Closed only when New gave a document, so a failed setup can still be torn down.
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        m_handler = {};
        m_host.ShutDown();
        // The clock is a member of this fixture and dies after the destructor's body, so the
        // global pointer to it is cleared first.
        md::SetClock(nullptr);
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Applies a family and the style "Regular" to the characters [start, end) in one command, so
    // the two change together and undo together.
    void SetFont(int32_t start, int32_t end, const char* family)
    {
        InterfacePtr<IDocument> document(m_document, IDocument::kDefaultIID);
        InterfacePtr<IFontFamilyList> families(m_db, document->GetDocWorkSpace(), IFontFamilyList::kDefaultIID);
        // The command takes a start and a length, not an end: SetFont(0, 3) passes 0 and 3, while
        // a range of 1 to 3 would pass 1 and 2.
        InterfacePtr<ICommand> cmd(Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(m_model, start, end - start, 0, 0));
        InterfacePtr<ITextAttrUID> uid(static_cast<ITextAttrUID*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        uid->Set(families->GetFontFamilyUID(family, 1));
        InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        face->Set("Regular", {});
        AttributeBossList* list = InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList();
        list->ApplyAttribute(uid);
        list->ApplyAttribute(face);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // Selects the characters [start, end) of the story. In "aS1", (0, 1) is the "a", (1, 2) the
    // "S" and (2, 3) the "1".
    void Select(int32_t start, int32_t end)
    {
        InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(RangeData{start, end, 0}, m_story));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // Opens the panel by its menu action, as a user would, and keeps it in m_panel. A failed
    // assertion leaves only this method, so the calling test goes on with an empty m_panel.
    void Open()
    {
        ASSERT_TRUE(m_actions->PerformAction(kInsertGlyphsActionID));
        m_panel = InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(kGlyphsPanelWidgetID));
        ASSERT_TRUE(m_panel);
        // Shown: drawn once, as a user sees it before pointing at it.
        vistrel::GraphicsPort port = vistrel::GraphicsPort::ForWidget(m_panel);
        m_panel->Draw(port);
    }
    // Each call makes a new interface pointer. References taken through it, such as GetMetrics(),
    // outlive that temporary because m_panel still holds the panel.
    InterfacePtr<IGlyphsPanelData> Panel() { return InterfacePtr<IGlyphsPanelData>(m_panel, IGlyphsPanelData::kDefaultIID); }
    IControlView* Widget(WidgetID id) { return vistrel::FindWidgetBelow(m_panel, id); }
    IControlView* Grid() { return Widget(kGlyphGridWidgetID); }
    // The window point at the centre of a visible cell of the grid.
    ZelPoint Cell(int32_t row, int32_t column)
    {
        // With cells of 32, Cell(0, 2) is x = 2 * 32 + 16 = 80 and y = kGridTop + 16. The panel is
        // taken to stand at the window's origin; a test that moves it must add the offset.
        const double cell = Panel()->GetMetrics().GetCellSize();
        return ZelPoint{column * cell + cell / 2, kGridTop + row * cell + cell / 2};
    }
    // The visible cell of a glyph of the list (the first row shown 0).
    ZelPoint CellOf(int32_t glyph)
    {
        // The glyph must be in the current list and its row in view, since neither is checked.
        // Glyph 5 in a list that starts at glyph 1 has index 4, which in six columns is row 0,
        // column 4. The first row shown is taken off so that the point is right after scrolling.
        const int32_t index = Panel()->GetGlyphSet().IndexOf(glyph);
        const int32_t columns = Panel()->GetMetrics().GetColumns();
        return Cell(index / columns - Panel()->GetFirstRow(), index % columns);
    }
    std::vector<std::string> Items(WidgetID id)
    {
        // A missing menu gives an empty list, so a test fails on its own comparison instead of on
        // a null pointer.
        InterfacePtr<IDropDownListController> menu(Widget(id), IDropDownListController::kDefaultIID);
        std::vector<std::string> items;
        for (int32_t n = 0; menu && n < menu->Count(); ++n)
            items.push_back(menu->GetItem(n).GetPlatformString());
        return items;
    }
    void Pick(WidgetID id, const std::string& item)
    {
        // Chooses by the item's text because the feature items depend on the font and have no
        // fixed index. An absent item fails here and leaves the menu's choice as it was.
        InterfacePtr<IDropDownListController> menu(Widget(id), IDropDownListController::kDefaultIID);
        const std::vector<std::string> items = Items(id);
        const auto at = std::find(items.begin(), items.end(), item);
        ASSERT_NE(at, items.end()) << item;
        menu->Select(int32_t(at - items.begin()), kTrue);
    }
    void TypeFamily(const char* family)
    {
        // Stands in for typing. The string is set first and the change announced after it, so that
        // an observer of the box reads the new name.
        IControlView* box = Widget(kGlyphsFontFamilyWidgetID);
        InterfacePtr<ITextControlData>(box, ITextControlData::kDefaultIID)->SetString(family);
        InterfacePtr<ISubject>(box, ISubject::kDefaultIID)->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    }
    std::string EditText(WidgetID id)
    {
        return InterfacePtr<ITextControlData>(Widget(id), ITextControlData::kDefaultIID)->GetString().GetPlatformString();
    }
    std::u16string Text()
    {
        // Leaves out the model's last position, which is not part of the text: for "aS1" the total
        // length is 4 and i runs from 0 to 2.
        std::u16string text;
        for (int32_t i = 0; i + 1 < m_model->TotalLength(); ++i)
            text.push_back(m_model->GetChar(i));
        return text;
    }
    std::vector<int32_t> Listed()
    {
        // A copy in grid order, so it can be held while the panel goes on to build another list.
        std::vector<int32_t> glyphs;
        for (int32_t i = 0; i < Panel()->GetGlyphSet().GetCount(); ++i)
            glyphs.push_back(Panel()->GetGlyphSet().GetGlyph(i));
        return glyphs;
    }
    InterfacePtr<IControlView> Popup()
    {
        // Asked for afresh on each call and empty while no pop-up is open, so the tests use the
        // result as a yes or no.
        return InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(kAlternatesPopupWidgetID));
    }
    using Image = decltype(std::declval<host::DataBase&>().StoredImage());
    Image Stored()
    {
        // Changes still held in memory are written back before the image is taken; without that,
        // two images could differ or agree for reasons other than the document's content.
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }
    // A widget drawn at its window place into an offscreen on white.
    blitwell_testing::RGBImage Render(IControlView* widget, int32_t width, int32_t height)
    {
        // The image has to span the window from its origin to the widget's far edge, not just the
        // widget's own size. The panel at the origin fits in 207 by 107, but the pop-up needs the
        // whole screen.
        blitwell_testing::RGBImage image;
        image.width = width;
        image.height = height;
        // Three bytes a pixel with no padding between rows, which is the width * 3 row length
        // given to Create. At a width of 207 a row is 621 bytes. The fill of 255 is the white that
        // undrawn pixels keep.
        image.rgb.assign(size_t(width) * size_t(height) * 3, 255);
        InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
        if (!offscreen || !offscreen->Create(image.rgb.data(), width, height, width * 3, 3))
            return {};
        vistrel::GraphicsPort port = vistrel::GraphicsPort::ForWidget(widget);
        port.SetDevice(offscreen->GetPort());
        widget->Draw(port);
        // Drawing is finished before the pixels are handed back, and the port's recorded
        // operations are kept so that a test can check what was drawn as well as how it looks.
        offscreen->Finish();
        m_drawn = port.Operations();
        return image;
    }
    // How many pixels of a rectangle are dark (each channel below 100).
    static int32_t DarkPixels(const blitwell_testing::RGBImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // The right and bottom edges are excluded. All three channels must be dark, so a coloured
        // background with one channel at 100 or above is not counted as ink.
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                n += image.At(x, y, 0) < 100 && image.At(x, y, 1) < 100 && image.At(x, y, 2) < 100;
        return n;
    }

    // Sets the alternate form of the characters [start, end).
    void SetForm(int32_t start, int32_t end, int32_t form)
    {
        // Form 0 is applied as a value like the others, not as a removal, so Forms() afterwards
        // shows "0" and not "-". The attribute comes from the plug-in AlternateFormsTest loads,
        // and only that suite calls this.
        InterfacePtr<ICommand> cmd(Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(m_model, start, end - start, 0, 0));
        InterfacePtr<IAlternateGlyphAttr> value(
            static_cast<IAlternateGlyphAttr*>(CreateObject(kAlternateGlyphAttrBoss, IAlternateGlyphAttr::kDefaultIID)));
        value->SetForm(form);
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(value);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // The forms of the story's characters, "-" where none is set.
    std::string Forms()
    {
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::string out;
        for (int32_t i = 0; i + 1 < m_model->TotalLength(); ++i) {
            // A character may have no override list, or a list without this attribute; both give
            // "-". One that carries form 0 gives "0", so the two cases stay apart in the result.
            const AttributeBossList* list = chars->GetOverrides(i);
            InterfacePtr<IAlternateGlyphAttr> form(
                list ? static_cast<IAlternateGlyphAttr*>(list->QueryByClassID(kAlternateGlyphAttrBoss, IAlternateGlyphAttr::kDefaultIID))
                     : nullptr);
            out += form ? std::to_string(form->GetForm()) : "-";
        }
        return out;
    }
    // The menu states of the eight alternate-form commands, in menu order.
    std::string FormStates()
    {
        // One digit for each command, 3 for a ticked one and 1 for one that is not. "1113111"
        // therefore has the fourth, JIS 83, ticked.
        std::string out;
        for (ActionID action : {kTraditionalFormsActionID, kExpertFormsActionID, kJIS78FormsActionID, kJIS83FormsActionID,
                                kHalfWidthFormsActionID, kThirdWidthFormsActionID, kQuarterWidthFormsActionID})
            out += std::to_string(m_actions->UpdateActionState(action, nullptr));
        return out;
    }

    // Members are destroyed in reverse order, so the folder and the clock, declared before the
    // host, outlive it.
    win32::TempFolder m_folder;
    md::TestClock m_clock{100000};
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
    // Not owned: it is the document's database and is good only until the destructor closes the
    // document.
    IDataBase* m_db = nullptr;
    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<IActionManager> m_actions;
    InterfacePtr<IControlView> m_panel;
    // The operations of the latest Render(); each call replaces them.
    std::vector<std::string> m_drawn;
};

TEST_F(GlyphsPanelTest, OpensOnTheSelectionsFontWithItsFeaturesInTheShowMenu)
{
    Select(0, 1); // "a"
    Open();
    // Six columns of 32 make 192, and 15 more stand beside them, the same 15 the resize test adds
    // to 12 * 16. In the height, 2 * 32 = 64 of the 107 is grid.
    EXPECT_EQ(m_panel->GetWidth(), 207);
    EXPECT_EQ(m_panel->GetHeight(), 107) << "two rows of 32 between the font and Show rows";
    EXPECT_EQ(EditText(kGlyphsFontFamilyWidgetID), "Glyph Panel Test");
    EXPECT_EQ(Panel()->GetFontName().GetPlatformString(), "GlyphPanelTest-Regular");
    // Only the two fixed items at the top, the last item and one feature are checked, so the test
    // font can gain features without breaking this.
    const std::vector<std::string> menu = Items(kShowMenuWidgetID);
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[0], "Alternates for Selection");
    EXPECT_EQ(menu[1], "Entire Font");
    EXPECT_EQ(menu.back(), "Access All Alternates (aalt)");
    EXPECT_NE(std::find(menu.begin(), menu.end(), "Small Capitals (smcp)"), menu.end());

    // The whole font but the missing glyph, the selected character's glyph
    // selected.
    vistrel::GraphicsPort port = vistrel::GraphicsPort::ForWidget(m_panel);
    m_panel->Draw(port);
    // Glyph 0 is the missing glyph, so the list starts at 1 and runs to 17 entries.
    EXPECT_EQ(Listed().size(), 17u);
    EXPECT_EQ(Listed().front(), 1);
    EXPECT_EQ(Panel()->GetSelectedGlyph(), kSmallA);

    // Another character selected: the grid follows it; several characters
    // while the whole font is shown leave the selection alone.
    Select(1, 2);
    // Drawn again after each change of selection and before the panel's state is read, as it would
    // be on screen.
    m_panel->Draw(port);
    EXPECT_EQ(Panel()->GetSelectedGlyph(), kS);
    Select(0, 3);
    m_panel->Draw(port);
    EXPECT_EQ(Panel()->GetSelectedGlyph(), kS);
}

TEST_F(GlyphsPanelTest, ADoubleClickInsertsTheCellsGlyphAsOneUndoStep)
{
    Select(1, 2); // the "S"
    Open();
    Utils<ICmdUtils> cmds;
    // Both the stored bytes and the undo count are taken after the panel is open, so neither
    // includes what opening it did.
    const Image before = Stored();
    const int32_t steps = cmds->GetUndoCount();
    // The small capital goes in for the "S" as "a" with small capitals.
    const ZelPoint at = CellOf(kSmallACaps);
    // A plain click comes first, to show that it moves the grid's selection without touching the
    // story; only the double click that follows inserts.
    vistrel::PressAt(Grid(), at);
    vistrel::ReleaseAt(Grid(), at);
    EXPECT_EQ(Panel()->GetSelectedGlyph(), kSmallACaps) << "a click selects";
    EXPECT_EQ(Text(), u"aS1") << "a click inserts nothing";
    EXPECT_TRUE(vistrel::DoubleClickAt(Grid(), at));
    EXPECT_EQ(Text(), u"aa1");
    // The character and its small capitals feature go in together, so a single Undo has to take
    // back both.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    const Image after = Stored();
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Text(), u"aS1");
    // Comparing stored bytes also catches an attribute left behind, which Text() cannot show.
    EXPECT_TRUE(Stored() == before) << "undone to the stored bytes";
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_TRUE(Stored() == after);

    // Outside the cells, and without a text target, nothing goes in.
    EXPECT_FALSE(vistrel::DoubleClickAt(Grid(), ZelPoint{300, kGridTop + 10}));
    // The application's selection is emptied, so the double click lands on a real cell but has no
    // text to go into. The text stays "aa1", as Redo left it.
    InterfacePtr<ISelectionManager> manager(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    manager->DeselectAll();
    EXPECT_FALSE(vistrel::DoubleClickAt(Grid(), CellOf(kA)));
    EXPECT_EQ(Text(), u"aa1");
}

TEST_F(GlyphsPanelTest, AHeldPressOpensThePopupWhoseReleasedCellGoesIn)
{
    Select(2, 3); // the "1"
    Open();
    const ZelPoint s = CellOf(kS);

    // Released at 499 ms: no pop-up, nothing inserted.
    vistrel::PressAt(Grid(), s);
    // One millisecond short of the hold. Advancing the clock sends no event, so a move follows it
    // to give the grid an occasion to act.
    m_clock.Advance(499);
    vistrel::MoveTo(Grid(), ZelPoint{s.x + 1, s.y});
    EXPECT_FALSE(Popup());
    vistrel::ReleaseAt(Grid(), s);
    EXPECT_EQ(Text(), u"aS1");

    // Held 500 ms: S and its two alternates in one row of three below the
    // cell; released over the last one, that alternate goes in.
    vistrel::PressAt(Grid(), s);
    m_clock.Advance(500);
    vistrel::MoveTo(Grid(), s);
    InterfacePtr<IControlView> popup(Popup());
    ASSERT_TRUE(popup);
    // Three cells of 32 side by side: the pressed glyph and its two alternates.
    EXPECT_EQ(popup->GetWidth(), 96);
    EXPECT_EQ(popup->GetHeight(), 32);
    EXPECT_GT(popup->GetPosition().y, s.y) << "below the pressed cell";
    InterfacePtr<IAlternatesPopupData> data(popup, IAlternatesPopupData::kDefaultIID);
    EXPECT_EQ(data->GetAlternates(), (std::vector<int32_t>{kS, kSSalt1, kSSalt2}));
    // The centre of the third cell: 2 * 32 + 16 = 80 across and 16 down from the pop-up's corner.
    const ZelPoint third{double(popup->GetPosition().x) + 80, double(popup->GetPosition().y) + 16};
    // Moves and the release still go to the grid, where the press began, though the point now lies
    // over the pop-up. The grid passes the position on as the chosen index, here 2.
    vistrel::MoveTo(Grid(), third);
    EXPECT_EQ(data->GetChosen(), 2);
    // The pop-up's drawing: its hovered cell highlighted, a glyph in each cell.
    const blitwell_testing::RGBImage image = Render(popup, kScreenWidth, kScreenHeight);
    const int32_t left = popup->GetPosition().x, top = popup->GetPosition().y;
    // Each cell is inspected 4 pixels in from its edges, a square of 24 by 24, so lines or
    // highlight edges at the border don't count as glyph ink.
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_GT(DarkPixels(image, left + c * 32 + 4, top + 4, left + c * 32 + 28, top + 28), 40) << "cell " << c;
    vistrel::ReleaseAt(Grid(), third);
    EXPECT_FALSE(Popup()) << "closed at the release";
    // The alternate is a form of "S", so the story gets the character "S" in place of the selected
    // "1", and the choice of form is not visible in Text().
    EXPECT_EQ(Text(), u"aSS");

    // Moved off the pop-up before the release: nothing.
    vistrel::PressAt(Grid(), s);
    m_clock.Advance(600);
    vistrel::MoveTo(Grid(), s);
    ASSERT_TRUE(Popup());
    // Far outside both the pop-up and the panel, so the release closes the pop-up with nothing
    // chosen.
    vistrel::MoveTo(Grid(), ZelPoint{600, 600});
    vistrel::ReleaseAt(Grid(), ZelPoint{600, 600});
    EXPECT_FALSE(Popup());
    EXPECT_EQ(Text(), u"aSS");

    // A glyph whose only alternate is itself opens nothing.
    const ZelPoint orn = CellOf(kOrn);
    vistrel::PressAt(Grid(), orn);
    m_clock.Advance(1000);
    vistrel::MoveTo(Grid(), orn);
    EXPECT_FALSE(Popup());
    vistrel::ReleaseAt(Grid(), orn);
}

TEST_F(GlyphsPanelTest, ThePopupOpensAboveACellNearTheScreensBottom)
{
    Select(2, 3);
    Open();
    // Puts the panel's lower edge on the screen's: 1080 - 107 = 973, and 973 + 107 = 1080. That
    // leaves no room below the cell for a 32 high pop-up.
    m_panel->MoveTo({100, kScreenHeight - 107});
    const ZelPoint s = CellOf(kS);
    // CellOf assumes the panel is at the origin, so the panel's new position is added to both
    // coordinates.
    const ZelPoint at{s.x + 100, s.y + kScreenHeight - 107};
    vistrel::PressAt(Grid(), at);
    m_clock.Advance(500);
    vistrel::MoveTo(Grid(), at);
    InterfacePtr<IControlView> popup(Popup());
    ASSERT_TRUE(popup);
    // The pop-up must also keep 5 pixels clear of the screen's bottom, which puts its lower edge
    // at 1075 or higher.
    EXPECT_LE(popup->GetPosition().y + popup->GetHeight(), kScreenHeight - 5);
    EXPECT_LT(popup->GetPosition().y + popup->GetHeight(), at.y) << "above the pressed cell";
    vistrel::ReleaseAt(Grid(), at);
}

TEST_F(GlyphsPanelTest, TheShowMenuChoosesTheListAndFallsBackWhenTheFontLacksTheFeature)
{
    Select(0, 1);
    Open();
    vistrel::GraphicsPort port;
    // The list is rebuilt when the panel is drawn, so each choice is followed by a draw before
    // Listed() is read. This feature yields one glyph in the test font, the small capital of "a".
    Pick(kShowMenuWidgetID, "Small Capitals (smcp)");
    m_panel->Draw(port);
    EXPECT_EQ(Panel()->GetShowMode(), kShowFeature);
    EXPECT_EQ(Listed(), (std::vector<int32_t>{kSmallACaps}));

    Pick(kShowMenuWidgetID, "Alternates for Selection");
    m_panel->Draw(port);
    EXPECT_EQ(Panel()->GetShowMode(), kShowAlternates);
    const std::vector<int32_t> alternates = Listed();
    EXPECT_NE(std::find(alternates.begin(), alternates.end(), kSmallA), alternates.end());
    EXPECT_NE(std::find(alternates.begin(), alternates.end(), kSmallACaps), alternates.end());

    // 'aalt' chosen, then a font without it typed into the family box: the
    // text takes it in one step, and the menu and the grid go back to the
    // whole font.
    Pick(kShowMenuWidgetID, "Access All Alternates (aalt)");
    // Counted after the menu choice, so the one step expected below belongs to the font change
    // alone.
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    TypeFamily("Glyph Panel Plain");
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    m_panel->Draw(port);
    // The box takes the family name, while the panel's data holds the PostScript name of the face.
    EXPECT_EQ(Panel()->GetFontName().GetPlatformString(), "GlyphPanelPlain-Regular");
    const std::vector<std::string> menu = Items(kShowMenuWidgetID);
    EXPECT_EQ(std::find(menu.begin(), menu.end(), "Access All Alternates (aalt)"), menu.end());
    InterfacePtr<IDropDownListController> show(Widget(kShowMenuWidgetID), IDropDownListController::kDefaultIID);
    // Index 1 is "Entire Font", the second of the fixed items, so the menu's own choice is checked
    // as well as the panel's mode.
    EXPECT_EQ(show->GetSelected(), 1);
    EXPECT_EQ(Panel()->GetShowMode(), kShowEntireFont);
    EXPECT_EQ(Listed().size(), 17u);
}

TEST_F(GlyphsPanelTest, ZoomButtonsStepThroughTheCellSizesWithinTheirLimits)
{
    Select(0, 1);
    Open();
    struct Step {
        WidgetID button;
        int32_t cell, columns, rows;
    };
    // Starts from cells of 32 in a grid area of 192 by 64, and whole cells are counted: 192 / 48 =
    // 4 columns and 64 / 48 = 1 row, while at 96 no full row fits and the rows are 0. The doubled
    // entries at 96 and 16 show that a click at either limit changes nothing.
    const Step steps[] = {{kZoomInButtonWidgetID, 48, 4, 1},  {kZoomInButtonWidgetID, 64, 3, 1},
                          {kZoomInButtonWidgetID, 96, 2, 0},  {kZoomInButtonWidgetID, 96, 2, 0},
                          {kZoomOutButtonWidgetID, 64, 3, 1}, {kZoomOutButtonWidgetID, 48, 4, 1},
                          {kZoomOutButtonWidgetID, 32, 6, 2}, {kZoomOutButtonWidgetID, 24, 8, 2},
                          {kZoomOutButtonWidgetID, 16, 12, 4}, {kZoomOutButtonWidgetID, 16, 12, 4}};
    for (const Step& step : steps) {
        EXPECT_TRUE(vistrel::ClickWidget(Widget(step.button)));
        const GridMetrics& metrics = Panel()->GetMetrics();
        EXPECT_EQ(metrics.GetCellSize(), step.cell);
        EXPECT_EQ(metrics.GetColumns(), step.columns) << step.cell;
        EXPECT_EQ(metrics.GetRows(), step.rows) << step.cell;
    }
    // The panel's size: a request held to its limits, snapped to whole cells.
    m_panel->Resize(100, 100);
    // The steps above ended at cells of 16, so the width held to its minimum is again 207.
    EXPECT_EQ(m_panel->GetWidth(), 12 * 16 + 15);
    m_panel->Resize(2000, 2000);
    // The limit is 1000, with up to one cell of 16 allowed for the snapping.
    EXPECT_LE(m_panel->GetWidth(), 1000 + 16);
    EXPECT_LE(m_panel->GetHeight(), 1000 + 16);
}

TEST_F(GlyphsPanelTest, TheGridIsDrawnThroughTheHostPort)
{
    Select(0, 1);
    Open();
    const blitwell_testing::RGBImage image = Render(m_panel, 207, 107);
    // The selected glyph's cell on the highlight colour, its glyph in white
    // or black; every listed cell of the first row holds ink.
    InterfacePtr<vistrel::IInterfaceColors> colours(m_host.HostObject(), vistrel::IInterfaceColors::kDefaultIID);
    vistrel::WidgetColor highlight;
    ASSERT_TRUE(colours->GetRealColor(kGridHighlightColor, &highlight));
    const ZelPoint selected = CellOf(kSmallA);
    // From the cell's centre back to its corner: 80 - 16 = 64, the left edge of column 2. The
    // pixel 2 in from that corner shows the background, clear of the glyph.
    const int32_t sx = int32_t(selected.x) - 16, sy = int32_t(selected.y) - 16;
    EXPECT_EQ(image.At(sx + 2, sy + 2, 0), highlight.red);
    EXPECT_EQ(image.At(sx + 2, sy + 2, 1), highlight.green);
    EXPECT_EQ(image.At(sx + 2, sy + 2, 2), highlight.blue);
    // The glyph is drawn white only on a dark enough highlight, so this guards the white check
    // below: were the colour changed to a light one, the test would stop here and say why.
    ASSERT_LE(highlight.red + highlight.green + highlight.blue, 2.5 * 255) << "a dark highlight";
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(image.At(int32_t(selected.x), int32_t(selected.y), c), 255) << "the glyph in white on it";
    for (int32_t c = 0; c < 6; ++c) {
        // sx / 32 is 2, the selected cell. Its glyph is white, so it would have no dark pixels to
        // count.
        if (c != sx / 32) {
            EXPECT_GT(DarkPixels(image, c * 32 + 4, kGridTop + 4, c * 32 + 28, kGridTop + 28), 40) << "cell " << c;
        }
    }
    // The record of the same drawing: one glyph run per row, the selected
    // glyph alone.
    const auto runs = [&](const std::string& glyphs) {
        // Counts the operations that end in the given text. The size test comes first because
        // op.size() - glyphs.size() would wrap round for a shorter operation.
        return std::count_if(m_drawn.begin(), m_drawn.end(), [&](const std::string& op) {
            return op.size() > glyphs.size() && op.compare(op.size() - glyphs.size(), glyphs.size(), glyphs) == 0;
        });
    };
    // The selected glyph 3 splits the first row into a run on each side of it, while the second
    // row stays whole. Together they are the twelve cells in view, two rows of six.
    EXPECT_EQ(runs("\"glyphs 1 2\""), 1) << ::testing::PrintToString(m_drawn);
    EXPECT_EQ(runs("\"glyphs 3\""), 1);
    EXPECT_EQ(runs("\"glyphs 4 5 6\""), 1);
    EXPECT_EQ(runs("\"glyphs 7 8 9 10 11 12\""), 1);
    EXPECT_TRUE(blitwell_testing::MatchesGolden(image, std::string(RUNEBOARD_GOLDENS) + "/GlyphsPanel.png",
                                                "RuneboardPanelTest", 48, 30.0));
}

TEST_F(GlyphsPanelTest, TheTipOfACellIsItsGlyphsInformation)
{
    Select(0, 1);
    Open();
    InterfacePtr<vistrel::ITip> tip(Grid(), vistrel::ITip::kDefaultIID);
    const ZelPoint a = CellOf(kSmallACaps);
    // The tip takes a point relative to the grid, so the grid's top is subtracted from y; x needs
    // no change because the grid starts at the panel's left edge. The one-element vectors last to
    // the end of the full expression, long enough for the pointers into them.
    EXPECT_EQ(tip->GetTipText(WidgetPoint{int32_t(a.x), int32_t(a.y) - kGridTop}, 0).GetPlatformString(),
              GlyphInfoText(GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), "GlyphPanelTest-Regular")),
                            std::vector<int32_t>{kSmallACaps}.data(), std::vector<int32_t>{kSmallACaps}.data()));
    EXPECT_EQ(tip->GetTipText(WidgetPoint{500, 5}, 0).GetPlatformString(), "") << "outside the cells";
}

TEST_F(GlyphsPanelTest, TheScrollBarScrollsTheGridAndFollowsItsRows)
{
    Select(0, 1);
    Open();
    IControlView* bar = Widget(kGlyphsScrollBarWidgetID);
    ASSERT_TRUE(bar);
    InterfacePtr<vistrel::IScrollBarData> rows(bar, vistrel::IScrollBarData::kDefaultIID);
    const int32_t visible = Panel()->GetMetrics().GetRows();
    EXPECT_EQ(rows->GetVisible(), visible);
    // The range is the highest first row, not the number of rows. With 17 glyphs in six columns
    // there are 3 rows, of which 2 show, so the range is 1 and the bar's count 3.
    EXPECT_EQ(rows->GetCount(), Panel()->GetScrollRange() + visible);
    ASSERT_GT(Panel()->GetScrollRange(), 0) << "the test font's glyphs take more rows than show";
    EXPECT_EQ(bar->GetHeight(), Grid()->GetHeight());
    EXPECT_EQ(bar->GetPosition().x, Grid()->GetWidth()) << "beside the grid";

    // The down arrow shows the next row, and the grid stays there when drawn
    // again, though the selected glyph is out of view.
    InterfacePtr<IEventHandler> handler(bar, IEventHandler::kDefaultIID);
    // Events carry window points, so a place given relative to the bar is converted first. The
    // points lie just inside the bottom and top ends, where the arrows are.
    const WidgetPoint down = vistrel::GraphicsPort::ForWidget(bar).UserToDevice({5, bar->GetHeight() - 2});
    const WidgetPoint up = vistrel::GraphicsPort::ForWidget(bar).UserToDevice({5, 1});
    const int32_t first = Panel()->GetFirstRow();
    ASSERT_TRUE(handler->LButtonDn(vistrel::WindowEvent(down)));
    EXPECT_EQ(Panel()->GetFirstRow(), first + 1);
    vistrel::GraphicsPort port = vistrel::GraphicsPort::ForWidget(m_panel);
    m_panel->Draw(port);
    EXPECT_EQ(Panel()->GetFirstRow(), first + 1);
    EXPECT_EQ(rows->GetFirst(), first + 1);
    // Many more presses than there are rows. Their results are ignored because what matters is
    // where the grid stops, not whether a press at the end is taken.
    for (int32_t i = 0; i < 50; ++i)
        (void)handler->LButtonDn(vistrel::WindowEvent(down));
    EXPECT_EQ(Panel()->GetFirstRow(), Panel()->GetScrollRange()) << "held to the last row";
    ASSERT_TRUE(handler->LButtonDn(vistrel::WindowEvent(up)));
    EXPECT_EQ(Panel()->GetFirstRow(), Panel()->GetScrollRange() - 1);

    // A new selection brings its glyph into view again.
    Select(1, 2);
    m_panel->Draw(port);
    const int32_t index = Panel()->GetGlyphSet().IndexOf(Panel()->GetSelectedGlyph());
    const int32_t columns = Panel()->GetMetrics().GetColumns();
    // The glyph is in view when its index falls in the rows shown: with a first row of 0, two rows
    // and six columns, that is 0 to 11.
    EXPECT_GE(index, Panel()->GetFirstRow() * columns);
    EXPECT_LT(index, (Panel()->GetFirstRow() + visible) * columns);
    EXPECT_EQ(rows->GetFirst(), Panel()->GetFirstRow());
}

// The alternate-form commands over the CJK attributes' alternate-glyph
// attribute.
class AlternateFormsTest : public GlyphsPanelTest {
protected:
    // Loads the plug-in that provides the alternate-glyph attribute ahead of Runeboard; everything
    // else in the setup is the base fixture's.
    AlternateFormsTest() : GlyphsPanelTest(ORIENTYL_MODULE) {}
};

TEST_F(AlternateFormsTest, TheItemsTickTheSelectionsFormAndApplyTheirOwn)
{
    Utils<ICmdUtils> cmds;
    const struct {
        const char* what;
        // Each pair runs from the end of the one before it, so {1, 1}, {3, 2} gives form 1 to the
        // first character and form 2 to the other two.
        std::vector<std::pair<int32_t, int32_t>> forms; // (end, form) from 0
        const char* states;                            // traditional .. quarter width
    } cases[] = {
        {"all JIS 83", {{3, 4}}, "1113111"},
        {"traditional and expert mixed", {{1, 1}, {3, 2}}, "1111111"},
        {"no form", {}, "1111111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites what the previous case left, so the cases don't depend on their order. With
        // an empty list this 0 is the form that gets tested, and it ticks nothing.
        SetForm(0, 3, 0);
        int32_t start = 0;
        for (auto [end, form] : c.forms) {
            SetForm(start, end, form);
            start = end;
        }
        Select(0, 3);
        EXPECT_EQ(FormStates(), c.states);
    }

    // Traditional Forms on all-JIS-83 text: one step, then ticked.
    SetForm(0, 3, 4);
    Select(0, 3);
    int32_t steps = cmds->GetUndoCount();
    ASSERT_TRUE(m_actions->PerformAction(kTraditionalFormsActionID));
    EXPECT_EQ(Forms(), "111");
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    // The tick moves from the fourth digit to the first, as the whole selection now has form 1.
    EXPECT_EQ(FormStates(), "3111111");
    // Chosen again it unticks and leaves the text as it was.
    steps = cmds->GetUndoCount();
    ASSERT_TRUE(m_actions->PerformAction(kTraditionalFormsActionID));
    EXPECT_EQ(Forms(), "111");
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    // Revert To Default Forms applies 0.
    ASSERT_TRUE(m_actions->PerformAction(kRevertFormsActionID));
    // Revert writes form 0 on each character instead of removing the attribute, so this reads
    // "000" and not "---".
    EXPECT_EQ(Forms(), "000");
    // Still counted from before the second Traditional Forms, which added no step, so the revert
    // is the only one.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Forms(), "111");

    // The pop-up menu in its order, with its two separators.
    std::vector<ShownMenuItem> items;
    // Given a list to fill, the call hands back the menu's items in their shown order, which lets
    // the test read them without a choice being made.
    m_actions->ShowMenu("RuneboardPopup", &items);
    std::vector<uint32_t> shown;
    for (const ShownMenuItem& item : items)
        shown.push_back(item.name == "-" ? 0 : item.action.Get());
    // Separators are entered as 0 because they are told by their name "-", not by an action of
    // their own.
    EXPECT_EQ(shown, (std::vector<uint32_t>{0xd107, 0xd102, 0xd103, 0xd104, 0, 0xd105, 0xd109, 0xd10a, 0, 0xd106}));
    // Named as a user reads them, though the CJK attributes' strings, which
    // hold the same keys, are looked in first.
    std::vector<std::string> names;
    for (const ShownMenuItem& item : items)
        names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Traditional Forms", "Expert Forms", "JIS 78 Forms", "JIS 83 Forms", "-",
                                               "Monospaced Half-Width Forms", "Monospaced Third-Width Forms",
                                               "Monospaced Quarter-Width Forms", "-", "Revert To Default Forms"}));
}

// The two resources as the commands' table lays them out, written here
// field by field (little-endian; a string as 1, its 16-bit length, bytes).
class ResourceBytes {
public:
    // Each writer returns the object, so a record can be written as one chain in the order of its
    // fields.
    ResourceBytes& U16(uint16_t v) { return Put(&v, 2); }
    ResourceBytes& U32(uint32_t v) { return Put(&v, 4); }
    ResourceBytes& F64(double v) { return Put(&v, 8); }
    ResourceBytes& Str(const std::string& s)
    {
        // A string costs 4 + 2 bytes before its text and has no terminator: "expert_forms" takes
        // 18 in all. The length field holds 16 bits, so a text must stay below 65536 bytes.
        U32(1);
        U16(uint16_t(s.size()));
        return Put(s.data(), s.size());
    }
    std::vector<uint8_t> bytes;

private:
    ResourceBytes& Put(const void* p, size_t n)
    {
        // Copies the value's bytes as they lie in memory, which gives little-endian output on a
        // little-endian machine. Writing fields one at a time keeps a struct's padding out of the
        // result.
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
};

TEST_F(GlyphsPanelTest, TheAlternateFormCommandsResourcesAreLaidOutByteForByte)
{
    const host::LoadedPlugIn* plugin = m_host.Find(kRuneboardPluginID);
    ASSERT_TRUE(plugin);
    auto bytesOf = [&](uint32_t type, uint32_t name) {
        // Stays empty when no resource has this type and name, so a missing resource shows up as a
        // failed comparison with the expected bytes.
        std::vector<uint8_t> out;
        for (const host::PlugInResource& r : plugin->resources)
            if (r.type == type && r.name == name) {
                EXPECT_EQ(zelres::Encode(r.content, out), "");
            }
        return out;
    };
    // In the order of the menu, not of the ids. The strings here are the keys stored in the
    // resource; the names a user reads are looked up from them and checked in the menu test.
    // Revert alone has flags of 8.
    const struct {
        uint32_t action;
        const char* key;
        uint32_t flags;
    } actions[] = {{0xd107, "traditional_forms", 9},           {0xd102, "expert_forms", 9},
                   {0xd103, "JIS_78_forms", 9},                {0xd104, "JIS_83_forms", 9},
                   {0xd105, "monospaced_half_width_forms", 9}, {0xd109, "third_width_forms", 9},
                   {0xd10a, "quarter_width_forms", 9},         {0xd106, "revert_to_default_forms", 8}};
    ResourceBytes definitions;
    // The number of records comes first and must match the table above, so a command added there
    // needs this raised too.
    definitions.U32(8);
    for (const auto& a : actions)
        definitions.U32(0xd10f).U32(a.action).Str(a.key).Str("KBSCE Japanese Typography").U16(0).U32(a.flags).U32(0xd20d).U16(1);
    EXPECT_EQ(bytesOf(zelres::kActionDefinition, 1705), definitions.bytes);

    // The separator's id 0xd108 stands in two places, and is told from the commands below by its
    // own menu path, which ends in "-".
    const uint32_t menu[] = {0xd107, 0xd102, 0xd103, 0xd104, 0xd108, 0xd105, 0xd109, 0xd10a, 0xd108, 0xd106};
    ResourceBytes popup;
    popup.U32(10);
    // Positions are doubles a hundred apart, 100 for the first entry up to 1000 for the tenth.
    for (int i = 0; i < 10; ++i)
        popup.U32(menu[i]).Str(menu[i] == 0xd108 ? "RuneboardPopup:-" : "RuneboardPopup").F64(100.0 * (i + 1)).U16(0);
    EXPECT_EQ(bytesOf(zelres::kMenuDefinition, 1305), popup.bytes);
}

} // namespace
} // namespace runeboard
