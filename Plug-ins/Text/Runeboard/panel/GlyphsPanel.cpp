// The Glyphs panel's window: the panel and its state, the glyph grid (its
// view, event handler and tip), the alternates pop-up (a floating window of
// its own while the button is held), the Show menu, the zoom buttons, the
// font family and style boxes over the text panels' observers, the panel's
// text target server and the Type menu's action.
//
// The grid's list is brought up to date before it is drawn and before each
// pointer event (Refresh): the font, the Show mode, its feature or the zoom
// changed, or the selection asked for a rebuild. Without an idle task in
// this host the press-and-hold is timed by the host clock's time each
// pointer event carries (GlyphGridPointer::Tick).
#include "Plug-ins/Text/Runeboard/panel/GlyphsPanel.h"

#include "Plug-ins/Text/Runeboard/AlternatesPopup.h"
#include "Plug-ins/Text/Runeboard/GlyphGridPaint.h"
#include "Plug-ins/Text/Runeboard/GlyphGridPointer.h"
#include "Plug-ins/Text/Runeboard/GlyphInfo.h"
#include "Plug-ins/Text/Runeboard/GlyphInsertion.h"
#include "Plug-ins/Text/Runeboard/GlyphTextInsert.h"
#include "Plug-ins/Text/Runeboard/GlyphsPanelModel.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/FontObservers.h"
#include "Shared/Quillet/TextTargetObserver.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/ScrollBars.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace runeboard {

namespace {

using quillet::ITextTargetAttributes;
using vistrel::kPanelWidgetBoss;

// Bounds the loop in SelectedCharacters: a selection of 5000 characters still costs 20 GetChar
// calls, and the alternates list is then built from the first 20.
constexpr int32_t kMaxSelectionCharacters = 20;

// ---- helpers -----------------------------------------------------------------------

ZelString Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text;
}

// The font of a PostScript name as the panel asks it; an empty font when
// the name is empty or no installed font has it.
GlyphFont FontOfName(const ZelString& name)
{
    // Without a font manager or a name the font is left as a default GlyphFont. Callers test
    // IsValid() on the result and never get a null to handle.
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!fonts || name.IsEmpty())
        return GlyphFont{};
    InterfacePtr<IZelFont> font(fonts->QueryFont(name));
    return GlyphFont::FromZelFont(font.get());
}

// A widget's top left in window coordinates.
WidgetPoint WindowOrigin(IControlView* widget)
{
    // Positions are relative to the parent, so they are summed from the widget up to the top of
    // its tree, the top widget's own position included. The grid at {0, 0} in a row at {0, 40} of
    // a panel at {10, 20} gives {10, 60}. Pointer events are made local by subtracting this.
    WidgetPoint at;
    for (IControlView* w = widget; w; w = w->GetParentWidget()) {
        at.x += w->GetPosition().x;
        at.y += w->GetPosition().y;
    }
    return at;
}

bool PopupIsOpen()
{
    // The pop-up is looked up by its widget ID among the palettes, so the tip can ask this without
    // reaching the event handler that owns the window.
    Utils<IPaletteUtils> palettes;
    InterfacePtr<IControlView> popup(palettes ? palettes->QueryPalette(kAlternatesPopupWidgetID) : nullptr);
    return popup != nullptr;
}

// The walk starts at the widget itself, so the panel's own view finds itself. The pointer handed
// back is borrowed: nobody has to release it, and it is null for a widget outside the panel.
IControlView* PanelOf(IControlView* widget)
{
    for (IControlView* w = widget; w; w = w->GetParentWidget())
        if (w->GetWidgetID() == kGlyphsPanelWidgetID)
            return w;
    return nullptr;
}

// The way from a child widget to the shared state: climb to the panel, then ask it for its data.
// Callers test the result, since a widget not yet put into the panel has none.
InterfacePtr<IGlyphsPanelData> PanelData(IControlView* widget)
{
    return InterfacePtr<IGlyphsPanelData>(PanelOf(widget), IGlyphsPanelData::kDefaultIID);
}

// The text the active selection works on: its story and range; false when
// no text is selected (no text target).
struct ActiveText {
    // The model is held by reference for as long as this struct lives, so characters can be read
    // from it after GetActiveText has let go of the focus and the selection.
    UIDRef story;
    int32_t start = 0, end = 0;
    InterfacePtr<ITextModel> model;
};
bool GetActiveText(ActiveText* out)
{
    // Walks from the session to the application, its selection manager, the concrete selection,
    // the text target, the focus and at last the model. A link may be missing, for instance when a
    // frame is selected, so the steps guard against null and the test after them decides.
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<ISelectionManager> manager(app, ISelectionManager::kDefaultIID);
    InterfacePtr<IZelUnknown> concrete(manager ? manager->QueryConcreteSelection() : nullptr);
    InterfacePtr<ITextTarget> target(concrete, ITextTarget::kDefaultIID);
    InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
    InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
    if (!focus || !model)
        return false;
    // The range is put in order, so a focus range of 9 to 4 becomes start 4, end 9. The loops and
    // length tests of the callers rely on start not being above end. A caret comes out as start
    // equal to end and still counts as active text.
    const RangeData range = focus->GetRange();
    out->start = std::min(range.start, range.end);
    out->end = std::max(range.start, range.end);
    out->story = ::GetUIDRef(model.get());
    out->model = std::move(model);
    // The fields are already filled here, yet a story without a database answers false, so callers
    // must go by the result and not by the fields.
    return out->story.GetDataBase() != nullptr;
}

// The selected characters (at most 20 are asked for) of the active text.
std::u16string SelectedCharacters(const ActiveText& text)
{
    // A caret gives an empty string, which GlyphOfSelection turns into -1.
    std::u16string characters;
    for (int32_t i = text.start; i < text.end && int32_t(characters.size()) < kMaxSelectionCharacters; ++i)
        characters.push_back(char16_t(text.model->GetChar(i)));
    return characters;
}

// The glyph of a one-character selection in the font, -1 otherwise.
int32_t GlyphOfSelection(const GlyphFont& font, const std::u16string& characters)
{
    // Exactly one character is needed. With two selected, no single glyph could be highlighted, so
    // they count as none.
    if (characters.size() != 1 || !font.IsValid())
        return -1;
    // Glyph 0 and the font's missing glyph mean that the font lacks the character. They become -1,
    // so the grid does not jump to a placeholder glyph.
    const int32_t glyph = CharacterToGlyph(font, characters[0]);
    return glyph > 0 && glyph < font.numGlyphs && glyph != font.missingGlyph ? glyph : -1;
}

// A glyph's outline into the host port: font units (y up) scaled to the
// size at the origin (device coordinates, y down).
class PortOutline final : public fontrel::OutlineSink {
public:
    // The port is borrowed and must outlive this sink. With a scale of 0.02 and an origin y of 50,
    // a point 700 units above the baseline lands at 50 - 14 = 36, as Y subtracts where X adds.
    PortOutline(IGraphicsPort* port, double scale, double x, double y) : m_port(port), m_scale(scale), m_x(x), m_y(y) {}
    void MoveTo(double x, double y) override { m_port->MoveTo(X(x), Y(y)); }
    void LineTo(double x, double y) override { m_port->LineTo(X(x), Y(y)); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        m_port->CurveTo(X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3));
    }
    void Close() override { m_port->ClosePath(); }

private:
    double X(double x) const { return m_x + x * m_scale; }
    double Y(double y) const { return m_y - y * m_scale; }
    IGraphicsPort* m_port;
    double m_scale, m_x, m_y;
};

// A run of glyphs at the size: recorded as one text line ("glyphs" and the
// IDs) and, on a port with a device, filled as outlines in the colour.
// x holds the glyphs' left edges in 16.16 from left.
void DrawGlyphRun(vistrel::GraphicsPort& port, const GlyphFont& font, double size, const std::vector<int32_t>& glyphs,
                  const std::vector<int32_t>& x, double left, double baseline, const vistrel::WidgetColor& colour)
{
    // x.front() is read below, so an empty run has to leave here. Past this point x must hold at
    // least as many entries as glyphs.
    if (glyphs.empty())
        return;
    std::string ids = "glyphs";
    for (int32_t g : glyphs)
        ids += " " + std::to_string(g);
    // The line is recorded at the first glyph's left edge, in the port's user coordinates and
    // rounded to whole units. It is written before the device is looked for, so it exists on ports
    // without one and for a font that is not valid.
    port.DrawText("glyphs", ZelString(ids.c_str()),
                  {int32_t(std::lround(left + x.front() / 65536.0)), int32_t(std::lround(baseline))});
    IGraphicsPort* device = port.Device();
    if (!device || !font.IsValid())
        return;
    // The outlines go straight to the device and bypass the port's own offset, so the offset is
    // found once by converting the user origin and added to each point.
    const WidgetPoint origin = port.UserToDevice({0, 0});
    device->GSave();
    device->SetRGBColor(colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    device->NewPath();
    // The face is looked up anew for each glyph, because one font handle can lead to different
    // faces with their own glyph numbers and units per em. A glyph without a face is skipped and
    // the others keep their places, since positions come from x and not from a running advance.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        uint32_t faceGlyph = 0;
        const fontrel::Face* face = fontrel::FaceOfGlyph(font.handle, uint32_t(glyphs[i]), &faceGlyph);
        if (!face)
            continue;
        PortOutline outline(device, size / face->Metrics().unitsPerEm, origin.x + left + x[i] / 65536.0,
                            origin.y + baseline);
        (void)face->Outline(faceGlyph, outline);
    }
    // The outlines of the whole run are gathered into one path and filled at once. The save and
    // restore around them keep the colour from leaking into later drawing.
    device->Fill();
    device->GRestore();
}

// The font's box in em units for CellFontSize: the face's ascent and
// descent, one em wide.
void CellSizeOfFont(const GlyphFont& font, double cell, double* size, double* baseline)
{
    // The box used when there is no face or its units per em are not positive: a fifth of an em
    // below the baseline and four fifths above. It also keeps the division below from running with
    // a zero divisor.
    double bottom = -0.2, top = 0.8;
    uint32_t faceGlyph = 0;
    // Glyph 0 picks the face whose metrics stand for the whole font, so the cells of a font share
    // one size and one baseline. The face's own glyph number is asked for by the call but not used
    // here.
    if (const fontrel::Face* face = font.IsValid() ? fontrel::FaceOfGlyph(font.handle, 0, &faceGlyph) : nullptr) {
        const fontrel::FaceMetrics m = face->Metrics();
        if (m.unitsPerEm > 0) {
            // The sign is turned because the box wants the bottom as a y coordinate, negative
            // below the baseline, and the face gives the descender as a distance.
            bottom = -m.descender / m.unitsPerEm;
            top = m.ascender / m.unitsPerEm;
        }
    }
    CellFontSize(0, bottom, 1, top, cell, size, baseline);
}

// The left of a glyph centred in a cell of a row, in 16.16 from the row's
// left: by its advance at the strike's size (its box width when the advance
// is 0).
fontrel::Fixed CentredX(fontrel::MetricsStrike strike, int32_t glyph, int32_t column, int32_t cell)
{
    // With no strike, or when the metrics call answers other than 0, the advance stays 0 and the
    // glyph's left edge falls on the middle of the cell.
    fontrel::GlyphMetrics m;
    fontrel::Fixed advance = 0;
    if (strike && fontrel::StrikeGlyphMetrics(strike, uint32_t(glyph), &m) == 0)
        advance = m.advanceX != 0 ? m.advanceX : m.right - m.left;
    // Column 2 in cells of 32 with an advance of 20 gives 64 + (32 - 20) / 2 = 70, held as 70 *
    // 65536. An advance wider than the cell makes the second part negative, so the glyph sticks
    // out equally on both sides. The products are 32-bit, so column * cell has to stay below
    // 32768.
    return fontrel::Fixed(column * cell * 65536) + (fontrel::Fixed(cell * 65536) - advance) / 2;
}

// ---- the panel's state -------------------------------------------------------------

class CGlyphsPanelData final : public CZelImplementation<IGlyphsPanelData> {
public:
    // Plain storage shared by the grid, the tip, the menu, the scroll bar and the zoom buttons.
    // Setters here do not redraw or refill anything: the next Refresh compares the values with
    // those it last built for and does the work.
    explicit CGlyphsPanelData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Handed out by reference, so what Refresh fills is the very list that the grid draws and the
    // tip reads.
    GlyphSet& GetGlyphSet() override { return m_set; }
    GridMetrics& GetMetrics() override { return m_metrics; }
    int32_t GetSelectedGlyph() override { return m_selected; }
    // Negative values are all stored as -1, the one value for no selection, so that a comparison
    // with the glyph last followed does not see a change between two ways of saying none.
    void SetSelectedGlyph(int32_t glyph) override { m_selected = glyph < 0 ? -1 : glyph; }
    ZelString GetFontName() override { return m_fontName; }
    void SetFontName(const ZelString& name) override { m_fontName = name; }
    int32_t GetShowMode() override { return m_mode; }
    void SetShowMode(int32_t mode) override
    {
        // A mode outside 0 to 4 is ignored and the former one stays.
        if (mode >= 0 && mode <= 4)
            m_mode = mode;
    }
    int32_t GetFeatureTag() override { return m_tag; }
    void SetFeatureTag(int32_t tag) override { m_tag = tag; }
    int32_t GetFirstRow() override { return m_firstRow; }
    // Just the lower end is held here. The upper end depends on the list and the zoom, so Refresh
    // lowers the row to the scroll range once both are known.
    void SetFirstRow(int32_t row) override { m_firstRow = std::max(0, row); }
    int32_t GetRememberedCharacter() override { return m_character; }
    void SetRememberedCharacter(int32_t c) override { m_character = c; }
    int32_t GetScrollRange() override { return m_range; }
    void SetScrollRange(int32_t rows) override { m_range = std::max(0, rows); }

private:
    GlyphSet m_set;
    GridMetrics m_metrics;
    int32_t m_selected = -1;
    ZelString m_fontName;
    // Agrees with the menu's second item, which ShowGlyphsPanel chooses when it builds the panel.
    int32_t m_mode = kShowEntireFont;
    int32_t m_tag = 0;
    int32_t m_firstRow = 0;
    // The character that carries the selected glyph from one font to the next in TakeFont; 0 when
    // there is none.
    int32_t m_character = 0;
    // The highest first row, not the number of rows in the list: 17 rows of glyphs with 4 visible
    // make 13.
    int32_t m_range = 0;
};

// ---- keeping the grid's list ---------------------------------------------------------

// What the grid's list was last built for.
struct BuiltFor {
    ZelString fontName;
    // Starting values that no real state has: modes are 0 to 4, so -1 differs from each of them,
    // and the selected glyph of -2 below differs even from -1 for none.
    int32_t cell = 0, mode = -1, tag = 0;
    int32_t selected = -2; // the selected glyph the view last followed
    // Forces the first fill even if the other fields happened to match, such as an empty font
    // name.
    bool built = false;
};

// The grid's scroll bar over the rows of the list, at the panel's first row.
void SyncScrollBar(IGlyphsPanelData* panel)
{
    // The panel's data and its view belong to one object, so the view is asked of the data, and
    // the bar is then searched for below it.
    InterfacePtr<IControlView> view(panel, IControlView::kDefaultIID);
    InterfacePtr<vistrel::IScrollBarData> bar(view ? vistrel::FindWidgetBelow(view, kGlyphsScrollBarWidgetID) : nullptr,
                                     vistrel::IScrollBarData::kDefaultIID);
    if (!bar)
        return;
    // The bar takes the total and the visible rows. A range of 13 with 4 visible gives 17, so the
    // bar's last position is again row 13. At least one visible row is kept for a grid too small
    // to show any.
    const int32_t rows = std::max(1, panel->GetMetrics().GetRows());
    bar->SetRows(panel->GetScrollRange() + rows, rows);
    bar->SetFirst(panel->GetFirstRow(), kFalse);
}

// Brings the list up to date with the panel's font, mode, feature and
// zoom, and the selection when it asked for a rebuild; keeps the selected
// glyph in view and the scroll range in step. Answers the font.
GlyphFont Refresh(IGlyphsPanelData* panel, BuiltFor& last)
{
    // Called by the grid's drawing, its pointer events and its tip, all with the same BuiltFor, so
    // whichever comes first does the work and the others find nothing changed.
    GridMetrics& metrics = panel->GetMetrics();
    GlyphSet& set = panel->GetGlyphSet();
    const ZelString name = panel->GetFontName();
    const GlyphFont font = FontOfName(name);
    // A panel without a mode is treated as showing the entire font. The stored mode is left as it
    // is; this reading of it is what the rest of the method uses.
    const int32_t mode = panel->GetShowMode() == kShowNone ? kShowEntireFont : panel->GetShowMode();
    // Decides whether the list must be filled again. The feature tag counts only in the feature
    // mode, since the other lists do not depend on it.
    const bool changed = !last.built || name != last.fontName || metrics.GetPurgeFontCache() ||
                         metrics.GetCellSize() != last.cell || mode != last.mode ||
                         (mode == kShowFeature && panel->GetFeatureTag() != last.tag);
    // Cleared only after it has been read into changed above. The other way round the request
    // would be lost.
    metrics.SetPurgeFontCache(false);
    // Recorded before the exit for an invalid font, so that repeated calls with the same unknown
    // name do not count as a change each time.
    last.fontName = name;
    last.cell = metrics.GetCellSize();
    last.mode = mode;
    last.tag = panel->GetFeatureTag();
    last.built = true;
    if (!font.IsValid()) {
        // Without a font the list is emptied and the scroll range set to 0. A pending rebuild
        // request is not cleared on this path, so the selection is still taken once a valid font
        // arrives.
        if (changed || set.GetCount() > 0)
            set.Clear();
        panel->SetScrollRange(0);
        SyncScrollBar(panel);
        return font;
    }
    ActiveText text;
    // The walk to the active text is made only when its characters are needed, that is on a
    // rebuild request or when the alternates list has to be built anew. Most calls for drawing or
    // pointer moves need neither.
    const bool wantText = metrics.GetNeedsRebuild() || (mode == kShowAlternates && changed);
    const bool hasText = wantText && GetActiveText(&text);
    const std::u16string characters = hasText ? SelectedCharacters(text) : std::u16string();
    if (mode == kShowAlternates) {
        // In this mode the list itself comes from the selected characters, so a new selection
        // refills it even if font and zoom are the same. With no text selected, the characters are
        // empty and the glyph is -1.
        if (changed || metrics.GetNeedsRebuild()) {
            const int32_t glyph = GlyphOfSelection(font, characters);
            metrics.SetNeedsRebuild(false);
            set.FillSelectionAlternates(font, characters, glyph);
            panel->SetSelectedGlyph(glyph);
        }
    } else {
        // In the other modes a rebuild request moves the selected glyph and leaves the list alone,
        // as the list depends on the font and the feature and not on the text.
        if (metrics.GetNeedsRebuild()) {
            panel->SetSelectedGlyph(GlyphOfSelection(font, characters));
            metrics.SetNeedsRebuild(false);
        }
        if (changed) {
            if (mode == kShowFeature) {
                // The fill takes an array of tags and a count; the address of this local serves as
                // an array of one.
                const int32_t tag = panel->GetFeatureTag();
                set.FillFeatureGlyphs(&tag, 1, font);
            } else {
                set.FillFontGlyphs(font);
            }
        }
        // The selected glyph is brought into view when it or the list
        // changes; the user's scrolling away from it stays.
        const int32_t columns = metrics.GetColumns();
        // A position in the list, not a glyph number: a feature's list holds some of the font's
        // glyphs, so the two differ. It is -1 when nothing is selected.
        const int32_t index = panel->GetSelectedGlyph() >= 0 ? set.IndexOf(panel->GetSelectedGlyph()) : -1;
        const int32_t first = panel->GetFirstRow();
        // The visible positions run from first * columns up to, but not including, (first + rows)
        // * columns. With 6 columns, 4 rows and first row 0 these are 0 to 23. A glyph at position
        // 50 lies outside, in row 8, and the first row becomes 7, which leaves one row above it.
        if ((changed || panel->GetSelectedGlyph() != last.selected) && index >= 0 && columns > 0 &&
            (index < first * columns || index >= (first + metrics.GetRows()) * columns))
            panel->SetFirstRow(std::max(0, index / columns - 1));
    }
    // Noted after the view has followed the glyph. On the next call the two are equal, so a row
    // the user scrolls to is not overridden.
    last.selected = panel->GetSelectedGlyph();
    // At least 1, as the next step divides by it and the grid may be too narrow for a column.
    const int32_t columns = std::max(1, metrics.GetColumns());
    // The rows of the list, rounded up, less the visible ones. With 100 glyphs, 6 columns and 4
    // rows: (100 - 18 - 1) / 6 = 13, which is 17 - 4. A list that fits the grid would give a
    // negative number or 0 and ends up as 0.
    panel->SetScrollRange(std::max(0, (set.GetCount() - (metrics.GetRows() - 1) * columns - 1) / columns));
    // A shorter list or a larger grid can leave the first row past the end. It is pulled back
    // before the scroll bar is told, so the bar gets a row inside its range.
    if (panel->GetFirstRow() > panel->GetScrollRange())
        panel->SetFirstRow(panel->GetScrollRange());
    SyncScrollBar(panel);
    return font;
}

// ---- the grid ----------------------------------------------------------------------

class CGlyphGridView final : public vistrel::CControlView {
public:
    explicit CGlyphGridView(IZelUnknown* boss) : CControlView(boss) {}
    void Draw(vistrel::GraphicsPort& port) override;

    // Public because BuiltOf hands it to the event handler and the tip, which are separate
    // implementations beside this view.
    BuiltFor m_built;
    int32_t m_cellsSincePurge = 0;
};

// The list's state lives with the view, the one both the view and the
// handler bring up to date.
BuiltFor& BuiltOf(IControlView* grid)
{
    // A stand-by for a widget that is not this class, so callers get a reference in any case. It
    // is shared by such widgets, so nothing kept in it belongs to one grid.
    static BuiltFor none;
    auto* view = dynamic_cast<CGlyphGridView*>(grid);
    return view ? view->m_built : none;
}

// Refreshes the list, lets PaintGrid work out lines, highlight, glyph runs and marks, then draws
// them in that order. PaintGrid is given the first row and selected glyph after Refresh, which may
// have changed both.
void CGlyphGridView::Draw(vistrel::GraphicsPort& port)
{
    InterfacePtr<IGlyphsPanelData> panel(PanelData(this));
    if (!panel)
        return;
    const GlyphFont font = Refresh(panel, m_built);
    GridMetrics& metrics = panel->GetMetrics();
    const int32_t cell = metrics.GetCellSize();
    double size = 0, baseline = 0;
    CellSizeOfFont(font, cell, &size, &baseline);

    // The frame (its left edge a point further left) on the background, the
    // lines between cells across the whole view.
    const int32_t width = GetWidth(), height = GetHeight();
    port.SetColor(vistrel::InterfaceColor(gPlugInHost, kGridBackgroundColor));
    port.FillRect({-1, 0, width, height});
    port.SetColor(vistrel::InterfaceColor(gPlugInHost, kGridLineColor));
    port.StrokeLine({-1, 0}, {width, 0});
    port.StrokeLine({width, 0}, {width, height});
    port.StrokeLine({width, height}, {-1, height});
    port.StrokeLine({-1, height}, {-1, 0});
    const vistrel::WidgetColor highlight = vistrel::InterfaceColor(gPlugInHost, kGridHighlightColor);
    // The three channels added up as fractions, from 0 for black to 3 for white: 255, 255, 0 gives
    // 2. PaintGrid takes it and marks in its runs which are to be drawn white.
    const double highlightSum = (highlight.red + highlight.green + highlight.blue) / 255.0;
    // The baseline offset is measured up from the cell's bottom.
    GridPaint paint = PaintGrid(panel->GetGlyphSet(), metrics, panel->GetFirstRow(), panel->GetSelectedGlyph(),
                                panel->GetShowMode(), size, cell - baseline, highlightSum);
    for (double x : paint.verticalLines)
        port.StrokeLine({int32_t(x), 0}, {int32_t(x), height});
    for (double y : paint.horizontalLines)
        port.StrokeLine({0, int32_t(y)}, {width, int32_t(y)});
    // Filled before the glyph runs, since it is solid and would cover the selected glyph if drawn
    // after them.
    if (paint.highlight) {
        port.SetColor(highlight);
        port.FillRect({int32_t(paint.highlightX), int32_t(paint.highlightY), int32_t(paint.highlightX) + cell,
                       int32_t(paint.highlightY) + cell});
    }
    for (const GlyphRunPaint& run : paint.runs)
        DrawGlyphRun(port, font, size, run.glyphs, run.x, 0, run.baselineY,
                     run.white ? vistrel::WidgetColor{255, 255, 255} : vistrel::WidgetColor{0, 0, 0});
    if (IGraphicsPort* device = port.Device(); device && !paint.marks.empty()) {
        // The marks are drawn on the device itself, so they need the same offset from user to
        // device coordinates as the outlines in DrawGlyphRun.
        const WidgetPoint o = port.UserToDevice({0, 0});
        device->GSave();
        device->SetRGBColor(0, 0, 0);
        device->NewPath();
        // Six numbers make a mark: the x and y of the three corners of a triangle. They all go
        // into one path, which is filled in black once.
        for (const auto& m : paint.marks) {
            device->MoveTo(o.x + m[0], o.y + m[1]);
            device->LineTo(o.x + m[2], o.y + m[3]);
            device->LineTo(o.x + m[4], o.y + m[5]);
            device->ClosePath();
        }
        device->Fill();
        device->GRestore();
    }
    // The font engine's cache is let go after every 7500 cells drawn.
    m_cellsSincePurge += paint.cellsDrawn;
    if (m_cellsSincePurge > 7500)
        m_cellsSincePurge = 0;
}

// The pop-up's widget while it is open (a floating window: a palette of
// its own).
class CGlyphGridEventHandler final : public CEventHandler {
public:
    explicit CGlyphGridEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    // A grid destroyed while the button is still held would otherwise leave the floating window
    // open and its reference unreleased.
    ~CGlyphGridEventHandler() override { ClosePopup(); }

    bool16 LButtonDn(const ZelEvent& e) override
    {
        // Begin and End enclose the work on an event: Begin carries the panel's state into the
        // pointer, End carries the selected glyph back. End uses what Begin set up, so it must not
        // run after a Begin that failed.
        if (!Begin())
            return kFalse;
        const ZelPoint p = Local(e);
        // The press time goes along, as it is the start from which later ticks measure the hold.
        const bool hit = m_pointer->Press(p.x, p.y, e.time);
        End();
        return hit ? kTrue : kFalse;
    }
    bool16 MouseMove(const ZelEvent& e) override
    {
        // The order of the two tests matters: Begin creates the pointer if needed, so it may be
        // used right after. Moves without a press that the grid took are left to others.
        if (!Begin() || !m_pointer->IsCaptured())
            return kFalse;
        const ZelPoint p = Local(e);
        m_pointer->Drag(p.x, p.y);
        // May open the pop-up. The move is passed on to it afterwards, so a window opened by this
        // very event already tracks the mouse from it.
        Tick(e.time);
        if (m_popup)
            if (InterfacePtr<IEventHandler> popup{m_popup, IEventHandler::kDefaultIID})
                popup->MouseMove(e);
        End();
        return kTrue;
    }
    bool16 LButtonUp(const ZelEvent& e) override
    {
        if (!Begin() || !m_pointer->IsCaptured())
            return kFalse;
        // The mouse may have rested since the press, with no move to bring the time. This tick
        // catches up, so the pop-up may open here, get the release below and close again within
        // one call.
        Tick(e.time);
        int32_t chosen = -1;
        if (m_popup) {
            // The pop-up handles the release first, because that is what writes the index read
            // from its data just after. Asked earlier, it would give the choice of the last move.
            if (InterfacePtr<IEventHandler> popup{m_popup, IEventHandler::kDefaultIID})
                popup->LButtonUp(e);
            if (InterfacePtr<IAlternatesPopupData> data{m_popup, IAlternatesPopupData::kDefaultIID})
                chosen = data->GetChosen();
            // After the choice has been read, since closing gives up the grid's reference to the
            // pop-up and its data.
            ClosePopup();
        }
        const ZelPoint p = Local(e);
        const GlyphToInsert insert = m_pointer->Release(p.x, p.y, chosen);
        // The pointer's selected glyph is stored before the insertion. Done later, it would
        // overwrite whatever the changed text had meanwhile set in the panel.
        End();
        if (insert.insert)
            Insert(insert);
        // The release belongs to the grid whether or not a glyph was inserted, so a failed
        // insertion does not change the answer.
        return kTrue;
    }
    bool16 ButtonDblClk(const ZelEvent& e) override
    {
        if (!Begin())
            return kFalse;
        const ZelPoint p = Local(e);
        ActiveText text;
        // The pointer is told whether there is text to insert into. Insert looks the text up again
        // for itself, so the struct here serves for the test alone.
        const GlyphToInsert insert = m_pointer->DoubleClick(p.x, p.y, GetActiveText(&text));
        End();
        return insert.insert && Insert(insert) ? kTrue : kFalse;
    }

private:
    InterfacePtr<IControlView> View() { return InterfacePtr<IControlView>(this, IControlView::kDefaultIID); }

    // Re-reads the panel: the list brought up to date, the pointer given the
    // mode, the first row and the selected glyph.
    bool Begin()
    {
        InterfacePtr<IControlView> view(View());
        // The reference is let go at the end of this statement and the plain pointer stays. It is
        // good for this event because the panel holds the grid that is handling it.
        m_panel = PanelData(view).get();
        if (!m_panel)
            return false;
        // Before the three settings below, because Refresh can change both the first row and the
        // selected glyph. Set earlier, the pointer would take a click for the wrong cell.
        m_font = Refresh(m_panel, BuiltOf(view));
        // Made once and kept, as it remembers the press and the capture from one event to the
        // next.
        if (!m_pointer)
            m_pointer = std::make_unique<GlyphGridPointer>(m_panel->GetGlyphSet(), m_panel->GetMetrics());
        m_pointer->SetMode(m_panel->GetShowMode());
        m_pointer->SetScroll(m_panel->GetFirstRow());
        m_pointer->SetSelectedGlyph(m_panel->GetSelectedGlyph());
        return true;
    }
    void End() { m_panel->SetSelectedGlyph(m_pointer->SelectedGlyph()); }

    ZelPoint Local(const ZelEvent& e)
    {
        // Events arrive in the coordinates in which the top widget is placed. With the grid's
        // origin at {10, 60}, an event at {110, 95} is at {100, 35} in the grid.
        const WidgetPoint origin = WindowOrigin(View());
        return ZelPoint{double(e.where.x) - origin.x, double(e.where.y) - origin.y};
    }

    void Tick(uint32_t now)
    {
        // The pointer decides by the time whether the hold is long enough; this method only makes
        // the window for it. The test of m_popup keeps later ticks from opening a second one. If
        // opening failed, m_popup is still null and the next tick may try again.
        m_pointer->Tick(now);
        if (m_pointer->IsPopupOpen() && !m_popup)
            OpenPopup();
    }

    void OpenPopup()
    {
        const std::vector<int32_t>& alternates = m_pointer->Alternates();
        const GridMetrics& metrics = m_panel->GetMetrics();
        const int32_t cell = metrics.GetCellSize();
        // The first alternate is taken as the glyph that was pressed, and its place in the list
        // gives the cell to open the pop-up at.
        const int32_t index = m_panel->GetGlyphSet().IndexOf(alternates.empty() ? -1 : alternates.front());
        const int32_t columns = std::max(1, metrics.GetColumns());
        // The row is counted from the first visible one. Position 20 with 6 columns and first row
        // 2 gives row 20 / 6 - 2 = 1 and column 2. A glyph not in the list falls back to the first
        // cell.
        const int32_t row = index < 0 ? 0 : index / columns - m_panel->GetFirstRow(), column = index < 0 ? 0 : index % columns;
        const WidgetPoint origin = WindowOrigin(View());
        const PopupRect place =
            PlacePopup(int32_t(alternates.size()), column, row, cell, metrics.GetVerticalOffset(), origin.x, origin.y,
                       PopupRect{0, 0, double(kScreenWidth), double(kScreenHeight)});
        InterfacePtr<IControlView> popup(vistrel::CreateWidget(kAlternatesPopupWidgetBoss, kAlternatesPopupWidgetID,
                                                               int32_t(std::lround(place.right - place.left)),
                                                               int32_t(std::lround(place.bottom - place.top))));
        InterfacePtr<IAlternatesPopupData> data(popup, IAlternatesPopupData::kDefaultIID);
        if (!popup || !data)
            return;
        // The pop-up gets its glyphs, font and cell size before it is shown, so that its first
        // drawing has them.
        data->SetAlternates(alternates);
        data->SetFontName(m_panel->GetFontName());
        data->SetCellSize(cell);
        data->SetChosen(-1);
        // The place was worked out from the grid's window origin, so the pop-up lies in the same
        // coordinates as the events, which is why the grid can pass them on unchanged.
        popup->MoveTo({int32_t(std::lround(place.left)), int32_t(std::lround(place.top))});
        // If the palette cannot be shown, the local pointer releases the widget on return and
        // m_popup stays null.
        if (!vistrel::ShowPalettePanel(popup, true))
            return;
        // The reference moves from the local pointer to the member, which from now on owns it.
        // ClosePopup is where it is released.
        m_popup = popup.forget();
    }
    void ClosePopup()
    {
        // Makes the call harmless when nothing is open, as in the destructor after a normal
        // release.
        if (!m_popup)
            return;
        (void)vistrel::ShowPalettePanel(m_popup, false);
        // Hidden first, released next and then set to null. The null tells Tick that a new pop-up
        // may be opened and keeps a second call from releasing it twice.
        m_popup->Release();
        m_popup = nullptr;
    }

    bool Insert(const GlyphToInsert& insert)
    {
        ActiveText text;
        GlyphInsertion plan;
        // Both steps come before the text is touched: no active text, or no plan for the glyph in
        // this font, leaves the document as it was.
        if (!GetActiveText(&text) || !PlanGlyphInsertion(m_font, &insert.base, &insert.wanted, &plan))
            return false;
        // Works on the range found just now, in order from start to end. The insertion answers 0
        // for success, which becomes true here.
        return InsertGlyphIntoText(text.story, text.start, text.end, plan, !m_font.featureTags.empty(),
                                   insert.selectAfter) == 0;
    }

    // The panel's data, read afresh at each event and not held past it: the
    // panel holds this grid, so a reference kept here would keep both alive.
    IGlyphsPanelData* m_panel = nullptr;
    // Set by Begin at each event, so Insert plans with the font the list was refreshed for.
    GlyphFont m_font;
    std::unique_ptr<GlyphGridPointer> m_pointer;
    IControlView* m_popup = nullptr; // one reference while open
};

// The tip of a cell: the glyph's information; nothing while the pop-up is
// open, and nothing when the text is the last one given for another glyph.
class CGlyphGridTip final : public CZelImplementation<vistrel::ITip> {
public:
    explicit CGlyphGridTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint& mouse, int32_t) override
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IGlyphsPanelData> panel(PanelData(view));
        // While the button is held the pop-up has tips of its own, and one for the cell behind it
        // would cover the choice.
        if (!panel || PopupIsOpen())
            return ZelString();
        // The list is brought up to date here as well, so the position under the mouse means the
        // same glyph as in the drawn grid.
        const GlyphFont font = Refresh(panel, BuiltOf(view));
        GlyphSet& set = panel->GetGlyphSet();
        int32_t row = 0, column = 0;
        const int32_t index = CellAt(panel->GetMetrics(), mouse.x, mouse.y, &row, &column)
                                  ? IndexOfCell(panel->GetMetrics(), panel->GetFirstRow(), row, column, set.GetCount())
                                  : -1;
        const int32_t* glyph = set.GlyphPointer(index);
        // In the alternates mode the first entry is the glyph the others are alternates of, so the
        // text is made for the pair. In the other modes a glyph is its own base.
        const int32_t* base = panel->GetShowMode() == kShowAlternates ? set.GlyphPointer(0) : glyph;
        const std::string text = glyph ? GlyphInfoText(font, base, glyph) : std::string();
        const int32_t shown = glyph ? *glyph : -1;
        // Suppose glyphs 5 and 6 share one text. Over 5 it is given; on moving to 6 it is the same
        // text for another glyph, so nothing is given; asked again over 6, the last glyph is 6 and
        // the text is given.
        const bool give = text != m_lastText || shown == m_lastGlyph;
        m_lastText = text;
        m_lastGlyph = shown;
        return give ? ZelString(text.c_str()) : ZelString();
    }

private:
    int32_t m_lastGlyph = -1;
    std::string m_lastText;
};

// ---- the alternates pop-up -----------------------------------------------------------

class CAlternatesPopupData final : public CZelImplementation<IAlternatesPopupData> {
public:
    explicit CAlternatesPopupData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Carries data both ways: the grid's handler writes the glyphs, font and cell size, the
    // pop-up's own handler writes the choice, and the grid's handler reads that on release.
    void SetAlternates(const std::vector<int32_t>& glyphs) override { m_glyphs = glyphs; }
    const std::vector<int32_t>& GetAlternates() override { return m_glyphs; }
    int32_t GetChosen() override { return m_chosen; }
    void SetChosen(int32_t index) override { m_chosen = index; }
    int32_t GetCellSize() override { return m_cell; }
    void SetCellSize(int32_t cell) override { m_cell = cell; }
    ZelString GetFontName() override { return m_fontName; }
    void SetFontName(const ZelString& name) override { m_fontName = name; }
    int32_t GetHovered() override { return m_hovered; }
    void SetHovered(int32_t index) override { m_hovered = index; }

private:
    std::vector<int32_t> m_glyphs;
    // An index into the list of alternates, not a glyph number; -1 for none. The hovered index
    // below gets the same value in Track, but the view reads that one and the grid's handler reads
    // this one.
    int32_t m_chosen = -1;
    int32_t m_cell = kDefaultCellSize;
    int32_t m_hovered = -1;
    ZelString m_fontName;
};

class CAlternatesPopupView final : public vistrel::CControlView {
public:
    explicit CAlternatesPopupView(IZelUnknown* boss) : CControlView(boss) {}
    void Draw(vistrel::GraphicsPort& port) override
    {
        InterfacePtr<IAlternatesPopupData> data(this, IAlternatesPopupData::kDefaultIID);
        if (!data)
            return;
        const std::vector<int32_t>& glyphs = data->GetAlternates();
        const int32_t cell = std::max(1, data->GetCellSize());
        const PopupShape shape = ShapeOfPopup(int32_t(glyphs.size()));
        // The font is looked up by name only when the name or cell size differs from the last
        // drawing. The stored cell starts at 0 and cell is at least 1, so the first drawing does
        // the lookup.
        if (data->GetFontName() != m_fontName || cell != m_cell) {
            m_fontName = data->GetFontName();
            m_cell = cell;
            m_font = FontOfName(m_fontName);
        }
        double size = 0, baseline = 0;
        CellSizeOfFont(m_font, cell, &size, &baseline);
        const int32_t width = shape.columns * cell, height = shape.rows * cell;
        port.SetColor(vistrel::InterfaceColor(gPlugInHost, kPopupBackgroundColor));
        port.FillRect({0, 0, width, height});
        // The test of the columns guards the remainder and the division below against an empty
        // pop-up.
        if (const int32_t hovered = data->GetHovered(); hovered >= 0 && shape.columns > 0) {
            port.SetColor(vistrel::InterfaceColor(gPlugInHost, kGridHighlightColor));
            // Index 7 with 3 columns and cells of 32 is column 1 and row 2, so the fill starts at
            // {32, 64}.
            const int32_t x = hovered % shape.columns * cell, y = hovered / shape.columns * cell;
            port.FillRect({x, y, x + cell, y + cell});
        }
        port.SetColor(vistrel::InterfaceColor(gPlugInHost, kGridLineColor));
        // Starts at 1 and stops before the last, so lines run between cells and not along the
        // outer edge.
        for (int32_t k = 1; k < shape.columns; ++k)
            port.StrokeLine({k * cell, 0}, {k * cell, height});
        for (int32_t k = 1; k < shape.rows; ++k)
            port.StrokeLine({0, k * cell}, {width, k * cell});
        fontrel::FixedMatrix matrix;
        // The size in 16.16 on both diagonal entries: 24 gives 1572864. The strike's advances then
        // come in the same units as the cell, as CentredX needs.
        matrix.a = matrix.d = fontrel::Fixed(std::lround(size * 65536.0));
        const fontrel::MetricsStrike strike = m_font.IsValid() ? fontrel::NewMetricsStrike(m_font.handle, matrix) : 0;
        for (int32_t row = 0; row < shape.rows; ++row) {
            std::vector<int32_t> run, x;
            for (int32_t column = 0; column < shape.columns; ++column) {
                // Cells are numbered row by row. The last row may be short, so the loop stops at
                // the end of the list: 7 glyphs in 3 columns leave one in the third row.
                const size_t i = size_t(row * shape.columns + column);
                if (i >= glyphs.size())
                    break;
                run.push_back(glyphs[i]);
                x.push_back(CentredX(strike, glyphs[i], column, cell));
            }
            // The baseline offset is measured up from the cell's bottom. Cells of 32 with an
            // offset of 7 put the first row's baseline at 25 and the second at 57.
            DrawGlyphRun(port, m_font, size, run, x, 0, cell - baseline + double(row) * cell, {0, 0, 0});
        }
        // Pairs with the strike made above. No return may be put between the two, or the strike
        // would stay behind.
        fontrel::ReleaseMetricsStrike(strike);
    }

private:
    ZelString m_fontName;
    int32_t m_cell = 0;
    GlyphFont m_font;
};

// Tracks the alternate under the mouse (the grid hands it the moves and
// the release while the button is held).
class CAlternatesPopupEventHandler final : public CEventHandler {
public:
    explicit CAlternatesPopupEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 MouseMove(const ZelEvent& e) override { return Track(e); }
    bool16 LButtonUp(const ZelEvent& e) override { return Track(e); }

private:
    bool16 Track(const ZelEvent& e)
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IAlternatesPopupData> data(this, IAlternatesPopupData::kDefaultIID);
        if (!view || !data)
            return kFalse;
        // The pop-up is a top widget, so its own position is the origin here, and the events
        // passed on by the grid become local to it.
        const WidgetPoint origin = WindowOrigin(view);
        const int32_t chosen = ChosenAlternate(double(e.where.x) - origin.x, double(e.where.y) - origin.y,
                                               data->GetCellSize(), int32_t(data->GetAlternates().size()));
        // Each event replaces the former choice, so the one that counts is where the mouse is at
        // the release and not the last alternate it crossed.
        data->SetChosen(chosen);
        data->SetHovered(chosen);
        return kTrue;
    }
};

class CAlternatesPopupTip final : public CZelImplementation<vistrel::ITip> {
public:
    explicit CAlternatesPopupTip(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetTipText(const WidgetPoint& mouse, int32_t) override
    {
        InterfacePtr<IAlternatesPopupData> data(this, IAlternatesPopupData::kDefaultIID);
        if (!data)
            return ZelString();
        const std::vector<int32_t>& glyphs = data->GetAlternates();
        const int32_t i = ChosenAlternate(mouse.x, mouse.y, data->GetCellSize(), int32_t(glyphs.size()));
        // Leaves before the list is used: an index of 0 or more means there is at least one glyph,
        // which front() below requires.
        if (i < 0)
            return ZelString();
        // The first alternate serves as the base for the text of the one under the mouse, as in
        // the grid's tip for the alternates mode.
        return ZelString(GlyphInfoText(FontOfName(data->GetFontName()), &glyphs.front(), &glyphs[size_t(i)]).c_str());
    }
};

// ---- the Show menu -------------------------------------------------------------------

// Rebuilds the Show menu for the font: the two fixed items, then the
// font's features; the item shown before is chosen again by its text, else
// "Entire Font".
void RebuildShowMenu(IControlView* panelView, IGlyphsPanelData* panel, const GlyphFont& font)
{
    InterfacePtr<IDropDownListController> menu(vistrel::FindWidgetBelow(panelView, kShowMenuWidgetID),
                                               IDropDownListController::kDefaultIID);
    if (!menu)
        return;
    // The chosen text is read before the menu is cleared. The index alone would not do, since
    // another font puts its features in other places.
    const int32_t selected = menu->GetSelected();
    const ZelString before = selected >= 0 ? menu->GetItem(selected) : ZelString();
    menu->Clear();
    menu->AddItem(ZelString("Alternates for Current Selection"));
    menu->AddItem(ZelString("Entire Font"));
    std::vector<std::string> items = font.IsValid() ? ShowMenuItems(font) : std::vector<std::string>();
    // Collects the texts in menu order, so that an index into it is also an index into the menu.
    // The choice and the tag below depend on that.
    std::vector<std::string> shown;
    for (int32_t n = 0; n < menu->Count(); ++n)
        shown.push_back(menu->GetItem(n).GetPlatformString());
    // Starts at 2 because the first two entries of the items stand for the fixed ones, which have
    // just been added.
    for (size_t n = 2; n < items.size(); ++n) {
        menu->AddItem(ZelString(items[n].c_str()));
        shown.push_back(items[n]);
    }
    // With nothing chosen before, the stored mode decides. Otherwise the former text is searched
    // for among the new items, so a feature that both fonts have stays chosen.
    int32_t again = before.IsEmpty() ? MenuIndexOfMode(panel->GetShowMode()) : ReselectShowItem(shown, before.GetPlatformString());
    // The feature is not in the new font: index 1 is "Entire Font".
    if (again < 0)
        again = 1;
    menu->Select(again, kFalse);
    // Mode and tag are stored anew from the item finally chosen, so a feature that is gone does
    // not linger in the panel's data. The tag is 0 outside the feature mode.
    const int32_t mode = ModeOfMenuIndex(again);
    panel->SetShowMode(mode);
    panel->SetFeatureTag(mode == kShowFeature ? TagOfShowItem(shown[size_t(again)]) : 0);
}

class CShowMenuObserver final : public CObserver {
public:
    explicit CShowMenuObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        // The menu's subject and this observer sit on the same widget, so attaching needs no
        // search. AutoDetach has to name the same interface pair.
        if (InterfacePtr<ISubject> s{this, ISubject::kDefaultIID})
            s->AttachObserver(this, IDropDownListController::kDefaultIID, kWidgetObserverIID);
        // The menu agrees with the stored mode (none counts as the entire font).
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IGlyphsPanelData> panel(PanelData(view));
        InterfacePtr<IDropDownListController> menu(this, IDropDownListController::kDefaultIID);
        if (!panel || !menu)
            return;
        const int32_t mode = panel->GetShowMode() == kShowNone ? kShowEntireFont : panel->GetShowMode();
        // A feature is left out, because its item's index depends on the font and cannot be told
        // from the mode alone. RebuildShowMenu is what restores it, by its text.
        if (ModeOfMenuIndex(menu->GetSelected()) != mode && mode != kShowFeature)
            menu->Select(MenuIndexOfMode(mode), kFalse);
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> s{this, ISubject::kDefaultIID})
            s->DetachObserver(this, IDropDownListController::kDefaultIID, kWidgetObserverIID);
    }
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol != IDropDownListController::kDefaultIID)
            return;
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IGlyphsPanelData> panel(PanelData(view));
        InterfacePtr<IDropDownListController> menu(this, IDropDownListController::kDefaultIID);
        if (!panel || !menu)
            return;
        const int32_t index = menu->GetSelected();
        const int32_t mode = ModeOfMenuIndex(index);
        const int32_t tag = mode == kShowFeature ? TagOfShowItem(menu->GetItem(index).GetPlatformString()) : 0;
        // Choosing the same item again returns here and so keeps the row the user has scrolled to.
        if (mode == panel->GetShowMode() && tag == panel->GetFeatureTag())
            return;
        panel->SetShowMode(mode);
        panel->SetFeatureTag(tag);
        // Another list starts at its top. The list is not filled here: the new mode or tag differs
        // from what the grid last built for, and the next Refresh fills it and may then move on to
        // the selected glyph.
        panel->SetFirstRow(0);
    }
};

// The grid's scroll bar: the row it moves to becomes the first shown.
class CGlyphsScrollBarObserver final : public CObserver {
public:
    explicit CGlyphsScrollBarObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        // The test keeps a repeated AutoAttach from attaching twice, which would bring each change
        // in more than once.
        if (InterfacePtr<ISubject> s{this, ISubject::kDefaultIID}; s && !s->IsAttached(this, vistrel::IScrollBarData::kDefaultIID, kWidgetObserverIID))
            s->AttachObserver(this, vistrel::IScrollBarData::kDefaultIID, kWidgetObserverIID);
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> s{this, ISubject::kDefaultIID})
            s->DetachObserver(this, vistrel::IScrollBarData::kDefaultIID, kWidgetObserverIID);
    }
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol != vistrel::IScrollBarData::kDefaultIID)
            return;
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IGlyphsPanelData> panel(PanelData(view));
        InterfacePtr<vistrel::IScrollBarData> bar(this, vistrel::IScrollBarData::kDefaultIID);
        // The bar's row is limited to the range the panel last worked out; SetFirstRow takes care
        // of negative values.
        if (panel && bar)
            panel->SetFirstRow(std::min(bar->GetFirst(), panel->GetScrollRange()));
    }
};

// ---- zoom ----------------------------------------------------------------------------

// Zoom in or out by one offered cell size (nothing at 96 or 16); the grid
// refitted to its frame and the selected glyph's row the first shown.
void Zoom(IControlView* button, bool in)
{
    InterfacePtr<IGlyphsPanelData> panel(PanelData(button));
    IControlView* grid = vistrel::FindWidgetBelow(PanelOf(button), kGlyphGridWidgetID);
    if (!panel || !grid)
        return;
    GridMetrics& metrics = panel->GetMetrics();
    const int32_t cell = metrics.GetCellSize();
    const int32_t zoomed = ZoomedCellSize(cell, in);
    // At either end of the offered sizes the same size comes back, and the grid and its scroll
    // position stay untouched.
    if (zoomed == cell)
        return;
    // The size goes in before the refit, as the columns and rows that the refit works out depend
    // on it.
    metrics.SetCellSize(zoomed);
    metrics.Refit(grid->GetWidth(), grid->GetHeight(), false);
    // The list keeps its order through a zoom, so the position found in it now stays right.
    // Position 50 with 6 columns makes row 8 the first, and the next Refresh lowers it if that is
    // past the scroll range.
    const int32_t index = panel->GetSelectedGlyph() >= 0 ? panel->GetGlyphSet().IndexOf(panel->GetSelectedGlyph()) : -1;
    if (index >= 0 && metrics.GetColumns() > 0)
        panel->SetFirstRow(index / metrics.GetColumns());
}

// One handler for both buttons: the direction is fixed at compile time and the two forms are
// registered under their own IDs at the end.
template <bool In>
class CZoomButtonEventHandler final : public CEventHandler {
public:
    explicit CZoomButtonEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent&) override
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        // A disabled button does not take the click, so the event is answered as not handled.
        if (!button || !button->IsEnabled())
            return kFalse;
        Zoom(button, In);
        return kTrue;
    }
};

// ---- the font boxes and the text target server ---------------------------------------------

// The font the target names when it names one family and style: its
// PostScript name (empty when mixed, missing or not installed).
ZelString FontOfTarget(const ITextTargetAttributes* target)
{
    // The target is not changed. The cast is there because asking for its database is not a const
    // call.
    auto* writable = const_cast<ITextTargetAttributes*>(target);
    IDataBase* db = writable ? writable->GetTargetDataBase() : nullptr;
    // Exactly one value of each is needed: 0 means the target names none and 2 or more that the
    // text is mixed. Both give the empty name, which the panel takes as no font.
    if (!db || target->CountAttributes(kTextAttrFontUIDBoss) != 1 || target->CountAttributes(kTextAttrFontStyleBoss) != 1)
        return ZelString();
    // QueryAttributeN hands back a general const pointer for the interface asked for, so it is
    // cast to that interface and given to a pointer that releases it.
    InterfacePtr<ITextAttrUID> uid(static_cast<ITextAttrUID*>(
        const_cast<IZelUnknown*>(target->QueryAttributeN(0, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID))));
    InterfacePtr<ITextAttrFont> style(static_cast<ITextAttrFont*>(
        const_cast<IZelUnknown*>(target->QueryAttributeN(0, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID))));
    // The family attribute is just an ID, which has a meaning only within the target's own
    // database. The style is a name and needs no such lookup.
    InterfacePtr<IFontFamily> family(uid ? InterfacePtr<IFontFamily>(db, uid->Get(), IFontFamily::kDefaultIID)
                                         : InterfacePtr<IFontFamily>());
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    ZelString name, collection;
    int32_t supplement = 0;
    // The manager turns the family and style names into the PostScript name. The collection and
    // supplement are filled by the same call and not needed.
    if (!family || !style || !fonts ||
        !fonts->GetFaceIdentity(family->GetFamilyName(), style->GetStyleName(), &name, &collection, &supplement))
        return ZelString();
    return name;
}

// The panel takes a font: the selection survives the change through its
// character (in the alternates mode it is dropped), the Show menu is
// rebuilt for the font's features.
void TakeFont(IControlView* box, const ZelString& name)
{
    IControlView* panelView = PanelOf(box);
    InterfacePtr<IGlyphsPanelData> panel(panelView, IGlyphsPanelData::kDefaultIID);
    // The same font again, as on a move within evenly set text, leaves the selected glyph and the
    // menu alone.
    if (!panel || name == panel->GetFontName())
        return;
    const GlyphFont font = FontOfName(name);
    // The alternates belong to the characters selected in the text, so there the glyph is dropped
    // rather than carried over.
    if (panel->GetShowMode() == kShowAlternates) {
        panel->SetSelectedGlyph(-1);
    } else if (font.IsValid() && !panel->GetFontName().IsEmpty()) {
        // Glyph numbers differ from font to font, so the old number is turned into a character
        // with the old font and that into a number with the new one. This needs the panel's former
        // font name, which is why SetFontName comes last.
        const GlyphFont previous = FontOfName(panel->GetFontName());
        if (panel->GetSelectedGlyph() >= 0 && previous.IsValid()) {
            char16_t privateUse = 0;
            const char16_t c = GlyphToCharacter(previous, panel->GetSelectedGlyph(), &privateUse);
            // The private use value stands in when the glyph has no ordinary character. If there
            // is neither, 0 is stored and no glyph is selected below.
            panel->SetRememberedCharacter(c ? c : privateUse);
        }
        // The remembered character outlives a font that lacks it. Going from a font with A through
        // one without leaves no glyph selected, so A is not overwritten, and a third font that has
        // it gets the selection back.
        const int32_t c = panel->GetRememberedCharacter();
        const int32_t glyph = c > 0 ? CharacterToGlyph(font, char16_t(c)) : -1;
        panel->SetSelectedGlyph(glyph > 0 && glyph < font.numGlyphs && glyph != font.missingGlyph ? glyph : -1);
    }
    panel->SetFontName(name);
    RebuildShowMenu(panelView, panel, font);
}

class CGlyphsFontFamilyObserver final : public quillet::CFontFamilyObserver {
public:
    explicit CGlyphsFontFamilyObserver(IZelUnknown* boss) : CFontFamilyObserver(boss) {}
    bool16 TargetToWidget(const ITextTargetAttributes* target) override
    {
        // The base class fills the box first. If it answers false the panel keeps its font, so the
        // box and the grid do not part ways.
        if (!CFontFamilyObserver::TargetToWidget(target))
            return kFalse;
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        TakeFont(view, FontOfTarget(target));
        return kTrue;
    }
};

class CGlyphsFontStyleObserver final : public quillet::CFontStyleObserver {
public:
    // Adds nothing to its base. The family box's observer already reads both family and style for
    // the panel, so handling the style here too would do the work twice.
    explicit CGlyphsFontStyleObserver(IZelUnknown* boss) : CFontStyleObserver(boss) {}
};

// Follows the text selection: a new selection (one character, or several
// unless the whole font is shown) asks the grid to take its glyph.
class CGlyphsTextTargetServer final : public quillet::CTextTargetServer {
public:
    explicit CGlyphsTextTargetServer(IZelUnknown* boss) : CTextTargetServer(boss, quillet::IID_ITEXTTARGETSERVER) {}
    void HandleSelectionChanged(const SelectionMessageList* messages) override
    {
        // The base class goes first, then the panel looks at the new selection.
        CTextTargetServer::HandleSelectionChanged(messages);
        SelectionChanged();
    }
    void HandleActiveSelectionChanged() override
    {
        CTextTargetServer::HandleActiveSelectionChanged();
        SelectionChanged();
    }

private:
    void SelectionChanged()
    {
        InterfacePtr<IGlyphsPanelData> panel(this, IGlyphsPanelData::kDefaultIID);
        ActiveText text;
        // A caret is ignored, so the grid keeps the glyph it shows while the user clicks about in
        // the text.
        if (!panel || !GetActiveText(&text) || text.start == text.end)
            return;
        // Several characters have no single glyph to go to in the entire font. In the alternates
        // mode they are let through, as the list is made from them.
        if (text.end - text.start > 1 && panel->GetShowMode() == kShowEntireFont)
            return;
        // Nothing is looked up here. The glyph is dropped and a flag set, and the next Refresh
        // reads the text, so a burst of selection changes costs one rebuild.
        panel->SetSelectedGlyph(-1);
        panel->GetMetrics().SetNeedsRebuild(true);
    }
};

// ---- the panel -----------------------------------------------------------------------

IControlView* Child(IControlView* panel, WidgetID id) { return vistrel::FindWidgetBelow(panel, id); }

class CGlyphsPanelView final : public vistrel::PalettePanelView {
public:
    explicit CGlyphsPanelView(IZelUnknown* boss) : PalettePanelView(boss) {}
    ZelPoint ConstrainDimensions(const ZelPoint& wanted) override
    {
        InterfacePtr<IGlyphsPanelData> panel(this, IGlyphsPanelData::kDefaultIID);
        if (!panel)
            return wanted;
        // The constraint gets the selected glyph's position in the list, or -1, so that it can
        // answer with a first row that suits the new size.
        const int32_t selected = panel->GetSelectedGlyph();
        // The namespace must be written out: inside this method the plain name means the member
        // and not the free function.
        const GridMetrics::PanelSize size =
            runeboard::ConstrainDimensions(panel->GetMetrics(), double(wanted.x), double(wanted.y), kFontRowHeight,
                                           kShowRowHeight, selected >= 0 ? panel->GetGlyphSet().IndexOf(selected) : -1,
                                           panel->GetFirstRow());
        // A negative value means that the first row is to stay.
        if (size.scroll >= 0)
            panel->SetFirstRow(size.scroll);
        return ZelPoint{double(size.width), double(size.height)};
    }
    void Resize(int32_t width, int32_t height) override
    {
        // The base class sets the size first, since Layout reads it back through GetWidth and
        // GetHeight.
        PalettePanelView::Resize(width, height);
        Layout();
    }
    void Draw(vistrel::GraphicsPort& port) override
    {
        // Painted before the base class draws the child widgets, which would otherwise be covered.
        port.SetColor(vistrel::InterfaceColor(gPlugInHost, kPopupBackgroundColor));
        port.FillRect({0, 0, GetWidth(), GetHeight()});
        PalettePanelView::Draw(port);
    }

private:
    // The rows across the panel; the grid takes what the rows and its scroll
    // bar leave, and the metrics refit to it.
    void Layout()
    {
        // The rows are resized but not moved: their positions, one below the other, were set when
        // ShowGlyphsPanel added them. The pieces are looked up by ID and skipped if missing.
        const int32_t width = GetWidth(), height = GetHeight();
        if (IControlView* row = Child(this, kGlyphsFontRowWidgetID))
            row->Resize(width, kFontRowHeight);
        if (IControlView* row = Child(this, kShowRowWidgetID))
            row->Resize(width, kShowRowHeight);
        IControlView* gridRow = Child(this, kGridRowWidgetID);
        IControlView* grid = Child(this, kGlyphGridWidgetID);
        // What the two rows above leave, plus one, so the grid's bottom edge lies one unit past
        // the panel's. A panel lower than its rows gives 0 and not a negative height.
        const int32_t gridHeight = std::max(0, height - kFontRowHeight - kShowRowHeight + 1);
        if (gridRow)
            gridRow->Resize(width, gridHeight);
        if (grid)
            grid->Resize(std::max(0, width - kScrollBarWidth), gridHeight);
        if (IControlView* bar = Child(this, kGlyphsScrollBarWidgetID)) {
            // Relative to the grid's row, which holds the bar, hence the 0 for the top.
            bar->MoveTo({std::max(0, width - kScrollBarWidth), 0});
            bar->Resize(kScrollBarWidth, gridHeight);
        }
        InterfacePtr<IGlyphsPanelData> panel(this, IGlyphsPanelData::kDefaultIID);
        // After the grid's own resize, because its new width and height are what the metrics are
        // fitted to. The scroll range follows at the next Refresh.
        if (panel && grid)
            panel->GetMetrics().Refit(grid->GetWidth(), grid->GetHeight(), false);
    }
};

// The panel's own observers: the text target server first, then the font
// boxes, as the palette shows it; the other way round as it hides it.
class CGlyphsPanelAttach final : public CZelImplementation<IPalettePanelAttach> {
public:
    explicit CGlyphsPanelAttach(IZelUnknown* boss) : CZelImplementation(boss) {}
    void DoAutoAttach() override
    {
        // The server is another observer on the panel itself and is told apart by its interface
        // ID. The boxes' observers are asked of the box widgets in the same way.
        if (InterfacePtr<IObserver> server{this, quillet::IID_ITEXTTARGETSERVER})
            server->AutoAttach();
        for (WidgetID id : {kGlyphsFontFamilyWidgetID, kGlyphsFontStyleWidgetID})
            if (InterfacePtr<IObserver> box{Box(id), quillet::IID_ITEXTTARGETOBSERVER})
                box->AutoAttach();
        // The selection in force when the panel opens is taken too.
        if (InterfacePtr<IGlyphsPanelData> panel{this, IGlyphsPanelData::kDefaultIID})
            panel->GetMetrics().SetNeedsRebuild(true);
    }
    void DoAutoDetach() override
    {
        // The reverse of the attaching order, so the boxes are detached while the server they
        // depend on is still attached.
        for (WidgetID id : {kGlyphsFontStyleWidgetID, kGlyphsFontFamilyWidgetID})
            if (InterfacePtr<IObserver> box{Box(id), quillet::IID_ITEXTTARGETOBSERVER})
                box->AutoDetach();
        if (InterfacePtr<IObserver> server{this, quillet::IID_ITEXTTARGETSERVER})
            server->AutoDetach();
    }

private:
    IControlView* Box(WidgetID id)
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        // A borrowed pointer: the box belongs to the panel, and the callers take a reference of
        // their own when they ask it for its observer.
        return Child(view, id);
    }
};

// Makes a widget and adds it to a panel at a position; the widget or null.
IControlView* AddWidget(IControlView* parent, ClassID cls, WidgetID id, const WidgetRect& r)
{
    // The rectangle is relative to the parent, and just its size goes into the creation; the place
    // is set by MoveTo. If the parent cannot hold children, the new widget is released again on
    // return.
    InterfacePtr<IPanelControlData> children(parent, IPanelControlData::kDefaultIID);
    InterfacePtr<IControlView> widget(vistrel::CreateWidget(cls, id, r.right - r.left, r.bottom - r.top));
    if (!children || !widget)
        return nullptr;
    widget->MoveTo({r.left, r.top});
    children->AddWidget(widget);
    // Borrowed as well: the local reference ends here, and the widget lives on through the parent
    // it was added to.
    return widget.get();
}

} // namespace

// Builds the panel once and afterwards finds it again. In both cases the caller gets a reference
// and has to release it; null means that no palettes are available or that a needed widget could
// not be made.
IControlView* ShowGlyphsPanel()
{
    using vistrel::kPanelWidgetBoss;
    Utils<IPaletteUtils> palettes;
    if (!palettes)
        return nullptr;
    // Looked up by ID, so a second call brings back the same panel with its font, mode and scroll
    // position.
    if (IControlView* shown = palettes->QueryPalette(kGlyphsPanelWidgetID))
        return shown;
    // Created without a size. The real one is set at the end, when there are children to lay out.
    InterfacePtr<IControlView> panel(vistrel::CreateWidget(kGlyphsPanelWidgetBoss, kGlyphsPanelWidgetID, 0, 0));
    if (!panel)
        return nullptr;
    IControlView* fontRow = AddWidget(panel, kPanelWidgetBoss, kGlyphsFontRowWidgetID, {0, 0, 207, kFontRowHeight});
    IControlView* showRow =
        AddWidget(panel, kPanelWidgetBoss, kShowRowWidgetID, {0, kFontRowHeight, 207, kFontRowHeight + kShowRowHeight});
    IControlView* gridRow = AddWidget(panel, kPanelWidgetBoss, kGridRowWidgetID,
                                      {0, kFontRowHeight + kShowRowHeight, 207, kFontRowHeight + kShowRowHeight + 64});
    // Without its three rows the panel is of no use, so it is given up and released here. The
    // widgets within the rows may fail one by one without stopping the rest.
    if (!fontRow || !showRow || !gridRow)
        return nullptr;
    AddWidget(fontRow, kGlyphsFontFamilyWidgetBoss, kGlyphsFontFamilyWidgetID, {2, 1, 102, 21});
    AddWidget(fontRow, kGlyphsFontStyleWidgetBoss, kGlyphsFontStyleWidgetID, {104, 1, 166, 21});
    if (IControlView* out = AddWidget(fontRow, kZoomOutButtonBoss, kZoomOutButtonWidgetID, {168, 3, 186, 19}))
        if (InterfacePtr<vistrel::IIconSuiteData> icon{out, vistrel::IIconSuiteData::kDefaultIID})
            icon->SetIconID(1500);
    if (IControlView* in = AddWidget(fontRow, kZoomInButtonBoss, kZoomInButtonWidgetID, {188, 3, 206, 19}))
        if (InterfacePtr<vistrel::IIconSuiteData> icon{in, vistrel::IIconSuiteData::kDefaultIID})
            icon->SetIconID(1600);
    if (IControlView* label = AddWidget(showRow, kStaticTextWidgetBoss, kShowLabelWidgetID, {2, 3, 42, 19}))
        if (InterfacePtr<ITextControlData> text{label, ITextControlData::kDefaultIID})
            text->SetString(Translated("Show:"));
    if (IControlView* show = AddWidget(showRow, kShowMenuWidgetBoss, kShowMenuWidgetID, {44, 1, 206, 21})) {
        InterfacePtr<IDropDownListController> menu(show, IDropDownListController::kDefaultIID);
        // The same two items in the same order as RebuildShowMenu writes, because mode and menu
        // index are converted into each other by position. Index 1 matches the mode a new panel
        // starts with.
        menu->AddItem(ZelString("Alternates for Current Selection"));
        menu->AddItem(ZelString("Entire Font"));
        menu->Select(1, kFalse);
    }
    AddWidget(gridRow, kGlyphGridWidgetBoss, kGlyphGridWidgetID, {0, 0, 192, 64});
    AddWidget(gridRow, kGlyphsScrollBarWidgetBoss, kGlyphsScrollBarWidgetID, {192, 0, 208, 64});
    // Must follow the adding of the children, since resizing runs Layout, which finds them by ID.
    // It also replaces the grid's first sizes and fits the metrics to the grid.
    panel->Resize(207, 102);
    palettes->ShowPalette(panel);
    // Passes the local reference on to the caller instead of releasing it.
    return panel.forget();
}

namespace {

class CGlyphsActionComponent final : public CActionComponent {
public:
    explicit CGlyphsActionComponent(IZelUnknown* boss) : CActionComponent(boss) {}
    void DoAction(ActionID action) override
    {
        // The pointer exists to release the reference that ShowGlyphsPanel hands out. The panel
        // stays open through the palettes and not through this call.
        if (action == kInsertGlyphsActionID)
            InterfacePtr<IControlView> shown(ShowGlyphsPanel());
    }
};

} // namespace

} // namespace runeboard

// Ties each class to the ID under which the host creates it, the zoom handler once for each
// direction. The two declarations at the end state that the text target interface IDs are to be
// asked for as IObserver, which the panel's attaching and detaching relies on.
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsPanelData, kGlyphsPanelDataImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphGridView, kGlyphGridViewImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphGridEventHandler, kGlyphGridEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphGridTip, kGlyphGridTipImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CAlternatesPopupData, kAlternatesPopupDataImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CAlternatesPopupView, kAlternatesPopupViewImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CAlternatesPopupEventHandler, kAlternatesPopupEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CAlternatesPopupTip, kAlternatesPopupTipImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CShowMenuObserver, kShowMenuObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsScrollBarObserver, kGlyphsScrollBarObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CZoomButtonEventHandler<true>, kZoomInEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CZoomButtonEventHandler<false>, kZoomOutEventHandlerImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsFontFamilyObserver, kGlyphsFontFamilyObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsFontStyleObserver, kGlyphsFontStyleObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsTextTargetServer, kGlyphsTextTargetServerImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsPanelView, kGlyphsPanelViewImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsPanelAttach, kGlyphsPanelAttachImpl)
ZEL_REGISTER_IMPLEMENTATION(runeboard::CGlyphsActionComponent, kGlyphsActionComponentImpl)
ZEL_REGISTER_IMPLEMENTATION(quillet::CTextAttrBindingData, quillet::kTextAttrBindingDataImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, quillet::IID_ITEXTTARGETSERVER)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, quillet::IID_ITEXTTARGETOBSERVER)
